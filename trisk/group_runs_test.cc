// The per-group runs with a stand-in engine: the small log file, the work
// data files, the engine's argument lists and the stops of this stage.
#include "trisk/group_runs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "formats/data_file_reader.h"
#include "testing/catch_fatal.h"
#include "testing/test_files.h"
#include "trisk/group_sizes.h"
#include "trisk/run_engine.h"
#include "trisk/stage_test_fixture.h"
#include "trisk/subject_record.h"
#include "trisk/work_files.h"

namespace anova {

namespace {

// The labels of the subjects in a work data file.
std::vector<std::string> Labels(const std::string& path) {
  // A line counts as a label when it starts with 'S'. The header and value lines of a work file
  // start with a blank, so they never match, but neither does a subject whose label was emptied.
  std::vector<std::string> labels;
  for (const std::string& line : FileLines(path)) {
    if (!line.empty() && line[0] == 'S') labels.push_back(line);
  }
  return labels;
}

// The work data files written into `dir` the plain way: the data file read
// anew for every final group, up to that group's subjects (all of them
// when raw groups are translated), keeping the group's own.
void WriteByRereading(DriverState& state, const StudyDesign& study,
                      const std::vector<int32_t>& sizes, const std::string& dir) {
  // The result is built independently of the split in IndivGrpANOVAs, so the tests can compare
  // both sets of files byte for byte. It needs the same state, design and raw sizes that RunGroups
  // uses.
  const DesignFactors& raw = study.data_file;
  const int32_t n_groups = study.analysed.NGroups;
  const int32_t n_dvs = study.NDVs();
  const bool translated = AnyHasCodes(raw.between);
  RealMatrix subject(raw.NWithinConditions, n_dvs);
  std::string label;
  std::filesystem::create_directory(dir);
  for (int32_t g = 1; g <= n_groups; ++g) {
    TextWriter work(dir + "/" + GroupWorkName(g, n_groups) + ".RPT");
    std::unique_ptr<TextReader> data = TextReader::OpenFile(state.DataFileName);
    state.notepad.ReadNotes(*data, false, false);
    data->SkipLine();
    // The reader is handed the design's counts, so the loops below rely on the data file's layout
    // agreeing with the design.
    DataFileReader subjects(*data, DataFileReader::Rules::kDriver,
                            DataHeader{raw.NGroups, raw.NWithinConditions, n_dvs});
    // The group count is a fixed 1, because a work file holds one final group whatever the design
    // has. With 2 conditions and 1 DV the line is " 1 2 1".
    work.WriteLine(" 1 " + std::to_string(raw.NWithinConditions) + " " + std::to_string(n_dvs));
    // Without translation raw group k is final group k, so nothing after raw group g can belong to
    // g and reading stops there. With translation a later raw group may still feed g, so all of
    // them are read.
    for (int32_t k = 1; k <= (translated ? raw.NGroups : g); ++k) {
      const int32_t size = sizes[static_cast<size_t>(k - 1)];
      for (int32_t m = 1; m <= size; ++m) {
        // Subjects of other groups are read too and then dropped, since the file is read in
        // sequence and the next subject is reached only through this one.
        ReadSubject(subject, subjects, label, SubjectPlace{k, m, size});
        if ((translated ? TranslatedGroup(study, k, state.trace) : k) == g) {
          WriteSubject(subject, work, label);
        }
      }
    }
    work.Commit();
  }
}

// Files of the current directory whose names end in `suffix`.
std::vector<std::string> FilesEndingIn(const std::string& suffix) {
  // Only the current directory itself is listed, so files in the "expected" subdirectory do not
  // appear.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(suffix)) names.push_back(name);
  }
  // A directory iterator gives its entries in no specified order; sorting lets the tests compare
  // with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Tests call Start, then Prepare, then RunGroups. Prepare leaves the raw sizes and the small log
// file's name in the two fields, and RunGroups passes them on, so it must not run first.
class GroupRuns : public StageTest {
 protected:
  // The stages before the per-group runs.
  void Prepare() {
    DriverState& s = state();
    sizes_ = ReadSizes(s.DataFileName, study().data_file.NGroups);
    // The mean itself is dropped; the call matters for its stop on an empty final group and its
    // trace. In debug mode these stages write translation lines of their own, which is why tests
    // of the console text clear it after Prepare.
    ComputeNHarmonic(FinalGroupSizes(study(), sizes_, s.trace), s.trace);
    small_lgf_name_ = WriteSmallLGFFile(study(), s.trace, s.WorkDir);
  }
  void RunGroups() { IndivGrpANOVAs(state(), study(), sizes_, small_lgf_name_); }

  // These are the sizes of the raw groups, not of the final groups, since the split walks the data
  // file in raw order.
  std::vector<int32_t> sizes_;
  std::string small_lgf_name_;
};

TEST_F(GroupRuns, SmallLogFileOfTheSideTimeExample) {
  // Side 2 x Time 3 makes the 6 raw conditions given to DataLines. The codes 1 1 2 send Time
  // levels 1 and 2 to level 1 and level 3 to level 2, so the "ANOVA:" section below shows "Time 2"
  // without codes.
  Start(LogLines({"Group 3"}, {"Side 2", "Time 3 1 1 2"}, {"RT", "Errors"}, {"Group 3"},
                 {"Side 2", "Time 2"}),
        DataLines({2, 2, 2}, 6, 2));
  Prepare();
  EXPECT_EQ(small_lgf_name_, "zzqwr1t1");
  EXPECT_EQ(FileLines("zzqwr1t1.LGF"),
            (std::vector<std::string>{
                "Data File:", "1 Between Ss Factor(s)", "Group 1", "By-Group: 0",
                "2 Within Ss Factor(s)", "Side 2", "Time 3 1 1 2", "DVs", "RT", "Errors",
                "ANOVA:", "0 Between Ss Factor(s)", "2 Within Ss Factor(s)", "Side 2", "Time 2"}));
  // "Data File:" is 10 characters long, so the first CR LF must start at offset 10.
  EXPECT_EQ(ReadFile("zzqwr1t1.LGF").find("\r\n"), 10u) << "lines end with CR LF";
}

// "-debug" shows both sections of the small log file and, where the two
// designs behind them were once released, the lines that marked it.
TEST_F(GroupRuns, DebugModeTracesTheSmallLogFile) {
  Start(LogLines({"Group 2"}, {"Time 3 1 1 2"}, {"RT LNX"}, {"Group 2"}, {"Time 2"}),
        DataLines({2, 2}, 3, 1), true);
  console_.out.clear();
  // The returned lines are ignored because only the trace is under test. Prepare is not needed, as
  // building the lines takes no group sizes.
  SmallLGFLines(study(), state().trace);
  EXPECT_EQ(console_.out,
            "RawWithinDesign is:\nData File:\n1 Between Ss Factor(s)\nGroup 1\nBy-Group: 0\n"
            "1 Within Ss Factor(s)\nTime 3 1 1 2\nDVs\nRT LNX\n"
            "WithinDesign is:\nANOVA:\n0 Between Ss Factor(s)\n1 Within Ss Factor(s)\nTime 2\n"
            "Ready for RawWithinDesign.Destruct\n"
            "Destruct before loop 1.\nDestruct before loop 2.\nDestruct before rawlevels.\n"
            "Destruct before anovadesign.\nLeaving Destruct.\n"
            "Ready for WithinDesign.Destruct\nPassed both Destructs\n");
}

TEST_F(GroupRuns, EveryGroupGetsItsSubjectsInFileOrderAndOneRun) {
  Start(LogLines({"Group 3"}, {"Time 2"}, {"Y"}, {"Group 3"}, {"Time 2"}),
        DataLines({3, 5, 4}, 2, 1));
  Prepare();
  // The hook is called for each engine run, so it sees the directory as the engine would find it.
  runner_.on_run = [](const std::vector<std::string>& args) {
    // The run's old outputs are gone before it starts.
    EXPECT_FALSE(Exists(args[0] + ".FBK"));
    EXPECT_FALSE(Exists(args[0] + ".FPR"));
  };
  // Old outputs are planted for group 2 only; the hook's check fails in that run unless they were
  // removed first.
  WriteFile("zzqwr1t2.FBK", "stale");
  WriteFile("zzqwr1t2.FPR", "stale");
  console_.out.clear();
  RunGroups();
  // Three dots belong to the heading and one more is added for each of the 3 groups, which makes
  // six.
  EXPECT_EQ(console_.out, "Performing ANOVAs on single groups......\n");
  // Sizes 3, 5 and 4 cut the numbered subjects into S1 to S3, S4 to S8 and S9 to S12.
  EXPECT_EQ(Labels("zzqwr1t1.RPT"), (std::vector<std::string>{"S1", "S2", "S3"}));
  EXPECT_EQ(Labels("zzqwr1t2.RPT"), (std::vector<std::string>{"S4", "S5", "S6", "S7", "S8"}));
  EXPECT_EQ(Labels("zzqwr1t3.RPT"), (std::vector<std::string>{"S9", "S10", "S11", "S12"}));
  const std::vector<std::string> third = FileLines("zzqwr1t3.RPT");
  EXPECT_EQ(third.at(0), " 1 2 1");
  EXPECT_EQ(third.at(1), "S9");
  EXPECT_EQ(third.at(2), "  9.110000000000000E+002");
  EXPECT_EQ(third.at(3), "  9.210000000000000E+002");
  // An ASSERT is used here because the next check indexes runs[1], which must exist.
  ASSERT_EQ(runner_.runs.size(), 3u);
  // The second argument is the small log file, zzqwr1t1 for every group, while the first and third
  // follow the group.
  EXPECT_EQ(runner_.runs[1],
            (std::vector<std::string>{"zzqwr1t2", "zzqwr1t1", "zzqwr1t2", "-trisk"}));
}

TEST_F(GroupRuns, WorkFilesAreThoseOfReadingTheDataFileAnewForEveryGroup) {
  // Labels of two lines and none, blanks after the values, a line between
  // two data lines.
  std::vector<std::string> rpt = DataLines({3, 5, 4}, 2, 2);
  // Each change targets one subject. The ++i in the S2 case gives the insertion position and also
  // moves past the label, so the inserted line is not examined as a further "S2". For S9, i + 2
  // lies between its two data lines.
  for (size_t i = 0; i < rpt.size(); ++i) {
    if (rpt[i] == "S2") rpt.insert(rpt.begin() + static_cast<long>(++i), "S2 handedness R");
    if (rpt[i] == "S5") rpt[i] = "";
    if (rpt[i] == "S7") rpt[i + 1] += " \t ";
    if (rpt[i] == "S9") rpt.insert(rpt.begin() + static_cast<long>(i + 2), "S9 late");
  }
  Start(LogLines({"Group 3"}, {"Time 2"}, {"RT", "Errors"}, {"Group 3"}, {"Time 2"}), rpt);
  Prepare();
  RunGroups();
  WriteByRereading(state(), study(), sizes_, "expected");
  for (const char* name : {"zzqwr1t1.RPT", "zzqwr1t2.RPT", "zzqwr1t3.RPT"}) {
    EXPECT_EQ(ReadFile(name), ReadFile(std::string("expected/") + name)) << name;
  }
  EXPECT_EQ(FileLines("zzqwr1t1.RPT").at(4), "S2S2 handedness R");
  EXPECT_EQ(FilesEndingIn(".tmp~"), std::vector<std::string>{});
}

// Two raw levels of A go to one, so the 140 raw groups feed the 70 final
// groups alternately: 1 to 70, then 1 to 70 again. Far more groups than
// work files are held open at once, and some raw groups are empty.
class ManyInterleavedGroups : public GroupRuns {
 protected:
  void SetUp() override {
    std::vector<int> sizes;
    for (int a = 1; a <= 2; ++a) {
      // Sizes run 1, 2, 0, 1, 2, 0 and so on for the first 70 raw groups and alternate 2, 1 for
      // the other 70. The second half is never 0, so every final group has a subject and Prepare
      // does not stop.
      for (int b = 1; b <= 70; ++b) sizes.push_back(a == 1 ? b % 3 : 1 + b % 2);
    }
    Start(LogLines({"A 2 1 1", "B 70"}, {"Time 3"}, {"Y"}, {"B 70"}, {"Time 3"}),
          DataLines(sizes, 3, 1));
    Prepare();
  }
};

TEST_F(ManyInterleavedGroups, WorkFilesAreThoseOfReadingTheDataFileAnewForEveryGroup) {
  RunGroups();
  ASSERT_EQ(runner_.runs.size(), 70u);
  WriteByRereading(state(), study(), sizes_, "expected");
  for (int32_t g = 1; g <= 70; ++g) {
    const std::string name = GroupWorkName(g, 70) + ".RPT";
    EXPECT_EQ(ReadFile(name), ReadFile("expected/" + name)) << name;
  }
  // The first 70 raw groups hold 70 subjects, so the second half starts at S71. Raw group 3 is
  // empty and raw group 73 holds S74 and S75. Final group 4 joins S4 from raw group 4 with S76
  // from raw group 74.
  EXPECT_EQ(Labels("zzqwr13.RPT"), (std::vector<std::string>{"S74", "S75"}));
  EXPECT_EQ(Labels("zzqwr14.RPT"), (std::vector<std::string>{"S4", "S76"}));
  EXPECT_EQ(FilesEndingIn(".tmp~"), std::vector<std::string>{});
}

TEST_F(ManyInterleavedGroups, AFailedRunLeavesTheWorkFilesOfTheGroupsRunSoFar) {
  // The outcome is changed during the second run and must count for that same run, so the third
  // group is never started. The failing group's own work file stays, because it was put in place
  // before the run.
  runner_.on_run = [&](const std::vector<std::string>& args) {
    if (args[0] == "zzqwr12") runner_.outcome.exit_status = 3;
  };
  CatchFatal([&] { RunGroups(); });
  EXPECT_EQ(runner_.runs.size(), 2u);
  EXPECT_EQ(FilesEndingIn(".RPT"),
            (std::vector<std::string>{"study.RPT", "zzqwr11.RPT", "zzqwr12.RPT"}));
  EXPECT_EQ(FilesEndingIn(".tmp~"), std::vector<std::string>{});
}

TEST_F(GroupRuns, DebugModeTracesTheTranslationOfEverySubjectForEveryGroup) {
  // Raw group 1 has two subjects and gives two trace lines, the empty raw group 2 gives none and
  // raw group 3 gives one. The whole list is expected again before each run, although the data
  // file is read only once.
  Start(LogLines({"Cond 3 1 1 2"}, {"Time 2"}, {"Y"}, {"Cond 2"}, {"Time 2"}),
        DataLines({2, 0, 1}, 2, 1), true);
  Prepare();
  console_.out.clear();
  RunGroups();
  const std::string translations =
      "Original group 1 translated to 1\nOriginal group 1 translated to 1\n"
      "Original group 3 translated to 2\n";
  EXPECT_EQ(console_.out, "Performing ANOVAs on single groups...." + translations +
                              "Run fake-anvel zzqwr1t1 zzqwr1t1 zzqwr1t1\n.\n" + translations +
                              "Run fake-anvel zzqwr1t2 zzqwr1t1 zzqwr1t2\n");
}

TEST_F(GroupRuns, JknGoesToEveryPerGroupRun) {
  Start(LogLines({"Group 2"}, {"Time 2"}, {"Y"}, {"Group 2"}, {"Time 2"}), DataLines({2, 3}, 2, 1),
        false, true);
  Prepare();
  RunGroups();
  ASSERT_EQ(runner_.runs.size(), 2u);
  // "-jkn" stands before "-trisk", and the check fails if the order changes.
  EXPECT_EQ(runner_.runs[1],
            (std::vector<std::string>{"zzqwr1t2", "zzqwr1t1", "zzqwr1t2", "-jkn", "-trisk"}));
}

TEST_F(GroupRuns, TranslatedRawGroupsShareAWorkFile) {
  // Raw groups 1 and 2, with 2 + 1 subjects, both go to final group 1, and raw group 3 goes to
  // group 2. The number of runs follows the final groups, so there are two and not three.
  Start(LogLines({"Cond 3 1 1 2"}, {"Time 2"}, {"Y"}, {"Cond 2"}, {"Time 2"}),
        DataLines({2, 1, 3}, 2, 1));
  Prepare();
  RunGroups();
  EXPECT_EQ(Labels("zzqwr1t1.RPT"), (std::vector<std::string>{"S1", "S2", "S3"}));
  EXPECT_EQ(Labels("zzqwr1t2.RPT"), (std::vector<std::string>{"S4", "S5", "S6"}));
  EXPECT_EQ(runner_.runs.size(), 2u);
}

TEST_F(GroupRuns, DebugModeEchoesEachCommand) {
  Start(LogLines({"Group 2"}, {"Time 2"}, {"Y"}, {"Group 2"}, {"Time 2"}), DataLines({2, 3}, 2, 1),
        true);
  Prepare();
  console_.out.clear();
  RunGroups();
  // Each dot is written before its group's run, so the echoed command follows it. The line break
  // after a dot comes only at the last group here.
  EXPECT_EQ(console_.out,
            "Performing ANOVAs on single groups....Run fake-anvel zzqwr1t1 zzqwr1t1 zzqwr1t1\n"
            ".\nRun fake-anvel zzqwr1t2 zzqwr1t1 zzqwr1t2\n");
}

TEST_F(GroupRuns, FortyFiveGroupsShowTwentyDotsALine) {
  Start(LogLines({"Group 45"}, {"Time 2"}, {"Y"}, {"Group 45"}, {"Time 2"}),
        DataLines(std::vector<int>(45, 2), 2, 1));
  Prepare();
  console_.out.clear();
  RunGroups();
  // 45 groups give 20 + 20 + 5 dots, each row closed by a line break, including the short last
  // one.
  EXPECT_EQ(console_.out, "Performing ANOVAs on single groups..." + std::string(20, '.') + "\n" +
                              std::string(20, '.') + "\n" + std::string(5, '.') + "\n");
  EXPECT_EQ(runner_.runs.at(44).at(0), "zzqwr145");
}

TEST_F(GroupRuns, HeaderThatDisagreesWithTheDesignStopsBeforeAnyRun) {
  // The last argument puts 4 groups in the header while six sizes are still given, so Prepare
  // succeeds and the mismatch is found only by RunGroups.
  Start(LogLines({"A 2", "B 3"}, {"Time 2"}, {"Y"}, {"A 2", "B 3"}, {"Time 2"}),
        DataLines({1, 1, 1, 1, 1, 1}, 2, 1, 4));
  Prepare();
  Fatal fatal = CatchFatal([&] { RunGroups(); });
  EXPECT_EQ(fatal.lines,
            (std::vector<std::string>{
                "Number of groups in data file does not match number specified by ANOVA design.",
                "The header of data file study.RPT gives 4 group(s); the \"Data File:\" section "
                "of study.LGF makes 6 (A 2 x B 3)."}));
  EXPECT_EQ(fatal.status, kStatusInputError);
  EXPECT_TRUE(runner_.runs.empty());

  // Here the group counts agree but the data has 2 conditions against 3 in the design, which
  // reaches the second header check.
  Start(LogLines({"Group 2"}, {"Time 3"}, {"Y"}, {"Group 2"}, {"Time 3"}), DataLines({1, 1}, 2, 1));
  Prepare();
  fatal = CatchFatal([&] { RunGroups(); });
  EXPECT_EQ(fatal.lines,
            (std::vector<std::string>{
                "The header of data file study.RPT gives 2 line(s) per subject with 1 value(s) "
                "each, but the \"Data File:\" section of study.LGF describes 3 within-subjects "
                "condition(s) and 1 DV(s)."}));
  EXPECT_TRUE(runner_.runs.empty());
}

TEST_F(GroupRuns, ADataFileWithFewerSubjectsThanItsSizesStops) {
  std::vector<std::string> rpt = DataLines({2, 2}, 2, 1);
  // A subject takes three lines here, its label and two data lines. The size block still promises
  // two subjects in group 2, so the fault appears only during the split.
  rpt.resize(rpt.size() - 3);  // the last subject is gone
  Start(LogLines({"Group 2"}, {"Time 2"}, {"Y"}, {"Group 2"}, {"Time 2"}), rpt);
  Prepare();
  Fatal fatal = CatchFatal([&] { RunGroups(); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{
                             "Data file study.RPT ends before subject 2 of raw group 2; the \"* "
                             "Group sizes:\" block gives that group 2 subject(s)."}));
  EXPECT_EQ(runner_.runs.size(), 1u) << "the first group ran";
  EXPECT_EQ(FilesEndingIn(".RPT"), (std::vector<std::string>{"study.RPT", "zzqwr1t1.RPT"}));
  EXPECT_EQ(FilesEndingIn(".tmp~"), std::vector<std::string>{});
}

TEST_F(GroupRuns, ADataFileThatEndsEarlyStopsBeforeAnyRunWhenGroupsAreTranslated) {
  std::vector<std::string> rpt = DataLines({2, 1, 2}, 2, 1);
  rpt.resize(rpt.size() - 1);  // the last subject lacks its last data line
  // The codes 1 2 1 send raw groups 1 and 3 to final group 1. The fault lies in raw group 3, and
  // because groups are translated it stops the work at the first group, before any run.
  Start(LogLines({"Cond 3 1 2 1"}, {"Time 2"}, {"Y"}, {"Cond 2"}, {"Time 2"}), rpt);
  Prepare();
  Fatal fatal = CatchFatal([&] { RunGroups(); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{"Data file study.RPT ends inside subject 2 of "
                                                   "raw group 3, after 1 of its 2 data line(s)."}));
  EXPECT_TRUE(runner_.runs.empty());
  EXPECT_EQ(FilesEndingIn(".RPT"), std::vector<std::string>{"study.RPT"});
  EXPECT_EQ(FilesEndingIn(".tmp~"), std::vector<std::string>{});
}

TEST_F(GroupRuns, ADataFileThatDisappearsStops) {
  Start(LogLines({"Group 2"}, {"Time 2"}, {"Y"}, {"Group 2"}, {"Time 2"}), DataLines({1, 1}, 2, 1));
  Prepare();
  // The file is removed only after Prepare, which needs it for the sizes; RunGroups opens it again
  // and finds it gone.
  std::filesystem::remove("study.RPT");
  Fatal fatal = CatchFatal([&] { RunGroups(); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{"Input file study.RPT not found."}));
  EXPECT_EQ(fatal.status, kStatusInputError);
}

TEST_F(GroupRuns, AnEngineThatCannotStartOrFailsStops) {
  Start(LogLines({"Group 2"}, {"Time 2"}, {"Y"}, {"Group 2"}, {"Time 2"}), DataLines({1, 1}, 2, 1));
  Prepare();
  // A start error is reported apart from a failed run and ends with the input error status, while
  // an exit status of 3 below gives kStatusChildFailed.
  runner_.outcome = ChildOutcome{.start_error = ENOENT};
  Fatal fatal = CatchFatal([&] { RunGroups(); });
  EXPECT_EQ(fatal.lines,
            (std::vector<std::string>{"Error 2 encountered running anvel on single group.",
                                      "trisk could not start fake-anvel: No such file or "
                                      "directory. Put anvel beside trisk or in a directory of "
                                      "PATH."}));
  EXPECT_EQ(fatal.status, kStatusInputError);
  // The run's StartError comes back with its outcome.
  EXPECT_EQ(RunEngine(runner_, state().trace, {"zzqwr1t1"}, "zzqwr1t1").start_error, ENOENT);

  runner_.outcome = ChildOutcome{.start_error = 0, .exited = true, .exit_status = 3};
  fatal = CatchFatal([&] { RunGroups(); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{
                             "trisk: the run of anvel on single group 1 (zzqwr1t1) ended with exit "
                             "status 3; trisk stops."}));
  EXPECT_EQ(fatal.status, kStatusChildFailed);

  // With exited false, the signal decides the message and the exit status of 0 must not be taken
  // for success.
  runner_.outcome = ChildOutcome{.start_error = 0, .exited = false, .exit_status = 0, .signal = 9};
  fatal = CatchFatal([&] { RunGroups(); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{
                             "trisk: the run of anvel on single group 1 (zzqwr1t1) ended by signal "
                             "9; trisk stops."}));
}

}  // namespace

}  // namespace anova
