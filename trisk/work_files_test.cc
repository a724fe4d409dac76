// Work-file names and their clean-up.
#include "trisk/work_files.h"

#include <gtest/gtest.h>

#include <set>

#include "base/console.h"
#include "testing/catch_fatal.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"
#include "trisk/driver_test_util.h"

namespace anova {

namespace {

TEST(GroupWorkName, DropsOneCharacterPerDigitOfTheGroupCount) {
  struct Case {
    int32_t g, n_groups;
    const char* name;
  };
  // The cases sit on both sides of the steps from 9 to 10 and from 999 to 1000 groups, where one
  // more character is dropped. With 10 groups "zzqwr1tg" loses two, so group 1 becomes "zzqwr1"
  // plus "1".
  const Case cases[] = {
      {1, 6, "zzqwr1t1"},     {6, 6, "zzqwr1t6"},   {1, 9, "zzqwr1t1"},   {9, 9, "zzqwr1t9"},
      {1, 10, "zzqwr11"},     {10, 10, "zzqwr110"}, {12, 12, "zzqwr112"}, {1, 150, "zzqwr1"},
      {150, 150, "zzqwr150"}, {1, 999, "zzqwr1"},   {1, 1000, "zzqw1"},   {1000, 1000, "zzqw1000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GroupWorkName(c.g, c.n_groups), c.name) << c.g << " of " << c.n_groups;
}

TEST(GroupWorkName, NamesOfOneRunAreDistinctAndShort) {
  // 9999 is the largest count whose names fit in eight characters: four are dropped at most, so
  // group 10000 would be "zzqw10000", nine long.
  for (int32_t n : {9, 10, 99, 100, 999, 1000, 9999}) {
    std::set<std::string> names;
    for (int32_t g = 1; g <= n; ++g) {
      std::string name = GroupWorkName(g, n);
      EXPECT_LE(name.size(), 8u);
      EXPECT_TRUE(name.starts_with(kWorkFilePrefix));
      names.insert(name);
    }
    // The set merges equal names, so a size of n proves that no two groups share one.
    EXPECT_EQ(names.size(), static_cast<size_t>(n));
    // A group name ends in a digit and the work base in "g", so no group's files can overwrite
    // those of the group-means run.
    EXPECT_EQ(names.count(std::string(kWorkBase)), 0u);
  }
}

TEST(CleanUpWorkFiles, DeletesEveryWorkFileInItsOrderAndThenTheWorkDirectory) {
  ScratchDir dir;
  const std::vector<std::string> names = WorkFileNames("zzqwr1t1", 2);
  // Four files of the work base, the small LGF, then three for each of two groups: 11 names. The
  // small LGF may share group 1's base name because groups have no .LGF of their own.
  EXPECT_EQ(names, (std::vector<std::string>{"zzqwr1tg.LGF", "zzqwr1tg.RPT", "zzqwr1tg.FPR",
                                             "zzqwr1tg.FBK", "zzqwr1t1.LGF", "zzqwr1t1.RPT",
                                             "zzqwr1t1.FPR", "zzqwr1t1.FBK", "zzqwr1t2.RPT",
                                             "zzqwr1t2.FPR", "zzqwr1t2.FBK"}));
  StringConsole console;
  WorkDirectory work(console, false);
  // Every listed file must exist, as the clean-up fails on the first one missing.
  for (const std::string& name : names) WriteFile(work.path() + "/" + name, "x");
  // Lies outside the work directory and so must survive the clean-up.
  WriteFile("study.FPR", "report");
  CleanUpWorkFiles(console, work, "zzqwr1t1", 2);
  EXPECT_EQ(console.out, "Cleaning up work files...\n");
  for (const std::string& name : names) EXPECT_FALSE(Exists(work.path() + "/" + name)) << name;
  EXPECT_FALSE(Exists(work.path()));
  EXPECT_TRUE(Exists("study.FPR"));
}

TEST(CleanUpWorkFiles, AWorkFileThatCannotBeDeletedIsAnInputOutputFailure) {
  ScratchDir dir;
  StringConsole console;
  WorkDirectory work(console, false);
  // The work directory is empty, so the very first name in the list already fails.
  Fatal fatal = CatchFatal([&] { CleanUpWorkFiles(console, work, "zzqwr1t1", 1); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{"Cannot delete the work file " + work.path() +
                                                   "/zzqwr1tg.LGF: No such file or directory."}));
  EXPECT_EQ(fatal.status, kStatusIoFailure);
  // The newline shows that the progress line is ended before the failure is thrown.
  EXPECT_EQ(console.out, "Cleaning up work files...\n");
}

TEST(CleanUpWorkFiles, AFileLeftInTheWorkDirectoryIsAnInputOutputFailure) {
  ScratchDir dir;
  StringConsole console;
  WorkDirectory work(console, false);
  for (const std::string& name : WorkFileNames("zzqwr1t1", 1)) {
    WriteFile(work.path() + "/" + name, "x");
  }
  // This name is not in the WorkFileNames list, so the deleting loop succeeds and the failure
  // comes from removing the directory, which still holds this file.
  WriteFile(work.path() + "/zzqwr1t1.FER", "x");
  Fatal fatal = CatchFatal([&] { CleanUpWorkFiles(console, work, "zzqwr1t1", 1); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{"Cannot delete the work directory " +
                                                   work.path() + ": Directory not empty."}));
  EXPECT_EQ(console.out, "Cleaning up work files...\n");
}

TEST(RemoveOldOutput, RemovesAFileAndAcceptsOneThatIsMissing) {
  ScratchDir dir;
  WriteFile("zzqwr1t1.FBK", "old");
  RemoveOldOutput("zzqwr1t1.FBK");
  EXPECT_FALSE(Exists("zzqwr1t1.FBK"));
  // The file is gone by now, so this call takes the ENOENT path and must not throw.
  RemoveOldOutput("zzqwr1t1.FBK");
  // A directory with something in it makes std::remove fail with an error other than ENOENT; an
  // empty one would simply be removed.
  std::filesystem::create_directories("zzqwr1t2.FBK/inner");
  Fatal fatal = CatchFatal([] { RemoveOldOutput("zzqwr1t2.FBK"); });
  EXPECT_EQ(
      fatal.lines,
      (std::vector<std::string>{"Cannot remove the old file zzqwr1t2.FBK: Directory not empty."}));
  EXPECT_EQ(fatal.status, kStatusIoFailure);
}

}  // namespace

}  // namespace anova
