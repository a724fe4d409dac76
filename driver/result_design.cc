// The result tables of a design: allocation, reading a backup file, and the
// F tests of the final table.
#include "driver/result_design.h"

#include "support/backup_reader.h"
#include "support/f_tail.h"
#include "support/fatal.h"

namespace {

// F when the error mean square is 0 and the source's is positive.
constexpr double kFForZeroError = 1000;

// Drops trailing blanks only: "Group   " gives "Group", and a field of nothing but blanks gives an
// empty string.
std::string TrimmedField(const std::string& field) {
  size_t last = field.find_last_not_of(' ');
  return last == std::string::npos ? "" : field.substr(0, last + 1);
}

}  // namespace

// The counts must be current, since they set every table's shape; ReadFromFBK therefore calls
// ComputeCounts first.
void ResultDesign::Allocate() {
  trace_.Line("Start ALLOCATE with NGroups, NWithinConditions, NExptlSources, NErrorTerms = " +
              std::to_string(NGroups) + " " + std::to_string(NWithinConditions) + " " +
              std::to_string(NExptlSources) + " " + std::to_string(NErrorTerms));
  CellMeans = RealMatrix(NGroups * NWithinConditions, NDVs);
  ErrorSS = RealMatrix(NErrorTerms, NDVs);
  SourceSS = RealMatrix(NExptlSources, NDVs);
  SourceDF = ODAIntObj(NExptlSources);
  ErrorDF = ODAIntObj(NErrorTerms);
  PValues = RealMatrix(NExptlSources, NDVs);
}

// Parses the whole file into a BackupContents, rebuilds the factors and counts from it, and only
// then allocates and fills the tables.
void ResultDesign::ReadFromFBK(TextReader& file) {
  const BackupContents b = ReadBackup(file);
  // This comes before the copying loop, which would otherwise index DVNames by a count above the
  // allowed maximum.
  if (b.NDVs > kMaxDVs) {
    throw IoFatal(file.name() + ": the backup file holds " + std::to_string(b.NDVs) +
                  " DVs; at most " + std::to_string(kMaxDVs) + " are allowed.");
  }
  NDVs = b.NDVs;
  for (int32_t k = 1; k <= NDVs; ++k)
    DVNames[static_cast<size_t>(k)] = b.dv_names[static_cast<size_t>(k - 1)];
  // The file lists the factors in the engine's order: the within-subjects
  // factors first, each kind in the reverse of its listed order.
  NWithin = b.NWithinFactors;
  NBetween = b.NFactors - b.NWithinFactors;
  // Here file_factor counts from 1 in the file's order; the vectors of the contents count from 0.
  auto take = [&](TranslateableFactor& f, int32_t file_factor) {
    f = TranslateableFactor(false);
    f.Name = TrimmedField(b.factor_names[static_cast<size_t>(file_factor - 1)]);
    f.NLevels = b.levels[static_cast<size_t>(file_factor - 1)];
  };
  for (int32_t i = 1; i <= NWithin; ++i)
    take(WithinFactors[static_cast<size_t>(i)], NWithin - i + 1);
  // With 5 factors of which 2 are within-subjects, between factors 1, 2 and 3 come from file
  // factors 5, 4 and 3, and within factors 1 and 2 from 2 and 1.
  for (int32_t i = 1; i <= NBetween; ++i) {
    take(BetweenFactors[static_cast<size_t>(i)], b.NFactors - i + 1);
  }
  ComputeCounts();
  // The product is formed in 64 bits so that it cannot wrap. The copying loop below runs to
  // NCells, so the two counts must agree.
  if (static_cast<int64_t>(NGroups) * NWithinConditions != b.NCells) {
    throw IoFatal(file.name() + ": the backup file's level counts give " +
                  std::to_string(static_cast<int64_t>(NGroups) * NWithinConditions) +
                  " cells, its counts line " + std::to_string(b.NCells) + ".");
  }
  Allocate();
  for (int32_t j = 1; j <= NExptlSources; ++j)
    SourceDF[j] = b.effect_df[static_cast<size_t>(j - 1)];
  for (int32_t e = 1; e <= NErrorTerms; ++e) {
    // Error terms follow the sources in effect_df: with 4 sources, error term 1 is at index 4.
    ErrorDF[e] = b.effect_df[static_cast<size_t>(NExptlSources + e - 1)];
  }
  for (int32_t k = 1; k <= NDVs; ++k) {
    const BackupDV& dv = b.dv[static_cast<size_t>(k - 1)];
    for (int32_t row = 1; row <= b.NCells; ++row)
      CellMeans(row, k) = dv.cell_means[static_cast<size_t>(row - 1)];
    for (int32_t j = 1; j <= NExptlSources; ++j) {
      SourceSS(j, k) = dv.mean_square[static_cast<size_t>(j - 1)];
      PValues(j, k) = dv.p_value[static_cast<size_t>(j - 1)];
    }
    for (int32_t e = 1; e <= NErrorTerms; ++e) {
      ErrorSS(e, k) = dv.mean_square[static_cast<size_t>(NExptlSources + e - 1)];
    }
  }
}

// SourceSS and ErrorSS must hold sums of squares by now, because ComputeLine divides them by their
// degrees of freedom.
void ResultDesign::ComputeTests() {
  for (int32_t j = 1; j <= NExptlSources; ++j) {
    for (int32_t k = 1; k <= NDVs; ++k) {
      const ANOVALine line = ComputeLine(j, k);
      PValues(j, k) = FUpperTail(line.f, line.df, line.dfe);
    }
  }
}

ANOVALine ResultDesign::ComputeLine(int32_t j, int32_t k) const {
  ANOVALine line;
  line.name = SourceName(j);
  line.error_term = ErrorTermOf(j);
  line.df = SourceDF[j];
  line.dfe = ErrorDF[line.error_term];
  // A source with 0 degrees of freedom gets a mean square of 0 instead of a division by zero.
  line.ms =
      line.df > 0 ? static_cast<double>(static_cast<long double>(SourceSS(j, k)) / line.df) : 0;
  line.mse =
      line.dfe > 0
          ? static_cast<double>(static_cast<long double>(ErrorSS(line.error_term, k)) / line.dfe)
          : 0;
  if (line.mse > 0) {
    line.f = static_cast<double>(static_cast<long double>(line.ms) / line.mse);
  } else {
    // With no error variance the quotient is undefined, so F is 0 for a zero source and a fixed
    // large value for a positive one.
    line.f = line.ms <= 0 ? 0 : kFForZeroError;
  }
  // This is the stored value, so ComputeTests, which is about to replace it, takes only F and the
  // degrees of freedom from the line.
  line.p = PValues(j, k);
  return line;
}
