// anvel ended by a signal at every set point of its run, and two runs that
// write the same outputs at once. Each run is a child of the test process
// running the engine with the program's own interrupt handler, and it stops
// at one point of its output set's life (the lock taken, a file created, a
// file put in place, the set put in place, ...) until the test has sent the
// signal or run the other. A run once left up to hundreds of temporary files
// when ended while it wrote its plots, and a new report beside an older
// backup when ended between two renames of the commit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "anvel/anvel.h"
#include "base/console.h"
#include "base/interrupt_cleanup.h"
#include "base/output_set.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

namespace fs = std::filesystem;

// Two groups of two subjects, three conditions: with +P three plots (Group,
// Time, Group x Time) and the page.
const std::string kLog =
    "Data File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 0\n1 Within Ss Factor(s)\nTime 3\n"
    "DVs\nScore\nANOVA:\n";
const std::string kData = " 2 3 1\n 1\n 2\n 3\n 2\n 2\n 4\n 3\n 4\n 4\n 5\n 6\n 9\n";
// The same design for four conditions: it does not fit the data, and the
// run writes the error file.
const std::string kMismatchedLog =
    "Data File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 0\n1 Within Ss Factor(s)\nTime 4\n"
    "DVs\nScore\nANOVA:\n";

// What the output set tells its hook, as the letters a run reports them
// by: before and after each guarded change, a temporary file created (inside
// the guard), a file put in place (inside the commit's guard), the
// temporary files gone, the lock file made and held, the lock file gone.
constexpr char kBeforeGuard = 'B';
constexpr char kAfterGuard = 'A';
constexpr char kAdded = 'a';
constexpr char kPlaced = 'p';
constexpr char kCleared = 'c';
constexpr char kLocked = 'l';
constexpr char kUnlocked = 'u';

// The program's own hook, telling the test of every event and stopping at
// the `stop_at`-th (counted from 1; 0 never) until the test closes `go`.
class StoppingHook final : public TemporaryFileHook {
 public:
  StoppingHook(int stop_at, int events_fd, int go_fd)
      : stop_at_(stop_at), events_fd_(events_fd), go_fd_(go_fd) {}

  void Guard(const std::function<void()>& change) override {
    Event(kBeforeGuard);
    program_.Guard(change);
    Event(kAfterGuard);
  }
  void Added(const std::string& temp_path) override {
    program_.Added(temp_path);
    Event(kAdded);
  }
  void Cleared() override {
    program_.Cleared();
    Event(kCleared);
  }
  void Placed(const std::string& path) override {
    program_.Placed(path);
    Event(kPlaced);
  }
  void Locked(const std::string& lock_path) override {
    program_.Locked(lock_path);
    Event(kLocked);
  }
  void Unlocked() override {
    program_.Unlocked();
    Event(kUnlocked);
  }

 private:
  void Event(char kind) {
    if (write(events_fd_, &kind, 1) != 1) _exit(90);
    if (++events_ != stop_at_) return;
    // Returns when the test closes its end, if the signal has not ended
    // the run before.
    char go = 0;
    while (read(go_fd_, &go, 1) > 0) {
    }
  }

  interrupt_cleanup::OutputFiles program_;
  int stop_at_;
  int events_fd_;
  int go_fd_;
  int events_ = 0;
};

// A run of the engine in a child process, in the current directory, with
// the interrupt handler that the program installs.
class ChildRun {
 public:
  ChildRun(const std::vector<std::string>& args, int stop_at) {
    int events[2], go[2];
    EXPECT_EQ(pipe(events), 0);
    EXPECT_EQ(pipe(go), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(events[0]);
      close(go[1]);
      // The signals as in a shell's job, whatever the test inherited.
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal_number, SIG_DFL);
      interrupt_cleanup::Install();
      StoppingHook hook(stop_at, events[1], go[0]);
      StringConsole console;
      _exit(AnvelMain(args, std::nullopt, console, &hook));
    }
    close(events[1]);
    close(go[0]);
    events_fd_ = events[0];
    go_fd_ = go[1];
  }
  ~ChildRun() {
    Go();
    if (pid_ > 0) Wait();
    close(events_fd_);
  }
  ChildRun(const ChildRun&) = delete;
  ChildRun& operator=(const ChildRun&) = delete;

  pid_t pid() const { return pid_; }

  // The events up to the `count`-th, where the run stops; fewer when it
  // ended before.
  std::string EventsUntil(int count) {
    std::string events;
    char kind = 0;
    while (static_cast<int>(events.size()) < count && read(events_fd_, &kind, 1) == 1) {
      events.push_back(kind);
    }
    return events;
  }
  // Lets the run go on from where it stopped.
  void Go() {
    if (go_fd_ >= 0) close(go_fd_);
    go_fd_ = -1;
  }
  // The raw wait status.
  int Wait() {
    Go();
    int status = 0;
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
    pid_ = 0;
    return status;
  }

 private:
  pid_t pid_ = 0;
  int events_fd_ = -1;
  int go_fd_ = -1;
};

// The files of the current directory but the inputs, by name, with their
// contents.
std::map<std::string, std::string> Outputs() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".RPT") && !name.ends_with(".LGF")) files[name] = ReadFile(name);
  }
  return files;
}

void RemoveOutputs() {
  for (const auto& [name, text] : Outputs()) fs::remove(name);
}

void WriteOutputs(const std::map<std::string, std::string>& files) {
  for (const auto& [name, text] : files) WriteFile(name, text);
}

// The set `files` with every content replaced by an older one.
std::map<std::string, std::string> Older(std::map<std::string, std::string> files) {
  for (auto& [name, text] : files) text = "older " + name + "\r\n";
  return files;
}

// Each file of the current directory but the inputs, by name, as "older"
// or "new" when it is that set's, "other" when it is neither: "s.FBK
// older, s.FPR new, x.tmp~ other".
std::string Which(const std::map<std::string, std::string>& older,
                  const std::map<std::string, std::string>& fresh) {
  std::string which;
  for (const auto& [name, text] : Outputs()) {
    const auto is = [&](const std::map<std::string, std::string>& set) {
      const auto found = set.find(name);
      return found != set.end() && found->second == text;
    };
    which += (which.empty() ? "" : ", ") + name + " " +
             (is(older)   ? "older"
              : is(fresh) ? "new"
                          : "other");
  }
  return which;
}

// What Which says of a directory that holds exactly `set`.
std::string Whole(const std::map<std::string, std::string>& set, const std::string& which) {
  std::string whole;
  for (const auto& [name, text] : set) whole += (whole.empty() ? "" : ", ") + name + " " + which;
  return whole;
}

// The events of a whole run that nothing stops.
std::string AllEvents(const std::vector<std::string>& args) {
  ChildRun run(args, 0);
  std::string events = run.EventsUntil(1 << 20);
  const int status = run.Wait();
  EXPECT_TRUE(WIFEXITED(status)) << status;
  return events;
}

// Runs `args` once for every event of its whole run `events`, stopped there
// and sent SIGINT, SIGTERM or SIGHUP in turn, with the files `older` put
// back before each; `check(at)` then looks at what the run left after the
// event at `at`.
void SignalAtEveryEvent(const std::vector<std::string>& args, const std::string& events,
                        const std::map<std::string, std::string>& older,
                        const std::function<void(size_t at)>& check) {
  constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  for (size_t at = 0; at < events.size(); ++at) {
    const int signal_number = kSignals[at % std::size(kSignals)];
    SCOPED_TRACE("signal " + std::to_string(signal_number) + " after " + events.substr(0, at + 1));
    RemoveOutputs();
    WriteOutputs(older);
    ChildRun run(args, static_cast<int>(at + 1));
    ASSERT_EQ(run.EventsUntil(static_cast<int>(at + 1)), events.substr(0, at + 1));
    ASSERT_EQ(kill(run.pid(), signal_number), 0);
    const int status = run.Wait();
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    check(at);
  }
}

TEST(InterruptedRun, ASignalAtAnyPointLeavesTheOlderSetOrTheNewOneWholeAndNoTemporary) {
  ScratchDir dir;
  WriteFile("s.RPT", kData);
  WriteFile("s.LGF", kLog);
  const std::vector<std::string> args = {"s", "+P", "+R"};
  StringConsole console;
  ASSERT_EQ(AnvelMain(args, std::nullopt, console), 0) << console.err;
  const std::map<std::string, std::string> fresh = Outputs();
  // Report, backup, results, multivariate tests, means, APA lines, three
  // plots and the page.
  ASSERT_EQ(fresh.size(), 10u) << Whole(fresh, "new");
  const std::map<std::string, std::string> older = Older(fresh);
  RemoveOutputs();

  WriteOutputs(older);
  const std::string events = AllEvents(args);
  EXPECT_EQ(Which(older, fresh), Whole(fresh, "new"));
  EXPECT_EQ(std::count(events.begin(), events.end(), kAdded), 10) << events;
  EXPECT_EQ(std::count(events.begin(), events.end(), kPlaced), 10) << events;
  const size_t first_placed = events.find(kPlaced);
  ASSERT_NE(first_placed, std::string::npos) << events;
  // The new set once the commit has begun, since the commit holds the
  // signals off.
  SignalAtEveryEvent(args, events, older, [&](size_t at) {
    EXPECT_EQ(Which(older, fresh), at < first_placed ? Whole(older, "older") : Whole(fresh, "new"));
    EXPECT_EQ(ReadFile("s.RPT"), kData);
    EXPECT_EQ(ReadFile("s.LGF"), kLog);
  });
}

// A run that stops with the error file: ended at any point, it leaves the
// older report and backup, the error file whole or none, and no temporary
// file.
TEST(InterruptedRun, ASignalToARunThatFailsLeavesTheErrorFileWholeOrNone) {
  ScratchDir dir;
  WriteFile("s.RPT", kData);
  WriteFile("s.LGF", kMismatchedLog);
  const std::vector<std::string> args = {"s"};
  StringConsole console;
  ASSERT_EQ(AnvelMain(args, std::nullopt, console), 3) << console.err;
  const std::string error_file = ReadFile("s.FER");
  ASSERT_NE(error_file, "");
  const std::map<std::string, std::string> older = {{"s.FBK", "older backup\r\n"},
                                                    {"s.FPR", "older report\r\n"}};
  std::map<std::string, std::string> failed = older;
  failed["s.FER"] = error_file;
  RemoveOutputs();

  WriteOutputs(older);
  const std::string events = AllEvents(args);
  EXPECT_EQ(Outputs(), failed);
  ASSERT_FALSE(events.empty());
  // The error file is written in the last guard of the run.
  SignalAtEveryEvent(args, events, older, [&](size_t at) {
    EXPECT_EQ(Outputs(), at + 1 < events.size() ? older : failed);
  });
}

// Two runs with one output name: the second, started while the first
// stops at any point from taking its lock to letting it go (before, during
// and after its commit), is refused and changes nothing; the first then
// puts its whole set in place, and the second, run again, its own. The two
// runs once interleaved their renames and left a set of both.
TEST(RunsSharingAnOutputName, ARunWhileAnotherWritesTheSameOutputsIsRefused) {
  ScratchDir dir;
  WriteFile("a.RPT", kData);
  WriteFile("b.RPT", " 2 3 1\n 2\n 4\n 3\n 2\n 5\n 4\n 7\n 4\n 6\n 4\n 8\n 6\n");
  WriteFile("s.LGF", kLog);
  const std::vector<std::string> first_args = {"a", "s", "out", "+P", "+R"};
  const std::vector<std::string> second_args = {"b", "s", "out", "+P", "+R"};
  std::map<std::string, std::string> first_set, second_set;
  for (const auto& [args, set] :
       {std::pair{&first_args, &first_set}, std::pair{&second_args, &second_set}}) {
    StringConsole console;
    ASSERT_EQ(AnvelMain(*args, std::nullopt, console), 0) << console.err;
    *set = Outputs();
    RemoveOutputs();
  }
  ASSERT_EQ(first_set.size(), 10u);
  const std::map<std::string, std::string> older = Older(first_set);
  const std::string events = AllEvents(first_args);
  const size_t locked = events.find(kLocked);
  const size_t unlocked = events.find(kUnlocked);
  ASSERT_NE(unlocked, std::string::npos) << events;
  ASSERT_LT(locked, events.find(kPlaced)) << events;
  ASSERT_GT(unlocked, events.rfind(kPlaced)) << events;
  for (size_t at = locked; at < unlocked; ++at) {
    SCOPED_TRACE("the first run stopped after " + events.substr(0, at + 1));
    RemoveOutputs();
    WriteOutputs(older);
    ChildRun first(first_args, static_cast<int>(at + 1));
    ASSERT_EQ(first.EventsUntil(static_cast<int>(at + 1)), events.substr(0, at + 1));
    const std::map<std::string, std::string> before = Outputs();
    StringConsole console;
    EXPECT_EQ(AnvelMain(second_args, std::nullopt, console), 2);
    EXPECT_EQ(console.err,
              "anvel: another run is writing the outputs named out (it holds the lock file "
              "out.lock); nothing was written.\n"
              "Run again once it has ended, or give this run another output name.\n");
    EXPECT_EQ(Outputs(), before);
    const int status = first.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Which(older, first_set), Whole(first_set, "new"));
    ASSERT_EQ(AnvelMain(second_args, std::nullopt, console), 0) << console.err;
    EXPECT_EQ(Outputs(), second_set);
  }
}

}  // namespace

}  // namespace anova
