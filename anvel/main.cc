// anvel: the analysis-of-variance engine.
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "anvel/anvel.h"
#include "base/console.h"
#include "base/interrupt_cleanup.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<std::string> kalvo;
  if (const char* value = std::getenv("KALVO")) kalvo = value;
  anova::interrupt_cleanup::Install();
  // A write beyond the file-size limit then fails with EFBIG and is reported
  // as a full disk is, instead of the signal ending the run without a word
  // and leaving its temporary files.
  std::signal(SIGXFSZ, SIG_IGN);
  anova::interrupt_cleanup::OutputFiles temporary_files;
  anova::StdConsole console;
  return anova::AnvelMain(args, kalvo, console, &temporary_files);
}
