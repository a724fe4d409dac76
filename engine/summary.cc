// Sums of squares, degrees of freedom, mean squares and tests.
#include "engine/summary.h"

#include <limits>
#include <vector>

#include "engine/contrast_sums.h"
#include "engine/epsilon.h"
#include "engine/f_distribution.h"
#include "support/fatal.h"
#include "support/halting.h"
#include "support/number_format.h"

namespace {

constexpr double kFloorF = 1E-5;
constexpr double kCeilingF = 10000;

void DivideCellSums(const AnalysedDesign& design, AnalysisResults& results) {
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    RealArray& means = results.dv[d].CellMeans;
    for (int32_t c = 1; c <= design.NCells; ++c) means[c] /= results.NPerGroup;
  }
}

[[noreturn]] void ZeroDfAbort() {
  throw ConsoleFatal({"ANOVA aborted: Encountered a term with 0 degrees of freedom!"});
}

void ComputeMeanSquares(const AnalysedDesign& design, AnalysisResults& results, bool quiet,
                        Console& console) {
  bool reported = false;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    RealArray& ms = results.dv[d].MeanSquare;
    for (int32_t t = 1; t <= design.NEffects; ++t) {
      if (ms[t] >= 0) {
        ms[t] = ms[t] / results.EffectDF[t];
        continue;
      }
      if (!quiet) {
        if (!reported) {
          for (const char* line :
               {"", "NEGATIVE SUMS OF SQUARES ENCOUNTERED!", "",
                "This indicates serious rounding or overflow errors.",
                "ANOVAs For any affected DVs will be meaningless.",
                "Negative values will be set to 0, and computation will continue.",
                "Affected sources are listed below:", "",
                "        Number of source      Computed", "DV.     in ANOVA table.     sum of sqrs."}) {
            console.Err(line);
          }
          reported = true;
        }
        console.Err(IntField(d, 2) + IntField(t, 16) + std::string(15, ' ') + ExpForm(ms[t]));
      }
      ms[t] = 0;
    }
  }
}

}  // namespace

void RawSourceSums(const AnalysedDesign& design, AnalysisResults& results) {
  ContrastSummer summer(design.NFactors, design.Levels.data());
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    RealArray& means = results.dv[d].CellMeans;
    RealArray& ms = results.dv[d].MeanSquare;
    double total = 0;
    for (int32_t c = 1; c <= design.NCells; ++c) total += means[c];
    const double gm = total / design.NCells;
    for (int32_t c = 1; c <= design.NCells; ++c) means[c] -= gm;
    summer.Sums(1, 1, means.data(), ms.data());
    for (int32_t c = 1; c <= design.NCells; ++c) means[c] += gm;
    ms[1] = gm * gm;
    for (int32_t i = 1; i <= design.NFactors; ++i) ms[1] *= design.Levels[i];
    for (int32_t s = 1; s <= design.NExptlSources; ++s) ms[s] *= results.NPerGroup;
  }
}

namespace {

void SumsOfSquares(const AnalysedDesign& design, AnalysisResults& results) {
  const int32_t sources = design.NExptlSources;
  const int32_t errors = design.NErrorTerms;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    RealArray& ms = results.dv[d].MeanSquare;
    // Sources: every subset of a source has a smaller number, so its
    // lower-order effects are final when it is reached.
    for (int32_t s = 3; s <= sources; ++s) {
      double lower = 0;
      for (int32_t r = 2; r <= s - 1; ++r) {
        if (IsSubset(r - 1, s - 1)) lower += ms[r];
      }
      ms[s] -= lower;
    }
    // Error terms, between-subjects part.
    const int32_t between_sets = 1 << (design.NFactors - design.NWithinFactors);
    for (int32_t c = 1; c <= between_sets; ++c) {
      const int32_t base = (c - 1) * errors;
      if (base > 0) ms[sources + 1] -= ms[base + 1];
      for (int32_t e = 2; e <= errors; ++e) {
        for (int32_t r = 2; r <= e; ++r) {
          if (IsSubset(r - 1, e - 1)) ms[sources + e] -= ms[base + r];
        }
      }
    }
    // Error terms, within-subjects part.
    for (int32_t e = 3; e <= errors; ++e) {
      for (int32_t r = 2; r <= e - 1; ++r) {
        if (IsSubset(r - 1, e - 1)) ms[sources + e] -= ms[sources + r];
      }
    }
    ms[sources + 1] -= ms[1];
  }
}

void DegreesOfFreedom(const AnalysedDesign& design, AnalysisResults& results) {
  std::vector<int32_t> bits(static_cast<size_t>(design.NFactors) + 1);
  for (int32_t s = 1; s <= design.NExptlSources; ++s) {
    SourceBits(s - 1, design.NFactors, bits.data());
    int32_t df = 1;
    for (int32_t i = 1; i <= design.NFactors; ++i) {
      if (bits[static_cast<size_t>(i)]) df *= design.Levels[i] - 1;
    }
    results.EffectDF[s] = df;
  }
  const int64_t df_subjects = static_cast<int64_t>(results.NPerGroup - 1) * design.NGroups;
  for (int32_t e = 1; e <= design.NErrorTerms; ++e) {
    const int64_t df = results.EffectDF[e] * df_subjects;
    if (df > std::numeric_limits<int32_t>::max()) {
      throw ConsoleFatal({"ANOVA aborted: an error term would have " + std::to_string(df) +
                          " degrees of freedom, more than this program can hold (" +
                          std::to_string(std::numeric_limits<int32_t>::max()) + ")."});
    }
    results.EffectDF[design.NExptlSources + e] = static_cast<int32_t>(df);
  }
}

}  // namespace

double FRatio(const AnalysisResults& results, int32_t d, int32_t s) {
  const RealArray& ms = results.dv[d].MeanSquare;
  double a = ms[s];
  double b = ms[results.ErrorTermOf[s]];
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

void Summarize(const AnalysedDesign& design, AnalysisResults& results,
               CrossProducts& cross_products, SummaryModes modes, Console& console) {
  ProblemState problems;
  FDistribution distribution(problems, console);
  if (results.NPerGroup < 1) ZeroDfAbort();  // no subject in group 1: no cell means
  DivideCellSums(design, results);
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    PoolCovariance(cross_products[static_cast<size_t>(d - 1)], design.NGroups, results.NPerGroup,
                   results.dv[d].CellMeans.data());
  }
  RawSourceSums(design, results);
  SumsOfSquares(design, results);
  DegreesOfFreedom(design, results);
  for (int32_t t = 1; t <= design.NEffects; ++t) {
    if (results.EffectDF[t] < 1) ZeroDfAbort();
  }
  ComputeMeanSquares(design, results, modes.driver_mode, console);
  if (modes.jkn_mode) {
    const double f = static_cast<double>(results.NPerGroup - 1) * (results.NPerGroup - 1);
    for (int32_t d = 1; d <= design.NDVs; ++d) {
      for (int32_t t = design.NExptlSources + 1; t <= design.NEffects; ++t) {
        results.dv[d].MeanSquare[t] *= f;
      }
    }
  }
  for (int32_t s = 1; s <= design.NExptlSources; ++s) {
    results.ErrorTermOf[s] = design.NExptlSources + CyclicIndex(s, design.NErrorTerms);
  }
  std::vector<int32_t> bits(static_cast<size_t>(design.NFactors) + 1);
  std::vector<int32_t> in_source(static_cast<size_t>(design.NWithinFactors) + 1);
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    DVResults& r = results.dv[d];
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      const double f = FRatio(results, d, s);
      const int32_t df1 = results.EffectDF[s];
      const int32_t df2 = results.EffectDF[results.ErrorTermOf[s]];
      r.PValue[s] = FTestProbability(distribution, f, df1, df2);
      SourceBits(s - 1, design.NFactors, bits.data());
      bool any_within = false;
      for (int32_t i = 1; i <= design.NWithinFactors; ++i) {
        any_within = any_within || bits[static_cast<size_t>(i)] != 0;
      }
      if (!any_within || df1 == 1) {
        r.GGP[s] = r.PValue[s];
        r.GGEpsilon[s] = -1.0;
        continue;
      }
      for (int32_t i = design.NWithinFactors + 1; i <= design.NFactors; ++i) {
        bits[static_cast<size_t>(i)] = 0;
      }
      const int32_t w = SourceIndex(design.NFactors, bits.data());
      if (w < s) {
        r.GGEpsilon[s] = r.GGEpsilon[w];
      } else {
        for (int32_t i = 1; i <= design.NWithinFactors; ++i) {
          in_source[static_cast<size_t>(i)] = bits[static_cast<size_t>(i)];
        }
        r.GGEpsilon[s] = EpsilonForSource(cross_products[static_cast<size_t>(d - 1)],
                                          design.NWithinFactors, in_source.data(),
                                          design.Levels.data(), modes.driver_mode, console);
      }
      if (r.GGEpsilon[s] < 0) {
        r.GGP[s] = r.PValue[s];
      } else {
        const long double eps = r.GGEpsilon[s];
        r.GGP[s] = FTestProbability(distribution, f, eps * df1, eps * df2);
      }
    }
  }
}
