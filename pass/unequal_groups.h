// The groups of the mode for unequal group sizes ("-UNEQUAL"): each file
// group's size from the data file's "* Group sizes:" block, the design
// groups' sizes through the group translation, and the refusals of a block
// that is missing or wrong, of an empty design group and of groups that
// leave the error terms no degrees of freedom.
#ifndef PASS_UNEQUAL_GROUPS_H_
#define PASS_UNEQUAL_GROUPS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "design/analysed_design.h"
#include "formats/data_file_reader.h"

namespace anova {

// The sizes of the file's groups [1..NFileGroups] ([0] unused). Refuses a
// missing block, a short one or a size that is not a whole number of at
// least 0 (naming the line), a design group that would hold no subject
// (naming it), and design groups that hold no more subjects than there are
// groups: the error terms' df are subjects minus groups. A group of one is
// analysed: it adds its means and no error df (GroupOfOneText).
std::vector<int32_t> ReadUnequalGroupSizes(const std::string& data_file_name,
                                           const AnalysedDesign& design, const DataHeader& header);

// Refuses, for a run without -UNEQUAL, a data file whose "* Group sizes:"
// block (among the notes at its head) gives its groups different sizes:
// the subjects stand group by group there, and a run for equal groups
// would deal them out by the log file's By-Group line, mixing the groups.
// A file without a block, or with one that cannot be read, is left to the
// run.
void RefuseGroupsOfUnequalSize(const std::string& data_file_name, const DataHeader& header);

// The design groups' sizes [1..NGroups]: each file group's size added to
// its design group's (groups the translation leaves out add nothing).
std::vector<int64_t> DesignGroupSizes(const AnalysedDesign& design,
                                      const std::vector<int32_t>& file_group_sizes);

// "GROUP holds 1 subject: ...", what a group of one adds to the analysis.
std::string GroupOfOneText(const std::string& group);

// " 4 6 5": the design groups' sizes, each after a blank.
std::string DesignGroupSizesText(const AnalysedDesign& design,
                                 const std::vector<int32_t>& file_group_sizes);

}  // namespace anova

#endif  // PASS_UNEQUAL_GROUPS_H_
