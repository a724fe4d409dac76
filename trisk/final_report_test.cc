// The final report's table rows, byte for byte, and the copy of the means
// section with its markers replaced.
#include "trisk/final_report.h"

#include <gtest/gtest.h>

#include "statistics/f_tail.h"
#include "testing/catch_fatal.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

// Base for both groups of tests here. console_ stands before trace_ because members are built in
// the order declared and trace_'s initialiser uses console_.
class FinalReport : public testing::Test {
 protected:
  StringConsole console_;
  Trace trace_{console_, false};
};

TEST_F(FinalReport, RowsAlignUnderTheHeading) {
  struct Case {
    std::string name;
    int32_t df, dfe;
    double ms, mse, f, p;
    std::string row;
  };
  // Fills the G-G P column, which TableRow leaves empty: the heading's "    G-G P" is nine
  // characters wide, and the marker follows directly after it.
  const std::string nine(9, ' ');
  // The label has eleven places and df the next five, so the thirteen-letter name is not cut but
  // pushes the rest of its row two places right. Its p of 0.0099 prints as 0.010, while the marker
  // is chosen from the unrounded p.
  const Case cases[] = {
      {"Mean", 1, 12, 21277.81, 14.68238, 1449.207, 0.0000001,
       "Mean           1     21277.8   12      14.682    1449.2  0.000" + nine + "***"},
      {"GAST", 2, 24, 0.5, 1.25, 0.4, 0.5,
       "GAST           2     0.50000   24      1.2500   0.40000  0.500" + nine},
      {"ABCDEFGHIJKLM", 1, 5, 150, 12.5, 12, 0.0099,
       "ABCDEFGHIJKLM    1      150.00    5      12.500    12.000  0.010" + nine + "***"},
      {"T", 2, 4, 0, 0, 0, 1,
       "T              2     0.00000    4     0.00000   0.00000  1.000" + nine + "???"},
      {"ST", 3, 30, 1000, 1001, 1000, 0.07,
       "ST             3     1000.00   30      1001.0   1000.00  0.070" + nine + "*"},
      // The F of 1000 given to a positive MS over a zero error MS: its tail
      // was once 1 - P(F <= 1000) = -1.08E-19 and printed as -0.000.
      {"Z", 3, 101, 6, 0, 1000, FUpperTail(1000, 3, 101),
       "Z              3      6.0000  101     0.00000   1000.00  0.000" + nine + "***"},
  };
  for (const Case& c : cases) {
    // error_term keeps its default, since TableRow does not read it.
    ANOVALine line;
    line.name = c.name;
    line.df = c.df;
    line.dfe = c.dfe;
    line.ms = c.ms;
    line.mse = c.mse;
    line.f = c.f;
    line.p = c.p;
    EXPECT_EQ(AnovaRowText(kTriskAnovaLayout, TableRow(line)), c.row) << c.name;
  }
  EXPECT_EQ(AnovaHeading(kTriskAnovaLayout),
            "Source        df        MS    dfe       MSe          F      P    G-G P");
}

// A design with sources Mean, T, G, GT and two DVs whose final p values
// give each (source, DV) its own marker.
class MeansSection : public FinalReport {
 protected:
  void SetUp() override {
    design_.analysed = CountFactors({RawFactor{"Group", 2, {}, 0}}, {RawFactor{"Time", 3, {}, 0}});
    design_.dv_lines = {"RT", "Acc"};
    p_values_ = RealMatrix(design_.analysed.NExptlSources, design_.NDVs());
    // Rows are sources and columns DVs, counted from 0 here but from 1 in p_values_. The Mean's
    // row never reaches the copied text, because CopyMeansSection gives the first marker to source
    // 2.
    const double p[4][2] = {{0.001, 0.001}, {0.001, 0.03}, {0.07, 0.5}, {0.92, 0.999}};
    for (int32_t j = 1; j <= 4; ++j) {
      for (int32_t k = 1; k <= 2; ++k) p_values_(j, k) = p[j - 1][k - 1];
    }
  }
  std::string Copy(const std::string& means_report) {
    ScratchDir dir;
    // The name is what the message quotes when no means section is found.
    auto in = TextReader::FromText(means_report, "zzqwr1tg.FPR");
    {
      TextWriter out("out.FPR");
      CopyMeansSection(*in, out, design_, p_values_);
      out.Commit();
    }
    return ReadFile("out.FPR");
  }
  StudyDesign design_;
  RealMatrix p_values_;
};

// Markers are matched by count alone, not by the headings around them. With two DVs the third
// marker raises dv to 3, which turns into source 3 and DV 1, so p is 0.07 and the marker "*". The
// seventh would belong to source 5 of 4 and stays as it is.
TEST_F(MeansSection, MarkersOfTwoDVsAreReplacedInSourceOrder) {
  const std::string report =
      "**anvel OUTPUT FILE\r\n"
      "\r\n"
      "ANOVA For RT\r\n"
      "Mean           1  ***\r\n"
      "\r\n"
      "                 RT     Acc\r\n"
      "Grand mean     5.11    0.90\r\n"
      "\r\n"
      "All DVs means for 3 Time\r\n"
      "RT          :     3.87     4.99     6.47  ***\r\n"
      "Acc         :     0.87     0.99     0.47  ***\r\n"
      "\r\n"
      "All DVs means for 2 Group\r\n"
      "RT          :     2.89     4.93  ***\r\n"
      "Acc         :     0.89     0.93  ***\r\n"
      "\r\n"
      "All DVs means for 2 Group by 3 Time\r\n"
      "RT          :     1.00     2.00     3.00     4.00     5.00     6.00  ***\r\n"
      "Acc         :     1.00     2.00     3.00     4.00     5.00     6.00  ***\r\n"
      "\r\n"
      "An extra marker ***\r\n";
  // The lines before the first one with nine leading blanks are dropped, and the "***" of the Mean
  // row there is not counted. A p of 0.5 has an empty marker, so that line keeps its two trailing
  // blanks.
  EXPECT_EQ(Copy(report),
            "                 RT     Acc\r\n"
            "Grand mean     5.11    0.90\r\n"
            "\r\n"
            "All DVs means for 3 Time\r\n"
            "RT          :     3.87     4.99     6.47  ***\r\n"
            "Acc         :     0.87     0.99     0.47  **\r\n"
            "\r\n"
            "All DVs means for 2 Group\r\n"
            "RT          :     2.89     4.93  *\r\n"
            "Acc         :     0.89     0.93  \r\n"
            "\r\n"
            "All DVs means for 2 Group by 3 Time\r\n"
            "RT          :     1.00     2.00     3.00     4.00     5.00     6.00  ?\r\n"
            "Acc         :     1.00     2.00     3.00     4.00     5.00     6.00  ???\r\n"
            "\r\n"
            "An extra marker ***\r\n");
}

TEST_F(MeansSection, AReportEndingWithItsFoundLineGetsOneEmptyLine) {
  EXPECT_EQ(Copy("ANOVA\r\n         last\r\n"), "         last\r\n\r\n");
}

// Eight blanks are one short of the target. The message shows eleven in a row: the nine of the
// target and one on either side.
TEST_F(MeansSection, AReportWithoutMeansStops) {
  Fatal fatal = CatchFatal([&] { Copy("ANOVA For RT\r\n        eight blanks only\r\n"); });
  EXPECT_EQ(
      fatal.lines,
      (std::vector<std::string>{"Unable to find target string           in file zzqwr1tg.FPR"}));
  EXPECT_EQ(fatal.status, kStatusInputError);
}

}  // namespace

}  // namespace anova
