// Escaping and UTF-8 validation for markup, one code point at a time.
#include "outputs/markup_text.h"

#include <cstdint>

namespace anova {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at text[i] (1 to 4), or 0
// when the bytes there are not one: a stray continuation byte, a lead byte
// without its continuations, an overlong form, a surrogate or a value
// beyond U+10FFFF.
size_t SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

std::string MarkupText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = SequenceLength(text, i);
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    if (length > 1) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    const char c = text[i++];
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          out += kReplacement;
        } else {
          out += c;
        }
    }
  }
  return out;
}

size_t ShownLength(std::string_view text) {
  size_t shown = 0;
  for (size_t i = 0; i < text.size(); ++shown) {
    const size_t length = SequenceLength(text, i);
    i += length == 0 ? 1 : length;
  }
  return shown;
}

std::string ShortenedText(std::string_view text, size_t max_chars) {
  if (ShownLength(text) <= max_chars) return std::string(text);
  size_t i = 0;
  for (size_t shown = 0; shown + 1 < max_chars && i < text.size(); ++shown) {
    const size_t length = SequenceLength(text, i);
    i += length == 0 ? 1 : length;
  }
  return std::string(text.substr(0, i)) + "\u2026";
}

}  // namespace anova
