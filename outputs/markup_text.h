// Text placed in the programs' SVG and HTML files: names and notes come
// from the user's files and may hold any bytes, so every piece of text is
// escaped and made valid UTF-8 before it joins the markup.
#ifndef OUTPUTS_MARKUP_TEXT_H_
#define OUTPUTS_MARKUP_TEXT_H_

#include <string>
#include <string_view>

namespace anova {

// The text with &, <, >, " and ' written as character references, so that
// it is safe both between tags and inside a quoted attribute. Bytes that do
// not form UTF-8 (a Latin-1 name, a cut sequence) and control characters
// that XML 1.0 forbids (all below U+0020 but tab, LF and CR) become U+FFFD,
// so that the file stays well-formed whatever the input held.
std::string MarkupText(std::string_view text);

// The number of characters (code points) the text shows once made valid as
// MarkupText makes it: for estimating how wide a label is.
size_t ShownLength(std::string_view text);

// The text cut to at most `max_chars` characters (code points, never
// inside one), the last of them an ellipsis when it had to be cut.
// max_chars is at least 1.
std::string ShortenedText(std::string_view text, size_t max_chars);

}  // namespace anova

#endif  // OUTPUTS_MARKUP_TEXT_H_
