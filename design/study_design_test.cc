// The driver's study: both sections of a log file read and counted, the
// counts' refusals, the sources' names and error terms, the DVs' names and
// the sections written back. The refusals of the sections' lines are tested
// where they are read, in log_sections_test.cc.
#include "design/study_design.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/console.h"
#include "base/fatal.h"
#include "design/log_sections.h"
#include "testing/catch_fatal.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

// Runs small log files through the section readers, CountFactors and MakeStudyDesign, and checks
// the counts, names and refusals that result. A test first writes d.LGF with the fixture's Write
// and then reads it: Read takes both sections, ReadAnalysed the "ANOVA:" section alone. The two
// functions ending in Fails write the file themselves and return the caught Fatal, whose lines are
// compared with what Halt builds from the reason.
std::vector<std::string> Halt(const std::string& reason) {
  return {"Halting with error-code 1, because:", reason};
}

// The Side/Time example: one between factor, Side and Time within (Time
// pooled from 3 raw levels to 2), two DVs, the first log-transformed.
const std::vector<std::string> kSideTime = {
    "* Side and Time",
    "Data File:",
    "1 Between Ss Factor(s)",
    "Group 3",
    "By-Group: 0",
    "2 Within Ss Factor(s)",
    "Side 2",
    "Time 3 1 1 2",
    "DVs",
    "RT LNX",
    "Errors",
    "ANOVA:",
    "1 Between Ss Factor(s)",
    "Group 3",
    "2 Within Ss Factor(s)",
    "Side 2",
    "Time 2",
};

// GoogleTest makes a new Study object for each test, and with it a new dir_, so no state of the
// fixture passes from one test to the next.
class Study : public testing::Test {
 protected:
  // Writes the log file with the given lines, with CR LF ends as the
  // programs write them.
  void Write(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    WriteFile("d.LGF", text);
  }
  // Both sections read and counted, as the driver reads its log file.
  StudyDesign Read(Console* trace = nullptr) {
    RawDesign raw = ReadDataSection("d.LGF", trace);
    // The factors are copied, not moved, because raw still goes to ReadAnalysedSection, which adds
    // the analysed factors to it.
    DesignFactors data_file = CountFactors(raw.between, raw.within);
    ReadAnalysedSection("d.LGF", raw, trace);
    DesignFactors analysed = CountFactors(raw.analysed_between, raw.analysed_within);
    return MakeStudyDesign(std::move(data_file), raw.by_group, std::move(raw.dv_texts),
                           std::move(analysed));
  }
  DesignFactors ReadAnalysed() {
    // An empty RawDesign takes the place of a data section read before, so a test can write an
    // "ANOVA:" section alone.
    RawDesign raw;
    ReadAnalysedSection("d.LGF", raw, nullptr);
    return CountFactors(raw.analysed_between, raw.analysed_within);
  }
  Fatal CountDataFails(const std::vector<std::string>& lines) {
    Write(lines);
    // Only the reading and the counting run inside CatchFatal; the file is written before it.
    return CatchFatal([] {
      const RawDesign raw = ReadDataSection("d.LGF", nullptr);
      CountFactors(raw.between, raw.within);
    });
  }
  Fatal CountAnalysedFails(const std::vector<std::string>& lines) {
    Write(lines);
    return CatchFatal([this] { ReadAnalysed(); });
  }

  ScratchDir dir_;
};

TEST_F(Study, ReadsBothSectionsOfTheSideTimeExample) {
  Write(kSideTime);
  const StudyDesign study = Read();
  const DesignFactors& raw = study.data_file;
  EXPECT_EQ(raw.NBetween(), 1);
  EXPECT_EQ(raw.NWithin(), 2);
  EXPECT_EQ(study.NDVs(), 2);
  // The transformation word stays in this name because the whole line fits in 12 characters.
  EXPECT_EQ(DVName(study, 1), "RT LNX");
  EXPECT_EQ(DVName(study, 2), "Errors");
  EXPECT_EQ(raw.NGroups, 3);
  EXPECT_EQ(raw.NWithinConditions, 6) << "raw levels: data lines per subject";
  // Three factors give 2^3 = 8 sources, and the two within-subjects ones 2^2 = 4 error terms.
  EXPECT_EQ(raw.NExptlSources, 8);
  EXPECT_EQ(raw.NErrorTerms, 4);
  EXPECT_TRUE(AnyHasCodes(raw.within));
  EXPECT_FALSE(AnyHasCodes(raw.between));
  // Group carries no codes, so each data-file group is its own analysed group.
  EXPECT_EQ(study.group_translation, (std::vector<int32_t>{1, 2, 3}));

  const DesignFactors& final_design = study.analysed;
  // Time's codes 1 1 2 pool its three raw levels to two, so 2 x 2 conditions remain of the raw 2 x
  // 3.
  EXPECT_EQ(final_design.NWithinConditions, 4);
  EXPECT_EQ(study.by_group, 0);
  EXPECT_EQ(AnalysedSectionLines(final_design.between, final_design.within),
            (std::vector<std::string>{"ANOVA:", "1 Between Ss Factor(s)", "Group 3",
                                      "2 Within Ss Factor(s)", "Side 2", "Time 2"}));
  // Written back, the data section must still hold Time's codes and the word LNX, which the
  // analysed section does not carry.
  EXPECT_EQ(DataSectionLines(raw.between, study.by_group, raw.within, study.dv_lines),
            (std::vector<std::string>{"Data File:", "1 Between Ss Factor(s)", "Group 3",
                                      "By-Group: 0", "2 Within Ss Factor(s)", "Side 2",
                                      "Time 3 1 1 2", "DVs", "RT LNX", "Errors"}));
  EXPECT_EQ(DVLinesWithoutTransformation(study.dv_lines),
            (std::vector<std::string>{"RT", "Errors"}));
}

TEST_F(Study, LongDVLinesKeepTheirTransformationForTheGroupRuns) {
  // The name keeps 12 characters; a transformation word beyond them was
  // lost, and the per-group runs analysed untransformed data.
  std::vector<std::string> lines = kSideTime;
  // Element 9 is the first DV's line, "RT LNX" in the example.
  lines[9] = "ReactionTimes LNX";
  Write(lines);
  const StudyDesign study = Read();
  // ReactionTimes has 13 characters: the heading loses its last letter, while the full name and
  // the stored line keep it.
  EXPECT_EQ(DVName(study, 1), "ReactionTime");
  EXPECT_EQ(DVFullName(study, 1), "ReactionTimes");
  EXPECT_EQ(study.dv_lines[0], "ReactionTimes LNX");
  // Element 8 is the first line after "DVs", so this checks the line that is written back for the
  // first DV.
  EXPECT_EQ(
      DataSectionLines(study.data_file.between, 0, study.data_file.within, study.dv_lines).at(8),
      "ReactionTimes LNX");
  EXPECT_EQ(DVLinesWithoutTransformation(study.dv_lines).at(0), "ReactionTime");
}

TEST_F(Study, ATraceShowsTheReadingOfBothSections) {
  StringConsole console;
  Write(kSideTime);
  Read(&console);
  // The analysed factors leave no lines of their own in the trace. A ByGroup line follows "ANOVA:"
  // all the same, although that section has no by-group line.
  EXPECT_EQ(console.out,
            "Found DesignStr = Data File:\n"
            "Found NO translation of factor Group with NRawLevels = 3\n"
            "ByGroup  = 0\n"
            "Found NO translation of factor Side with NRawLevels = 2\n"
            "Found translation of factor Time with NRawLevels = 3\n"
            "Found DesignStr = ANOVA:\n"
            "ByGroup  = 0\n");
}

TEST_F(Study, DVListEndsAtANOVAOrTheEndAndSkipsEmptyLines) {
  // The "Data File:" section alone, as the study holds it.
  auto read_data = [] {
    RawDesign raw = ReadDataSection("d.LGF", nullptr);
    // A default DesignFactors, without factors and with all its counts 1, fills the place of the
    // analysed design, which is not read here.
    return MakeStudyDesign(CountFactors(raw.between, raw.within), raw.by_group,
                           std::move(raw.dv_texts), DesignFactors());
  };
  // Neither the two empty lines nor NotADV, which stands after "ANOVA:", may count as a DV. The
  // by-group value of 3 differs from the default 0, so the check below shows that it was really
  // read.
  Write({"Data File:", "0 Between Ss Factor(s)", "By-Group: 3", "0 Within Ss Factor(s)", "DVs", "",
         "Reaction_time_ms", "", "Acc", "ANOVA:", "NotADV"});
  StudyDesign study = read_data();
  EXPECT_EQ(study.NDVs(), 2);
  EXPECT_EQ(DVName(study, 1), "Reaction_tim") << "a DV keeps the first 12 characters of its line";
  EXPECT_EQ(DVName(study, 2), "Acc");
  EXPECT_EQ(study.by_group, 3);

  // Here no "ANOVA:" line closes the list, and B, the last line of the file, must still be
  // counted.
  Write({"Data File:", "0 Between Ss Factor(s)", "By-Group: 0", "0 Within Ss Factor(s)", "DVs", "A",
         "B"});
  study = read_data();
  EXPECT_EQ(study.NDVs(), 2);
}

TEST_F(Study, CountsBeyondSixteenBitsAreRefused) {
  // Each level count is within the limit by itself; only their product, 40000, goes beyond it. The
  // next case does the same for the within-subjects factors, whose product is checked separately.
  Fatal fatal = CountAnalysedFails(
      {"ANOVA:", "2 Between Ss Factor(s)", "A 200", "B 200", "0 Within Ss Factor(s)"});
  EXPECT_EQ(fatal.lines,
            Halt("The levels of the between-subjects factors multiply to more than 32767."));
  EXPECT_EQ(fatal.status, kStatusConsoleFatal);
  fatal = CountAnalysedFails(
      {"ANOVA:", "0 Between Ss Factor(s)", "2 Within Ss Factor(s)", "A 200", "B 200"});
  EXPECT_EQ(fatal.lines,
            Halt("The levels of the within-subjects factors multiply to more than 32767."));
  // Fifteen factors of 2 levels are split 8 and 7 so that the level products, 256 and 128, pass
  // their own checks and the number of factors alone is refused.
  std::vector<std::string> wide = {"ANOVA:", "8 Between Ss Factor(s)"};
  for (int i = 0; i < 15; ++i) {
    // The second heading goes in before the ninth factor, after the eight that the first one
    // announces.
    if (i == 8) wide.push_back("7 Within Ss Factor(s)");
    wide.push_back(std::string(1, static_cast<char>('A' + i)) + " 2");
  }
  EXPECT_EQ(CountAnalysedFails(wide).lines,
            Halt("The design has 15 factors; with more than 14 its sources number more than "
                 "32767."));
  fatal = CountDataFails({"Data File:", "1 Between Ss Factor(s)", "Group 0", "By-Group: 0",
                          "0 Within Ss Factor(s)", "DVs", "RT"});
  EXPECT_EQ(fatal.lines, Halt("Factor Group has 0 levels; every factor needs at least 1."));
  EXPECT_EQ(fatal.status, kStatusConsoleFatal);
  // Fourteen factors of one level each are counted: one group, and
  // sources up to 2^14.
  std::vector<std::string> fourteen = {"Data File:", "14 Between Ss Factor(s)"};
  for (int i = 0; i < 14; ++i)
    fourteen.push_back(std::string(1, static_cast<char>('A' + i)) + " 1");
  fourteen.insert(fourteen.end(), {"By-Group: 0", "0 Within Ss Factor(s)", "DVs", "RT"});
  Write(fourteen);
  const RawDesign raw = ReadDataSection("d.LGF", nullptr);
  const DesignFactors counted = CountFactors(raw.between, raw.within);
  EXPECT_EQ(counted.NGroups, 1);
  // Fourteen is the largest number accepted, one less than the fifteen refused above.
  EXPECT_EQ(counted.NExptlSources, 16384);
}

TEST_F(Study, SourceNamesAndErrorTerms) {
  Write(
      {"ANOVA:", "1 Between Ss Factor(s)", "Group 2", "2 Within Ss Factor(s)", "Side 2", "Time 3"});
  const DesignFactors d = ReadAnalysed();
  // The order follows j - 1 in binary, with Time as the lowest bit, then Side, then Group: j = 4
  // is 011, hence ST, and j = 5 is 100, hence G.
  const std::vector<std::string> names = {"Mean", "T", "S", "ST", "G", "GT", "GS", "GST"};
  ASSERT_EQ(d.NExptlSources, 8);
  for (int32_t j = 1; j <= d.NExptlSources; ++j)
    EXPECT_EQ(SourceName(d, j), names[static_cast<size_t>(j - 1)]);
  // With 4 error terms the numbering starts again after source 4. Source 5, G, has no
  // within-subjects factor and shares error term 1 with the Mean; source 8, GST, shares error term
  // 4 with ST.
  EXPECT_EQ(ErrorTermOf(d, 4), 4);
  EXPECT_EQ(ErrorTermOf(d, 5), 1);
  EXPECT_EQ(ErrorTermOf(d, 8), 4);
  EXPECT_EQ(SourceFactorNames(d, 1), std::vector<std::string_view>{});
  // The names stand in the order of the letters in GST, between-subjects factor first, although
  // the bits are walked from Time upwards.
  EXPECT_EQ(SourceFactorNames(d, 8), (std::vector<std::string_view>{"Group", "Side", "Time"}));
  EXPECT_EQ(SourceFactorNames(d, 6), (std::vector<std::string_view>{"Group", "Time"}));
}

TEST_F(Study, SectionsOfADesignWithoutBetweenFactors) {
  Write({"ANOVA:", "0 Between Ss Factor(s)", "1 Within Ss Factor(s)", "Time 3"});
  const DesignFactors d = ReadAnalysed();
  // No between-subjects factor still means one group, since the product of no levels is 1.
  EXPECT_EQ(d.NGroups, 1);
  EXPECT_EQ(AnalysedSectionLines(d.between, d.within),
            (std::vector<std::string>{"ANOVA:", "0 Between Ss Factor(s)", "1 Within Ss Factor(s)",
                                      "Time 3"}));
  // The same design written as a data section gets a Group factor of one level, where the "ANOVA:"
  // section above states 0 factors. No DV lines are passed, so the section ends with its "DVs"
  // heading.
  EXPECT_EQ(DataSectionLines(d.between, 0, d.within, {}),
            (std::vector<std::string>{"Data File:", "1 Between Ss Factor(s)", "Group 1",
                                      "By-Group: 0", "1 Within Ss Factor(s)", "Time 3", "DVs"}));
}

}  // namespace

}  // namespace anova
