// Cell reduction: the sums of squared marginal means of every subset of the
// factors, from which the summary forms sums of squares by
// inclusion-exclusion. The same routine serves each subject's centred
// values (within-subjects factors: the error-term sums) and the centred cell
// means (all factors: the source sums).
#ifndef PASS_CONTRAST_SUMS_H_
#define PASS_CONTRAST_SUMS_H_

#include <cstdint>
#include <vector>

namespace anova {

// Sums for an array over n + 1 dimensions (first_size, levels[1..n]) with
// the first dimension held at one index. Made once; Sums allocates nothing.
class ContrastSummer {
 public:
  // levels is 1-based; n may be 0.
  ContrastSummer(int32_t n, const int32_t* levels);

  // out[s] for s = 1..2^n: the sum over the combinations of the levels of
  // subset s-1 (lowest factor fastest) of the squared marginal mean over the
  // other factors, times the number of cells averaged. Each marginal mean
  // sums its values in storage order into a double. data and out are
  // 1-based; data[(c - 1) * first_size + fixed_index] is cell c.
  void Sums(int32_t fixed_index, int32_t first_size, const double* data, double* out);

  // The same sums for every index of the first dimension at once:
  // out[(f - 1) * 2^n + s] for f = 1..first_size. Each marginal mean adds
  // its values in the same order as Sums; walking the cells once for all
  // indexes and subsets only lets independent sums proceed side by side.
  // Call Reserve(first_size) once before; allocates nothing afterwards.
  void Reserve(int32_t first_size);
  void SumsForEvery(int32_t first_size, const double* data, double* out);

 private:
  // Moves the odometer to the next cell and the combination index with it.
  void Advance(const int32_t* stride, int32_t& combo);

  int32_t n_;
  int32_t cells_ = 1;
  std::vector<int32_t> levels_;      // [1..n]
  std::vector<int32_t> stride_;      // per subset: combination stride of each factor, 0 if out
  std::vector<int32_t> combos_;      // per subset: number of combinations
  std::vector<int32_t> averaged_;    // per subset: cells behind each marginal mean
  std::vector<int32_t> subscripts_;  // odometer scratch
  std::vector<double> marginal_;     // scratch sums per combination
  // Per subset, the combination of every cell (subset-major), when that
  // table is small enough to keep; otherwise the odometer finds them.
  std::vector<int32_t> combination_of_;
  // Cell-major: for every cell, the place of its sum for each subset in a
  // buffer holding all subsets' combinations one after the other.
  std::vector<int32_t> place_of_;
  std::vector<int32_t> offset_;  // per subset: where its combinations start
  int32_t total_combos_ = 0;
  std::vector<double> every_;  // first_size x total_combos_ sums
};

}  // namespace anova

#endif  // PASS_CONTRAST_SUMS_H_
