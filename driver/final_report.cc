// The final report's tables and the copied means section.
#include "driver/final_report.h"

#include <memory>

#include "driver/stop_with_message.h"
#include "driver/target_line.h"
#include "driver/work_files.h"
#include "support/number_format.h"
#include "support/means_section_format.h"
#include "support/name_field.h"
#include "support/p_marker.h"

namespace {

// Field widths of a table row, left to right.
constexpr size_t kLabelWidth = kNameFieldWidth;
constexpr int kDFWidth = 4;
constexpr int kMSWidth = 12;
constexpr int kDFEWidth = 5;
constexpr int kMSeWidth = 12;
constexpr int kFWidth = 10;
constexpr int kPWidth = 7;
constexpr int kPDecimals = 3;
// The G-G P column stays blank: the driver computes no adjusted test.
constexpr size_t kGGPWidth = 9;

using means_section_format::kMeansRunMarker;
// The means tables of an engine report begin with the first line that
// begins with this.
constexpr std::string_view kMeansTarget = means_section_format::kSectionStart;

}  // namespace

std::string ANOVARow(const ANOVALine& line) {
  std::string row = line.name;
  row += line.name.size() < kLabelWidth ? std::string(kLabelWidth - line.name.size(), ' ') : " ";
  row += IntField(line.df, kDFWidth);
  row += FixedField(line.ms, kMSWidth, MagnitudeDecimals(line.ms));
  row += IntField(line.dfe, kDFEWidth);
  row += FixedField(line.mse, kMSeWidth, MagnitudeDecimals(line.mse));
  row += FixedField(line.f, kFWidth, MagnitudeDecimals(line.f));
  row += FixedField(line.p, kPWidth, kPDecimals);
  row += std::string(kGGPWidth, ' ');
  row += PMarker(line.p);
  return row;
}

void CopyMeansSection(TextReader& means_report, TextWriter& report, const ResultDesign& design) {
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
    if (at != std::string::npos && source <= design.NExptlSources) {
      if (++dv > design.NDVs) {
        ++source;
        dv = 1;
      }
    }
    if (at != std::string::npos && source <= design.NExptlSources) {
      line.erase(at, kMeansRunMarker.size());
      line += PMarker(design.PValues(source, dv));
    }
    report.WriteLine(line);
  } while (!means_report.AtEof());
}

void WriteFPR(DriverState& state) {
  state.console.OutPart("Writing output file...");
  const ResultDesign& fd = state.FinalDesign;
  TextWriter report(state.ReportFileName);
  state.notepad.WriteNotepad(report, '\0');
  report.EndLine();
  for (int32_t k = 1; k <= fd.NDVs; ++k) {
    report.WriteLine("ANOVA For " + fd.DVNames[static_cast<size_t>(k)]);
    report.WriteLine(kANOVAHeading);
    for (int32_t j = 1; j <= fd.NExptlSources; ++j) {
      report.WriteLine(ANOVARow(fd.ComputeLine(j, k)));
    }
    report.EndLine();
  }
  {
    std::unique_ptr<TextReader> means = TextReader::OpenFile(std::string(kWorkBase) + ".FPR");
    CopyMeansSection(*means, report, fd);
  }
  report.Commit();
  state.console.Out("");
}
