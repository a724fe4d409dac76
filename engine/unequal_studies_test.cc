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

#include <sstream>
#include <string>
#include <vector>

#include "engine/reference_compare.h"
#include "engine/results_compare.h"

namespace {

using results_compare::Check;
using results_compare::ExpectClose;

const std::string kUnequalDir = std::string(ENGINE_TESTDATA) + "/unequal";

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

}  // namespace

TEST(UnequalStudies, AgreeWithR) {
  ScratchDir dir;
  results_compare::ResultsRuns runs(dir, kUnequalDir, {"-UNEQUAL"});
  const auto rows = ReadCsv(kUnequalDir + "/reference.csv").rows;
  ASSERT_GE(rows.size(), 800u);
  for (const CsvRow& row : rows) {
    const std::string where = row.at("study") + " DV " + row.at("dv") + " " + row.at("source");
    const auto& ours = runs.Of(row.at("study"));
    auto found = ours.find({row.at("dv"), row.at("source")});
    if (found == ours.end()) {
      ADD_FAILURE() << where << ": no row in the results file";
      continue;
    }
    for (const Check& check : kResultsChecks) {
      ExpectClose(found->second.at(check.ours), row.at(check.theirs), check, where);
    }
    // The backup file carries the same numbers.
    const BackupContents* b = runs.BackupOf(row.at("study"));
    if (b == nullptr) continue;
    const BackupDV& dv = b->dv.at(static_cast<size_t>(std::stoi(row.at("dv")) - 1));
    const size_t s = static_cast<size_t>(reference::SourceNumber(*b, row.at("source")) - 1);
    const size_t e = static_cast<size_t>(b->error_term_of.at(s) - 1);
    reference::ExpectRelative(dv.mean_square.at(s), std::stod(row.at("ss")) / std::stod(row.at("df")),
                              1e-9, where + " backup MS");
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
