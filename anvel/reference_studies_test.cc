// The engine against R on the committed studies: each folder of the table
// holds studies with their results computed in R (car::Anova on the
// multivariate linear model, type III, sum-to-zero contrasts; see the
// folder's README.md and its R script). Every df, mean square, F, p,
// epsilon and adjusted p of every source, and every cell mean, of every
// study is compared with the engine's backup file.
//
// Deliberate difference: the engine floors epsilon at 0.1. Where R's epsilon
// is below 0.1 the engine must report 0.1 and an adjusted p with 0.1 times
// both degrees of freedom, which make_random.R stores as gg_p_floor
// (reference::CheckSourceRow).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "anvel/reference_compare.h"

namespace anova {

namespace {

struct StudyFolder {
  const char* folder;  // under anvel/testdata
  reference::Tolerances tolerances;
  size_t studies;        // the folder's studies, every one with reference rows
  size_t source_rows;    // at least this many rows in reference.csv
  size_t cell_rows;      // and in cellmeans.csv
  bool below_the_floor;  // some of R's epsilons lie below 0.1; else none may
};

const StudyFolder kFolders[] = {
    // Hand-picked studies (make_reference.R). F, mean squares, epsilon and
    // cell means 1E-9 relative. p 1E-9 absolute and relative: the tail
    // itself is good to 1E-12 relative and R's pf to about 1E-14 on such
    // tails; the largest difference seen is 2E-12, from the last digits of
    // F and of the 15-digit values.
    {"reference",
     {/*mean_square=*/1e-9, /*f=*/1e-9, /*epsilon=*/1e-9, /*cell_mean=*/1e-9,
      /*p_absolute=*/1e-9, /*p_relative=*/1e-9},
     8,
     40,
     50,
     false},
    // Randomized studies (make_random.R): designs of 0 to 3 between- and 0
    // to 3 within-subjects factors, several DVs, cyclic and blocked subject
    // order, group, within-subjects and DV translations, transformations,
    // LF and CRLF files, and data far from sphericity, some of it below the
    // floor. Mean squares, cell means and p as above. F and epsilon 1E-7,
    // the bound the set was committed with; the largest differences seen
    // are 3.7E-11 for F (that of its mean square) and 7E-15 for epsilon.
    {"random",
     {/*mean_square=*/1e-9, /*f=*/1e-7, /*epsilon=*/1e-7, /*cell_mean=*/1e-9,
      /*p_absolute=*/1e-9, /*p_relative=*/1e-9},
     64,
     600,
     1000,
     true},
};

class StudiesAgreeWithR : public testing::TestWithParam<StudyFolder> {};

TEST_P(StudiesAgreeWithR, InTheBackupFile) {
  const StudyFolder& set = GetParam();
  const std::string folder = std::string(ANVEL_TESTDATA) + "/" + set.folder;
  ScratchDir dir;
  reference::StudyRuns runs(dir, folder);
  const auto rows = ReadCsv(folder + "/reference.csv").rows;
  ASSERT_GE(rows.size(), set.source_rows);
  int floored = 0;
  for (const auto& row : rows) {
    if (const BackupContents* b = runs.Of(row.at("study"))) {
      const bool below = reference::CheckSourceRow(*b, row, set.tolerances);
      if (below) ++floored;
      if (!set.below_the_floor) {
        EXPECT_FALSE(below) << "epsilon below the floor";
      }
    }
  }
  const auto cells = ReadCsv(folder + "/cellmeans.csv").rows;
  ASSERT_GE(cells.size(), set.cell_rows);
  for (const auto& row : cells) {
    if (const BackupContents* b = runs.Of(row.at("study")))
      reference::CheckCellRow(*b, row, set.tolerances);
  }
  if (set.below_the_floor) {
    EXPECT_GT(floored, 0);
  }

  // Every study of the folder has reference rows.
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".RPT") files.insert(entry.path().stem().string());
  }
  EXPECT_EQ(files.size(), set.studies);
  EXPECT_EQ(runs.size(), files.size());
}

INSTANTIATE_TEST_SUITE_P(Folders, StudiesAgreeWithR, testing::ValuesIn(kFolders),
                         [](const testing::TestParamInfo<StudyFolder>& info) {
                           return std::string(info.param.folder);
                         });

}  // namespace

}  // namespace anova
