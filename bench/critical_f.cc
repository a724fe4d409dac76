// Times the critical F on the table of exact values that
// statistics/f_tail_test.cc checks it against (2,023 rows of df1, df2 and
// alpha), so that the root finder's cost is measured here and the test
// stays free of the clock. A report needs a few critical values; the whole
// table should take well under a second.
//
//   critical_f [TABLE] [RUNS]    TABLE defaults to the committed
//                                statistics/testdata/f_tail/critical_f_exact.csv
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "statistics/f_tail.h"

namespace {

struct Row {
  int32_t df1, df2;
  double alpha, f_exact;
};

// The columns df1, df2, alpha and f_exact of the table, wherever they stand.
bool ReadTable(const char* path, std::vector<Row>& rows) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return false;
  std::vector<std::string> names;
  std::stringstream header(line);
  for (std::string name; std::getline(header, name, ',');) names.push_back(name);
  auto column = [&](const char* name) {
    return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  };
  const size_t df1 = column("df1"), df2 = column("df2"), alpha = column("alpha"),
               exact = column("f_exact");
  if (std::max({df1, df2, alpha, exact}) >= names.size()) return false;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream words(line);
    for (std::string field; std::getline(words, field, ',');) fields.push_back(field);
    if (fields.size() != names.size()) continue;
    rows.push_back({std::stoi(fields[df1]), std::stoi(fields[df2]), std::stod(fields[alpha]),
                    std::stod(fields[exact])});
  }
  return !rows.empty();
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : CRITICAL_F_TABLE;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<Row> rows;
  if (runs < 1 || argc > 3) {
    std::fputs("usage: critical_f [TABLE] [RUNS]\n", stderr);
    return 1;
  }
  if (!ReadTable(path, rows)) {
    std::fprintf(stderr, "critical_f: no table of df1, df2, alpha and f_exact in %s\n", path);
    return 1;
  }
  std::vector<double> seconds;
  double worst = 0;  // the largest relative difference from the exact value
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (const Row& row : rows) {
      const double f = anova::CriticalF(row.df1, row.df2, row.alpha);
      worst = std::max(worst, std::fabs(f - row.f_exact) / row.f_exact);
    }
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  std::printf(
      "%zu critical values, %d runs: median %.3f s (%.1f us each), largest relative "
      "difference %.2g\n",
      rows.size(), runs, median, 1e6 * median / static_cast<double>(rows.size()), worst);
  return 0;
}
