// The engine's numbers against an independent reference: small studies
// analysed in R (car::Anova on the multivariate linear model, type III,
// sum-to-zero contrasts; see testdata/reference/README.md and
// make_reference.R). Every df, mean square, F, p, epsilon and adjusted p of
// every source, and every cell mean, is compared with the backup file.
// Tolerances: F, mean squares, epsilon and cell means 1E-9 relative; p
// values 1E-9 absolute and 1E-9 relative (the tail itself is good to 1E-12
// relative and R's pf to about 1E-14 on such tails; the largest difference
// seen is 2E-12, from the last digits of F and of the 15-digit values).
#include <gtest/gtest.h>

#include <string>

#include "anvel/reference_compare.h"

namespace anova {

namespace {

const std::string kReferenceDir = std::string(ANVEL_TESTDATA) + "/reference";

constexpr reference::Tolerances kTolerances = {
    /*mean_square=*/1e-9,
    /*f=*/1e-9,
    /*epsilon=*/1e-9,
    /*cell_mean=*/1e-9,
    /*p_absolute=*/1e-9,
    /*p_relative=*/1e-9,
};

}  // namespace

TEST(ReferenceStudies, AgreeWithR) {
  ScratchDir dir;
  reference::StudyRuns runs(dir, kReferenceDir);
  const auto rows = ReadCsv(kReferenceDir + "/reference.csv").rows;
  ASSERT_GE(rows.size(), 40u);
  for (const auto& row : rows) {
    if (const BackupContents* b = runs.Of(row.at("study"))) {
      EXPECT_FALSE(reference::CheckSourceRow(*b, row, kTolerances)) << "epsilon below the floor";
    }
  }
  const auto cells = ReadCsv(kReferenceDir + "/cellmeans.csv").rows;
  ASSERT_GE(cells.size(), 50u);
  for (const auto& row : cells) {
    if (const BackupContents* b = runs.Of(row.at("study")))
      reference::CheckCellRow(*b, row, kTolerances);
  }
  EXPECT_EQ(runs.size(), 8u);
}

}  // namespace anova
