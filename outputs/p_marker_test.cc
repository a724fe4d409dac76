// Significance markers at their thresholds and decimals by magnitude.
#include "outputs/p_marker.h"

#include <gtest/gtest.h>

namespace anova {

TEST(PMarker, MarksAtAndAroundEachThreshold) {
  struct Case {
    double p;
    const char* marker;
  };
  for (const Case& c :
       {Case{0.0, "***"}, Case{0.0099, "***"}, Case{0.0499, "**"}, Case{0.0999, "*"}, Case{0.5, ""},
        Case{0.9001, "?"}, Case{0.9501, "??"}, Case{0.9901, "???"}, Case{1.0, "???"},
        // The doubles nearest the thresholds: above .01/.05/.10 and
        // below .95/.99, compared with 80-bit thresholds.
        Case{0.01, "**"}, Case{0.05, "*"}, Case{0.10, ""}, Case{0.90, "?"}, Case{0.95, "?"},
        Case{0.99, "??"}}) {
    EXPECT_EQ(PMarker(c.p), c.marker) << c.p;
  }
}

TEST(MagnitudeDecimals, ChoosesByMagnitude) {
  struct Case {
    double x;
    int decimals;
  };
  for (const Case& c : {Case{0, 5}, Case{-3, 5}, Case{1, 5}, Case{1.0001, 4}, Case{10, 4},
                        Case{10.5, 3}, Case{100, 3}, Case{1000, 2}, Case{1000.001, 1}}) {
    EXPECT_EQ(MagnitudeDecimals(c.x), c.decimals) << c.x;
  }
}

}  // namespace anova
