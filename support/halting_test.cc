// The halting and warning routines: exact lines, destinations and statuses,
// and what a program's main does with each.
#include "support/halting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/fatal.h"

namespace {

// Halting routines report by throwing, so Caught runs one and hands back the Fatal for its lines,
// destination and status to be compared. Some tests then pass that Fatal to ActOnFatal, as a
// program's main would, with a StringConsole that collects the output for an exact match. Warnings
// return normally and are checked through the console text alone.
template <class F>
Fatal Caught(F halt) {
  try {
    halt();
  } catch (const Fatal& fatal) {
    return fatal;
  }
  // Reached when halt returns without throwing; ADD_FAILURE marks the test failed but lets it run
  // on, so a value must still be returned.
  ADD_FAILURE() << "no Fatal";
  return Fatal{};
}

}  // namespace

TEST(Halting, ConsoleHaltsCarryTheirLinesAndStatusOne) {
  using V = std::vector<std::string>;
  // The expected list stands in parentheses because the macro would otherwise split it at the
  // comma inside its braces.
  EXPECT_EQ(Caught([] { HaltTooBig("Str80ArAlloc"); }).lines,
            (V{"HALTING! -- Structure too big", "Str80ArAlloc"}));
  EXPECT_EQ(Caught([] { HaltWithCode1("not enough RAM available."); }).lines,
            (V{"Halting with error-code 1, because:", "not enough RAM available."}));
  Fatal run_abort = Caught([] { RunAbort("bad seed"); });
  EXPECT_EQ(run_abort.lines, (V{"Halted by URunAbor because:", "bad seed"}));
  EXPECT_EQ(run_abort.status, kStatusConsoleFatal);
  StringConsole console;
  EXPECT_EQ(ActOnFatal(run_abort, "anvel", console), 1);
  EXPECT_EQ(console.err, "Halted by URunAbor because:\nbad seed\n");
}

TEST(Halting, RamAbortGoesToTheErrorFile) {
  Fatal fatal = Caught([] { RamAbort(); });
  EXPECT_EQ(fatal.destination, FatalDestination::kErrorFile);
  fatal.error_file = testing::TempDir() + "/halting_test.FER";
  StringConsole console;
  EXPECT_EQ(ActOnFatal(fatal, "anvel", console), kStatusErrorFile);
  // Binary mode keeps the CR LF line end visible to the comparison on every platform.
  std::ifstream in(fatal.error_file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "KALVO aborted due to lack of RAM.\r\n");
  EXPECT_EQ(console.err, "anvel: the run stopped; the reason is in the error file " +
                             fatal.error_file + ".\n");
  std::remove(fatal.error_file.c_str());
}

TEST(Halting, WarningsAndProblems) {
  StringConsole console;
  ShowWarning(console, "GGEpsilon too small");
  Inform(console, "note");
  EXPECT_EQ(console.err, "WARNING: \nGGEpsilon too small\n   note\n");
  ProblemState problems;
  problems.muted = true;
  // Muting stops the message but not the record: last_code becomes 4, while "quiet" is absent from
  // the console text compared at the end.
  ReportProblem(problems, console, 4, "quiet");
  EXPECT_EQ(problems.last_code, 4);
  problems.muted = false;
  ReportProblem(problems, console, 7, "shown");
  EXPECT_EQ(problems.last_code, 7);
  EXPECT_EQ(console.err, "WARNING: \nGGEpsilon too small\n   note\n   Warning:  shown\n");
}
