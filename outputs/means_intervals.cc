// Captions of the plots' intervals.
#include "outputs/means_intervals.h"

#include <algorithm>
#include <cmath>

#include "outputs/figure_numbers.h"
#include "statistics/interval_widths.h"

namespace anova {

namespace {

// A count of scores in whole numbers where it is one (equal groups), else
// to four digits.
std::string ScoresText(double n) {
  // The bound keeps the cast within int64_t; an infinite n fails it and a NaN fails the first
  // comparison, so both go to SignificantText. 16 / 3 gives "5.333", 2 gives "2".
  return n == std::floor(n) && n < 1e15 ? std::to_string(static_cast<int64_t>(n))
                                        : SignificantText(n, 4);
}

}  // namespace

// The lines before the test for the source's own error term.
std::vector<std::string> SourceIntervalLines(const IntervalCaptionFacts& facts);

// Builds the lines on how the bars were made first, by kind, and then appends the test, which is
// worded the same for every kind.
std::vector<std::string> IntervalCaption(const IntervalCaptionFacts& facts) {
  std::vector<std::string> caption;
  if (facts.kind == IntervalKind::kSource) {
    caption = SourceIntervalLines(facts);
  } else {
    // kWithin for a source without a within-subjects error falls through to the wording of the
    // between-subjects intervals.
    const bool within = facts.kind == IntervalKind::kWithin && facts.within_subjects;
    const std::string df = std::to_string(facts.subjects_df);
    // These intervals rest on the subjects' df, so t is computed anew here; facts.t belongs to dfe
    // and serves only the kSource lines.
    const std::string t = SignificantText(IntervalT(facts.subjects_df), 5);
    if (within) {
      caption = {
          "Means with 95 % intervals, Cousineau's normalized intervals with Morey's "
          "correction: each subject's",
          "scores less its mean of the source's conditions, their variance times M / "
          "(M - 1) for M conditions,",
          "df = " + df + " (subjects - groups), t = " + t + "."};
    } else {
      caption = {
          "Means with 95 % intervals, mean \u00B1 t(0.975, df) \u00D7 SE, each mean's own "
          "standard error over",
          "the subjects (their variance pooled within the groups):",
          "df = " + df + " (subjects - groups), t = " + t + "."};
    }
  }
  // A ratio of two mean squares of 0 is none.
  std::string test = facts.source_name + ": F(" + std::to_string(facts.df) + ", " +
                     std::to_string(facts.dfe) +
                     ") = " + (std::isnan(facts.f) ? "0 / 0" : SignificantText(facts.f, 5)) +
                     ", p = " + PText(facts.p);
  // An epsilon of 0 means there is no adjusted test; a NaN fails the comparison too and leaves the
  // addition out.
  if (facts.gg_epsilon > 0) {
    test += "; Greenhouse-Geisser \u03B5 = " + SignificantText(facts.gg_epsilon, 4) +
            ", p = " + PText(facts.gg_p);
  }
  caption.push_back(test + ".");
  // Only kBetween draws each mean's own standard error over subjects, so a mixed source gets this
  // warning with the other kinds.
  if (facts.mixed && facts.kind != IntervalKind::kBetween) {
    caption.push_back("The bars hold a within-subjects error: they do not compare the groups.");
  }
  return caption;
}

std::vector<std::string> SourceIntervalLines(const IntervalCaptionFacts& facts) {
  std::vector<std::string> caption = {
      "Means with 95 % intervals, mean \u00B1 t(0.975, dfe) \u00D7 \u221A(MSe / n), MSe being the "
      "mean square",
      facts.within_subjects
          ? "of the source's error term (Loftus and Masson's intervals for within-subjects "
            "designs):"
          : "of the source's error term, the pooled variance of the subjects within the groups:"};
  std::string numbers = "dfe = " + std::to_string(facts.dfe) +
                        ", MSe = " + SignificantText(facts.ms_error, 5) +
                        ", t = " + SignificantText(facts.t, 5) + ", n = ";
  // scores must hold at least one value, since the iterators are dereferenced below.
  const auto [fewest, most] = std::minmax_element(facts.scores.begin(), facts.scores.end());
  if (facts.equal_groups) {
    numbers += ScoresText(*fewest) + " scores per mean.";
    caption.push_back(numbers);
  } else {
    // Unequal groups can still give every mean the same n, and then one number stands instead of a
    // range.
    numbers +=
        *fewest == *most ? ScoresText(*fewest) : ScoresText(*fewest) + " to " + ScoresText(*most);
    // For a mean of two cells with 2 and 4 subjects the formula gives 4 / (1/2 + 1/4) = 5.333,
    // below the 6 subjects behind it.
    caption.push_back(numbers + " scores per mean: for a mean of k cell means over groups of");
    caption.push_back(
        "unequal size, k\u00B2 / (1/n\u2081 + \u2026 + 1/n\u2096), n\u2081 \u2026 n\u2096 the "
        "subjects of its cells.");
  }
  return caption;
}

}  // namespace anova
