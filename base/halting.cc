// Halting and warning routines with their exact wording.
#include "base/halting.h"

#include "base/fatal.h"

namespace anova {

// Turns stop conditions into a thrown Fatal and warnings into lines on the console's error stream.
// The halting routines differ in wording and destination: RamAbort picks the error file, the
// others the console. The warning routines return, so the run goes on.
void HaltTooBig(std::string_view routine, std::string_view first_line) {
  std::vector<std::string> lines;
  // Without this test a halt with no first_line would begin with a blank line.
  if (!first_line.empty()) lines.emplace_back(first_line);
  lines.emplace_back("HALTING! -- Structure too big");
  lines.emplace_back(routine);
  throw ConsoleFatal(std::move(lines));
}

void HaltWithCode1(std::string_view reason) {
  throw ConsoleFatal({"Halting with error-code 1, because:", std::string(reason)});
}

void HaltWithCode1(std::string_view reason, std::string_view more) {
  throw ConsoleFatal(
      {"Halting with error-code 1, because:", std::string(reason), std::string(more)});
}

void RunAbort(std::string_view reason) {
  throw ConsoleFatal({"Halted by URunAbor because:", std::string(reason)});
}

void RamAbort() { throw ErrorFileFatal({"KALVO aborted due to lack of RAM."}); }

void ShowWarning(Console& console, std::string_view text) {
  console.Err("WARNING: ");
  console.Err(text);
}

void Inform(Console& console, std::string_view text) { console.Err("   " + std::string(text)); }

void ReportProblem(ProblemState& state, Console& console, int32_t code, std::string_view text) {
  // Stored before the muting test, so a caller can read the code of a silent problem; each report
  // overwrites the last.
  state.last_code = code;
  if (!state.muted) Inform(console, "Warning:  " + std::string(text));
}

}  // namespace anova
