// Combining the per-group analyses into the unweighted-means analysis:
// CollectIndivANOVAs pools the groups' within-group error terms and keeps
// their cell means; DoGroupANOVA runs the engine on the groups' mean
// profiles, scales its sums of squares by the harmonic mean group size and
// computes F and p.
#ifndef DRIVER_COMBINE_H_
#define DRIVER_COMBINE_H_

#include <string>
#include <vector>

#include "driver/driver_state.h"

// Reads every group's backup file into FinalDesign: ErrorDF[e] and
// ErrorSS[e] are the sums over groups of df and of MS x df; the cell means
// go to the group's rows. Stops when a backup file is missing or does not
// fit the final within-subjects design.
void CollectIndivANOVAs(DriverState& state);

// The log file of the group-means run: a "Data File:" section with the
// final factors, "By-Group: 2" and the DV names alone (the group means are
// already transformed), followed by the log file's "ANOVA:" section.
std::vector<std::string> GroupMeansLGFLines(DriverState& state);

// Writes the group-means log and data files (every group's mean profile
// twice), runs the engine on them, reads its backup file, sets SourceDF and
// SourceSS = (NHarmonic / 2) x MS x df, and computes the tests.
void DoGroupANOVA(DriverState& state, double NHarmonic);

#endif  // DRIVER_COMBINE_H_
