// Reading a log-file section line by line, with the line number kept for
// every message.
#include "trisk/lgf_section_reader.h"

#include <algorithm>
#include <optional>

#include "base/fatal.h"
#include "base/halting.h"
#include "base/text_utils.h"
#include "formats/log_format.h"

namespace anova {

namespace {

// Finds one section of a log file and hands out its lines in order, stopping the run with a
// located message when something does not fit. FindSection must come first, as it leaves the file
// just after the section line; NextLine then moves on one line at a time, and the count readers
// build on it. Both reading methods record the line number in last_line_, from which Place and all
// located messages are made.
std::string_view TrimBlanksAndTabs(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

}  // namespace

LgfSectionReader::LgfSectionReader(const std::string& path, std::string_view design_str)
    : file_(TextReader::OpenFile(path, log_format::kReadLimits)), design_str_(design_str) {}

std::string LgfSectionReader::FindSection() {
  // The first line that is the section line but for blanks or tabs around
  // it, shown when the section is not found.
  int64_t near_line = 0;
  std::string near_text;
  while (!file_->AtEof()) {
    // Taken before ReadLine, while the reader's number is still that of the line about to be read.
    last_line_ = file_->line_number();
    std::string line = file_->ReadLine();
    if (line == design_str_) return line;
    // Line numbers start at 1, so 0 means no near miss yet, and only the first one is kept.
    if (near_line == 0 && TrimBlanksAndTabs(line) == design_str_) {
      near_line = last_line_;
      near_text = line;
    }
  }
  const std::string reason =
      "The log file " + file_->name() + " has no line \"" + design_str_ + "\".";
  if (near_line == 0) HaltWithCode1(reason);
  last_line_ = near_line;
  HaltWithCode1(reason, ShowLineAt(Place(), near_text,
                                   "write \"" + design_str_ +
                                       "\" alone on its line, from the first column."));
}

std::string LgfSectionReader::NextLine(std::string_view what) {
  if (file_->AtEof()) {
    HaltWithCode1(Place() + ": the file ends after this line, inside its \"" + design_str_ +
                  "\" section, where " + std::string(what) + " should follow.");
  }
  last_line_ = file_->line_number();
  return file_->ReadLine();
}

int32_t LgfSectionReader::ReadCountLine(std::string_view what) {
  std::string line = NextLine(what);
  size_t start = line.find_first_not_of(" \t");
  std::string_view rest = start == std::string::npos ? "" : std::string_view(line).substr(start);
  // When nothing follows the number, find_first_of gives npos and the token is all of the rest.
  // For "  2 note" it is "2"; for a blank line it is empty.
  std::string_view token = rest.substr(0, std::min(rest.find_first_of(" \t"), rest.size()));
  std::optional<int32_t> count = StrToInt(token);
  if (!count) {
    FailIo("expected " + std::string(what) +
           " (a whole number) at the start of the line, found \"" +
           std::string(token.substr(0, kMaxShownToken)) + "\".");
  }
  return *count;
}

int32_t LgfSectionReader::ReadFactorCount(std::string_view kind, int32_t limit) {
  const std::string what = "the number of " + std::string(kind) + " factors";
  int32_t n = ReadCountLine(what);
  // Zero is allowed, for a design without factors of this kind. Text that is no number has already
  // failed in ReadCountLine, with a different kind of error.
  if (n < 0 || n > limit) {
    Refuse(what + " is " + std::to_string(n) + "; it must lie between 0 and " +
           std::to_string(limit) + ".");
  }
  return n;
}

std::string LgfSectionReader::Place() const {
  return file_->name() + ":" + std::to_string(last_line_);
}

std::string LgfSectionReader::ShowLine(std::string_view line) const {
  return ShowLineAt(Place(), line);
}

// The place comes from last_line_, not from the text passed in, so `line` must be the one read
// last.
void LgfSectionReader::HaltShowingLine(std::string_view reason, const std::string& line,
                                       std::string_view advice) const {
  HaltWithCode1(reason, ShowLineAt(Place(), line, advice));
}

void LgfSectionReader::Refuse(std::string_view message) const {
  HaltWithCode1(Place() + ": " + std::string(message));
}

// Throws IoFatal, where Refuse halts with status 1: this one is for text that cannot be read as
// expected, Refuse for values that are read but not accepted.
void LgfSectionReader::FailIo(std::string_view message) const {
  throw IoFatal(Place() + ": " + std::string(message));
}

}  // namespace anova
