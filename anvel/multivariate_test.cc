// The multivariate tests of within-subjects sources ("+T", "+R", "+P")
// against R's car on the studies of testdata/multivariate/reference.csv
// (made by make_multivariate.R there; see its README.md): O'Brien and
// Kaiser's study with unequal groups, Maxwell and Delaney's 12.1, the
// random studies of equal groups and random CSV studies of unequal groups.
// Every value, F, df and p of the file of multivariate tests is compared.
//
// Tolerances: the statistics and F 1E-9 relative, the df 1E-12 relative,
// p 1E-9 relative (or 1E-300 absolute for a p that underflows). The
// largest differences are about 3E-11 relative, in the 27-df parts of
// r006 and r022, whose error matrices are the worst conditioned.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "anvel/anvel.h"
#include "anvel/results_compare.h"
#include "base/text_reader.h"
#include "formats/multivariate_format.h"
#include "testing/csv_table.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

const std::string kTestData = ANVEL_TESTDATA;
const std::string kMultivariateDir = kTestData + "/multivariate";

// DV number, source as "A:B" with the names sorted, test.
using TestKey = std::tuple<std::string, std::string, std::string>;

using results_compare::CsvArguments;
using results_compare::StudyArguments;

// Runs each study of reference.csv once, the way its folder holds it, and
// keeps the rows of its file of multivariate tests. A DV's rows begin with
// the first source's Pillai row.
class MultivariateRuns {
 public:
  explicit MultivariateRuns(const ScratchDir& dir)
      : dir_(dir),
        published_csv_(StudyArguments(kTestData + "/csv/published/args.csv")),
        unequal_csv_(StudyArguments(kMultivariateDir + "/args.csv")) {}

  const std::map<TestKey, CsvRow>& Of(const std::string& study) {
    auto found = runs_.find(study);
    if (found != runs_.end()) return found->second;
    std::map<TestKey, CsvRow>& rows = runs_[study];
    const std::string out = dir_ / ("o" + std::to_string(runs_.size()));
    std::vector<std::string> args;
    if (study == "obrien_kaiser" || study.rfind("r", 0) == 0) {
      const std::string folder =
          kTestData + (study == "obrien_kaiser" ? "/published/" : "/random/");
      for (const char* extension : {".RPT", ".LGF"}) {
        std::filesystem::copy_file(folder + study + extension, dir_ / (study + extension));
      }
      args = {dir_ / study, dir_ / study, out};
      if (study == "obrien_kaiser") args.push_back("-UNEQUAL");
    } else if (published_csv_.count(study) > 0) {
      args = CsvArguments(kTestData + "/csv/published/" + study + ".csv", published_csv_[study]);
      args.push_back(out);
    } else {
      args = CsvArguments(kMultivariateDir + "/" + study + ".csv", unequal_csv_.at(study));
      args.push_back(out);
    }
    args.insert(args.end(), {"-trisk", "+R"});
    StringConsole console;
    EXPECT_EQ(AnvelMain(args, std::nullopt, console), 0) << study << console.err;
    const CsvTable table = ReadCsv(out + std::string(multivariate_format::kSuffix));
    std::string header;
    for (const std::string& column : table.columns) header += (header.empty() ? "" : ",") + column;
    EXPECT_EQ(
        header,
        HeaderText(std::span<const multivariate_format::Column>(multivariate_format::kColumns)))
        << study;
    int dv = 0;
    for (const CsvRow& row : table.rows) {
      if (row.at("source") == table.rows.front().at("source") && row.at("test") == "Pillai") ++dv;
      const TestKey key{std::to_string(dv), results_compare::SortedLabel(row.at("source")),
                        row.at("test")};
      EXPECT_TRUE(rows.emplace(key, row).second) << study << ": two rows for one test";
    }
    return rows;
  }

 private:
  const ScratchDir& dir_;
  std::map<std::string, std::vector<std::string>> published_csv_;
  std::map<std::string, std::vector<std::string>> unequal_csv_;
  std::map<std::string, std::map<TestKey, CsvRow>> runs_;
};

struct Check {
  const char* column;
  double relative;
};

constexpr Check kChecks[] = {
    {"value", 1e-9}, {"F", 1e-9}, {"df1", 1e-12}, {"df2", 1e-12}, {"p", 1e-9},
};

TEST(MultivariateTests, AgreeWithR) {
  ScratchDir dir;
  MultivariateRuns runs(dir);
  const std::vector<CsvRow> reference = ReadCsv(kMultivariateDir + "/reference.csv").rows;
  ASSERT_GE(reference.size(), 4000u);
  std::map<std::string, size_t> rows_of_study;
  size_t empty = 0;
  for (const CsvRow& row : reference) {
    const std::string where =
        row.at("study") + " DV " + row.at("dv") + " " + row.at("source") + " " + row.at("test");
    ++rows_of_study[row.at("study")];
    const auto& ours = runs.Of(row.at("study"));
    auto found = ours.find({row.at("dv"), row.at("source"), row.at("test")});
    if (found == ours.end()) {
      ADD_FAILURE() << where << ": no row";
      continue;
    }
    if (row.at("value") == "NA") ++empty;
    for (const Check& check : kChecks) {
      const std::string& mine = found->second.at(check.column);
      const std::string& theirs = row.at(check.column);
      if (theirs == "NA") {
        EXPECT_EQ(mine, "") << where << " " << check.column;
        continue;
      }
      if (mine.empty()) {
        ADD_FAILURE() << where << " " << check.column << ": empty, R " << theirs;
        continue;
      }
      const double a = std::stod(mine), b = std::stod(theirs);
      EXPECT_LE(std::fabs(a - b), check.relative * std::fabs(b) + 1e-300)
          << where << " " << check.column << ": " << mine << " vs " << theirs;
    }
  }
  // No rows beyond R's: the sources without a within-subjects factor have
  // none.
  for (const auto& [study, count] : rows_of_study) EXPECT_EQ(runs.Of(study).size(), count) << study;
  EXPECT_GE(rows_of_study.size(), 70u);
  // Singular error matrices (error df below a part's df) are covered.
  EXPECT_GE(empty, 40u);
}

// The study of statistics/multivariate_test.cc's TwoGroupsWorkedByHand
// (Time within, Group between): for Time the root 18.5, V = 18.5 / 19.5,
// lambda = 1 / 19.5, F = 9.25 on 2 and 1 df, p = 19.5^(-1/2); for TG the
// root 0.5, V = 1/3, lambda = 2/3, F = 0.25, p = 1.5^(-1/2). The report's
// table, the page's and the file's rows.
TEST(MultivariateTests, TheTablesOfAStudyWorkedByHand) {
  ScratchDir dir;
  WriteFile(dir / "s.LGF",
            "Data File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 0\n1 Within Ss Factor(s)\n"
            "Time 3\nDVs\nScore\nANOVA:\n");
  WriteFile(dir / "s.RPT", " 2 3 1\n 10\n 11\n 12\n 10\n 12\n 15\n 10\n 13\n 14\n 10\n 14\n 13\n");
  StringConsole console;
  ASSERT_EQ(AnvelMain({dir / "s", "+T", "+R", "+P"}, std::nullopt, console), 0) << console.err;
  const std::string report = ReadFile(dir / "s.FPR");
  EXPECT_NE(
      report.find("\r\n\r\nMultivariate tests For Score\r\n"
                  "Source      Test                Value        F      df1      df2        P\r\n"
                  "Time        Pillai             0.9487   9.2500        2        1    0.226\r\n"
                  "            Wilks              0.0513   9.2500        2        1    0.226\r\n"
                  "            Hotelling-Lawley  18.5000   9.2500        2        1    0.226\r\n"
                  "            Roy               18.5000   9.2500        2        1    0.226\r\n"
                  "TG          Pillai             0.3333   0.2500        2        1    0.816\r\n"
                  "            Wilks              0.6667   0.2500        2        1    0.816\r\n"
                  "            Hotelling-Lawley   0.5000   0.2500        2        1    0.816\r\n"
                  "            Roy                0.5000   0.2500        2        1    0.816\r\n"
                  "\r\nEffect sizes For Score\r\n"),
      std::string::npos)
      << report;
  const std::string page = ReadFile(dir / "s.html");
  EXPECT_NE(page.find("<caption>Multivariate tests for Score</caption>\n<thead><tr><th>Source</th>"
                      "<th>Test</th><th>Value</th><th>F</th><th>df1</th><th>df2</th><th>p</th>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<td>Time x Group</td><td>Pillai</td><td>0.33333</td><td>0.25000</td>"
                      "<td>2</td><td>1</td><td>0.816</td>"),
            std::string::npos)
      << page;
  const CsvTable table = ReadCsv(dir / "s.multivariate.csv");
  ASSERT_EQ(table.rows.size(), 8u);
  EXPECT_EQ(table.rows[0].at("source"), "Time");
  EXPECT_EQ(table.rows[4].at("source"), "Time x Group");
  EXPECT_EQ(table.rows[5].at("test"), "Wilks");
  EXPECT_NEAR(std::stod(table.rows[5].at("value")), 2.0 / 3, 1e-14);
  EXPECT_NEAR(std::stod(table.rows[7].at("p")), 1 / std::sqrt(1.5), 1e-13);
}

// Three subjects for a factor of four levels: the error matrix is singular
// whatever the data, and the rows of its tests are left empty (the
// report's without trailing blanks). A design without within-subjects
// factors has no tests: no table, and a file of the header alone.
TEST(MultivariateTests, RowsWithoutTestsAndStudiesWithoutWithinFactors) {
  ScratchDir dir;
  WriteFile(dir / "s.LGF",
            "Data File:\n0 Between Ss Factor(s)\nBy-Group: 0\n1 Within Ss Factor(s)\nCond 4\n"
            "DVs\nScore\nANOVA:\n");
  WriteFile(dir / "s.RPT", " 1 4 1\n 1\n 2\n 4\n 3\n 2\n 2\n 5\n 1\n 3\n 5\n 6\n 4\n");
  StringConsole console;
  ASSERT_EQ(AnvelMain({dir / "s", "+T", "+R"}, std::nullopt, console), 0) << console.err;
  EXPECT_NE(
      ReadFile(dir / "s.FPR")
          .find("Multivariate tests For Score\r\n"
                "Source      Test                Value        F      df1      df2        P\r\n"
                "Cond        Pillai\r\n            Wilks\r\n            Hotelling-Lawley\r\n"
                "            Roy\r\n\r\n"),
      std::string::npos);
  EXPECT_EQ(ReadFile(dir / "s.multivariate.csv"),
            "dv,source,test,value,F,df1,df2,p\nScore,Cond,Pillai,,,,,\nScore,Cond,Wilks,,,,,\n"
            "Score,Cond,Hotelling-Lawley,,,,,\nScore,Cond,Roy,,,,,\n");

  WriteFile(dir / "b.LGF",
            "Data File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 0\n0 Within Ss Factor(s)\n"
            "DVs\nScore\nANOVA:\n");
  WriteFile(dir / "b.RPT", " 2 1 1\n 1\n 4\n 2\n 5\n 3\n 7\n");
  ASSERT_EQ(AnvelMain({dir / "b", "+T", "+R", "+P"}, std::nullopt, console), 0) << console.err;
  EXPECT_EQ(ReadFile(dir / "b.FPR").find("Multivariate tests For"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "b.html").find("Multivariate tests for"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "b.multivariate.csv"), "dv,source,test,value,F,df1,df2,p\n");
}

// The file is one of the outputs that "+R" adds, and so is never written
// over an input.
TEST(MultivariateTests, AFileThatWouldReplaceTheDataFileIsRefused) {
  ScratchDir dir;
  WriteFile(dir / "out.multivariate.csv", " 1 2 1\n 1\n 2\n 3\n 5\n");
  WriteFile(dir / "design.LGF",
            "Data File:\n0 Between Ss Factor(s)\nBy-Group: 0\n1 Within Ss Factor(s)\nCond 2\n"
            "DVs\nScore\nANOVA:\n");
  StringConsole console;
  EXPECT_EQ(AnvelMain({dir / "out.multivariate.csv", dir / "design", dir / "out", "+R"},
                      std::nullopt, console),
            1);
  EXPECT_EQ(console.err, "anvel: the multivariate tests file " + (dir / "out.multivariate.csv") +
                             " would replace the data file " + (dir / "out.multivariate.csv") +
                             "; nothing was written.\n"
                             "Give an output name without an extension as the third argument, "
                             "for example: anvel study.RPT study.LGF study\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.FPR"));
}

}  // namespace

}  // namespace anova
