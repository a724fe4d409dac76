// Reading the group-size block.
#include "formats/group_sizes_block.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/number_format.h"
#include "base/text_utils.h"
#include "formats/data_format.h"
#include "formats/target_line.h"

namespace anova {

namespace {

// Reads the note lines from the reader's position up to the one that
// begins with `target`; false at the first other line or the file's end.
bool FindTargetNote(TextReader& file, std::string_view target) {
  while (!file.AtEof()) {
    const std::string line = file.ReadLine();
    if (line.starts_with(target)) return true;
    if (line.empty() || line[0] != data_format::kNoteChar) return false;
  }
  return false;
}

}  // namespace

GroupSizesBlock ReadGroupSizesBlock(TextReader& file, const std::string& name, int32_t n_groups,
                                    GroupSizesSearch search) {
  GroupSizesBlock block;
  const bool found = search == GroupSizesSearch::kHeadNotes
                         ? FindTargetNote(file, data_format::kGroupSizesTarget)
                         : FindTargetLine(file, data_format::kGroupSizesTarget);
  if (!found) {
    block.problem = GroupSizesBlock::Problem::kNoBlock;
    return block;
  }
  block.sizes.assign(static_cast<size_t>(n_groups) + 1, 0);
  block.first_line = file.line_number();
  for (int32_t k = 1; k <= n_groups; ++k) {
    block.group = k;
    block.place = name + ":" + std::to_string(file.line_number());
    if (file.AtEof()) {
      block.problem = GroupSizesBlock::Problem::kFileEnds;
      return block;
    }
    std::string line = file.ReadLine();
    // Every size stands on a note line; a line that is not one means the
    // block is short (read on, the header would be taken for a size).
    if (line.empty() || line[0] != data_format::kNoteChar) {
      block.problem = GroupSizesBlock::Problem::kShortBlock;
      return block;
    }
    // The first character is the note character; the size follows it.
    std::string_view rest = std::string_view(line).substr(std::min<size_t>(1, line.size()));
    size_t start = std::min(rest.find_first_not_of(" \t"), rest.size());
    rest.remove_prefix(start);
    std::string_view token = rest.substr(0, std::min(rest.find_first_of(" \t"), rest.size()));
    std::optional<int32_t> size = StrToInt(token);
    if (!size) {
      block.problem = GroupSizesBlock::Problem::kNotANumber;
      block.token = std::string(token.substr(0, kMaxShownToken));
      return block;
    }
    if (*size < 0) {
      block.problem = GroupSizesBlock::Problem::kNegative;
      block.value = *size;
      return block;
    }
    block.sizes[static_cast<size_t>(k)] = *size;
  }
  block.group = 0;
  block.place.clear();
  return block;
}

}  // namespace anova
