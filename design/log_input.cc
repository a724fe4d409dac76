// Required lines and refusals of the log reader, by either program's rules.
#include "design/log_input.h"

#include <algorithm>
#include <optional>

#include "base/fatal.h"
#include "base/halting.h"
#include "base/text_utils.h"
#include "base/visible_spacing.h"

namespace anova {

// For refusals that concern the log as a whole, such as an uneven group translation, where no
// single line is to blame.
void RefuseLog(const std::string& log_name, std::string_view message) {
  throw ConsoleFatal({log_name + ": " + std::string(message)});
}

void RefuseLogLine(const std::string& log_name, int64_t line, std::string_view message) {
  throw ConsoleFatal({log_name + ":" + IntToStr(line) + ": " + std::string(message)});
}

std::string OutOfRangeText(std::string_view what, int64_t value, int64_t lo, int64_t hi) {
  return std::string(what) + ", " + IntToStr(value) + ", is outside " + IntToStr(lo) + ".." +
         IntToStr(hi) + ".";
}

int64_t CappedProduct(int64_t a, int64_t b) {
  // Counts are never negative here; a factor of 0 gives 0 whatever the other.
  if (a <= 0 || b <= 0) return 0;
  // The division tests for an excess before anything is multiplied, and b is above 0 by now. With
  // a = 2^30 and b = 2^11, kProductCap / b is 2^29, less than a, so the cap is returned.
  if (a >= kProductCap || b >= kProductCap || a > kProductCap / b) return kProductCap;
  return std::min(a * b, kProductCap);
}

// A product of exactly kProductCap also reads as "over", because it cannot be told from a capped
// one.
std::string CountText(int64_t count) {
  return count >= kProductCap ? "over " + IntToStr(kProductCap) : IntToStr(count);
}

void LogInput::RequireMore(std::string_view what) {
  // A missing line would otherwise read as empty text and surface as a
  // misleading conversion message, or as an empty DV name.
  if (!reader_.AtEof()) return;
  // last_line_ still holds the line before the missing one here, which is why callers update it
  // only after this check.
  if (rules_ == LogRules::kDriver) {
    Refuse("the file ends after this line, inside its \"" + section_ + "\" section, where " +
           std::string(what) + " should follow.");
  }
  Refuse(reader_.line_number(), "the file ends where " + std::string(what) + " was expected.");
}

std::string LogInput::RequireLine(std::string_view what) {
  RequireMore(what);
  // The number is taken before ReadLine moves the reader past the line, so that later refusals
  // name the line just read.
  last_line_ = reader_.line_number();
  return reader_.ReadLine();
}

char LogInput::FlagLine(std::string_view what) {
  std::string line = RequireLine(what);
  return line.empty() ? '\0' : line.front();
}

int32_t LogInput::IntLine(std::string_view what) {
  if (rules_ == LogRules::kDriver) {
    const std::string line = RequireLine(what);
    std::string_view rest = TrimBlanksAndTabs(line);
    // The token ends at the first blank or tab, or at the end of the text if there is none: "12
    // groups" gives "12", while "12abc" is passed on whole.
    std::string_view token = rest.substr(0, std::min(rest.find_first_of(" \t"), rest.size()));
    std::optional<int32_t> value = StrToInt(token);
    if (!value) {
      FailIo("expected " + std::string(what) +
             " (a whole number) at the start of the line, found \"" +
             std::string(token.substr(0, kMaxShownToken)) + "\".");
    }
    return *value;
  }
  RequireMore(what);
  int32_t value = reader_.ReadInt(what);
  // Recorded before SkipLine leaves the line, so that a range refusal points at the value's own
  // line.
  last_line_ = reader_.line_number();
  reader_.SkipLine();
  return value;
}

int32_t LogInput::IntLineInRange(std::string_view what, int32_t lo, int32_t hi) {
  int32_t value = IntLine(what);
  // Both bounds are allowed values.
  if (value >= lo && value <= hi) return value;
  if (rules_ == LogRules::kDriver) {
    Refuse(std::string(what) + " is " + IntToStr(value) + "; it must lie between " + IntToStr(lo) +
           " and " + IntToStr(hi) + ".");
  }
  Refuse(OutOfRangeText(what, value, lo, hi));
}

// On success the reader stands just after the title line, ready for the section's first line.
std::string LogInput::FindSection() {
  // The first line that is the title but for blanks or tabs around it,
  // shown when the title is not found.
  int64_t near_line = 0;
  std::string near_text;
  while (!reader_.AtEof()) {
    last_line_ = reader_.line_number();
    std::string line = reader_.ReadLine();
    if (line == section_) return line;
    // A near_line of 0 means none found yet, so later near matches do not replace the first. The
    // search still goes on, since an exact title further down wins.
    if (near_line == 0 && TrimBlanksAndTabs(line) == section_) {
      near_line = last_line_;
      near_text = line;
    }
  }
  const std::string reason = "The log file " + name() + " has no line \"" + section_ + "\".";
  if (near_line == 0) HaltWithCode1(reason);
  // The loop left last_line_ at the end of the file; it is moved back because RefuseShowingLine
  // takes its place from it.
  last_line_ = near_line;
  RefuseShowingLine(reason, near_text,
                    "write \"" + section_ + "\" alone on its line, from the first column.");
}

// The one point where a refusal's form depends on the rules: a halt for kDriver, a console line
// for kEngine.
void LogInput::Refuse(int64_t line, std::string_view message) const {
  if (rules_ == LogRules::kDriver) {
    HaltWithCode1(name() + ":" + IntToStr(line) + ": " + std::string(message));
  }
  RefuseLogLine(name(), line, message);
}

void LogInput::RefuseShowingLine(std::string_view reason, const std::string& line,
                                 std::string_view advice) const {
  HaltWithCode1(reason, ShowLineAt(name() + ":" + IntToStr(last_line_), line, advice));
}

// The place comes from last_line_, so the offending line must have been read through this class
// first.
void LogInput::FailIo(std::string_view message) const {
  throw IoFatal(name() + ":" + IntToStr(last_line_) + ": " + std::string(message));
}

std::string LogInput::ShowLine(std::string_view line) const {
  return ShowLineAt(name() + ":" + IntToStr(last_line_), line);
}

}  // namespace anova
