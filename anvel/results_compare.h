// Comparing the engine's results file ("+R") with reference values from R:
// runs each study of a folder once with the given options, keeps its rows
// by DV number and source, and compares one field with a tolerance. Used
// by the tests of the statistics beyond the table and of unequal groups.
#ifndef ANVEL_RESULTS_COMPARE_H_
#define ANVEL_RESULTS_COMPARE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "anvel/anvel.h"
#include "base/text_reader.h"
#include "formats/backup_reader.h"
#include "formats/csv_reader.h"
#include "formats/results_format.h"
#include "testing/csv_table.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace results_compare {

// "A:B" with the names sorted, as the R scripts label a source.
inline std::string SortedLabel(const std::string& full_name) {
  if (full_name == "Mean") return full_name;
  std::vector<std::string> names;
  for (size_t start = 0;;) {
    const size_t x = full_name.find(" x ", start);
    names.push_back(full_name.substr(start, x - start));
    if (x == std::string::npos) break;
    start = x + 3;
  }
  std::sort(names.begin(), names.end());
  std::string label;
  for (const std::string& name : names) label += (label.empty() ? "" : ":") + name;
  return label;
}

// The rows of an args.csv (study, subject, dv, between, within, quoted
// where they hold commas) by study.
inline std::map<std::string, std::vector<std::string>> StudyArguments(const std::string& path) {
  std::unique_ptr<TextReader> file = TextReader::OpenFile(path);
  CsvReader csv(*file);
  std::vector<std::string> row;
  csv.ReadHeader(row);
  std::map<std::string, std::vector<std::string>> rows;
  while (csv.NextRow(row)) rows[row[0]] = row;
  return rows;
}

// The options of a CSV study of `file` from its args.csv row.
inline std::vector<std::string> CsvArguments(const std::string& file,
                                             const std::vector<std::string>& columns) {
  std::vector<std::string> args = {"--csv", file, "--subject", columns[1], "--dv", columns[2]};
  if (!columns[3].empty()) args.insert(args.end(), {"--between", columns[3]});
  if (!columns[4].empty()) args.insert(args.end(), {"--within", columns[4]});
  return args;
}

// The arguments that run a study of the follow-up and means references as
// its folder holds it (under ANVEL_TESTDATA `testdata`): obrien_kaiser
// (with -UNEQUAL) and the random rNNN as data and log files copied into
// `dir`, the published and the multivariate studies as CSV files.
inline std::vector<std::string> ReferenceStudyArgs(const std::string& testdata,
                                                   const std::filesystem::path& dir,
                                                   const std::string& study,
                                                   const std::string& out) {
  static const auto published = StudyArguments(testdata + "/csv/published/args.csv");
  static const auto unequal = StudyArguments(testdata + "/multivariate/args.csv");
  if (study == "obrien_kaiser" || study.rfind("r", 0) == 0) {
    const std::string folder = testdata + (study == "obrien_kaiser" ? "/published/" : "/random/");
    for (const char* extension : {".RPT", ".LGF"}) {
      if (!std::filesystem::exists(dir / (study + extension))) {
        std::filesystem::copy_file(folder + study + extension, dir / (study + extension));
      }
    }
    const std::string path = (dir / study).string();
    std::vector<std::string> args = {path, path, out};
    if (study == "obrien_kaiser") args.push_back("-UNEQUAL");
    return args;
  }
  std::vector<std::string> args =
      published.count(study) > 0
          ? CsvArguments(testdata + "/csv/published/" + study + ".csv", published.at(study))
          : CsvArguments(testdata + "/multivariate/" + study + ".csv", unequal.at(study));
  args.push_back(out);
  return args;
}

using RowKey = std::pair<std::string, std::string>;  // dv number, sorted source label

// One study's run: its results rows by DV number (a DV's rows begin with
// its Mean) and sorted source label, and its backup file.
struct StudyResults {
  std::map<RowKey, CsvRow> rows;
  std::unique_ptr<BackupContents> backup;
};

// Runs each study of `folder` with "+R" (and `options`) once.
class ResultsRuns {
 public:
  ResultsRuns(const ScratchDir& dir, std::string folder, std::vector<std::string> options = {})
      : dir_(dir), folder_(std::move(folder)), options_(std::move(options)) {}

  const std::map<RowKey, CsvRow>& Of(const std::string& study) { return Run(study).rows; }
  const BackupContents* BackupOf(const std::string& study) { return Run(study).backup.get(); }
  size_t size() const { return runs_.size(); }

 private:
  StudyResults& Run(const std::string& study) {
    auto found = runs_.find(study);
    if (found != runs_.end()) return found->second;
    StudyResults& results = runs_[study];
    std::map<RowKey, CsvRow>& rows = results.rows;
    for (const char* extension : {".RPT", ".LGF"}) {
      std::filesystem::copy_file(folder_ + "/" + study + extension, dir_ / (study + extension));
    }
    StringConsole console;
    std::vector<std::string> args = {dir_ / study, "-trisk", "+R"};
    args.insert(args.end(), options_.begin(), options_.end());
    const int status = AnvelMain(args, std::nullopt, console);
    const CsvTable table = ReadCsv(dir_ / (study + ".results.csv"));
    EXPECT_EQ(status, 0) << study << console.err;
    std::string header;
    for (const std::string& column : table.columns) header += (header.empty() ? "" : ",") + column;
    EXPECT_EQ(header, results_format::Header()) << study;
    int dv = 0;
    for (const CsvRow& row : table.rows) {
      if (row.at("source") == "Mean") ++dv;
      rows[{std::to_string(dv), SortedLabel(row.at("source"))}] = row;
    }
    if (status == 0) {
      auto file = TextReader::OpenFile(dir_ / (study + ".FBK"));
      results.backup = std::make_unique<BackupContents>(ReadBackup(*file));
    }
    return results;
  }

  const ScratchDir& dir_;
  std::string folder_;
  std::vector<std::string> options_;
  std::map<std::string, StudyResults> runs_;
};

// The results row of a reference row (by its study, DV number and
// source), or null after reporting that the results file has none.
inline const CsvRow* RowFor(ResultsRuns& runs, const CsvRow& row) {
  const auto& ours = runs.Of(row.at("study"));
  auto found = ours.find({row.at("dv"), row.at("source")});
  if (found != ours.end()) return &found->second;
  ADD_FAILURE() << row.at("study") << " DV " << row.at("dv") << " " << row.at("source")
                << ": no row in the results file";
  return nullptr;
}

struct Check {
  const char* ours;
  const char* theirs;
  double relative;
  double absolute;
};

// Our field against R's within |ours - theirs| <= relative |theirs| +
// absolute. R's NA must be an empty field, but for a within-subjects part
// of 1 df, whose Huynh-Feldt and lower-bound epsilons are 1 here (R gives
// none); p values are not checked where R has none.
inline void ExpectClose(const std::string& ours, const std::string& theirs, const Check& check,
                        const std::string& where) {
  if (theirs == "NA") {
    const bool one_df_part =
        std::string(check.ours) == "eps_hf" || std::string(check.ours) == "eps_lb";
    if (!ours.empty() && one_df_part) {
      EXPECT_NEAR(std::stod(ours), 1.0, 1e-12) << where << " " << check.ours;
    } else if (!ours.empty() && std::string(check.ours).rfind("p_", 0) != 0) {
      ADD_FAILURE() << where << " " << check.ours << ": " << ours << " where R has none";
    }
    return;
  }
  if (ours.empty()) {
    ADD_FAILURE() << where << " " << check.ours << ": empty, R " << theirs;
    return;
  }
  const double a = std::stod(ours), b = std::stod(theirs);
  EXPECT_LE(std::fabs(a - b), check.relative * std::fabs(b) + check.absolute + 1e-300)
      << where << " " << check.ours << ": " << ours << " vs " << theirs;
}

}  // namespace results_compare

}  // namespace anova

#endif  // ANVEL_RESULTS_COMPARE_H_
