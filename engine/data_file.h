// The data file (".RPT"): leading note lines, a header line with the number
// of groups, lines per subject and values per line (its first character is
// not part of it), then data lines that begin with a blank. Every line that
// does not begin with a blank is skipped wherever it stands.
#ifndef ENGINE_DATA_FILE_H_
#define ENGINE_DATA_FILE_H_

#include <string>

#include "design/analysed_design.h"
#include "support/notepad.h"
#include "support/text_reader.h"

// Reads the notes into the notepad, the three header counts, and stands at
// the first data line. Counts outside 1..32767, or more than 32767 values
// per subject, are refused (status 1) naming the file and line.
DataHeader ReadDataHeader(TextReader& file, Notepad& notepad);

// Skips the rest of the current line and every following line that does not
// begin with a blank, consuming that blank, or stops at the end of the file.
void SkipToDataLine(TextReader& file);

// Empty when the design fits the header; else a short description of the
// first mismatch ("number of groups", or "number of data values per
// subject: " + required + " <> " + supplied). With translations, the raw
// values that the log file's factors describe must also be the values a
// subject of the file holds.
std::string CheckDesignAgainstData(const AnalysedDesign& design, const DataHeader& header);

// Throws the error-file Fatal with the three mismatch lines.
[[noreturn]] void ReportDesignMismatch(const std::string& description);

#endif  // ENGINE_DATA_FILE_H_
