// From the report's results to profile plots and the study's page.
#include "outputs/means_plots.h"

#include <cmath>
#include <set>

#include "design/transformation_names.h"
#include "formats/multivariate_format.h"
#include "formats/results_format.h"
#include "outputs/figure_numbers.h"
#include "outputs/means_intervals.h"
#include "outputs/plot_file_names.h"
#include "statistics/interval_widths.h"

namespace anova {

namespace {

std::string FactorFullName(const AnalysedDesign& design, int32_t f) {
  return results_format::FullName(design.FactorName[f].str());
}

std::vector<std::string> LevelNamesOf(const ReportContext& context, int32_t f) {
  const size_t i = static_cast<size_t>(f);
  // Names for another count of levels are another factor's: numbers then.
  if (i < context.LevelNames.size() &&
      context.LevelNames[i].size() == static_cast<size_t>(context.design.Levels[f])) {
    return context.LevelNames[i];
  }
  std::vector<std::string> names;
  for (int32_t level = 1; level <= context.design.Levels[f]; ++level) {
    names.push_back(std::to_string(level));
  }
  return names;
}

std::vector<std::string> Caption(const ReportContext& context, int32_t d, int32_t s,
                                 std::vector<double> scores) {
  const AnalysisResults& results = context.results;
  const DVResults& r = results.dv[d];
  const Source& source = context.sources[s];
  const int32_t e = source.error_term;
  const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
  return IntervalCaption(IntervalCaptionFacts{
      SourceFullName(context.design, source), results.EffectDF[s], results.EffectDF[e],
      r.MeanSquare[e], IntervalT(results.EffectDF[e]), x.FRatio, x.PValue, std::move(scores),
      results.NPerGroup > 0, source.has_within, r.GGEpsilon[s], x.GGP});
}

// A df as the page shows it: whole, or to four significant digits where an
// approximation makes it fractional; empty where none.
std::string DFText(double df) {
  if (!std::isfinite(df)) return "";
  if (df == std::floor(df)) return std::to_string(static_cast<int64_t>(df));
  return SignificantText(df, 4);
}

// The multivariate tests of a DV's sources with a within-subjects factor,
// four rows each, the source named on the first.
PageTable MultivariateTable(const ReportContext& context, int32_t d) {
  const AnalysedDesign& design = context.design;
  const DVResults& r = context.results.dv[d];
  const auto number = [](double x, int digits) {
    return std::isfinite(x) ? SignificantText(x, digits) : std::string();
  };
  PageTable table;
  table.caption = "Multivariate tests for " + results_format::FullName(design.DVName[d].str());
  table.header = {"Source", "Test", "Value", "F", "df1", "df2", "p"};
  for (int32_t s = 2; s <= design.NExptlSources; ++s) {
    const Source& source = context.sources[s];
    if (!source.has_within) continue;
    const MultivariateTests& tests = r.Further[static_cast<size_t>(s)].Multivariate;
    for (int i = 0; i < kMultivariateStatistics; ++i) {
      const MultivariateTest& test = tests[static_cast<size_t>(i)];
      table.rows.push_back({i == 0 ? SourceFullName(design, source) : std::string(),
                            std::string(multivariate_format::kTestNames[i]), number(test.Value, 5),
                            number(test.F, 5), DFText(test.DF1), DFText(test.DF2),
                            std::isnan(test.P) ? std::string() : PText(test.P)});
      table.rule_above.push_back(i == 0 && !table.rule_above.empty());
    }
  }
  return table;
}

}  // namespace

std::string TransformationText(const AnalysedDesign& design, int32_t dv) {
  int32_t code = 0;
  if (design.HasFinalTransformations) {
    code = design.FinalTransformationCode[dv];
  } else if (design.HasRawTransformations) {
    // The raw DV positions that make the DV: itself, unless the DV position
    // is translated.
    std::vector<int32_t> positions;
    const DimensionTranslation* translation =
        design.HasDimTranslation ? &design.DimTranslation[1] : nullptr;
    if (translation == nullptr || translation->kind == 0) {
      positions.push_back(dv);
    } else if (translation->kind == 1) {
      for (size_t r = 1; r < translation->codes.size(); ++r) {
        if (std::abs(translation->codes[r]) == dv) positions.push_back(static_cast<int32_t>(r));
      }
    } else {
      for (const auto& [raw, coefficient] : translation->terms[static_cast<size_t>(dv - 1)]) {
        if (coefficient != 0) positions.push_back(raw);
      }
    }
    std::set<int32_t> codes;
    for (int32_t position : positions) codes.insert(design.RawTransformationCode[position]);
    if (codes.size() > 1) return "transformed";
    if (!codes.empty()) code = *codes.begin();
  }
  return TransformationFormula(code);
}

std::vector<MeansPlot> MakeMeansPlots(const ReportContext& context,
                                      const std::string& out_files_name) {
  const AnalysedDesign& design = context.design;
  std::vector<MeansPlot> plots;
  PlotFileNames file_names(out_files_name);
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const std::string dv_name = results_format::FullName(design.DVName[d].str());
    const std::string transformation = TransformationText(design, d);
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      const Source& source = context.sources[s];
      if (source.factors.empty() || source.factors.size() > 3) continue;
      MeansPlot entry;
      entry.dv = d;
      entry.source = s;
      ProfilePlot& plot = entry.plot;
      plot.title = dv_name + ": " + SourceFullName(design, source);
      plot.y_label = transformation.empty() ? dv_name : dv_name + " (" + transformation + ")";
      std::vector<std::string> factor_names;
      for (int32_t f : source.factors) {
        plot.factors.push_back(PlotFactor{FactorFullName(design, f), LevelNamesOf(context, f)});
        factor_names.push_back(plot.factors.back().name);
      }
      plot.means = context.means.Of(s, d);
      std::vector<double> scores = context.means.ScoresBehind(s);
      const int32_t e = source.error_term;
      plot.half_widths = IntervalHalfWidths(context.results.EffectDF[e],
                                            context.results.dv[d].MeanSquare[e], scores);
      plot.joined = source.has_within;
      plot.caption = Caption(context, d, s, std::move(scores));
      entry.file_name = file_names.Next(dv_name, factor_names);
      entry.svg = ProfilePlotSvg(entry.plot);
      plots.push_back(std::move(entry));
    }
  }
  return plots;
}

StudyPage MakeStudyPage(const ReportContext& context, const Notepad& notepad,
                        const std::vector<MeansPlot>& plots, const std::string& title) {
  const AnalysedDesign& design = context.design;
  const AnalysisResults& results = context.results;
  StudyPage page;
  page.title = title;
  page.notes = notepad.lines();
  page.tables_heading = "ANOVA tables";
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const DVResults& r = results.dv[d];
    PageTable table;
    table.caption = "ANOVA for " + results_format::FullName(design.DVName[d].str());
    table.header = {"Source", "df", "MS", "dfe", "MSe", "F", "p", "G-G \u03B5", "G-G p"};
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      const Source& source = context.sources[s];
      const int32_t e = source.error_term;
      const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
      const bool adjusted = r.GGEpsilon[s] > 0;
      table.rows.push_back(
          {SourceFullName(design, source), std::to_string(results.EffectDF[s]),
           SignificantText(r.MeanSquare[s], 6), std::to_string(results.EffectDF[e]),
           SignificantText(r.MeanSquare[e], 6), SignificantText(x.FRatio, 5), PText(x.PValue),
           adjusted ? SignificantText(r.GGEpsilon[s], 4) : "", adjusted ? PText(x.GGP) : ""});
      // A line where the error term changes, so that the sources tested
      // against one error term stand together.
      table.rule_above.push_back(s > 1 && e != context.sources[s - 1].error_term);
    }
    page.tables.push_back(std::move(table));
  }
  if (design.NWithinFactors > 0) {
    for (int32_t d = 1; d <= design.NDVs; ++d) page.tables.push_back(MultivariateTable(context, d));
  }
  page.figures_heading = "Means with 95 % intervals";
  for (const MeansPlot& plot : plots) {
    page.figures.push_back(PageFigure{plot.plot.title, plot.svg});
  }
  page.footer = "Written by anvel.";
  return page;
}

}  // namespace anova
