// The rows of the means file ("+R") and the page's means tables: every
// marginal mean of every source and DV with the scores behind it, the SD
// over subjects, its standard error and the plots' interval.
//
// A mean of source s is a contrast of the cell means: c over the
// within-subjects conditions (1 at the combination's levels of the
// source's within-subjects factors, each other factor's levels averaged)
// times w over the groups (likewise for the between-subjects factors).
// Each subject's mean of the conditions it covers is c' y, whose variance
// over subjects, pooled within the groups, is c' S c with S the summary's
// within-groups covariance (DVResults::Covariance); the mean's variance is
// c' S c times sum_g w_g^2 / n_g. For equal groups that is sd^2 over the
// subjects behind the mean; for any groups it is the standard error of
// the multivariate model's estimated marginal mean.
#ifndef STATISTICS_MEANS_ROWS_H_
#define STATISTICS_MEANS_ROWS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "formats/means_format.h"

namespace anova {

struct StudyResults;

// The study's factors in the order of the file's factor columns: the
// report's order of the source holding them all.
std::vector<int32_t> MeansFileFactors(const StudyResults& study);
// Their full names, the factor columns' headers.
std::vector<std::string> MeansFileFactorNames(const StudyResults& study);

// DV by DV, source by source (1 .. NExptlSources), each source's
// combinations in the order of MarginalMeans::Of. Without the covariance
// (SummaryModes::covariance) sd and se stay NaN.
std::vector<MeanRow> MeansRows(const StudyResults& study);

}  // namespace anova

#endif  // STATISTICS_MEANS_ROWS_H_
