// Helpers for the driver's tests: a scratch directory that is also the
// current directory while a test runs, whole-file reading and writing, an
// engine runner that stands in for anvel, and running a built program as a
// process.
#ifndef DRIVER_DRIVER_TEST_UTIL_H_
#define DRIVER_DRIVER_TEST_UTIL_H_

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/engine_runner.h"
#include "support/fatal.h"

// A fresh empty directory named after the running test, made the current
// directory for the test's lifetime; removed afterwards.
class ScratchDir {
 public:
  ScratchDir() : previous_(std::filesystem::current_path()) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::path(testing::TempDir()) /
            (std::string("trisk_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Joins lines, each ended with "\n" (or "\r\n" with crlf).
inline std::string Lines(const std::vector<std::string>& lines, bool crlf = false) {
  std::string text;
  for (const std::string& line : lines) text += line + (crlf ? "\r\n" : "\n");
  return text;
}

// The whole file's lines, without their CR LF line ends.
inline std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::stringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Stands in for anvel: records every argument list, and on each run calls
// `on_run` (which may write the files a run would leave) and returns
// `outcome`.
class FakeEngineRunner : public EngineRunner {
 public:
  std::string Program() const override { return "fake-anvel"; }
  ChildOutcome Run(const std::vector<std::string>& args) override {
    runs.push_back(args);
    if (on_run) on_run(args);
    return outcome;
  }

  std::vector<std::vector<std::string>> runs;
  std::function<void(const std::vector<std::string>&)> on_run;
  ChildOutcome outcome{.start_error = 0, .exited = true, .exit_status = 0, .signal = 0};
};

// Runs `call` and returns the Fatal it throws (a failure when none).
template <class F>
Fatal CatchFatal(F&& call) {
  try {
    call();
  } catch (const Fatal& fatal) {
    return fatal;
  }
  ADD_FAILURE() << "no Fatal was thrown";
  return Fatal{};
}

struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `command` through the shell in `dir` with no standard input.
inline ProcessResult RunInDir(const std::string& dir, const std::string& command) {
  std::string out = dir + "/.stdout", err = dir + "/.stderr";
  std::string line =
      "cd '" + dir + "' && " + command + " </dev/null >'" + out + "' 2>'" + err + "'";
  int raw = std::system(line.c_str());
  ProcessResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return result;
}

#endif  // DRIVER_DRIVER_TEST_UTIL_H_
