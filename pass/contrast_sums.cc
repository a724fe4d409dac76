// Sums of squared marginal means over every subset of factors.
//
// For a subset, every cell is visited once in storage order and added to the
// running sum of its combination of the subset's levels; so each marginal
// mean sums its values in storage order, as a direct walk would, while the
// whole subset costs one pass over the cells.
#include "pass/contrast_sums.h"

#include <algorithm>
#include <cstddef>

namespace anova {

namespace {

// Entries of the combination table kept at most (16 MB).
constexpr int64_t kMaxCombinationTable = 1 << 22;

}  // namespace

ContrastSummer::ContrastSummer(int32_t n, const int32_t* levels)
    : n_(n), levels_(static_cast<size_t>(n) + 1), subscripts_(static_cast<size_t>(n) + 1) {
  for (int32_t i = 1; i <= n; ++i) {
    levels_[static_cast<size_t>(i)] = levels[i];
    cells_ *= levels[i];
  }
  const int32_t count = 1 << n;
  stride_.assign(static_cast<size_t>(count) * static_cast<size_t>(n + 1), 0);
  combos_.assign(static_cast<size_t>(count) + 1, 1);
  averaged_.assign(static_cast<size_t>(count) + 1, 1);
  int32_t largest = 1;
  for (int32_t s = 1; s <= count; ++s) {
    int32_t combos = 1;
    for (int32_t i = 1; i <= n; ++i) {
      if ((s - 1) & (1 << (i - 1))) {
        stride_[static_cast<size_t>(s - 1) * static_cast<size_t>(n + 1) + static_cast<size_t>(i)] =
            combos;
        combos *= levels[i];
      }
    }
    combos_[static_cast<size_t>(s)] = combos;
    averaged_[static_cast<size_t>(s)] = cells_ / combos;
    if (combos > largest) largest = combos;
  }
  marginal_.assign(static_cast<size_t>(largest), 0.0);
  if (static_cast<int64_t>(count) * cells_ <= kMaxCombinationTable) {
    combination_of_.reserve(static_cast<size_t>(count) * static_cast<size_t>(cells_));
    for (int32_t s = 1; s <= count; ++s) {
      const int32_t* stride = &stride_[static_cast<size_t>(s - 1) * static_cast<size_t>(n_ + 1)];
      for (int32_t i = 1; i <= n_; ++i) subscripts_[static_cast<size_t>(i)] = 1;
      int32_t combo = 0;
      for (int32_t c = 1; c <= cells_; ++c) {
        combination_of_.push_back(combo);
        Advance(stride, combo);
      }
    }
  }
}

void ContrastSummer::Reserve(int32_t first_size) {
  const int32_t count = 1 << n_;
  offset_.assign(static_cast<size_t>(count) + 1, 0);
  total_combos_ = 0;
  for (int32_t s = 1; s <= count; ++s) {
    offset_[static_cast<size_t>(s)] = total_combos_;
    total_combos_ += combos_[static_cast<size_t>(s)];
  }
  if (combination_of_.empty()) return;  // too large for tables: Sums per index
  place_of_.assign(static_cast<size_t>(count) * static_cast<size_t>(cells_), 0);
  for (int32_t s = 1; s <= count; ++s) {
    for (int32_t c = 0; c < cells_; ++c) {
      place_of_[static_cast<size_t>(c) * static_cast<size_t>(count) + static_cast<size_t>(s - 1)] =
          offset_[static_cast<size_t>(s)] +
          combination_of_[static_cast<size_t>(s - 1) * static_cast<size_t>(cells_) +
                          static_cast<size_t>(c)];
    }
  }
  every_.assign(static_cast<size_t>(first_size) * static_cast<size_t>(total_combos_), 0.0);
}

void ContrastSummer::SumsForEvery(int32_t first_size, const double* data, double* out) {
  const int32_t count = 1 << n_;
  if (place_of_.empty()) {
    for (int32_t f = 1; f <= first_size; ++f) {
      Sums(f, first_size, data, out + static_cast<size_t>(f - 1) * static_cast<size_t>(count));
    }
    return;
  }
  std::fill(every_.begin(), every_.end(), 0.0);
  // The empty subset (one combination: the running total) and the full one
  // (a combination per cell: the values themselves) need no scattering;
  // their sums come out as the general walk would give them, since 0 + v is
  // v and v / 1 is v. The subsets between are scattered by the table.
  const bool plain_ends = count >= 2;
  const int32_t first_middle = plain_ends ? 1 : 0;
  const int32_t end_middle = plain_ends ? count - 1 : count;
  const double* value = data + 1;
  const int32_t* place = place_of_.data();
  for (int32_t c = 0; c < cells_; ++c, value += first_size, place += count) {
    double* sums = every_.data();
    for (int32_t f = 0; f < first_size; ++f, sums += total_combos_) {
      const double v = value[f];
      for (int32_t s = first_middle; s < end_middle; ++s) sums[place[s]] += v;
    }
  }
  const double* sums = every_.data();
  for (int32_t f = 0; f < first_size; ++f, sums += total_combos_) {
    double* result = out + static_cast<size_t>(f) * static_cast<size_t>(count);
    for (int32_t s = first_middle + 1; s <= end_middle; ++s) {
      const int32_t combos = combos_[static_cast<size_t>(s)];
      const int32_t averaged = averaged_[static_cast<size_t>(s)];
      const double* marginal = sums + offset_[static_cast<size_t>(s)];
      double sum = 0;
      for (int32_t k = 0; k < combos; ++k) {
        const double mean = marginal[k] / averaged;
        sum += mean * mean;
      }
      result[s] = sum * averaged;
    }
    if (plain_ends) {
      double total = 0;
      double squares = 0;
      const double* v = data + 1 + f;
      for (int32_t c = 0; c < cells_; ++c, v += first_size) {
        total += *v;
        squares += *v * *v;
      }
      const double mean = total / cells_;
      result[1] = (0 + mean * mean) * cells_;
      result[count] = squares;
    }
  }
}

void ContrastSummer::Advance(const int32_t* stride, int32_t& combo) {
  for (int32_t i = 1; i <= n_; ++i) {
    int32_t& sub = subscripts_[static_cast<size_t>(i)];
    if (sub < levels_[static_cast<size_t>(i)]) {
      ++sub;
      combo += stride[i];
      return;
    }
    combo -= (sub - 1) * stride[i];
    sub = 1;
  }
}

void ContrastSummer::Sums(int32_t fixed_index, int32_t first_size, const double* data,
                          double* out) {
  const int32_t count = 1 << n_;
  for (int32_t s = 1; s <= count; ++s) {
    const int32_t combos = combos_[static_cast<size_t>(s)];
    const int32_t* stride = &stride_[static_cast<size_t>(s - 1) * static_cast<size_t>(n_ + 1)];
    const int32_t averaged = averaged_[static_cast<size_t>(s)];
    double* marginal = marginal_.data();
    std::fill(marginal, marginal + combos, 0.0);
    const double* value = data + fixed_index;
    if (!combination_of_.empty()) {
      const int32_t* combination =
          &combination_of_[static_cast<size_t>(s - 1) * static_cast<size_t>(cells_)];
      for (int32_t c = 0; c < cells_; ++c, value += first_size) marginal[combination[c]] += *value;
    } else {
      for (int32_t i = 1; i <= n_; ++i) subscripts_[static_cast<size_t>(i)] = 1;
      int32_t combo = 0;
      for (int32_t c = 1; c <= cells_; ++c, value += first_size) {
        marginal[combo] += *value;
        Advance(stride, combo);
      }
    }
    double sum = 0;
    for (int32_t k = 0; k < combos; ++k) {
      const double mean = marginal_[static_cast<size_t>(k)] / averaged;
      sum += mean * mean;
    }
    out[s] = sum * averaged;
  }
}

}  // namespace anova
