// Group sizes for the mode for unequal groups.
#include "pass/unequal_groups.h"

#include <memory>

#include "base/fatal.h"
#include "base/text_reader.h"
#include "formats/data_format.h"
#include "formats/group_sizes_block.h"
#include "pass/subject_pass.h"

namespace anova {

namespace {

// Obtains group sizes from a note block in the data file and refuses those that do not suit the
// run. For unequal groups, ReadUnequalGroupSizes turns each reading problem into a fatal message,
// then has DesignGroupSizes fold file groups into design groups and checks the totals.
// RefuseGroupsOfUnequalSize serves the opposite case, comparing the file groups directly. Size
// vectors are indexed from 1, so slot 0 carries no group.
constexpr const char* kBlockAdvice =
    "anvel -UNEQUAL takes each group's size from the data file: a note line \"* Group sizes:\" "
    "and then one note line per group of the file, such as \"* 12\".";

}  // namespace

std::vector<int32_t> ReadUnequalGroupSizes(const std::string& data_file_name,
                                           const AnalysedDesign& design, const DataHeader& header) {
  std::unique_ptr<TextReader> file = TextReader::OpenFile(data_file_name, data_format::kReadLimits);
  const GroupSizesBlock block = ReadGroupSizesBlock(*file, data_file_name, header.NFileGroups);
  const std::string group = std::to_string(block.group);
  // Each case except kNone throws, so the code after the switch can rely on a size having been
  // read for every file group.
  switch (block.problem) {
    case GroupSizesBlock::Problem::kNone:
      break;
    case GroupSizesBlock::Problem::kNoBlock:
      throw ConsoleFatal(
          {"Unable to find target string * Group sizes: in file " + data_file_name, kBlockAdvice});
    case GroupSizesBlock::Problem::kFileEnds:
      throw IoFatal(block.place + ": the file ends where the size of group " + group +
                    " of the \"* Group sizes:\" block was expected.");
    case GroupSizesBlock::Problem::kShortBlock:
      // block.group is the group whose size was not found, so one fewer was read: 4 here means 3
      // size lines.
      throw ConsoleFatal({block.place + ": the \"* Group sizes:\" block ends after " +
                              std::to_string(block.group - 1) + " size line(s), but the file has " +
                              std::to_string(header.NFileGroups) + " groups.",
                          kBlockAdvice});
    case GroupSizesBlock::Problem::kNotANumber:
      throw IoFatal(block.place + ": expected the size of group " + group +
                    " (a whole number), found \"" + block.token + "\".");
    // A size of 0 is accepted at this point, because a translation may join that file group to one
    // that has subjects; the check on design groups below decides.
    case GroupSizesBlock::Problem::kNegative:
      throw ConsoleFatal({block.place + ": the size of group " + group + " is " +
                          std::to_string(block.value) +
                          "; a group cannot hold fewer than 0 subjects."});
  }
  // The checks from here on concern design groups, since the means and error terms belong to those
  // and not to the file's groups.
  const std::vector<int64_t> sizes = DesignGroupSizes(design, block.sizes);
  int64_t subjects = 0;
  for (int32_t g = 1; g <= design.NGroups; ++g) {
    const int64_t size = sizes[static_cast<size_t>(g)];
    subjects += size;
    if (size >= 1) continue;
    throw ConsoleFatal(
        {"anvel: design group " + std::to_string(g) +
             " holds no subject by the \"* Group sizes:\" block of " + data_file_name +
             "; nothing was written.",
         "Every group needs subjects: a group without any has no means. Gather it with another "
         "group by a group translation, or leave it out."});
  }
  // Every design group holds at least 1 subject by now, so this is true only when each holds
  // exactly one. Sizes 1, 1, 1 leave 3 - 3 = 0 error df and are refused; 1, 2, 1 leave 4 - 3 = 1
  // and pass.
  if (subjects <= design.NGroups) {
    throw ConsoleFatal(
        {"anvel: the \"* Group sizes:\" block of " + data_file_name + " gives " +
             std::to_string(subjects) + " subject(s) in " + std::to_string(design.NGroups) +
             " design groups; nothing was written.",
         "The error terms have as many degrees of freedom as there are subjects beyond one per "
         "group: some group needs two subjects or more."});
  }
  // These are still the file groups' sizes; a caller that wants the design groups' sizes must pass
  // them through DesignGroupSizes.
  return block.sizes;
}

// A lone subject equals its own group mean, so it contributes 1 - 1 = 0 degrees of freedom to the
// error terms.
std::string GroupOfOneText(const std::string& group) {
  return group +
         " holds 1 subject: it counts in the exact analysis with its means but adds no error "
         "degrees of freedom.";
}

void RefuseGroupsOfUnequalSize(const std::string& data_file_name, const DataHeader& header) {
  std::unique_ptr<TextReader> file = TextReader::OpenFile(data_file_name, data_format::kReadLimits);
  const GroupSizesBlock block =
      ReadGroupSizesBlock(*file, data_file_name, header.NFileGroups, GroupSizesSearch::kHeadNotes);
  if (block.problem != GroupSizesBlock::Problem::kNone) return;
  // Comparing each group with group 1 is enough to prove them all equal, and a file with one group
  // passes without a comparison. No design is consulted, so file groups that differ are refused
  // even if a translation would even them out.
  for (int32_t k = 2; k <= header.NFileGroups; ++k) {
    const int32_t size = block.sizes[static_cast<size_t>(k)];
    if (size == block.sizes[1]) continue;
    throw ConsoleFatal(
        {data_file_name + ":" + std::to_string(block.first_line + k - 1) +
             ": the \"* Group sizes:\" block gives " + std::to_string(block.sizes[1]) +
             " subject(s) to group 1 and " + std::to_string(size) + " to group " +
             std::to_string(k) +
             "; groups of unequal size are analysed with -UNEQUAL; nothing was written.",
         "Add -UNEQUAL for the exact analysis, or run trisk for the unweighted-means analysis: "
         "without it the subjects, which stand group by group, would be dealt to equal groups by "
         "the log file's By-Group line, and the groups mixed."});
  }
}

std::vector<int64_t> DesignGroupSizes(const AnalysedDesign& design,
                                      const std::vector<int32_t>& file_group_sizes) {
  // Totals are 64-bit, so joining several file groups with large 32-bit sizes cannot overflow. A
  // design group that receives no file group keeps 0.
  std::vector<int64_t> sizes(static_cast<size_t>(design.NGroups) + 1, 0);
  for (size_t k = 1; k < file_group_sizes.size(); ++k) {
    // Several file groups may share a design group, and a result outside 1..NGroups drops the file
    // group. With sizes 4, 6, 5, where groups 1 and 3 go to design group 1 and group 2 to design
    // group 2, the totals are 9 and 6.
    const int32_t g = DesignGroupOf(design, static_cast<int64_t>(k));
    if (g >= 1 && g <= design.NGroups) sizes[static_cast<size_t>(g)] += file_group_sizes[k];
  }
  return sizes;
}

std::string DesignGroupSizesText(const AnalysedDesign& design,
                                 const std::vector<int32_t>& file_group_sizes) {
  std::string text;
  const std::vector<int64_t> sizes = DesignGroupSizes(design, file_group_sizes);
  // Sizes appear in design group order after translation, so an empty group shows as 0 and keeps
  // its place.
  for (int32_t g = 1; g <= design.NGroups; ++g) {
    text += " " + std::to_string(sizes[static_cast<size_t>(g)]);
  }
  return text;
}

}  // namespace anova
