// The per-group runs with a stand-in engine: the small log file, the work
// data files, the engine's argument lists and the stops of this stage.
#include "driver/group_runs.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "driver/group_sizes.h"
#include "driver/stage_test_fixture.h"

namespace {

// The labels of the subjects in a work data file.
std::vector<std::string> Labels(const std::string& path) {
  std::vector<std::string> labels;
  for (const std::string& line : FileLines(path)) {
    // A label starts in the first column, while the header and value lines start with a blank, so
    // one character tells them apart. The empty test must come first because it guards line[0].
    if (!line.empty() && line[0] == 'S') labels.push_back(line);
  }
  return labels;
}

class GroupRuns : public StageTest {
 protected:
  // The order matters: ComputeNHarmonic gathers the raw sizes that ReadSizes has stored, and
  // IndivGrpANOVAs later needs both those sizes and the name that WriteSmallLGFFile puts into the
  // state.
  void Prepare() {
    ReadSizes(state());
    ComputeNHarmonic(state());
    WriteSmallLGFFile(state());
  }
};

TEST_F(GroupRuns, SmallLogFileOfTheSideTimeExample) {
  // Side 2 by Time 3 makes the 6 raw conditions of the data. The codes 1 1 2 merge the first two
  // times, so the ANOVA section has Time 2 while the data section keeps all three levels and their
  // codes.
  Start(LogLines({"Group 3"}, {"Side 2", "Time 3 1 1 2"}, {"RT", "Errors"}, {"Group 3"},
                 {"Side 2", "Time 2"}),
        DataLines({2, 2, 2}, 6, 2));
  Prepare();
  EXPECT_EQ(state().SmallLGFName, "zzqwr1t1");
  EXPECT_EQ(FileLines("zzqwr1t1.LGF"),
            (std::vector<std::string>{
                "Data File:", "1 Between Ss Factor(s)", "Group 1", "By-Group: 0",
                "2 Within Ss Factor(s)", "Side 2", "Time 3 1 1 2", "DVs", "RT", "Errors",
                "ANOVA:", "0 Between Ss Factor(s)", "2 Within Ss Factor(s)", "Side 2", "Time 2"}));
  // "Data File:" is 10 characters long, so the first line end has to sit at offset 10.
  EXPECT_EQ(ReadFile("zzqwr1t1.LGF").find("\r\n"), 10u) << "lines end with CR LF";
}

TEST_F(GroupRuns, EveryGroupGetsItsSubjectsInFileOrderAndOneRun) {
  Start(LogLines({"Group 3"}, {"Time 2"}, {"Y"}, {"Group 3"}, {"Time 2"}),
        DataLines({3, 5, 4}, 2, 1));
  Prepare();
  // The assertions sit in the hook because they must hold at the moment the engine is called;
  // after the run they would prove nothing about the order.
  runner_.on_run = [](const std::vector<std::string>& args) {
    // The run's old outputs are gone before it starts.
    EXPECT_FALSE(Exists(args[0] + ".FBK"));
    EXPECT_FALSE(Exists(args[0] + ".FPR"));
  };
  // Leftovers of an earlier run, planted for group 2 only; the hook would find them if they were
  // still there when that group's run starts.
  WriteFile("zzqwr1t2.FBK", "stale");
  WriteFile("zzqwr1t2.FPR", "stale");
  // Drops whatever Prepare printed, so the exact comparison covers the runs alone.
  console_.out.clear();
  IndivGrpANOVAs(state());
  // Three dots belong to the message and three are progress dots, one per group; the line ends at
  // the last group.
  EXPECT_EQ(console_.out, "Performing ANOVAs on single groups......\n");
  EXPECT_EQ(Labels("zzqwr1t1.RPT"), (std::vector<std::string>{"S1", "S2", "S3"}));
  // Labels count through the whole file, so with sizes 3, 5 and 4 the second group starts at S4
  // and the third at S9.
  EXPECT_EQ(Labels("zzqwr1t2.RPT"), (std::vector<std::string>{"S4", "S5", "S6", "S7", "S8"}));
  EXPECT_EQ(Labels("zzqwr1t3.RPT"), (std::vector<std::string>{"S9", "S10", "S11", "S12"}));
  const std::vector<std::string> third = FileLines("zzqwr1t3.RPT");
  // The work file describes a single group with 2 conditions and 1 DV, whatever the group count of
  // the data file.
  EXPECT_EQ(third.at(0), " 1 2 1");
  EXPECT_EQ(third.at(1), "S9");
  EXPECT_EQ(third.at(2), "  9.110000000000000E+002");
  EXPECT_EQ(third.at(3), "  9.210000000000000E+002");
  ASSERT_EQ(runner_.runs.size(), 3u);
  // The second argument is the small log file written once under group 1's name and shared by
  // every run; the first and third are the group's own name.
  EXPECT_EQ(runner_.runs[1],
            (std::vector<std::string>{"zzqwr1t2", "zzqwr1t1", "zzqwr1t2", "-trisk"}));
}

TEST_F(GroupRuns, JknGoesToEveryPerGroupRun) {
  Start(LogLines({"Group 2"}, {"Time 2"}, {"Y"}, {"Group 2"}, {"Time 2"}), DataLines({2, 3}, 2, 1),
        false, true);
  Prepare();
  IndivGrpANOVAs(state());
  ASSERT_EQ(runner_.runs.size(), 2u);
  // IndivGrpANOVAs adds -jkn to its own arguments, so it stands before the -trisk that follows on
  // the way to the runner.
  EXPECT_EQ(runner_.runs[1],
            (std::vector<std::string>{"zzqwr1t2", "zzqwr1t1", "zzqwr1t2", "-jkn", "-trisk"}));
}

TEST_F(GroupRuns, TranslatedRawGroupsShareAWorkFile) {
  // The codes 1 1 2 send raw groups 1 and 2 to final group 1 and raw group 3 to final group 2.
  // With sizes 2, 1 and 3 each work file therefore gets three subjects.
  Start(LogLines({"Cond 3 1 1 2"}, {"Time 2"}, {"Y"}, {"Cond 2"}, {"Time 2"}),
        DataLines({2, 1, 3}, 2, 1));
  Prepare();
  IndivGrpANOVAs(state());
  EXPECT_EQ(Labels("zzqwr1t1.RPT"), (std::vector<std::string>{"S1", "S2", "S3"}));
  EXPECT_EQ(Labels("zzqwr1t2.RPT"), (std::vector<std::string>{"S4", "S5", "S6"}));
  EXPECT_EQ(runner_.runs.size(), 2u);
}

TEST_F(GroupRuns, DebugModeEchoesEachCommand) {
  Start(LogLines({"Group 2"}, {"Time 2"}, {"Y"}, {"Group 2"}, {"Time 2"}), DataLines({2, 3}, 2, 1),
        true);
  Prepare();
  console_.out.clear();
  IndivGrpANOVAs(state());
  // A group's dot is printed before its run, so the first echo follows the dot on the same line.
  // The second group is the last, so its dot ends the line and its echo starts a new one.
  EXPECT_EQ(console_.out,
            "Performing ANOVAs on single groups....Run fake-anvel zzqwr1t1 zzqwr1t1 zzqwr1t1\n"
            ".\nRun fake-anvel zzqwr1t2 zzqwr1t1 zzqwr1t2\n");
}

TEST_F(GroupRuns, FortyFiveGroupsShowTwentyDotsALine) {
  Start(LogLines({"Group 45"}, {"Time 2"}, {"Y"}, {"Group 45"}, {"Time 2"}),
        DataLines(std::vector<int>(45, 2), 2, 1));
  Prepare();
  console_.out.clear();
  IndivGrpANOVAs(state());
  // 45 groups break the line after dots 20 and 40 and again after the last, which leaves 5 on the
  // third line.
  EXPECT_EQ(console_.out, "Performing ANOVAs on single groups..." + std::string(20, '.') + "\n" +
                              std::string(20, '.') + "\n" + std::string(5, '.') + "\n");
  EXPECT_EQ(runner_.runs.at(44).at(0), "zzqwr145");
}

TEST_F(GroupRuns, HeaderThatDisagreesWithTheDesignStopsBeforeAnyRun) {
  // Factors of 2 and 3 levels make 6 groups and six sizes are given, so the size block is read
  // without complaint; only the header's group count, set by the last argument, disagrees.
  Start(LogLines({"A 2", "B 3"}, {"Time 2"}, {"Y"}, {"A 2", "B 3"}, {"Time 2"}),
        DataLines({1, 1, 1, 1, 1, 1}, 2, 1, 4));
  Prepare();
  Fatal fatal = CatchFatal([&] { IndivGrpANOVAs(state()); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{"Number of groups in data file does not match "
                                                   "number specified by ANOVA design."}));
  EXPECT_EQ(fatal.status, kStatusInputError);
  EXPECT_TRUE(runner_.runs.empty());

  // Here the group counts agree, so the run gets past the first header check and stops at the
  // second: 2 lines per subject against 3 conditions.
  Start(LogLines({"Group 2"}, {"Time 3"}, {"Y"}, {"Group 2"}, {"Time 3"}), DataLines({1, 1}, 2, 1));
  Prepare();
  fatal = CatchFatal([&] { IndivGrpANOVAs(state()); });
  EXPECT_EQ(fatal.lines,
            (std::vector<std::string>{
                "The header of data file study.RPT gives 2 line(s) per subject with 1 value(s) "
                "each, but the \"Data File:\" section of study.LGF describes 3 within-subjects "
                "condition(s) and 1 DV(s)."}));
  EXPECT_TRUE(runner_.runs.empty());
}

TEST_F(GroupRuns, ADataFileWithFewerSubjectsThanItsSizesStops) {
  std::vector<std::string> rpt = DataLines({2, 2}, 2, 1);
  // A subject takes three lines, its label and one line for each of the 2 conditions. The size
  // block still promises 2 subjects in group 2.
  rpt.resize(rpt.size() - 3);  // the last subject is gone
  Start(LogLines({"Group 2"}, {"Time 2"}, {"Y"}, {"Group 2"}, {"Time 2"}), rpt);
  Prepare();
  Fatal fatal = CatchFatal([&] { IndivGrpANOVAs(state()); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{
                             "Data file study.RPT ends before subject 2 of raw group 2; the \"* "
                             "Group sizes:\" block gives that group 2 subject(s)."}));
  // Without a between-subjects translation, group 1 reads no further than its own subjects, so the
  // shortage shows only when group 2 is copied.
  EXPECT_EQ(runner_.runs.size(), 1u) << "the first group ran";
}

TEST_F(GroupRuns, ADataFileThatDisappearsStops) {
  Start(LogLines({"Group 2"}, {"Time 2"}, {"Y"}, {"Group 2"}, {"Time 2"}), DataLines({1, 1}, 2, 1));
  Prepare();
  // Prepare needs the file for the group sizes, so it can be removed only afterwards; the failure
  // then comes from the opening for group 1.
  std::filesystem::remove("study.RPT");
  Fatal fatal = CatchFatal([&] { IndivGrpANOVAs(state()); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{"Input file study.RPT not found."}));
  EXPECT_EQ(fatal.status, kStatusInputError);
}

TEST_F(GroupRuns, AnEngineThatCannotStartOrFailsStops) {
  Start(LogLines({"Group 2"}, {"Time 2"}, {"Y"}, {"Group 2"}, {"Time 2"}), DataLines({1, 1}, 2, 1));
  Prepare();
  // ENOENT has the value 2, the number that the message and StartErrorText show.
  runner_.outcome = ChildOutcome{.start_error = ENOENT};
  Fatal fatal = CatchFatal([&] { IndivGrpANOVAs(state()); });
  EXPECT_EQ(fatal.lines,
            (std::vector<std::string>{"Error 2 encountered running anvel on single group."}));
  EXPECT_EQ(fatal.status, kStatusInputError);
  EXPECT_EQ(state().StartError, ENOENT);
  EXPECT_EQ(state().StartErrorText, "2");

  // Each call to IndivGrpANOVAs begins again at group 1, so the same prepared state serves all
  // three outcomes and the messages name zzqwr1t1. An engine that started but failed gives a
  // different status from one that could not start.
  runner_.outcome = ChildOutcome{.start_error = 0, .exited = true, .exit_status = 3};
  fatal = CatchFatal([&] { IndivGrpANOVAs(state()); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{
                             "trisk: the run of anvel on single group 1 (zzqwr1t1) ended with exit "
                             "status 3; trisk stops."}));
  EXPECT_EQ(fatal.status, kStatusChildFailed);

  // With exited false the signal number is reported and the exit status of 0 is not taken for
  // success.
  runner_.outcome = ChildOutcome{.start_error = 0, .exited = false, .exit_status = 0, .signal = 9};
  fatal = CatchFatal([&] { IndivGrpANOVAs(state()); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{
                             "trisk: the run of anvel on single group 1 (zzqwr1t1) ended by signal "
                             "9; trisk stops."}));
}

}  // namespace
