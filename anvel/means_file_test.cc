// The means file ("+R" writes OUT.means.csv) against emmeans on afex models
// and the data themselves, on the studies of testdata/means (made by
// make_means.R there; see its README.md): Maxwell and Delaney's 12.1 and
// O'Brien and Kaiser's data through CSV files, O'Brien and Kaiser's data
// and random studies of equal groups through data and log files, a random
// CSV study of unequal groups. Every row of every study is compared, and
// the file holds no row more.
//
// Tolerances: mean and se 1E-12 relative (the mean's of its se where the
// mean is near 0); sd and the interval's half-width 1E-10 relative; n
// exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "anvel/anvel.h"
#include "anvel/results_compare.h"
#include "formats/means_format.h"
#include "testing/csv_table.h"
#include "testing/plot_reading.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"
#include "testing/xml_document.h"

namespace anova {

namespace {

const std::string kTestData = ANVEL_TESTDATA;
const std::string kMeansDir = kTestData + "/means";

std::vector<std::string> StudyArgs(const ScratchDir& dir, const std::string& study,
                                   const std::string& out) {
  return results_compare::ReferenceStudyArgs(kTestData, dir.str(), study, out);
}

// dv, sorted source label, the levels as "factor=level" sorted by factor.
using Key = std::tuple<std::string, std::string, std::string>;

struct MeansFile {
  std::vector<std::string> factors;  // the factor columns' headers
  std::map<Key, CsvRow> rows;
};

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

MeansFile RunStudy(const ScratchDir& dir, const std::string& study) {
  std::string stem = "m_" + study;
  std::replace(stem.begin(), stem.end(), '.', '_');  // an output name has no extension
  const std::string out = dir / stem;
  std::vector<std::string> args = StudyArgs(dir, study, out);
  args.insert(args.end(), {"-trisk", "+R"});
  StringConsole console;
  EXPECT_EQ(AnvelMain(args, std::nullopt, console), 0) << study << console.err;
  const CsvTable table = ReadCsv(out + std::string(means_format::kSuffix));
  MeansFile file;
  const size_t leading = std::size(means_format::kLeadingColumns);
  const size_t trailing = std::size(means_format::kColumns);
  EXPECT_GE(table.columns.size(), leading + trailing) << study;
  if (table.columns.size() < leading + trailing) return file;
  file.factors.assign(table.columns.begin() + leading, table.columns.end() - trailing);
  std::vector<std::string> header = {"dv", "source"};
  header.insert(header.end(), file.factors.begin(), file.factors.end());
  header.insert(header.end(), {"mean", "n", "sd", "se", "ci_low", "ci_high", "weighting"});
  std::vector<std::string> columns = table.columns;
  columns.back() = Trimmed(columns.back());
  EXPECT_EQ(columns, header) << study;
  for (const CsvRow& row : table.rows) {
    std::vector<std::pair<std::string, std::string>> levels;
    for (const std::string& factor : file.factors) {
      if (!row.at(factor).empty()) levels.emplace_back(factor, row.at(factor));
    }
    std::sort(levels.begin(), levels.end());
    std::string text;
    for (const auto& [factor, level] : levels) {
      text += (text.empty() ? "" : ";") + factor + "=" + level;
    }
    const Key key{row.at("dv"), results_compare::SortedLabel(row.at("source")), text};
    EXPECT_TRUE(file.rows.emplace(key, row).second) << study << ": a row twice";
  }
  return file;
}

void ExpectClose(const CsvRow& ours, const char* column, double theirs, double relative,
                 double absolute, const std::string& where) {
  const std::string& mine = ours.at(column);
  ASSERT_FALSE(mine.empty()) << where << " " << column << ": empty, R " << theirs;
  const double a = std::stod(mine);
  EXPECT_LE(std::fabs(a - theirs), relative * std::fabs(theirs) + absolute)
      << where << " " << column << ": " << mine << " vs " << theirs;
}

TEST(MeansFile, AgreesWithEmmeansAndTheData) {
  ScratchDir dir;
  const std::vector<CsvRow> reference = ReadCsv(kMeansDir + "/means.csv").rows;
  ASSERT_GE(reference.size(), 1900u);
  const std::set<std::string> unequal = {"obk_long", "obrien_kaiser", "u03"};
  std::map<std::string, MeansFile> runs;
  std::map<std::string, size_t> compared;
  for (const CsvRow& row : reference) {
    const std::string& study = row.at("study");
    if (runs.count(study) == 0) runs[study] = RunStudy(dir, study);
    const MeansFile& file = runs[study];
    const Key key{row.at("dv"), row.at("source"), row.at("levels")};
    const std::string where =
        study + " " + row.at("dv") + " " + row.at("source") + " " + row.at("levels");
    auto found = file.rows.find(key);
    if (found == file.rows.end()) {
      ADD_FAILURE() << where << ": no row";
      continue;
    }
    const CsvRow& mine = found->second;
    const double se = std::stod(row.at("se"));
    const double mean = std::stod(row.at("mean"));
    const double half = std::stod(row.at("half"));
    ExpectClose(mine, "mean", mean, 1e-12, 1e-12 * se, where);
    ExpectClose(mine, "se", se, 1e-12, 0, where);
    ExpectClose(mine, "sd", std::stod(row.at("sd")), 1e-10, 0, where);
    EXPECT_EQ(mine.at("n"), row.at("n")) << where;
    ExpectClose(mine, "ci_low", mean - half, 1e-10, 1e-10 * half, where);
    ExpectClose(mine, "ci_high", mean + half, 1e-10, 1e-10 * half, where);
    EXPECT_EQ(Trimmed(mine.at("weighting")), unequal.count(study) ? "unweighted" : "equal")
        << where;
    ++compared[study];
  }
  EXPECT_EQ(runs.size(), 7u);
  for (const auto& [study, file] : runs) {
    EXPECT_EQ(file.rows.size(), compared[study]) << study << ": rows R does not have";
  }
  // The factor columns in the report's order (the lowest-numbered factor,
  // the last within-subjects one, first), named as the input names them.
  EXPECT_EQ(runs["obk_long"].factors,
            (std::vector<std::string>{"hour", "phase", "gender", "treatment"}));
  EXPECT_EQ(runs["r011"].factors, (std::vector<std::string>{"Lag", "Exposure"}));
}

// The page of a study of four factors and two DVs (O'Brien and Kaiser's,
// age as a second DV): 30 plots, so a list of contents linking every table
// and figure; the ANOVA table's corrected df as the results file has them
// (two decimals); the APA lines under each DV's table as the APA file has
// them; and the means tables by level name with the means file's SE. The
// whole page, its tables and SVGs with it, parses as XML.
TEST(ResultsPage, HoldsTheCorrectedDfTheApaLinesAndTheMeans) {
  ScratchDir dir;
  const std::string out = dir / "obk";
  std::vector<std::string> args = {"--csv",     kTestData + "/csv/published/obk_long.csv",
                                   "--subject", "id",
                                   "--dv",      "value,age",
                                   "--between", "treatment,gender",
                                   "--within",  "phase,hour",
                                   out,         "+R",
                                   "+P"};
  StringConsole console;
  ASSERT_EQ(AnvelMain(args, std::nullopt, console), 0) << console.err;
  const XmlDocument page(ReadFile(out + ".html"));
  ASSERT_EQ(page.error(), "");
  const size_t tables = page.Select("//h:table").size();
  const size_t figures = page.Select("//h:figure/s:svg").size();
  EXPECT_EQ(figures, 30u);
  // Per DV the ANOVA table, the multivariate tests and 15 means tables.
  EXPECT_EQ(tables, 2u * 17u);
  EXPECT_EQ(page.Select("//h:nav//h:a").size(), tables + figures);
  for (const XmlNode& link : page.Select("//h:nav//h:a/@href")) {
    EXPECT_EQ(page.Select("//*[@id='" + link.text.substr(1) + "']").size(), 1u) << link.text;
  }

  // With +T the page holds the sphericity and effect-size tables as well,
  // their numbers those of the results file.
  args.push_back("+T");
  const std::string further = dir / "obkT";
  args[args.size() - 4] = further;
  ASSERT_EQ(AnvelMain(args, std::nullopt, console), 0) << console.err;
  const XmlDocument page_t(ReadFile(further + ".html"));
  ASSERT_EQ(page_t.error(), "");
  // Per DV two tables more; sphericity rows for the sources with an
  // adjusted test, effect sizes for every source but the Mean.
  EXPECT_EQ(page_t.Select("//h:table").size(), 2u * 19u);
  const auto sphericity = page_t.Select(
      "//h:table[h:caption='Sphericity for value']/h:tbody/h:tr[h:td[1]='hour x "
      "phase']/h:td");
  ASSERT_EQ(sphericity.size(), 9u);
  const auto effect = page_t.Select(
      "//h:table[h:caption='Effect sizes for value']/h:tbody/h:tr[h:td[1]='hour x "
      "phase']/h:td");
  ASSERT_EQ(effect.size(), 4u);
  const CsvTable further_results = ReadCsv(further + ".results.csv");
  for (const CsvRow& result : further_results.rows) {
    if (result.at("dv") != "value" || result.at("source") != "hour x phase") continue;
    EXPECT_NEAR(std::stod(sphericity[1].text), std::stod(result.at("mauchly_w")), 5e-4);
    EXPECT_NEAR(std::stod(sphericity[3].text), std::stod(result.at("eps_gg")), 5e-4);
    EXPECT_NEAR(std::stod(sphericity[5].text), std::stod(result.at("eps_hf")), 5e-4);
    EXPECT_NEAR(std::stod(effect[1].text), std::stod(result.at("pes")), 5e-4);
    EXPECT_NEAR(std::stod(effect[3].text), std::stod(result.at("ges")), 5e-4);
  }
  EXPECT_EQ(page_t.Select("//h:table[h:caption='Effect sizes for value']/h:tbody/h:tr").size(),
            15u);

  // phase x hour of value: the G-G columns against the results file.
  const CsvTable results = ReadCsv(out + ".results.csv");
  const CsvRow* phase_hour = nullptr;
  for (const CsvRow& row : results.rows) {
    if (row.at("dv") == "value" && row.at("source") == "hour x phase") phase_hour = &row;
  }
  ASSERT_NE(phase_hour, nullptr);
  const auto header = page.Select("//h:table[1]/h:thead/h:tr/h:th");
  std::vector<std::string> names;
  for (const XmlNode& cell : header) names.push_back(cell.text);
  EXPECT_EQ(names, (std::vector<std::string>{"Source", "df", "MS", "dfe", "MSe", "F", "p",
                                             "G-G \u03B5", "G-G df", "G-G dfe", "G-G p"}));
  const auto row = page.Select("//h:table[1]/h:tbody/h:tr[h:td[1]='hour x phase']/h:td");
  ASSERT_EQ(row.size(), names.size());
  char expected[32];
  std::snprintf(expected, sizeof expected, "%.2f", std::stod(phase_hour->at("df_gg")));
  EXPECT_EQ(row[8].text, expected);
  std::snprintf(expected, sizeof expected, "%.2f", std::stod(phase_hour->at("df_error_gg")));
  EXPECT_EQ(row[9].text, expected);

  // The APA lines under the first table: the APA file's lines of value.
  std::vector<std::string> apa;
  const std::string apa_file = ReadFile(out + ".apa.txt");
  for (size_t start = 0; start < apa_file.size();) {
    const size_t end = apa_file.find("\r\n", start);
    const std::string line = apa_file.substr(start, end - start);
    if (line.starts_with("value, ")) apa.push_back(line.substr(7));
    start = end + 2;
  }
  std::vector<std::string> shown;
  for (const XmlNode& item : page.Select("//h:table[1]/following-sibling::h:ul[1]/h:li")) {
    shown.push_back(item.text);
  }
  EXPECT_EQ(apa.size(), 15u);
  EXPECT_EQ(shown, apa);

  // treatment of value: named levels, the means file's SE to 4 digits.
  const auto means = page.Select("//h:table[h:caption='Means for value: treatment']/h:tbody/h:tr");
  ASSERT_EQ(means.size(), 3u);
  const auto control =
      page.Select("//h:table[h:caption='Means for value: treatment']/h:tbody/h:tr[1]/h:td");
  ASSERT_EQ(control.size(), 5u);
  EXPECT_EQ(control[0].text, "control");
  const CsvTable means_file = ReadCsv(out + std::string(means_format::kSuffix));
  size_t found = 0;
  for (const CsvRow& mean : means_file.rows) {
    if (mean.at("dv") != "value" || mean.at("source") != "treatment" ||
        mean.at("treatment") != "control") {
      continue;
    }
    // A mean near 4 to six digits, an SE near 0.56 to four.
    EXPECT_NEAR(std::stod(control[1].text), std::stod(mean.at("mean")), 5e-6);
    EXPECT_NEAR(std::stod(control[3].text), std::stod(mean.at("se")), 5e-5);
    ++found;
  }
  EXPECT_EQ(found, 1u);
}

// --intervals on three subjects of two conditions, worked by hand:
// (1, 3), (2, 6), (3, 3). Less each subject's mean and plus the grand mean
// 3 the scores are (2, 4), (1, 5), (3, 3): each condition's variance 1,
// times Morey's 2 / (2 - 1), over 3 subjects, so the half-width is
// t(0.975, 2) sqrt(2 / 3) = 4.3027 x 0.8165 = 3.5131 (Cousineau-Morey).
// Each mean's own SE is 1 / sqrt(3) and sqrt(3) / sqrt(3): half-widths
// 2.4841 and 4.3027. The caption names the kind; a word it does not know
// is refused.
TEST(MeansFile, IntervalsOfEachKindWorkedByHand) {
  ScratchDir dir;
  WriteFile(dir / "cm.csv", "id,Time,y\ns1,1,1\ns1,2,3\ns2,1,2\ns2,2,6\ns3,1,3\ns3,2,3\n");
  constexpr double kT2 = 4.302652729911275;  // R: qt(0.975, 2)
  struct Case {
    std::string kind;
    double first, second;  // the two means' half-widths
    std::string caption;   // the caption's first line's start
  };
  for (const Case& c : {Case{"within", kT2 * std::sqrt(2.0 / 3), kT2 * std::sqrt(2.0 / 3),
                             "Means with 95 % intervals, Cousineau's normalized intervals"},
                        Case{"between", kT2 / std::sqrt(3.0), kT2,
                             "Means with 95 % intervals, mean \u00B1 t(0.975, df) \u00D7 SE"}}) {
    SCOPED_TRACE(c.kind);
    StringConsole console;
    const std::string out = dir / c.kind;
    ASSERT_EQ(AnvelMain({"--csv", dir / "cm.csv", "--subject", "id", "--dv", "y", "--within",
                         "Time", out, "+R", "+P", "--intervals", c.kind},
                        std::nullopt, console),
              0)
        << console.err;
    std::vector<double> widths;
    for (const CsvRow& row : ReadCsv(out + std::string(means_format::kSuffix)).rows) {
      if (row.at("source") != "Time") continue;
      widths.push_back((std::stod(row.at("ci_high")) - std::stod(row.at("ci_low"))) / 2);
    }
    ASSERT_EQ(widths.size(), 2u);
    // t(0.975, 2) as the plots compute it, to about 1e-10.
    EXPECT_NEAR(widths[0], c.first, 1e-9);
    EXPECT_NEAR(widths[1], c.second, 1e-9);
    const std::vector<std::string> caption =
        TextsOfClass(XmlDocument(ReadFile(out + ".y.Time.svg")), "caption");
    ASSERT_FALSE(caption.empty());
    EXPECT_TRUE(caption[0].starts_with(c.caption)) << caption[0];
  }
  StringConsole console;
  EXPECT_EQ(AnvelMain({"--csv", dir / "cm.csv", "--subject", "id", "--dv", "y", "--within", "Time",
                       "--intervals", "loftus"},
                      std::nullopt, console),
            1);
  EXPECT_EQ(console.err,
            "anvel: --intervals takes source, within or between, not \"loftus\"; nothing was "
            "written.\n");
}

}  // namespace

}  // namespace anova
