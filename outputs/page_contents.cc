// The page's tables from the results model.
#include "outputs/page_contents.h"

#include <cmath>
#include <optional>

#include "formats/multivariate_format.h"
#include "formats/results_format.h"
#include "outputs/comparison_tables.h"
#include "outputs/figure_numbers.h"

namespace anova {

namespace {

// The unweighted means of trisk have no adjusted or multivariate tests.
bool EngineAnalysis(const StudyResults& study) {
  return study.Mode != GroupsMode::kUnweightedMeans;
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
std::optional<PageTable> MultivariateTable(const StudyResults& study, int32_t d) {
  if (!EngineAnalysis(study) || study.design.NWithinFactors == 0) return std::nullopt;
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
  return table;
}

// The ANOVA table of the DV; the engine's analyses add the
// Greenhouse-Geisser columns.
std::optional<PageTable> AnovaTable(const StudyResults& study, int32_t d) {
  const AnalysedDesign& design = study.design;
  const AnalysisResults& results = study.results;
  const DVResults& r = results.dv[d];
  const bool engine = EngineAnalysis(study);
  PageTable table;
  table.caption = "ANOVA for " + results_format::FullName(design.DVName[d].str());
  table.header = {"Source", "df", "MS", "dfe", "MSe", "F", "p"};
  if (engine) {
    table.header.push_back("G-G \u03B5");
    table.header.push_back("G-G p");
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
      row.push_back(adjusted ? SignificantText(r.GGEpsilon[s], 4) : "");
      row.push_back(adjusted ? PText(r.Further[static_cast<size_t>(s)].GGP) : "");
    }
    table.rows.push_back(std::move(row));
    // A line where the error term changes, so that the sources tested
    // against one error term stand together.
    table.rule_above.push_back(s > 1 && e != study.sources[s - 1].error_term);
  }
  return table;
}

// The kinds of table in the order the page shows them, each for every DV
// in turn; a kind that does not apply to the study gives none.
using DVTableMaker = std::optional<PageTable> (*)(const StudyResults& study, int32_t d);
constexpr DVTableMaker kPageTables[] = {AnovaTable, MultivariateTable};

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
      if (std::optional<PageTable> table = make(study, d)) page.tables.push_back(*std::move(table));
    }
  }
  // The follow-up tests' families, after every DV's tables.
  for (PageTable& table : ComparisonPageTables(study)) page.tables.push_back(std::move(table));
  page.figures_heading = "Means with 95 % intervals";
  for (const MeansPlot& plot : plots) {
    page.figures.push_back(PageFigure{plot.plot.title, plot.svg});
  }
  page.footer = engine ? "Written by anvel." : "Written by trisk.";
  return page;
}

}  // namespace anova
