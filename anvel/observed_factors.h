// The factors that "--observed" declares measured rather than manipulated
// (gender, age group), found in the study's design by the names its input
// gives them, and the notes that name them in every output.
#ifndef ANVEL_OBSERVED_FACTORS_H_
#define ANVEL_OBSERVED_FACTORS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "design/analysed_design.h"

namespace anova {

// The observed factors as a set of the design's factors (factor i when bit
// i-1 is set, as a source's bits), 0 when none is named. Each name is a
// factor's name as the log file gives it or, for a CSV study
// (csv_factors: its --between and --within columns), as the CSV file's
// header does. Refuses a name that is no factor (status 1).
int32_t ObservedFactors(const AnalysedDesign& design, const std::vector<std::string>& names,
                        const std::vector<std::string>& csv_factors = {});

// The note lines that name the observed factors: none without any.
std::vector<std::string> ObservedFactorsNotes(const std::vector<std::string>& names);

}  // namespace anova

#endif  // ANVEL_OBSERVED_FACTORS_H_
