// The driver's command line: positional names with default extensions, the
// options at the end in their fixed order, the usage lines and the checks
// that keep input files safe.
#include "trisk/trisk_command_line.h"

#include <gtest/gtest.h>

#include "testing/catch_fatal.h"
#include "testing/scratch_dir.h"

namespace anova {

namespace {

TEST(TriskCommandLine, NamesAndOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string data, log, report;
    bool debug, jkn;
    std::string results = "";  // the results file's name under -results
    std::string page = "";     // the page's name under -plots
  };
  const Case cases[] = {
      {{"exp"}, "exp.RPT", "exp.LGF", "exp.FPR", false, false},
      {{"exp", "design"}, "exp.RPT", "design.LGF", "design.FPR", false, false},
      {{"exp", "design", "out"}, "exp.RPT", "design.LGF", "out.FPR", false, false},
      {{"exp", "design", "-jkn", "-debug"}, "exp.RPT", "design.LGF", "design.FPR", true, true},
      // Out of order, -debug stays positional and becomes the log file.
      {{"exp", "-debug", "-jkn"}, "exp.RPT", "-debug.LGF", "-debug.FPR", false, true},
      {{"exp", "-nodebug"}, "exp.RPT", "exp.LGF", "exp.FPR", false, false},
      {{"exp", "-debug", "-nodebug"}, "exp.RPT", "exp.LGF", "exp.FPR", true, false},
      {{"exp", "-jkn", "-debug", "-nodebug"}, "exp.RPT", "exp.LGF", "exp.FPR", true, true},
      // Options compare whole and case-sensitive.
      {{"exp", "design", "-JKN"}, "exp.RPT", "design.LGF", "-JKN.FPR", false, false},
      {{"study."}, "study.RPT", "study.LGF", "study.FPR", false, false},
      {{"data.txt", "design", "out"}, "data.txt", "design.LGF", "out.FPR", false, false},
      {{"dir.old/study"},
       "dir.old/study.RPT",
       "dir.old/study.LGF",
       "dir.old/study.FPR",
       false,
       false},
      // -results is taken first from the end; the results file is named
      // after the output name as given, like the engine's.
      {{"exp", "-results"}, "exp.RPT", "exp.LGF", "exp.FPR", false, false, "exp.results.csv"},
      {{"exp", "design", "out.txt", "-jkn", "-debug", "-nodebug", "-results"},
       "exp.RPT",
       "design.LGF",
       "out.txt",
       true,
       true,
       "out.txt.results.csv"},
      {{"exp", "-results", "-debug"}, "exp.RPT", "-results.LGF", "-results.FPR", true, false},
      {{"exp", "-Results"}, "exp.RPT", "-Results.LGF", "-Results.FPR", false, false},
      // -plots comes after -results; the page, like the plots, is named
      // after the output name as given.
      {{"exp", "-plots"}, "exp.RPT", "exp.LGF", "exp.FPR", false, false, "", "exp.html"},
      {{"exp", "design", "out.txt", "-jkn", "-results", "-plots"},
       "exp.RPT",
       "design.LGF",
       "out.txt",
       false,
       true,
       "out.txt.results.csv",
       "out.txt.html"},
      {{"exp", "-plots", "-results"},
       "exp.RPT",
       "-plots.LGF",
       "-plots.FPR",
       false,
       false,
       "-plots.results.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TriskCommand command = ParseTriskCommandLine(c.args);
    EXPECT_EQ(command.DataFileName, c.data);
    EXPECT_EQ(command.LogFileName, c.log);
    EXPECT_EQ(command.ReportFileName, c.report);
    EXPECT_EQ(command.DebugMode, c.debug);
    EXPECT_EQ(command.JknRequested, c.jkn);
    EXPECT_EQ(command.ResultsRequested, !c.results.empty());
    if (!c.results.empty()) {
      EXPECT_EQ(command.ResultsFileName, c.results);
    }
    EXPECT_EQ(command.PlotsRequested, !c.page.empty());
    if (!c.page.empty()) {
      EXPECT_EQ(command.PageFileName, c.page);
      EXPECT_EQ(command.OutFilesName + ".html", c.page);
    }
  }
}

TEST(TriskCommandLine, WrongArgumentCountsGiveTheUsageWithStatusOne) {
  const std::vector<std::vector<std::string>> cases = {{},
                                                       {"-jkn"},
                                                       {"-jkn", "-debug", "-nodebug"},
                                                       {"a", "b", "c", "d"},
                                                       {"a", "b", "c", "d", "-debug"}};
  for (const auto& args : cases) {
    Fatal fatal = CatchFatal([&] { ParseTriskCommandLine(args); });
    EXPECT_EQ(fatal.lines, TriskUsageLines()) << testing::PrintToString(args);
    EXPECT_EQ(fatal.status, kStatusConsoleFatal);
  }
}

// The usage names every option the parser takes, each on a line of its own
// that begins with it.
TEST(TriskUsageLines, EveryOptionHasItsLine) {
  const std::vector<std::string> usage = TriskUsageLines();
  ASSERT_GT(usage.size(), 3u);
  EXPECT_EQ(usage[0].rfind("USAGE: trisk  DataFile  [LogFile  [OutFilesName]]", 0), 0u);
  for (const std::string option : {"-jkn", "-debug", "-nodebug", "-results", "-plots"}) {
    int lines = 0;
    for (const std::string& line : usage) lines += line.rfind("  " + option + " ", 0) == 0;
    EXPECT_EQ(lines, 1) << option;
    // Taken as a file name, it would name the report.
    EXPECT_EQ(ParseTriskCommandLine({"d", option}).ReportFileName, "d.FPR") << option;
  }
}

TEST(TriskCommandLine, HelpAndVersionAreAskedForAlone) {
  using Args = std::vector<std::string>;
  EXPECT_EQ(RequestOf(Args{"--help"}), TriskRequest::kHelp);
  EXPECT_EQ(RequestOf(Args{"-h"}), TriskRequest::kHelp);
  EXPECT_EQ(RequestOf(Args{"--version"}), TriskRequest::kVersion);
  EXPECT_EQ(RequestOf(Args{"-h", "x"}), TriskRequest::kRun);
  EXPECT_EQ(RequestOf(Args{"exp"}), TriskRequest::kRun);
  EXPECT_EQ(RequestOf(Args{}), TriskRequest::kRun);
}

TEST(TriskCommandLine, AReportThatWouldReplaceAnInputIsRefused) {
  ScratchDir dir;
  Fatal fatal = CatchFatal([] { TriskOutputs(ParseTriskCommandLine({"study.RPT"})); });
  EXPECT_EQ(fatal.lines,
            (std::vector<std::string>{
                "trisk: the report file study.RPT would replace the data file study.RPT; nothing "
                "was written.",
                "Give an output name without an extension as the third argument, for example: "
                "trisk study.RPT study.LGF study"}));
  EXPECT_EQ(fatal.status, kStatusConsoleFatal);
  fatal = CatchFatal([] { TriskOutputs(ParseTriskCommandLine({"study", "design.LGF"})); });
  EXPECT_EQ(fatal.lines.at(0),
            "trisk: the report file design.LGF would replace the log file design.LGF; nothing was "
            "written.");
  // The results file only when it is asked for.
  const std::vector<std::string> results_over_data = {"study.results.csv", "design", "study"};
  EXPECT_EQ(TriskOutputs(ParseTriskCommandLine(results_over_data)).Find("report")->name(),
            "study.FPR");
  std::vector<std::string> with_results = results_over_data;
  with_results.push_back("-results");
  fatal = CatchFatal([&] { TriskOutputs(ParseTriskCommandLine(with_results)); });
  EXPECT_EQ(fatal.lines.at(0),
            "trisk: the results file study.results.csv would replace the data file "
            "study.results.csv; nothing was written.");
  EXPECT_EQ(fatal.status, kStatusConsoleFatal);
}

TEST(TriskCommandLine, WorkFileNamesInTheCurrentDirectoryAreRefused) {
  ScratchDir dir;
  Fatal fatal = CatchFatal([] { CheckWorkFileNames(ParseTriskCommandLine({"zzqwr1t1"})); });
  EXPECT_EQ(fatal.lines,
            (std::vector<std::string>{
                "trisk: the data file name zzqwr1t1.RPT is one of trisk's work-file names "
                "(beginning with zzqw in the current directory); rename the file."}));
  fatal = CatchFatal([] {
    CheckWorkFileNames(ParseTriskCommandLine({"study", "study", "zzqwr1tg"}));
  });
  EXPECT_EQ(fatal.lines.at(0),
            "trisk: the report file name zzqwr1tg.FPR is one of trisk's work-file names "
            "(beginning with zzqw in the current directory); rename the file.");
  // Elsewhere such a name is safe: work files lie in the current directory.
  std::filesystem::create_directory("sub");
  const TriskCommand elsewhere = ParseTriskCommandLine({"sub/zzqwr1t1"});
  CheckWorkFileNames(elsewhere);
  EXPECT_EQ(elsewhere.DataFileName, "sub/zzqwr1t1.RPT");
}

}  // namespace

}  // namespace anova
