// The driver's table of doubles: made whole with zeros, and refused beyond
// the bounded allocators' limits with their halting lines.
#include "trisk/real_matrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/catch_fatal.h"

namespace anova {

namespace {

TEST(RealMatrix, OversizedTablesHaltWithTheBoundedAllocatorsMessages) {
  using V = std::vector<std::string>;
  EXPECT_EQ(CatchFatal([] { RealMatrix(322001, 1); }).lines,
            (V{"HALTING! -- Structure too big", "PtrArAlloc"}));
  EXPECT_EQ(
      CatchFatal([] { RealMatrix(1, 322001); }).lines,
      (V{"Requested 322001 but limit is 322000", "HALTING! -- Structure too big", "RealArAlloc"}));
  EXPECT_EQ(
      CatchFatal([] { RealMatrix::CheckShape(1, 322001); }).lines,
      (V{"Requested 322001 but limit is 322000", "HALTING! -- Structure too big", "RealArAlloc"}))
      << "the check halts as the constructor would";
  EXPECT_EQ(RealMatrix(0, 322001).Rows(), 0) << "without rows no row is asked for";
  const RealMatrix m(2, 3);
  EXPECT_EQ(m(2, 3), 0);
}

}  // namespace

}  // namespace anova
