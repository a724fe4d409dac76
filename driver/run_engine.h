// One run of the engine for the driver: the run's old report and backup
// files are removed first, the command is echoed under "-debug", and a run
// that cannot start or that fails stops the driver with a message naming
// the run.
#ifndef DRIVER_RUN_ENGINE_H_
#define DRIVER_RUN_ENGINE_H_

#include <string>
#include <string_view>
#include <vector>

#include "driver/child_process.h"
#include "driver/driver_state.h"

// Removes output_base + ".FPR" and + ".FBK", then starts the engine with
// args followed by "-trisk" and waits for it; sets StartError and
// StartErrorText.
ChildOutcome RunEngine(DriverState& state, const std::vector<std::string>& args,
                       const std::string& output_base);

// Returns when the run succeeded. A failed start stops with "Error " +
// StartErrorText + " encountered running anvel on " + on_what + "."; a run
// that ended with a non-zero status or a signal stops with status 5 and a
// line naming `run` (for example "single group 2 (zzqwr1t2)").
void CheckEngineRun(const DriverState& state, const ChildOutcome& outcome, std::string_view on_what,
                    std::string_view run);

#endif  // DRIVER_RUN_ENGINE_H_
