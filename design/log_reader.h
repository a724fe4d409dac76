// Reading the design log file (".LGF") into the analysed design. The file
// has two layouts, told apart by the first character after its note lines:
// "D" (either case) opens the current layout's "Data File:" section, anything
// else is the older layout. The data-file header is needed first, because
// its number of groups and of values per line size the group translation
// and the DV list.
#ifndef DESIGN_LOG_READER_H_
#define DESIGN_LOG_READER_H_

#include <string>

#include "base/console.h"
#include "design/analysed_design.h"
#include "formats/notepad.h"

namespace anova {

// Reads the whole log file, adds its leading note lines to the notepad and
// returns the analysed design with its derived counts. Throws a Fatal: an
// input/output failure when the file cannot be opened or a count line does
// not begin with an integer; a one-line console refusal (status 1) for a
// format error, a design beyond the limits or a design that does not fit
// the header. Warnings (unknown transformation names) go to console.Err.
AnalysedDesign ReadLogFile(const std::string& path, const DataHeader& header, Notepad& notepad,
                           Console& console);

// The same from text in memory; display_name stands for the file in
// messages.
AnalysedDesign ReadLogText(std::string text, const std::string& display_name,
                           const DataHeader& header, Notepad& notepad, Console& console);

}  // namespace anova

#endif  // DESIGN_LOG_READER_H_
