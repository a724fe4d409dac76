// Line search by prefix.
#include "formats/target_line.h"

namespace anova {

// Consumes lines from the reader's current position, so a failed search leaves it at the file's
// end and *found untouched.
bool FindTargetLine(TextReader& file, std::string_view target, std::string* found) {
  while (!file.AtEof()) {
    std::string line = file.ReadLine();
    if (line.starts_with(target)) {
      if (found != nullptr) *found = std::move(line);
      return true;
    }
  }
  return false;
}

}  // namespace anova
