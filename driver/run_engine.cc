// Engine runs with stale outputs removed and their outcome checked.
#include "driver/run_engine.h"

#include <cstring>

#include "driver/work_files.h"
#include "support/fatal.h"

namespace {

// Runs the engine as a child process and turns a bad outcome into an exception. RunEngine leaves
// the start error in the DriverState as well as in the outcome it returns. CheckEngineRun reads it
// from the state, so it has to be called before another run overwrites it.
constexpr const char* kDriverOption = "-trisk";

}  // namespace

ChildOutcome RunEngine(DriverState& state, const std::vector<std::string>& args,
                       const std::string& output_base) {
  // Removing both files first keeps a leftover of an earlier run from passing as this run's
  // output.
  RemoveOldOutput(output_base + ".FPR");
  RemoveOldOutput(output_base + ".FBK");
  std::string echo = "Run " + state.runner.Program();
  for (const std::string& arg : args) echo += " " + arg;
  state.trace.Line(echo);
  std::vector<std::string> full = args;
  // The option is added after the echo, so the traced command does not show it.
  full.emplace_back(kDriverOption);
  ChildOutcome outcome = state.runner.Run(full);
  state.StartError = outcome.start_error;
  state.StartErrorText = std::to_string(outcome.start_error);
  return outcome;
}

void CheckEngineRun(const DriverState& state, const ChildOutcome& outcome, std::string_view on_what,
                    std::string_view run) {
  if (state.StartError != 0) {
    // The fixed line gives only the error number; the second says what it
    // means and where anvel is looked for.
    throw ConsoleFatal({"Error " + state.StartErrorText + " encountered running anvel on " +
                            std::string(on_what) + ".",
                        "trisk could not start " + state.runner.Program() + ": " +
                            std::strerror(state.StartError) +
                            ". Put anvel beside trisk or in a directory of PATH."},
                       kStatusInputError);
  }
  // From here on the process did start, so its exit status or signal has a meaning.
  if (outcome.Succeeded()) return;
  const std::string how = outcome.exited ? "with exit status " + std::to_string(outcome.exit_status)
                                         : "by signal " + std::to_string(outcome.signal);
  throw ConsoleFatal(
      {"trisk: the run of anvel on " + std::string(run) + " ended " + how + "; trisk stops."},
      kStatusChildFailed);
}
