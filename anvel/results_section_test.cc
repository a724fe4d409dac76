// The results section's numbers against afex, on O'Brien and Kaiser's
// study in both routes (a log file and a CSV file), with equal groups (12
// subjects) and unequal ones (all 16, -UNEQUAL for the data file):
// testdata/observed/reference.csv and apa.tsv, made by make_observed.R
// (afex's aov_ez with observed = each set of factors and the "GG" and "HF"
// corrections). Observed factors ("--observed") and the df of the
// corrected tests in the results file, and the APA lines of "+R".
// Tolerances: ges 1E-9 relative, as the effect sizes of the other
// references; the corrected df 1E-9 relative (they are the epsilons,
// checked to 1E-9 elsewhere, times whole df); the APA lines' texts exactly
// (the script keeps every number clear of a rounding boundary).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "anvel/anvel.h"
#include "anvel/results_compare.h"
#include "base/console.h"
#include "testing/csv_table.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

using results_compare::Check;
using results_compare::ExpectClose;
using results_compare::SortedLabel;

const std::string kObservedDir = std::string(ANVEL_TESTDATA) + "/observed";
const std::string kObkLong = std::string(ANVEL_TESTDATA) + "/csv/published/obk_long.csv";

// How one study is read: its inputs and the options that name them.
struct Route {
  std::string study;  // as reference.csv names it
  std::string name;   // for the messages
  std::vector<std::string> inputs;
  std::vector<std::string> args;  // before the output name
};

std::vector<Route> Routes() {
  const std::vector<std::string> csv_equal = {
      "--subject", "id", "--dv", "value", "--between", "treatment,gender", "--within", "phase"};
  std::vector<std::string> csv_unequal = csv_equal;
  csv_unequal.back() = "phase,hour";
  std::vector<std::string> equal_csv_args = {"--csv", kObservedDir + "/obk_equal.csv"};
  equal_csv_args.insert(equal_csv_args.end(), csv_equal.begin(), csv_equal.end());
  std::vector<std::string> unequal_csv_args = {"--csv", kObkLong};
  unequal_csv_args.insert(unequal_csv_args.end(), csv_unequal.begin(), csv_unequal.end());
  return {
      {"obk_equal", "log file, equal groups", {"obk_equal.RPT", "obk_equal.LGF"}, {}},
      {"obk_unequal",
       "log file, unequal groups",
       {"obk_unequal.RPT", "obk_unequal.LGF"},
       {"-UNEQUAL"}},
      {"obk_equal", "CSV file, equal groups", {}, equal_csv_args},
      {"obk_unequal", "CSV file, unequal groups", {}, unequal_csv_args},
  };
}

struct RouteRun {
  int status = 0;
  StringConsole console;
  std::map<std::string, CsvRow> rows;  // by sorted source label
  std::string report;
  std::string apa;
};

// Runs the route with "+R +T" and the options; the outputs are named "out"
// (the APA lines in out.apa.txt).
RouteRun RunRoute(const ScratchDir& dir, const Route& route,
                  const std::vector<std::string>& options) {
  std::vector<std::string> args = route.args;
  for (const std::string& input : route.inputs) {
    std::filesystem::copy_file(kObservedDir + "/" + input, dir / input,
                               std::filesystem::copy_options::overwrite_existing);
  }
  if (!route.inputs.empty()) {
    const std::string study = route.inputs[0].substr(0, route.inputs[0].find('.'));
    args.push_back(dir / study);
    args.push_back(dir / study);
  }
  args.push_back(dir / "out");
  args.push_back("+R");
  args.push_back("+T");
  args.insert(args.end(), options.begin(), options.end());
  RouteRun run;
  run.status = AnvelMain(args, std::nullopt, run.console);
  if (run.status == 0) {
    for (const CsvRow& row : ReadCsv(dir / "out.results.csv").rows) {
      run.rows[SortedLabel(row.at("source"))] = row;
    }
    run.report = ReadFile(dir / "out.FPR");
    run.apa = ReadFile(dir / "out.apa.txt");
  }
  return run;
}

// The option's value for reference.csv's list ("gender;treatment").
std::string OptionValue(std::string observed) {
  for (char& c : observed) c = c == ';' ? ',' : c;
  return observed;
}

TEST(ObservedFactors, CorrectedDfAndGeneralizedEtaSquaredAgreeWithAfex) {
  const CsvTable reference = ReadCsv(kObservedDir + "/reference.csv");
  ASSERT_FALSE(reference.rows.empty());
  // The runs by route and observed factors, each made once.
  std::map<std::string, std::map<std::string, RouteRun>> runs;
  int compared = 0;
  for (const Route& route : Routes()) {
    ScratchDir dir;
    for (const CsvRow& row : reference.rows) {
      if (row.at("study") != route.study) continue;
      const std::string observed = OptionValue(row.at("observed"));
      auto [found, added] = runs[route.name].try_emplace(observed);
      RouteRun& run = found->second;
      if (added) {
        run = RunRoute(dir, route,
                       observed.empty() ? std::vector<std::string>{}
                                        : std::vector<std::string>{"--observed", observed});
        EXPECT_EQ(run.status, 0) << route.name << " " << observed << run.console.err;
      }
      const std::string where =
          route.name + ", observed " + observed + ", " + row.at("source") + ":";
      auto ours = run.rows.find(row.at("source"));
      if (ours == run.rows.end()) {
        ADD_FAILURE() << where << " no row";
        continue;
      }
      for (const Check& check :
           {Check{"df", "df", 0, 0}, Check{"df_error", "dfe", 0, 0},
            Check{"df_gg", "df_gg", 1e-9, 0}, Check{"df_error_gg", "df_error_gg", 1e-9, 0},
            Check{"df_hf", "df_hf", 1e-9, 0}, Check{"df_error_hf", "df_error_hf", 1e-9, 0},
            Check{"ges", "ges", 1e-9, 0}}) {
        ExpectClose(ours->second.at(check.ours), row.at(check.theirs), check, where);
      }
      ++compared;
    }
  }
  EXPECT_EQ(compared, 2 * static_cast<int>(reference.rows.size()));
  // afex's value that the option is for: treatment's ges with gender
  // observed in the whole study, .198 where .278 without.
  for (const char* route : {"log file, unequal groups", "CSV file, unequal groups"}) {
    EXPECT_NEAR(std::stod(runs[route]["gender"].rows["treatment"].at("ges")), 0.198, 5e-4);
    EXPECT_NEAR(std::stod(runs[route][""].rows["treatment"].at("ges")), 0.278, 5e-4);
  }
}

// One line per source but the Mean, each ended by CR LF, "value, SOURCE: "
// and the text that R made of afex's numbers.
TEST(ApaLines, EachSourceHasTheLineOfAfexsNumbers) {
  std::map<std::string, std::map<std::string, std::string>> expected;  // study, source
  std::ifstream tsv(kObservedDir + "/apa.tsv");
  std::string line;
  std::getline(tsv, line);  // the header
  while (std::getline(tsv, line)) {
    const size_t first = line.find('\t');
    const size_t second = line.find('\t', first + 1);
    expected[line.substr(0, first)][line.substr(first + 1, second - first - 1)] =
        line.substr(second + 1);
  }
  ASSERT_EQ(expected.size(), 2u);
  for (const Route& route : Routes()) {
    ScratchDir dir;
    const RouteRun run = RunRoute(dir, route, {});
    ASSERT_EQ(run.status, 0) << route.name << run.console.err;
    std::map<std::string, std::string> ours;
    size_t lines = 0;
    for (size_t start = 0; start < run.apa.size(); ++lines) {
      const size_t end = run.apa.find("\r\n", start);
      ASSERT_NE(end, std::string::npos) << route.name << ": a line without CR LF";
      const std::string text = run.apa.substr(start, end - start);
      EXPECT_EQ(text.find('\n'), std::string::npos) << route.name;
      ASSERT_TRUE(text.starts_with("value, ")) << text;
      const size_t colon = text.find(": ");
      ours[SortedLabel(text.substr(7, colon - 7))] = text.substr(colon + 2);
      start = end + 2;
    }
    EXPECT_EQ(lines, expected[route.study].size()) << route.name;
    EXPECT_EQ(ours, expected[route.study]) << route.name;
  }
}

// The notes that head every output name the observed factors, in both
// routes; without the option there is no such note.
TEST(ObservedFactors, TheNotesNameThem) {
  for (const Route& route : Routes()) {
    ScratchDir dir;
    const RouteRun plain = RunRoute(dir, route, {});
    EXPECT_EQ(plain.report.find("(--observed)"), std::string::npos) << route.name;
    const RouteRun observed =
        RunRoute(dir, route, {"--observed", "gender", "--observed", "treatment"});
    ASSERT_EQ(observed.status, 0) << route.name << observed.console.err;
    EXPECT_NE(observed.report.find("**\r\n* Observed (measured) factors in the generalized eta "
                                   "squared (--observed): gender, treatment.\r\n"),
              std::string::npos)
        << route.name << "\n"
        << observed.report;
  }
}

// Each refusal in full, with its status, in both routes; nothing is
// written.
TEST(ObservedFactors, RefusalsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> options;
    std::string says;  // in both routes
  };
  const std::string usage =
      "anvel: --observed needs the names of factors after it, joined by commas, such as "
      "--observed gender,age; nothing was written.\n";
  const std::vector<Case> cases = {
      {{"--observed", "sex"},
       "anvel: --observed names sex, which is no factor of the study; the factors are "
       "treatment, gender, phase, hour; nothing was written.\n"},
      // A column of the CSV file that --between and --within do not name.
      {{"--observed", "age"},
       "anvel: --observed names age, which is no factor of the study; the factors are "
       "treatment, gender, phase, hour; nothing was written.\n"},
      {{"--observed", "gender,Gender"},
       "anvel: --observed names Gender, which is no factor of the study; the factors are "
       "treatment, gender, phase, hour; nothing was written.\n"},
      {{"--observed", "gender,hour,gender"},
       "anvel: --observed names gender twice; nothing was written.\n"},
      {{"--observed", "gender", "--observed", "gender"},
       "anvel: --observed names gender twice; nothing was written.\n"},
      {{"--observed", "gender,"},
       "anvel: --observed gender, holds an empty name; give factor names joined by commas, "
       "such as --observed gender,age; nothing was written.\n"},
      {{"--observed"}, usage},
      {{"--observed", "+P"}, usage},
  };
  const std::vector<Route> routes = Routes();
  for (const Case& c : cases) {
    for (const Route* route : {&routes[1], &routes[3]}) {
      ScratchDir dir;
      const RouteRun run = RunRoute(dir, *route, c.options);
      const std::string where = route->name + ": " + c.options.back();
      EXPECT_EQ(run.status, 1) << where;
      EXPECT_EQ(run.console.err, c.says) << where;
      EXPECT_EQ(run.console.out, "") << where;
      EXPECT_FALSE(std::filesystem::exists(dir / "out.FPR")) << where;
      EXPECT_FALSE(std::filesystem::exists(dir / "out.results.csv")) << where;
    }
  }
}

}  // namespace

}  // namespace anova
