// CSV rows.
#include "formats/csv_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/fatal.h"

namespace anova {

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

// A NUL byte stands in no text: a file that holds one is binary or of
// another encoding, and its fields would be cut short at it further on.
void CsvReader::RefuseNul(const std::vector<std::string_view>& fields) const {
  if (std::memchr(row_.data(), '\0', row_.size()) == nullptr) return;
  size_t column = 1;
  while (column < fields.size() && fields[column - 1].find('\0') == std::string_view::npos) {
    ++column;
  }
  throw ConsoleFatal(
      {name() + ":" + std::to_string(row_line_) + ": column " + std::to_string(column) +
           " holds a NUL byte (character 0), which no text holds; nothing was "
           "written.",
       "Save the file as CSV in UTF-8 and run again."},
      kStatusIoFailure);
}

namespace {

// A file saved as UTF-16 (a spreadsheet's "Unicode text", a shell's
// redirection on some systems) begins with its byte-order mark, or holds a
// NUL byte beside every character of its header: named as such, where it
// was once a file without the columns asked for.
bool LooksLikeUtf16(std::string_view row) {
  if (row.starts_with("\xFF\xFE") || row.starts_with("\xFE\xFF")) return true;
  const size_t pairs = std::min<size_t>(row.size() / 2, 8);
  if (pairs < 2) return false;
  bool low = true;   // every pair's first byte a NUL
  bool high = true;  // every pair's second byte a NUL
  for (size_t i = 0; i < pairs; ++i) {
    const char first = row[2 * i];
    const char second = row[2 * i + 1];
    low = low && first == '\0' && second != '\0';
    high = high && second == '\0' && first != '\0';
  }
  return low || high;
}

}  // namespace

bool CsvReader::ReadHeader(std::vector<std::string>& columns) {
  while (!file_.AtEof()) {
    row_line_ = file_.line_number();
    row_ = file_.ReadLineView(line_);
    if (row_.empty()) continue;
    if (LooksLikeUtf16(row_)) {
      throw ConsoleFatal({name() + ":" + std::to_string(row_line_) +
                              ": the file looks like UTF-16 text, which anvel does not read; "
                              "nothing was written.",
                          "Save the file as CSV in UTF-8 and run again."},
                         kStatusIoFailure);
    }
    separator_ = CountOutsideQuotes(row_, ';') > CountOutsideQuotes(row_, ',') ? ';' : ',';
    SplitRow(views_);
    RefuseNul(views_);
    columns.assign(views_.begin(), views_.end());
    return true;
  }
  return false;
}

bool CsvReader::NextRow(std::vector<std::string_view>& fields) {
  while (!file_.AtEof()) {
    row_line_ = file_.line_number();
    row_ = file_.ReadLineView(line_);
    if (row_.empty()) continue;
    SplitRow(fields);
    RefuseNul(fields);
    return true;
  }
  return false;
}

bool CsvReader::NextRow(std::vector<std::string>& fields) {
  if (!NextRow(views_)) return false;
  fields.resize(views_.size());
  for (size_t i = 0; i < views_.size(); ++i) fields[i].assign(views_[i]);
  return true;
}

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101;
constexpr uint64_t kLow7Bits = 0x7F7F7F7F7F7F7F7F;

// 0x80 in every byte of `word` that is `c`, 0 in the others (no false
// hits: the sum of the low bits cannot carry into the next byte).
inline uint64_t BytesEqual(uint64_t word, char c) {
  const uint64_t x = word ^ (kEveryByte * static_cast<unsigned char>(c));
  return ~(((x & kLow7Bits) + kLow7Bits) | x | kLow7Bits);
}

}  // namespace

void CsvReader::SplitRow(std::vector<std::string_view>& fields) {
  spans_lines_ = false;
  // Most rows: every field a view of the line between separators. Fields
  // are short, so the line is searched 8 bytes at a time for separators
  // and double quotes; a row with a quote goes to the careful split.
  fields.clear();
  const char* const line = row_.data();
  const size_t size = row_.size();
  const char separator = separator_;
  size_t begin = 0;
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, line + i, 8);
      if (BytesEqual(word, '"') != 0) {
        SplitQuotedRow(fields);
        return;
      }
      for (uint64_t found = BytesEqual(word, separator); found != 0; found &= found - 1) {
        const size_t at = i + static_cast<size_t>(std::countr_zero(found) >> 3);
        fields.emplace_back(line + begin, at - begin);
        begin = at + 1;
      }
    }
  }
  for (; i < size; ++i) {
    const char c = line[i];
    if (c == separator) {
      fields.emplace_back(line + begin, i - begin);
      begin = i + 1;
    } else if (c == '"') {
      SplitQuotedRow(fields);
      return;
    }
  }
  fields.emplace_back(line + begin, size - begin);
}

void CsvReader::SplitQuotedRow(std::vector<std::string_view>& fields) {
  // Lines that follow are added to line_.
  if (row_.data() != line_.data()) line_.assign(row_);
  spans_.clear();
  unquoted_.clear();
  size_t pos = 0;
  for (;;) {
    if (pos < line_.size() && line_[pos] == '"') {
      // A quoted field: up to the closing quote not followed by another,
      // over line ends if need be. Lines that follow are added to line_, so
      // that the places of the fields before stay where they are.
      const size_t begin = unquoted_.size();
      ++pos;
      for (;;) {
        if (pos >= line_.size()) {
          // A quote left open would otherwise take in the rest of the file.
          if (unquoted_.size() - begin > kMaxQuotedField) {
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
          unquoted_ += '\n';
          spans_lines_ = true;
          file_.ReadLineInto(next_line_);
          line_ += '\n';
          pos = line_.size();
          line_ += next_line_;
          continue;
        }
        const char c = line_[pos++];
        if (c != '"') {
          unquoted_ += c;
        } else if (pos < line_.size() && line_[pos] == '"') {
          unquoted_ += '"';
          ++pos;
        } else {
          break;
        }
      }
      // Text between the closing quote and the separator is kept as it is.
      while (pos < line_.size() && line_[pos] != separator_) unquoted_ += line_[pos++];
      spans_.push_back({true, begin, unquoted_.size() - begin});
    } else {
      const size_t end = std::min(line_.find(separator_, pos), line_.size());
      spans_.push_back({false, pos, end - pos});
      pos = end;
    }
    if (pos >= line_.size()) break;
    ++pos;  // the separator
  }
  // The views are made once both texts have stopped growing.
  fields.clear();
  for (const Span& span : spans_) {
    fields.emplace_back((span.unquoted ? unquoted_.data() : line_.data()) + span.begin, span.size);
  }
}

}  // namespace anova
