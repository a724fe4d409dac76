// Required lines and refusals of the log reader.
#include "design/log_input.h"

#include <algorithm>

#include "base/fatal.h"
#include "base/text_utils.h"
#include "base/visible_spacing.h"

namespace anova {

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
  if (a >= kProductCap || b >= kProductCap || a > kProductCap / b) return kProductCap;
  return std::min(a * b, kProductCap);
}

std::string CountText(int64_t count) {
  return count >= kProductCap ? "over " + IntToStr(kProductCap) : IntToStr(count);
}

void LogInput::RequireMore(std::string_view what) {
  // A missing line would otherwise read as empty text and surface as a
  // misleading conversion message, or as an empty DV name.
  if (reader_.AtEof()) {
    Refuse(reader_.line_number(), "the file ends where " + std::string(what) + " was expected.");
  }
}

std::string LogInput::RequireLine(std::string_view what) {
  RequireMore(what);
  last_line_ = reader_.line_number();
  return reader_.ReadLine();
}

char LogInput::FlagLine(std::string_view what) {
  std::string line = RequireLine(what);
  return line.empty() ? '\0' : line.front();
}

int32_t LogInput::IntLine(std::string_view what) {
  RequireMore(what);
  int32_t value = reader_.ReadInt(what);
  last_line_ = reader_.line_number();
  reader_.SkipLine();
  return value;
}

int32_t LogInput::IntLineInRange(std::string_view what, int32_t lo, int32_t hi) {
  int32_t value = IntLine(what);
  if (value < lo || value > hi) Refuse(OutOfRangeText(what, value, lo, hi));
  return value;
}

std::string LogInput::ShowLine(std::string_view line) const {
  return ShowLineAt(name() + ":" + IntToStr(last_line_), line);
}

}  // namespace anova
