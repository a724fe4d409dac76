// Builders of the Fatal error type.
#include "support/fatal.h"

#include <utility>

#include "support/console.h"
#include "support/text_utils.h"
#include "support/text_writer.h"

// The three builders fix a destination and an exit status for the message lines and leave the last
// field empty. An error-file Fatal therefore needs its error_file path set before ActOnFatal,
// which opens that path, writes the lines and returns the status to exit with.
Fatal ConsoleFatal(std::vector<std::string> lines, int status) {
  return Fatal{std::move(lines), FatalDestination::kConsole, status, {}};
}

Fatal ErrorFileFatal(std::vector<std::string> lines) {
  return Fatal{std::move(lines), FatalDestination::kErrorFile, kStatusErrorFile, {}};
}

Fatal IoFatal(const std::string& line) {
  return Fatal{{line}, FatalDestination::kConsole, kStatusIoFailure, {}};
}

int ActOnFatal(const Fatal& fatal, std::string_view program, Console& console) {
  if (fatal.destination == FatalDestination::kConsole) {
    for (const std::string& line : fatal.lines) console.Err(ForTerminal(line));
    return fatal.status;
  }
  // A Fatal thrown while writing the file goes to the console instead, and its status replaces
  // that of the first Fatal.
  try {
    TextWriter file(fatal.error_file);
    for (const std::string& line : fatal.lines) file.WriteLine(line);
    file.Commit();
  } catch (const Fatal& io) {
    for (const std::string& line : io.lines) console.Err(line);
    return io.status;
  }
  console.Err(std::string(program) + ": the run stopped; the reason is in the error file " +
              fatal.error_file + ".");
  return fatal.status;
}
