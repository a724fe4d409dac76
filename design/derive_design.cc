// Deriving the analysed design and checking its limits.
#include "design/derive_design.h"

#include <algorithm>
#include <span>

#include "base/halting.h"
#include "base/text_utils.h"
#include "design/group_translation.h"
#include "design/log_input.h"

namespace anova {

namespace {

// Every allocation failure of the design is the engine's out-of-memory stop.
void Obtained(bool ok) {
  if (!ok) RamAbort();
}

// A count equal to the limit passes, so 120 DVs are accepted under a limit of 120 and 121 are
// refused. The count is 64-bit so that products of level counts can be compared before anything is
// narrowed.
void CheckLimit(const std::string& log_name, std::string_view what, int64_t count, int64_t limit) {
  if (count > limit) {
    RefuseLog(log_name, "the design has " + CountText(count) + " " + std::string(what) +
                            ", more than " + IntToStr(limit) + ".");
  }
}

}  // namespace

void CheckRawLevelCount(const std::string& log_name, const RawFactor& factor, std::string_view kind,
                        std::string_view of_analysed) {
  if (factor.levels >= 1 && factor.levels <= kMaxCount) return;
  RefuseLogLine(log_name, factor.line,
                OutOfRangeText("the level count of " + std::string(kind) + " " + factor.name +
                                   std::string(of_analysed),
                               factor.levels, 1, kMaxCount));
}

// Multiplies the level counts and builds the list of factors in the same pass, so that a refusal
// can show how the product came about.
void CheckGroupCount(const std::string& log_name, const std::vector<RawFactor>& between,
                     int32_t n_file_groups) {
  int64_t groups = 1;
  std::string factors;
  for (const RawFactor& factor : between) {
    // The product is capped rather than left to wrap, since a wrapped value could happen to equal
    // n_file_groups.
    groups = CappedProduct(groups, factor.levels);
    if (!factors.empty()) factors += " x ";
    factors += factor.name + " " + IntToStr(factor.levels);
  }
  // With no between-subjects factors the product stays 1, so only a data file with a single group
  // is accepted.
  if (groups == n_file_groups) return;
  if (factors.empty()) factors = "none listed";
  RefuseLog(log_name, "the between-subjects factors make " + CountText(groups) +
                          (groups == 1 ? " group (" : " groups (") + factors +
                          "), but the data file has " + IntToStr(n_file_groups) + ".");
}

void ObtainRawDimensions(AnalysedDesign& design, int32_t n_raw_dims, int32_t dvs_per_line) {
  design.NRawDims = n_raw_dims;
  Obtained(IntArAlloc(design.RawLevels, design.NRawDims));
  Obtained(PtrArAlloc(design.DimTranslation, design.NRawDims));
  // Written unconditionally, so n_raw_dims must be at least 1; both callers here pass a factor
  // count plus 1.
  design.RawLevels[1] = dvs_per_line;
}

// Needs NWithinFactors and Levels to be set already. Within-subjects factors of 4 and 2 levels
// with one DV per line give raw levels 1, 4, 2.
void UseWithinFactorsAsRawDimensions(AnalysedDesign& design, int32_t dvs_per_line) {
  ObtainRawDimensions(design, design.NWithinFactors + 1, dvs_per_line);
  for (int32_t i = 1; i <= design.NWithinFactors; ++i) design.RawLevels[1 + i] = design.Levels[i];
}

DimensionTranslation CodeTranslation(const std::vector<int32_t>& codes) {
  DimensionTranslation record;
  record.kind = 1;
  record.codes.push_back(0);  // element 0 is unused
  // Copying after the unused element lets a raw level index its code directly: codes 1, 1, 2 are
  // stored as 0, 1, 1, 2.
  record.codes.insert(record.codes.end(), codes.begin(), codes.end());
  return record;
}

std::string PaddedName(std::string name) {
  // The test matters because resize would cut a longer name, and long names are kept whole.
  if (name.size() < kNameFieldWidth) name.resize(kNameFieldWidth, ' ');
  return name;
}

AnalysedDesign DeriveAnalysedDesign(const RawDesign& raw, const DataHeader& header,
                                    const std::string& log_name, const DesignLimits& limits) {
  AnalysedDesign design;

  // Factors, within-subjects first, each kind from its last-listed factor.
  const bool analysed = raw.has_analysed_design;
  const std::vector<RawFactor>& within = analysed ? raw.analysed_within : raw.within;
  const std::vector<RawFactor>& between = analysed ? raw.analysed_between : raw.between;
  auto levels_of = [analysed](const RawFactor& factor) {
    return !analysed && factor.HasCodes() ? factor.LargestCode() : factor.levels;
  };
  // Points into the vectors of `raw` instead of copying factors; the order of this list becomes
  // the factor numbering.
  std::vector<const RawFactor*> kept;
  for (auto factor = within.rbegin(); factor != within.rend(); ++factor) {
    // A factor of 3 levels coded 1, 1, 1 counts as one level and is dropped here, yet it still
    // gets a raw dimension below.
    if (levels_of(*factor) >= 2) kept.push_back(&*factor);
  }
  // Has to be read between the two loops, while the list holds within-subjects factors only.
  const int64_t n_within = static_cast<int64_t>(kept.size());
  for (auto factor = between.rbegin(); factor != between.rend(); ++factor) {
    if (levels_of(*factor) >= 2) kept.push_back(&*factor);
  }
  design.NFactors = static_cast<int32_t>(kept.size());
  design.NWithinFactors = static_cast<int32_t>(n_within);
  Obtained(Str80ArAlloc(design.FactorName, design.NFactors));
  Obtained(IntArAlloc(design.Levels, design.NFactors));
  for (int32_t i = 1; i <= design.NFactors; ++i) {
    const RawFactor& factor = *kept[static_cast<size_t>(i - 1)];
    design.FactorName[i] = PaddedName(factor.name);
    design.Levels[i] = levels_of(factor);
    if (factor.letter != 0) {
      // FactorLetter stays empty unless a kept factor has a letter. The first one sizes it for all
      // factors, with element 0 unused and 0 for a factor without a letter; later calls leave the
      // size as it is.
      design.FactorLetter.resize(static_cast<size_t>(design.NFactors) + 1, 0);
      design.FactorLetter[static_cast<size_t>(i)] = factor.letter;
    }
  }

  // DVs. DV codes, when given, have been checked to lie within DVsPerLine
  // with a positive largest code, so NDVs is then at least 1.
  const int32_t dvs_per_line = header.DVsPerLine;
  const bool dv_codes = !raw.dv_codes.empty();
  int32_t n_dvs = dvs_per_line;
  if (dv_codes) {
    n_dvs = 0;
    // Zero and negative codes never raise the count: 1, 1, 2, 2, 0 gives 2 DVs.
    for (int32_t code : raw.dv_codes) n_dvs = std::max(n_dvs, code);
  }
  CheckLimit(log_name, "DVs", n_dvs, limits.dvs);
  design.NDVs = n_dvs;
  Obtained(Str80ArAlloc(design.DVName, design.NDVs));
  // One DV line per value of a data line, and one code per line when codes
  // are given; the bounds only guard designs built by hand.
  const size_t n_lines =
      std::min(raw.dv_lines.size(), static_cast<size_t>(std::max(dvs_per_line, 0)));
  for (size_t k = 1; k <= n_lines; ++k) {
    if (dv_codes && k > raw.dv_codes.size()) break;
    int32_t dv = dv_codes ? raw.dv_codes[k - 1] : static_cast<int32_t>(k);
    // A line whose code is 0 or negative names no DV. Lines are taken in ascending order, so with
    // codes 1, 1 the second line's name replaces the first's.
    if (dv >= 1 && dv <= design.NDVs) design.DVName[dv] = raw.dv_lines[k - 1].name;
  }
  // Also reaches DVs that no line named: codes 2, -1 leave DV 1 with a name of blanks only.
  for (int32_t d = 1; d <= design.NDVs; ++d) design.DVName[d] = PaddedName(design.DVName[d]);

  design.ByGroup = raw.by_group;
  if (!raw.group_translation.empty()) {
    design.HasGroupTranslation = true;
    const int64_t n = static_cast<int64_t>(raw.group_translation.size());
    Obtained(IntArAlloc(design.GroupTranslation, n));
    for (int64_t k = 1; k <= n; ++k) {
      design.GroupTranslation[static_cast<int32_t>(k)] =
          raw.group_translation[static_cast<size_t>(k - 1)];
    }
  }

  // Raw dimensions: the DV position, then the raw within-subjects factors in
  // the design's order. Without codes they are the analysed factors.
  if (!raw.HasWithinOrDvCodes()) {
    UseWithinFactorsAsRawDimensions(design, dvs_per_line);
  } else {
    // Counts the raw factors, not the analysed ones, because a pooled factor still spans its
    // levels in the data.
    const int32_t n_raw_within = static_cast<int32_t>(raw.within.size());
    ObtainRawDimensions(design, n_raw_within + 1, dvs_per_line);
    if (dv_codes) design.DimTranslation[1] = CodeTranslation(raw.dv_codes);
    for (int32_t i = 1; i <= n_raw_within; ++i) {
      // Picks from the end of the list to match the reversed factor order: with two factors, i = 1
      // takes index 1, the last listed.
      const RawFactor& factor = raw.within[static_cast<size_t>(n_raw_within - i)];
      design.RawLevels[1 + i] = factor.levels;
      if (factor.HasCodes()) design.DimTranslation[1 + i] = CodeTranslation(factor.codes);
    }
    design.HasDimTranslation = true;
  }

  // Raw-stage transformations: line k's applies to DV position k, also when
  // the DV translation moves that position's name elsewhere.
  Obtained(IntArAlloc(design.RawTransformationCode, dvs_per_line));
  for (size_t k = 1; k <= n_lines; ++k) {
    const DvLine& line = raw.dv_lines[k - 1];
    if (line.has_transformation) design.HasRawTransformations = true;
    design.RawTransformationCode[static_cast<int32_t>(k)] = line.transformation_code;
  }
  Obtained(IntArAlloc(design.FinalTransformationCode, design.NDVs));

  // Comes last because it multiplies the factor, DV and raw dimension counts set above.
  FinishAnalysedDesign(design, log_name, header.GroupsMayDiffer, limits);
  return design;
}

void FinishAnalysedDesign(AnalysedDesign& design, const std::string& log_name,
                          bool groups_may_differ, const DesignLimits& limits) {
  // Must precede the shifts below, which rely on a bounded number of factors.
  CheckLimit(log_name, "factors", design.NFactors, kMaxFactors);
  CheckLimit(log_name, "DVs", design.NDVs, limits.dvs);
  int64_t within_conditions = 1;
  int64_t cells = 1;
  for (int32_t i = 1; i <= design.NFactors; ++i) {
    // Within-subjects factors hold the lowest numbers, so this comparison is enough to tell the
    // kinds apart.
    if (i <= design.NWithinFactors) {
      within_conditions = CappedProduct(within_conditions, design.Levels[i]);
    }
    cells = CappedProduct(cells, design.Levels[i]);
  }
  CheckLimit(log_name, "cells", cells, kMaxCount);
  // With at most 14 factors the powers of 2 fit easily; their sum may not
  // fit a 16-bit count.
  int64_t effects = (int64_t{1} << design.NFactors) + (int64_t{1} << design.NWithinFactors);
  CheckLimit(log_name, "effects (sources and error terms)", effects, kMaxCount);
  CheckLimit(log_name, "values per subject (DVs x within-subjects conditions)",
             CappedProduct(within_conditions, design.NDVs), limits.values_per_subject);
  // Checked apart from the analysed values because pooling can hide the size of the data: 300
  // levels pooled to 2 with 110 DVs make 220 analysed values but 33000 raw ones.
  int64_t raw_values = 1;
  for (int32_t d = 1; d <= design.NRawDims; ++d) {
    raw_values = CappedProduct(raw_values, design.RawLevels[d]);
  }
  CheckLimit(log_name, "raw values per subject", raw_values, limits.values_per_subject);

  // Runs once the limits hold, and before the balance check, which needs NGroups.
  ComputeDerivedCounts(design);
  if (design.HasGroupTranslation) {
    // The span starts at element 1, since element 0 of the translation is unused.
    CheckGroupBalance(log_name,
                      std::span<const int32_t>(design.GroupTranslation.data() + 1,
                                               static_cast<size_t>(design.GroupTranslation.size())),
                      design.NGroups, groups_may_differ);
  }
}

}  // namespace anova
