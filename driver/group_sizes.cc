// Reading the group-size block and the harmonic mean group size.
#include "driver/group_sizes.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "driver/stop_with_message.h"
#include "driver/target_line.h"
#include "support/data_format.h"
#include "support/fatal.h"
#include "support/notepad.h"
#include "support/number_format.h"
#include "support/text_utils.h"

// Turns the size lines in the data file's notes into subject counts per group and derives from
// them what the run reports and computes. The raw sizes read first are summed by FinalGroupSizes
// into the groups of the analysis. Those final sizes are what the summary line, the harmonic mean
// and the check for groups of one are meant to work on. Groups are numbered from 1 throughout, and
// input that breaks a rule ends the run with a message instead of returning a partial table.
ODAIntObj ReadSizes(const std::string& data_file_name, int32_t n_groups) {
  std::unique_ptr<TextReader> file = TextReader::OpenFile(data_file_name, data_format::kReadLimits);
  if (!FindTargetLine(*file, data_format::kGroupSizesTarget)) {
    StopWithMessage("Unable to find target string * Group sizes: in file " + data_file_name);
  }
  ODAIntObj sizes(n_groups);
  for (int32_t k = 1; k <= n_groups; ++k) {
    const std::string place = data_file_name + ":" + std::to_string(file->line_number());
    // Tested before reading, because a read at the end of the file yields an empty line, which
    // would be reported as a short block instead.
    if (file->AtEof()) {
      throw IoFatal(place + ": the file ends where the size of group " + std::to_string(k) +
                    " of the \"* Group sizes:\" block was expected.");
    }
    std::string line = file->ReadLine();
    // Every size stands on a note line; a line that is not one means the
    // block is short (read on, the header would be taken for a size).
    if (line.empty() || line[0] != data_format::kNoteChar) {
      // Line k is the one that failed, so k - 1 sizes were read: a bad third line reports 2.
      StopWithMessage(place + ": the \"* Group sizes:\" block ends after " + std::to_string(k - 1) +
                      " size line(s), but the design has " + std::to_string(n_groups) + " groups.");
    }
    // The first character is the note character; the size follows it.
    std::string_view rest = std::string_view(line).substr(std::min<size_t>(1, line.size()));
    // When only blanks follow the note character the search returns npos; the clamp to the length
    // keeps remove_prefix within the view and leaves the token empty.
    size_t start = std::min(rest.find_first_not_of(" \t"), rest.size());
    rest.remove_prefix(start);
    // The token ends at the next blank, so text after the size is ignored: "* 12 control" gives
    // "12".
    std::string_view token = rest.substr(0, std::min(rest.find_first_of(" \t"), rest.size()));
    std::optional<int32_t> size = StrToInt(token);
    if (!size) {
      throw IoFatal(place + ": expected the size of group " + std::to_string(k) +
                    " (a whole number), found \"" + std::string(token.substr(0, kMaxShownToken)) +
                    "\".");
    }
    // A size of 0 passes, since other raw groups may still fill the same final group;
    // ComputeNHarmonic stops on a group that stays empty.
    if (*size < 0) {
      StopWithMessage(place + ": the size of group " + std::to_string(k) + " is " +
                      std::to_string(*size) + "; a group cannot hold fewer than 0 subjects.");
    }
    sizes[k] = *size;
  }
  return sizes;
}

ODAIntObj FinalGroupSizes(const DataDesign& RawDesign, const ODAIntObj& raw_sizes,
                          int32_t n_groups) {
  // The sums build on entries that start at 0. With codes 1 1 2 and raw sizes 2, 1 and 3, the
  // final sizes become 3 and 3.
  ODAIntObj GroupSizes(n_groups);
  for (int32_t k = 1; k <= raw_sizes.Count(); ++k) {
    const int32_t g = RawDesign.TranslateGroup(k);
    // Must come before GroupSizes[g] is touched, because a translated number outside 1 to n_groups
    // is no valid index.
    if (g < 1 || g > n_groups) {
      StopWithMessage("Raw group " + std::to_string(k) +
                      " of the \"Data File:\" section goes to group " + std::to_string(g) +
                      ", but the \"ANOVA:\" section has groups 1 to " + std::to_string(n_groups) +
                      " only; check the translation codes"
                      " and the between-subjects factors of both sections.");
    }
    // Added in 64 bits so that a sum beyond the 32-bit range is seen before it is narrowed back.
    const int64_t sum = static_cast<int64_t>(GroupSizes[g]) + raw_sizes[k];
    if (sum > std::numeric_limits<int32_t>::max()) {
      StopWithMessage("Final group " + std::to_string(g) + " would hold more than " +
                      std::to_string(std::numeric_limits<int32_t>::max()) + " subjects.");
    }
    GroupSizes[g] = static_cast<int32_t>(sum);
  }
  return GroupSizes;
}

std::string SubjectsReadLine(const std::string& data_file_name, const ODAIntObj& GroupSizes) {
  const int32_t n = GroupSizes.Count();
  // Each size may be as large as an int32_t allows, so their total needs the wider type.
  int64_t total = 0;
  int32_t smallest = std::numeric_limits<int32_t>::max();
  int32_t largest = 0;
  for (int32_t g = 1; g <= n; ++g) {
    total += GroupSizes[g];
    smallest = std::min(smallest, GroupSizes[g]);
    largest = std::max(largest, GroupSizes[g]);
  }
  std::string line = "Subjects read from " + data_file_name + ": " + std::to_string(total) + " (";
  // A single group also has equal smallest and largest sizes, so this case has to be tested first.
  if (n == 1) {
    line += "one group";
  } else if (smallest == largest) {
    line += std::to_string(smallest) + " in each of " + std::to_string(n) + " groups";
  } else if (n > kMaxSizesListed) {
    line += "from " + std::to_string(smallest) + " to " + std::to_string(largest) + " in each of " +
            std::to_string(n) + " groups";
  } else {
    // Sizes 3, 5 and 4 give a total of 12 and the text "3, 5 and 4 in groups 1 to 3".
    for (int32_t g = 1; g <= n; ++g) {
      line += std::to_string(GroupSizes[g]) + (g == n ? "" : g == n - 1 ? " and " : ", ");
    }
    line += " in groups 1 to " + std::to_string(n);
  }
  return line + ").";
}

double ComputeNHarmonic(const ODAIntObj& GroupSizes, const Trace& trace) {
  long double reciprocals = 0;
  for (int32_t g = 1; g <= GroupSizes.Count(); ++g) {
    // The test precedes the division, which an empty group would turn into infinity. For sizes 2
    // and 6 the reciprocals add up to 2/3, and 2 groups divided by that give 3.
    if (GroupSizes[g] == 0) StopWithMessage("Cannot compute ANOVA with an empty group.");
    reciprocals += 1.0L / GroupSizes[g];
  }
  const double NHarmonic = static_cast<double>(GroupSizes.Count() / reciprocals);
  trace.Line("NHarmonic is " + FixedField(NHarmonic, 8, 3));
  return NHarmonic;
}

void CheckGroupsCanBeAnalysed(const ODAIntObj& GroupSizes, const std::string& data_file_name) {
  for (int32_t g = 1; g <= GroupSizes.Count(); ++g) {
    // Only a size of exactly 1 is caught here; an empty group is left to ComputeNHarmonic.
    if (GroupSizes[g] == 1) {
      StopWithMessage("Final group " + std::to_string(g) +
                      " holds 1 subject (\"* Group sizes:\" block of " + data_file_name +
                      "); every group needs at least 2, since the analysis of a group of one "
                      "has no error degrees of freedom.");
    }
  }
}
