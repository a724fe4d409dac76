// The engine's command line: positional file names followed by option words
// in any letter case, the "KALVO" setting, and the four file names derived
// from the positional arguments.
#ifndef ANVEL_COMMAND_LINE_H_
#define ANVEL_COMMAND_LINE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/output_set.h"
#include "outputs/report_writer.h"
#include "outputs/table_files.h"
#include "statistics/comparisons.h"
#include "statistics/study_results.h"

namespace anova {

struct EngineOptions {
  bool DriverMode = false;          // "-TRISK": a child run of the driver
  bool JknMode = false;             // "-JKN": error-term mean squares scaled
  bool UnequalMode = false;         // "-UNEQUAL": groups of unequal size, exactly
  bool ShowAnova = true;            // "+A" / "-A"
  bool ShowMeans = true;            // "+M" / "-M"
  bool ShowContrastErrors = false;  // "+S" / "-S"
  bool ShowPropVar = false;         // "+V" / "-V"
  bool ShowEpsilon = false;         // "+E" / "-E"
  bool ShowFurther = false;         // "+T" / "-T": sphericity tests and effect sizes
  bool WriteResults = false;        // "+R" / "-R": the results file
  bool WritePlots = false;          // "+P" / "-P": plots of the means and the page
  // "--features": a run over many features that writes their tests and its
  // notes, and no report, backup, plots or page.
  bool FeaturesMode = false;
  bool FeatureClusters = false;  // "--cluster-p": the file of clusters too
  bool CompareAll = false;       // "+C" / "-C": every follow-up test
  // "--compare WHAT[;WHAT...]", every one given: the items as typed, each
  // "FACTOR" or "FACTOR|FACTOR[,FACTOR...]".
  std::vector<std::string> CompareSets;
  ComparisonError CompareError = ComparisonError::kMultivariate;  // "--error"
  PAdjustment Adjust = PAdjustment::kHolm;                        // "--adjust"

  // Follow-up tests of any kind, and simple effects among them.
  bool Compares() const { return CompareAll || !CompareSets.empty(); }
  bool SimpleEffects() const;
  // Whether the run writes the CSV files that `wanted` asks for.
  bool Writes(TableWanted wanted) const;

  ReportSections Sections() const {
    return {ShowAnova, ShowMeans, ShowContrastErrors, ShowPropVar, ShowEpsilon, ShowFurther};
  }
};

struct EngineSettings {
  // Full means layout (one block per DV) unless "KALVO" contains "B-";
  // always full in a child run of the driver.
  bool FullMeansLayout = true;
};

struct EngineFiles {
  std::string DataFileName;
  std::string LogFileName;
  std::string OutFilesName;  // as typed, without an extension added
  std::string ReportFileName;
  std::string BackupFileName;
  std::string PageFileName;  // the output name + ".html", under "+P"
  std::string LockFileName;  // the output name + ".lock", while the run lasts
  // The output name came from a CSV file's name: extensions are appended
  // even when it holds a dot.
  bool AppendExtensions = false;
  std::string ErrorFileName() const;
};

enum class CommandAction { kRun, kHelp, kVersion };

// A long-format CSV study: "--csv FILE --subject COL --dv COL[,COL...]
// [--between COL[,COL...]] [--within COL[,COL...]] [--label
// FACTOR=LETTER[,...]]".
struct CsvCommand {
  std::string file;
  std::string subject;
  std::vector<std::string> dvs;
  std::vector<std::string> between;
  std::vector<std::string> within;
  std::string write_study;  // "--write-study NAME": NAME.RPT and NAME.LGF, if given
  // "--label FACTOR=LETTER[,...]", every one given: a factor's column and
  // the letter that stands for it in the report's labels.
  std::vector<std::pair<std::string, char>> letters;
  // "--features FILE" in place of "--csv FILE": every column that no other
  // option names is a DV (a feature), from "--first-feature COL" on when
  // given (the columns before it are passed over).
  bool features = false;
  std::string first_feature;
  // "--threads N" (1 to kMaxThreads) with --features; 0: the machine's
  // cores.
  int threads = 0;
  // "--permutations N" (0: none) and "--seed S" with --features.
  int32_t permutations = 0;
  uint64_t seed = 1;
  // "--cluster-p P" (0: no clusters) and "--adjacency FILE" with
  // --permutations.
  double cluster_p = 0;
  std::string adjacency;
};

inline constexpr int32_t kMaxPermutations = 1000000;

inline constexpr int kMaxThreads = 256;

struct EngineCommand {
  CommandAction action = CommandAction::kRun;
  EngineOptions options;
  std::vector<std::string> positional;  // the first PositionalCount arguments
  std::optional<CsvCommand> csv;        // with "--csv": positional holds OutFilesName, if given
  // "--observed FACTOR[,FACTOR...]" (either route, repeatable): the factors
  // measured rather than manipulated, by their names in the log file or the
  // CSV file, each once.
  std::vector<std::string> observed;
  // "--intervals source|within|between": the plots' (and the means file's)
  // 95 % intervals.
  IntervalKind intervals = IntervalKind::kSource;
};

// The usage text: the synopsis and how the file names are derived, then one
// line per option.
std::vector<std::string> UsageLines();

// Reads the options (later words override earlier ones; an option counts
// wherever it stands, and the positional values are the first
// PositionalCount arguments). Throws the usage Fatal (status 1) when there
// are not 1 to 3 positional arguments, and refuses "-UNEQUAL" with "-JKN"
// (status 1), and a "--observed" without names, with an empty name or with
// a name twice (status 1). "--help" or "-h" alone asks for the
// usage text, "--version" alone for the version. "--compare", "--error"
// and "--adjust" take a value each, in both routes; a value --error or
// --adjust does not know, and a --compare item of the wrong form, are
// refused (status 1).
EngineCommand ParseEngineCommandLine(const std::vector<std::string>& args);

// The follow-up tests the options ask for, in the design's factors: "+C"
// gives EveryFollowUp's, then the items of "--compare" in their order. A
// factor is named as the log file or the CSV file's column names it.
// Refuses (status 1) an item that names a factor the design does not have,
// or one factor twice.
ComparisonRequest ResolveComparisons(const EngineOptions& options, const AnalysedDesign& design,
                                     const SourceCatalogue& sources);

EngineSettings InitialiseSettings(const EngineOptions& options,
                                  const std::optional<std::string>& kalvo);

// Data file: argument 1 with "RPT"; log file: argument 2 (else 1) with
// "LGF"; output name: argument 3, else the log argument as typed; report and
// backup: the output name with "FPR" and "FBK"; the page: the output name
// with ".html" appended.
EngineFiles DeriveFileNames(const std::vector<std::string>& positional);

// For a CSV study: the output name (OutFilesName, else the CSV file's name
// without its extension) and the files derived from it; the data file is
// the CSV file and there is no log file.
EngineFiles DeriveCsvFileNames(const CsvCommand& csv, const std::vector<std::string>& positional);

// The run's output set, with the report and backup and, under "+R", the
// CSV files of outputs/table_files.h, each the output name with its suffix. Refuses (status 1) any
// of them, the error file and, under
// "+P", the page that would be the data or the log file, so that no input
// file is ever replaced; the page is added after its plots, which, like a
// CSV study's classic files, are checked as the run adds them. The set is
// locked (OutputSet::Lock): a run while another writes the same outputs is
// refused (status 2). The hook, if any, is the set's (base/output_set.h).
OutputSet EngineOutputs(const EngineFiles& files, const EngineOptions& options,
                        TemporaryFileHook* hook = nullptr);

}  // namespace anova

#endif  // ANVEL_COMMAND_LINE_H_
