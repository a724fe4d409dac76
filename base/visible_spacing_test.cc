// Lines shown with their spacing: which blanks are marked, tabs, the cut of
// a long line, and the explaining sentence only where something is marked.
#include "base/visible_spacing.h"

#include <gtest/gtest.h>

namespace anova {

// Runs the quoting, the slip test and the full message on literal lines and compares whole
// strings. One table drives both QuoteWithSpacing and HasSpacingSlip, so the marks and the verdict
// must agree on every line.
TEST(VisibleSpacing, MarksTabsAndBlanksOutOfPlaceOnly) {
  struct Case {
    std::string line;
    std::string quoted;
    bool slip;
  };
  // The control character shows as "?" yet is no slip. Its literal is split because "\x01b" would
  // be read as a single hex escape.
  const Case cases[] = {
      {"Time 3", "\"Time 3\"", false},
      {"Time 3 1 1 2", "\"Time 3 1 1 2\"", false},
      {"Time\t3", "\"Time<TAB>3\"", true},
      {"Time  3", "\"Time<SP><SP>3\"", true},
      {"By-Group: 0 ", "\"By-Group: 0<SP>\"", true},
      {" Data File:", "\"<SP>Data File:\"", true},
      {"\tData File:", "\"<TAB>Data File:\"", true},
      {" ", "\"<SP>\"", true},
      {"", "\"\"", false},
      {"a\x01"
       "b",
       "\"a?b\"", false},
      {"Time \t3", "\"Time<SP><TAB>3\"", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteWithSpacing(c.line), c.quoted) << c.line;
    EXPECT_EQ(HasSpacingSlip(c.line), c.slip) << c.line;
  }
}

TEST(VisibleSpacing, CutsALongLine) {
  // 103 characters: the cut after 100 falls just before the blank, so only the x's and "..."
  // remain.
  const std::string line = std::string(kMaxShownLine, 'x') + " yz";
  EXPECT_EQ(QuoteWithSpacing(line), "\"" + std::string(kMaxShownLine, 'x') + "...\"");
}

TEST(VisibleSpacing, ExplainsTheMarksOnlyWhenThereAreAny) {
  // Each kind of mark present is explained once, however often it occurs; the last case replaces
  // the default advice.
  EXPECT_EQ(ShowLineAt("s.LGF:7", "Time three"), "s.LGF:7: the line reads \"Time three\".");
  EXPECT_EQ(ShowLineAt("s.LGF:7", "Time\t3"),
            "s.LGF:7: the line reads \"Time<TAB>3\" (<TAB> marks a tab); words are separated by "
            "exactly one blank.");
  EXPECT_EQ(
      ShowLineAt("s.LGF:7", "Time  3"),
      "s.LGF:7: the line reads \"Time<SP><SP>3\" (<SP> marks a blank out of place); words are "
      "separated by exactly one blank.");
  EXPECT_EQ(
      ShowLineAt("s.LGF:2", "\t Data File:", "write it alone."),
      "s.LGF:2: the line reads \"<TAB><SP>Data File:\" (<TAB> marks a tab, <SP> marks a blank "
      "out of place); write it alone.");
}

}  // namespace anova
