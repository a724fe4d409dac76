// The sphericity and effect-size tables ("+T"), after the epsilon table:
// per DV, Mauchly's test and the three epsilons with their p values for
// every source with an adjusted test, then the effect sizes of every source
// but the Mean.
#include <cmath>

#include "base/number_format.h"
#include "base/text_utils.h"
#include "outputs/report_writer.h"

namespace anova {

namespace {

constexpr int kColumnWidth = 9;
constexpr int kFourDecimals = 4;
constexpr int kThreeDecimals = 3;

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

}  // namespace

void WriteFurtherStatistics(TextWriter& file, const ReportContext& context) {
  const AnalysedDesign& design = context.design;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const DVResults& r = context.results.dv[d];
    const std::string dv = TrimmedName(design.DVName[d]);
    bool any_adjusted = false;
    for (int32_t s = 2; s <= design.NExptlSources; ++s) any_adjusted |= r.GGEpsilon[s] > 0;
    if (any_adjusted) {
      file.WriteLine("Sphericity For " + dv);
      file.WriteLine(
          Heading({"Mauchly W", "P", "G-G eps", "G-G P", "H-F eps", "H-F P", "L-B eps", "L-B P"}));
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
        file.WriteLine(row);
      }
      file.EndLine();
    }
    file.WriteLine("Effect sizes For " + dv);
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
}

}  // namespace anova
