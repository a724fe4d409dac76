// The F tests of the final table.
#include "driver/final_results.h"

#include "support/f_tail.h"

namespace {

// F when the error mean square is 0 and the source's is positive.
constexpr double kFForZeroError = 1000;

// ComputeLine without its p value.
ANOVALine TestLine(const ANOVADesign& design, const FinalResults& results, int32_t j, int32_t k) {
  // The p value is left out here so that ComputeTests can use the same F arithmetic before any p
  // value exists.
  ANOVALine line;
  line.name = design.SourceName(j);
  line.error_term = design.ErrorTermOf(j);
  line.df = results.SourceDF[j];
  line.dfe = results.ErrorDF[line.error_term];
  // Without degrees of freedom the mean square is 0, which avoids a division by zero; the error
  // mean square below follows the same rule.
  line.ms = line.df > 0
                ? static_cast<double>(static_cast<long double>(results.SourceSS(j, k)) / line.df)
                : 0;
  line.mse = line.dfe > 0
                 ? static_cast<double>(
                       static_cast<long double>(results.ErrorSS(line.error_term, k)) / line.dfe)
                 : 0;
  // Only a positive error mean square may divide. With SS 12 on df 2 over an error sum of 0, ms is
  // 6 and F is 1000; if ms is 0 as well, F is 0.
  if (line.mse > 0) {
    line.f = static_cast<double>(static_cast<long double>(line.ms) / line.mse);
  } else {
    line.f = line.ms <= 0 ? 0 : kFForZeroError;
  }
  return line;
}

}  // namespace

// Keeps no table: it only passes the dimensions to the checks. If several would fail, the first
// one reached decides how the run stops, so the order matters.
void CheckResultTables(const ANOVADesign& design, const Trace& trace) {
  trace.Line("Start ALLOCATE with NGroups, NWithinConditions, NExptlSources, NErrorTerms = " +
             std::to_string(design.NGroups) + " " + std::to_string(design.NWithinConditions) + " " +
             std::to_string(design.NExptlSources) + " " + std::to_string(design.NErrorTerms));
  // In the order the tables were once made together.
  RealMatrix::CheckShape(design.NGroups * design.NWithinConditions, design.NDVs);
  RealMatrix::CheckShape(design.NErrorTerms, design.NDVs);
  RealMatrix::CheckShape(design.NExptlSources, design.NDVs);
  ODAIntObj::CheckCount(design.NExptlSources);
  ODAIntObj::CheckCount(design.NErrorTerms);
  RealMatrix::CheckShape(design.NExptlSources, design.NDVs);
}

// The p value is looked up, not computed, so results.PValues must already hold the table from
// ComputeTests, made again after any change to the sums or degrees of freedom.
ANOVALine ComputeLine(const ANOVADesign& design, const FinalResults& results, int32_t j,
                      int32_t k) {
  ANOVALine line = TestLine(design, results, j, k);
  line.p = results.PValues(j, k);
  return line;
}

// Doesn't read results.PValues, which may still be empty; the caller stores the returned table
// there.
RealMatrix ComputeTests(const ANOVADesign& design, const FinalResults& results) {
  RealMatrix PValues(design.NExptlSources, design.NDVs);
  for (int32_t j = 1; j <= design.NExptlSources; ++j) {
    for (int32_t k = 1; k <= design.NDVs; ++k) {
      const ANOVALine line = TestLine(design, results, j, k);
      PValues(j, k) = FUpperTail(line.f, line.df, line.dfe);
    }
  }
  return PValues;
}
