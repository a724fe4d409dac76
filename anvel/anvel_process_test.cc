// The built anvel run as a process: usage, status and output streams, a
// run refused while another writes the same outputs, a write beyond the
// file-size limit, and a signal while the run waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "anvel/command_line.h"
#include "base/lock_file.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

namespace fs = std::filesystem;

const std::string kLog =
    "Data File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 0\n1 Within Ss Factor(s)\nTime 3\n"
    "DVs\nScore\nANOVA:\n";
const std::string kData = " 2 3 1\n 1\n 2\n 3\n 2\n 2\n 4\n 3\n 4\n 4\n 5\n 6\n 9\n";

// The study s with an older report and backup beside it, in the current
// directory.
void WriteStudy(const std::string& data) {
  WriteFile("s.RPT", data);
  WriteFile("s.LGF", kLog);
  WriteFile("s.FPR", "older report\r\n");
  WriteFile("s.FBK", "older backup\r\n");
}

// The inputs and the older outputs are as WriteStudy left them, and the run
// left nothing else.
void ExpectStudyAsItWas(const std::string& data) {
  EXPECT_EQ(ReadFile("s.RPT"), data);
  EXPECT_EQ(ReadFile("s.LGF"), kLog);
  EXPECT_EQ(ReadFile("s.FPR"), "older report\r\n");
  EXPECT_EQ(ReadFile("s.FBK"), "older backup\r\n");
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name != "s.RPT" && name != "s.LGF" && name != "s.FPR" && name != "s.FBK") {
      others.push_back(name);
    }
  }
  EXPECT_EQ(others, std::vector<std::string>{});
}

// The built anvel started in the current directory on the study s, its
// standard output going nowhere and its standard error to `err_fd`, with
// the signals as in a shell's job (default actions, none held) whatever the
// test inherited; with `file_size_limit`, no file it writes grows beyond
// that many bytes.
pid_t StartAnvel(int err_fd, rlim_t file_size_limit = RLIM_INFINITY) {
  std::string program = ANVEL_PATH, study = "s";
  char* argv[] = {program.data(), study.data(), nullptr};
  const pid_t pid = fork();
  if (pid != 0) return pid;
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = file_size_limit;
  setrlimit(RLIMIT_FSIZE, &limit);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) std::signal(signal_number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  dup2(err_fd, STDERR_FILENO);
  execv(argv[0], argv);
  _exit(127);
}

// The usage text as the program prints it, a line at a time.
std::string UsageText() {
  std::string text;
  for (const std::string& line : UsageLines()) text += line + "\n";
  return text;
}

// What is left in the pipe's reading end once every writer has closed it.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  return text;
}

}  // namespace

TEST(AnvelProcess, WrongArgumentCountsShowTheUsageWithStatusOne) {
  ScratchDir dir;
  for (const char* args : {"", " -jkn", " a b c d"}) {
    ProcessResult r = RunInDir(dir.str(), std::string(ANVEL_PATH) + args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err, UsageText()) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

TEST(AnvelProcess, HelpAndVersionSucceedOnStandardOutput) {
  ScratchDir dir;
  for (const char* asked : {" --help", " -h"}) {
    ProcessResult help = RunInDir(dir.str(), std::string(ANVEL_PATH) + asked);
    EXPECT_EQ(help.status, 0) << asked;
    EXPECT_EQ(help.out, UsageText()) << asked;
    EXPECT_EQ(help.err, "") << asked;
  }
  ProcessResult version = RunInDir(dir.str(), std::string(ANVEL_PATH) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "anvel 1.0\n");
}

// Memory runs out in two ways, each with its status: the cross-products of
// the within-subjects conditions (here 6,000 squared, 288 MB) stop the run
// with "Halting with error-code 1" (status 1); any other allocation with
// the error file (status 3, tested beside RamAbort). The guide once gave 3
// for both.
TEST(AnvelProcess, TooLittleMemoryForTheCrossProductsStopsWithStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  ScratchDir dir;
  std::string data = " 1 6000 1\n";
  for (int subject = 0; subject < 3; ++subject) {
    for (int c = 0; c < 6000; ++c) data += " " + std::to_string((subject * 7 + c) % 5) + "\n";
  }
  WriteFile(dir / "s.RPT", data);
  WriteFile(dir / "s.LGF",
            "Data File:\n0 Between Ss Factor(s)\nBy-Group: 0\n1 Within Ss Factor(s)\nCond 6000\n"
            "DVs\nScore\nANOVA:\n");
  const ProcessResult r =
      RunInDir(dir.str(), "ulimit -v 150000 && " + std::string(ANVEL_PATH) + " s");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Halting with error-code 1, because:\nnot enough RAM available.\n");
  EXPECT_EQ(ReadFile(dir / "s.FPR"), "");
  EXPECT_EQ(ReadFile(dir / "s.FER"), "");
}

// While another run holds the lock of the outputs' name, a run is refused
// before it reads anything, and the lock file stays the other run's.
TEST(AnvelProcess, ARunWhileAnotherWritesTheSameOutputsIsRefusedWithStatusTwo) {
  ScratchDir dir;
  WriteStudy(kData);
  {
    LockFile other_run("s.lock");
    ASSERT_EQ(other_run.state(), LockFile::State::kTaken);
    ProcessResult r = RunInDir(dir.str(), std::string(ANVEL_PATH) + " s");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "anvel: another run is writing the outputs named s (it holds the lock file "
              "s.lock); nothing was written.\n"
              "Run again once it has ended, or give this run another output name.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fs::exists("s.lock"));
  }
  ExpectStudyAsItWas(kData);
}

// A write beyond the file-size limit once ended the run by SIGXFSZ without a
// word; it now fails as a write to a full disk does.
TEST(AnvelProcess, AWriteBeyondTheFileSizeLimitIsReportedWithStatusTwo) {
  ScratchDir dir;
  WriteStudy(kData);
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  // The report holds more than 100 bytes; the lock file none.
  const pid_t anvel = StartAnvel(err[1], 100);
  close(err[1]);
  int status = 0;
  ASSERT_EQ(waitpid(anvel, &status, 0), anvel);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
  EXPECT_EQ(ReadAll(err[0]), "Cannot write the file s.FPR: File too large.\n");
  close(err[0]);
  ExpectStudyAsItWas(kData);
}

// The program installs its interrupt handler: SIGTERM to a run that waits
// to write a warning on its standard error (a pipe that no one empties)
// ends it by SIGTERM, and the handler deletes the lock file it held.
TEST(AnvelProcess, ASignalWhileTheRunWaitsOnItsConsoleLeavesNoLockFile) {
  ScratchDir dir;
  // The line "-1" is skipped as a note, with a warning after the data are
  // read, before any output is made.
  const std::string data = kData + "-1\n";
  WriteStudy(data);
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  ASSERT_EQ(fcntl(err[1], F_SETFL, O_NONBLOCK), 0);
  while (write(err[1], "x", 1) == 1) {
  }
  ASSERT_EQ(fcntl(err[1], F_SETFL, 0), 0);
  const pid_t anvel = StartAnvel(err[1]);
  close(err[1]);
  // The lock is taken before the data are read, so the run stands between
  // taking it and the warning that it cannot write.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists("s.lock") && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(fs::exists("s.lock"));
  ASSERT_EQ(kill(anvel, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(anvel, &status, 0), anvel);
  close(err[0]);
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, SIGTERM);
  ExpectStudyAsItWas(data);
}

}  // namespace anova
