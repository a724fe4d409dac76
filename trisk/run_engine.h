// One run of the engine for the driver: the run's old report and backup
// files are removed first, the command is echoed under "-debug", and a run
// that cannot start or that fails stops the driver with a message naming
// the run.
#ifndef TRISK_RUN_ENGINE_H_
#define TRISK_RUN_ENGINE_H_

#include <string>
#include <string_view>
#include <vector>

#include "trisk/child_process.h"
#include "trisk/engine_runner.h"
#include "trisk/trace.h"

namespace anova {

// Removes output_base + ".FPR" and + ".FBK", then starts the engine with
// args followed by "-trisk" and waits for it. The outcome's start_error is
// the StartError of the run: the system's error number of a failed start,
// 0 after a start that worked.
ChildOutcome RunEngine(EngineRunner& runner, const Trace& trace,
                       const std::vector<std::string>& args, const std::string& output_base);

// Returns when the run succeeded. A failed start stops with "Error " +
// StartErrorText (the error number in decimal) + " encountered running
// anvel on " + on_what + "."; a run that ended with a non-zero status or a
// signal stops with status 5 and a line naming `run` (for example "single
// group 2 (zzqwr1t2)").
void CheckEngineRun(const EngineRunner& runner, const ChildOutcome& outcome,
                    std::string_view on_what, std::string_view run);

}  // namespace anova

#endif  // TRISK_RUN_ENGINE_H_
