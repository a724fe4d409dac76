// Taking and letting go of a lock file.
#include "base/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace anova {

namespace {

// Tries before giving up, each after a holder deleted the file between
// this run's opening it and locking it.
constexpr int kMaxTries = 100;

}  // namespace

LockFile::LockFile(std::string path) : path_(std::move(path)) {
  for (int tries = 0; tries < kMaxTries; ++tries) {
    // O_NOFOLLOW: the lock is never a file that a link leads to elsewhere.
    // O_CLOEXEC: a child process never holds it.
    const int fd = open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      close(fd);
      if (error == EWOULDBLOCK) state_ = State::kHeldElsewhere;
      return;
    }
    // The holder before may have deleted the file after it was opened
    // here: a lock of a deleted file locks nothing.
    struct stat locked, named;
    if (fstat(fd, &locked) == 0 && lstat(path_.c_str(), &named) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
      fd_ = fd;
      state_ = State::kTaken;
      return;
    }
    close(fd);
  }
}

LockFile::~LockFile() {
  if (fd_ < 0) return;
  // Deleted while it is held, so that no run locks it after.
  unlink(path_.c_str());
  close(fd_);
}

}  // namespace anova
