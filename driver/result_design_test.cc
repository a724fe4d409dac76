// The result tables: reading a backup file, and the F and p of a line of
// the final table in its edge cases.
#include "driver/result_design.h"

#include <gtest/gtest.h>

#include "driver/driver_test_util.h"
#include "support/f_tail.h"
#include "testing/catch_fatal.h"

namespace {

TEST(ResultDesign, ReadsABackupFileIntoItsTables) {
  StringConsole console;
  Trace trace(console, false);
  ResultDesign d(trace);
  auto file = TextReader::FromText(BackupText(MeansBackup()), "m.FBK");
  d.ReadFromFBK(*file);
  EXPECT_EQ(d.NBetween, 1);
  EXPECT_EQ(d.NWithin, 1);
  EXPECT_EQ(d.BetweenFactors[1].Name, "Group");
  EXPECT_EQ(d.WithinFactors[1].Name, "Time");
  EXPECT_EQ(d.NGroups, 2);
  EXPECT_EQ(d.NWithinConditions, 3);
  EXPECT_EQ(d.NExptlSources, 4);
  EXPECT_EQ(d.NErrorTerms, 2);
  EXPECT_EQ(d.NDVs, 1);
  EXPECT_EQ(d.DVNames[1], "RT          ");
  EXPECT_EQ(d.SourceName(2), "T");
  EXPECT_EQ(d.SourceName(3), "G");
  EXPECT_EQ(d.SourceDF[2], 2);
  EXPECT_EQ(d.SourceDF[4], 2);
  EXPECT_EQ(d.ErrorDF[2], 4);
  EXPECT_EQ(d.CellMeans(6, 1), 6.5);
  EXPECT_EQ(d.SourceSS(1, 1), 100);
  EXPECT_EQ(d.SourceSS(4, 1), 0.5);
  EXPECT_EQ(d.ErrorSS(1, 1), 0);
  EXPECT_EQ(d.PValues(3, 1), 0.003);
}

TEST(ResultDesign, ABackupFileThatContradictsItselfIsRefused) {
  StringConsole console;
  Trace trace(console, false);
  ResultDesign d(trace);
  FakeBackup b = MeansBackup();
  std::string text = BackupText(b);
  // Levels that give 9 cells where the counts line says 6.
  text.replace(text.find("\r\n 3 2\r\n"), 8, "\r\n 3 3\r\n");
  auto file = TextReader::FromText(text, "m.FBK");
  Fatal fatal = CatchFatal([&] { d.ReadFromFBK(*file); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{
                             "m.FBK: the backup file's level counts give 9 cells, its counts line "
                             "6."}));
  EXPECT_EQ(fatal.status, kStatusIoFailure);
}

TEST(ResultDesign, LinesOfTheFinalTable) {
  StringConsole console;
  Trace trace(console, false);
  ResultDesign d(trace);
  auto file = TextReader::FromText(BackupText(MeansBackup()), "m.FBK");
  d.ReadFromFBK(*file);
  // Sums of squares and pooled error sums, as the combination leaves them.
  d.SourceSS(1, 1) = 50;  // Mean, df 1
  d.SourceSS(2, 1) = 12;  // T, df 2
  d.SourceSS(3, 1) = 7;   // G, df 1
  d.SourceSS(4, 1) = 0;   // GT, df 2
  d.ErrorSS(1, 1) = 10;   // Ss, df 2
  d.ErrorSS(2, 1) = 0;    // T*Ss, df 4
  d.ComputeTests();

  ANOVALine line = d.ComputeLine(1, 1);
  EXPECT_EQ(line.name, "Mean");
  EXPECT_EQ(line.error_term, 1);
  EXPECT_EQ(line.df, 1);
  EXPECT_EQ(line.dfe, 2);
  EXPECT_EQ(line.ms, 50);
  EXPECT_EQ(line.mse, 5);
  EXPECT_EQ(line.f, 10);
  EXPECT_DOUBLE_EQ(line.p, FUpperTail(10, 1, 2));
  EXPECT_NEAR(line.p, 0.0871290708, 1e-9);  // 1 - sqrt(10/12) by the F(1, 2) closed form

  line = d.ComputeLine(2, 1);  // positive MS over a zero error MS
  EXPECT_EQ(line.error_term, 2);
  EXPECT_EQ(line.ms, 6);
  EXPECT_EQ(line.mse, 0);
  EXPECT_EQ(line.f, 1000);
  EXPECT_LT(line.p, 1e-5);

  line = d.ComputeLine(4, 1);  // both zero
  EXPECT_EQ(line.f, 0);
  EXPECT_EQ(line.p, 1);

  d.SourceDF[3] = 0;  // a source without degrees of freedom
  d.ComputeTests();
  line = d.ComputeLine(3, 1);
  EXPECT_EQ(line.ms, 0);
  EXPECT_EQ(line.f, 0);
  EXPECT_EQ(line.p, 1);
}

TEST(ResultDesign, AllocateTracesItsCountsInDebugMode) {
  StringConsole console;
  Trace trace(console, true);
  ResultDesign d(trace);
  auto file = TextReader::FromText(BackupText(MeansBackup()), "m.FBK");
  d.ReadFromFBK(*file);
  EXPECT_EQ(console.out,
            "Start ALLOCATE with NGroups, NWithinConditions, NExptlSources, NErrorTerms = 2 3 4 "
            "2\n");
}

}  // namespace
