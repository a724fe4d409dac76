// The 95 % intervals that the profile plots draw around marginal means,
// from the source's own error term, and the caption lines that state how
// they were made beside the source's test. Both programs build their plots
// with these, so that their intervals and captions read alike.
#ifndef OUTPUTS_MEANS_INTERVALS_H_
#define OUTPUTS_MEANS_INTERVALS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace anova {

// t(0.975, dfe), the two-sided 95 % point of Student's t, as the square
// root of the F(1, dfe) point (statistics/f_tail.h); NaN for dfe below 1.
double IntervalT(int32_t dfe);

// Each mean's half-width t(0.975, dfe) * sqrt(MSe / n), n its entry of
// `scores`: Loftus and Masson's intervals for within-subjects designs. A
// NaN (no error df) draws no bar.
std::vector<double> IntervalHalfWidths(int32_t dfe, double ms_error,
                                       const std::vector<double>& scores);

// What a plot's caption states: how the intervals were made and the
// source's test.
struct IntervalCaptionFacts {
  std::string source_name;  // as the tables name it
  int32_t df = 0;
  int32_t dfe = 0;
  double ms_error = 0;
  double f = 0;
  double p = 0;
  // Per mean: the scores it stands for, k^2 / sum(1 / n_c) for a mean of
  // k cell means over groups of unequal size.
  std::vector<double> scores;
  bool equal_groups = true;  // then one n for every mean, without the formula
  // Whether the error term is one of a within-subjects source; else it is
  // the pooled variance of the subjects within the groups.
  bool within_subjects = true;
  // Shown after the test when above 0.
  double gg_epsilon = 0;
  double gg_p = 0;
};

// The caption's lines: three for equal groups, four for unequal ones.
std::vector<std::string> IntervalCaption(const IntervalCaptionFacts& facts);

}  // namespace anova

#endif  // OUTPUTS_MEANS_INTERVALS_H_
