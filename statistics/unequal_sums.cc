// Type 3 sums of squares from group means and pooled cross-products.
#include "statistics/unequal_sums.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>

namespace anova {

namespace {

// Applies the source's within-subjects projector to a row of p values
// (factor 1 fastest): along each within factor, centred when the factor is
// in the source, replaced by its mean when not.
void ProjectRow(long double* row, const AnalysedDesign& design, int32_t source_bits) {
  const int32_t p = design.NWithinConditions;
  // The stride is the distance between neighbouring levels of factor i, the product of the levels
  // of the factors before it. With levels 2 and 3, the first pass averages pairs one apart, the
  // second triples two apart. Each pass works on the result of the one before.
  for (int32_t i = 1, stride = 1; i <= design.NWithinFactors; stride *= design.Levels[i], ++i) {
    const int32_t l = design.Levels[i];
    const bool in_source = (source_bits >> (i - 1)) & 1;
    for (int32_t block = 0; block < p; block += l * stride) {
      for (int32_t offset = block; offset < block + stride; ++offset) {
        long double sum = 0;
        for (int32_t k = 0; k < l; ++k) sum += row[offset + k * stride];
        const long double mean = sum / l;
        for (int32_t k = 0; k < l; ++k) {
          long double& x = row[offset + k * stride];
          x = in_source ? x - mean : mean;
        }
      }
    }
  }
}

}  // namespace

LongMatrix BetweenContrasts(const AnalysedDesign& design, int32_t source_bits) {
  const int32_t first = design.NWithinFactors + 1;
  int32_t rows = 1;
  for (int32_t i = first; i <= design.NFactors; ++i) {
    if ((source_bits >> (i - 1)) & 1) rows *= design.Levels[i] - 1;
  }
  LongMatrix l(rows, design.NGroups);
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t g = 0; g < design.NGroups; ++g) {
      long double weight = 1;
      // The row and group numbers are both read as mixed-radix numbers, first between factor
      // fastest: levels - 1 digits per factor of the source for the row, full levels for the
      // group.
      int32_t row_rest = r;
      int32_t group_rest = g;
      for (int32_t i = first; i <= design.NFactors; ++i) {
        const int32_t levels = design.Levels[i];
        const int32_t level = group_rest % levels;
        group_rest /= levels;
        if ((source_bits >> (i - 1)) & 1) {
          const int32_t contrast = row_rest % (levels - 1);
          row_rest /= levels - 1;
          // With 3 levels, contrast 0 weighs them 1, 0, -1 and contrast 1 weighs them 0, 1, -1.
          weight *= level == contrast ? 1 : level == levels - 1 ? -1 : 0;
        } else {
          weight /= levels;
        }
      }
      l(r, g) = weight;
    }
  }
  return l;
}

void UnequalSumsOfSquares(const AnalysedDesign& design, const SourceCatalogue& sources,
                          const UnequalTable& table, double* ss) {
  const int32_t p = design.NWithinConditions;
  const int32_t groups = design.NGroups;
  const int32_t within_bits = (1 << design.NWithinFactors) - 1;
  std::vector<long double> row(static_cast<size_t>(p));
  for (int32_t s = 1; s <= design.NExptlSources; ++s) {
    const int32_t bits = sources[s].bits;
    const LongMatrix l = BetweenContrasts(design, bits);
    const Eigen::Index h = l.rows();
    // L M P, row by row.
    LongMatrix projected(h, p);
    for (Eigen::Index r = 0; r < h; ++r) {
      const bool has_between = (bits & ~within_bits) != 0;
      for (int32_t c = 1; c <= p; ++c) {
        long double value = 0;
        // Contrast weights sum to zero over the groups, so the condition offsets removed from the
        // means cancel here. Without a between factor they would not, hence the separately kept
        // condition means below, which are already averaged over groups.
        if (has_between) {
          for (int32_t g = 1; g <= groups; ++g) {
            value += l(r, g - 1) * table.means[(g - 1) * p + c];
          }
        } else if (s == 1) {
          value = table.grand_mean;  // the Mean: P averages every condition
        } else {
          value = table.centred_condition_means[static_cast<size_t>(c)];
        }
        row[static_cast<size_t>(c - 1)] = value;
      }
      // The Mean's row is already constant across conditions and needs no averaging.
      if (s != 1) ProjectRow(row.data(), design, bits);
      for (int32_t c = 0; c < p; ++c) projected(r, c) = row[static_cast<size_t>(c)];
    }
    // This is L D^-1 L'. For two groups of 4 and 6 under the contrast 1, -1 it is 1/4 + 1/6 =
    // 0.4167; with one condition and means differing by 2, the sum of squares is 4 / 0.4167 = 9.6.
    LongMatrix q(h, h);
    for (Eigen::Index a = 0; a < h; ++a) {
      for (Eigen::Index b = 0; b < h; ++b) {
        long double sum = 0;
        for (int32_t g = 0; g < groups; ++g) {
          sum +=
              l(a, g) * l(b, g) / static_cast<long double>(table.sizes[static_cast<size_t>(g + 1)]);
        }
        q(a, b) = sum;
      }
    }
    const LongMatrix hypothesis = projected * projected.transpose();
    // The rows of L are linearly independent, so with positive group sizes q is positive definite,
    // as the Cholesky factorization requires.
    const Eigen::LLT<LongMatrix> factors(q);
    ss[s] = static_cast<double>(factors.solve(hypothesis).trace());
  }
  // Error term e: the within-subjects factors of bit set e - 1.
  for (int32_t e = 1; e <= design.NErrorTerms; ++e) {
    long double trace = 0;
    // Only the diagonal of E P is needed: each row of E is projected whole, then its own element i
    // is added.
    for (int32_t i = 1; i <= p; ++i) {
      for (int32_t j = 1; j <= p; ++j) row[static_cast<size_t>(j - 1)] = table.sscp->at(i, j);
      ProjectRow(row.data(), design, e - 1);
      trace += row[static_cast<size_t>(i - 1)];
    }
    // Parallel profiles leave an error term of exactly 0, which the pooling
    // may miss by rounding: within 1E-10 of the raw sums it is 0.
    if (trace < 0 && -trace <= 1E-10L * table.raw_size) trace = 0;
    ss[design.NExptlSources + e] = static_cast<double>(trace);
  }
}

long double PoolCrossProducts(Matrix& m, const std::vector<int64_t>& sizes, const double* means) {
  const size_t p = static_cast<size_t>(m.cols());
  long double raw_size = 0;
  for (int32_t j = 1; j <= m.rows(); ++j) {
    // The diagonal must be read before the inner loop reaches i == j and overwrites it with the
    // pooled value.
    raw_size += m.at(j, j);
    for (int32_t i = 1; i <= j; ++i) {
      long double sum = m.at(j, i);
      for (size_t g = 1; g < sizes.size(); ++g) {
        const double* mg = means + (g - 1) * p;  // mg[c], c 1-based
        sum -= static_cast<long double>(sizes[g]) * mg[j] * mg[i];
      }
      m.at(j, i) = static_cast<double>(sum);
    }
  }
  SymmetrifyMatrix(m);
  return raw_size;
}

}  // namespace anova
