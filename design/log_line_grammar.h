// The grammar of single lines of a current-layout log file: factor lines,
// the by-group line, the DV translation line and DV lines. Words are
// separated by exactly one blank (a tab is not a separator), so two blanks
// in a row make an empty word. Format errors throw the fixed one-line
// messages of the log file (status 1). The driver reads factor lines by its
// own older rules (ParseDriverFactorLine).
#ifndef DESIGN_LOG_LINE_GRAMMAR_H_
#define DESIGN_LOG_LINE_GRAMMAR_H_

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "design/raw_design.h"
#include "design/transformation_names.h"

namespace anova {

// Where a factor line stands; it selects the messages and whether
// translation codes are read (only in the data section).
enum class FactorSection { kBetween, kWithin, kAnalysedBetween, kAnalysedWithin };

// Name (text before the first blank, first 80 characters), level count (the
// next word, converted whole) and, when the text after the level-count word
// still holds a blank, one translation code per raw level. A line without a
// blank has an empty name and is all level-count word. The level count is
// not range-checked here. The returned factor's line is 0.
RawFactor ParseFactorLine(std::string_view line, FactorSection section);

// A factor line as the driver reads it (LogRules::kDriver): blanks before a
// word are passed over, so two blanks read as one. The name is the first
// word, of at most kNameFieldWidth characters; the level count the next.
// In the data section any text after the count is one code per raw level,
// the words after them ignored. Halts (status 1) with the driver's fixed
// messages; with a trace, says whether a translation was found.
RawFactor ParseDriverFactorLine(std::string_view line, bool data_section, Console* trace);

// The text from two positions after the first ":", converted whole; 0 for a
// line without ":".
int32_t ParseByGroupLine(std::string_view line);

// The DV translation codes after the first word: none when the line has no
// blank or nothing after it, else exactly dvs_per_line integers.
std::vector<int32_t> ParseDvTranslationLine(std::string_view line, int32_t dvs_per_line);

// DV name (text before the first blank, first 80 characters) and the
// transformation of the text after it. A word that selects nothing shows the
// two-line warning on console.Err and means no transformation.
DvLine ParseDvLine(std::string_view line, Console& console);

}  // namespace anova

#endif  // DESIGN_LOG_LINE_GRAMMAR_H_
