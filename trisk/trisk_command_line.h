// The driver's command line: DataFile, optionally LogFile and OutFilesName,
// then the options "-jkn", "-debug", "-nodebug", "-results" and "-plots",
// recognised only at the end and in that order; and the file names derived
// from it.
#ifndef TRISK_TRISK_COMMAND_LINE_H_
#define TRISK_TRISK_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "base/output_set.h"

namespace anova {

struct TriskCommand {
  std::string DataFileName;       // with ".RPT" when it had no extension
  std::string LogFileName;        // with ".LGF"
  std::string ReportFileName;     // with ".FPR"
  bool DebugMode = false;         // "-debug"
  bool JknRequested = false;      // "-jkn"
  bool ResultsRequested = false;  // "-results"
  bool PlotsRequested = false;    // "-plots"
  // The output name as given (or taken from LogFile or DataFile): the
  // plots are named after it.
  std::string OutFilesName = "";
  // The output name + ".results.csv"; written only under "-results".
  std::string ResultsFileName = "";
  // The output name + ".html", the page; written only under "-plots".
  std::string PageFileName = "";
};

constexpr const char* kTriskVersion = "trisk 1.0";

// The usage text: the synopsis and how the file names are derived, then one
// line per option.
std::vector<std::string> TriskUsageLines();

// "--help" or "-h" alone asks for the usage text, "--version" alone for the
// version; anything else is a run.
enum class TriskRequest { kRun, kHelp, kVersion };
TriskRequest RequestOf(const std::vector<std::string>& args);

// Reads the arguments (without the program name). Options are whole,
// case-sensitive arguments taken from the end: "-plots", then "-results",
// then "-nodebug", then "-debug", then "-jkn"; anything else stays
// positional. Throws the usage lines with status 1 unless 1 to 3 positional
// arguments remain.
TriskCommand ParseTriskCommandLine(const std::vector<std::string>& args);

// The run's output set, with the report and, under "-results", the results
// file, under "-plots" the page; refuses (status 1) any of them, and any
// plot added later, that would replace the data or the log file.
OutputSet TriskOutputs(const TriskCommand& command, TemporaryFileHook* hook = nullptr);

// Refuses (status 1) a data, log or report file name that collides with
// the driver's work files.
void CheckWorkFileNames(const TriskCommand& command);

}  // namespace anova

#endif  // TRISK_TRISK_COMMAND_LINE_H_
