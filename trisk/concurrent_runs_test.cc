// trisk as several processes in one directory: two runs started at once or
// one after the other while the first still runs, which once read each
// other's work files and wrote a report of the other study's groups; and
// runs ended by SIGTERM or SIGINT, which once left their work files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testing/scratch_dir.h"
#include "testing/test_files.h"
#include "trisk/driver_test_util.h"

extern char** environ;

namespace anova {

namespace {

namespace fs = std::filesystem;

struct Study {
  std::string name;
  std::string from;  // the folder that holds name.RPT and name.LGF
};

const Study kTwoway{"twoway", std::string(TRISK_TESTDATA) + "/unweighted"};
const Study kReading{"reading", std::string(EXAMPLES_DIR) + "/unequal"};

void CopyStudy(const Study& study, const std::string& to) {
  for (const char* ext : {".RPT", ".LGF"}) {
    fs::copy_file(study.from + "/" + study.name + ext, to + "/" + study.name + ext);
  }
}

// A trisk process started in the current directory, its console going to
// files in `console_dir`; with `own_group` it leads a process group of its
// own, as a job of an interactive shell does.
class TriskProcess {
 public:
  TriskProcess(const std::string& args_text, const std::string& console_dir, bool own_group)
      : out_(console_dir + "/out"), err_(console_dir + "/err") {
    fs::create_directories(console_dir);
    std::vector<std::string> args = {TRISK_PATH};
    for (size_t at = 0; at < args_text.size();) {
      const size_t end = std::min(args_text.find(' ', at), args_text.size());
      args.push_back(args_text.substr(at, end - at));
      at = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The signals as in an interactive shell's job, whatever this test
    // process inherited: neither ignored nor held.
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal_number);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (own_group) {
      posix_spawnattr_setpgroup(&attributes, 0);
      flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ), 0);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }

  pid_t pid() const { return pid_; }

  // Waits for the end; the raw wait status. A run that has not ended after
  // 20 s is killed and fails the test, which would otherwise hang.
  int Wait() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "trisk did not end";
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return status;
  }

  ProcessResult Result() {
    const int status = Wait();
    return ProcessResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out_),
                         ReadFile(err_)};
  }

 private:
  std::string out_, err_;
  pid_t pid_ = 0;
};

// Polls until `ready` holds; false after 10 s.
bool WaitUntil(const std::function<bool()>& ready) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct Outcome {
  ProcessResult console;
  std::string report;
};

// Each study run alone, in a folder of its own.
std::vector<Outcome> RunAlone(const std::vector<Study>& studies) {
  std::vector<Outcome> alone;
  for (const Study& study : studies) {
    const std::string dir = fs::absolute("alone-" + study.name).string();
    fs::create_directory(dir);
    CopyStudy(study, dir);
    ProcessResult r = RunInDir(dir, std::string(TRISK_PATH) + " " + study.name);
    alone.push_back({r, ReadFile(dir + "/" + study.name + ".FPR")});
  }
  return alone;
}

// Both studies in the folder "together": the second started at once, or
// (staggered) once the first run's work directory exists.
void ExpectBothRunAsAlone(bool staggered) {
  ScratchDir dir;
  const std::vector<Study> studies = {kTwoway, kReading};
  const std::vector<Outcome> alone = RunAlone(studies);
  const std::string together = dir / "together";
  fs::create_directory(together);
  for (const Study& study : studies) CopyStudy(study, together);
  fs::current_path(together);
  TriskProcess first(studies[0].name, dir / "console-0", false);
  if (staggered) {
    EXPECT_TRUE(WaitUntil([] { return !WorkDirectories().empty(); }));
  }
  TriskProcess second(studies[1].name, dir / "console-1", false);
  const std::vector<ProcessResult> results = {first.Result(), second.Result()};
  for (size_t i = 0; i < studies.size(); ++i) {
    SCOPED_TRACE(studies[i].name);
    EXPECT_EQ(results[i].status, 0) << results[i].err;
    EXPECT_EQ(results[i].out, alone[i].console.out);
    EXPECT_EQ(results[i].err, alone[i].console.err);
    EXPECT_EQ(ReadFile(studies[i].name + ".FPR"), alone[i].report);
  }
  EXPECT_NE(alone[0].report, "");
  EXPECT_EQ(LeftOvers(), std::vector<std::string>{});
  fs::current_path(dir.str());
}

TEST(TriskRunsAtOnce, TwoStudiesStartedTogetherInOneDirectoryGiveTheirOwnReports) {
  ExpectBothRunAsAlone(false);
}

TEST(TriskRunsAtOnce, ASecondStudyStartedWhileTheFirstRunsGivesItsOwnReport) {
  ExpectBothRunAsAlone(true);
}

// A study of 200 groups of 2 subjects, so that a run lasts for 201 engine
// runs; profiles that are not parallel, so that every error term is
// positive.
void WriteBigStudy() {
  std::vector<std::string> data = DataLines(std::vector<int>(200, 2), 2, 1);
  for (size_t i = 204; i < data.size(); ++i) {
    if (data[i].starts_with(" ")) data[i] += std::to_string(i % 7);
  }
  WriteFile("big.RPT", Lines(data, true));
  WriteFile("big.LGF",
            Lines(LogLines({"Group 200"}, {"Time 2"}, {"RT"}, {"Group 200"}, {"Time 2"}), true));
}

TEST(TriskInterrupted, SigtermOrSigintLeavesNoWorkFileAndNoReport) {
  struct Case {
    const char* name;
    int signal;
    bool to_group;  // to the whole process group, the engine included (a
                    // terminal's Ctrl-C); otherwise to trisk alone (kill)
    const char* args = "big";
  };
  const Case cases[] = {
      {"SIGTERM to trisk", SIGTERM, false},
      {"SIGTERM to the process group", SIGTERM, true},
      // The results file's and the page's temporary files go too.
      {"SIGINT to trisk, under -results -plots", SIGINT, false, "big -results -plots"},
      {"SIGINT to the process group", SIGINT, true}};
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Empty();
    WriteBigStudy();
    WriteFile("big.FPR", "an older report\r\n");
    WriteFile("big.html", "an older page\n");
    TriskProcess trisk(c.args, dir / "console", true);
    // Well inside the group runs: some engine runs have ended.
    EXPECT_TRUE(WaitUntil([] {
      const std::vector<std::string> work = WorkDirectories();
      if (work.empty()) return false;
      std::error_code error;
      return fs::exists(work[0] + "/zzqwr5.FBK", error);
    }));
    ASSERT_EQ(kill(c.to_group ? -trisk.pid() : trisk.pid(), c.signal), 0);
    const int status = trisk.Wait();
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(LeftOvers(), std::vector<std::string>{});
    EXPECT_EQ(ReadFile("big.FPR"), "an older report\r\n");
    EXPECT_EQ(ReadFile("big.html"), "an older page\n");
  }
}

}  // namespace

}  // namespace anova
