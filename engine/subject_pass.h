// The single pass over the subjects of the data file: each subject is read,
// assigned to its design group, transformed and translated, added to its
// DV's cross-product matrices and folded into the cell and error sums.
// Nothing per subject is kept and nothing is allocated per subject.
#ifndef ENGINE_SUBJECT_PASS_H_
#define ENGINE_SUBJECT_PASS_H_

#include <cstdint>
#include <vector>

#include "design/analysed_design.h"
#include "engine/analysis_results.h"
#include "engine/epsilon.h"
#include "support/text_reader.h"

// Per-DV cross-product matrices of the within-subjects conditions.
using CrossProducts = std::vector<Matrix>;  // [0..NDVs-1]

// The data file's group of the subject at position `subject` (from 1):
// blocks of ByGroup subjects, else cycling through the file's groups. It can
// lie beyond the file's groups when the blocks do not fit the file.
int64_t FileGroupOf(const AnalysedDesign& design, const DataHeader& header, int64_t subject);

// The design group of a file group (within the file's groups) through the
// group translation; 0 or less means dropped.
int32_t DesignGroupOf(const AnalysedDesign& design, int64_t file_group);

// Reads every subject to the end of the file and leaves the accumulated sums
// in results (cell sums, raw error sums, NPerGroup) and the cross-products.
// Then checks that the subjects divide evenly among the groups (the
// six-line message, status 1) and that every design group got the same
// number of subjects.
void SubjectDataPass(const AnalysedDesign& design, const DataHeader& header, TextReader& data,
                     AnalysisResults& results, CrossProducts& cross_products);

#endif  // ENGINE_SUBJECT_PASS_H_
