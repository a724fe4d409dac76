// The group translation: which design group each group of the data file
// belongs to, built from the between-subjects factors' codes, and the check
// that it gives every design group the same number of data-file groups (the
// engine divides every group's sums by the size of group 1).
#ifndef DESIGN_GROUP_TRANSLATION_H_
#define DESIGN_GROUP_TRANSLATION_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "design/raw_design.h"

namespace anova {

// The design group of data-file group k at result[k - 1], for the
// between-subjects factors in listed order. The data file numbers its groups
// with the last-listed factor fastest; a factor without codes keeps its
// levels. With codes 1..L on every factor the design groups are numbered the
// same way. A data-file group whose code is 0 or negative on any factor gets
// 0 (dropped), wherever that factor is listed. An entry beyond kMaxCount,
// which only codes above their factor's level count can give, is held at
// kMaxCount + 1. The result has as many entries as the product of the raw
// level counts.
std::vector<int32_t> BuildGroupTranslation(const std::vector<RawFactor>& between);

// Refuses a translation (entries for data-file groups 1, 2, ...) that leaves
// a design group 1..n_groups without data-file groups or sends different
// numbers of them to different design groups (unless the groups may differ
// in size anyway). Entries of 0 or less are dropped groups; entries above
// n_groups are left to the check of the design against the data file.
void CheckGroupBalance(const std::string& log_name, std::span<const int32_t> translation,
                       int32_t n_groups, bool groups_may_differ = false);

}  // namespace anova

#endif  // DESIGN_GROUP_TRANSLATION_H_
