// Implementation details: the registry is static storage, written only
// while the signals are held, so the handler reads it whole; the temporary
// files' block may grow (a run writes a plot file per DV and source), and
// the handler reads it only through a pointer that is null while none is
// registered, so that it never meets the block being rebuilt or freed.
// The lock file goes last, while this process still holds its lock, as at
// the end of a run. unlink, signal and raise are async-signal-safe.
#include "base/interrupt_cleanup.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <string>

namespace anova {

namespace interrupt_cleanup {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Set once, before the handler is installed.
void (*program_step)(int) = nullptr;
// The temporary files' paths, each ended by a NUL, the block by one more;
// temporary_files points at it while it holds any.
std::string temporary_file_block;
const char* volatile temporary_files = nullptr;
// Empty when none is registered.
char lock_file_path[PATH_MAX];

extern "C" void OnSignal(int signal_number) {
  if (program_step != nullptr) program_step(signal_number);
  if (const char* path = temporary_files) {
    for (; *path != '\0'; path += std::strlen(path) + 1) unlink(path);
  }
  if (lock_file_path[0] != '\0') unlink(lock_file_path);
  // The signal stays held until the handler returns; then its default
  // action ends the program.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

void Install(void (*first_step)(int signal_number)) {
  program_step = first_step;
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

void SetLockFile(const std::string& path) {
  if (path.size() >= sizeof lock_file_path) {
    lock_file_path[0] = '\0';
    return;
  }
  std::memcpy(lock_file_path, path.c_str(), path.size() + 1);
}

void ClearLockFile() { lock_file_path[0] = '\0'; }

void OutputFiles::Guard(const std::function<void()>& change) {
  Held held;
  change();
}

}  // namespace interrupt_cleanup

}  // namespace anova
