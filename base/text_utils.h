// Small text operations shared by both programs: splitting at a delimiter,
// stripping blanks, completing file names, strict text-to-number conversion,
// integer-to-text and joining a table's columns.
#ifndef BASE_TEXT_UTILS_H_
#define BASE_TEXT_UTILS_H_

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace anova {

// Splits text at every delimiter. Each delimiter ends one item (so two in a
// row give an empty item, a leading one an empty first item); text after the
// last delimiter, when not empty, is the last item. Items keep at most their
// first 80 characters. An empty text gives no items.
std::vector<std::string> SplitWords(std::string_view text, char delimiter);

// The text without the blanks and tabs at either end.
std::string_view TrimBlanksAndTabs(std::string_view text);

// Removes the blanks (character 32, not tabs) at the start of text.
void StripLeadingBlanks(std::string& text);

// Appends a column's text to a table row, with one blank before it when the
// row's last character and the text's first would otherwise touch: a
// number too wide for its field pushes the row right but never runs into
// its neighbour. Where a blank stands between them already nothing is
// added, so rows of fields that fit are unchanged.
void AppendColumn(std::string& row, std::string_view column);

// Completes a file name with an extension ("RPT" or ".RPT") when its last
// path component (after the last "/" or "\") has none; a component ending in
// a single dot gets the extension after that dot; a name that already
// carries an extension keeps it.
void DefaultExtension(std::string& name, std::string_view extension);

// Whole-text conversions: an optional run of blanks or tabs, an optional sign
// and the number up to the very end of the text. Anything else (an empty
// text, a trailing blank) gives no value. Integers must fit 32 bits.
std::optional<int32_t> StrToInt(std::string_view text);
std::optional<double> StrToReal(std::string_view text);

// Converts the short plain decimal at the start of [p, end): an optional
// "-", digits, an optional point and digits, at most 19 digits in all. Its
// digits as a whole number m must fit 53 bits and the digits after the point
// be at most 22, so that m and the power of ten are both exact doubles and
// the one division gives the correctly rounded value, the same bits as any
// exact conversion. Returns where the number stops (the caller checks that a
// delimiter follows), or nullptr when the text is not of that form and must
// go to the general conversion. Inline: the subject pass calls it for every
// value of a data file.
inline const char* ParseShortDecimal(const char* p, const char* end, double& value) {
  // Where doubles are computed in a wider format (x87), the division would
  // be rounded twice; such builds take the general conversion.
  if constexpr (FLT_EVAL_METHOD != 0) return nullptr;
  static constexpr double kPowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  const char* first = p;
  uint64_t m = 0;  // wraps harmlessly past 19 digits, which are refused below
  while (p < end && static_cast<unsigned char>(*p - '0') < 10)
    m = m * 10 + static_cast<unsigned>(*p++ - '0');
  int digits = static_cast<int>(p - first);
  int decimals = 0;
  if (p < end && *p == '.') {
    const char* fraction = ++p;
    while (p < end && static_cast<unsigned char>(*p - '0') < 10)
      m = m * 10 + static_cast<unsigned>(*p++ - '0');
    decimals = static_cast<int>(p - fraction);
    digits += decimals;
  }
  if (digits == 0 || digits > 19 || decimals > 22 || m > (uint64_t{1} << 53)) return nullptr;
  double v = static_cast<double>(m);
  if (decimals > 0) v /= kPowersOfTen[decimals];
  value = negative ? -v : v;
  return p;
}

// Parses a decimal real (optional sign, digits, optional fraction, optional
// exponent) that fills the whole of token; no blanks, no "inf" or "nan".
inline std::optional<double> ParseRealToken(std::string_view token) {
  // from_chars takes the decimal forms we accept; it would also take "inf"
  // and "nan", and no leading "+". So the sign is looked at here, the next
  // character must be a digit or the point, and the whole token must be
  // used ("1e" stops before the "e" and is refused).
  const char* end = token.data() + token.size();
  double value = 0;
  const char* short_end = ParseShortDecimal(token.data(), end, value);
  if (short_end != nullptr && short_end == end) return value;
  const char* number = token.data();
  const bool plus = number < end && *number == '+';
  if (plus) ++number;
  // One sign at most: "+-5" is no number.
  const char* first = !plus && number < end && *number == '-' ? number + 1 : number;
  if (first >= end || !((*first >= '0' && *first <= '9') || *first == '.')) return std::nullopt;
  auto [stop, error] = std::from_chars(number, end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The decimal digits of value, with a leading "-" when negative.
std::string IntToStr(int64_t value);

// Longest part of a token that a message quotes: a token longer than this
// cannot be a number or word of ours, and is cut when shown.
constexpr size_t kMaxShownToken = 40;

// text as a terminal may show it: control characters and bytes that are
// not part of a valid UTF-8 sequence become "?" (a message can quote a
// name or word read from a binary file).
std::string ForTerminal(std::string_view text);

// Maps a to z onto A to Z and leaves every other character alone.
std::string UpperCase(std::string_view text);

}  // namespace anova

#endif  // BASE_TEXT_UTILS_H_
