// From the final table and the groups' cell means to profile plots and the
// study's page.
//
// Implementation details: cells are numbered as the group-means run
// numbers them, group by group and within a group condition by condition,
// so that a cell's levels are the digits of its number (from 0) with the
// source bits' factors (design/study_design.h) as places, bit 0 varying
// fastest.
#include "trisk/final_plots.h"

#include <algorithm>

#include "design/transformation_names.h"
#include "formats/results_format.h"
#include "outputs/figure_numbers.h"
#include "outputs/means_intervals.h"
#include "outputs/plot_file_names.h"
#include "statistics/interval_widths.h"

namespace anova {

namespace {

constexpr size_t kMostPlottedFactors = 3;

int32_t FactorCount(const DesignFactors& design) { return design.NWithin() + design.NBetween(); }

// The factor of bit b of a source's number j - 1: the within-subjects
// factors from the last, then the between-subjects ones from the last.
const RawFactor& FactorAtBit(const DesignFactors& design, int32_t b) {
  return b < design.NWithin()
             ? design.within[static_cast<size_t>(design.NWithin() - 1 - b)]
             : design.between[static_cast<size_t>(design.NBetween() - 1 - (b - design.NWithin()))];
}

// Source j's factors as bits, in the order its name gives them: the
// highest bit first.
std::vector<int32_t> BitsOf(const DesignFactors& design, int32_t j) {
  std::vector<int32_t> bits;
  for (int32_t b = FactorCount(design) - 1; b >= 0; --b) {
    if ((static_cast<int64_t>(j - 1) >> b) & 1) bits.push_back(b);
  }
  return bits;
}

bool IsPlotted(const std::vector<int32_t>& bits) {
  return !bits.empty() && bits.size() <= kMostPlottedFactors;
}

std::string FactorName(const DesignFactors& design, int32_t b) {
  return results_format::FullName(FactorAtBit(design, b).name);
}

std::string SourceFullName(const DesignFactors& design, int32_t j) {
  return results_format::SourceName(SourceFactorNames(design, j));
}

// The DV's name with the formula of the transformation its DV line's word
// selects ("RT (ln x)"); a word that selects none, which the runs of the
// engine take as no transformation, adds nothing.
std::string YLabel(const StudyDesign& study, int32_t k) {
  const std::string& whole = study.dv_lines[static_cast<size_t>(k - 1)];
  const size_t blank = whole.find(' ');
  const std::string name = DVFullName(study, k);
  if (blank == std::string::npos || blank + 1 >= whole.size()) return name;
  const std::optional<int32_t> code = TransformationCodeOf(whole.substr(blank + 1));
  const std::string formula = code ? TransformationFormula(*code) : std::string();
  return formula.empty() ? name : name + " (" + formula + ")";
}

// The plotted means of source j (as `bits` orders its factors) for DV k,
// and the scores each stands for.
struct SourceMeans {
  std::vector<double> means;
  std::vector<double> scores;
};

SourceMeans MeansOf(const DesignFactors& design, const std::vector<int32_t>& bits, int32_t k,
                    const RealMatrix& CellMeans, const std::vector<int32_t>& GroupSizes) {
  // Each plotted factor's place in the cell number and in the mean's
  // number, where the first varies fastest.
  std::vector<int32_t> cell_stride(static_cast<size_t>(FactorCount(design)) + 1, 1);
  for (int32_t b = 0; b < FactorCount(design); ++b) {
    cell_stride[static_cast<size_t>(b) + 1] =
        cell_stride[static_cast<size_t>(b)] * FactorAtBit(design, b).levels;
  }
  std::vector<int32_t> mean_stride;
  int32_t combinations = 1;
  for (int32_t b : bits) {
    mean_stride.push_back(combinations);
    combinations *= FactorAtBit(design, b).levels;
  }
  const int32_t cells = design.NGroups * design.NWithinConditions;
  SourceMeans result{std::vector<double>(static_cast<size_t>(combinations), 0.0),
                     std::vector<double>(static_cast<size_t>(combinations), 0.0)};
  std::vector<double>& inverse_sums = result.scores;
  for (int32_t cell = 0; cell < cells; ++cell) {
    int32_t combination = 0;
    for (size_t p = 0; p < bits.size(); ++p) {
      const int32_t b = bits[p];
      combination += cell / cell_stride[static_cast<size_t>(b)] % FactorAtBit(design, b).levels *
                     mean_stride[p];
    }
    const size_t at = static_cast<size_t>(combination);
    result.means[at] += CellMeans(cell + 1, k);
    inverse_sums[at] +=
        1.0 / static_cast<double>(GroupSizes[static_cast<size_t>(cell / design.NWithinConditions)]);
  }
  const double cells_averaged = cells / combinations;
  for (double& sum : result.means) sum /= cells_averaged;
  for (double& sum : inverse_sums) sum = cells_averaged * cells_averaged / sum;
  return result;
}

bool EqualGroups(const std::vector<int32_t>& GroupSizes) {
  for (int32_t size : GroupSizes) {
    if (size != GroupSizes.front()) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> FinalPlotFileNames(const StudyDesign& study,
                                            const std::string& out_files_name) {
  const DesignFactors& design = study.analysed;
  PlotFileNames file_names(out_files_name);
  std::vector<std::string> names;
  for (int32_t k = 1; k <= study.NDVs(); ++k) {
    for (int32_t j = 1; j <= design.NExptlSources; ++j) {
      const std::vector<int32_t> bits = BitsOf(design, j);
      if (!IsPlotted(bits)) continue;
      std::vector<std::string> factors;
      for (int32_t b : bits) factors.push_back(FactorName(design, b));
      names.push_back(file_names.Next(DVFullName(study, k), factors));
    }
  }
  return names;
}

std::vector<FinalPlot> MakeFinalPlots(const StudyDesign& study, const FinalResults& results,
                                      const RealMatrix& CellMeans,
                                      const std::vector<int32_t>& GroupSizes,
                                      const std::string& out_files_name) {
  const DesignFactors& design = study.analysed;
  const std::vector<std::string> file_names = FinalPlotFileNames(study, out_files_name);
  const bool equal_groups = EqualGroups(GroupSizes);
  std::vector<FinalPlot> plots;
  for (int32_t k = 1; k <= study.NDVs(); ++k) {
    const std::string dv_name = DVFullName(study, k);
    for (int32_t j = 1; j <= design.NExptlSources; ++j) {
      const std::vector<int32_t> bits = BitsOf(design, j);
      if (!IsPlotted(bits)) continue;
      FinalPlot entry;
      entry.dv = k;
      entry.source = j;
      entry.file_name = file_names[plots.size()];
      ProfilePlot& plot = entry.plot;
      const std::string source_name = SourceFullName(design, j);
      plot.title = dv_name + ": " + source_name;
      plot.y_label = YLabel(study, k);
      for (int32_t b : bits) {
        std::vector<std::string> levels;
        for (int32_t level = 1; level <= FactorAtBit(design, b).levels; ++level) {
          levels.push_back(std::to_string(level));
        }
        plot.factors.push_back(PlotFactor{FactorName(design, b), std::move(levels)});
      }
      SourceMeans means = MeansOf(design, bits, k, CellMeans, GroupSizes);
      const ANOVALine line = ComputeLine(study, results, j, k);
      plot.means = std::move(means.means);
      plot.half_widths = IntervalHalfWidths(line.dfe, line.mse, means.scores);
      plot.joined =
          std::any_of(bits.begin(), bits.end(), [&](int32_t b) { return b < design.NWithin(); });
      plot.caption = IntervalCaption(
          IntervalCaptionFacts{source_name, line.df, line.dfe, line.mse, IntervalT(line.dfe),
                               line.f, line.p, std::move(means.scores), equal_groups, plot.joined});
      entry.svg = ProfilePlotSvg(entry.plot);
      plots.push_back(std::move(entry));
    }
  }
  return plots;
}

StudyPage MakeFinalPage(const StudyDesign& study, const FinalResults& results,
                        const std::vector<std::string>& notes, const std::vector<FinalPlot>& plots,
                        const std::string& title) {
  StudyPage page;
  page.title = title;
  page.notes = notes;
  page.tables_heading = "ANOVA tables (unweighted means)";
  const DesignFactors& design = study.analysed;
  for (int32_t k = 1; k <= study.NDVs(); ++k) {
    PageTable table;
    table.caption = "ANOVA for " + DVFullName(study, k);
    table.header = {"Source", "df", "MS", "dfe", "MSe", "F", "p"};
    for (int32_t j = 1; j <= design.NExptlSources; ++j) {
      const ANOVALine line = ComputeLine(study, results, j, k);
      table.rows.push_back({SourceFullName(design, j), std::to_string(line.df),
                            SignificantText(line.ms, 6), std::to_string(line.dfe),
                            SignificantText(line.mse, 6), SignificantText(line.f, 5),
                            PText(line.p)});
      // A line where the error term changes, so that the sources tested
      // against one error term stand together.
      table.rule_above.push_back(j > 1 && line.error_term != ErrorTermOf(design, j - 1));
    }
    page.tables.push_back(std::move(table));
  }
  page.figures_heading = "Means with 95 % intervals";
  for (const FinalPlot& plot : plots) {
    page.figures.push_back(PageFigure{plot.plot.title, plot.svg});
  }
  page.footer = "Written by trisk.";
  return page;
}

}  // namespace anova
