// The single pass over the subjects of the data file: each subject is read,
// assigned to its design group, transformed and translated, added to its
// DV's cross-product matrices and folded into the cell and error sums.
// Nothing per subject is kept and nothing is allocated per subject.
#ifndef PASS_SUBJECT_PASS_H_
#define PASS_SUBJECT_PASS_H_

#include <cstdint>
#include <vector>

#include "design/analysed_design.h"
#include "formats/subject_reader.h"
#include "pass/subject_sums.h"

namespace anova {

// The data file's group of the subject at position `subject` (from 1):
// blocks of ByGroup subjects, else cycling through the file's groups. It can
// lie beyond the file's groups when the blocks do not fit the file.
int64_t FileGroupOf(const AnalysedDesign& design, const DataHeader& header, int64_t subject);

// The design group of a file group (within the file's groups) through the
// group translation; 0 or less means dropped.
int32_t DesignGroupOf(const AnalysedDesign& design, int64_t file_group);

// Reads every subject to the end of the data and returns the accumulated
// sums. Then checks that the subjects divide evenly among the groups (the
// six-line message, status 1) and that every design group got the same
// number of subjects. The data's header must have been read.
//
// With file_group_sizes ([1..NFileGroups], the "* Group sizes:" block) the
// groups may differ in size: the subjects stand group by group, the file's
// group of each is found from the sizes, and the pass refuses a file that
// holds more or fewer subjects than the sizes add up to.
SubjectSums SubjectDataPass(const AnalysedDesign& design, const DataHeader& header,
                            SubjectReader& data,
                            const std::vector<int32_t>* file_group_sizes = nullptr);

}  // namespace anova

#endif  // PASS_SUBJECT_PASS_H_
