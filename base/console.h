// The console as both programs see it: lines on standard output and
// standard error, colour only on a terminal, and single keys that are never
// waited for when standard input is not a terminal. Tests use StringConsole.
#ifndef BASE_CONSOLE_H_
#define BASE_CONSOLE_H_

#include <string>
#include <string_view>

namespace anova {

enum class ConsoleColour { kDefault, kLightCyan };

class Console {
 public:
  virtual ~Console() = default;
  // Writes text and ends the line on standard output.
  virtual void Out(std::string_view line) = 0;
  // Writes text without ending the line on standard output.
  virtual void OutPart(std::string_view text) = 0;
  // Writes one line on standard error (warnings and fatal messages).
  virtual void Err(std::string_view line) = 0;
  // Colours following standard-output text where the output is a terminal.
  virtual void SetColour(ConsoleColour colour) = 0;
  // True when single keys can be read from a terminal.
  virtual bool KeysAvailable() const = 0;
  // Reads one key without echo; only called when KeysAvailable().
  virtual int ReadKey() = 0;
};

// The process's own standard streams.
class StdConsole : public Console {
 public:
  StdConsole();
  void Out(std::string_view line) override;
  void OutPart(std::string_view text) override;
  void Err(std::string_view line) override;
  void SetColour(ConsoleColour colour) override;
  bool KeysAvailable() const override;
  int ReadKey() override;

 private:
  bool out_is_terminal_;
  bool in_is_terminal_;
};

// Collects what would be shown, for tests; keys come from a script.
class StringConsole : public Console {
 public:
  void Out(std::string_view line) override;
  void OutPart(std::string_view text) override;
  void Err(std::string_view line) override;
  void SetColour(ConsoleColour) override {}
  bool KeysAvailable() const override { return keys_available; }
  int ReadKey() override;

  std::string out;
  std::string err;
  bool keys_available = false;
  std::string keys;  // consumed from the front by ReadKey
};

}  // namespace anova

#endif  // BASE_CONSOLE_H_
