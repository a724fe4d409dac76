// Running code that may throw the programs' one error type, and keeping the
// Fatal it throws, so that a test can compare its lines, destination and
// status whole.
#ifndef TESTING_CATCH_FATAL_H_
#define TESTING_CATCH_FATAL_H_

#include <functional>
#include <optional>

#include "base/fatal.h"

namespace anova {

// Runs `call`: the Fatal it throws, or nothing when it returns.
std::optional<Fatal> FatalFrom(const std::function<void()>& call);

// Runs `call`, which must throw a Fatal, and returns that Fatal; when
// nothing is thrown the test fails and an empty Fatal comes back.
Fatal CatchFatal(const std::function<void()>& call);

}  // namespace anova

#endif  // TESTING_CATCH_FATAL_H_
