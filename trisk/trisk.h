// One run of the driver from its command line to its report: the stages in
// their fixed order with their trace lines, the checks made before the
// first engine run, and the work directory that holds the work files.
// Fatal conditions leave as Fatal; TriskMain turns them into the exit
// status.
#ifndef TRISK_TRISK_H_
#define TRISK_TRISK_H_

#include <string>
#include <vector>

#include "base/console.h"
#include "trisk/anova_design.h"
#include "trisk/data_design.h"
#include "trisk/driver_state.h"
#include "trisk/engine_runner.h"

namespace anova {

// The two designs of the log file.
struct LGFDesigns {
  explicit LGFDesigns(const Trace& trace) : RawDesign(trace), FinalDesign(trace) {}

  DataDesign RawDesign;     // the "Data File:" section, with translations
  ANOVADesign FinalDesign;  // the "ANOVA:" section
};

// Stage 1: the log file's notes go to the notepad (echoed on the console)
// under their heading, then RawDesign and FinalDesign are read and the
// final design takes the DV names of the "Data File:" section.
LGFDesigns ReadLGFFile(DriverState& state);

// The whole run: arguments without the program name. Throws Fatal.
void RunTrisk(const std::vector<std::string>& args, Console& console, EngineRunner& runner);

// RunTrisk with every Fatal acted on; returns the exit status.
int TriskMain(const std::vector<std::string>& args, Console& console, EngineRunner& runner);

}  // namespace anova

#endif  // TRISK_TRISK_H_
