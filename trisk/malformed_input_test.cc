// Catalogue of malformed inputs that users really hand to trisk: a group-size
// block that is short, wrong or missing, sizes that do not fit the subjects
// of the file, a header that does not fit the log file, log files that are
// empty, cut short or binary, a binary data file, backup files cut short, a
// name over 255 characters, a group of one subject, a report directory that
// does not exist. Each ends with a message that says what is wrong (with
// file and line where there is one) and a non-zero status, without a crash,
// leaves every input file and an older report, results file and page as they
// were, and leaves no work directory, work file or temporary file behind.
// Names the report would show alike are warned of once instead, with
// status 0.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/fatal.h"
#include "formats/results_format.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"
#include "trisk/driver_test_util.h"
#include "trisk/trisk.h"

namespace anova {

namespace {

namespace fs = std::filesystem;

constexpr const char* kOlderReport = "an older report\r\n";
constexpr const char* kOlderResults = "an older results file\n";
constexpr const char* kOlderPage = "an older page\n";

// The intact study: Group (3) between with 3, 4 and 2 subjects, Time (2)
// within, one DV. Data file lines: 1 note, 2 "* Group sizes:", 3 to 5 the
// sizes, 6 the header, then per subject a label line and two data lines
// (subject 1 on lines 7 to 9).
std::vector<std::string> LogFile() {
  std::vector<std::string> lines = {"* a log note"};
  for (const std::string& line :
       LogLines({"Group 3"}, {"Time 2"}, {"RT"}, {"Group 3"}, {"Time 2"})) {
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> DataFile(const std::vector<int>& sizes = {3, 4, 2}) {
  std::vector<std::string> lines = DataLines(sizes, 2, 1);
  // Profiles that are not parallel, so that every error term is positive.
  const size_t header = sizes.size() + 2;  // index of the header line
  for (size_t i = header + 1; i < lines.size(); ++i) {
    if (lines[i].starts_with(" ")) lines[i] += std::to_string(i % 7);
  }
  return lines;
}

// Line n (from 1) replaced, or removed; the first n lines.
std::vector<std::string> WithLine(std::vector<std::string> lines, size_t n,
                                  const std::string& text) {
  lines.at(n - 1) = text;
  return lines;
}

std::vector<std::string> Without(std::vector<std::string> lines, size_t n) {
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(n - 1));
  return lines;
}

std::vector<std::string> FirstLines(const std::vector<std::string>& lines, size_t n) {
  return {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::string Garbage(size_t size) {
  std::string bytes;
  uint32_t x = 12345;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    bytes += static_cast<char>((x >> 16) & 0xff);
  }
  return bytes;
}

// Inputs that are not text, as raw_log or raw_data: a directory, a FIFO that
// no one writes to, and a name for /dev/zero (no end and no line ends).
const std::string kDirectory = "<directory>";
const std::string kFifo = "<fifo>";
const std::string kDevice = "<device>";

void MakeInput(const std::string& path, const std::string& bytes) {
  if (bytes == kDirectory) {
    fs::create_directory(path);
  } else if (bytes == kFifo) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  } else if (bytes == kDevice) {
    fs::create_symlink("/dev/zero", path);
  } else {
    WriteFile(path, bytes);
  }
}

std::string CrOnly(std::string text) {
  std::erase(text, '\r');
  for (char& c : text) {
    if (c == '\n') c = '\r';
  }
  return text;
}

struct Case {
  std::string name;
  int status = 0;
  std::vector<std::string> fragments;  // each must be in the message
  std::vector<std::string> log = LogFile();
  std::vector<std::string> data = DataFile();
  std::string raw_log;   // when not empty, the log file's bytes instead
  std::string raw_data;  // the same for the data file
  std::string args = "s";
  bool before_group_runs = false;  // found before the first engine run
  std::string blocked_output;      // a directory made where this output goes

  Case Log(std::vector<std::string> lines) const {
    Case c = *this;
    c.log = std::move(lines);
    return c;
  }
  Case Data(std::vector<std::string> lines) const {
    Case c = *this;
    c.data = std::move(lines);
    return c;
  }
  Case RawLog(std::string bytes) const {
    Case c = *this;
    c.raw_log = std::move(bytes);
    return c;
  }
  Case RawData(std::string bytes) const {
    Case c = *this;
    c.raw_data = std::move(bytes);
    return c;
  }
  Case Args(std::string text) const {
    Case c = *this;
    c.args = std::move(text);
    return c;
  }
  Case BeforeGroupRuns() const {
    Case c = *this;
    c.before_group_runs = true;
    return c;
  }
  Case BlockOutput(std::string name) const {
    Case c = *this;
    c.blocked_output = std::move(name);
    return c;
  }
};

// A case of the intact study that must end with this status and message.
Case Expect(std::string name, int status, std::vector<std::string> fragments) {
  Case c;
  c.name = std::move(name);
  c.status = status;
  c.fragments = std::move(fragments);
  return c;
}

std::vector<Case> Catalogue() {
  const std::vector<std::string> log = LogFile();
  const std::vector<std::string> data = DataFile();
  // The group-size block standing last in the file, without its last line.
  std::vector<std::string> block_last = {data[0]};
  block_last.insert(block_last.end(), data.begin() + 5, data.end());
  block_last.insert(block_last.end(), data.begin() + 1, data.begin() + 4);

  std::vector<Case> cases = {
      // The group-size block.
      Expect("block one line short, a note follows", kStatusIoFailure,
             {"s.RPT:5:", "size of group 3", "\"end\""})
          .Data(WithLine(data, 5, "* end of the sizes")),
      Expect("block last in the file, one line short", kStatusIoFailure,
             {"s.RPT:", "the file ends where the size of group 3", "\"* Group sizes:\" block"})
          .Data(block_last),
      Expect("size not a number", kStatusIoFailure, {"s.RPT:4:", "size of group 2", "\"four\""})
          .Data(WithLine(data, 4, "* four")),
      Expect("size missing after the note character", kStatusIoFailure,
             {"s.RPT:4:", "size of group 2"})
          .Data(WithLine(data, 4, "*")),
      Expect("negative size", kStatusInputError, {"s.RPT:4:", "size of group 2 is -4"})
          .Data(WithLine(data, 4, "* -4")),
      Expect("size 0 leaves a group empty", kStatusInputError,
             {"Cannot compute ANOVA with an empty group."})
          .Data(WithLine(data, 5, "* 0")),
      Expect("block missing", kStatusInputError,
             {"Unable to find target string * Group sizes: in file s.RPT"})
          .Data(WithLine(data, 2, "* Group counts")),

      // Sizes against the subjects of the file.
      Expect("sizes add up to more subjects than the file holds", kStatusInputError,
             {"s.RPT ends before subject 3 of raw group 3", "3 subject(s)"})
          .Data(WithLine(data, 5, "* 3")),
      Expect("file cut inside the last subject", kStatusInputError,
             {"s.RPT ends inside subject 2 of raw group 3", "after 1 of its 2"})
          .Data(FirstLines(data, data.size() - 1)),
      // With one DV a short line would be empty: two DVs here.
      Expect("data line short of values", kStatusInputError,
             {"s.RPT:8:", "subject 1 of raw group 1", "holds 1 value(s) where 2 are needed."})
          .Log(LogLines({"Group 3"}, {"Time 2"}, {"RT", "Errors"}, {"Group 3"}, {"Time 2"}))
          .Data(WithLine(DataLines({3, 4, 2}, 2, 2), 8, " 5")),
      Expect("data line with an ID column", kStatusInputError,
             {"s.RPT:8:", "subject 1 of raw group 1", "holds 2 value(s) where 1 are needed.",
              "Remove the extra values (an ID column, say)"})
          .Data(WithLine(data, 8, " 101 1")),
      Expect("number, then a comment, after the values", kStatusInputError,
             {"s.RPT:8:", "subject 1 of raw group 1", "holds 2 value(s) where 1 are needed."})
          .Data(WithLine(data, 8, " 101 1 subject P01")),
      Expect("data value not a number", kStatusIoFailure, {"s.RPT:8:", "\"1x1\""})
          .Data(WithLine(data, 8, " 1x1")),
      // Line 17 is the first data line of group 2; that group's run refuses.
      Expect("data value of 1E160", kStatusChildFailed,
             {"ANOVA aborted: for DV RT the sum of squares of source Mean is not a finite number "
              "(+Inf).",
              "The values of DV RT are too large",
              "trisk: the run of anvel on single group 2 (zzqwr1t2) ended with exit status 1"})
          .Data(WithLine(data, 17, " 1e160")),

      // The header against the log file.
      Expect("header with 4 groups, log file with 3", kStatusInputError,
             {"Number of groups in data file does not match number specified by ANOVA design.\n"
              "The header of data file s.RPT gives 4 group(s); the \"Data File:\" section of "
              "s.LGF makes 3 (Group 3).\n"})
          .Data(WithLine(data, 6, " 4 2 1")),
      // The label "S1" then stands for the header: its "1" is the group count.
      Expect("header line missing", kStatusInputError,
             {"Number of groups in data file does not match"})
          .Data(Without(data, 6)),
      Expect("header line written from the first column", kStatusIoFailure,
             {"s.RPT:7:", "the number of values per line of the header line"})
          .Data(WithLine(data, 6, "3 2 1")),
      Expect(
          "header with 3 lines per subject, log file with 2 conditions", kStatusInputError,
          {"header of data file s.RPT", "3 line(s) per subject", "2 within-subjects condition(s)"})
          .Data(WithLine(data, 6, " 3 3 1")),

      // The log file.
      Expect("empty log file", kStatusConsoleFatal, {"s.LGF", "\"Data File:\""}).RawLog("\r\n"),
      Expect("log file of no bytes", kStatusConsoleFatal, {"s.LGF", "\"Data File:\""}).Log({}),
      Expect("log file cut inside a factor line", kStatusConsoleFatal,
             {"Error reading number of levels for factor Gro"})
          .RawLog(Lines(FirstLines(log, 3), true) + "Gro"),

      // Slips of spacing in the log file: the fixed message, then the line
      // with its place and its tabs and stray blanks marked.
      Expect("tab between a factor name and its count", kStatusConsoleFatal,
             {"Error reading number of levels for factor Time?2\n",
              "s.LGF:7: the line reads \"Time<TAB>2\" (<TAB> marks a tab); words are separated "
              "by exactly one blank.\n"})
          .Log(WithLine(log, 7, "Time\t2")),
      Expect("tab in the by-group line", kStatusConsoleFatal,
             {"By-Group not found by ANOVADesign.ReadFromLGFFile: Found By-Group:?0\n",
              "s.LGF:5: the line reads \"By-Group:<TAB>0\" (<TAB> marks a tab)"})
          .Log(WithLine(log, 5, "By-Group:\t0")),
      Expect("blank before Data File:", kStatusConsoleFatal,
             {"The log file s.LGF has no line \"Data File:\".\n",
              "s.LGF:2: the line reads \"<SP>Data File:\" (<SP> marks a blank out of place); "
              "write \"Data File:\" alone on its line, from the first column.\n"})
          .Log(WithLine(log, 2, " Data File:")),
      Expect("trailing blank after DVs", kStatusConsoleFatal,
             {"DVs line not found by DataDesign.ReadFromLGFFile.\n",
              "s.LGF:8: the line reads \"DVs<SP>\" (<SP> marks a blank out of place); write "
              "\"DVs\" alone on its line.\n"})
          .Log(WithLine(log, 8, "DVs ")),
      Expect("trailing tab after ANOVA:", kStatusConsoleFatal,
             {"The log file s.LGF has no line \"ANOVA:\".\n",
              "s.LGF:10: the line reads \"ANOVA:<TAB>\" (<TAB> marks a tab); write \"ANOVA:\" "
              "alone on its line, from the first column.\n"})
          .Log(WithLine(log, 10, "ANOVA:\t")),

      // Binary garbage and names.
      Expect("binary garbage as data file", kStatusInputError,
             {"Unable to find target string * Group sizes: in file s.RPT"})
          .RawData(Garbage(600)),
      Expect("binary garbage after the data file's header", kStatusInputError,
             {"s.RPT", "subject 1 of raw group 1"})
          .RawData(Lines(FirstLines(data, 6), true) + Garbage(600)),
      Expect("binary garbage as log file", kStatusConsoleFatal, {"s.LGF", "\"Data File:\""})
          .RawLog(Garbage(600)),
      Expect("name over 255 characters", kStatusIoFailure,
             {"Cannot open the file nnnn", "File name too long"})
          .Args(std::string(260, 'n')),
      Expect("report name that is the log file's", kStatusConsoleFatal,
             {"would replace the log file s.LGF"})
          .Args("s.RPT s.LGF"),
      Expect("results file that is the log file, under -results", kStatusConsoleFatal,
             {"trisk: the results file s.results.csv would replace the log file "
              "s.results.csv; nothing was written.\n"})
          .Args("s s.results.csv s -results"),
      // Its temporary file is made before the first group runs; the older
      // results file stays.
      Expect("binary garbage after the data file's header, under -results", kStatusInputError,
             {"s.RPT", "subject 1 of raw group 1"})
          .RawData(Lines(FirstLines(data, 6), true) + Garbage(600))
          .Args("s -results"),
      Expect("page that is the log file, under -plots", kStatusConsoleFatal,
             {"trisk: the page file s.html would replace the log file s.html; nothing was "
              "written.\n"})
          .Args("s s.html s -plots"),
      // The plots' names come from the log file's DV and factors.
      Expect("plot file that is the data file, under -plots", kStatusConsoleFatal,
             {"trisk: the plot file s.RT.Group_x_Time.svg would replace the data file "
              "s.RT.Group_x_Time.svg; nothing was written.\n"})
          .Args("s.RT.Group_x_Time.svg s s -plots")
          .BeforeGroupRuns(),
      // The report, results file, page and plots are put in place as one
      // set: one that cannot be stops the run before any is, and every
      // temporary file goes.
      Expect("a directory where a plot goes, under -results -plots", kStatusIoFailure,
             {"Cannot put the file s.RT.Time.svg in place: Is a directory."})
          .Args("s -results -plots")
          .BlockOutput("s.RT.Time.svg"),

      // Found before the first engine run, where they were found only after
      // some or all of them.
      Expect("report directory that does not exist", kStatusIoFailure,
             {"trisk: the directory nodir of the report file nodir/s.FPR does not exist; no group "
              "was analysed."})
          .Args("s s nodir/s")
          .BeforeGroupRuns(),
      Expect("a group of one subject", kStatusInputError,
             {"Final group 2 holds 1 subject (\"* Group sizes:\" block of s.RPT); every group "
              "needs at least 2, since trisk analyses each group on its own and a group of one "
              "has no variance within it (anvel -UNEQUAL analyses it exactly)."})
          .Data(DataFile({3, 1, 2}))
          .BeforeGroupRuns(),

      // Inputs that are not plain files, and lines or files beyond the limits.
      Expect("data file that is a directory", kStatusIoFailure,
             {"Cannot open the file s.RPT for reading: it is a directory, not a regular file."})
          .RawData(kDirectory),
      Expect("data file that is /dev/zero", kStatusIoFailure,
             {"Cannot open the file s.RPT for reading: it is a character device, not a regular "
              "file."})
          .RawData(kDevice),
      Expect("data file that is a FIFO without a writer", kStatusIoFailure,
             {"Cannot open the file s.RPT for reading: it is a FIFO (named pipe), not a regular "
              "file."})
          .RawData(kFifo),
      Expect("log file that is a directory", kStatusIoFailure,
             {"Cannot open the file s.LGF for reading: it is a directory, not a regular file."})
          .RawLog(kDirectory),
      Expect("log file that is /dev/zero", kStatusIoFailure,
             {"Cannot open the file s.LGF for reading: it is a character device, not a regular "
              "file."})
          .RawLog(kDevice),
      Expect("log file that is a FIFO without a writer", kStatusIoFailure,
             {"Cannot open the file s.LGF for reading: it is a FIFO (named pipe), not a regular "
              "file."})
          .RawLog(kFifo),
      Expect("data line over 1 MiB", kStatusIoFailure,
             {"s.RPT:8: the line is longer than 1048576 bytes, the most a line of a data file may "
              "hold."})
          .Data(WithLine(data, 8, " 1" + std::string(1 << 20, ' '))),
      Expect("log line over 1 MiB", kStatusIoFailure,
             {"s.LGF:9: the line is longer than 1048576 bytes, the most a line of a log file may "
              "hold."})
          .Log(WithLine(log, 9, "RT " + std::string(1 << 20, 'x'))),
      Expect("log file over 16 MiB", kStatusIoFailure,
             {"s.LGF:", ": the file goes on past 16777216 bytes, the most a log file may hold."})
          .RawLog(log[0] + std::string(16 << 20, '\n') + Lines(log, true)),

      // A data line written without its leading blank is skipped as a
      // label, with a warning; here subject 1 then takes a line of the next.
      Expect("data line written from the first column", kStatusInputError,
             {"s.RPT: warning: 1 line that begins with a digit, a sign, a point or a tab was "
              "skipped as a note, not read as data (line 8); a data line begins with a blank.",
              "Data file s.RPT ends inside subject 2 of raw group 3"})
          .Data(WithLine(data, 8, "1")),
  };

  // The log file cut after each of its lines but the last: 1 is the note,
  // 2 "Data File:", ..., 8 "DVs", 9 "RT", 10 "ANOVA:", ..., 14 "Time 2".
  const std::map<size_t, std::vector<std::string>> cut_log = {
      {1, {"The log file s.LGF has no line \"Data File:\""}},
      {2, {"s.LGF:2:", "number of between-subjects factors"}},
      {3, {"s.LGF:3:", "between-subjects factor line"}},
      {4, {"s.LGF:4:", "\"By-Group:\" line"}},
      {5, {"s.LGF:5:", "number of within-subjects factors"}},
      {6, {"s.LGF:6:", "within-subjects factor line"}},
      {7, {"s.LGF:7:", "\"DVs\" line"}},
      {8, {"s.LGF:8:", "no DV line"}},
      {9, {"The log file s.LGF has no line \"ANOVA:\""}},
      {10, {"s.LGF:10:", "\"ANOVA:\" section", "number of between-subjects factors"}},
      {11, {"s.LGF:11:", "\"ANOVA:\" section", "between-subjects factor line"}},
      {12, {"s.LGF:12:", "\"ANOVA:\" section", "number of within-subjects factors"}},
      {13, {"s.LGF:13:", "\"ANOVA:\" section", "within-subjects factor line"}},
  };
  for (const auto& [n, fragments] : cut_log) {
    cases.push_back(
        Expect("log file cut after line " + std::to_string(n), kStatusConsoleFatal, fragments)
            .Log(FirstLines(log, n)));
  }
  return cases;
}

// Text and line ends only: no control bytes, nothing outside ASCII.
bool Printable(const std::string& text) {
  for (unsigned char c : text) {
    if ((c < 32 && c != '\n') || c > 126) return false;
  }
  return true;
}

// Every file of the current directory with its bytes.
std::map<std::string, std::string> Snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(".")) {
    if (!entry.is_regular_file()) continue;  // a directory, FIFO or device given as input
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
  }
  return files;
}

void ExpectOlderFilesKept(const std::map<std::string, std::string>& before,
                          const std::string& what) {
  for (const auto& [name, bytes] : before) {
    EXPECT_TRUE(Exists(name)) << what << ": " << name << " was removed";
    EXPECT_TRUE(ReadFile(name) == bytes) << what << ": " << name << " was changed";
  }
}

void WriteStudy(const Case& c) {
  MakeInput("s.LGF", c.raw_log.empty() ? Lines(c.log, true) : c.raw_log);
  MakeInput("s.RPT", c.raw_data.empty() ? Lines(c.data, true) : c.raw_data);
  WriteFile("s.FPR", kOlderReport);
  WriteFile("s.results.csv", kOlderResults);
  WriteFile("s.html", kOlderPage);
  if (!c.blocked_output.empty()) fs::create_directory(c.blocked_output);
}

TEST(MalformedInput, TheIntactStudyRuns) {
  ScratchDir dir;
  WriteStudy(Case{});
  ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " s");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadFile("s.FPR").find("ANOVA For RT"), std::string::npos);
}

TEST(MalformedInput, EachEndsWithAMessageAndAFailureStatusAndChangesNoFile) {
  ScratchDir dir;
  for (const Case& c : Catalogue()) {
    SCOPED_TRACE(c.name);
    dir.Empty();
    WriteStudy(c);
    const std::map<std::string, std::string> before = Snapshot();
    ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " " + c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.status, 0);
    for (const std::string& fragment : c.fragments) {
      EXPECT_NE(r.err.find(fragment), std::string::npos) << "no \"" << fragment << "\" in:\n"
                                                         << r.err;
    }
    EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
    EXPECT_TRUE(Printable(r.err)) << "unprintable bytes in:\n" << r.err;
    EXPECT_EQ(r.out.find("trisk ended normally."), std::string::npos);
    if (c.before_group_runs) {
      EXPECT_EQ(r.out.find("Performing ANOVAs"), std::string::npos) << r.out;
    }
    ExpectOlderFilesKept(before, c.name);
    EXPECT_EQ(LeftOvers(), std::vector<std::string>{});
  }
}

// Names that the report would show alike are warned of once, by trisk (its
// runs of the engine stay quiet); the run goes on with status 0 and puts
// its report in place.
TEST(MalformedInput, NamesShownAlikeAreWarnedOfOnce) {
  const std::vector<Case> warned = {
      Expect("factors Group and Grade: two sources labelled G", kStatusSuccess,
             {"trisk: warning: the sources Grade and Group are both shown as \"G\" in the "
              "report, which labels sources and error terms by the first letters of their "
              "factors; give the factors different first letters.\n"})
          .Log(LogLines({"Group 3"}, {"Grade 2"}, {"RT"}, {"Group 3"}, {"Grade 2"})),
      Expect("DVs that share their first 12 characters", kStatusSuccess,
             {"trisk: warning: the DVs ReactionTimeLeft and ReactionTimeRight are both shown "
              "as \"ReactionTime\" in the report, which shows 12 characters of a name; make the "
              "names differ within their first 12 characters.\n"})
          .Log(LogLines({"Group 3"}, {"Time 2"}, {"ReactionTimeLeft", "ReactionTimeRight"},
                        {"Group 3"}, {"Time 2"}))
          .Data(DataLines({3, 4, 2}, 2, 2)),
  };
  ScratchDir dir;
  for (const Case& c : warned) {
    SCOPED_TRACE(c.name);
    dir.Empty();
    WriteStudy(c);
    const std::string log = ReadFile("s.LGF");
    const std::string data = ReadFile("s.RPT");
    ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " " + c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    ASSERT_EQ(c.fragments.size(), 1u);
    EXPECT_EQ(r.err, c.fragments[0]);  // the one warning, once
    EXPECT_NE(r.out.find("trisk ended normally."), std::string::npos);
    EXPECT_EQ(ReadFile("s.LGF"), log);
    EXPECT_EQ(ReadFile("s.RPT"), data);
    EXPECT_NE(ReadFile("s.FPR").find("ANOVA For "), std::string::npos);
    EXPECT_EQ(LeftOvers(), std::vector<std::string>{});
  }
}

// Inputs that are read, some with a warning: the run succeeds with the
// report of the intact study, says how many subjects it read, and changes
// no input.
TEST(MalformedInput, AcceptedInputsGiveTheIntactStudysReport) {
  const std::vector<std::string> log = LogFile();
  const std::vector<std::string> data = DataFile();
  const std::string bom = "\xEF\xBB\xBF";
  std::vector<std::string> blank_lines = data;  // after the header, and after subject 1
  blank_lines.insert(blank_lines.begin() + 10, {" ", "\t", " \t "});
  blank_lines.insert(blank_lines.begin() + 6, "  ");
  struct Accepted {
    std::string name;
    std::string log;
    std::string data;
    std::string warns;  // the whole of standard error
  };
  const std::vector<Accepted> cases = {
      {"labels that look like data lines", Lines(log, true),
       Lines(WithLine(WithLine(data, 7, "101"), 10, "\t102"), true),
       "s.RPT: warning: 2 lines that begin with a digit, a sign, a point or a tab were skipped as "
       "notes, not read as data (the first is line 7); a data line begins with a blank.\n"},
      {"byte-order marks", bom + Lines(log, true), bom + Lines(data, true), ""},
      {"CR-only line ends", CrOnly(Lines(log, true)), CrOnly(Lines(data, true)), ""},
      {"lines of blanks and tabs only", Lines(log, true), Lines(blank_lines, true), ""},
  };
  ScratchDir dir;
  WriteStudy(Case{});
  ProcessResult intact = RunInDir(dir.str(), std::string(TRISK_PATH) + " s");
  ASSERT_EQ(intact.status, 0) << intact.err;
  const std::string report = ReadFile("s.FPR");
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Empty();
    WriteFile("s.LGF", c.log);
    WriteFile("s.RPT", c.data);
    ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " s");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.warns);
    EXPECT_NE(r.out.find("\nSubjects read from s.RPT: 9 (3, 4 and 2 in groups 1 to 3).\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(ReadFile("s.FPR"), report);
    EXPECT_EQ(ReadFile("s.LGF"), c.log);
    EXPECT_EQ(ReadFile("s.RPT"), c.data);
  }
}

// Appends a note line to the data file at the first group translation
// traced while the data file is split (the earlier ones come from reading
// the group sizes).
class AppendingConsole : public StringConsole {
 public:
  void OutPart(std::string_view text) override {
    StringConsole::OutPart(text);
    if (text.find("Performing ANOVAs on single groups") != std::string_view::npos) armed_ = true;
  }
  void Out(std::string_view line) override {
    StringConsole::Out(line);
    if (!armed_ || line.find("translated to") == std::string_view::npos) return;
    armed_ = false;
    std::ofstream("s.RPT", std::ios::app | std::ios::binary) << "* written later\r\n";
  }

 private:
  bool armed_ = false;
};

TEST(MalformedInput, DataFileThatGrowsWhileItIsSplitIsWarnedAbout) {
  ScratchDir dir;
  // Translation codes make every subject's group traced as it is read.
  std::vector<std::string> log = {"* a log note"};
  for (const std::string& line :
       LogLines({"Group 3 1 2 3"}, {"Time 2"}, {"RT"}, {"Group 3"}, {"Time 2"})) {
    log.push_back(line);
  }
  WriteStudy(Case{}.Log(log));
  const size_t size = ReadFile("s.RPT").size();
  AppendingConsole console;
  AnvelRunner anvel(ANVEL_PATH);
  EXPECT_EQ(TriskMain({"s", "s", "s", "-debug"}, console, anvel), 0) << console.err;
  EXPECT_EQ(console.err, "s.RPT: warning: the file changed while it was being read (it held " +
                             std::to_string(size) + " bytes when it was opened and holds " +
                             std::to_string(size + 17) +
                             " now); if it is still being written, run again once it is "
                             "complete.\n");
}

// Runs trisk on the default study with the backup file of the engine run
// `run` edited as it is written, and checks that trisk stops with `status`
// and every fragment on standard error, and leaves the older files as they
// were and nothing of its own behind.
void StopsWithEditedBackup(const std::string& name, const std::string& run, int status,
                           const std::vector<std::string>& fragments,
                           const std::function<void(std::vector<std::string>&)>& edit) {
  ScratchDir dir;
  WriteStudy(Case{});
  const std::map<std::string, std::string> before = Snapshot();
  FakeEngineRunner runner;
  AnvelRunner anvel(ANVEL_PATH);
  runner.on_run = [&](const std::vector<std::string>& args) {
    anvel.Run(args);
    if (fs::path(args.at(0)).filename() != run) return;
    const std::string backup = args.at(0) + ".FBK";
    std::vector<std::string> lines = FileLines(backup);
    edit(lines);
    WriteFile(backup, Lines(lines, true));
  };
  StringConsole console;
  EXPECT_EQ(TriskMain({"s"}, console, runner), status) << console.err;
  for (const std::string& fragment : fragments) {
    EXPECT_NE(console.err.find(fragment), std::string::npos) << "no \"" << fragment << "\" in:\n"
                                                             << console.err;
  }
  EXPECT_EQ(console.out.find("trisk ended normally."), std::string::npos);
  ExpectOlderFilesKept(before, name);
  EXPECT_EQ(LeftOvers(), std::vector<std::string>{});
}

// Runs that succeed: the closing lines name the report written, and under
// -results the results file, wherever the output name sends them; two
// blanks between a factor name and its count are read as one.
TEST(MalformedInput, SuccessfulRunsNameTheirReport) {
  struct Run {
    std::string name;
    std::string args;
    std::string report;
    std::vector<std::string> log = LogFile();
    std::string results = "";  // under -results
    std::string page = "";     // under -plots
  };
  const Run runs[] = {
      {"plain", "s", "s.FPR"},
      {"output name given", "s s elsewhere", "elsewhere.FPR"},
      {"two blanks in a factor line", "s", "s.FPR", WithLine(LogFile(), 7, "Time  2")},
      {"results file", "s s elsewhere -results", "elsewhere.FPR", LogFile(),
       "elsewhere.results.csv"},
      {"page and plots", "s s elsewhere -plots", "elsewhere.FPR", LogFile(), "", "elsewhere.html"},
  };
  ScratchDir dir;
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    dir.Empty();
    WriteStudy(Case{}.Log(run.log));
    const std::map<std::string, std::string> before = Snapshot();
    ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " " + run.args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string results_line =
        run.results.empty() ? "" : "Results written to " + run.results + ".\n";
    const std::string page_line =
        run.page.empty() ? "" : "Page written to " + run.page + ", with 3 plot file(s) (.svg).\n";
    EXPECT_TRUE(r.out.ends_with("Report written to " + run.report + ".\n" + results_line +
                                page_line + "trisk ended normally.\n"))
        << r.out;
    EXPECT_TRUE(Exists(run.report));
    if (!run.results.empty()) {
      EXPECT_TRUE(ReadFile(run.results).starts_with(results_format::Header() + "\n"));
    }
    EXPECT_EQ(ReadFile("s.LGF"), before.at("s.LGF"));
    EXPECT_EQ(ReadFile("s.RPT"), before.at("s.RPT"));
    // Without -results the older results file stays as it was.
    EXPECT_EQ(ReadFile("s.results.csv"), kOlderResults);
    if (!run.page.empty()) {
      EXPECT_TRUE(ReadFile(run.page).starts_with("<!DOCTYPE html>"));
      EXPECT_TRUE(Exists("elsewhere.RT.Group_x_Time.svg"));
    }
    EXPECT_EQ(ReadFile("s.html"), kOlderPage);
  }
}

// A backup file that an engine run left cut short: the real anvel runs, then
// its backup file loses everything after its first `keep` lines (or, with
// `keep_bytes`, after that many bytes).
struct CutBackup {
  std::string name;
  std::string run;  // the work-file base whose backup file is cut
  size_t keep_lines;
  int status;
  std::vector<std::string> fragments;
};

TEST(MalformedInput, BackupFilesCutShortStopTheRun) {
  // zzqwr1t2.FBK of the intact study: 9 note lines ("*..."), the counts
  // line 10, names 11 and 12, levels 13, sources 14 and 15, error terms 16
  // and 17, cell means 18 and 19, mean squares 20 to 23, p lines 24 and 25.
  // zzqwr1tg.FBK: 9 note lines, ..., mean squares 26 to 31.
  const std::vector<CutBackup> cuts = {
      {"group backup of no bytes",
       "zzqwr1t2",
       0,
       kStatusIoFailure,
       {"zzqwr1t2.FBK:", "the file ends where a count of the counts line was expected"}},
      {"group backup of its notes alone",
       "zzqwr1t2",
       9,
       kStatusIoFailure,
       {"zzqwr1t2.FBK:", "a count of the counts line"}},
      {"group backup cut after its counts line",
       "zzqwr1t2",
       10,
       kStatusIoFailure,
       {"zzqwr1t2.FBK:", "a level count"}},
      {"group backup cut inside its cell means",
       "zzqwr1t2",
       18,
       kStatusIoFailure,
       {"zzqwr1t2.FBK:", "the file ends where a cell mean was expected"}},
      {"group backup cut before its last line",
       "zzqwr1t2",
       24,
       kStatusIoFailure,
       {"zzqwr1t2.FBK:", "the file ends where a p value was expected"}},
      {"group-means backup cut inside its mean squares",
       "zzqwr1tg",
       28,
       kStatusIoFailure,
       {"zzqwr1tg.FBK:", "the file ends where a mean square was expected"}},
  };
  for (const CutBackup& cut : cuts) {
    SCOPED_TRACE(cut.name);
    StopsWithEditedBackup(cut.name, cut.run, cut.status, cut.fragments,
                          [&](std::vector<std::string>& lines) {
                            ASSERT_GT(lines.size(), cut.keep_lines);
                            lines.resize(cut.keep_lines);
                          });
  }
}

// A value in a group's backup file that is not a number, or one that the
// pooling carries beyond double precision: line 22 of zzqwr1t2.FBK is the
// mean square of the error term Ss, whose df in group 2 is 3.
TEST(MalformedInput, BackupValuesBeyondDoublePrecisionStopTheRun) {
  struct ChangedBackup {
    std::string name;
    std::string new_text;  // for line 22 of zzqwr1t2.FBK
    int status;
    std::vector<std::string> fragments;
  };
  const std::vector<ChangedBackup> changes = {
      {"infinite mean square",
       "                   +Inf",
       kStatusIoFailure,
       {"zzqwr1t2.FBK:22:", "a mean square", "\"+Inf\""}},
      {"mean square whose pooled sum of squares overflows",
       " 1.700000000000000E+308",
       kStatusInputError,
       {"trisk: for DV RT the pooled sum of squares of error term Ss is not a finite number "
        "(+Inf).",
        "The values of DV RT are too large"}},
  };
  for (const ChangedBackup& change : changes) {
    SCOPED_TRACE(change.name);
    StopsWithEditedBackup(change.name, "zzqwr1t2", change.status, change.fragments,
                          [&](std::vector<std::string>& lines) { lines.at(21) = change.new_text; });
  }
}

// Inputs on which trisk went wrong when the catalogue was first run: sizes
// that leave subjects over (accepted, with wrong results), a sizes block one
// line short (the header taken for a size), control bytes echoed in a
// message, and a last line without its line end (refused, quoting old text).
TEST(MalformedInput, FaultsFoundByTheCatalogue) {
  const std::vector<std::string> data = DataFile();
  // The file holds 3, 4 and 3 subjects; the block lacks its last line, so
  // the header line " 3 2 1" is taken for the size of group 3.
  const std::vector<std::string> short_block = Without(DataFile({3, 4, 3}), 5);
  std::string no_line_end = Lines(data, true);
  no_line_end.resize(no_line_end.size() - 2);
  std::vector<std::string> nul_log = LogFile();
  nul_log[4] = std::string("By-Gr\0\x01\xffoup: 0", 15);
  const std::vector<Case> refused = {
      Expect("sizes add up to fewer subjects than the file holds", kStatusInputError, {"s.RPT"})
          .Data(WithLine(data, 3, "* 2")),
      Expect("block one line short, the header right after it", kStatusInputError,
             {"s.RPT:5:", "Group sizes"})
          .Data(short_block),
      Expect("unprintable bytes in the by-group line", kStatusConsoleFatal, {"By-Group"})
          .RawLog(Lines(nul_log, true)),
  };
  ScratchDir dir;
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    dir.Empty();
    WriteStudy(c);
    ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " " + c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    for (const std::string& fragment : c.fragments) {
      EXPECT_NE(r.err.find(fragment), std::string::npos) << r.err;
    }
    EXPECT_TRUE(Printable(r.err)) << r.err;
  }
  // A last data line without its line end is read like any other.
  dir.Empty();
  WriteStudy(Case{}.RawData(no_line_end));
  ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " s");
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace

}  // namespace anova
