// trisk against R on randomized unequal-group studies: testdata/random holds
// studies drawn by make_random_unequal.R (1 or 2 between-subjects and 0 to 2
// within-subjects factors, 1 or 2 DVs, 2 to 9 subjects per group, group and
// within-subjects translation codes, transformation words, label, note and
// empty lines, LF and CRLF files) with the final tables of an
// unweighted-means analysis computed in R (reference.csv). Each study runs
// through the trisk program with the real anvel in a scratch directory,
// with -results; every number of every table is compared at its printed
// precision (unweighted_compare.h), and every row of the results file in
// full.
//
// Results file tolerances: df exactly; MS, MSe, F and the sums of squares
// (R's MS times df) 1E-9 relative, reference.csv having 15 digits; p 2E-12
// relative (the tail is good to 1E-12, and F differs from R's in its last
// bits); partial eta squared 1E-9 relative and its interval bounds 1E-8
// absolute against effect_sizes.csv (make_effect_sizes.R: from R's F and
// df, the bounds solved on R's noncentral pf, whose series stops at 1E-9;
// they lie up to 2E-9 from roots on the full series).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formats/results_format.h"
#include "testing/csv_table.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"
#include "trisk/unweighted_compare.h"

namespace anova {

namespace {

namespace fs = std::filesystem;

const std::string kRandomDir = std::string(TRISK_TESTDATA) + "/random";

std::vector<std::string> Studies() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(kRandomDir)) {
    if (entry.path().extension() == ".RPT") names.insert(entry.path().stem().string());
  }
  return {names.begin(), names.end()};
}

void ExpectNear(const std::string& ours, double theirs, double relative, double absolute,
                const std::string& what) {
  ASSERT_FALSE(ours.empty()) << what;
  EXPECT_LE(std::fabs(std::stod(ours) - theirs), relative * std::fabs(theirs) + absolute + 1e-300)
      << what << ": " << ours << " vs " << theirs;
}

// The table's label of a results row's source: its factors' first letters.
std::string Letters(const std::string& source) {
  if (source == results_format::kMeanSource) return source;
  std::string letters(1, source.front());
  for (size_t x = source.find(results_format::kFactorJoin); x != std::string::npos;
       x = source.find(results_format::kFactorJoin, x + 1)) {
    letters += source[x + results_format::kFactorJoin.size()];
  }
  return letters;
}

// The results file of `study` against its reference rows, in order; `out`
// is trisk's console output, whose "Subjects read" line gives the total.
void ExpectResultsMatch(const std::string& study, const std::string& out) {
  const CsvTable table = ReadCsv(study + std::string(results_format::kSuffix));
  std::string header;
  for (const std::string& column : table.columns) header += (header.empty() ? "" : ",") + column;
  EXPECT_EQ(header, results_format::Header()) << study;
  const std::vector<CsvRow> reference =
      unweighted::ReadReference(kRandomDir + "/reference.csv", study);
  const std::vector<CsvRow> effect_sizes =
      unweighted::ReadReference(kRandomDir + "/effect_sizes.csv", study);
  ASSERT_EQ(table.rows.size(), reference.size()) << study;
  ASSERT_EQ(effect_sizes.size(), reference.size()) << study;
  const std::string read = "Subjects read from " + study + ".RPT: ";
  const size_t at = out.find(read);
  ASSERT_NE(at, std::string::npos) << out;
  const std::string n_subjects = std::to_string(std::stoi(out.substr(at + read.size())));
  // Equal groups are told as "(one group)" or "(N in each of G groups)".
  const std::string sizes = out.substr(out.find('(', at) + 1);
  std::string n_per_group;
  if (sizes.starts_with("one group")) {
    n_per_group = n_subjects;
  } else if (sizes.substr(sizes.find_first_not_of("0123456789")).starts_with(" in each of")) {
    n_per_group = sizes.substr(0, sizes.find(' '));
  }
  for (size_t i = 0; i < reference.size(); ++i) {
    const CsvRow& ours = table.rows[i];
    const CsvRow& ref = reference[i];
    const CsvRow& es = effect_sizes[i];
    const std::string what = study + " DV " + ref.at("dv") + " " + ref.at("source");
    EXPECT_EQ(Letters(ours.at("source")), ref.at("source")) << what;
    EXPECT_EQ(es.at("source"), ref.at("source")) << what;
    // A DV's rows begin with its grand mean.
    if (i > 0 && ref.at("source") != "Mean") {
      EXPECT_EQ(ours.at("dv"), table.rows[i - 1].at("dv")) << what;
    }
    EXPECT_EQ(ours.at("df"), ref.at("df")) << what;
    EXPECT_EQ(ours.at("df_error"), ref.at("dfe")) << what;
    const double df = std::stod(ref.at("df")), dfe = std::stod(ref.at("dfe"));
    const double ms = std::stod(ref.at("ms")), mse = std::stod(ref.at("mse"));
    ExpectNear(ours.at("ss"), ms * df, 1e-9, 0, what + " ss");
    ExpectNear(ours.at("ms"), ms, 1e-9, 0, what + " ms");
    ExpectNear(ours.at("ss_error"), mse * dfe, 1e-9, 0, what + " ss_error");
    ExpectNear(ours.at("ms_error"), mse, 1e-9, 0, what + " ms_error");
    ExpectNear(ours.at("F"), std::stod(ref.at("F")), 1e-9, 0, what + " F");
    ExpectNear(ours.at("p"), std::stod(ref.at("p")), 2e-12, 0, what + " p");
    ExpectNear(ours.at("pes"), std::stod(es.at("pes")), 1e-9, 0, what + " pes");
    ExpectNear(ours.at("pes_low"), std::stod(es.at("pes_low")), 0, 1e-8, what + " pes_low");
    ExpectNear(ours.at("pes_high"), std::stod(es.at("pes_high")), 0, 1e-8, what + " pes_high");
    for (const char* column :
         {"eps_gg", "p_gg", "eps_hf", "p_hf", "eps_lb", "p_lb", "mauchly_w", "mauchly_p", "ges",
          "df_gg", "df_error_gg", "df_hf", "df_error_hf"}) {
      EXPECT_EQ(ours.at(column), "") << what << " " << column;
    }
    EXPECT_EQ(ours.at("n_subjects"), n_subjects) << what;
    EXPECT_EQ(ours.at("n_per_group"), n_per_group) << what;
  }
}

class RandomUnequal : public testing::TestWithParam<std::string> {};

TEST_P(RandomUnequal, FinalTablesAgreeWithR) {
  const std::string study = GetParam();
  ScratchDir dir;
  for (const char* ext : {".RPT", ".LGF"}) {
    fs::copy_file(kRandomDir + "/" + study + ext, study + ext);
  }
  const std::string data = ReadFile(study + ".RPT"), log = ReadFile(study + ".LGF");
  ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " " + study + " -results");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.ends_with("trisk ended normally.\n")) << r.out;
  unweighted::ExpectTablesMatch(unweighted::Tables(study + ".FPR"),
                                unweighted::ReadReference(kRandomDir + "/reference.csv", study),
                                study);
  ExpectResultsMatch(study, r.out);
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

}  // namespace anova
