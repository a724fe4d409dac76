// The halting and warning routines: exact lines, destinations and statuses,
// and what a program's main does with each.
#include "base/halting.h"

#include <gtest/gtest.h>

#include "base/fatal.h"
#include "testing/catch_fatal.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

// Pins the wording, destination and status of the halts, and what ActOnFatal makes of them.
// CatchFatal hands back the Fatal thrown by a lambda, and a test of the error file sets its
// error_file before passing it on. StringConsole gathers the error lines in err, where they are
// compared with the expected text.
TEST(Halting, ConsoleHaltsCarryTheirLinesAndStatusOne) {
  using V = std::vector<std::string>;
  EXPECT_EQ(CatchFatal([] { HaltTooBig("Str80ArAlloc"); }).lines,
            (V{"HALTING! -- Structure too big", "Str80ArAlloc"}));
  EXPECT_EQ(CatchFatal([] { HaltWithCode1("not enough RAM available."); }).lines,
            (V{"Halting with error-code 1, because:", "not enough RAM available."}));
  Fatal run_abort = CatchFatal([] { RunAbort("bad seed"); });
  EXPECT_EQ(run_abort.lines, (V{"Halted by URunAbor because:", "bad seed"}));
  EXPECT_EQ(run_abort.status, kStatusConsoleFatal);
  StringConsole console;
  EXPECT_EQ(ActOnFatal(run_abort, "anvel", console), 1);
  // The program name is missing here because ActOnFatal uses it only in the closing line about an
  // error file.
  EXPECT_EQ(console.err, "Halted by URunAbor because:\nbad seed\n");
}

TEST(Halting, RamAbortGoesToTheErrorFile) {
  Fatal fatal = CatchFatal([] { RamAbort(); });
  EXPECT_EQ(fatal.destination, FatalDestination::kErrorFile);
  ScratchDir dir;
  // RamAbort leaves this path empty, so the test fills it in as a program's top level would.
  fatal.error_file = dir / "halting_test.FER";
  StringConsole console;
  EXPECT_EQ(ActOnFatal(fatal, "anvel", console), kStatusErrorFile);
  // The file's line ends in CR LF, while the console shows the same text with a bare line feed.
  EXPECT_EQ(ReadFile(fatal.error_file), "KALVO aborted due to lack of RAM.\r\n");
  EXPECT_EQ(console.err,
            "KALVO aborted due to lack of RAM.\n"
            "anvel: the run stopped; the reason is in the error file " +
                fatal.error_file + ".\n");
}

TEST(Halting, AnErrorFileThatCannotBeWrittenKeepsItsReasonOnTheConsole) {
  Fatal fatal = CatchFatal([] { RamAbort(); });
  ScratchDir dir;
  // The folder does not exist, so the write fails and the returned status changes from 3 to 2.
  fatal.error_file = dir / "no-such-folder/halting_test.FER";
  StringConsole console;
  EXPECT_EQ(ActOnFatal(fatal, "anvel", console), kStatusIoFailure);
  // The reason leads although the write was tried before it was shown; the writer's message, which
  // must name the path, follows.
  EXPECT_TRUE(console.err.starts_with("KALVO aborted due to lack of RAM.\n")) << console.err;
  EXPECT_NE(console.err.find(fatal.error_file), std::string::npos) << console.err;
}

TEST(Halting, WarningsAndProblems) {
  StringConsole console;
  ShowWarning(console, "GGEpsilon too small");
  Inform(console, "note");
  EXPECT_EQ(console.err, "WARNING: \nGGEpsilon too small\n   note\n");
  ProblemState problems;
  problems.muted = true;
  // While muted, code 4 is stored but nothing is printed, which the last comparison of err
  // confirms.
  ReportProblem(problems, console, 4, "quiet");
  EXPECT_EQ(problems.last_code, 4);
  problems.muted = false;
  ReportProblem(problems, console, 7, "shown");
  EXPECT_EQ(problems.last_code, 7);
  // The text gathered earlier is still in err, and "shown" has gained three blanks from Inform and
  // its prefix from ReportProblem.
  EXPECT_EQ(console.err, "WARNING: \nGGEpsilon too small\n   note\n   Warning:  shown\n");
}

}  // namespace anova
