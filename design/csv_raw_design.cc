// A CSV study's raw design from its scanned columns.
//
// Implementation details: the refusals keep the line numbers of the log
// file CsvLogText writes (its note, "Data File:", the between-subjects
// count, their factor lines, the by-group line, the within-subjects count,
// their factor lines), so that a study refused here is refused in the same
// words when its written log file is read.
#include "design/csv_raw_design.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "design/derive_design.h"
#include "design/log_input.h"

namespace anova {

namespace {

static_assert(kMaxDesignNameLength == kMaxRawNameLength,
              "a CSV study's names are told apart by what its design keeps");

// The log file's lines before the between-subjects factors: the design's
// note, "Data File:" and their count.
constexpr int64_t kBetweenCountLine = 3;

// Counts beyond kMaxCount are refused before they are narrowed.
void CheckFactorCount(const std::string& design_name, int64_t line, std::string_view what,
                      size_t count) {
  if (count <= static_cast<size_t>(kMaxCount)) return;
  RefuseLogLine(design_name, line, OutOfRangeText(what, static_cast<int64_t>(count), 0, kMaxCount));
}

// The raw factors of `factors`, the first on line first_line; each level
// count checked as its line is read.
std::vector<RawFactor> RawFactors(const std::vector<CsvFactor>& factors, int64_t first_line,
                                  std::string_view kind, const std::string& design_name) {
  std::vector<RawFactor> raw;
  raw.reserve(factors.size());
  for (const CsvFactor& factor : factors) {
    RawFactor& added = raw.emplace_back();
    added.name = DesignName(factor.name).substr(0, kMaxRawNameLength);
    added.letter = factor.letter;
    // Held at the largest int32_t, which the level check refuses whole.
    added.levels = static_cast<int32_t>(std::min<size_t>(
        factor.levels.size(), static_cast<size_t>(std::numeric_limits<int32_t>::max())));
    added.line = first_line + static_cast<int64_t>(raw.size()) - 1;
    CheckRawLevelCount(design_name, added, kind);
  }
  return raw;
}

}  // namespace

RawDesign CsvRawDesign(const CsvDesign& csv, const std::string& design_name) {
  const int64_t n_between = static_cast<int64_t>(csv.between.size());
  const int64_t within_count_line = kBetweenCountLine + n_between + 2;  // after the by-group line
  // Both counts come first, as a log file's first scan reads them.
  CheckFactorCount(design_name, kBetweenCountLine, kBetweenCountName, csv.between.size());
  CheckFactorCount(design_name, within_count_line, kWithinCountName, csv.within.size());
  RawDesign raw;
  raw.between =
      RawFactors(csv.between, kBetweenCountLine + 1, "between-subjects factor", design_name);
  CheckGroupCount(design_name, raw.between, csv.header.NFileGroups);
  raw.within = RawFactors(csv.within, within_count_line + 1, "within-subjects factor", design_name);
  for (const std::string& dv : csv.dvs) {
    raw.dv_lines.push_back({DesignName(dv).substr(0, kMaxRawNameLength), false, 0});
  }
  return raw;
}

AnalysedDesign DeriveCsvDesign(const CsvDesign& csv, const std::string& design_name,
                               const DesignLimits& limits) {
  return DeriveAnalysedDesign(CsvRawDesign(csv, design_name), csv.header, design_name, limits);
}

}  // namespace anova
