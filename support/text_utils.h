// Small text operations shared by both programs: splitting at a delimiter,
// stripping blanks, completing file names, strict text-to-number conversion
// and integer-to-text.
#ifndef SUPPORT_TEXT_UTILS_H_
#define SUPPORT_TEXT_UTILS_H_

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Splits text at every delimiter. Each delimiter ends one item (so two in a
// row give an empty item, a leading one an empty first item); text after the
// last delimiter, when not empty, is the last item. Items keep at most their
// first 80 characters. An empty text gives no items.
std::vector<std::string> SplitWords(std::string_view text, char delimiter);

// Removes the blanks (character 32, not tabs) at the start of text.
void StripLeadingBlanks(std::string& text);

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

// Parses a decimal real (optional sign, digits, optional fraction, optional
// exponent) that fills the whole of token; no blanks, no "inf" or "nan".
// Inline: the subject pass calls it for every value of a data file.
inline std::optional<double> ParseRealToken(std::string_view token) {
  // from_chars takes the decimal forms we accept; it would also take "inf"
  // and "nan", and no leading "+". So the sign is looked at here, the next
  // character must be a digit or the point, and the whole token must be
  // used ("1e" stops before the "e" and is refused).
  const char* end = token.data() + token.size();
  const char* number = token.data();
  if (number < end && *number == '+') ++number;
  const char* first = number < end && *number == '-' ? number + 1 : number;
  if (first >= end || !((*first >= '0' && *first <= '9') || *first == '.')) return std::nullopt;
  double value = 0;
  auto [stop, error] = std::from_chars(number, end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The decimal digits of value, with a leading "-" when negative.
std::string IntToStr(int64_t value);

// text as a terminal may show it: control characters and bytes that are
// not part of a valid UTF-8 sequence become "?" (a message can quote a
// name or word read from a binary file).
std::string ForTerminal(std::string_view text);

// Maps a to z onto A to Z and leaves every other character alone.
std::string UpperCase(std::string_view text);

#endif  // SUPPORT_TEXT_UTILS_H_
