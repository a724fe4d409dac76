// Fields and rows of the CSV files that hold results.
#include "formats/column_table.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace anova {

namespace column_table {

std::string Number(double x) {
  if (std::isnan(x)) return "";
  if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
  // As "%.17g" writes it, without printf's cost: a file of a hundred
  // thousand features holds millions of numbers.
  char text[32];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, x, std::chars_format::general, 17);
  return std::string(text, end.ptr);
}

std::string Field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string Row(const std::vector<std::string>& fields) {
  std::string row;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ',';
    row += fields[i];
  }
  return row + '\n';
}

}  // namespace column_table

}  // namespace anova
