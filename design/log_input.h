// The log reader's view of its input: lines that the layout requires, count
// and integer lines, flag lines, and the refusals that name the log file and
// the line ("study.LGF:7: ..."), shared by both layouts and both programs.
#ifndef DESIGN_LOG_INPUT_H_
#define DESIGN_LOG_INPUT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "base/text_reader.h"

namespace anova {

// A refusal of the log file: one console line, status 1. The forms with a
// line number read "NAME:LINE: message", the others "NAME: message".
[[noreturn]] void RefuseLog(const std::string& log_name, std::string_view message);
[[noreturn]] void RefuseLogLine(const std::string& log_name, int64_t line,
                                std::string_view message);

// "WHAT, VALUE, is outside LO..HI." The one wording of every count and level
// refusal; `what` reads like "the number of DVs".
std::string OutOfRangeText(std::string_view what, int64_t value, int64_t lo, int64_t hi);

// Products of counts saturate at kProductCap, far above every limit, so that
// they never wrap; CountText shows a saturated product as "over CAP".
constexpr int64_t kProductCap = int64_t{1} << 40;
int64_t CappedProduct(int64_t a, int64_t b);
std::string CountText(int64_t count);

// The two programs read the log file by rules of their own, kept as they
// are. kEngine reads the file from its start in one layout: a refusal is one
// console line, a missing line is named at the line where it was expected,
// and a count is the number token that begins its line. kDriver reads one
// section, found by its title line: a refusal is the halting message with
// the place in its reason, a missing line is named after the last line of
// the section, and a count is the first word of its line, a whole number.
enum class LogRules { kEngine, kDriver };

class LogInput {
 public:
  explicit LogInput(TextReader& reader) : reader_(reader) {}
  // kDriver: the section whose title line FindSection looks for.
  LogInput(TextReader& reader, LogRules rules, std::string_view section)
      : reader_(reader), rules_(rules), section_(section) {}

  const std::string& name() const { return reader_.name(); }
  TextReader& reader() { return reader_; }
  // The number of the line most recently read (or whose value was read).
  int64_t last_line() const { return last_line_; }
  bool AtEnd() { return reader_.AtEof(); }

  // `what` names the expected line or value in the messages, as in
  // "the by-group line" or "the number of DVs".

  // The next line, without its line end; a refusal when the file has ended.
  std::string RequireLine(std::string_view what);
  // The first character of the next required line, '\0' for an empty line.
  char FlagLine(std::string_view what);
  // The integer that begins the next required line; the rest of the line is
  // ignored. Text that is not an integer is an input/output failure.
  int32_t IntLine(std::string_view what);
  // The same, refused unless it lies in lo..hi.
  int32_t IntLineInRange(std::string_view what, int32_t lo, int32_t hi);

  // kDriver: reads whole lines until one is the section's title line alone
  // and returns it. A file without one is refused, showing the first line
  // that is the title but for blanks or tabs around it.
  std::string FindSection();

  [[noreturn]] void Refuse(int64_t line, std::string_view message) const;
  // Refuses at the line most recently read.
  [[noreturn]] void Refuse(std::string_view message) const { Refuse(last_line_, message); }
  // kDriver: refuses with `reason`, followed by ShowLine(line) with
  // `advice` for a line whose spacing slipped.
  [[noreturn]] void RefuseShowingLine(std::string_view reason, const std::string& line,
                                      std::string_view advice) const;
  // An input/output failure with the message after "NAME:LINE: ".
  [[noreturn]] void FailIo(std::string_view message) const;

  // "NAME:LINE: the line reads ..." for `line`, the line most recently read,
  // with its tabs and stray blanks marked.
  std::string ShowLine(std::string_view line) const;
  // Runs parse on `line`, the line most recently read. The line grammar's
  // refusals are fixed texts that name no place: one that parse throws
  // gains a second line from ShowLine.
  template <class Parse>
  auto ParseLine(const std::string& line, Parse parse) const -> decltype(parse(line)) {
    try {
      return parse(line);
    } catch (Fatal& fatal) {
      fatal.lines.push_back(ShowLine(line));
      throw;
    }
  }

 private:
  void RequireMore(std::string_view what);

  TextReader& reader_;
  const LogRules rules_ = LogRules::kEngine;
  const std::string section_;
  int64_t last_line_ = 0;
};

}  // namespace anova

#endif  // DESIGN_LOG_INPUT_H_
