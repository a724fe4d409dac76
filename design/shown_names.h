// Names that a report would show alike: a name field keeps only the first
// kNameFieldWidth characters of a DV or factor name, and interactions are
// labelled by their factors' first letters, so different names can print
// the same text. Both programs warn of such collisions before they analyse,
// in the same words.
#ifndef DESIGN_SHOWN_NAMES_H_
#define DESIGN_SHOWN_NAMES_H_

#include <string>
#include <string_view>
#include <vector>

namespace anova {

struct ShownName {
  std::string shown;  // the text the report prints
  std::string full;   // what the user wrote (a source: its factors' names)
};

// What the warnings add after the collision, as the reason and the remedy.
extern const std::string kCutNamesAdvice;   // names cut to the name field
extern const std::string kLabelsAdvice;     // labels made of first letters
extern const std::string kCsvLabelsAdvice;  // the same, where --label can give letters

// For every text that two or more items show alike, in the order of the
// first of them: "the DVs A and B are both shown as "X" in the report" or,
// for three or more, "the sources A, B and C are all shown as ...",
// followed by the advice. `kind` is the plural noun ("DVs").
std::vector<std::string> SameShownNames(const std::vector<ShownName>& items, std::string_view kind,
                                        std::string_view advice);

// A name as the report shows it: its first kNameFieldWidth characters
// without trailing blanks.
std::string ShownNameOf(std::string_view name);

}  // namespace anova

#endif  // DESIGN_SHOWN_NAMES_H_
