// The built anvel run as a process: usage, status and output streams.
#include <gtest/gtest.h>

#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace {

// Starts the built program in a scratch directory and compares its exit status and both output
// streams with exact text. The same usage text serves as an error and as requested help.
const std::string kUsage =
    "USAGE:  anvel  DataFile  [LogFile  [OutFilesName]] [-jkn]\n"
    "              DataFile name used for LogFile & Outfiles if they are omitted.\n"
    "                         LogFile name used for Outfiles if it is omitted.\n";

}  // namespace

TEST(AnvelProcess, WrongArgumentCountsShowTheUsageWithStatusOne) {
  ScratchDir dir;
  // No file name, a switch alone, and four names: the usage allows one to three.
  for (const char* args : {"", " -jkn", " a b c d"}) {
    ProcessResult r = RunInDir(dir.str(), std::string(ANVEL_PATH) + args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err, kUsage) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

// Requested usage goes to standard output with status 0, unlike the error case.
TEST(AnvelProcess, HelpAndVersionSucceedOnStandardOutput) {
  ScratchDir dir;
  ProcessResult help = RunInDir(dir.str(), std::string(ANVEL_PATH) + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, kUsage);
  ProcessResult version = RunInDir(dir.str(), std::string(ANVEL_PATH) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "anvel 1.0\n");
}
