// The sources of an analysed design and their error terms, catalogued once:
// source s (1 .. NExptlSources) holds factor i when bit i-1 of s-1 is set,
// and error term e (1 .. NErrorTerms, effect index NExptlSources + e) the
// within-subjects factors of bit set e-1 crossed with subjects. For each
// source the catalogue keeps its factors, its within-subjects part, its
// error term and the label the tables print, so that the summary, the report
// sections and the backup file read one numbering instead of recomputing it.
#ifndef DESIGN_SOURCES_H_
#define DESIGN_SOURCES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "design/analysed_design.h"

namespace anova {

// Width of a source's label column in every table: a name field.
constexpr int kSourceLabelWidth = static_cast<int>(kNameFieldWidth);

struct Source {
  int32_t bits = 0;              // factor i is in it when bit i-1 is set
  std::vector<int32_t> factors;  // lowest first
  bool has_within = false;       // holds a within-subjects factor
  // The source made of its within-subjects factors alone (1, the Mean, when
  // it has none); the source itself when it has no between-subjects factor.
  int32_t within_part = 1;
  int32_t error_term = 0;      // effect index of the error term it is tested against
  int32_t combinations = 1;    // level combinations of its factors
  int32_t cells_averaged = 1;  // design cells behind each combination
  // "Mean", the factor's name (12 characters) or the factors' letters (the
  // first of their names, unless the design gives others), padded to 12
  // columns with at least one blank after letters that fill them.
  std::string label;
};

class SourceCatalogue {
 public:
  explicit SourceCatalogue(const AnalysedDesign& design);

  int32_t size() const { return static_cast<int32_t>(sources_.size()) - 1; }
  // s in 1 .. size().
  const Source& operator[](int32_t s) const { return sources_[static_cast<size_t>(s)]; }
  int32_t ErrorTermOf(int32_t s) const { return (*this)[s].error_term; }
  // The label of the error term at effect index `effect`: "Ss", or its
  // factors' letters and "*Ss".
  const std::string& ErrorTermLabel(int32_t effect) const {
    return error_labels_[static_cast<size_t>(effect - size())];
  }

 private:
  std::vector<Source> sources_;            // [1 .. NExptlSources]
  std::vector<std::string> error_labels_;  // [1 .. NErrorTerms]
};

// A source's name in full, as the results file, the plots and the page
// give it: its factors' full names joined by " x " in the report's order;
// "Mean" for the grand mean.
std::string SourceFullName(const AnalysedDesign& design, const Source& source);

// True when every bit of a is set in b.
bool IsSubset(int32_t a, int32_t b);
// 0 when a = 0; otherwise ((a - 1) mod b) + 1 for a >= 1.
int32_t CyclicIndex(int64_t a, int32_t b);

}  // namespace anova

#endif  // DESIGN_SOURCES_H_
