// The group-size block and the harmonic mean group size.
#include "trisk/group_sizes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "testing/catch_fatal.h"
#include "trisk/stage_test_fixture.h"

namespace anova {

namespace {

// Builds a small study from a log file and a data file and checks how trisk turns the group-size
// block into final group sizes and their harmonic mean. Each test calls StartWith first, since the
// stage helpers read the study and state it sets up. RawSizes reads one size per raw group,
// FinalSizes sums them by translated group, and NHarmonic runs that sum again before taking the
// mean. Halts are caught with CatchFatal and compared in full, message and status.
class GroupSizes : public StageTest {
 protected:
  // One between factor of n groups (with optional codes) and one within
  // factor of 2 levels; data file with the given block lines.
  void StartWith(const std::string& between_line, const std::string& final_line,
                 const std::vector<std::string>& rpt, bool debug = false) {
    // The first three lists describe the "Data File:" section and the last two the "ANOVA:"
    // section. Only the between-subjects lines vary, so a test can give the two sections different
    // group counts, such as 3 raw groups and 2 final ones.
    Start(LogLines({between_line}, {"Time 2"}, {"Y"}, {final_line}, {"Time 2"}), rpt, debug);
  }
  // The stages as a run calls them.
  std::vector<int32_t> RawSizes() {
    // The number of sizes to read is the raw group count, from before any translation: 3 for "Cond
    // 3 1 1 2", though its final design has 2 groups.
    return ReadSizes(state().DataFileName, study().data_file.NGroups);
  }
  std::vector<int32_t> FinalSizes(const std::vector<int32_t>& raw_sizes) {
    return FinalGroupSizes(study(), raw_sizes, state().trace);
  }
  // Takes raw sizes, not final ones, so a halt in either the translation or the mean surfaces
  // here, and in debug mode the translation lines come out before the mean.
  double NHarmonic(const std::vector<int32_t>& raw_sizes) {
    return ComputeNHarmonic(FinalSizes(raw_sizes), state().trace);
  }
};

TEST_F(GroupSizes, HarmonicMeansOfFinalGroupSizes) {
  struct Case {
    std::vector<int> sizes;
    double n_harmonic;
  };
  // The mean is the number of groups over the sum of reciprocals: for 4, 6 and 12 that is 3 / (1/4
  // + 1/6 + 1/12) = 3 / 0.5 = 6, and for 5 and 20 it is 2 / 0.25 = 8.
  const Case cases[] = {{{4, 6, 12}, 6.0},
                        {{5, 20}, 8.0},
                        {{3, 6}, 4.0},
                        {{10, 10}, 10.0},
                        {{3, 5, 8}, 3 / (1.0 / 3 + 1.0 / 5 + 1.0 / 8)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.sizes));
    const std::string n = std::to_string(c.sizes.size());
    StartWith("Group " + n, "Group " + n, DataLines(c.sizes, 2, 1));
    const std::vector<int32_t> raw_sizes = RawSizes();
    EXPECT_EQ(raw_sizes.size(), c.sizes.size());
    EXPECT_NEAR(NHarmonic(raw_sizes), c.n_harmonic, 1e-12);
    const std::vector<int32_t> final_sizes = FinalSizes(raw_sizes);
    // Without translation codes each raw group is its own final group, so the sizes come through
    // unchanged and in order.
    EXPECT_EQ(final_sizes, (std::vector<int32_t>(c.sizes.begin(), c.sizes.end())));
  }
}

TEST_F(GroupSizes, DebugLineShowsNHarmonicInEightColumns) {
  StartWith("Group 3", "Group 3", DataLines({4, 6, 12}, 2, 1), true);
  const std::vector<int32_t> raw_sizes = RawSizes();
  // Drops whatever the setup and the reading of the sizes printed, so that the comparison covers
  // the lines of NHarmonic alone.
  console_.out.clear();
  NHarmonic(raw_sizes);
  EXPECT_EQ(console_.out,
            "Original group 1 translated to 1\nOriginal group 2 translated to 2\n"
            "Original group 3 translated to 3\nNHarmonic is    6.000\n");
}

TEST_F(GroupSizes, TranslatedGroupTracesInDebugMode) {
  StartWith("Cond 3 1 1 2", "Cond 2", DataLines({3, 5, 4}, 2, 1), true);
  console_.out.clear();
  // The codes after the level count are indexed by raw level: in "Cond 3 1 1 2" level 3 has the
  // third code, 2.
  EXPECT_EQ(TranslatedGroup(study(), 3, state().trace), 2);
  EXPECT_EQ(console_.out, "Original group 3 translated to 2\n");
  StartWith("Cond 3 1 1 2", "Cond 2", DataLines({3, 5, 4}, 2, 1));
  console_.out.clear();
  EXPECT_EQ(TranslatedGroup(study(), 3, state().trace), 2);
  EXPECT_EQ(console_.out, "") << "nothing without -debug";
}

TEST_F(GroupSizes, TranslatedRawGroupsAddUpInTheirFinalGroup) {
  StartWith("Cond 3 1 1 2", "Cond 2", DataLines({3, 5, 4}, 2, 1));
  const std::vector<int32_t> raw_sizes = RawSizes();
  const std::vector<int32_t> final_sizes = FinalSizes(raw_sizes);
  // Raw groups 1 and 2 both have code 1, giving 3 + 5 = 8, and raw group 3 goes alone to final
  // group 2 with 4. The mean then counts two groups, not three: 2 / (1/8 + 1/4) = 5.33.
  EXPECT_EQ(final_sizes, (std::vector<int32_t>{8, 4}));
  EXPECT_NEAR(NHarmonic(raw_sizes), 2 / (1.0 / 8 + 1.0 / 4), 1e-12);
}

TEST_F(GroupSizes, AnEmptyRawGroupIsAllowedWhenItsFinalGroupHasSubjects) {
  StartWith("Cond 3 1 1 2", "Cond 2", DataLines({0, 5, 4}, 2, 1));
  const std::vector<int32_t> final_sizes = FinalSizes(RawSizes());
  // 0 + 5 = 5: emptiness is judged after the raw groups are summed.
  EXPECT_EQ(final_sizes.at(0), 5);
}

TEST_F(GroupSizes, AnEmptyFinalGroupStops) {
  // Raw group 3 is the only one with code 2, so its size of 0 leaves final group 2 empty.
  StartWith("Cond 3 1 1 2", "Cond 2", DataLines({3, 5, 0}, 2, 1));
  const std::vector<int32_t> raw_sizes = RawSizes();
  Fatal fatal = CatchFatal([&] { NHarmonic(raw_sizes); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{"Cannot compute ANOVA with an empty group."}));
  EXPECT_EQ(fatal.status, kStatusInputError);
}

TEST_F(GroupSizes, AFinalGroupOfOneSubjectStopsAndOneOfTwoPasses) {
  // Raw groups of 1 and 1 make a final group of 2; raw group 3 alone holds 1.
  StartWith("Cond 3 1 1 2", "Cond 2", DataLines({1, 1, 1}, 2, 1));
  const std::vector<int32_t> final_sizes = FinalSizes(RawSizes());
  EXPECT_EQ(final_sizes.at(0), 2);
  // The file name passed in serves the message, which sends the user to the block to correct. Only
  // final group 2 is named, since group 1 holds exactly the minimum of 2.
  Fatal fatal = CatchFatal([&] { CheckGroupsCanBeAnalysed(final_sizes, "study.RPT"); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{
                             "Final group 2 holds 1 subject (\"* Group sizes:\" block of "
                             "study.RPT); every group needs at least 2, since trisk analyses each "
                             "group on its own and a group of one has no variance within it "
                             "(anvel -UNEQUAL analyses it exactly)."}));
  EXPECT_EQ(fatal.status, kStatusInputError);

  StartWith("Cond 3 1 1 2", "Cond 2", DataLines({1, 1, 2}, 2, 1));
  // Final sizes are now 2 and 2. There is no expectation to state: a Fatal thrown here would fail
  // the test.
  CheckGroupsCanBeAnalysed(FinalSizes(RawSizes()), "study.RPT");
}

TEST_F(GroupSizes, ARawGroupOutsideTheFinalGroupsStops) {
  // Codes that reach a third level where the final design has two groups.
  StartWith("Cond 3 1 2 3", "Cond 2", DataLines({3, 5, 4}, 2, 1));
  const std::vector<int32_t> raw_sizes = RawSizes();
  // Reading the sizes succeeds, because the block itself is sound; the mismatch shows only when
  // raw group 3 is translated to group 3 of 2.
  Fatal fatal = CatchFatal([&] { NHarmonic(raw_sizes); });
  EXPECT_EQ(fatal.lines,
            (std::vector<std::string>{
                "Raw group 3 of the \"Data File:\" section goes to group 3, but the \"ANOVA:\" "
                "section has groups 1 to 2 only; check the translation codes and the "
                "between-subjects factors of both sections."}));
  EXPECT_EQ(fatal.status, kStatusInputError);
}

TEST_F(GroupSizes, TheBlockMayStandAnywhereAndTheFirstCounts) {
  // The first heading counts although text follows it, and its sizes are read with no blank or
  // with two after the asterisk. The later block of 9 and 9 must not replace them.
  std::vector<std::string> rpt = {
      "* notes", "* Group sizes: of the pilot", "*3", "*  4", "* Group sizes:", "* 9", "* 9",
      " 2 2 1"};
  StartWith("Group 2", "Group 2", rpt);
  const std::vector<int32_t> raw_sizes = RawSizes();
  EXPECT_EQ(raw_sizes, (std::vector<int32_t>{3, 4}));
}

TEST_F(GroupSizes, MissingBlockStopsWithTheFixedMessage) {
  StartWith("Group 2", "Group 2", {"* no sizes here", " 2 2 1", " 1", " 2"});
  Fatal fatal = CatchFatal([&] { RawSizes(); });
  EXPECT_EQ(
      fatal.lines,
      (std::vector<std::string>{"Unable to find target string * Group sizes: in file study.RPT"}));
  EXPECT_EQ(fatal.status, kStatusInputError);
}

TEST_F(GroupSizes, FaultySizeLines) {
  struct Case {
    std::vector<std::string> rpt;
    std::string line;
    int status;
  };
  const Case cases[] = {
      {{"* Group sizes:", "* 3", "* many", " 2 2 1"},
       "study.RPT:3: expected the size of group 2 (a whole number), found \"many\".",
       kStatusIoFailure},
      {{"* Group sizes:", "* 3", "*"},
       "study.RPT:3: expected the size of group 2 (a whole number), found \"\".",
       kStatusIoFailure},
      {{"* Group sizes:", "* 3"},
       "study.RPT:3: the file ends where the size of group 2 of the \"* Group sizes:\" block was "
       "expected.",
       kStatusIoFailure},
      {{"* Group sizes:", "* 3", "* -1", " 2 2 1"},
       "study.RPT:3: the size of group 2 is -1; a group cannot hold fewer than 0 subjects.",
       kStatusInputError},
  };
  for (const Case& c : cases) {
    StartWith("Group 2", "Group 2", c.rpt);
    Fatal fatal = CatchFatal([&] { RawSizes(); });
    EXPECT_EQ(fatal.lines, std::vector<std::string>{c.line});
    EXPECT_EQ(fatal.status, c.status);
  }
  study_.reset();
  state_.reset();
  std::filesystem::remove("study.RPT");
  StartWith("Group 2", "Group 2", {});
  // Removed only after StartWith has set up the study, so that it is RawSizes that meets the
  // missing file.
  std::filesystem::remove("study.RPT");
  Fatal fatal = CatchFatal([&] { RawSizes(); });
  EXPECT_EQ(fatal.lines,
            (std::vector<std::string>{
                "Cannot open the file study.RPT for reading: No such file or directory."}));
  EXPECT_EQ(fatal.status, kStatusIoFailure);
}

}  // namespace

}  // namespace anova
