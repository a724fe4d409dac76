// The built anvel run as a process: usage, status and output streams.
#include <gtest/gtest.h>

#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

const std::string kUsage =
    "USAGE:  anvel  DataFile  [LogFile  [OutFilesName]] [-jkn]\n"
    "        anvel  --csv FILE --subject COL --dv COL[,COL...] [--between COL[,...]]\n"
    "               [--within COL[,...]] [--write-study NAME] [OutFilesName]\n"
    "               (a long-format CSV study; NAME.RPT and NAME.LGF: the same study)\n"
    "              DataFile name used for LogFile & Outfiles if they are omitted.\n"
    "                         LogFile name used for Outfiles if it is omitted.\n"
    "Options, after the file names, in any letter case (the last of a pair wins):\n"
    "  +A / -A   ANOVA tables (on)\n"
    "  +M / -M   tables of means (on)\n"
    "  +S / -S   standard errors of contrasts and confidence halfwidths (off)\n"
    "  +V / -V   proportion of variance accounted for by each source (off)\n"
    "  +E / -E   Greenhouse-Geisser epsilon table (off)\n"
    "  +T / -T   sphericity tests, Huynh-Feldt epsilon and effect sizes (off)\n"
    "  +R / -R   results file OutFilesName.results.csv, all numbers as CSV (off)\n"
    "  +P / -P   plots of the means OutFilesName.DV.SOURCE.svg and the page\n"
    "            OutFilesName.html with the notes, ANOVA tables and plots (off)\n"
    "  -JKN      error mean squares scaled for jackknife (leave-one-out) values\n"
    "  -UNEQUAL  groups of unequal size, analysed exactly (type 3 sums of squares);\n"
    "            the data file holds the groups in turn and a \"* Group sizes:\" block\n"
    "  -TRISK    a child run of trisk: no closing notice, full means layout\n"
    "Environment: KALVO containing \"B-\" selects the compact means layout.\n"
    "anvel -h or --help shows this text; anvel --version shows the version.\n";

}  // namespace

TEST(AnvelProcess, WrongArgumentCountsShowTheUsageWithStatusOne) {
  ScratchDir dir;
  for (const char* args : {"", " -jkn", " a b c d"}) {
    ProcessResult r = RunInDir(dir.str(), std::string(ANVEL_PATH) + args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err, kUsage) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

TEST(AnvelProcess, HelpAndVersionSucceedOnStandardOutput) {
  ScratchDir dir;
  for (const char* asked : {" --help", " -h"}) {
    ProcessResult help = RunInDir(dir.str(), std::string(ANVEL_PATH) + asked);
    EXPECT_EQ(help.status, 0) << asked;
    EXPECT_EQ(help.out, kUsage) << asked;
    EXPECT_EQ(help.err, "") << asked;
  }
  ProcessResult version = RunInDir(dir.str(), std::string(ANVEL_PATH) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "anvel 1.0\n");
}

}  // namespace anova
