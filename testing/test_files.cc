// The process's output goes through two hidden files in its directory,
// removed afterwards, so that a test sees only the files the program left.
#include "testing/test_files.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace anova {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

ProcessResult RunInDir(const std::string& dir, const std::string& command) {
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

}  // namespace anova
