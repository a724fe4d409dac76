// Dimension-by-dimension translation of a subject's values.
#include "engine/subject_translation.h"

#include <algorithm>
#include <cstdlib>

#include "engine/subscripts.h"

// Passes a subject's values back and forth between two work arrays, one pass per raw dimension,
// with all storage allocated here. Each pass translates the dimension in position 1 and moves it
// last, so pass i meets dimension i. Capacity takes the larger level count where a combination
// list may expand a dimension: 2 raw levels and a list making 4 from 3 need 2 * 4 = 8 cells. The
// extra element serves subscripts from 1.
SubjectTranslator::SubjectTranslator(const AnalysedDesign& design)
    : design_(design), n_(design.NRawDims) {
  for (int32_t d = 1; d <= n_; ++d) {
    int64_t size = design.RawLevels[d];
    const DimensionTranslation& t = design.DimTranslation[d];
    if (t.kind == 2) size = std::max<int64_t>(size, t.TranslatedLevels());
    capacity_ *= size;
  }
  for (auto& w : work_) w.assign(static_cast<size_t>(capacity_) + 1, 0.0);
  counts_.assign(static_cast<size_t>(capacity_) + 1, 0);
  const size_t dims = static_cast<size_t>(n_) + 1;
  sizes_.assign(dims, 0);
  new_sizes_.assign(dims, 0);
  s_.assign(dims, 0);
  t_.assign(dims, 0);
  u_.assign(dims, 0);
  order_.assign(dims, 0);
}

double* SubjectTranslator::Translate() {
  const int32_t n = n_;
  int32_t* sizes = sizes_.data();
  int32_t* new_sizes = new_sizes_.data();
  int32_t* s = s_.data();
  int32_t* t = t_.data();
  int32_t* order = order_.data();
  // The previous subject left translated sizes here, so the raw ones are restored.
  for (int32_t d = 1; d <= n; ++d) sizes[d] = design_.RawLevels[d];
  double* source = work_[0].data();
  double* target = work_[1].data();
  for (int32_t i = 1; i <= n; ++i) {
    RotateSubscripts(n, sizes, new_sizes);
    const DimensionTranslation& record = design_.DimTranslation[i];
    for (int32_t d = 1; d <= n; ++d) order[d] = d;
    bool start = true;
    if (record.kind == 0) {
      while (NextSubscript(n, s, sizes, order, start)) {
        RotateSubscripts(n, s, t);
        target[CellIndex(n, t, new_sizes)] = source[CellIndex(n, s, sizes)];
      }
    } else if (record.kind == 1) {
      int64_t total = 1;
      for (int32_t d = 1; d <= n; ++d) total *= sizes[d];
      // This branch accumulates, so values left from an earlier pass or subject must be cleared
      // first.
      std::fill(target + 1, target + total + 1, 0.0);
      std::fill(counts_.begin() + 1, counts_.begin() + total + 1, 0);
      int32_t max_level = 0;
      while (NextSubscript(n, s, sizes, order, start)) {
        const int32_t code = record.codes[static_cast<size_t>(s[1])];
        if (code == 0) continue;
        const int32_t level = std::abs(code);
        max_level = std::max(max_level, level);
        RotateSubscripts(n, s, t);
        t[n] = level;
        const int32_t k = CellIndex(n, t, new_sizes);
        // Only added levels are counted, yet the whole sum is divided: codes 1, 1, -1 on values 4,
        // 6, 3 give (4 + 6 - 3) / 2 = 3.5.
        if (code > 0) {
          ++counts_[static_cast<size_t>(k)];
          target[k] += source[CellIndex(n, s, sizes)];
        } else {
          target[k] -= source[CellIndex(n, s, sizes)];
        }
      }
      // Set only after the walk, when the highest level is known; the last dimension varies
      // slowest, so its size does not affect the subscripts already used.
      new_sizes[n] = max_level;
      for (int64_t k = 1; k <= total; ++k) {
        if (counts_[static_cast<size_t>(k)] > 0) target[k] /= counts_[static_cast<size_t>(k)];
      }
    } else {
      // Combination list: every combination u of dimensions 2..n, dimension
      // 2 fastest, and each translated level j.
      const int32_t levels = record.TranslatedLevels();
      new_sizes[n] = levels;
      order[1] = 0;  // dimension 1 is the one being translated
      while (NextSubscript(n, s, sizes, order, start)) {
        for (int32_t d = 2; d <= n; ++d) t[d - 1] = s[d];
        for (int32_t j = 1; j <= levels; ++j) {
          t[n] = j;
          double sum = 0;
          // Terms (1, 1) and (3, -1) on values 4, 6, 9 give 4 - 9 = -5.
          for (const auto& [raw_level, coefficient] : record.terms[static_cast<size_t>(j - 1)]) {
            s[1] = raw_level;
            sum += coefficient * source[CellIndex(n, s, sizes)];
          }
          target[CellIndex(n, t, new_sizes)] = sum;
        }
      }
    }
    std::copy(new_sizes + 1, new_sizes + n + 1, sizes + 1);
    std::swap(source, target);
  }
  // The result is in the first array for an even number of dimensions, else the second. From two
  // dimensions on the raw values are overwritten, so they must be filled again before each call.
  return source;
}
