// The engine's numbers against an independent reference: small studies
// analysed in R (car::Anova on the multivariate linear model, type III,
// sum-to-zero contrasts; see testdata/reference/README.md and
// make_reference.R). Every df, mean square, F, p, epsilon and adjusted p of
// every source, and every cell mean, is compared with the backup file.
// Tolerances: F, mean squares, epsilon and cell means 1E-9 relative; p
// values 1E-6 absolute and 2E-5 relative: the incomplete beta stops each of
// its sums at a relative 1E-6, and a tail near 0.01 is a difference of sums.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/anvel.h"
#include "engine/test_util.h"
#include "support/backup_reader.h"

namespace {

// Compares the engine's backup output, row by row, with values read from two CSV files. The rows
// identify a source or cell by factor names, while the backup holds arrays by number, so helpers
// turn names into numbers from 1 and the test subtracts 1 to index. A study is run when a row
// first asks for it, and its parsed backup is kept for later rows. Sources are checked first, then
// cell means, then how many studies were met.
const std::string kReferenceDir = std::string(ENGINE_TESTDATA) + "/reference";

// Splits at every comma, with no support for quoted fields. A short row leaves its missing columns
// as empty strings, and surplus fields are ignored. A file that cannot be opened gives no rows,
// which the callers' minimum row counts catch.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> columns;
  std::stringstream header(line);
  for (std::string column; std::getline(header, column, ',');) columns.push_back(column);
  std::vector<std::map<std::string, std::string>> rows;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::stringstream fields(line);
    std::map<std::string, std::string> row;
    for (const std::string& column : columns) std::getline(fields, row[column], ',');
    rows.push_back(row);
  }
  return rows;
}

std::string Trim(const std::string& name) {
  size_t last = name.find_last_not_of(' ');
  return last == std::string::npos ? "" : name.substr(0, last + 1);
}

int FactorNumber(const BackupContents& b, const std::string& name) {
  for (size_t i = 0; i < b.factor_names.size(); ++i) {
    if (Trim(b.factor_names[i]) == name) return static_cast<int>(i) + 1;
  }
  // Records the failure without stopping; the 1 returned keeps the callers' shifts and subscripts
  // in range.
  ADD_FAILURE() << "no factor " << name;
  return 1;
}

// Source number of "A:B:C" (or "Mean").
int SourceNumber(const BackupContents& b, const std::string& source) {
  if (source == "Mean") return 1;
  int s = 1;
  std::stringstream names(source);
  // Factor i contributes bit i - 1 of the source number less 1: factors 1 and 3 give 1 + 1 + 4 =
  // 6.
  for (std::string name; std::getline(names, name, ':');) s += 1 << (FactorNumber(b, name) - 1);
  return s;
}

// Cell number of "A=1;B=2".
int CellNumber(const BackupContents& b, const std::string& cell) {
  // A factor that the cell text does not name stays at level 1.
  std::vector<int> level(static_cast<size_t>(b.NFactors) + 1, 1);
  std::stringstream pairs(cell);
  for (std::string pair; std::getline(pairs, pair, ';');) {
    size_t eq = pair.find('=');
    level[static_cast<size_t>(FactorNumber(b, pair.substr(0, eq)))] = std::stoi(pair.substr(eq + 1));
  }
  // The lowest factor varies fastest, as in the engine's cell order. With 2 and 3 levels, level 2
  // of the first and 3 of the second give 1 + 1 * 1 + 2 * 2 = 6.
  int index = 1, stride = 1;
  for (int i = 1; i <= b.NFactors; ++i) {
    index += (level[static_cast<size_t>(i)] - 1) * stride;
    stride *= b.levels[static_cast<size_t>(i - 1)];
  }
  return index;
}

// An expected 0 leaves only the 1e-300 allowance, so the actual value must be practically 0 too. A
// NaN fails, because its comparison is false.
void ExpectRelative(double actual, double expected, double tolerance, const std::string& what) {
  EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected) + 1e-300)
      << what << ": " << actual << " vs " << expected;
}

// Both limits must hold. They meet at p = 0.05, where 2e-5 * 0.05 = 1e-6: above it the absolute
// limit is the tighter one, below it the relative one.
void ExpectP(double actual, double expected, const std::string& what) {
  EXPECT_LE(std::fabs(actual - expected), 1e-6) << what << ": " << actual << " vs " << expected;
  ExpectRelative(actual, expected, 2e-5, what);
}

// Run this once per study and directory: copy_file throws when the target already exists.
BackupContents Analyse(const ScratchDir& dir, const std::string& study) {
  for (const char* extension : {".RPT", ".LGF"}) {
    std::filesystem::copy_file(kReferenceDir + "/" + study + extension, dir / (study + extension));
  }
  StringConsole console;
  EXPECT_EQ(AnvelMain({dir / study, "-trisk"}, std::nullopt, console), 0) << console.err;
  auto file = TextReader::OpenFile(dir / (study + ".FBK"));
  return ReadBackup(*file);
}

}  // namespace

TEST(ReferenceStudies, AgreeWithR) {
  std::map<std::string, BackupContents> backups;
  ScratchDir dir;
  // Returns a reference into the map, which stays valid when later studies are added, since
  // std::map does not move its elements.
  auto backup_of = [&](const std::string& study) -> const BackupContents& {
    auto found = backups.find(study);
    if (found == backups.end()) found = backups.emplace(study, Analyse(dir, study)).first;
    return found->second;
  };
  const auto rows = ReadCsv(kReferenceDir + "/reference.csv");
  // Without a minimum, an absent or truncated file would let the loop pass with nothing compared.
  ASSERT_GE(rows.size(), 40u);
  for (const auto& row : rows) {
    const BackupContents& b = backup_of(row.at("study"));
    const std::string where = row.at("study") + " DV " + row.at("dv") + " " + row.at("source");
    const BackupDV& dv = b.dv.at(static_cast<size_t>(std::stoi(row.at("dv")) - 1));
    const int s = SourceNumber(b, row.at("source"));
    // The error term's number also counts from 1 and indexes the same df and mean square arrays as
    // the sources.
    const int e = b.error_term_of[static_cast<size_t>(s - 1)];
    const double df = std::stod(row.at("df")), dfe = std::stod(row.at("dfe"));
    EXPECT_EQ(b.effect_df[static_cast<size_t>(s - 1)], df) << where;
    EXPECT_EQ(b.effect_df[static_cast<size_t>(e - 1)], dfe) << where;
    const double ms = dv.mean_square[static_cast<size_t>(s - 1)];
    const double mse = dv.mean_square[static_cast<size_t>(e - 1)];
    // The reference holds sums of squares, so they are divided by their df before the comparison.
    ExpectRelative(ms, std::stod(row.at("ss")) / df, 1e-9, where + " MS");
    ExpectRelative(mse, std::stod(row.at("sse")) / dfe, 1e-9, where + " MSe");
    // F is formed here from the two mean squares, so the limits that ClampedFRatio puts on a
    // reported F play no part.
    ExpectRelative(ms / mse, std::stod(row.at("F")), 1e-9, where + " F");
    ExpectP(dv.p_value[static_cast<size_t>(s - 1)], std::stod(row.at("p")), where + " p");
    // NA marks a source without an epsilon, such as one with a single df. The engine then stores
    // -1 and copies the unadjusted p, so both are compared exactly.
    if (row.at("gg_eps") == "NA") {
      EXPECT_EQ(dv.gg_epsilon[static_cast<size_t>(s - 1)], -1.0) << where;
      EXPECT_EQ(dv.gg_p[static_cast<size_t>(s - 1)], dv.p_value[static_cast<size_t>(s - 1)]) << where;
    } else {
      ExpectRelative(dv.gg_epsilon[static_cast<size_t>(s - 1)], std::stod(row.at("gg_eps")), 1e-9,
                     where + " epsilon");
      ExpectP(dv.gg_p[static_cast<size_t>(s - 1)], std::stod(row.at("gg_p")), where + " G-G p");
    }
  }
  const auto cells = ReadCsv(kReferenceDir + "/cellmeans.csv");
  ASSERT_GE(cells.size(), 50u);
  for (const auto& row : cells) {
    const BackupContents& b = backup_of(row.at("study"));
    const BackupDV& dv = b.dv.at(static_cast<size_t>(std::stoi(row.at("dv")) - 1));
    const int c = CellNumber(b, row.at("cell"));
    ExpectRelative(dv.cell_means.at(static_cast<size_t>(c - 1)), std::stod(row.at("mean")), 1e-9,
                   row.at("study") + " cell " + row.at("cell"));
  }
  // Counts the distinct studies met in both files, so a study lost from the reference data does
  // not go unnoticed.
  EXPECT_EQ(backups.size(), 8u);
}
