// The final report's tables and the copied means section.
#include "trisk/final_report.h"

#include <memory>

#include "formats/means_section_format.h"
#include "formats/target_line.h"
#include "outputs/p_marker.h"
#include "trisk/stop_with_message.h"
#include "trisk/work_files.h"

namespace anova {

namespace {

using means_section_format::kMeansRunMarker;
// The means tables of an engine report begin with the first line that
// begins with this.
constexpr std::string_view kMeansTarget = means_section_format::kSectionStart;

}  // namespace

AnovaRow TableRow(const ANOVALine& line) {
  // The driver computes no adjusted test: the G-G P column stays blank.
  return AnovaRow{line.name, line.df, line.ms,      line.dfe,       line.mse,
                  line.f,    line.p,  std::nullopt, PMarker(line.p)};
}

void CopyMeansSection(TextReader& means_report, TextWriter& report, const StudyDesign& study,
                      const RealMatrix& PValues) {
  const int32_t n_sources = study.analysed.NExptlSources;
  std::string found;
  if (!FindTargetLine(means_report, kMeansTarget, &found)) {
    StopWithMessage("Unable to find target string " + std::string(kMeansTarget) + " in file " +
                    means_report.name());
  }
  report.WriteLine(found);
  int32_t source = 2;
  int32_t dv = 0;
  // At least one line is read after the found one, as an empty line when
  // the found line was the last.
  do {
    std::string line = means_report.ReadLine();
    size_t at = line.find(kMeansRunMarker);
    if (at != std::string::npos && source <= n_sources) {
      if (++dv > study.NDVs()) {
        ++source;
        dv = 1;
      }
    }
    if (at != std::string::npos && source <= n_sources) {
      line.erase(at, kMeansRunMarker.size());
      line += PMarker(PValues(source, dv));
    }
    report.WriteLine(line);
  } while (!means_report.AtEof());
}

ANOVALine TableLine(const StudyDesign& study, const AnalysisResults& model, int32_t j, int32_t k) {
  const int32_t n_sources = study.analysed.NExptlSources;
  const DVResults& r = model.dv[k];
  ANOVALine line;
  line.name = SourceName(study.analysed, j);
  line.error_term = ErrorTermOf(study.analysed, j);
  const int32_t e = n_sources + line.error_term;
  line.df = model.EffectDF[j];
  line.dfe = model.EffectDF[e];
  line.ms = r.MeanSquare[j];
  line.mse = r.MeanSquare[e];
  line.f = r.FRatio[j];
  line.p = r.PValue[j];
  return line;
}

void WriteFPR(DriverState& state, TextWriter& report, const StudyDesign& study,
              const AnalysisResults& model) {
  state.console.OutPart("Writing output file...");
  state.notepad.WriteNotepad(report, '\0');
  report.EndLine();
  for (int32_t k = 1; k <= study.NDVs(); ++k) {
    report.WriteLine("ANOVA For " + DVName(study, k));
    report.WriteLine(AnovaHeading(kTriskAnovaLayout));
    for (int32_t j = 1; j <= study.analysed.NExptlSources; ++j) {
      report.WriteLine(AnovaRowText(kTriskAnovaLayout, TableRow(TableLine(study, model, j, k))));
    }
    report.EndLine();
  }
  {
    std::unique_ptr<TextReader> means = TextReader::OpenFile(state.WorkPath(kWorkBase) + ".FPR");
    RealMatrix PValues(study.analysed.NExptlSources, study.NDVs());
    for (int32_t j = 1; j <= study.analysed.NExptlSources; ++j) {
      for (int32_t k = 1; k <= study.NDVs(); ++k) PValues(j, k) = model.dv[k].PValue[j];
    }
    CopyMeansSection(*means, report, study, PValues);
  }
  report.Close();
  state.console.Out("");
}

}  // namespace anova
