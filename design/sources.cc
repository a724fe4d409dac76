// Building the catalogue of sources and error terms from the design.
#include "design/sources.h"

#include <algorithm>
#include <string_view>

#include "formats/results_format.h"

namespace anova {

// Builds the table of sources and error terms from the bits of their numbers, with the names and
// labels that go with them. For each source the constructor collects the factors and multiplies
// their levels first, because cells_averaged and the label are made from these. Letters serves
// both kinds of label, so a factor has the same letter in a source and in an error term. Element 0
// of both tables keeps its defaults, so that numbers from 1 index them directly.
std::string SourceFullName(const AnalysedDesign& design, const Source& source) {
  std::vector<std::string_view> names;
  for (int32_t i : source.factors) names.push_back(design.FactorName[i].str());
  return results_format::SourceName(names);
}

namespace {

char FactorLetter(const AnalysedDesign& design, int32_t factor) {
  const size_t i = static_cast<size_t>(factor);
  // A letter of 0, or a list too short to hold the factor, falls back on the first letter of the
  // name.
  if (i < design.FactorLetter.size() && design.FactorLetter[i] != 0) return design.FactorLetter[i];
  const std::string& name = design.FactorName[factor];
  return name.empty() ? ' ' : name[0];
}

std::string Letters(const AnalysedDesign& design, int32_t bits) {
  std::string letters;
  for (int32_t i = 1; bits > 0; ++i, bits >>= 1) {
    if (bits & 1) letters.push_back(FactorLetter(design, i));
  }
  return letters;
}

std::string SourceLabel(const AnalysedDesign& design, const Source& source) {
  if (source.factors.empty()) return "Mean" + std::string(kSourceLabelWidth - 4, ' ');
  if (source.factors.size() == 1) {
    std::string name = design.FactorName[source.factors[0]].str().substr(0, kSourceLabelWidth);
    name.resize(kSourceLabelWidth, ' ');
    return name;
  }
  const std::string letters = Letters(design, source.bits);
  const int n = static_cast<int>(letters.size());
  // Twelve letters or more still get one blank, so such a label runs past its column.
  return letters + std::string(static_cast<size_t>(std::max(kSourceLabelWidth - n, 1)), ' ');
}

}  // namespace

SourceCatalogue::SourceCatalogue(const AnalysedDesign& design)
    : sources_(static_cast<size_t>(design.NExptlSources) + 1),
      error_labels_(static_cast<size_t>(design.NErrorTerms) + 1) {
  // The within-subjects factors hold the lowest bits. With two of them the mask is 3, and source 6
  // (bits 5) has the within part (5 & 3) + 1 = 2.
  const int32_t within_mask = (1 << design.NWithinFactors) - 1;
  for (int32_t s = 1; s <= design.NExptlSources; ++s) {
    Source& source = sources_[static_cast<size_t>(s)];
    source.bits = s - 1;
    for (int32_t i = 1; i <= design.NFactors; ++i) {
      if (source.bits & (1 << (i - 1))) {
        source.factors.push_back(i);
        source.combinations *= design.Levels[i];
      }
    }
    source.cells_averaged = design.NCells / source.combinations;
    source.has_within = (source.bits & within_mask) != 0;
    source.within_part = (source.bits & within_mask) + 1;
    // Error terms are numbered on from the sources: with 8 sources and 4 error terms, source 5
    // gets 8 + 1 = 9.
    source.error_term = design.NExptlSources + CyclicIndex(s, design.NErrorTerms);
    source.label = SourceLabel(design, source);
  }
  for (int32_t e = 1; e <= design.NErrorTerms; ++e) {
    const std::string letters = Letters(design, e - 1);
    error_labels_[static_cast<size_t>(e)] = letters.empty() ? "Ss" : letters + "*Ss";
  }
}

bool IsSubset(int32_t a, int32_t b) {
  while (a > 0) {
    if ((a & 1) && !(b & 1)) return false;
    a >>= 1;
    b >>= 1;
  }
  return true;
}

int32_t CyclicIndex(int64_t a, int32_t b) {
  if (a == 0) return 0;
  int32_t r = static_cast<int32_t>(a % b);
  // A multiple of b gives b itself, so a = 8 and b = 4 give 4.
  return r == 0 ? b : r;
}

}  // namespace anova
