// Engine runs with stale outputs removed and their outcome checked.
#include "trisk/run_engine.h"

#include <cstring>

#include "base/fatal.h"
#include "trisk/work_files.h"

namespace anova {

namespace {

constexpr const char* kDriverOption = "-trisk";

}  // namespace

ChildOutcome RunEngine(EngineRunner& runner, const Trace& trace,
                       const std::vector<std::string>& args, const std::string& output_base) {
  RemoveOldOutput(output_base + ".FPR");
  RemoveOldOutput(output_base + ".FBK");
  std::string echo = "Run " + runner.Program();
  for (const std::string& arg : args) echo += " " + arg;
  trace.Line(echo);
  std::vector<std::string> full = args;
  full.emplace_back(kDriverOption);
  return runner.Run(full);
}

void CheckEngineRun(const EngineRunner& runner, const ChildOutcome& outcome,
                    std::string_view on_what, std::string_view run) {
  const int StartError = outcome.start_error;
  if (StartError != 0) {
    const std::string StartErrorText = std::to_string(StartError);
    // The fixed line gives only the error number; the second says what it
    // means and where anvel is looked for.
    throw ConsoleFatal(
        {"Error " + StartErrorText + " encountered running anvel on " + std::string(on_what) + ".",
         "trisk could not start " + runner.Program() + ": " + std::strerror(StartError) +
             ". Put anvel beside trisk or in a directory of PATH."},
        kStatusInputError);
  }
  if (outcome.Succeeded()) return;
  const std::string how = outcome.exited ? "with exit status " + std::to_string(outcome.exit_status)
                                         : "by signal " + std::to_string(outcome.signal);
  throw ConsoleFatal(
      {"trisk: the run of anvel on " + std::string(run) + " ended " + how + "; trisk stops."},
      kStatusChildFailed);
}

}  // namespace anova
