// The "* Group sizes:" block of a data file whose groups differ in size:
// the line "* Group sizes:" and then one note line per group of the file,
// its note character and the group's size (e.g. "* 12" or "*   9
// subjects"). Both programs read it; each words its own refusals, so the
// reader reports what it found rather than throwing.
#ifndef FORMATS_GROUP_SIZES_BLOCK_H_
#define FORMATS_GROUP_SIZES_BLOCK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/text_reader.h"

namespace anova {

struct GroupSizesBlock {
  enum class Problem {
    kNone,
    kNoBlock,     // no line begins with "* Group sizes:"
    kFileEnds,    // the file ends where a size line was expected
    kShortBlock,  // a line that is not a note line where a size was expected
    kNotANumber,  // a size line whose first word is not a whole number
    kNegative,    // a size below 0
  };
  Problem problem = Problem::kNone;
  // Where the block went wrong: the group whose size was expected, the
  // place "NAME:LINE" of its line, the word found there (kNotANumber) and
  // the size (kNegative).
  int32_t group = 0;
  std::string place;
  std::string token;
  int32_t value = 0;
  std::vector<int32_t> sizes;  // [1..n_groups] ([0] unused) when kNone
  int64_t first_line = 0;      // the line of group 1's size, when kNone
};

// Where the block is looked for: from the reader's position to the file's
// end, or among the note lines that head the file (the reading stops at
// the first other line, so that a large file without a block is not read
// through).
enum class GroupSizesSearch { kWholeFile, kHeadNotes };

// Reads the block of `file` (named `name`) from its current position, for
// n_groups groups.
GroupSizesBlock ReadGroupSizesBlock(TextReader& file, const std::string& name, int32_t n_groups,
                                    GroupSizesSearch search = GroupSizesSearch::kWholeFile);

}  // namespace anova

#endif  // FORMATS_GROUP_SIZES_BLOCK_H_
