// Builders of the Fatal error type.
#include "base/fatal.h"

#include <utility>

#include "base/console.h"
#include "base/output_set.h"
#include "base/text_utils.h"
#include "base/text_writer.h"

namespace anova {

// Builds Fatal values and turns a caught one into error lines, an error file where asked for, and
// an exit status. ActOnFatal handles a console Fatal at once; for the other destination it tries
// the file first and then shows the same lines whatever the outcome. ErrorFileFatal leaves
// error_file empty, so the caller must set it before ActOnFatal.
Fatal ConsoleFatal(std::vector<std::string> lines, int status) {
  return Fatal{std::move(lines), FatalDestination::kConsole, status, {}, {}};
}

Fatal ErrorFileFatal(std::vector<std::string> lines, std::vector<std::string> console_only) {
  return Fatal{std::move(lines),
               FatalDestination::kErrorFile,
               kStatusErrorFile,
               {},
               std::move(console_only)};
}

Fatal IoFatal(const std::string& line) {
  return Fatal{{line}, FatalDestination::kConsole, kStatusIoFailure, {}, {}};
}

int ActOnFatal(const Fatal& fatal, std::string_view program, Console& console,
               TemporaryFileHook* hook) {
  if (fatal.destination == FatalDestination::kConsole) {
    for (const std::string& line : fatal.lines) console.Err(ForTerminal(line));
    return fatal.status;
  }
  // The reason is shown whether or not the file can be written, so that it
  // is never lost.
  std::vector<std::string> io_failure;
  // Stays the Fatal's own status unless writing fails, when it becomes that of the I/O error.
  int status = fatal.status;
  const auto write = [&] {
    try {
      TextWriter file(fatal.error_file);
      for (const std::string& line : fatal.lines) file.WriteLine(line);
      file.Commit();
    } catch (const Fatal& io) {
      // Keeping the writer's Fatal here stops it from replacing the reason still to be shown
      // below.
      io_failure = io.lines;
      status = io.status;
    }
  };
  if (hook != nullptr) {
    hook->Guard(write);
  } else {
    write();
  }
  for (const std::string& line : fatal.lines) console.Err(ForTerminal(line));
  for (const std::string& line : fatal.console_only) console.Err(ForTerminal(line));
  // After a failed write these lines take the place of the closing one, which would name a file
  // that does not hold the reason.
  if (!io_failure.empty()) {
    for (const std::string& line : io_failure) console.Err(line);
    return status;
  }
  console.Err(std::string(program) + ": the run stopped; the reason is in the error file " +
              fatal.error_file + ".");
  return status;
}

}  // namespace anova
