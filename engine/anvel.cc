// The engine's run order.
#include "engine/anvel.h"

#include <new>

#include "engine/closing_notice.h"
#include "engine/command_line.h"
#include "support/fatal.h"
#include "support/halting.h"
#include "support/notepad.h"

namespace {

// Takes an engine command from its arguments to an exit status. RunAnvel answers help and version
// at once; otherwise it derives settings and file names and calls Run. Failures travel as Fatal
// exceptions up to AnvelMain, where ActOnFatal supplies the status.
void Run(const EngineCommand& command, const EngineFiles& files, const EngineSettings& settings,
         Console& console) {
  (void)settings;
  Notepad notepad(console);
  notepad.AddNote("**anvel OUTPUT FILE");
  notepad.AddNote("**");
  notepad.AddNote("**NOTES FROM INPUT DATA FILE " + files.DataFileName + ":");
  if (!command.options.DriverMode) ShowClosingNotice(console);
}

}  // namespace

void RunAnvel(const std::vector<std::string>& args, const std::optional<std::string>& kalvo,
              Console& console) {
  EngineCommand command = ParseEngineCommandLine(args);
  if (command.action == CommandAction::kHelp) {
    for (const std::string& line : UsageLines()) console.Out(line);
    return;
  }
  if (command.action == CommandAction::kVersion) {
    console.Out(kAnvelVersion);
    return;
  }
  const EngineSettings settings = InitialiseSettings(command.options, kalvo);
  const EngineFiles files = DeriveFileNames(command.positional);
  // This stands before Run so that a clash of names stops the command before Run starts.
  CheckOutputsSpareInputs(files);
  try {
    try {
      Run(command, files, settings, console);
    } catch (const std::bad_alloc&) {
      RamAbort();
    }
  } catch (Fatal& fatal) {
    // The file names are known here but not where the error arose. The exception is caught by
    // non-const reference, so the bare throw carries the added name on.
    if (fatal.destination == FatalDestination::kErrorFile) fatal.error_file = files.ErrorFileName();
    throw;
  }
}

int AnvelMain(const std::vector<std::string>& args, const std::optional<std::string>& kalvo,
              Console& console) {
  try {
    RunAnvel(args, kalvo, console);
  } catch (const Fatal& fatal) {
    return ActOnFatal(fatal, "anvel", console);
  }
  return kStatusSuccess;
}
