// Reading a reference table into rows keyed by column name, a line at a
// time; the tables are small.
#include "testing/csv_table.h"

#include <fstream>
#include <sstream>

namespace anova {

CsvTable ReadCsv(const std::string& path) {
  CsvTable table;
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return table;
  std::stringstream header(line);
  for (std::string column; std::getline(header, column, ',');) table.columns.push_back(column);
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::stringstream fields(line);
    CsvRow row;
    for (const std::string& column : table.columns) std::getline(fields, row[column], ',');
    table.rows.push_back(row);
  }
  return table;
}

}  // namespace anova
