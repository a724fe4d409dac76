// What a program leaves behind when SIGINT, SIGTERM or SIGHUP ends it:
// nothing of its own. The handler deletes the output files' temporary files
// and the lock file of their set, after a step the program may add (the driver ends its running
// engine and removes its work directory), and then ends the program by the same signal with its
// default action, so that the shell sees what ended it.
//
// The handler calls only async-signal-safe functions, on what the run
// registered beforehand: a block of the temporary files' paths and a
// fixed-size copy of the lock file's path. Registration happens with the
// signals held off (Held), so the handler never meets a half-written entry.
#ifndef BASE_INTERRUPT_CLEANUP_H_
#define BASE_INTERRUPT_CLEANUP_H_

#include <signal.h>

#include <functional>
#include <string>

#include "base/output_set.h"

namespace anova {

namespace interrupt_cleanup {

// Installs the handler for SIGINT, SIGTERM and SIGHUP, except for a signal
// that this process ignores (a run started in the background or under nohup
// goes on ignoring it). `first_step`, if any, runs in the handler before the
// files are deleted, with the signal's number; it must be async-signal-safe.
// Until Install is called, the registrations below are kept but never acted
// on.
void Install(void (*first_step)(int signal_number) = nullptr);

// Holds SIGINT, SIGTERM and SIGHUP off while it lives; one that arrives
// meanwhile is acted on when it ends.
class Held {
 public:
  Held();
  ~Held();
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  // The signal mask from before, for a child that must not inherit the
  // hold.
  const sigset_t& previous() const { return previous_; }

 private:
  sigset_t previous_;
};

// What the handler deletes. Call these with the signals held.
void AddTemporaryFile(const std::string& path);
void ClearTemporaryFiles();
// A lock file's path too long to copy is not registered; it could not have
// been made either.
void SetLockFile(const std::string& path);
void ClearLockFile();

// How a run's output set registers its temporary files and its lock file:
// every change to them, and the commit, with
// the signals held, so that a signal during the commit waits until every file is in place.
class OutputFiles final : public TemporaryFileHook {
 public:
  void Guard(const std::function<void()>& change) override;
  void Added(const std::string& temp_path) override { AddTemporaryFile(temp_path); }
  void Cleared() override { ClearTemporaryFiles(); }
  void Locked(const std::string& lock_path) override { SetLockFile(lock_path); }
  void Unlocked() override { ClearLockFile(); }
};

}  // namespace interrupt_cleanup

}  // namespace anova

#endif  // BASE_INTERRUPT_CLEANUP_H_
