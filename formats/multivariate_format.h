// The file of multivariate tests ("NAME.multivariate.csv", written with
// the results file): a column table (formats/column_table.h) with a header
// row of the columns below, then per DV, for every source with a
// within-subjects factor in the report's order, one row per test in the
// order of kTestNames. A number that does not apply (the error matrix is
// singular, or an F's df are not positive) is empty.
#ifndef FORMATS_MULTIVARIATE_FORMAT_H_
#define FORMATS_MULTIVARIATE_FORMAT_H_

#include <limits>
#include <string>
#include <string_view>

#include "formats/column_table.h"

namespace anova {

// One row: a test of a source of one DV.
struct MultivariateRow {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  std::string dv;      // the DV's full name
  std::string source;  // named as in the results file
  std::string test;    // one of multivariate_format::kTestNames
  double value = kNone;
  double f = kNone;
  double df1 = kNone;
  double df2 = kNone;
  double p = kNone;
};

namespace multivariate_format {

using Column = ::anova::Column<MultivariateRow>;

inline constexpr Column kColumns[] = {
    {"dv", &MultivariateRow::dv},     {"source", &MultivariateRow::source},
    {"test", &MultivariateRow::test}, {"value", &MultivariateRow::value},
    {"F", &MultivariateRow::f},       {"df1", &MultivariateRow::df1},
    {"df2", &MultivariateRow::df2},   {"p", &MultivariateRow::p},
};

// The tests' names, in the order of the rows (and of the engine's
// MultivariateStatistic), as the report and the page name them too.
inline constexpr std::string_view kTestNames[] = {"Pillai", "Wilks", "Hotelling-Lawley", "Roy"};

// What the file's name adds to the output name.
inline constexpr std::string_view kSuffix = ".multivariate.csv";

}  // namespace multivariate_format

}  // namespace anova

#endif  // FORMATS_MULTIVARIATE_FORMAT_H_
