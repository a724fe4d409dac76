// Counting the driver's designs, naming their sources, and the study of
// both sections.
#include "design/study_design.h"

#include <utility>

#include "base/halting.h"
#include "design/analysed_design.h"
#include "design/group_translation.h"
#include "formats/name_field.h"
#include "formats/results_format.h"

namespace anova {

namespace {

// The product of the factors' level counts; halts beyond the 16-bit range.
int32_t LevelProduct(const std::vector<RawFactor>& factors, const char* what) {
  // An empty list keeps this 1, so a design without between-subjects factors counts as one group.
  int64_t product = 1;
  for (const RawFactor& factor : factors) {
    // This has to come before the multiplication: a count of 0 would make the product 0, which
    // passes the upper limit below.
    if (factor.levels < 1) {
      HaltWithCode1("Factor " + factor.name + " has " + std::to_string(factor.levels) +
                    " levels; every factor needs at least 1.");
    }
    product *= factor.levels;
    // Checked after each factor, so the product is at most kMaxCount before the next
    // multiplication. Levels 200 and 200 halt at 40000.
    if (product > kMaxCount) {
      HaltWithCode1(std::string("The ") + what + " multiply to more than " +
                    std::to_string(kMaxCount) + ".");
    }
  }
  return static_cast<int32_t>(product);
}

// Calls take(factor) for each factor of source j that its bits hold, from
// the last within-subjects factor (the lowest bit) to the first
// between-subjects factor.
template <class Take>
void ForSourceFactors(const DesignFactors& design, int32_t j, Take take) {
  // The shifting carries on from the first loop into the second, so the between-subjects factors
  // take the bits above the within-subjects ones. With Group between and Side and Time within,
  // source 6 has bits 101: Time is taken, Side passed over and Group taken.
  int32_t bits = j - 1;
  for (auto f = design.within.rbegin(); f != design.within.rend(); ++f, bits >>= 1) {
    if (bits & 1) take(*f);
  }
  for (auto f = design.between.rbegin(); f != design.between.rend(); ++f, bits >>= 1) {
    if (bits & 1) take(*f);
  }
}

}  // namespace

DesignFactors CountFactors(std::vector<RawFactor> between, std::vector<RawFactor> within) {
  DesignFactors design;
  design.between = std::move(between);
  design.within = std::move(within);
  design.NGroups = LevelProduct(design.between, "levels of the between-subjects factors");
  design.NWithinConditions = LevelProduct(design.within, "levels of the within-subjects factors");
  const int32_t factors = design.NBetween() + design.NWithin();
  // This must precede the shift below, which 14 factors bring to 16384 sources and 15 would bring
  // to 32768, one more than kMaxCount.
  if (factors > kMaxFactors) {
    HaltWithCode1("The design has " + std::to_string(factors) + " factors; with more than " +
                  std::to_string(kMaxFactors) + " its sources number more than " +
                  std::to_string(kMaxCount) + ".");
  }
  design.NExptlSources = 1 << factors;
  design.NErrorTerms = 1 << design.NWithin();
  return design;
}

std::string SourceName(const DesignFactors& design, int32_t j) {
  std::string name;
  ForSourceFactors(design, j, [&](const RawFactor& f) {
    // The factors arrive last first, so inserting at the front restores their listed order: T,
    // then ST, then GST. A factor without a name adds a blank, which keeps its source from being
    // taken for the Mean.
    name.insert(name.begin(), f.name.empty() ? ' ' : f.name.front());
  });
  return name.empty() ? "Mean" : name;
}

std::vector<std::string_view> SourceFactorNames(const DesignFactors& design, int32_t j) {
  std::vector<std::string_view> names;
  // The views point into the design's own names, so f is taken by reference and not copied.
  ForSourceFactors(design, j, [&](const RawFactor& f) { names.insert(names.begin(), f.name); });
  return names;
}

bool AnyHasCodes(const std::vector<RawFactor>& factors) {
  for (const RawFactor& factor : factors) {
    if (factor.HasCodes()) return true;
  }
  return false;
}

StudyDesign MakeStudyDesign(DesignFactors data_file, int32_t by_group,
                            std::vector<std::string> dv_lines, DesignFactors analysed) {
  StudyDesign study;
  study.data_file = std::move(data_file);
  study.by_group = by_group;
  study.dv_lines = std::move(dv_lines);
  study.analysed = std::move(analysed);
  // Read from study.data_file, because the parameter data_file has been moved from by now.
  study.group_translation = BuildGroupTranslation(study.data_file.between);
  return study;
}

// Without a blank, find returns npos and substr keeps the whole line.
std::string DVNameOnly(const std::string& line) { return line.substr(0, line.find(' ')); }

std::string DVName(const StudyDesign& study, int32_t k) {
  return study.dv_lines[static_cast<size_t>(k - 1)].substr(0, kNameFieldWidth);
}

std::string DVFullName(const StudyDesign& study, int32_t k) {
  return results_format::FullName(DVNameOnly(study.dv_lines[static_cast<size_t>(k - 1)]));
}

std::vector<std::string> DVLinesWithoutTransformation(const std::vector<std::string>& dv_lines) {
  std::vector<std::string> names;
  // The name word is taken before the cut, so "RT LNX" gives "RT" here, while DVName, which cuts
  // the whole line, gives "RT LNX".
  for (const std::string& line : dv_lines)
    names.push_back(DVNameOnly(line).substr(0, kNameFieldWidth));
  return names;
}

}  // namespace anova
