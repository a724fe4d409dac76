// The design of a long-format CSV study, built from the factors and DVs that
// the file's first reading found (formats/csv_study.h) rather than from log
// text: the raw design that the log file "--write-study" writes would state,
// with the same names and refusals, derived as every log file's design is.
#ifndef DESIGN_CSV_RAW_DESIGN_H_
#define DESIGN_CSV_RAW_DESIGN_H_

#include <string>

#include "design/analysed_design.h"
#include "design/raw_design.h"
#include "formats/csv_study.h"

namespace anova {

// The raw design of `csv`: its factors in the command line's order and its
// DVs, each named as DesignName gives it, cut to kMaxRawNameLength, with
// the level counts found; no translations, transformations or by-group
// order. Refuses, as the log reader would refuse CsvLogText(csv, 0) under
// design_name and at its lines, a count of factors or a factor's level
// count beyond kMaxCount and between-subjects factors that make more
// groups than csv.header could number.
RawDesign CsvRawDesign(const CsvDesign& csv, const std::string& design_name);

// The analysed design of `csv` (DeriveAnalysedDesign of its raw design over
// csv.header), with the limits every design keeps and those of `limits`.
AnalysedDesign DeriveCsvDesign(const CsvDesign& csv, const std::string& design_name,
                               const DesignLimits& limits = {});

}  // namespace anova

#endif  // DESIGN_CSV_RAW_DESIGN_H_
