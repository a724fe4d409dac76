// The driver's stop on an error in its input: one line on the console (or
// two) and a failure status. The work directory goes as the run unwinds.
#ifndef TRISK_STOP_WITH_MESSAGE_H_
#define TRISK_STOP_WITH_MESSAGE_H_

#include <string>

#include "base/fatal.h"

namespace anova {

[[noreturn]] inline void StopWithMessage(const std::string& message) {
  throw ConsoleFatal({message}, kStatusInputError);
}

// The same with one more line after the message, for what a fixed message
// leaves unsaid.
[[noreturn]] inline void StopWithMessage(const std::string& message, const std::string& more) {
  throw ConsoleFatal({message, more}, kStatusInputError);
}

}  // namespace anova

#endif  // TRISK_STOP_WITH_MESSAGE_H_
