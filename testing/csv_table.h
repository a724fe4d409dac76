// The reference tables of the tests (values computed in R and kept beside
// the studies, as testdata/*/reference.csv and cellmeans.csv): a
// comma-separated file whose first line names the columns.
#ifndef TESTING_CSV_TABLE_H_
#define TESTING_CSV_TABLE_H_

#include <map>
#include <string>
#include <vector>

namespace anova {

// One line of a table: each field under its column's name.
using CsvRow = std::map<std::string, std::string>;

struct CsvTable {
  std::vector<std::string> columns;
  std::vector<CsvRow> rows;  // in file order
};

// Reads the file at `path`. Fields hold no commas and no quotes; empty
// lines are skipped, and a line with fewer fields leaves the last columns
// empty. A file that cannot be read gives a table with no columns and no
// rows.
CsvTable ReadCsv(const std::string& path);

}  // namespace anova

#endif  // TESTING_CSV_TABLE_H_
