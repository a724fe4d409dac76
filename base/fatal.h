// The one error type of both programs. Library code never ends the process:
// a fatal condition is thrown as a Fatal that carries the exact lines to
// show, where they go (console or the engine's error file) and the exit
// status; only the programs' main files act on it.
#ifndef BASE_FATAL_H_
#define BASE_FATAL_H_

#include <string>
#include <string_view>
#include <vector>

namespace anova {

// Exit statuses shared by both programs (listed in the README).
constexpr int kStatusSuccess = 0;
constexpr int kStatusConsoleFatal = 1;  // usage, format, limits, equal-N, zero df
constexpr int kStatusIoFailure = 2;     // a file cannot be opened, read or written
constexpr int kStatusErrorFile = 3;     // the condition was written to the ".FER" file
constexpr int kStatusInputError = 4;    // the driver stopped on an error in its input
constexpr int kStatusChildFailed = 5;   // the driver's run of the engine failed

enum class FatalDestination { kConsole, kErrorFile };

struct Fatal {
  std::vector<std::string> lines;
  FatalDestination destination = FatalDestination::kConsole;
  int status = kStatusConsoleFatal;
  // For kErrorFile: the file the lines go to, filled in by the program's top
  // level, which knows the output name.
  std::string error_file;
  // For kErrorFile: lines for standard error only, after the error file's
  // own, where the file's fixed wording leaves something unsaid.
  std::vector<std::string> console_only;
};

// Builders for the three kinds the programs raise.
Fatal ConsoleFatal(std::vector<std::string> lines, int status = kStatusConsoleFatal);
Fatal ErrorFileFatal(std::vector<std::string> lines, std::vector<std::string> console_only = {});
Fatal IoFatal(const std::string& line);

class Console;
class TemporaryFileHook;
// What a program's main does with a Fatal: console lines go to standard
// error; error-file lines are written to their file (created afresh) and
// shown on standard error too, followed by the console_only lines and one
// line that names the file. The error file is written inside the hook's
// Guard, if there is a hook (base/output_set.h), so that a signal never
// ends the run while its temporary file stands. Returns the exit status.
int ActOnFatal(const Fatal& fatal, std::string_view program, Console& console,
               TemporaryFileHook* hook = nullptr);

}  // namespace anova

#endif  // BASE_FATAL_H_
