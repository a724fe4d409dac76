// Finding names that a report would show alike, and the warning's words.
#include "design/shown_names.h"

#include <cstddef>
#include <unordered_map>

#include "formats/name_field.h"

namespace anova {

// Groups items by the text a report prints for them and words one warning for each text that
// several items share. ShownNameOf cuts a name to what its field prints, which can then serve as
// the shown text of an item. SameShownNames compares the shown texts alone and lists the full
// names in the message. The advice strings begin with a comma because they are appended straight
// after the words "in the report".
const std::string kCutNamesAdvice =
    ", which shows " + std::to_string(kNameFieldWidth) +
    " characters of a name; make the names differ within their first " +
    std::to_string(kNameFieldWidth) + " characters.";
const std::string kLabelsAdvice =
    ", which labels sources and error terms by the first letters of their factors; give the "
    "factors different first letters.";
const std::string kCsvLabelsAdvice =
    ", which labels sources and error terms by the first letters of their factors; give a "
    "factor a letter of its own with --label FACTOR=LETTER[,FACTOR=LETTER...].";

std::vector<std::string> SameShownNames(const std::vector<ShownName>& items, std::string_view kind,
                                        std::string_view advice) {
  // Items by their shown text; the groups keep the order of their first item.
  std::unordered_map<std::string_view, size_t> group_of;
  std::vector<std::vector<size_t>> groups;
  for (size_t i = 0; i < items.size(); ++i) {
    // try_emplace leaves an existing entry alone, so groups.size() is stored only for a new text,
    // as the index of the group added next. The keys are views into items, which outlives the map.
    auto [at, added] = group_of.try_emplace(items[i].shown, groups.size());
    if (added) groups.emplace_back();
    groups[at->second].push_back(i);
  }
  std::vector<std::string> warnings;
  for (const std::vector<size_t>& same : groups) {
    if (same.size() < 2) continue;
    std::string text = "the " + std::string(kind) + " ";
    for (size_t k = 0; k < same.size(); ++k) {
      // For three names the comma goes before k = 1 and "and" before k = 2, the last.
      if (k > 0) text += k + 1 == same.size() ? " and " : ", ";
      text += items[same[k]].full;
    }
    text += same.size() == 2 ? " are both" : " are all";
    text += " shown as \"" + items[same[0]].shown + "\" in the report" + std::string(advice);
    warnings.push_back(std::move(text));
  }
  return warnings;
}

std::string ShownNameOf(std::string_view name) {
  std::string_view head = name.substr(0, kNameFieldWidth);
  // Trimming follows the cut, so a blank left at the cut's end goes too. A head that is empty or
  // all blanks gives npos and becomes an empty text.
  const size_t last = head.find_last_not_of(' ');
  return std::string(last == std::string_view::npos ? std::string_view()
                                                    : head.substr(0, last + 1));
}

}  // namespace anova
