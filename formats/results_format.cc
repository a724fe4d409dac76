// Fields and rows of the results file.
#include "formats/results_format.h"

#include <cmath>
#include <cstdio>
#include <iterator>

namespace anova {

namespace results_format {

std::string FullName(std::string_view padded) {
  return std::string(padded.substr(0, padded.find_last_not_of(' ') + 1));
}

std::string SourceName(const std::vector<std::string_view>& factor_names) {
  if (factor_names.empty()) return std::string(kMeanSource);
  std::string name;
  for (std::string_view factor : factor_names) {
    if (!name.empty()) name += kFactorJoin;
    name += FullName(factor);
  }
  return name;
}

std::string Number(double x) {
  if (std::isnan(x)) return "";
  if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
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

std::string Header() {
  std::string header;
  for (const Column& column : kColumns) {
    if (!header.empty()) header += ',';
    header += column.name;
  }
  return header;
}

std::string FieldText(const Column& column, const SourceResultRow& row) {
  return column.text != nullptr ? Field(row.*column.text) : Number(row.*column.number);
}

std::string RowText(const SourceResultRow& row) {
  std::vector<std::string> fields;
  fields.reserve(std::size(kColumns));
  for (const Column& column : kColumns) fields.push_back(FieldText(column, row));
  return Row(fields);
}

}  // namespace results_format

}  // namespace anova
