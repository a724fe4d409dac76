// Whole runs of the engine in process: what a user gets when the design
// does not fit the data, a transformation fails or the log file is refused,
// and that no input file and no older output is ever replaced on failure.
#include <gtest/gtest.h>

#include <filesystem>

#include "anvel/anvel.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

const char kLog[] =
    "* two groups, three conditions\n"
    "Data File:\n"
    "1 Between Ss Factor(s)\n"
    "Group 2\n"
    "By-Group: 0\n"
    "1 Within Ss Factor(s)\n"
    "Time 3\n"
    "DVs\n"
    "Score\n"
    "ANOVA:\n";

// Four subjects of three conditions, one value per line.
std::string Data(const std::string& header, const std::string& first_value = "1") {
  return "* data\n" + header + "\n " + first_value +
         "\n 2\n 3\n 2\n 2\n 4\n 3\n 4\n 4\n 5\n 6\n 9\n";
}

struct RunResult {
  int status;
  StringConsole console;
};

RunResult RunEngine(const ScratchDir& dir, std::vector<std::string> extra = {}) {
  RunResult run;
  std::vector<std::string> args = {dir / "s"};
  args.insert(args.end(), extra.begin(), extra.end());
  run.status = AnvelMain(args, std::nullopt, run.console);
  return run;
}

}  // namespace

TEST(AnvelRun, DesignThatDoesNotFitTheDataWritesTheErrorFile) {
  ScratchDir dir;
  WriteFile(dir / "s.LGF", kLog);
  WriteFile(dir / "s.RPT", Data(" 2 6 1"));  // 6 values per subject, the design needs 3
  WriteFile(dir / "s.FPR", "older report");
  RunResult run = RunEngine(dir);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(ReadFile(dir / "s.FER"),
            "FATAL ERROR DETECTED in ANOVA DESIGN\r\n"
            "ANOVA Design and (Translated) Data File\r\n"
            " do not match with respect to number of data values per subject: 3 <> 6.\r\n");
  // Standard error shows the file's lines, then which number is whose.
  EXPECT_EQ(run.console.err,
            "FATAL ERROR DETECTED in ANOVA DESIGN\n"
            "ANOVA Design and (Translated) Data File\n"
            " do not match with respect to number of data values per subject: 3 <> 6.\n"
            "The first number, 3, is the design's: 3 within-subjects condition(s) x 1 DV(s); the "
            "second, 6, is the data file's: 6 line(s) per subject x 1 value(s) per line.\n"
            "anvel: the run stopped; the reason is in the error file " +
                (dir / "s.FER") + ".\n");
  EXPECT_EQ(run.console.out, "");
  EXPECT_EQ(ReadFile(dir / "s.FPR"), "older report");
  EXPECT_FALSE(std::filesystem::exists(dir / "s.FBK"));
}

TEST(AnvelRun, GroupCountMismatchNamesTheGroups) {
  // The analysed design asks for 3 groups of a file that has 2.
  ScratchDir dir;
  WriteFile(dir / "s.LGF",
            "Data File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 0\n1 Within Ss "
            "Factor(s)\nTime 3\nDVs\nScore\nANOVA:\n1 Between Ss Factor(s)\nGroup 3\n1 Within Ss "
            "Factor(s)\nTime 3\n");
  WriteFile(dir / "s.RPT", Data(" 2 3 1"));
  RunResult run = RunEngine(dir);
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(ReadFile(dir / "s.FER").find(" do not match with respect to number of groups.\r\n"),
            std::string::npos);
  EXPECT_NE(run.console.err.find(" do not match with respect to number of groups.\n"
                                 "The design has 3 group(s), the product of its between-subjects "
                                 "factors' levels; the data file supplies 2, its header's number "
                                 "of groups.\n"),
            std::string::npos)
      << run.console.err;
}

TEST(AnvelRun, TransformationRangeErrorWritesTheErrorFile) {
  ScratchDir dir;
  std::string log = kLog;
  log.replace(log.find("Score\n"), 6, "Score LNX\n");
  WriteFile(dir / "s.LGF", log);
  WriteFile(dir / "s.RPT", Data(" 2 3 1", "0"));
  RunResult run = RunEngine(dir);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(ReadFile(dir / "s.FER"),
            "Warning! range error in log transformation.\r\n"
            "     Input value =  0.000000000000000E+000\r\n");
  EXPECT_TRUE(
      run.console.err.starts_with("Warning! range error in log transformation.\n"
                                  "     Input value =  0.000000000000000E+000\n"))
      << run.console.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "s.FPR"));
  EXPECT_FALSE(std::filesystem::exists(dir / "s.FBK"));
}

TEST(AnvelRun, RefusedLogFileWritesNothing) {
  ScratchDir dir;
  WriteFile(dir / "s.LGF", kLog);
  WriteFile(dir / "s.RPT", Data(" 3 3 1"));  // the design makes 2 groups
  RunResult run = RunEngine(dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.console.err.find("s.LGF"), std::string::npos) << run.console.err;
  EXPECT_NE(run.console.err.find("but the data file has 3"), std::string::npos) << run.console.err;
  EXPECT_EQ(std::filesystem::directory_iterator(dir.str()) == std::filesystem::directory_iterator(),
            false);
  for (const char* extension : {".FPR", ".FBK", ".FER"}) {
    EXPECT_FALSE(std::filesystem::exists(dir / ("s" + std::string(extension)))) << extension;
  }
}

TEST(AnvelRun, MissingDataFileIsAnInputOutputFailure) {
  ScratchDir dir;
  WriteFile(dir / "s.LGF", kLog);
  RunResult run = RunEngine(dir);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.console.err, "Cannot open the file " + (dir / "s.RPT") +
                                 " for reading: No such file or directory.\n");
}

TEST(AnvelRun, NeverWritesOverAnInputFile) {
  ScratchDir dir;
  WriteFile(dir / "s.LGF", kLog);
  WriteFile(dir / "s.RPT", Data(" 2 3 1"));
  StringConsole console;
  EXPECT_EQ(AnvelMain({dir / "s.RPT"}, std::nullopt, console), 1);
  EXPECT_EQ(ReadFile(dir / "s.RPT"), Data(" 2 3 1"));
  EXPECT_NE(console.err.find("would replace the data file"), std::string::npos) << console.err;
}

TEST(AnvelRun, SuccessShowsTheClosingNoticeUnlessDriven) {
  ScratchDir dir;
  WriteFile(dir / "s.LGF", kLog);
  WriteFile(dir / "s.RPT", Data(" 2 3 1"));
  RunResult plain = RunEngine(dir);
  EXPECT_EQ(plain.status, 0) << plain.console.err;
  EXPECT_NE(plain.console.out.find("anvel 1.0"), std::string::npos);
  RunResult driven = RunEngine(dir, {"-TRISK"});
  EXPECT_EQ(driven.status, 0);
  EXPECT_EQ(driven.console.out, "");
  EXPECT_TRUE(std::filesystem::exists(dir / "s.FPR"));
  EXPECT_TRUE(std::filesystem::exists(dir / "s.FBK"));
  EXPECT_FALSE(std::filesystem::exists(dir / "s.FER"));
  // No temporary file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir.str())) {
    EXPECT_EQ(entry.path().string().find(".tmp~"), std::string::npos) << entry.path();
  }
}

TEST(AnvelRun, TranslatedRawLayoutMustMatchTheValuesOfASubject) {
  // Time has 4 raw levels pooled into 2, but the file holds 2 values per
  // subject: the translated counts agree, the raw ones do not. (Found by
  // fuzzing: the values were read past the end of the work array.)
  ScratchDir dir;
  std::string log = kLog;
  log.replace(log.find("Time 3\n"), 7, "Time 4 1 1 2 2\n");
  WriteFile(dir / "s.LGF", log);
  WriteFile(dir / "s.RPT", "* data\n 2 2 1\n 1\n 2\n 3\n 4\n 5\n 6\n 7\n 9\n");
  EXPECT_EQ(RunEngine(dir).status, 3);
  EXPECT_NE(
      ReadFile(dir / "s.FER")
          .find(" do not match with respect to number of data values per subject: 4 <> 2.\r\n"),
      std::string::npos)
      << ReadFile(dir / "s.FER");
}

// Stored data files carry comments after the values of their lines; a
// check for values too many once refused them all. Only a number after the
// values is refused; text is skipped, whatever follows it.
TEST(AnvelRun, TextAfterTheValuesOfALineIsACommentThatChangesNothing) {
  const std::string plain = Data(" 2 3 1");
  std::string commented = plain;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"\n 1\n", "\n 1 end S1 2 3\n"},
           {"\n 4\n 3\n", "\n 4\ttrial 7\r\n 3 -\n"},
           {"\n 9\n", "\n 9 last line, 10 values\n"}}) {
    commented.replace(commented.find(from), from.size(), to);
  }
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"+T", "+R"}}) {
    ScratchDir dir;
    std::vector<std::string> outputs[2];
    for (int commented_run : {0, 1}) {
      dir.Empty();
      WriteFile(dir / "s.LGF", kLog);
      WriteFile(dir / "s.RPT", commented_run ? commented : plain);
      ASSERT_EQ(RunEngine(dir, options).status, 0) << ReadFile(dir / "s.FER");
      for (const char* output : {"s.FPR", "s.FBK"}) {
        outputs[commented_run].push_back(ReadFile(dir / output));
      }
    }
    EXPECT_EQ(outputs[1], outputs[0]);
  }
}

}  // namespace anova
