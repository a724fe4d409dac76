// The driver's trace switch: with "-debug" the stages and the readers of
// the log file write their progress lines on the console; without it they
// write nothing.
// One Trace lives for the whole run (DriverState holds it) and is passed
// to every stage that traces.
#ifndef TRISK_TRACE_H_
#define TRISK_TRACE_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/console.h"

namespace anova {

class Trace {
 public:
  Trace(Console& console, bool debug_mode) : console_(console), debug_mode_(debug_mode) {}

  bool DebugMode() const { return debug_mode_; }

  // A whole trace line, or the start of one, shown only in DebugMode.
  void Line(std::string_view text) const {
    if (debug_mode_) console_.Out(text);
  }
  void Part(std::string_view text) const {
    if (debug_mode_) console_.OutPart(text);
  }
  // Where readers outside the driver write their trace lines: the console
  // in DebugMode, else none.
  Console* Sink() const { return debug_mode_ ? &console_ : nullptr; }
  // Each line as a trace line.
  void Lines(const std::vector<std::string>& lines) const {
    for (const std::string& line : lines) Line(line);
  }

 private:
  Console& console_;
  bool debug_mode_;
};

// The trace lines that mark the end of a raw design's use; "-debug" shows
// them where the design's tables were once released.
inline void TraceDesignRelease(const Trace& trace) {
  trace.Line("Destruct before loop 1.");
  trace.Line("Destruct before loop 2.");
  trace.Line("Destruct before rawlevels.");
  trace.Line("Destruct before anovadesign.");
  trace.Line("Leaving Destruct.");
}

}  // namespace anova

#endif  // TRISK_TRACE_H_
