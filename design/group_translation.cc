// Building and checking the group translation.
//
// The list is built factor by factor from the last-listed one, which varies
// fastest in the data file: for each raw level j of the factor (outer) and
// each entry k of the list so far (inner) the new entry is
// k + (code of j - 1) x S, S being the largest entry before that factor.
// That arithmetic alone drops a group only when its non-positive code is on
// the first-listed factor; on a later-listed one k + (0 - 1) x S can land on
// another group's number. A dropped entry is therefore held at 0 whatever
// factor drops it, and takes no further part in the arithmetic.
#include "design/group_translation.h"

#include <algorithm>

#include "base/text_utils.h"
#include "design/analysed_design.h"
#include "design/log_input.h"

namespace anova {

std::vector<int32_t> BuildGroupTranslation(const std::vector<RawFactor>& between) {
  for (const RawFactor& factor : between) {
    if (factor.levels < 1) return {};  // no data-file group at all
  }
  // The driver does not check codes: an entry beyond the 16-bit range is
  // held at kBeyond, which keeps every product of a code and S in range.
  constexpr int64_t kBeyond = int64_t{kMaxCount} + 1;
  std::vector<int64_t> list = {1};
  int64_t stride = 1;
  for (auto factor = between.rbegin(); factor != between.rend(); ++factor) {
    std::vector<int64_t> next;
    next.reserve(list.size() * static_cast<size_t>(factor->levels));
    for (int32_t j = 1; j <= factor->levels; ++j) {
      const int64_t code = factor->HasCodes() ? factor->codes[static_cast<size_t>(j - 1)] : j;
      for (int64_t k : list) {
        next.push_back(k <= 0 || code <= 0 ? 0 : std::min(k + (code - 1) * stride, kBeyond));
      }
    }
    list = std::move(next);
    stride = *std::max_element(list.begin(), list.end());
  }
  return std::vector<int32_t>(list.begin(), list.end());
}

namespace {

std::string DataFileGroups(int64_t count) {
  return IntToStr(count) + (count == 1 ? " data-file group" : " data-file groups");
}

}  // namespace

void CheckGroupBalance(const std::string& log_name, std::span<const int32_t> translation,
                       int32_t n_groups, bool groups_may_differ) {
  std::vector<int64_t> count(static_cast<size_t>(n_groups) + 1, 0);
  for (int32_t group : translation) {
    if (group >= 1 && group <= n_groups) ++count[static_cast<size_t>(group)];
  }
  for (int32_t g = 1; g <= n_groups; ++g) {
    if (count[static_cast<size_t>(g)] == 0) {
      RefuseLog(log_name, "the group translation sends no data-file group to design group " +
                              IntToStr(g) + ".");
    }
  }
  for (int32_t g = 2; g <= n_groups && !groups_may_differ; ++g) {
    if (count[static_cast<size_t>(g)] != count[1]) {
      RefuseLog(log_name, "the group translation sends " + DataFileGroups(count[1]) +
                              " to design group 1 but " + IntToStr(count[static_cast<size_t>(g)]) +
                              " to design group " + IntToStr(g) + ".");
    }
  }
}

}  // namespace anova
