// The file of a run over many features ("--features": NAME.features.csv):
// a column table (formats/column_table.h) with a header row of the columns
// below, then per feature in the file's order, one row per source in the
// report's order. A number that does not apply (an epsilon of a source
// without a within-subjects part of more than 1 df; a familywise p without
// permutations) is empty, and so is the cluster of a feature in none.
#ifndef FORMATS_FEATURES_FORMAT_H_
#define FORMATS_FEATURES_FORMAT_H_

#include <limits>
#include <string>
#include <string_view>

#include "formats/column_table.h"

namespace anova {

// One row: a source's test for one feature.
struct FeatureRow {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  std::string feature;  // the feature's column name
  std::string source;   // named as in the results file
  double df = kNone;
  double df_error = kNone;
  double f = kNone;  // not clamped
  double p = kNone;
  double eps_gg = kNone;
  double p_gg = kNone;
  double eps_hf = kNone;  // not capped; p_hf uses min(eps_hf, 1)
  double p_hf = kNone;
  double pes = kNone;    // partial eta squared
  double p_fwe = kNone;  // familywise, from the permutations
  std::string cluster;   // its number, or empty
};

// The file of clusters ("--cluster-p": NAME.clusters.csv): per source in
// the report's order, its clusters of the data as they are in the order of
// their first features.
struct ClusterRow {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  std::string source;
  double cluster = kNone;  // its number, as the features file gives it
  std::string first_feature;
  std::string last_feature;
  double n_features = kNone;
  double mass = kNone;  // the sum of its features' F
  double p_fwe = kNone;
};

namespace features_format {

using Column = ::anova::Column<FeatureRow>;

inline constexpr Column kColumns[] = {
    {"feature", &FeatureRow::feature},
    {"source", &FeatureRow::source},
    {"df", &FeatureRow::df},
    {"df_error", &FeatureRow::df_error},
    {"F", &FeatureRow::f},
    {"p", &FeatureRow::p},
    {"eps_gg", &FeatureRow::eps_gg},
    {"p_gg", &FeatureRow::p_gg},
    {"eps_hf", &FeatureRow::eps_hf},
    {"p_hf", &FeatureRow::p_hf},
    {"pes", &FeatureRow::pes},
    {"p_fwe", &FeatureRow::p_fwe},
    {"cluster", &FeatureRow::cluster},
};

// What the file's name adds to the output name.
inline constexpr std::string_view kSuffix = ".features.csv";
// The notes of the run (design, subjects, what was left out), one per
// line: what a report's notepad would hold.
inline constexpr std::string_view kNotesSuffix = ".notes.txt";

using ClusterColumn = ::anova::Column<ClusterRow>;

inline constexpr ClusterColumn kClusterColumns[] = {
    {"source", &ClusterRow::source},
    {"cluster", &ClusterRow::cluster},
    {"first_feature", &ClusterRow::first_feature},
    {"last_feature", &ClusterRow::last_feature},
    {"n_features", &ClusterRow::n_features},
    {"mass", &ClusterRow::mass},
    {"p_fwe", &ClusterRow::p_fwe},
};

inline constexpr std::string_view kClustersSuffix = ".clusters.csv";

}  // namespace features_format

}  // namespace anova

#endif  // FORMATS_FEATURES_FORMAT_H_
