// Sums of squares of a design whose groups differ in size, exactly: the
// type 3 hypotheses of the cell-means model (each between-subjects source
// a set of contrasts of the unweighted cell means, with weights 1/n), taken
// in each source's within-subjects contrast space and summed over its
// dimensions, as the univariate tests of the multivariate approach take
// them; error terms from the cross-products pooled within groups.
//
// With M the G x p table of group means by condition, L a source's
// between-subjects contrasts (sum-to-zero contrasts of its between factors
// crossed with the averages over the others), P its within-subjects
// projector (centring along its within factors, averaging along the others)
// and D the diagonal of the group sizes, the source's sum of squares is
// tr((L D^-1 L')^-1 L M P M' L') and its error term's tr(E P), E the pooled
// within-groups sums of squares and cross-products. With equal groups these
// are the ordinary sums of squares.
#ifndef STATISTICS_UNEQUAL_SUMS_H_
#define STATISTICS_UNEQUAL_SUMS_H_

#include <Eigen/Core>
#include <cstdint>
#include <vector>

#include "design/analysed_design.h"
#include "design/sources.h"
#include "pass/matrix.h"

namespace anova {

struct UnequalTable {
  std::vector<int64_t> sizes;  // [1..NGroups]
  // Per cell [1..NCells] (group g's condition c at (g - 1) p + c): the
  // group's mean, any common offset of each condition removed.
  const double* means = nullptr;
  // Per condition [1..p]: the mean over groups of the groups' means,
  // centred on its mean over conditions; and that mean itself. Together
  // they carry the offsets the cell means lost, in extended precision.
  std::vector<long double> centred_condition_means;
  long double grand_mean = 0;
  // The pooled within-groups sums of squares and cross-products, p x p,
  // both triangles, and the sum of the raw cross-products' diagonal they
  // were pooled from: the size against which an error term that comes out
  // negative by rounding alone is 0.
  const Matrix* sscp = nullptr;
  long double raw_size = 0;
};

// Fills ss[1..NEffects] (sources, then error terms) from the table, all in
// the table's units.
void UnequalSumsOfSquares(const AnalysedDesign& design, const SourceCatalogue& sources,
                          const UnequalTable& table, double* ss);

using LongMatrix = Eigen::Matrix<long double, Eigen::Dynamic, Eigen::Dynamic>;

// The between-subjects hypothesis matrix of the source with factor bits
// source_bits, h x NGroups: per between factor in the source the
// sum-to-zero contrasts e_r - e_l (r < l), per one outside it the average
// 1/l, crossed (the first between factor varies fastest over the groups, as
// the cells number them). A source without a between factor gets the one
// row of the unweighted grand mean.
LongMatrix BetweenContrasts(const AnalysedDesign& design, int32_t source_bits);

// Turns the raw cross-products (lower triangle) into the pooled
// within-groups sums of squares and cross-products: each group's
// n_g m_g m_g' removed (means as in UnequalTable), both triangles filled.
// Returns the sum of the raw diagonal.
long double PoolCrossProducts(Matrix& m, const std::vector<int64_t>& sizes, const double* means);

}  // namespace anova

#endif  // STATISTICS_UNEQUAL_SUMS_H_
