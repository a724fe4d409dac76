// The follow-up tests ("+C", "--compare", "--error", "--adjust") against
// emmeans on afex models, on the studies of testdata/comparisons (made by
// make_comparisons.R there; see its README.md): Maxwell and Delaney's 12.1
// and O'Brien and Kaiser's data through a CSV file, O'Brien and Kaiser's
// and random studies of equal groups through data and log files, random
// CSV studies of unequal groups. Every number of both files is compared,
// for each error and adjustment the reference holds.
//
// Tolerances: estimate, SE, t, the interval and d_z 1E-9 relative (of the
// SE for an estimate near 0); df 1E-9 relative; p and adjusted p 1E-9
// relative or 1E-12 absolute, Tukey's 1E-6 relative.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "anvel/anvel.h"
#include "anvel/results_compare.h"
#include "formats/comparisons_format.h"
#include "testing/csv_table.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

const std::string kTestData = ANVEL_TESTDATA;
const std::string kComparisonsDir = kTestData + "/comparisons";

std::vector<std::string> StudyArgs(const ScratchDir& dir, const std::string& study,
                                   const std::string& out) {
  return results_compare::ReferenceStudyArgs(kTestData, dir.str(), study, out);
}

// dv, factor, at, level_a, level_b (the last two empty for a simple effect).
using Key = std::tuple<std::string, std::string, std::string, std::string, std::string>;

struct Tables {
  std::map<Key, CsvRow> comparisons;
  std::map<Key, CsvRow> simple;
  std::vector<std::string> order;  // the comparisons' keys as text, in file order
};

std::string HeaderOf(const CsvTable& table) {
  std::string header;
  for (const std::string& column : table.columns) header += (header.empty() ? "" : ",") + column;
  return header;
}

Tables RunStudy(const ScratchDir& dir, const std::string& study,
                const std::vector<std::string>& options) {
  static int runs = 0;
  const std::string out = dir / ("c" + std::to_string(++runs));
  std::vector<std::string> args = StudyArgs(dir, study, out);
  args.push_back("-trisk");
  args.insert(args.end(), options.begin(), options.end());
  StringConsole console;
  EXPECT_EQ(AnvelMain(args, std::nullopt, console), 0) << study << console.err;
  Tables tables;
  const CsvTable comparisons = ReadCsv(out + std::string(comparisons_format::kSuffix));
  EXPECT_EQ(HeaderOf(comparisons),
            HeaderText(std::span<const comparisons_format::Column>(comparisons_format::kColumns)));
  for (const CsvRow& row : comparisons.rows) {
    const Key key{row.at("dv"), row.at("factor"), row.at("at"), row.at("level_a"),
                  row.at("level_b")};
    EXPECT_TRUE(tables.comparisons.emplace(key, row).second) << study << ": a row twice";
    tables.order.push_back(row.at("dv") + "/" + row.at("factor") + "/" + row.at("at") + "/" +
                           row.at("level_a") + "/" + row.at("level_b"));
  }
  const std::string simple_path = out + std::string(comparisons_format::kSimpleSuffix);
  if (std::filesystem::exists(simple_path)) {
    const CsvTable simple = ReadCsv(simple_path);
    EXPECT_EQ(HeaderOf(simple), HeaderText(std::span<const comparisons_format::SimpleColumn>(
                                    comparisons_format::kSimpleColumns)));
    for (const CsvRow& row : simple.rows) {
      tables.simple.emplace(Key{row.at("dv"), row.at("factor"), row.at("at"), "", ""}, row);
    }
  }
  return tables;
}

// Ours within relative |R| + absolute; R's NA must be an empty field.
void ExpectClose(const CsvRow& ours, const char* column, const std::string& theirs, double relative,
                 double absolute, const std::string& where) {
  const std::string& mine = ours.at(column);
  if (theirs == "NA") {
    EXPECT_EQ(mine, "") << where << " " << column;
    return;
  }
  ASSERT_FALSE(mine.empty()) << where << " " << column << ": empty, R " << theirs;
  const double a = std::stod(mine), b = std::stod(theirs);
  EXPECT_LE(std::fabs(a - b), relative * std::fabs(b) + absolute)
      << where << " " << column << ": " << mine << " vs " << theirs;
}

struct Run {
  std::string study;
  std::string error;
  std::string adjust;
};

TEST(FollowUpTests, AgreeWithEmmeans) {
  ScratchDir dir;
  std::map<std::string, std::string> items;
  for (const auto& [study, row] :
       results_compare::StudyArguments(kComparisonsDir + "/compare.csv")) {
    items[study] = row[1];
  }
  ASSERT_GE(items.size(), 10u);
  const std::vector<CsvRow> comparisons = ReadCsv(kComparisonsDir + "/comparisons.csv").rows;
  const std::vector<CsvRow> simple = ReadCsv(kComparisonsDir + "/simple.csv").rows;
  ASSERT_GE(comparisons.size(), 2500u);
  ASSERT_GE(simple.size(), 700u);
  std::map<std::tuple<std::string, std::string, std::string>, Tables> runs;
  const auto run_of = [&](const std::string& study, const std::string& error,
                          const std::string& adjust) -> const Tables& {
    auto found = runs.find({study, error, adjust});
    if (found != runs.end()) return found->second;
    return runs[{study, error, adjust}] = RunStudy(
               dir, study, {"--compare", items.at(study), "--error", error, "--adjust", adjust});
  };
  size_t compared = 0;
  for (const CsvRow& row : comparisons) {
    const std::string where = row.at("study") + " " + row.at("dv") + " " + row.at("error") + " " +
                              row.at("factor") + " " + row.at("at") + " " + row.at("level_a") +
                              "-" + row.at("level_b");
    const Key key{row.at("dv"), row.at("factor"), row.at("at"), row.at("level_a"),
                  row.at("level_b")};
    for (const char* adjust : {"holm", "bonferroni", "sidak", "tukey", "none"}) {
      const Tables& ours = run_of(row.at("study"), row.at("error"), adjust);
      auto found = ours.comparisons.find(key);
      if (found == ours.comparisons.end()) {
        ADD_FAILURE() << where << ": no row";
        continue;
      }
      const CsvRow& mine = found->second;
      EXPECT_EQ(mine.at("adjust"), adjust) << where;
      EXPECT_EQ(mine.at("error"), row.at("error")) << where;
      const std::string theirs_adjusted =
          std::string(adjust) == "none" ? row.at("p") : row.at(std::string("p_") + adjust);
      // R's ptukey, which both use, is itself up to 2.4E-5 off in places.
      const bool tukey = std::string(adjust) == "tukey";
      ExpectClose(mine, "p_adj", theirs_adjusted, tukey ? 1e-6 : 1e-9, 1e-12, where);
      if (std::string(adjust) != "holm") continue;
      const double se = std::stod(row.at("se"));
      ExpectClose(mine, "estimate", row.at("estimate"), 1e-9, 1e-9 * se, where);
      ExpectClose(mine, "se", row.at("se"), 1e-9, 0, where);
      ExpectClose(mine, "df", row.at("df"), 1e-9, 0, where);
      ExpectClose(mine, "t", row.at("t"), 1e-9, 1e-9, where);
      ExpectClose(mine, "p", row.at("p"), 1e-9, 1e-12, where);
      ExpectClose(mine, "ci_low", row.at("ci_low"), 1e-9, 1e-9 * se, where);
      ExpectClose(mine, "ci_high", row.at("ci_high"), 1e-9, 1e-9 * se, where);
      ExpectClose(mine, "d_z", row.at("d_z"), 1e-9, 1e-12, where);
      ++compared;
    }
  }
  EXPECT_EQ(compared, comparisons.size());
  // Every row of ours is one of R's: no comparison more.
  std::set<std::tuple<std::string, std::string, Key>> theirs;
  for (const CsvRow& row : comparisons) {
    theirs.insert(
        {row.at("study"), row.at("error"),
         Key{row.at("dv"), row.at("factor"), row.at("at"), row.at("level_a"), row.at("level_b")}});
  }
  for (const auto& [run, tables] : runs) {
    for (const auto& [key, row] : tables.comparisons) {
      EXPECT_EQ(theirs.count({std::get<0>(run), std::get<1>(run), key}), 1u)
          << std::get<0>(run) << " " << std::get<1>(run) << " " << std::get<1>(key) << " "
          << std::get<2>(key) << ": a row R does not have";
    }
  }
  size_t tests = 0;
  for (const CsvRow& row : simple) {
    const std::string where = row.at("study") + " " + row.at("dv") + " " + row.at("error") + " " +
                              row.at("factor") + " " + row.at("at");
    const Tables& ours = run_of(row.at("study"), row.at("error"), "holm");
    auto found = ours.simple.find(Key{row.at("dv"), row.at("factor"), row.at("at"), "", ""});
    if (found == ours.simple.end()) {
      ADD_FAILURE() << where << ": no simple effect";
      continue;
    }
    EXPECT_EQ(found->second.at("error"), row.at("error")) << where;
    ExpectClose(found->second, "df", row.at("df"), 0, 0, where);
    ExpectClose(found->second, "df_error", row.at("df_error"), 1e-9, 0, where);
    ExpectClose(found->second, "F", row.at("F"), 1e-9, 0, where);
    ExpectClose(found->second, "p", row.at("p"), 1e-9, 1e-12, where);
    ++tests;
  }
  EXPECT_EQ(tests, simple.size());
}

// "+C" compares every factor's levels, then each factor of a two-factor
// source at each level of the other, in the order of the sources (the
// design numbers a kind's factors from the last named): as the same list
// given to --compare.
TEST(FollowUpTests, PlusCIsEveryFactorThenEachTwoFactorSourceBothWays) {
  ScratchDir dir;
  const Tables all = RunStudy(dir, "md_12.1", {"+C"});
  const Tables listed =
      RunStudy(dir, "md_12.1", {"--compare", "angle;noise;angle|noise;noise|angle"});
  EXPECT_EQ(all.order, listed.order);
  EXPECT_EQ(all.order.size(), 3u + 1u + 3u * 2u + 1u * 3u);
  EXPECT_EQ(all.simple.size(), 5u);
  EXPECT_EQ(all.simple, listed.simple);
  // Without a conditioned comparison there is no file of simple effects.
  const std::string out = dir / "main";
  std::vector<std::string> args = StudyArgs(dir, "md_12.1", out);
  args.insert(args.end(), {"-trisk", "--compare", "angle"});
  StringConsole console;
  ASSERT_EQ(AnvelMain(args, std::nullopt, console), 0) << console.err;
  EXPECT_TRUE(std::filesystem::exists(out + std::string(comparisons_format::kSuffix)));
  EXPECT_FALSE(std::filesystem::exists(out + std::string(comparisons_format::kSimpleSuffix)));
  EXPECT_FALSE(std::filesystem::exists(out + ".results.csv"));
}

// Subjects whose differences are all alike leave a comparison no variance:
// its t is infinite (p 0) where the means differ and undefined (empty)
// where they do not, as the results file writes them; so is the simple
// effect's F.
TEST(FollowUpTests, AComparisonWithoutVarianceGivesInfOrEmptyFields) {
  ScratchDir dir;
  std::string csv = "id,Time,Score\n";
  for (int s = 1; s <= 4; ++s) {
    const std::string id = "s" + std::to_string(s);
    csv += id + ",1," + std::to_string(s + 1) + "\n" + id + ",2," + std::to_string(s + 1) + "\n" +
           id + ",3," + std::to_string(s + 4) + "\n";
  }
  WriteFile(dir / "flat.csv", csv);
  StringConsole console;
  ASSERT_EQ(AnvelMain({"--csv", dir / "flat.csv", "--subject", "id", "--dv", "Score", "--within",
                       "Time", dir / "flat", "-trisk", "--compare", "Time"},
                      std::nullopt, console),
            0)
      << console.err;
  const CsvTable table = ReadCsv(dir / ("flat" + std::string(comparisons_format::kSuffix)));
  ASSERT_EQ(table.rows.size(), 3u);
  // 1 - 2, 1 - 3, 2 - 3.
  const std::map<std::string, std::string> kSame = {{"estimate", "0"}, {"se", "0"},   {"t", ""},
                                                    {"p", ""},         {"p_adj", ""}, {"d_z", ""}};
  const std::map<std::string, std::string> kApart = {{"estimate", "-3"}, {"t", "-Inf"},
                                                     {"p", "0"},         {"p_adj", "0"},
                                                     {"ci_low", "-3"},   {"d_z", "-Inf"}};
  const std::map<std::string, std::string>* expected[] = {&kSame, &kApart, &kApart};
  for (size_t i = 0; i < 3; ++i) {
    for (const auto& [column, value] : *expected[i]) {
      EXPECT_EQ(table.rows[i].at(column), value) << i << " " << column;
    }
  }
}

// The report's section (after the others, only with follow-up tests) and
// the page's tables, in APA form, of Maxwell and Delaney's 12.1: angle at
// each level of noise. The numbers are those of comparisons.csv (emmeans)
// rounded: -48 / 19.596 = -2.449 on 9 df, p .0368, Holm's .0736.
TEST(FollowUpTests, TheReportAndThePageShowEachFamily) {
  ScratchDir dir;
  const std::string out = dir / "md";
  std::vector<std::string> args = StudyArgs(dir, "md_12.1", out);
  args.insert(args.end(), {"-trisk", "+P", "--compare", "angle|noise"});
  StringConsole console;
  ASSERT_EQ(AnvelMain(args, std::nullopt, console), 0) << console.err;
  // The report's lines end in CR LF.
  std::string report = ReadFile(out + ".FPR");
  std::erase(report, '\r');
  const size_t section = report.find("Comparisons For rt");
  ASSERT_NE(section, std::string::npos);
  EXPECT_EQ(report.substr(section),
            "Comparisons For rt\n"
            "* multivariate error (each contrast's own variance), p adjusted by holm.\n"
            "angle at noise=absent\n"
            "Levels               Estimate       SE       df        t        P    P adj      d_z\n"
            "0 - 4                     -48     19.6        9    -2.45    0.037    0.074    -0.77\n"
            "0 - 8                     -66     18.9        9    -3.50    0.007    0.020    -1.11\n"
            "4 - 8                     -18     25.4        9    -0.71    0.496    0.496    -0.22\n"
            "\n"
            "angle at noise=present\n"
            "Levels               Estimate       SE       df        t        P    P adj      d_z\n"
            "0 - 4                    -168     19.6        9    -8.57    0.000    0.000    -2.71\n"
            "0 - 8                    -270     27.2        9    -9.93    0.000    0.000    -3.14\n"
            "4 - 8                    -102     18.0        9    -5.67    0.000    0.000    -1.79\n"
            "\n"
            "Simple effects For rt\n"
            "Factor      At                        df1      df2        F        P\n"
            "angle       noise=absent                2        9    8.143    0.010\n"
            "angle       noise=present               2        9   50.706    0.000\n"
            "\n");
  const std::string page = ReadFile(out + ".html");
  for (const char* text :
       {"Comparisons for rt: angle at noise=absent; multivariate error (each contrast&#39;s own "
        "variance), p adjusted by holm",
        "t(9) = -2.45, p_holm = .074, d_z = -0.77",
        "t(9) = -9.93, p_holm &lt; .001, d_z = -3.14"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  // Without follow-up tests, neither shows a comparison.
  std::vector<std::string> plain = StudyArgs(dir, "md_12.1", dir / "plain");
  plain.insert(plain.end(), {"-trisk", "+P"});
  ASSERT_EQ(AnvelMain(plain, std::nullopt, console), 0) << console.err;
  EXPECT_EQ(ReadFile(dir / "plain.FPR").find("Comparisons"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "plain.html").find("Comparisons"), std::string::npos);
}

}  // namespace

}  // namespace anova
