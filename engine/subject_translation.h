// Translation of one subject's raw values onto the design's DVs and
// within-subjects conditions: each raw dimension in turn is recoded by its
// code list (levels pooled by their mean, subtracted or dropped) or its
// combination list (weighted sums of raw levels), then rotated to the end,
// so that after every dimension the values are back in their own order.
#ifndef ENGINE_SUBJECT_TRANSLATION_H_
#define ENGINE_SUBJECT_TRANSLATION_H_

#include <cstdint>
#include <vector>

#include "design/analysed_design.h"

class SubjectTranslator {
 public:
  // Sizes the two work arrays for the design's raw dimensions; made once.
  explicit SubjectTranslator(const AnalysedDesign& design);

  // Capacity of each work array: the product over the raw dimensions of the
  // raw level count, or of the larger of it and the translated levels for a
  // combination list.
  int64_t capacity() const { return capacity_; }

  // The work array that receives a subject's raw values (1-based).
  double* raw_values() { return work_[0].data(); }

  // Translates the values in raw_values(); returns the array holding the
  // translated vector (1-based, DV fastest, then the conditions).
  // Allocates nothing.
  double* Translate();

 private:
  const AnalysedDesign& design_;
  int32_t n_;
  int64_t capacity_ = 1;
  std::vector<double> work_[2];
  std::vector<int32_t> counts_;
  std::vector<int32_t> sizes_, new_sizes_, s_, t_, order_, u_;
};

#endif  // ENGINE_SUBJECT_TRANSLATION_H_
