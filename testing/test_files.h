// Whole-file reading and writing, and running a built program as a
// process, for the tests of every folder.
#ifndef TESTING_TEST_FILES_H_
#define TESTING_TEST_FILES_H_

#include <string>

namespace anova {

// The bytes of the file at `path`; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Replaces the file at `path` by `text`, byte for byte.
void WriteFile(const std::string& path, const std::string& text);

struct ProcessResult {
  int status = -1;  // the exit status; -1 when the process did not exit
  std::string out;
  std::string err;
};

// Runs `command` through the shell in `dir` with no standard input.
ProcessResult RunInDir(const std::string& dir, const std::string& command);

}  // namespace anova

#endif  // TESTING_TEST_FILES_H_
