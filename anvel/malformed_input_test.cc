// A catalogue of malformed inputs that users really produce, and a disk that
// fills up between the report and the backup file. Every one must end with a
// message that names the problem (the file and line where there is one) and
// a non-zero status, without a crash, without changing an input file or an
// older report or backup file, and without leaving a temporary file. Names
// that the report would show alike are warned of instead: status 0, and the
// run writes its outputs.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "anvel/anvel.h"
#include "base/fatal.h"
#include "base/lock_file.h"
#include "base/text_utils.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

const std::vector<std::string> kLogLines = {"* two groups, three conditions",
                                            "Data File:",
                                            "1 Between Ss Factor(s)",
                                            "Group 2",
                                            "By-Group: 0",
                                            "1 Within Ss Factor(s)",
                                            "Time 3",
                                            "DVs",
                                            "Score",
                                            "ANOVA:"};

std::string Join(const std::vector<std::string>& lines, size_t count) {
  std::string text;
  for (size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\n";
  return text;
}

const std::string kLog = Join(kLogLines, kLogLines.size());
const std::string kData = "* data\n 2 3 1\n 1\n 2\n 3\n 2\n 2\n 4\n 3\n 4\n 4\n 5\n 6\n 9\n";

// Within factors Speed and Session, between factor Sex, 2 subjects a group.
const std::string kSpeedSessionSexData =
    " 2 4 1\n 1\n 2\n 4\n 3\n 2\n 2\n 5\n 7\n 3\n 5\n 4\n 4\n 4\n 6\n 8\n 9\n";
const std::string kSpeedSessionSexLog =
    "Data File:\n1 Between Ss Factor(s)\nSex 2\nBy-Group: 0\n2 Within Ss Factor(s)\n"
    "Speed 2\nSession 2\nDVs\nScore\nANOVA:\n";

std::string WithLine(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

std::string Garbage(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() % 256);
  return bytes;
}

struct Case {
  std::string name;
  std::string data;  // the data file's text (absent file when "<none>"; see MakeInput)
  std::string log;   // the log file's text
  int status;        // the exit status expected
  std::string says;  // a piece of the message (on standard error or in the .FER file)
  std::vector<std::string> options = {};  // after the file name
  // When not 0, no file written by the run can grow beyond this many bytes,
  // as on a disk that is full.
  rlim_t file_size_limit = 0;
  // When not empty, a piece that must come on standard error: a warning, or
  // the second part of a message.
  std::string warns = {};
  // Another run holds the lock of the outputs' name.
  bool locked_by_another_run = false;
};

// While it lives, a write beyond `bytes` fails with EFBIG (the signal that
// would end the process is ignored), as a write to a full disk fails.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

// One group of two subjects measured under 200 conditions: the backup file
// holds a line per cell (over 5,000 bytes), while a report with every
// section switched off holds only the notes (under 1,000 bytes).
const std::string kManyCellsLog =
    "Data File:\n0 Between Ss Factor(s)\nBy-Group: 0\n1 Within Ss Factor(s)\nT 200\nDVs\nX\n"
    "ANOVA:\n";
const std::string kManyCellsData = [] {
  std::string data = " 1 200 1\n";
  for (int s = 1; s <= 2; ++s) {
    for (int t = 1; t <= 200; ++t) data += " " + std::to_string(t * s + t % (4 + s)) + "\n";
  }
  return data;
}();

// Inputs that are not text: a directory, a FIFO that no one writes to, and
// a name for /dev/zero, which has no end and no line ends.
const std::string kDirectory = "<directory>";
const std::string kFifo = "<fifo>";
const std::string kDevice = "<device>";

bool IsText(const std::string& input) {
  return input != "<none>" && input != kDirectory && input != kFifo && input != kDevice;
}

void MakeInput(const std::string& path, const std::string& input) {
  if (input == "<none>") return;
  if (input == kDirectory) {
    std::filesystem::create_directory(path);
  } else if (input == kFifo) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  } else if (input == kDevice) {
    std::filesystem::create_symlink("/dev/zero", path);
  } else {
    WriteFile(path, input);
  }
}

// Every line end of the text made CR-only, as older Mac editors save it.
std::string CrOnly(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = '\r';
  }
  return text;
}

const std::string kByteOrderMark = "\xEF\xBB\xBF";

// Two groups of 2 and 3 subjects, group by group, after a group-size block
// whose size lines are `sizes`.
std::string UnequalData(const std::string& sizes) {
  return "* Group sizes:\n" + sizes +
         " 2 3 1\n 1\n 2\n 3\n 2\n 2\n 4\n 3\n 4\n 4\n 5\n 6\n 9\n 4\n 6\n 8\n";
}

std::vector<Case> Catalogue() {
  std::vector<Case> cases = {
      {"empty data file", "", kLog, 2,
       "s.RPT:1: the file ends where number of groups was expected."},
      {"empty log file", kData, "", 1, "s.LGF"},
      {"notes but no header", "* only a note\n", kLog, 2,
       "s.RPT:2: the file ends where number of groups was expected."},
      {"zero groups", " 0 3 1\n 1\n", kLog, 1, "the header's number of groups is 0"},
      {"negative lines per subject", " 2 -3 1\n", kLog, 1,
       "the header's number of lines per subject is -3"},
      {"huge values per line", " 2 3 99999\n", kLog, 1, "is 99999; it must be from 1 to 32767"},
      {"values per subject beyond the limit", " 2 200 200\n", kLog, 1,
       "gives 40000 values per subject"},
      {"text in the header", " 2 x 1\n", kLog, 2,
       "s.RPT:1: expected number of lines per subject (a whole number), found \"x\"."},
      {"text where a value belongs", WithLine(kData, " 4\n 3\n", " 4\n abc\n"), kLog, 2,
       "found \"abc\""},
      {"data line that runs short", " 2 1 3\n 1 2 3\n 4 5\n",
       "Data File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 0\n0 Within Ss "
       "Factor(s)\nDVs\nA\nB\nC\n",
       2, "s.RPT:3: this data line of subject 2 holds 2 values; the header gives 3 per line."},
      {"data line with an ID column", WithLine(kData, " 2\n 2\n", " 2\n 604 2\n"), kLog, 2,
       "s.RPT:7: this data line of subject 2 holds 2 values; the header gives 1 per line. Remove "
       "the extra values (an ID column, say) or correct the header's number of values per line."},
      {"number after the values of a subject's last line", WithLine(kData, " 9\n", " 9 10\n"), kLog,
       2, "s.RPT:14: this data line of subject 4 holds 2 values"},
      {"number, then a comment, after the values", WithLine(kData, " 2\n 2\n", " 2\n 604 2 S2\n"),
       kLog, 2,
       "s.RPT:7: this data line of subject 2 holds 2 values; the header gives 1 per line."},
      {"file ending inside a subject", kData + " 7\n", kLog, 2, "the file ends inside subject 5"},
      {"binary data file", Garbage(3000, 1), kLog, 2, "s.RPT:"},
      {"binary data file with a valid header", " 2 3 1\n " + Garbage(3000, 2), kLog, 2, "s.RPT:"},
      {"binary log file", kData, Garbage(3000, 3), 2, "s.LGF"},
      {"data line of 10,000 characters",
       WithLine(kData, " 5\n", " " + std::string(10000, '7') + "\n"), kLog, 2,
       "found \"7777777777"},
      {"data line of 10,000 letters", WithLine(kData, " 5\n", " " + std::string(10000, 'x') + "\n"),
       kLog, 2, "found \"xxxxxxxxxx"},
      {"translation code beyond the levels", kData, WithLine(kLog, "Time 3", "Time 3 1 1 5"), 1,
       "beyond its 3 levels"},
      {"wrong number of translation codes", kData, WithLine(kLog, "Time 3", "Time 3 1 2"), 1,
       "ERROR: Wrong number of Within Ss translation codes for factor - Time"},
      {"level count that is not a number", kData, WithLine(kLog, "Time 3", "Time three"), 1,
       "ERROR: In str to num on levels for within factor - Time"},
      {"by-group value that is not a number", kData, WithLine(kLog, "By-Group: 0", "By-Group: x"),
       1, "ERROR: In str to num for ByGroup."},
      {"more than 120 DVs", " 1 1 121\n",
       [] {
         std::string log =
             "Data File:\n0 Between Ss Factor(s)\nBy-Group: 0\n0 Within Ss Factor(s)\nDVs\n";
         for (int i = 1; i <= 121; ++i) log += "D" + std::to_string(i) + "\n";
         return log;
       }(),
       1, "more than 120"},
      {"design beyond 16 bits", " 1 200 200\n",
       "Data File:\n0 Between Ss Factor(s)\nBy-Group: 0\n"
       "2 Within Ss Factor(s)\nA 200\nB 200\nDVs\nX\nANOVA:\n",
       1, "32767"},
      {"between levels that do not make the file's groups", WithLine(kData, " 2 3 1", " 3 3 1"),
       kLog, 1, "but the data file has 3"},
      {"unbalanced group translation", WithLine(kData, " 2 3 1", " 3 3 1"),
       WithLine(kLog, "Group 2", "Group 3 1 1 2"), 1, "sends 2 data-file groups to design group 1"},
      {"by-group blocks beyond the file's groups", kData,
       WithLine(kLog, "By-Group: 0", "By-Group: 1"), 1,
       "subject 3 is in group 3 by its position (By-Group 1), but the file has 2 groups."},
      {"subjects not divisible among the groups", kData + " 1\n 1\n 1\n", kLog, 1,
       "There only seem to be 5 subjects in the file."},
      {"one subject per group", " 2 3 1\n 1\n 2\n 3\n 2\n 2\n 4\n", kLog, 1,
       "ANOVA aborted: Encountered a term with 0 degrees of freedom!"},
      {"data value of 1E308", WithLine(kData, " 5\n", " 1e308\n"), kLog, 1,
       "ANOVA aborted: for DV Score the sum of squares of source Mean is not a finite number "
       "(+Inf).\nThe values of DV Score are too large"},
      {"data values of +-1E160 (an undefined epsilon once reached the p-value series)",
       WithLine(WithLine(kData, " 1\n 2\n 3\n", " 1e160\n 2\n 3\n"), " 3\n 4\n 4\n",
                " -1e160\n 4\n 4\n"),
       kLog, 1,
       "ANOVA aborted: for DV Score the sum of squares of error term Ss is not a finite number"},
      // Warnings: the run goes on (status 0) and writes its outputs.
      {"factors Speed, Session and Sex: three interactions labelled SS", kSpeedSessionSexData,
       kSpeedSessionSexLog, 0,
       "anvel: warning: the sources Session x Speed, Session x Sex and Speed x Sex are all shown "
       "as \"SS\" in the report, which labels sources and error terms by the first letters of "
       "their factors; give the factors different first letters.\nanvel: warning: the error "
       "terms Session x Ss and Speed x Ss are both shown as \"S*Ss\""},
      {"the same under -TRISK: the driver warns instead",
       kSpeedSessionSexData,
       kSpeedSessionSexLog,
       0,
       "",
       {"-TRISK"}},
      {"DVs that share their first 12 characters",
       " 2 3 2\n 1 2\n 2 3\n 3 5\n 2 2\n 2 4\n 4 4\n 3 4\n 4 4\n 4 6\n 5 6\n 6 7\n 9 8\n",
       WithLine(kLog, "Score\n", "ReactionTimeLeft\nReactionTimeRight\n"), 0,
       "anvel: warning: the DVs ReactionTimeLeft and ReactionTimeRight are both shown as "
       "\"ReactionTime\" in the report, which shows 12 characters of a name; make the names "
       "differ within their first 12 characters.\n"},
      {"factors that share their first 12 characters", kData,
       WithLine(WithLine(kLog, "Group 2", "PresentationB 2"), "Time 3", "PresentationA 3"), 0,
       "anvel: warning: the factors PresentationA and PresentationB are both shown as "
       "\"Presentation\" in the report"},
      {"log of zero",
       WithLine(kData, " 1\n 2\n 3\n", " 0\n 2\n 3\n"),
       WithLine(kLog, "Score\n", "Score LNX\n"),
       3,
       "Warning! range error in log transformation.",
       // The error file's lines are shown on standard error too (LF ends).
       {},
       0,
       "Warning! range error in log transformation.\n     Input value =  0.000000000000000E+000\n"},
      {"design that does not fit the data",
       WithLine(kData, " 2 3 1", " 2 6 1"),
       kLog,
       3,
       "number of data values per subject: 3 <> 6.",
       {},
       0,
       " do not match with respect to number of data values per subject: 3 <> 6.\nThe first "
       "number, 3, is the design's: 3 within-subjects condition(s) x 1 DV(s); the second, 6, is "
       "the data file's: 6 line(s) per subject x 1 value(s) per line.\n"},
      {"analysed design with more groups than the file", kData,
       kLog + "1 Between Ss Factor(s)\nGroup 3\n1 Within Ss Factor(s)\nTime 3\n", 3,
       " do not match with respect to number of groups.\nThe design has 3 group(s), the product "
       "of its between-subjects factors' levels; the data file supplies 2, its header's number of "
       "groups.\n"},
      // Slips of spacing in the log file: the fixed message, then the line
      // with its place and its tabs and stray blanks marked.
      {"tab between a factor name and its count",
       kData,
       WithLine(kLog, "Time 3", "Time\t3"),
       1,
       "ERROR: In str to num on levels for within factor - \n",
       {},
       0,
       "s.LGF:7: the line reads \"Time<TAB>3\" (<TAB> marks a tab); words are separated by "
       "exactly one blank.\n"},
      {"two blanks between a factor name and its count",
       kData,
       WithLine(kLog, "Time 3", "Time  3"),
       1,
       "ERROR: In str to num on levels for within factor - Time\n",
       {},
       0,
       "s.LGF:7: the line reads \"Time<SP><SP>3\" (<SP> marks a blank out of place); words are "
       "separated by exactly one blank.\n"},
      {"trailing blank after the by-group value",
       kData,
       WithLine(kLog, "By-Group: 0", "By-Group: 0 "),
       1,
       "ERROR: In str to num for ByGroup.\n",
       {},
       0,
       "s.LGF:5: the line reads \"By-Group: 0<SP>\" (<SP> marks a blank out of place); words are "
       "separated by exactly one blank.\n"},
      {"blank before Data File:",
       kData,
       WithLine(kLog, "Data File:", " Data File:"),
       2,
       "s.LGF:10: expected the number of DVs (a whole number), found \"ANOVA:\".\n",
       {},
       0,
       "s.LGF:2: the line reads \"<SP>Data File:\" (<SP> marks a blank out of place); a first "
       "character other than \"D\" selects the older layout: begin the line with \"Data "
       "File:\".\n"},
      {"missing data file", "<none>", kLog, 2, "Cannot open the file"},
      {"missing log file", kData, "<none>", 2, "Cannot open the file"},
      {"disk full after the report, while the backup file is written",
       kManyCellsData,
       kManyCellsLog,
       2,
       "s.FBK: File too large.",
       {"-A", "-M", "-S", "-V", "-E"},
       2048},
      {"disk full while the plots and the page are written",
       kData,
       kLog,
       2,
       ".html: File too large.",
       {"+P"},
       12000},

      // Inputs that are not plain files, and lines or files beyond the limits.
      {"data file that is a directory", kDirectory, kLog, 2,
       "s.RPT for reading: it is a directory, not a regular file."},
      {"data file that is /dev/zero", kDevice, kLog, 2,
       "s.RPT for reading: it is a character device, not a regular file."},
      {"data file that is a FIFO without a writer", kFifo, kLog, 2,
       "s.RPT for reading: it is a FIFO (named pipe), not a regular file."},
      {"log file that is a directory", kData, kDirectory, 2,
       "s.LGF for reading: it is a directory, not a regular file."},
      {"log file that is /dev/zero", kData, kDevice, 2,
       "s.LGF for reading: it is a character device, not a regular file."},
      {"log file that is a FIFO without a writer", kData, kFifo, 2,
       "s.LGF for reading: it is a FIFO (named pipe), not a regular file."},
      {"data line over 1 MiB", WithLine(kData, " 5\n", " 5" + std::string(1 << 20, ' ') + "\n"),
       kLog, 2,
       "s.RPT:12: the line is longer than 1048576 bytes, the most a line of a data file may "
       "hold."},
      {"log line over 1 MiB", kData, WithLine(kLog, "Score", "Score " + std::string(1 << 20, 'x')),
       2,
       "s.LGF:9: the line is longer than 1048576 bytes, the most a line of a log file may hold."},
      {"log file over 16 MiB", kData, kLog + std::string(16 << 20, '\n'), 2,
       "the file goes on past 16777216 bytes, the most a log file may hold."},

      // Data lines written without their leading blank are skipped as notes,
      // with a warning: here every subject is lost.
      {"data lines written from the first column",
       " 2 3 1\n1\n2\n3\n2\n2\n4\n3\n4\n4\n5\n6\n9\n",
       kLog,
       1,
       "There only seem to be 0 subjects in the file.",
       {},
       0,
       "s.RPT: warning: 12 lines that begin with a digit, a sign, a point or a tab were skipped "
       "as notes, not read as data (the first is line 2); a data line begins with a blank."},
      {"data line indented with a tab",
       WithLine(kData, " 9\n", "\t9\n"),
       kLog,
       2,
       "s.RPT:15: the file ends inside subject 4: it has 2 of its 3 data lines.",
       {},
       0,
       "s.RPT: warning: 1 line that begins with a digit, a sign, a point or a tab was skipped as "
       "a note, not read as data (line 14); a data line begins with a blank."},
      // Groups of unequal size ("-UNEQUAL"): the sizes come from the data
      // file's group-size block and must fit both the design and the data.
      {"-UNEQUAL without a group-size block",
       kData,
       kLog,
       1,
       "Unable to find target string * Group sizes: in file",
       {"-UNEQUAL"},
       0,
       "anvel -UNEQUAL takes each group's size from the data file"},
      {"-UNEQUAL with a short group-size block",
       UnequalData("* 2\n"),
       kLog,
       1,
       "s.RPT:3: the \"* Group sizes:\" block ends after 1 size line(s), but the file has 2 "
       "groups.",
       {"-UNEQUAL"}},
      {"-UNEQUAL with a size that is not a number",
       UnequalData("* two\n* 3\n"),
       kLog,
       2,
       "s.RPT:2: expected the size of group 1 (a whole number), found \"two\".",
       {"-UNEQUAL"}},
      {"-UNEQUAL with a negative size",
       UnequalData("* 2\n* -3\n"),
       kLog,
       1,
       "s.RPT:3: the size of group 2 is -3; a group cannot hold fewer than 0 subjects.",
       {"-UNEQUAL"}},
      {"-UNEQUAL with groups of one only",
       UnequalData("* 1\n* 1\n"),
       kLog,
       1,
       "s.RPT gives 2 subject(s) in 2 design groups; nothing was written.\nThe error terms have "
       "as many degrees of freedom as there are subjects beyond one per group: some group needs "
       "two subjects or more.",
       {"-UNEQUAL"}},
      {"-UNEQUAL with an empty group",
       UnequalData("* 5\n* 0\n"),
       kLog,
       1,
       "anvel: design group 2 holds no subject by the \"* Group sizes:\" block of",
       {"-UNEQUAL"}},
      {"-UNEQUAL with more subjects than the sizes give",
       UnequalData("* 2\n* 2\n"),
       kLog,
       1,
       "gives 4 subjects in all, but the file holds more (subject 5 has no group).",
       {"-UNEQUAL"}},
      // The file ends where a group ends: the later groups would be empty.
      {"-UNEQUAL with a file that ends after a whole group",
       UnequalData("* 5\n* 3\n"),
       kLog,
       1,
       "gives 8 subjects in all, but the file holds 5.",
       {"-UNEQUAL"}},
      {"-UNEQUAL with fewer subjects than the sizes give",
       UnequalData("* 2\n* 4\n"),
       kLog,
       1,
       "gives 6 subjects in all, but the file holds 5.",
       {"-UNEQUAL"}},
      // Once read as equal groups dealt out cyclically, mixing them, with
      // status 0.
      {"groups of unequal size without -UNEQUAL", UnequalData("* 2\n* 3\n"), kLog, 1,
       "s.RPT:3: the \"* Group sizes:\" block gives 2 subject(s) to group 1 and 3 to group 2; "
       "groups of unequal size are analysed with -UNEQUAL; nothing was written.\nAdd -UNEQUAL for "
       "the exact analysis, or run trisk for the unweighted-means analysis: without it the "
       "subjects, which stand group by group, would be dealt to equal groups by the log file's "
       "By-Group line, and the groups mixed.\n"},
      {"-UNEQUAL with -JKN",
       UnequalData("* 2\n* 3\n"),
       kLog,
       1,
       "anvel: -JKN and -UNEQUAL cannot be combined; nothing was written.",
       {"-UNEQUAL", "-JKN"}},
      {"--observed naming no factor",
       kData,
       kLog,
       1,
       "anvel: --observed names Sex, which is no factor of the study; the factors are Group, "
       "Time; nothing was written.\n",
       {"--observed", "Sex"}},
      {"--observed naming a factor twice",
       kData,
       kLog,
       1,
       "anvel: --observed names Group twice; nothing was written.\n",
       {"--observed", "Group,Time,Group"}},
      {"output name that begins with a minus",
       kData,
       kLog,
       1,
       "anvel: -out is not an option (anvel --help lists them); a file whose name begins with - "
       "or + is written ./-out; nothing was written.",
       {"s", "-out"}},
      // Once one file, the backup written over the report, with status 0.
      {"output name with an extension of its own",
       kData,
       kLog,
       1,
       "anvel: the output name study.v2 has an extension of its own, so the report and the backup "
       "file would both be study.v2; nothing was written.\nGive an output name without a dot in "
       "its last part, for example study_v2.",
       {"s", "study.v2"}},
  };
  // The lock file beside the outputs, s.lock, is the log file's name.
  cases.push_back({"log file named as the outputs' lock file",
                   kData,
                   kLog,
                   1,
                   "anvel: the lock file s.lock would replace the log file s.lock; nothing was "
                   "written.\nGive an output name without an extension as the third argument, "
                   "for example: anvel study.RPT study.LGF study",
                   {"s.lock", "s"}});
  // Two runs writing one set of outputs at once could put their files in
  // place among each other's. The whole message is in anvel_process_test.
  Case locked{"another run writing the same outputs", kData, kLog, 2,
              "/s.lock); nothing was written.\nRun again once it has ended, or give this run "
              "another output name."};
  locked.locked_by_another_run = true;
  cases.push_back(locked);
  // A log file cut after each of its lines but the last two (after the DV
  // line it is complete: "ANOVA:" and the analysed design may be left out).
  for (size_t keep = 0; keep + 2 < kLogLines.size(); ++keep) {
    cases.push_back({"log file cut after line " + std::to_string(keep), kData,
                     Join(kLogLines, keep), 1, "s.LGF"});
  }
  return cases;
}

}  // namespace

TEST(MalformedInput, EveryCaseEndsWithItsMessageAndLeavesTheFilesAlone) {
  const std::vector<Case> cases = Catalogue();
  EXPECT_GE(cases.size(), 30u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    MakeInput(dir / "s.RPT", c.data);
    MakeInput(dir / "s.LGF", c.log);
    WriteFile(dir / "s.FPR", "older report");
    WriteFile(dir / "s.FBK", "older backup");
    StringConsole console;
    std::vector<std::string> args = {dir / "s"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::optional<FileSizeLimit> limit;
    if (c.file_size_limit != 0) limit.emplace(c.file_size_limit);
    std::optional<LockFile> other_run;
    if (c.locked_by_another_run) other_run.emplace(dir / "s.lock");
    const int status = AnvelMain(args, std::nullopt, console);
    limit.reset();
    if (other_run) {
      EXPECT_TRUE(std::filesystem::exists(dir / "s.lock"));
    }
    other_run.reset();
    EXPECT_FALSE(std::filesystem::exists(dir / "s.lock"));
    EXPECT_EQ(status, c.status) << console.err;
    const std::string said = console.err + ReadFile(dir / "s.FER");
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_NE(console.err.find(c.warns), std::string::npos) << console.err;
    if (IsText(c.data)) {
      EXPECT_EQ(ReadFile(dir / "s.RPT"), c.data);
    }
    if (IsText(c.log)) {
      EXPECT_EQ(ReadFile(dir / "s.LGF"), c.log);
    }
    if (c.status == kStatusSuccess) {
      // A warning, or none where says is empty, and the run's own outputs.
      EXPECT_EQ(console.err.empty(), c.says.empty()) << console.err;
      EXPECT_NE(ReadFile(dir / "s.FPR").find("ANOVA For"), std::string::npos);
      EXPECT_NE(ReadFile(dir / "s.FBK"), "older backup");
    } else {
      EXPECT_FALSE(console.err.empty());
      EXPECT_EQ(ReadFile(dir / "s.FPR"), "older report");
      EXPECT_EQ(ReadFile(dir / "s.FBK"), "older backup");
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.str())) {
      EXPECT_FALSE(entry.path().string().ends_with(".tmp~")) << "left behind: " << entry.path();
    }
  }
}

// Inputs that are read, some with a warning: the run succeeds with the
// report and backup of the intact study, says how many subjects it read,
// and changes no input.
struct Accepted {
  std::string name;
  std::string data;
  std::string log;
  std::string warns;  // the warning on standard error; empty: nothing there
};

// A console that appends a note line to the data file when a line with
// `trigger` comes on standard error: the log file's warnings come after the
// data file was opened and before its subjects are read.
class AppendingConsole : public StringConsole {
 public:
  AppendingConsole(std::string trigger, std::string data_path)
      : trigger_(std::move(trigger)), data_path_(std::move(data_path)) {}
  void Err(std::string_view line) override {
    StringConsole::Err(line);
    if (trigger_.empty() || line.find(trigger_) == std::string_view::npos) return;
    std::ofstream(data_path_, std::ios::app | std::ios::binary) << "* written later\n";
  }

 private:
  std::string trigger_;
  std::string data_path_;
};

TEST(MalformedInput, AcceptedInputsGiveTheIntactStudysOutputs) {
  const std::string skipped = kData + "-1\n\t7\n.5\n";
  const std::vector<Accepted> cases = {
      {"data lines that look like data, skipped as notes", skipped, kLog,
       "s.RPT: warning: 3 lines that begin with a digit, a sign, a point or a tab were skipped as "
       "notes, not read as data (the first is line 15); a data line begins with a blank."},
      {"byte-order marks", kByteOrderMark + kData, kByteOrderMark + kLog, ""},
      {"CR-only line ends", CrOnly(kData), CrOnly(kLog), ""},
      {"lines of blanks and tabs only among the data",
       WithLine(WithLine(kData, " 2\n 4\n", " 2\n \n\t\n 4\n"), " 9\n", " 9\n \t \n   "), kLog, ""},
      {"data file that grows while it is read", kData, WithLine(kLog, "Score", "Score LOG"),
       "s.RPT: warning: the file changed while it was being read (it held 50 bytes when it was "
       "opened and holds 66 now); if it is still being written, run again once it is complete."},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteFile(dir / "s.RPT", kData);
    WriteFile(dir / "s.LGF", kLog);
    StringConsole intact;
    ASSERT_EQ(AnvelMain({dir / "s"}, std::nullopt, intact), 0) << intact.err;
    const std::string report = ReadFile(dir / "s.FPR");
    const std::string backup = ReadFile(dir / "s.FBK");

    WriteFile(dir / "s.RPT", c.data);
    WriteFile(dir / "s.LGF", c.log);
    const bool grows = c.name.find("grows") != std::string::npos;
    AppendingConsole console(grows ? "WARNING: Unkown" : "", dir / "s.RPT");
    EXPECT_EQ(AnvelMain({dir / "s"}, std::nullopt, console), 0) << console.err;
    if (c.warns.empty()) {
      EXPECT_EQ(console.err, "");
    } else {
      EXPECT_NE(console.err.find(c.warns + "\n"), std::string::npos) << console.err;
    }
    EXPECT_NE(console.out.find("Subjects read from " + (dir / "s.RPT") +
                               ": 4 (2 in each of 2 groups).\n"),
              std::string::npos)
        << console.out;
    EXPECT_EQ(ReadFile(dir / "s.FPR"), report);
    EXPECT_EQ(ReadFile(dir / "s.FBK"), backup);
    EXPECT_EQ(ReadFile(dir / "s.RPT"), grows ? c.data + "* written later\n" : c.data);
    EXPECT_EQ(ReadFile(dir / "s.LGF"), c.log);
  }
}

TEST(MalformedInput, LongNamesAreCutNotRefused) {
  // Names of 100 and 300 characters are legal input: the factor keeps 80
  // characters, the report shows 12.
  ScratchDir dir;
  WriteFile(dir / "s.RPT", kData);
  WriteFile(dir / "s.LGF", WithLine(WithLine(kLog, "Time 3", std::string(100, 'T') + " 3"), "Score",
                                    std::string(300, 'S')));
  StringConsole console;
  EXPECT_EQ(AnvelMain({dir / "s"}, std::nullopt, console), 0) << console.err;
  EXPECT_NE(ReadFile(dir / "s.FPR").find("ANOVA For SSSSSSSSSSSS\r\n"), std::string::npos);
}

// An output name of 240 characters once failed with status 2 on the name
// of the report's temporary file ("Cannot create the file ...FPR: File name
// too long."), though the report's own name fits. With "+R" the longest
// output is OutFilesName.multivariate.csv, which leaves 238 characters of
// the 255 a file name may have; a name that long is written whole.
TEST(MalformedInput, AnOutputNameAsLongAsItsLongestFileAllowsIsWritten) {
  ScratchDir dir;
  WriteFile(dir / "s.RPT", kData);
  WriteFile(dir / "s.LGF", kLog);
  const std::string out(238, 'o');
  StringConsole console;
  EXPECT_EQ(AnvelMain({dir / "s", dir / "s", dir / out, "+R"}, std::nullopt, console), 0)
      << console.err;
  EXPECT_NE(ReadFile(dir / (out + ".FPR")).find("ANOVA For Score\r\n"), std::string::npos);
  EXPECT_NE(ReadFile(dir / (out + ".FBK")), "");
  EXPECT_NE(ReadFile(dir / (out + ".results.csv")), "");
  EXPECT_NE(ReadFile(dir / (out + ".multivariate.csv")), "");
}

// The closing notice names the report and backup files written, wherever
// the output name sends them; a child run of the driver shows no notice.
TEST(MalformedInput, TheClosingNoticeNamesTheFilesWritten) {
  struct Run {
    std::vector<std::string> args;  // after the scratch folder's path
    std::string out;                // the output name, "" for no notice
  };
  const Run runs[] = {
      {{"s"}, "s"},
      {{"s", "s", "elsewhere"}, "elsewhere"},
      {{"s.RPT", "s.LGF", "other"}, "other"},
      {{"s", "s", "quiet", "-TRISK"}, ""},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.args.back());
    ScratchDir dir;
    WriteFile(dir / "s.RPT", kData);
    WriteFile(dir / "s.LGF", kLog);
    std::vector<std::string> args;
    for (size_t i = 0; i < run.args.size(); ++i) {
      args.push_back(i < 3 && run.args[i][0] != '-' ? dir / run.args[i] : run.args[i]);
    }
    StringConsole console;
    EXPECT_EQ(AnvelMain(args, std::nullopt, console), 0) << console.err;
    EXPECT_EQ(ReadFile(dir / "s.RPT"), kData);
    EXPECT_EQ(ReadFile(dir / "s.LGF"), kLog);
    if (run.out.empty()) {
      EXPECT_EQ(console.out, "");
      continue;
    }
    std::string report = dir / run.out;
    std::string backup = report;
    DefaultExtension(report, "FPR");
    DefaultExtension(backup, "FBK");
    EXPECT_TRUE(std::filesystem::exists(report));
    EXPECT_TRUE(std::filesystem::exists(backup));
    EXPECT_NE(console.out.find("\n  report " + report + " and backup " + backup + " written\n"),
              std::string::npos)
        << console.out;
    EXPECT_EQ(console.out.find("beside"), std::string::npos) << console.out;
  }
}

}  // namespace anova
