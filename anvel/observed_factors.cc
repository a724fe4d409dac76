// Finding the observed factors in the design.
#include "anvel/observed_factors.h"

#include <algorithm>

#include "base/fatal.h"
#include "base/text_utils.h"
#include "formats/csv_study.h"
#include "formats/fitted_notes.h"

namespace anova {

namespace {

std::string Trimmed(const std::string& padded) {
  // For an empty or all-blank name find_last_not_of gives npos, and npos + 1 wraps to 0, so the
  // result is empty. Leading blanks stay.
  return padded.substr(0, padded.find_last_not_of(' ') + 1);
}

std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

}  // namespace

// Names are looked up one at a time, and the first that matches no factor throws, so a returned
// set covers every name given.
int32_t ObservedFactors(const AnalysedDesign& design, const std::vector<std::string>& names,
                        const std::vector<std::string>& csv_factors) {
  // FactorName counts from 1 and this list from 0, so factor i stands at position i - 1, which is
  // also its bit.
  std::vector<std::string> factors;
  for (int32_t i = 1; i <= design.NFactors; ++i) factors.push_back(Trimmed(design.FactorName[i]));
  const bool csv = !csv_factors.empty();
  int32_t bits = 0;
  for (const std::string& name : names) {
    // A CSV column's name as the design keeps it.
    std::string design_name = name;
    if (csv) {
      const bool column =
          std::find(csv_factors.begin(), csv_factors.end(), name) != csv_factors.end();
      // The header is checked with the full name, before the cut to the design's length. A name
      // that is no column becomes empty, which the test below refuses.
      design_name = column ? DesignName(name).substr(0, kMaxDesignNameLength) : std::string();
    }
    const auto found = std::find(factors.begin(), factors.end(), design_name);
    // The test for empty comes first because a blank factor name, once trimmed, would otherwise
    // match it.
    if (design_name.empty() || found == factors.end()) {
      // As the log file lists them: between before within, each set in
      // the reverse of the design's numbering.
      const std::vector<std::string> known =
          csv ? csv_factors : std::vector<std::string>(factors.rbegin(), factors.rend());
      throw ConsoleFatal({"anvel: --observed names " + ForTerminal(name) +
                          ", which is no factor of the study" +
                          (known.empty() ? std::string(" (it has none)")
                                         : "; the factors are " + ForTerminal(Joined(known))) +
                          "; nothing was written."});
    }
    // Naming the first and third factors gives 1 | 4 = 5. A name given twice sets the same bit
    // again and changes nothing.
    bits |= 1 << (found - factors.begin());
  }
  return bits;
}

std::vector<std::string> ObservedFactorsNotes(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  std::vector<std::string> words = {"Observed",    "(measured)", "factors", "in",           "the",
                                    "generalized", "eta",        "squared", "(--observed):"};
  for (size_t i = 0; i < names.size(); ++i) {
    // The punctuation is joined to the name, so A and B become the words "A," and "B.".
    words.push_back(names[i] + (i + 1 < names.size() ? "," : "."));
  }
  std::vector<std::string> lines = {"**"};
  AddWrappedNotes(lines, "*", words);
  return lines;
}

}  // namespace anova
