// Combining per-group analyses with a stand-in engine that leaves prepared
// backup files: pooled error terms, the group-means data set and log file,
// the scaled sums of squares and the stops of these stages.
#include "trisk/combine.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "statistics/f_tail.h"
#include "testing/catch_fatal.h"
#include "testing/test_files.h"
#include "trisk/group_runs.h"
#include "trisk/group_sizes.h"
#include "trisk/stage_test_fixture.h"

namespace anova {

namespace {

// A group's own analysis: within factor Time (3), sources Mean and Time,
// error terms Ss and T*Ss with the group's degrees of freedom.
FakeBackup GroupBackup(int n, std::vector<double> means, double ms_ss, double ms_tss) {
  // The dfs follow from the group size n: 2 and 4 for n = 3, 5 and 10 for n = 6.
  FakeBackup b;
  b.dv_names = {"RT"};
  b.factor_names = {"Time"};
  b.levels = {3};
  b.n_within = 1;
  b.source_df = {1, 2};
  b.error_df = {n - 1, 2 * (n - 1)};
  b.cell_means = {std::move(means)};
  // Sources come first, then error terms. The 50 and 5 and the p values below are fillers that
  // pooling does not read.
  b.mean_squares = {{50, 5, ms_ss, ms_tss}};
  b.p_values = {{0.01, 0.02}};
  return b;
}

// Runs the stages that come before pooling, with a hook in place of the engine that writes the
// backup files. The hook reads group1_, group2_ and means_ when a run happens, so a test must
// change the group backups before RunGroups, and means_ before GroupANOVA.
class Combine : public StageTest {
 protected:
  // Two groups of 3 and 6 subjects, Time (3) within, the DV log-transformed.
  void RunGroups(bool jkn = false) {
    Start(LogLines({"Group 2"}, {"Time 3"}, {"RT LNX"}, {"Group 2"}, {"Time 3"}),
          DataLines({3, 6}, 3, 1), false, jkn);
    // The first argument tells the runs apart: names ending in 1 and 2 are the groups' own
    // analyses, the one ending in g is the group-means run.
    runner_.on_run = [this](const std::vector<std::string>& args) {
      const std::string& name = args.at(0);
      if (name == "zzqwr1t1") WriteFile("zzqwr1t1.FBK", BackupText(group1_));
      if (name == "zzqwr1t2") WriteFile("zzqwr1t2.FBK", BackupText(group2_));
      if (name == "zzqwr1tg") {
        WriteFile("zzqwr1tg.FBK", BackupText(means_));
        WriteFile("zzqwr1tg.FPR", "         report\r\n");
      }
    };
    DriverState& s = state();
    const std::vector<int32_t> sizes = ReadSizes(s.DataFileName, study().data_file.NGroups);
    // The harmonic mean of 3 and 6 is 2 / (1/3 + 1/6) = 4.
    n_harmonic_ = ComputeNHarmonic(FinalGroupSizes(study(), sizes, s.trace), s.trace);
    // Leaves the group backup files behind, so Collect can be called only after this.
    IndivGrpANOVAs(s, study(), sizes, WriteSmallLGFFile(study(), s.trace, s.WorkDir));
    CheckResultTables(study().analysed, study().NDVs(), s.trace);
  }
  PooledErrors Collect() { return CollectIndivANOVAs(state(), study()); }
  // DoGroupANOVA receives a copy, so a test can pass the same pooled errors more than once.
  FinalResults GroupANOVA(const PooledErrors& pooled) {
    return DoGroupANOVA(state(), study(), pooled, n_harmonic_);
  }

  double n_harmonic_ = 0;

  // The last two arguments are the mean squares of the error terms Ss and T*Ss.
  FakeBackup group1_ = GroupBackup(3, {1, 2, 3}, 3, 0.5);
  FakeBackup group2_ = GroupBackup(6, {4, 5, 6.5}, 2, 1);
  FakeBackup means_ = MeansBackup({0, 0, 0, 0});
};

// Follows hand-computed numbers through both stages: the pooled error terms, the scaled source
// sums and the p values.
TEST_F(Combine, PoolsErrorTermsAndScalesSourcesByTheHarmonicMean) {
  RunGroups(true);
  EXPECT_EQ(n_harmonic_, 4);
  // Drops the output of the earlier stages, so that the next check sees only what Collect prints.
  console_.out.clear();
  const PooledErrors pooled = Collect();
  // Three of the five dots belong to the message, and the other two stand for the two groups.
  EXPECT_EQ(console_.out, "Accumulating separate ANOVAs across groups.....\n");
  EXPECT_EQ(pooled.ErrorDF, (std::vector<int32_t>{2 + 5, 4 + 10}));
  // Error term 1 pools to 6 + 10 = 16 on 7 df, and error term 2 to 2 + 10 = 12 on 14 df.
  EXPECT_EQ(pooled.ErrorSS(1, 1), 3 * 2 + 2 * 5);
  EXPECT_EQ(pooled.ErrorSS(2, 1), 0.5 * 4 + 1 * 10);
  const double means[] = {1, 2, 3, 4, 5, 6.5};
  for (int32_t row = 1; row <= 6; ++row) EXPECT_EQ(pooled.CellMeans(row, 1), means[row - 1]);

  const FinalResults fd = GroupANOVA(pooled);
  // (NHarmonic / 2) x MS x df of the group-means run.
  EXPECT_EQ(fd.SourceSS(1, 1), 2 * 100 * 1);
  // The leading 2 is 4 / 2, half the harmonic mean: MS 10 on 2 df becomes 40.
  EXPECT_EQ(fd.SourceSS(2, 1), 2 * 10 * 2);
  EXPECT_EQ(fd.SourceSS(3, 1), 2 * 20 * 1);
  EXPECT_EQ(fd.SourceSS(4, 1), 2 * 0.5 * 2);
  EXPECT_EQ(fd.SourceDF.at(3), 2);
  // Sources 1 and 3 are tested against error term 1, sources 2 and 4 against error term 2. F
  // divides mean squares: for source 2 that is 40 / 2 = 20 over 12 / 14.
  EXPECT_DOUBLE_EQ(fd.PValues(1, 1), FUpperTail(200 / (16.0 / 7), 1, 7));
  EXPECT_DOUBLE_EQ(fd.PValues(2, 1), FUpperTail(20 / (12.0 / 14), 2, 14));
  EXPECT_DOUBLE_EQ(fd.PValues(3, 1), FUpperTail(40 / (16.0 / 7), 1, 7));
  EXPECT_DOUBLE_EQ(fd.PValues(4, 1), FUpperTail(1 / (12.0 / 14), 2, 14));

  // "-jkn" reaches the per-group runs only.
  ASSERT_EQ(runner_.runs.size(), 3u);
  EXPECT_EQ(runner_.runs[0].at(3), "-jkn");
  // The third run is the group-means run, after one run per group.
  EXPECT_EQ(runner_.runs[2],
            (std::vector<std::string>{"zzqwr1tg", "zzqwr1tg", "zzqwr1tg", "-trisk"}));
}

// The header gives 2 groups, 3 conditions and 1 DV. Each record is the label followed by one line
// per condition, and both copies of group 1 come before those of group 2.
TEST_F(Combine, GroupMeansDataSetHoldsEachMeanProfileTwice) {
  RunGroups();
  GroupANOVA(Collect());
  const std::string g1 =
      "**\r\n  1.000000000000000E+000\r\n  2.000000000000000E+000\r\n"
      "  3.000000000000000E+000\r\n";
  const std::string g2 =
      "**\r\n  4.000000000000000E+000\r\n  5.000000000000000E+000\r\n"
      "  6.500000000000000E+000\r\n";
  EXPECT_EQ(ReadFile("zzqwr1tg.RPT"), " 2 3 1\r\n" + g1 + g1 + g2 + g2);
}

TEST_F(Combine, GroupMeansAreNotTransformedASecondTime) {
  // The per-group runs transform the raw data ("RT LNX"); the group means
  // are already transformed, so their log file names the DV alone.
  RunGroups();
  // Index 7 is the DV line: the data section's title, the factor lines, the By-Group line and the
  // DVs heading come before it.
  EXPECT_EQ(FileLines("zzqwr1t1.LGF").at(7), "RT LNX");
  GroupANOVA(Collect());
  // By-Group is 2 because each mean profile is written twice, not because of the real group sizes
  // 3 and 6.
  EXPECT_EQ(FileLines("zzqwr1tg.LGF"),
            (std::vector<std::string>{"Data File:", "1 Between Ss Factor(s)", "Group 2",
                                      "By-Group: 2", "1 Within Ss Factor(s)", "Time 3", "DVs", "RT",
                                      "ANOVA:", "1 Between Ss Factor(s)", "Group 2",
                                      "1 Within Ss Factor(s)", "Time 3"}));
}

TEST_F(Combine, AMissingGroupBackupFileStops) {
  RunGroups();
  // Removed after the runs, so group 1 is still read normally and the stop comes at group 2.
  std::filesystem::remove("zzqwr1t2.FBK");
  Fatal fatal = CatchFatal([&] { Collect(); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{"Input file zzqwr1t2.FBK not found."}));
  EXPECT_EQ(fatal.status, kStatusInputError);
}

// Covers both callers of the count check: first a group's backup file, then that of the
// group-means run.
TEST_F(Combine, BackupFilesThatDoNotFitTheFinalDesignAreRefused) {
  // The extra factor Side gives 3 x 2 = 6 cells and 4 sources. The file agrees with itself, so
  // ReadFromFBK accepts it and the comparison with the final design is what refuses it.
  group2_.factor_names = {"Time", "Side"};
  group2_.levels = {3, 2};
  group2_.n_within = 2;
  group2_.source_df = {1, 2, 1, 2};
  group2_.error_df = {5, 10, 5, 10};
  group2_.cell_means = {{1, 2, 3, 4, 5, 6}};
  group2_.mean_squares = {{1, 1, 1, 1, 1, 1, 1, 1}};
  group2_.p_values = {{1, 1, 1, 1}};
  RunGroups();
  Fatal fatal = CatchFatal([&] { Collect(); });
  EXPECT_EQ(fatal.lines,
            (std::vector<std::string>{
                "The backup file zzqwr1t2.FBK does not fit the design of the \"ANOVA:\" section: "
                "it holds 4 source(s), 4 error term(s), 6 cell(s) and 1 DV(s) where 2, 2, 3 and 1 "
                "were expected."}));
  EXPECT_EQ(fatal.status, kStatusInputError);

  // Puts back a fitting group 2, so that pooling succeeds and the second DV in means_ is what
  // causes the stop.
  group2_ = GroupBackup(6, {4, 5, 6.5}, 2, 1);
  means_.dv_names = {"RT", "Acc"};
  means_.cell_means.push_back(means_.cell_means[0]);
  means_.mean_squares.push_back(means_.mean_squares[0]);
  means_.p_values.push_back(means_.p_values[0]);
  RunGroups();
  const PooledErrors pooled = Collect();
  fatal = CatchFatal([&] { GroupANOVA(pooled); });
  EXPECT_EQ(fatal.lines,
            (std::vector<std::string>{
                "The backup file zzqwr1tg.FBK does not fit the design of the \"ANOVA:\" section: "
                "it holds 4 source(s), 2 error term(s), 6 cell(s) and 2 DV(s) where 4, 2, 6 and 1 "
                "were expected."}));
}

TEST_F(Combine, AGroupMeansRunThatCannotStartStops) {
  RunGroups();
  const PooledErrors pooled = Collect();
  // Set after the group runs and Collect have succeeded, so the failure hits only the group-means
  // run. ENOENT is the error 2 in the message.
  runner_.outcome = ChildOutcome{.start_error = ENOENT};
  Fatal fatal = CatchFatal([&] { GroupANOVA(pooled); });
  EXPECT_EQ(fatal.lines,
            (std::vector<std::string>{"Error 2 encountered running anvel on group means.",
                                      "trisk could not start fake-anvel: No such file or "
                                      "directory. Put anvel beside trisk or in a directory of "
                                      "PATH."}));
  EXPECT_EQ(fatal.status, kStatusInputError);
  // Now the program starts but returns 1, which gives a different message and the child-failed
  // status instead of the input-error one.
  runner_.outcome = ChildOutcome{.start_error = 0, .exited = true, .exit_status = 1};
  fatal = CatchFatal([&] { GroupANOVA(pooled); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{"trisk: the run of anvel on group means "
                                                   "(zzqwr1tg) ended with exit status 1; trisk "
                                                   "stops."}));
  EXPECT_EQ(fatal.status, kStatusChildFailed);
}

}  // namespace

}  // namespace anova
