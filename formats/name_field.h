// The fixed field that factor and DV names fill wherever the two programs
// write or read them by position: the log file's name words as the engine
// keeps them, the backup file's name lines and the reports' label columns.
#ifndef FORMATS_NAME_FIELD_H_
#define FORMATS_NAME_FIELD_H_

#include <cstddef>

namespace anova {

// Characters of a name field: a name is cut to it or padded with blanks.
constexpr size_t kNameFieldWidth = 12;

}  // namespace anova

#endif  // FORMATS_NAME_FIELD_H_
