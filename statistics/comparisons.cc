// The follow-up tests from the summary's cell means, covariance and error
// terms.
#include "statistics/comparisons.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

#include "formats/results_format.h"
#include "statistics/f_tail.h"
#include "statistics/studentized_range.h"
#include "statistics/study_results.h"

namespace anova {

namespace {

// Turns a study's cell means and error estimates into pairwise t tests, optional simple-effect F
// tests and p values adjusted family by family. A contrast is kept as one weighting rule per
// factor; the rules are expanded into weights over groups and conditions for the estimates, while
// the pooled error works on the rules themselves. Run goes through the dependent variables, the
// requested sets and their level combinations, and gives the same base contrast to Compare and
// SimpleEffect. A variance is a between-groups part times a within-subjects part, and only the
// second depends on the chosen error. Adjustment comes last in a family because it needs all of
// that family's p values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// How a contrast weighs one factor's levels: an even average (1/k each),
// one level (1), or the difference of two (+1 at a, -1 at b).
struct Weights {
  enum Kind { kAverage, kLevel, kDifference };
  Kind kind = kAverage;
  // Levels count from 1, so 0 marks a field the kind does not use; Inner relies on this to skip b
  // for a single level.
  int32_t a = 0;
  int32_t b = 0;

  double At(int32_t level, int32_t levels) const {
    switch (kind) {
      case kAverage:
        return 1.0 / levels;
      case kLevel:
        return level == a ? 1 : 0;
      case kDifference:
        return level == a ? 1 : level == b ? -1 : 0;
    }
    return 0;
  }
  // The weights' sum: exactly 1 for an average, whatever its rounding.
  double Sum() const { return kind == kDifference ? 0 : 1; }
};

// Sum over the levels of u times v, formed from their kinds so that the
// parts below come out exactly 0 where they are 0.
double Inner(const Weights& u, const Weights& v, int32_t levels) {
  // With an average on either side the sum is the other side's total over k, so a difference gives
  // exactly 0 where adding up rounded values of 1/k might not.
  if (u.kind == Weights::kAverage || v.kind == Weights::kAverage) {
    const Weights& other = u.kind == Weights::kAverage ? v : u;
    return other.Sum() / levels;
  }
  double sum = 0;
  // Only u's own levels can contribute, so v is looked up at those alone. For differences (1, 2)
  // and (2, 3) level 1 gives 1 * 0 and level 2 gives -1 * 1, in all -1.
  for (const int32_t level : {u.a, u.b}) {
    if (level == 0) continue;
    sum += u.At(level, levels) * v.At(level, levels);
  }
  return sum;
}

// The parts of <P u, P v> along one factor: its average's, and what is
// left, its contrasts'.
double AveragePart(const Weights& u, const Weights& v, int32_t levels) {
  return u.Sum() * v.Sum() / levels;
}
// Two averages give 1/k - 1/k, exactly 0. With k = 3, a level against itself gives 1 - 1/3 = 2/3,
// and a difference against itself 2 - 0 = 2. PooledPart tests for the exact 0.
double ContrastPart(const Weights& u, const Weights& v, int32_t levels) {
  return Inner(u, v, levels) - AveragePart(u, v, levels);
}

// A contrast of the cell means: its weights for each factor [1..NFactors].
using Contrast = std::vector<Weights>;

// Holds references into the study, which must outlive the object. Contrasts are passed by value or
// const reference, so the methods share no changing state and the result rows are the only output.
class FollowUps {
 public:
  explicit FollowUps(const StudyResults& study)
      : study_(study),
        design_(study.design),
        results_(study.results),
        request_(study.Compare),
        error_df_(static_cast<double>(results_.NSubjects - design_.NGroups)) {}

  FollowUpTests Run() {
    FollowUpTests tests;
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      const std::string dv = results_format::FullName(design_.DVName[d].str());
      for (const ComparisonSet& item : request_.sets) {
        ForEachCombination(item.by, [&](const std::vector<int32_t>& at) {
          // Entry 0 is unused, as factors count from 1. Each factor starts as an even average, so
          // one that is neither compared nor conditioned on is averaged over without further work.
          Contrast base(static_cast<size_t>(design_.NFactors) + 1);
          for (size_t i = 0; i < item.by.size(); ++i) {
            base[static_cast<size_t>(item.by[i])] = {Weights::kLevel, at[i], 0};
          }
          const std::string at_text = AtText(item.by, at);
          Compare(d, dv, item.factor, base, at_text, tests.comparisons);
          // Without a conditioning factor there is no level to hold fixed, so such a set yields
          // pairwise rows only.
          if (request_.simple && !item.by.empty()) {
            tests.simple.push_back(SimpleEffect(d, dv, item.factor, base, at_text));
          }
        });
      }
    }
    return tests;
  }

 private:
  // The variance of a contrast (or the covariance of two) as the between
  // part times the within part, and its df.
  struct Variance {
    double value = 0;
    double df = kNaN;
  };

  // Counts like an odometer whose first digit turns fastest: for 2 and 3 levels, (1,1), (2,1),
  // (1,2), (2,2), (1,3), (2,3). An empty list still makes one call, with an empty combination,
  // which is how an unconditioned set gets its single family.
  template <typename F>
  void ForEachCombination(const std::vector<int32_t>& by, F&& each) const {
    std::vector<int32_t> at(by.size(), 1);
    for (;;) {
      each(at);
      size_t i = 0;
      for (; i < by.size(); ++i) {
        if (++at[i] <= design_.Levels[by[i]]) break;
        at[i] = 1;
      }
      if (i == by.size()) return;
    }
  }

  std::string FactorName(int32_t factor) const {
    return results_format::FullName(design_.FactorName[factor].str());
  }
  // Falls back to the level's number when the study has no name for it.
  std::string LevelName(int32_t factor, int32_t level) const {
    const size_t f = static_cast<size_t>(factor);
    if (f < study_.LevelNames.size() && static_cast<size_t>(level) <= study_.LevelNames[f].size()) {
      return study_.LevelNames[f][static_cast<size_t>(level - 1)];
    }
    return std::to_string(level);
  }
  std::string AtText(const std::vector<int32_t>& by, const std::vector<int32_t>& at) const {
    std::string text;
    for (size_t i = 0; i < by.size(); ++i) {
      text += (i > 0 ? ";" : "") + FactorName(by[i]) + "=" + LevelName(by[i], at[i]);
    }
    return text;
  }

  // The contrast's weights over the conditions (within-subjects factors)
  // and over the groups (between-subjects factors), each in cell order.
  std::vector<double> WithinWeights(const Contrast& contrast) const {
    return Expand(contrast, 1, design_.NWithinFactors);
  }
  std::vector<double> GroupWeights(const Contrast& contrast) const {
    return Expand(contrast, design_.NWithinFactors + 1, design_.NFactors);
  }
  // Multiplies in one factor at a time, with earlier factors varying fastest. A difference over 2
  // levels, then an average over 2, goes from {1} to {1, -1} to {0.5, -0.5, 0.5, -0.5}. An empty
  // range of factors leaves {1}, the weight of a single group or condition.
  std::vector<double> Expand(const Contrast& contrast, int32_t first, int32_t last) const {
    std::vector<double> weights = {1.0};
    for (int32_t i = first; i <= last; ++i) {
      const int32_t levels = design_.Levels[i];
      std::vector<double> next;
      next.reserve(weights.size() * static_cast<size_t>(levels));
      for (int32_t level = 1; level <= levels; ++level) {
        const double w = contrast[static_cast<size_t>(i)].At(level, levels);
        for (const double x : weights) next.push_back(x * w);
      }
      weights = std::move(next);
    }
    return weights;
  }

  double Estimate(int32_t d, const std::vector<double>& c, const std::vector<double>& w) const {
    const RealArray& means = results_.dv[d].CellMeans;
    long double sum = 0;
    for (size_t g = 0; g < w.size(); ++g) {
      if (w[g] == 0) continue;
      long double group = 0;
      for (size_t i = 0; i < c.size(); ++i) {
        // Cell means count from 1 with a group's conditions side by side: with 3 conditions, g = 1
        // and i = 2 read entry 6. Cells of weight 0 are not read, so a NaN there cannot spread
        // into the estimate.
        if (c[i] != 0) group += c[i] * means[static_cast<int32_t>(g * c.size() + i) + 1];
      }
      sum += w[g] * group;
    }
    return static_cast<double>(sum);
  }

  // sum_g u_g v_g / n_g.
  double BetweenPart(const std::vector<double>& u, const std::vector<double>& v) const {
    long double sum = 0;
    for (size_t g = 0; g < u.size(); ++g) {
      sum += static_cast<long double>(u[g]) * v[g] /
             static_cast<long double>(results_.GroupSizes[g + 1]);
    }
    return static_cast<double>(sum);
  }

  // u' S v, S the DV's within-groups covariance.
  double CovariancePart(int32_t d, const std::vector<double>& u,
                        const std::vector<double>& v) const {
    return CovarianceForm(results_.dv[d].Covariance, u, v);
  }

  // The within part of the pooled error: sum over the error terms of
  // MSe <P u, P v>, with Satterthwaite's df of the terms it draws on.
  Variance PooledPart(int32_t d, const Contrast& u, const Contrast& v) const {
    const int32_t terms = design_.NErrorTerms;
    long double total = 0, spread = 0;
    for (int32_t e = 1; e <= terms; ++e) {
      long double part = 1;
      for (int32_t i = 1; i <= design_.NWithinFactors && part != 0; ++i) {
        const Weights& a = u[static_cast<size_t>(i)];
        const Weights& b = v[static_cast<size_t>(i)];
        // Bit i - 1 of e - 1 tells whether term e involves within-subjects factor i. For e = 3 the
        // bits are 10, so factor 2 supplies its contrast part and factor 1 its average part; e = 1
        // takes averages throughout.
        part *= ((e - 1) >> (i - 1) & 1) != 0 ? ContrastPart(a, b, design_.Levels[i])
                                              : AveragePart(a, b, design_.Levels[i]);
      }
      // A term the contrasts do not touch must stay out of both sums, so that its mean square and
      // df have no influence.
      if (part == 0) continue;
      const int32_t effect = design_.NExptlSources + e;
      const long double x = part * results_.dv[d].MeanSquare[effect];
      total += x;
      spread += x * x / results_.EffectDF[effect];
    }
    // If no term contributes, the value is 0 and the df 0/0, NaN. This happens for the covariance
    // of contrasts without a common level, such as (1, 2) and (3, 4).
    return {static_cast<double>(total), static_cast<double>(total * total / spread)};
  }

  // The within part of the contrasts' covariance with its df.
  Variance WithinPart(int32_t d, const Contrast& u, const Contrast& v) const {
    if (request_.error == ComparisonError::kPooled) return PooledPart(d, u, v);
    return {CovariancePart(d, WithinWeights(u), WithinWeights(v)), error_df_};
  }

  void Compare(int32_t d, const std::string& dv, int32_t factor, const Contrast& base,
               const std::string& at, std::vector<ComparisonRow>& rows) const {
    const int32_t levels = design_.Levels[factor];
    // Within-subjects factors are numbered before the between-subjects ones.
    const bool within = factor <= design_.NWithinFactors;
    // The rows of earlier families are already in the vector, so this family's adjusted values
    // must be written back from this offset.
    const size_t first = rows.size();
    std::vector<double> p, t, df;
    for (int32_t a = 1; a <= levels; ++a) {
      for (int32_t b = a + 1; b <= levels; ++b) {
        Contrast contrast = base;
        contrast[static_cast<size_t>(factor)] = {Weights::kDifference, a, b};
        const std::vector<double> c = WithinWeights(contrast);
        const std::vector<double> w = GroupWeights(contrast);
        ComparisonRow& row = rows.emplace_back();
        row.dv = dv;
        row.factor = FactorName(factor);
        row.at = at;
        row.level_a = LevelName(factor, a);
        row.level_b = LevelName(factor, b);
        row.estimate = Estimate(d, c, w);
        const Variance within_part = WithinPart(d, contrast, contrast);
        row.se = std::sqrt(BetweenPart(w, w) * within_part.value);
        row.df = within_part.df;
        // A zero standard error gives an infinite t, or NaN when the estimate is zero too.
        row.t = row.estimate / row.se;
        row.p = StudentTTwoSided(row.t, row.df);
        // The 0.975 quantile makes a two-sided 95% interval for this comparison alone. It is not
        // widened for the family, so it can exclude 0 while the adjusted p is above 0.05.
        const double q = StudentTQuantile(0.975, row.df);
        row.ci_low = row.estimate - q * row.se;
        row.ci_high = row.estimate + q * row.se;
        // Divides by the standard deviation of the subjects' contrast scores, c' S c under the
        // root. It uses the covariance whichever error was requested, so the effect size does not
        // change with that choice.
        if (within) row.d_z = row.estimate / std::sqrt(CovariancePart(d, c, c));
        row.adjust = AdjustmentName(request_.adjust);
        row.error = ErrorName(request_.error);
        p.push_back(row.p);
        t.push_back(row.t);
        df.push_back(row.df);
      }
    }
    const std::vector<double> adjusted = AdjustedP(request_.adjust, p, t, df, levels);
    for (size_t i = 0; i < adjusted.size(); ++i) rows[first + i].p_adj = adjusted[i];
  }

  // The Wald F of the factor's k - 1 contrasts of neighbouring levels.
  SimpleEffectRow SimpleEffect(int32_t d, const std::string& dv, int32_t factor,
                               const Contrast& base, const std::string& at) const {
    const int32_t r = design_.Levels[factor] - 1;
    std::vector<Contrast> contrasts;
    std::vector<long double> estimates;
    for (int32_t j = 1; j <= r; ++j) {
      Contrast& contrast = contrasts.emplace_back(base);
      contrast[static_cast<size_t>(factor)] = {Weights::kDifference, j, j + 1};
      estimates.push_back(Estimate(d, WithinWeights(contrast), GroupWeights(contrast)));
    }
    // The covariance of the estimates, r x r, and its Cholesky factor.
    std::vector<long double> v(static_cast<size_t>(r) * static_cast<size_t>(r));
    double df = kNaN;
    for (int32_t j = 0; j < r; ++j) {
      for (int32_t l = 0; l <= j; ++l) {
        const Contrast& u = contrasts[static_cast<size_t>(j)];
        const Contrast& w = contrasts[static_cast<size_t>(l)];
        const Variance within_part = WithinPart(d, u, w);
        // Row 0 holds only the first contrast's own variance, whose df is well defined. Later
        // entries may be covariances with NaN df under the pooled error, so they must not replace
        // it.
        if (j == 0) df = within_part.df;
        // Only the lower triangle is filled, and the factorisation below reads nothing else.
        v[static_cast<size_t>(j * r + l)] =
            static_cast<long double>(BetweenPart(GroupWeights(u), GroupWeights(w))) *
            within_part.value;
      }
    }
    SimpleEffectRow row;
    row.dv = dv;
    row.factor = FactorName(factor);
    row.at = at;
    row.df = r;
    row.df_error = df;
    row.error = ErrorName(request_.error);
    // Solves L y = estimates with V = L L'; F = |y|^2 / r.
    long double quadratic = 0;
    bool singular = false;
    // Factors V in place and solves for y in the same pass: row j of L is finished before y_j
    // needs it, and estimates[0..j-1] already hold solved values by then.
    for (int32_t j = 0; j < r && !singular; ++j) {
      for (int32_t l = 0; l <= j; ++l) {
        long double x = v[static_cast<size_t>(j * r + l)];
        for (int32_t m = 0; m < l; ++m) {
          x -= v[static_cast<size_t>(j * r + m)] * v[static_cast<size_t>(l * r + m)];
        }
        if (l < j) {
          v[static_cast<size_t>(j * r + l)] = x / v[static_cast<size_t>(l * r + l)];
        } else if (x > 0) {
          v[static_cast<size_t>(j * r + j)] = std::sqrt(x);
        } else {
          singular = true;
        }
      }
      if (singular) break;
      long double y = estimates[static_cast<size_t>(j)];
      for (int32_t m = 0; m < j; ++m) {
        y -= v[static_cast<size_t>(j * r + m)] * estimates[static_cast<size_t>(m)];
      }
      estimates[static_cast<size_t>(j)] = y / v[static_cast<size_t>(j * r + j)];
      quadratic += estimates[static_cast<size_t>(j)] * estimates[static_cast<size_t>(j)];
    }
    if (singular) {
      // No variance along some contrast: infinite where the means differ.
      bool differ = false;
      // Entries before the failing row are solved values, the others raw estimates. As L is
      // triangular, the solved ones are all 0 just when their estimates were, so the mixture still
      // answers the question.
      for (const long double e : estimates) differ |= e != 0;
      row.f = differ ? std::numeric_limits<double>::infinity() : kNaN;
    } else {
      row.f = static_cast<double>(quadratic / r);
    }
    // Infinite and NaN F values are settled here, so the tail function gets finite ones only.
    row.p = std::isinf(row.f) ? 0 : std::isnan(row.f) ? kNaN : FUpperTailOf(row.f, r, df);
    return row;
  }

  static double FUpperTailOf(double f, int32_t df1, double df2) {
    return static_cast<double>(FUpperTailExtended(f, df1, df2));
  }

  const StudyResults& study_;
  const AnalysedDesign& design_;
  const AnalysisResults& results_;
  const ComparisonRequest& request_;
  // Initialised from results_ and design_, so it must stay declared after them.
  const double error_df_;
};

}  // namespace

std::string_view ErrorName(ComparisonError error) {
  return error == ComparisonError::kPooled ? "pooled" : "multivariate";
}

std::string_view AdjustmentName(PAdjustment adjust) {
  switch (adjust) {
    case PAdjustment::kHolm:
      return "holm";
    case PAdjustment::kBonferroni:
      return "bonferroni";
    case PAdjustment::kSidak:
      return "sidak";
    case PAdjustment::kTukey:
      return "tukey";
    case PAdjustment::kNone:
      return "none";
  }
  return "none";
}

// Two passes put the single-factor sets ahead of the conditioned ones. Sources A, B and A x B give
// A, B, A by B, B by A; sources with any other number of factors add nothing.
std::vector<ComparisonSet> EveryFollowUp(const AnalysedDesign& design,
                                         const SourceCatalogue& sources) {
  std::vector<ComparisonSet> items;
  for (int32_t s = 1; s <= design.NExptlSources; ++s) {
    const std::vector<int32_t>& factors = sources[s].factors;
    if (factors.size() == 1) items.push_back({factors[0], {}});
  }
  for (int32_t s = 1; s <= design.NExptlSources; ++s) {
    const std::vector<int32_t>& factors = sources[s].factors;
    if (factors.size() != 2) continue;
    items.push_back({factors[0], {factors[1]}});
    items.push_back({factors[1], {factors[0]}});
  }
  return items;
}

// The row stride is v's length, so s needs u.size() * v.size() entries. Rows where u is 0 are
// skipped, and their covariances are not read.
double CovarianceForm(const std::vector<double>& s, const std::vector<double>& u,
                      const std::vector<double>& v) {
  long double sum = 0;
  for (size_t i = 0; i < u.size(); ++i) {
    if (u[i] == 0) continue;
    long double row = 0;
    for (size_t j = 0; j < v.size(); ++j) row += s[i * v.size() + j] * v[j];
    sum += u[i] * row;
  }
  return static_cast<double>(sum);
}

FollowUpTests MakeFollowUpTests(const StudyResults& study) { return FollowUps(study).Run(); }

std::vector<double> AdjustedP(PAdjustment adjust, const std::vector<double>& p,
                              const std::vector<double>& t, const std::vector<double>& df,
                              int32_t means) {
  // Starting from a copy lets values that a method leaves alone pass through unchanged.
  std::vector<double> adjusted = p;
  double m = 0;
  // The family size counts only the comparisons that have a p value.
  for (const double x : p) m += std::isnan(x) ? 0 : 1;
  switch (adjust) {
    case PAdjustment::kNone:
      break;
    case PAdjustment::kTukey:
      // The range of two means is |t| sqrt 2 itself: p, exactly.
      if (means == 2) break;
      for (size_t i = 0; i < p.size(); ++i) {
        if (std::isnan(p[i])) continue;
        adjusted[i] = StudentizedRangeUpperTail(std::sqrt(2.0) * std::fabs(t[i]), means, df[i]);
      }
      break;
    case PAdjustment::kBonferroni:
      for (double& x : adjusted) x = std::min(1.0, m * x);
      break;
    case PAdjustment::kSidak:
      // 1 - (1 - p)^m without the digits a small p would lose.
      for (double& x : adjusted) x = -std::expm1(m * std::log1p(-x));
      break;
    case PAdjustment::kHolm: {
      std::vector<size_t> order;
      for (size_t i = 0; i < p.size(); ++i) {
        // NaN compares false with everything, which would break the ordering the sort requires, so
        // these indices are left out and keep their copied NaN.
        if (!std::isnan(p[i])) order.push_back(i);
      }
      std::stable_sort(order.begin(), order.end(),
                       [&p](size_t a, size_t b) { return p[a] < p[b]; });
      double running = 0;
      for (size_t rank = 0; rank < order.size(); ++rank) {
        // The running maximum keeps adjusted values in the order of the raw ones. For p = 0.04,
        // 0.01, 0.03 the sorted products are 0.03, 0.06 and 0.04; the last is raised to 0.06,
        // giving 0.06, 0.03, 0.06 in the original order.
        running = std::max(running, (m - static_cast<double>(rank)) * p[order[rank]]);
        adjusted[order[rank]] = std::min(1.0, running);
      }
      break;
    }
  }
  return adjusted;
}

}  // namespace anova
