// The F and p of a line of the final table in its edge cases.
#include "driver/final_results.h"

#include <gtest/gtest.h>

#include "driver/backup_results.h"
#include "driver/driver_test_util.h"
#include "support/f_tail.h"

namespace {

TEST(FinalResults, LinesOfTheFinalTable) {
  StringConsole console;
  Trace trace(console, false);
  auto file = TextReader::FromText(BackupText(MeansBackup()), "m.FBK");
  const BackupResults b = ReadFromFBK(*file, trace);
  const ANOVADesign& d = b.design;
  FinalResults r{b.SourceDF, b.SourceMS, b.ErrorDF, b.ErrorMS, RealMatrix()};
  // Sums of squares and pooled error sums, as the combination leaves them.
  r.SourceSS(1, 1) = 50;  // Mean, df 1
  r.SourceSS(2, 1) = 12;  // T, df 2
  r.SourceSS(3, 1) = 7;   // G, df 1
  r.SourceSS(4, 1) = 0;   // GT, df 2
  r.ErrorSS(1, 1) = 10;   // Ss, df 2
  r.ErrorSS(2, 1) = 0;    // T*Ss, df 4
  r.PValues = ComputeTests(d, r);

  ANOVALine line = ComputeLine(d, r, 1, 1);
  EXPECT_EQ(line.name, "Mean");
  EXPECT_EQ(line.error_term, 1);
  EXPECT_EQ(line.df, 1);
  EXPECT_EQ(line.dfe, 2);
  EXPECT_EQ(line.ms, 50);
  EXPECT_EQ(line.mse, 5);
  EXPECT_EQ(line.f, 10);
  EXPECT_DOUBLE_EQ(line.p, FUpperTail(10, 1, 2));
  EXPECT_NEAR(line.p, 0.0871290708, 1e-9);  // 1 - sqrt(10/12) by the F(1, 2) closed form

  line = ComputeLine(d, r, 2, 1);  // positive MS over a zero error MS
  EXPECT_EQ(line.error_term, 2);
  EXPECT_EQ(line.ms, 6);
  EXPECT_EQ(line.mse, 0);
  EXPECT_EQ(line.f, 1000);
  EXPECT_LT(line.p, 1e-5);

  line = ComputeLine(d, r, 4, 1);  // both zero
  EXPECT_EQ(line.f, 0);
  EXPECT_EQ(line.p, 1);

  r.SourceDF[3] = 0;  // a source without degrees of freedom
  r.PValues = ComputeTests(d, r);
  line = ComputeLine(d, r, 3, 1);
  EXPECT_EQ(line.ms, 0);
  EXPECT_EQ(line.f, 0);
  EXPECT_EQ(line.p, 1);
}

}  // namespace
