// Names and labels of a design that the report shows alike.
#include "design/name_collisions.h"

#include <unordered_map>

#include "design/shown_names.h"

namespace anova {

namespace {

// Drops the blanks that pad a name at its end. For a name of blanks alone the search gives npos,
// npos + 1 wraps to 0, and the result is empty.
std::string FullName(const std::string& name) {
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

// The factors of bits joined by " x ", lowest first, as the labels list them.
std::string FactorNames(const AnalysedDesign& design, int32_t bits) {
  // Bit i - 1 stands for factor i: bits 5 (binary 101) names factors 1 and 3. Bits 0 gives an
  // empty string, so callers name the Mean and "Ss" themselves.
  std::string names;
  for (int32_t i = 1; bits > 0; ++i, bits >>= 1) {
    if ((bits & 1) == 0) continue;
    if (!names.empty()) names += " x ";
    names += FullName(design.FactorName[i]);
  }
  return names;
}

// Takes the lines by value so that each can be moved, not copied, into the list.
void Append(std::vector<std::string>& to, std::vector<std::string> lines) {
  for (std::string& line : lines) to.push_back(std::move(line));
}

}  // namespace

// Each kind of name goes to SameShownNames in a list of its own, so a DV and a factor shown alike
// are not reported.
std::vector<std::string> NameCollisions(const AnalysedDesign& design,
                                        const SourceCatalogue& sources,
                                        const std::string& labels_advice) {
  std::vector<std::string> warnings;
  std::vector<ShownName> dvs;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    dvs.push_back({ShownNameOf(design.DVName[d].str()), FullName(design.DVName[d])});
  }
  Append(warnings, SameShownNames(dvs, "DVs", kCutNamesAdvice));
  std::vector<ShownName> factors;
  for (int32_t i = 1; i <= design.NFactors; ++i) {
    factors.push_back({ShownNameOf(design.FactorName[i].str()), FullName(design.FactorName[i])});
  }
  Append(warnings, SameShownNames(factors, "factors", kCutNamesAdvice));

  // Labels of the Mean and of interactions; a main effect counts only where
  // its label is also one of theirs.
  std::unordered_map<std::string, int> not_main;
  for (int32_t s = 1; s <= sources.size(); ++s) {
    if (sources[s].factors.size() != 1) ++not_main[FullName(sources[s].label)];
  }
  std::vector<ShownName> labels;
  for (int32_t s = 1; s <= sources.size(); ++s) {
    const std::string label = FullName(sources[s].label);
    // A factor named "AB" is kept when an interaction such as Age x Block is also labelled "AB";
    // without such a partner its label is skipped.
    if (sources[s].factors.size() == 1 && not_main.find(label) == not_main.end()) continue;
    labels.push_back({label, s == 1 ? "Mean (grand mean)" : FactorNames(design, sources[s].bits)});
  }
  Append(warnings, SameShownNames(labels, "sources", labels_advice));
  std::vector<ShownName> errors;
  for (int32_t e = 1; e <= design.NErrorTerms; ++e) {
    // Error terms are numbered after the NExptlSources sources. Term e has factor bits e - 1: term
    // 1 is "Ss" alone, and term 4 (bits 3) is factors 1 and 2 by Ss.
    const int32_t effect = design.NExptlSources + e;
    errors.push_back(
        {sources.ErrorTermLabel(effect), e == 1 ? "Ss" : FactorNames(design, e - 1) + " x Ss"});
  }
  Append(warnings, SameShownNames(errors, "error terms", labels_advice));
  return warnings;
}

std::vector<std::string> NameCollisions(const StudyDesign& study) {
  std::vector<std::string> warnings;
  std::vector<ShownName> dvs;
  for (int32_t k = 1; k <= study.NDVs(); ++k) {
    dvs.push_back(
        {ShownNameOf(DVName(study, k)), DVNameOnly(study.dv_lines[static_cast<size_t>(k - 1)])});
  }
  Append(warnings, SameShownNames(dvs, "DVs", kCutNamesAdvice));
  const DesignFactors& design = study.analysed;
  std::vector<ShownName> factors;
  // Between-subjects factors are listed first, then within-subjects ones.
  for (const std::vector<RawFactor>* kind : {&design.between, &design.within}) {
    for (const RawFactor& factor : *kind)
      factors.push_back({ShownNameOf(factor.name), factor.name});
  }
  Append(warnings, SameShownNames(factors, "factors", kCutNamesAdvice));
  std::vector<ShownName> labels;
  for (int32_t j = 1; j <= design.NExptlSources; ++j) {
    std::string names;
    for (std::string_view name : SourceFactorNames(design, j)) {
      if (!names.empty()) names += " x ";
      names += name;
    }
    // A source without factors is the grand mean.
    labels.push_back({SourceName(design, j), names.empty() ? "Mean (grand mean)" : names});
  }
  Append(warnings, SameShownNames(labels, "sources", kLabelsAdvice));
  return warnings;
}

}  // namespace anova
