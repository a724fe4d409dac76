// Familywise error over many features by permutation (single-step max-F, as
// Nichols and Holmes describe it): for each source, the largest F over the
// features under each of P relabellings of the subjects, the first the data
// as they are, and each feature's share of relabellings whose largest F
// reaches its own.
//
// What is exchanged under each source's null hypothesis (Winkler et al.
// 2014): a source without a between-subjects factor (the Mean and the
// within-subjects sources) flips the sign of each subject's contrast scores
// of its within-subjects part at random; a source with one (between and
// mixed sources) permutes the subjects' scores among the groups. A
// relabelling treats every feature of a subject alike, so the features'
// correlation is kept.
//
// Each F is that of the ordinary analysis: the source's within-subjects
// part as orthonormal contrast scores per subject, its between-subjects
// part tested on the groups' unweighted means (type 3 for groups of unequal
// size), the error pooled within the groups.
#ifndef STATISTICS_PERMUTATIONS_H_
#define STATISTICS_PERMUTATIONS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "design/analysed_design.h"
#include "design/sources.h"
#include "pass/subject_store.h"

namespace anova {

struct PermutationRequest {
  int32_t permutations = 0;  // P, the data as they are among them
  uint64_t seed = 0;
  int threads = 1;
  // Clusters (Maris and Oostenveld 2007) when cluster_p > 0: neighbouring
  // features whose F lies above the F of uncorrected p cluster_p (on the
  // source's df) form a cluster, its mass the sum of their F; its
  // familywise p is the share of the P largest masses (0 where a
  // relabelling has no cluster) that reach it. Neighbours are features
  // next to each other in file order, or, when `neighbours` is given, as
  // it says (neighbours[f]: the features next to f, both ways).
  double cluster_p = 0;
  std::vector<std::vector<int32_t>> neighbours = {};
};

// A cluster of the data as they are.
struct FeatureCluster {
  int32_t first = 0;  // its first and last features in file order (from 0)
  int32_t last = 0;
  int32_t features = 0;
  double mass = 0;
  double p_fwe = 0;
};

struct PermutationResults {
  // [s][f] (s 1..NExptlSources, f 0..features - 1): the feature's F as the
  // permutations compute it, and its familywise p, the share of the P
  // largest F that are at least that F; NaN where F is 0 / 0.
  std::vector<std::vector<double>> f;
  std::vector<std::vector<double>> p_fwe;
  // [s][p]: the largest F over the features under relabelling p.
  std::vector<std::vector<double>> max_f;
  // With clusters, [s]: the clusters of the data as they are in the order
  // of their first features, and [s][f] the number (from 1) of feature
  // f's cluster, 0 for none; [s][p] the largest mass under relabelling p.
  std::vector<std::vector<FeatureCluster>> clusters;
  std::vector<std::vector<int32_t>> cluster_of;
  std::vector<std::vector<double>> max_mass;
};

// The store's values are line by line the design's within-subjects cells
// (the first factor fastest), each line one value per feature (DV). The
// same results for any number of threads.
PermutationResults PermutationTests(const AnalysedDesign& design, const SourceCatalogue& sources,
                                    const SubjectStore& store, const PermutationRequest& request);

// The scheme in words, for the notes.
std::vector<std::string> PermutationNotes(const PermutationRequest& request);

}  // namespace anova

#endif  // STATISTICS_PERMUTATIONS_H_
