// The group sizes of an unequal-group data file and their harmonic mean:
// ReadSizes takes the size of every raw group from the data file's
// "* Group sizes:" note block, ComputeNHarmonic gathers the raw groups into
// the final groups and computes NHarmonic.
#ifndef DRIVER_GROUP_SIZES_H_
#define DRIVER_GROUP_SIZES_H_

#include "driver/driver_state.h"

// Fills RawDesign.GroupSizes from the block: the line "* Group sizes:" and
// then one line per raw group, one character (normally "*") and the size.
// A missing block stops with the fixed message; a size line that is absent
// or does not hold a whole number is an input/output failure naming the
// line; a negative size stops the run.
void ReadSizes(DriverState& state);

// Fills FinalDesign.GroupSizes through RawDesign.TranslateGroup and sets
// NHarmonic = NGroups / (sum of 1 / size), summed in extended precision.
// An empty final group stops with "Cannot compute ANOVA with an empty
// group."; a raw group that translates to no final group stops naming it.
void ComputeNHarmonic(DriverState& state);

#endif  // DRIVER_GROUP_SIZES_H_
