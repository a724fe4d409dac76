// Text operations shared by both programs.
#include "base/text_utils.h"

#include <charconv>
#include <limits>

namespace anova {

namespace {

// These helpers work byte by byte and compare characters with ASCII ranges directly.
// TrimBlanksAndTabs returns a view into the caller's storage, which must outlive it, while
// StripLeadingBlanks, AppendColumn and DefaultExtension edit the caller's string in place. The two
// number conversions skip leading spacing with the same function and report a refusal as an empty
// optional.
constexpr size_t kMaxItemLength = 80;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipBlanksAndTabs(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return text.substr(i);
}

}  // namespace

std::vector<std::string> SplitWords(std::string_view text, char delimiter) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == delimiter) {
      // The cap shortens only the copy. start still moves past the delimiter, so the rest of a
      // longer item is dropped and does not spill into the next one.
      items.emplace_back(text.substr(start, std::min(i - start, kMaxItemLength)));
      start = i + 1;
    }
  }
  if (start < text.size()) items.emplace_back(text.substr(start, kMaxItemLength));
  return items;
}

std::string_view TrimBlanksAndTabs(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  // Without this return, start would be npos and substr would throw for a text of nothing but
  // blanks.
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

void StripLeadingBlanks(std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  text.erase(0, i);
}

void AppendColumn(std::string& row, std::string_view column) {
  // The two empty tests must come first, since back() and front() are undefined on empty text.
  if (!row.empty() && !column.empty() && row.back() != ' ' && column.front() != ' ') {
    row.push_back(' ');
  }
  row.append(column);
}

void DefaultExtension(std::string& name, std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  // Dots in folder names must not count: in "dir.old/study" the separator is at 7, so the search
  // for a dot begins at 8.
  size_t separator = name.find_last_of("\\/");
  size_t component = separator == std::string::npos ? 0 : separator + 1;
  size_t dot = name.find('.', component);
  if (dot == std::string::npos) {
    name += ".";
    name += extension;
  } else if (dot + 1 == name.size()) {
    name += extension;
  }
}

std::optional<int32_t> StrToInt(std::string_view text) {
  text = SkipBlanksAndTabs(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Checking after every digit keeps value small enough that the next multiplication cannot
    // overflow 64 bits. The limit is one above the largest int32_t so that the digits of
    // -2147483648 pass; without the minus sign they are refused below.
    if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<double> StrToReal(std::string_view text) {
  return ParseRealToken(SkipBlanksAndTabs(text));
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string ForTerminal(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127) {
      shown.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // The length of a UTF-8 sequence by its lead byte; its continuation
    // bytes are 10xxxxxx. Overlong and surrogate forms are not told apart:
    // they are harmless to show.
    const size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 0;
    // The bounds test guards the loop's reads when a sequence is cut off by the end of the text.
    bool valid = length > 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    if (valid) {
      shown.append(text.substr(i, length));
      i += length;
    } else {
      // Only one byte is given up, so reading resumes at the next: a lone 0xC3 before "A" gives
      // "?A".
      shown.push_back('?');
      ++i;
    }
  }
  return shown;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

}  // namespace anova
