// Showing a refused line of a log file so that its spacing can be seen: a
// tab and a blank where a word belongs look alike on a terminal, so the
// message writes them as ASCII marks. Used by both programs' log readers.
#ifndef BASE_VISIBLE_SPACING_H_
#define BASE_VISIBLE_SPACING_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace anova {

// The marks that stand for a tab and for a blank out of place.
constexpr std::string_view kTabMark = "<TAB>";
constexpr std::string_view kBlankMark = "<SP>";
// Characters of a line shown at most; the rest is cut, "..." marking the cut.
constexpr size_t kMaxShownLine = 100;

// True when the line holds a tab, or a blank at its start or end or next to
// another blank or a tab: the spacing slips that the log files' one-blank
// rule refuses.
bool HasSpacingSlip(std::string_view line);

// The line between double quotes, with every tab written as <TAB> and every
// blank out of place (as HasSpacingSlip sees it) as <SP>; a single blank
// between two words stays a blank, and other characters are shown as
// ForTerminal shows them.
std::string QuoteWithSpacing(std::string_view line);

// What a refusal of a line whose words are separated by blanks advises.
constexpr std::string_view kOneBlankAdvice = "words are separated by exactly one blank.";

// PLACE + ": the line reads " + the quoted line; when the line holds a slip,
// followed by what its marks mean and "; " + advice, else by ".".
std::string ShowLineAt(std::string_view place, std::string_view line,
                       std::string_view advice = kOneBlankAdvice);

}  // namespace anova

#endif  // BASE_VISIBLE_SPACING_H_
