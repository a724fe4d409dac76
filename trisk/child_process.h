// Starting a program as a child process with an argument vector (no shell,
// so no file name can change what runs) and waiting for it to end. The
// child shares the console and the current directory.
#ifndef TRISK_CHILD_PROCESS_H_
#define TRISK_CHILD_PROCESS_H_

#include <string>
#include <vector>

namespace anova {

struct ChildOutcome {
  // The system's error number when the program could not be started; 0
  // when it started. The other fields hold only when it started.
  int start_error = 0;
  bool exited = false;  // ended by returning; otherwise by a signal
  int exit_status = 0;
  int signal = 0;

  bool Succeeded() const { return start_error == 0 && exited && exit_status == 0; }
};

// Runs `program` (a path; the PATH is not searched) with `args` after its
// own name and waits for it without a time limit.
ChildOutcome RunChildProcess(const std::string& program, const std::vector<std::string>& args);

}  // namespace anova

#endif  // TRISK_CHILD_PROCESS_H_
