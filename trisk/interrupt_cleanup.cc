// Implementation details: the registry is static storage, written only
// while the signals are held, so the handler reads it whole; the temporary
// files' block may grow (a run writes a plot file per DV and source), and
// the handler reads it only through a pointer that is null while none is
// registered, so that it never meets the block being rebuilt or freed. Removing
// the directory's files lists them with getdents64 on the descriptor opened
// beforehand: opendir and readdir may allocate, getdents64 is the system
// call alone, and unlinkat, lseek and rmdir are async-signal-safe.
#include "trisk/interrupt_cleanup.h"

#include <dirent.h>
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

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

static_assert(sizeof(pid_t) <= sizeof(sig_atomic_t));

// A path the handler may need; empty when none is registered. A path too
// long for it could not have been opened either.
char work_directory_path[PATH_MAX];
// The temporary files' paths, each ended by a NUL, the block by one more;
// temporary_files points at it while it holds any.
std::string temporary_file_block;
const char* volatile temporary_files = nullptr;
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

extern "C" void OnSignal(int signal_number) {
  const pid_t child = child_pid;
  if (child > 0) {
    kill(child, signal_number);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (const char* path = temporary_files) {
    for (; *path != '\0'; path += std::strlen(path) + 1) unlink(path);
  }
  if (work_directory_fd >= 0) RemoveDirectory(work_directory_fd, work_directory_path);
  // The signal stays held until the handler returns; then its default
  // action ends the program.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

void Install() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // One clean-up at a time: a second signal waits for the first's.
  for (int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
  for (int signal_number : kSignals) {
    struct sigaction previous = {};
    if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(signal_number, &action, nullptr);
  }
}

Held::Held() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : kSignals) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

Held::~Held() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void SetWorkDirectory(int dir_fd, const std::string& path) {
  CopyPath(work_directory_path, path);
  work_directory_fd = work_directory_path[0] == '\0' ? -1 : dir_fd;
}

void ClearWorkDirectory() {
  work_directory_fd = -1;
  work_directory_path[0] = '\0';
}

void AddTemporaryFile(const std::string& path) {
  temporary_files = nullptr;
  if (temporary_file_block.empty()) temporary_file_block.push_back('\0');
  // The new path goes before the block's last NUL, which ends it.
  temporary_file_block.insert(temporary_file_block.size() - 1, path.c_str(), path.size() + 1);
  temporary_files = temporary_file_block.c_str();
}

void ClearTemporaryFiles() {
  temporary_files = nullptr;
  temporary_file_block.clear();
}

void SetChild(pid_t pid) { child_pid = pid; }

void ClearChild() { child_pid = 0; }

void OutputFiles::Guard(const std::function<void()>& change) {
  Held held;
  change();
}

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
