// Reading, grouping, transforming, translating and accumulating subjects.
#include "pass/subject_pass.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "base/fatal.h"
#include "design/sources.h"
#include "pass/contrast_sums.h"
#include "pass/cross_products.h"
#include "pass/subject_translation.h"
#include "pass/transformations.h"

namespace anova {

namespace {

[[noreturn]] void UnequalSubjects(int64_t subjects, int32_t groups) {
  throw ConsoleFatal(
      {"Oops.  This program is halting because of an error reading data file.",
       "There only seem to be " + std::to_string(subjects) + " subjects in the file.",
       "These are not evenly divisible among the " + std::to_string(groups) + " groups",
       "  defined by your between-subjects factors.",
       "This version of Kalvo can only analyze data sets with",
       "  equal numbers of subjects in all groups.  Sorry :("});
}

class Pass {
 public:
  Pass(const AnalysedDesign& design, const DataHeader& header, SubjectReader& data,
       SubjectSums& sums, const std::vector<int32_t>* file_group_sizes)
      : design_(design),
        header_(header),
        data_(data),
        sums_(sums),
        file_group_sizes_(file_group_sizes),
        within_levels_(static_cast<size_t>(design.NWithinFactors) + 1),
        translator_(design) {
    for (int32_t i = 1; i <= design.NWithinFactors; ++i) {
      within_levels_[static_cast<size_t>(i)] = design.Levels[i];
    }
    summer_.emplace(design.NWithinFactors, within_levels_.data());
    summer_->Reserve(design.NDVs);
    const int64_t raw_count = static_cast<int64_t>(header.LinesPerSubject) * header.DVsPerLine;
    if (!design.HasDimTranslation) plain_values_.assign(static_cast<size_t>(raw_count) + 1, 0.0);
    pending_.assign(kCrossProductBatch * static_cast<size_t>(design.NWithinConditions) *
                        static_cast<size_t>(design.NDVs),
                    0.0);
    error_sums_.assign(
        static_cast<size_t>(design.NErrorTerms) * static_cast<size_t>(design.NDVs) + 1, 0.0);
    group_sizes_.assign(static_cast<size_t>(design.NGroups) + 1, 0);
  }

  void Run() {
    int64_t subjects = 0;
    while (ReadSubjectValues(subjects + 1)) {
      ++subjects;
      ProcessSubject(subjects);
    }
    FlushCrossProducts();
    sums_.subjects = subjects;
    sums_.group_sizes = group_sizes_;
    if (data_.GivesGroups()) return;
    if (file_group_sizes_ != nullptr) {
      int64_t total = 0;
      for (int32_t k = 1; k <= header_.NFileGroups; ++k) {
        total += (*file_group_sizes_)[static_cast<size_t>(k)];
      }
      if (subjects != total) BlockDisagrees(subjects);
      return;
    }
    if (CyclicIndex(subjects, header_.NFileGroups) != header_.NFileGroups) {
      UnequalSubjects(subjects, header_.NFileGroups);
    }
    CheckGroupSizes(subjects);
  }

 private:
  double* RawValues() {
    return design_.HasDimTranslation ? translator_.raw_values() : plain_values_.data();
  }

  // Reads the values of the subject at position `subject` into RawValues();
  // false when the data end before it.
  bool ReadSubjectValues(int64_t subject) {
    const SubjectRead read = data_.NextSubject(RawValues() + 1, nullptr);
    switch (read.outcome) {
      case SubjectRead::Outcome::kComplete:
        return true;
      case SubjectRead::Outcome::kFileEnds:
        if (read.lines_read == 0) return false;
        data_.Fail("the file ends inside subject " + std::to_string(subject) + ": it has " +
                       std::to_string(read.lines_read) + " of its " +
                       std::to_string(header_.LinesPerSubject) + " data lines.",
                   kStatusIoFailure);
      case SubjectRead::Outcome::kShortLine:
      case SubjectRead::Outcome::kLongLine:
        break;
    }
    std::string message = "this data line of subject " + std::to_string(subject) + " holds " +
                          std::to_string(read.values_on_line) + " values; the header gives " +
                          std::to_string(header_.DVsPerLine) + " per line.";
    if (read.outcome == SubjectRead::Outcome::kLongLine) message += kExtraValuesAdvice;
    data_.Fail(message, kStatusIoFailure);
  }

  // The file's group of a subject that stands group by group, from the
  // sizes of the "* Group sizes:" block.
  int64_t FileGroupBySizes(int64_t subject) {
    while (subject > block_total_) {
      if (size_group_ == header_.NFileGroups) BlockDisagrees(subject);
      ++size_group_;
      block_total_ += (*file_group_sizes_)[static_cast<size_t>(size_group_)];
    }
    return size_group_;
  }

  // The block's sizes add up to `total`; the file holds `subjects` (or at
  // least that many).
  [[noreturn]] void BlockDisagrees(int64_t subjects) const {
    int64_t total = 0;
    for (int32_t k = 1; k <= header_.NFileGroups; ++k) {
      total += (*file_group_sizes_)[static_cast<size_t>(k)];
    }
    const bool more = subjects > total;
    throw ConsoleFatal(
        {data_.name() + ": the \"* Group sizes:\" block gives " + std::to_string(total) +
             " subjects in all, but the file holds " + (more ? "more" : std::to_string(subjects)) +
             (more ? " (subject " + std::to_string(subjects) + " has no group)." : "."),
         "Correct the sizes or the subjects: each group's subjects stand together, in the "
         "order of the sizes."});
  }

  void ProcessSubject(int64_t subject) {
    const int64_t file_group = data_.GivesGroups() ? data_.SubjectGroup()
                               : file_group_sizes_ != nullptr
                                   ? FileGroupBySizes(subject)
                                   : FileGroupOf(design_, header_, subject);
    if (file_group > header_.NFileGroups) {
      throw ConsoleFatal({data_.name() + ": subject " + std::to_string(subject) + " is in group " +
                          std::to_string(file_group) + " by its position (By-Group " +
                          std::to_string(design_.ByGroup) + "), but the file has " +
                          std::to_string(header_.NFileGroups) + " groups."});
    }
    const int32_t g = DesignGroupOf(design_, file_group);
    if (g <= 0) return;  // a dropped group: counted, never stored
    if (g > design_.NGroups) {
      throw ConsoleFatal({data_.name() + ": subject " + std::to_string(subject) +
                          " falls in design group " + std::to_string(g) + ", but the design has " +
                          std::to_string(design_.NGroups) + " groups."});
    }
    if (g == 1) ++sums_.NPerGroup;
    ++group_sizes_[static_cast<size_t>(g)];
    if (design_.HasRawTransformations) {
      TransformValues(RawValues(), header_.LinesPerSubject, header_.DVsPerLine,
                      design_.RawTransformationCode.data());
    }
    double* values = design_.HasDimTranslation ? translator_.Translate() : RawValues();
    if (design_.HasFinalTransformations) {
      TransformValues(values, design_.NWithinConditions, design_.NDVs,
                      design_.FinalTransformationCode.data());
    }
    const int32_t p = design_.NWithinConditions;
    const int32_t n_dvs = design_.NDVs;
    if (scale_.empty()) TakeProvisionalValues(values);
    // One walk adds each value to its cell's sum and turns it into its
    // scaled deviation.
    double* __restrict value_sums =
        sums_.value_sums.data() + static_cast<size_t>(g - 1) * static_cast<size_t>(p) * n_dvs;
    const double* __restrict provisional = sums_.provisional.data();
    const double* __restrict scale = scale_.data();
    for (int32_t i = 1; i <= p * n_dvs; ++i) {
      value_sums[i] += values[i];
      values[i] = (values[i] - provisional[i]) * scale[i];
    }
    // The cross-products wait in batches of subjects (in order), so that
    // each matrix element is loaded and stored once per batch.
    double* batched =
        pending_.data() + static_cast<size_t>(pending_count_) * static_cast<size_t>(p);
    for (int32_t d = 1; d <= n_dvs; ++d, batched += kCrossProductBatch * static_cast<size_t>(p)) {
      for (int32_t c = 1; c <= p; ++c) batched[c - 1] = values[(c - 1) * n_dvs + d];
    }
    if (++pending_count_ == kCrossProductBatch) FlushCrossProducts();
    AccumulateSubject(g, values);
  }

  // The first analysed subject's values become the provisional ones, and
  // each DV's scale the power of two that brings its largest provisional
  // value into [0.5, 1) (kept within the range where the scale and its
  // inverse are normal doubles).
  void TakeProvisionalValues(const double* values) {
    const int32_t p = design_.NWithinConditions;
    const int32_t n_dvs = design_.NDVs;
    sums_.provisional.assign(values, values + static_cast<size_t>(p) * n_dvs + 1);
    scale_.assign(sums_.provisional.size(), 1.0);
    for (int32_t d = 1; d <= n_dvs; ++d) {
      double largest = 0;
      for (int32_t c = 1; c <= p; ++c) {
        largest = std::max(largest, std::fabs(sums_.Provisional(c, d, n_dvs)));
      }
      int exponent = 0;
      if (std::isfinite(largest) && largest > 0) std::frexp(largest, &exponent);
      exponent = std::clamp(exponent, -1021, 1021);
      sums_.scale_exponent[static_cast<size_t>(d)] = exponent;
      for (int32_t c = 1; c <= p; ++c) {
        scale_[static_cast<size_t>((c - 1) * n_dvs + d)] = std::ldexp(1.0, -exponent);
      }
    }
  }

  void FlushCrossProducts() {
    const size_t per_dv = kCrossProductBatch * static_cast<size_t>(design_.NWithinConditions);
    for (int32_t d = 1; d <= design_.NDVs; ++d) {
      AddCrossProductsBatch(sums_.cross_products[static_cast<size_t>(d - 1)],
                            pending_.data() + static_cast<size_t>(d - 1) * per_dv, pending_count_);
    }
    pending_count_ = 0;
  }

  // Adds the subject to the cell sums and, centred on its own means, to the
  // raw error-term sums of every subset of the within-subjects factors.
  void AccumulateSubject(int32_t g, double* values) {
    const int32_t p = design_.NWithinConditions;
    const int32_t n_dvs = design_.NDVs;
    const int32_t base = p * (g - 1);
    // DV by DV: each DV's total still adds its conditions in order, and
    // each cell sum gets its one addition, as a condition-major walk would;
    // the running total stays in a register.
    for (int32_t d = 1; d <= n_dvs; ++d) {
      double* cell = sums_.CellSums(d) + base;
      double* value = values + d;
      double total = 0;
      for (int32_t c = 1; c <= p; ++c, value += n_dvs) {
        total += *value;
        cell[c] += *value;
      }
      const double m = total / p;
      sums_.ErrorSums(d)[1] += m * m * p;
      value = values + d;
      for (int32_t c = 1; c <= p; ++c, value += n_dvs) *value -= m;
    }
    summer_->SumsForEvery(n_dvs, values, error_sums_.data());
    const double* sums = error_sums_.data();
    for (int32_t d = 1; d <= n_dvs; ++d, sums += design_.NErrorTerms) {
      double* error = sums_.ErrorSums(d);
      for (int32_t s = 1; s <= design_.NErrorTerms; ++s) error[s] += sums[s];
    }
  }

  // The equal-N check counts records only; a by-group order that leaves a
  // group short would still pass it, so the design groups are compared too.
  void CheckGroupSizes(int64_t subjects) {
    for (int32_t g = 1; g <= design_.NGroups; ++g) {
      if (group_sizes_[static_cast<size_t>(g)] != sums_.NPerGroup) {
        throw ConsoleFatal(
            {data_.name() + ": the " + std::to_string(subjects) +
                 " subjects do not fall equally into the design groups: group 1 has " +
                 std::to_string(sums_.NPerGroup) + " subjects, group " + std::to_string(g) +
                 " has " + std::to_string(group_sizes_[static_cast<size_t>(g)]) + ".",
             "This version of Kalvo can only analyze data sets with",
             "  equal numbers of subjects in all groups.  Sorry :("});
      }
    }
  }

  const AnalysedDesign& design_;
  const DataHeader& header_;
  SubjectReader& data_;
  SubjectSums& sums_;
  // The "* Group sizes:" block's sizes in the mode for unequal groups, else
  // null; the file's group reached so far and the subjects up to its end.
  const std::vector<int32_t>* file_group_sizes_;
  int32_t size_group_ = 0;
  int64_t block_total_ = 0;
  std::vector<int32_t> within_levels_;
  std::optional<ContrastSummer> summer_;
  SubjectTranslator translator_;
  std::vector<double> plain_values_;
  // Up to kCrossProductBatch subjects' vectors per DV: DV-major, then
  // subject, then condition.
  static constexpr size_t kCrossProductBatch = 8;
  std::vector<double> pending_;
  int32_t pending_count_ = 0;
  std::vector<double> error_sums_;
  std::vector<int64_t> group_sizes_;
  // Per value of a subject: the power of two its deviation is scaled by;
  // empty until the first analysed subject sets the provisional values.
  std::vector<double> scale_;
};

}  // namespace

int64_t FileGroupOf(const AnalysedDesign& design, const DataHeader& header, int64_t subject) {
  return design.ByGroup > 0 ? (subject - 1) / design.ByGroup + 1
                            : CyclicIndex(subject, header.NFileGroups);
}

int32_t DesignGroupOf(const AnalysedDesign& design, int64_t file_group) {
  if (design.HasGroupTranslation) return design.GroupTranslation[static_cast<int32_t>(file_group)];
  return static_cast<int32_t>(file_group);
}

SubjectSums SubjectDataPass(const AnalysedDesign& design, const DataHeader& header,
                            SubjectReader& data, const std::vector<int32_t>* file_group_sizes) {
  SubjectSums sums(design);
  Pass(design, header, data, sums, file_group_sizes).Run();
  return sums;
}

}  // namespace anova
