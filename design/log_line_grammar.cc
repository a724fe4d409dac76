// Factor, by-group, DV translation and DV lines of the current layout.
#include "design/log_line_grammar.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/bounded_array.h"
#include "base/fatal.h"
#include "base/halting.h"
#include "base/text_utils.h"
#include "formats/log_format.h"
#include "formats/name_field.h"

namespace anova {

namespace {

using log_format::kByGroupMark;
using log_format::kByGroupValueOffset;
using log_format::kWordSeparator;

// Message beginnings; the parser appends the factor's name. The last two are null for the analysed
// sections, where ParseFactorLine returns before it reaches any code.
struct FactorMessages {
  const char* levels;
  const char* wrong_count;
  const char* code_conversion;
};

FactorMessages MessagesOf(FactorSection section) {
  switch (section) {
    case FactorSection::kBetween:
      return {"ERROR: In str to num on levels for between factor - ",
              "ERROR: Wrong number of group translation codes for factor - ",
              "ERROR: In str to num on group translation codes for factor - "};
    case FactorSection::kWithin:
      return {"ERROR: In str to num on levels for within factor - ",
              "ERROR: Wrong number of Within Ss translation codes for factor - ",
              "ERROR: In str to num on Within Ss translation codes for factor - "};
    case FactorSection::kAnalysedBetween:
      return {"ERROR: In str to num on levels for Between factor - ", nullptr, nullptr};
    // Leaves the switch for the return below it, so control that matches no case also ends in a
    // defined value.
    case FactorSection::kAnalysedWithin:
      break;
  }
  return {"ERROR: In str to num on levels for within factor - ", nullptr, nullptr};
}

[[noreturn]] void FormatError(std::string message) { throw ConsoleFatal({std::move(message)}); }

// The driver's words: blanks before a word are dropped; a word ends at the
// next blank, which stays in `rest`.
void DropBlanks(std::string_view& text) {
  // A text of blanks alone has no such position; its whole length is then removed and the view
  // becomes empty.
  size_t i = text.find_first_not_of(kWordSeparator);
  text.remove_prefix(i == std::string_view::npos ? text.size() : i);
}

std::string_view TakeWord(std::string_view& rest) {
  // Without a blank, find gives npos and the minimum is the text's size, so the last word is taken
  // whole and `rest` becomes empty.
  size_t end = std::min(rest.find(kWordSeparator), rest.size());
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

}  // namespace

// Cuts the line at its first two blanks. "Age 4 1 1 2 2" gives the name "Age", the level word "4"
// and the rest "1 1 2 2", which must then split into exactly 4 integers.
RawFactor ParseFactorLine(std::string_view line, FactorSection section) {
  const FactorMessages messages = MessagesOf(section);
  RawFactor factor;
  std::string_view level_word = line;
  std::string_view rest;
  bool has_rest = false;
  size_t blank = line.find(kWordSeparator);
  if (blank != std::string_view::npos) {
    // The cut shortens just the stored name; the count is still looked for after the blank,
    // however long the name was.
    factor.name = std::string(line.substr(0, std::min(blank, kMaxRawNameLength)));
    // Exactly one blank is stepped over. "Age  3" leaves " 3", so the level word is empty and its
    // conversion fails.
    std::string_view after = line.substr(blank + 1);
    size_t next = after.find(kWordSeparator);
    level_word = after.substr(0, next);
    if (next != std::string_view::npos) {
      rest = after.substr(next + 1);
      has_rest = true;
    }
  }
  std::optional<int32_t> levels = StrToInt(level_word);
  if (!levels) FormatError(messages.levels + factor.name);
  factor.levels = *levels;

  // A single code, or none, leaves the factor untranslated: codes are read
  // only when what follows the level count still holds a separator.
  bool data_section = section == FactorSection::kBetween || section == FactorSection::kWithin;
  if (!data_section || !has_rest || rest.find(kWordSeparator) == std::string_view::npos) {
    return factor;
  }
  std::vector<std::string> words = SplitWords(rest, kWordSeparator);
  // The size is compared as a signed 64-bit number, so a negative level count matches no list and
  // gets the wrong-number message.
  if (static_cast<int64_t>(words.size()) != factor.levels) {
    FormatError(messages.wrong_count + factor.name);
  }
  for (const std::string& word : words) {
    std::optional<int32_t> code = StrToInt(word);
    if (!code) FormatError(messages.code_conversion + factor.name);
    factor.codes.push_back(*code);
  }
  return factor;
}

// Consumes `rest` from the left, word by word, so the order of the checks decides which message a
// line with several faults gets: name length, level count, table limits, then the codes.
RawFactor ParseDriverFactorLine(std::string_view line, bool data_section, Console* trace) {
  RawFactor factor;
  std::string_view rest = line;
  DropBlanks(rest);
  std::string_view name = TakeWord(rest);
  if (name.size() > kNameFieldWidth) {
    HaltWithCode1("Factor name " + std::string(name) + " is too long!");
  }
  factor.name = std::string(name);
  // The count is read from this line only: a line that holds just the name
  // must not take its count from the next line.
  DropBlanks(rest);
  std::optional<int32_t> count = StrToInt(TakeWord(rest));
  if (!count) HaltWithCode1("Error reading number of levels for factor " + factor.name);
  factor.levels = *count;
  if (!data_section) return factor;
  // Blanks after the count are dropped before the test for emptiness, so "Age 3 " counts as having
  // no translation.
  DropBlanks(rest);
  const std::string found = rest.empty() ? "Found NO translation" : "Found translation";
  if (trace) {
    trace->Out(found + " of factor " + factor.name + " with NRawLevels = " + IntToStr(*count));
  }
  if (rest.empty()) return factor;
  // The codes' table was once made before they were read: its limits, and
  // their messages, come first.
  if (*count < 0) HaltWithCode1("Sought to create ODAIntObj with fewer than zero elements.");
  // Must stand before the reserve: a count such as 1000000001 halts here with the allocator's
  // message instead of asking for the memory.
  CheckIntArRequest(*count);
  factor.codes.reserve(static_cast<size_t>(*count));
  // Runs by the count, not by the words present. "Age 4 1 1 2" yields an empty fourth word and
  // halts; in "Age 2 1 2 3 4" the 3 and 4 are not read.
  for (int32_t i = 1; i <= *count; ++i) {
    std::string_view word = TakeWord(rest);
    if (!rest.empty()) rest.remove_prefix(1);  // the blank after the word
    std::optional<int32_t> code = StrToInt(word);
    if (!code) {
      HaltWithCode1("Illegal level assignment \"" + std::string(word) +
                    "\" in TranslateableFactor.ReadFromLGF");
    }
    factor.codes.push_back(*code);
    DropBlanks(rest);
  }
  return factor;
}

int32_t ParseByGroupLine(std::string_view line) {
  size_t mark = line.find(kByGroupMark);
  if (mark == std::string_view::npos) return 0;
  size_t start = mark + kByGroupValueOffset;
  // In "By-Group: 4" the colon is at 8 and the text starts at 10. "By-Group:" has length 9, so the
  // start lies beyond the end, where substr would throw; the empty text leads to the format error
  // instead.
  std::string_view text = start <= line.size() ? line.substr(start) : std::string_view();
  std::optional<int32_t> value = StrToInt(text);
  if (!value) FormatError("ERROR: In str to num for ByGroup.");
  return *value;
}

std::vector<int32_t> ParseDvTranslationLine(std::string_view line, int32_t dvs_per_line) {
  size_t blank = line.find(kWordSeparator);
  // The second test catches "DVs ", whose only blank is the last character: like a line without a
  // blank it means no translation, not a wrong number of codes.
  if (blank == std::string_view::npos || blank + 1 == line.size()) return {};
  std::vector<std::string> words = SplitWords(line.substr(blank + 1), kWordSeparator);
  if (static_cast<int64_t>(words.size()) != dvs_per_line) {
    FormatError("ERROR: Wrong number of DV translation codes.");
  }
  std::vector<int32_t> codes;
  for (const std::string& word : words) {
    std::optional<int32_t> code = StrToInt(word);
    if (!code) FormatError("ERROR: In str to num on DV translation codes.");
    codes.push_back(*code);
  }
  return codes;
}

DvLine ParseDvLine(std::string_view line, Console& console) {
  DvLine dv;
  size_t blank = line.find(kWordSeparator);
  dv.name = std::string(line.substr(0, std::min(blank, kMaxRawNameLength)));
  if (blank == std::string_view::npos) return dv;
  // All text after the first blank is one word, inner blanks included. Upper case makes the lookup
  // ignore the case of the input, and the warning shows the word in that form.
  std::string word = UpperCase(line.substr(blank + 1));
  if (word.empty()) return dv;
  // Set before the lookup, so an unknown word also leaves it true while the code keeps its initial
  // value.
  dv.has_transformation = true;
  std::optional<int32_t> code = TransformationCodeOf(word);
  if (code) {
    dv.transformation_code = *code;
  } else {
    console.Err("WARNING: Unkown transformation name - NO transformation assumed.");
    console.Err("DSTR IS: " + word);
  }
  return dv;
}

}  // namespace anova
