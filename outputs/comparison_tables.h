// The follow-up tests of "+C" and "--compare" as the report and the page
// show them: per DV, a table per family of comparisons (one factor at one
// combination of conditioning levels) and a table of the simple effects.
#ifndef OUTPUTS_COMPARISON_TABLES_H_
#define OUTPUTS_COMPARISON_TABLES_H_

#include <string>
#include <vector>

#include "base/text_writer.h"
#include "formats/comparisons_format.h"
#include "outputs/report_writer.h"
#include "outputs/study_page.h"

namespace anova {

// The report's section after the others, when follow-up tests are asked
// for: per DV "Comparisons For DV" with the error and adjustment named,
// each family under its heading, then the DV's simple effects.
void WriteComparisonSections(TextWriter& file, const ReportContext& context);

// The page's tables: one per family, each comparison also in APA form.
std::vector<PageTable> ComparisonPageTables(const StudyResults& study);

// A comparison in APA form: "t(9) = -6.21, p_holm = .002, d_z = -1.96" (p
// to three decimals without the leading zero, "< .001" below; d_z left out
// for a between-subjects factor; df to two decimals where fractional).
std::string ApaText(const ComparisonRow& row);

}  // namespace anova

#endif  // OUTPUTS_COMPARISON_TABLES_H_
