// Whether two names refer to one file, so that no program writes an output
// over one of its inputs.
#ifndef BASE_SAME_FILE_H_
#define BASE_SAME_FILE_H_

#include <string>

namespace anova {

// True when both exist and are the same file (links included), or, when
// one does not exist yet, when their absolute, normalised paths are equal.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace anova

#endif  // BASE_SAME_FILE_H_
