// Groups of unequal size ("-UNEQUAL") against R on randomized studies:
// testdata/unequal holds studies drawn by make_unequal.R (0 to 3 between-
// and 0 to 3 within-subjects factors, 1 to 3 DVs, groups of 2 to 43
// subjects, translations and transformations) with their type 3 analysis
// from car (checked against afex and a computation from the cell means) and
// their unweighted marginal means from emmeans. Every df, sum of squares,
// F, p, epsilon and adjusted p of the results file, every mean square, p
// and epsilon of the backup file, and every marginal mean of the backup's
// cell means is compared.
//
// Tolerances: sums of squares, F, epsilons and means 1E-9 relative; p
// values 1E-9 relative; Mauchly's W and p 1E-9 relative or 1E-13 absolute.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "anvel/reference_compare.h"
#include "anvel/results_compare.h"
#include "base/text_reader.h"

namespace anova {

namespace {

using results_compare::Check;
using results_compare::ExpectClose;

const std::string kUnequalDir = std::string(ANVEL_TESTDATA) + "/unequal";

constexpr Check kResultsChecks[] = {
    {"df", "df", 0, 0},
    {"df_error", "dfe", 0, 0},
    {"ss", "ss", 1e-9, 0},
    {"ss_error", "sse", 1e-9, 0},
    {"F", "F", 1e-9, 0},
    {"p", "p", 1e-9, 1e-300},
    {"eps_gg", "gg_eps", 1e-9, 0},
    {"p_gg", "gg_p", 1e-9, 0},
    {"eps_hf", "hf_eps", 1e-9, 0},
    {"p_hf", "hf_p", 1e-9, 0},
    {"eps_lb", "lb_eps", 1e-12, 0},
    {"p_lb", "lb_p", 1e-9, 0},
    {"mauchly_w", "mauchly_w", 1e-9, 1e-13},
    {"mauchly_p", "mauchly_p", 1e-9, 1e-13},
};

// The mean of the backup's cell means over the cells at the given levels
// ("A=1;B=2"; empty for the grand mean).
double MarginalMean(const BackupContents& b, const BackupDV& dv, const std::string& cell) {
  std::vector<int> wanted(static_cast<size_t>(b.NFactors) + 1, 0);
  std::stringstream pairs(cell);
  for (std::string pair; std::getline(pairs, pair, ';');) {
    const size_t eq = pair.find('=');
    wanted[static_cast<size_t>(reference::FactorNumber(b, pair.substr(0, eq)))] =
        std::stoi(pair.substr(eq + 1));
  }
  long double sum = 0;
  int count = 0;
  for (int c = 0; c < b.NCells; ++c) {
    bool matches = true;
    for (int i = 1, rest = c; i <= b.NFactors; ++i) {
      const int levels = b.levels[static_cast<size_t>(i - 1)];
      const int level = rest % levels + 1;
      rest /= levels;
      if (wanted[static_cast<size_t>(i)] != 0 && wanted[static_cast<size_t>(i)] != level) {
        matches = false;
      }
    }
    if (matches) {
      sum += dv.cell_means[static_cast<size_t>(c)];
      ++count;
    }
  }
  return static_cast<double>(sum / count);
}

// Every row of a reference.csv in the columns of testdata/unequal against
// the results and backup files of its study.
void CheckReferenceRows(results_compare::ResultsRuns& runs, const std::vector<CsvRow>& rows) {
  for (const CsvRow& row : rows) {
    const std::string where = row.at("study") + " DV " + row.at("dv") + " " + row.at("source");
    const CsvRow* ours = results_compare::RowFor(runs, row);
    if (ours == nullptr) continue;
    for (const Check& check : kResultsChecks) {
      ExpectClose(ours->at(check.ours), row.at(check.theirs), check, where);
    }
    // The backup file carries the same numbers.
    const BackupContents* b = runs.BackupOf(row.at("study"));
    if (b == nullptr) continue;
    const BackupDV& dv = b->dv.at(static_cast<size_t>(std::stoi(row.at("dv")) - 1));
    const size_t s = static_cast<size_t>(reference::SourceNumber(*b, row.at("source")) - 1);
    const size_t e = static_cast<size_t>(b->error_term_of.at(s) - 1);
    reference::ExpectRelative(dv.mean_square.at(s),
                              std::stod(row.at("ss")) / std::stod(row.at("df")), 1e-9,
                              where + " backup MS");
    reference::ExpectRelative(dv.mean_square.at(e),
                              std::stod(row.at("sse")) / std::stod(row.at("dfe")), 1e-9,
                              where + " backup MSe");
    reference::ExpectRelative(dv.p_value.at(s), std::stod(row.at("p")), 1e-9, where + " backup p");
    if (row.at("gg_eps") != "NA") {
      reference::ExpectRelative(dv.gg_epsilon.at(s), std::stod(row.at("gg_eps")), 1e-9,
                                where + " backup epsilon");
      reference::ExpectRelative(dv.gg_p.at(s), std::stod(row.at("gg_p")), 1e-9,
                                where + " backup G-G p");
    }
  }
}

}  // namespace

TEST(UnequalStudies, AgreeWithR) {
  ScratchDir dir;
  results_compare::ResultsRuns runs(dir, kUnequalDir, {"-UNEQUAL"});
  const auto rows = ReadCsv(kUnequalDir + "/reference.csv").rows;
  ASSERT_GE(rows.size(), 800u);
  CheckReferenceRows(runs, rows);
  const auto means = ReadCsv(kUnequalDir + "/means.csv").rows;
  ASSERT_GE(means.size(), 10000u);
  for (const CsvRow& row : means) {
    const BackupContents* b = runs.BackupOf(row.at("study"));
    if (b == nullptr) continue;
    const BackupDV& dv = b->dv.at(static_cast<size_t>(std::stoi(row.at("dv")) - 1));
    const double expected = std::stod(row.at("mean"));
    double scale = 0;
    for (double mean : dv.cell_means) scale = std::fmax(scale, std::fabs(mean));
    EXPECT_LE(std::fabs(MarginalMean(*b, dv, row.at("cell")) - expected),
              1e-9 * std::fmax(std::fabs(expected), 1e-6 * scale))
        << row.at("study") << " DV " << row.at("dv") << " " << row.at("cell");
  }
  EXPECT_GE(runs.size(), 36u);
}

// O'Brien and Kaiser's study (testdata/published): groups of 2 to 4, a
// 3 x 5 within-subjects design; the paper's exact Treatment F is 3.94.
TEST(UnequalStudies, OBrienAndKaiserAgreeWithR) {
  ScratchDir dir;
  const std::string folder = std::string(ANVEL_TESTDATA) + "/published";
  results_compare::ResultsRuns runs(dir, folder, {"-UNEQUAL"});
  const auto rows = ReadCsv(folder + "/reference.csv").rows;
  ASSERT_EQ(rows.size(), 16u);
  CheckReferenceRows(runs, rows);
  const auto& ours = runs.Of("obrien_kaiser");
  EXPECT_EQ(ours.at({"1", "Treatment"}).at("F").substr(0, 4), "3.94");
}

// With groups of equal size the mode gives the ordinary analysis: the same
// studies read with "By-Group: n" instead of the sizes agree to 1E-12.
TEST(UnequalStudies, EqualGroupsGiveTheOrdinaryAnalysis) {
  ScratchDir dir;
  for (const auto& [study, size] :
       {std::pair{"u08", 9}, std::pair{"u16", 32}, std::pair{"u33", 4}, std::pair{"u40", 3}}) {
    const std::string base = kUnequalDir + "/" + study;
    WriteFile(dir / "s.RPT", ReadFile(base + ".RPT"));
    std::string log = ReadFile(base + ".LGF");
    WriteFile(dir / "u.LGF", log);
    log.replace(log.find("By-Group: 0"), 11, "By-Group: " + std::to_string(size));
    WriteFile(dir / "o.LGF", log);
    StringConsole console;
    ASSERT_EQ(AnvelMain({dir / "s", dir / "u", "-UNEQUAL", "-trisk"}, std::nullopt, console), 0)
        << study << console.err;
    ASSERT_EQ(AnvelMain({dir / "s", dir / "o", "-trisk"}, std::nullopt, console), 0)
        << study << console.err;
    auto unequal_file = TextReader::OpenFile(dir / "u.FBK");
    auto ordinary_file = TextReader::OpenFile(dir / "o.FBK");
    const BackupContents unequal = ReadBackup(*unequal_file);
    const BackupContents ordinary = ReadBackup(*ordinary_file);
    EXPECT_EQ(unequal.NPerGroup, ordinary.NPerGroup) << study;
    EXPECT_EQ(unequal.effect_df, ordinary.effect_df) << study;
    for (size_t d = 0; d < ordinary.dv.size(); ++d) {
      const BackupDV& u = unequal.dv[d];
      const BackupDV& o = ordinary.dv[d];
      auto near = [&](const std::vector<double>& a, const std::vector<double>& b,
                      const char* what) {
        double scale = 0;
        for (double x : b) scale = std::fmax(scale, std::fabs(x));
        for (size_t i = 0; i < a.size(); ++i) {
          EXPECT_LE(std::fabs(a[i] - b[i]), 1e-12 * std::fmax(std::fabs(b[i]), 1e-9 * scale))
              << study << " DV " << d + 1 << " " << what << " " << i;
        }
      };
      near(u.cell_means, o.cell_means, "cell mean");
      near(u.mean_square, o.mean_square, "mean square");
      near(u.p_value, o.p_value, "p");
      near(u.gg_p, o.gg_p, "G-G p");
      near(u.gg_epsilon, o.gg_epsilon, "epsilon");
    }
  }
}

// Parallel profiles leave no error within subjects: its sum of squares is
// an exact 0, as in the ordinary analysis, not a rounding residue reported
// as a negative sum of squares.
TEST(UnequalStudies, ParallelProfilesGiveAnErrorOfExactlyZero) {
  ScratchDir dir;
  WriteFile(dir / "s.LGF",
            "Data File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 0\n1 Within Ss Factor(s)\n"
            "Cond 3\nDVs\nScore\nANOVA:\n");
  WriteFile(dir / "s.RPT",
            "* Group sizes:\n* 2\n* 3\n 2 3 1\n 1.1\n 1.7\n 2.3\n 4.2\n 4.8\n 5.4\n 2.9\n 3.5\n"
            " 4.1\n 7.3\n 7.9\n 8.5\n 0.3\n 0.9\n 1.5\n");
  StringConsole console;
  ASSERT_EQ(AnvelMain({dir / "s", "-UNEQUAL", "+R"}, std::nullopt, console), 0) << console.err;
  EXPECT_EQ(console.err.find("NEGATIVE"), std::string::npos) << console.err;
  const CsvTable table = ReadCsv(dir / "s.results.csv");
  ASSERT_EQ(table.rows.size(), 4u);
  EXPECT_EQ(table.rows[1].at("source"), "Cond");
  EXPECT_EQ(table.rows[1].at("ss_error"), "0");
}

// What a report and a backup say of the mode: the sizes in their notes, the
// unweighted means, the contrast errors left out with the reason; a backup
// of unequal groups has no common group size (0).
TEST(UnequalStudies, TheReportAndBackupSayHowTheGroupsWereAnalysed) {
  ScratchDir dir;
  WriteFile(dir / "s.LGF",
            "* two groups\nData File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 0\n"
            "1 Within Ss Factor(s)\nTime 3\nDVs\nScore\nANOVA:\n");
  WriteFile(dir / "s.RPT",
            "* Group sizes:\n* 2\n* 3\n 2 3 1\n 1\n 2\n 3\n 2\n 2\n 4\n 3\n 4\n 4\n 5\n"
            " 6\n 9\n 4\n 6\n 8\n");
  StringConsole console;
  ASSERT_EQ(AnvelMain({dir / "s", "-UNEQUAL", "+S"}, std::nullopt, console), 0) << console.err;
  EXPECT_NE(console.out.find("Subjects read from " + (dir / "s.RPT") +
                             ": 5 (groups of 2 and 3, in design group order).\n"),
            std::string::npos)
      << console.out;
  EXPECT_NE(console.out.find("\n  unequal groups: the exact analysis (type 3 sums of squares)\n"),
            std::string::npos);
  const std::string report = ReadFile(dir / "s.FPR");
  for (const char* piece :
       {"**UNEQUAL GROUP SIZES (-UNEQUAL), design groups 1 to 2:\r\n* 2 3\r\n",
        "Means are unweighted: each is the mean of its cells' means, whatever the\r\n"
        "groups' sizes (-UNEQUAL).\r\n",
        "Standard errors of contrasts are not shown under -UNEQUAL: with groups of\r\n"
        "unequal size each contrast has its own standard error.\r\n"}) {
    EXPECT_NE(report.find(piece), std::string::npos) << piece << "\n" << report;
  }
  auto file = TextReader::OpenFile(dir / "s.FBK");
  const BackupContents backup = ReadBackup(*file);
  EXPECT_EQ(backup.NPerGroup, 0);
  EXPECT_NE(ReadFile(dir / "s.FBK").find("* 2 3\r\n"), std::string::npos);
}

// A design group of one subject is analysed, said on standard error and in
// the notes (it adds its means and no error df); a group of none, and
// groups that leave the error terms no df, are refused.
TEST(UnequalStudies, AGroupOfOneIsAnalysedAndAGroupOfNoneRefused) {
  const std::string log =
      "Data File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 0\n1 Within Ss Factor(s)\n"
      "Time 3\nDVs\nScore\nANOVA:\n";
  const std::string subjects =
      " 2 3 1\n 1\n 2\n 3\n 2\n 2\n 4\n 3\n 4\n 4\n 5\n 6\n 9\n 4\n 6\n 8\n";
  struct Case {
    std::string sizes;
    int status;
    std::string err;  // after the data file's name, or whole
  };
  ScratchDir dir;
  const std::string data = dir / "s.RPT";
  const std::vector<Case> cases = {
      {"* 1\n* 4\n", 0,
       "anvel: warning: design group 1 holds 1 subject: it counts in the exact analysis with "
       "its means but adds no error degrees of freedom.\n"},
      {"* 5\n* 0\n", 1,
       "anvel: design group 2 holds no subject by the \"* Group sizes:\" block of " + data +
           "; nothing was written.\nEvery group needs subjects: a group without any has no "
           "means. Gather it with another group by a group translation, or leave it out.\n"},
      {"* 1\n* 1\n", 1,
       "anvel: the \"* Group sizes:\" block of " + data +
           " gives 2 subject(s) in 2 design groups; nothing was written.\nThe error terms have "
           "as many degrees of freedom as there are subjects beyond one per group: some group "
           "needs two subjects or more.\n"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "s.LGF", log);
    WriteFile(data, "* Group sizes:\n" + c.sizes + subjects);
    std::remove((dir / "s.FPR").c_str());
    StringConsole console;
    EXPECT_EQ(AnvelMain({dir / "s", "-UNEQUAL"}, std::nullopt, console), c.status) << c.sizes;
    EXPECT_EQ(console.err, c.err) << c.sizes;
    if (c.status == 0) {
      EXPECT_NE(ReadFile(dir / "s.FPR")
                    .find("* 1 4\r\n* Design group 1 holds 1 subject: it counts in the exact "
                          "analysis with its means but adds no error degrees of freedom.\r\n"),
                std::string::npos);
    } else {
      EXPECT_EQ(ReadFile(dir / "s.FPR"), "");
    }
  }
}

}  // namespace anova
