// The design-against-data check.
#include "design/design_against_data.h"

#include <algorithm>
#include <cstdint>

#include "base/fatal.h"

namespace anova {

namespace {

// The error file's wording puts the design's number first.
DesignMismatch ValuesMismatch(int64_t required, std::string_view design_side, int64_t supplied,
                              std::string_view data_side) {
  // Both numbers go into the short description and again into the explanation, so the two texts
  // cannot disagree.
  const std::string r = std::to_string(required);
  const std::string s = std::to_string(supplied);
  return {"number of data values per subject: " + r + " <> " + s,
          "The first number, " + r + ", is the design's: " + std::string(design_side) +
              "; the second, " + s + ", is the data file's: " + std::string(data_side) + "."};
}

}  // namespace

// Groups are compared before values and the first mismatch returns at once, so a file that differs
// in both is reported for its groups only.
DesignMismatch CheckDesignAgainstData(const AnalysedDesign& design, const DataHeader& header) {
  int64_t groups_supplied = header.NFileGroups;
  // With a translation, the largest code replaces the header's number of groups. Codes 1, 1, 2, 0
  // supply 2 groups: pooled groups share a code, and a dropped group's 0 cannot raise the maximum.
  if (design.HasGroupTranslation) {
    groups_supplied = 0;
    for (int32_t g = 1; g <= design.GroupTranslation.size(); ++g) {
      groups_supplied = std::max<int64_t>(groups_supplied, design.GroupTranslation[g]);
    }
  }
  if (groups_supplied != design.NGroups) {
    return {"number of groups",
            "The design has " + std::to_string(design.NGroups) +
                " group(s), the product of its between-subjects factors' levels; the data file "
                "supplies " +
                std::to_string(groups_supplied) +
                (design.HasGroupTranslation ? ", the largest code of the group translation."
                                            : ", its header's number of groups.")};
  }
  const std::string data_layout = std::to_string(header.LinesPerSubject) +
                                  " line(s) per subject x " + std::to_string(header.DVsPerLine) +
                                  " value(s) per line";
  // The cast makes the multiplication 64-bit, as for the products below.
  int64_t supplied = static_cast<int64_t>(header.DVsPerLine) * header.LinesPerSubject;
  if (design.HasDimTranslation) {
    // The raw layout that the translations expect must be what a subject of
    // the file holds, or the values would be read into the wrong places.
    int64_t raw = 1;
    for (int32_t d = 1; d <= design.NRawDims; ++d) raw *= design.RawLevels[d];
    if (raw != supplied) {
      return ValuesMismatch(raw, "the raw values per subject that its translations expect",
                            supplied, data_layout);
    }
    // The count starts again from 1, now in translated levels; a dimension of kind 0 keeps its raw
    // levels. Raw levels 3 and 4 need 12 values per subject, and if the second dimension is
    // translated to 2 levels, 3 x 2 = 6 go on to the comparison with the design.
    supplied = 1;
    for (int32_t d = 1; d <= design.NRawDims; ++d) {
      const DimensionTranslation& t = design.DimTranslation[d];
      supplied *= t.kind == 0 ? design.RawLevels[d] : t.TranslatedLevels();
    }
  }
  // For example, 3 conditions x 2 DVs require 6 values from each subject.
  const int64_t required = static_cast<int64_t>(design.NWithinConditions) * design.NDVs;
  if (supplied != required) {
    return ValuesMismatch(
        required,
        std::to_string(design.NWithinConditions) + " within-subjects condition(s) x " +
            std::to_string(design.NDVs) + " DV(s)",
        supplied, design.HasDimTranslation ? data_layout + ", as translated" : data_layout);
  }
  // An empty description is what tells the caller that the design fits.
  return {};
}

void ReportDesignMismatch(const DesignMismatch& mismatch) {
  // The description lands inside a sentence that gets its period here, so it must not end with
  // one; the explanation is passed on whole and brings its own.
  throw ErrorFileFatal(
      {"FATAL ERROR DETECTED in ANOVA DESIGN", "ANOVA Design and (Translated) Data File",
       " do not match with respect to " + mismatch.description + "."},
      {mismatch.explanation});
}

}  // namespace anova
