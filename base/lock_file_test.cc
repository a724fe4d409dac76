// The lock file: taken by one holder at a time, deleted when let go, and a
// file left by a holder that was killed locks nothing.
#include "base/lock_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

namespace fs = std::filesystem;

TEST(LockFile, OneHolderAtATimeAndTheFileGoesWithTheLock) {
  ScratchDir dir;
  std::optional<LockFile> first;
  first.emplace("s.lock");
  EXPECT_EQ(first->state(), LockFile::State::kTaken);
  EXPECT_TRUE(fs::exists("s.lock"));
  {
    // Another open file, as in another process: flock tells them apart.
    LockFile second("s.lock");
    EXPECT_EQ(second.state(), LockFile::State::kHeldElsewhere);
  }
  // Not the second's to delete.
  EXPECT_TRUE(fs::exists("s.lock"));
  first.reset();
  EXPECT_FALSE(fs::exists("s.lock"));
  LockFile third("s.lock");
  EXPECT_EQ(third.state(), LockFile::State::kTaken);
}

// The system lets the lock go with the process that held it, however it
// ends: a file left by a run that was killed is taken and then deleted.
TEST(LockFile, AFileLeftByAKilledHolderLocksNothing) {
  ScratchDir dir;
  const pid_t child = fork();
  if (child == 0) {
    LockFile lock("s.lock");
    // Ends without the destructor, as a killed run does.
    _exit(lock.state() == LockFile::State::kTaken ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_TRUE(fs::exists("s.lock"));
  {
    LockFile lock("s.lock");
    EXPECT_EQ(lock.state(), LockFile::State::kTaken);
  }
  EXPECT_FALSE(fs::exists("s.lock"));
}

TEST(LockFile, AFileThatCannotBeMadeIsNotTakenAndNothingChanges) {
  ScratchDir dir;
  WriteFile("target", "a file a link leads to");
  fs::create_symlink("target", "link.lock");
  const struct {
    const char* path;
    const char* why;
  } cases[] = {
      {"missing/s.lock", "a directory that does not exist"},
      {"link.lock", "a symbolic link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    {
      LockFile lock(c.path);
      EXPECT_EQ(lock.state(), LockFile::State::kNotMade);
    }
  }
  EXPECT_TRUE(fs::is_symlink("link.lock"));
  EXPECT_EQ(ReadFile("target"), "a file a link leads to");
  EXPECT_FALSE(fs::exists("missing"));
}

}  // namespace

}  // namespace anova
