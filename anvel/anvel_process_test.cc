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

// Memory runs out in two ways, each with its status: the cross-products of
// the within-subjects conditions (here 6,000 squared, 288 MB) stop the run
// with "Halting with error-code 1" (status 1); any other allocation with
// the error file (status 3, tested beside RamAbort). The guide once gave 3
// for both.
TEST(AnvelProcess, TooLittleMemoryForTheCrossProductsStopsWithStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  ScratchDir dir;
  std::string data = " 1 6000 1\n";
  for (int subject = 0; subject < 3; ++subject) {
    for (int c = 0; c < 6000; ++c) data += " " + std::to_string((subject * 7 + c) % 5) + "\n";
  }
  WriteFile(dir / "s.RPT", data);
  WriteFile(dir / "s.LGF",
            "Data File:\n0 Between Ss Factor(s)\nBy-Group: 0\n1 Within Ss Factor(s)\nCond 6000\n"
            "DVs\nScore\nANOVA:\n");
  const ProcessResult r =
      RunInDir(dir.str(), "ulimit -v 150000 && " + std::string(ANVEL_PATH) + " s");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Halting with error-code 1, because:\nnot enough RAM available.\n");
  EXPECT_EQ(ReadFile(dir / "s.FPR"), "");
  EXPECT_EQ(ReadFile(dir / "s.FER"), "");
}

}  // namespace anova
