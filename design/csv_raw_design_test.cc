// A CSV study's design built from its columns against the design the log
// reader gives for the log file that "--write-study" writes of it: the same
// factors, DVs, raw dimensions, counts and note, or the same refusal, for
// every committed CSV study and for small ones at the edges and beyond the
// limits.
#include "design/csv_raw_design.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/fatal.h"
#include "base/text_reader.h"
#include "base/text_utils.h"
#include "design/log_reader.h"
#include "formats/csv_reader.h"
#include "formats/notepad.h"
#include "testing/catch_fatal.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

// Every field of a design that the later stages read, one line each.
std::string Described(const AnalysedDesign& d) {
  std::ostringstream out;
  out << d.NFactors << " factors, " << d.NWithinFactors << " within:";
  for (int32_t i = 1; i <= d.NFactors; ++i)
    out << " [" << d.FactorName[i].str() << "] " << d.Levels[i];
  out << "\n" << d.NDVs << " DVs:";
  for (int32_t k = 1; k <= d.NDVs; ++k) {
    out << " [" << d.DVName[k].str() << "] " << d.FinalTransformationCode[k];
  }
  out << "\nby-group " << d.ByGroup << ", group translation " << d.HasGroupTranslation
      << "\nraw dimensions (levels/translation):";
  for (int32_t r = 1; r <= d.NRawDims; ++r) {
    out << " " << d.RawLevels[r] << "/" << d.DimTranslation[r].kind;
  }
  out << ", translated " << d.HasDimTranslation << "\ntransformations " << d.HasRawTransformations
      << d.HasFinalTransformations << ":";
  for (int32_t k = 1; k <= d.RawTransformationCode.size(); ++k) {
    out << " " << d.RawTransformationCode[k];
  }
  out << "\ncounts " << d.NWithinConditions << " " << d.NGroups << " " << d.NCells << " "
      << d.NExptlSources << " " << d.NErrorTerms << " " << d.NEffects;
  return out.str();
}

// The design of the study in `path` both ways, or the refusal of each,
// which must agree; the refusal ("" when the design is accepted).
std::string ExpectSameDesign(const std::string& path, const CsvColumns& columns) {
  const CsvDesign csv = ScanCsvStudy(path, columns);
  const std::string name = path + " (design)";
  StringConsole console;
  Notepad notepad(console);
  std::string from_log = "(refused)";
  const std::optional<Fatal> log_refusal = FatalFrom([&] {
    from_log = Described(ReadLogText(CsvLogText(csv, 0), name, csv.header, notepad, console));
  });
  std::string from_columns = "(refused)";
  const std::optional<Fatal> refusal =
      FatalFrom([&] { from_columns = Described(DeriveCsvDesign(csv, name)); });
  EXPECT_EQ(from_columns, from_log) << path;
  // The log reader's one contribution to the notepad is the design's note.
  StringConsole quiet;
  Notepad noted(quiet);
  noted.AddNote(csv.design_note);
  EXPECT_EQ(noted.lines(), notepad.lines()) << path;
  EXPECT_EQ(console.out + console.err, "") << path;
  EXPECT_EQ(refusal.has_value(), log_refusal.has_value()) << path;
  if (!refusal || !log_refusal) return "";
  EXPECT_EQ(refusal->lines, log_refusal->lines) << path;
  EXPECT_EQ(refusal->status, log_refusal->status) << path;
  EXPECT_EQ(refusal->destination, log_refusal->destination) << path;
  return refusal->lines.empty() ? "(no lines)" : refusal->lines.front();
}

// The rows of an args.csv (study, subject, dvs, between, within, lists in
// quotes) as each study's columns.
std::vector<std::pair<std::string, CsvColumns>> CommittedStudies(const std::string& args) {
  std::unique_ptr<TextReader> file = TextReader::OpenFile(args);
  CsvReader csv(*file);
  std::vector<std::string> row;
  csv.ReadHeader(row);
  std::vector<std::pair<std::string, CsvColumns>> studies;
  while (csv.NextRow(row)) {
    studies.push_back(
        {row[0],
         {row[1], SplitWords(row[2], ','), SplitWords(row[3], ','), SplitWords(row[4], ',')}});
  }
  return studies;
}

}  // namespace

TEST(DeriveCsvDesign, CommittedStudiesGiveTheDesignOfTheirLogFiles) {
  int studies = 0;
  for (const std::string folder : {"random", "published"}) {
    const std::string dir = std::string(ANVEL_TESTDATA) + "/csv/" + folder + "/";
    for (const auto& [study, columns] : CommittedStudies(dir + "args.csv")) {
      EXPECT_EQ(ExpectSameDesign(dir + study + ".csv", columns), "") << study;
      ++studies;
    }
  }
  EXPECT_EQ(studies, 66);
  EXPECT_EQ(
      ExpectSameDesign(std::string(EXAMPLES_DIR) + "/csv/search_long.csv",
                       {"participant", {"rt_ms", "errors_pct"}, {"group"}, {"session", "cue"}}),
      "");
}

// Names with blanks, longer than a table shows (12) and than a design
// keeps (80), a factor of one level, no factor of a kind; a path longer
// than a note line (120). Then designs beyond the limits, each refused in
// the log reader's words at the line the written log file gives it.
TEST(DeriveCsvDesign, EdgesAndLimitsAsTheLogReaderHasThem) {
  ScratchDir dir;
  const std::string long_name(90, 'n');
  const std::string rows = "s1,a,x,1,2\ns1,a,y,3,4\ns2,b,x,5,6\ns2,b,y,7,9\n";
  struct Case {
    std::string csv;
    CsvColumns columns;
    std::string refusal;  // its first line; "" when accepted
  };
  std::vector<Case> cases = {
      {"id, Age group ,Time of day,Score," + long_name + "\n" + rows,
       {"id", {"Score", long_name}, {" Age group "}, {"Time of day"}},
       ""},
      {"id,G,T,Score,Other\ns1,a,x,1,2\ns1,a,x,3,4\ns2,a,x,5,6\n",
       {"id", {"Score"}, {"G"}, {"T"}},
       ""},
      {"id,G,T,Score,Other\n" + rows, {"id", {"Score", "Other"}, {}, {}}, ""},
  };
  // A factor of 32768 levels, between or within (one subject, so that a
  // level of one subject is no slip).
  std::string between = "id,B,Score\n";
  std::string within = "id,W,Score\n";
  for (int i = 0; i < 32768; ++i) {
    between += "s" + std::to_string(i) + ",b" + std::to_string(i) + ",1\n";
    within += "s1,w" + std::to_string(i) + ",1\n";
  }
  cases.push_back({between,
                   {"id", {"Score"}, {"B"}, {}},
                   "t.csv (design):4: the level count of between-subjects factor B, 32768, is "
                   "outside 1..32767."});
  cases.push_back({within,
                   {"id", {"Score"}, {}, {"W"}},
                   "t.csv (design):6: the level count of within-subjects factor W, 32768, is "
                   "outside 1..32767."});
  // 1300^3 groups, more than a count of groups holds.
  std::string groups = "id,A,B,C,Score\n";
  for (int i = 0; i < 1300; ++i) {
    const std::string level = std::to_string(i);
    groups += "s" + level + "," + level + "," + level + "," + level + ",1\n";
  }
  cases.push_back({groups,
                   {"id", {"Score"}, {"A", "B", "C"}, {}},
                   "t.csv (design): the between-subjects factors make 2197000000 groups (A 1300 x "
                   "B 1300 x C 1300), but the data file has 2147483647."});
  // 15 factors; 121 DVs; 200 x 200 cells.
  std::string fifteen = "id,Score";
  std::string first = "s1,1", second = "s1,2";
  std::vector<std::string> factors;
  for (int f = 0; f < 15; ++f) {
    factors.push_back("F" + std::to_string(f));
    fifteen += "," + factors.back();
    first += ",a";
    second += ",b";
  }
  cases.push_back({fifteen + "\n" + first + "\n" + second + "\n",
                   {"id", {"Score"}, {}, factors},
                   "t.csv (design): the design has 15 factors, more than 14."});
  std::string dv_header = "id";
  std::string dv_row = "s1";
  std::vector<std::string> dvs;
  for (int k = 0; k < 121; ++k) {
    dvs.push_back("V" + std::to_string(k));
    dv_header += "," + dvs.back();
    dv_row += ",1";
  }
  cases.push_back({dv_header + "\n" + dv_row + "\n",
                   {"id", dvs, {}, {}},
                   "t.csv (design): the design has 121 DVs, more than 120."});
  std::string cells = "id,P,Q,Score\n";
  for (int i = 0; i < 200; ++i) {
    cells += "s1," + std::to_string(i) + "," + std::to_string(i) + ",1\n";
  }
  cases.push_back({cells,
                   {"id", {"Score"}, {}, {"P", "Q"}},
                   "t.csv (design): the design has 40000 cells, more than 32767."});

  for (const Case& c : cases) {
    WriteFile(dir / "t.csv", c.csv);
    const std::string refusal = ExpectSameDesign("t.csv", c.columns);
    EXPECT_EQ(refusal, c.refusal) << c.csv.substr(0, 80);
  }
  // The design's note is cut as a log file's note line is.
  const std::string long_path = std::string(130, 'p') + ".csv";
  WriteFile(dir / long_path, cases[0].csv);
  EXPECT_EQ(ExpectSameDesign(long_path, cases[0].columns), "");
}

}  // namespace anova
