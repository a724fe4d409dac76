// The log file (".LGF") as the driver writes it for its per-group and
// group-means runs and the engine reads it: a "Data File:" section (the
// layout of the data file: between-subjects factors, the by-group line,
// within-subjects factors, the DV lines) and an "ANOVA:" section (the
// design analysed). Shared by the driver's writer, the engine's line grammar
// and the driver's own reader of the user's log file.
#ifndef FORMATS_LOG_FORMAT_H_
#define FORMATS_LOG_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text_reader.h"

namespace anova {

namespace log_format {

// Section titles, each alone on its line.
constexpr std::string_view kDataSectionTitle = "Data File:";
constexpr std::string_view kAnalysedSectionTitle = "ANOVA:";
// A factor-count line is the count followed by one of these.
constexpr std::string_view kBetweenCountText = " Between Ss Factor(s)";
constexpr std::string_view kWithinCountText = " Within Ss Factor(s)";
// Words of a factor, by-group or DV line are separated by exactly one of
// these; two in a row make an empty word.
constexpr char kWordSeparator = ' ';
// The by-group line: this word, a separator, then the value. The engine
// takes the value from kByGroupValueOffset characters after the mark.
constexpr std::string_view kByGroupWord = "By-Group:";
constexpr char kByGroupMark = ':';
constexpr size_t kByGroupValueOffset = 2;
static_assert(kByGroupWord.find(kByGroupMark) + kByGroupValueOffset == kByGroupWord.size() + 1,
              "the value stands one separator after the by-group word");
// The line that opens the DV lines of the data section.
constexpr std::string_view kDVsLine = "DVs";
// A data section whose design has no between-subjects factor is written
// with this one factor of one level.
constexpr std::string_view kSingleGroupFactorLine = "Group 1";

// The longest line (1 MiB, its line end not counted) and the longest file
// (16 MiB) a log file may hold. A log file is read whole into memory; a
// real one holds a few hundred lines.
constexpr int64_t kMaxLineBytes = int64_t{1} << 20;
constexpr int64_t kMaxFileBytes = int64_t{16} << 20;
static_assert(kMaxLineBytes >= ReadLimits::kBufferBytes);
inline constexpr ReadLimits kReadLimits = {kMaxLineBytes, kMaxFileBytes, "a log file"};

}  // namespace log_format

}  // namespace anova

#endif  // FORMATS_LOG_FORMAT_H_
