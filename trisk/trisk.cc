// The driver's main sequence.
#include "trisk/trisk.h"

#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fatal.h"
#include "base/halting.h"
#include "base/interrupt_cleanup.h"
#include "base/output_set.h"
#include "base/text_reader.h"
#include "base/text_utils.h"
#include "base/text_writer.h"
#include "design/log_sections.h"
#include "design/name_collisions.h"
#include "formats/log_format.h"
#include "outputs/output_kinds.h"
#include "outputs/page_contents.h"
#include "outputs/profile_plot.h"
#include "outputs/results_file.h"
#include "outputs/study_page.h"
#include "statistics/marginal_means.h"
#include "statistics/result_rows.h"
#include "statistics/study_results.h"
#include "trisk/combine.h"
#include "trisk/final_report.h"
#include "trisk/final_results.h"
#include "trisk/group_runs.h"
#include "trisk/group_sizes.h"
#include "trisk/trisk_command_line.h"
#include "trisk/work_directory.h"
#include "trisk/work_files.h"

namespace anova {

namespace {

// Passes everything on and remembers whether standard output stands in the
// middle of a line, so that a fatal message starts on a line of its own.
class LineEndingConsole : public Console {
 public:
  explicit LineEndingConsole(Console& inner) : inner_(inner) {}
  void Out(std::string_view line) override {
    inner_.Out(line);
    line_open_ = false;
  }
  void OutPart(std::string_view text) override {
    inner_.OutPart(text);
    if (!text.empty()) line_open_ = true;
  }
  void Err(std::string_view line) override { inner_.Err(line); }
  void SetColour(ConsoleColour colour) override { inner_.SetColour(colour); }
  bool KeysAvailable() const override { return inner_.KeysAvailable(); }
  int ReadKey() override { return inner_.ReadKey(); }

  void EndOpenLine() {
    if (line_open_) Out("");
  }

 private:
  Console& inner_;
  bool line_open_ = false;
};

// What the run did, said before the files it wrote: with groups of
// unequal size its numbers are not those of the exact analysis.
constexpr const char* kAnalysisLine =
    "Analysis by unweighted means: an approximation when the groups differ in size (anvel "
    "-UNEQUAL gives the exact analysis).";

// What the run put in place, in the set's order: the report, the results
// file, the page with the count of its plots.
void ShowWritten(Console& console, const std::vector<NamedFile>& written) {
  size_t plots = 0;
  for (const NamedFile& file : written) plots += file.kind == output_kind::kPlot ? 1 : 0;
  for (const NamedFile& file : written) {
    if (file.kind == output_kind::kReport) console.Out("Report written to " + file.name + ".");
    if (file.kind == output_kind::kResults) console.Out("Results written to " + file.name + ".");
    if (file.kind == output_kind::kPage) {
      console.Out("Page written to " + file.name + ", with " + std::to_string(plots) +
                  " plot file(s) (.svg).");
    }
  }
}

// Stops unless the report's directory exists; the report itself is tried
// by creating it.
void CheckReportDirectory(const std::string& report) {
  const std::filesystem::path dir = std::filesystem::path(report).parent_path();
  if (dir.empty()) return;
  std::error_code error;
  if (std::filesystem::is_directory(dir, error)) return;
  const bool exists = std::filesystem::exists(dir, error);
  throw ConsoleFatal(
      {"trisk: the directory " + dir.string() + " of the report file " + report +
       (exists ? " is not a directory" : " does not exist") + "; no group was analysed."},
      kStatusIoFailure);
}

}  // namespace

StudyDesign ReadLGFFile(DriverState& state) {
  {
    std::unique_ptr<TextReader> file =
        TextReader::OpenFile(state.LogFileName, log_format::kReadLimits);
    // The heading stays only when notes follow it.
    if (TextReader::OpenFile(state.LogFileName, log_format::kReadLimits)->ReadChar() ==
        Notepad::kNoteChar) {
      state.notepad.AddNote("*** Notepad lines from log file:");
    }
    state.notepad.ReadNotes(*file, true, true);
  }
  state.trace.Line("Reading RawDesign.");
  RawDesign raw = ReadDataSection(state.LogFileName, state.trace.Sink());
  DesignFactors data_file = CountFactors(std::move(raw.between), std::move(raw.within));
  state.trace.Line("Reading FinalDesign.");
  ReadAnalysedSection(state.LogFileName, raw, state.trace.Sink());
  DesignFactors analysed =
      CountFactors(std::move(raw.analysed_between), std::move(raw.analysed_within));
  state.trace.Line("Done reading LGFs.");
  return MakeStudyDesign(std::move(data_file), raw.by_group, std::move(raw.dv_texts),
                         std::move(analysed));
}

void RunTrisk(const std::vector<std::string>& args, Console& console, EngineRunner& runner) {
  switch (RequestOf(args)) {
    case TriskRequest::kHelp:
      for (const std::string& line : TriskUsageLines()) console.Out(line);
      return;
    case TriskRequest::kVersion:
      console.Out(kTriskVersion);
      return;
    case TriskRequest::kRun:
      break;
  }
  const TriskCommand command = ParseTriskCommandLine(args);
  // The outputs are kept from replacing an input before anything is read;
  // the interrupt handler removes their temporary files.
  interrupt_cleanup::OutputFiles temporary_files;
  OutputSet outputs = TriskOutputs(command, &temporary_files);
  CheckWorkFileNames(command);
  DriverState state(console, command, runner);
  const Trace& trace = state.trace;

  const StudyDesign study = ReadLGFFile(state);
  trace.Line("Passed ReadLGFFile;");
  // Once for the whole run: the engine's runs under -trisk stay quiet.
  for (const std::string& line : NameCollisions(study)) {
    console.Err("trisk: warning: " + ForTerminal(line));
  }
  // The final table's results as every output reads them, filled once the
  // groups are combined; the design is known now, and with it the plots'
  // names.
  const AnalysedDesign final_design = FinalAnalysedDesign(study, state.LogFileName);
  const SourceCatalogue final_sources(final_design);
  AnalysisResults model;
  const MarginalMeans final_means(final_design, final_sources, model);
  const StudyResults final_study{
      final_design, final_sources, model, final_means, GroupsMode::kUnweightedMeans, {}, true};
  // In the order of MakeMeansPlots.
  std::vector<Output*> plot_outputs;
  if (command.PlotsRequested) {
    for (const std::string& name : MeansPlotFileNames(final_study, command.OutFilesName)) {
      plot_outputs.push_back(&outputs.Add(output_kind::kPlot, name));
    }
  }
  if (trace.DebugMode()) {
    trace.Lines(DataSectionLines(study.data_file.between, study.by_group, study.data_file.within,
                                 study.dv_lines));
    trace.Lines(AnalysedSectionLines(study.analysed.between, study.analysed.within));
  }
  const std::vector<int32_t> RawGroupSizes = ReadSizes(state.DataFileName, study.data_file.NGroups);
  trace.Line("Passed ReadSizes;");
  const std::vector<int32_t> GroupSizes = FinalGroupSizes(study, RawGroupSizes, trace);
  const double NHarmonic = ComputeNHarmonic(GroupSizes, trace);
  trace.Line("Passed ComputeNHarmonic;");
  // What would otherwise stop the run only after engine runs is found here,
  // before the first.
  CheckGroupsCanBeAnalysed(GroupSizes, state.DataFileName);
  CheckReportDirectory(state.ReportFileName);
  // Under their temporary names from before the first engine run (their
  // creation shows that they can be written) until the whole run has
  // succeeded; the plots join them at the end.
  TextWriter& report = outputs.Find(output_kind::kReport)->Open();
  Output* results_file = outputs.Find(output_kind::kResults);
  if (results_file != nullptr) results_file->Open();
  Output* page = outputs.Find(output_kind::kPage);
  if (page != nullptr) page->Open();
  WorkDirectory work_dir(console, state.DebugMode);
  state.WorkDir = work_dir.path() + "/";
  trace.Line("Work directory " + work_dir.path() + " (kept by -debug)");
  const std::string SmallLGFName = WriteSmallLGFFile(study, trace, state.WorkDir);
  trace.Line("Passed WriteSmallLGFFile;");
  IndivGrpANOVAs(state, study, RawGroupSizes, SmallLGFName);
  // Every group has run, so the data file held exactly the subjects that
  // its group-size block gives.
  console.Out(SubjectsReadLine(state.DataFileName, GroupSizes));
  trace.Line("Passed IndivGrpANOVAs; ");
  // The stages below make the result tables as they fill them; their sizes
  // are checked here, where the tables were once made together.
  CheckResultTables(study.analysed, study.NDVs(), trace);
  trace.Line("Passed With FinalDesign Do Allocate;");
  PooledErrors pooled = CollectIndivANOVAs(state, study);
  trace.Line("Passed CollectIndivANOVAs;");
  // The group-means run takes the cell means with the pooled errors; the
  // plots average them again.
  const RealMatrix CellMeans = command.PlotsRequested ? pooled.CellMeans : RealMatrix();
  const FinalResults results = DoGroupANOVA(state, study, std::move(pooled), NHarmonic);
  trace.Line("Passed DoGroupANOVA;");
  FillFinalResults(study, results, CellMeans, GroupSizes, final_design, model);
  WriteFPR(state, report, study, model);
  trace.Line("Passed WriteFPR;");
  if (results_file != nullptr) WriteResultsFile(results_file->writer(), ResultRows(final_study));
  if (page != nullptr) {
    const std::vector<MeansPlot> plots = MakeMeansPlots(final_study, command.OutFilesName);
    for (size_t i = 0; i < plots.size(); ++i) {
      TextWriter& picture = plot_outputs.at(i)->Open();
      picture.Write(kSvgDeclaration);
      picture.Write(plots[i].svg);
      // Closed until the set is put in place: a study may have hundreds.
      picture.Close();
    }
    // The report's notes do not name the files read; the page, titled by
    // the study's name, does.
    std::vector<std::string> notes = {"*** Data file " + state.DataFileName + ", log file " +
                                      state.LogFileName};
    const std::vector<std::string>& report_notes = state.notepad.lines();
    notes.insert(notes.end(), report_notes.begin(), report_notes.end());
    page->writer().Write(
        StudyPageHtml(MakeStudyPage(final_study, notes, plots, StudyName(command.OutFilesName))));
  }
  if (!state.DebugMode) CleanUpWorkFiles(console, work_dir, SmallLGFName, study.analysed.NGroups);
  outputs.Commit();
  TraceDesignRelease(trace);
  console.Out(kAnalysisLine);
  ShowWritten(console, outputs.Written());
  console.Out("trisk ended normally.");
}

int TriskMain(const std::vector<std::string>& args, Console& console, EngineRunner& runner) {
  LineEndingConsole lines(console);
  try {
    try {
      RunTrisk(args, lines, runner);
    } catch (const std::bad_alloc&) {
      HaltWithCode1("not enough RAM available.");
    }
  } catch (const Fatal& fatal) {
    lines.EndOpenLine();
    return ActOnFatal(fatal, "trisk", lines);
  } catch (...) {
    // Caught only so that the stack unwinds and the work directory goes
    // before the program ends on an unexpected exception.
    throw;
  }
  return kStatusSuccess;
}

}  // namespace anova
