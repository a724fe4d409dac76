// Proportion of the total sum of squares accounted for by each source, and
// the table of Greenhouse-Geisser epsilons of every source and DV.
#include "base/number_format.h"
#include "base/text_utils.h"
#include "outputs/report_writer.h"

namespace anova {

namespace {

// Seven characters plus the three blanks before the label make ten, the length of "PropVar:  ", so
// labels start right under "Source:".
constexpr int kPropVarWidth = 7;
constexpr int kEpsilonWidth = 8;
constexpr int kFourDecimals = 4;

}  // namespace

// Writes one table per DV, each closed by a blank line. DVs and sources are indexed from 1, and
// source 1 gets no row.
void WritePropVarTables(TextWriter& file, const ReportContext& context) {
  const AnalysedDesign& design = context.design;
  const AnalysisResults& results = context.results;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const std::vector<double>& shares = results.dv[d].PropVar;
    file.WriteLine("Proportion of variance accounted for by each source: " +
                   TrimmedName(design.DVName[d]));
    file.WriteLine("PropVar:  Source:");
    for (int32_t s = 2; s <= design.NExptlSources; ++s) {
      file.WriteLine(FixedField(shares[static_cast<size_t>(s)], kPropVarWidth, kFourDecimals) +
                     "   " + context.sources[s].label);
    }
    file.EndLine();
  }
}

// Puts all DVs side by side in one table, so the outer loop runs over sources and the inner one
// over DVs, the reverse of WritePropVarTables.
void WriteEpsilonTable(TextWriter& file, const ReportContext& context) {
  const AnalysedDesign& design = context.design;
  file.WriteLine("Greenhouse-Geisser Epsilon for each DV / Source.");
  std::string heading;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    heading += RightAlignedName(TrimmedName(design.DVName[d]), kEpsilonWidth);
  }
  file.WriteLine(heading + "  Source:");
  for (int32_t s = 2; s <= design.NExptlSources; ++s) {
    std::string row;
    for (int32_t d = 1; d <= design.NDVs; ++d) {
      const double epsilon = context.results.dv[d].GGEpsilon[s];
      // An epsilon that is not above zero prints as eight blanks, not as a number. The blanks hold
      // the column's place: if the first of two DVs has 0, the second's value still stands under
      // its own name.
      AppendColumn(row, epsilon > 0 ? FixedField(epsilon, kEpsilonWidth, kFourDecimals)
                                    : std::string(kEpsilonWidth, ' '));
    }
    file.WriteLine(row + "   " + context.sources[s].label);
  }
  file.EndLine();
}

}  // namespace anova
