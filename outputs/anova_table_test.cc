// Both programs' ANOVA headings and rows, byte for byte as their tables
// have always printed them.
#include "outputs/anova_table.h"

#include <gtest/gtest.h>

namespace anova {

namespace {

TEST(AnovaHeading, BothLayouts) {
  EXPECT_EQ(AnovaHeading(kAnvelAnovaLayout),
            "Source        df         MS    dfe        MSe          F      P    G-G P");
  EXPECT_EQ(AnovaHeading(kTriskAnovaLayout),
            "Source        df        MS    dfe       MSe          F      P    G-G P");
}

TEST(AnovaRowText, EngineRowsWithAndWithoutAnAdjustedP) {
  AnovaRow row{"Trial       ", 2, 32.311, 16, 1.393, 23.196, 0.0004, 0.0003, "***"};
  EXPECT_EQ(AnovaRowText(kAnvelAnovaLayout, row),
            "Trial          2       32.311   16       1.3930     23.196  0.000  0.000  ***");
  row = AnovaRow{"AS          ", 2, 2.5324, 24, 4.3008, 0.58882, 0.563, std::nullopt, ""};
  EXPECT_EQ(AnovaRowText(kAnvelAnovaLayout, row),
            "AS             2       2.5324   24       4.3008    0.58882  0.563         ");
  // A label that fills its 12 columns gets no blank after it; the letters
  // of 12 factors come with theirs.
  row.label = "Abcdefghijkl";
  EXPECT_EQ(AnovaRowText(kAnvelAnovaLayout, row).substr(0, 16), "Abcdefghijkl   2");
  row.label = "ABCDEFGHIJKL ";
  EXPECT_EQ(AnovaRowText(kAnvelAnovaLayout, row).substr(0, 17), "ABCDEFGHIJKL    2");
}

TEST(AnovaRowText, DriverRowsLeaveTheAdjustedPBlank) {
  const std::string nine(9, ' ');
  AnovaRow row{"Mean", 1, 21277.81, 12, 14.68238, 1449.207, 0.0000001, std::nullopt, "***"};
  EXPECT_EQ(AnovaRowText(kTriskAnovaLayout, row),
            "Mean           1     21277.8   12      14.682    1449.2  0.000" + nine + "***");
  // A label as long as its column is followed by one blank.
  row = AnovaRow{"ABCDEFGHIJKLM", 1, 150, 5, 12.5, 12, 0.0099, std::nullopt, "***"};
  EXPECT_EQ(AnovaRowText(kTriskAnovaLayout, row),
            "ABCDEFGHIJKLM    1      150.00    5      12.500    12.000  0.010" + nine + "***");
}

// Wide numbers push a row right; they once also ran into their neighbours
// ("640.19399996" for MS 640.19 and dfe 399996, "1.457112543344.9" for MSe
// 1.4571 and F 12543344.9). Only a field that would touch gains a blank.
TEST(AnovaRowText, WideFieldsNeverRunTogether) {
  struct Case {
    const char* name;
    const AnovaLayout& layout;
    AnovaRow row;
    std::string expected;
  };
  const std::string nine(9, ' ');
  const Case cases[] = {
      {"engine: a dfe of six digits", kAnvelAnovaLayout,
       AnovaRow{"T           ", 2, 640.19, 399996, 1.5, 426.79, 0.0001, 0.0002, "***"},
       "T              2       640.19 399996       1.5000     426.79  0.000  0.000  ***"},
      {"engine: a label filling its column, then a df of four digits", kAnvelAnovaLayout,
       AnovaRow{"Presentation", 1000, 5.5, 11000, 2.5, 2.2, 0.0001, 0.0002, "***"},
       "Presentation 1000       5.5000 11000       2.5000     2.2000  0.000  0.000  ***"},
      {"engine: an MS wider than its field, then a dfe of five digits", kAnvelAnovaLayout,
       AnovaRow{"Mean        ", 1, 12345678901.5, 10000, 2.5, 10000, 0, std::nullopt, "***"},
       "Mean           1 12345678901.5 10000       2.5000    10000.0  0.000         ***"},
      {"driver: an F filling its field after the MSe", kTriskAnovaLayout,
       AnovaRow{"G", 2, 18277.4, 12, 1.4571, 12543344.9, 0, std::nullopt, "***"},
       "G              2     18277.4   12      1.4571 12543344.9  0.000" + nine + "***"},
      {"driver: an MS filling its field after the df", kTriskAnovaLayout,
       AnovaRow{"G", 2, 1234567890.1, 12, 14.5, 85142.6, 0, std::nullopt, "***"},
       "G              2 1234567890.1   12      14.500   85142.6  0.000" + nine + "***"},
      {"driver: a dfe of six digits", kTriskAnovaLayout,
       AnovaRow{"T", 2, 640.19, 399996, 1.5, 426.79, 0.0001, std::nullopt, "***"},
       "T              2      640.19 399996      1.5000    426.79  0.000" + nine + "***"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnovaRowText(c.layout, c.row), c.expected) << c.name;
  }
}

}  // namespace

}  // namespace anova
