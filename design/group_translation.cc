// Building and checking the group translation.
//
// The list is built factor by factor from the last-listed one, which varies
// fastest in the data file: for each raw level j of the factor (outer) and
// each entry k of the list so far (inner) the new entry is
// k + (code of j - 1) x S, S being the largest entry before that factor.
// That arithmetic alone drops a group only when its non-positive code is on
// the first-listed factor; on a later-listed one k + (0 - 1) x S can land on
// another group's number. A separate drop mark per entry keeps such groups
// out whatever factor drops them.
#include "design/group_translation.h"

#include <algorithm>

#include "base/text_utils.h"
#include "design/log_input.h"

namespace anova {

std::vector<int32_t> BuildGroupTranslation(const std::vector<RawFactor>& between) {
  for (const RawFactor& factor : between) {
    if (factor.levels < 1) return {};  // no data-file group at all
  }
  std::vector<int64_t> list = {1};
  std::vector<bool> dropped = {false};
  int64_t stride = 1;
  for (auto factor = between.rbegin(); factor != between.rend(); ++factor) {
    std::vector<int64_t> next;
    std::vector<bool> next_dropped;
    next.reserve(list.size() * static_cast<size_t>(factor->levels));
    next_dropped.reserve(next.capacity());
    for (int32_t j = 1; j <= factor->levels; ++j) {
      int64_t code = factor->HasCodes() ? factor->codes[static_cast<size_t>(j - 1)] : j;
      for (size_t k = 0; k < list.size(); ++k) {
        next.push_back(list[k] + (code - 1) * stride);
        next_dropped.push_back(dropped[k] || code <= 0);
      }
    }
    list = std::move(next);
    dropped = std::move(next_dropped);
    stride = *std::max_element(list.begin(), list.end());
  }
  // Entries stay within the product of the code ranges, which the callers
  // have bounded by the data file's number of groups.
  std::vector<int32_t> translation(list.size());
  for (size_t k = 0; k < list.size(); ++k) {
    translation[k] = dropped[k] ? 0 : static_cast<int32_t>(list[k]);
  }
  return translation;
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
