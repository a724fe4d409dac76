// The driver's view of a study: the data file's design as the log file's
// "Data File:" section states it (factors with their translation codes, the
// by-group value, the DV lines) and the analysed design of its "ANOVA:"
// section, each with the counts it makes. The driver splits the data file
// into groups by the first and combines the groups' analyses by the second.
// Sources are numbered as the engine's backup file lists them: the bits of
// j - 1 over the factors, the lowest bit for the last within-subjects factor.
#ifndef DESIGN_STUDY_DESIGN_H_
#define DESIGN_STUDY_DESIGN_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "design/raw_design.h"

namespace anova {

// The factors of one design, each kind in listed order, and the counts
// they make (CountFactors).
struct DesignFactors {
  std::vector<RawFactor> between;
  std::vector<RawFactor> within;
  int32_t NGroups = 1;            // the between-subjects levels multiplied
  int32_t NWithinConditions = 1;  // the within-subjects levels multiplied
  int32_t NExptlSources = 1;      // 2 to the number of factors
  int32_t NErrorTerms = 1;        // 2 to the number of within-subjects factors

  int32_t NBetween() const { return static_cast<int32_t>(between.size()); }
  int32_t NWithin() const { return static_cast<int32_t>(within.size()); }
};

// The factors with their counts. Halts (status 1) when a factor has no
// level ("Factor A has 0 levels; every factor needs at least 1."), when the
// levels of a kind multiply to more than kMaxCount, or when there are more
// than kMaxFactors factors, whose sources would number more than kMaxCount.
DesignFactors CountFactors(std::vector<RawFactor> between, std::vector<RawFactor> within);

// "Mean", or the first letters of source j's factors, between-subjects
// factors first.
std::string SourceName(const DesignFactors& design, int32_t j);
// The names of source j's factors in the order of SourceName's letters;
// none for the grand mean. Valid while the design lives unchanged.
std::vector<std::string_view> SourceFactorNames(const DesignFactors& design, int32_t j);
// ((j - 1) mod NErrorTerms) + 1: the within-subjects part of source j,
// whose error term it is tested against.
inline int32_t ErrorTermOf(const DesignFactors& design, int32_t j) {
  return (j - 1) % design.NErrorTerms + 1;
}

// True when a factor of the list carries translation codes.
bool AnyHasCodes(const std::vector<RawFactor>& factors);

struct StudyDesign {
  DesignFactors data_file;  // the "Data File:" section, codes included
  int32_t by_group = 0;
  // Each DV line of the "Data File:" section whole, name and transformation
  // word, so that the per-group runs transform the data as the user asked.
  std::vector<std::string> dv_lines;
  DesignFactors analysed;  // the "ANOVA:" section, names and level counts
  // The analysed group of data-file group k at group_translation[k - 1]
  // (BuildGroupTranslation): 0 for a group that a code of 0 or less drops,
  // kMaxCount + 1 for one beyond the 16-bit range. Not checked against the
  // analysed design; the driver refuses both when it sizes the groups.
  std::vector<int32_t> group_translation;

  int32_t NDVs() const { return static_cast<int32_t>(dv_lines.size()); }
};

// The study of both sections, counted as ReadDataSection and
// ReadAnalysedSection read them; the group translation is built from the
// data file's between-subjects factors.
StudyDesign MakeStudyDesign(DesignFactors data_file, int32_t by_group,
                            std::vector<std::string> dv_lines, DesignFactors analysed);

// The first word of a DV line: its name without a transformation.
std::string DVNameOnly(const std::string& line);
// DV k (1 to NDVs) as the report's headings give it: the first
// kNameFieldWidth characters of its line.
std::string DVName(const StudyDesign& study, int32_t k);
// DV k's name as the results file, the plots and the page give it: the
// name word of its line without a transformation word, in full.
std::string DVFullName(const StudyDesign& study, int32_t k);
// Each DV line's name word alone, cut to kNameFieldWidth characters: the
// DV lines for data that are transformed already.
std::vector<std::string> DVLinesWithoutTransformation(const std::vector<std::string>& dv_lines);

}  // namespace anova

#endif  // DESIGN_STUDY_DESIGN_H_
