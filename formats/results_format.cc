// Fields and rows of the results file.
#include "formats/results_format.h"

#include <span>

namespace anova {

namespace results_format {

// Only trailing blanks go. For an empty or all-blank name the search gives npos, and npos + 1
// wraps to 0, so the result is empty.
std::string FullName(std::string_view padded) {
  return std::string(padded.substr(0, padded.find_last_not_of(' ') + 1));
}

std::string SourceName(const std::vector<std::string_view>& factor_names) {
  if (factor_names.empty()) return std::string(kMeanSource);
  std::string name;
  for (std::string_view factor : factor_names) {
    if (!name.empty()) name += kFactorJoin;
    name += FullName(factor);
  }
  return name;
}

std::string Header() { return HeaderText(std::span<const Column>(kColumns)); }

std::string FieldText(const Column& column, const SourceResultRow& row) {
  // The qualifier reaches the shared function of namespace anova; the bare name would find this
  // function itself.
  return ::anova::FieldText(column, row);
}

std::string RowText(const SourceResultRow& row) {
  return ::anova::RowText(std::span<const Column>(kColumns), row);
}

}  // namespace results_format

}  // namespace anova
