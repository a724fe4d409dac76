// Checks of translation code lists.
#include "design/translation_codes.h"

#include <algorithm>
#include <cstdlib>

#include "base/text_utils.h"
#include "design/log_input.h"

namespace anova {

namespace {

// Widening before taking the absolute value matters for -2147483648, whose magnitude does not fit
// in 32 bits.
int64_t Magnitude(int32_t code) { return std::llabs(static_cast<int64_t>(code)); }

// A single entry serves every index; otherwise lines needs an entry for each code, as the index is
// not checked here.
int64_t LineOf(const std::vector<int64_t>& lines, size_t index) {
  return lines.size() == 1 ? lines[0] : lines[index];
}

}  // namespace

// Two passes are needed because a negative code may stand before the positive code that covers it:
// {-2, 1, 2} with 2 raw levels passes, while {1, -2} gets through the first loop and is refused in
// the second.
void CheckTranslationCodes(const std::string& log_name, const std::vector<int32_t>& codes,
                           const std::vector<int64_t>& lines, int32_t raw_levels,
                           const CodeListOwner& owner) {
  // Starting at 0 lets the last check recognise a list without a positive code.
  int32_t largest_positive = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    std::string code = IntToStr(codes[i]);
    if (Magnitude(codes[i]) > raw_levels) {
      RefuseLogLine(log_name, LineOf(lines, i),
                    owner.dv_position ? "DV translation code " + code + " is beyond the " +
                                            IntToStr(raw_levels) + " values per data line."
                                      : "translation code " + code + " of " + owner.label +
                                            " is beyond its " + IntToStr(raw_levels) + " levels.");
    }
    largest_positive = std::max(largest_positive, codes[i]);
  }
  for (size_t i = 0; i < codes.size(); ++i) {
    // Zero and positive codes always pass here, so only negative ones go further.
    if (Magnitude(codes[i]) <= largest_positive) continue;
    // The translated level count is the largest code, so a subtraction
    // beyond it would fall outside the translated dimension.
    std::string code = IntToStr(codes[i]);
    std::string level = IntToStr(Magnitude(codes[i]));
    RefuseLogLine(
        log_name, LineOf(lines, i),
        (owner.dv_position
             ? "DV translation code " + code + " subtracts from DV "
             : "translation code " + code + " of " + owner.label + " subtracts from level ") +
            level + ", but the largest positive code is " + IntToStr(largest_positive) + ".");
  }
  // Negative codes meet the refusal above when nothing is positive, which leaves this one for
  // lists of zeros. It names the last line read, so lines must not be empty.
  if (largest_positive == 0) {
    RefuseLogLine(log_name, lines.back(),
                  owner.dv_position
                      ? "the DV translation codes keep none of the values of a data line."
                      : "the translation codes of " + owner.label + " keep none of its levels.");
  }
}

void CheckGroupCodes(const std::string& log_name, const std::vector<int32_t>& codes, int64_t line,
                     int32_t raw_levels, const std::string& factor_name) {
  // The sign plays no part: with 3 raw levels, -3 passes and -4 is refused.
  for (int32_t code : codes) {
    if (Magnitude(code) > raw_levels) {
      RefuseLogLine(log_name, line,
                    "group translation code " + IntToStr(code) + " of between-subjects factor " +
                        factor_name + " is beyond its " + IntToStr(raw_levels) + " levels.");
    }
  }
}

}  // namespace anova
