// Deriving the analysed design from what a current-layout log file (or a
// CSV study's columns) states: factor order and removal of one-level
// factors, DV names, raw dimensions with their translations, transformation
// codes; then what both layouts share: the raw dimensions' setup, the
// limits every design must keep and padded names.
#ifndef DESIGN_DERIVE_DESIGN_H_
#define DESIGN_DERIVE_DESIGN_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "design/analysed_design.h"
#include "design/raw_design.h"

namespace anova {

// The analysed design of a current-layout log file, with its derived counts.
// The factors come from the "ANOVA:" section when the file has one, else
// from the raw factors (a factor with codes then has as many levels as its
// largest code). Within-subjects factors come first, each kind in the
// reverse of its listed order; factors with fewer than 2 levels are left
// out. DV line k names DV k, or DV c when the DV translation gives it code
// c > 0 (a later line wins), and its transformation applies to DV position k.
// Refusals name log_name; see FinishAnalysedDesign.
AnalysedDesign DeriveAnalysedDesign(const RawDesign& raw, const DataHeader& header,
                                    const std::string& log_name, const DesignLimits& limits = {});

// Refuses, at the factor's line, a level count outside 1..kMaxCount; `kind`
// reads like "within-subjects factor", `of_analysed` is empty or
// " of the analysed design".
void CheckRawLevelCount(const std::string& log_name, const RawFactor& factor, std::string_view kind,
                        std::string_view of_analysed = {});

// Refuses between-subjects raw level counts that do not number the data
// file's n_file_groups groups exactly: the group translation has one entry
// per data-file group.
void CheckGroupCount(const std::string& log_name, const std::vector<RawFactor>& between,
                     int32_t n_file_groups);

// Refuses a design beyond the limits (kMaxFactors factors, limits.dvs DVs,
// kMaxCount cells or effects, limits.values_per_subject values or raw
// values per subject, all counted in 64 bits), computes
// the derived counts and refuses a group translation that does not fill the
// design groups evenly (unless groups_may_differ, "-UNEQUAL").
void FinishAnalysedDesign(AnalysedDesign& design, const std::string& log_name,
                          bool groups_may_differ = false, const DesignLimits& limits = {});

// Gives the design n_raw_dims raw dimensions, none of them translated yet,
// the first (the DV position) with dvs_per_line levels; the caller sets the
// level counts of the others.
void ObtainRawDimensions(AnalysedDesign& design, int32_t n_raw_dims, int32_t dvs_per_line);

// The raw dimensions of values that are not translated: the DV position,
// then the analysed within-subjects factors with their level counts.
void UseWithinFactorsAsRawDimensions(AnalysedDesign& design, int32_t dvs_per_line);

// The kind 1 record of a code list (codes[j - 1] for raw level j).
DimensionTranslation CodeTranslation(const std::vector<int32_t>& codes);

// The name right-padded with blanks to kNameFieldWidth characters when shorter.
std::string PaddedName(std::string name);

}  // namespace anova

#endif  // DESIGN_DERIVE_DESIGN_H_
