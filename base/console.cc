// Standard-stream console with ANSI colour on terminals and raw single-key
// reading through termios; the string console used by tests.
#include "base/console.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace anova {

// Writes program text to the standard streams, or to strings for tests, and reads single keys. The
// constructor asks isatty once per stream, and the two answers decide later whether colour codes
// are written and keys are offered. StringConsole keeps its two outputs in separate strings, so
// the order between them is not recorded.
StdConsole::StdConsole()
    : out_is_terminal_(isatty(STDOUT_FILENO) == 1), in_is_terminal_(isatty(STDIN_FILENO) == 1) {}

void StdConsole::Out(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

void StdConsole::OutPart(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void StdConsole::Err(std::string_view line) {
  std::fflush(stdout);  // keep the two streams in the order they were written
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

void StdConsole::SetColour(ConsoleColour colour) {
  if (!out_is_terminal_) return;
  std::fputs(colour == ConsoleColour::kLightCyan ? "\x1b[96m" : "\x1b[0m", stdout);
}

bool StdConsole::KeysAvailable() const { return in_is_terminal_; }

int StdConsole::ReadKey() {
  // A prompt written by OutPart has no line end and could otherwise stay in the buffer while the
  // read waits.
  std::fflush(stdout);
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return std::getchar();
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // With VMIN 1 and VTIME 0 the read blocks until one byte arrives, without a timeout.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  // Unsigned, so that byte 0xFF returns as 255 and not as the -1 that means no key.
  unsigned char c = 0;
  ssize_t got = read(STDIN_FILENO, &c, 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return got == 1 ? c : -1;
}

void StringConsole::Out(std::string_view line) {
  out.append(line);
  out.push_back('\n');
}

void StringConsole::OutPart(std::string_view text) { out.append(text); }

void StringConsole::Err(std::string_view line) {
  err.append(line);
  err.push_back('\n');
}

int StringConsole::ReadKey() {
  if (keys.empty()) return -1;
  int c = static_cast<unsigned char>(keys.front());
  keys.erase(keys.begin());
  return c;
}

}  // namespace anova
