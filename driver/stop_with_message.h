// The driver's stop on an error in its input: one line on the console (or
// two) and a failure status. The work directory goes as the run unwinds.
#ifndef DRIVER_STOP_WITH_MESSAGE_H_
#define DRIVER_STOP_WITH_MESSAGE_H_

#include <string>

#include "support/fatal.h"

[[noreturn]] inline void StopWithMessage(const std::string& message) {
  throw ConsoleFatal({message}, kStatusInputError);
}

// The same with one more line after the message, for what a fixed message
// leaves unsaid.
[[noreturn]] inline void StopWithMessage(const std::string& message, const std::string& more) {
  throw ConsoleFatal({message, more}, kStatusInputError);
}

#endif  // DRIVER_STOP_WITH_MESSAGE_H_
