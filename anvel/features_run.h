// The end of a run over many features ("--features"): the summary of every
// feature, its p values on threads, the permutations when asked for, then
// the file of their tests and the notes, put in place together. The
// reading and the pass are the CSV study's.
#ifndef ANVEL_FEATURES_RUN_H_
#define ANVEL_FEATURES_RUN_H_

#include "anvel/command_line.h"
#include "base/console.h"
#include "base/output_set.h"
#include "design/analysed_design.h"
#include "design/sources.h"
#include "formats/notepad.h"
#include "pass/subject_store.h"
#include "pass/subject_sums.h"
#include "statistics/analysis_results.h"

namespace anova {

// Limits of a run that writes no report: as many features as the design's
// arrays take, each subject's values as many as memory holds.
inline constexpr DesignLimits kFeatureLimits = {300000, 1000000000};

// Summarises the sums (equal or unequal groups, as the pass found them)
// into `results` (allocated for the design) with the p values on
// request.threads threads (0: the machine's cores); with
// request.permutations, the permutations of the subjects in `store`. Then
// writes the outputs of `outputs` (the features and notes files) and says
// on the console what was written.
void AnalyseFeatures(const AnalysedDesign& design, const SourceCatalogue& sources, SubjectSums sums,
                     bool unequal, const Notepad& notepad, const CsvCommand& request,
                     const SubjectStore& store, Console& console, AnalysisResults& results,
                     OutputSet& outputs);

}  // namespace anova

#endif  // ANVEL_FEATURES_RUN_H_
