// The page's tables from the results model.
#include "outputs/page_contents.h"

#include <algorithm>
#include <cmath>

#include "base/number_format.h"
#include "formats/multivariate_format.h"
#include "formats/results_format.h"
#include "outputs/apa_lines.h"
#include "outputs/comparison_tables.h"
#include "outputs/figure_numbers.h"
#include "statistics/means_rows.h"

namespace anova {

namespace {

// The unweighted means of trisk have no adjusted or multivariate tests,
// no within-groups covariance and no APA lines.
bool EngineAnalysis(const StudyResults& study) {
  return study.Mode != GroupsMode::kUnweightedMeans;
}

// A page of more figures than this lists its contents.
constexpr size_t kContentsFigures = 20;

// A corrected df as the report's sphericity table and the APA lines give
// it: two decimals; empty where none.
std::string CorrectedDFText(double df) {
  return std::isfinite(df) ? FixedField(df, 0, 2) : std::string();
}

// A df as the page shows it: whole, or to four significant digits where an
// approximation makes it fractional; empty where none.
std::string DFText(double df) {
  if (!std::isfinite(df)) return "";
  if (df == std::floor(df)) return std::to_string(static_cast<int64_t>(df));
  return SignificantText(df, 4);
}

// The multivariate tests of a DV's sources with a within-subjects factor,
// four rows each, the source named on the first.
std::vector<PageTable> MultivariateTable(const StudyResults& study, int32_t d) {
  if (!EngineAnalysis(study) || study.design.NWithinFactors == 0) return {};
  const AnalysedDesign& design = study.design;
  const DVResults& r = study.results.dv[d];
  const auto number = [](double x, int digits) {
    return std::isfinite(x) ? SignificantText(x, digits) : std::string();
  };
  PageTable table;
  table.caption = "Multivariate tests for " + results_format::FullName(design.DVName[d].str());
  table.header = {"Source", "Test", "Value", "F", "df1", "df2", "p"};
  for (int32_t s = 2; s <= design.NExptlSources; ++s) {
    if (!study.sources[s].has_within) continue;
    const MultivariateTests& tests = r.Further[static_cast<size_t>(s)].Multivariate;
    for (int i = 0; i < kMultivariateStatistics; ++i) {
      const MultivariateTest& test = tests[static_cast<size_t>(i)];
      table.rows.push_back({i == 0 ? study.SourceName(s) : std::string(),
                            std::string(multivariate_format::kTestNames[i]), number(test.Value, 5),
                            number(test.F, 5), DFText(test.DF1), DFText(test.DF2),
                            std::isnan(test.P) ? std::string() : PText(test.P)});
      table.rule_above.push_back(i == 0 && !table.rule_above.empty());
    }
  }
  return {table};
}

std::string NumberText(double x, int digits) {
  return std::isfinite(x) ? SignificantText(x, digits) : std::string();
}

// With "+T": Mauchly's test and the three epsilons with their p values, per
// source with an adjusted test, as the report's sphericity table has them.
std::vector<PageTable> SphericityTable(const StudyResults& study, int32_t d) {
  if (!EngineAnalysis(study) || !study.FurtherTables) return {};
  const DVResults& r = study.results.dv[d];
  PageTable table;
  table.caption = "Sphericity for " + results_format::FullName(study.design.DVName[d].str());
  table.header = {"Source",     "Mauchly W", "p",          "G-G \u03B5", "G-G p",
                  "H-F \u03B5", "H-F p",     "L-B \u03B5", "L-B p"};
  const auto p_text = [](double p) { return std::isnan(p) ? std::string() : PText(p); };
  for (int32_t s = 2; s <= study.design.NExptlSources; ++s) {
    if (!(r.GGEpsilon[s] > 0)) continue;
    const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
    table.rows.push_back({study.SourceName(s), NumberText(x.MauchlyW, 4), p_text(x.MauchlyP),
                          NumberText(r.GGEpsilon[s], 4), p_text(x.GGP), NumberText(x.HFEpsilon, 4),
                          p_text(x.HFP), NumberText(x.LBEpsilon, 4), p_text(x.LBP)});
    table.rule_above.push_back(false);
  }
  if (table.rows.empty()) return {};
  return {table};
}

// With "+T": partial eta squared with its 90 % interval and generalized eta
// squared, per source but the Mean.
std::vector<PageTable> EffectSizeTable(const StudyResults& study, int32_t d) {
  if (!EngineAnalysis(study) || !study.FurtherTables) return {};
  const DVResults& r = study.results.dv[d];
  PageTable table;
  table.caption = "Effect sizes for " + results_format::FullName(study.design.DVName[d].str());
  table.header = {"Source", "\u03B7p\u00B2", "90 % CI", "\u03B7G\u00B2"};
  for (int32_t s = 2; s <= study.design.NExptlSources; ++s) {
    const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
    const bool interval = std::isfinite(x.PartialEta2Low) && std::isfinite(x.PartialEta2High);
    table.rows.push_back({study.SourceName(s), NumberText(x.PartialEta2, 4),
                          interval ? "[" + SignificantText(x.PartialEta2Low, 4) + ", " +
                                         SignificantText(x.PartialEta2High, 4) + "]"
                                   : std::string(),
                          NumberText(x.GeneralizedEta2, 4)});
    table.rule_above.push_back(false);
  }
  return {table};
}

// The ANOVA table of the DV; the engine's analyses add the
// Greenhouse-Geisser columns (epsilon, the corrected df and p) and the APA
// lines of its sources under it.
std::vector<PageTable> AnovaTable(const StudyResults& study, int32_t d) {
  const AnalysedDesign& design = study.design;
  const AnalysisResults& results = study.results;
  const DVResults& r = results.dv[d];
  const bool engine = EngineAnalysis(study);
  PageTable table;
  table.caption = "ANOVA for " + results_format::FullName(design.DVName[d].str());
  table.header = {"Source", "df", "MS", "dfe", "MSe", "F", "p"};
  if (engine) {
    table.header.insert(table.header.end(), {"G-G \u03B5", "G-G df", "G-G dfe", "G-G p"});
  }
  for (int32_t s = 1; s <= design.NExptlSources; ++s) {
    const int32_t e = study.sources[s].error_term;
    std::vector<std::string> row = {study.SourceName(s),
                                    std::to_string(results.EffectDF[s]),
                                    SignificantText(r.MeanSquare[s], 6),
                                    std::to_string(results.EffectDF[e]),
                                    SignificantText(r.MeanSquare[e], 6),
                                    SignificantText(study.ShownF(d, s), 5),
                                    PText(study.ShownP(d, s))};
    if (engine) {
      const bool adjusted = r.GGEpsilon[s] > 0;
      const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
      row.push_back(adjusted ? SignificantText(r.GGEpsilon[s], 4) : "");
      row.push_back(adjusted ? CorrectedDFText(x.GGDF) : "");
      row.push_back(adjusted ? CorrectedDFText(x.GGErrorDF) : "");
      row.push_back(adjusted ? PText(x.GGP) : "");
    }
    table.rows.push_back(std::move(row));
    // A line where the error term changes, so that the sources tested
    // against one error term stand together.
    table.rule_above.push_back(s > 1 && e != study.sources[s - 1].error_term);
  }
  if (engine) {
    for (const ApaLine& line : ApaLines(study)) {
      if (line.dv == d) table.lines_below.push_back(line.source_name + ": " + line.statistic);
    }
  }
  return {table};
}

// The DV's means, a table per source but the Mean: its factors' levels (by
// name where the input names them), the mean, the SD over subjects, the
// standard error and the scores behind it (statistics/means_rows.h).
std::vector<PageTable> MeansTables(const StudyResults& study, int32_t d) {
  if (!EngineAnalysis(study)) return {};
  const std::vector<int32_t> columns = MeansFileFactors(study);
  std::vector<PageTable> tables;
  int32_t source = 0;
  for (const MeanRow& row : MeansRows(study)) {
    if (row.dv_number != d || row.source_number == 1) continue;
    if (row.source_number != source) {
      source = row.source_number;
      PageTable& table = tables.emplace_back();
      table.caption = "Means for " + row.dv + ": " + row.source;
      for (const int32_t f : study.NamedFactors(source)) {
        table.header.push_back(results_format::FullName(study.design.FactorName[f].str()));
      }
      table.header.insert(table.header.end(), {"Mean", "SD", "SE", "n"});
    }
    std::vector<std::string> cells;
    for (const int32_t f : study.NamedFactors(source)) {
      const auto at = std::find(columns.begin(), columns.end(), f);
      cells.push_back(row.levels[static_cast<size_t>(at - columns.begin())]);
    }
    cells.insert(cells.end(),
                 {SignificantText(row.mean, 6), SignificantText(row.sd, 4),
                  SignificantText(row.se, 4), IntField(static_cast<int64_t>(row.n), 0)});
    tables.back().rows.push_back(std::move(cells));
  }
  return tables;
}

// The kinds of table in the order the page shows them, each for every DV
// in turn; a kind that does not apply to the study gives none.
using DVTableMaker = std::vector<PageTable> (*)(const StudyResults& study, int32_t d);
constexpr DVTableMaker kPageTables[] = {AnovaTable, SphericityTable, MultivariateTable,
                                        EffectSizeTable, MeansTables};

}  // namespace

StudyPage MakeStudyPage(const StudyResults& study, const std::vector<std::string>& notes,
                        const std::vector<MeansPlot>& plots, const std::string& title) {
  const bool engine = EngineAnalysis(study);
  StudyPage page;
  page.title = title;
  page.notes = notes;
  page.tables_heading = engine ? "ANOVA tables" : "ANOVA tables (unweighted means)";
  for (DVTableMaker make : kPageTables) {
    for (int32_t d = 1; d <= study.design.NDVs; ++d) {
      for (PageTable& table : make(study, d)) page.tables.push_back(std::move(table));
    }
  }
  // The follow-up tests' families, after every DV's tables.
  for (PageTable& table : ComparisonPageTables(study)) page.tables.push_back(std::move(table));
  page.figures_heading = "Means with 95 % intervals";
  for (const MeansPlot& plot : plots) {
    page.figures.push_back(PageFigure{plot.plot.title, plot.svg});
  }
  page.footer = engine ? "Written by anvel." : "Written by trisk.";
  page.contents = engine && page.figures.size() > kContentsFigures;
  return page;
}

}  // namespace anova
