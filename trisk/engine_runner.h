// How the driver starts the engine: a small interface, so that most of the
// driver's logic can be tested with a stand-in, and the real runner that
// starts the program anvel as a child process.
#ifndef TRISK_ENGINE_RUNNER_H_
#define TRISK_ENGINE_RUNNER_H_

#include <string>
#include <utility>
#include <vector>

#include "trisk/child_process.h"

namespace anova {

class EngineRunner {
 public:
  virtual ~EngineRunner() = default;
  // The program started, for the "Run " echo of "-debug".
  virtual std::string Program() const = 0;
  // Runs the engine with these arguments (the last is "-trisk") and waits
  // until it has ended.
  virtual ChildOutcome Run(const std::vector<std::string>& args) = 0;
};

class AnvelRunner : public EngineRunner {
 public:
  // An empty program stands for an engine that was not found: every start
  // then fails with the system's "no such file" error.
  explicit AnvelRunner(std::string program) : program_(std::move(program)) {}
  std::string Program() const override;
  ChildOutcome Run(const std::vector<std::string>& args) override;

 private:
  std::string program_;
};

// The anvel beside this program's own executable, else the first
// executable anvel in an absolute directory of PATH, else empty.
std::string FindAnvel();

}  // namespace anova

#endif  // TRISK_ENGINE_RUNNER_H_
