// Implementation details: the registry is static storage, written only
// while the signals are held, so the step reads it whole. Removing the
// directory's files lists them with getdents64 on the descriptor opened
// beforehand: opendir and readdir may allocate, getdents64 is the system
// call alone, and unlinkat, lseek, rmdir, kill and waitpid are
// async-signal-safe.
#include "trisk/driver_cleanup.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string>

namespace anova {

namespace interrupt_cleanup {
namespace {

static_assert(sizeof(pid_t) <= sizeof(sig_atomic_t));

// A path the step may need; empty when none is registered. A path too
// long for it could not have been opened either.
char work_directory_path[PATH_MAX];
volatile sig_atomic_t work_directory_fd = -1;
volatile sig_atomic_t child_pid = 0;

void CopyPath(char (&to)[PATH_MAX], const std::string& path) {
  if (path.size() >= sizeof to) {
    to[0] = '\0';
    return;
  }
  std::memcpy(to, path.c_str(), path.size() + 1);
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

void EndEngineAndRemoveWorkDirectory(int signal_number) {
  const pid_t child = child_pid;
  if (child > 0) {
    kill(child, signal_number);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (work_directory_fd >= 0) RemoveDirectory(work_directory_fd, work_directory_path);
}

void SetWorkDirectory(int dir_fd, const std::string& path) {
  CopyPath(work_directory_path, path);
  work_directory_fd = work_directory_path[0] == '\0' ? -1 : dir_fd;
}

void ClearWorkDirectory() {
  work_directory_fd = -1;
  work_directory_path[0] = '\0';
}

void SetChild(pid_t pid) { child_pid = pid; }

void ClearChild() { child_pid = 0; }

bool RemoveDirectory(int dir_fd, const char* path) {
  alignas(struct dirent64) static char entries[8192];
  // Each pass lists the directory from its start again, since deleting
  // entries while listing may skip some; a pass that deletes nothing ends.
  for (bool deleted = true; deleted;) {
    deleted = false;
    if (lseek(dir_fd, 0, SEEK_SET) < 0) break;
    const ssize_t size = getdents64(dir_fd, entries, sizeof entries);
    for (ssize_t at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
      at += entry->d_reclen;
      if (!IsDotOrDotDot(entry->d_name) && unlinkat(dir_fd, entry->d_name, 0) == 0) {
        deleted = true;
      }
    }
  }
  return rmdir(path) == 0 || errno == ENOENT;
}

}  // namespace interrupt_cleanup

}  // namespace anova
