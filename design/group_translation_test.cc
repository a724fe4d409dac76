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
