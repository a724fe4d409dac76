// The driver's results file ("-results", formats/results_format.h): every
// row of the final unweighted-means table as numbers in full, with partial
// eta squared and its 90 % interval. The sphericity columns stay empty, as
// the final table has no adjusted tests, and so does generalized eta
// squared, which has no standard form for an unweighted-means table.
#ifndef TRISK_FINAL_RESULTS_FILE_H_
#define TRISK_FINAL_RESULTS_FILE_H_

#include "base/text_writer.h"
#include "trisk/anova_design.h"
#include "trisk/final_results.h"
#include "trisk/oda_int_obj.h"

namespace anova {

// Writes the whole file for `results` of `design`, whose final groups hold
// GroupSizes subjects: the header row, then one row per DV and source in
// the report's order. The caller commits it.
void WriteFinalResultsFile(TextWriter& file, const ANOVADesign& design, const FinalResults& results,
                           const ODAIntObj& GroupSizes);

}  // namespace anova

#endif  // TRISK_FINAL_RESULTS_FILE_H_
