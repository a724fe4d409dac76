// What the driver's interrupt handler does before the output files'
// temporaries go (base/interrupt_cleanup.h): it ends the running engine with
// the same signal, waits for it, and deletes the run's work directory with
// everything in it.
//
// The step calls only async-signal-safe functions, on what the run
// registered beforehand: a descriptor of the directory, a fixed-size copy of
// its path and the child's process id. Registration happens with the signals
// held off (interrupt_cleanup::Held), so the step never meets a half-written
// entry.
#ifndef TRISK_DRIVER_CLEANUP_H_
#define TRISK_DRIVER_CLEANUP_H_

#include <sys/types.h>

#include <string>

#include "base/interrupt_cleanup.h"

namespace anova {

namespace interrupt_cleanup {

// The step to pass to Install: ends the registered child, then deletes the
// registered work directory.
void EndEngineAndRemoveWorkDirectory(int signal_number);

// What the step removes or ends. Call these with the signals held; each
// Set replaces its entry.
void SetWorkDirectory(int dir_fd, const std::string& path);
void ClearWorkDirectory();
// The running engine: the step sends it the signal and waits for it to
// end, so that it writes no file after the directory has been emptied.
void SetChild(pid_t pid);
void ClearChild();

// Deletes every file of the directory open as dir_fd and then the directory
// at `path` (relative to the current directory, which the driver never
// changes); true when the directory is gone. Async-signal-safe, so that the
// handler and a run that ends with an error remove the directory alike.
bool RemoveDirectory(int dir_fd, const char* path);

}  // namespace interrupt_cleanup

}  // namespace anova

#endif  // TRISK_DRIVER_CLEANUP_H_
