// Dimension-by-dimension translation of a subject's values.
//
// Where each value goes depends on the design only, so the walk over the
// subscripts is made once, when the translator is built, and recorded as a
// plan of moves per dimension; each subject then only follows the plan, with
// the same additions in the same order as the walk would make them.
#include "pass/subject_translation.h"

#include <algorithm>
#include <cstdlib>

#include "pass/subscripts.h"

namespace anova {

SubjectTranslator::SubjectTranslator(const AnalysedDesign& design) {
  if (!design.HasDimTranslation) return;  // the values are used as read
  const int32_t n = design.NRawDims;
  int64_t capacity = 1;
  for (int32_t d = 1; d <= n; ++d) {
    int64_t size = design.RawLevels[d];
    const DimensionTranslation& t = design.DimTranslation[d];
    if (t.kind == 2) size = std::max<int64_t>(size, t.TranslatedLevels());
    capacity *= size;
  }
  for (auto& w : work_) w.assign(static_cast<size_t>(capacity) + 1, 0.0);
  BuildPlan(design, capacity);
}

void SubjectTranslator::BuildPlan(const AnalysedDesign& design, int64_t capacity) {
  const int32_t n = design.NRawDims;
  const size_t dims = static_cast<size_t>(n) + 1;
  std::vector<int32_t> sizes(dims, 0), new_sizes(dims, 0), s(dims, 0), t(dims, 0), order(dims, 0);
  std::vector<int32_t> counts(static_cast<size_t>(capacity) + 1, 0);
  for (int32_t d = 1; d <= n; ++d) sizes[static_cast<size_t>(d)] = design.RawLevels[d];
  steps_.resize(static_cast<size_t>(n));
  for (int32_t i = 1; i <= n; ++i) {
    Step& step = steps_[static_cast<size_t>(i - 1)];
    RotateSubscripts(n, sizes.data(), new_sizes.data());
    const DimensionTranslation& record = design.DimTranslation[i];
    step.kind = record.kind;
    for (int32_t d = 1; d <= n; ++d) order[static_cast<size_t>(d)] = d;
    bool start = true;
    if (record.kind == 0) {
      while (NextSubscript(n, s.data(), sizes.data(), order.data(), start)) {
        RotateSubscripts(n, s.data(), t.data());
        step.to.push_back(CellIndex(n, t.data(), new_sizes.data()));
        step.from.push_back(CellIndex(n, s.data(), sizes.data()));
      }
    } else if (record.kind == 1) {
      step.cleared = 1;
      for (int32_t d = 1; d <= n; ++d) step.cleared *= sizes[static_cast<size_t>(d)];
      std::fill(counts.begin() + 1, counts.begin() + step.cleared + 1, 0);
      int32_t max_level = 0;
      while (NextSubscript(n, s.data(), sizes.data(), order.data(), start)) {
        const int32_t code = record.codes[static_cast<size_t>(s[1])];
        if (code == 0) continue;
        const int32_t level = std::abs(code);
        max_level = std::max(max_level, level);
        RotateSubscripts(n, s.data(), t.data());
        t[static_cast<size_t>(n)] = level;
        const int32_t k = CellIndex(n, t.data(), new_sizes.data());
        if (code > 0) ++counts[static_cast<size_t>(k)];
        step.to.push_back(code > 0 ? k : -k);
        step.from.push_back(CellIndex(n, s.data(), sizes.data()));
      }
      new_sizes[static_cast<size_t>(n)] = max_level;
      for (int32_t k = 1; k <= step.cleared; ++k) {
        if (counts[static_cast<size_t>(k)] > 0) {
          step.pooled.push_back({k, counts[static_cast<size_t>(k)]});
        }
      }
    } else {
      // Combination list: every combination of dimensions 2..n, dimension 2
      // fastest, and each translated level j.
      const int32_t levels = record.TranslatedLevels();
      new_sizes[static_cast<size_t>(n)] = levels;
      order[1] = 0;  // dimension 1 is the one being translated
      while (NextSubscript(n, s.data(), sizes.data(), order.data(), start)) {
        for (int32_t d = 2; d <= n; ++d) t[static_cast<size_t>(d - 1)] = s[static_cast<size_t>(d)];
        for (int32_t j = 1; j <= levels; ++j) {
          t[static_cast<size_t>(n)] = j;
          for (const auto& [raw_level, coefficient] : record.terms[static_cast<size_t>(j - 1)]) {
            s[1] = raw_level;
            step.from.push_back(CellIndex(n, s.data(), sizes.data()));
            step.coefficient.push_back(coefficient);
          }
          step.to.push_back(CellIndex(n, t.data(), new_sizes.data()));
          step.terms_end.push_back(static_cast<int32_t>(step.from.size()));
        }
      }
    }
    std::copy(new_sizes.begin() + 1, new_sizes.end(), sizes.begin() + 1);
  }
}

double* SubjectTranslator::Translate() {
  double* source = work_[0].data();
  double* target = work_[1].data();
  for (const Step& step : steps_) {
    const int32_t* from = step.from.data();
    const size_t moves = step.to.size();
    if (step.kind == 0) {
      for (size_t m = 0; m < moves; ++m) target[step.to[m]] = source[from[m]];
    } else if (step.kind == 1) {
      // Levels pooled by their mean (the sum, then divided by how many),
      // subtracted, or left out.
      std::fill(target + 1, target + step.cleared + 1, 0.0);
      for (size_t m = 0; m < moves; ++m) {
        const int32_t k = step.to[m];
        if (k > 0) {
          target[k] += source[from[m]];
        } else {
          target[-k] -= source[from[m]];
        }
      }
      for (const Pooled& p : step.pooled) target[p.cell] /= p.count;
    } else {
      size_t term = 0;
      for (size_t m = 0; m < moves; ++m) {
        double sum = 0;
        for (const size_t end = static_cast<size_t>(step.terms_end[m]); term < end; ++term) {
          sum += step.coefficient[term] * source[from[term]];
        }
        target[step.to[m]] = sum;
      }
    }
    std::swap(source, target);
  }
  return source;
}

}  // namespace anova
