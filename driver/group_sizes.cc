// Reading the group-size block and the harmonic mean group size.
#include "driver/group_sizes.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "driver/stop_with_message.h"
#include "driver/target_line.h"
#include "support/fatal.h"
#include "support/notepad.h"
#include "support/number_format.h"
#include "support/text_utils.h"

namespace {

constexpr std::string_view kSizesTarget = "* Group sizes:";
constexpr size_t kMaxShownToken = 40;

}  // namespace

void ReadSizes(DriverState& state) {
  std::unique_ptr<TextReader> file = TextReader::OpenFile(state.DataFileName);
  if (!FindTargetLine(*file, kSizesTarget)) {
    StopWithMessage("Unable to find target string * Group sizes: in file " + state.DataFileName);
  }
  DataDesign& raw = state.RawDesign;
  for (int32_t k = 1; k <= raw.NGroups; ++k) {
    const std::string place = state.DataFileName + ":" + std::to_string(file->line_number());
    if (file->AtEof()) {
      throw IoFatal(place + ": the file ends where the size of group " + std::to_string(k) +
                    " of the \"* Group sizes:\" block was expected.");
    }
    std::string line = file->ReadLine();
    // Every size stands on a note line; a line that is not one means the
    // block is short (read on, the header would be taken for a size).
    if (line.empty() || line[0] != Notepad::kNoteChar) {
      StopWithMessage(place + ": the \"* Group sizes:\" block ends after " +
                      std::to_string(k - 1) + " size line(s), but the design has " +
                      std::to_string(raw.NGroups) + " groups.");
    }
    // The first character is the note character; the size follows it.
    std::string_view rest = std::string_view(line).substr(std::min<size_t>(1, line.size()));
    size_t start = std::min(rest.find_first_not_of(" \t"), rest.size());
    rest.remove_prefix(start);
    std::string_view token = rest.substr(0, std::min(rest.find_first_of(" \t"), rest.size()));
    std::optional<int32_t> size = StrToInt(token);
    if (!size) {
      throw IoFatal(place + ": expected the size of group " + std::to_string(k) +
                    " (a whole number), found \"" + std::string(token.substr(0, kMaxShownToken)) +
                    "\".");
    }
    if (*size < 0) {
      StopWithMessage(place + ": the size of group " + std::to_string(k) + " is " +
                      std::to_string(*size) + "; a group cannot hold fewer than 0 subjects.");
    }
    raw.GroupSizes[k] = *size;
  }
}

void ComputeNHarmonic(DriverState& state) {
  DataDesign& raw = state.RawDesign;
  ResultDesign& final_design = state.FinalDesign;
  final_design.GroupSizes.Zero();
  for (int32_t k = 1; k <= raw.NGroups; ++k) {
    const int32_t g = raw.TranslateGroup(k);
    if (g < 1 || g > final_design.NGroups) {
      StopWithMessage("Raw group " + std::to_string(k) +
                      " of the \"Data File:\" section goes to group " + std::to_string(g) +
                      ", but the \"ANOVA:\" section has groups 1 to " +
                      std::to_string(final_design.NGroups) +
                      " only; check the translation codes"
                      " and the between-subjects factors of both sections.");
    }
    const int64_t sum = static_cast<int64_t>(final_design.GroupSizes[g]) + raw.GroupSizes[k];
    if (sum > std::numeric_limits<int32_t>::max()) {
      StopWithMessage("Final group " + std::to_string(g) + " would hold more than " +
                      std::to_string(std::numeric_limits<int32_t>::max()) + " subjects.");
    }
    final_design.GroupSizes[g] = static_cast<int32_t>(sum);
  }
  long double reciprocals = 0;
  for (int32_t g = 1; g <= final_design.NGroups; ++g) {
    if (final_design.GroupSizes[g] == 0)
      StopWithMessage("Cannot compute ANOVA with an empty group.");
    reciprocals += 1.0L / final_design.GroupSizes[g];
  }
  state.NHarmonic = static_cast<double>(final_design.NGroups / reciprocals);
  state.trace.Line("NHarmonic is " + FixedField(state.NHarmonic, 8, 3));
}
