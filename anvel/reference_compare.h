// Comparing the engine's results with reference values computed in R: runs
// a study through the engine in process, reads its backup file and checks
// one row of reference.csv (a source of one DV) or of cellmeans.csv (a cell
// mean of one DV) against it. Used by the tests of the hand-picked studies
// (testdata/reference) and of the randomized ones (testdata/random).
#ifndef ANVEL_REFERENCE_COMPARE_H_
#define ANVEL_REFERENCE_COMPARE_H_

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "anvel/anvel.h"
#include "formats/backup_reader.h"
#include "testing/csv_table.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace reference {

inline std::string Trim(const std::string& name) {
  size_t last = name.find_last_not_of(' ');
  return last == std::string::npos ? "" : name.substr(0, last + 1);
}

inline int FactorNumber(const BackupContents& b, const std::string& name) {
  for (size_t i = 0; i < b.factor_names.size(); ++i) {
    if (Trim(b.factor_names[i]) == name) return static_cast<int>(i) + 1;
  }
  ADD_FAILURE() << "no factor " << name;
  return 1;
}

// Source number of "A:B:C" (or "Mean").
inline int SourceNumber(const BackupContents& b, const std::string& source) {
  if (source == "Mean") return 1;
  int s = 1;
  std::stringstream names(source);
  for (std::string name; std::getline(names, name, ':');) s += 1 << (FactorNumber(b, name) - 1);
  return s;
}

// Cell number of "A=1;B=2".
inline int CellNumber(const BackupContents& b, const std::string& cell) {
  std::vector<int> level(static_cast<size_t>(b.NFactors) + 1, 1);
  std::stringstream pairs(cell);
  for (std::string pair; std::getline(pairs, pair, ';');) {
    size_t eq = pair.find('=');
    level[static_cast<size_t>(FactorNumber(b, pair.substr(0, eq)))] =
        std::stoi(pair.substr(eq + 1));
  }
  int index = 1, stride = 1;
  for (int i = 1; i <= b.NFactors; ++i) {
    index += (level[static_cast<size_t>(i)] - 1) * stride;
    stride *= b.levels[static_cast<size_t>(i - 1)];
  }
  return index;
}

inline void ExpectRelative(double actual, double expected, double tolerance,
                           const std::string& what) {
  EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected) + 1e-300)
      << what << ": " << actual << " vs " << expected;
}

struct Tolerances {
  double mean_square;  // relative, sources and error terms
  double f;            // relative
  double epsilon;      // relative
  double cell_mean;    // relative
  double p_absolute;   // p and adjusted p
  double p_relative;   // p and adjusted p; 0: not checked
};

inline void ExpectP(double actual, double expected, const Tolerances& tolerances,
                    const std::string& what) {
  EXPECT_LE(std::fabs(actual - expected), tolerances.p_absolute)
      << what << ": " << actual << " vs " << expected;
  if (tolerances.p_relative > 0) ExpectRelative(actual, expected, tolerances.p_relative, what);
}

// The engine floors epsilon at 0.1 and takes the adjusted p with 0.1 times
// the degrees of freedom; R does not. Where R's epsilon is below the floor,
// the row must carry that p (column gg_p_floor, computed in R as well).
constexpr double kEpsilonFloor = 0.1;

// Runs the engine on study.RPT / study.LGF of `folder` (copied into `dir`)
// and keeps each study's backup file contents; a study whose run fails is
// reported once and has no contents.
class StudyRuns {
 public:
  StudyRuns(const ScratchDir& dir, std::string folder) : dir_(dir), folder_(std::move(folder)) {}

  const BackupContents* Of(const std::string& study) {
    auto found = runs_.find(study);
    if (found == runs_.end()) found = runs_.emplace(study, Run(study)).first;
    return found->second.get();
  }
  size_t size() const { return runs_.size(); }

 private:
  std::unique_ptr<BackupContents> Run(const std::string& study) {
    for (const char* extension : {".RPT", ".LGF"}) {
      std::filesystem::copy_file(folder_ + "/" + study + extension, dir_ / (study + extension));
    }
    StringConsole console;
    const int status = AnvelMain({dir_ / study, "-trisk"}, std::nullopt, console);
    const std::string backup = dir_ / (study + ".FBK");
    if (status != 0 || !std::filesystem::exists(backup)) {
      ADD_FAILURE() << study << ": exit status " << status << ", no backup file\n"
                    << console.err << ReadFile(dir_ / (study + ".FER"));
      return nullptr;
    }
    auto file = TextReader::OpenFile(backup);
    return std::make_unique<BackupContents>(ReadBackup(*file));
  }

  const ScratchDir& dir_;
  std::string folder_;
  std::map<std::string, std::unique_ptr<BackupContents>> runs_;
};

// Checks one row of reference.csv: the source's df and its error term's,
// both mean squares, F, p, epsilon and adjusted p. Returns true when R's
// epsilon lies below the engine's floor.
inline bool CheckSourceRow(const BackupContents& b, const CsvRow& row,
                           const Tolerances& tolerances) {
  const std::string where = row.at("study") + " DV " + row.at("dv") + " " + row.at("source");
  const BackupDV& dv = b.dv.at(static_cast<size_t>(std::stoi(row.at("dv")) - 1));
  const size_t s = static_cast<size_t>(SourceNumber(b, row.at("source")) - 1);
  const size_t e = static_cast<size_t>(b.error_term_of.at(s) - 1);
  const double df = std::stod(row.at("df")), dfe = std::stod(row.at("dfe"));
  EXPECT_EQ(b.effect_df.at(s), df) << where;
  EXPECT_EQ(b.effect_df.at(e), dfe) << where;
  const double ms = dv.mean_square.at(s), mse = dv.mean_square.at(e);
  ExpectRelative(ms, std::stod(row.at("ss")) / df, tolerances.mean_square, where + " MS");
  ExpectRelative(mse, std::stod(row.at("sse")) / dfe, tolerances.mean_square, where + " MSe");
  ExpectRelative(ms / mse, std::stod(row.at("F")), tolerances.f, where + " F");
  ExpectP(dv.p_value.at(s), std::stod(row.at("p")), tolerances, where + " p");
  if (row.at("gg_eps") == "NA") {
    EXPECT_EQ(dv.gg_epsilon.at(s), -1.0) << where;
    EXPECT_EQ(dv.gg_p.at(s), dv.p_value.at(s)) << where;
    return false;
  }
  const double epsilon = std::stod(row.at("gg_eps"));
  if (epsilon >= kEpsilonFloor) {
    ExpectRelative(dv.gg_epsilon.at(s), epsilon, tolerances.epsilon, where + " epsilon");
    ExpectP(dv.gg_p.at(s), std::stod(row.at("gg_p")), tolerances, where + " G-G p");
    return false;
  }
  auto floor_p = row.find("gg_p_floor");
  EXPECT_EQ(dv.gg_epsilon.at(s), kEpsilonFloor) << where << " epsilon at the floor";
  if (floor_p == row.end() || floor_p->second == "NA") {
    ADD_FAILURE() << where << ": epsilon below the floor and no gg_p_floor";
  } else {
    ExpectP(dv.gg_p.at(s), std::stod(floor_p->second), tolerances, where + " G-G p at the floor");
  }
  return true;
}

// Checks one row of cellmeans.csv. A mean that is 0 up to rounding (a sum
// of values that cancel) is compared on the scale of the DV's largest cell
// mean: to within 1E-6 of the relative tolerance of that.
inline void CheckCellRow(const BackupContents& b, const CsvRow& row, const Tolerances& tolerances) {
  const BackupDV& dv = b.dv.at(static_cast<size_t>(std::stoi(row.at("dv")) - 1));
  const int c = CellNumber(b, row.at("cell"));
  const double expected = std::stod(row.at("mean"));
  double scale = 0;
  for (double mean : dv.cell_means) scale = std::fmax(scale, std::fabs(mean));
  const double actual = dv.cell_means.at(static_cast<size_t>(c - 1));
  EXPECT_LE(std::fabs(actual - expected),
            tolerances.cell_mean * std::fmax(std::fabs(expected), 1e-6 * scale) + 1e-300)
      << row.at("study") << " cell " << row.at("cell") << ": " << actual << " vs " << expected;
}

}  // namespace reference

}  // namespace anova

#endif  // ANVEL_REFERENCE_COMPARE_H_
