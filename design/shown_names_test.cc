// Names that a report shows alike, and the warning's whole text.
#include "design/shown_names.h"

#include <gtest/gtest.h>

namespace anova {

namespace {

// Compares the warnings word for word, so a change to the sentence or to the advice used here
// makes a test fail. The first test hands SameShownNames ready-made shown texts, while the second
// makes them with ShownNameOf and so covers the cut and the warning together.
TEST(SameShownNames, OneWarningPerSharedTextInTheOrderOfItsFirstItem) {
  // The three SS items are not neighbours, as Sex stands between the second and the third, so
  // grouping must not depend on adjacent items. SSS shares its first letters with SS but is a
  // different text and gives no warning.
  const std::vector<ShownName> items = {{"Mean", "Mean"},
                                        {"Speed", "Speed"},
                                        {"SS", "Speed x Session"},
                                        {"SS", "Speed x Sex"},
                                        {"Sex", "Sex"},
                                        {"SS", "Session x Sex"},
                                        {"SSS", "Speed x Session x Sex"},
                                        {"T", "Time"},
                                        {"T", "Text"}};
  EXPECT_EQ(SameShownNames(items, "sources", kLabelsAdvice),
            (std::vector<std::string>{
                "the sources Speed x Session, Speed x Sex and Session x Sex are all shown as "
                "\"SS\" in the report, which labels sources and error terms by the first letters "
                "of their factors; give the factors different first letters.",
                "the sources Time and Text are both shown as \"T\" in the report, which labels "
                "sources and error terms by the first letters of their factors; give the factors "
                "different first letters."}));
  // Each text here forms a group of one, which is passed over.
  EXPECT_EQ(SameShownNames({{"RT", "RT"}, {"Errors", "Errors"}}, "DVs", kCutNamesAdvice),
            std::vector<std::string>{});
  EXPECT_EQ(SameShownNames({}, "DVs", kCutNamesAdvice), std::vector<std::string>{});
}

TEST(SameShownNames, NamesCutToTheirField) {
  // ReactionTime fills the 12 characters exactly, so the cut drops only Left.
  EXPECT_EQ(ShownNameOf("ReactionTimeLeft"), "ReactionTime");
  EXPECT_EQ(ShownNameOf("RT          "), "RT");
  EXPECT_EQ(ShownNameOf("   "), "");
  // The two names first differ at their 13th character, just past the cut.
  EXPECT_EQ(SameShownNames({{ShownNameOf("ReactionTimeLeft"), "ReactionTimeLeft"},
                            {ShownNameOf("ReactionTimeRight"), "ReactionTimeRight"}},
                           "DVs", kCutNamesAdvice),
            std::vector<std::string>{
                "the DVs ReactionTimeLeft and ReactionTimeRight are both shown as \"ReactionTime\" "
                "in the report, which shows 12 characters of a name; make the names differ within "
                "their first 12 characters."});
}

}  // namespace

}  // namespace anova
