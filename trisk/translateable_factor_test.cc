// One factor line of a log-file section, read and written.
#include "trisk/translateable_factor.h"

#include <gtest/gtest.h>

#include "base/console.h"
#include "testing/catch_fatal.h"
#include "trisk/driver_test_util.h"

namespace anova {

namespace {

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
    TranslateableFactor f(true);
    f.ReadFromLGF(c.line, trace);
    EXPECT_EQ(f.Name, "Age");
    EXPECT_EQ(f.TransType, c.trans_type);
    EXPECT_EQ(f.NRawLevels, c.raw);
    EXPECT_EQ(f.NLevels, c.raw);
    EXPECT_EQ(f.NTransLevels, c.trans);
    for (size_t i = 0; i < c.codes.size(); ++i)
      EXPECT_EQ(f.TransCodes[static_cast<int32_t>(i + 1)], c.codes[i]);
  }
  EXPECT_EQ(console.out, "");
}

TEST(TranslateableFactor, AnalysedSectionLineReadsNameAndCountOnly) {
  StringConsole console;
  TranslateableFactor f(false);
  f.ReadFromLGF("Age 2 1 1 2 2", Trace(console, true));
  EXPECT_EQ(f.Name, "Age");
  EXPECT_EQ(f.NLevels, 2);
  EXPECT_EQ(f.TransType, 0);
  EXPECT_EQ(f.WriteToLGF(), "Age 2");
  EXPECT_EQ(console.out, "");
}

TEST(TranslateableFactor, FaultsHaltWithTheirMessages) {
  StringConsole console;
  Trace trace(console, false);
  struct Case {
    bool translateable;
    const char* line;
    const char* reason;
  };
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
    TranslateableFactor f(c.translateable);
    Fatal fatal = CatchFatal([&] { f.ReadFromLGF(c.line, trace); });
    EXPECT_EQ(fatal.lines, Halt(c.reason));
    EXPECT_EQ(fatal.status, kStatusConsoleFatal);
  }
}

TEST(TranslateableFactor, TwelveCharacterNameIsAccepted) {
  StringConsole console;
  TranslateableFactor f(false);
  f.ReadFromLGF("ABCDEFGHIJKL 2", Trace(console, false));
  EXPECT_EQ(f.Name, "ABCDEFGHIJKL");
}

TEST(TranslateableFactor, DebugModeTellsWhetherATranslationWasFound) {
  StringConsole console;
  Trace trace(console, true);
  TranslateableFactor plain(true), coded(true);
  plain.ReadFromLGF("Side 2", trace);
  coded.ReadFromLGF("Time 3 1 1 2", trace);
  EXPECT_EQ(console.out,
            "Found NO translation of factor Side with NRawLevels = 2\n"
            "Found translation of factor Time with NRawLevels = 3\n");
}

TEST(TranslateableFactor, WritesAndCopiesItsLine) {
  StringConsole console;
  TranslateableFactor coded(true);
  coded.ReadFromLGF("Time 3 1 1 2", Trace(console, false));
  EXPECT_EQ(coded.WriteToLGF(), "Time 3 1 1 2");
  TranslateableFactor copy(false);
  copy.CopyFrom(coded);
  EXPECT_EQ(copy.WriteToLGF(), "Time 3 1 1 2");
  EXPECT_EQ(copy.NTransLevels, 2);
  coded.TransCodes[1] = 5;
  EXPECT_EQ(copy.TransCodes[1], 1) << "the copy owns its codes";
  TranslateableFactor plain(false);
  plain.ReadFromLGF("Side 2", Trace(console, false));
  copy.CopyFrom(plain);
  EXPECT_EQ(copy.WriteToLGF(), "Side 2");
  EXPECT_EQ(copy.TransCodes.Count(), 0) << "a copy without translation holds no codes";
}

TEST(TranslateableFactor, UnknownTranslationTypeHalts) {
  TranslateableFactor f(true);
  f.TransType = 2;
  Fatal fatal = CatchFatal([&] { f.CountTransLevels(); });
  EXPECT_EQ(fatal.lines, Halt("Illegal translation type in CountTransLevels."));
}

}  // namespace

}  // namespace anova
