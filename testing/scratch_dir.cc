// The directory's name carries the test's name for a reader of a leftover,
// and a unique suffix, since the test binaries run side by side and may
// hold tests of the same name.
#include "testing/scratch_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

namespace anova {

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path()) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("anova_") + info->test_suite_name() + "_" + info->name();
  // Parameterised tests have a '/' in both names.
  std::replace(name.begin(), name.end(), '/', '_');
  std::string pattern = (std::filesystem::path(testing::TempDir()) / (name + "_XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    throw std::filesystem::filesystem_error("cannot make the scratch directory", pattern,
                                            std::error_code(errno, std::generic_category()));
  }
  path_ = buffer.data();
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(path_);
}

void ScratchDir::Empty() const {
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    std::filesystem::remove_all(entry.path());
  }
}

}  // namespace anova
