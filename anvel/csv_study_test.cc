// Long-format CSV studies ("anvel --csv") on small files: the same study as
// a data file and a log file gives the same numbers however its rows are
// laid out (trials, any order, semicolons, CR LF and a byte-order mark);
// missing values leave their subject out, by name; unequal groups get the
// exact analysis; and every refusal names the file, the line and the column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "anvel/anvel.h"
#include "anvel/command_line.h"
#include "anvel/results_compare.h"
#include "base/fatal.h"
#include "formats/csv_reader.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

// Two groups of two subjects, three times, one DV: as a data file (subjects
// in cyclic group order) and its log file.
const char kLog[] =
    "Data File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 0\n1 Within Ss Factor(s)\nTime 3\n"
    "DVs\nScore\nANOVA:\n";
const char kData[] = " 2 3 1\n 1\n 2\n 3\n 2\n 2\n 4\n 3\n 4\n 4\n 5\n 6\n 9\n";

// The same study as a long CSV, subject by subject.
const char kCsv[] =
    "id,Group,Time,Score\n"
    "s1,a,1,1\ns1,a,2,2\ns1,a,3,3\n"
    "s2,b,1,2\ns2,b,2,2\ns2,b,3,4\n"
    "s3,a,1,3\ns3,a,2,4\ns3,a,3,4\n"
    "s4,b,1,5\ns4,b,2,6\ns4,b,3,9\n";

struct CsvRun {
  int status = -1;
  StringConsole console;
};

CsvRun RunCsv(const ScratchDir& dir, const std::string& csv, std::vector<std::string> extra = {},
              const std::optional<std::string>& kalvo = std::nullopt) {
  WriteFile(dir / "t.csv", csv);
  CsvRun run;
  std::vector<std::string> args = {"--csv", dir / "t.csv", "--subject", "id",       "--dv",
                                   "Score", "--between",   "Group",     "--within", "Time"};
  args.insert(args.end(), extra.begin(), extra.end());
  run.status = AnvelMain(args, kalvo, run.console);
  return run;
}

// The backup file's lines after its notes: the counts, names and numbers.
std::string BackupNumbers(const std::string& path) {
  const std::string text = ReadFile(path);
  std::string numbers;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text[start] != '*') numbers += text.substr(start, end + 1 - start);
    start = end + 1;
  }
  return numbers;
}

// The same words, numbers within 1E-13 relative.
void ExpectSameNumbers(const std::string& actual, const std::string& expected,
                       const std::string& where) {
  std::istringstream a(actual), b(expected);
  std::string x, y;
  while (b >> y) {
    ASSERT_TRUE(a >> x) << where;
    char* end_x = nullptr;
    char* end_y = nullptr;
    const double u = std::strtod(x.c_str(), &end_x);
    const double v = std::strtod(y.c_str(), &end_y);
    if (*end_x != '\0' || *end_y != '\0') {
      EXPECT_EQ(x, y) << where;
    } else {
      EXPECT_LE(std::fabs(u - v), 1e-13 * std::fabs(v)) << where << ": " << x << " vs " << y;
    }
  }
  EXPECT_FALSE(a >> x) << where;
}

std::string OrdinaryNumbers(const ScratchDir& dir) {
  WriteFile(dir / "o.RPT", kData);
  WriteFile(dir / "o.LGF", kLog);
  StringConsole console;
  EXPECT_EQ(AnvelMain({dir / "o", "-trisk"}, std::nullopt, console), 0) << console.err;
  return BackupNumbers(dir / "o.FBK");
}

}  // namespace

TEST(CsvStudy, EveryLayoutOfTheRowsGivesTheDataFilesNumbers) {
  ScratchDir dir;
  const std::string expected = OrdinaryNumbers(dir);
  // Each layout of the same observations: trials whose mean is the value,
  // rows in any order, semicolons with quoted fields, CR LF with a
  // byte-order mark.
  const std::vector<std::string> layouts = {
      kCsv,
      "id,Group,Time,Score\n"
      "s1,a,1,0.5\ns1,a,1,1.5\ns1,a,2,2\ns1,a,3,3\n"
      "s2,b,1,2\ns2,b,2,2\ns2,b,3,3.75\ns2,b,3,4.25\n"
      "s3,a,1,3\ns3,a,2,4\ns3,a,3,4\n"
      "s4,b,1,5\ns4,b,2,6\ns4,b,3,9\n",
      "id,Group,Time,Score\n"
      "s3,a,3,4\ns1,a,1,1\ns4,b,2,6\ns2,b,1,2\ns1,a,2,2\ns3,a,1,3\n"
      "s4,b,3,9\ns2,b,3,4\ns1,a,3,3\ns4,b,1,5\ns2,b,2,2\ns3,a,2,4\n",
      "\"id\";\"Group\";Time;Score\n"
      "s1;\"a\";1;1\ns1;\"a\";2;2\ns1;a;3;3\ns2;b;1;2\ns2;b;2;2\ns2;b;3;4\n"
      "s3;a;1;3\ns3;a;2;4\ns3;a;3;4\ns4;b;1;5\ns4;b;2;6\ns4;b;3;9\n",
      "\xEF\xBB\xBFid,Group,Time,Score\r\n"
      "s1,a,1,1\r\ns1,a,2,2\r\ns1,a,3,3\r\ns2,b,1,2\r\ns2,b,2,2\r\ns2,b,3,4\r\n"
      "s3,a,1,3\r\ns3,a,2,4\r\ns3,a,3,4\r\ns4,b,1,5\r\ns4,b,2,6\r\ns4,b,3,9\r\n",
  };
  for (const std::string& csv : layouts) {
    CsvRun run = RunCsv(dir, csv);
    ASSERT_EQ(run.status, 0) << csv << run.console.err;
    // Rows in another order make another order of additions.
    ExpectSameNumbers(BackupNumbers(dir / "t.FBK"), expected, csv);
  }
}

TEST(CsvStudy, TheNotesSayHowTheFileWasRead) {
  ScratchDir dir;
  // Levels that are not all numbers keep their first appearance: "b"
  // before "a" here; numbers are sorted (Time 10 after 9).
  CsvRun run = RunCsv(dir,
                      "id;Group;Time;Score\n"
                      "s1;b;9;1\ns1;b;10;2\ns1;b;2;3\ns2;a;9;2\ns2;a;10;2\ns2;a;2;4\n"
                      "s3;b;9;3\ns3;b;10;4\ns3;b;2;4\ns4;a;9;5\ns4;a;10;6\ns4;a;2;9\n");
  ASSERT_EQ(run.status, 0) << run.console.err;
  const std::string report = ReadFile(dir / "t.FPR");
  for (const std::string& piece :
       {"**NOTES FROM CSV FILE " + (dir / "t.csv") + ":\r\n",
        std::string("* Long format, separated by semicolons: 12 rows, subject by subject.\r\n"),
        std::string("* Group (order of first appearance): b a\r\n"),
        std::string("* Time (numeric order): 2 9 10\r\n"),
        std::string("* 12 rows averaged into 4 subjects x 3 cells.\r\n")}) {
    EXPECT_NE(report.find(piece), std::string::npos) << piece << "\n" << report;
  }
  EXPECT_NE(run.console.out.find("Subjects read from " + (dir / "t.csv") +
                                 ": 4 (2 in each of 2 groups)."),
            std::string::npos)
      << run.console.out;
}

// Subjects whose rows stand together are streamed whatever the order of
// their names (sorted, shorter first, or none: the first reading then reads
// the rows again keeping the names); rows that lie apart are gathered.
TEST(CsvStudy, OnlyRowsThatLieApartAreGathered) {
  ScratchDir dir;
  const std::string expected = OrdinaryNumbers(dir);
  // kCsv's subjects renamed, in the file's order.
  const auto renamed = [](const std::vector<std::string>& names) {
    const std::vector<std::string> rows = {"a,1,1\n", "a,2,2\n", "a,3,3\n", "b,1,2\n",
                                           "b,2,2\n", "b,3,4\n", "a,1,3\n", "a,2,4\n",
                                           "a,3,4\n", "b,1,5\n", "b,2,6\n", "b,3,9\n"};
    std::string csv = "id,Group,Time,Score\n";
    for (size_t i = 0; i < rows.size(); ++i) csv += names[i / 3] + "," + rows[i];
    return csv;
  };
  const std::string streamed = "12 rows, subject by subject.";
  const std::string gathered = "12 rows, subjects' rows apart (gathered first).";
  struct Case {
    std::string csv;
    std::string note;
  };
  for (const Case& c : std::vector<Case>{
           {renamed({"s1", "s2", "s3", "s4"}), streamed},
           {renamed({"s8", "s9", "s10", "s11"}), streamed},
           {renamed({"s4", "s3", "s2", "s1"}), streamed},
           {renamed({"bb", "a", "ccc", "b"}), streamed},
           {"id,Group,Time,Score\n"
            "s1,a,1,1\ns1,a,2,2\ns2,b,1,2\ns2,b,2,2\ns2,b,3,4\n"
            "s3,a,1,3\ns3,a,2,4\ns3,a,3,4\ns4,b,1,5\ns4,b,2,6\ns4,b,3,9\ns1,a,3,3\n",
            gathered},
       }) {
    CsvRun run = RunCsv(dir, c.csv);
    ASSERT_EQ(run.status, 0) << c.csv << run.console.err;
    EXPECT_NE(ReadFile(dir / "t.FPR").find(c.note), std::string::npos) << c.csv;
    ExpectSameNumbers(BackupNumbers(dir / "t.FBK"), expected, c.csv);
  }
}

// Names in no order, enough of them that the set of ended names grows
// several times: streamed when every subject's rows stand together, and
// gathered when one name comes back after 300 others, with the numbers of
// the same rows under rising names.
TEST(CsvStudy, ManyNamesInNoOrderAreKeptApartOrFoundAgain) {
  ScratchDir dir;
  const auto study = [](bool rising, bool one_apart) {
    std::string csv = "id,Group,Time,Score\n";
    std::string held_back;
    for (int i = 0; i < 400; ++i) {
      const std::string name =
          rising ? "s" + std::to_string(1000 + i) : "p" + std::to_string((i * 7919) % 1009) + "x";
      const std::string group = i % 2 == 0 ? "a" : "b";
      for (int t = 1; t <= 3; ++t) {
        const std::string row = name + "," + group + "," + std::to_string(t) + "," +
                                std::to_string((i * 37 + t * t * 11) % 23) + "\n";
        if (one_apart && i == 5 && t == 3) {
          held_back = row;
        } else {
          csv += row;
        }
      }
      if (i == 305) csv += held_back;
    }
    return csv;
  };
  CsvRun rising = RunCsv(dir, study(true, false));
  ASSERT_EQ(rising.status, 0) << rising.console.err;
  const std::string expected = BackupNumbers(dir / "t.FBK");
  for (bool apart : {false, true}) {
    CsvRun run = RunCsv(dir, study(false, apart));
    ASSERT_EQ(run.status, 0) << run.console.err;
    EXPECT_NE(ReadFile(dir / "t.FPR")
                  .find(apart ? "1200 rows, subjects' rows apart (gathered first)."
                              : "1200 rows, subject by subject."),
              std::string::npos)
        << apart;
    ExpectSameNumbers(BackupNumbers(dir / "t.FBK"), expected, apart ? "apart" : "together");
  }
}

// Many subjects gathered (tables that grow, sums kept in several blocks)
// give the numbers of the same rows subject by subject; a cell of 65,537
// rows (past a 16-bit count) gives the mean of its rows, gathered or not.
TEST(CsvStudy, GatheredSubjectsGiveTheNumbersOfStreamedOnes) {
  ScratchDir dir;
  constexpr int kSubjects = 70000;
  std::vector<std::string> rows;
  for (int s = 0; s < kSubjects; ++s) {
    // Numbered groups: their order does not hang on which comes first.
    const std::string subject = "p" + std::to_string(s) + (s % 2 == 0 ? ",1," : ",2,");
    rows.push_back(subject + "1," + std::to_string(s % 7) + "\n");
    rows.push_back(subject + "2," + std::to_string(s % 5 + (s % 2) * 3) + "\n");
  }
  const std::string header = "id,Group,Time,Score\n";
  std::string sorted = header;
  for (const std::string& row : rows) sorted += row;
  // A fixed shuffle.
  uint64_t state = 12345;
  for (size_t i = rows.size() - 1; i > 0; --i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    std::swap(rows[i], rows[(state >> 33) % (i + 1)]);
  }
  std::string shuffled = header;
  for (const std::string& row : rows) shuffled += row;
  const std::vector<std::string> columns = {"--csv",    dir / "t.csv", "--subject", "id",
                                            "--dv",     "Score",       "--between", "Group",
                                            "--within", "Time",        dir / "t"};
  WriteFile(dir / "t.csv", sorted);
  StringConsole console;
  ASSERT_EQ(AnvelMain(columns, std::nullopt, console), 0) << console.err;
  const std::string expected = BackupNumbers(dir / "t.FBK");
  WriteFile(dir / "t.csv", shuffled);
  ASSERT_EQ(AnvelMain(columns, std::nullopt, console), 0) << console.err;
  EXPECT_NE(ReadFile(dir / "t.FPR").find("(gathered first)"), std::string::npos);
  ExpectSameNumbers(BackupNumbers(dir / "t.FBK"), expected, "shuffled");

  std::string more;
  for (int i = 0; i < 65536; ++i) more += "s1,a,1,1\n";
  std::string many(kCsv);
  many.insert(many.find("s1,a,2"), more);
  const std::string apart = kCsv + more;
  const std::string ordinary = OrdinaryNumbers(dir);
  for (const std::string& csv : {many, apart}) {
    CsvRun run = RunCsv(dir, csv);
    ASSERT_EQ(run.status, 0) << run.console.err;
    ExpectSameNumbers(BackupNumbers(dir / "t.FBK"), ordinary, csv.substr(0, 200));
  }
}

// A subject missing any cell of the DV is left out, named in the notes and
// on standard error; the rest are analysed, here in unequal groups (the
// exact analysis, said in the notes).
TEST(CsvStudy, ASubjectMissingACellIsLeftOutByName) {
  ScratchDir dir;
  const std::string csv = std::string(kCsv) +
                          "s5,a,1,2\ns5,a,2,NA\ns5,a,3,5\n"
                          "s6,b,1,1\ns6,b,2,3\ns6,b,3,7\n"
                          "s7,b,1,3\ns7,b,2,4\ns7,b,3,\n";
  CsvRun run = RunCsv(dir, csv, {"+R"});
  ASSERT_EQ(run.status, 0) << run.console.err;
  EXPECT_NE(
      run.console.err.find("anvel: warning: 2 subject(s) left out for a missing cell: s5, s7."),
      std::string::npos)
      << run.console.err;
  const std::string report = ReadFile(dir / "t.FPR");
  EXPECT_NE(report.find("* 2 subject(s) left out for a missing cell: s5 s7\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("* Groups of unequal size: 2 3; the exact analysis (type 3), as "
                        "-UNEQUAL gives it.\r\n"),
            std::string::npos)
      << report;
  // Group a keeps s1 and s3, group b s2, s4 and s6: n_per_group is empty.
  const CsvTable table = ReadCsv(dir / "t.results.csv");
  ASSERT_FALSE(table.rows.empty());
  EXPECT_EQ(table.rows.back().at("n_subjects"), "5");
  EXPECT_EQ(table.rows.back().at("n_per_group"), "");
}

// A subject's name once reached the terminal with its control characters
// (a title change, a cleared screen); the report keeps the name as it is.
TEST(CsvStudy, NamesReachTheTerminalOnlyAsTheyCanBeShown) {
  ScratchDir dir;
  const std::string name = "s5\x1b]0;t\x07\x1b[2J";
  const std::string csv = std::string(kCsv) + name + ",a,1,2\n" + name + ",a,2,\n" + name +
                          ",a,3,5\ns6,b,1,1\ns6,b,2,3\ns6,b,3,7\n";
  CsvRun run = RunCsv(dir, csv, {});
  ASSERT_EQ(run.status, 0) << run.console.err;
  EXPECT_NE(run.console.err.find("left out for a missing cell: s5?]0;t??[2J."), std::string::npos)
      << run.console.err;
  EXPECT_EQ(run.console.err.find('\x1b'), std::string::npos);
  EXPECT_NE(ReadFile(dir / "t.FPR").find("missing cell: " + name), std::string::npos);
}

TEST(CsvStudy, RefusalsNameTheFileLineAndColumn) {
  struct Case {
    std::string csv;
    std::vector<std::string> options;
    int status;
    std::string says;
  };
  std::vector<Case> cases = {
      {"id,Grp,Time,Score\ns1,a,1,1\n", {}, 1, "has no column \"Group\"; nothing was written."},
      {"id,Group,Time,Score\ns1,a,1,1\ns1,a,2\n",
       {},
       2,
       "t.csv:3: this row holds 3 field(s); the header row has 4."},
      {"id,Group,Time,Score\ns1,a,1,1\ns1,a,2,2,5\n",
       {},
       2,
       "t.csv:3: this row holds 5 field(s); the header row has 4."},
      {"id,Group,Time,Score\ns1,a,1,1\ns1,a,2,1.2.3\n",
       {},
       2,
       "t.csv:3: column \"Score\" holds \"1.2.3\", which is not a number."},
      {"id,Group,Time,Score\ns1,a,1,1\ns1,b,2,2\n",
       {},
       1,
       "t.csv:3: subject s1 has Group \"b\" here but \"a\" on line 2."},
      {"id,Group,Time,Score\ns1,a,1,1\ns1,a,2,\"2\n",
       {},
       2,
       "t.csv:3: a quoted field of this row is not closed before the file ends"},
      {"id,Group,Time,Score\ns1,a,1,1\n,a,2,2\n", {}, 2, "t.csv:3: this row has no subject"},
      // Every subject of group b misses a cell (one of them would be a
      // group of one, which is analysed).
      {"id,Group,Time,Score\n"
       "s1,a,1,1\ns1,a,2,2\ns1,a,3,3\ns2,b,1,2\ns2,b,2,2\n"
       "s3,a,1,3\ns3,a,2,4\ns3,a,3,4\ns4,b,1,5\n",
       {},
       1,
       "design group 2 (Group=b) of"},
      {kCsv, {"--dv"}, 1, "anvel: --dv needs a value after it."},
      {std::string(kCsv) + "s4,b,4,5\n",
       {},
       1,
       "t.csv:14: level \"4\" of Time appears only for subject s4."},
      // s1's rows lie apart and its group changes between them.
      {"id,Group,Time,Score\ns1,a,1,1\ns2,b,1,2\ns1,b,2,2\ns2,b,2,2\n",
       {},
       1,
       "t.csv:4: subject s1 has other between-subjects levels here than on line 2."},
      {"id,Group,Time,Score,Score\ns1,a,1,1,1\n", {}, 1, "has two columns named \"Score\""},
      {"id,Group,Time,Score\n", {}, 1, "holds a header row but no data"},
      {"id,Group,Time,Score\n\"s\n1\",a,1,1\n", {}, 2, "holds a line end inside its quotes"},
      {kCsv, {"study.v2"}, 1, "the output name study.v2 has an extension of its own"},
      // Once read as -5 and as the field's text before its NUL.
      {"id,Group,Time,Score\ns1,a,1,1\ns1,a,2,+-5\n",
       {},
       2,
       "t.csv:3: column \"Score\" holds \"+-5\", which is not a number."},
      {std::string("id,Group,Time,Score\ns1,a,1,1\ns1,a,2,2") + '\0' + "\n",
       {},
       2,
       "t.csv:3: column 4 holds a NUL byte (character 0), which no text holds; nothing was "
       "written."},
  };
  // Saved as UTF-16, once "has no column \"id\"".
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string(kCsv)) utf16 += std::string(1, c) + '\0';
  cases.push_back({utf16,
                   {},
                   2,
                   "t.csv:1: the file looks like UTF-16 text, which anvel does not read; nothing "
                   "was written.\nSave the file as CSV in UTF-8 and run again.\n"});
  for (const Case& c : cases) {
    ScratchDir dir;
    CsvRun run = RunCsv(dir, c.csv, c.options);
    EXPECT_EQ(run.status, c.status) << c.says << run.console.err;
    EXPECT_NE(run.console.err.find(c.says), std::string::npos) << c.says << "\n" << run.console.err;
    EXPECT_EQ(ReadFile(dir / "t.FPR"), "") << c.says;
  }
  ScratchDir dir;
  WriteFile(dir / "t.csv", kCsv);
  StringConsole console;
  EXPECT_EQ(AnvelMain({"--csv", dir / "t.csv", "--dv", "Score"}, std::nullopt, console), 1);
  EXPECT_NE(console.err.find("--csv needs --subject and --dv"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "t.csv"), kCsv);
}

// A factor of many levels once filled the notepad's 200 lines with its list,
// and the notes after it (who was left out, how the rows were averaged, the
// mode) were dropped with only "Notepad line overlow." on standard error.
// The list is shortened instead, and standard error says so; a sizes list
// too long for its line is counted rather than cut.
TEST(CsvStudy, NotesBeyondTheNotepadAreShortenedNotLost) {
  ScratchDir dir;
  // 250 levels of 104 characters, one a line; groups of 2 and 3 once s1,
  // who misses a cell, is left out.
  std::string csv = "id,g,cond,y\n";
  const char* groups[] = {"a", "a", "b", "b", "b", "a"};
  for (int s = 0; s < 6; ++s) {
    for (int c = 0; c < 250; ++c) {
      if (s == 1 && c == 7) continue;
      char level[8];
      std::snprintf(level, sizeof level, "%03d", c);
      csv += "s" + std::to_string(s) + "," + groups[s] + ",condition " + level + " " +
             std::string(90, 'x') + "," + std::to_string((s * 7 + c * 3) % 11) + "\n";
    }
  }
  WriteFile("t.csv", csv);
  StringConsole console;
  ASSERT_EQ(AnvelMain({"--csv", "t.csv", "--subject", "id", "--dv", "y", "--between", "g",
                       "--within", "cond", "+P"},
                      std::nullopt, console),
            0)
      << console.err;
  EXPECT_EQ(console.err.find("overlow"), std::string::npos) << console.err;
  EXPECT_NE(console.err.find("anvel: warning: the notes take more than the notepad's 200 lines; "
                             "shortened in the outputs: the levels of cond (186 of 250 listed).\n"),
            std::string::npos)
      << console.err;
  const std::string report = ReadFile("t.FPR");
  const std::string notes = report.substr(0, report.find("\r\n\r\nANOVA For"));
  EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 199) << notes;
  EXPECT_NE(notes.find("\r\n*   condition 185 " + std::string(90, 'x') +
                       "\r\n*   ... and 64 more levels\r\n**\r\n"),
            std::string::npos);
  EXPECT_NE(notes.find("\r\n* Long-format CSV study t.csv\r\n"
                       "* 1 subject(s) left out for a missing cell: s1\r\n"
                       "* 1250 rows averaged into 5 subjects x 250 cells.\r\n"
                       "* Groups of unequal size: 2 3; the exact analysis (type 3), as -UNEQUAL "
                       "gives it."),
            std::string::npos)
      << notes.substr(notes.size() - 300);
  EXPECT_NE(ReadFile("t.html").find("*   ... and 64 more levels"), std::string::npos);

  // 45 groups, whose sizes would take more than a note line: the line ends
  // with the count of groups and the mode (120 characters).
  std::string many = "id,g,y\n";
  for (int s = 0; s < 91; ++s) {
    many += "s" + std::to_string(s) + ",g" + std::to_string(s % 45) + "," + std::to_string(s % 7) +
            "\n";
  }
  WriteFile("many.csv", many);
  StringConsole second;
  ASSERT_EQ(AnvelMain({"--csv", "many.csv", "--subject", "id", "--dv", "y", "--between", "g"},
                      std::nullopt, second),
            0)
      << second.err;
  EXPECT_NE(ReadFile("many.FPR")
                .find("\r\n* Groups of unequal size: 3 2 2 2 2 2 2 2 2 2 2 2 2 ... (45 groups); "
                      "the exact analysis (type 3), as -UNEQUAL gives it.\r\n"),
            std::string::npos);
}

// Columns whose names the design would make one: "g x" and "g_x" once
// gave one factor the other's levels, so that a means legend named the
// wrong levels and a plot read past the end of its list. Refused with both
// columns named, and nothing written; so is a column with no name.
TEST(CsvStudy, ColumnsTheDesignWouldNameAlikeOrNotAtAllAreRefused) {
  const std::string advice =
      "A factor or DV is named after its column, blanks made _ and those at either end left out, "
      "and keeps its first 80 characters: rename one of the two columns in the header row.\n";
  const std::string long_a = std::string(80, 'n') + "a";
  const std::string long_b = std::string(80, 'n') + "b";
  struct Case {
    std::string header;
    std::vector<std::string> roles;  // after --subject id
    std::string says;                // standard error, whole
  };
  const std::vector<Case> cases = {
      {"id,g x,g_x,Score",
       {"--dv", "Score", "--between", "g x,g_x"},
       "anvel: the columns \"g x\" and \"g_x\" of t.csv would both be named g_x in the design; "
       "nothing was written.\n" +
           advice},
      {"id, g,g,Score",
       {"--dv", "Score", "--between", " g", "--within", "g"},
       "anvel: the columns \" g\" and \"g\" of t.csv would both be named g in the design; "
       "nothing was written.\n" +
           advice},
      {"id,g,Score,Score ",
       {"--dv", "Score", "--between", "g", "--within", "Score "},
       "anvel: the columns \"Score \" and \"Score\" of t.csv would both be named Score in the "
       "design; nothing was written.\n" +
           advice},
      // A column without a name was a factor named by nothing.
      {"id,,g,Score",
       {"--dv", "Score", "--between", ""},
       "anvel: the column \"\" of t.csv has no name for the design to give a factor or DV; "
       "nothing was written.\nName the column in the header row.\n"},
      {"id,g, ,Score",
       {"--dv", "Score", "--between", "g", "--within", " "},
       "anvel: the column \" \" of t.csv has no name for the design to give a factor or DV; "
       "nothing was written.\nName the column in the header row.\n"},
      {"id,g," + long_a + "," + long_b,
       {"--dv", long_a + "," + long_b, "--between", "g"},
       "anvel: the columns \"" + long_a + "\" and \"" + long_b +
           "\" of t.csv would both be named " + std::string(80, 'n') +
           " in the design; nothing was written.\n" + advice},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string csv = c.header + "\ns1,a,p,1\ns2,b,q,2\n";
    WriteFile(dir / "t.csv", csv);
    WriteFile(dir / "t.FPR", "older report");
    std::vector<std::string> args = {"--csv", "t.csv", "--subject", "id"};
    args.insert(args.end(), c.roles.begin(), c.roles.end());
    args.insert(args.end(), {"t", "+P"});
    StringConsole console;
    EXPECT_EQ(AnvelMain(args, std::nullopt, console), 1) << c.header;
    EXPECT_EQ(console.err, c.says) << c.header;
    EXPECT_EQ(console.out, "") << c.header;
    EXPECT_EQ(ReadFile(dir / "t.csv"), csv);
    EXPECT_EQ(ReadFile(dir / "t.FPR"), "older report") << c.header;
    EXPECT_EQ(ReadFile(dir / "t.html"), "") << c.header;
  }
}

// --write-study writes the same study as a data file and a log file, put in
// place with the report: anvel on them gives the CSV's numbers (to the
// last bits: the subjects come group by group there), -UNEQUAL when the
// groups differ.
TEST(CsvStudy, TheStudyWrittenInTheClassicFormsGivesTheSameNumbers) {
  ScratchDir dir;
  for (const std::string& csv :
       {std::string(kCsv), std::string(kCsv) + "s5,a,1,2\ns5,a,2,3\ns5,a,3,5\n"}) {
    CsvRun run = RunCsv(dir, csv, {"--write-study", dir / "classic"});
    ASSERT_EQ(run.status, 0) << run.console.err;
    const bool unequal = csv.size() > std::string(kCsv).size();
    EXPECT_NE(ReadFile(dir / "classic.RPT").find("* Group sizes:\r\n"), std::string::npos);
    StringConsole console;
    std::vector<std::string> args = {dir / "classic", dir / "classic", dir / "o", "-trisk"};
    if (unequal) {
      // A run for equal groups once dealt the subjects of groups of 3 and 2
      // out cyclically (the log file said By-Group: 0), with status 0.
      StringConsole plain;
      EXPECT_EQ(AnvelMain({dir / "classic"}, std::nullopt, plain), 1);
      EXPECT_EQ(plain.err.substr(0, plain.err.find('\n')),
                dir / "classic.RPT" +
                    ":4: the \"* Group sizes:\" block gives 3 subject(s) to group 1 and 2 to "
                    "group 2; groups of unequal size are analysed with -UNEQUAL; nothing was "
                    "written.");
      EXPECT_NE(ReadFile(dir / "classic.LGF")
                    .find("\r\n* The subjects stand group by group, in the sizes of the data "
                          "file's \"* Group sizes:\" block: run anvel -UNEQUAL or trisk on "
                          "them.\r\nData File:\r\n"),
                std::string::npos);
      args.push_back("-UNEQUAL");
    } else {
      EXPECT_NE(ReadFile(dir / "classic.LGF").find("\r\nBy-Group: 2\r\n"), std::string::npos);
    }
    ASSERT_EQ(AnvelMain(args, std::nullopt, console), 0) << console.err;
    ExpectSameNumbers(BackupNumbers(dir / "o.FBK"), BackupNumbers(dir / "t.FBK"), csv);
  }
  // The classic files never replace the CSV file, nor share one name.
  CsvRun run = RunCsv(dir, kCsv, {"--write-study", dir / "t.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.console.err.find("under one name"), std::string::npos) << run.console.err;
  EXPECT_EQ(ReadFile(dir / "t.csv"), kCsv);
  // Outputs named after a CSV file whose name holds a dot keep apart.
  WriteFile(dir / "exp.v2.csv", kCsv);
  StringConsole console;
  ASSERT_EQ(AnvelMain({"--csv", dir / "exp.v2.csv", "--subject", "id", "--dv", "Score", "--between",
                       "Group", "--within", "Time"},
                      std::nullopt, console),
            0)
      << console.err;
  EXPECT_NE(ReadFile(dir / "exp.v2.FPR"), "");
  EXPECT_NE(ReadFile(dir / "exp.v2.FBK"), "");
}

// The closing banner says which analysis the run did. A CSV study's groups
// choose it without being asked; the study as --write-study writes it gets
// the ordinary analysis, or the exact one under -UNEQUAL. (Every run once
// said "equal group sizes".)
TEST(CsvStudy, TheClosingBannerSaysWhichAnalysisWasDone) {
  const std::string equal = "\n  equal groups: the ordinary analysis\n";
  const std::string exact = "\n  unequal groups: the exact analysis (type 3 sums of squares)\n";
  const struct {
    std::string csv;
    std::string banner;
  } cases[] = {{kCsv, equal}, {std::string(kCsv) + "s5,a,1,2\ns5,a,2,3\ns5,a,3,5\n", exact}};
  for (const auto& c : cases) {
    ScratchDir dir;
    CsvRun run = RunCsv(dir, c.csv, {"--write-study", dir / "classic"});
    ASSERT_EQ(run.status, 0) << run.console.err;
    EXPECT_NE(run.console.out.find(c.banner), std::string::npos) << run.console.out;
    for (const bool unequal : {false, true}) {
      std::vector<std::string> args = {dir / "classic"};
      if (unequal) args.push_back("-UNEQUAL");
      StringConsole console;
      const int status = AnvelMain(args, std::nullopt, console);
      // Groups of unequal size are refused without -UNEQUAL.
      if (!unequal && c.banner == exact) {
        EXPECT_EQ(status, 1);
        continue;
      }
      ASSERT_EQ(status, 0) << console.err;
      EXPECT_NE(console.out.find(unequal ? exact : equal), std::string::npos) << console.out;
    }
  }
}

namespace {

const std::string kCsvDir = std::string(ANVEL_TESTDATA) + "/csv";

// The rows of an args.csv: study, subject, dv, between, within.
std::vector<std::vector<std::string>> StudyArguments(const std::string& path) {
  std::unique_ptr<TextReader> file = TextReader::OpenFile(path);
  CsvReader csv(*file);
  std::vector<std::string> row;
  csv.ReadHeader(row);
  std::vector<std::vector<std::string>> rows;
  while (csv.NextRow(row)) rows.push_back(row);
  return rows;
}

std::vector<std::string> CsvArguments(const std::string& file,
                                      const std::vector<std::string>& columns) {
  std::vector<std::string> args = {"--csv", file, "--subject", columns[1], "--dv", columns[2]};
  if (!columns[3].empty()) args.insert(args.end(), {"--between", columns[3]});
  if (!columns[4].empty()) args.insert(args.end(), {"--within", columns[4]});
  return args;
}

}  // namespace

// The committed random studies as long CSV files of their analysed data
// (testdata/csv, made by make_random_csv.R: shuffled rows, trials,
// semicolons, CR LF, quoted headers) give the numbers of their data and log
// files, to 1E-9 (rows in another order make another order of additions).
TEST(CsvStudy, RandomStudiesAsCsvGiveTheirDataFilesNumbers) {
  ScratchDir dir;
  const auto studies = StudyArguments(kCsvDir + "/random/args.csv");
  ASSERT_EQ(studies.size(), 64u);
  for (const auto& columns : studies) {
    const std::string& study = columns[0];
    const std::string random = std::string(ANVEL_TESTDATA) + "/random/" + study;
    WriteFile(dir / "o.RPT", ReadFile(random + ".RPT"));
    WriteFile(dir / "o.LGF", ReadFile(random + ".LGF"));
    StringConsole console;
    ASSERT_EQ(AnvelMain({dir / "o", "-trisk"}, std::nullopt, console), 0) << study << console.err;
    std::vector<std::string> args = CsvArguments(kCsvDir + "/random/" + study + ".csv", columns);
    args.insert(args.end(), {dir / "c", "-trisk"});
    ASSERT_EQ(AnvelMain(args, std::nullopt, console), 0) << study << console.err;
    std::istringstream a(BackupNumbers(dir / "c.FBK")), b(BackupNumbers(dir / "o.FBK"));
    std::vector<double> ours, theirs;
    std::string x, y;
    while (b >> y) {
      ASSERT_TRUE(a >> x) << study;
      char* end = nullptr;
      const double v = std::strtod(y.c_str(), &end);
      if (*end != '\0') continue;  // names: the CSV's columns may be spelt otherwise
      ours.push_back(std::strtod(x.c_str(), nullptr));
      theirs.push_back(v);
    }
    double scale = 0;
    for (double v : theirs) scale = std::fmax(scale, std::fabs(v));
    for (size_t i = 0; i < theirs.size(); ++i) {
      EXPECT_LE(std::fabs(ours[i] - theirs[i]),
                1e-9 * std::fmax(std::fabs(theirs[i]), 1e-9 * scale))
          << study << " number " << i << ": " << ours[i] << " vs " << theirs[i];
    }
  }
}

// afex's md_12.1 and obk.long as CSV (with its age column, unused) against
// afex's aov_car on the same data: every df, SS, F, p and epsilon.
TEST(CsvStudy, PublishedDataAgreeWithAfex) {
  ScratchDir dir;
  std::map<std::string, std::map<results_compare::RowKey, CsvRow>> results;
  for (const auto& columns : StudyArguments(kCsvDir + "/published/args.csv")) {
    std::vector<std::string> args =
        CsvArguments(kCsvDir + "/published/" + columns[0] + ".csv", columns);
    // md_12.1 as an output name would give the report and the backup file
    // one name, and is refused.
    std::string out = columns[0];
    std::replace(out.begin(), out.end(), '.', '_');
    args.insert(args.end(), {dir / out, "-trisk", "+R"});
    StringConsole console;
    ASSERT_EQ(AnvelMain(args, std::nullopt, console), 0) << columns[0] << console.err;
    for (const CsvRow& row : ReadCsv(dir / (out + ".results.csv")).rows) {
      results[columns[0]][{"1", results_compare::SortedLabel(row.at("source"))}] = row;
    }
  }
  const auto rows = ReadCsv(kCsvDir + "/published/reference.csv").rows;
  ASSERT_EQ(rows.size(), 20u);
  for (const CsvRow& row : rows) {
    const std::string where = row.at("study") + " " + row.at("source");
    const auto& ours = results[row.at("study")];
    auto found = ours.find({row.at("dv"), row.at("source")});
    if (found == ours.end()) {
      ADD_FAILURE() << where << ": no row";
      continue;
    }
    for (const results_compare::Check& check :
         {results_compare::Check{"df", "df", 0, 0}, results_compare::Check{"df_error", "dfe", 0, 0},
          results_compare::Check{"ss", "ss", 1e-9, 0},
          results_compare::Check{"ss_error", "sse", 1e-9, 0},
          results_compare::Check{"F", "F", 1e-9, 0}, results_compare::Check{"p", "p", 1e-9, 0},
          results_compare::Check{"eps_gg", "gg_eps", 1e-9, 0},
          results_compare::Check{"p_gg", "gg_p", 1e-9, 0},
          results_compare::Check{"eps_hf", "hf_eps", 1e-9, 0},
          results_compare::Check{"p_hf", "hf_p", 1e-9, 0}}) {
      results_compare::ExpectClose(found->second.at(check.ours), row.at(check.theirs), check,
                                   where);
    }
  }
}

// The means tables name the levels: the full layout with a legend line per
// factor, the compact one in its level columns, widened to the longest
// name; a name too long for a column is numbered there and explained in a
// legend. Cell means by hand: group a 2, 3, 3.5 and group b 3.5, 4, 6.5.
TEST(CsvStudy, TheMeansTablesNameTheLevels) {
  const std::string rows =
      "s1,a,pre,1\ns1,a,post,2\ns1,a,late,3\ns2,b,pre,2\ns2,b,post,2\ns2,b,late,4\n"
      "s3,a,pre,3\ns3,a,post,4\ns3,a,late,4\ns4,b,pre,5\ns4,b,post,6\ns4,b,late,9\n";
  const auto means_section = [](const std::string& report) {
    return report.substr(report.find("Grand mean"));
  };
  {
    ScratchDir dir;
    ASSERT_EQ(RunCsv(dir, "id,Group,Time,Score\n" + rows).status, 0);
    EXPECT_EQ(means_section(ReadFile(dir / "t.FPR")),
              "Grand mean     3.75\r\n\r\n"
              "Score means for 3 Time\r\n     2.75     3.50     5.00  **\r\n"
              "  Time: 1 = pre, 2 = post, 3 = late\r\n\r\n"
              "Score means for 2 Group\r\n     2.83     4.67  \r\n  Group: 1 = a, 2 = b\r\n\r\n"
              "Score means for 2 Group by 3 Time\r\n"
              "     2.00     3.00     3.50     3.50     4.00     6.50  \r\n"
              "  Group: 1 = a, 2 = b\r\n  Time: 1 = pre, 2 = post, 3 = late\r\n\r\n");
  }
  {
    ScratchDir dir;
    ASSERT_EQ(RunCsv(dir, "id,Group,Time,Score\n" + rows, {}, "B-").status, 0);
    const std::string report = means_section(ReadFile(dir / "t.FPR"));
    EXPECT_NE(report.find("   Group   Time    Score\r\n"
                          "       a    pre     2.00\r\n       a   post     3.00\r\n"
                          "       a   late     3.50\r\n       b    pre     3.50\r\n"
                          "       b   post     4.00\r\n       b   late     6.50\r\n\r\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find(" = "), std::string::npos) << report;
  }
  {
    ScratchDir dir;
    std::string long_rows = rows;
    for (size_t at; (at = long_rows.find(",b,")) != std::string::npos;) {
      long_rows.replace(at, 3, ",a group with a long name,");
    }
    ASSERT_EQ(RunCsv(dir, "id,Group,Time,Score\n" + long_rows, {}, "B-").status, 0);
    const std::string report = means_section(ReadFile(dir / "t.FPR"));
    EXPECT_NE(report.find("   Group   Time    Score\r\n"
                          "       1    pre     2.00\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("  Group: 1 = a, 2 = a group with a long name\r\n\r\n"),
              std::string::npos)
        << report;
  }
  {
    // A factor's name beyond what the design keeps (80 characters) once
    // lost its levels' names.
    ScratchDir dir;
    const std::string group(90, 'G');
    WriteFile(dir / "t.csv", "id," + group + ",Time,Score\n" + rows);
    StringConsole console;
    ASSERT_EQ(AnvelMain({"--csv", "t.csv", "--subject", "id", "--dv", "Score", "--between", group,
                         "--within", "Time"},
                        std::nullopt, console),
              0)
        << console.err;
    EXPECT_NE(ReadFile(dir / "t.FPR").find(": 1 = a, 2 = b\r\n"), std::string::npos);
  }
}

// A study without --within whose subjects have several rows, in a file
// with a column no option names, is most often a within-subjects column
// left out: the run goes on (trials of one cell are averaged) and says so
// on standard error. With the factor named, with every column named (a
// between-subjects study with trials), or with one row per subject,
// nothing is said.
TEST(CsvStudy, SeveralRowsWithoutAWithinFactorAreReported) {
  ScratchDir dir;
  const auto run = [&](const std::string& csv, std::vector<std::string> within) {
    WriteFile(dir / "t.csv", csv);
    std::vector<std::string> args = {"--csv", dir / "t.csv", "--subject", "id",
                                     "--dv",  "Score",       "--between", "Group"};
    args.insert(args.end(), within.begin(), within.end());
    StringConsole console;
    EXPECT_EQ(AnvelMain(args, std::nullopt, console), 0) << console.err;
    return console.err;
  };
  EXPECT_EQ(run(kCsv, {}),
            "anvel: warning: 12 rows averaged into 4 subjects with no within-subjects factor, and "
            "the file has columns that no option names (Time). If one holds a within-subjects "
            "factor, name it with --within.\n");
  EXPECT_EQ(run(kCsv, {"--within", "Time"}), "");
  EXPECT_EQ(run("id,Group,Score\ns1,a,1\ns1,a,2\ns2,b,2\ns3,a,3\ns4,b,5\n", {}), "");
  EXPECT_EQ(run("id,Group,Note,Score\ns1,a,x,1\ns2,b,y,2\ns3,a,z,3\ns4,b,w,5\n", {}), "");
}

}  // namespace anova

namespace anova {

namespace {

// Runs anvel on `csv` (written to t.csv) with the given arguments after the
// file's name.
CsvRun RunCsvWith(const ScratchDir& dir, const std::string& csv,
                  const std::vector<std::string>& extra) {
  WriteFile(dir / "t.csv", csv);
  CsvRun run;
  std::vector<std::string> args = {"--csv", dir / "t.csv"};
  args.insert(args.end(), extra.begin(), extra.end());
  run.status = AnvelMain(args, std::nullopt, run.console);
  return run;
}

}  // namespace

// Rows without a value (empty, NA, NaN) are left out of their cell's mean
// and counted per DV; a cell whose rows have none leaves its subject out,
// counted apart from a subject that has no rows for a cell (s6). The rows
// that have values give kCsv's numbers, whether the subjects' rows stand
// together or lie apart.
TEST(CsvStudy, RowsWithoutAValueAreCountedAndSaidPerDV) {
  ScratchDir dir;
  const std::string expected = OrdinaryNumbers(dir);
  const std::string rows =
      "s1,a,1,1\ns1,a,1,NA\ns1,a,2,2\ns1,a,3,3\n"
      "s2,b,1,2\ns2,b,2,\ns2,b,2,2\ns2,b,3,4\n"
      "s3,a,1,3\ns3,a,2,4\ns3,a,3,4\n"
      "s4,b,1,5\ns4,b,2,6\ns4,b,3,9\n"
      "s5,a,1,2\ns5,a,2,NaN\ns5,a,2, NA \ns5,a,3,5\n"
      "s6,b,1,1\ns6,b,2,3\n";
  // s1's second row of Time 1 moved to the end: s1's rows lie apart.
  std::string apart = rows;
  apart.erase(apart.find("s1,a,1,NA\n"), 10);
  apart += "s1,a,1,NA\n";
  for (const std::string& body : {rows, apart}) {
    CsvRun run = RunCsv(dir, "id,Group,Time,Score\n" + body);
    ASSERT_EQ(run.status, 0) << run.console.err;
    EXPECT_EQ(run.console.err,
              "anvel: warning: Score: 4 of 20 rows have no value; each cell's mean is of the rows "
              "that have one. 1 subject(s) have a cell with no value at all and are left out.\n"
              "anvel: warning: 2 subject(s) left out for a missing cell: s5, s6.\n");
    const std::string report = ReadFile(dir / "t.FPR");
    EXPECT_NE(report.find("* Score: 4 of 20 rows have no value; each cell's mean is of the rows "
                          "that have one. 1 subject(s) have a cell with no\r\n"
                          "*   value at all and are left out.\r\n"
                          "* 2 subject(s) left out for a missing cell: s5 s6\r\n"
                          "* 14 rows averaged into 4 subjects x 3 cells.\r\n"),
              std::string::npos)
        << report;
    ExpectSameNumbers(BackupNumbers(dir / "t.FBK"), expected, body);
  }
  // Only the DV that misses a value is named; no subject is left out.
  WriteFile(dir / "t.csv",
            "id,Group,Time,Score,Rt\n"
            "s1,a,1,1,410\ns1,a,2,2,432\ns1,a,3,3,455\ns2,b,1,2,420\ns2,b,2,2,441\n"
            "s2,b,3,4,470\ns3,a,1,3,405\ns3,a,2,4,447\ns3,a,3,4,460\ns4,b,1,5,433\n"
            "s4,b,2,6,452\ns4,b,3,9,489\ns4,b,3,9,NA\n");
  StringConsole console;
  ASSERT_EQ(AnvelMain({"--csv", dir / "t.csv", "--subject", "id", "--dv", "Score,Rt", "--between",
                       "Group", "--within", "Time"},
                      std::nullopt, console),
            0)
      << console.err;
  EXPECT_EQ(console.err,
            "anvel: warning: Rt: 1 of 13 rows have no value; each cell's mean is of the rows that "
            "have one.\n");
}

// TRUE and FALSE in any letter case (an accuracy as R or pandas writes it)
// are 1 and 0, said in the notes; T is no number.
TEST(CsvStudy, TrueAndFalseAreReadAsOneAndZero) {
  ScratchDir dir;
  const std::string numbers =
      "id,Group,Time,Score\n"
      "s1,a,1,1\ns1,a,2,0\ns1,a,3,1\ns2,b,1,0\ns2,b,2,0\ns2,b,3,1\n"
      "s3,a,1,1\ns3,a,2,1\ns3,a,3,1\ns4,b,1,0\ns4,b,2,1\ns4,b,3,1\n";
  ASSERT_EQ(RunCsv(dir, numbers).status, 0);
  const std::string expected = BackupNumbers(dir / "t.FBK");
  const std::string logical =
      "id,Group,Time,Score\n"
      "s1,a,1,TRUE\ns1,a,2,FALSE\ns1,a,3,True\ns2,b,1,False\ns2,b,2,false\ns2,b,3,true\n"
      "s3,a,1, TRUE \ns3,a,2,tRuE\ns3,a,3,1\ns4,b,1,FaLsE\ns4,b,2,TRUE\ns4,b,3,TRUE\n";
  CsvRun run = RunCsv(dir, logical);
  ASSERT_EQ(run.status, 0) << run.console.err;
  EXPECT_EQ(run.console.err, "");
  EXPECT_EQ(BackupNumbers(dir / "t.FBK"), expected);
  EXPECT_NE(ReadFile(dir / "t.FPR").find("* Score: TRUE and FALSE read as 1 and 0 (11 rows).\r\n"),
            std::string::npos);
  ScratchDir refused;
  CsvRun t = RunCsv(refused, "id,Group,Time,Score\ns1,a,1,TRUE\ns1,a,2,T\n");
  EXPECT_EQ(t.status, 2);
  EXPECT_NE(t.console.err.find("t.csv:3: column \"Score\" holds \"T\", which is not a number."),
            std::string::npos)
      << t.console.err;
}

// A --within factor whose level never changes within a subject's rows is
// between-subjects: refused by name, whether the subjects' rows stand
// together (the first reading sees it) or lie apart (the subject reader
// does), before any output.
TEST(CsvStudy, AWithinFactorWithOneLevelPerSubjectIsRefused) {
  for (const std::string& rows :
       {std::string("s1,a,x,1\ns1,a,x,2\ns2,b,y,3\ns2,b,y,4\ns3,a,y,5\ns4,b,x,6\n"),
        std::string("s1,a,x,1\ns2,b,y,3\ns1,a,x,2\ns2,b,y,4\ns3,a,y,5\ns4,b,x,6\n")}) {
    ScratchDir dir;
    CsvRun run =
        RunCsvWith(dir, "id,Group,Task,Score\n" + rows,
                   {"--subject", "id", "--dv", "Score", "--between", "Group", "--within", "Task"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console.err,
              "anvel: Task has one level per subject in " + (dir / "t.csv") +
                  ": give it with --between; nothing was written.\n"
                  "A within-subjects factor changes within a subject's rows; one whose level never "
                  "changes is between-subjects.\n")
        << rows;
    EXPECT_EQ(ReadFile(dir / "t.FPR"), "");
  }
}

// Two within factors that share a first letter: the labels collide and the
// warning points to --label; with a letter of its own for Type, the labels
// use it, a note lists it and nothing is said.
TEST(CsvStudy, LabelGivesAFactorALetterOfItsOwn) {
  std::string csv = "id,Group,Time,Type,Score\n";
  const int scores[4][4] = {{1, 3, 2, 5}, {2, 2, 4, 7}, {3, 4, 4, 6}, {5, 6, 9, 8}};
  for (int s = 0; s < 4; ++s) {
    for (int cell = 0; cell < 4; ++cell) {
      csv += "s" + std::to_string(s + 1) + "," + (s % 2 == 0 ? "a" : "b") + "," +
             std::to_string(cell / 2 + 1) + "," + (cell % 2 == 0 ? "u" : "v") + "," +
             std::to_string(scores[s][cell]) + "\n";
    }
  }
  const std::vector<std::string> columns = {"--subject", "id",    "--dv",     "Score",
                                            "--between", "Group", "--within", "Time,Type"};
  ScratchDir dir;
  CsvRun plain = RunCsvWith(dir, csv, columns);
  ASSERT_EQ(plain.status, 0) << plain.console.err;
  const std::string advice =
      " in the report, which labels sources and error terms by the first letters of their "
      "factors; give a factor a letter of its own with --label FACTOR=LETTER[,FACTOR=LETTER...].\n";
  EXPECT_EQ(plain.console.err,
            "anvel: warning: the sources Type x Group and Time x Group are both shown as \"TG\"" +
                advice +
                "anvel: warning: the error terms Type x Ss and Time x Ss are both shown as "
                "\"T*Ss\"" +
                advice);
  std::vector<std::string> labelled = columns;
  labelled.insert(labelled.end(), {"--label", "Type=Y", "+S"});  // +S shows the error terms
  CsvRun run = RunCsvWith(dir, csv, labelled);
  ASSERT_EQ(run.status, 0) << run.console.err;
  EXPECT_EQ(run.console.err, "");
  const std::string report = ReadFile(dir / "t.FPR");
  EXPECT_NE(report.find("* Letters of the labels, given with --label: Y = Type.\r\n"),
            std::string::npos)
      << report;
  for (const char* label : {"\r\nYT ", "\r\nYG ", "\r\nTG ", "\r\nYTG ", "  YT*Ss,Y*Ss,T*Ss\r\n"}) {
    EXPECT_NE(report.find(label), std::string::npos) << label << "\n" << report;
  }
  EXPECT_EQ(report.find("TT"), std::string::npos) << report;
  // Both files hold the same numbers: only the labels differ.
  const std::string numbers = BackupNumbers(dir / "t.FBK");
  ASSERT_EQ(RunCsvWith(dir, csv, columns).status, 0);
  EXPECT_EQ(numbers, BackupNumbers(dir / "t.FBK"));
}

TEST(CsvStudy, LabelRefusals) {
  struct Case {
    std::string labels;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"Time",
       "--label takes FACTOR=LETTER pairs joined by commas, such as --label "
       "congruency=K,study=Y; \"Time\" is not one"},
      {"=K",
       "--label takes FACTOR=LETTER pairs joined by commas, such as --label "
       "congruency=K,study=Y; \"=K\" is not one"},
      {"Time=K,",
       "--label takes FACTOR=LETTER pairs joined by commas, such as --label "
       "congruency=K,study=Y; \"\" is not one"},
      {"Tme=K", "--label Tme=K names no factor: the factors are Group, Time"},
      {"Score=K", "--label Score=K names no factor: the factors are Group, Time"},
      {"Time=", "--label Time=: a factor's letter is one letter, A to Z or a to z"},
      {"Time=KK", "--label Time=KK: a factor's letter is one letter, A to Z or a to z"},
      {"Time=1", "--label Time=1: a factor's letter is one letter, A to Z or a to z"},
      {"Time=\xC3\x84", "--label Time=\xC3\x84: a factor's letter is one letter, A to Z or a to z"},
      {"Time=K,Time=J", "--label gives Time two letters"},
      {"Time=G",
       "--label Time=G gives Time the letter of Group; each factor needs a letter of "
       "its own"},
      {"Time=K,Group=K",
       "--label Time=K gives Time the letter of Group; each factor needs a "
       "letter of its own"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    CsvRun run = RunCsv(dir, kCsv, {"--label", c.labels});
    EXPECT_EQ(run.status, 1) << c.labels;
    EXPECT_EQ(run.console.err, "anvel: " + c.says + "; nothing was written.\n") << c.labels;
    EXPECT_EQ(ReadFile(dir / "t.FPR"), "") << c.labels;
  }
  // A factor's own first letter is its letter already; lower and upper case
  // differ.
  for (const char* labels : {"Time=T", "Time=g", "Group=t"}) {
    ScratchDir dir;
    CsvRun run = RunCsv(dir, kCsv, {"--label", labels});
    EXPECT_EQ(run.status, 0) << labels << run.console.err;
  }
}

// A --compare, --error or --adjust that cannot be followed is refused
// before anything is read or written, whichever route the study takes.
TEST(CsvStudy, FollowUpRefusals) {
  struct Case {
    std::vector<std::string> options;
    std::string says;
  };
  const std::string form =
      "--compare takes FACTOR or FACTOR|FACTOR[,FACTOR...] joined by semicolons, such as "
      "--compare \"Time;Time|Group\"; ";
  const std::vector<Case> cases = {
      {{"--compare", "Tme"},
       "--compare Tme names Tme, which is no factor of the study; the factors are Group, Time"},
      {{"--compare", "Time|Grp"},
       "--compare Time|Grp names Grp, which is no factor of the study; the factors are Group, "
       "Time"},
      {{"--compare", "Time|Time"},
       "--compare Time|Time names Time twice; a factor is compared or conditioned on, once"},
      {{"--compare", "Group;Time|Group,Group"},
       "--compare Time|Group,Group names Group twice; a factor is compared or conditioned on, "
       "once"},
      {{"--compare", "Time|"}, form + "\"Time|\" is not one"},
      {{"--compare", "Time;;Group"}, form + "\"\" is not one"},
      {{"--compare", "Time|Group|Group"}, form + "\"Time|Group|Group\" is not one"},
      {{"--compare", "Time|Group,"}, form + "\"Time|Group,\" is not one"},
      {{"+C", "--error", "mixed"}, "--error takes multivariate or pooled, not \"mixed\""},
      {{"+C", "--adjust", "Holm"},
       "--adjust takes holm, bonferroni, sidak, tukey or none, not \"Holm\""},
  };
  for (const Case& c : cases) {
    for (const bool csv : {true, false}) {
      ScratchDir dir;
      CsvRun run;
      if (csv) {
        run = RunCsv(dir, kCsv, c.options);
      } else {
        WriteFile(dir / "t.RPT", kData);
        WriteFile(dir / "t.LGF", kLog);
        std::vector<std::string> args = {dir / "t"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        run.status = AnvelMain(args, std::nullopt, run.console);
      }
      EXPECT_EQ(run.status, 1) << c.options[1];
      EXPECT_EQ(run.console.out, "") << c.options[1];
      EXPECT_EQ(run.console.err, "anvel: " + c.says + "; nothing was written.\n") << c.options[1];
      EXPECT_FALSE(std::filesystem::exists(dir / "t.FPR")) << c.options[1];
    }
  }
  // A value left out gives the usage.
  for (const char* option : {"--compare", "--error", "--adjust"}) {
    ScratchDir dir;
    CsvRun run = RunCsv(dir, kCsv, {option});
    EXPECT_EQ(run.status, 1) << option;
    EXPECT_EQ(run.console.err.substr(0, run.console.err.find('\n')),
              std::string("anvel: ") + option + " needs a value after it.");
    EXPECT_NE(run.console.err.find(UsageLines()[0]), std::string::npos) << option;
  }
}

// Messages about a group name its levels: a group whose every subject
// misses a cell is refused by them.
TEST(CsvStudy, AGroupIsNamedByItsLevels) {
  ScratchDir dir;
  const std::string csv =
      "id,Group,Time,Score\n"
      "s1,a,1,1\ns1,a,2,2\ns1,a,3,3\ns2,b,1,2\ns2,b,2,2\n"
      "s3,a,1,3\ns3,a,2,4\ns3,a,3,4\ns4,b,1,5\ns4,b,3,9\n";
  CsvRun run = RunCsv(dir, csv);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console.err,
            "anvel: warning: 2 subject(s) left out for a missing cell: s2, s4.\n"
            "anvel: design group 2 (Group=b) of " +
                (dir / "t.csv") +
                " has no subject with every cell; nothing was written.\n"
                "Every combination of the between-subjects levels needs subjects.\n");
}

namespace {

const std::string kGroupOfOneDir = kCsvDir + "/group_of_one";

// Every row of group_of_one/reference.csv against a results file, 1E-10
// relative (Mauchly's p also 1E-13 absolute).
void ExpectGroupOfOneReference(const std::string& results, const std::string& where) {
  std::map<std::string, CsvRow> ours;
  for (const CsvRow& row : ReadCsv(results).rows) {
    ours[results_compare::SortedLabel(row.at("source"))] = row;
  }
  const auto rows = ReadCsv(kGroupOfOneDir + "/reference.csv").rows;
  ASSERT_EQ(rows.size(), 8u);
  for (const CsvRow& row : rows) {
    const auto found = ours.find(row.at("source"));
    if (found == ours.end()) {
      ADD_FAILURE() << where << " " << row.at("source") << ": no row";
      continue;
    }
    using results_compare::Check;
    for (const Check& check :
         {Check{"df", "df", 0, 0}, Check{"df_error", "dfe", 0, 0}, Check{"ss", "ss", 1e-10, 0},
          Check{"ss_error", "sse", 1e-10, 0}, Check{"F", "F", 1e-10, 0}, Check{"p", "p", 1e-10, 0},
          Check{"eps_gg", "gg_eps", 1e-10, 0}, Check{"p_gg", "gg_p", 1e-10, 0},
          Check{"eps_hf", "hf_eps", 1e-10, 0}, Check{"p_hf", "hf_p", 1e-10, 0},
          Check{"mauchly_w", "mauchly_w", 1e-10, 0}, Check{"mauchly_p", "mauchly_p", 1e-10, 1e-13},
          Check{"pes", "pes", 1e-10, 0}, Check{"ges", "ges", 1e-10, 0}}) {
      results_compare::ExpectClose(found->second.at(check.ours), row.at(check.theirs), check,
                                   where + " " + row.at("source"));
    }
    EXPECT_EQ(found->second.at("n_subjects"), "11") << where;
  }
}

}  // namespace

// A subject left out for a missing value leaves group A, M with one
// subject: the exact analysis takes it (its means count, its error df are
// none), with a warning that names it by its levels, and agrees with afex
// on every df, sum of squares, F, p, epsilon, Mauchly test and effect size
// (group_of_one/make_group_of_one.R). So does -UNEQUAL on the same study
// written in the classic forms.
TEST(CsvStudy, AGroupOfOneIsAnalysedExactly) {
  ScratchDir dir;
  const std::string csv = kGroupOfOneDir + "/study.csv";
  StringConsole console;
  ASSERT_EQ(
      AnvelMain({"--csv", csv, "--subject", "id", "--dv", "value", "--between", "treatment,gender",
                 "--within", "phase", "--write-study", dir / "classic", dir / "t", "+R", "+T"},
                std::nullopt, console),
      0)
      << console.err;
  EXPECT_EQ(console.err,
            "anvel: warning: value: 1 of 36 rows have no value; each cell's mean is of the rows "
            "that have one. 1 subject(s) have a cell with no value at all and are left out.\n"
            "anvel: warning: 1 subject(s) left out for a missing cell: s12.\n"
            "anvel: warning: design group 4 (treatment=A, gender=M) holds 1 subject: it counts in "
            "the exact analysis with its means but adds no error degrees of freedom.\n");
  EXPECT_NE(ReadFile(dir / "t.FPR")
                .find("* Groups of unequal size: 3 3 4 1; the exact analysis (type 3), as -UNEQUAL "
                      "gives it.\r\n"
                      "* Design group 4 (treatment=A, gender=M) holds 1 subject: it counts in the "
                      "exact analysis with its means but adds no\r\n"
                      "*   error degrees of freedom.\r\n"),
            std::string::npos)
      << ReadFile(dir / "t.FPR");
  ExpectGroupOfOneReference(dir / "t.results.csv", "csv");

  StringConsole classic;
  ASSERT_EQ(AnvelMain({dir / "classic", dir / "classic", dir / "c", "-UNEQUAL", "+R", "+T"},
                      std::nullopt, classic),
            0)
      << classic.err;
  EXPECT_EQ(classic.err,
            "anvel: warning: design group 4 holds 1 subject: it counts in the exact analysis with "
            "its means but adds no error degrees of freedom.\n");
  EXPECT_NE(ReadFile(dir / "c.FPR")
                .find("**UNEQUAL GROUP SIZES (-UNEQUAL), design groups 1 to 4:\r\n* 3 3 4 1\r\n"
                      "* Design group 4 holds 1 subject: it counts in the exact analysis with its "
                      "means but adds no error degrees of freedom.\r\n"),
            std::string::npos)
      << ReadFile(dir / "c.FPR");
  ExpectGroupOfOneReference(dir / "c.results.csv", "classic");
}

}  // namespace anova
