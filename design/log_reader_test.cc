// Whole log files in both layouts: the layout choice, notes, translations,
// the analysed design, line ends, and every refusal with its full text.
#include "design/log_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "testing/catch_fatal.h"
#include "testing/scratch_dir.h"

namespace anova {

namespace {

// Sets the three fields these tests need: groups in the data file, lines per subject and values
// per line. The other fields keep what DataHeader gives them.
DataHeader Header(int32_t groups, int32_t lines, int32_t dvs) {
  DataHeader header;
  header.NFileGroups = groups;
  header.LinesPerSubject = lines;
  header.DVsPerLine = dvs;
  return header;
}

// Ends every line, the last included. Passing "\r\n" as `end` gives the same file with the other
// line ends.
std::string Joined(const std::vector<std::string>& lines, const char* end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// A complete current-layout file: between Sex (2), within Time (3) and Task
// (2), DVs RT (log-transformed) and Errors, for a data file with 2 groups and
// 2 values per line.
std::vector<std::string> Experiment4() {
  return {"* Experiment 4",
          "Data File:",
          "1 Between Ss Factor(s)",
          "Sex 2",
          "By-Group: 0",
          "2 Within Ss Factor(s)",
          "Time 3",
          "Task 2",
          "DVs",
          "RT LNX",
          "Errors",
          "ANOVA:",
          "1 Between Ss Factor(s)",
          "Sex 2",
          "2 Within Ss Factor(s)",
          "Time 3",
          "Task 2"};
}
// The 6 lines per subject are Time 3 x Task 2, the 2 groups are the levels of Sex, and the 2
// values per line are RT and Errors.
const DataHeader kExperiment4Header = Header(2, 6, 2);

// Takes the list by value, so the caller's list stays as it was and calls can be nested to change
// several lines.
std::vector<std::string> Replaced(std::vector<std::string> lines, size_t number, std::string text) {
  lines.at(number - 1) = std::move(text);  // 1-based, as in messages
  return lines;
}

// Keeps the first `kept` lines. A larger number than the list has would append empty lines
// instead.
std::vector<std::string> Cut(std::vector<std::string> lines, size_t kept) {
  lines.resize(kept);
  return lines;
}

// One reading with all it writes to. The console is declared before the notepad because members
// are built in that order and the notepad is constructed from the console.
struct Read {
  StringConsole console;
  Notepad notepad{console};
  AnalysedDesign design;
};

// The display name "study.LGF" given here is the one that begins the place in the expected
// messages.
void ReadInto(Read& read, const std::string& text, const DataHeader& header) {
  read.design = ReadLogText(text, "study.LGF", header, read.notepad, read.console);
}

// The status and the lines of the Fatal that reading `text` throws.
std::pair<int, std::string> RefusalOf(const std::string& text, const DataHeader& header) {
  // A new console and notepad for each call, so notes and warnings of one refusal can't reach the
  // next.
  Read read;
  std::optional<Fatal> fatal = FatalFrom([&] { ReadInto(read, text, header); });
  if (!fatal) return {0, "(accepted)"};
  std::string lines;
  // Bars stand between lines and not after the last, so a message of one line is compared as it
  // is.
  for (const std::string& line : fatal->lines) lines += (lines.empty() ? "" : "|") + line;
  return {fatal->status, lines};
}

// For the refusals with the console status. Input failures, such as a count that is no integer,
// carry kStatusIoFailure and are written out as pairs.
std::pair<int, std::string> Refused(std::string text) { return {kStatusConsoleFatal, text}; }

// A one-line change of a log file and the refusal it brings.
struct LineChange {
  // `line` is the 1-based number used in the messages, so it agrees with the place named in
  // `message`.
  size_t line;
  const char* text;
  const char* message;
};

// Each change, made alone to `lines`, is refused with its message.
void ExpectRefusals(const std::vector<std::string>& lines, const DataHeader& header,
                    std::span<const LineChange> changes) {
  for (const LineChange& c : changes) {
    // The changed text names the failing case in the report.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RefusalOf(Joined(Replaced(lines, c.line, c.text)), header), Refused(c.message));
  }
}

// Gives the stored text with its padding, which is why the expected names below carry trailing
// blanks.
std::string Name(const Str80Array& names, int32_t i) { return names[i].str(); }

// Copies the 1-based table into a plain vector, so element 0 of the result belongs to data-file
// group 1.
std::vector<int32_t> GroupTranslationOf(const AnalysedDesign& design) {
  std::vector<int32_t> translation;
  for (int32_t k = 1; k <= design.GroupTranslation.size(); ++k) {
    translation.push_back(design.GroupTranslation[k]);
  }
  return translation;
}

// Shared by the tests that read the same design from different bytes: other line ends, no final
// line end, another section word or a real file.
void ExpectExperiment4(const Read& read) {
  const AnalysedDesign& d = read.design;
  EXPECT_EQ(read.notepad.lines(), std::vector<std::string>{"* Experiment 4"});
  EXPECT_EQ(d.NFactors, 3);
  EXPECT_EQ(d.NWithinFactors, 2);
  // Factors are numbered against the order of the file: the last within-subjects factor is 1, the
  // first is 2, and the between-subjects factor comes after them. Names are padded with blanks to
  // 12 characters.
  EXPECT_EQ(Name(d.FactorName, 1), "Task        ");
  EXPECT_EQ(Name(d.FactorName, 2), "Time        ");
  EXPECT_EQ(Name(d.FactorName, 3), "Sex         ");
  EXPECT_EQ(d.Levels[1], 2);
  EXPECT_EQ(d.Levels[2], 3);
  EXPECT_EQ(d.Levels[3], 2);
  EXPECT_EQ(d.NDVs, 2);
  EXPECT_EQ(Name(d.DVName, 1), "RT          ");
  EXPECT_EQ(Name(d.DVName, 2), "Errors      ");
  EXPECT_EQ(d.ByGroup, 0);
  EXPECT_TRUE(d.HasRawTransformations);
  // Transformations are indexed by the position of the value on a data line: RT has LNX, code 1,
  // and Errors, whose line holds just a name, has 0.
  EXPECT_EQ(d.RawTransformationCode[1], 1);
  EXPECT_EQ(d.RawTransformationCode[2], 0);
  EXPECT_EQ(d.NRawDims, 3);
  // Raw dimension 1 is the position on the data line, here 2 values; the within-subjects factors
  // follow in factor order, Task with 2 levels and Time with 3.
  EXPECT_EQ(d.RawLevels[1], 2);
  EXPECT_EQ(d.RawLevels[2], 2);
  EXPECT_EQ(d.RawLevels[3], 3);
  EXPECT_FALSE(d.HasDimTranslation);
  EXPECT_FALSE(d.HasGroupTranslation);
  // The derived counts: 2 x 3 = 6 within-subjects conditions, and with the 2 groups of Sex 12
  // cells.
  EXPECT_EQ(d.NWithinConditions, 6);
  EXPECT_EQ(d.NGroups, 2);
  EXPECT_EQ(d.NCells, 12);
  EXPECT_EQ(d.NEffects, 12);
  EXPECT_EQ(read.console.err, "");
}

TEST(ReadLogText, CurrentLayoutExample) {
  Read read;
  ReadInto(read, Joined(Experiment4()), kExperiment4Header);
  ExpectExperiment4(read);
}

// The carriage return must not stay on a line: "Sex 2" with one at its end would not convert as a
// whole number, and the names would not match.
TEST(ReadLogText, AcceptsCrLfAndALastLineWithoutItsEnd) {
  Read crlf;
  ReadInto(crlf, Joined(Experiment4(), "\r\n"), kExperiment4Header);
  ExpectExperiment4(crlf);
  std::string open = Joined(Experiment4());
  // Removes the final line feed, leaving "Task 2" open at the end of the file.
  open.pop_back();
  Read unended;
  ReadInto(unended, open, kExperiment4Header);
  ExpectExperiment4(unended);
}

TEST(ReadLogText, FirstCharacterChoosesTheLayout) {
  // Only the first character counts, in either case.
  Read lower;
  // The rest of the section line is skipped unread, so a small d followed by any text opens the
  // current layout.
  ReadInto(lower, Joined(Replaced(Experiment4(), 2, "data whatever")), kExperiment4Header);
  ExpectExperiment4(lower);
  // An empty line there selects the older layout, which reads "Data File:"
  // as its heading and then fails on "1 Between Ss Factor(s)" ... as a DV
  // count; its messages show the older layout was chosen.
  std::vector<std::string> lines = Experiment4();
  lines.insert(lines.begin() + 1, "");
  EXPECT_EQ(RefusalOf(Joined(lines), kExperiment4Header),
            (std::pair<int, std::string>{
                kStatusIoFailure,
                "study.LGF:10: expected the number of DVs (a whole number), found \"DVs\"."}));
}

// With no analysed design in the file, the factors are made from the data section, each with the
// levels its codes leave.
TEST(ReadLogText, WithoutAnalysedDesignTheFactorsAreTheTranslatedRawOnes) {
  std::vector<std::string> lines = Cut(Experiment4(), 11);
  lines[6] = "Time 3 1 1 2";
  Read read;
  ReadInto(read, Joined(lines), kExperiment4Header);
  EXPECT_EQ(read.design.Levels[2], 2);  // Time pooled to 2 levels
  EXPECT_EQ(read.design.NRawDims, 3);
  // The raw dimension keeps the 3 levels found in the data file; pooling changes just the design's
  // own level count.
  EXPECT_EQ(read.design.RawLevels[3], 3);
  // Element 0 is a filler, so that raw level k has its code at index k.
  EXPECT_EQ(read.design.DimTranslation[3].codes, (std::vector<int32_t>{0, 1, 1, 2}));
  // The line after the DV lines alone does not start an analysed design.
  lines.push_back("ANOVA:");
  Read with_line;
  ReadInto(with_line, Joined(lines), kExperiment4Header);
  EXPECT_EQ(with_line.design.Levels[2], 2);
}

// A line without a colon means by-group 0, whatever it says. In "By-Group:4" the value's place
// lies after the digit, so nothing is left to convert.
TEST(ReadLogText, ByGroupLine) {
  Read read;
  ReadInto(read, Joined(Replaced(Experiment4(), 5, "By-Group: 4")), kExperiment4Header);
  EXPECT_EQ(read.design.ByGroup, 4);
  Read no_colon;
  ReadInto(no_colon, Joined(Replaced(Experiment4(), 5, "Cycling")), kExperiment4Header);
  EXPECT_EQ(no_colon.design.ByGroup, 0);
  EXPECT_EQ(RefusalOf(Joined(Replaced(Experiment4(), 5, "By-Group:4")), kExperiment4Header),
            Refused("ERROR: In str to num for ByGroup.|study.LGF:5: the line reads "
                    "\"By-Group:4\"."));
}

// Between A (codes 1 1) and B (3 levels) over 6 data-file groups.
TEST(ReadLogText, GroupTranslationWithAPooledFactorRemoved) {
  // A x B makes 2 x 3 = 6 groups, as many as the header states, and B changes fastest in their
  // numbering.
  std::string log = Joined({"Data File:", "2 Between Ss Factor(s)", "A 2 1 1", "B 3", "By-Group: 0",
                            "0 Within Ss Factor(s)", "DVs", "Score"});
  Read read;
  ReadInto(read, log, Header(6, 1, 1));
  EXPECT_TRUE(read.design.HasGroupTranslation);
  // Both levels of A have code 1, so groups 1 to 3 and 4 to 6 meet in the same three design
  // groups.
  EXPECT_EQ(GroupTranslationOf(read.design), (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));
  // Pooling leaves A with one level, and such a factor is dropped; B alone remains, with its 3
  // groups.
  EXPECT_EQ(read.design.NFactors, 1);
  EXPECT_EQ(Name(read.design.FactorName, 1), "B           ");
  EXPECT_EQ(read.design.NGroups, 3);
}

// The subjects of A2*B3 were once analysed as design group 2.
TEST(ReadLogText, ZeroGroupCodeOnALaterFactorDropsTheGroup) {
  // B keeps levels 1 and 2 and drops level 3. For each level of A the design groups are numbered
  // over B's two kept levels: 1 and 2, then 3 and 4.
  std::string log = Joined({"Data File:", "2 Between Ss Factor(s)", "A 2 1 2", "B 3 1 2 0",
                            "By-Group: 0", "0 Within Ss Factor(s)", "DVs", "Score"});
  Read read;
  ReadInto(read, log, Header(6, 1, 1));
  // The zeros at 3 and 6 are A1*B3 and A2*B3. Both are dropped, and neither takes a number from
  // the groups that follow.
  EXPECT_EQ(GroupTranslationOf(read.design), (std::vector<int32_t>{1, 2, 0, 3, 4, 0}));
  EXPECT_EQ(read.design.NGroups, 4);
}

// Four values per line are pooled in pairs into two DVs, while transformations still belong to the
// raw positions before pooling.
TEST(ReadLogText, DvTranslationAndTransformationWords) {
  std::string log =
      Joined({"Data File:", "0 Between Ss Factor(s)", "By-Group: 0", "0 Within Ss Factor(s)",
              "DVs 1 1 2 2", "RTa ln(x+1)", "RTb 12", "ERa LOG", "ERb"});
  Read read;
  ReadInto(read, log, Header(1, 1, 4));
  const AnalysedDesign& d = read.design;
  EXPECT_EQ(d.NDVs, 2);
  // A pooled DV gets the name of its last raw position: RTb from positions 1 and 2, ERb from 3 and
  // 4.
  EXPECT_EQ(Name(d.DVName, 1), "RTb         ");
  EXPECT_EQ(Name(d.DVName, 2), "ERb         ");
  EXPECT_EQ(d.NRawDims, 1);
  // Kind 1 is a list of one code per raw level; 0 means no translation, and 2, used in the older
  // layout's test, a list of weighted terms.
  EXPECT_EQ(d.DimTranslation[1].kind, 1);
  EXPECT_EQ(d.DimTranslation[1].codes, (std::vector<int32_t>{0, 1, 1, 2, 2}));
  EXPECT_TRUE(d.HasRawTransformations);
  EXPECT_EQ(d.RawTransformationCode[1], 8);
  EXPECT_EQ(d.RawTransformationCode[2], 12);
  // "LOG" is no known word, so the value stays untransformed and the file is still read; the
  // warning is checked below.
  EXPECT_EQ(d.RawTransformationCode[3], 0);
  EXPECT_EQ(d.RawTransformationCode[4], 0);
  EXPECT_EQ(read.console.err,
            "WARNING: Unkown transformation name - NO transformation assumed.\n"
            "DSTR IS: LOG\n");
}

// The log file a per-group run of the unequal-group driver gets.
TEST(ReadLogText, OneLevelGroupFactorWithAnalysedDesign) {
  // The data section must list a between-subjects factor with the file's single group, while the
  // analysed design has none. The 6 lines per subject are Side 2 x Time 3.
  std::string log =
      Joined({"Data File:", "1 Between Ss Factor(s)", "Group 1", "By-Group: 0",
              "2 Within Ss Factor(s)", "Side 2", "Time 3 1 1 2", "DVs", "RT", "Errors",
              "ANOVA:", "0 Between Ss Factor(s)", "2 Within Ss Factor(s)", "Side 2", "Time 2"});
  Read read;
  ReadInto(read, log, Header(1, 6, 2));
  const AnalysedDesign& d = read.design;
  EXPECT_EQ(d.NFactors, 2);
  EXPECT_EQ(d.NWithinFactors, 2);
  EXPECT_EQ(d.NGroups, 1);
  EXPECT_FALSE(d.HasGroupTranslation);
  // The position on the data line, then Time and Side: within-subjects dimensions run in reverse
  // file order here too.
  EXPECT_EQ(d.NRawDims, 3);
  EXPECT_EQ(d.RawLevels[2], 3);
  EXPECT_EQ(d.RawLevels[3], 2);
  // Raw Time 1 and 2 are pooled and 3 becomes level 2, which agrees with "Time 2" in the analysed
  // design.
  EXPECT_EQ(d.DimTranslation[2].codes, (std::vector<int32_t>{0, 1, 1, 2}));
  // Side has no codes, so its dimension passes through untranslated.
  EXPECT_EQ(d.DimTranslation[3].kind, 0);
}

// Every format message, on a one-line change of the example.
// Each fixed message is followed by a line that names the place and shows
// the line, its tabs and stray blanks marked.
TEST(ReadLogText, FormatErrorsOfTheCurrentLayout) {
  const LineChange cases[] = {
      {4, "Sex  2",
       "ERROR: In str to num on levels for between factor - Sex|study.LGF:4: the line reads "
       "\"Sex<SP><SP>2\" (<SP> marks a blank out of place); words are separated by exactly one "
       "blank."},
      {4, "Sex 2 1 1 2",
       "ERROR: Wrong number of group translation codes for factor - Sex|study.LGF:4: the line "
       "reads \"Sex 2 1 1 2\"."},
      {4, "Sex 2 1 b",
       "ERROR: In str to num on group translation codes for factor - Sex|study.LGF:4: the line "
       "reads \"Sex 2 1 b\"."},
      {5, "By-Group: 1 ",
       "ERROR: In str to num for ByGroup.|study.LGF:5: the line reads \"By-Group: 1<SP>\" (<SP> "
       "marks a blank out of place); words are separated by exactly one blank."},
      {7, "Time three",
       "ERROR: In str to num on levels for within factor - Time|study.LGF:7: the line reads "
       "\"Time three\"."},
      {7, "Time\t3",
       "ERROR: In str to num on levels for within factor - |study.LGF:7: the line reads "
       "\"Time<TAB>3\" (<TAB> marks a tab); words are separated by exactly one blank."},
      {7, "Time 3 1 2",
       "ERROR: Wrong number of Within Ss translation codes for factor - Time|study.LGF:7: the "
       "line reads \"Time 3 1 2\"."},
      {7, "Time 3 1 2 c",
       "ERROR: In str to num on Within Ss translation codes for factor - Time|study.LGF:7: the "
       "line reads \"Time 3 1 2 c\"."},
      {9, "DVs 1 2 3",
       "ERROR: Wrong number of DV translation codes.|study.LGF:9: the line reads \"DVs 1 2 3\"."},
      {9, "DVs 1 x",
       "ERROR: In str to num on DV translation codes.|study.LGF:9: the line reads \"DVs 1 x\"."},
      {14, "Sex",
       "ERROR: In str to num on levels for Between factor - |study.LGF:14: the line reads "
       "\"Sex\"."},
      {14, "Sex two",
       "ERROR: In str to num on levels for Between factor - Sex|study.LGF:14: the line reads "
       "\"Sex two\"."},
      {17, "Task 2.0",
       "ERROR: In str to num on levels for within factor - Task|study.LGF:17: the line reads "
       "\"Task 2.0\"."},
  };
  ExpectRefusals(Experiment4(), kExperiment4Header, cases);
}

// A blank or tab before "Data File:" selects the older layout; its refusal
// is followed by the section line, shown with the reason.
TEST(ReadLogText, IndentedSectionLineIsShownAfterTheOlderLayoutsRefusal) {
  // Blank and tab are the two characters that make the reader keep the section line for a later
  // message.
  for (const char* section : {" Data File:", "\tData File:"}) {
    SCOPED_TRACE(section);
    const auto [status, lines] =
        RefusalOf(Joined(Replaced(Experiment4(), 2, section)), kExperiment4Header);
    // Read as the older layout, the file has text where a count is expected, which is an input
    // failure and not a format refusal.
    EXPECT_EQ(status, kStatusIoFailure);
    // The mark in the shown line and its explanation both depend on which character was used.
    const std::string shown = section[0] == ' ' ? "<SP>" : "<TAB>";
    const std::string mark =
        section[0] == ' ' ? "<SP> marks a blank out of place" : "<TAB> marks a tab";
    // Just the end is compared: the older layout's own refusal stays in front, and the shown line
    // is added after it.
    EXPECT_TRUE(lines.ends_with("|study.LGF:2: the line reads \"" + shown + "Data File:\" (" +
                                mark +
                                "); a first character other than \"D\" selects the older layout: "
                                "begin the line with \"Data File:\"."))
        << lines;
  }
  // A first line that is no indented section line gains nothing.
  const auto [status, lines] =
      RefusalOf(Joined(Replaced(Experiment4(), 2, " Layout")), kExperiment4Header);
  // " Layout" also begins with a blank, but its first other character is no D, so the refusal must
  // stay without the extra line.
  EXPECT_EQ(lines.find("the line reads"), std::string::npos) << lines;
}

TEST(ReadLogText, MissingLinesAreNamed) {
  struct Case {
    std::vector<std::string> lines;
    const char* message;
  };
  const Case cases[] = {
      {Cut(Experiment4(), 7),
       "study.LGF:8: the file ends where the line of within-subjects factor 2 was expected."},
      {Cut(Experiment4(), 3),
       "study.LGF:4: the file ends where the line of between-subjects factor 1 was expected."},
      {Cut(Experiment4(), 4), "study.LGF:5: the file ends where the by-group line was expected."},
      {Cut(Experiment4(), 5),
       "study.LGF:6: the file ends where the number of within-subjects factors was expected."},
      {Cut(Experiment4(), 8),
       "study.LGF:9: the file ends where the DV translation line was "
       "expected."},
      {Cut(Experiment4(), 10), "study.LGF:11: the file ends where the line of DV 2 was expected."},
      {Cut(Experiment4(), 13),
       "study.LGF:14: the file ends where the line of between-subjects factor 1 of the analysed "
       "design was expected."},
      {Cut(Experiment4(), 14),
       "study.LGF:15: the file ends where the number of within-subjects factors of the analysed "
       "design was expected."},
      {Cut(Experiment4(), 16),
       "study.LGF:17: the file ends where the line of within-subjects factor 2 of the analysed "
       "design was expected."},
      {{"* only a note"}, "study.LGF:2: the file ends where the design was expected."},
      {{}, "study.LGF:1: the file ends where the design was expected."},
  };
  // The message identifies the case here, since the files are cuts of one example.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(RefusalOf(Joined(c.lines), kExperiment4Header), Refused(c.message));
  }
}

// A count line needs an integer at its start, and other text may follow it. Where the integer is
// missing, the status is that of an input failure.
TEST(ReadLogText, CountLinesThatAreNotIntegersAreInputFailures) {
  EXPECT_EQ(RefusalOf(Joined(Replaced(Experiment4(), 6, "two Within")), kExperiment4Header),
            (std::pair<int, std::string>{kStatusIoFailure,
                                         "study.LGF:6: expected the number of within-subjects "
                                         "factors (a whole number), found \"two\"."}));
  // The counts are read in a first pass, before any factor line.
  std::vector<std::string> both = Replaced(Experiment4(), 4, "Sex x");
  both = Replaced(both, 6, "x");
  EXPECT_EQ(RefusalOf(Joined(both), kExperiment4Header),
            (std::pair<int, std::string>{kStatusIoFailure,
                                         "study.LGF:6: expected the number of within-subjects "
                                         "factors (a whole number), found \"x\"."}));
}

// The same design read from disk, then a cut file whose refusal must begin with the path instead
// of a display name.
TEST(ReadLogFile, ReadsAFileAndNamesItInMessages) {
  ScratchDir dir;
  std::string path = dir / "study.LGF";
  {
    // Binary mode keeps the carriage returns as written on every platform. The braces close the
    // file, and so flush it, before it is read.
    std::ofstream file(path, std::ios::binary);
    file << Joined(Experiment4(), "\r\n");
  }
  Read read;
  read.design = ReadLogFile(path, kExperiment4Header, read.notepad, read.console);
  ExpectExperiment4(read);
  {
    // Opening the stream again empties the file, so none of the first version is left behind the
    // seven lines.
    std::ofstream file(path, std::ios::binary);
    file << Joined(Cut(Experiment4(), 7), "\r\n");
  }
  std::optional<Fatal> fatal =
      FatalFrom([&] { ReadLogFile(path, kExperiment4Header, read.notepad, read.console); });
  // An empty optional must not be dereferenced: the test records the failure and leaves before the
  // lines are compared.
  if (!fatal) {
    ADD_FAILURE() << "a log file without its last factor line was accepted";
    return;
  }
  EXPECT_EQ(fatal->lines,
            std::vector<std::string>{path + ":8: the file ends where the line of within-subjects "
                                            "factor 2 was expected."});
}

TEST(ReadLogFile, AFileThatCannotBeOpenedIsAnInputFailure) {
  StringConsole console;
  Notepad notepad(console);
  ScratchDir dir;
  // Lies in a scratch directory where nothing was written, so the open must fail for lack of the
  // file.
  std::string path = dir / "no_such_file.LGF";
  std::optional<Fatal> fatal =
      FatalFrom([&] { ReadLogFile(path, kExperiment4Header, notepad, console); });
  if (!fatal) {
    ADD_FAILURE() << "a missing log file was read";
    return;
  }
  // Distinguishes a file that can't be read from one that is refused for its content.
  EXPECT_EQ(fatal->status, kStatusIoFailure);
  EXPECT_EQ(fatal->lines, std::vector<std::string>{"Cannot open the file " + path +
                                                   " for reading: No such file or directory."});
}

TEST(ReadLogText, RefusesCountsAndLevelsOutOfRange) {
  const LineChange cases[] = {
      {3, "-1 Between Ss Factor(s)",
       "study.LGF:3: the number of between-subjects factors, -1, is outside 0..32767."},
      {6, "-2 Within Ss Factor(s)",
       "study.LGF:6: the number of within-subjects factors, -2, is outside 0..32767."},
      {7, "Time 0",
       "study.LGF:7: the level count of within-subjects factor Time, 0, is outside "
       "1..32767."},
      {7, "Time 32768",
       "study.LGF:7: the level count of within-subjects factor Time, 32768, is outside 1..32767."},
      {13, "-1",
       "study.LGF:13: the number of between-subjects factors of the analysed design, -1, "
       "is outside 0..32767."},
      {16, "Time -3",
       "study.LGF:16: the level count of within-subjects factor Time of the "
       "analysed design, -3, is outside 1..32767."},
  };
  ExpectRefusals(Experiment4(), kExperiment4Header, cases);
}

// A code's size may not exceed the raw level count, a negative code needs a positive one at least
// as large, and at least one level must be kept. The same rules hold for the DV positions, in
// other words.
TEST(ReadLogText, RefusesCodesOutsideTheModel) {
  const LineChange cases[] = {
      {4, "Sex 2 1 3",
       "study.LGF:4: group translation code 3 of between-subjects factor Sex is beyond its 2 "
       "levels."},
      {7, "Time 3 1 2 4",
       "study.LGF:7: translation code 4 of within-subjects factor Time is beyond its 3 levels."},
      {7, "Time 3 1 -4 2",
       "study.LGF:7: translation code -4 of within-subjects factor Time is beyond its 3 levels."},
      {7, "Time 3 1 -2 0",
       "study.LGF:7: translation code -2 of within-subjects factor Time subtracts from level 2, "
       "but the largest positive code is 1."},
      {7, "Time 3 0 0 0",
       "study.LGF:7: the translation codes of within-subjects factor Time keep none of its "
       "levels."},
      {9, "DVs 1 3", "study.LGF:9: DV translation code 3 is beyond the 2 values per data line."},
      {9, "DVs 1 -2",
       "study.LGF:9: DV translation code -2 subtracts from DV 2, but the largest positive code is "
       "1."},
      {9, "DVs 0 0",
       "study.LGF:9: the DV translation codes keep none of the values of a data "
       "line."},
  };
  ExpectRefusals(Experiment4(), kExperiment4Header, cases);
  // Within the raw levels, with a positive code at least as large as every
  // negative one, a list is accepted.
  EXPECT_EQ(
      RefusalOf(Joined(Cut(Replaced(Experiment4(), 7, "Time 3 2 -2 1"), 11)), kExperiment4Header),
      (std::pair<int, std::string>{0, "(accepted)"}));
}

TEST(ReadLogText, RefusesBetweenFactorsThatDoNotNumberTheDataFileGroups) {
  std::vector<std::string> two = Replaced(Experiment4(), 3, "2 Between Ss Factor(s)");
  two.insert(two.begin() + 4, "Age 3");
  EXPECT_EQ(RefusalOf(Joined(two), kExperiment4Header),
            Refused("study.LGF: the between-subjects factors make 6 groups (Sex 2 x Age 3), but "
                    "the data file has 2."));
  // With the count at 0 the factor line must go too. A product over no factors is 1, so the file
  // describes one group.
  std::vector<std::string> none = Replaced(Experiment4(), 3, "0 Between Ss Factor(s)");
  none.erase(none.begin() + 3);
  EXPECT_EQ(RefusalOf(Joined(none), kExperiment4Header),
            Refused("study.LGF: the between-subjects factors make 1 group (none listed), but the "
                    "data file has 2."));
}

// Codes that are valid one by one may still give an unusable division of the groups, so these
// messages name the file without a line.
TEST(ReadLogText, RefusesGroupTranslationsThatFillGroupsUnevenly) {
  std::string base = "Data File:\n1 Between Ss Factor(s)\n";
  std::string rest = "By-Group: 0\n0 Within Ss Factor(s)\nDVs\nScore\n";
  // Codes 1 1 2 send groups 1 and 2 to design group 1 but just group 3 to design group 2.
  EXPECT_EQ(RefusalOf(base + "A 3 1 1 2\n" + rest, Header(3, 1, 1)),
            Refused("study.LGF: the group translation sends 2 data-file groups to design group 1 "
                    "but 1 to design group 2."));
  // Codes 1 0 3 are within the 3 levels, but the highest code makes three design groups and
  // nothing goes to the second.
  EXPECT_EQ(RefusalOf(base + "A 3 1 0 3\n" + rest, Header(3, 1, 1)),
            Refused("study.LGF: the group translation sends no data-file group to design group "
                    "2."));
}

TEST(ReadLogText, RefusesDesignsBeyondTheLimits) {
  std::string log = "Data File:\n0 Between Ss Factor(s)\nBy-Group: 0\n0 Within Ss Factor(s)\nDVs\n";
  // Writes one DV line for each of the 121 values that the header states, so the lines and the
  // header agree and the limit of 120 is the rule that fails.
  for (int k = 1; k <= 121; ++k) {
    log += "V";
    log += std::to_string(k);
    log += "\n";
  }
  EXPECT_EQ(RefusalOf(log, Header(1, 1, 121)),
            Refused("study.LGF: the design has 121 DVs, more than 120."));
}

// The older layout, with every optional part present.
std::vector<std::string> OlderLog() {
  // clang-format off
  return {
      "* older notes",          //  1
      "",                       //  2 the first line: not "D"
      "T", "F", "T",            //  3-5 heading flags; line 5 asks for a by-group value
      "x", "x", "x", "x",       //  6-9 ignored
      "3",                      // 10 ByGroup
      "2",                      // 11 NDVs
      "Reaction time",          // 12 DV names, whole lines
      "Errors",                 // 13
      "3",                      // 14 NFactors
      "1",                      // 15 NWithinFactors
      "GroupFactorNameLong",    // 16 names of factors 3, 2, 1
      "Cond",                   // 17
      "Time",                   // 18
      "2", "3", "2",            // 19-21 levels of factors 3, 2, 1
      "Y", "1", "0", "-3",      // 22-25 raw-stage transformations of 3 positions
      "Yes Group Translation",  // 26
      "6", "5", "4", "3", "2", "1",  // 27-32
      "Y",                      // 33 raw dimensions follow
      "N",                      // 34 not the design's own
      "1",                      // 35 one raw within-subjects dimension
      "RawTime",                // 36
      "4",                      // 37 its raw level count
      "C", "1", "1", "2",       // 38-41 dimension 1: code list
      "2",                      // 42 dimension 2: combination list
      "2",                      // 43 two translated levels
      "2", "1", "1", "2", "1",  // 44-48 level 1 = raw 1 + raw 2
      "2", "3", "1", "4", "-1", // 49-53 level 2 = raw 3 - raw 4
      "Y", "0", "8"};           // 54-56 final-stage transformations of 2 DVs
  // clang-format on
}
// The 6 groups are the levels 2 x 3 of factors 3 and 2, the 4 lines per subject are the levels of
// RawTime, and the 3 values per line are pooled into 2 DVs by the codes 1 1 2.
const DataHeader kOlderHeader = Header(6, 4, 3);

// Follows the numbered lines of the list above from the by-group value to the final
// transformations.
TEST(ReadLogText, OlderLayoutExample) {
  Read read;
  ReadInto(read, Joined(OlderLog()), kOlderHeader);
  const AnalysedDesign& d = read.design;
  EXPECT_EQ(read.notepad.lines(), std::vector<std::string>{"* older notes"});
  EXPECT_EQ(d.ByGroup, 3);
  EXPECT_EQ(d.NDVs, 2);
  // This DV name has 13 characters and is kept whole, while the shorter "Errors" is padded to 12.
  EXPECT_EQ(Name(d.DVName, 1), "Reaction time");
  EXPECT_EQ(Name(d.DVName, 2), "Errors      ");
  EXPECT_EQ(d.NFactors, 3);
  EXPECT_EQ(d.NWithinFactors, 1);
  // Factor names, unlike the DV name above, are cut to 12 characters. They are read from the
  // highest factor number down, so the first name in the file is factor 3's.
  EXPECT_EQ(Name(d.FactorName, 3), "GroupFactorN");
  EXPECT_EQ(Name(d.FactorName, 2), "Cond        ");
  EXPECT_EQ(Name(d.FactorName, 1), "Time        ");
  // The level counts come in the same order as the names: 2, 3, 2 for factors 3, 2 and 1.
  EXPECT_EQ(d.Levels[3], 2);
  EXPECT_EQ(d.Levels[2], 3);
  EXPECT_EQ(d.Levels[1], 2);
  EXPECT_TRUE(d.HasRawTransformations);
  EXPECT_EQ(d.RawTransformationCode[1], 1);
  // A negative transformation code is kept with its sign.
  EXPECT_EQ(d.RawTransformationCode[3], -3);
  EXPECT_TRUE(d.HasGroupTranslation);
  // The file lists the design group of each data-file group in order, here 6 down to 1, so each
  // group is used once.
  EXPECT_EQ(d.GroupTranslation[1], 6);
  EXPECT_EQ(d.GroupTranslation[6], 1);
  EXPECT_EQ(d.NRawDims, 2);
  // Dimension 1 is the position among the 3 values of a data line; dimension 2 is RawTime with its
  // 4 levels.
  EXPECT_EQ(d.RawLevels[1], 3);
  EXPECT_EQ(d.RawLevels[2], 4);
  EXPECT_TRUE(d.HasDimTranslation);
  EXPECT_EQ(d.DimTranslation[1].kind, 1);
  EXPECT_EQ(d.DimTranslation[1].codes, (std::vector<int32_t>{0, 1, 1, 2}));
  EXPECT_EQ(d.DimTranslation[2].kind, 2);
  using Terms = std::vector<std::vector<std::pair<int32_t, int32_t>>>;
  // Each pair is a raw level and its weight: level 1 is raw 1 plus raw 2, level 2 is raw 3 minus
  // raw 4. The outer list has no filler, so translated level 1 is its first element.
  EXPECT_EQ(d.DimTranslation[2].terms, (Terms{{{1, 1}, {2, 1}}, {{3, 1}, {4, -1}}}));
  EXPECT_TRUE(d.HasFinalTransformations);
  EXPECT_EQ(d.FinalTransformationCode[1], 0);
  EXPECT_EQ(d.FinalTransformationCode[2], 8);
  EXPECT_EQ(d.NGroups, 6);
  // The 6 design groups times the 2 levels of Time, not the 4 raw ones.
  EXPECT_EQ(d.NCells, 12);
}

TEST(ReadLogText, OlderLayoutWithoutOptionalParts) {
  // A first line with text, heading flags that ask for nothing, the design's
  // own raw dimensions declined by "N" in the flag for raw dimensions; the
  // final-stage flag is read but means nothing without raw dimensions.
  std::string log =
      Joined({"Old layout", "F", "F", "F",     "",      "",  "",  "",  "1",
              "Score",      "2", "1", "Group", "Trial", "2", "4", "N", "No Group Translation",
              "N",          "Y"});
  Read read;
  ReadInto(read, log, Header(2, 4, 1));
  const AnalysedDesign& d = read.design;
  EXPECT_EQ(d.ByGroup, 0);
  EXPECT_EQ(d.NFactors, 2);
  EXPECT_EQ(Name(d.FactorName, 1), "Trial       ");
  EXPECT_EQ(d.Levels[1], 4);
  EXPECT_FALSE(d.HasRawTransformations);
  EXPECT_FALSE(d.HasGroupTranslation);
  EXPECT_FALSE(d.HasDimTranslation);
  EXPECT_FALSE(d.HasFinalTransformations);
  // The raw dimensions come from the design itself: the position on the data line and Trial with
  // its 4 levels.
  EXPECT_EQ(d.NRawDims, 2);
  EXPECT_EQ(d.RawLevels[2], 4);
}

TEST(ReadLogText, OlderLayoutWithTheDesignsOwnRawDimensions) {
  // After the two N for transformations and groups, the first Y announces raw dimensions and the
  // second takes the design's own. 4 is Trial's raw level count, N leaves dimension 1
  // untranslated, 1 selects a code list for dimension 2, and 1 1 2 2 are its codes.
  std::string log = Joined({"",  "F", "F", "F", "",  "",  "",  "",  "1", "Score", "1", "1", "Trial",
                            "2", "N", "N", "Y", "Y", "4", "N", "1", "1", "1",     "2", "2", "N"});
  Read read;
  ReadInto(read, log, Header(1, 4, 1));
  const AnalysedDesign& d = read.design;
  EXPECT_EQ(d.NRawDims, 2);
  EXPECT_EQ(d.RawLevels[2], 4);
  EXPECT_EQ(d.DimTranslation[1].kind, 0);
  // The 4 raw levels are pooled in pairs into the 2 levels that the design gives Trial; index 0 is
  // a filler.
  EXPECT_EQ(d.DimTranslation[2].codes, (std::vector<int32_t>{0, 1, 1, 2, 2}));
}

TEST(ReadLogText, OlderLayoutRefusals) {
  // A factor needs at least 2 levels here, while a raw dimension may have 1. Number 27 repeats
  // code 5, so no data-file group is left for design group 6, and that message names no line.
  const LineChange cases[] = {
      {11, "0", "study.LGF:11: the number of DVs, 0, is outside 1..120."},
      {14, "15", "study.LGF:14: the number of factors, 15, is outside 0..14."},
      {15, "4", "study.LGF:15: the number of within-subjects factors, 4, is outside 0..3."},
      {19, "1", "study.LGF:19: the level count of factor 3, 1, is outside 2..32767."},
      {35, "-1",
       "study.LGF:35: the number of raw within-subjects dimensions, -1, is outside "
       "0..32766."},
      {37, "0", "study.LGF:37: the level count of raw dimension 2, 0, is outside 1..32767."},
      {39, "5", "study.LGF:39: DV translation code 5 is beyond the 3 values per data line."},
      {43, "0",
       "study.LGF:43: the number of translated levels of raw dimension 2, 0, is outside "
       "1..32767."},
      {44, "-1",
       "study.LGF:44: the number of terms of translated level 1 of raw dimension 2, -1, "
       "is outside 0..32767."},
      {45, "5",
       "study.LGF:45: the raw level of term 1 of translated level 1 of raw dimension 2, "
       "5, is outside 1..4."},
      {27, "5", "study.LGF: the group translation sends no data-file group to design group 6."},
  };
  ExpectRefusals(OlderLog(), kOlderHeader, cases);
  // A code list on a dimension other than the DV position.
  std::vector<std::string> coded = Replaced(Replaced(OlderLog(), 42, "C"), 43, "5");
  EXPECT_EQ(RefusalOf(Joined(coded), kOlderHeader),
            Refused("study.LGF:43: translation code 5 of raw dimension 2 is beyond its 4 levels."));
  // Keeps the level counts of factors 3 and 2, so the missing line is the one for factor 1.
  EXPECT_EQ(RefusalOf(Joined(Cut(OlderLog(), 20)), kOlderHeader),
            Refused("study.LGF:21: the file ends where the level count of factor 1 was expected."));
  // All terms of dimension 2 are present and the file stops right before the last flag line, which
  // may not be left out.
  EXPECT_EQ(RefusalOf(Joined(Cut(OlderLog(), 53)), kOlderHeader),
            Refused("study.LGF:54: the file ends where the flag line for final-stage "
                    "transformations was expected."));
}

}  // namespace

}  // namespace anova
