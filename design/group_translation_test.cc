// The group translation built from the between-subjects factors' codes, and
// the refusal of translations that fill the design groups unevenly.
#include "design/group_translation.h"

#include <gtest/gtest.h>

#include "base/fatal.h"
#include "testing/catch_fatal.h"

namespace anova {

namespace {

RawFactor Factor(int32_t levels, std::vector<int32_t> codes = {}) {
  return RawFactor{std::string(1, 'F'), levels, std::move(codes), 0};
}

struct BuildCase {
  const char* what;
  std::vector<RawFactor> between;  // in listed order
  std::vector<int32_t> expected;   // for data-file groups 1, 2, ...
};

TEST(BuildGroupTranslation, NumbersDesignGroupsWithTheLastListedFactorFastest) {
  const BuildCase cases[] = {
      {"no codes keep the data file's own numbering", {Factor(2), Factor(3)}, {1, 2, 3, 4, 5, 6}},
      {"A pooled to one level", {Factor(2, {1, 1}), Factor(3)}, {1, 2, 3, 1, 2, 3}},
      {"B pooled", {Factor(2), Factor(3, {1, 1, 2})}, {1, 1, 2, 3, 3, 4}},
      {"a reversed factor", {Factor(2, {2, 1})}, {2, 1}},
      {"no between-subjects factor", {}, {1}},
      {"a drop on the first-listed factor", {Factor(2, {0, 1}), Factor(2)}, {0, 0, 1, 2}},
      {"a negative code drops too", {Factor(2, {1, 2}), Factor(2, {-1, 1})}, {0, 1, 0, 2}},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BuildGroupTranslation(c.between), c.expected);
  }
}

// The rule as first written computed k + (0 - 1) x S for a 0 code on a
// later-listed factor and so filed A2*B3 under design group 2.
TEST(BuildGroupTranslation, ZeroCodeOnALaterListedFactorDropsTheGroup) {
  std::vector<RawFactor> between = {Factor(2, {1, 2}), Factor(3, {1, 2, 0})};
  EXPECT_EQ(BuildGroupTranslation(between), (std::vector<int32_t>{1, 2, 0, 3, 4, 0}));
}

// The driver's log files are not checked against a data file: raw groups
// of either factor may be pooled, and a code may exceed its factor's level
// count. The driver's numbers, group by group.
TEST(BuildGroupTranslation, ComposesTheCodedLevelsOfTwoFactors) {
  struct Case {
    std::vector<int32_t> b_codes;  // of B, listed after A 2
    int32_t b_levels;
    int32_t data_file_group, design_group;
  };
  const Case cases[] = {
      {{}, 3, 4, 4},            // A 2, B 1 stays group 4
      {{1, 2, 2}, 3, 6, 4},     // A 2, B 3 -> B 2: group 4 of 4
      {{1, 1, 2, 2}, 4, 8, 4},  // A 2, B 4 -> B 2: group 4 of 4
      {{1, 1, 2, 2}, 4, 3, 2},  // A 1, B 3 -> B 2
      {{1, 0, 2}, 3, 2, 0},     // a code of 0 gives no group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.b_codes) + " group " + std::to_string(c.data_file_group));
    const std::vector<int32_t> translation =
        BuildGroupTranslation({Factor(2), Factor(c.b_levels, c.b_codes)});
    ASSERT_EQ(translation.size(), static_cast<size_t>(2 * c.b_levels));
    EXPECT_EQ(translation[static_cast<size_t>(c.data_file_group - 1)], c.design_group);
  }
  EXPECT_EQ(BuildGroupTranslation({Factor(3, {1, 1, 2})}), (std::vector<int32_t>{1, 1, 2}));
}

// Codes far beyond the levels give numbers beyond the 16-bit range, held at
// 32768 so that the driver can refuse them, and never overflow: A1 B1 C1
// would be 1 + (M - 1) + (M - 1) M + (M - 1) M^2 for M = 2^31 - 1.
TEST(BuildGroupTranslation, NumbersBeyondSixteenBitsAreHeldAt32768) {
  const int32_t m = 2147483647;
  EXPECT_EQ(BuildGroupTranslation({Factor(2, {m, 1}), Factor(2, {m, 1}), Factor(2, {m, 1})}),
            (std::vector<int32_t>{32768, 32768, 32768, 32768, 32768, 32768, 32768, 1}));
  // A 2 with codes 1 and 40000 over B 2: A2 B1 is 1 + 39999 x 2 = 79999.
  EXPECT_EQ(BuildGroupTranslation({Factor(2, {1, 40000}), Factor(2)}),
            (std::vector<int32_t>{1, 2, 32768, 32768}));
  // 16384 x 2 - 1 = 32767 still fits.
  EXPECT_EQ(BuildGroupTranslation({Factor(2, {1, 16384}), Factor(2)}),
            (std::vector<int32_t>{1, 2, 32767, 32768}));
}

std::string BalanceFailure(std::vector<int32_t> translation, int32_t n_groups) {
  std::optional<Fatal> fatal =
      FatalFrom([&] { CheckGroupBalance("study.LGF", translation, n_groups); });
  if (!fatal) return "(accepted)";
  EXPECT_EQ(fatal->status, kStatusConsoleFatal);
  EXPECT_EQ(fatal->lines.size(), 1u);
  return fatal->lines.at(0);
}

TEST(CheckGroupBalance, AcceptsEvenTranslations) {
  EXPECT_EQ(BalanceFailure({1, 2, 3, 1, 2, 3}, 3), "(accepted)");
  EXPECT_EQ(BalanceFailure({1, 2, 0, 3, 4, 0}, 4), "(accepted)");
  EXPECT_EQ(BalanceFailure({2, -1, 1}, 2), "(accepted)");
  // Groups beyond the design are left to the check against the data file.
  EXPECT_EQ(BalanceFailure({1, 2, 3}, 2), "(accepted)");
}

TEST(CheckGroupBalance, RefusesUnevenTranslations) {
  EXPECT_EQ(BalanceFailure({1, 1, 2}, 2),
            "study.LGF: the group translation sends 2 data-file groups to design group 1 but 1 "
            "to design group 2.");
  EXPECT_EQ(BalanceFailure({1, 2, 2}, 2),
            "study.LGF: the group translation sends 1 data-file group to design group 1 but 2 "
            "to design group 2.");
  EXPECT_EQ(BalanceFailure({1, 0, 3}, 3),
            "study.LGF: the group translation sends no data-file group to design group 2.");
}

}  // namespace

}  // namespace anova
