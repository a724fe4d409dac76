// Filling the engine's rows of its CSV files from the summary's arrays.
#include "statistics/result_rows.h"

#include <iterator>

namespace anova {

// Flattens a study's results into table rows, one function for the univariate tests and one for
// the multivariate ones. Both walk the dependent variables and, within each, the sources, so rows
// come out grouped by variable in source order. These indices start at 1, as the results' arrays
// are addressed. Neither function computes a statistic or changes the study; they copy values and
// look up names.
std::vector<SourceResultRow> ResultRows(const StudyResults& study) {
  const AnalysedDesign& design = study.design;
  const AnalysisResults& results = study.results;
  std::vector<SourceResultRow> rows;
  rows.reserve(static_cast<size_t>(design.NDVs) * static_cast<size_t>(design.NExptlSources));
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const DVResults& r = results.dv[d];
    const std::string dv = results_format::FullName(design.DVName[d].str());
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
      // The error term is itself an index into the same arrays as the sources, so the effect's and
      // its error's df, SS and MS are read from EffectDF, SumOfSquares and MeanSquare at s and at
      // e.
      const int32_t e = study.sources[s].error_term;
      SourceResultRow& row = rows.emplace_back();
      row.dv = dv;
      row.source = study.SourceName(s);
      row.df = results.EffectDF[s];
      row.ss = r.SumOfSquares[s];
      row.ms = r.MeanSquare[s];
      row.df_error = results.EffectDF[e];
      row.ss_error = r.SumOfSquares[e];
      row.ms_error = r.MeanSquare[e];
      row.f = x.FRatio;
      row.p = x.PValue;
      // The summary marks a source without an adjusted test by a negative
      // epsilon; the file leaves it empty.
      if (r.GGEpsilon[s] > 0) row.eps_gg = r.GGEpsilon[s];
      row.p_gg = x.GGP;
      row.eps_hf = x.HFEpsilon;
      row.p_hf = x.HFP;
      row.eps_lb = x.LBEpsilon;
      row.p_lb = x.LBP;
      row.mauchly_w = x.MauchlyW;
      row.mauchly_p = x.MauchlyP;
      row.pes = x.PartialEta2;
      row.pes_low = x.PartialEta2Low;
      row.pes_high = x.PartialEta2High;
      row.ges = x.GeneralizedEta2;
      row.n_subjects = static_cast<double>(results.NSubjects);
      // Without a positive common size, n_per_group keeps the row's default.
      if (const int64_t size = study.CommonGroupSize(); size > 0) {
        row.n_per_group = static_cast<double>(size);
      }
      row.df_gg = x.GGDF;
      row.df_error_gg = x.GGErrorDF;
      row.df_hf = x.HFDF;
      row.df_error_hf = x.HFErrorDF;
    }
  }
  return rows;
}

// The file names the tests in the order the summary keeps them.
static_assert(std::size(multivariate_format::kTestNames) == kMultivariateStatistics);

// Gives kMultivariateStatistics rows for each variable and each source with a within-subjects
// factor: 2 variables, 3 such sources and 4 statistics would make 24 rows.
std::vector<MultivariateRow> MultivariateRows(const StudyResults& study) {
  const AnalysedDesign& design = study.design;
  const AnalysisResults& results = study.results;
  std::vector<MultivariateRow> rows;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const DVResults& r = results.dv[d];
    const std::string dv = results_format::FullName(design.DVName[d].str());
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      if (!study.sources[s].has_within) continue;
      const std::string name = study.SourceName(s);
      const MultivariateTests& tests = r.Further[static_cast<size_t>(s)].Multivariate;
      // Unlike d and s, i counts from 0, and it picks both the test and its name, so the two
      // orders must agree.
      for (int i = 0; i < kMultivariateStatistics; ++i) {
        const MultivariateTest& test = tests[static_cast<size_t>(i)];
        // The values are matched by position, so a swap of two numbers, such as DF1 and DF2, would
        // still compile.
        rows.push_back({dv, name, std::string(multivariate_format::kTestNames[i]), test.Value,
                        test.F, test.DF1, test.DF2, test.P});
      }
    }
  }
  return rows;
}

}  // namespace anova
