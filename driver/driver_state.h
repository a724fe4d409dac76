// The state of one run of the driver, shared by its stages: the file names
// and options of the command line, the two design objects read from the log
// file, the notepad, the harmonic mean group size and the engine runner.
#ifndef DRIVER_DRIVER_STATE_H_
#define DRIVER_DRIVER_STATE_H_

#include <cstdint>
#include <string>

#include "driver/data_design.h"
#include "driver/engine_runner.h"
#include "driver/result_design.h"
#include "driver/trace.h"
#include "driver/trisk_command_line.h"
#include "support/console.h"
#include "support/notepad.h"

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
        runner(runner_in),
        RawDesign(trace),
        FinalDesign(trace) {}

  const std::string DataFileName;
  const std::string LogFileName;
  const std::string ReportFileName;
  const bool DebugMode;
  const bool JknRequested;

  // Base name of the per-group runs' log file (WriteSmallLGFFile).
  std::string SmallLGFName;
  // The system's error number of the last failed engine start; 0 after a
  // start that worked. StartErrorText is the same number as text.
  int32_t StartError = 0;
  std::string StartErrorText = "0";
  // Harmonic mean of the final group sizes (ComputeNHarmonic).
  double NHarmonic = 0;

  Console& console;
  const Trace trace;
  Notepad notepad;
  EngineRunner& runner;
  DataDesign RawDesign;      // the "Data File:" section, with translations
  ResultDesign FinalDesign;  // the "ANOVA:" section, and the final results
};

#endif  // DRIVER_DRIVER_STATE_H_
