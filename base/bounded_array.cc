// Limit checks and messages of the bounded-array allocators.
#include "base/bounded_array.h"

#include "base/halting.h"

namespace anova {

namespace {

// Range checks that run before a bounded array is resized. Each allocator passes its 64-bit count
// to a check, which throws through HaltTooBig when the count is negative or above the limit, and
// only then calls Obtain. A refused request therefore leaves the array's old block untouched, and
// the narrowing to int32_t sees only counts from 0 to the limit.
void CheckRequest(int64_t n, int64_t limit, const char* routine) {
  if (n < 0 || n > limit) HaltTooBig(routine);
}

}  // namespace

void CheckIntArRequest(int64_t n) {
  if (n > kIntArLimit) {
    HaltTooBig("IntArAlloc", "Requested " + std::to_string(n) + " integers but max available is " +
                                 std::to_string(kIntArLimit));
  }
  // Past the test above only a negative n can still halt here, and it does so without the
  // "Requested" line.
  CheckRequest(n, kIntArLimit, "IntArAlloc");
}

void CheckRealArRequest(int64_t n) {
  if (n > kSmallArLimit) {
    HaltTooBig("RealArAlloc",
               "Requested " + std::to_string(n) + " but limit is " + std::to_string(kSmallArLimit));
  }
  CheckRequest(n, kSmallArLimit, "RealArAlloc");
}

bool IntArAlloc(IntArray& array, int64_t n) {
  CheckIntArRequest(n);
  return array.Obtain(static_cast<int32_t>(n));
}

bool RealArAlloc(RealArray& array, int64_t n) {
  CheckRealArRequest(n);
  return array.Obtain(static_cast<int32_t>(n));
}

bool BoolArAlloc(BoolArray& array, int64_t n) {
  CheckRequest(n, kSmallArLimit, "BoolArAlloc");
  return array.Obtain(static_cast<int32_t>(n));
}

bool Str80ArAlloc(Str80Array& array, int64_t n) {
  CheckRequest(n, kSmallArLimit, "Str80ArAlloc");
  return array.Obtain(static_cast<int32_t>(n));
}

void CheckPtrArRequest(int64_t n) { CheckRequest(n, kSmallArLimit, "PtrArAlloc"); }

}  // namespace anova
