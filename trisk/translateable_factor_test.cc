// One factor of the driver's design objects, from its log-file line as
// design/ reads it, and its line written back. The line's own faults are
// tested with the grammar, in design/log_line_grammar_test.cc.
#include "trisk/translateable_factor.h"

#include <gtest/gtest.h>

#include "base/console.h"
#include "design/log_line_grammar.h"
#include "testing/catch_fatal.h"
#include "trisk/driver_test_util.h"
#include "trisk/trace.h"

namespace anova {

namespace {

// Checks how a factor takes its fields from a parsed line, writes them back and copies them. The
// line tests pass text through ParseDriverFactorLine and give the result to the constructor with
// the same translateable flag; the last test sets a bad type by hand and catches the halt. Halt
// builds the two message lines expected from it.
std::vector<std::string> Halt(const std::string& reason) {
  return {"Halting with error-code 1, because:", reason};
}

TEST(TranslateableFactor, DataSectionLinesWithAndWithoutCodes) {
  StringConsole console;
  Trace trace(console, false);
  struct Case {
    const char* line;
    int32_t trans_type, raw, trans;
    std::vector<int32_t> codes;
  };
  // Each row holds the line, then the expected type, raw count, translated count and codes.
  // Without codes the translated count equals the raw one.
  const Case cases[] = {
      {"Age 3", 0, 3, 3, {}},
      {"Age 3 ", 0, 3, 3, {}},
      {"Age 4 1 1 2 2", 1, 4, 2, {1, 1, 2, 2}},
      {"Age  4  1  1 2 2", 1, 4, 2, {1, 1, 2, 2}},
      {"Age 2 1 2 3 4", 1, 2, 2, {1, 2}},  // codes beyond the raw levels are ignored
      {"Age 3 0 -1 0", 1, 3, 0, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TranslateableFactor f(ParseDriverFactorLine(c.line, true, trace.Sink()), true);
    EXPECT_EQ(f.Name, "Age");
    EXPECT_EQ(f.TransType, c.trans_type);
    EXPECT_EQ(f.NRawLevels, c.raw);
    EXPECT_EQ(f.NLevels, c.raw);
    EXPECT_EQ(f.NTransLevels, c.trans);
    // The expected list counts from 0 and TransCodes from 1; rows without codes skip the loop, so
    // TransCodes is not indexed for them.
    for (size_t i = 0; i < c.codes.size(); ++i)
      EXPECT_EQ(f.TransCodes[static_cast<int32_t>(i + 1)], c.codes[i]);
  }
  EXPECT_EQ(console.out, "");
}

TEST(TranslateableFactor, AnalysedSectionLineReadsNameAndCountOnly) {
  StringConsole console;
  // Only the first 2 is kept as the level count; the numbers after it neither become codes nor
  // come back in the written line.
  TranslateableFactor f(ParseDriverFactorLine("Age 2 1 1 2 2", false, &console), false);
  EXPECT_EQ(f.Name, "Age");
  EXPECT_EQ(f.NLevels, 2);
  EXPECT_EQ(f.TransType, 0);
  EXPECT_EQ(f.WriteToLGF(), "Age 2");
  EXPECT_EQ(console.out, "");
}

TEST(TranslateableFactor, WritesAndCopiesItsLine) {
  TranslateableFactor coded(ParseDriverFactorLine("Time 3 1 1 2", true, nullptr), true);
  EXPECT_EQ(coded.WriteToLGF(), "Time 3 1 1 2");
  TranslateableFactor copy(false);
  copy.CopyFrom(coded);
  EXPECT_EQ(copy.WriteToLGF(), "Time 3 1 1 2");
  EXPECT_EQ(copy.NTransLevels, 2);
  coded.TransCodes[1] = 5;
  EXPECT_EQ(copy.TransCodes[1], 1) << "the copy owns its codes";
  const TranslateableFactor plain(ParseDriverFactorLine("Side 2", false, nullptr), false);
  // Copying a plain factor over a coded one takes the type from 1 back to 0, so the old codes have
  // to go too.
  copy.CopyFrom(plain);
  EXPECT_EQ(copy.WriteToLGF(), "Side 2");
  EXPECT_EQ(copy.TransCodes.Count(), 0) << "a copy without translation holds no codes";
}

TEST(TranslateableFactor, UnknownTranslationTypeHalts) {
  TranslateableFactor f(true);
  // The constructors leave the type at 0 or set it to 1, so the halting branch is reached only by
  // setting the field directly.
  f.TransType = 2;
  Fatal fatal = CatchFatal([&] { f.CountTransLevels(); });
  EXPECT_EQ(fatal.lines, Halt("Illegal translation type in CountTransLevels."));
}

}  // namespace

}  // namespace anova
