/*
 * Checks the names as plain strings; one PlotFileNames serves the whole test, so the expected
 * suffixes depend on call order.
 */
#include "outputs/plot_file_names.h"

#include <gtest/gtest.h>

namespace anova {

namespace {

TEST(PlotFileNames, NamesKeepToTheFolderAndApart) {
  EXPECT_EQ(FileNamePiece("../a b/c-d_e9"), "___a_b_c-d_e9");
  PlotFileNames names("dir/out");
  // The slash in "dir/out" stays: only DV and factor names go through FileNamePiece.
  EXPECT_EQ(names.Next("RT", {"Time"}), "dir/out.RT.Time.svg");
  EXPECT_EQ(names.Next("RT", {"Group", "Time"}), "dir/out.RT.Group_x_Time.svg");
  // "a/b" and "a_b" read alike once made safe.
  EXPECT_EQ(names.Next("a/b", {"t"}), "dir/out.a_b.t.svg");
  EXPECT_EQ(names.Next("a_b", {"t"}), "dir/out.a_b.t-2.svg");
  // Folded, both "dir/out.a_b.t" and its "-2" form are taken, so k stops at 3.
  EXPECT_EQ(names.Next("A_B", {"T"}), "dir/out.A_B.T-3.svg") << "one file where case is ignored";
  EXPECT_EQ(FileNamePiece(std::string(50, 'x')), std::string(40, 'x'));
}

}  // namespace

}  // namespace anova
