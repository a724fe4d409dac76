// Reading the older log-file layout.
#include "design/older_log_layout.h"

#include <string>
#include <vector>

#include "base/halting.h"
#include "base/text_utils.h"
#include "design/derive_design.h"
#include "design/translation_codes.h"
#include "formats/name_field.h"

namespace anova {

namespace {

// The layout opens with a heading of 8 lines: the first, whose first
// character chose the layout, then lines 2 to 8, of which only line 4 means
// something: "T" there announces a by-group value.
constexpr int kFirstHeadingLine = 2;
constexpr int kByGroupFlagLine = 4;
constexpr int kLastHeadingLine = 8;
// Factor and raw dimension names keep a name field's characters.
constexpr size_t kOlderNameLength = kNameFieldWidth;
// DV names have a limit of their own; a longer name is cut to it, not refused.
constexpr size_t kMaxDvNameLength = 80;

constexpr char kTrueFlag = 'T';
constexpr char kYesFlag = 'Y';
constexpr char kNoTranslationFlag = 'N';
// A dimension's flag other than this one and "N" means a plain list of codes.
constexpr char kCombinationFlag = '2';

// Hands a failed allocation to RamAbort, so that each allocation below is checked in one short
// call.
void Obtained(bool ok) {
  if (!ok) RamAbort();
}

// Builds the names of items for messages, and they nest: "term 1 of translated level 2 of raw
// dimension 3".
std::string Of(std::string_view what, int64_t k) { return std::string(what) + " " + IntToStr(k); }

std::string DimensionLabel(int32_t d) { return Of("raw dimension", d); }

// Item 21: the raw dimensions, then one translation per dimension.
void ReadRawDimensions(LogInput& input, const DataHeader& header, AnalysedDesign& design) {
  char own = input.FlagLine("the flag line for the design's own raw dimensions");
  int32_t n_raw_within = design.NWithinFactors;
  // With "Y" the raw dimensions are as many as the within-subjects factors, and neither a count
  // nor names follow. Otherwise both are read, though the names are only passed over to reach the
  // next item. The count stops at kMaxCount - 1 because dimension 1 is added to it below.
  if (own != kYesFlag) {
    n_raw_within =
        input.IntLineInRange("the number of raw within-subjects dimensions", 0, kMaxCount - 1);
    for (int32_t d = n_raw_within + 1; d >= 2; --d) {
      input.RequireLine("the name of " + DimensionLabel(d));
    }
  }
  // Must come before the level counts are stored. The file states no level count for dimension 1;
  // DVsPerLine is handed over here instead.
  ObtainRawDimensions(design, n_raw_within + 1, header.DVsPerLine);
  for (int32_t d = design.NRawDims; d >= 2; --d) {
    design.RawLevels[d] =
        input.IntLineInRange("the level count of " + DimensionLabel(d), 1, kMaxCount);
  }

  // Translations are listed from dimension 1 upwards, while the names and level counts above run
  // downwards to 2. The loops follow the order of the lines, so turning one round would give
  // values to the wrong dimension.
  for (int32_t d = 1; d <= design.NRawDims; ++d) {
    const std::string label = DimensionLabel(d);
    char kind = input.FlagLine("the translation flag of " + label);
    if (kind == kNoTranslationFlag) continue;
    DimensionTranslation& record = design.DimTranslation[d];
    if (kind == kCombinationFlag) {
      record.kind = 2;
      int32_t n_levels =
          input.IntLineInRange("the number of translated levels of " + label, 1, kMaxCount);
      for (int32_t j = 1; j <= n_levels; ++j) {
        const std::string level = Of("translated level", j) + " of " + label;
        // A level may have 0 terms. Its empty list is still added, so the levels after it keep
        // their positions.
        int32_t n_terms = input.IntLineInRange("the number of terms of " + level, 0, kMaxCount);
        std::vector<std::pair<int32_t, int32_t>> terms;
        for (int32_t t = 1; t <= n_terms; ++t) {
          const std::string term = Of("term", t) + " of " + level;
          // The bound is this dimension's raw level count, which is why all level counts must be
          // read before any translation.
          int32_t raw_level =
              input.IntLineInRange("the raw level of " + term, 1, design.RawLevels[d]);
          int32_t coefficient = input.IntLine("the coefficient of " + term);
          terms.emplace_back(raw_level, coefficient);
        }
        record.terms.push_back(std::move(terms));
      }
    } else {
      std::vector<int32_t> codes;
      std::vector<int64_t> lines;
      for (int32_t r = 1; r <= design.RawLevels[d]; ++r) {
        codes.push_back(
            input.IntLine("the translation code of " + Of("raw level", r) + " of " + label));
        // The line of each code is kept beside it, so that the check below can name the place of a
        // code it refuses.
        lines.push_back(input.last_line());
      }
      // The codes are checked before a translation is made from them.
      CheckTranslationCodes(input.name(), codes, lines, design.RawLevels[d], {d == 1, label});
      record = CodeTranslation(codes);
    }
    // Reached only when the dimension's flag is not "N", so one translated dimension is enough to
    // set it.
    design.HasDimTranslation = true;
  }
}

}  // namespace

// Reads the items strictly in file order. Optional parts take up lines only when their flag line
// asks for them, so a read left out, added or moved would make every later item be taken from the
// wrong line.
AnalysedDesign ReadOlderLayout(LogInput& input, const DataHeader& header) {
  AnalysedDesign design;
  char by_group_flag = '\0';
  for (int line = kFirstHeadingLine; line <= kLastHeadingLine; ++line) {
    char flag = input.FlagLine("line " + IntToStr(line) + " of the older layout's heading");
    if (line == kByGroupFlagLine) by_group_flag = flag;
  }
  // The value's line exists only when the flag was "T"; without it the design keeps its default.
  if (by_group_flag == kTrueFlag) design.ByGroup = input.IntLine("the by-group value");

  design.NDVs = input.IntLineInRange("the number of DVs", 1, kMaxDVs);
  Obtained(Str80ArAlloc(design.DVName, design.NDVs));
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    std::string name = input.RequireLine("the name of " + Of("DV", d));
    design.DVName[d] = PaddedName(name.substr(0, kMaxDvNameLength));
  }

  design.NFactors = input.IntLineInRange("the number of factors", 0, kMaxFactors);
  // Bounded by the number of factors just read, so the within-subjects factors can never outnumber
  // them all. With 0 factors, only 0 is accepted and the loops below read nothing.
  design.NWithinFactors =
      input.IntLineInRange("the number of within-subjects factors", 0, design.NFactors);
  Obtained(Str80ArAlloc(design.FactorName, design.NFactors));
  Obtained(IntArAlloc(design.Levels, design.NFactors));
  // All names come before all level counts, both from the last factor down: with 3 factors the
  // lines are names 3, 2, 1 and then counts 3, 2, 1.
  for (int32_t f = design.NFactors; f >= 1; --f) {
    std::string name = input.RequireLine("the name of " + Of("factor", f));
    design.FactorName[f] = PaddedName(name.substr(0, kOlderNameLength));
  }
  // An analysed factor needs 2 levels: this layout is not filtered for
  // one-level factors as the current one is.
  for (int32_t f = design.NFactors; f >= 1; --f) {
    design.Levels[f] = input.IntLineInRange("the level count of " + Of("factor", f), 2, kMaxCount);
  }

  // Obtained whether or not codes follow. Raw-stage codes go by DV position on a data line, so
  // there are DVsPerLine of them, not NDVs.
  Obtained(IntArAlloc(design.RawTransformationCode, header.DVsPerLine));
  if (input.FlagLine("the flag line for raw-stage transformations") == kYesFlag) {
    design.HasRawTransformations = true;
    for (int32_t k = 1; k <= header.DVsPerLine; ++k) {
      design.RawTransformationCode[k] =
          input.IntLine("the raw-stage transformation code of " + Of("DV position", k));
    }
  }

  if (input.FlagLine("the flag line for a group translation") == kYesFlag) {
    design.HasGroupTranslation = true;
    // One entry for each group of the data file, as counted by its header, not for each group of
    // the design.
    Obtained(IntArAlloc(design.GroupTranslation, header.NFileGroups));
    for (int32_t k = 1; k <= header.NFileGroups; ++k) {
      design.GroupTranslation[k] =
          input.IntLine("the group translation of " + Of("data-file group", k));
    }
  }

  // Kept in a variable because the flag also decides, further down, whether final-stage
  // transformations count.
  bool raw_dimensions = input.FlagLine("the flag line for raw dimensions") == kYesFlag;
  if (raw_dimensions) {
    ReadRawDimensions(input, header, design);
  } else {
    UseWithinFactorsAsRawDimensions(design, header.DVsPerLine);
  }

  Obtained(IntArAlloc(design.FinalTransformationCode, design.NDVs));
  // Final-stage transformations belong to the raw-dimension branch: without
  // it the flag line is read but a "Y" means nothing.
  if (input.FlagLine("the flag line for final-stage transformations") == kYesFlag &&
      raw_dimensions) {
    design.HasFinalTransformations = true;
    for (int32_t d = 1; d <= design.NDVs; ++d) {
      design.FinalTransformationCode[d] =
          input.IntLine("the final-stage transformation code of " + Of("DV", d));
    }
  }

  // Comes last because it completes the design from the counts, levels and translations stored
  // above; the input's name and the header's GroupsMayDiffer go with it.
  FinishAnalysedDesign(design, input.name(), header.GroupsMayDiffer);
  return design;
}

}  // namespace anova
