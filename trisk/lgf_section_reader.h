// Line-by-line reading of one section of a log file (".LGF") for the
// driver's design objects: the scan for the line that opens the section,
// then its lines one at a time. A file without the section, or one that
// ends inside it, is refused instead of being read past its end.
#ifndef TRISK_LGF_SECTION_READER_H_
#define TRISK_LGF_SECTION_READER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "base/text_reader.h"
#include "base/visible_spacing.h"

namespace anova {

class LgfSectionReader {
 public:
  // Opens the log file (an input/output failure when it cannot be opened)
  // for the section opened by the line `design_str`.
  LgfSectionReader(const std::string& path, std::string_view design_str);

  // Reads whole lines until one equals the section line exactly and returns
  // it; halts (status 1) when the file has no such line.
  std::string FindSection();
  // The next line of the section, without its line end; halts when the file
  // ends first. `what` names the expected line in the message.
  std::string NextLine(std::string_view what);
  // A count line: the integer at its start, the rest ignored. A line that
  // does not start with an integer is an input/output failure.
  int32_t ReadCountLine(std::string_view what);

  // A count line giving the number of factors of one kind ("between-subjects"
  // or "within-subjects"); halts when it lies outside 0 to limit.
  int32_t ReadFactorCount(std::string_view kind, int32_t limit);

  bool AtEof() { return file_->AtEof(); }
  // The line most recently read, for messages: "name:line".
  std::string Place() const;

  // "name:line: the line reads ..." for `line`, the line most recently read,
  // with its tabs and stray blanks marked.
  std::string ShowLine(std::string_view line) const;
  // Runs read on `line`, the line most recently read. The design objects'
  // halts are fixed texts that name no place: one that read throws gains a
  // line from ShowLine.
  template <class Read>
  void ReadShowingLine(const std::string& line, Read read) const {
    try {
      read(line);
    } catch (Fatal& fatal) {
      fatal.lines.push_back(ShowLine(line));
      throw;
    }
  }
  // HaltWithCode1 with `reason`, followed by ShowLine(line) with `advice`
  // for a line whose spacing slipped.
  [[noreturn]] void HaltShowingLine(std::string_view reason, const std::string& line,
                                    std::string_view advice = kOneBlankAdvice) const;

  // Halts (status 1) with the message after "name:line: ".
  [[noreturn]] void Refuse(std::string_view message) const;
  // An input/output failure with the message after "name:line: ".
  [[noreturn]] void FailIo(std::string_view message) const;

 private:
  std::unique_ptr<TextReader> file_;
  std::string design_str_;
  int64_t last_line_ = 0;
};

}  // namespace anova

#endif  // TRISK_LGF_SECTION_READER_H_
