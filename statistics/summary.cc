// The summary's steps, run in order by Summarize. Each step reads what the
// earlier ones filled and fills its own arrays, every element once.
#include "statistics/summary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "base/halting.h"
#include "base/not_finite.h"
#include "base/number_format.h"
#include "statistics/epsilon.h"
#include "statistics/f_distribution.h"
#include "statistics/f_tail.h"
#include "statistics/multivariate.h"
#include "statistics/sphericity.h"
#include "statistics/unequal_sums.h"

namespace anova {

namespace {

constexpr double kFloorF = 1E-5;
constexpr double kCeilingF = 10000;
// How far below 0 a difference of sums of squares may come out by rounding
// alone, relative to the sums it was formed from: far above the rounding
// of any pass (2^-52 per addition) and far below any real fault.
constexpr double kRoundingOfSums = 1E-10;

[[noreturn]] void ZeroDfAbort() {
  throw ConsoleFatal({"ANOVA aborted: Encountered a term with 0 degrees of freedom!"});
}

std::string WithoutTrailingBlanks(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class Summary {
 public:
  Summary(const AnalysedDesign& design, const SourceCatalogue& sources, SubjectSums& sums,
          SummaryModes modes, Console& console, AnalysisResults& results)
      : design_(design),
        sources_(sources),
        sums_(sums),
        modes_(modes),
        console_(console),
        results_(results),
        distribution_(problems_, console) {}

  void Run() {
    if (sums_.NPerGroup < 1) ZeroDfAbort();  // no subject in group 1: no cell means
    results_.NPerGroup = sums_.NPerGroup;
    results_.NSubjects = 0;
    results_.GroupSizes.assign(static_cast<size_t>(design_.NGroups) + 1, 0);
    for (int32_t g = 1; g <= design_.NGroups; ++g) {
      const int64_t size = sums_.group_sizes[static_cast<size_t>(g)];
      results_.GroupSizes[static_cast<size_t>(g)] = size;
      results_.NSubjects += size;
      if (size != sums_.NPerGroup) results_.NPerGroup = 0;
    }
    if (modes_.unequal) {
      UnequalSums();
    } else {
      FromCellSums();
      SumsOfSquares();
    }
    DegreesOfFreedom();
    for (int32_t t = 1; t <= design_.NEffects; ++t) {
      if (results_.EffectDF[t] < 1) ZeroDfAbort();
    }
    // Before the negative sums are reported: an undefined sum is not
    // negative, and the run does not go on.
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      for (int32_t t = 1; t <= design_.NEffects; ++t) {
        RequireFinite(results_.dv[d].SumOfSquares[t], d, t, "the sum of squares");
      }
    }
    MeanSquares();
    FRatios();
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      for (int32_t t = 1; t <= design_.NEffects; ++t) {
        RequireFinite(results_.dv[d].MeanSquare[t], d, t, "the mean square");
        if (t <= design_.NExptlSources)
          RequireFinite(results_.dv[d].FRatio[t], d, t, "the F ratio");
      }
    }
    Tests();
    ProportionsOfVariance();
    if (modes_.further) FurtherStatistics();
    if (modes_.covariance) KeepCovariance();
  }

 private:
  // The cell means are the sums of the values over NPerGroup. The pass's
  // other sums are of scaled deviations from provisional values (see
  // subject_sums.h). Their cell means pool each DV's cross-products into its
  // covariance matrix and give the raw source sums of the deviations, from
  // which the error terms lose their lower-order effects. The reported
  // sources need the data's own cell means: centred on the grand mean, they
  // are the provisional values' spread about their mean plus the
  // deviations' spread about theirs, each formed in extended precision, so
  // that a common offset of the data never enters a square. Everything
  // stays in the DV's scaled units until the results are stored.
  void FromCellSums() {
    ContrastSummer summer(design_.NFactors, design_.Levels.data());
    std::vector<double> plain(static_cast<size_t>(design_.NCells) + 1);
    std::vector<double> centred(static_cast<size_t>(design_.NCells) + 1);
    const size_t n_sources = static_cast<size_t>(design_.NExptlSources) + 1;
    raw_deviations_.assign(static_cast<size_t>(design_.NDVs), std::vector<double>(n_sources));
    raw_sources_.assign(static_cast<size_t>(design_.NDVs), std::vector<double>(n_sources));
    KeepProfiles();
    const int32_t p = design_.NWithinConditions;
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      const double* cell_sums = sums_.CellSums(d);
      for (int32_t c = 1; c <= design_.NCells; ++c) {
        plain[static_cast<size_t>(c)] = cell_sums[c] / results_.NPerGroup;
      }
      PoolCovariance(sums_.cross_products[static_cast<size_t>(d - 1)], design_.NGroups,
                     results_.NPerGroup, plain.data());
      std::vector<double>& raw_deviations = raw_deviations_[static_cast<size_t>(d - 1)];
      std::vector<double>& raw = raw_sources_[static_cast<size_t>(d - 1)];
      RawSourceSums(design_, results_.NPerGroup, plain.data(), summer, centred.data(),
                    raw_deviations.data());
      if (modes_.further && !modes_.tests_only) {
        group_means_[static_cast<size_t>(d - 1)] = plain;
        condition_means_[static_cast<size_t>(d - 1)] =
            CentredConditionMeans(d, plain.data()).centred;
      }

      const int exponent = sums_.scale_exponent[static_cast<size_t>(d)];
      long double provisional_total = 0;
      for (int32_t c = 1; c <= p; ++c) provisional_total += sums_.Provisional(c, d, design_.NDVs);
      const long double provisional_mean = provisional_total / p;
      long double deviation_total = 0;
      for (int32_t c = 1; c <= design_.NCells; ++c)
        deviation_total += plain[static_cast<size_t>(c)];
      const long double deviation_mean = deviation_total / design_.NCells;
      RealArray& cell_means = results_.dv[d].CellMeans;
      for (int32_t c = 1; c <= design_.NCells; ++c) {
        const int32_t condition = (c - 1) % p + 1;
        const long double provisional = sums_.Provisional(condition, d, design_.NDVs);
        const long double deviation = plain[static_cast<size_t>(c)];
        centred[static_cast<size_t>(c)] = static_cast<double>(
            std::ldexp(provisional - provisional_mean, -exponent) + (deviation - deviation_mean));
        cell_means[c] = sums_.ValueSum(c, d, design_.NDVs) / results_.NPerGroup;
      }
      summer.Sums(1, 1, centred.data(), raw.data());
      const long double grand_mean = std::ldexp(provisional_mean, -exponent) + deviation_mean;
      raw[1] = static_cast<double>(grand_mean * grand_mean * design_.NCells);
      for (size_t s = 1; s < n_sources; ++s) raw[s] *= results_.NPerGroup;
    }
  }

  // Groups of unequal size: each cell's mean over its own group, the
  // cross-products pooled within groups, and every sum of squares from the
  // type 3 hypotheses (statistics/unequal_sums.h), in the DV's scaled units.
  void UnequalSums() {
    const int32_t p = design_.NWithinConditions;
    std::vector<double> means(static_cast<size_t>(design_.NCells) + 1);
    UnequalTable table;
    table.sizes = sums_.group_sizes;
    table.means = means.data();
    KeepProfiles();
    scaled_ss_.assign(static_cast<size_t>(design_.NDVs),
                      std::vector<double>(static_cast<size_t>(design_.NEffects) + 1));
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      const double* cell_sums = sums_.CellSums(d);
      RealArray& cell_means = results_.dv[d].CellMeans;
      for (int32_t c = 1; c <= design_.NCells; ++c) {
        const int64_t n = sums_.group_sizes[static_cast<size_t>((c - 1) / p + 1)];
        means[static_cast<size_t>(c)] = cell_sums[c] / static_cast<double>(n);
        cell_means[c] = sums_.ValueSum(c, d, design_.NDVs) / static_cast<double>(n);
      }
      Matrix& sscp = sums_.cross_products[static_cast<size_t>(d - 1)];
      table.raw_size = PoolCrossProducts(sscp, sums_.group_sizes, means.data());
      table.sscp = &sscp;
      ConditionMeans condition_means = CentredConditionMeans(d, means.data());
      table.grand_mean = condition_means.grand_mean;
      if (modes_.further && !modes_.tests_only) {
        group_means_[static_cast<size_t>(d - 1)] = means;
        condition_means_[static_cast<size_t>(d - 1)] = condition_means.centred;
      }
      table.centred_condition_means = std::move(condition_means.centred);
      std::vector<double>& ss = scaled_ss_[static_cast<size_t>(d - 1)];
      UnequalSumsOfSquares(design_, sources_, table, ss.data());
      const int unit_exponent = 2 * sums_.scale_exponent[static_cast<size_t>(d)];
      for (int32_t t = 1; t <= design_.NEffects; ++t) {
        results_.dv[d].SumOfSquares[t] = InUnits(ss[static_cast<size_t>(t)], unit_exponent);
      }
    }
  }

  // Per condition [1..p]: the mean over groups of the groups' means
  // (means[(g - 1) p + c], of the deviations), with the provisional values
  // added back apart, centred on its mean over conditions; and the grand
  // mean, in the DV's scaled units.
  struct ConditionMeans {
    std::vector<long double> centred;
    long double grand_mean = 0;
  };
  ConditionMeans CentredConditionMeans(int32_t d, const double* means) const {
    const int32_t p = design_.NWithinConditions;
    const int exponent = sums_.scale_exponent[static_cast<size_t>(d)];
    long double provisional_total = 0;
    for (int32_t c = 1; c <= p; ++c) provisional_total += sums_.Provisional(c, d, design_.NDVs);
    const long double provisional_mean = provisional_total / p;
    std::vector<long double> deviation(static_cast<size_t>(p) + 1, 0);
    long double deviation_total = 0;
    for (int32_t c = 1; c <= p; ++c) {
      for (int32_t g = 1; g <= design_.NGroups; ++g) {
        deviation[static_cast<size_t>(c)] += means[(g - 1) * p + c];
      }
      deviation[static_cast<size_t>(c)] /= design_.NGroups;
      deviation_total += deviation[static_cast<size_t>(c)];
    }
    const long double deviation_mean = deviation_total / p;
    ConditionMeans result;
    result.centred.assign(static_cast<size_t>(p) + 1, 0);
    for (int32_t c = 1; c <= p; ++c) {
      result.centred[static_cast<size_t>(c)] =
          std::ldexp(sums_.Provisional(c, d, design_.NDVs) - provisional_mean, -exponent) +
          (deviation[static_cast<size_t>(c)] - deviation_mean);
    }
    result.grand_mean = std::ldexp(provisional_mean, -exponent) + deviation_mean;
    return result;
  }

  // Room for what the multivariate tests read of each DV after the pass's
  // sums have become results: its group means and condition means.
  void KeepProfiles() {
    if (!modes_.further || modes_.tests_only) return;
    group_means_.assign(static_cast<size_t>(design_.NDVs), {});
    condition_means_.assign(static_cast<size_t>(design_.NDVs), {});
  }

  // Inclusion-exclusion: every effect's raw sum less the sums of squares of
  // the effects it contains. The error terms lose the sources of the
  // deviations, the sources they were summed with; the reported sources are
  // those of the data. Each result carries the size of the sums it came
  // from, raw sums and the sizes behind what they lost: a negative result
  // within rounding of that is an exact 0 (parallel profiles, say).
  void SumsOfSquares() {
    const int32_t sources = design_.NExptlSources;
    const int32_t errors = design_.NErrorTerms;
    const int32_t between_sets = 1 << (design_.NFactors - design_.NWithinFactors);
    const size_t n_sources = static_cast<size_t>(sources) + 1;
    std::vector<double> deviation_ss(n_sources), deviation_size(n_sources);
    std::vector<double> size(static_cast<size_t>(design_.NEffects) + 1);
    scaled_ss_.assign(static_cast<size_t>(design_.NDVs),
                      std::vector<double>(static_cast<size_t>(design_.NEffects) + 1));
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      const double* raw_errors = sums_.ErrorSums(d);
      std::vector<double>& ss = scaled_ss_[static_cast<size_t>(d - 1)];
      SourceSums(raw_deviations_[static_cast<size_t>(d - 1)], deviation_ss.data(),
                 deviation_size.data());
      SourceSums(raw_sources_[static_cast<size_t>(d - 1)], ss.data(), size.data());
      // Error terms: first the sources made of the term's within-subjects
      // effects crossed with each set of between-subjects factors, set by
      // set, then the lower within-subjects error terms; the first term
      // finally loses the Mean.
      for (int32_t e = 1; e <= errors; ++e) {
        double sum = raw_errors[e];
        double sum_size = std::fabs(sum);
        auto subtract = [&](double value, double value_size) {
          sum -= value;
          sum_size += value_size;
        };
        for (int32_t c = 1; c <= between_sets; ++c) {
          const size_t base = static_cast<size_t>((c - 1) * errors);
          if (e == 1) {
            if (base > 0) subtract(deviation_ss[base + 1], deviation_size[base + 1]);
            continue;
          }
          for (int32_t r = 2; r <= e; ++r) {
            const size_t t = base + static_cast<size_t>(r);
            if (IsSubset(r - 1, e - 1)) subtract(deviation_ss[t], deviation_size[t]);
          }
        }
        for (int32_t r = 2; r <= e - 1; ++r) {
          const size_t t = static_cast<size_t>(sources + r);
          if (IsSubset(r - 1, e - 1)) subtract(ss[t], size[t]);
        }
        if (e == 1) subtract(deviation_ss[1], deviation_size[1]);
        const size_t t = static_cast<size_t>(sources + e);
        ss[t] = WithinRounding(sum, sum_size);
        size[t] = sum_size;
      }
      const int unit_exponent = 2 * sums_.scale_exponent[static_cast<size_t>(d)];
      for (int32_t t = 1; t <= design_.NEffects; ++t) {
        results_.dv[d].SumOfSquares[t] = InUnits(ss[static_cast<size_t>(t)], unit_exponent);
      }
    }
  }

  // Sources: every subset of a source has a smaller number, so its
  // lower-order effects are final when it is reached. The Mean and the
  // first factor contain nothing (their sums lose an exact 0).
  void SourceSums(const std::vector<double>& raw, double* ss, double* size) const {
    for (int32_t s = 1; s <= design_.NExptlSources; ++s) {
      double lower = 0;
      size[s] = std::fabs(raw[static_cast<size_t>(s)]);
      for (int32_t r = 2; r <= s - 1; ++r) {
        if (IsSubset(r - 1, s - 1)) {
          lower += ss[r];
          size[s] += size[r];
        }
      }
      ss[s] = WithinRounding(raw[static_cast<size_t>(s)] - lower, size[s]);
    }
  }

  // A difference of sums that comes out negative by no more than their
  // rounding is 0; a larger negative one stays, to be reported.
  static double WithinRounding(double difference, double magnitude) {
    return difference < 0 && -difference <= kRoundingOfSums * magnitude ? 0.0 : difference;
  }

  // A result that double precision could not hold (data values of about
  // 1E154 and beyond overflow when squared) ends the run here, once per DV
  // and effect after the pass: before it reaches the report, the backup
  // file or the p-value routine, whose series are undefined for NaN.
  void RequireFinite(double value, int32_t d, int32_t t, std::string_view what) const {
    if (std::isfinite(value)) return;
    const std::string dv = WithoutTrailingBlanks(design_.DVName[d].str());
    const std::string effect = t <= design_.NExptlSources
                                   ? "source " + WithoutTrailingBlanks(sources_[t].label)
                                   : "error term " + sources_.ErrorTermLabel(t);
    throw ConsoleFatal({"ANOVA aborted: for DV " + dv + " " + std::string(what) + " of " + effect +
                            " is not a finite number (" + NotFiniteText(value) + ").",
                        NotFiniteAdvice(dv)});
  }

  void DegreesOfFreedom() {
    for (int32_t s = 1; s <= design_.NExptlSources; ++s) {
      int32_t df = 1;
      for (int32_t i : sources_[s].factors) df *= design_.Levels[i] - 1;
      results_.EffectDF[s] = df;
    }
    const int64_t df_subjects = results_.NSubjects - design_.NGroups;
    for (int32_t e = 1; e <= design_.NErrorTerms; ++e) {
      const int64_t df = results_.EffectDF[e] * df_subjects;
      if (df > std::numeric_limits<int32_t>::max()) {
        throw ConsoleFatal({"ANOVA aborted: an error term would have " + std::to_string(df) +
                            " degrees of freedom, more than this program can hold (" +
                            std::to_string(std::numeric_limits<int32_t>::max()) + ")."});
      }
      results_.EffectDF[design_.NExptlSources + e] = static_cast<int32_t>(df);
    }
  }

  // Sums of squares over degrees of freedom; a negative sum (rounding or
  // overflow) is reported and gives 0. Under -JKN the error terms' mean
  // squares are then scaled by (NPerGroup - 1)^2. The results are stored in
  // the data's units; the F ratios come from the scaled mean squares.
  void MeanSquares() {
    const bool quiet = modes_.driver_mode;
    const double jkn_factor =
        static_cast<double>(results_.NPerGroup - 1) * (results_.NPerGroup - 1);
    bool reported = false;
    scaled_ms_.assign(static_cast<size_t>(design_.NDVs),
                      std::vector<double>(static_cast<size_t>(design_.NEffects) + 1));
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      const std::vector<double>& scaled_ss = scaled_ss_[static_cast<size_t>(d - 1)];
      std::vector<double>& scaled_ms = scaled_ms_[static_cast<size_t>(d - 1)];
      const int unit_exponent = 2 * sums_.scale_exponent[static_cast<size_t>(d)];
      const RealArray& ss = results_.dv[d].SumOfSquares;
      RealArray& ms = results_.dv[d].MeanSquare;
      for (int32_t t = 1; t <= design_.NEffects; ++t) {
        double mean_square = 0;
        if (ss[t] >= 0) {
          mean_square = scaled_ss[static_cast<size_t>(t)] / results_.EffectDF[t];
        } else if (!quiet) {
          if (!reported) {
            for (const char* line :
                 {"", "NEGATIVE SUMS OF SQUARES ENCOUNTERED!", "",
                  "This indicates serious rounding or overflow errors.",
                  "ANOVAs For any affected DVs will be meaningless.",
                  "Negative values will be set to 0, and computation will continue.",
                  "Affected sources are listed below:", "",
                  "        Number of source      Computed",
                  "DV.     in ANOVA table.     sum of sqrs."}) {
              console_.Err(line);
            }
            reported = true;
          }
          console_.Err(IntField(d, 2) + IntField(t, 16) + std::string(15, ' ') + ExpForm(ss[t]));
        }
        if (modes_.jkn_mode && t > design_.NExptlSources) mean_square *= jkn_factor;
        scaled_ms[static_cast<size_t>(t)] = mean_square;
        ms[t] = InUnits(mean_square, unit_exponent);
      }
    }
  }

  // The pooled cross-products (the covariance over the subjects for equal
  // groups, the sums for unequal ones) as the within-groups covariance in
  // the data's units, for the follow-up tests.
  void KeepCovariance() {
    const int32_t p = design_.NWithinConditions;
    const long double error_df = static_cast<long double>(results_.NSubjects - design_.NGroups);
    long double factor =
        (modes_.unequal ? 1.0L : static_cast<long double>(results_.NSubjects)) / error_df;
    if (modes_.jkn_mode) {
      factor *= static_cast<long double>(results_.NPerGroup - 1) * (results_.NPerGroup - 1);
    }
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      const Matrix& pooled = sums_.cross_products[static_cast<size_t>(d - 1)];
      const int unit_exponent = 2 * sums_.scale_exponent[static_cast<size_t>(d)];
      std::vector<double>& covariance = results_.dv[d].Covariance;
      covariance.assign(static_cast<size_t>(p) * static_cast<size_t>(p), 0);
      for (int32_t i = 1; i <= p; ++i) {
        for (int32_t j = 1; j <= p; ++j) {
          covariance[static_cast<size_t>(i - 1) * static_cast<size_t>(p) +
                     static_cast<size_t>(j - 1)] =
              static_cast<double>(std::ldexp(pooled.at(i, j) * factor, unit_exponent));
        }
      }
    }
  }

  // A scaled sum of squares or mean square in the data's units.
  static double InUnits(double scaled, int unit_exponent) {
    return static_cast<double>(std::ldexp(static_cast<long double>(scaled), unit_exponent));
  }

  void FRatios() {
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      DVResults& r = results_.dv[d];
      const std::vector<double>& ms = scaled_ms_[static_cast<size_t>(d - 1)];
      for (int32_t s = 1; s <= design_.NExptlSources; ++s) {
        r.FRatio[s] = ClampedFRatio(ms[static_cast<size_t>(s)],
                                    ms[static_cast<size_t>(sources_.ErrorTermOf(s))]);
      }
    }
  }

  // Source by source, the p value and then the epsilon and adjusted p value:
  // their warnings (and a halt of the distribution code) come out in that
  // order.
  // With tests_only, the table's p values (of the clamped ratio) are left
  // to TestsOnly, which needs them only where the ratio itself is 0 / 0.
  void Tests() {
    within_of_source_.assign(static_cast<size_t>(design_.NWithinFactors) + 1, 0);
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      for (int32_t s = 1; s <= design_.NExptlSources; ++s) {
        if (!modes_.tests_only) PValue(d, s);
        AdjustedTest(d, s);
      }
    }
  }

  void PValue(int32_t d, int32_t s) {
    DVResults& r = results_.dv[d];
    r.PValue[s] = FTestProbability(distribution_, r.FRatio[s], results_.EffectDF[s],
                                   results_.EffectDF[sources_.ErrorTermOf(s)]);
  }

  // The Greenhouse-Geisser epsilon of a source with within-subjects factors
  // and more than one df, and the p value with both df scaled by it. A
  // source shares the epsilon of its within-subjects part, computed first.
  void AdjustedTest(int32_t d, int32_t s) {
    DVResults& r = results_.dv[d];
    const Source& source = sources_[s];
    if (!source.has_within || results_.EffectDF[s] == 1) {
      r.GGP[s] = r.PValue[s];
      r.GGEpsilon[s] = -1.0;
      return;
    }
    const int32_t w = source.within_part;
    if (w < s) {
      r.GGEpsilon[s] = r.GGEpsilon[w];
    } else {
      for (int32_t i = 1; i <= design_.NWithinFactors; ++i) {
        within_of_source_[static_cast<size_t>(i)] = (source.bits >> (i - 1)) & 1;
      }
      r.GGEpsilon[s] = EpsilonForSource(sums_.cross_products[static_cast<size_t>(d - 1)],
                                        design_.NWithinFactors, within_of_source_.data(),
                                        design_.Levels.data(), modes_.driver_mode, console_);
      RequireFinite(r.GGEpsilon[s], d, s, "the Greenhouse-Geisser epsilon");
    }
    if (!modes_.tests_only) GGPValue(d, s);
  }

  void GGPValue(int32_t d, int32_t s) {
    DVResults& r = results_.dv[d];
    if (r.GGEpsilon[s] < 0) {
      r.GGP[s] = r.PValue[s];
    } else {
      const long double eps = r.GGEpsilon[s];
      r.GGP[s] = FTestProbability(distribution_, r.FRatio[s], eps * results_.EffectDF[s],
                                  eps * results_.EffectDF[sources_.ErrorTermOf(s)]);
    }
  }

  // Each source's share of the total sum of squares, the Mean's left out:
  // the products MS * df summed in effect order.
  void ProportionsOfVariance() {
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      DVResults& r = results_.dv[d];
      const RealArray& ms = r.MeanSquare;
      r.PropVar.assign(static_cast<size_t>(design_.NExptlSources) + 1, 0.0);
      double total = 0;
      for (int32_t k = 2; k <= design_.NEffects; ++k) total += ms[k] * results_.EffectDF[k];
      for (int32_t s = 2; s <= design_.NExptlSources; ++s) {
        r.PropVar[static_cast<size_t>(s)] = total > 0 ? ms[s] * results_.EffectDF[s] / total : 0;
      }
    }
  }

  // The statistics beyond the table, DV by DV: a within-subjects part's
  // sphericity is computed once, where the part is itself a source, and
  // shared by the mixed sources that contain it (which come after it), and
  // so is its error matrix for the multivariate tests. That matrix is the
  // pooled covariance times the subjects for equal groups (the pooled sums
  // for unequal ones), and under -JKN it is scaled as the error terms'
  // mean squares are.
  void FurtherStatistics() {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const int32_t error_df = static_cast<int32_t>(results_.NSubjects - design_.NGroups);
    std::vector<Sphericity> sphericity(static_cast<size_t>(design_.NExptlSources) + 1);
    long double error_weight =
        modes_.unequal ? 1.0L : static_cast<long double>(results_.NPerGroup) * design_.NGroups;
    if (modes_.jkn_mode) {
      error_weight *= static_cast<long double>(results_.NPerGroup - 1) * (results_.NPerGroup - 1);
    }
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      DVResults& r = results_.dv[d];
      if (modes_.tests_only) {
        TestsOnly(d, error_df, sphericity);
        continue;
      }
      const GroupProfiles profiles{&sums_.group_sizes,
                                   group_means_[static_cast<size_t>(d - 1)].data(),
                                   condition_means_[static_cast<size_t>(d - 1)].data(),
                                   &sums_.cross_products[static_cast<size_t>(d - 1)], error_weight};
      MultivariateTester multivariate(design_, profiles, error_df);
      r.Further.assign(static_cast<size_t>(design_.NExptlSources) + 1, SourceStatistics{});
      const std::vector<double>& ss = scaled_ss_[static_cast<size_t>(d - 1)];
      const std::vector<double>& ms = scaled_ms_[static_cast<size_t>(d - 1)];
      double all_errors = 0;
      for (int32_t e = 1; e <= design_.NErrorTerms; ++e) {
        all_errors += std::max(ss[static_cast<size_t>(design_.NExptlSources + e)], 0.0);
      }
      // The sources that hold an observed factor: their variation is part
      // of every effect's generalized eta squared.
      double observed_sources = 0;
      for (int32_t s = 2; s <= design_.NExptlSources; ++s) {
        if (Observed(sources_[s])) observed_sources += std::max(ss[static_cast<size_t>(s)], 0.0);
      }
      for (int32_t s = 1; s <= design_.NExptlSources; ++s) {
        SourceStatistics& x = r.Further[static_cast<size_t>(s)];
        const Source& source = sources_[s];
        const int32_t e = source.error_term;
        const double df1 = results_.EffectDF[s];
        const double df2 = results_.EffectDF[e];
        // A negative sum of squares counts as 0, as its mean square does.
        const double effect_ss = std::max(ss[static_cast<size_t>(s)], 0.0);
        const double error_ss = std::max(ss[static_cast<size_t>(e)], 0.0);
        x.FRatio = ms[static_cast<size_t>(s)] / ms[static_cast<size_t>(e)];
        x.PValue = UpperTail(x.FRatio, df1, df2);
        x.GGP = x.HFEpsilon = x.HFP = x.LBEpsilon = x.LBP = x.MauchlyW = x.MauchlyP = kNaN;
        if (r.GGEpsilon[s] > 0) {
          const Sphericity& v = AdjustedTests(d, s, error_df, sphericity, x);
          x.LBEpsilon = v.lower_bound;
          x.LBP = UpperTail(x.FRatio, v.lower_bound * df1, v.lower_bound * df2);
          x.MauchlyW = v.mauchly_w;
          x.MauchlyP = v.mauchly_p;
          const double gg = r.GGEpsilon[s];
          const double hf = std::min(v.hf_epsilon, 1.0);
          x.GGDF = gg * df1;
          x.GGErrorDF = gg * df2;
          x.HFDF = hf * df1;
          x.HFErrorDF = hf * df2;
        }
        // Two mean squares of 0 (a DV without variation) form no ratio; the
        // report prints the p values of the ratio clamped to 1E-5, and the
        // results file and the page show the same p values, the ratio itself
        // left blank (a p once shown in the report was missing in them).
        if (std::isnan(x.FRatio)) {
          x.PValue = r.PValue[s];
          if (r.GGEpsilon[s] > 0) x.GGP = r.GGP[s];
        }
        // Each df goes with the p value it gives.
        if (std::isnan(x.GGP)) x.GGDF = x.GGErrorDF = kNaN;
        if (std::isnan(x.HFP)) x.HFDF = x.HFErrorDF = kNaN;
        if (source.has_within) x.Multivariate = multivariate.Of(source);
        x.PartialEta2 = effect_ss / (effect_ss + error_ss);
        x.GeneralizedEta2 =
            effect_ss / ((Observed(source) ? 0 : effect_ss) + observed_sources + all_errors);
        const double low = NoncentralityForLevel(x.FRatio, df1, df2, 0.95);
        const double high = NoncentralityForLevel(x.FRatio, df1, df2, 0.05);
        x.PartialEta2Low = low / (low + df2);
        x.PartialEta2High = high / (high + df2);
      }
    }
  }

  // A source that holds a factor declared observed (never the Mean).
  bool Observed(const Source& source) const { return (source.bits & modes_.observed_factors) != 0; }
  // For source s of DV d, which has an adjusted test, x.FRatio given: the
  // Greenhouse-Geisser p, the Huynh-Feldt epsilon and p. The sphericity of
  // the source's within-subjects part is computed at that part (which
  // comes first in the sources' order) and kept in `sphericity` for the
  // sources that share it; it is returned.
  const Sphericity& AdjustedTests(int32_t d, int32_t s, int32_t error_df,
                                  std::vector<Sphericity>& sphericity, SourceStatistics& x) {
    const DVResults& r = results_.dv[d];
    const Source& source = sources_[s];
    const double df1 = results_.EffectDF[s];
    const double df2 = results_.EffectDF[source.error_term];
    const Sphericity& v = SphericityOfPart(d, s, error_df, sphericity);
    const double gg = r.GGEpsilon[s];
    x.GGP = UpperTail(x.FRatio, gg * df1, gg * df2);
    x.HFEpsilon = v.hf_epsilon;
    const double hf = std::min(v.hf_epsilon, 1.0);
    x.HFP = UpperTail(x.FRatio, hf * df1, hf * df2);
    return v;
  }

  // The sphericity of source s's within-subjects part for DV d: computed
  // at that part, which comes first in the sources' order, and kept in
  // `sphericity` for the sources that share it.
  const Sphericity& SphericityOfPart(int32_t d, int32_t s, int32_t error_df,
                                     std::vector<Sphericity>& sphericity) {
    const Source& source = sources_[s];
    const int32_t w = source.within_part;
    if (w == s) {
      for (int32_t i = 1; i <= design_.NWithinFactors; ++i) {
        within_of_source_[static_cast<size_t>(i)] = (source.bits >> (i - 1)) & 1;
      }
      sphericity[static_cast<size_t>(s)] =
          SphericityOf(ProjectOntoSource(sums_.cross_products[static_cast<size_t>(d - 1)],
                                         design_.NWithinFactors, within_of_source_.data(),
                                         design_.Levels.data()),
                       error_df, design_.NWithinConditions);
    }
    return sphericity[static_cast<size_t>(w)];
  }

  // FurtherStatistics for DV d with tests_only: the same numbers where it
  // gives them, and nothing else.
  void TestsOnly(int32_t d, int32_t error_df, std::vector<Sphericity>& sphericity) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    DVResults& r = results_.dv[d];
    SourceStatistics none;
    none.GGP = none.HFEpsilon = none.HFP = none.LBEpsilon = none.LBP = none.MauchlyW =
        none.MauchlyP = none.PartialEta2Low = none.PartialEta2High = none.GeneralizedEta2 = kNaN;
    r.Further.assign(static_cast<size_t>(design_.NExptlSources) + 1, none);
    const std::vector<double>& ss = scaled_ss_[static_cast<size_t>(d - 1)];
    const std::vector<double>& ms = scaled_ms_[static_cast<size_t>(d - 1)];
    for (int32_t s = 1; s <= design_.NExptlSources; ++s) {
      SourceStatistics& x = r.Further[static_cast<size_t>(s)];
      const Source& source = sources_[s];
      const int32_t e = source.error_term;
      const double df1 = results_.EffectDF[s];
      const double df2 = results_.EffectDF[e];
      const double effect_ss = std::max(ss[static_cast<size_t>(s)], 0.0);
      const double error_ss = std::max(ss[static_cast<size_t>(e)], 0.0);
      x.FRatio = ms[static_cast<size_t>(s)] / ms[static_cast<size_t>(e)];
      // The p values of a ratio are statistics/feature_tests.h's, on
      // threads; those of 0 / 0, the table's, are the summary's.
      x.PValue = kNaN;
      if (r.GGEpsilon[s] > 0) {
        x.HFEpsilon = SphericityOfPart(d, s, error_df, sphericity).hf_epsilon;
      }
      if (std::isnan(x.FRatio)) {
        PValue(d, s);
        GGPValue(d, s);
        x.PValue = r.PValue[s];
        if (r.GGEpsilon[s] > 0) {
          x.GGP = r.GGP[s];
          const double hf = std::min(x.HFEpsilon, 1.0);
          x.HFP = UpperTail(x.FRatio, hf * df1, hf * df2);
        }
      }
      x.PartialEta2 = effect_ss / (effect_ss + error_ss);
    }
  }

  // The tail of an F ratio that need not be finite; NaN where the ratio or
  // a df is undefined (0 / 0, an epsilon of no variation).
  static double UpperTail(double f, double df1, double df2) {
    if (std::isnan(f) || std::isnan(df1) || std::isnan(df2)) {
      return std::numeric_limits<double>::quiet_NaN();
    }
    return static_cast<double>(FUpperTailExtended(f, df1, df2));
  }

  const AnalysedDesign& design_;
  const SourceCatalogue& sources_;
  SubjectSums& sums_;
  const SummaryModes modes_;
  Console& console_;
  AnalysisResults& results_;
  ProblemState problems_;
  FDistribution distribution_;
  // Per DV, in its scaled units: the raw sums of the sources of the
  // deviations and of the data [1..NExptlSources], and the sums of squares
  // and mean squares of every effect [1..NEffects].
  std::vector<std::vector<double>> raw_deviations_;
  std::vector<std::vector<double>> raw_sources_;
  std::vector<std::vector<double>> scaled_ss_;
  std::vector<std::vector<double>> scaled_ms_;
  // Per DV when the statistics beyond the table are asked for, in its
  // scaled units: the groups' means of the deviations [1..NCells] and the
  // centred condition means [1..p] (ConditionMeans).
  std::vector<std::vector<double>> group_means_;
  std::vector<std::vector<long double>> condition_means_;
  std::vector<int32_t> within_of_source_;  // [1..NWithinFactors]: 1 when in the source
};

}  // namespace

void RawSourceSums(const AnalysedDesign& design, int32_t n_per_group, const double* means,
                   ContrastSummer& summer, double* centred, double* raw) {
  double total = 0;
  for (int32_t c = 1; c <= design.NCells; ++c) total += means[c];
  const double gm = total / design.NCells;
  for (int32_t c = 1; c <= design.NCells; ++c) centred[c] = means[c] - gm;
  summer.Sums(1, 1, centred, raw);
  raw[1] = gm * gm;
  for (int32_t i = 1; i <= design.NFactors; ++i) raw[1] *= design.Levels[i];
  for (int32_t s = 1; s <= design.NExptlSources; ++s) raw[s] *= n_per_group;
}

double ClampedFRatio(double effect_ms, double error_ms) {
  double a = effect_ms;
  double b = error_ms;
  if (a <= 0) return kFloorF;
  if (b <= 0) return kCeilingF;
  // Bring both to a common scale near 1 before comparing them, so that the
  // products with 10000 below cannot overflow or underflow.
  double k = 1;
  while (k < a && k < b) k *= 10;
  a /= k;
  b /= k;
  k = 1;
  while (k > a && k > b) k /= 10;
  a /= k;
  b /= k;
  if (a < b) return b > a * kCeilingF ? kFloorF : a / b;
  return a > b * kCeilingF ? kCeilingF : a / b;
}

void Summarize(const AnalysedDesign& design, const SourceCatalogue& sources, SubjectSums sums,
               SummaryModes modes, Console& console, AnalysisResults& results) {
  Summary(design, sources, sums, modes, console, results).Run();
}

}  // namespace anova
