// A scratch directory for one test: made fresh and empty, named after the
// test, the current directory while it lives (so files a test names by
// relative path land there) and removed with everything in it afterwards.
#ifndef TESTING_SCRATCH_DIR_H_
#define TESTING_SCRATCH_DIR_H_

#include <filesystem>
#include <string>

namespace anova {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The path of `name` inside the directory.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::string str() const { return path_.string(); }

  // Removes everything inside, for a test that runs several cases in turn.
  void Empty() const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace anova

#endif  // TESTING_SCRATCH_DIR_H_
