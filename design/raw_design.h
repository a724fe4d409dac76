// What a log file in the current layout states, before the analysed design
// is derived from it: the raw factors as listed, the DV lines, the optional
// translations and the optional analysed design. It lives only while the log
// file is read, or while a CSV study's columns are made into its design.
#ifndef DESIGN_RAW_DESIGN_H_
#define DESIGN_RAW_DESIGN_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace anova {

// Factor and DV names keep this many characters.
constexpr size_t kMaxRawNameLength = 80;

// The counts of raw factors, as their refusals name them.
constexpr std::string_view kBetweenCountName = "the number of between-subjects factors";
constexpr std::string_view kWithinCountName = "the number of within-subjects factors";

// One factor line. The line number is kept so that later checks can name it.
struct RawFactor {
  std::string name;            // at most 80 characters, not padded
  int32_t levels = 0;          // the raw level count
  std::vector<int32_t> codes;  // empty, or the code of raw level j at codes[j - 1]
  int64_t line = 0;
  // A CSV study's "--label": the letter that stands for the factor in the
  // labels of sources and error terms; 0: its name's first character.
  char letter = 0;

  bool HasCodes() const { return !codes.empty(); }
  // The largest code (0 when every code is 0 or less).
  int32_t LargestCode() const {
    int32_t largest = 0;
    for (int32_t code : codes) largest = std::max(largest, code);
    return largest;
  }
};

// One DV line: the name of its DV position and the transformation it asks for.
struct DvLine {
  std::string name;                 // at most 80 characters, not padded
  bool has_transformation = false;  // the line carries a transformation word
  int32_t transformation_code = 0;
};

struct RawDesign {
  std::vector<RawFactor> between;  // in listed order
  int32_t by_group = 0;
  std::vector<RawFactor> within;  // in listed order
  // Empty, or the code of DV position k at dv_codes[k - 1].
  std::vector<int32_t> dv_codes;
  std::vector<DvLine> dv_lines;  // one per DV position, in order
  // The driver's reading (log_sections.h): each DV line whole, to be passed
  // on to the engine's runs, which read its transformation; dv_lines then
  // hold the names alone, each the line's first word whole.
  std::vector<std::string> dv_texts;

  bool has_analysed_design = false;         // the file has an "ANOVA:" section
  std::vector<RawFactor> analysed_between;  // names and level counts only
  std::vector<RawFactor> analysed_within;

  // Empty, or the design group of data-file group k at group_translation[k - 1]
  // (BuildGroupTranslation).
  std::vector<int32_t> group_translation;

  bool HasWithinOrDvCodes() const {
    if (!dv_codes.empty()) return true;
    for (const RawFactor& factor : within) {
      if (factor.HasCodes()) return true;
    }
    return false;
  }
};

}  // namespace anova

#endif  // DESIGN_RAW_DESIGN_H_
