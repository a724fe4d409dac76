// DataDesign: the design as the data file holds it, read from a log file's
// "Data File:" section: factors with their raw level counts and optional
// translation codes, the by-group setting and the DV lines. It translates a
// raw group number of the data file into a group of the final design.
#ifndef TRISK_DATA_DESIGN_H_
#define TRISK_DATA_DESIGN_H_

#include <cstdint>
#include <string>

#include "trisk/anova_design.h"

namespace anova {

class DataDesign : public ANOVADesign {
 public:
  explicit DataDesign(const Trace& trace)
      : ANOVADesign(trace, std::string(log_format::kDataSectionTitle)) {}

  // Reads the "Data File:" section through design/'s ReadDataSection,
  // which says what it refuses. A DV keeps the first 12 characters of its
  // line as its name, and its line whole.
  void ReadFromLGFFile(const std::string& name) override;
  // The trace lines that mark the end of a raw design's use; "-debug" shows
  // them where the design's tables were once released.
  void TraceDestruct() const;

  bool HasBetweenTranslation() const;
  bool HasWithinTranslation() const;
  // The final group of raw group g (1 to NGroups): the raw levels of g, the
  // last between factor fastest, mapped through each factor's codes and
  // composed over the translated level counts. The result is not checked
  // against any final design; callers do that. Allocates nothing, as it
  // runs once per subject while the data file is split.
  int32_t TranslateGroup(int32_t g) const;
};

}  // namespace anova

#endif  // TRISK_DATA_DESIGN_H_
