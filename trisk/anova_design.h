// ANOVADesign: the driver's own model of a design, as a log file's
// "ANOVA:" section gives it: between-subjects and within-subjects factors,
// the DV names and the counts derived from them. It reads and writes log
// sections; DataDesign builds on it. Sources and error terms
// are numbered as the engine's backup file lists them: the bits of j - 1
// over the factors, the lowest bit for the last within-subjects factor.
#ifndef TRISK_ANOVA_DESIGN_H_
#define TRISK_ANOVA_DESIGN_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "design/analysed_design.h"
#include "design/log_sections.h"
#include "design/study_design.h"
#include "formats/log_format.h"
#include "trisk/trace.h"
#include "trisk/translateable_factor.h"

namespace anova {

// How WriteDataToLGF writes the DV lines.
enum class DVLineForm {
  kAsStored,  // the stored text, a transformation word included
  kNameOnly,  // the first word alone, for data that are already transformed
};

class ANOVADesign {
 public:
  // design/'s limits: the factors a section may list, the DVs the report
  // has room for, and 16-bit signed integers for every count and product.
  static constexpr int32_t kMaxBetweenFactors = kMaxSectionFactors;
  static constexpr int32_t kMaxWithinFactors = kMaxSectionFactors;
  static constexpr int32_t kMaxDVs = ::anova::kMaxDVs;
  static constexpr int64_t kMaxCount = ::anova::kMaxCount;
  // A DV name keeps a name field's characters of its log-file line.
  static constexpr size_t kDVNameLength = kNameFieldWidth;

  explicit ANOVADesign(const Trace& trace)
      : ANOVADesign(trace, std::string(log_format::kAnalysedSectionTitle)) {}
  virtual ~ANOVADesign() = default;
  ANOVADesign(const ANOVADesign&) = delete;
  // Moved only, to be returned by the readers that make one.
  ANOVADesign(ANOVADesign&&) = default;
  ANOVADesign& operator=(const ANOVADesign&) = delete;

  // Reads the factors of the section opened by DesignStr through design/'s
  // ReadAnalysedSection, which says what it refuses.
  virtual void ReadFromLGFFile(const std::string& name);
  // NGroups, NWithinConditions, NExptlSources and NErrorTerms. Halts when a
  // factor has no level or a count leaves the 16-bit range.
  virtual void ComputeCounts();
  virtual void CopyBetweenFrom(const ANOVADesign& d);
  virtual void CopyWithinFrom(const ANOVADesign& d);
  virtual void CopyDVsFrom(const ANOVADesign& d);

  // The lines of an "ANOVA:" section, or of a "Data File:" section (a design
  // without between-subjects factors gets the one-level factor "Group").
  std::vector<std::string> WriteANOVAToLGF() const;
  std::vector<std::string> WriteDataToLGF(DVLineForm form = DVLineForm::kAsStored) const;

  // "Mean", or the letters of source j's factors, between factors first.
  std::string SourceName(int32_t j) const;
  // The names of source j's factors in the order of SourceName's letters;
  // none for the grand mean. Valid while the design lives unchanged.
  std::vector<std::string_view> SourceFactorNames(int32_t j) const;
  // The names and labels the final report would show alike, one warning
  // line each (SameShownNames): DVs, factors, then sources, whose labels
  // are their factors' first letters.
  std::vector<std::string> NameCollisions() const;
  // ((j - 1) mod NErrorTerms) + 1: the within-subjects part of source j.
  int32_t ErrorTermOf(int32_t j) const { return (j - 1) % NErrorTerms + 1; }

  int32_t NBetween = 0;
  std::array<TranslateableFactor, kMaxBetweenFactors + 1> BetweenFactors;  // [1..NBetween]
  int32_t NWithin = 0;
  std::array<TranslateableFactor, kMaxWithinFactors + 1> WithinFactors;  // [1..NWithin]
  int32_t NDVs = 0;
  std::array<std::string, kMaxDVs + 1> DVNames;  // [1..NDVs]
  // [1..NDVs]: each DV line of the "Data File:" section whole, name and
  // transformation word, so that the per-group log files transform the
  // data as the user asked even when the line is longer than a name.
  std::array<std::string, kMaxDVs + 1> DVLines;
  int32_t NGroups = 0;
  int32_t NWithinConditions = 0;
  int32_t NErrorTerms = 0;
  int32_t NExptlSources = 0;
  int32_t ByGroup = 0;
  const std::string DesignStr;

 protected:
  ANOVADesign(const Trace& trace, std::string design_str)
      : DesignStr(std::move(design_str)), trace_(trace) {}

  const Trace& trace_;
};

// DV k's name as the results file, the plots and the page give it: the
// name word of its log-file line without a transformation word, in full.
std::string DVFullName(const ANOVADesign& design, int32_t k);

}  // namespace anova

#endif  // TRISK_ANOVA_DESIGN_H_
