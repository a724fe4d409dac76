// Rows of the driver's results file.
#include "trisk/final_results_file.h"

#include <cmath>
#include <string>
#include <vector>

#include "formats/results_format.h"
#include "statistics/f_tail.h"

namespace anova {

// Turns the final table into text rows, DV by DV and source by source. One pass over the group
// sizes first gives the subject counts, which are the same in every row. ComputeLine then supplies
// each line's df and mean squares, from which F, its p and partial eta squared are computed anew,
// so results.PValues must be filled but its values are not written.
void WriteFinalResultsFile(TextWriter& file, const ANOVADesign& design, const FinalResults& results,
                           const ODAIntObj& GroupSizes) {
  using results_format::Number;
  file.Write(results_format::kColumns);
  file.Write('\n');
  int64_t n_subjects = 0;
  bool equal_groups = true;
  for (int32_t g = 1; g <= GroupSizes.Count(); ++g) {
    n_subjects += GroupSizes[g];
    equal_groups = equal_groups && GroupSizes[g] == GroupSizes[1];
  }
  const std::string n_subjects_field = Number(static_cast<double>(n_subjects));
  // Equal groups of 5 give "5", while 5 and 7 leave the field empty. Without groups equal_groups
  // is still true, so the count is tested before the first size is read.
  const std::string n_per_group_field =
      equal_groups && GroupSizes.Count() > 0 ? Number(GroupSizes[1]) : "";
  const std::string empty;
  for (int32_t k = 1; k <= design.NDVs; ++k) {
    const std::string dv = results_format::Field(DVFullName(design, k));
    for (int32_t j = 1; j <= design.NExptlSources; ++j) {
      const ANOVALine line = ComputeLine(design, results, j, k);
      // The table's F stands in for a ratio over a zero error mean square;
      // the file has the ratio itself, and partial eta squared is then 1.
      const double f = static_cast<double>(static_cast<long double>(line.ms) / line.mse);
      const double df = line.df, dfe = line.dfe;
      const double low = NoncentralityForLevel(f, df, dfe, 0.95);
      const double high = NoncentralityForLevel(f, df, dfe, 0.05);
      // The fields are matched to kColumns by position alone, so each unused column needs its
      // empty entry; dropping one would shift all later values.
      file.Write(results_format::Row(
          {dv,
           results_format::Field(results_format::SourceName(design.SourceFactorNames(j))),
           Number(df),
           Number(line.ms * df),
           Number(line.ms),
           Number(dfe),
           Number(line.mse * dfe),
           Number(line.mse),
           Number(f),
           Number(FUpperTail(f, line.df, line.dfe)),
           empty,
           empty,
           empty,
           empty,
           empty,
           empty,
           empty,
           empty,
           Number(std::isinf(f) ? 1 : f * df / (f * df + dfe)),
           Number(low / (low + dfe)),
           Number(high / (high + dfe)),
           empty,
           n_subjects_field,
           n_per_group_field}));
    }
  }
}

}  // namespace anova
