// A lock file beside a run's outputs, so that two runs never write one set
// of outputs at once. The lock is flock(2) on the file: the system lets it go
// when its holder ends, however it ends, so a file left by a run that was
// killed locks nothing. The holder deletes the file before it lets the lock
// go, and a run that takes the lock checks that the file it locked is still
// the one of that name, so that a run and a file deleted under it never make
// a second holder.
#ifndef BASE_LOCK_FILE_H_
#define BASE_LOCK_FILE_H_

#include <string>

namespace anova {

class LockFile {
 public:
  enum class State {
    kTaken,
    kHeldElsewhere,  // another process holds it
    kNotMade,        // the file could not be made or opened (the errno is lost)
  };

  // Creates or opens the file at `path` (never changing what it holds) and
  // tries to take the lock, without waiting.
  explicit LockFile(std::string path);
  // Deletes the file and lets the lock go, when it was taken.
  ~LockFile();
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  State state() const { return state_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  State state_ = State::kNotMade;
};

}  // namespace anova

#endif  // BASE_LOCK_FILE_H_
