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
#include "design/study_design.h"
#include "trisk/driver_state.h"
#include "trisk/engine_runner.h"

namespace anova {

// Stage 1: the log file's notes go to the notepad (echoed on the console)
// under their heading, then the study of its two sections is read: the
// "Data File:" section (traced as RawDesign) is counted before the
// "ANOVA:" section (FinalDesign) is read.
StudyDesign ReadLGFFile(DriverState& state);

// The whole run: arguments without the program name. Throws Fatal.
void RunTrisk(const std::vector<std::string>& args, Console& console, EngineRunner& runner);

// RunTrisk with every Fatal acted on; returns the exit status.
int TriskMain(const std::vector<std::string>& args, Console& console, EngineRunner& runner);

}  // namespace anova

#endif  // TRISK_TRISK_H_
