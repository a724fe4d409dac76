// Output files under temporary names: a name of their own for every file
// being written, and files committed together.
#include "base/text_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/fatal.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

TEST(TextWriter, TemporaryNamesHoldTheProcessIdAndNeverMeetAFileThatExists) {
  ScratchDir dir;
  TextWriter first("s.FPR");
  const std::string stem = "s.FPR." + std::to_string(getpid()) + "-";
  ASSERT_TRUE(first.temp_path().starts_with(stem)) << first.temp_path();
  ASSERT_TRUE(first.temp_path().ends_with(".tmp~")) << first.temp_path();
  const int count = std::stoi(first.temp_path().substr(stem.size()));
  // Left by an ended process that had this id: taken over by no writer.
  const std::string leftover = stem + std::to_string(count + 1) + ".tmp~";
  WriteFile(leftover, "left over");
  TextWriter second("s.FPR");
  EXPECT_EQ(second.temp_path(), stem + std::to_string(count + 2) + ".tmp~");
  first.WriteLine("first");
  second.WriteLine("second");
  first.Commit();
  EXPECT_EQ(ReadFile("s.FPR"), "first\r\n");
  second.Commit();
  EXPECT_EQ(ReadFile("s.FPR"), "second\r\n");
  EXPECT_EQ(ReadFile(leftover), "left over");
}

TEST(TextWriter, FilesCommittedTogetherAreAllInPlaceAndNoTemporaryIsLeft) {
  ScratchDir dir;
  {
    TextWriter report("s.FPR");
    TextWriter backup("s.FBK");
    report.WriteLine("report");
    backup.WriteLine("backup");
    TextWriter::CommitTogether({&report, &backup});
  }
  EXPECT_EQ(ReadFile("s.FPR"), "report\r\n");
  EXPECT_EQ(ReadFile("s.FBK"), "backup\r\n");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    EXPECT_FALSE(entry.path().string().ends_with(".tmp~")) << entry.path();
    ++files;
  }
  EXPECT_EQ(files, 2u);
}

// A file named with 240 characters and more once failed on its temporary
// name (15 characters longer than a file's name may be), reported as the
// target's; a name too long itself is refused as it is.
TEST(TextWriter, ANameThatFitsIsNeverRefusedForItsTemporarysLength) {
  ScratchDir dir;
  for (const size_t length : {228u, 229u, 240u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".FPR";
    TextWriter report(name);
    const std::string temp = report.temp_path();
    EXPECT_LE(temp.size(), 255u) << length;
    EXPECT_TRUE(temp.ends_with(".tmp~")) << temp;
    report.WriteLine("report");
    report.Commit();
    EXPECT_EQ(ReadFile(name), "report\r\n") << length;
    EXPECT_FALSE(std::filesystem::exists(temp)) << temp;
  }
  // In a folder: only the file's name is cut.
  std::filesystem::create_directory("d");
  TextWriter inside("d/" + std::string(250, 'n') + ".FPR");
  EXPECT_TRUE(inside.temp_path().starts_with("d/" + std::string(228, 'n') + "."))
      << inside.temp_path();
  const std::string too_long = std::string(252, 'n') + ".FPR";
  try {
    TextWriter refused(too_long);
    ADD_FAILURE() << "no refusal";
  } catch (const Fatal& fatal) {
    EXPECT_EQ(fatal.lines.at(0), "Cannot create the file " + too_long + ": File name too long.");
  }
}

// A directory in the place of the last file used to be found by its
// rename, after the report had already replaced the older one.
TEST(TextWriter, ADirectoryInTheWayOfOneFileKeepsEveryOlderFile) {
  ScratchDir dir;
  WriteFile("s.FPR", "older report");
  std::filesystem::create_directory("s.FBK");
  {
    TextWriter report("s.FPR");
    TextWriter backup("s.FBK");
    report.WriteLine("report");
    backup.WriteLine("backup");
    try {
      TextWriter::CommitTogether({&report, &backup});
      ADD_FAILURE() << "no refusal";
    } catch (const Fatal& fatal) {
      EXPECT_EQ(fatal.lines.at(0), "Cannot put the file s.FBK in place: Is a directory.");
    }
  }
  EXPECT_EQ(ReadFile("s.FPR"), "older report");
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    EXPECT_FALSE(entry.path().string().ends_with(".tmp~")) << entry.path();
  }
}

}  // namespace

}  // namespace anova
