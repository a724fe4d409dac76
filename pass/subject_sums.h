// What the pass over the subjects accumulates and hands to the summary: per
// DV the sums of every cell over its subjects, the raw sums of the error
// terms and the cross-products of the within-subjects conditions, and the
// number of subjects in each group. Nothing here is a result yet.
//
// Every sum is taken of deviations, not of the values themselves: each
// value first loses a provisional value of its DV and condition (those of
// the first analysed subject) and is then scaled by a power of two that
// brings the DV's provisional values near 1. Squares of values with a large
// common offset thus keep the digits that carry the data, and squares of
// values near the ends of the double range neither overflow nor underflow;
// the power of two loses nothing. The summary adds the provisional values
// back where a result depends on them (the Mean and the purely
// within-subjects sources) and undoes the scale; the cell means come from
// sums of the values themselves. Accuracy: a sum of
// squares keeps close to the full precision of the deviations, so data
// whose common offset is k times their spread lose only the digits that
// the data file's doubles themselves cannot hold (about 1E-16 k of the
// spread); raw sums of squares lost 1E-16 k^2, all of it beyond k = 10^8.
#ifndef PASS_SUBJECT_SUMS_H_
#define PASS_SUBJECT_SUMS_H_

#include <cstdint>
#include <vector>

#include "design/analysed_design.h"
#include "pass/matrix.h"

namespace anova {

// Per-DV cross-product matrices of the within-subjects conditions.
using CrossProducts = std::vector<Matrix>;  // [0..NDVs-1]

struct SubjectSums {
  SubjectSums() = default;
  // Zeroed sums for the design.
  explicit SubjectSums(const AnalysedDesign& design);

  // The 1-based arrays of DV d (from 1).
  double* CellSums(int32_t d) { return cells[static_cast<size_t>(d - 1)].data(); }
  double* ErrorSums(int32_t d) { return errors[static_cast<size_t>(d - 1)].data(); }
  const double* CellSums(int32_t d) const { return cells[static_cast<size_t>(d - 1)].data(); }
  const double* ErrorSums(int32_t d) const { return errors[static_cast<size_t>(d - 1)].data(); }

  int32_t NPerGroup = 0;  // subjects in design group 1 (the pass checks the others)
  // Subjects in each design group [1..NGroups]; they differ only in the
  // mode for unequal groups.
  std::vector<int64_t> group_sizes;
  int64_t subjects = 0;  // subjects read, those of groups left out included
  // Per DV [1..NCells]: each cell's deviations summed over its group's
  // subjects.
  std::vector<std::vector<double>> cells;
  // Each cell's values themselves summed, for the cell means, which must
  // not pass through a deviation (a cell of 1.5 beside a provisional value
  // of 1E17 keeps its 1.5); laid out as a subject's values, group by group:
  // [(cell - 1) * NDVs + d] (1-based).
  std::vector<double> value_sums;
  // Per DV [1..NErrorTerms]: each subject's values centred on the subject's
  // own mean, summed as squared marginal means over the error term's
  // factors; term 1 also gets the subject's mean squared times the
  // conditions. The summary removes the lower-order effects from them.
  std::vector<std::vector<double>> errors;
  CrossProducts cross_products;  // the lower triangles, of the deviations
  // The provisional values, laid out as a subject's values after
  // translation: [(c - 1) * NDVs + d] for condition c and DV d (1-based).
  std::vector<double> provisional;
  // Per DV [1..NDVs]: the deviations are the values' distances from the
  // provisional ones times 2^-scale_exponent[d].
  std::vector<int> scale_exponent;

  double ValueSum(int32_t cell, int32_t d, int32_t n_dvs) const {
    return value_sums[static_cast<size_t>((cell - 1) * n_dvs + d)];
  }
  double Provisional(int32_t condition, int32_t d, int32_t n_dvs) const {
    return provisional[static_cast<size_t>((condition - 1) * n_dvs + d)];
  }
};

}  // namespace anova

#endif  // PASS_SUBJECT_SUMS_H_
