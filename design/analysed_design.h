// The engine's analysed design: its factors (within-subjects first, then
// between-subjects, each kind numbered in the reverse of its listed order in
// the log file), the DVs, and the mappings from the raw layout of the data
// file onto the design (group translation, raw dimensions with their
// translations, transformation codes, by-group order). The log-file reader
// builds it; everything after reads it and nothing changes it.
#ifndef DESIGN_ANALYSED_DESIGN_H_
#define DESIGN_ANALYSED_DESIGN_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/bounded_array.h"
#include "formats/data_format.h"
#include "formats/name_field.h"

namespace anova {

// Design limits: every count fits a signed 16-bit integer, so at most 14
// factors; the report has room for 120 DVs.
constexpr int32_t kMaxCount = 32767;
constexpr int32_t kMaxFactors = 14;
constexpr int32_t kMaxDVs = 120;

// The limits that come from the outputs rather than from the counts: the
// DVs a report lays out, and the values per subject (DVs x within-subjects
// conditions, before and after translation) that the backup file's and the
// data file's records hold. A run that writes other outputs may set its own.
struct DesignLimits {
  int32_t dvs = kMaxDVs;
  int32_t values_per_subject = kMaxCount;
};

// How one raw dimension of a subject's values is translated.
struct DimensionTranslation {
  // 1: code list. codes[1..R] hold the code of raw levels 1..R (codes[0]
  //    unused): 0 drops the level, L > 0 adds it to translated level L, -L
  //    subtracts it from translated level L.
  // 2: combination list. terms[j-1] lists, for translated level j, the
  //    (raw level, coefficient) pairs in their stored order.
  // 0: no translation (the dimension is carried through unchanged).
  int kind = 0;
  std::vector<int32_t> codes;
  std::vector<std::vector<std::pair<int32_t, int32_t>>> terms;

  // Kind 1: the largest code; kind 2: the number of translated levels.
  int32_t TranslatedLevels() const;
};

struct AnalysedDesign {
  int32_t NFactors = 0;
  int32_t NWithinFactors = 0;  // factors 1..NWithinFactors are within-subjects
  Str80Array FactorName;       // [1..NFactors], padded to at least 12 characters
  IntArray Levels;             // [1..NFactors], each at least 2
  // [1..NFactors] when a CSV study's "--label" gives letters: the letter
  // that stands for factor i in the labels of sources and error terms (0:
  // its name's first character). Empty otherwise.
  std::vector<char> FactorLetter;
  int32_t NDVs = 0;
  Str80Array DVName;    // [1..NDVs], padded to at least 12 characters
  int32_t ByGroup = 0;  // > 0: blocks of ByGroup subjects per group
  bool HasGroupTranslation = false;
  IntArray GroupTranslation;  // [1..NFileGroups]: design group, <= 0 drops

  int32_t NRawDims = 1;  // 1 (DV position) + raw within-subjects factors
  IntArray RawLevels;    // [1..NRawDims]; RawLevels[1] = DVsPerLine
  // [1..NRawDims]; kind 0 (an empty record) means no translation.
  PtrArray<DimensionTranslation> DimTranslation;
  bool HasDimTranslation = false;  // any dimension has a record

  bool HasRawTransformations = false;
  IntArray RawTransformationCode;  // [1..DVsPerLine]
  bool HasFinalTransformations = false;
  IntArray FinalTransformationCode;  // [1..NDVs] (older layout only)

  // Derived counts (ComputeDerivedCounts).
  int32_t NWithinConditions = 1;
  int32_t NGroups = 1;
  int32_t NCells = 1;
  int32_t NExptlSources = 1;
  int32_t NErrorTerms = 1;
  int32_t NEffects = 2;
};

// Fills the derived counts from NFactors, NWithinFactors and Levels.
void ComputeDerivedCounts(AnalysedDesign& design);

// Cell index of subscripts[1..n] over sizes[1..n], the first fastest:
// 1 + sum (subscripts[i] - 1) * prod_{j<i} sizes[j]. Arrays are 1-based.
int32_t CellIndex(int32_t n, const int32_t* subscripts, const int32_t* sizes);

}  // namespace anova

#endif  // DESIGN_ANALYSED_DESIGN_H_
