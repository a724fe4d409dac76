// Splitting, blank stripping, file-name completion and strict conversions.
#include "base/text_utils.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>

namespace anova {

// The tests compare the text helpers with literal expected results, with refusals checked beside
// accepted input. Several run a table of cases through one loop. The last test works differently:
// it takes std::from_chars as its reference and compares bits, first on chosen numbers and then on
// generated ones.
TEST(SplitWords, EachDelimiterEndsOneItem) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitWords("1 2 3", ' '), (V{"1", "2", "3"}));
  EXPECT_EQ(SplitWords("1  2", ' '), (V{"1", "", "2"}));
  EXPECT_EQ(SplitWords("1 2 ", ' '), (V{"1", "2"}));
  EXPECT_EQ(SplitWords(" 1", ' '), (V{"", "1"}));
  EXPECT_EQ(SplitWords("", ' '), V{});
  // With no delimiter in the text, this item comes from the step after the loop, which has to
  // apply the length cap as well.
  EXPECT_EQ(SplitWords(std::string(100, 'x'), ' ')[0].size(), 80u);
}

TEST(StripLeadingBlanks, RemovesBlanksButNotTabs) {
  // The tab ends the run of blanks, and the blank at the far end must survive too.
  std::string text = "  \tab ";
  StripLeadingBlanks(text);
  EXPECT_EQ(text, "\tab ");
}

TEST(AppendColumn, ABlankOnlyWhereTheColumnsWouldTouch) {
  struct Case {
    const char* row;
    const char* column;
    const char* expected;
  };
  for (const Case& c : {
           Case{"  640.19", "399996", "  640.19 399996"},   // a wide df after a mean square
           Case{"  640.19", "   12", "  640.19   12"},      // apart already: unchanged
           Case{"  640.19 ", "399996", "  640.19 399996"},  // the row ends with its blank
           Case{"", "1000", "1000"},                        // the first column
           Case{"  1.4571", "", "  1.4571"},                // an empty column adds nothing
           Case{"  1.4571", "-2.5", "  1.4571 -2.5"},
       }) {
    // AppendColumn edits its row in place, so each case needs a string of its own.
    std::string row = c.row;
    AppendColumn(row, c.column);
    EXPECT_EQ(row, c.expected);
  }
}

TEST(DefaultExtension, CompletesOnlyNamesWithoutExtension) {
  struct Case {
    const char* name;
    const char* extension;
    const char* expected;
  };
  // The cases cover dots in folder names before either kind of separator, an extension given with
  // its own dot, which must not be doubled, and an existing extension that differs from the one
  // offered.
  for (const Case& c : {Case{"study", "FPR", "study.FPR"}, Case{"study.dat", "FPR", "study.dat"},
                        Case{"study.", "FPR", "study.FPR"}, Case{"study", ".RPT", "study.RPT"},
                        Case{"a.b\\study", "RPT", "a.b\\study.RPT"},
                        Case{"dir.old\\study", "RPT", "dir.old\\study.RPT"},
                        Case{"dir.old/study", "RPT", "dir.old/study.RPT"},
                        Case{"../data/study.RPT", "LGF", "../data/study.RPT"}}) {
    std::string name = c.name;
    DefaultExtension(name, c.extension);
    EXPECT_EQ(name, c.expected) << c.name;
  }
}

TEST(StrToInt, WholeTextMustBeAnInteger) {
  EXPECT_EQ(StrToInt(" 12"), 12);
  EXPECT_EQ(StrToInt("\t-7"), -7);
  EXPECT_EQ(StrToInt("+3"), 3);
  EXPECT_EQ(StrToInt("2147483647"), 2147483647);
  // Written as a subtraction because the literal 2147483648 does not fit a 32-bit int.
  EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
  // "2147483648" passes the check inside the digit loop and is refused only after it, for want of
  // a minus sign. The twenty nines are stopped at the tenth digit, long before 64 bits could
  // overflow.
  for (const char* bad :
       {"12 ", "", "   ", "1.5", "x", "-", "2147483648", "99999999999999999999"}) {
    EXPECT_FALSE(StrToInt(bad).has_value()) << '"' << bad << '"';
  }
}

TEST(StrToReal, DecimalRealsOnly) {
  EXPECT_EQ(StrToReal(" 4.5"), 4.5);
  // The short path stops at the "e", so this value comes from the general conversion.
  EXPECT_EQ(StrToReal("-1e3"), -1000);
  EXPECT_EQ(StrToReal("+.5"), 0.5);
  EXPECT_EQ(StrToReal("7."), 7);
  // "+-5" was once read as -5: a number has one sign at most.
  for (const char* bad :
       {"4.5 ", "", "inf", "nan", "1e", "e5", ".", "0x10", "1e999", "+-5", "-+5", "++5", "--5"}) {
    // The refusals come from different checks: "inf" and "e5" fail on their first character, "1e"
    // and "0x10" leave characters unused, and "1e999" is out of range for a double.
    EXPECT_FALSE(StrToReal(bad).has_value()) << '"' << bad << '"';
  }
}

TEST(ForTerminal, KeepsTextAndUtf8AndMarksTheRest) {
  EXPECT_EQ(ForTerminal("Zeit \xC3\x84rger"), "Zeit \xC3\x84rger");
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  EXPECT_EQ(ForTerminal(std::string("By-Gr\0\x01\xffoup", 11)), "By-Gr???oup");
  // Replacing the escape byte leaves "[2J" as ordinary characters. The final 0xC3 announces a
  // second byte that is not there.
  EXPECT_EQ(ForTerminal("\x1b[2J\xC3"), "?[2J?");
}

TEST(IntToStrAndUpperCase, PlainForms) {
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(UpperCase("ln(x+1) é"), "LN(X+1) é");
}

TEST(ParseRealToken, ShortDecimalsGiveTheSameBitsAsTheGeneralConversion) {
  // The short path's division must round exactly as from_chars does, at its
  // limits (19 digits, 2^53, 22 decimals) and beyond them, where the general
  // conversion takes over.
  const auto general = [](const std::string& text) {
    double value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // This must be EXPECT: an ASSERT returns without a value, which a lambda returning double does
    // not allow.
    EXPECT_TRUE(error == std::errc() && stop == text.data() + text.size()) << text;
    return value;
  };
  // A failed ASSERT leaves only this lambda, so the loops below go on to the remaining numbers.
  const auto same_bits = [&](const std::string& text) {
    const std::optional<double> parsed = ParseRealToken(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    const double expected = general(text);
    // Comparing bytes tells -0.0 from 0.0, which == would call equal.
    ASSERT_EQ(std::memcmp(&*parsed, &expected, sizeof expected), 0) << text;
  };
  // "532.10" takes the short path as 53210 / 100. "9007199254740992" is 2^53, the largest whole
  // number that path accepts, and the entry after it is one too many. "900719925474099.3" exceeds
  // the same limit, because the point is left out when its digits are gathered.
  for (const char* text : {"0",
                           "-0",
                           "-0.0",
                           "0.1",
                           "0.3",
                           "532.10",
                           "5.",
                           ".5",
                           "-.5",
                           "9007199254740992",
                           "9007199254740993",
                           "900719925474099.3",
                           "9999999999999999999",
                           "99999999999999999999",
                           "0.0000000000000000000001",
                           "0.00000000000000000000001",
                           "1234567890.123456789",
                           "0.1000000000000000055511151231257827",
                           "-17.000",
                           "00000000000000000001.5"}) {
    same_bits(text);
  }
  const char* too_long = "12345678901234567890";  // 20 digits: not for the short path
  double value = 0;
  // ParseShortDecimal is called directly here, since ParseRealToken would hide the refusal by
  // falling back to the general conversion.
  EXPECT_EQ(ParseShortDecimal(too_long, too_long + 20, value), nullptr);
  // A fixed seed gives the same numbers on every run, so a failure can be repeated.
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 200000; ++i) {
    // One to 21 digits, so the texts fall on both sides of the short path's limit of 19.
    const int digits = 1 + static_cast<int>(random() % 21);
    std::string text = random() % 4 == 0 ? "-" : "";
    // point runs from 0 to digits. With three digits, 0 gives a form like ".456" and 1 gives
    // "4.56", while 3 is never reached by the loop and leaves a whole number.
    const int point = static_cast<int>(random() % static_cast<uint64_t>(digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    same_bits(text);
  }
}

}  // namespace anova
