// Whether the log file's design fits the data file's header: the check made
// after both are read, before the subject pass. The data file itself is read
// by formats/data_file_reader.h.
#ifndef DESIGN_DESIGN_AGAINST_DATA_H_
#define DESIGN_DESIGN_AGAINST_DATA_H_

#include <string>

#include "design/analysed_design.h"

namespace anova {

struct DesignMismatch {
  // The error file's short description of the first mismatch: "number of
  // groups", or "number of data values per subject: " + required + " <> " +
  // supplied. Empty when the design fits.
  std::string description;
  // For standard error: which number is the design's and which the data
  // file's, and where each comes from.
  std::string explanation;
  bool empty() const { return description.empty(); }
};

// With translations, the raw values that the log file's factors describe
// must also be the values a subject of the file holds.
DesignMismatch CheckDesignAgainstData(const AnalysedDesign& design, const DataHeader& header);

// Throws the error-file Fatal with the three mismatch lines; the explanation
// is shown on standard error only.
[[noreturn]] void ReportDesignMismatch(const DesignMismatch& mismatch);

}  // namespace anova

#endif  // DESIGN_DESIGN_AGAINST_DATA_H_
