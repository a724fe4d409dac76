// Child processes through posix_spawn, which reports a failed start (an
// exec that fails, for example on a missing program) as its own result.
// While a child runs, the interrupt handler knows its id; the id is given
// up only after the child has been reaped, and both happen with the
// signals held, so the handler never signals an id that was reaped.
#include "trisk/child_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>

#include "trisk/driver_cleanup.h"

extern char** environ;

namespace anova {

ChildOutcome RunChildProcess(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv_text;
  argv_text.reserve(args.size() + 1);
  argv_text.push_back(program);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // What the driver has written so far must stand before what the child
  // writes on the same console.
  std::fflush(nullptr);
  ChildOutcome outcome;
  pid_t pid = 0;
  {
    interrupt_cleanup::Held held;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with the signals as they were, not held.
    posix_spawnattr_setsigmask(&attributes, &held.previous());
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const int error =
        posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
      outcome.start_error = error;
      return outcome;
    }
    interrupt_cleanup::SetChild(pid);
  }
  // Waits without reaping, so that the id stays the child's until it is
  // given up below.
  siginfo_t info;
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0) {
    if (errno != EINTR) {
      outcome.start_error = errno;
      interrupt_cleanup::Held held;
      interrupt_cleanup::ClearChild();
      return outcome;
    }
  }
  int status = 0;
  {
    interrupt_cleanup::Held held;
    const pid_t reaped = waitpid(pid, &status, 0);
    interrupt_cleanup::ClearChild();
    if (reaped < 0) {
      outcome.start_error = errno;
      return outcome;
    }
  }
  if (WIFEXITED(status)) {
    outcome.exited = true;
    outcome.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  return outcome;
}

}  // namespace anova
