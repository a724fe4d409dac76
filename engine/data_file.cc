// The design-against-data check.
#include "engine/data_file.h"

#include <algorithm>
#include <cstdint>

#include "support/fatal.h"

// Works out how many groups and how many values per subject are left once any translations are
// applied, and compares both with what the design needs. Groups are checked first, so a group
// mismatch hides a value mismatch. The result is a phrase that ReportDesignMismatch can set into
// its sentence.
std::string CheckDesignAgainstData(const AnalysedDesign& design, const DataHeader& header) {
  int64_t groups_supplied = header.NFileGroups;
  if (design.HasGroupTranslation) {
    groups_supplied = 0;
    for (int32_t g = 1; g <= design.GroupTranslation.size(); ++g) {
      // The highest translated number counts as the number of groups: 1, 1, 2, 2 supplies 2.
      groups_supplied = std::max<int64_t>(groups_supplied, design.GroupTranslation[g]);
    }
  }
  if (groups_supplied != design.NGroups) return "number of groups";
  // Widened before multiplying, so the product is formed in 64 bits.
  int64_t supplied = static_cast<int64_t>(header.DVsPerLine) * header.LinesPerSubject;
  if (design.HasDimTranslation) {
    // The raw layout that the translations expect must be what a subject of
    // the file holds, or the values would be read into the wrong places.
    int64_t raw = 1;
    for (int32_t d = 1; d <= design.NRawDims; ++d) raw *= design.RawLevels[d];
    if (raw != supplied) {
      return "number of data values per subject: " + std::to_string(raw) + " <> " +
             std::to_string(supplied);
    }
    supplied = 1;
    for (int32_t d = 1; d <= design.NRawDims; ++d) {
      const DimensionTranslation& t = design.DimTranslation[d];
      // Kind 0 keeps the raw levels: raw 2 x 3 with the second dimension translated to 2 levels
      // supplies 4, not 6.
      supplied *= t.kind == 0 ? design.RawLevels[d] : t.TranslatedLevels();
    }
  }
  const int64_t required = static_cast<int64_t>(design.NWithinConditions) * design.NDVs;
  if (supplied != required) {
    return "number of data values per subject: " + std::to_string(required) + " <> " +
           std::to_string(supplied);
  }
  return "";
}

void ReportDesignMismatch(const std::string& description) {
  throw ErrorFileFatal({"FATAL ERROR DETECTED in ANOVA DESIGN",
                        "ANOVA Design and (Translated) Data File",
                        " do not match with respect to " + description + "."});
}
