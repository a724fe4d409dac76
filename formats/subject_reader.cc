// The place-naming failure shared by every subject reader.
#include "formats/subject_reader.h"

#include "base/fatal.h"

namespace anova {

void SubjectReader::Fail(std::string_view message, int status) const {
  Fatal fatal = IoFatal(name() + ":" + std::to_string(line_number()) + ": " + std::string(message));
  fatal.status = status;
  throw fatal;
}

}  // namespace anova
