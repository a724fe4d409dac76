// The tables of the statistics beyond the ANOVA table ("+T"), after the
// epsilon table: per DV, Mauchly's test, the three epsilons with their p
// values and the df of the source and its error term as the
// Greenhouse-Geisser and Huynh-Feldt tests adjust them, for every source
// with an adjusted test, the multivariate tests
// of every source with a within-subjects factor, then the effect sizes of
// every source but the Mean.
#include <cmath>
#include <string_view>

#include "base/number_format.h"
#include "base/text_utils.h"
#include "formats/multivariate_format.h"
#include "outputs/report_writer.h"

namespace anova {

namespace {

constexpr int kColumnWidth = 9;
constexpr int kFourDecimals = 4;
constexpr int kThreeDecimals = 3;
constexpr int kTwoDecimals = 2;

// A column of the table: blank where the value does not apply.
void AppendValue(std::string& row, double value, int decimals) {
  AppendColumn(row, std::isfinite(value) ? FixedField(value, kColumnWidth, decimals)
                                         : std::string(kColumnWidth, ' '));
}

std::string Heading(std::initializer_list<const char*> names) {
  std::string heading = "Source      ";
  for (const char* name : names) heading += RightAlignedName(name, kColumnWidth);
  return heading;
}

// The multivariate table's test names stand left-aligned in a column of
// the longest name's width after the source's label.
constexpr size_t kTestNameWidth = 16;

std::string LeftAligned(std::string_view text, size_t width) {
  std::string field(text);
  if (field.size() < width) field.append(width - field.size(), ' ');
  return field;
}

// A df of an F approximation: whole, or with two decimals where the
// approximation makes it fractional (Wilks' lambda); blank where none.
void AppendDF(std::string& row, double df) {
  if (!std::isfinite(df)) {
    AppendColumn(row, std::string(kColumnWidth, ' '));
  } else if (df == std::floor(df)) {
    AppendColumn(row, FixedField(df, kColumnWidth, 0));
  } else {
    AppendColumn(row, FixedField(df, kColumnWidth, 2));
  }
}

// Per source with a within-subjects factor its four tests, the source's
// label on the first.
void WriteMultivariateTests(TextWriter& file, const ReportContext& context, int32_t d) {
  const AnalysedDesign& design = context.design;
  if (design.NWithinFactors == 0) return;
  const DVResults& r = context.results.dv[d];
  file.WriteLine("Multivariate tests For " + TrimmedName(design.DVName[d]));
  std::string heading = "Source      " + LeftAligned("Test", kTestNameWidth);
  for (const char* name : {"Value", "F", "df1", "df2", "P"}) {
    heading += RightAlignedName(name, kColumnWidth);
  }
  file.WriteLine(heading);
  for (int32_t s = 2; s <= design.NExptlSources; ++s) {
    const Source& source = context.sources[s];
    if (!source.has_within) continue;
    const MultivariateTests& tests = r.Further[static_cast<size_t>(s)].Multivariate;
    for (int i = 0; i < kMultivariateStatistics; ++i) {
      const MultivariateTest& test = tests[static_cast<size_t>(i)];
      std::string row = i == 0 ? source.label : std::string(source.label.size(), ' ');
      row += LeftAligned(multivariate_format::kTestNames[i], kTestNameWidth);
      AppendValue(row, test.Value, kFourDecimals);
      AppendValue(row, test.F, kFourDecimals);
      AppendDF(row, test.DF1);
      AppendDF(row, test.DF2);
      AppendValue(row, test.P, kThreeDecimals);
      // A test the data leave undefined is its label and name alone.
      row.erase(row.find_last_not_of(' ') + 1);
      file.WriteLine(row);
    }
  }
  file.EndLine();
}

// Mauchly's test, the three epsilons with their p values and the df of the
// Greenhouse-Geisser and Huynh-Feldt tests, for every source with an
// adjusted test; nothing when none has one.
void WriteSphericity(TextWriter& file, const ReportContext& context, int32_t d) {
  const AnalysedDesign& design = context.design;
  const DVResults& r = context.results.dv[d];
  bool any_adjusted = false;
  for (int32_t s = 2; s <= design.NExptlSources; ++s) any_adjusted |= r.GGEpsilon[s] > 0;
  if (!any_adjusted) return;
  file.WriteLine("Sphericity For " + TrimmedName(design.DVName[d]));
  file.WriteLine(Heading({"Mauchly W", "P", "G-G eps", "G-G P", "H-F eps", "H-F P", "L-B eps",
                          "L-B P", "G-G df", "G-G dfe", "H-F df", "H-F dfe"}));
  for (int32_t s = 2; s <= design.NExptlSources; ++s) {
    if (!(r.GGEpsilon[s] > 0)) continue;
    const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
    std::string row = context.sources[s].label;
    AppendValue(row, x.MauchlyW, kFourDecimals);
    AppendValue(row, x.MauchlyP, kThreeDecimals);
    AppendValue(row, r.GGEpsilon[s], kFourDecimals);
    AppendValue(row, x.GGP, kThreeDecimals);
    AppendValue(row, x.HFEpsilon, kFourDecimals);
    AppendValue(row, x.HFP, kThreeDecimals);
    AppendValue(row, x.LBEpsilon, kFourDecimals);
    AppendValue(row, x.LBP, kThreeDecimals);
    AppendValue(row, x.GGDF, kTwoDecimals);
    AppendValue(row, x.GGErrorDF, kTwoDecimals);
    AppendValue(row, x.HFDF, kTwoDecimals);
    AppendValue(row, x.HFErrorDF, kTwoDecimals);
    // Nothing after the last column that applies.
    row.erase(row.find_last_not_of(' ') + 1);
    file.WriteLine(row);
  }
  file.EndLine();
}

// Partial eta squared with its interval and generalized eta squared, for
// every source but the Mean.
void WriteEffectSizes(TextWriter& file, const ReportContext& context, int32_t d) {
  const AnalysedDesign& design = context.design;
  const DVResults& r = context.results.dv[d];
  file.WriteLine("Effect sizes For " + TrimmedName(design.DVName[d]));
  file.WriteLine(Heading({"pEta2", "90% CI", "", "gEta2"}));
  for (int32_t s = 2; s <= design.NExptlSources; ++s) {
    const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
    std::string row = context.sources[s].label;
    AppendValue(row, x.PartialEta2, kFourDecimals);
    AppendValue(row, x.PartialEta2Low, kFourDecimals);
    AppendValue(row, x.PartialEta2High, kFourDecimals);
    AppendValue(row, x.GeneralizedEta2, kFourDecimals);
    file.WriteLine(row);
  }
  file.EndLine();
}

// The tables of one DV in the order they stand: a new table of "+T" is a
// writer above and one entry here. Each writes nothing where it does not
// apply, and ends with its empty line.
using DVTableWriter = void (*)(TextWriter& file, const ReportContext& context, int32_t d);
constexpr DVTableWriter kFurtherTables[] = {WriteSphericity, WriteMultivariateTests,
                                            WriteEffectSizes};

}  // namespace

void WriteFurtherStatistics(TextWriter& file, const ReportContext& context) {
  for (int32_t d = 1; d <= context.design.NDVs; ++d) {
    for (DVTableWriter write : kFurtherTables) write(file, context, d);
  }
}

}  // namespace anova
