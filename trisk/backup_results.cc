// Reading an engine run's backup file back into a design and its tables.
#include "trisk/backup_results.h"

#include "base/fatal.h"
#include "formats/backup_reader.h"
#include "trisk/final_results.h"

namespace anova {

namespace {

std::string TrimmedField(const std::string& field) {
  size_t last = field.find_last_not_of(' ');
  return last == std::string::npos ? "" : field.substr(0, last + 1);
}

}  // namespace

BackupResults ReadFromFBK(TextReader& file, const Trace& trace) {
  const BackupContents b = ReadBackup(file);
  BackupResults r(trace);
  ANOVADesign& d = r.design;
  if (b.NDVs > ANOVADesign::kMaxDVs) {
    throw IoFatal(file.name() + ": the backup file holds " + std::to_string(b.NDVs) +
                  " DVs; at most " + std::to_string(ANOVADesign::kMaxDVs) + " are allowed.");
  }
  d.NDVs = b.NDVs;
  for (int32_t k = 1; k <= d.NDVs; ++k)
    d.DVNames[static_cast<size_t>(k)] = b.dv_names[static_cast<size_t>(k - 1)];
  // The file lists the factors in the engine's order: the within-subjects
  // factors first, each kind in the reverse of its listed order.
  d.NWithin = b.NWithinFactors;
  d.NBetween = b.NFactors - b.NWithinFactors;
  auto take = [&](TranslateableFactor& f, int32_t file_factor) {
    f = TranslateableFactor(false);
    f.Name = TrimmedField(b.factor_names[static_cast<size_t>(file_factor - 1)]);
    f.NLevels = b.levels[static_cast<size_t>(file_factor - 1)];
  };
  for (int32_t i = 1; i <= d.NWithin; ++i)
    take(d.WithinFactors[static_cast<size_t>(i)], d.NWithin - i + 1);
  for (int32_t i = 1; i <= d.NBetween; ++i) {
    take(d.BetweenFactors[static_cast<size_t>(i)], b.NFactors - i + 1);
  }
  d.ComputeCounts();
  if (static_cast<int64_t>(d.NGroups) * d.NWithinConditions != b.NCells) {
    throw IoFatal(file.name() + ": the backup file's level counts give " +
                  std::to_string(static_cast<int64_t>(d.NGroups) * d.NWithinConditions) +
                  " cells, its counts line " + std::to_string(b.NCells) + ".");
  }
  CheckResultTables(d, trace);
  r.CellMeans = RealMatrix(d.NGroups * d.NWithinConditions, d.NDVs);
  r.ErrorMS = RealMatrix(d.NErrorTerms, d.NDVs);
  r.SourceMS = RealMatrix(d.NExptlSources, d.NDVs);
  r.PValues = RealMatrix(d.NExptlSources, d.NDVs);
  // The file's dfs: the sources', then the error terms'.
  const auto error_dfs = b.effect_df.begin() + d.NExptlSources;
  r.SourceDF.assign(b.effect_df.begin(), error_dfs);
  r.ErrorDF.assign(error_dfs, error_dfs + d.NErrorTerms);
  for (int32_t k = 1; k <= d.NDVs; ++k) {
    const BackupDV& dv = b.dv[static_cast<size_t>(k - 1)];
    for (int32_t row = 1; row <= b.NCells; ++row)
      r.CellMeans(row, k) = dv.cell_means[static_cast<size_t>(row - 1)];
    for (int32_t j = 1; j <= d.NExptlSources; ++j) {
      r.SourceMS(j, k) = dv.mean_square[static_cast<size_t>(j - 1)];
      r.PValues(j, k) = dv.p_value[static_cast<size_t>(j - 1)];
    }
    for (int32_t e = 1; e <= d.NErrorTerms; ++e) {
      r.ErrorMS(e, k) = dv.mean_square[static_cast<size_t>(d.NExptlSources + e - 1)];
    }
  }
  return r;
}

}  // namespace anova
