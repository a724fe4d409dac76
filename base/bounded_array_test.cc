// Allocator limits and their halting messages.
#include "base/bounded_array.h"

#include <gtest/gtest.h>

#include "base/fatal.h"
#include "testing/catch_fatal.h"

namespace anova {

namespace {

// Checks the allocators at and beyond their limits. HaltLines runs one allocation, checks that the
// Fatal it threw has the status and destination of a console halt, and returns its lines for an
// exact comparison. When nothing was thrown it returns an empty list, which matches none of the
// expected texts.
std::vector<std::string> HaltLines(const std::function<void()>& allocate) {
  std::optional<Fatal> fatal = FatalFrom(allocate);
  if (!fatal) return {};
  EXPECT_EQ(fatal->status, kStatusConsoleFatal);
  EXPECT_EQ(fatal->destination, FatalDestination::kConsole);
  return fatal->lines;
}

}  // namespace

TEST(BoundedArray, LimitIsInclusiveAndElementZeroExists) {
  Str80Array names;
  ASSERT_TRUE(Str80ArAlloc(names, 322000));
  // Index 322000 is the last of 322001 elements, and the conversion to Str80 cuts the 100
  // characters to 80.
  names[322000] = std::string(100, 'n');
  EXPECT_EQ(names[322000].str().size(), 80u);
  RealArray empty;
  // A request for 0 still allocates one element, so empty() turns true only after Release.
  ASSERT_TRUE(RealArAlloc(empty, 0));
  EXPECT_EQ(empty.size(), 0);
  empty[0] = 1;  // the unused element 0 is there
  empty.Release();
  EXPECT_TRUE(empty.empty());
}

TEST(BoundedArray, RequestsAboveTheLimitHalt) {
  using V = std::vector<std::string>;
  Str80Array names;
  EXPECT_EQ(HaltLines([&] { Str80ArAlloc(names, 322001); }),
            (V{"HALTING! -- Structure too big", "Str80ArAlloc"}));
  RealArray reals;
  EXPECT_EQ(
      HaltLines([&] { RealArAlloc(reals, 400000); }),
      (V{"Requested 400000 but limit is 322000", "HALTING! -- Structure too big", "RealArAlloc"}));
  IntArray ints;
  EXPECT_EQ(HaltLines([&] { IntArAlloc(ints, 1000000001); }),
            (V{"Requested 1000000001 integers but max available is 1000000000",
               "HALTING! -- Structure too big", "IntArAlloc"}));
  BoolArray flags;
  // Unchecked, -1 would reach Obtain, where the size wraps to 0 and even element 0 is missing.
  EXPECT_EQ(HaltLines([&] { BoolArAlloc(flags, -1); }),
            (V{"HALTING! -- Structure too big", "BoolArAlloc"}));
  PtrArray<RealArray> rows;
  EXPECT_EQ(HaltLines([&] { PtrArAlloc(rows, 322001); }),
            (V{"HALTING! -- Structure too big", "PtrArAlloc"}));
}

}  // namespace anova
