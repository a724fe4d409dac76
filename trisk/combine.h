// Combining the per-group analyses into the unweighted-means analysis:
// CollectIndivANOVAs pools the groups' within-group error terms and keeps
// their cell means; DoGroupANOVA runs the engine on the groups' mean
// profiles, scales its sums of squares by the harmonic mean group size and
// computes F and p.
#ifndef TRISK_COMBINE_H_
#define TRISK_COMBINE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "design/study_design.h"
#include "trisk/driver_state.h"
#include "trisk/final_results.h"
#include "trisk/real_matrix.h"

namespace anova {

// What the groups' own analyses give together, with the final design's
// shapes.
struct PooledErrors {
  // Row (g - 1) * NWithinConditions + c: group g, within condition c.
  RealMatrix CellMeans;          // (NGroups * NWithinConditions) x NDVs
  std::vector<int32_t> ErrorDF;  // error term e at [e - 1]: the sum over groups of df
  RealMatrix ErrorSS;            // NErrorTerms x NDVs: the sum over groups of MS x df
};

// Reads every group's backup file and pools them: the error terms' dfs and
// sums of squares are added up over the groups; each group's cell means go
// to its rows. Stops when a backup file is missing or does not fit the
// final within-subjects design.
PooledErrors CollectIndivANOVAs(DriverState& state, const StudyDesign& study);

// The log file of the group-means run: a "Data File:" section with the
// final factors, "By-Group: 2" and the DV names alone (the group means are
// already transformed), followed by the log file's "ANOVA:" section. Both
// sections are read from the log file anew, and traced as they are read.
std::vector<std::string> GroupMeansLGFLines(DriverState& state);

// Writes the group-means log and data files (every group's mean profile
// twice), runs the engine on them and reads its backup file. The final
// results take the pooled error terms, the group-means run's SourceDF and
// SourceSS = (NHarmonic / 2) x MS x df, and the tests computed from them.
FinalResults DoGroupANOVA(DriverState& state, const StudyDesign& study, PooledErrors pooled,
                          double NHarmonic);

}  // namespace anova

#endif  // TRISK_COMBINE_H_
