// The groups of the mode for unequal group sizes ("-UNEQUAL"): each file
// group's size from the data file's "* Group sizes:" block, the design
// groups' sizes through the group translation, and the refusals of a block
// that is missing or wrong and of a design group with fewer than two
// subjects.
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
// least 0 (naming the line), and a design group that would hold fewer than
// two subjects (naming it): a group of one leaves no error variance.
std::vector<int32_t> ReadUnequalGroupSizes(const std::string& data_file_name,
                                           const AnalysedDesign& design, const DataHeader& header);

// The design groups' sizes [1..NGroups]: each file group's size added to
// its design group's (groups the translation leaves out add nothing).
std::vector<int64_t> DesignGroupSizes(const AnalysedDesign& design,
                                      const std::vector<int32_t>& file_group_sizes);

// " 4 6 5": the design groups' sizes, each after a blank.
std::string DesignGroupSizesText(const AnalysedDesign& design,
                                 const std::vector<int32_t>& file_group_sizes);

}  // namespace anova

#endif  // PASS_UNEQUAL_GROUPS_H_
