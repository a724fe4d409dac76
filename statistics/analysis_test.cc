// The pass over subjects and the summary on designs small enough to work by
// hand. Expected values are worked out in the comments beside them.
#include <gtest/gtest.h>

#include "base/fatal.h"
#include "design/design_against_data.h"
#include "formats/data_file_reader.h"
#include "pass/contrast_sums.h"
#include "pass/subject_pass.h"
#include "statistics/summary.h"
#include "testing/catch_fatal.h"
#include "testing/test_design.h"

namespace anova {

namespace {

struct Analysis {
  explicit Analysis(AnalysedDesign d) : design(std::move(d)) {}
  AnalysedDesign design;
  DataHeader header;
  AnalysisResults results;
  SubjectSums sums;
  StringConsole console;
};

// Runs the pass over data (a whole data file's text) and, when asked, the
// summary.
void Analyse(Analysis& a, const std::string& data, bool summarize = true, SummaryModes modes = {}) {
  StringConsole notes_console;
  Notepad notepad(notes_console);
  auto file = TextReader::FromText(data, "t.RPT");
  DataFileReader subjects(*file, DataFileReader::Rules::kEngine);
  a.header = subjects.ReadHeader(notepad);
  Allocate(a.design, a.results);
  a.sums = SubjectDataPass(a.design, a.header, subjects);
  if (summarize)
    Summarize(a.design, SourceCatalogue(a.design), a.sums, modes, a.console, a.results);
}

std::vector<std::string> FatalLines(Analysis& a, const std::string& data) {
  std::optional<Fatal> fatal = FatalFrom([&] { Analyse(a, data); });
  return fatal ? fatal->lines : std::vector<std::string>{};
}

}  // namespace

TEST(AccumulateSubject, SumsDeviationsFromTheFirstSubjectScaledByAPowerOfTwo) {
  // The first subject (3, 5) gives the provisional values and, with 5 =
  // 0.625 * 2^3, the scale 2^-3; it adds nothing. The second (7, 13)
  // deviates by (4, 8), scaled (0.5, 1): error term 1 gains 2 * 0.75^2 =
  // 1.125; centred -0.25 and 0.25 give error term 2 0.125.
  Analysis a{MakeDesign({2}, {}, 1)};
  Analyse(a, " 1 2 1\n 3\n 5\n 7\n 13\n", false);
  EXPECT_EQ(a.sums.scale_exponent[1], 3);
  EXPECT_EQ(a.sums.Provisional(2, 1, 1), 5);
  EXPECT_DOUBLE_EQ(a.sums.CellSums(1)[2], 1);
  EXPECT_DOUBLE_EQ(a.sums.ErrorSums(1)[1], 1.125);
  EXPECT_DOUBLE_EQ(a.sums.ErrorSums(1)[2], 0.125);
  EXPECT_EQ(a.sums.NPerGroup, 2);
}

TEST(RawSourceSums, TwoGroupsWithCellMeansTwoAndFour) {
  // GM = 3; source 1 = 3 * 2 * 9 = 54; source 2 = 3 * ((-1)^2 + 1^2) = 6.
  Analysis a{MakeDesign({}, {2}, 1)};
  const double means[3] = {0, 2, 4};
  double centred[3], raw[3];
  ContrastSummer summer(a.design.NFactors, a.design.Levels.data());
  RawSourceSums(a.design, 3, means, summer, centred, raw);
  EXPECT_DOUBLE_EQ(raw[1], 54);
  EXPECT_DOUBLE_EQ(raw[2], 6);
  EXPECT_DOUBLE_EQ(centred[1], -1);
}

TEST(Summarize, OneBetweenFactor) {
  // Groups 1,2,3 and 4,5,6 (cyclic order): SS 13.5 on 1 df against 4 on 4.
  Analysis a{MakeDesign({}, {2}, 1)};
  Analyse(a, " 2 1 1\n 1\n 4\n 2\n 5\n 3\n 6\n");
  const DVResults& r = a.results.dv[1];
  EXPECT_EQ(a.results.NPerGroup, 3);
  EXPECT_DOUBLE_EQ(r.CellMeans[1], 2);
  EXPECT_DOUBLE_EQ(r.CellMeans[2], 5);
  EXPECT_DOUBLE_EQ(r.MeanSquare[2], 13.5);
  EXPECT_DOUBLE_EQ(r.MeanSquare[3], 1);
  EXPECT_EQ(a.results.EffectDF[2], 1);
  EXPECT_EQ(a.results.EffectDF[3], 4);
  EXPECT_EQ(SourceCatalogue(a.design).ErrorTermOf(2), 3);
  EXPECT_NEAR(r.FRatio[2], 13.5, 1e-12);
  // pf(13.5, 1, 4, lower.tail = FALSE) = 0.02131164113; 17 digits from
  // statistics/testdata/f_tail/exact.py, as below.
  EXPECT_NEAR(r.PValue[2], 0.021311641128756727, 1e-12 * 0.0213);
  EXPECT_EQ(r.GGEpsilon[2], -1.0);
  EXPECT_EQ(r.GGP[2], r.PValue[2]);
}

TEST(Summarize, MixedTwoByTwo) {
  // A within (factor 1), B between (factor 2), two subjects per group:
  // group 1 (1,3) (2,6); group 2 (4,4) (5,9). SS: mean 144.5, A 12.5, B 12.5,
  // AB 0.5, Ss 13, A*Ss 5; all df 1 except the error terms' 2.
  Analysis a{MakeDesign({2}, {2}, 1)};
  Analyse(a, " 2 2 1\n 1\n 3\n 4\n 4\n 2\n 6\n 5\n 9\n");
  const DVResults& r = a.results.dv[1];
  const double ss[6] = {144.5, 12.5, 12.5, 0.5, 13.0, 5.0};
  const int32_t df[6] = {1, 1, 1, 1, 2, 2};
  for (int32_t t = 1; t <= 6; ++t) {
    EXPECT_EQ(a.results.EffectDF[t], df[t - 1]) << t;
    EXPECT_NEAR(r.MeanSquare[t] * df[t - 1], ss[t - 1], 1e-12) << t;
  }
  EXPECT_NEAR(r.FRatio[2], 5.0, 1e-12);
  // p values: R's pf(F, 1, 2, lower.tail = FALSE) (0.1548457453, 0.2998599580,
  // 0.6984886554, 0.04215851131), here to 17 digits by exact.py.
  EXPECT_NEAR(r.PValue[2], 0.15484574527148343, 1e-12 * 0.155);
  EXPECT_NEAR(r.FRatio[3], 12.5 / 6.5, 1e-12);
  EXPECT_NEAR(r.PValue[3], 0.29985995798599507, 1e-12 * 0.3);
  EXPECT_NEAR(r.FRatio[4], 0.2, 1e-12);
  EXPECT_NEAR(r.PValue[4], 0.69848865542223637, 1e-12 * 0.698);
  EXPECT_NEAR(r.FRatio[1], 144.5 / 6.5, 1e-12);
  EXPECT_NEAR(r.PValue[1], 0.042158511307681217, 1e-12 * 0.0422);
  for (int32_t s = 1; s <= 4; ++s) EXPECT_EQ(r.GGEpsilon[s], -1.0) << s;
}

TEST(Summarize, JknScalesErrorTermsByGroupSizeMinusOneSquared) {
  Analysis plain{MakeDesign({}, {2}, 1)}, jkn{MakeDesign({}, {2}, 1)};
  const std::string data = " 2 1 1\n 1\n 4\n 2\n 5\n 3\n 6\n";
  Analyse(plain, data);
  Analyse(jkn, data, true, SummaryModes{false, true});
  EXPECT_DOUBLE_EQ(jkn.results.dv[1].MeanSquare[3], 4 * plain.results.dv[1].MeanSquare[3]);
  EXPECT_NEAR(jkn.results.dv[1].FRatio[2], 13.5 / 4, 1e-12);
}

TEST(Summarize, ConstantDataFloorsEpsilonWithWarningUnlessDriven) {
  Analysis a{MakeDesign({3}, {}, 1)}, driven{MakeDesign({3}, {}, 1)};
  const std::string data = " 1 1 3\n 1 2 4\n 1 2 4\n";
  Analyse(a, data);
  EXPECT_EQ(a.results.dv[1].GGEpsilon[2], 0.1);
  EXPECT_EQ(a.console.err, "WARNING: GGEpsilon too small: set to .1.\n");
  Analyse(driven, data, true, SummaryModes{true, false});
  EXPECT_EQ(driven.console.err, "");
}

TEST(Summarize, EpsilonOfDataFarFromOneIsNotFloored) {
  // Values near 1e+-100 give covariances near 1e+-200, whose squares once
  // left the range of a double: epsilon fell to 0.1 with a warning.
  const std::string rows[4] = {" 1X 2X 4X\n", " 2X 3X 7X\n", " 3X 3X 5X\n", " 4X 6X 9X\n"};
  double unscaled = 0;
  for (const std::string exponent : {"", "e-100", "e100"}) {
    SCOPED_TRACE(exponent);
    std::string data = " 1 1 3\n";
    for (std::string row : rows) {
      for (size_t x; (x = row.find('X')) != std::string::npos;) row.replace(x, 1, exponent);
      data += row;
    }
    Analysis a{MakeDesign({3}, {}, 1)};
    Analyse(a, data);
    if (exponent.empty()) unscaled = a.results.dv[1].GGEpsilon[2];
    EXPECT_NEAR(a.results.dv[1].GGEpsilon[2], 0.628266, 1e-6);
    EXPECT_NEAR(a.results.dv[1].GGEpsilon[2], unscaled, 1e-12 * unscaled);
    EXPECT_EQ(a.console.err, "");
  }
}

TEST(Summarize, EpsilonIsSharedWithTheBetweenInteractions) {
  // Within A (3) and B (2), between G (3): A x G takes A's epsilon, A x B x G
  // takes A x B's; B (1 df) and B x G have none.
  Analysis a{MakeDesign({3, 2}, {3}, 1)};
  std::string data = " 3 1 6\n";
  for (int subject = 0; subject < 9; ++subject) {
    data += " ";
    for (int c = 0; c < 6; ++c)
      data += std::to_string((subject * 7 + c * c * (subject % 4 + 1)) % 11) + " ";
    data += "\n";
  }
  Analyse(a, data);
  const DVResults& r = a.results.dv[1];
  EXPECT_GT(r.GGEpsilon[2], 0);               // A
  EXPECT_EQ(r.GGEpsilon[6], r.GGEpsilon[2]);  // A x G
  EXPECT_GT(r.GGEpsilon[4], 0);               // A x B
  EXPECT_EQ(r.GGEpsilon[8], r.GGEpsilon[4]);  // A x B x G
  EXPECT_EQ(r.GGEpsilon[3], -1.0);            // B
  EXPECT_EQ(r.GGEpsilon[7], -1.0);            // B x G
  EXPECT_EQ(r.GGP[7], r.PValue[7]);
  EXPECT_EQ(r.GGEpsilon[5], -1.0);  // G
  EXPECT_EQ(r.GGEpsilon[1], -1.0);  // Mean
}

TEST(FRatio, ClampsAtItsLimits) {
  struct Case {
    double effect, error, f;
  };
  for (const Case& c :
       {Case{0, 1, 1e-5}, Case{2, 0, 10000}, Case{5e-5, 1, 1e-5}, Case{2e-4, 1, 2e-4},
        Case{3e5, 1, 10000}, Case{6, 3, 2}, Case{1e-200, 4e-200, 0.25}, Case{-1, 1, 1e-5}}) {
    EXPECT_NEAR(ClampedFRatio(c.effect, c.error), c.f, c.f * 1e-12) << c.effect << " / " << c.error;
  }
}

TEST(SubjectDataPass, GroupsByCycleOrBlocks) {
  // Six subjects over three groups, one value each; the values say their
  // group under each order.
  Analysis cyclic{MakeDesign({}, {3}, 1)};
  Analyse(cyclic, " 3 1 1\n 1\n 2\n 3\n 1\n 2\n 3\n");
  EXPECT_EQ(cyclic.results.NPerGroup, 2);
  for (int g = 1; g <= 3; ++g) EXPECT_DOUBLE_EQ(cyclic.results.dv[1].CellMeans[g], g);
  Analysis blocks{MakeDesign({}, {3}, 1)};
  blocks.design.ByGroup = 2;
  Analyse(blocks, " 3 1 1\n 1\n 1\n*note\n 2\n 2\n 3\n 3\n");
  for (int g = 1; g <= 3; ++g) EXPECT_DOUBLE_EQ(blocks.results.dv[1].CellMeans[g], g);
}

TEST(SubjectDataPass, SkipsNoteAndLabelLinesInsideASubject) {
  Analysis a{MakeDesign({2}, {}, 2)};
  Analyse(a, "*n\n 1 2 2\nSubject 1\n 1 10\n*between lines\n\n 3 30\n 5 50\n 7 70\n");
  EXPECT_DOUBLE_EQ(a.results.dv[1].CellMeans[1], 3);   // (1 + 5) / 2
  EXPECT_DOUBLE_EQ(a.results.dv[2].CellMeans[2], 50);  // (30 + 70) / 2
}

TEST(SubjectDataPass, UnequalGroupsHaltWithTheSixLines) {
  Analysis a{MakeDesign({}, {3}, 1)};
  const std::vector<std::string> expected = {
      "Oops.  This program is halting because of an error reading data file.",
      "There only seem to be 7 subjects in the file.",
      "These are not evenly divisible among the 3 groups",
      "  defined by your between-subjects factors.",
      "This version of Kalvo can only analyze data sets with",
      "  equal numbers of subjects in all groups.  Sorry :("};
  EXPECT_EQ(FatalLines(a, " 3 1 1\n 1\n 2\n 3\n 1\n 2\n 3\n 1\n"), expected);
  // A dropped group still counts: the seventh subject, dropped, fails too.
  Analysis dropped{MakeDesign({}, {2}, 1)};
  dropped.design.HasGroupTranslation = true;
  IntArAlloc(dropped.design.GroupTranslation, 3);
  dropped.design.GroupTranslation[1] = 1;
  dropped.design.GroupTranslation[2] = 2;
  dropped.design.GroupTranslation[3] = 0;
  EXPECT_EQ(FatalLines(dropped, " 3 1 1\n 1\n 2\n 3\n 1\n 2\n 3\n 1\n"), expected);
  Analysis empty{MakeDesign({}, {3}, 1)};
  std::vector<std::string> none = expected;
  none[1] = "There only seem to be 0 subjects in the file.";
  EXPECT_EQ(FatalLines(empty, " 3 1 1\n"), none);
}

TEST(SubjectDataPass, BlocksThatLeaveAGroupShortAreRefused) {
  // By-Group 3 over six subjects and three groups puts 3, 3 and 0 subjects
  // in the groups although 6 divides by 3.
  Analysis a{MakeDesign({}, {3}, 1)};
  a.design.ByGroup = 3;
  std::vector<std::string> lines = FatalLines(a, " 3 1 1\n 1\n 1\n 1\n 2\n 2\n 2\n");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            "t.RPT: the 6 subjects do not fall equally into the design groups: group 1 has 3 "
            "subjects, group 3 has 0.");
  Analysis beyond{MakeDesign({}, {2}, 1)};
  beyond.design.ByGroup = 1;
  lines = FatalLines(beyond, " 2 1 1\n 1\n 2\n 3\n 4\n");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(
      lines[0],
      "t.RPT: subject 3 is in group 3 by its position (By-Group 1), but the file has 2 groups.");
}

TEST(SubjectDataPass, ShortLinesAndTruncatedSubjectsNameTheLine) {
  Analysis a{MakeDesign({2}, {}, 2)};
  EXPECT_EQ(
      FatalLines(a, " 1 2 2\n 1 2\n 3\n"),
      std::vector<std::string>{
          "t.RPT:3: this data line of subject 1 holds 1 values; the header gives 2 per line."});
  Analysis b{MakeDesign({2}, {}, 2)};
  EXPECT_EQ(FatalLines(b, " 1 2 2\n 1 2\n 3 4\n 5 6\n"),
            std::vector<std::string>{
                "t.RPT:5: the file ends inside subject 2: it has 1 of its 2 data lines."});
  Analysis c{MakeDesign({2}, {}, 2)};
  EXPECT_EQ(FatalLines(c, " 1 2 2\n 1 2\n 3 x\n"),
            std::vector<std::string>{"t.RPT:3: expected a data value (a number), found \"x\"."});
}

TEST(Summarize, OneSubjectPerGroupHasNoErrorDf) {
  Analysis a{MakeDesign({}, {2}, 1)};
  EXPECT_EQ(
      FatalLines(a, " 2 1 1\n 1\n 2\n"),
      std::vector<std::string>{"ANOVA aborted: Encountered a term with 0 degrees of freedom!"});
}

// A value of 1E308 once gave a report of "+Inf" with status 0, and values
// of +-1E160 a NaN epsilon that reached the p-value series; a result that
// is not finite now stops the summary, naming the DV, before the negative
// sums are reported.
TEST(Summarize, ResultsThatAreNotFiniteStopTheRunNamingTheDV) {
  // 1001 subjects per group, +-1E152 in each: the error sum of squares is
  // about 2E307, its mean square 1E304, times 1000^2 under -JKN.
  std::string jkn_data = " 2 1 1\n 1e152\n -1e152\n";
  for (int i = 0; i < 500; ++i) jkn_data += " 1e152\n 1e152\n -1e152\n -1e152\n";
  struct Case {
    std::string name;
    std::vector<int32_t> within, between;
    int32_t n_dvs;
    std::string data;
    SummaryModes modes;
    std::string dv;  // the DV the message names
    std::string first_line;
  };
  const std::vector<Case> cases = {
      {"1E308 in one cell",
       {3},
       {},
       1,
       " 1 3 1\n 1e308\n 2\n 3\n 2\n 2\n 4\n",
       {},
       "DV1",
       "ANOVA aborted: for DV DV1 the sum of squares of source Mean is not a finite number "
       "(+Inf)."},
      {"+-1E160 in one condition",
       {3},
       {},
       1,
       " 1 3 1\n 1e160\n 0\n 0\n -1e160\n 0\n 0\n",
       {},
       "DV1",
       "ANOVA aborted: for DV DV1 the sum of squares of error term Ss is not a finite number "
       "(+Inf)."},
      {"the second DV alone",
       {},
       {2},
       2,
       " 2 1 2\n 1 1e200\n 2 3\n 3 4\n 4 5\n",
       {},
       "DV2",
       "ANOVA aborted: for DV DV2 the sum of squares of source Mean is not a finite number "
       "(+Inf)."},
      {"an error mean square scaled beyond the range by -JKN",
       {},
       {2},
       1,
       jkn_data,
       SummaryModes{false, true},
       "DV1",
       "ANOVA aborted: for DV DV1 the mean square of error term Ss is not a finite number "
       "(+Inf)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Analysis a{MakeDesign(c.within, c.between, c.n_dvs)};
    std::optional<Fatal> fatal = FatalFrom([&] { Analyse(a, c.data, true, c.modes); });
    ASSERT_TRUE(fatal.has_value());
    EXPECT_EQ(fatal->status, kStatusConsoleFatal);
    EXPECT_EQ(fatal->lines,
              (std::vector<std::string>{
                  c.first_line,
                  "The values of DV " + c.dv +
                      " are too large for this program's arithmetic (their squares and sums must "
                      "stay below about 1E308); rescale them, for example to other units, or "
                      "correct a mistyped value."}));
    EXPECT_EQ(a.console.err, "");
  }
}

TEST(Summarize, NegativeSumsOfSquaresAreZeroedAndReported) {
  // Groups with means 2 and 5 (NPerGroup 3). The pass sums the deviations
  // from the first value, 1, halved (1 = 0.5 * 2^1): group means 0.5 and 2,
  // whose raw source sums are 9.375 (mean) and 3.375 (groups). The raw
  // error sum is set to 1, far below them, as rounding or overflow could
  // leave it: its sum of squares comes out as 1 - 3.375 - 9.375 = -11.75,
  // that is -47 in the data's units (times 2^2).
  Analysis a{MakeDesign({}, {2}, 1)};
  Analyse(a, " 2 1 1\n 1\n 4\n 2\n 5\n 3\n 6\n", false);
  a.sums.ErrorSums(1)[1] = 1;  // effect 3
  Summarize(a.design, SourceCatalogue(a.design), a.sums, SummaryModes{}, a.console, a.results);
  EXPECT_EQ(a.results.dv[1].MeanSquare[3], 0);
  EXPECT_EQ(
      a.console.err,
      "\nNEGATIVE SUMS OF SQUARES ENCOUNTERED!\n\nThis indicates serious rounding or overflow "
      "errors.\nANOVAs For any affected DVs will be meaningless.\nNegative values will be set "
      "to 0, and computation will continue.\nAffected sources are listed below:\n\n        "
      "Number of source      Computed\nDV.     in ANOVA table.     sum of sqrs.\n"
      // DV in 2 columns, effect in 16, 15 blanks, the sum.
      " 1               3               -4.700000000000000E+001\n");
  Analysis driven{MakeDesign({}, {2}, 1)};
  Analyse(driven, " 2 1 1\n 1\n 4\n 2\n 5\n 3\n 6\n", false);
  driven.sums.ErrorSums(1)[1] = 1;
  Summarize(driven.design, SourceCatalogue(driven.design), driven.sums, SummaryModes{true, false},
            driven.console, driven.results);
  EXPECT_EQ(driven.console.err, "");
}

TEST(Summarize, ParallelProfilesGiveAnExactZeroWithoutTheNegativeSumsReport) {
  // Every subject rises by 0.1 and then 0.2: the interaction and the error
  // term of Time are 0, which raw sums of the decimals computed as
  // -1.8E-15 and reported as negative.
  Analysis a{MakeDesign({3}, {2}, 1)};
  Analyse(a,
          " 2 3 1\n 6.2\n 6.3\n 6.5\n 8.9\n 9.0\n 9.2\n 7.4\n 7.5\n 7.7\n 8.1\n 8.2\n 8.4\n"
          " 8.4\n 8.5\n 8.7\n 9.3\n 9.4\n 9.6\n");
  EXPECT_EQ(a.console.err.find("NEGATIVE"), std::string::npos) << a.console.err;
  const RealArray& ss = a.results.dv[1].SumOfSquares;
  for (int32_t t = 1; t <= a.design.NEffects; ++t) EXPECT_GE(ss[t], 0) << t;
  EXPECT_EQ(ss[4], 0);  // Time by Group
}

TEST(Summarize, ACellOfOnePointFiveBesideOneOf1E17KeepsItsMean) {
  // Whichever group comes first, and so gives the provisional value.
  for (const std::string order : {"1.5\n 1E17\n", "1E17\n 1.5\n"}) {
    Analysis a{MakeDesign({}, {2}, 1)};
    Analyse(a, " 2 1 1\n " + order + " " + order);
    const bool small_first = order[0] == '1' && order[1] == '.';
    EXPECT_EQ(a.results.dv[1].CellMeans[small_first ? 1 : 2], 1.5) << order;
    EXPECT_EQ(a.results.dv[1].CellMeans[small_first ? 2 : 1], 1e17) << order;
  }
}

}  // namespace anova
