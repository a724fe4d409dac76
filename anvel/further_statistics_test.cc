// The statistics beyond the ANOVA table against R, on the hand-picked and
// the randomized studies: every row of the results file ("+R") is compared
// with statistics.csv and reference.csv of its folder (made by the folders'
// R scripts with car, afex and effectsize; see their README.md).
//
// Tolerances: F and the epsilons 1E-9 relative; p values 2E-12 relative
// (the tail is good to 1E-12, and F itself differs from R's in its last
// bits: near p = 0.92 that moved p by 1.2E-12), 1E-9 where adjusted by an
// epsilon; effect sizes 1E-9 relative. The
// confidence bounds of partial eta squared 1E-8 absolute: R's noncentral F
// stops its series at 1E-9, and the scripts' bounds solved on it lie up to
// 3.5E-9 from the exact ones (the engine's own solver is checked against
// 40-digit values in statistics/f_tail_test.cc). Mauchly's W and p 1E-9
// relative or 1E-13 absolute (a W of 4E-11 is a difference of two
// determinants' logarithms).
//
// Where R has no value and the engine has one: a source whose within part
// has 1 df has an adjusted test in the engine (epsilon 1), so its
// Huynh-Feldt and lower-bound epsilons are 1 there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "anvel/anvel.h"
#include "anvel/results_compare.h"
#include "formats/results_format.h"
#include "testing/csv_table.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

using results_compare::Check;
using results_compare::ExpectClose;
using results_compare::ResultsRuns;

// Columns of the results file against statistics.csv; a value R does not
// give (NA) must be empty in the file, but for the 1-df within parts.
constexpr Check kStatisticsChecks[] = {
    {"eps_hf", "hf_eps", 1e-9, 0},
    {"p_hf", "hf_p", 1e-9, 0},
    {"eps_lb", "lb_eps", 1e-12, 0},
    {"p_lb", "lb_p", 1e-9, 0},
    {"mauchly_w", "mauchly_w", 1e-9, 1e-13},
    {"mauchly_p", "mauchly_p", 1e-9, 1e-13},
    {"pes", "pes", 1e-9, 0},
    {"pes_low", "pes_low", 0, 1e-8},
    {"pes_high", "pes_high", 0, 1e-8},
    {"ges", "ges", 1e-9, 0},
};

// Every row of statistics.csv and reference.csv of `folder` against the
// results files; returns the number of rows compared.
int CompareFolder(const std::string& folder) {
  ScratchDir dir;
  ResultsRuns runs(dir, folder);
  int compared = 0;
  std::map<std::string, std::string> hf_epsilon;  // by `where`
  int corrected_df = 0;
  for (const CsvRow& row : ReadCsv(folder + "/statistics.csv").rows) {
    const std::string where = row.at("study") + " DV " + row.at("dv") + " " + row.at("source");
    hf_epsilon[where] = row.at("hf_eps");
    const CsvRow* ours = results_compare::RowFor(runs, row);
    if (ours == nullptr) continue;
    for (const Check& check : kStatisticsChecks) {
      ExpectClose(ours->at(check.ours), row.at(check.theirs), check, where);
    }
    ++compared;
  }
  for (const CsvRow& row : ReadCsv(folder + "/reference.csv").rows) {
    const auto& rows = runs.Of(row.at("study"));
    const std::string where = row.at("study") + " DV " + row.at("dv") + " " + row.at("source");
    auto found = rows.find({row.at("dv"), row.at("source")});
    if (found == rows.end()) continue;  // reported above
    const CsvRow& ours = found->second;
    for (const Check& check : {Check{"df", "df", 0, 0}, Check{"df_error", "dfe", 0, 0},
                               Check{"ss", "ss", 1e-9, 0}, Check{"ss_error", "sse", 1e-9, 0},
                               Check{"F", "F", 1e-9, 0}, Check{"p", "p", 2e-12, 1e-300}}) {
      ExpectClose(ours.at(check.ours), row.at(check.theirs), check, where);
    }
    // The Greenhouse-Geisser epsilon as the report has it: floored at 0.1,
    // with the p value of the floor there; the corrected df are R's df
    // times that epsilon, and times min(Huynh-Feldt epsilon, 1).
    const auto expect_df = [&](const char* column, const std::string& df, double epsilon) {
      const double expected = std::stod(df) * epsilon;
      if (ours.at(column).empty()) {
        ADD_FAILURE() << where << " " << column << ": empty, R " << expected;
        return;
      }
      EXPECT_NEAR(std::stod(ours.at(column)), expected, 1e-9 * expected) << where << " " << column;
    };
    if (row.at("gg_eps") == "NA") {
      if (!ours.at("eps_gg").empty()) {
        EXPECT_EQ(ours.at("eps_gg"), "1") << where;
      }
    } else {
      const double gg = std::max(std::stod(row.at("gg_eps")), 0.1);
      if (gg == 0.1) {
        EXPECT_EQ(ours.at("eps_gg"), "0.10000000000000001") << where;
        ExpectClose(ours.at("p_gg"), row.at("gg_p_floor"), Check{"p_gg", "", 1e-9, 0}, where);
      } else {
        ExpectClose(ours.at("eps_gg"), row.at("gg_eps"), Check{"eps_gg", "", 1e-9, 0}, where);
        ExpectClose(ours.at("p_gg"), row.at("gg_p"), Check{"p_gg", "", 1e-9, 0}, where);
      }
      expect_df("df_gg", row.at("df"), gg);
      expect_df("df_error_gg", row.at("dfe"), gg);
      const double hf = std::min(std::stod(hf_epsilon.at(where)), 1.0);
      expect_df("df_hf", row.at("df"), hf);
      expect_df("df_error_hf", row.at("dfe"), hf);
      ++corrected_df;
    }
  }
  EXPECT_GT(corrected_df, 0);
  return compared;
}

TEST(FurtherStatistics, ReferenceStudiesAgreeWithR) {
  EXPECT_GE(CompareFolder(std::string(ANVEL_TESTDATA) + "/reference"), 50);
}

TEST(FurtherStatistics, RandomStudiesAgreeWithR) {
  EXPECT_GE(CompareFolder(std::string(ANVEL_TESTDATA) + "/random"), 1000);
}

// Subjects that agree within their group leave no error: F is infinite
// (not the report's clamped 10000), p 0, partial eta squared 1 and its
// interval undefined; the report's tables leave those columns blank.
TEST(FurtherStatistics, AStudyWithoutErrorGivesInfiniteFAndEmptyIntervals) {
  ScratchDir dir;
  WriteFile(dir / "s.LGF",
            "* no error\nData File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 0\n"
            "0 Within Ss Factor(s)\nDVs\nScore\nANOVA:\n");
  WriteFile(dir / "s.RPT", "* data\n 2 1 1\n 1\n 3\n 1\n 3\n");
  StringConsole console;
  ASSERT_EQ(AnvelMain({dir / "s", "+R", "+T"}, std::nullopt, console), 0) << console.err;
  EXPECT_EQ(ReadFile(dir / "s.results.csv"),
            results_format::Header() +
                "\n"
                "Score,Mean,1,16,16,2,0,0,Inf,0,,,,,,,,,1,,,1,4,2,,,,\n"
                "Score,Group,1,4,4,2,0,0,Inf,0,,,,,,,,,1,,,1,4,2,,,,\n");
  const std::string report = ReadFile(dir / "s.FPR");
  EXPECT_NE(report.find("Effect sizes For Score\r\n"
                        "Source          pEta2   90% CI             gEta2\r\n"
                        "Group          1.0000                     1.0000\r\n"),
            std::string::npos)
      << report;
  EXPECT_NE(console.out.find("and results " + (dir / "s.results.csv") + " written"),
            std::string::npos);
}

// A DV without variation has mean squares of 0 and 0 for its within-subjects
// source: the report clamps the ratio to 1E-5 and prints its p values,
// 1.000 and, with the epsilon floored at 0.1, a G-G P of 0.769, which the
// results file and the page once left out (NaN). They show the same p
// values now, and leave the ratio blank. Reference: R, pf(1e-5, 2, 8,
// lower.tail = FALSE) = 0.9999900000625 and pf(1e-5, 0.2, 0.8,
// lower.tail = FALSE) = 0.768774656219201, to 1E-9 relative.
TEST(FurtherStatistics, ADVWithoutVariationShowsTheReportsPValuesInEveryOutput) {
  ScratchDir dir;
  WriteFile(dir / "s.LGF",
            "Data File:\n0 Between Ss Factor(s)\nBy-Group: 0\n1 Within Ss Factor(s)\nCond 3\n"
            "DVs\nScore\nANOVA:\n");
  std::string data = " 1 3 1\n";
  for (int value = 0; value < 15; ++value) data += " 5\n";  // five subjects
  WriteFile(dir / "s.RPT", data);
  StringConsole console;
  ASSERT_EQ(AnvelMain({dir / "s", "+R", "+P"}, std::nullopt, console), 0) << console.err;
  EXPECT_NE(ReadFile(dir / "s.FPR")
                .find("Cond           2      0.00000    8      0.00000    0.00001  1.000  0.769  "
                      "???\r\n"),
            std::string::npos);
  const CsvTable table = ReadCsv(dir / "s.results.csv");
  ASSERT_EQ(table.rows.size(), 2u);
  const CsvRow& cond = table.rows[1];
  EXPECT_EQ(cond.at("F"), "");
  EXPECT_NEAR(std::stod(cond.at("p")), 0.9999900000625, 1e-9);
  EXPECT_NEAR(std::stod(cond.at("p_gg")), 0.768774656219201, 1e-9);
  EXPECT_EQ(cond.at("p_hf"), "");
  const std::string page = ReadFile(dir / "s.html");
  EXPECT_EQ(page.find("NaN"), std::string::npos);
  EXPECT_NE(
      page.find(
          "<tr class=\"rule\"><td>Cond</td><td>2</td><td>0</td><td>8</td><td>0</td>"
          "<td></td><td>1.00</td><td>0.1000</td><td>0.20</td><td>0.80</td><td>0.769</td></tr>"),
      std::string::npos)
      << page;
  EXPECT_NE(ReadFile(dir / "s.Score.Cond.svg")
                .find("Cond: F(2, 8) = 0 / 0, p = 1.00; Greenhouse-Geisser \u03B5 = 0.1000, p = "
                      "0.769."),
            std::string::npos);
}

// An F whose interval would need a noncentrality beyond what the noncentral
// F can count (values far from 0 beside a tiny spread) leaves the interval
// empty; the run goes on (it once ended in an exception).
TEST(FurtherStatistics, AnFTooLargeForItsIntervalLeavesItEmpty) {
  ScratchDir dir;
  WriteFile(dir / "s.LGF",
            "Data File:\n0 Between Ss Factor(s)\nBy-Group: 0\n1 Within Ss Factor(s)\nCond 3\n"
            "DVs\nScore\nANOVA:\n");
  WriteFile(dir / "s.RPT",
            " 1 3 1\n 1.1\n 1.7\n 2.3\n 4.2\n 4.8\n 5.4\n 2.9\n 3.5\n 4.1\n 7.3\n 7.9\n 8.5\n");
  StringConsole console;
  ASSERT_EQ(AnvelMain({dir / "s", "+R", "+T"}, std::nullopt, console), 0) << console.err;
  const CsvTable table = ReadCsv(dir / "s.results.csv");
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.rows[1].at("pes_low"), "") << table.rows[1].at("F");
  EXPECT_EQ(table.rows[1].at("pes_high"), "");
}

// The results file belongs to the report and the backup: when it cannot be
// written, neither are they, and the older ones stay.
TEST(FurtherStatistics, AResultsFileThatCannotBeWrittenLeavesTheOlderReportAndBackup) {
  ScratchDir dir;
  WriteFile(dir / "s.LGF",
            "* one factor\nData File:\n0 Between Ss Factor(s)\nBy-Group: 0\n1 Within Ss Factor(s)\n"
            "Time 3\nDVs\nScore\nANOVA:\n");
  WriteFile(dir / "s.RPT", "* data\n 1 3 1\n 1\n 2\n 4\n 2\n 2\n 5\n 3\n 5\n 9\n");
  WriteFile(dir / "s.FPR", "older report");
  WriteFile(dir / "s.FBK", "older backup");
  std::filesystem::create_directory(dir / "s.results.csv");
  StringConsole console;
  EXPECT_NE(AnvelMain({dir / "s", "+R"}, std::nullopt, console), 0);
  EXPECT_EQ(ReadFile(dir / "s.FPR"), "older report");
  EXPECT_EQ(ReadFile(dir / "s.FBK"), "older backup");
  EXPECT_NE(console.err.find("s.results.csv"), std::string::npos) << console.err;
  for (const auto& entry : std::filesystem::directory_iterator(dir.str())) {
    EXPECT_EQ(entry.path().string().find(".tmp~"), std::string::npos) << entry.path();
  }
}

}  // namespace

}  // namespace anova
