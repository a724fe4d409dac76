// What trisk leaves behind when SIGINT, SIGTERM or SIGHUP ends it: nothing.
// The handler ends the running engine, deletes the run's work directory with
// everything in it and the output files' temporary files, and then ends the
// program by the same signal with its default action, so that the shell
// sees what ended it.
//
// The handler calls only async-signal-safe functions, on what the run
// registered beforehand: a descriptor of the directory, a fixed-size copy
// of its path, a block of the temporary files' paths and the child's process id. Registration
// happens with the signals held off (Held), so the handler never meets a half-written entry.
#ifndef TRISK_INTERRUPT_CLEANUP_H_
#define TRISK_INTERRUPT_CLEANUP_H_

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <string>

#include "base/output_set.h"

namespace anova {

namespace interrupt_cleanup {

// Installs the handler for SIGINT, SIGTERM and SIGHUP, except for a signal
// that this process ignores (a run started in the background or under nohup
// goes on ignoring it). Until it is called, the registrations below are
// kept but never acted on.
void Install();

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

// What the handler removes or ends. Call these with the signals held; each
// Set replaces its entry.
void SetWorkDirectory(int dir_fd, const std::string& path);
void ClearWorkDirectory();
// The output files under their temporary names: the report and, under
// "-results", the results file, under "-plots" the page and the plots.
void AddTemporaryFile(const std::string& path);
void ClearTemporaryFiles();
// The running engine: the handler sends it the signal and waits for it to
// end, so that it writes no file after the directory has been emptied.
void SetChild(pid_t pid);
void ClearChild();

// Deletes every file of the directory open as dir_fd and then the directory
// at `path` (relative to the current directory, which the driver never
// changes); true when the directory is gone. Async-signal-safe, so that the
// handler and a run that ends with an error remove the directory alike.
bool RemoveDirectory(int dir_fd, const char* path);

// How the run's output set registers its temporary files: every change to
// them, and the commit, with the signals held.
class OutputFiles final : public TemporaryFileHook {
 public:
  void Guard(const std::function<void()>& change) override;
  void Added(const std::string& temp_path) override { AddTemporaryFile(temp_path); }
  void Cleared() override { ClearTemporaryFiles(); }
};

}  // namespace interrupt_cleanup

}  // namespace anova

#endif  // TRISK_INTERRUPT_CLEANUP_H_
