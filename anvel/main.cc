// anvel: the analysis-of-variance engine.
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
  anova::interrupt_cleanup::OutputFiles temporary_files;
  anova::StdConsole console;
  return anova::AnvelMain(args, kalvo, console, &temporary_files);
}
