// The summary and outputs of a run over many features.
#include "anvel/features_run.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "formats/adjacency_file.h"
#include "formats/results_format.h"
#include "outputs/features_file.h"
#include "outputs/output_kinds.h"
#include "statistics/analysis_results.h"
#include "statistics/feature_tests.h"
#include "statistics/marginal_means.h"
#include "statistics/permutations.h"
#include "statistics/study_results.h"
#include "statistics/summary.h"

namespace anova {

namespace {

// Cuts the trailing blanks from a padded name: "RT   " has its last non-blank at index 1, so
// substr keeps 2 characters, "RT". For a name of blanks only, find_last_not_of returns npos, and
// npos + 1 wraps to 0, which gives an empty string.
std::string TrimmedDVName(const AnalysedDesign& design, int32_t d) {
  const std::string& padded = design.DVName[d].str();
  return padded.substr(0, padded.find_last_not_of(' ') + 1);
}

}  // namespace

// The caller must have put the features and notes outputs in the set, since their Find results are
// used unchecked; the clusters output is optional. The subject sums are moved from here on.
void AnalyseFeatures(const AnalysedDesign& design, const SourceCatalogue& sources, SubjectSums sums,
                     bool unequal, const Notepad& notepad, const CsvCommand& request,
                     const SubjectStore& store, Console& console, AnalysisResults& results,
                     OutputSet& outputs) {
  // Has to come first: it uses up the sums, and the tests, means and writers below all take the
  // same results object.
  Summarize(
      design, sources, std::move(sums),
      SummaryModes{.driver_mode = true, .further = true, .unequal = unequal, .tests_only = true},
      console, results);
  // A request of 0 or less means one thread per hardware thread. hardware_concurrency may return 0
  // when the number is unknown, so max keeps it at 1 or more.
  const int threads = request.threads > 0
                          ? request.threads
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  FeatureTests(design, sources, results, threads);
  std::vector<std::string> names;
  // DVs count from 1 but the vector from 0, so the name of DV d sits at names[d - 1].
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    names.push_back(results_format::FullName(design.DVName[d].str()));
  }
  PermutationRequest permutation{
      request.permutations, request.seed, threads, request.cluster_p, {}};
  // Without an adjacency file the neighbours stay empty, which the cluster note below words as the
  // file's order.
  if (!request.adjacency.empty()) permutation.neighbours = ReadAdjacency(request.adjacency, names);
  PermutationResults permuted;
  if (request.permutations > 0) permuted = PermutationTests(design, sources, store, permutation);
  const MarginalMeans means(design, sources, results);
  const StudyResults study{design, sources, results, means,
                           unequal ? GroupsMode::kExactUnequal : GroupsMode::kEqual};
  // A null pointer tells the writer that no permutations were run, as opposed to passing it an
  // empty result.
  WriteFeaturesFile(outputs.Find(output_kind::kFeatures)->Open(), study,
                    request.permutations > 0 ? &permuted : nullptr);
  if (Output* file = outputs.Find(output_kind::kClusters)) {
    WriteClustersFile(file->Open(), study, permuted);
  }
  TextWriter& notes = outputs.Find(output_kind::kNotes)->Open();
  for (const std::string& line : notepad.lines()) notes.WriteLine(line);
  notes.WriteLine("**");
  notes.WriteLine("**FEATURES:");
  const auto name = [&design](int32_t d) { return TrimmedDVName(design, d); };
  // With a single feature both ends of the range are the same name.
  notes.WriteLine("* " + std::to_string(design.NDVs) + " feature(s), columns " + name(1) + " to " +
                  name(design.NDVs) + ", each analysed as a DV of its own.");
  if (request.permutations > 0) {
    for (const std::string& line : PermutationNotes(permutation)) notes.WriteLine(line);
  }
  if (request.cluster_p > 0) {
    notes.WriteLine("* Clusters: features above the F of uncorrected p " +
                    results_format::Number(request.cluster_p) + " on the source's df, " +
                    (request.adjacency.empty()
                         ? std::string("neighbours in the file's order")
                         : "neighbours as " + request.adjacency + " pairs them") +
                    "; a cluster's mass is the sum of its F, its p_fwe from the largest masses.");
  }
  // Commit comes after the last write to the outputs and before the console names any file as
  // written.
  outputs.Commit();
  for (const NamedFile& file : outputs.Written()) {
    if (file.kind == output_kind::kFeatures) {
      console.Out("Tests of " + std::to_string(design.NDVs) + " feature(s) written to " +
                  file.name + ".");
    }
    if (file.kind == output_kind::kClusters) console.Out("Clusters written to " + file.name + ".");
    if (file.kind == output_kind::kNotes) console.Out("Notes written to " + file.name + ".");
  }
}

}  // namespace anova
