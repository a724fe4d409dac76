// The report as a whole, the ANOVA tables, and the shared names and decimals.
#include "outputs/report_writer.h"

#include <algorithm>
#include <cmath>

#include "outputs/anova_table.h"
#include "outputs/comparison_tables.h"
#include "outputs/p_marker.h"

namespace anova {

// Smaller means get more decimals, so that some digits still show: a grand mean of 250 takes none,
// 7.3 takes 2, -0.05 takes 4 and 0 takes 7. A NaN fails each comparison and keeps 0.
std::vector<int> ChooseDVDecimals(const AnalysedDesign& design, const MarginalMeans& means) {
  std::vector<int> decimals(static_cast<size_t>(design.NDVs) + 1, 0);
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const long double g = std::fabs(means.GrandMean(d));
    int chosen = 0;
    // The thresholds are 80-bit constants: the doubles nearest 0.0001 ...
    // 0.1 lie above them and so fall into the band the threshold opens.
    if (g < 0.0001L)
      chosen = 7;
    else if (g < 0.001L)
      chosen = 6;
    else if (g < 0.01L)
      chosen = 5;
    else if (g < 0.1L)
      chosen = 4;
    else if (g < 1)
      chosen = 3;
    else if (g < 10)
      chosen = 2;
    else if (g < 100)
      chosen = 1;
    decimals[static_cast<size_t>(d)] = chosen;
  }
  return decimals;
}

std::string TrimmedName(const std::string& name) {
  // The cut comes before the trim, so blanks that the cut leaves at the end go too, and a name
  // whose first kLabelWidth characters are blank gives an empty string.
  std::string head = name.substr(0, kLabelWidth);
  size_t last = head.find_last_not_of(' ');
  return last == std::string::npos ? "" : head.substr(0, last + 1);
}

// The size is cast to int before the subtraction, so a name longer than the column gives a
// negative number and not a huge one: 12 characters in a column of 9 give -3, raised to 1 blank,
// and the field grows to 13.
std::string RightAlignedName(const std::string& trimmed, int column) {
  return std::string(static_cast<size_t>(std::max(column - static_cast<int>(trimmed.size()), 1)),
                     ' ') +
         trimmed;
}

void WriteANOVATables(TextWriter& file, const ReportContext& context) {
  const AnalysedDesign& design = context.design;
  const AnalysisResults& results = context.results;
  const std::string heading = AnovaHeading(kAnvelAnovaLayout);
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const DVResults& r = results.dv[d];
    file.WriteLine("ANOVA For " + TrimmedName(design.DVName[d]));
    file.WriteLine(heading);
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      // The error term is itself a source, so its df and mean square come from the same arrays at
      // its own index.
      const int32_t e = context.sources.ErrorTermOf(s);
      AnovaRow row{
          context.sources[s].label, results.EffectDF[s], r.MeanSquare[s], results.EffectDF[e],
          r.MeanSquare[e],          r.FRatio[s],         r.PValue[s],     std::nullopt,
          PMarker(r.PValue[s])};
      // A positive epsilon marks a source with an adjusted test; for the others the field stays
      // empty.
      if (r.GGEpsilon[s] > 0) row.gg_p = r.GGP[s];
      file.WriteLine(AnovaRowText(kAnvelAnovaLayout, row));
    }
    file.EndLine();
  }
}

void WriteReport(TextWriter& file, const Notepad& notepad, const ReportContext& context,
                 const ReportSections& sections) {
  notepad.WriteNotepad(file, '\0');
  file.EndLine();
  if (sections.Anova) WriteANOVATables(file, context);
  if (sections.Means) WriteMeansTables(file, context);
  // With unequal groups the note takes the table's place, and ends with an empty line as a section
  // does.
  if (sections.ContrastErrors && context.Unequal()) {
    file.WriteLine("Standard errors of contrasts are not shown under -UNEQUAL: with groups of");
    file.WriteLine("unequal size each contrast has its own standard error.");
    file.EndLine();
  } else if (sections.ContrastErrors) {
    WriteContrastErrors(file, context);
  }
  if (sections.PropVar) WritePropVarTables(file, context);
  if (sections.Epsilon) WriteEpsilonTable(file, context);
  if (sections.Further) WriteFurtherStatistics(file, context);
  if (!context.Compare.sets.empty()) WriteComparisonSections(file, context);
}

}  // namespace anova
