// The results of the unweighted-means analysis, apart from the design they
// belong to: degrees of freedom, sums of squares and p values, one column
// per DV, the line of the final table each source and DV gives, and the
// rows of the results file with their effect sizes.
#ifndef TRISK_FINAL_RESULTS_H_
#define TRISK_FINAL_RESULTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "design/study_design.h"
#include "formats/results_format.h"
#include "trisk/real_matrix.h"
#include "trisk/trace.h"

namespace anova {

// One line of the final table: source j of one DV, as ComputeLine gives it.
struct ANOVALine {
  std::string name;        // the source's name
  int32_t error_term = 0;  // the number of its error term
  int32_t df = 0;
  int32_t dfe = 0;  // the error term's df
  double ms = 0;
  double mse = 0;  // the error term's mean square
  double f = 0;
  double p = 0;  // the p value the table holds
};

struct FinalResults {
  std::vector<int32_t> SourceDF;  // source j at [j - 1]
  RealMatrix SourceSS;            // NExptlSources x NDVs
  std::vector<int32_t> ErrorDF;   // error term e at [e - 1]
  RealMatrix ErrorSS;             // NErrorTerms x NDVs
  RealMatrix PValues;             // NExptlSources x NDVs
};

// Traces "Start ALLOCATE with" the design's counts and halts, as the tables'
// allocators would, when a result table of the design's shapes (cell
// means, error and source sums, p values) could not be made. The tables
// themselves are made by the stages that fill them; the dfs' lists, one
// entry per source or error term, always fit.
void CheckResultTables(const DesignFactors& design, int32_t n_dvs, const Trace& trace);

// The functions below read the study's analysed design and its DVs.
//
// The line of source j and DV k: name, error term, degrees of freedom,
// mean squares, F and the p value that `results` holds.
ANOVALine ComputeLine(const StudyDesign& study, const FinalResults& results, int32_t j, int32_t k);
// Stops (status 4, naming the DV and the source) when a sum of squares,
// mean square or F of the final table is not a finite number: the groups'
// results pooled or scaled beyond double precision. Checked once, before
// the tests, so that no such value reaches the p values or the report.
void RequireFiniteResults(const StudyDesign& study, const FinalResults& results);
// Every source's p value for every DV, from ComputeLine's F; the p values
// `results` holds are not read.
RealMatrix ComputeTests(const StudyDesign& study, const FinalResults& results);
// The results file's rows of the final table, DV by DV in the report's
// order, the final groups holding GroupSizes subjects: every number in
// full with partial eta squared and its 90 % interval. The sphericity
// columns stay empty, as the final table has no adjusted tests, and so does
// generalized eta squared, which has no standard form for an
// unweighted-means table.
std::vector<SourceResultRow> FinalResultRows(const StudyDesign& study, const FinalResults& results,
                                             const std::vector<int32_t>& GroupSizes);

}  // namespace anova

#endif  // TRISK_FINAL_RESULTS_H_
