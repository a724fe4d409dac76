// The built anvel run as a process: usage, status and output streams.
#include <gtest/gtest.h>

#include "anvel/command_line.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

// The usage text as the program prints it, a line at a time.
std::string UsageText() {
  std::string text;
  for (const std::string& line : UsageLines()) text += line + "\n";
  return text;
}

}  // namespace

TEST(AnvelProcess, WrongArgumentCountsShowTheUsageWithStatusOne) {
  ScratchDir dir;
  for (const char* args : {"", " -jkn", " a b c d"}) {
    ProcessResult r = RunInDir(dir.str(), std::string(ANVEL_PATH) + args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err, UsageText()) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

TEST(AnvelProcess, HelpAndVersionSucceedOnStandardOutput) {
  ScratchDir dir;
  for (const char* asked : {" --help", " -h"}) {
    ProcessResult help = RunInDir(dir.str(), std::string(ANVEL_PATH) + asked);
    EXPECT_EQ(help.status, 0) << asked;
    EXPECT_EQ(help.out, UsageText()) << asked;
    EXPECT_EQ(help.err, "") << asked;
  }
  ProcessResult version = RunInDir(dir.str(), std::string(ANVEL_PATH) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "anvel 1.0\n");
}

}  // namespace anova
