// Translation of one subject's raw values onto the design's DVs and
// within-subjects conditions: each raw dimension in turn is recoded by its
// code list (levels pooled by their mean, subtracted or dropped) or its
// combination list (weighted sums of raw levels), then rotated to the end,
// so that after every dimension the values are back in their own order.
#ifndef PASS_SUBJECT_TRANSLATION_H_
#define PASS_SUBJECT_TRANSLATION_H_

#include <cstdint>
#include <vector>

#include "design/analysed_design.h"

namespace anova {

class SubjectTranslator {
 public:
  // Sizes the two work arrays for the design's raw dimensions and plans
  // every dimension's moves, once; a design without translations gets
  // neither and must not be translated.
  explicit SubjectTranslator(const AnalysedDesign& design);

  // The work array that receives a subject's raw values (1-based).
  double* raw_values() { return work_[0].data(); }

  // Translates the values in raw_values(); returns the array holding the
  // translated vector (1-based, DV fastest, then the conditions).
  // Allocates nothing.
  double* Translate();

 private:
  struct Pooled {
    int32_t cell;
    int32_t count;  // raw levels pooled into the cell
  };
  // One dimension's moves, in the order the walk over the subscripts makes
  // them. Cells are 1-based indexes into the work arrays.
  struct Step {
    int32_t kind = 0;
    // Kind 0: target[to[m]] = source[from[m]].
    // Kind 1: the first `cleared` target cells are set to 0, then
    //   target[to[m]] += source[from[m]] (to[m] < 0: target[-to[m]] -=),
    //   then each pooled cell is divided by its count.
    // Kind 2: target[to[m]] = 0 + the sum, in order, of
    //   coefficient[j] * source[from[j]] for j from terms_end[m - 1] (or 0)
    //   up to terms_end[m].
    std::vector<int32_t> from;
    std::vector<int32_t> to;
    int64_t cleared = 0;
    std::vector<Pooled> pooled;
    std::vector<double> coefficient;
    std::vector<int32_t> terms_end;
  };
  void BuildPlan(const AnalysedDesign& design, int64_t capacity);

  std::vector<double> work_[2];
  std::vector<Step> steps_;  // one per raw dimension
};

}  // namespace anova

#endif  // PASS_SUBJECT_TRANSLATION_H_
