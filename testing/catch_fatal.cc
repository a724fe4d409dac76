// Keeping the Fatal that a call throws. Any other exception is left to
// GoogleTest, which reports it with its type.
#include "testing/catch_fatal.h"

#include <gtest/gtest.h>

namespace anova {

std::optional<Fatal> FatalFrom(const std::function<void()>& call) {
  try {
    call();
  } catch (const Fatal& fatal) {
    return fatal;
  }
  return std::nullopt;
}

Fatal CatchFatal(const std::function<void()>& call) {
  std::optional<Fatal> fatal = FatalFrom(call);
  if (!fatal) {
    ADD_FAILURE() << "no Fatal was thrown";
    return Fatal{};
  }
  return *fatal;
}

}  // namespace anova
