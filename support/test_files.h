// Whole-file reading and writing, and running a built program as a
// process, for the tests of every folder.
#ifndef SUPPORT_TEST_FILES_H_
#define SUPPORT_TEST_FILES_H_

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `command` through the shell in `dir` with no standard input.
inline ProcessResult RunInDir(const std::string& dir, const std::string& command) {
  std::string out = dir + "/.stdout", err = dir + "/.stderr";
  std::string line = "cd '" + dir + "' && " + command + " </dev/null >'" + out + "' 2>'" + err + "'";
  int raw = std::system(line.c_str());
  ProcessResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return result;
}

#endif  // SUPPORT_TEST_FILES_H_
