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

// The 95 % intervals' half-widths of source s's means for DV d, in the
// order of MarginalMeans::Of, of the kind study.Intervals says:
// - kSource: t(0.975, dfe) sqrt(MSe / n), the source's error term
//   (statistics/interval_widths.h);
// - kBetween: t(0.975, subjects - groups) times the mean's standard error
//   (the means file's se);
// - kWithin: Cousineau's normalized intervals with Morey's correction: the
//   subjects' scores less each subject's mean of the source's conditions,
//   their variance (c - m)' S (c - m) times M / (M - 1), c the mean's
//   condition weights, m their average over the source's M conditions, S
//   the within-groups covariance, and t(0.975, subjects - groups); a
//   source without a within-subjects factor has kBetween's.
// Without the covariance, kWithin and kBetween give NaN.
std::vector<double> MeanHalfWidths(const StudyResults& study, int32_t s, int32_t d);

// DV by DV, source by source (1 .. NExptlSources), each source's
// combinations in the order of MarginalMeans::Of. Without the covariance
// (SummaryModes::covariance) sd and se stay NaN.
std::vector<MeanRow> MeansRows(const StudyResults& study);

}  // namespace anova

#endif  // STATISTICS_MEANS_ROWS_H_
