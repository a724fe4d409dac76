// trisk from end to end with the real anvel, in a scratch directory:
// against an unweighted-means analysis computed in R (testdata/unweighted,
// made by make_reference.R), against anvel's own analysis when the groups
// are equal, and as a process with its exit statuses.
//
// Tolerances (unweighted_compare.h): every number of the final table is
// compared with the R value to the digits it is printed with (within half a
// unit of its last printed digit); df exactly; the marker must be the one
// the R p value gets.
#include "trisk/trisk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "base/console.h"
#include "base/fatal.h"
#include "outputs/p_marker.h"
#include "testing/csv_table.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"
#include "trisk/driver_test_util.h"
#include "trisk/engine_runner.h"
#include "trisk/trisk_command_line.h"
#include "trisk/unweighted_compare.h"

namespace anova {

namespace {

namespace fs = std::filesystem;

const std::string kReferenceDir = std::string(TRISK_TESTDATA) + "/unweighted";
const std::string kBinDir = fs::path(TRISK_PATH).parent_path().string();

using unweighted::ExpectPrinted;
using unweighted::Row;
using unweighted::Tables;

std::vector<CsvRow> Reference(const std::string& study) {
  return unweighted::ReadReference(kReferenceDir + "/reference.csv", study);
}

void CopyStudy(const std::string& study) {
  for (const char* ext : {".RPT", ".LGF"}) {
    fs::copy_file(kReferenceDir + "/" + study + ext, study + ext);
  }
}

// Runs trisk in this process on a study of the reference folder, with the
// real anvel; returns the console.
StringConsole RunStudy(const std::string& study, const std::vector<std::string>& options = {}) {
  CopyStudy(study);
  StringConsole console;
  AnvelRunner runner(ANVEL_PATH);
  std::vector<std::string> args = {study};
  args.insert(args.end(), options.begin(), options.end());
  EXPECT_EQ(TriskMain(args, console, runner), kStatusSuccess) << console.err;
  return console;
}

// The final table of every DV against R.
void CompareWithR(const std::string& study) {
  ScratchDir dir;
  RunStudy(study);
  unweighted::ExpectTablesMatch(Tables(study + ".FPR"), Reference(study), study);
}

TEST(TriskAgainstR, UnequalGroupsOfThreeFiveAndEight) { CompareWithR("unequal"); }

TEST(TriskAgainstR, BetweenAndWithinFactorsTranslatedByCodes112) { CompareWithR("translated"); }

TEST(TriskAgainstR, LogTransformedDVIsAnalysedOnTheLogScaleOnce) { CompareWithR("lnx"); }

TEST(TriskAgainstR, TwoBetweenFactorsOfUnequalCells) { CompareWithR("twoway"); }

TEST(TriskAgainstR, EqualGroups) { CompareWithR("equal"); }

TEST(TriskAgainstAnvel, EqualGroupsGiveAnvelsTableForEverySourceAndErrorTerm) {
  ScratchDir dir;
  RunStudy("equal");
  // anvel reads the same data (its log file says By-Group: 4) in one run.
  ProcessResult anvel = RunInDir(dir.str(), std::string(ANVEL_PATH) + " equal equal anvel");
  ASSERT_EQ(anvel.status, 0) << anvel.err;
  const std::vector<std::vector<Row>> ours = Tables("equal.FPR");
  const std::vector<std::vector<Row>> theirs = Tables("anvel.FPR");
  ASSERT_EQ(ours.size(), 2u);
  ASSERT_EQ(theirs.size(), 2u);
  for (size_t d = 0; d < ours.size(); ++d) {
    ASSERT_EQ(ours[d].size(), 16u);
    ASSERT_EQ(theirs[d].size(), 16u);
    for (size_t j = 0; j < ours[d].size(); ++j) {
      // Labels differ in form (anvel names single factors in full); the
      // numbers agree to the printed digits.
      for (size_t f = 1; f < 7; ++f) {
        EXPECT_EQ(ours[d][j].fields[f], theirs[d][j].fields[f])
            << "DV " << d + 1 << " source " << j + 1 << " field " << f;
      }
      EXPECT_EQ(ours[d][j].marker, theirs[d][j].marker) << "DV " << d + 1 << " source " << j + 1;
    }
  }
}

TEST(TriskEndToEnd, MarkersOfTheMeansSectionFollowTheFinalTests) {
  ScratchDir dir;
  RunStudy("unequal", {"-debug"});  // keeps the group-means report
  const std::vector<std::string> work = WorkDirectories();
  ASSERT_EQ(work.size(), 1u);
  const std::vector<CsvRow> reference = Reference("unequal");
  // The n-th marker belongs to source 2 + (n - 1) div 2, DV 1 + (n - 1) mod
  // 2; reference rows run DV by DV, four sources each.
  std::vector<std::string> expected;
  for (int source = 2; source <= 4; ++source) {
    for (int dv = 1; dv <= 2; ++dv) {
      expected.emplace_back(PMarker(std::stod(reference.at((dv - 1) * 4 + source - 1).at("p"))));
    }
  }
  const std::vector<std::string> means_run = FileLines(work[0] + "/zzqwr1tg.FPR");
  const std::vector<std::string> report = FileLines("unequal.FPR");
  auto start = [](const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].starts_with("         ")) return i;
    }
    return lines.size();
  };
  size_t m = start(means_run), r = start(report);
  ASSERT_LT(m, means_run.size());
  ASSERT_EQ(report.size() - r, means_run.size() - m);
  size_t n = 0;
  for (; m < means_run.size(); ++m, ++r) {
    size_t at = means_run[m].find("***");
    if (at == std::string::npos) {
      EXPECT_EQ(report[r], means_run[m]);
      continue;
    }
    ASSERT_LT(n, expected.size());
    EXPECT_EQ(report[r], means_run[m].substr(0, at) + expected[n++]) << means_run[m];
  }
  EXPECT_EQ(n, expected.size());
}

TEST(TriskEndToEnd, ReportOfTheUnequalStudyMatchesItsReviewedCopy) {
  // The golden file's numbers are those checked against R above; it pins
  // the layout: notepad headings, table rows, the copied means section.
  ScratchDir dir;
  StringConsole console = RunStudy("unequal");
  EXPECT_EQ(ReadFile("unequal.FPR"), ReadFile(kReferenceDir + "/unequal.FPR.golden"));
  EXPECT_EQ(console.out,
            "* Group (3) between, sizes 3, 5, 8; Time (3) within; two DVs\n"
            "Performing ANOVAs on single groups......\n"
            "Subjects read from unequal.RPT: 16 (3, 5 and 8 in groups 1 to 3).\n"
            "Accumulating separate ANOVAs across groups......\n"
            "Performing overall ANOVA...\n"
            "Writing output file...\n"
            "Cleaning up work files...\n"
            "Analysis by unweighted means: an approximation when the groups differ in size "
            "(anvel -UNEQUAL gives the exact analysis).\n"
            "Report written to unequal.FPR.\n"
            "trisk ended normally.\n");
  EXPECT_EQ(console.err, "");
  EXPECT_EQ(LeftOvers(), std::vector<std::string>{});
}

TEST(TriskEndToEnd, AnEngineThatCannotStartStopsWithTheSystemsErrorNumber) {
  ScratchDir dir;
  CopyStudy("unequal");
  StringConsole console;
  AnvelRunner runner("/nonexistent/anvel");
  EXPECT_EQ(TriskMain({"unequal"}, console, runner), kStatusInputError);
  EXPECT_EQ(console.err,
            "Error 2 encountered running anvel on single group.\n"
            "trisk could not start /nonexistent/anvel: No such file or directory. Put anvel "
            "beside trisk or in a directory of PATH.\n");
  EXPECT_TRUE(console.out.ends_with("Performing ANOVAs on single groups....\n")) << console.out;
  EXPECT_FALSE(Exists("unequal.FPR"));
  EXPECT_EQ(LeftOvers(), std::vector<std::string>{}) << "a stop leaves no work file";
}

TEST(TriskEndToEnd, ARunThatFailsAtItsCleanUpPutsNoReportInPlace) {
  // A run once wrote its whole report and failed only at the clean-up
  // after; the report now waits until the work directory is gone. A stray
  // file in the work directory makes the clean-up fail here.
  ScratchDir dir;
  CopyStudy("unequal");
  WriteFile("unequal.FPR", "an older report\r\n");
  FakeEngineRunner runner;
  AnvelRunner anvel(ANVEL_PATH);
  std::string work;
  runner.on_run = [&](const std::vector<std::string>& args) {
    anvel.Run(args);
    work = fs::path(args.at(0)).parent_path().string();
    WriteFile(work + "/stray", "x");
  };
  StringConsole console;
  EXPECT_EQ(TriskMain({"unequal"}, console, runner), kStatusIoFailure);
  EXPECT_EQ(console.err, "Cannot delete the work directory " + work + ": Directory not empty.\n");
  EXPECT_TRUE(console.out.ends_with("Writing output file...\nCleaning up work files...\n"))
      << console.out;
  EXPECT_EQ(ReadFile("unequal.FPR"), "an older report\r\n");
  EXPECT_EQ(LeftOvers(), std::vector<std::string>{});
}

TEST(TriskEndToEnd, TheBundledExampleWithUnequalClasses) {
  // Reference: R, aov() strata for the error mean squares and aov() on the
  // 3 x 3 table of cell means times n_h = 3 / (1/4 + 1/6 + 1/5) for the
  // sources (the method of testdata/unweighted/make_reference.R).
  ScratchDir dir;
  for (const char* ext : {".RPT", ".LGF"}) {
    fs::copy_file(std::string(EXAMPLES_DIR) + "/unequal/reading" + ext,
                  std::string("reading") + ext);
  }
  StringConsole console;
  AnvelRunner runner(ANVEL_PATH);
  ASSERT_EQ(TriskMain({"reading"}, console, runner), kStatusSuccess) << console.err;
  const std::vector<std::vector<Row>> tables = Tables("reading.FPR");
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_EQ(tables[0].size(), 4u);
  const char* ms[] = {"352302.8", "2830.79700", "1573.16231", "76.01321"};
  const char* mse[] = {"195.5356481", "12.47037037", "195.5356481", "12.47037037"};
  const char* labels[] = {"Mean", "T", "C", "CT"};
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(tables[0][j].fields[0], labels[j]);
    ExpectPrinted(tables[0][j].fields[2], ms[j], std::string(labels[j]) + " MS");
    ExpectPrinted(tables[0][j].fields[4], mse[j], std::string(labels[j]) + " MSe");
  }
}

// The data and log files that "anvel --csv ... --write-study" writes are
// read by trisk (its log file once ended at "ANOVA:", where trisk needs the
// analysed design): equal groups give anvel's table, unequal ones the
// error terms of anvel's exact analysis (both pool the groups' error sums),
// also with a between-subjects column of one level, which the "ANOVA:"
// section leaves out.
TEST(TriskEndToEnd, ReadsTheStudyThatAnvelWritesFromACsvFile) {
  std::string equal = "id,site,grp,t,y\n";
  const double values[] = {3, 5, 4, 6, 9, 7, 2, 2, 5, 8, 6, 9, 4, 7, 7, 5, 5, 8, 1, 4, 3};
  for (int s = 0; s < 7; ++s) {
    for (int t = 0; t < 3; ++t) {
      equal += "s" + std::to_string(s) + ",X," + (s % 2 == 0 ? "a" : "b") + "," +
               std::to_string(t + 1) + "," + std::to_string(values[s * 3 + t]) + "\n";
    }
  }
  struct Case {
    std::string csv;
    std::string between;
    bool unequal;
  };
  // Without s6, groups of 3 and 3; with it, 4 and 3.
  const std::vector<Case> cases = {
      {equal.substr(0, equal.find("s6,")), "grp", false},
      {equal, "grp", true},
      {equal, "site,grp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between + (c.unequal ? ", unequal" : ", equal"));
    ScratchDir dir;
    WriteFile("t.csv", c.csv);
    const std::string anvel = std::string(ANVEL_PATH) +
                              " --csv t.csv --subject id --dv y --within t --between " + c.between +
                              " --write-study w csv";
    const ProcessResult written = RunInDir(dir.str(), anvel);
    ASSERT_EQ(written.status, 0) << written.err;
    StringConsole console;
    AnvelRunner runner(ANVEL_PATH);
    ASSERT_EQ(TriskMain({"w", "w", "trisk"}, console, runner), kStatusSuccess) << console.err;
    const std::vector<std::vector<Row>> ours = Tables("trisk.FPR");
    const std::vector<std::vector<Row>> theirs = Tables("csv.FPR");
    ASSERT_EQ(ours.size(), 1u);
    ASSERT_EQ(theirs.size(), 1u);
    ASSERT_EQ(ours[0].size(), 4u);
    ASSERT_EQ(theirs[0].size(), 4u);
    for (size_t j = 0; j < 4; ++j) {
      // Every field where the groups are equal; the error terms' df and
      // mean squares where they are not.
      for (size_t f = c.unequal ? 3 : 1; f < (c.unequal ? 5u : 7u); ++f) {
        EXPECT_EQ(ours[0][j].fields[f], theirs[0][j].fields[f])
            << "source " << j + 1 << " field " << f;
      }
    }
  }
}

// Stored data files carry comments after the values of their lines: the
// split into the groups' files skips them as anvel does, so the report is
// the one of the same file without them (the example has CR LF line ends).
TEST(TriskEndToEnd, TextAfterTheValuesOfALineIsACommentThatChangesNothing) {
  ScratchDir dir;
  const std::string plain = ReadFile(std::string(EXAMPLES_DIR) + "/unequal/reading.RPT");
  std::string commented = plain;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"\n 92\r\n", "\n 92 first value, class 1\r\n"},
           {"\n 65\r\n", "\n 65\tend P02 1 2\r\n"}}) {
    ASSERT_NE(commented.find(from), std::string::npos) << from;
    commented.replace(commented.find(from), from.size(), to);
  }
  std::string reports[2];
  for (int commented_run : {0, 1}) {
    dir.Empty();
    WriteFile("reading.RPT", commented_run ? commented : plain);
    fs::copy_file(std::string(EXAMPLES_DIR) + "/unequal/reading.LGF", "reading.LGF");
    StringConsole console;
    AnvelRunner runner(ANVEL_PATH);
    ASSERT_EQ(TriskMain({"reading"}, console, runner), kStatusSuccess) << console.err;
    reports[commented_run] = ReadFile("reading.FPR");
  }
  EXPECT_EQ(reports[1], reports[0]);
}

// Wide numbers push a row right and once also ran into their neighbours
// ("1.457112543344.9" for MSe 1.4571 and F 12543344.9). Groups 1E8 apart
// with a small error give mean squares and an F wider than their fields;
// every row still splits into its fields, and F is MS over MSe.
TEST(TriskEndToEnd, WideNumbersKeepTheirColumnsApart) {
  ScratchDir dir;
  WriteFile("w.LGF", Lines(LogLines({"Group 3"}, {"Time 2"}, {"RT"}, {"Group 3"}, {"Time 2"})));
  const std::vector<int> sizes = {3, 4, 2};
  std::vector<std::string> data = {
      "* groups far apart", "* Group sizes:", "* 3", "* 4", "* 2", " 3 2 1"};
  int s = 0;
  for (int g = 1; g <= 3; ++g) {
    for (int i = 0; i < sizes[static_cast<size_t>(g - 1)]; ++i) {
      data.push_back("S" + std::to_string(++s));
      for (int c = 1; c <= 2; ++c)
        data.push_back(" " + std::to_string(g * 100000000 + s % 3 + c * (s % 2)));
    }
  }
  WriteFile("w.RPT", Lines(data));
  StringConsole console;
  AnvelRunner runner(ANVEL_PATH);
  ASSERT_EQ(TriskMain({"w"}, console, runner), kStatusSuccess) << console.err;
  const std::vector<std::vector<Row>> tables = Tables("w.FPR");
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_EQ(tables[0].size(), 4u);
  const char* labels[] = {"Mean", "T", "G", "GT"};
  const char* df[] = {"1", "1", "2", "2"};
  const char* dfe[] = {"6", "6", "6", "6"};
  for (size_t j = 0; j < 4; ++j) {
    const std::vector<std::string>& f = tables[0][j].fields;
    ASSERT_EQ(f.size(), 7u) << labels[j];
    EXPECT_EQ(f[0], labels[j]);
    EXPECT_EQ(f[1], df[j]) << labels[j];
    EXPECT_EQ(f[3], dfe[j]) << labels[j];
    if (std::stod(f[4]) > 0) {
      EXPECT_NEAR(std::stod(f[5]), std::stod(f[2]) / std::stod(f[4]), 1e-3 * std::stod(f[5]))
          << labels[j];
    }
  }
}

// --- stage 1 ---

TEST(ReadLGFFile, NotesAreStoredUnderTheirHeadingAndEchoedWithoutWaiting) {
  ScratchDir dir;
  std::vector<std::string> lgf;
  for (int i = 1; i <= 21; ++i) lgf.push_back("* note " + std::to_string(i));
  const std::vector<std::string> design =
      LogLines({"Group 2"}, {"Time 2"}, {"RT LNX"}, {"Group 2"}, {"Time 2"});
  lgf.insert(lgf.end(), design.begin(), design.end());
  WriteFile("s.LGF", Lines(lgf, true));
  StringConsole console;  // no terminal: the pause after 20 notes answers at once
  FakeEngineRunner runner;
  DriverState state(console, TriskCommand{"s.RPT", "s.LGF", "s.FPR", false, false}, runner);
  const StudyDesign study = ReadLGFFile(state);
  std::string echoed;
  for (int i = 1; i <= 20; ++i) echoed += "* note " + std::to_string(i) + "\n";
  EXPECT_EQ(console.out, echoed + "Type space to continue :  \n* note 21\n");
  ASSERT_EQ(state.notepad.lines().size(), 22u);
  EXPECT_EQ(state.notepad.lines()[0], "*** Notepad lines from log file:");
  EXPECT_EQ(study.NDVs(), 1);
  EXPECT_EQ(DVName(study, 1), "RT LNX") << "the final design takes the raw DV lines";

  WriteFile("s.LGF", Lines(design, true));
  DriverState plain(console, TriskCommand{"s.RPT", "s.LGF", "s.FPR", false, false}, runner);
  ReadLGFFile(plain);
  EXPECT_TRUE(plain.notepad.lines().empty()) << "no heading without notes";
}

// --- trisk as a process ---

// The usage text as the program prints it, a line at a time.
std::string UsageText() {
  std::string text;
  for (const std::string& line : TriskUsageLines()) text += line + "\n";
  return text;
}

TEST(TriskProcess, WrongArgumentCountsShowTheUsageWithStatusOne) {
  ScratchDir dir;
  for (const char* args : {"", " a b c d", " -jkn -debug"}) {
    ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err, UsageText()) << args;
    EXPECT_EQ(r.out, "");
  }
}

TEST(TriskProcess, HelpAndVersionSucceedOnStandardOutput) {
  ScratchDir dir;
  for (const char* asked : {" --help", " -h"}) {
    ProcessResult help = RunInDir(dir.str(), std::string(TRISK_PATH) + asked);
    EXPECT_EQ(help.status, 0) << asked;
    EXPECT_EQ(help.out, UsageText()) << asked;
    EXPECT_EQ(help.err, "") << asked;
  }
  ProcessResult version = RunInDir(dir.str(), std::string(TRISK_PATH) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "trisk 1.0\n");
  // Beside other arguments the words are file names, as before.
  ProcessResult named = RunInDir(dir.str(), std::string(TRISK_PATH) + " -h x");
  EXPECT_EQ(named.status, kStatusIoFailure) << named.err;
}

TEST(TriskProcess, FindsTheAnvelBesideItAndEchoesRunsInDebugMode) {
  ScratchDir dir;
  CopyStudy("twoway");
  ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " twoway -jkn -debug");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> work_dirs = WorkDirectories();
  ASSERT_EQ(work_dirs.size(), 1u);
  const std::string work = work_dirs[0] + "/";
  EXPECT_NE(r.out.find("Passed ComputeNHarmonic;\nWork directory " + work_dirs[0] +
                       " (kept by -debug)\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Run " + kBinDir + "/anvel " + work + "zzqwr1t2 " + work + "zzqwr1t1 " +
                       work + "zzqwr1t2 -jkn\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Run " + kBinDir + "/anvel " + work + "zzqwr1tg " + work + "zzqwr1tg " +
                       work + "zzqwr1tg\n"),
            std::string::npos);
  EXPECT_TRUE(r.out.ends_with(
      "Passed WriteFPR;\nDestruct before loop 1.\nDestruct before loop "
      "2.\nDestruct before rawlevels.\nDestruct before anovadesign.\nLeaving "
      "Destruct.\nAnalysis by unweighted means: an approximation when the groups differ in size "
      "(anvel -UNEQUAL gives the exact analysis).\nReport written to "
      "twoway.FPR.\ntrisk ended normally.\n"))
      << r.out;
  // Every work file stays in debug mode, in the work directory.
  for (const char* name : {"zzqwr1tg.LGF", "zzqwr1tg.RPT", "zzqwr1tg.FPR", "zzqwr1tg.FBK",
                           "zzqwr1t1.LGF", "zzqwr1t6.RPT", "zzqwr1t6.FPR", "zzqwr1t6.FBK"}) {
    EXPECT_TRUE(Exists(work + name)) << name;
  }
}

TEST(TriskProcess, OptionsOutOfOrderTakeDebugAsTheLogFile) {
  ScratchDir dir;
  CopyStudy("twoway");
  ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " twoway -debug -jkn");
  EXPECT_EQ(r.status, kStatusIoFailure);
  EXPECT_EQ(r.err, "Cannot open the file -debug.LGF for reading: No such file or directory.\n");
  EXPECT_EQ(r.out, "");
}

TEST(TriskProcess, MissingGroupSizesBlockStopsWithStatusFour) {
  ScratchDir dir;
  CopyStudy("twoway");
  std::string data = ReadFile("twoway.RPT");
  data.replace(data.find("* Group sizes:"), 14, "* Group counts");
  WriteFile("twoway.RPT", data);
  ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " twoway");
  EXPECT_EQ(r.status, kStatusInputError);
  EXPECT_EQ(r.err, "Unable to find target string * Group sizes: in file twoway.RPT\n");
  EXPECT_FALSE(Exists("twoway.FPR"));
}

TEST(TriskProcess, StaleBackupFileIsNotReadAsANewResult) {
  // Group 2 holds one subject, which anvel would refuse to analyse (no
  // error df) after group 1's run; it is refused before any run now. An
  // older zzqwr1t2.FBK in the current directory is none of the run's work
  // files: it is neither read nor removed.
  ScratchDir dir;
  WriteFile("s.LGF",
            Lines(LogLines({"Group 2"}, {"Time 2"}, {"Y"}, {"Group 2"}, {"Time 2"}), true));
  WriteFile("s.RPT", Lines(DataLines({3, 1}, 2, 1), true));
  WriteFile("zzqwr1t2.FBK", "an older run's backup file\r\n");
  ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " s");
  EXPECT_EQ(r.status, kStatusInputError);
  EXPECT_EQ(r.err,
            "Final group 2 holds 1 subject (\"* Group sizes:\" block of s.RPT); every group "
            "needs at least 2, since trisk analyses each group on its own and a group of one has "
            "no variance within it (anvel -UNEQUAL analyses it exactly).\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFile("zzqwr1t2.FBK"), "an older run's backup file\r\n");
  EXPECT_FALSE(Exists("s.FPR"));
  EXPECT_EQ(WorkDirectories(), std::vector<std::string>{});
}

}  // namespace

}  // namespace anova
