// Transformations by code, and the translation of subjects' raw values by
// code lists and combination lists. Expected values are worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "base/fatal.h"
#include "pass/subject_translation.h"
#include "pass/transformations.h"
#include "testing/catch_fatal.h"
#include "testing/test_design.h"

namespace anova {

TEST(TransformValue, TheTableOfCodes) {
  struct Case {
    int32_t code;
    double v, expected;
  };
  for (const Case& c : {
           Case{0, 2.5, 2.5},
           Case{1, std::exp(2.0), 2.0},
           Case{2, -3, std::log(9.0)},
           Case{3, 16, 4},
           Case{4, 4, 0.25},
           Case{4, 0, 32258},
           Case{4, -0.00002, 32258},
           Case{5, 1, 3.5},
           Case{5, -1, -3.5},
           Case{5, 0.5, 0.5493061443340549},  // atanh(0.5)
           Case{6, 100, 3.14159},
           Case{6, 50, M_PI / 2},
           Case{7, 0.5, 1},
           Case{8, std::exp(1.0) - 1, 1},
           Case{9, 1, 0.5},
           Case{9, -1, 32258},
           Case{-3, 10, 7},
           Case{12, 10, 22},
       }) {
    EXPECT_NEAR(TransformValue(c.code, c.v), c.expected, 1e-12) << c.code << " on " << c.v;
  }
}

TEST(TransformValue, RangeErrorsGoToTheErrorFile) {
  struct Case {
    int32_t code;
    double v;
    const char* first_line;
    const char* second_line;
  };
  for (const Case& c : {
           Case{1, 0, "Warning! range error in log transformation.",
                "     Input value =  0.000000000000000E+000"},
           Case{2, 0, "Warning! range error in log of square transformation.", nullptr},
           Case{3, -1, "Warning! range error in Sqrt transformation.",
                "     Input value = -1.000000000000000E+000"},
           Case{6, 100.5, "Warning! range error in Arcsin transformation.", nullptr},
           Case{6, -1, "Warning! range error in Arcsin transformation.", nullptr},
           Case{7, -0.75, "Warning! range error in Sqrt(V+0.5) transformation.", nullptr},
           Case{8, -1, "Warning! range error in log(V+1) transformation.", nullptr},
       }) {
    std::optional<Fatal> fatal = FatalFrom([&] { TransformValue(c.code, c.v); });
    if (!fatal) {
      ADD_FAILURE() << c.code;
      continue;
    }
    EXPECT_EQ(fatal->destination, FatalDestination::kErrorFile);
    ASSERT_EQ(fatal->lines.size(), 2u);
    EXPECT_EQ(fatal->lines[0], c.first_line);
    if (c.second_line != nullptr) {
      EXPECT_EQ(fatal->lines[1], c.second_line);
    }
  }
}

namespace {

// A design of one subject's raw layout with the given dimension records;
// dimension 1 holds `values_per_line` positions, dimension 2 (when
// within_raw > 0) the raw levels of one within factor.
std::vector<double> Translate(int32_t values_per_line, int32_t within_raw,
                              const std::vector<DimensionTranslation>& records,
                              const std::vector<double>& raw) {
  AnalysedDesign design = MakeDesign({}, {}, 1);
  design.NRawDims = within_raw > 0 ? 2 : 1;
  IntArAlloc(design.RawLevels, design.NRawDims);
  design.RawLevels[1] = values_per_line;
  if (within_raw > 0) design.RawLevels[2] = within_raw;
  PtrArAlloc(design.DimTranslation, design.NRawDims);
  for (size_t i = 0; i < records.size(); ++i)
    design.DimTranslation[static_cast<int32_t>(i + 1)] = records[i];
  design.HasDimTranslation = true;
  SubjectTranslator translator(design);
  std::copy(raw.begin(), raw.end(), translator.raw_values() + 1);
  const double* out = translator.Translate();
  int64_t size = 1;
  for (int32_t d = 1; d <= design.NRawDims; ++d) {
    const DimensionTranslation& t = design.DimTranslation[d];
    size *= t.kind == 0 ? design.RawLevels[d] : t.TranslatedLevels();
  }
  return std::vector<double>(out + 1, out + 1 + size);
}

DimensionTranslation Codes(std::vector<int32_t> codes) {
  DimensionTranslation t;
  t.kind = 1;
  t.codes = {0};
  t.codes.insert(t.codes.end(), codes.begin(), codes.end());
  return t;
}

}  // namespace

TEST(SubjectTranslator, DVCodeLists) {
  using V = std::vector<double>;
  // 1 1 2: the mean of positions 1 and 2, then position 3.
  EXPECT_EQ(Translate(3, 0, {Codes({1, 1, 2})}, {2, 4, 9}), (V{3, 9}));
  // 1 -1: position 1 minus position 2 (one positive contribution).
  EXPECT_EQ(Translate(2, 0, {Codes({1, -1})}, {7, 3}), (V{4}));
  // 1 0 2: position 2 dropped.
  EXPECT_EQ(Translate(3, 0, {Codes({1, 0, 2})}, {5, 100, 6}), (V{5, 6}));
}

TEST(SubjectTranslator, WithinCodesHalveAFactorAndCarryTheOthers) {
  // Two DVs per line, a within factor of 4 raw levels coded 1 1 2 2: level 1
  // is the mean of raw levels 1 and 2, level 2 of 3 and 4, for each DV.
  std::vector<double> raw = {1, 10, 3, 30, 5, 50, 9, 90};  // DV fastest
  EXPECT_EQ(Translate(2, 4, {DimensionTranslation{}, Codes({1, 1, 2, 2})}, raw),
            (std::vector<double>{2, 20, 7, 70}));
}

TEST(SubjectTranslator, CombinationListGivesLevelOneMinusLevelTwo) {
  DimensionTranslation difference;
  difference.kind = 2;
  difference.terms = {{{1, 1}, {2, -1}}};
  // Three DVs per line, within factor of 2 raw levels: for every DV, level 1
  // minus level 2.
  std::vector<double> raw = {10, 20, 30, 1, 2, 3};
  EXPECT_EQ(Translate(3, 2, {DimensionTranslation{}, difference}, raw),
            (std::vector<double>{9, 18, 27}));
}

}  // namespace anova
