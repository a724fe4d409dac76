// The summary's steps, run in order by Summarize. Each step reads what the
// earlier ones filled and fills its own arrays, every element once.
#include "engine/summary.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/epsilon.h"
#include "engine/f_distribution.h"
#include "support/fatal.h"
#include "support/halting.h"
#include "support/not_finite.h"
#include "support/number_format.h"

namespace {

constexpr double kFloorF = 1E-5;
constexpr double kCeilingF = 10000;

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
    FromCellSums();
    SumsOfSquares();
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
  }

 private:
  // The plain cell means (sums over NPerGroup) serve three ends and live
  // only here: they pool each DV's cross-products into its covariance
  // matrix, and centred on the grand mean they give the raw sums of the
  // sources and, rebased, the reported cell means.
  void FromCellSums() {
    ContrastSummer summer(design_.NFactors, design_.Levels.data());
    std::vector<double> plain(static_cast<size_t>(design_.NCells) + 1);
    std::vector<double> centred(static_cast<size_t>(design_.NCells) + 1);
    raw_sources_.assign(static_cast<size_t>(design_.NDVs),
                        std::vector<double>(static_cast<size_t>(design_.NExptlSources) + 1));
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      const double* cell_sums = sums_.CellSums(d);
      for (int32_t c = 1; c <= design_.NCells; ++c) {
        plain[static_cast<size_t>(c)] = cell_sums[c] / results_.NPerGroup;
      }
      PoolCovariance(sums_.cross_products[static_cast<size_t>(d - 1)], design_.NGroups,
                     results_.NPerGroup, plain.data());
      RawSourceSums(design_, results_.NPerGroup, plain.data(), summer, centred.data(),
                    results_.dv[d].CellMeans.data(),
                    raw_sources_[static_cast<size_t>(d - 1)].data());
    }
  }

  // Inclusion-exclusion: every effect's raw sum less the sums of squares of
  // the effects it contains.
  void SumsOfSquares() {
    const int32_t sources = design_.NExptlSources;
    const int32_t errors = design_.NErrorTerms;
    const int32_t between_sets = 1 << (design_.NFactors - design_.NWithinFactors);
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      const std::vector<double>& raw = raw_sources_[static_cast<size_t>(d - 1)];
      const double* raw_errors = sums_.ErrorSums(d);
      RealArray& ss = results_.dv[d].SumOfSquares;
      // Sources: every subset of a source has a smaller number, so its
      // lower-order effects are final when it is reached. The Mean and the
      // first factor contain nothing (their sums lose an exact 0).
      for (int32_t s = 1; s <= sources; ++s) {
        double lower = 0;
        for (int32_t r = 2; r <= s - 1; ++r) {
          if (IsSubset(r - 1, s - 1)) lower += ss[r];
        }
        ss[s] = raw[static_cast<size_t>(s)] - lower;
      }
      // Error terms: first the sources made of the term's within-subjects
      // effects crossed with each set of between-subjects factors, set by
      // set, then the lower within-subjects error terms; the first term
      // finally loses the Mean.
      for (int32_t e = 1; e <= errors; ++e) {
        double sum = raw_errors[e];
        for (int32_t c = 1; c <= between_sets; ++c) {
          const int32_t base = (c - 1) * errors;
          if (e == 1) {
            if (base > 0) sum -= ss[base + 1];
            continue;
          }
          for (int32_t r = 2; r <= e; ++r) {
            if (IsSubset(r - 1, e - 1)) sum -= ss[base + r];
          }
        }
        for (int32_t r = 2; r <= e - 1; ++r) {
          if (IsSubset(r - 1, e - 1)) sum -= ss[sources + r];
        }
        if (e == 1) sum -= ss[1];
        ss[sources + e] = sum;
      }
    }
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
    const int64_t df_subjects = static_cast<int64_t>(results_.NPerGroup - 1) * design_.NGroups;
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
  // squares are then scaled by (NPerGroup - 1)^2.
  void MeanSquares() {
    const bool quiet = modes_.driver_mode;
    const double jkn_factor =
        static_cast<double>(results_.NPerGroup - 1) * (results_.NPerGroup - 1);
    bool reported = false;
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      const RealArray& ss = results_.dv[d].SumOfSquares;
      RealArray& ms = results_.dv[d].MeanSquare;
      for (int32_t t = 1; t <= design_.NEffects; ++t) {
        double mean_square = 0;
        if (ss[t] >= 0) {
          mean_square = ss[t] / results_.EffectDF[t];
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
        ms[t] = mean_square;
      }
    }
  }

  void FRatios() {
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      DVResults& r = results_.dv[d];
      for (int32_t s = 1; s <= design_.NExptlSources; ++s) {
        r.FRatio[s] = ClampedFRatio(r.MeanSquare[s], r.MeanSquare[sources_.ErrorTermOf(s)]);
      }
    }
  }

  // Source by source, the p value and then the epsilon and adjusted p value:
  // their warnings (and a halt of the distribution code) come out in that
  // order.
  void Tests() {
    within_of_source_.assign(static_cast<size_t>(design_.NWithinFactors) + 1, 0);
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      for (int32_t s = 1; s <= design_.NExptlSources; ++s) {
        PValue(d, s);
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
    const int32_t df1 = results_.EffectDF[s];
    const int32_t df2 = results_.EffectDF[source.error_term];
    if (!source.has_within || df1 == 1) {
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
    if (r.GGEpsilon[s] < 0) {
      r.GGP[s] = r.PValue[s];
    } else {
      const long double eps = r.GGEpsilon[s];
      r.GGP[s] = FTestProbability(distribution_, r.FRatio[s], eps * df1, eps * df2);
    }
  }

  const AnalysedDesign& design_;
  const SourceCatalogue& sources_;
  SubjectSums& sums_;
  const SummaryModes modes_;
  Console& console_;
  AnalysisResults& results_;
  ProblemState problems_;
  FDistribution distribution_;
  std::vector<std::vector<double>> raw_sources_;  // per DV [1..NExptlSources]
  std::vector<int32_t> within_of_source_;         // [1..NWithinFactors]: 1 when in the source
};

}  // namespace

void RawSourceSums(const AnalysedDesign& design, int32_t n_per_group, const double* means,
                   ContrastSummer& summer, double* centred, double* cell_means, double* raw) {
  double total = 0;
  for (int32_t c = 1; c <= design.NCells; ++c) total += means[c];
  const double gm = total / design.NCells;
  for (int32_t c = 1; c <= design.NCells; ++c) centred[c] = means[c] - gm;
  summer.Sums(1, 1, centred, raw);
  for (int32_t c = 1; c <= design.NCells; ++c) cell_means[c] = centred[c] + gm;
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
