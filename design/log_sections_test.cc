// The driver's reading of the log file's "Data File:" and "ANOVA:"
// sections: what it keeps, and every refusal with its whole text and status,
// a slip of spacing shown after the fixed message that it caused.
#include "design/log_sections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fatal.h"
#include "design/log_line_grammar.h"
#include "testing/catch_fatal.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

// The two lines of a halt whose reason names its own place, or that has no line to show. Whole
// vectors are compared, so an added or absent line fails a test as surely as a changed word.
std::vector<std::string> Halt(const std::string& reason) {
  return {"Halting with error-code 1, because:", reason};
}

// The three-line form, for a halt whose reason is a fixed message: the last line gives the place
// in the file and shows the refused text.
std::vector<std::string> Halt(const std::string& reason, const std::string& shown_line) {
  return {"Halting with error-code 1, because:", reason, shown_line};
}

// Both helpers write d.LGF anew before they read it, so one test can try several files in turn and
// no lines of an earlier one remain.
class LogSections : public testing::Test {
 protected:
  // Writes the log file with the given lines, with CR LF ends as the
  // programs write them.
  void Write(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    WriteFile("d.LGF", text);
  }
  Fatal ReadDataFails(const std::vector<std::string>& lines) {
    Write(lines);
    // Only the failure matters here, so the returned design is dropped; the null trace leaves the
    // reading untraced.
    return CatchFatal([] { ReadDataSection("d.LGF", nullptr); });
  }
  Fatal ReadAnalysedFails(const std::vector<std::string>& lines) {
    Write(lines);
    return CatchFatal([] {
      // An empty RawDesign is enough, since the "ANOVA:" section can be read without a reading of
      // the data section before it.
      RawDesign raw;
      ReadAnalysedSection("d.LGF", raw, nullptr);
    });
  }

  ScratchDir dir_;
};

// The notes line comes first to show that the section is found by its title and not by its place.
// The empty line after "DVs" is passed over, and "ANOVA:" ends the DV lines, so two DVs remain.
TEST_F(LogSections, KeepsTheFactorsCodesAndDvLinesWhole) {
  Write({"* Side and Time", "Data File:", "1 Between Ss Factor(s)", "Group 3 1 1 2", "By-Group: 4",
         "2 Within Ss Factor(s)", "Side 2", "Time 3", "DVs", "", "ReactionTimes LNX", "Errors",
         "ANOVA:", "1 Between Ss Factor(s)", "Group 2", "2 Within Ss Factor(s)", "Side 2",
         "Time 3"});
  RawDesign raw = ReadDataSection("d.LGF", nullptr);
  // ASSERT and not EXPECT, because the lines below index the vector: with a wrong size the test
  // must stop here.
  ASSERT_EQ(raw.between.size(), 1u);
  EXPECT_EQ(raw.between[0].name, "Group");
  // One code for each of the 3 raw levels: levels 1 and 2 share code 1, and level 3 has code 2.
  EXPECT_EQ(raw.between[0].codes, (std::vector<int32_t>{1, 1, 2}));
  EXPECT_EQ(raw.between[0].line, 4);
  EXPECT_EQ(raw.by_group, 4);
  ASSERT_EQ(raw.within.size(), 2u);
  EXPECT_FALSE(raw.within[1].HasCodes());
  // The texts keep the transformation word "LNX", while dv_lines holds the first word alone.
  EXPECT_EQ(raw.dv_texts, (std::vector<std::string>{"ReactionTimes LNX", "Errors"}));
  EXPECT_EQ(raw.dv_lines.at(0).name, "ReactionTimes");
  // Still false although the file has an "ANOVA:" section: the data reader stops at that title,
  // and only the second reader sets the flag.
  EXPECT_FALSE(raw.has_analysed_design);
  ReadAnalysedSection("d.LGF", raw, nullptr);
  EXPECT_TRUE(raw.has_analysed_design);
  ASSERT_EQ(raw.analysed_between.size(), 1u);
  // The analysed count, not the raw one: "Group" has 3 raw levels, but its codes 1 1 2 leave 2.
  // The two lists stay apart in the same design.
  EXPECT_EQ(raw.analysed_between[0].levels, 2);
  EXPECT_EQ(raw.analysed_within.at(1).name, "Time");
}

// The fixed messages name no place: a line that does follows them, showing
// the refused line with its tabs and stray blanks marked.
TEST_F(LogSections, FixedMessagesOfTheDataSection) {
  Fatal fatal = ReadDataFails({"Data File:", "1 Between Ss Factor(s)", "Group 2",
                               "1 Within Ss Factor(s)", "Time 3", "DVs", "RT"});
  EXPECT_EQ(fatal.lines, Halt("By-Group not found by ANOVADesign.ReadFromLGFFile: Found 1",
                              "d.LGF:4: the line reads \"1 Within Ss Factor(s)\"."));
  fatal = ReadDataFails({"Data File:", "1 Between Ss Factor(s)", "Group 2", "By-Group: 0",
                         "1 Within Ss Factor(s)", "Time 3", "RT"});
  EXPECT_EQ(fatal.lines, Halt("DVs line not found by DataDesign.ReadFromLGFFile.",
                              "d.LGF:7: the line reads \"RT\"."));
}

// Slips of spacing that a user's editor makes: a tab between a name and its
// count, a trailing blank, a section line indented or followed by a blank.
TEST_F(LogSections, SpacingSlipsAreShownAfterTheMessage) {
  const std::vector<std::string> data = {"Data File:",
                                         "1 Between Ss Factor(s)",
                                         "Group 2",
                                         "By-Group: 0",
                                         "1 Within Ss Factor(s)",
                                         "Time 3",
                                         "DVs",
                                         "RT",
                                         "ANOVA:",
                                         "1 Between Ss Factor(s)",
                                         "Group 2",
                                         "1 Within Ss Factor(s)",
                                         "Time 3"};
  // Gives a copy of the sound file with line n replaced. n counts from 1 as the messages do, so
  // with(6, ...) changes "Time 3" and its refusal names d.LGF:6. The sound lines stay unchanged
  // for the next check.
  auto with = [&](size_t n, const char* text) {
    std::vector<std::string> lines = data;
    lines.at(n - 1) = text;
    return lines;
  };
  // A tab does not part words, so "Time\t3" is one long name with no level count after it. The
  // first message holds the tab itself; the second marks it as <TAB>, where it can be seen.
  EXPECT_EQ(ReadDataFails(with(6, "Time\t3")).lines,
            Halt("Error reading number of levels for factor Time\t3",
                 "d.LGF:6: the line reads \"Time<TAB>3\" (<TAB> marks a tab); words are "
                 "separated by exactly one blank."));
  EXPECT_EQ(ReadAnalysedFails(with(13, "Time\t3")).lines,
            Halt("Error reading number of levels for factor Time\t3",
                 "d.LGF:13: the line reads \"Time<TAB>3\" (<TAB> marks a tab); words are "
                 "separated by exactly one blank."));
  // Again one word, so the text found is quoted whole, with its tab, and does not match
  // "By-Group:".
  EXPECT_EQ(ReadDataFails(with(4, "By-Group:\t0")).lines,
            Halt("By-Group not found by ANOVADesign.ReadFromLGFFile: Found By-Group:\t0",
                 "d.LGF:4: the line reads \"By-Group:<TAB>0\" (<TAB> marks a tab); words are "
                 "separated by exactly one blank."));
  // "DVs" must be the whole line, so even one blank after it is refused.
  EXPECT_EQ(ReadDataFails(with(7, "DVs ")).lines,
            Halt("DVs line not found by DataDesign.ReadFromLGFFile.",
                 "d.LGF:7: the line reads \"DVs<SP>\" (<SP> marks a blank out of place); write "
                 "\"DVs\" alone on its line."));
  // An indented title does not open the section, so the section counts as absent; the line that
  // nearly matched is shown to explain why.
  EXPECT_EQ(ReadDataFails(with(1, " Data File:")).lines,
            Halt("The log file d.LGF has no line \"Data File:\".",
                 "d.LGF:1: the line reads \"<SP>Data File:\" (<SP> marks a blank out of place); "
                 "write \"Data File:\" alone on its line, from the first column."));
  EXPECT_EQ(ReadAnalysedFails(with(9, "ANOVA:\t")).lines,
            Halt("The log file d.LGF has no line \"ANOVA:\".",
                 "d.LGF:9: the line reads \"ANOVA:<TAB>\" (<TAB> marks a tab); write "
                 "\"ANOVA:\" alone on its line, from the first column."));
  // Two blanks between a name and its count are read as one.
  Write(with(6, "Time  3"));
  EXPECT_EQ(ReadDataSection("d.LGF", nullptr).within.at(0).levels, 3);
}

// Each file is sound up to the point where it breaks off or states a count out of range.
TEST_F(LogSections, LogFilesThatWouldBeReadPastTheirEndAreRefused) {
  struct Case {
    std::vector<std::string> lines;
    std::string reason;
  };
  // The first cases break off one step later each time, and the number is that of the file's last
  // line: in the "DVs" case it is 6, the empty line, not 5. The counts 21 and -1 lie just outside
  // 0 to 20 and are refused at once, before the absence of further lines is noticed.
  const Case cases[] = {
      {{"* notes only"}, "The log file d.LGF has no line \"Data File:\"."},
      {{"Data File:", "1 Between Ss Factor(s)"},
       "d.LGF:2: the file ends after this line, inside its \"Data File:\" section, where a "
       "between-subjects factor line should follow."},
      {{"Data File:", "1 Between Ss Factor(s)", "Group 2"},
       "d.LGF:3: the file ends after this line, inside its \"Data File:\" section, where the "
       "\"By-Group:\" line should follow."},
      {{"Data File:", "0 Between Ss Factor(s)", "By-Group: 0", "1 Within Ss Factor(s)", "Time 2"},
       "d.LGF:5: the file ends after this line, inside its \"Data File:\" section, where the "
       "\"DVs\" line should follow."},
      {{"Data File:", "0 Between Ss Factor(s)", "By-Group: 0", "0 Within Ss Factor(s)", "DVs", ""},
       "d.LGF:6: the \"DVs\" line is followed by no DV line."},
      {{"Data File:", "21 Between Ss Factor(s)"},
       "d.LGF:2: the number of between-subjects factors is 21; it must lie between 0 and 20."},
      {{"Data File:", "0 Between Ss Factor(s)", "By-Group: 0", "-1 Within Ss Factor(s)"},
       "d.LGF:4: the number of within-subjects factors is -1; it must lie between 0 and 20."},
  };
  for (const Case& c : cases) {
    Fatal fatal = ReadDataFails(c.lines);
    // The one-reason form: these messages state their place themselves, so no line is shown after
    // them.
    EXPECT_EQ(fatal.lines, Halt(c.reason));
    EXPECT_EQ(fatal.status, kStatusConsoleFatal);
  }
  std::vector<std::string> many = {"Data File:", "0 Between Ss Factor(s)", "By-Group: 0",
                                   "0 Within Ss Factor(s)", "DVs"};
  // The engine's limit: its report has room for 120 DVs.
  for (int i = 1; i <= 121; ++i) many.push_back("DV" + std::to_string(i));
  EXPECT_EQ(ReadDataFails(many).lines,
            Halt("d.LGF:126: more than 120 DVs are named; at most 120 are allowed."));
}

// These failures carry another status than the halts above and a single line, without the
// "Halting" heading.
TEST_F(LogSections, CountLinesWithoutAnIntegerAreInputOutputFailures) {
  Fatal fatal = ReadDataFails({"Data File:", "one Between Ss Factor(s)"});
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{
                             "d.LGF:2: expected the number of between-subjects factors (a whole "
                             "number) at the start of the line, found \"one\"."}));
  EXPECT_EQ(fatal.status, kStatusIoFailure);
  fatal = ReadDataFails({"Data File:", "0 Between Ss Factor(s)", "By-Group: x"});
  EXPECT_EQ(fatal.lines,
            (std::vector<std::string>{"d.LGF:3: expected the by-group value (a whole number) after "
                                      "\"By-Group:\", found \"x\"."}));
  EXPECT_EQ(fatal.status, kStatusIoFailure);
  fatal = CatchFatal([] { ReadDataSection("missing.LGF", nullptr); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{
                             "Cannot open the file missing.LGF for reading: No such file or "
                             "directory."}));
  EXPECT_EQ(fatal.status, kStatusIoFailure);
}

// The first file has a whole data section, which does not make up for the absent "ANOVA:" title.
TEST_F(LogSections, TheANOVASectionRefusesOneLevelFactorsAndAbsence) {
  Fatal fatal = ReadAnalysedFails({"Data File:", "0 Between Ss Factor(s)", "By-Group: 0",
                                   "0 Within Ss Factor(s)", "DVs", "RT"});
  EXPECT_EQ(fatal.lines, Halt("The log file d.LGF has no line \"ANOVA:\"."));
  // No "Data File:" section is needed for this reading. The factor is refused at its own line, 3.
  fatal =
      ReadAnalysedFails({"ANOVA:", "1 Between Ss Factor(s)", "Group 1", "0 Within Ss Factor(s)"});
  EXPECT_EQ(fatal.lines,
            Halt("d.LGF:3: factor Group has 1 level(s); every factor of the \"ANOVA:\" section "
                 "needs at least 2 (leave a one-level factor out)."));
  fatal = ReadAnalysedFails({"ANOVA:", "0 Between Ss Factor(s)", "1 Within Ss Factor(s)"});
  EXPECT_EQ(fatal.lines,
            Halt("d.LGF:3: the file ends after this line, inside its \"ANOVA:\" section, where a "
                 "within-subjects factor line should follow."));
}

// The lines the driver writes for its engine runs: a factor's line as read
// (its blanks made single), and the data section of a design whose
// factors carry codes.
TEST(DriverFactorLine, WritesNameCountAndCodes) {
  // Each pair is a line as read and as written back. The last row shows that the level count
  // limits the codes: 2 levels take the codes 1 and 2, and the words 3 and 4 are dropped. Codes of
  // 0 or less are kept as they stand.
  for (const auto& [read, written] : std::vector<std::pair<std::string, std::string>>{
           {"Time 3 1 1 2", "Time 3 1 1 2"},
           {"Side 2", "Side 2"},
           {"Age  4  1  1 2 2", "Age 4 1 1 2 2"},
           {"Age 3 0 -1 0", "Age 3 0 -1 0"},
           {"Age 2 1 2 3 4", "Age 2 1 2"},
       }) {
    // The true asks the parser for codes. The line read is added to a failure's text, since the
    // loop alone would not tell which row failed.
    EXPECT_EQ(DriverFactorLine(ParseDriverFactorLine(read, true, nullptr)), written) << read;
  }
  EXPECT_EQ(DriverFactorLine(ParseDriverFactorLine("Time 3 1 1 2", false, nullptr)), "Time 3")
      << "the \"ANOVA:\" section's lines carry no codes";
}

// One factor with codes and one without, so both forms of factor line appear, and a DV line with a
// transformation word that must come through whole.
TEST(DataSectionLines, BetweenFactorsByGroupWithinFactorsAndDVLines) {
  const std::vector<RawFactor> between = {ParseDriverFactorLine("Cond 3 1 1 2", true, nullptr),
                                          ParseDriverFactorLine("Sex 2", true, nullptr)};
  const std::vector<RawFactor> within = {ParseDriverFactorLine("Time 3 1 2 2", true, nullptr)};
  EXPECT_EQ(DataSectionLines(between, 2, within, {"RT LNX", "Acc"}),
            (std::vector<std::string>{"Data File:", "2 Between Ss Factor(s)", "Cond 3 1 1 2",
                                      "Sex 2", "By-Group: 2", "1 Within Ss Factor(s)",
                                      "Time 3 1 2 2", "DVs", "RT LNX", "Acc"}));
  // Empty lists still give both count lines. Unlike the data section, this one puts no one-level
  // "Group" in place of absent between-subjects factors, which its reader would refuse.
  EXPECT_EQ(
      AnalysedSectionLines({}, {}),
      (std::vector<std::string>{"ANOVA:", "0 Between Ss Factor(s)", "0 Within Ss Factor(s)"}));
}

}  // namespace

}  // namespace anova
