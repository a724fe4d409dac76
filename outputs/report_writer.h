// The report file (".FPR"): the notepad, then the sections switched on by
// the options, in a fixed order: ANOVA tables, means tables, standard errors
// of contrasts, proportions of variance, epsilon table, sphericity and
// effect sizes. Also the trimmed
// names and decimals that every section shares; the sources' labels come
// from the design's source catalogue.
#ifndef OUTPUTS_REPORT_WRITER_H_
#define OUTPUTS_REPORT_WRITER_H_

#include <string>
#include <vector>

#include "base/text_writer.h"
#include "design/analysed_design.h"
#include "design/sources.h"
#include "formats/notepad.h"
#include "statistics/study_results.h"

namespace anova {

// What every section reads: the study's results, and how the report lays
// them out; nothing in it changes while the report is written. The means
// tables end with a legend line per factor whose levels the input names.
struct ReportContext : StudyResults {
  std::vector<int> DVDecimals;  // [1..NDVs]
  bool FullMeansLayout = true;
};

// The report's sections that the options switch on or off; the notepad
// always heads the report.
struct ReportSections {
  bool Anova = true;            // "+A" / "-A"
  bool Means = true;            // "+M" / "-M"
  bool ContrastErrors = false;  // "+S" / "-S"
  bool PropVar = false;         // "+V" / "-V"
  bool Epsilon = false;         // "+E" / "-E"
  bool Further = false;         // "+T" / "-T"
};

// A row's label column: a source's name field.
constexpr int kLabelWidth = static_cast<int>(kNameFieldWidth);

// Decimals per DV from the magnitude of its grand mean (index 0 unused).
std::vector<int> ChooseDVDecimals(const AnalysedDesign& design, const MarginalMeans& means);

// Writes the whole report to `file`; the caller commits it.
void WriteReport(TextWriter& file, const Notepad& notepad, const ReportContext& context,
                 const ReportSections& sections);

// A name's first kNameFieldWidth characters without trailing blanks.
std::string TrimmedName(const std::string& name);
// A trimmed name right-aligned in `column` characters, after at least one
// blank.
std::string RightAlignedName(const std::string& trimmed, int column);

// The sections (each ends with its empty line).
void WriteANOVATables(TextWriter& file, const ReportContext& context);
void WriteMeansTables(TextWriter& file, const ReportContext& context);
void WriteContrastErrors(TextWriter& file, const ReportContext& context);
void WritePropVarTables(TextWriter& file, const ReportContext& context);
void WriteEpsilonTable(TextWriter& file, const ReportContext& context);
void WriteFurtherStatistics(TextWriter& file, const ReportContext& context);

}  // namespace anova

#endif  // OUTPUTS_REPORT_WRITER_H_
