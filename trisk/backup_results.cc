// Reading an engine run's backup file back into a design and its tables.
#include "trisk/backup_results.h"

#include "base/fatal.h"
#include "design/analysed_design.h"
#include "formats/backup_reader.h"
#include "trisk/final_results.h"

namespace anova {

namespace {

// Only blanks at the end go; leading and inner ones stay. A field that is empty or all blanks
// gives an empty name.
std::string TrimmedField(const std::string& field) {
  size_t last = field.find_last_not_of(' ');
  return last == std::string::npos ? "" : field.substr(0, last + 1);
}

}  // namespace

BackupResults ReadFromFBK(TextReader& file, const Trace& trace) {
  const BackupContents b = ReadBackup(file);
  BackupResults r;
  // Checked before n_dvs becomes the column count of the tables below.
  if (b.NDVs > kMaxDVs) {
    throw IoFatal(file.name() + ": the backup file holds " + std::to_string(b.NDVs) +
                  " DVs; at most " + std::to_string(kMaxDVs) + " are allowed.");
  }
  r.dv_names = b.dv_names;
  const int32_t n_dvs = b.NDVs;
  // The file lists the factors in the engine's order: the within-subjects
  // factors first, each kind in the reverse of its listed order.
  auto factor = [&](int32_t file_factor) {
    // The file counts factors from 1, the vectors from 0.
    const size_t at = static_cast<size_t>(file_factor - 1);
    return RawFactor{TrimmedField(b.factor_names[at]), b.levels[at], {}, 0};
  };
  std::vector<RawFactor> within;
  // Counting down undoes the file's reversal. With two within-subjects factors and one between,
  // file factors 2 and 1 go to `within` in that order, and file factor 3 goes to `between`.
  for (int32_t i = b.NWithinFactors; i >= 1; --i) within.push_back(factor(i));
  std::vector<RawFactor> between;
  for (int32_t i = b.NFactors; i > b.NWithinFactors; --i) between.push_back(factor(i));
  r.design = CountFactors(std::move(between), std::move(within));
  const DesignFactors& d = r.design;
  // The rows of CellMeans are sized from the design, but the loop that fills them runs to
  // b.NCells. This equality keeps that loop inside the table. The product is taken in 64 bits, so
  // the comparison itself cannot overflow.
  if (static_cast<int64_t>(d.NGroups) * d.NWithinConditions != b.NCells) {
    throw IoFatal(file.name() + ": the backup file's level counts give " +
                  std::to_string(static_cast<int64_t>(d.NGroups) * d.NWithinConditions) +
                  " cells, its counts line " + std::to_string(b.NCells) + ".");
  }
  CheckResultTables(d, n_dvs, trace);
  r.CellMeans = RealMatrix(d.NGroups * d.NWithinConditions, n_dvs);
  r.ErrorMS = RealMatrix(d.NErrorTerms, n_dvs);
  r.SourceMS = RealMatrix(d.NExptlSources, n_dvs);
  r.PValues = RealMatrix(d.NExptlSources, n_dvs);
  // The file's dfs: the sources', then the error terms'.
  const auto error_dfs = b.effect_df.begin() + d.NExptlSources;
  // With 4 sources and 2 error terms, the dfs 1 2 1 2 2 4 split into 1 2 1 2 and 2 4.
  r.SourceDF.assign(b.effect_df.begin(), error_dfs);
  r.ErrorDF.assign(error_dfs, error_dfs + d.NErrorTerms);
  for (int32_t k = 1; k <= n_dvs; ++k) {
    const BackupDV& dv = b.dv[static_cast<size_t>(k - 1)];
    for (int32_t row = 1; row <= b.NCells; ++row)
      r.CellMeans(row, k) = dv.cell_means[static_cast<size_t>(row - 1)];
    for (int32_t j = 1; j <= d.NExptlSources; ++j) {
      r.SourceMS(j, k) = dv.mean_square[static_cast<size_t>(j - 1)];
      r.PValues(j, k) = dv.p_value[static_cast<size_t>(j - 1)];
    }
    for (int32_t e = 1; e <= d.NErrorTerms; ++e) {
      // The mean squares are laid out like the dfs, error terms after sources: with 4 sources,
      // error term 1 is at index 4.
      r.ErrorMS(e, k) = dv.mean_square[static_cast<size_t>(d.NExptlSources + e - 1)];
    }
  }
  return r;
}

}  // namespace anova
