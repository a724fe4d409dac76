// The work directory: made fresh and private for each run, removed with
// everything in it unless kept.
#include "trisk/work_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/console.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"
#include "trisk/driver_test_util.h"

namespace anova {

namespace {

TEST(WorkDirectory, EachIsNewAndPrivateInTheCurrentDirectory) {
  ScratchDir dir;
  StringConsole console;
  WorkDirectory first(console, false);
  WorkDirectory second(console, false);
  EXPECT_NE(first.path(), second.path());
  for (const WorkDirectory* work : {&first, &second}) {
    EXPECT_TRUE(work->path().starts_with(kWorkDirectoryPrefix)) << work->path();
    EXPECT_EQ(work->path().find('/'), std::string::npos) << work->path();
    // No dot: the engine would take what follows one for an extension.
    EXPECT_EQ(work->path().find('.'), std::string::npos) << work->path();
    struct stat status = {};
    ASSERT_EQ(stat(work->path().c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
  }
}

TEST(WorkDirectory, GoesWithEverythingInItUnlessKept) {
  ScratchDir dir;
  StringConsole console;
  std::string removed, kept;
  {
    WorkDirectory work(console, false);
    removed = work.path();
    WriteFile(work.path() + "/zzqwr1t1.RPT", "x");
    WriteFile(work.path() + "/zzqwr1t1.FPR.123-0.tmp~", "x");
    WriteFile(work.path() + "/zzqwr1t1.FER", "x");
  }
  {
    WorkDirectory work(console, true);
    kept = work.path();
    WriteFile(work.path() + "/zzqwr1t1.RPT", "x");
  }
  EXPECT_FALSE(Exists(removed));
  EXPECT_TRUE(Exists(kept + "/zzqwr1t1.RPT"));
  EXPECT_EQ(console.err, "");
}

TEST(WorkDirectory, ADirectoryThatCannotBeRemovedIsNamedOnTheConsole) {
  ScratchDir dir;
  StringConsole console;
  std::string path;
  {
    WorkDirectory work(console, false);
    path = work.path();
    // A directory inside is none of the run's files and stays.
    std::filesystem::create_directory(work.path() + "/inner");
  }
  EXPECT_EQ(console.err,
            "trisk: the work directory " + path + " could not be removed: Directory not empty.\n");
}

}  // namespace

}  // namespace anova
