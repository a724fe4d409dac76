// Finding the engine program.
#include "trisk/engine_runner.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace anova {

namespace {

constexpr const char* kEngineProgram = "anvel";

bool IsExecutable(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindAnvel() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    std::filesystem::path beside = self.parent_path() / kEngineProgram;
    if (IsExecutable(beside)) return beside.string();
  }
  if (const char* path = std::getenv("PATH")) {
    std::string_view dirs = path;
    while (!dirs.empty()) {
      size_t colon = dirs.find(':');
      std::string_view dir = dirs.substr(0, colon);
      dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
      // An empty entry stands for the current directory; a program found
      // there is not taken, so that a file in the data directory cannot
      // pose as the engine.
      if (dir.empty() || dir == ".") continue;
      std::filesystem::path candidate = std::filesystem::path(dir) / kEngineProgram;
      if (candidate.is_absolute() && IsExecutable(candidate)) return candidate.string();
    }
  }
  return "";
}

std::string AnvelRunner::Program() const { return program_.empty() ? kEngineProgram : program_; }

ChildOutcome AnvelRunner::Run(const std::vector<std::string>& args) {
  if (program_.empty()) return ChildOutcome{.start_error = ENOENT};
  return RunChildProcess(program_, args);
}

}  // namespace anova
