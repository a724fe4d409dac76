// The caption lines under a profile plot that state how its 95 % intervals
// (statistics/interval_widths.h) were made, beside the source's test. Both
// programs caption their plots with these, so that they read alike.
#ifndef OUTPUTS_MEANS_INTERVALS_H_
#define OUTPUTS_MEANS_INTERVALS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "statistics/study_results.h"

namespace anova {

// What a plot's caption states: how the intervals were made and the
// source's test.
struct IntervalCaptionFacts {
  std::string source_name;  // as the tables name it
  int32_t df = 0;
  int32_t dfe = 0;
  double ms_error = 0;
  double t = 0;  // t(0.975, dfe), IntervalT's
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
  // The interval drawn (statistics/means_rows.h), the df of the subjects
  // within the groups that kWithin and kBetween use, and whether the source
  // has both kinds of factor: bars from a within-subjects error then do not
  // compare the groups, and the caption says so.
  IntervalKind kind = IntervalKind::kSource;
  int32_t subjects_df = 0;
  bool mixed = false;
};

// The caption's lines: for the source's error term three for equal groups,
// four for unequal ones; for the other kinds three; and one more for a
// mixed source drawn with a within-subjects error.
std::vector<std::string> IntervalCaption(const IntervalCaptionFacts& facts);

}  // namespace anova

#endif  // OUTPUTS_MEANS_INTERVALS_H_
