// Single lines of the current log-file layout: factor lines in every
// section, the by-group line, the DV translation line, DV lines and the
// transformation words, with the exact text of every format message.
#include "design/log_line_grammar.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/fatal.h"
#include "testing/catch_fatal.h"

namespace anova {

namespace {

// The one line and the status of the Fatal that `parse` throws, or
// "(accepted)".
std::pair<int, std::string> FailureOf(const std::function<void()>& parse) {
  // FatalFrom gives an empty optional when nothing was thrown; status 0 with "(accepted)" then
  // makes a comparison with an expected failure show what happened.
  std::optional<Fatal> fatal = FatalFrom(parse);
  if (!fatal) return {0, "(accepted)"};
  std::string text;
  // A bar closes each line, so a one-line message reads "text|" and an unexpected second line
  // would change the result.
  for (const std::string& line : fatal->lines) text += line + "|";
  return {fatal->status, text};
}

// A line with its section and the parse expected from it; empty codes mean that the factor has no
// translation.
struct FactorCase {
  const char* line;
  FactorSection section;
  const char* name;
  int32_t levels;
  std::vector<int32_t> codes;
};

// The same text gives different results by section: "Age 4 1 1 2 2" has four codes in the data
// sections, while the analysed sections stop after the count and accept even "x y" behind it.
TEST(ParseFactorLine, ReadsNameLevelsAndCodes) {
  const FactorCase cases[] = {
      {"Age 3", FactorSection::kWithin, "Age", 3, {}},
      {"Age 4 1 1 2 2", FactorSection::kWithin, "Age", 4, {1, 1, 2, 2}},
      {"Age 4 1 1 2 2", FactorSection::kBetween, "Age", 4, {1, 1, 2, 2}},
      {"Age 3 1 -1 0", FactorSection::kWithin, "Age", 3, {1, -1, 0}},
      // One code, or nothing after the count, is no translation.
      {"Age 2 1", FactorSection::kWithin, "Age", 2, {}},
      {"Age 3 ", FactorSection::kBetween, "Age", 3, {}},
      // The analysed design reads name and count only.
      {"Age 2 1 1 2 2", FactorSection::kAnalysedWithin, "Age", 2, {}},
      {"Age 2 x y", FactorSection::kAnalysedBetween, "Age", 2, {}},
      // Without a blank the whole line is the level-count word.
      {"12", FactorSection::kWithin, "", 12, {}},
      // A tab is not a separator but a blank-or-tab prefix converts.
      {"Age \t3", FactorSection::kWithin, "Age", 3, {}},
  };
  for (const FactorCase& c : cases) {
    // Puts the input line into the report of a failure, since all cases share the same
    // expectations.
    SCOPED_TRACE(c.line);
    RawFactor factor = ParseFactorLine(c.line, c.section);
    EXPECT_EQ(factor.name, c.name);
    EXPECT_EQ(factor.levels, c.levels);
    EXPECT_EQ(factor.codes, c.codes);
  }
}

// Ninety characters before the blank: the first 80 are stored, and the count 2 behind the blank
// must still be found, or the call would throw.
TEST(ParseFactorLine, KeepsTheFirstEightyCharactersOfTheName) {
  std::string name(90, 'n');
  EXPECT_EQ(ParseFactorLine(name + " 2", FactorSection::kWithin).name, std::string(80, 'n'));
}

// A faulty line, its section and the one message expected; the closing bar is added at the
// comparison.
struct FactorErrorCase {
  const char* line;
  FactorSection section;
  const char* message;
};

// The cases cover the three conversions in the order the parser makes them: level count, number of
// codes, then each code. "Age" without a blank is all level word, so its message ends with no
// name.
TEST(ParseFactorLine, FormatErrorsNameTheFactor) {
  const FactorErrorCase cases[] = {
      {"Age  3", FactorSection::kBetween,
       "ERROR: In str to num on levels for between factor - Age"},
      {"Age ", FactorSection::kBetween, "ERROR: In str to num on levels for between factor - Age"},
      {"Age 3x", FactorSection::kBetween,
       "ERROR: In str to num on levels for between factor - Age"},
      {"Age", FactorSection::kBetween, "ERROR: In str to num on levels for between factor - "},
      {"Age 4 1 1 2", FactorSection::kBetween,
       "ERROR: Wrong number of group translation codes for factor - Age"},
      // A single code followed by a blank is read as a code list.
      {"Age 2 1 ", FactorSection::kBetween,
       "ERROR: Wrong number of group translation codes for factor - Age"},
      {"Age 2 1  2", FactorSection::kBetween,
       "ERROR: Wrong number of group translation codes for factor - Age"},
      {"Age 2 1 x", FactorSection::kBetween,
       "ERROR: In str to num on group translation codes for factor - Age"},
      {"Time  3", FactorSection::kWithin,
       "ERROR: In str to num on levels for within factor - Time"},
      {"Time 4 1 1 2", FactorSection::kWithin,
       "ERROR: Wrong number of Within Ss translation codes for factor - Time"},
      {"Time 2 1 1.5", FactorSection::kWithin,
       "ERROR: In str to num on Within Ss translation codes for factor - Time"},
      {"Sex two", FactorSection::kAnalysedBetween,
       "ERROR: In str to num on levels for Between factor - Sex"},
      {"Time two", FactorSection::kAnalysedWithin,
       "ERROR: In str to num on levels for within factor - Time"},
  };
  for (const FactorErrorCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The status is compared together with the text, so a right message thrown with a wrong status
    // fails too.
    EXPECT_EQ(FailureOf([&] { ParseFactorLine(c.line, c.section); }),
              (std::pair<int, std::string>{kStatusConsoleFatal, std::string(c.message) + "|"}));
  }
}

// The text is converted whole from its fixed position, so a sign is accepted but a trailing blank
// is not.
TEST(ParseByGroupLine, ReadsTheTextTwoPlacesAfterTheColon) {
  EXPECT_EQ(ParseByGroupLine("By-Group: 4"), 4);
  EXPECT_EQ(ParseByGroupLine("By-Group: 0"), 0);
  EXPECT_EQ(ParseByGroupLine("By-Group: -2"), -2);
  EXPECT_EQ(ParseByGroupLine("no colon here"), 0);
  EXPECT_EQ(ParseByGroupLine(""), 0);
  // Shared by every faulty line below: the message has no part that depends on the input.
  const std::pair<int, std::string> error = {kStatusConsoleFatal,
                                             "ERROR: In str to num for ByGroup.|"};
  // "By-Group:4" fails because the value is read from two places after the colon, which is already
  // past the 4; "By-Group:" ends even before that place.
  for (const char* line :
       {"By-Group:4", "By-Group: 4 ", "By-Group:", "By-Group: ", "By-Group: x"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(FailureOf([&] { ParseByGroupLine(line); }), error);
  }
}

// The first word is not looked at, so "anything" serves as well as "DVs". The number of codes is
// checked before any is converted, and two blanks in a row add an empty word: "1  2" counts as
// three.
TEST(ParseDvTranslationLine, ReadsOneCodePerValueOfALine) {
  EXPECT_EQ(ParseDvTranslationLine("DVs", 4), std::vector<int32_t>{});
  EXPECT_EQ(ParseDvTranslationLine("DVs ", 4), std::vector<int32_t>{});
  EXPECT_EQ(ParseDvTranslationLine("DVs 1 1 2 2", 4), (std::vector<int32_t>{1, 1, 2, 2}));
  EXPECT_EQ(ParseDvTranslationLine("anything 1 -1", 2), (std::vector<int32_t>{1, -1}));
  // Unlike a factor line, a single code is a translation.
  EXPECT_EQ(ParseDvTranslationLine("DVs 1", 1), std::vector<int32_t>{1});
  EXPECT_EQ(FailureOf([] { ParseDvTranslationLine("DVs 1 1 2", 4); }),
            (std::pair<int, std::string>{1, "ERROR: Wrong number of DV translation codes.|"}));
  EXPECT_EQ(FailureOf([] { ParseDvTranslationLine("DVs 1  2", 2); }),
            (std::pair<int, std::string>{1, "ERROR: Wrong number of DV translation codes.|"}));
  EXPECT_EQ(FailureOf([] { ParseDvTranslationLine("DVs 1 one", 2); }),
            (std::pair<int, std::string>{1, "ERROR: In str to num on DV translation codes.|"}));
}

// A trailing blank after the name is the same as no transformation. The word may be a name in any
// case or a number: "ln(x+1)" gives code 8 and "12" gives 12.
TEST(ParseDvLine, NameAndTransformation) {
  StringConsole console;
  DvLine plain = ParseDvLine("Errors", console);
  EXPECT_EQ(plain.name, "Errors");
  EXPECT_FALSE(plain.has_transformation);
  DvLine trailing = ParseDvLine("Errors ", console);
  EXPECT_EQ(trailing.name, "Errors");
  EXPECT_FALSE(trailing.has_transformation);
  DvLine logged = ParseDvLine("RT ln(x+1)", console);
  EXPECT_EQ(logged.name, "RT");
  EXPECT_TRUE(logged.has_transformation);
  EXPECT_EQ(logged.transformation_code, 8);
  DvLine shifted = ParseDvLine("RT 12", console);
  EXPECT_EQ(shifted.transformation_code, 12);
  // One console served all four lines, so this shows that none of them, known words included,
  // brought a warning.
  EXPECT_EQ(console.err, "");
}

// An unknown word is not an error: the line is still returned with its name, and the two warning
// lines go to the error stream. The word appears as "LOG" because it is put in upper case before
// the lookup.
TEST(ParseDvLine, UnknownWordWarnsAndMeansNoTransformation) {
  StringConsole console;
  DvLine dv = ParseDvLine("RT log", console);
  EXPECT_EQ(dv.name, "RT");
  EXPECT_EQ(dv.transformation_code, 0);
  EXPECT_EQ(console.err,
            "WARNING: Unkown transformation name - NO transformation assumed.\n"
            "DSTR IS: LOG\n");
}

// The driver's rules: blanks before a word are passed over, names have at
// most 12 characters, and any text after a data section's level count is
// codes. Each fault halts with its fixed message (status 1).
TEST(ParseDriverFactorLine, FaultsHaltWithTheirMessages) {
  // The reason is the last line of the halt alone; the comparison puts the fixed heading before
  // it.
  struct Case {
    bool data_section;
    const char* line;
    const char* reason;
  };
  // The first case runs out of words at the fourth code, hence the empty quotes. "Age" and "Age "
  // fail alike, as both leave an empty count word, and -2 is refused before any code is read.
  const Case cases[] = {
      {true, "Age 4 1 1 2", "Illegal level assignment \"\" in TranslateableFactor.ReadFromLGF"},
      {true, "Age 4 1 x 2 2", "Illegal level assignment \"x\" in TranslateableFactor.ReadFromLGF"},
      {true, "Age 2 1.5 2", "Illegal level assignment \"1.5\" in TranslateableFactor.ReadFromLGF"},
      {true, "Age", "Error reading number of levels for factor Age"},
      {false, "Age", "Error reading number of levels for factor Age"},
      {false, "Age ", "Error reading number of levels for factor Age"},
      {true, "Age three", "Error reading number of levels for factor Age"},
      {false, "Age 3x", "Error reading number of levels for factor Age"},
      {false, "", "Error reading number of levels for factor "},
      {false, "ABCDEFGHIJKLM 2", "Factor name ABCDEFGHIJKLM is too long!"},
      {true, "Age -2 1 1", "Sought to create ODAIntObj with fewer than zero elements."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(
        FailureOf([&] { ParseDriverFactorLine(c.line, c.data_section, nullptr); }),
        (std::pair<int, std::string>{kStatusConsoleFatal, "Halting with error-code 1, because:|" +
                                                              std::string(c.reason) + "|"}));
  }
}

// The codes' table was once made before the codes were read: its limits
// still come first, with the bounded integer allocator's lines.
TEST(ParseDriverFactorLine, ACodeTableBeyondTheIntegerAllocatorsLimitHalts) {
  // The count is one above the limit and the single code would not suffice for it; the allocator's
  // lines show that the limit is checked before the codes. These lines come without the "Halting
  // with error-code" heading.
  EXPECT_EQ(
      FailureOf([] { ParseDriverFactorLine("Age 1000000001 1", true, nullptr); }),
      (std::pair<int, std::string>{kStatusConsoleFatal,
                                   "Requested 1000000001 integers but max available is 1000000000|"
                                   "HALTING! -- Structure too big|IntArAlloc|"}));
}

// Doubled and trailing blanks change nothing under the driver's rules, in contrast to
// ParseFactorLine, where "Age  4" fails.
TEST(ParseDriverFactorLine, DataSectionLinesWithAndWithoutCodes) {
  struct Case {
    const char* line;
    int32_t levels;
    std::vector<int32_t> codes;
    // The value LargestCode must return: 0 for a factor without codes and for a list without a
    // positive one, such as 0 -1 0.
    int32_t largest_code;
  };
  const Case cases[] = {
      {"Age 3", 3, {}, 0},
      {"Age 3 ", 3, {}, 0},
      {"Age 4 1 1 2 2", 4, {1, 1, 2, 2}, 2},
      {"Age  4  1  1 2 2", 4, {1, 1, 2, 2}, 2},
      {"Age 2 1 2 3 4", 2, {1, 2}, 2},  // codes beyond the raw levels are ignored
      {"Age 3 0 -1 0", 3, {0, -1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const RawFactor f = ParseDriverFactorLine(c.line, true, nullptr);
    EXPECT_EQ(f.name, "Age");
    EXPECT_EQ(f.levels, c.levels);
    EXPECT_EQ(f.codes, c.codes);
    EXPECT_EQ(f.LargestCode(), c.largest_code);
  }
}

// The four words after the count would not fit its 2 levels, but outside the data section they are
// neither read nor counted. The console is passed so that its silence can be checked.
TEST(ParseDriverFactorLine, AnalysedSectionLineReadsNameAndCountOnly) {
  StringConsole console;
  const RawFactor f = ParseDriverFactorLine("Age 2 1 1 2 2", false, &console);
  EXPECT_EQ(f.name, "Age");
  EXPECT_EQ(f.levels, 2);
  EXPECT_FALSE(f.HasCodes());
  EXPECT_EQ(console.out, "") << "only the data section's lines are traced";
}

// The longest name allowed; one character more is refused in the fault cases above.
TEST(ParseDriverFactorLine, TwelveCharacterNameIsAccepted) {
  EXPECT_EQ(ParseDriverFactorLine("ABCDEFGHIJKL 2", false, nullptr).name, "ABCDEFGHIJKL");
}

// The trace is written before the codes are read and gives the raw level count: 3 for Time,
// although its codes 1 1 2 make two levels.
TEST(ParseDriverFactorLine, TraceTellsWhetherATranslationWasFound) {
  StringConsole console;
  ParseDriverFactorLine("Side 2", true, &console);
  ParseDriverFactorLine("Time 3 1 1 2", true, &console);
  EXPECT_EQ(console.out,
            "Found NO translation of factor Side with NRawLevels = 2\n"
            "Found translation of factor Time with NRawLevels = 3\n");
}

}  // namespace

}  // namespace anova
