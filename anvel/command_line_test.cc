// Option words, the usage check and the derived file names.
#include "anvel/command_line.h"

#include <gtest/gtest.h>

#include "base/fatal.h"
#include "testing/catch_fatal.h"
#include "testing/scratch_dir.h"

namespace anova {

namespace {

using Args = std::vector<std::string>;

// Compares the whole message as well as the status, so a refusal that has status 1 but its own
// text, such as the one for an unknown option word, doesn't count as a usage failure.
bool IsUsageFailure(const Args& args) {
  std::optional<Fatal> fatal = FatalFrom([&] { ParseEngineCommandLine(args); });
  return fatal && fatal->status == kStatusConsoleFatal && fatal->lines == UsageLines();
}

}  // namespace

TEST(ParseEngineCommandLine, OptionsInAnyCaseLastOneWins) {
  // ShowAnova and ShowMeans both start true, so "-A" is the word that has to change a default
  // here, while "+m" must leave its flag on.
  EngineCommand c = ParseEngineCommandLine({"data", "-trisk", "+m", "-A"});
  EXPECT_EQ(c.positional, Args{"data"});
  EXPECT_TRUE(c.options.DriverMode);
  EXPECT_TRUE(c.options.ShowMeans);
  EXPECT_FALSE(c.options.ShowAnova);
  // The flag starts false, so "+s" turns it on and the later "-S", in the other case, has to turn
  // it off again.
  EXPECT_FALSE(ParseEngineCommandLine({"data", "+s", "-S"}).options.ShowContrastErrors);
  EngineCommand d = ParseEngineCommandLine({"data", "-Trisk", "+e", "+V", "-jKn"});
  EXPECT_TRUE(d.options.DriverMode && d.options.ShowEpsilon && d.options.ShowPropVar &&
              d.options.JknMode);
}

TEST(ParseEngineCommandLine, OptionsStandAnywhereAndAreNeverFileNames) {
  // "-M out" once wrote -M.FPR and -M.FBK and left "out" unused.
  EXPECT_EQ(ParseEngineCommandLine({"data", "log", "-M", "out"}).positional,
            (Args{"data", "log", "out"}));
  EngineCommand c = ParseEngineCommandLine({"-jkn", "data"});
  EXPECT_EQ(c.positional, Args{"data"});
  EXPECT_TRUE(c.options.JknMode);
  // List values are joined by commas, so "--dv" takes "rt" alone. "-M" is then read as an option,
  // and "e9" is left as the single positional value, the output name.
  EngineCommand csv = ParseEngineCommandLine(
      {"+R", "--csv", "D.csv", "--subject", "id", "--dv", "rt", "-M", "e9", "+t"});
  EXPECT_EQ(csv.positional, Args{"e9"});
  EXPECT_TRUE(csv.options.WriteResults && csv.options.ShowFurther);
  EXPECT_FALSE(csv.options.ShowMeans);
}

TEST(ParseEngineCommandLine, AFileNameThatLooksLikeAnOptionIsRefused) {
  // {arguments, the word refused}; help asked for beside a file name is no
  // help either.
  const std::vector<std::pair<Args, std::string>> cases = {
      {{"-x", "data"}, "-x"},
      {{"data", "+R2"}, "+R2"},
      {{"-h", "x"}, "-h"},
      {{"--help", "x"}, "--help"},
      {{"--csv", "D.csv", "--subject", "id", "--dv", "rt", "-out"}, "-out"}};
  for (const auto& [args, name] : cases) {
    std::optional<Fatal> fatal = FatalFrom([&] { ParseEngineCommandLine(args); });
    // Asserts rather than expects because the next lines dereference the optional.
    ASSERT_TRUE(fatal.has_value()) << name;
    EXPECT_EQ(fatal->status, kStatusConsoleFatal);
    EXPECT_EQ(fatal->lines, std::vector<std::string>{"anvel: " + name +
                                                     " is not an option (anvel --help lists "
                                                     "them); a file whose name begins with - or "
                                                     "+ is written ./" +
                                                     name + "; nothing was written."});
  }
  // The word starts with a dot, so it is taken as a positional value, and the "./" stays in the
  // name.
  EXPECT_EQ(ParseEngineCommandLine({"./-x", "data"}).positional, (Args{"./-x", "data"}));
}

TEST(ParseEngineCommandLine, WrongCountsGiveTheUsage) {
  EXPECT_TRUE(IsUsageFailure({}));
  // Option words don't count towards the 1 to 3 positional arguments: "-jkn" alone leaves none,
  // while three names and "+A" below are still within the limit.
  EXPECT_TRUE(IsUsageFailure({"-jkn"}));
  EXPECT_TRUE(IsUsageFailure({"a", "b", "c", "d"}));
  EXPECT_FALSE(IsUsageFailure({"a", "b", "c", "+A"}));
  EXPECT_EQ(ParseEngineCommandLine({"--help"}).action, CommandAction::kHelp);
  EXPECT_EQ(ParseEngineCommandLine({"-h"}).action, CommandAction::kHelp);
  EXPECT_EQ(ParseEngineCommandLine({"--version"}).action, CommandAction::kVersion);
}

TEST(UsageLines, TheFixedLinesComeFirstThenOneLinePerOption) {
  const std::vector<std::string> usage = UsageLines();
  // Stops the test before usage[0] is read from a list that is too short.
  ASSERT_GT(usage.size(), 3u);
  EXPECT_EQ(usage[0], "USAGE:  anvel  DataFile  [LogFile  [OutFilesName]] [-jkn]");
  // Each option word is named on exactly one line, and every word on its
  // line is one the parser accepts.
  for (const char* word :
       {"+A / -A", "+M / -M", "+S / -S", "+V / -V", "+E / -E", "-JKN", "-TRISK", "KALVO"}) {
    // Counts lines, not occurrences: each comparison adds 0 or 1, so a word that appears twice on
    // one line still gives 1.
    int lines = 0;
    for (const std::string& line : usage) lines += line.find(word) != std::string::npos;
    EXPECT_EQ(lines, 1) << word;
  }
  // A positional list of just "d" shows that the word was neither refused nor taken for a file
  // name.
  for (const char* letter : {"A", "M", "S", "V", "E"}) {
    EXPECT_EQ(ParseEngineCommandLine({"d", std::string("+") + letter}).positional, Args{"d"});
    EXPECT_EQ(ParseEngineCommandLine({"d", std::string("-") + letter}).positional, Args{"d"});
  }
}

TEST(InitialiseSettings, KalvoSelectsCompactMeansUnlessDriven) {
  EngineOptions plain, driven;
  driven.DriverMode = true;
  EXPECT_TRUE(InitialiseSettings(plain, std::nullopt).FullMeansLayout);
  // "B-" counts anywhere in the value but only in upper case: "xB-y" selects the compact layout,
  // "b-" does not.
  EXPECT_FALSE(InitialiseSettings(plain, std::string("xB-y")).FullMeansLayout);
  EXPECT_TRUE(InitialiseSettings(plain, std::string("b-")).FullMeansLayout);
  // DriverMode outranks the setting, so even an exact "B-" keeps the full layout.
  EXPECT_TRUE(InitialiseSettings(driven, std::string("B-")).FullMeansLayout);
}

TEST(DeriveFileNames, FollowsTheArguments) {
  struct Case {
    Args args;
    const char *data, *log, *report, *backup, *error;
  };
  // A trailing dot is not doubled: "study." gives study.RPT. The dot in "a.b\\study" belongs to
  // the directory part, so the extension is still added after "study". With two arguments the
  // outputs follow the log name, so "study design" reports to design.FPR.
  for (const Case& c : {
           Case{{"study"}, "study.RPT", "study.LGF", "study.FPR", "study.FBK", "study.FER"},
           Case{{"study."}, "study.RPT", "study.LGF", "study.FPR", "study.FBK", "study.FER"},
           Case{{"study", "design"},
                "study.RPT",
                "design.LGF",
                "design.FPR",
                "design.FBK",
                "design.FER"},
           Case{{"study", "design", "out"},
                "study.RPT",
                "design.LGF",
                "out.FPR",
                "out.FBK",
                "out.FER"},
           Case{{"a.b\\study"},
                "a.b\\study.RPT",
                "a.b\\study.LGF",
                "a.b\\study.FPR",
                "a.b\\study.FBK",
                "a.b\\study.FER"},
       }) {
    EngineFiles f = DeriveFileNames(c.args);
    EXPECT_EQ(f.DataFileName, c.data);
    EXPECT_EQ(f.LogFileName, c.log);
    EXPECT_EQ(f.ReportFileName, c.report);
    EXPECT_EQ(f.BackupFileName, c.backup);
    // The error file follows the output name like the report and backup, giving design.FER for
    // "study design".
    EXPECT_EQ(f.ErrorFileName(), c.error);
  }
}

TEST(EngineOutputs, RefusesToReplaceAnInputFile) {
  ScratchDir dir;
  EngineOptions with_results;
  // The fourth case needs this: its data file out.results.csv collides only with the results file
  // of the output name "out". In the other three, a name typed with its extension makes the report
  // the data or the log file.
  with_results.WriteResults = true;
  for (const Args& args : {Args{dir / "study.RPT"}, Args{dir / "study", dir / "design.LGF"},
                           Args{dir / "study", dir / "design", dir / "study.RPT"},
                           Args{dir / "out.results.csv", dir / "design", dir / "out"}}) {
    std::optional<Fatal> fatal =
        FatalFrom([&] { EngineOutputs(DeriveFileNames(args), with_results); });
    // Records the failure and moves on, so the remaining cases still run and the empty optional is
    // never dereferenced.
    if (!fatal) {
      ADD_FAILURE() << args.back();
      continue;
    }
    EXPECT_EQ(fatal->status, kStatusConsoleFatal);
    // Matches only the part of the message common to the data and the log file.
    EXPECT_NE(fatal->lines.at(0).find("would replace the"), std::string::npos);
  }
  // Nothing catches a Fatal here, so a refusal would fail the test. The returned set is a
  // temporary destroyed at the end of the statement, before the next call asks for the same output
  // name.
  EngineOutputs(DeriveFileNames({dir / "study", dir / "design", dir / "out"}), with_results);
  // Without "+R" a data file of that name is no output's.
  EngineOutputs(DeriveFileNames({dir / "out.results.csv", dir / "design", dir / "out"}),
                EngineOptions());
}

}  // namespace anova
