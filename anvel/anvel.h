// One complete run of the engine, from the command line to the output
// files, in its fixed order of steps. Fatal conditions are thrown as Fatal;
// those meant for the error file carry its name when they leave RunAnvel.
#ifndef ANVEL_ANVEL_H_
#define ANVEL_ANVEL_H_

#include <optional>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/output_set.h"

namespace anova {

// args: the command-line arguments without the program name; kalvo: the
// value of the "KALVO" environment variable when it is set; temporary_files:
// what the program's interrupt handler is told of the output set's files
// (base/interrupt_cleanup.h), if anything.
void RunAnvel(const std::vector<std::string>& args, const std::optional<std::string>& kalvo,
              Console& console, TemporaryFileHook* temporary_files = nullptr);

// RunAnvel with every Fatal acted on; returns the exit status.
int AnvelMain(const std::vector<std::string>& args, const std::optional<std::string>& kalvo,
              Console& console, TemporaryFileHook* temporary_files = nullptr);

}  // namespace anova

#endif  // ANVEL_ANVEL_H_
