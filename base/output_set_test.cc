// The output set as a whole: what it refuses, what it puts in place, and
// what it leaves (and tells its hook) when putting the set in place fails.
// TextWriter's own tests cover committing files together.
#include "base/output_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/catch_fatal.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

// Records what the set tells it, and whether each call came inside Guard.
class RecordingHook : public TemporaryFileHook {
 public:
  void Guard(const std::function<void()>& change) override {
    guarded_ = true;
    change();
    guarded_ = false;
  }
  void Added(const std::string& temp_path) override {
    EXPECT_TRUE(guarded_);
    registered.push_back(temp_path);
  }
  void Cleared() override {
    EXPECT_TRUE(guarded_);
    // What the hook registered is gone or in place by now.
    for (const std::string& path : registered) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    registered.clear();
    ++clears;
  }
  void Locked(const std::string& lock_path) override {
    EXPECT_TRUE(guarded_);
    EXPECT_TRUE(std::filesystem::exists(lock_path));
    lock = lock_path;
  }
  void Unlocked() override {
    EXPECT_TRUE(guarded_);
    EXPECT_FALSE(std::filesystem::exists(lock));
    lock.clear();
  }

  std::vector<std::string> registered;
  int clears = 0;
  std::string lock;

 private:
  bool guarded_ = false;
};

OutputSet StudySet(TemporaryFileHook* hook = nullptr) {
  return OutputSet(
      {{"data", "s.RPT"}, {"log", "s.LGF"}},
      [](const NamedFile& output, const NamedFile& input) {
        return ReplacementRefusal("anvel", output, input);
      },
      hook);
}

std::vector<std::string> TemporaryFiles() {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().string().ends_with(".tmp~")) found.push_back(entry.path().string());
  }
  return found;
}

TEST(OutputSet, AnOutputThatWouldReplaceAnInputIsRefusedBeforeItIsAdded) {
  ScratchDir dir;
  WriteFile("s.RPT", "data");
  OutputSet outputs = StudySet();
  // The log file need not exist: its name alone is enough.
  const struct {
    const char* output;
    const char* replaced;
  } cases[] = {
      {"s.RPT", "data file s.RPT"}, {"./s.RPT", "data file s.RPT"}, {"s.LGF", "log file s.LGF"}};
  for (const auto& c : cases) {
    const Fatal fatal = CatchFatal([&] { outputs.Add("report", c.output); });
    EXPECT_EQ(fatal.status, kStatusConsoleFatal);
    EXPECT_EQ(fatal.lines,
              (std::vector<std::string>{
                  "anvel: the report file " + std::string(c.output) + " would replace the " +
                      c.replaced + "; nothing was written.",
                  "Give an output name without an extension as the third argument, for example: "
                  "anvel study.RPT study.LGF study"}));
  }
  EXPECT_EQ(outputs.Find("report"), nullptr);
  EXPECT_EQ(ReadFile("s.RPT"), "data");
}

TEST(OutputSet, PutsInPlaceWhatWasOpenedInTheOrderAdded) {
  ScratchDir dir;
  RecordingHook hook;
  {
    OutputSet outputs = StudySet(&hook);
    outputs.Add("report", "s.FPR").Open().WriteLine("report");
    // Added but never written: not put in place, not named.
    outputs.Add("page", "s.html");
    TextWriter& plot = outputs.Add("plot", "s.svg").Open();
    plot.WriteLine("plot");
    plot.Close();
    EXPECT_EQ(hook.registered.size(), 2u);
    EXPECT_TRUE(outputs.Written().empty());
    outputs.Commit();
    EXPECT_EQ(outputs.Written(), (std::vector<NamedFile>{{"report", "s.FPR"}, {"plot", "s.svg"}}));
    EXPECT_EQ(hook.clears, 1);
  }
  EXPECT_EQ(ReadFile("s.FPR"), "report\r\n");
  EXPECT_EQ(ReadFile("s.svg"), "plot\r\n");
  EXPECT_FALSE(std::filesystem::exists("s.html"));
  EXPECT_TRUE(TemporaryFiles().empty());
}

// A failure while putting the set in place keeps every older file, and the
// temporary files go with the set, the hook told of it.
TEST(OutputSet, AFailedCommitLeavesTheOlderFilesAndNoTemporary) {
  ScratchDir dir;
  WriteFile("s.FPR", "older report");
  WriteFile("s.FBK", "older backup");
  std::filesystem::create_directory("s.svg");
  RecordingHook hook;
  {
    OutputSet outputs = StudySet(&hook);
    outputs.Add("report", "s.FPR").Open().WriteLine("report");
    outputs.Add("backup", "s.FBK").Open().WriteLine("backup");
    outputs.Add("plot", "s.svg").Open().WriteLine("plot");
    EXPECT_EQ(TemporaryFiles().size(), 3u);
    const Fatal fatal = CatchFatal([&] { outputs.Commit(); });
    EXPECT_EQ(fatal.lines.at(0), "Cannot put the file s.svg in place: Is a directory.");
    EXPECT_TRUE(outputs.Written().empty());
    EXPECT_EQ(hook.clears, 0);
  }
  EXPECT_EQ(hook.clears, 1);
  EXPECT_EQ(ReadFile("s.FPR"), "older report");
  EXPECT_EQ(ReadFile("s.FBK"), "older backup");
  EXPECT_TRUE(TemporaryFiles().empty());
}

// The set's lock: its hook told of it, the file gone with the set; refused
// where it would be an input; false, and nothing changed, while another
// holds it.
TEST(OutputSet, TheLockIsHeldWhileTheSetLivesAndNeverReplacesAnInput) {
  ScratchDir dir;
  WriteFile("s.RPT", "data");
  RecordingHook hook;
  {
    OutputSet outputs = StudySet(&hook);
    const Fatal fatal = CatchFatal([&] { outputs.Lock("s.RPT"); });
    EXPECT_EQ(fatal.lines.at(0),
              "anvel: the lock file s.RPT would replace the data file s.RPT; nothing was "
              "written.");
    EXPECT_EQ(hook.lock, "");
    ASSERT_TRUE(outputs.Lock("s.lock"));
    EXPECT_EQ(hook.lock, "s.lock");
    {
      OutputSet other = StudySet();
      EXPECT_FALSE(other.Lock("s.lock"));
    }
    EXPECT_TRUE(std::filesystem::exists("s.lock"));
    outputs.Add("report", "s.FPR").Open().WriteLine("report");
  }
  EXPECT_EQ(hook.lock, "");
  EXPECT_EQ(hook.clears, 1);
  EXPECT_FALSE(std::filesystem::exists("s.lock"));
  EXPECT_EQ(ReadFile("s.RPT"), "data");
  EXPECT_TRUE(TemporaryFiles().empty());
}

}  // namespace

}  // namespace anova
