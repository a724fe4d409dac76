// The results of the unweighted-means analysis, apart from the design they
// belong to: degrees of freedom, sums of squares and p values, one column
// per DV, the line of the final table each source and DV gives, and the
// results model (statistics/analysis_results.h) that the outputs read.
#ifndef TRISK_FINAL_RESULTS_H_
#define TRISK_FINAL_RESULTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "design/analysed_design.h"
#include "design/study_design.h"
#include "statistics/analysis_results.h"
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
// The analysed design of the final table as the outputs read it: the
// "ANOVA:" section's factors over the groups' means, each DV named by its
// line's name word in full with the transformation the line's word selects
// (the plots' axes name it). Refuses, naming log_name, a design beyond the
// engine's counts, which the run on the group means would refuse.
AnalysedDesign FinalAnalysedDesign(const StudyDesign& study, const std::string& log_name);

// Fills `out` (for `design`, FinalAnalysedDesign's) with the final table:
// per DV and source the df, mean squares and sums of squares as the table
// holds them (SS = MS x df), its F (ComputeLine's) and p; beyond the table
// the F ratio itself (over a zero error mean square, +infinity) with its p,
// and partial eta squared with its 90 % interval. No adjusted test applies
// (GGEpsilon -1) and the sphericity tests and generalized eta squared stay
// NaN: an unweighted-means table has no standard form of them. The cell
// means are CellMeans' (row (g - 1) * NWithinConditions + c), when given;
// the groups are GroupSizes', and NPerGroup stays 0 so that every mean's
// scores are counted as for groups of unequal size.
void FillFinalResults(const StudyDesign& study, const FinalResults& results,
                      const RealMatrix& CellMeans, const std::vector<int32_t>& GroupSizes,
                      const AnalysedDesign& design, AnalysisResults& out);

}  // namespace anova

#endif  // TRISK_FINAL_RESULTS_H_
