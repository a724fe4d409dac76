// The engine's run order.
#include "anvel/anvel.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "anvel/command_line.h"
#include "anvel/features_run.h"
#include "anvel/observed_factors.h"
#include "base/fatal.h"
#include "base/halting.h"
#include "base/output_set.h"
#include "base/text_reader.h"
#include "base/text_utils.h"
#include "base/text_writer.h"
#include "design/csv_raw_design.h"
#include "design/design_against_data.h"
#include "design/log_reader.h"
#include "design/name_collisions.h"
#include "design/shown_names.h"
#include "design/sources.h"
#include "formats/csv_study.h"
#include "formats/data_file_reader.h"
#include "formats/data_format.h"
#include "formats/notepad.h"
#include "outputs/backup_writer.h"
#include "outputs/closing_notice.h"
#include "outputs/output_kinds.h"
#include "outputs/page_contents.h"
#include "outputs/report_writer.h"
#include "outputs/study_page.h"
#include "outputs/table_files.h"
#include "pass/subject_pass.h"
#include "pass/subject_store.h"
#include "pass/unequal_groups.h"
#include "statistics/analysis_results.h"
#include "statistics/contrast_errors.h"
#include "statistics/summary.h"

namespace anova {

namespace {

// "Subjects read from NAME: 12 (6 in each of 2 groups)." Subjects of data
// file groups that the group translation leaves out are counted apart.
std::string SubjectsReadLine(const std::string& data_name, const AnalysedDesign& design,
                             const SubjectSums& sums, bool unequal) {
  if (unequal) {
    std::string sizes;
    for (int32_t g = 1; g <= design.NGroups; ++g) {
      sizes += (g == 1                ? ""
                : g == design.NGroups ? " and "
                                      : ", ") +
               std::to_string(sums.group_sizes[static_cast<size_t>(g)]);
    }
    int64_t in_groups = 0;
    for (int32_t g = 1; g <= design.NGroups; ++g) {
      in_groups += sums.group_sizes[static_cast<size_t>(g)];
    }
    const std::string left_out = in_groups == sums.subjects
                                     ? ""
                                     : ", " + std::to_string(sums.subjects - in_groups) +
                                           " in groups that the group translation leaves out";
    return "Subjects read from " + data_name + ": " + std::to_string(sums.subjects) +
           (design.NGroups == 1 ? " (one group"
                                : " (groups of " + sizes + ", in design group order") +
           left_out + ").";
  }
  const int64_t in_groups = static_cast<int64_t>(sums.NPerGroup) * design.NGroups;
  std::string line =
      "Subjects read from " + data_name + ": " + std::to_string(sums.subjects) + " (";
  if (design.NGroups == 1) {
    line +=
        in_groups == sums.subjects ? "one group" : std::to_string(in_groups) + " in the one group";
  } else {
    line += std::to_string(sums.NPerGroup) + " in each of " + std::to_string(design.NGroups) +
            " groups";
  }
  if (in_groups != sums.subjects) {
    line += ", " + std::to_string(sums.subjects - in_groups) +
            " in groups that the group translation leaves out";
  }
  return line + ").";
}

// A note of any length as note lines wrapped at the notepad's width.
std::vector<std::string> NoteLines(const std::string& text) {
  std::vector<std::string> words;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::string> lines;
  AddWrappedNotes(lines, "*", words);
  return lines;
}

// The warning of a design group of one subject, `group` naming it, and the
// lines of its note.
std::vector<std::string> NoteGroupOfOne(const std::string& group, bool quiet, Console& console) {
  std::string text = GroupOfOneText(group);
  if (!quiet) console.Err("anvel: warning: " + ForTerminal(text));
  text[0] = UpperCase(text.substr(0, 1))[0];
  return NoteLines(text);
}

// "* Groups of unequal size: 4 7; the exact analysis (type 3), as -UNEQUAL
// gives it.", within a note line: sizes that would push the mode off the
// line are counted instead.
std::string UnequalSizesNote(const std::vector<int64_t>& group_sizes, int32_t groups) {
  const std::string mode = "; the exact analysis (type 3), as -UNEQUAL gives it.";
  std::string line = "* Groups of unequal size:";
  for (int32_t g = 1; g <= groups; ++g) {
    const std::string size = " " + std::to_string(group_sizes[static_cast<size_t>(g)]);
    const std::string more = " ... (" + std::to_string(groups) + " groups)";
    const bool last = g == groups;
    if (line.size() + size.size() + (last ? 0 : more.size()) + mode.size() >
        Notepad::kNotepadLineWidth) {
      line += more;
      break;
    }
    line += size;
  }
  return line + mode;
}

// The pass over the subjects. The data file's warnings come out whether or
// not the pass succeeds, since a line skipped as a note may be why it
// failed; then the number of subjects read. A run for the driver says
// neither: the driver speaks for the user's data file.
SubjectSums ReadSubjects(const AnalysedDesign& design, const DataHeader& header,
                         DataFileReader& subjects, bool driver_mode,
                         const std::vector<int32_t>* file_group_sizes, Console& console) {
  const auto warn = [&] {
    if (driver_mode) return;
    for (const std::string& line : subjects.Warnings()) console.Err(ForTerminal(line));
  };
  SubjectSums sums;
  try {
    sums = SubjectDataPass(design, header, subjects, file_group_sizes);
  } catch (const Fatal&) {
    warn();
    throw;
  }
  warn();
  if (!driver_mode) {
    console.Out(SubjectsReadLine(subjects.name(), design, sums, file_group_sizes != nullptr));
  }
  return sums;
}

void AnalyseAndWrite(const AnalysedDesign& design, const SourceCatalogue& sources, SubjectSums sums,
                     bool unequal, const Notepad& notepad, const EngineCommand& command,
                     const EngineFiles& files, const EngineSettings& settings, Console& console,
                     AnalysisResults& results, OutputSet& outputs, int32_t observed_factors,
                     ComparisonRequest compare,
                     std::vector<std::vector<std::string>> level_names = {});

void Run(const EngineCommand& command, const EngineFiles& files, const EngineSettings& settings,
         Console& console, OutputSet& outputs) {
  const EngineOptions& options = command.options;
  Notepad notepad(console);
  notepad.AddNote("**anvel OUTPUT FILE");
  notepad.AddNote("**");
  notepad.AddNote("**NOTES FROM INPUT DATA FILE " + files.DataFileName + ":");

  std::unique_ptr<TextReader> data =
      TextReader::OpenFile(files.DataFileName, data_format::kReadLimits);
  DataFileReader subjects(*data, DataFileReader::Rules::kEngine);
  DataHeader header = subjects.ReadHeader(notepad);
  header.GroupsMayDiffer = options.UnequalMode;
  notepad.AddNote("* Input data file has:");
  notepad.AddNote("*   " + std::to_string(header.NFileGroups) + " group(s),");
  notepad.AddNote("*   " + std::to_string(header.LinesPerSubject) + " line(s) per subject,");
  notepad.AddNote("*   " + std::to_string(header.DVsPerLine) + " DV(s) per line.");

  notepad.AddNote("**");
  notepad.AddNote("**NOTES FROM LOG FILE " + files.LogFileName + ":");
  // Warnings of the log file are shown even in a child run: they concern
  // the user's design, not the analysis.
  const AnalysedDesign design = ReadLogFile(files.LogFileName, header, notepad, console);
  const int32_t observed = ObservedFactors(design, command.observed);
  for (const std::string& line : ObservedFactorsNotes(command.observed)) notepad.AddNote(line);

  AnalysisResults results;
  Allocate(design, results);
  const DesignMismatch mismatch = CheckDesignAgainstData(design, header);
  if (!mismatch.empty()) ReportDesignMismatch(mismatch);
  // Built once the result arrays have shown that the design's counts fit.
  const SourceCatalogue sources(design);
  ComparisonRequest compare = ResolveComparisons(options, design, sources);
  // The driver warns once for all its runs of the engine.
  if (!options.DriverMode) {
    for (const std::string& line : NameCollisions(design, sources)) {
      console.Err("anvel: warning: " + ForTerminal(line));
    }
  }

  std::vector<int32_t> file_group_sizes;
  if (options.UnequalMode) {
    file_group_sizes = ReadUnequalGroupSizes(files.DataFileName, design, header);
    notepad.AddNote("**");
    notepad.AddNote("**UNEQUAL GROUP SIZES (-UNEQUAL), design groups 1 to " +
                    std::to_string(design.NGroups) + ":");
    notepad.AddNote("*" + DesignGroupSizesText(design, file_group_sizes));
    const std::vector<int64_t> sizes = DesignGroupSizes(design, file_group_sizes);
    for (int32_t g = 1; g <= design.NGroups; ++g) {
      if (sizes[static_cast<size_t>(g)] == 1) {
        for (const std::string& line :
             NoteGroupOfOne("design group " + std::to_string(g), options.DriverMode, console)) {
          notepad.AddNote(line);
        }
      }
    }
  } else {
    RefuseGroupsOfUnequalSize(files.DataFileName, header);
  }
  SubjectSums sums = ReadSubjects(design, header, subjects, options.DriverMode,
                                  options.UnequalMode ? &file_group_sizes : nullptr, console);
  data.reset();
  AnalyseAndWrite(design, sources, std::move(sums), options.UnequalMode, notepad, command, files,
                  settings, console, results, outputs, observed, std::move(compare));
}

// From the pass's sums to the files: the summary, the report, the backup
// and (when asked for) the results file, the plots and the page, put in
// place together, and the closing notice.
void AnalyseAndWrite(const AnalysedDesign& design, const SourceCatalogue& sources, SubjectSums sums,
                     bool unequal, const Notepad& notepad, const EngineCommand& command,
                     const EngineFiles& files, const EngineSettings& settings, Console& console,
                     AnalysisResults& results, OutputSet& outputs, int32_t observed_factors,
                     ComparisonRequest compare, std::vector<std::vector<std::string>> level_names) {
  const EngineOptions& options = command.options;
  Summarize(
      design, sources, std::move(sums),
      SummaryModes{.driver_mode = options.DriverMode,
                   .jkn_mode = options.JknMode,
                   .further = options.ShowFurther || options.WriteResults || options.WritePlots,
                   .unequal = unequal,
                   .observed_factors = observed_factors,
                   .covariance = options.Compares() || options.WriteResults || options.WritePlots},
      console, results);

  const MarginalMeans means(design, sources, results);
  const ReportSections sections = options.Sections();
  if (sections.ContrastErrors && !unequal) AddContrastErrors(design, sources, means, results);
  const GroupsMode mode = unequal ? GroupsMode::kExactUnequal : GroupsMode::kEqual;
  ReportContext context{{design, sources, results, means, mode, std::move(level_names)},
                        ChooseDVDecimals(design, means),
                        settings.FullMeansLayout};
  context.Compare = std::move(compare);
  context.FurtherTables = sections.Further;
  context.Intervals = command.intervals;
  // The backup file is the report's machine-readable twin, and the results
  // file its tidy one: a run that fails while writing any of them leaves
  // the older set, never one new file beside an older one of another study.
  // Files written beside them (a CSV study's classic form, the plots and
  // the page) join the set.
  TextWriter& report = outputs.Find(output_kind::kReport)->Open();
  TextWriter& backup = outputs.Find(output_kind::kBackup)->Open();
  WriteReport(report, notepad, context, sections);
  WriteBackupFile(backup, notepad, design, sources, results);
  for (const TableFile& table : TableFiles()) {
    if (Output* file = outputs.Find(table.kind)) table.write(file->Open(), context);
  }
  if (options.WritePlots) {
    const std::vector<MeansPlot> plots = MakeMeansPlots(context, files.OutFilesName);
    for (const MeansPlot& plot : plots) {
      TextWriter& picture = outputs.Add(output_kind::kPlot, plot.file_name).Open();
      picture.Write(kSvgDeclaration);
      picture.Write(plot.svg);
      // Closed until the set is put in place: a study may have hundreds.
      picture.Close();
    }
    // Checked with the report; added after its plots, as it is put in
    // place after them.
    TextWriter& page = outputs.Add(output_kind::kPage, files.PageFileName).Open();
    page.Write(StudyPageHtml(
        MakeStudyPage(context, notepad.lines(), plots, StudyName(files.OutFilesName))));
  }
  outputs.Commit();
  if (!options.DriverMode) ShowClosingNotice(console, outputs.Written(), unequal);
}

// A long-format CSV study: read once for its design, built from the columns
// found, then streamed through the same pass and summary as a data file.
void RunCsv(const EngineCommand& command, const EngineFiles& files, const EngineSettings& settings,
            Console& console, OutputSet& outputs) {
  const CsvCommand& request = *command.csv;
  CsvColumns columns{request.subject, request.dvs, request.between, request.within};
  if (request.features) {
    columns.dvs = FeatureColumns(files.DataFileName, columns, request.first_feature);
  }
  Notepad notepad(console);
  notepad.AddNote("**anvel OUTPUT FILE");
  notepad.AddNote("**");
  notepad.AddNote("**NOTES FROM CSV FILE " + files.DataFileName + ":");
  CsvDesign csv_design = ScanCsvStudy(files.DataFileName, columns);
  GiveLetters(csv_design, request.letters);
  CsvSubjectReader subjects(files.DataFileName, columns, csv_design);
  const DataHeader header = subjects.ReadHeader(notepad);
  // The notes go into the notepad together once the pass has found who was
  // left out, fitted into its room (FitNotes).
  std::vector<Note> notes = csv_design.notes;
  notes.emplace_back("**");
  notes.emplace_back("**DESIGN FROM THE CSV FILE'S COLUMNS:");
  notes.emplace_back(csv_design.design_note);
  const AnalysedDesign design = DeriveCsvDesign(csv_design, files.DataFileName + " (design)",
                                                request.features ? kFeatureLimits : DesignLimits{});
  std::vector<std::string> factor_columns = request.between;
  factor_columns.insert(factor_columns.end(), request.within.begin(), request.within.end());
  const int32_t observed = ObservedFactors(design, command.observed, factor_columns);
  for (const std::string& line : ObservedFactorsNotes(command.observed)) notes.emplace_back(line);
  AnalysisResults results;
  Allocate(design, results);
  const DesignMismatch mismatch = CheckDesignAgainstData(design, header);
  if (!mismatch.empty()) ReportDesignMismatch(mismatch);
  const SourceCatalogue sources(design);
  ComparisonRequest compare = ResolveComparisons(command.options, design, sources);
  const bool quiet = command.options.DriverMode;  // -TRISK: no warnings, as for a data file
  if (!quiet) {
    for (const std::string& line : NameCollisions(design, sources, kCsvLabelsAdvice)) {
      console.Err("anvel: warning: " + ForTerminal(line));
    }
  }
  // The permutations reuse the subjects: the pass hands a copy of each to
  // the store.
  SubjectStore store;
  StoringReader storing(subjects, header, store);
  SubjectSums sums = SubjectDataPass(
      design, header, request.permutations > 0 ? static_cast<SubjectReader&>(storing) : subjects);

  // Rows without a value are left out of their cell's mean; a cell left
  // with none leaves its subject out, named below.
  for (size_t d = 0; d < csv_design.dvs.size(); ++d) {
    if (csv_design.missing_rows[d] == 0) continue;
    const std::string text = MissingValuesText(csv_design, d, subjects.EmptiedSubjects()[d]);
    if (!quiet) console.Err("anvel: warning: " + ForTerminal(text));
    for (const std::string& line : NoteLines(text)) notes.emplace_back(line);
  }
  const std::vector<std::string>& left_out = subjects.LeftOut();
  if (!left_out.empty()) {
    constexpr size_t kNamesShown = 20;
    std::string names;
    for (size_t i = 0; i < left_out.size() && i < kNamesShown; ++i) {
      names += (i == 0 ? "" : ", ") + left_out[i];
    }
    if (left_out.size() > kNamesShown) {
      names += " and " + std::to_string(left_out.size() - kNamesShown) + " more";
    }
    const std::string head =
        std::to_string(left_out.size()) + " subject(s) left out for a missing cell:";
    // Names come from the file and may hold control characters.
    if (!quiet) console.Err("anvel: warning: " + head + " " + ForTerminal(names) + ".");
    notes.emplace_back("* " + head, left_out, "subjects", "the subjects left out", 0);
  }
  notes.emplace_back("* " + std::to_string(subjects.rows_used()) + " rows averaged into " +
                     std::to_string(sums.subjects) + " subjects x " +
                     std::to_string(header.LinesPerSubject) + " cells.");
  // Several rows per subject without a within-subjects factor, in a file
  // with columns nobody named, are most often a --within left out: its
  // rows would be averaged as trials of one cell.
  if (!quiet && request.within.empty() && subjects.rows_used() > sums.subjects &&
      !csv_design.unnamed_columns.empty()) {
    std::string unnamed;
    for (const std::string& column : csv_design.unnamed_columns) {
      unnamed += (unnamed.empty() ? "" : ", ") + column;
    }
    console.Err("anvel: warning: " + std::to_string(subjects.rows_used()) + " rows averaged into " +
                std::to_string(sums.subjects) +
                " subjects with no within-subjects factor, and the file has columns that no "
                "option names (" +
                ForTerminal(unnamed) +
                "). If one holds a within-subjects factor, name it with --within.");
  }
  // A group by its number and, where the factors have several, its levels.
  const auto group_name = [&csv_design](int32_t g) {
    const std::string levels = GroupLevelsText(csv_design, g);
    return "design group " + std::to_string(g) + (levels.empty() ? "" : " (" + levels + ")");
  };
  bool unequal = false;
  for (int32_t g = 1; g <= design.NGroups; ++g) {
    const int64_t size = sums.group_sizes[static_cast<size_t>(g)];
    if (size < 1) {
      throw ConsoleFatal({"anvel: " + group_name(g) + " of " + files.DataFileName +
                              " has no subject with every cell; nothing was "
                              "written.",
                          "Every combination of the between-subjects levels needs subjects."});
    }
    unequal |= size != sums.group_sizes[1];
  }
  if (unequal && command.options.JknMode) {
    throw ConsoleFatal(
        {"anvel: -JKN and -UNEQUAL cannot be combined; nothing was written.",
         "The CSV file's groups differ in size, which calls for the analysis of -UNEQUAL; -JKN "
         "scales every error term by (n - 1) squared for one group size n."});
  }
  if (unequal) {
    notes.emplace_back(UnequalSizesNote(sums.group_sizes, design.NGroups));
    // Groups that differ in size hold more subjects than groups: the error
    // terms keep a df, whatever a group of one lacks.
    for (int32_t g = 1; g <= design.NGroups; ++g) {
      if (sums.group_sizes[static_cast<size_t>(g)] == 1) {
        for (const std::string& line : NoteGroupOfOne(group_name(g), quiet, console)) {
          notes.emplace_back(line);
        }
      }
    }
  }
  if (!command.options.DriverMode) {
    console.Out(SubjectsReadLine(files.DataFileName, design, sums, unequal));
  }
  const FittedNotes fitted =
      FitNotes(notes, static_cast<size_t>(Notepad::kMaxNotepadLines) - notepad.lines().size());
  for (const std::string& line : fitted.lines) notepad.AddNote(line);
  if (!quiet && !fitted.shortened.empty()) {
    std::string shortened;
    for (const std::string& what : fitted.shortened) {
      shortened += (shortened.empty() ? "" : "; ") + what;
    }
    console.Err("anvel: warning: the notes take more than the notepad's " +
                std::to_string(Notepad::kMaxNotepadLines) +
                " lines; shortened in the outputs: " + ForTerminal(shortened) + ".");
  }
  // The levels' names by the design's factor numbers.
  std::vector<std::vector<std::string>> level_names(static_cast<size_t>(design.NFactors) + 1);
  for (int32_t i = 1; i <= design.NFactors; ++i) {
    // The whole name (a table shows its first 12 characters only).
    const std::string& padded = design.FactorName[i].str();
    const std::string name = padded.substr(0, padded.find_last_not_of(' ') + 1);
    for (const auto* factors : {&csv_design.between, &csv_design.within}) {
      for (const CsvFactor& factor : *factors) {
        if (DesignName(factor.name).substr(0, kMaxDesignNameLength) == name) {
          level_names[static_cast<size_t>(i)] = factor.levels;
        }
      }
    }
  }
  // The same study in the classic formats, when asked for: written before
  // the summary uses up the sums, put in place with the report.
  if (!request.write_study.empty()) {
    std::string data_name = request.write_study;
    std::string log_name = request.write_study;
    DefaultExtension(data_name, "RPT");
    DefaultExtension(log_name, "LGF");
    if (data_name == log_name) {
      throw ConsoleFatal({"anvel: --write-study " + request.write_study +
                          " would write the data and the log file under one name; give a name "
                          "without an extension; nothing was written."});
    }
    Output& classic_data = outputs.Add(output_kind::kClassicData, data_name);
    Output& classic_log = outputs.Add(output_kind::kClassicLog, log_name);
    WriteClassicStudy(subjects, csv_design, sums.group_sizes, classic_data.Open(),
                      classic_log.Open());
  }
  if (request.features) {
    AnalyseFeatures(design, sources, std::move(sums), unequal, notepad, request, store, console,
                    results, outputs);
    return;
  }
  AnalyseAndWrite(design, sources, std::move(sums), unequal, notepad, command, files, settings,
                  console, results, outputs, observed, std::move(compare), std::move(level_names));
}

}  // namespace

void RunAnvel(const std::vector<std::string>& args, const std::optional<std::string>& kalvo,
              Console& console, TemporaryFileHook* temporary_files) {
  EngineCommand command = ParseEngineCommandLine(args);
  if (command.action == CommandAction::kHelp) {
    for (const std::string& line : UsageLines()) console.Out(line);
    return;
  }
  if (command.action == CommandAction::kVersion) {
    console.Out(kAnvelVersion);
    return;
  }
  const EngineSettings settings = InitialiseSettings(command.options, kalvo);
  const EngineFiles files = command.csv ? DeriveCsvFileNames(*command.csv, command.positional)
                                        : DeriveFileNames(command.positional);
  OutputSet outputs = EngineOutputs(files, command.options, temporary_files);
  try {
    try {
      if (command.csv) {
        RunCsv(command, files, settings, console, outputs);
      } else {
        Run(command, files, settings, console, outputs);
      }
    } catch (const std::bad_alloc&) {
      RamAbort();
    }
  } catch (Fatal& fatal) {
    if (fatal.destination == FatalDestination::kErrorFile) fatal.error_file = files.ErrorFileName();
    throw;
  }
}

int AnvelMain(const std::vector<std::string>& args, const std::optional<std::string>& kalvo,
              Console& console, TemporaryFileHook* temporary_files) {
  try {
    RunAnvel(args, kalvo, console, temporary_files);
  } catch (const Fatal& fatal) {
    return ActOnFatal(fatal, "anvel", console, temporary_files);
  }
  return kStatusSuccess;
}

}  // namespace anova
