// trisk against R on randomized unequal-group studies: testdata/random holds
// studies drawn by make_random_unequal.R (1 or 2 between-subjects and 0 to 2
// within-subjects factors, 1 or 2 DVs, 2 to 9 subjects per group, group and
// within-subjects translation codes, transformation words, label, note and
// empty lines, LF and CRLF files) with the final tables of an
// unweighted-means analysis computed in R (reference.csv). Each study runs
// through the trisk program with the real anvel in a scratch directory;
// every number of every table is compared at its printed precision
// (unweighted_compare.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "driver/unweighted_compare.h"
#include "testing/csv_table.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kRandomDir = std::string(DRIVER_TESTDATA) + "/random";

std::vector<std::string> Studies() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(kRandomDir)) {
    if (entry.path().extension() == ".RPT") names.insert(entry.path().stem().string());
  }
  return {names.begin(), names.end()};
}

class RandomUnequal : public testing::TestWithParam<std::string> {};

TEST_P(RandomUnequal, FinalTablesAgreeWithR) {
  const std::string study = GetParam();
  ScratchDir dir;
  for (const char* ext : {".RPT", ".LGF"}) {
    fs::copy_file(kRandomDir + "/" + study + ext, study + ext);
  }
  const std::string data = ReadFile(study + ".RPT"), log = ReadFile(study + ".LGF");
  ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " " + study);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.ends_with("trisk ended normally.\n")) << r.out;
  unweighted::ExpectTablesMatch(unweighted::Tables(study + ".FPR"),
                                unweighted::ReadReference(kRandomDir + "/reference.csv", study),
                                study);
  EXPECT_EQ(ReadFile(study + ".RPT"), data);
  EXPECT_EQ(ReadFile(study + ".LGF"), log);
  for (const auto& entry : fs::directory_iterator(".")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("zzqw")) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Studies, RandomUnequal, testing::ValuesIn(Studies()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

TEST(RandomUnequalSet, EveryStudyHasReferenceRowsAndEveryRowAStudy) {
  const std::vector<std::string> studies = Studies();
  EXPECT_GE(studies.size(), 30u);
  std::set<std::string> with_rows;
  const CsvTable reference = ReadCsv(kRandomDir + "/reference.csv");
  EXPECT_EQ(reference.columns, (std::vector<std::string>{"study", "dv", "source", "df", "ms", "dfe",
                                                         "mse", "F", "p", "n_harmonic"}));
  for (const CsvRow& row : reference.rows) with_rows.insert(row.at("study"));
  EXPECT_EQ(with_rows, std::set<std::string>(studies.begin(), studies.end()));
}

}  // namespace
