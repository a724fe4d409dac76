// From the report's results to profile plots and the study's page.
#include "outputs/means_plots.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "design/transformation_names.h"
#include "formats/results_format.h"
#include "outputs/figure_numbers.h"
#include "outputs/means_intervals.h"
#include "outputs/plot_file_names.h"
#include "statistics/interval_widths.h"
#include "statistics/means_rows.h"

namespace anova {

namespace {

std::string FactorFullName(const AnalysedDesign& design, int32_t f) {
  return results_format::FullName(design.FactorName[f].str());
}

// Gives the level names for the plot, exactly Levels[f] of them, whichever branch supplies them.
std::vector<std::string> LevelNamesOf(const StudyResults& study, int32_t f) {
  const size_t i = static_cast<size_t>(f);
  // Names for another count of levels are another factor's: numbers then.
  if (i < study.LevelNames.size() &&
      study.LevelNames[i].size() == static_cast<size_t>(study.design.Levels[f])) {
    return study.LevelNames[i];
  }
  std::vector<std::string> names;
  for (int32_t level = 1; level <= study.design.Levels[f]; ++level) {
    names.push_back(std::to_string(level));
  }
  return names;
}

std::vector<std::string> Caption(const StudyResults& study, int32_t d, int32_t s,
                                 std::vector<double> scores) {
  const AnalysisResults& results = study.results;
  const DVResults& r = results.dv[d];
  const Source& source = study.sources[s];
  // The error term is itself an index into the sources' arrays, so its df and mean square are read
  // just as the effect's are.
  const int32_t e = source.error_term;
  // The values are matched to the struct's fields by position, so their order must follow the
  // declaration. The last one, mixed, counts the source's factors numbered up to NWithinFactors:
  // with two within-subjects factors, a source of factors 1 and 3 has two factors but counts one,
  // so it is mixed.
  return IntervalCaption(IntervalCaptionFacts{
      study.SourceName(s), results.EffectDF[s], results.EffectDF[e], r.MeanSquare[e],
      IntervalT(results.EffectDF[e]), study.ShownF(d, s), study.ShownP(d, s), std::move(scores),
      study.CommonGroupSize() > 0, source.has_within, r.GGEpsilon[s],
      r.Further[static_cast<size_t>(s)].GGP, study.Intervals,
      static_cast<int32_t>(results.NSubjects - study.design.NGroups),
      source.has_within && source.factors.size() >
                               static_cast<size_t>(std::count_if(
                                   source.factors.begin(), source.factors.end(),
                                   [&](int32_t f) { return f <= study.design.NWithinFactors; }))});
}

// Sources of one to four factors are drawn (the fourth as rows of panels);
// the driver's unweighted-means plots keep to three.
bool IsPlotted(const StudyResults& study, const Source& source) {
  const size_t most = study.Mode == GroupsMode::kUnweightedMeans ? 3 : 4;
  return !source.factors.empty() && source.factors.size() <= most;
}

// Values in the order of MarginalMeans::Of (the source's lowest factor
// varying fastest) put in the order of `factors` (the first varying
// fastest). Only their places change, so every value stays as computed.
std::vector<double> InFactorOrder(const AnalysedDesign& design, const Source& source,
                                  const std::vector<int32_t>& factors,
                                  const std::vector<double>& values) {
  // Needs `factors` to be a permutation of the source's own factors, and one value for each
  // combination of their levels.
  if (factors == source.factors) return values;
  std::vector<double> ordered(values.size());
  for (size_t at = 0; at < values.size(); ++at) {
    // The levels (from 0) of combination `at` in the new order, then the
    // number MarginalMeans gives that combination.
    size_t rest = at;
    size_t number = 0;
    // Reads `at` as a number whose digits are the levels, the first factor's digit lowest, and
    // adds each digit times its stride in the old order. With factors 1 and 2 of 2 and 3 levels,
    // reordered to 2, 1, place 1 is level 1 of factor 2 and level 0 of factor 1, so it takes
    // values[2].
    for (int32_t f : factors) {
      const size_t levels = static_cast<size_t>(design.Levels[f]);
      const size_t level = rest % levels;
      rest /= levels;
      size_t stride = 1;
      for (int32_t g : source.factors) {
        // The stride is the product of the levels of the factors that vary faster than f in the
        // source's order.
        if (g == f) break;
        stride *= static_cast<size_t>(design.Levels[g]);
      }
      number += level * stride;
    }
    ordered[at] = values[number];
  }
  return ordered;
}

}  // namespace

// Final transformations take precedence over raw ones. A raw code belongs to a raw position, so
// the positions that feed the DV have to be found first.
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
      // A code's absolute value is the DV that its raw position goes into, so several positions
      // can feed one DV.
      for (size_t r = 1; r < translation->codes.size(); ++r) {
        if (std::abs(translation->codes[r]) == dv) positions.push_back(static_cast<int32_t>(r));
      }
    } else {
      // The terms count DVs from 0 while dv counts from 1. A raw position with coefficient 0 adds
      // nothing to the DV, so its transformation must not count.
      for (const auto& [raw, coefficient] : translation->terms[static_cast<size_t>(dv - 1)]) {
        if (coefficient != 0) positions.push_back(raw);
      }
    }
    // The set merges equal codes: a DV made of two positions with the same code still gets that
    // code's formula, while differing codes have no single formula. Without positions the code
    // stays 0.
    std::set<int32_t> codes;
    for (int32_t position : positions) codes.insert(design.RawTransformationCode[position]);
    if (codes.size() > 1) return "transformed";
    if (!codes.empty()) code = *codes.begin();
  }
  return TransformationFormula(code);
}

std::vector<std::string> MeansPlotFileNames(const StudyResults& study,
                                            const std::string& out_files_name) {
  const AnalysedDesign& design = study.design;
  // One object names the plots of all DVs, so that it can tell apart names that would clash
  // between DVs as well as within one.
  PlotFileNames file_names(out_files_name);
  std::vector<std::string> names;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const std::string dv_name = results_format::FullName(design.DVName[d].str());
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      // This filter and the order of both loops must match MakeMeansPlots, which picks the names
      // up by position.
      if (!IsPlotted(study, study.sources[s])) continue;
      std::vector<std::string> factor_names;
      for (int32_t f : study.NamedFactors(s)) factor_names.push_back(FactorFullName(design, f));
      names.push_back(file_names.Next(dv_name, factor_names));
    }
  }
  return names;
}

std::vector<MeansPlot> MakeMeansPlots(const StudyResults& study,
                                      const std::string& out_files_name) {
  const AnalysedDesign& design = study.design;
  const std::vector<std::string> file_names = MeansPlotFileNames(study, out_files_name);
  std::vector<MeansPlot> plots;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const std::string dv_name = results_format::FullName(design.DVName[d].str());
    const std::string transformation = TransformationText(design, d);
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      const Source& source = study.sources[s];
      if (!IsPlotted(study, source)) continue;
      MeansPlot entry;
      entry.dv = d;
      entry.source = s;
      // The number of plots made so far is this plot's place in the list of names, because skipped
      // sources add to neither.
      entry.file_name = file_names[plots.size()];
      ProfilePlot& plot = entry.plot;
      plot.title = dv_name + ": " + study.SourceName(s);
      plot.y_label = transformation.empty() ? dv_name : dv_name + " (" + transformation + ")";
      const std::vector<int32_t> factors = study.NamedFactors(s);
      for (int32_t f : factors) {
        plot.factors.push_back(PlotFactor{FactorFullName(design, f), LevelNamesOf(study, f)});
      }
      // Means, scores and half-widths all come in the source's order and are moved to the order of
      // plot.factors, so that one index means the same combination of levels in each of them.
      plot.means = InFactorOrder(design, source, factors, study.means.Of(s, d));
      std::vector<double> scores =
          InFactorOrder(design, source, factors, study.means.ScoresBehind(s));
      plot.half_widths = InFactorOrder(design, source, factors, MeanHalfWidths(study, s, d));
      plot.joined = source.has_within;
      plot.caption = Caption(study, d, s, std::move(scores));
      // Drawn last, once the title, labels, values and caption are all in place, since the drawing
      // is stored as text and would not follow later changes to the plot.
      entry.svg = ProfilePlotSvg(entry.plot);
      plots.push_back(std::move(entry));
    }
  }
  return plots;
}

}  // namespace anova
