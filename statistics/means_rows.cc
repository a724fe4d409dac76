// Every marginal mean with its SD, standard error and interval.
#include "statistics/means_rows.h"

#include <cmath>

#include "formats/results_format.h"
#include "statistics/comparisons.h"
#include "statistics/interval_widths.h"
#include "statistics/study_results.h"

namespace anova {

namespace {

// The weights of one combination of a source's levels over the cells of
// factors first..last (the first varying fastest): 1 at the combination's
// level of a factor it fixes (levels[f] > 0), 1/k over the k levels of one
// it averages over (levels[f] = 0).
std::vector<double> CellWeights(const AnalysedDesign& design, const std::vector<int32_t>& levels,
                                int32_t first, int32_t last) {
  // The start value 1 is also the result when the range is empty, so a design without
  // within-subjects or without between-subjects factors gets one condition or one group of weight
  // 1.
  std::vector<double> weights = {1.0};
  for (int32_t f = first; f <= last; ++f) {
    const int32_t count = design.Levels[f];
    const int32_t at = levels[static_cast<size_t>(f)];
    std::vector<double> next;
    next.reserve(weights.size() * static_cast<size_t>(count));
    // Each level appends a whole copy of the weights so far, which keeps the earlier factors
    // varying faster. With 3 levels averaged and then 2 levels held at 2, {1/3, 1/3, 1/3} becomes
    // {0, 0, 0, 1/3, 1/3, 1/3}.
    for (int32_t level = 1; level <= count; ++level) {
      const double w = at == 0 ? 1.0 / count : level == at ? 1.0 : 0.0;
      for (const double x : weights) next.push_back(x * w);
    }
    weights = std::move(next);
  }
  return weights;
}

// c' S c, S the DV's within-groups covariance; NaN without it.
double SubjectVariance(const std::vector<double>& s, const std::vector<double>& c) {
  // The covariance must be a full square over the conditions c weighs; any other size, an empty
  // one included, gives NaN.
  return s.size() == c.size() * c.size() ? CovarianceForm(s, c, c) : MeanRow::kNone;
}

// Each factor's level (from 1) in combination m of source s, 0 where the
// source averages over it, at [factor].
std::vector<int32_t> LevelsOf(const StudyResults& study, int32_t s, int32_t m) {
  const Source& source = study.sources[s];
  // Factors count from 1, so element 0 is only padding.
  std::vector<int32_t> levels(static_cast<size_t>(study.design.NFactors) + 1, 0);
  for (size_t position = 0; position < source.factors.size(); ++position) {
    levels[static_cast<size_t>(source.factors[position])] = study.means.LevelAt(s, m, position);
  }
  return levels;
}

// sum_g w_g^2 / n_g over the groups a mean weighs.
double GroupWeight(const AnalysisResults& results, const std::vector<double>& w) {
  // Two groups of 4 and 8 subjects averaged with weights 1/2 give 0.25 / 4 + 0.25 / 8 = 0.09375. w
  // counts groups from 0, GroupSizes from 1.
  long double between = 0;
  for (size_t g = 0; g < w.size(); ++g) {
    if (w[g] == 0) continue;
    between +=
        static_cast<long double>(w[g]) * w[g] / static_cast<long double>(results.GroupSizes[g + 1]);
  }
  return static_cast<double>(between);
}

}  // namespace

std::vector<double> MeanHalfWidths(const StudyResults& study, int32_t s, int32_t d) {
  const AnalysedDesign& design = study.design;
  const AnalysisResults& results = study.results;
  const DVResults& r = results.dv[d];
  const Source& source = study.sources[s];
  // This kind rests on the error term's mean square alone, so it returns before anything needs the
  // covariance.
  if (study.Intervals == IntervalKind::kSource) {
    const int32_t e = source.error_term;
    return IntervalHalfWidths(results.EffectDF[e], r.MeanSquare[e], study.means.ScoresBehind(s));
  }
  const double t = IntervalT(static_cast<int32_t>(results.NSubjects - design.NGroups));
  // The source's within-subjects conditions, and the weights of their
  // average: every condition alike.
  int32_t conditions = 1;
  // Within-subjects factors have the numbers 1 .. NWithinFactors and between-subjects factors
  // follow, so this test picks out the within-subjects ones.
  for (const int32_t f : source.factors) {
    if (f <= design.NWithinFactors) conditions *= design.Levels[f];
  }
  // A single condition would make the correction below divide by zero; such a source keeps the
  // uncentred weights and a factor of 1.
  const bool within = study.Intervals == IntervalKind::kWithin && conditions > 1;
  const std::vector<double> average =
      CellWeights(design, std::vector<int32_t>(static_cast<size_t>(design.NFactors) + 1, 0), 1,
                  design.NWithinFactors);
  std::vector<double> half_widths;
  for (int32_t m = 0; m < source.combinations; ++m) {
    const std::vector<int32_t> levels = LevelsOf(study, s, m);
    std::vector<double> c = CellWeights(design, levels, 1, design.NWithinFactors);
    const std::vector<double> w =
        CellWeights(design, levels, design.NWithinFactors + 1, design.NFactors);
    double morey = 1;
    // For one factor of 3 levels, the weights (1, 0, 0) less the average become (2/3, -1/3, -1/3),
    // and the correction is 3 / 2 = 1.5. The cast keeps that division out of integers.
    if (within) {
      for (size_t i = 0; i < c.size(); ++i) c[i] -= average[i];
      morey = static_cast<double>(conditions) / (conditions - 1);
    }
    // A NaN variance passes through the square root, so without the covariance every half-width
    // here is NaN.
    const double variance = SubjectVariance(r.Covariance, c) * morey;
    half_widths.push_back(t * std::sqrt(variance * GroupWeight(results, w)));
  }
  return half_widths;
}

std::vector<int32_t> MeansFileFactors(const StudyResults& study) {
  return study.NamedFactors(study.design.NExptlSources);
}

std::vector<std::string> MeansFileFactorNames(const StudyResults& study) {
  std::vector<std::string> names;
  // MeansRows fills the level columns from the same list, which keeps headers and cells aligned.
  for (const int32_t f : MeansFileFactors(study)) {
    names.push_back(results_format::FullName(study.design.FactorName[f].str()));
  }
  return names;
}

std::vector<MeanRow> MeansRows(const StudyResults& study) {
  const AnalysedDesign& design = study.design;
  const AnalysisResults& results = study.results;
  const std::vector<int32_t> columns = MeansFileFactors(study);
  const std::string weighting(study.Unequal() ? means_format::kUnweighted : means_format::kEqual);
  std::vector<MeanRow> rows;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const std::string dv = results_format::FullName(design.DVName[d].str());
    const DVResults& r = results.dv[d];
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      const Source& source = study.sources[s];
      const std::vector<double> means = study.means.Of(s, d);
      // Means and half-widths are both indexed by combination below, so their orders must agree.
      const std::vector<double> half_widths = MeanHalfWidths(study, s, d);
      const std::string source_name = study.SourceName(s);
      for (int32_t m = 0; m < source.combinations; ++m) {
        const std::vector<int32_t> levels = LevelsOf(study, s, m);
        const std::vector<double> c = CellWeights(design, levels, 1, design.NWithinFactors);
        const std::vector<double> w =
            CellWeights(design, levels, design.NWithinFactors + 1, design.NFactors);
        // The nonzero weights count the conditions each subject contributes: groups of 4 and 5
        // subjects over 2 conditions give n = 18.
        double conditions = 0;
        for (const double x : c) conditions += x != 0 ? 1 : 0;
        long double scores = 0, between = 0;
        for (size_t g = 0; g < w.size(); ++g) {
          if (w[g] == 0) continue;
          const long double n = static_cast<long double>(results.GroupSizes[g + 1]);
          scores += n * conditions;
          // This is GroupWeight's sum, gathered along with the count; the two must stay equal for
          // the kBetween interval to be t times se.
          between += static_cast<long double>(w[g]) * w[g] / n;
        }
        MeanRow& row = rows.emplace_back();
        row.dv = dv;
        row.source = source_name;
        for (const int32_t f : columns) {
          const int32_t level = levels[static_cast<size_t>(f)];
          // A factor the source averages over leaves its column empty, so every row has the same
          // number of columns.
          row.levels.push_back(level == 0 ? std::string() : study.LevelName(f, level));
        }
        const size_t at = static_cast<size_t>(m);
        row.mean = means[at];
        row.n = static_cast<double>(scores);
        // The weights are not centred here, whatever the interval kind, so sd and se do not change
        // with study.Intervals.
        const double variance = SubjectVariance(r.Covariance, c);
        row.sd = std::sqrt(variance);
        // With one group of 4 subjects and a variance of 9, sd is 3 and se is sqrt(9 / 4) = 1.5.
        row.se = std::sqrt(variance * static_cast<double>(between));
        // A NaN half-width makes both limits NaN and leaves the mean intact.
        row.ci_low = row.mean - half_widths[at];
        row.ci_high = row.mean + half_widths[at];
        row.weighting = weighting;
        row.dv_number = d;
        row.source_number = s;
      }
    }
  }
  return rows;
}

}  // namespace anova
