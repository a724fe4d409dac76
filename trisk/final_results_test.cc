// The F and p of a line of the final table in its edge cases.
#include "trisk/final_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "statistics/f_tail.h"
#include "testing/catch_fatal.h"
#include "trisk/backup_results.h"
#include "trisk/driver_test_util.h"

namespace anova {

namespace {

// The study of the final table that a backup file describes: its factors,
// and its DV names as the DV lines.
StudyDesign StudyOf(const BackupResults& b) {
  StudyDesign study;
  study.analysed = b.design;
  study.dv_lines = b.dv_names;
  return study;
}

TEST(FinalResults, LinesOfTheFinalTable) {
  StringConsole console;
  Trace trace(console, false);
  auto file = TextReader::FromText(BackupText(MeansBackup()), "m.FBK");
  const BackupResults b = ReadFromFBK(*file, trace);
  const StudyDesign d = StudyOf(b);
  FinalResults r{b.SourceDF, b.SourceMS, b.ErrorDF, b.ErrorMS, RealMatrix()};
  // Sums of squares and pooled error sums, as the combination leaves them.
  r.SourceSS(1, 1) = 50;  // Mean, df 1
  r.SourceSS(2, 1) = 12;  // T, df 2
  r.SourceSS(3, 1) = 7;   // G, df 1
  r.SourceSS(4, 1) = 0;   // GT, df 2
  r.ErrorSS(1, 1) = 10;   // Ss, df 2
  r.ErrorSS(2, 1) = 0;    // T*Ss, df 4
  r.PValues = ComputeTests(d, r);

  ANOVALine line = ComputeLine(d, r, 1, 1);
  EXPECT_EQ(line.name, "Mean");
  EXPECT_EQ(line.error_term, 1);
  EXPECT_EQ(line.df, 1);
  EXPECT_EQ(line.dfe, 2);
  EXPECT_EQ(line.ms, 50);
  EXPECT_EQ(line.mse, 5);
  EXPECT_EQ(line.f, 10);
  EXPECT_DOUBLE_EQ(line.p, FUpperTail(10, 1, 2));
  EXPECT_NEAR(line.p, 1 - std::sqrt(10.0 / 12), 1e-15);  // the F(1, 2) closed form, 0.0871290708

  line = ComputeLine(d, r, 2, 1);  // positive MS over a zero error MS
  EXPECT_EQ(line.error_term, 2);
  EXPECT_EQ(line.ms, 6);
  EXPECT_EQ(line.mse, 0);
  EXPECT_EQ(line.f, 1000);
  EXPECT_LT(line.p, 1e-5);
  EXPECT_GE(line.p, 0.0);

  line = ComputeLine(d, r, 4, 1);  // both zero
  EXPECT_EQ(line.f, 0);
  EXPECT_EQ(line.p, 1);

  r.SourceDF[2] = 0;  // source 3, G, without degrees of freedom
  r.PValues = ComputeTests(d, r);
  line = ComputeLine(d, r, 3, 1);
  EXPECT_EQ(line.ms, 0);
  EXPECT_EQ(line.f, 0);
  EXPECT_EQ(line.p, 1);
}

// Groups' results whose pooled or scaled sums leave double precision stop
// the driver before its tests, naming the DV and the source.
TEST(FinalResults, ResultsThatAreNotFiniteStopTheRun) {
  StringConsole console;
  Trace trace(console, false);
  auto file = TextReader::FromText(BackupText(MeansBackup()), "m.FBK");
  const BackupResults b = ReadFromFBK(*file, trace);
  const StudyDesign d = StudyOf(b);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int32_t row;  // of SourceSS, or of ErrorSS when error is set
    bool error;
    double value;
    std::string first_line;
  };
  for (const Case& c : {
           Case{2, false, inf,
                "trisk: for DV RT the sum of squares of source T is not a finite number (+Inf)."},
           Case{1, true, inf,
                "trisk: for DV RT the pooled sum of squares of error term Ss is not a finite "
                "number (+Inf)."},
           Case{2, true, std::nan(""),
                "trisk: for DV RT the pooled sum of squares of error term T*Ss is not a finite "
                "number (NaN)."},
           // Finite sums whose quotient is not: 1E300 over a tiny error mean square.
           Case{1, true, 1e-300,
                "trisk: for DV RT the F ratio of source Mean is not a finite number (+Inf)."},
       }) {
    SCOPED_TRACE(c.first_line);
    FinalResults r{b.SourceDF, b.SourceMS, b.ErrorDF, b.ErrorMS, RealMatrix()};
    r.SourceSS(1, 1) = 1e300;
    r.ErrorSS(1, 1) = 1;
    (c.error ? r.ErrorSS : r.SourceSS)(c.row, 1) = c.value;
    std::optional<Fatal> fatal = FatalFrom([&] { RequireFiniteResults(d, r); });
    ASSERT_TRUE(fatal.has_value());
    EXPECT_EQ(fatal->status, kStatusInputError);
    EXPECT_EQ(fatal->lines,
              (std::vector<std::string>{
                  c.first_line,
                  "The values of DV RT are too large for this program's arithmetic (their "
                  "squares and sums must stay below about 1E308); rescale them, for example to "
                  "other units, or correct a mistyped value."}));
  }
  FinalResults r{b.SourceDF, b.SourceMS, b.ErrorDF, b.ErrorMS, RealMatrix()};
  RequireFiniteResults(d, r);  // finite: nothing happens
}

}  // namespace

}  // namespace anova
