// The older layout of the log file: one item per line (flag lines that count
// by their first character, integer lines, name lines), stating the analysed
// design directly, with optional transformations at the raw and final stage,
// a group translation and raw dimensions translated by code or combination
// lists.
#ifndef DESIGN_OLDER_LOG_LAYOUT_H_
#define DESIGN_OLDER_LOG_LAYOUT_H_

#include "design/analysed_design.h"
#include "design/log_input.h"

namespace anova {

// Reads from the line after the layout's first line to the last item and
// returns the design with its derived counts. The factors are taken as
// listed, factor NFactors first; each needs at least 2 levels.
AnalysedDesign ReadOlderLayout(LogInput& input, const DataHeader& header);

}  // namespace anova

#endif  // DESIGN_OLDER_LOG_LAYOUT_H_
