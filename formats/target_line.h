// Finding a line by how it begins, in a data file (the group-size block) or
// in a report (the start of the means tables).
#ifndef FORMATS_TARGET_LINE_H_
#define FORMATS_TARGET_LINE_H_

#include <string>
#include <string_view>

#include "base/text_reader.h"

namespace anova {

// Reads whole lines from the current position until one begins with
// `target` and returns true with that line in *found; false when the file
// ends first. Reading continues after the found line; the last line of a
// file can be found.
bool FindTargetLine(TextReader& file, std::string_view target, std::string* found = nullptr);

}  // namespace anova

#endif  // FORMATS_TARGET_LINE_H_
