// The rows of the file of features from the results model.
#include "outputs/features_file.h"

#include <span>

#include "formats/results_format.h"

namespace anova {

// Both d and s count from 1 and index the results directly. The error df come from the same
// EffectDF table as the effect's, looked up at the source's error term.
FeatureRow FeatureRowOf(const StudyResults& study, int32_t d, int32_t s) {
  const AnalysisResults& results = study.results;
  const DVResults& r = results.dv[d];
  const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
  FeatureRow row;
  row.feature = results_format::FullName(study.design.DVName[d].str());
  row.source = study.SourceName(s);
  row.df = results.EffectDF[s];
  row.df_error = results.EffectDF[study.sources[s].error_term];
  row.f = x.FRatio;
  row.p = x.PValue;
  // A source without an adjusted test has a negative epsilon in the
  // summary; the file leaves it empty.
  if (r.GGEpsilon[s] > 0) {
    row.eps_gg = r.GGEpsilon[s];
    row.p_gg = x.GGP;
    row.eps_hf = x.HFEpsilon;
    row.p_hf = x.HFP;
  }
  row.pes = x.PartialEta2;
  return row;
}

// With `permuted` null, the familywise p and the cluster keep the values a new FeatureRow has.
void WriteFeaturesFile(TextWriter& file, const StudyResults& study,
                       const PermutationResults* permuted) {
  const std::span<const features_format::Column> columns(features_format::kColumns);
  file.Write(HeaderText(columns));
  file.Write('\n');
  for (int32_t d = 1; d <= study.design.NDVs; ++d) {
    for (int32_t s = 1; s <= study.design.NExptlSources; ++s) {
      FeatureRow row = FeatureRowOf(study, d, s);
      if (permuted != nullptr) {
        // The permutation results count features from 0 but sources from 1: feature d = 3 is found
        // at f = 2, under an unshifted s.
        const size_t f = static_cast<size_t>(d - 1);
        row.p_fwe = permuted->p_fwe[static_cast<size_t>(s)][f];
        const std::vector<int32_t>& cluster_of = permuted->cluster_of[static_cast<size_t>(s)];
        // The list of a source may be shorter than the number of features, hence the check of its
        // size before the lookup. A cluster number of 0 or less leaves the field as it was.
        if (f < cluster_of.size() && cluster_of[f] > 0) row.cluster = std::to_string(cluster_of[f]);
      }
      file.Write(RowText(columns, row));
    }
  }
}

// Clusters are numbered from 1 afresh within each source, in the order `permuted` holds them. A
// source without clusters adds no row.
void WriteClustersFile(TextWriter& file, const StudyResults& study,
                       const PermutationResults& permuted) {
  const std::span<const features_format::ClusterColumn> columns(features_format::kClusterColumns);
  file.Write(HeaderText(columns));
  file.Write('\n');
  // Clusters give their first and last features counted from 0, while DVName counts from 1.
  const auto name = [&study](int32_t f) {
    return results_format::FullName(study.design.DVName[f + 1].str());
  };
  for (int32_t s = 1; s <= study.design.NExptlSources; ++s) {
    const std::vector<FeatureCluster>& clusters = permuted.clusters[static_cast<size_t>(s)];
    for (size_t c = 0; c < clusters.size(); ++c) {
      const FeatureCluster& cluster = clusters[c];
      ClusterRow row;
      row.source = study.SourceName(s);
      row.cluster = static_cast<double>(c + 1);
      row.first_feature = name(cluster.first);
      row.last_feature = name(cluster.last);
      row.n_features = cluster.features;
      row.mass = cluster.mass;
      row.p_fwe = cluster.p_fwe;
      file.Write(RowText(columns, row));
    }
  }
}

}  // namespace anova
