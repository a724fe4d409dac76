// Starting real processes: the built anvel, a program that does not exist,
// and a child that ends by a signal.
#include "trisk/engine_runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "testing/scratch_dir.h"
#include "testing/test_files.h"
#include "trisk/child_process.h"

namespace anova {

namespace {

TEST(EngineRunner, TheRealAnvelRunsAndItsExitStatusIsSeen) {
  ScratchDir dir;
  AnvelRunner runner(ANVEL_PATH);
  EXPECT_EQ(runner.Program(), ANVEL_PATH);
  // Without positional arguments anvel shows its usage and ends with 1.
  ChildOutcome outcome = runner.Run({"-trisk"});
  EXPECT_EQ(outcome.start_error, 0);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_FALSE(outcome.Succeeded());
  outcome = runner.Run({"--version"});
  EXPECT_TRUE(outcome.Succeeded());
}

TEST(EngineRunner, AProgramThatDoesNotExistFailsToStart) {
  ChildOutcome outcome = AnvelRunner("/nonexistent/anvel").Run({"study", "-trisk"});
  EXPECT_EQ(outcome.start_error, ENOENT);
  EXPECT_FALSE(outcome.Succeeded());
  // An engine that was not found at all fails the same way, and is named
  // plainly in the "-debug" echo.
  AnvelRunner missing("");
  EXPECT_EQ(missing.Run({"study", "-trisk"}).start_error, ENOENT);
  EXPECT_EQ(missing.Program(), "anvel");
}

TEST(EngineRunner, AChildEndedByASignalIsNoSuccess) {
  ChildOutcome outcome = RunChildProcess("/bin/sh", {"-c", "kill -9 $$"});
  EXPECT_EQ(outcome.start_error, 0);
  EXPECT_FALSE(outcome.exited);
  EXPECT_EQ(outcome.signal, SIGKILL);
  EXPECT_FALSE(outcome.Succeeded());
}

TEST(EngineRunner, ArgumentsReachTheChildUnchangedWithoutAShell) {
  ScratchDir dir;
  // A name with blanks and shell characters is one argument, never a command.
  ChildOutcome outcome =
      RunChildProcess("/bin/sh", {"-c", "printf '%s' \"$1\" > out.txt", "sh", "a b; rm -rf x"});
  EXPECT_TRUE(outcome.Succeeded());
  EXPECT_EQ(ReadFile("out.txt"), "a b; rm -rf x");
}

}  // namespace

}  // namespace anova
