// Whether the log file's design fits the data file's header: the check made
// after both are read, before the subject pass. The data file itself is read
// by support/data_file_reader.h.
#ifndef ENGINE_DATA_FILE_H_
#define ENGINE_DATA_FILE_H_

#include <string>

#include "design/analysed_design.h"

// Empty when the design fits the header; else a short description of the
// first mismatch ("number of groups", or "number of data values per
// subject: " + required + " <> " + supplied). With translations, the raw
// values that the log file's factors describe must also be the values a
// subject of the file holds.
std::string CheckDesignAgainstData(const AnalysedDesign& design, const DataHeader& header);

// Throws the error-file Fatal with the three mismatch lines.
[[noreturn]] void ReportDesignMismatch(const std::string& description);

#endif  // ENGINE_DATA_FILE_H_
