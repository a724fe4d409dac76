// The files of follow-up tests that "+C" or "--compare" asks for: the
// pairwise comparisons ("NAME.comparisons.csv") and the simple effects
// ("NAME.simple.csv"), each a column table (formats/column_table.h) with a
// header row of the columns below and then one row per comparison or test,
// DV by DV in the order the comparisons were asked for. A number that does
// not apply is empty; a comparison whose variance is 0 gives Inf or an
// empty field, as the results file does.
#ifndef FORMATS_COMPARISONS_FORMAT_H_
#define FORMATS_COMPARISONS_FORMAT_H_

#include <limits>
#include <string>
#include <string_view>

#include "formats/column_table.h"

namespace anova {

// One pairwise comparison: the difference of two levels of a factor,
// averaged over the factors not named, at one combination of the levels of
// the factors it is conditioned on.
struct ComparisonRow {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  std::string dv;      // the DV's full name
  std::string factor;  // the factor compared
  // The conditioning levels, each factor's name and its level joined by
  // "=", the pairs by ";" ("Group=control;Cue=valid"); empty when the
  // comparison averages over every other factor.
  std::string at;
  std::string level_a;  // the level's name where the input names it, else its number
  std::string level_b;
  double estimate = kNone;  // the mean at level_a minus the mean at level_b
  double se = kNone;
  double df = kNone;
  double t = kNone;
  double p = kNone;       // two-sided, unadjusted
  double p_adj = kNone;   // adjusted within the family
  std::string adjust;     // comparisons_format::kAdjustNames'
  double ci_low = kNone;  // 95 %, unadjusted
  double ci_high = kNone;
  // For a difference of within-subjects levels: the estimate over the SD
  // of the subjects' differences, pooled within groups.
  double d_z = kNone;
  std::string error;  // comparisons_format::kErrorNames'
};

// One simple effect: the F test of a factor at one combination of the
// levels of the factors it is conditioned on.
struct SimpleEffectRow {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  std::string dv;
  std::string factor;  // the factor tested
  std::string at;      // as ComparisonRow::at
  double df = kNone;
  double df_error = kNone;
  double f = kNone;
  double p = kNone;
  std::string error;
};

namespace comparisons_format {

using Column = ::anova::Column<ComparisonRow>;
using SimpleColumn = ::anova::Column<SimpleEffectRow>;

inline constexpr Column kColumns[] = {
    {"dv", &ComparisonRow::dv},
    {"factor", &ComparisonRow::factor},
    {"at", &ComparisonRow::at},
    {"level_a", &ComparisonRow::level_a},
    {"level_b", &ComparisonRow::level_b},
    {"estimate", &ComparisonRow::estimate},
    {"se", &ComparisonRow::se},
    {"df", &ComparisonRow::df},
    {"t", &ComparisonRow::t},
    {"p", &ComparisonRow::p},
    {"p_adj", &ComparisonRow::p_adj},
    {"adjust", &ComparisonRow::adjust},
    {"ci_low", &ComparisonRow::ci_low},
    {"ci_high", &ComparisonRow::ci_high},
    {"d_z", &ComparisonRow::d_z},
    {"error", &ComparisonRow::error},
};

inline constexpr SimpleColumn kSimpleColumns[] = {{"dv", &SimpleEffectRow::dv},
                                                  {"factor", &SimpleEffectRow::factor},
                                                  {"at", &SimpleEffectRow::at},
                                                  {"df", &SimpleEffectRow::df},
                                                  {"df_error", &SimpleEffectRow::df_error},
                                                  {"F", &SimpleEffectRow::f},
                                                  {"p", &SimpleEffectRow::p},
                                                  {"error", &SimpleEffectRow::error}};

// What the files' names add to the output name.
inline constexpr std::string_view kSuffix = ".comparisons.csv";
inline constexpr std::string_view kSimpleSuffix = ".simple.csv";

}  // namespace comparisons_format

}  // namespace anova

#endif  // FORMATS_COMPARISONS_FORMAT_H_
