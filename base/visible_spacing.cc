// Quoting a line with its tabs and stray blanks made visible.
#include "base/visible_spacing.h"

#include <algorithm>

#include "base/text_utils.h"

namespace anova {

namespace {

bool IsSpacing(char c) { return c == ' ' || c == '\t'; }

// A blank is out of place at either end of the line or beside another blank
// or a tab.
bool BlankOutOfPlace(std::string_view line, size_t i) {
  return i == 0 || i + 1 == line.size() || IsSpacing(line[i - 1]) || IsSpacing(line[i + 1]);
}

bool HasBlankOutOfPlace(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ' && BlankOutOfPlace(line, i)) return true;
  }
  return false;
}

bool HasTab(std::string_view line) { return line.find('\t') != std::string_view::npos; }

}  // namespace

bool HasSpacingSlip(std::string_view line) { return HasTab(line) || HasBlankOutOfPlace(line); }

std::string QuoteWithSpacing(std::string_view line) {
  const size_t shown = std::min(line.size(), kMaxShownLine);
  std::string text;
  for (size_t i = 0; i < shown; ++i) {
    if (line[i] == '\t') {
      text += kTabMark;
    } else if (line[i] == ' ' && BlankOutOfPlace(line, i)) {
      text += kBlankMark;
    } else {
      text += line[i];
    }
  }
  if (shown < line.size()) text += "...";
  return "\"" + ForTerminal(text) + "\"";
}

std::string ShowLineAt(std::string_view place, std::string_view line, std::string_view advice) {
  std::string text = std::string(place) + ": the line reads " + QuoteWithSpacing(line);
  const bool tab = HasTab(line);
  const bool blank = HasBlankOutOfPlace(line);
  if (!tab && !blank) return text + ".";
  // Only the marks that the line shows are explained.
  text += " (";
  if (tab) text += std::string(kTabMark) + " marks a tab";
  if (tab && blank) text += ", ";
  if (blank) text += std::string(kBlankMark) + " marks a blank out of place";
  return text + "); " + std::string(advice);
}

}  // namespace anova
