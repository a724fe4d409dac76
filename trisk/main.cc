// trisk: analysis of variance for groups of unequal size by unweighted
// means, assembled from runs of the engine anvel.
#include <string>
#include <vector>

#include "base/console.h"
#include "trisk/driver_cleanup.h"
#include "trisk/engine_runner.h"
#include "trisk/trisk.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  anova::interrupt_cleanup::Install(anova::interrupt_cleanup::EndEngineAndRemoveWorkDirectory);
  anova::StdConsole console;
  anova::AnvelRunner runner(anova::FindAnvel());
  return anova::TriskMain(args, console, runner);
}
