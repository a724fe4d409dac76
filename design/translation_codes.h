// Checks of translation code lists as the log file states them. A code list
// maps raw levels onto translated levels, and the subject pass sizes its work
// arrays and the design's level counts by the largest code, so a list that
// reaches past its raw levels, subtracts from a level no positive code
// creates, or keeps no level at all cannot be analysed.
#ifndef DESIGN_TRANSLATION_CODES_H_
#define DESIGN_TRANSLATION_CODES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace anova {

// Whose codes are checked, for the messages.
struct CodeListOwner {
  // The DV position (raw dimension 1): its messages speak of DVs and of the
  // values of a data line.
  bool dv_position = false;
  // For the other dimensions, e.g. "within-subjects factor Time" or "raw
  // dimension 3".
  std::string label;
};

// A within-subjects or DV code list (codes[j - 1] for raw level j, read at
// lines[j - 1], or all at lines[0] when lines has one entry). Refuses, naming
// the log file and line, a code whose magnitude exceeds raw_levels, a
// negative code larger in magnitude than every positive code, and a list
// without a positive code.
void CheckTranslationCodes(const std::string& log_name, const std::vector<int32_t>& codes,
                           const std::vector<int64_t>& lines, int32_t raw_levels,
                           const CodeListOwner& owner);

// Group translation codes of one between-subjects factor: only the magnitude
// rule applies, since a code of 0 or less drops the data-file groups.
void CheckGroupCodes(const std::string& log_name, const std::vector<int32_t>& codes, int64_t line,
                     int32_t raw_levels, const std::string& factor_name);

}  // namespace anova

#endif  // DESIGN_TRANSLATION_CODES_H_
