// The results in the form a paper reports them ("APA lines"): per DV and
// source but the Mean, one line such as
//   F(1.88, 80.84) = 12.31, p < .001, ηp² = .22, 90% CI [.08, .35]
// with the Greenhouse-Geisser corrected df and p where the source has a
// within-subjects part of more than 1 df (the line then says so). "+R"
// writes them to OutFilesName.apa.txt, each after its DV's and source's
// names; the page can show them under its tables.
#ifndef OUTPUTS_APA_LINES_H_
#define OUTPUTS_APA_LINES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_writer.h"
#include "statistics/study_results.h"

namespace anova {

// What one line reports, as the statistics left it: NaN where a value is
// undefined (F of 0 / 0, an interval the data leave open).
struct ApaFacts {
  double df = 0;        // the source's, corrected where `corrected`
  double df_error = 0;  // its error term's, likewise
  double f = 0;         // MS / MSe, unclamped
  double p = 0;         // of f with those df
  double pes = 0;       // partial eta squared and its 90 % interval
  double pes_low = 0;
  double pes_high = 0;
  bool corrected = false;  // Greenhouse-Geisser
};

// The statistic's text: F with its df (whole, or with two decimals when
// corrected) and two decimals, "0 / 0" for no ratio and "∞" for an
// infinite one; p with three decimals and no leading zero, "< .001" below
// that; partial eta squared and its interval with two decimals and no
// leading zero, left out where undefined; " (Greenhouse-Geisser
// corrected)" where corrected.
std::string ApaStatistic(const ApaFacts& facts);

struct ApaLine {
  int32_t dv = 0;
  int32_t source = 0;
  std::string dv_name;      // in full
  std::string source_name;  // StudyResults::SourceName
  std::string statistic;    // ApaStatistic's
};

// Every DV's sources but the Mean, in the report's order; the study must
// hold the statistics beyond the table (DVResults::Further).
std::vector<ApaLine> ApaLines(const StudyResults& study);

// What the file's name adds to the output name.
inline constexpr std::string_view kApaSuffix = ".apa.txt";

// The file: a line "DV, SOURCE: STATISTIC" per ApaLine.
void WriteApaFile(TextWriter& file, const StudyResults& study);

}  // namespace anova

#endif  // OUTPUTS_APA_LINES_H_
