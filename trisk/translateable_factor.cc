// Reading and writing one factor line of a log-file section.
#include "trisk/translateable_factor.h"

#include <algorithm>
#include <optional>

#include "base/halting.h"
#include "base/text_utils.h"
#include "formats/log_format.h"

namespace anova {

namespace {

// Removes the blanks at the start of text.
void DropBlanks(std::string_view& text) {
  size_t i = text.find_first_not_of(' ');
  text.remove_prefix(i == std::string_view::npos ? text.size() : i);
}

// The text up to the next blank (or the end), removed from `rest`; the
// blank itself stays.
std::string_view TakeWord(std::string_view& rest) {
  size_t end = std::min(rest.find(' '), rest.size());
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

}  // namespace

void TranslateableFactor::ReadFactorName(std::string_view& rest) {
  DropBlanks(rest);
  std::string_view word = TakeWord(rest);
  if (word.size() > kMaxNameLength) {
    HaltWithCode1("Factor name " + std::string(word) + " is too long!");
  }
  Name = word;
}

void TranslateableFactor::ReadFromLGF(std::string_view line, const Trace& trace) {
  std::string_view rest = line;
  ReadFactorName(rest);
  // The count is read from this line only: a line that holds just the name
  // must not take its count from the next line.
  DropBlanks(rest);
  std::optional<int32_t> count = StrToInt(TakeWord(rest));
  if (!count) HaltWithCode1("Error reading number of levels for factor " + Name);
  if (!Translateable) {
    NLevels = *count;
    return;
  }
  NRawLevels = *count;
  DropBlanks(rest);
  if (rest.empty()) {
    trace.Line("Found NO translation of factor " + Name +
               " with NRawLevels = " + std::to_string(NRawLevels));
    TransType = 0;
  } else {
    trace.Line("Found translation of factor " + Name +
               " with NRawLevels = " + std::to_string(NRawLevels));
    TransType = 1;
    TransCodes = ODAIntObj(NRawLevels);
    for (int32_t i = 1; i <= NRawLevels; ++i) {
      std::string_view word = TakeWord(rest);
      if (!rest.empty()) rest.remove_prefix(1);  // the blank after the word
      std::optional<int32_t> code = StrToInt(word);
      if (!code) {
        HaltWithCode1("Illegal level assignment \"" + std::string(word) +
                      "\" in TranslateableFactor.ReadFromLGF");
      }
      TransCodes[i] = *code;
      DropBlanks(rest);
    }
  }
  NLevels = NRawLevels;
  CountTransLevels();
}

void TranslateableFactor::CountTransLevels() {
  if (TransType == 0) {
    NTransLevels = NRawLevels;
  } else if (TransType == 1) {
    NTransLevels = 0;
    for (int32_t i = 1; i <= NRawLevels; ++i) NTransLevels = std::max(NTransLevels, TransCodes[i]);
  } else {
    HaltWithCode1("Illegal translation type in CountTransLevels.");
  }
}

std::string TranslateableFactor::WriteToLGF() const {
  std::string line = Name + log_format::kWordSeparator;
  if (!Translateable) return line + std::to_string(NLevels);
  line += std::to_string(NRawLevels);
  if (TransType == 1) {
    for (int32_t i = 1; i <= NRawLevels; ++i) {
      line += log_format::kWordSeparator + std::to_string(TransCodes[i]);
    }
  }
  return line;
}

void TranslateableFactor::CopyFrom(const TranslateableFactor& other) {
  Translateable = other.Translateable;
  NLevels = other.NLevels;
  Name = other.Name;
  TransType = other.TransType;
  NRawLevels = other.NRawLevels;
  // Copied whatever the type, so that a copy never carries a stale count.
  NTransLevels = other.NTransLevels;
  TransCodes = TransType != 0 ? other.TransCodes : ODAIntObj();
}

}  // namespace anova
