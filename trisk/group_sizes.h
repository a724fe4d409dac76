// The group sizes of an unequal-group data file and their harmonic mean:
// ReadSizes takes the size of every raw group from the data file's
// "* Group sizes:" note block, FinalGroupSizes gathers the raw groups into
// the final groups and ComputeNHarmonic gives NHarmonic.
#ifndef TRISK_GROUP_SIZES_H_
#define TRISK_GROUP_SIZES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "design/study_design.h"
#include "trisk/trace.h"

namespace anova {

// The sizes of raw groups 1 to n_groups (group k at [k - 1]), from the
// block of the data file: the line "* Group sizes:" and then one line per
// raw group, one character
// (normally "*") and the size. A missing block stops with the fixed
// message; a size line that is absent or does not hold a whole number is
// an input/output failure naming the line; a negative size stops the run.
std::vector<int32_t> ReadSizes(const std::string& data_file_name, int32_t n_groups);

// The final group of raw group k (the study's group translation), traced
// in DebugMode as "Original group k translated to g". Without DebugMode
// it allocates nothing, as it runs once per subject while the data file is
// split.
int32_t TranslatedGroup(const StudyDesign& study, int32_t k, const Trace& trace);

// The sizes of the analysed design's final groups (group g at [g - 1]):
// each raw group's size added to that of its final group
// (TranslatedGroup). A raw group that translates to no final group stops
// naming it.
std::vector<int32_t> FinalGroupSizes(const StudyDesign& study,
                                     const std::vector<int32_t>& raw_sizes, const Trace& trace);

// The line that says how many subjects were read and how many each final
// group holds: "Subjects read from NAME: 15 (4, 6 and 5 in groups 1 to 3)";
// with more than kMaxSizesListed groups, the smallest and largest size.
constexpr int32_t kMaxSizesListed = 10;
std::string SubjectsReadLine(const std::string& data_file_name,
                             const std::vector<int32_t>& GroupSizes);

// NHarmonic = number of groups / (sum of 1 / size), summed in extended
// precision, traced as "NHarmonic is" and the value. An empty group stops
// with "Cannot compute ANOVA with an empty group.".
double ComputeNHarmonic(const std::vector<int32_t>& GroupSizes, const Trace& trace);

// Stops unless every final group holds at least two subjects: each group is
// analysed by a run of its own, and a group of one has no variance within it
// (the exact analysis of anvel -UNEQUAL takes such a group). Checked before
// the first engine run, so that no group runs in vain.
void CheckGroupsCanBeAnalysed(const std::vector<int32_t>& GroupSizes,
                              const std::string& data_file_name);

}  // namespace anova

#endif  // TRISK_GROUP_SIZES_H_
