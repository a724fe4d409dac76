// The fuzz targets.
#include "fuzz/harnesses.h"

#include <filesystem>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/text_writer.h"
#include "design/design_against_data.h"
#include "design/log_reader.h"
#include "formats/backup_reader.h"
#include "formats/data_file_reader.h"
#include "formats/notepad.h"
#include "outputs/backup_writer.h"
#include "outputs/report_writer.h"
#include "pass/subject_pass.h"
#include "statistics/analysis_results.h"
#include "statistics/contrast_errors.h"
#include "statistics/summary.h"

namespace anova {

namespace {

// Work the fuzzer may ask for in one input: the summary costs about
// NExptlSources * NCells per DV, and a design of 14 factors would make each
// input take seconds without finding anything new.
constexpr int64_t kMaxSummaryWork = 1 << 20;

std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace

int FuzzLogReader(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  DataHeader header;
  header.NFileGroups = 1 + data[0] % 8;
  header.LinesPerSubject = 1 + data[1] % 6;
  header.DVsPerLine = 1 + data[2] % 4;
  StringConsole console;
  Notepad notepad(console);
  try {
    ReadLogText(Text(data + 3, size - 3), "fuzz.LGF", header, notepad, console);
  } catch (const Fatal&) {
  }
  return 0;
}

int FuzzDataReader(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const DataFileReader::Rules rules =
      data[0] % 2 == 0 ? DataFileReader::Rules::kEngine : DataFileReader::Rules::kDriver;
  const bool labels = data[0] / 2 % 2 == 1;
  StringConsole console;
  Notepad notepad(console);
  try {
    auto file = TextReader::FromText(Text(data + 1, size - 1), "fuzz.RPT");
    DataFileReader reader(*file, rules);
    const DataHeader header = reader.ReadHeader(notepad);
    // The driver's rules leave the counts unchecked; its caller refuses
    // counts that do not fit its design, so that no subject is this large.
    const int64_t per_subject = static_cast<int64_t>(header.LinesPerSubject) * header.DVsPerLine;
    if (header.LinesPerSubject < 1 || header.DVsPerLine < 1 ||
        per_subject > data_format::kMaxHeaderCount) {
      return 0;
    }
    std::vector<double> values(static_cast<size_t>(per_subject));
    std::string label;
    // Each subject takes at least one line, so the loop ends with the input.
    while (reader.NextSubject(values.data(), labels ? &label : nullptr).outcome ==
           SubjectRead::Outcome::kComplete) {
    }
    reader.SkipToDataLine();
  } catch (const Fatal&) {
  }
  return 0;
}

int FuzzDataPass(const uint8_t* data, size_t size) {
  const std::string input = Text(data, size);
  const size_t split = input.find('\0');
  if (split == std::string::npos) return 0;
  StringConsole console;
  Notepad notepad(console);
  try {
    auto file = TextReader::FromText(input.substr(split + 1), "fuzz.RPT");
    DataFileReader subjects(*file, DataFileReader::Rules::kEngine);
    const DataHeader header = subjects.ReadHeader(notepad);
    const AnalysedDesign design =
        ReadLogText(input.substr(0, split), "fuzz.LGF", header, notepad, console);
    if (static_cast<int64_t>(design.NExptlSources) * design.NCells * design.NDVs > kMaxSummaryWork)
      return 0;
    AnalysisResults results;
    Allocate(design, results);
    if (!CheckDesignAgainstData(design, header).empty()) return 0;
    const SourceCatalogue sources(design);
    Summarize(design, sources, SubjectDataPass(design, header, subjects), SummaryModes{}, console,
              results);
    // Every report section and the backup file, so that odd designs reach
    // the writers too.
    const MarginalMeans means(design, sources, results);
    AddContrastErrors(design, sources, means, results);
    ReportContext context{{design, sources, results, means}, ChooseDVDecimals(design, means), true};
    ReportSections all;
    all.ContrastErrors = all.PropVar = all.Epsilon = true;
    const std::string out = std::filesystem::temp_directory_path() / "anova_fuzz";
    TextWriter report(out + ".FPR");
    TextWriter backup(out + ".FBK");
    WriteReport(report, notepad, context, all);
    WriteBackupFile(backup, notepad, design, sources, results);
    TextWriter::CommitTogether({&report, &backup});
  } catch (const Fatal&) {
  }
  return 0;
}

int FuzzBackupReader(const uint8_t* data, size_t size) {
  try {
    auto file = TextReader::FromText(Text(data, size), "fuzz.FBK");
    ReadBackup(*file);
  } catch (const Fatal&) {
  }
  return 0;
}

}  // namespace anova
