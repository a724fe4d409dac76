// What the stages of one run of the driver share: the file names and
// options of the command line, the console with its trace switch, the
// notepad and the engine runner. What a stage makes for a later one it
// returns instead, and the later one takes it.
#ifndef TRISK_DRIVER_STATE_H_
#define TRISK_DRIVER_STATE_H_

#include <string>
#include <string_view>

#include "base/console.h"
#include "formats/notepad.h"
#include "trisk/engine_runner.h"
#include "trisk/trace.h"
#include "trisk/trisk_command_line.h"

namespace anova {

struct DriverState {
  DriverState(Console& console_in, const TriskCommand& command, EngineRunner& runner_in)
      : DataFileName(command.DataFileName),
        LogFileName(command.LogFileName),
        ReportFileName(command.ReportFileName),
        DebugMode(command.DebugMode),
        JknRequested(command.JknRequested),
        console(console_in),
        trace(console_in, command.DebugMode),
        notepad(console_in),
        runner(runner_in) {}

  const std::string DataFileName;
  const std::string LogFileName;
  const std::string ReportFileName;
  const bool DebugMode;
  const bool JknRequested;
  // Where the work files go, ending in "/"; empty for the current
  // directory (the stage tests).
  std::string WorkDir;
  std::string WorkPath(std::string_view name) const { return WorkDir + std::string(name); }

  Console& console;
  const Trace trace;
  Notepad notepad;
  EngineRunner& runner;
};

}  // namespace anova

#endif  // TRISK_DRIVER_STATE_H_
