// The fixed ways both programs stop on a fatal condition or report a
// warning. The halting routines throw a Fatal carrying their exact lines;
// the warning routines write on the console's error stream and return.
#ifndef BASE_HALTING_H_
#define BASE_HALTING_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/console.h"

namespace anova {

// "HALTING! -- Structure too big" and the routine name; status 1. A non-empty
// first_line is shown before them (the allocators' "Requested ..." line).
[[noreturn]] void HaltTooBig(std::string_view routine, std::string_view first_line = {});
// "Halting with error-code 1, because:" and the reason; status 1.
[[noreturn]] void HaltWithCode1(std::string_view reason);
// The same with one more line after the reason, such as the place and text
// of the input line that caused it.
[[noreturn]] void HaltWithCode1(std::string_view reason, std::string_view more);
// "Halted by URunAbor because:" and the reason; status 1.
[[noreturn]] void RunAbort(std::string_view reason);
// Exhausted memory: the single line "KALVO aborted due to lack of RAM." goes
// to the engine's error file.
[[noreturn]] void RamAbort();

// "WARNING: " on one line and the text on the next.
void ShowWarning(Console& console, std::string_view text);
// Three blanks and the text on one line.
void Inform(Console& console, std::string_view text);

// The last problem code and the muting switch read and set by the
// distribution code; one per run.
struct ProblemState {
  int32_t last_code = 0;
  bool muted = false;
};
// Stores the code; unless muted, informs "Warning:  " + text.
void ReportProblem(ProblemState& state, Console& console, int32_t code, std::string_view text);

}  // namespace anova

#endif  // BASE_HALTING_H_
