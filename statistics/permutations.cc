// The relabellings and the F of every source and feature under each.
//
// Implementation details: each within-subjects part w turns a subject's
// cells into k_w orthonormal contrast scores (Helmert rows for the part's
// factors, the normalised mean over the others); all parts together
// rotate the cells, so the scores take as much room as the values. A
// between-subjects part b is a matrix M_b = L' (L D^-1 L')^-1 L over the
// group means (L: Helmert rows for the part's factors, the mean over the
// others; D: the group sizes), so that its sum of squares is m' M_b m for
// each score's group means m. Under a relabelling only the groups' sums of
// the scores change: the total of squares is the same for every one.
#include "statistics/permutations.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>

#include "statistics/f_tail.h"

namespace anova {

namespace {

using Matrix = Eigen::MatrixXd;

// Orthonormal Helmert contrasts of `levels` levels, one row each.
Matrix Helmert(int32_t levels) {
  Matrix h = Matrix::Zero(levels - 1, levels);
  for (int32_t k = 1; k < levels; ++k) {
    const double scale = 1.0 / std::sqrt(static_cast<double>(k) * (k + 1));
    for (int32_t j = 0; j < k; ++j) h(k - 1, j) = scale;
    h(k - 1, k) = -k * scale;
  }
  return h;
}

// Rows over the cells of factors first..last (the first fastest): for each
// factor in `bits` (bit i - first for factor i) its Helmert rows, for each
// other factor the row `other` gives.
Matrix FactorRows(const AnalysedDesign& design, int32_t first, int32_t last, int32_t bits,
                  bool normalised_mean) {
  Matrix rows = Matrix::Ones(1, 1);
  for (int32_t i = first; i <= last; ++i) {
    const int32_t levels = design.Levels[i];
    Matrix factor;
    if ((bits >> (i - first)) & 1) {
      factor = Helmert(levels);
    } else {
      factor = Matrix::Constant(
          1, levels, normalised_mean ? 1.0 / std::sqrt(static_cast<double>(levels)) : 1.0 / levels);
    }
    // Factor i varies more slowly than those before it.
    Matrix next(factor.rows() * rows.rows(), factor.cols() * rows.cols());
    for (Eigen::Index a = 0; a < factor.rows(); ++a) {
      for (Eigen::Index b = 0; b < factor.cols(); ++b) {
        next.block(a * rows.rows(), b * rows.cols(), rows.rows(), rows.cols()) =
            factor(a, b) * rows;
      }
    }
    rows = std::move(next);
  }
  return rows;
}

// A draw from 0 to n - 1, the same on every platform for one generator.
uint64_t Below(std::mt19937_64& random, uint64_t n) {
  const uint64_t limit =
      std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % n;
  uint64_t x = 0;
  do {
    x = random();
  } while (x >= limit);
  return x % n;
}

struct SourcePlan {
  int32_t within = 0;  // index of the within-subjects part's scores
  int32_t k = 1;       // its scores per subject
  Matrix between;      // M_b, groups x groups
  bool flips = true;   // no between-subjects factor: signs are flipped
  double df = 0;
  double df_error = 0;
};

struct Relabelling {
  std::vector<double> signs;    // per subject
  std::vector<int32_t> groups;  // per subject, from 0
};

// For each value, the share of `largest` that is at least it; NaN for NaN.
std::vector<double> SharesReached(std::vector<double> largest, const std::vector<double>& values) {
  std::sort(largest.begin(), largest.end());
  std::vector<double> shares(values.size(), std::numeric_limits<double>::quiet_NaN());
  for (size_t i = 0; i < values.size(); ++i) {
    if (std::isnan(values[i])) continue;
    const auto reached =
        largest.end() - std::lower_bound(largest.begin(), largest.end(), values[i]);
    shares[i] = static_cast<double>(reached) / static_cast<double>(largest.size());
  }
  return shares;
}

// The clusters of one relabelling's F values: neighbours in file order, or
// as the lists say, above the threshold. Kept between relabellings so that
// nothing is allocated for each.
class ClusterScan {
 public:
  explicit ClusterScan(const std::vector<std::vector<int32_t>>& neighbours)
      : neighbours_(neighbours) {}

  const std::vector<FeatureCluster>& Find(const std::vector<double>& ratios, double threshold) {
    const size_t n = ratios.size();
    labels_.assign(n, 0);
    found_.clear();
    for (size_t f = 0; f < n; ++f) {
      if (labels_[f] != 0 || !(ratios[f] > threshold)) continue;
      FeatureCluster cluster;
      cluster.first = cluster.last = static_cast<int32_t>(f);
      const int32_t number = static_cast<int32_t>(found_.size()) + 1;
      queue_.assign(1, static_cast<int32_t>(f));
      labels_[f] = number;
      for (size_t at = 0; at < queue_.size(); ++at) {
        const int32_t g = queue_[at];
        cluster.first = std::min(cluster.first, g);
        cluster.last = std::max(cluster.last, g);
        ++cluster.features;
        cluster.mass += ratios[static_cast<size_t>(g)];
        const auto visit = [&](int32_t h) {
          if (h < 0 || static_cast<size_t>(h) >= n || labels_[static_cast<size_t>(h)] != 0 ||
              !(ratios[static_cast<size_t>(h)] > threshold)) {
            return;
          }
          labels_[static_cast<size_t>(h)] = number;
          queue_.push_back(h);
        };
        if (neighbours_.empty()) {
          visit(g - 1);
          visit(g + 1);
        } else {
          for (int32_t h : neighbours_[static_cast<size_t>(g)]) visit(h);
        }
      }
      found_.push_back(cluster);
    }
    return found_;
  }
  const std::vector<int32_t>& labels() const { return labels_; }

 private:
  const std::vector<std::vector<int32_t>>& neighbours_;
  std::vector<int32_t> labels_;
  std::vector<int32_t> queue_;
  std::vector<FeatureCluster> found_;
};

}  // namespace

std::vector<std::string> PermutationNotes(const PermutationRequest& request) {
  return {"* Familywise p (p_fwe): single-step max-F over the features, " +
              std::to_string(request.permutations) +
              " relabellings (the data as they are among "
              "them), seed " +
              std::to_string(request.seed) + ".",
          "* Sources without a between-subjects factor: each subject's contrast scores change",
          "* sign at random; sources with one: the subjects' scores are permuted among the",
          "* groups. Every feature of a subject is relabelled alike."};
}

PermutationResults PermutationTests(const AnalysedDesign& design, const SourceCatalogue& sources,
                                    const SubjectStore& store, const PermutationRequest& request) {
  const int32_t nw = design.NWithinFactors;
  const int32_t n_sources = design.NExptlSources;
  const int64_t n = store.subjects();
  const int32_t features = store.per_line;
  const int32_t cells = store.lines;
  const int32_t groups = design.NGroups;
  const int32_t permutations = std::max(request.permutations, 1);

  std::vector<double> group_size(static_cast<size_t>(groups), 0.0);
  for (int32_t g : store.groups) group_size[static_cast<size_t>(g - 1)] += 1;
  Matrix inverse_sizes = Matrix::Zero(groups, groups);
  for (int32_t g = 0; g < groups; ++g)
    inverse_sizes(g, g) = 1.0 / group_size[static_cast<size_t>(g)];

  // The scores of each within-subjects part (error term e - 1), feature by
  // feature, subject by subject.
  std::vector<Matrix> bases(static_cast<size_t>(design.NErrorTerms));
  std::vector<std::vector<double>> scores(static_cast<size_t>(design.NErrorTerms));
  for (int32_t e = 0; e < design.NErrorTerms; ++e) {
    bases[static_cast<size_t>(e)] = FactorRows(design, 1, nw, e, true);
    const Matrix& basis = bases[static_cast<size_t>(e)];
    const int32_t k = static_cast<int32_t>(basis.rows());
    std::vector<double>& out = scores[static_cast<size_t>(e)];
    out.assign(static_cast<size_t>(features) * static_cast<size_t>(n) * static_cast<size_t>(k), 0);
    for (int64_t i = 0; i < n; ++i) {
      const double* values = store.values.data() + i * store.values_per_subject;
      for (int32_t f = 0; f < features; ++f) {
        double* y = out.data() +
                    (static_cast<size_t>(f) * static_cast<size_t>(n) + static_cast<size_t>(i)) *
                        static_cast<size_t>(k);
        for (int32_t r = 0; r < k; ++r) {
          double sum = 0;
          for (int32_t c = 0; c < cells; ++c) sum += basis(r, c) * values[c * features + f];
          y[r] = sum;
        }
      }
    }
  }

  std::vector<SourcePlan> plans(static_cast<size_t>(n_sources) + 1);
  const int32_t within_mask = (1 << nw) - 1;
  for (int32_t s = 1; s <= n_sources; ++s) {
    SourcePlan& plan = plans[static_cast<size_t>(s)];
    const int32_t bits = sources[s].bits;
    plan.within = bits & within_mask;
    plan.k = static_cast<int32_t>(bases[static_cast<size_t>(plan.within)].rows());
    const int32_t between_bits = bits >> nw;
    plan.flips = between_bits == 0;
    const Matrix l = FactorRows(design, nw + 1, design.NFactors, between_bits, false);
    plan.between = l.transpose() * (l * inverse_sizes * l.transpose()).inverse() * l;
    plan.df = static_cast<double>(l.rows()) * plan.k;
    plan.df_error = static_cast<double>(n - groups) * plan.k;
  }

  // The relabellings, drawn in turn from one generator; the first is none.
  std::vector<Relabelling> relabellings(static_cast<size_t>(permutations));
  std::mt19937_64 random(request.seed);
  for (int32_t p = 0; p < permutations; ++p) {
    Relabelling& r = relabellings[static_cast<size_t>(p)];
    r.signs.assign(static_cast<size_t>(n), 1.0);
    r.groups.resize(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
      r.groups[static_cast<size_t>(i)] = store.groups[static_cast<size_t>(i)] - 1;
    if (p == 0) continue;
    for (double& sign : r.signs) sign = (random() >> 63) != 0 ? -1.0 : 1.0;
    for (int64_t i = n - 1; i > 0; --i) {
      const uint64_t j = Below(random, static_cast<uint64_t>(i) + 1);
      std::swap(r.groups[static_cast<size_t>(i)], r.groups[j]);
    }
  }

  PermutationResults results;
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const bool clusters = request.cluster_p > 0;
  results.f.assign(static_cast<size_t>(n_sources) + 1, {});
  results.p_fwe.assign(static_cast<size_t>(n_sources) + 1, {});
  results.max_f.assign(static_cast<size_t>(n_sources) + 1, {});
  results.clusters.assign(static_cast<size_t>(n_sources) + 1, {});
  results.cluster_of.assign(static_cast<size_t>(n_sources) + 1, {});
  results.max_mass.assign(static_cast<size_t>(n_sources) + 1, {});

  // Each feature's total of squared scores, the same under every
  // relabelling, per within-subjects part.
  std::vector<std::vector<double>> totals(static_cast<size_t>(design.NErrorTerms));
  for (int32_t e = 0; e < design.NErrorTerms; ++e) {
    const size_t k = static_cast<size_t>(bases[static_cast<size_t>(e)].rows());
    const std::vector<double>& all = scores[static_cast<size_t>(e)];
    std::vector<double>& total = totals[static_cast<size_t>(e)];
    total.assign(static_cast<size_t>(features), 0.0);
    for (int32_t f = 0; f < features; ++f) {
      const double* y = all.data() + static_cast<size_t>(f) * static_cast<size_t>(n) * k;
      double sum = 0;
      for (size_t j = 0; j < static_cast<size_t>(n) * k; ++j) sum += y[j] * y[j];
      total[static_cast<size_t>(f)] = sum;
    }
  }

  for (int32_t s = 1; s <= n_sources; ++s) {
    const SourcePlan& plan = plans[static_cast<size_t>(s)];
    const size_t k = static_cast<size_t>(plan.k);
    const std::vector<double>& all = scores[static_cast<size_t>(plan.within)];
    const std::vector<double>& total = totals[static_cast<size_t>(plan.within)];
    const double threshold = clusters
                                 ? CriticalF(static_cast<int32_t>(plan.df),
                                             static_cast<int32_t>(plan.df_error), request.cluster_p)
                                 : 0;
    std::vector<double>& observed = results.f[static_cast<size_t>(s)];
    observed.assign(static_cast<size_t>(features), kNaN);
    std::vector<double>& max_f = results.max_f[static_cast<size_t>(s)];
    max_f.assign(static_cast<size_t>(permutations), -std::numeric_limits<double>::infinity());
    std::vector<double>& max_mass = results.max_mass[static_cast<size_t>(s)];
    if (clusters) max_mass.assign(static_cast<size_t>(permutations), 0.0);

    // Relabellings first..last - 1 on one thread: every feature's F under
    // each, its largest F and, with clusters, its largest mass.
    const auto work = [&](int32_t first, int32_t last) {
      std::vector<double> sums(static_cast<size_t>(groups) * k);
      std::vector<double> ratios(static_cast<size_t>(features));
      ClusterScan scan(request.neighbours);
      for (int32_t p = first; p < last; ++p) {
        const Relabelling& r = relabellings[static_cast<size_t>(p)];
        double top = -std::numeric_limits<double>::infinity();
        for (int32_t f = 0; f < features; ++f) {
          const double* y = all.data() + static_cast<size_t>(f) * static_cast<size_t>(n) * k;
          std::fill(sums.begin(), sums.end(), 0.0);
          for (int64_t i = 0; i < n; ++i) {
            const size_t g =
                static_cast<size_t>(plan.flips ? store.groups[static_cast<size_t>(i)] - 1
                                               : r.groups[static_cast<size_t>(i)]);
            const double sign = plan.flips ? r.signs[static_cast<size_t>(i)] : 1.0;
            const double* yi = y + static_cast<size_t>(i) * k;
            for (size_t c = 0; c < k; ++c) sums[g * k + c] += sign * yi[c];
          }
          double effect = 0, explained = 0;
          for (size_t c = 0; c < k; ++c) {
            for (int32_t g = 0; g < groups; ++g) {
              const double sum = sums[static_cast<size_t>(g) * k + c];
              const double mean = sum / group_size[static_cast<size_t>(g)];
              explained += sum * mean;
              double row = 0;
              for (int32_t h = 0; h < groups; ++h) {
                row += plan.between(g, h) * sums[static_cast<size_t>(h) * k + c] /
                       group_size[static_cast<size_t>(h)];
              }
              effect += mean * row;
            }
          }
          const double error = total[static_cast<size_t>(f)] - explained;
          const double ratio = (effect / plan.df) / (error / plan.df_error);
          ratios[static_cast<size_t>(f)] = ratio;
          if (ratio > top) top = ratio;
        }
        max_f[static_cast<size_t>(p)] = top;
        if (p == 0) observed = ratios;
        if (clusters) {
          const std::vector<FeatureCluster>& found = scan.Find(ratios, threshold);
          double heaviest = 0;
          for (const FeatureCluster& cluster : found) heaviest = std::max(heaviest, cluster.mass);
          max_mass[static_cast<size_t>(p)] = heaviest;
          if (p == 0) {
            results.clusters[static_cast<size_t>(s)] = found;
            results.cluster_of[static_cast<size_t>(s)] = scan.labels();
          }
        }
      }
    };
    const int32_t parts = std::clamp(request.threads, 1, permutations);
    {
      std::vector<std::jthread> workers;
      for (int32_t part = 0; part < parts; ++part) {
        const int32_t first =
            static_cast<int32_t>(static_cast<int64_t>(permutations) * part / parts);
        const int32_t last =
            static_cast<int32_t>(static_cast<int64_t>(permutations) * (part + 1) / parts);
        workers.emplace_back(work, first, last);
      }
    }
    std::vector<double>& p_fwe = results.p_fwe[static_cast<size_t>(s)];
    p_fwe = SharesReached(max_f, observed);
    if (clusters) {
      std::vector<double> masses;
      for (const FeatureCluster& cluster : results.clusters[static_cast<size_t>(s)]) {
        masses.push_back(cluster.mass);
      }
      const std::vector<double> shares = SharesReached(max_mass, masses);
      for (size_t c = 0; c < shares.size(); ++c) {
        results.clusters[static_cast<size_t>(s)][c].p_fwe = shares[c];
      }
    }
  }
  return results;
}

}  // namespace anova
