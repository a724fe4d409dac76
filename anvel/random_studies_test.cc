// The engine against R on randomized studies: testdata/random holds studies
// drawn by make_random.R (designs of 0 to 3 between- and 0 to 3
// within-subjects factors, several DVs, cyclic and blocked subject order,
// group, within-subjects and DV translations, transformations, LF and CRLF
// files, and data far from sphericity) with their results computed in R.
// Every df, mean square, F, p, epsilon, adjusted p and cell mean of every
// study is compared with the engine's backup file.
//
// Tolerances: mean squares and cell means 1E-9 relative; F and epsilon 1E-7
// relative; p values 1E-9 absolute and 1E-9 relative (the tail itself is
// good to 1E-12 relative; the largest difference seen is 2E-12).
//
// Deliberate difference: the engine floors epsilon at 0.1. Where R's epsilon
// is below 0.1 the engine must report 0.1 and an adjusted p with 0.1 times
// both degrees of freedom, which make_random.R stores as gg_p_floor
// (reference::CheckSourceRow). The set holds such rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "anvel/reference_compare.h"

namespace anova {

namespace {

const std::string kRandomDir = std::string(ANVEL_TESTDATA) + "/random";

constexpr reference::Tolerances kTolerances = {
    /*mean_square=*/1e-9,
    /*f=*/1e-7,
    /*epsilon=*/1e-7,
    /*cell_mean=*/1e-9,
    /*p_absolute=*/1e-9,
    /*p_relative=*/1e-9,
};

}  // namespace

TEST(RandomStudies, AgreeWithR) {
  ScratchDir dir;
  reference::StudyRuns runs(dir, kRandomDir);
  const auto rows = ReadCsv(kRandomDir + "/reference.csv").rows;
  ASSERT_GE(rows.size(), 600u);
  int floored = 0;
  for (const auto& row : rows) {
    if (const BackupContents* b = runs.Of(row.at("study"))) {
      if (reference::CheckSourceRow(*b, row, kTolerances)) ++floored;
    }
  }
  const auto cells = ReadCsv(kRandomDir + "/cellmeans.csv").rows;
  ASSERT_GE(cells.size(), 1000u);
  for (const auto& row : cells) {
    if (const BackupContents* b = runs.Of(row.at("study")))
      reference::CheckCellRow(*b, row, kTolerances);
  }
  EXPECT_GT(floored, 0);

  // Every study of the folder has reference rows.
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kRandomDir)) {
    if (entry.path().extension() == ".RPT") files.insert(entry.path().stem().string());
  }
  EXPECT_GE(files.size(), 60u);
  EXPECT_EQ(runs.size(), files.size());
}

}  // namespace anova
