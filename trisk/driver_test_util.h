// Helpers for the driver's tests: text files as lines, log and data files
// built from their parts, an engine runner that stands in for anvel, and
// the backup files of engine runs.
#ifndef TRISK_DRIVER_TEST_UTIL_H_
#define TRISK_DRIVER_TEST_UTIL_H_

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/number_format.h"
#include "formats/backup_format.h"
#include "testing/test_files.h"
#include "trisk/engine_runner.h"
#include "trisk/work_directory.h"
#include "trisk/work_files.h"

namespace anova {

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// What a run of trisk may leave in `dir` and must not: its work directory,
// a work file of the fixed names or a temporary file.
inline std::vector<std::string> LeftOvers(const std::string& dir = ".") {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(kWorkDirectoryPrefix) || name.starts_with(kWorkFilePrefix) ||
        name.ends_with(".tmp~")) {
      names.push_back(name);
    }
  }
  return names;
}

// The work directories in the current directory.
inline std::vector<std::string> WorkDirectories() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(kWorkDirectoryPrefix) && entry.is_directory()) names.push_back(name);
  }
  return names;
}

// Joins lines, each ended with "\n" (or "\r\n" with crlf).
inline std::string Lines(const std::vector<std::string>& lines, bool crlf = false) {
  std::string text;
  for (const std::string& line : lines) text += line + (crlf ? "\r\n" : "\n");
  return text;
}

// The whole file's lines, without their CR LF line ends.
inline std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::stringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Stands in for anvel: records every argument list, and on each run calls
// `on_run` (which may write the files a run would leave) and returns
// `outcome`.
class FakeEngineRunner : public EngineRunner {
 public:
  std::string Program() const override { return "fake-anvel"; }
  ChildOutcome Run(const std::vector<std::string>& args) override {
    runs.push_back(args);
    if (on_run) on_run(args);
    return outcome;
  }

  std::vector<std::vector<std::string>> runs;
  std::function<void(const std::vector<std::string>&)> on_run;
  ChildOutcome outcome{.start_error = 0, .exited = true, .exit_status = 0, .signal = 0};
};

// A log file in the current layout: the "Data File:" section with the given
// factor lines and DV lines, then the "ANOVA:" section.
inline std::vector<std::string> LogLines(const std::vector<std::string>& between_data,
                                         const std::vector<std::string>& within_data,
                                         const std::vector<std::string>& dvs,
                                         const std::vector<std::string>& between_final,
                                         const std::vector<std::string>& within_final) {
  std::vector<std::string> lines = {"Data File:",
                                    std::to_string(between_data.size()) + " Between Ss Factor(s)"};
  lines.insert(lines.end(), between_data.begin(), between_data.end());
  lines.push_back("By-Group: 0");
  lines.push_back(std::to_string(within_data.size()) + " Within Ss Factor(s)");
  lines.insert(lines.end(), within_data.begin(), within_data.end());
  lines.push_back("DVs");
  lines.insert(lines.end(), dvs.begin(), dvs.end());
  lines.push_back("ANOVA:");
  lines.push_back(std::to_string(between_final.size()) + " Between Ss Factor(s)");
  lines.insert(lines.end(), between_final.begin(), between_final.end());
  lines.push_back(std::to_string(within_final.size()) + " Within Ss Factor(s)");
  lines.insert(lines.end(), within_final.begin(), within_final.end());
  return lines;
}

// A data file with a "* Group sizes:" block: subject s (counted over the
// whole file from 1) has the label line "S<s>" and `conditions` data lines
// of `dvs` values each, value d of line c being s * 100 + c * 10 + d.
inline std::vector<std::string> DataLines(const std::vector<int>& sizes, int conditions, int dvs,
                                          int header_groups = -1) {
  std::vector<std::string> lines = {"* a study", "* Group sizes:"};
  for (int size : sizes) lines.push_back("* " + std::to_string(size));
  lines.push_back(
      " " + std::to_string(header_groups < 0 ? static_cast<int>(sizes.size()) : header_groups) +
      " " + std::to_string(conditions) + " " + std::to_string(dvs));
  int s = 0;
  for (int size : sizes) {
    for (int i = 0; i < size; ++i) {
      ++s;
      lines.push_back("S" + std::to_string(s));
      for (int c = 1; c <= conditions; ++c) {
        std::string line;
        for (int d = 1; d <= dvs; ++d) line += " " + std::to_string(s * 100 + c * 10 + d);
        lines.push_back(line);
      }
    }
  }
  return lines;
}

// The content of a backup file as the engine writes it. Factors are listed
// in the engine's order (within-subjects factors first); mean squares hold
// the sources and then the error terms.
struct FakeBackup {
  std::vector<std::string> dv_names;
  std::vector<std::string> factor_names;
  std::vector<int> levels;
  int n_within = 0;
  std::vector<int> source_df;
  std::vector<int> error_df;
  std::vector<std::vector<double>> cell_means;    // per DV
  std::vector<std::vector<double>> mean_squares;  // per DV
  std::vector<std::vector<double>> p_values;      // per DV
};

// A group-means run's backup file: between factor Group (2), within factor
// Time (3), one DV, zero error terms. Cells: group 1 Time 1..3, then group 2.
inline FakeBackup MeansBackup(std::vector<double> p_values = {0.001, 0.002, 0.003, 0.004}) {
  FakeBackup b;
  b.dv_names = {"RT"};
  b.factor_names = {"Time", "Group"};
  b.levels = {3, 2};
  b.n_within = 1;
  b.source_df = {1, 2, 1, 2};
  b.error_df = {2, 4};
  b.cell_means = {{1, 2, 3, 4, 5, 6.5}};
  b.mean_squares = {{100, 10, 20, 0.5, 0, 0}};
  b.p_values = {std::move(p_values)};
  return b;
}

inline std::string Padded(const std::string& name) {
  std::string field = name.substr(0, backup_format::kNameField);
  field.resize(backup_format::kNameField, ' ');
  return field;
}

inline std::string BackupText(const FakeBackup& b) {
  const int sources = static_cast<int>(b.source_df.size());
  const int errors = static_cast<int>(b.error_df.size());
  int cells = 1, conditions = 1;
  for (size_t i = 0; i < b.levels.size(); ++i) {
    cells *= b.levels[i];
    if (static_cast<int>(i) < b.n_within) conditions *= b.levels[i];
  }
  std::vector<std::string> lines = {"**anvel OUTPUT FILE", "**"};
  BackupCounts c;
  c.NEffects = sources + errors;
  c.NErrorTerms = errors;
  c.NExptlSources = sources;
  c.NCells = cells;
  c.NWithinConditions = conditions;
  c.NPerGroup = 3;
  c.NDVs = static_cast<int32_t>(b.dv_names.size());
  c.NFactors = static_cast<int32_t>(b.factor_names.size());
  c.NWithinFactors = b.n_within;
  std::string counts(1, backup_format::kCountsLineLead);
  for (int32_t BackupCounts::*count : backup_format::kCountsLine) {
    counts += backup_format::kSeparator + std::to_string(c.*count);
  }
  lines.push_back(counts);
  std::string names, factors, levels;
  for (const std::string& n : b.dv_names) names += Padded(n);
  for (const std::string& n : b.factor_names) factors += Padded(n);
  for (int l : b.levels) levels += backup_format::kSeparator + std::to_string(l);
  lines.push_back(names);
  lines.push_back(factors);
  lines.push_back(levels);
  for (int s = 0; s < sources; ++s) {
    lines.push_back(std::to_string(sources + 1 + s % errors) + backup_format::kSeparator +
                    std::to_string(b.source_df[static_cast<size_t>(s)]));
  }
  for (int df : b.error_df) lines.push_back(std::to_string(df));
  for (size_t d = 0; d < b.dv_names.size(); ++d) {
    for (double m : b.cell_means[d]) lines.push_back(ExpForm(m));
    for (double ms : b.mean_squares[d]) lines.push_back(ExpForm(ms));
    for (double p : b.p_values[d])
      lines.push_back(ExpForm(p) + backup_format::kSeparator + ExpForm(p) +
                      backup_format::kSeparator + ExpForm(-1));
  }
  return Lines(lines, true);
}

}  // namespace anova

#endif  // TRISK_DRIVER_TEST_UTIL_H_
