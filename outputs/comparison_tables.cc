// The follow-up tests in the report and on the page.
#include "outputs/comparison_tables.h"

#include <cmath>
#include <cstdio>

#include "base/number_format.h"
#include "base/text_utils.h"
#include "formats/results_format.h"
#include "outputs/figure_numbers.h"
#include "statistics/comparisons.h"

namespace anova {

namespace {

// The width of each numeric column. AppendNumber spells out its infinities padded to nine
// characters, so those two literals must change along with this value.
constexpr int kColumnWidth = 9;
// The width of the column of levels, counting at least one blank at its end: longer texts are cut
// to 19 characters.
constexpr size_t kLevelsWidth = 20;

// The rows of one family: a factor at one combination of levels of one DV.
struct Family {
  // A half-open range of indices into the comparison rows: `first` is the family's first row and
  // `end` is one past its last.
  size_t first = 0;
  size_t end = 0;
};

// Each row is compared only with the one before it, so the rows of a family must be adjacent. Rows
// for factors A, A, B of one DV with equal `at` give {0, 2} and {2, 3}; a family split by other
// rows would come out as two. No rows give no families.
std::vector<Family> Families(const std::vector<ComparisonRow>& rows) {
  std::vector<Family> families;
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool same = i > 0 && rows[i].dv == rows[i - 1].dv &&
                      rows[i].factor == rows[i - 1].factor && rows[i].at == rows[i - 1].at;
    if (same) {
      families.back().end = i + 1;
    } else {
      families.push_back({i, i + 1});
    }
  }
  return families;
}

// An empty `at` means that the comparison is not tied to levels of other factors.
std::string FamilyHeading(const ComparisonRow& row) {
  return row.at.empty() ? row.factor + ", averaged over the other factors"
                        : row.factor + " at " + row.at;
}

// "multivariate error (each contrast's own variance), p adjusted by holm".
std::string ErrorText(const ComparisonRequest& request) {
  const std::string error = request.error == ComparisonError::kPooled
                                ? "pooled error (the ANOVA's error terms)"
                                : "multivariate error (each contrast's own variance)";
  return error + ", p adjusted by " + std::string(AdjustmentName(request.adjust));
}

// A NaN fills its column with blanks, so that the columns after it stay aligned; the callers strip
// the blanks this leaves at the end of a row.
void AppendNumber(std::string& row, double value, int decimals) {
  AppendColumn(row, std::isnan(value)   ? std::string(kColumnWidth, ' ')
                    : std::isinf(value) ? std::string(value > 0 ? "      Inf" : "     -Inf")
                                        : FixedField(value, kColumnWidth, decimals));
}

// Whole df need no decimals, fractional ones get two: 9 gives 0 and 10.53 gives 2. Infinity equals
// its own floor and so gives 0, which ApaText has to allow for.
int DFDecimals(double df) { return df == std::floor(df) ? 0 : 2; }

// The result is always kLevelsWidth characters long. A text of 25 characters is cut to 19 and
// padded with one blank, so that it cannot run into the estimate.
std::string LevelsText(const ComparisonRow& row) {
  std::string text = row.level_a + " - " + row.level_b;
  if (text.size() >= kLevelsWidth) text = text.substr(0, kLevelsWidth - 1);
  text.append(kLevelsWidth - text.size(), ' ');
  return text;
}

// "= .002", "< .001", "= 1.000"; empty for NaN.
std::string ApaP(double p) {
  if (std::isnan(p)) return "";
  // The limit is tested before rounding: 0.0009996 is "< .001" although it would round to 0.001,
  // while 0.001 itself gives "= .001".
  if (p < 0.001) return "< .001";
  char text[16];
  std::snprintf(text, sizeof text, "%.3f", p);
  std::string shown = text;
  // Only a leading "0." loses its zero: "0.069" becomes ".069", and "1.000" stays whole.
  if (shown.rfind("0.", 0) == 0) shown.erase(0, 1);
  return "= " + shown;
}

// x to two decimals; "Inf", "-Inf" or "NaN" where it is not finite.
std::string Fixed2(double x) {
  if (!std::isfinite(x)) return std::isnan(x) ? "NaN" : column_table::Number(x);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

}  // namespace

std::string ApaText(const ComparisonRow& row) {
  // The finite test has to come first: DFDecimals is 0 for infinity as well, and converting an
  // infinite double to an integer is undefined. Fixed2 takes the fractional and non-finite df.
  const std::string df = std::isfinite(row.df) && DFDecimals(row.df) == 0
                             ? std::to_string(static_cast<int64_t>(row.df))
                             : Fixed2(row.df);
  // The adjustment's name becomes the suffix, as in "p_holm"; with no adjustment the symbol is a
  // bare "p".
  const std::string p = row.adjust == AdjustmentName(PAdjustment::kNone) ? "p" : "p_" + row.adjust;
  std::string text = "t(" + df + ") = " + Fixed2(row.t) + ", " + p + " " + ApaP(row.p_adj);
  if (!std::isnan(row.d_z)) text += ", d_z = " + Fixed2(row.d_z);
  return text;
}

// Makes the tests once, then goes through the DVs in the design's order, writing each one's
// families and then its simple effects.
void WriteComparisonSections(TextWriter& file, const ReportContext& context) {
  const FollowUpTests tests = MakeFollowUpTests(context);
  const AnalysedDesign& design = context.design;
  const std::vector<Family> families = Families(tests.comparisons);
  // Two cursors that run on across the DVs and never go back. Both lists must hold their rows in
  // the design's order of DVs, since a row of another DV stops the cursor until that DV's turn
  // comes.
  size_t next_family = 0, next_simple = 0;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    // The form of the name that the rows' `dv` is matched against; the headings use the trimmed
    // name instead.
    const std::string dv = results_format::FullName(design.DVName[d].str());
    const int decimals = context.DVDecimals[static_cast<size_t>(d)];
    file.WriteLine("Comparisons For " + TrimmedName(design.DVName[d]));
    file.WriteLine("* " + ErrorText(context.Compare) + ".");
    bool tukey_within = false;
    for (; next_family < families.size() && tests.comparisons[families[next_family].first].dv == dv;
         ++next_family) {
      const Family& family = families[next_family];
      const ComparisonRow& head = tests.comparisons[family.first];
      file.WriteLine(FamilyHeading(head));
      std::string heading = std::string(kLevelsWidth, ' ');
      // Overwrites the first six blanks rather than inserting, which keeps the heading as wide as
      // the column that LevelsText fills.
      heading.replace(0, 6, "Levels");
      for (const char* name : {"Estimate", "SE", "df", "t", "P", "P adj", "d_z"}) {
        heading += RightAlignedName(name, kColumnWidth);
      }
      file.WriteLine(heading);
      for (size_t i = family.first; i < family.end; ++i) {
        const ComparisonRow& row = tests.comparisons[i];
        std::string line = LevelsText(row);
        AppendNumber(line, row.estimate, decimals);
        // The standard error gets one decimal more than the estimate it belongs to.
        AppendNumber(line, row.se, decimals + 1);
        AppendNumber(line, row.df, DFDecimals(row.df));
        AppendNumber(line, row.t, 2);
        AppendNumber(line, row.p, 3);
        AppendNumber(line, row.p_adj, 3);
        AppendNumber(line, row.d_z, 2);
        line.erase(line.find_last_not_of(' ') + 1);
        file.WriteLine(line);
        // A d_z that is not NaN marks a within-subjects factor, so a single such row under Tukey's
        // adjustment is enough to bring the note below this DV's tables.
        tukey_within |= context.Compare.adjust == PAdjustment::kTukey && !std::isnan(row.d_z);
      }
      file.EndLine();
    }
    if (tukey_within) {
      file.WriteLine("* Tukey's adjustment of within-subjects levels assumes that their");
      file.WriteLine("  differences have equal variances.");
      file.EndLine();
    }
    // Tested before the heading is written, so that a DV without simple effects gets no empty
    // table.
    if (next_simple < tests.simple.size() && tests.simple[next_simple].dv == dv) {
      file.WriteLine("Simple effects For " + TrimmedName(design.DVName[d]));
      std::string heading = "Factor      " + std::string(kLevelsWidth, ' ');
      heading.replace(12, 2, "At");
      for (const char* name : {"df1", "df2", "F", "P"}) {
        heading += RightAlignedName(name, kColumnWidth);
      }
      file.WriteLine(heading);
      for (; next_simple < tests.simple.size() && tests.simple[next_simple].dv == dv;
           ++next_simple) {
        const SimpleEffectRow& row = tests.simple[next_simple];
        // The factor is cut to 11 characters and padded to 12, which is where the heading places
        // "At"; the length therefore never exceeds 12 and the subtraction below cannot wrap
        // around.
        std::string line = row.factor.substr(0, 11);
        line.append(12 - line.size(), ' ');
        std::string at = row.at.substr(0, kLevelsWidth - 1);
        line += at + std::string(kLevelsWidth - at.size(), ' ');
        AppendNumber(line, row.df, 0);
        AppendNumber(line, row.df_error, DFDecimals(row.df_error));
        AppendNumber(line, row.f, 3);
        AppendNumber(line, row.p, 3);
        line.erase(line.find_last_not_of(' ') + 1);
        file.WriteLine(line);
      }
      file.EndLine();
    }
  }
}

// Uses the same families and headings as the report, but lets the APA text carry t, df, the
// adjusted p and d_z instead of giving them columns.
std::vector<PageTable> ComparisonPageTables(const StudyResults& study) {
  const FollowUpTests tests = MakeFollowUpTests(study);
  const auto number = [](double x, int digits) {
    return std::isnan(x) ? std::string() : SignificantText(x, digits);
  };
  std::vector<PageTable> tables;
  for (const Family& family : Families(tests.comparisons)) {
    const ComparisonRow& head = tests.comparisons[family.first];
    // The reference holds only until the next emplace_back, which may move the tables; each table
    // is filled completely before that.
    PageTable& table = tables.emplace_back();
    table.caption =
        "Comparisons for " + head.dv + ": " + FamilyHeading(head) + "; " + ErrorText(study.Compare);
    table.header = {"Levels", "Estimate", "SE", "95 % CI", "APA"};
    for (size_t i = family.first; i < family.end; ++i) {
      const ComparisonRow& row = tests.comparisons[i];
      // The levels are joined by a true minus sign (U+2212) and are not cut, unlike in the
      // report's fixed columns.
      table.rows.push_back(
          {row.level_a + " \u2212 " + row.level_b, number(row.estimate, 5), number(row.se, 5),
           "[" + number(row.ci_low, 4) + ", " + number(row.ci_high, 4) + "]", ApaText(row)});
    }
  }
  return tables;
}

}  // namespace anova
