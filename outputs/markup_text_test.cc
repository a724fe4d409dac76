/*
 * Pins down how raw bytes become text fit for markup, and how length and shortening count
 * characters instead of bytes. The cases share no state: they hand in literals and compare whole
 * results, so a change in the escapes or in the number of replacement characters shows up.
 */
#include "outputs/markup_text.h"

#include <gtest/gtest.h>

namespace anova {

namespace {

TEST(MarkupText, EscapesMarkupAndKeepsUtf8) {
  EXPECT_EQ(MarkupText("RT (ms)"), "RT (ms)");
  EXPECT_EQ(MarkupText("<script>a&b</script>"), "&lt;script&gt;a&amp;b&lt;/script&gt;");
  EXPECT_EQ(MarkupText("say \"hi\" 'x'"), "say &quot;hi&quot; &#39;x&#39;");
  EXPECT_EQ(MarkupText("Größe µs ≥ 1 😀"), "Größe µs ≥ 1 😀");
}

TEST(MarkupText, BytesThatAreNotUtf8OrXmlBecomeTheReplacementCharacter) {
  // U+FFFD in UTF-8. The expected strings hold one for each rejected byte, not one per broken
  // sequence, so the two bytes of the cut sequence give two.
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"caf\xE9", "caf" + r},                   // Latin-1
      {"\x80x", r + "x"},                       // stray continuation
      {"a\xE2\x82", "a" + r + r},               // cut sequence
      {"\xC0\xAF", r + r},                      // overlong
      {"\xED\xA0\x80", r + r + r},              // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},      // beyond U+10FFFF
      {std::string("a\0b", 3), "a" + r + "b"},  // NUL
      {"a\x1B[1mb", "a" + r + "[1mb"},          // escape
      {"tab\tline\r\n", "tab\tline\r\n"},       // allowed controls
  };
  for (const Case& c : cases) EXPECT_EQ(MarkupText(c.in), c.out) << c.in;
}

TEST(MarkupText, ShownLengthCountsCharacters) {
  EXPECT_EQ(ShownLength(""), 0u);
  EXPECT_EQ(ShownLength("abc"), 3u);
  EXPECT_EQ(ShownLength("Größe"), 5u);
  EXPECT_EQ(ShownLength("caf\xE9"), 4u);
}

TEST(MarkupText, ShortenedTextCutsWholeCharactersAndSaysSo) {
  EXPECT_EQ(ShortenedText("Session", 7), "Session");
  // The ellipsis counts towards the limit: six letters and it make seven.
  EXPECT_EQ(ShortenedText("Sessions", 7), "Sessio\u2026");
  EXPECT_EQ(ShortenedText("Gr\u00F6\u00DFe", 4), "Gr\u00F6\u2026");
  EXPECT_EQ(ShortenedText("abc", 1), "\u2026");
}

}  // namespace

}  // namespace anova
