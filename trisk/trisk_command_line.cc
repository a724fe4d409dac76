// Options at the end of the argument list, positional names and their
// default extensions, and the checks that keep input files safe.
#include "trisk/trisk_command_line.h"

#include <filesystem>
#include <vector>

#include "base/fatal.h"
#include "base/text_utils.h"
#include "formats/results_format.h"
#include "outputs/output_kinds.h"
#include "trisk/work_files.h"

namespace anova {

namespace {

// Turns the argument list into a TriskCommand and guards the input files it names. RequestOf has
// to be asked first, because the parser would take a lone "-h" as a data file name. The parser
// strips options from the end, fills omitted names from earlier ones and adds extensions;
// TriskOutputs and CheckWorkFileNames then work on the finished names.
constexpr int kMaxPositional = 3;

}  // namespace

OutputSet TriskOutputs(const TriskCommand& command, TemporaryFileHook* hook) {
  // The set gets both input names and the refusal message when it is made, so they are in place
  // before the first output is added.
  OutputSet outputs(
      {{"data", command.DataFileName}, {"log", command.LogFileName}},
      [](const NamedFile& output, const NamedFile& input) {
        return ReplacementRefusal("trisk", output, input);
      },
      hook);
  outputs.Add(output_kind::kReport, command.ReportFileName);
  // RunTrisk looks these outputs up by kind and takes a null result to mean that the option was
  // not given.
  if (command.ResultsRequested) outputs.Add(output_kind::kResults, command.ResultsFileName);
  if (command.PlotsRequested) outputs.Add(output_kind::kPage, command.PageFileName);
  return outputs;
}

void CheckWorkFileNames(const TriskCommand& command) {
  const std::pair<const char*, const std::string*> all[] = {{"data", &command.DataFileName},
                                                            {"log", &command.LogFileName},
                                                            {"report", &command.ReportFileName}};
  // Names are tested in the order data, log, report, and the first collision throws. The extension
  // is already on: zzqwr1t1 is tested as zzqwr1t1.RPT.
  for (const auto& [kind, name] : all) {
    if (IsWorkFileName(*name)) {
      throw ConsoleFatal({"trisk: the " + std::string(kind) + " file name " + *name +
                          " is one of trisk's work-file names (beginning with " +
                          std::string(kWorkFilePrefix) +
                          " in the current directory);"
                          " rename the file."});
    }
  }
}

// Also the error text for a wrong argument count. The test expects one line per option, starting
// with two blanks, the option and a blank.
std::vector<std::string> TriskUsageLines() {
  return {"USAGE: trisk  DataFile  [LogFile  [OutFilesName]] [-jkn] [-debug]",
          "              [-results] [-plots]",
          "              DataFile name used for LogFile & Outfiles if they are omitted.",
          "                         LogFile name used for Outfiles if it is omitted.",
          "Options, only at the end, in lower case and in this order:",
          "  -jkn      passed to the per-group runs of anvel (jackknife values)",
          "  -debug    trace every stage and keep the work files",
          "  -nodebug  accepted after -debug and ignored",
          "  -results  also write OutFilesName.results.csv, every number of the table as CSV",
          "  -plots    also write plots of the means OutFilesName.DV.SOURCE.svg and the page",
          "            OutFilesName.html with the notes, ANOVA tables and plots",
          "trisk -h or --help shows this text; trisk --version shows the version."};
}

TriskRequest RequestOf(const std::vector<std::string>& args) {
  if (args.size() != 1) return TriskRequest::kRun;
  if (args[0] == "--help" || args[0] == "-h") return TriskRequest::kHelp;
  if (args[0] == "--version") return TriskRequest::kVersion;
  return TriskRequest::kRun;
}

TriskCommand ParseTriskCommandLine(const std::vector<std::string>& args) {
  TriskCommand command;
  // n counts the arguments not yet taken. Each option is tested once, last one first, which fixes
  // their order: in "exp -debug -jkn" the "-debug" test has passed before "-jkn" is removed, so
  // "-debug" remains as the log file name.
  size_t n = args.size();
  if (n > 0 && args[n - 1] == "-plots") {
    --n;
    command.PlotsRequested = true;
  }
  if (n > 0 && args[n - 1] == "-results") {
    --n;
    command.ResultsRequested = true;
  }
  // Dropped without touching DebugMode, so "-debug -nodebug" still traces.
  if (n > 0 && args[n - 1] == "-nodebug") --n;
  if (n > 0 && args[n - 1] == "-debug") {
    --n;
    command.DebugMode = true;
  }
  if (n > 0 && args[n - 1] == "-jkn") {
    --n;
    command.JknRequested = true;
  }
  if (n < 1 || n > kMaxPositional) throw ConsoleFatal(TriskUsageLines());
  const std::string& data = args[0];
  // An omitted name falls back on the one before it, as typed. Extensions are added to the copies
  // in command, so "exp" alone gives exp.FPR, not exp.RPT.FPR.
  const std::string& log = n > 1 ? args[1] : data;
  const std::string& out = n > 2 ? args[2] : log;
  command.DataFileName = data;
  command.LogFileName = log;
  command.ReportFileName = out;
  command.OutFilesName = out;
  // Appended even when the name has an extension: out.txt gives out.txt.results.csv, while the
  // report stays out.txt.
  command.ResultsFileName = out + std::string(results_format::kSuffix);
  command.PageFileName = out + ".html";
  DefaultExtension(command.DataFileName, "RPT");
  DefaultExtension(command.LogFileName, "LGF");
  DefaultExtension(command.ReportFileName, "FPR");
  return command;
}

}  // namespace anova
