// Whole-file reading and writing for the tests of every folder.
#ifndef SUPPORT_TEST_FILES_H_
#define SUPPORT_TEST_FILES_H_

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

#endif  // SUPPORT_TEST_FILES_H_
