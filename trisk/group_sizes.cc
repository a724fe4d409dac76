// Reading the group-size block and the harmonic mean group size.
#include "trisk/group_sizes.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "base/fatal.h"
#include "base/number_format.h"
#include "base/text_utils.h"
#include "formats/data_format.h"
#include "formats/group_sizes_block.h"
#include "formats/notepad.h"
#include "trisk/stop_with_message.h"

namespace anova {

// The parsing is left to ReadGroupSizesBlock, which reports a problem code with its place; this
// function turns each code into the message and kind of stop. Sizes are returned only for kNone.
std::vector<int32_t> ReadSizes(const std::string& data_file_name, int32_t n_groups) {
  std::unique_ptr<TextReader> file = TextReader::OpenFile(data_file_name, data_format::kReadLimits);
  const GroupSizesBlock block = ReadGroupSizesBlock(*file, data_file_name, n_groups);
  const std::string group = std::to_string(block.group);
  // The cases after kNone have no break: each ends in a throw or in StopWithMessage, and the
  // switch relies on that call not returning.
  switch (block.problem) {
    case GroupSizesBlock::Problem::kNone:
      break;
    case GroupSizesBlock::Problem::kNoBlock:
      StopWithMessage("Unable to find target string * Group sizes: in file " + data_file_name);
    case GroupSizesBlock::Problem::kFileEnds:
      throw IoFatal(block.place + ": the file ends where the size of group " + group +
                    " of the \"* Group sizes:\" block was expected.");
    case GroupSizesBlock::Problem::kShortBlock:
      // block.group is the first group without a size line, so one less is the number found: if
      // group 3 has none, the block ends after 2.
      StopWithMessage(block.place + ": the \"* Group sizes:\" block ends after " +
                      std::to_string(block.group - 1) + " size line(s), but the design has " +
                      std::to_string(n_groups) + " groups.");
    case GroupSizesBlock::Problem::kNotANumber:
      throw IoFatal(block.place + ": expected the size of group " + group +
                    " (a whole number), found \"" + block.token + "\".");
    case GroupSizesBlock::Problem::kNegative:
      StopWithMessage(block.place + ": the size of group " + group + " is " +
                      std::to_string(block.value) + "; a group cannot hold fewer than 0 subjects.");
  }
  // The block's sizes stand at [1..n_groups].
  return std::vector<int32_t>(block.sizes.begin() + 1, block.sizes.end());
}

int32_t TranslatedGroup(const StudyDesign& study, int32_t k, const Trace& trace) {
  // k counts from 1 and must lie within the raw groups. The result is not checked here;
  // FinalGroupSizes does that before the group is used as an index.
  const int32_t g = study.group_translation[static_cast<size_t>(k - 1)];
  if (trace.DebugMode()) {
    trace.Line("Original group " + std::to_string(k) + " translated to " + std::to_string(g));
  }
  return g;
}

std::vector<int32_t> FinalGroupSizes(const StudyDesign& study,
                                     const std::vector<int32_t>& raw_sizes, const Trace& trace) {
  const int32_t n_groups = study.analysed.NGroups;
  // Groups start at 0, so a final group that no raw group reaches stays 0 and is later stopped by
  // ComputeNHarmonic. As an example, raw sizes 2, 1, 3 with translations 1, 1, 2 give 3 and 3.
  std::vector<int32_t> GroupSizes(static_cast<size_t>(n_groups), 0);
  for (int32_t k = 1; k <= static_cast<int32_t>(raw_sizes.size()); ++k) {
    const int32_t g = TranslatedGroup(study, k, trace);
    // This must come before the indexing below, which would otherwise leave the vector for a code
    // outside 1 to n_groups.
    if (g < 1 || g > n_groups) {
      StopWithMessage("Raw group " + std::to_string(k) +
                      " of the \"Data File:\" section goes to group " + std::to_string(g) +
                      ", but the \"ANOVA:\" section has groups 1 to " + std::to_string(n_groups) +
                      " only; check the translation codes"
                      " and the between-subjects factors of both sections.");
    }
    int32_t& size = GroupSizes[static_cast<size_t>(g - 1)];
    // The sum is taken in 64 bits so that it cannot overflow before the check. Two raw groups of
    // 2000000000 give 4000000000, which is above the limit of 2147483647 and stops the run.
    const int64_t sum = static_cast<int64_t>(size) + raw_sizes[static_cast<size_t>(k - 1)];
    if (sum > std::numeric_limits<int32_t>::max()) {
      StopWithMessage("Final group " + std::to_string(g) + " would hold more than " +
                      std::to_string(std::numeric_limits<int32_t>::max()) + " subjects.");
    }
    size = static_cast<int32_t>(sum);
  }
  return GroupSizes;
}

std::string SubjectsReadLine(const std::string& data_file_name,
                             const std::vector<int32_t>& GroupSizes) {
  const int32_t n = static_cast<int32_t>(GroupSizes.size());
  // The total is 64-bit because groups that each fit in 32 bits may together exceed them.
  int64_t total = 0;
  int32_t smallest = std::numeric_limits<int32_t>::max();
  int32_t largest = 0;
  for (int32_t size : GroupSizes) {
    total += size;
    smallest = std::min(smallest, size);
    largest = std::max(largest, size);
  }
  std::string line = "Subjects read from " + data_file_name + ": " + std::to_string(total) + " (";
  // One group is tested first, since its smallest and largest sizes are equal and it would
  // otherwise read "in each of 1 groups".
  if (n == 1) {
    line += "one group";
  } else if (smallest == largest) {
    // Sizes 5, 5, 5 give "15 (5 in each of 3 groups)". Equal sizes take this short form even above
    // kMaxSizesListed.
    line += std::to_string(smallest) + " in each of " + std::to_string(n) + " groups";
  } else if (n > kMaxSizesListed) {
    line += "from " + std::to_string(smallest) + " to " + std::to_string(largest) + " in each of " +
            std::to_string(n) + " groups";
  } else {
    for (int32_t g = 1; g <= n; ++g) {
      // The separator depends on the place: nothing after the last size, " and " after the one
      // before it, a comma elsewhere. Sizes 4, 6, 5 become "4, 6 and 5", and two sizes get only "
      // and ".
      line += std::to_string(GroupSizes[static_cast<size_t>(g - 1)]) + (g == n       ? ""
                                                                        : g == n - 1 ? " and "
                                                                                     : ", ");
    }
    line += " in groups 1 to " + std::to_string(n);
  }
  return line + ").";
}

double ComputeNHarmonic(const std::vector<int32_t>& GroupSizes, const Trace& trace) {
  long double reciprocals = 0;
  for (int32_t size : GroupSizes) {
    // The check precedes the division: with a size of 0 the floating-point reciprocal would be
    // infinite and the mean would come out as 0 instead of stopping.
    if (size == 0) StopWithMessage("Cannot compute ANOVA with an empty group.");
    reciprocals += 1.0L / size;
  }
  // The division is done in long double and narrowed once at the end. Sizes 4, 6 and 5 give 3 /
  // (1/4 + 1/6 + 1/5), about 4.865.
  const double NHarmonic =
      static_cast<double>(static_cast<int32_t>(GroupSizes.size()) / reciprocals);
  trace.Line("NHarmonic is " + FixedField(NHarmonic, 8, 3));
  return NHarmonic;
}

void CheckGroupsCanBeAnalysed(const std::vector<int32_t>& GroupSizes,
                              const std::string& data_file_name) {
  for (int32_t g = 1; g <= static_cast<int32_t>(GroupSizes.size()); ++g) {
    // Only a size of exactly 1 stops here, at the first such group. An empty group passes this
    // check and is left to ComputeNHarmonic.
    if (GroupSizes[static_cast<size_t>(g - 1)] == 1) {
      StopWithMessage("Final group " + std::to_string(g) +
                      " holds 1 subject (\"* Group sizes:\" block of " + data_file_name +
                      "); every group needs at least 2, since trisk analyses each group on its "
                      "own and a group of one has no variance within it (anvel -UNEQUAL "
                      "analyses it exactly).");
    }
  }
}

}  // namespace anova
