// CSV rows.
#include "support/csv_reader.h"

#include <string_view>

#include "support/fatal.h"

namespace {

// The most a quoted field may hold, over all its lines.
constexpr size_t kMaxQuotedField = size_t{1} << 20;

// Separators of the header row outside quotes.
int CountOutsideQuotes(std::string_view line, char separator) {
  int count = 0;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == separator && !quoted) ++count;
  }
  return count;
}

}  // namespace

bool CsvReader::ReadHeader(std::vector<std::string>& columns) {
  while (!file_.AtEof()) {
    row_line_ = file_.line_number();
    file_.ReadLineInto(line_);
    if (line_.empty()) continue;
    separator_ = CountOutsideQuotes(line_, ';') > CountOutsideQuotes(line_, ',') ? ';' : ',';
    size_t count = 0;
    ReadRow(columns, &count);
    columns.resize(count);
    return true;
  }
  return false;
}

bool CsvReader::NextRow(std::vector<std::string>& fields) {
  while (!file_.AtEof()) {
    row_line_ = file_.line_number();
    file_.ReadLineInto(line_);
    if (line_.empty()) continue;
    size_t count = 0;
    ReadRow(fields, &count);
    fields.resize(count);
    return true;
  }
  return false;
}

void CsvReader::ReadRow(std::vector<std::string>& fields, size_t* count) {
  size_t n = 0;
  size_t pos = 0;
  for (;;) {
    if (fields.size() <= n) fields.emplace_back();
    std::string& field = fields[n++];
    field.clear();
    if (pos < line_.size() && line_[pos] == '"') {
      // A quoted field: up to the closing quote not followed by another,
      // over line ends if need be.
      ++pos;
      for (;;) {
        if (pos >= line_.size()) {
          // A quote left open would otherwise take in the rest of the file.
          if (field.size() > kMaxQuotedField) {
            throw IoFatal(file_.name() + ":" + std::to_string(row_line_) +
                          ": a quoted field of this row runs on past " +
                          std::to_string(kMaxQuotedField) +
                          " bytes: is its closing double quote missing?");
          }
          if (file_.AtEof()) {
            throw IoFatal(file_.name() + ":" + std::to_string(row_line_) +
                          ": a quoted field of this row is not closed before the file ends: close "
                          "it with a double quote (a quote inside a field is written twice).");
          }
          field += '\n';
          file_.ReadLineInto(line_);
          pos = 0;
          continue;
        }
        const char c = line_[pos++];
        if (c != '"') {
          field += c;
        } else if (pos < line_.size() && line_[pos] == '"') {
          field += '"';
          ++pos;
        } else {
          break;
        }
      }
      // Text between the closing quote and the separator is kept as it is.
      while (pos < line_.size() && line_[pos] != separator_) field += line_[pos++];
    } else {
      const size_t end = line_.find(separator_, pos);
      field.assign(line_, pos, end == std::string::npos ? std::string::npos : end - pos);
      pos = end == std::string::npos ? line_.size() : end;
    }
    if (pos >= line_.size()) break;
    ++pos;  // the separator
  }
  *count = n;
}
