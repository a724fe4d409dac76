// Both programs' ANOVA headings and rows, byte for byte as their tables
// have always printed them.
#include "support/anova_table.h"

#include <gtest/gtest.h>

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

}  // namespace
