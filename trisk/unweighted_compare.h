// Comparing trisk's final report with reference tables of an
// unweighted-means analysis computed in R (testdata/unweighted and
// testdata/random): the ANOVA tables of a report as printed, the rows of a
// reference.csv (study,dv,source,df,ms,dfe,mse,F,p,n_harmonic), and the
// check of every printed number against its reference value.
//
// Tolerances: every number is compared with the R value to the digits it is
// printed with (within half a unit of its last printed digit); labels and
// df exactly; P exactly as R's p rounds to three decimals (a tail computed
// as 1 - P(F <= x) once came out a hair below 0 and printed as -0.000 for
// p = 1.4E-70); the marker must be the one the R p value gets.
#ifndef TRISK_UNWEIGHTED_COMPARE_H_
#define TRISK_UNWEIGHTED_COMPARE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "outputs/p_marker.h"
#include "testing/csv_table.h"
#include "trisk/driver_test_util.h"

namespace anova {

namespace unweighted {

// One row of an ANOVA table as printed.
struct Row {
  std::vector<std::string> fields;  // label, df, MS, dfe, MSe, F, P
  std::string marker;
};

inline std::vector<std::string> Tokens(const std::string& line) {
  std::stringstream in(line);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  return tokens;
}

inline bool IsMarker(const std::string& token) {
  return token.find_first_not_of("*?") == std::string::npos;
}

// The ANOVA tables of a report, per DV in order: the rows between each
// "ANOVA For" heading and the next empty line. A G-G P column (anvel's) is
// dropped.
inline std::vector<std::vector<Row>> Tables(const std::string& path) {
  std::vector<std::vector<Row>> tables;
  const std::vector<std::string> lines = FileLines(path);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("ANOVA For ")) continue;
    tables.emplace_back();
    for (size_t r = i + 2; r < lines.size() && !lines[r].empty(); ++r) {
      std::vector<std::string> t = Tokens(lines[r]);
      Row row;
      row.fields.assign(t.begin(), t.begin() + std::min<size_t>(7, t.size()));
      if (!t.empty() && t.size() > 7 && IsMarker(t.back())) row.marker = t.back();
      tables.back().push_back(row);
    }
  }
  return tables;
}

// The rows of one study in a reference.csv, in file order.
inline std::vector<CsvRow> ReadReference(const std::string& csv, const std::string& study) {
  std::vector<CsvRow> rows;
  for (CsvRow& row : ReadCsv(csv).rows) {
    if (row.at("study") == study) rows.push_back(std::move(row));
  }
  return rows;
}

// The printed number agrees with the reference to its printed digits.
inline void ExpectPrinted(const std::string& printed, const std::string& reference,
                          const std::string& what) {
  const size_t point = printed.find('.');
  const int decimals =
      point == std::string::npos ? 0 : static_cast<int>(printed.size() - point - 1);
  const double ref = std::stod(reference);
  const double half_unit = 0.5 * std::pow(10.0, -decimals);
  EXPECT_LE(std::fabs(std::stod(printed) - ref), half_unit * (1 + 1e-9) + 1e-12 * std::fabs(ref))
      << what << ": printed " << printed << ", reference " << reference;
}

inline std::string ThreeDecimals(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", x);
  return text;
}

// Every row of every DV's table against the study's reference rows, in
// order; the tables hold exactly the reference rows.
inline void ExpectTablesMatch(const std::vector<std::vector<Row>>& tables,
                              const std::vector<CsvRow>& reference, const std::string& study) {
  ASSERT_FALSE(reference.empty()) << study;
  size_t next = 0;
  for (size_t d = 0; d < tables.size(); ++d) {
    for (const Row& row : tables[d]) {
      ASSERT_LT(next, reference.size()) << study;
      const CsvRow& ref = reference[next++];
      const std::string what = study + " DV " + ref.at("dv") + " " + ref.at("source");
      ASSERT_EQ(row.fields.size(), 7u) << what;
      EXPECT_EQ(ref.at("dv"), std::to_string(d + 1)) << what;
      EXPECT_EQ(row.fields[0], ref.at("source")) << what;
      EXPECT_EQ(row.fields[1], ref.at("df")) << what;
      ExpectPrinted(row.fields[2], ref.at("ms"), what + " MS");
      EXPECT_EQ(row.fields[3], ref.at("dfe")) << what;
      ExpectPrinted(row.fields[4], ref.at("mse"), what + " MSe");
      ExpectPrinted(row.fields[5], ref.at("F"), what + " F");
      ExpectPrinted(row.fields[6], ref.at("p"), what + " P");
      EXPECT_EQ(row.fields[6], ThreeDecimals(std::stod(ref.at("p")))) << what;
      EXPECT_EQ(row.marker, PMarker(std::stod(ref.at("p")))) << what;
    }
  }
  EXPECT_EQ(next, reference.size()) << study;
}

}  // namespace unweighted

}  // namespace anova

#endif  // TRISK_UNWEIGHTED_COMPARE_H_
