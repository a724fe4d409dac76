// The driver's design: taking the "ANOVA:" section as read, the derived counts,
// copying parts of another design, and writing log-file sections.
#include "trisk/anova_design.h"

#include "base/halting.h"
#include "design/shown_names.h"
#include "formats/log_format.h"
#include "formats/results_format.h"

namespace anova {

namespace {

// The product of the factors' level counts; halts beyond the 16-bit range.
template <class Factors>
int32_t LevelProduct(const Factors& factors, int32_t n, const char* what) {
  // The sum is kept in 64 bits so that a product over the limit is seen before it is narrowed to
  // int32_t. Levels 2, 3 and 4 give 2, 6 and 24. With no factors the result stays 1, meaning one
  // group or one condition.
  int64_t product = 1;
  for (int32_t i = 1; i <= n; ++i) {
    const TranslateableFactor& f = factors[static_cast<size_t>(i)];
    // A zero or negative count would pull the product down and slip under the upper limit below,
    // so it is refused first.
    if (f.NLevels < 1) {
      HaltWithCode1("Factor " + f.Name + " has " + std::to_string(f.NLevels) +
                    " levels; every factor needs at least 1.");
    }
    product *= f.NLevels;
    if (product > ANOVADesign::kMaxCount) {
      HaltWithCode1(std::string("The ") + what + " multiply to more than " +
                    std::to_string(ANOVADesign::kMaxCount) + ".");
    }
  }
  return static_cast<int32_t>(product);
}

}  // namespace

// Fills the factor lists alone; the derived counts stay as they were until ComputeCounts runs. The
// raw lists start at 0 and the design's arrays at 1, hence the i - 1.
void ANOVADesign::ReadFromLGFFile(const std::string& name) {
  RawDesign raw;
  ReadAnalysedSection(name, raw, trace_.Sink());
  NBetween = static_cast<int32_t>(raw.analysed_between.size());
  for (int32_t i = 1; i <= NBetween; ++i) {
    BetweenFactors[static_cast<size_t>(i)] =
        TranslateableFactor(raw.analysed_between[static_cast<size_t>(i - 1)], false);
  }
  ByGroup = 0;
  NWithin = static_cast<int32_t>(raw.analysed_within.size());
  for (int32_t i = 1; i <= NWithin; ++i) {
    WithinFactors[static_cast<size_t>(i)] =
        TranslateableFactor(raw.analysed_within[static_cast<size_t>(i - 1)], false);
  }
}

// Needs the factor counts and their levels in place, so it must run again after a read or a copy
// changes them.
void ANOVADesign::ComputeCounts() {
  NGroups = LevelProduct(BetweenFactors, NBetween, "levels of the between-subjects factors");
  NWithinConditions = LevelProduct(WithinFactors, NWithin, "levels of the within-subjects factors");
  // This test comes before the shifts below, which keeps their exponent within kMaxFactors.
  if (NBetween + NWithin > kMaxFactors) {
    HaltWithCode1("The design has " + std::to_string(NBetween + NWithin) +
                  " factors; with more than " + std::to_string(kMaxFactors) +
                  " its sources number more than " + std::to_string(kMaxCount) + ".");
  }
  // A source is a subset of the factors, the empty subset being the mean, and an error term goes
  // with a subset of the within-subjects factors. Two between and one within give 1 << 3 = 8
  // sources and 1 << 1 = 2 error terms.
  NExptlSources = 1 << (NBetween + NWithin);
  NErrorTerms = 1 << NWithin;
}

// Each slot gets a fresh factor before CopyFrom, so nothing of its former content remains. Slots
// above NBetween are not cleared, and neither ByGroup nor the derived counts are copied.
void ANOVADesign::CopyBetweenFrom(const ANOVADesign& d) {
  NBetween = d.NBetween;
  for (int32_t i = 1; i <= NBetween; ++i) {
    BetweenFactors[static_cast<size_t>(i)] = TranslateableFactor(true);
    BetweenFactors[static_cast<size_t>(i)].CopyFrom(d.BetweenFactors[static_cast<size_t>(i)]);
  }
}

void ANOVADesign::CopyWithinFrom(const ANOVADesign& d) {
  NWithin = d.NWithin;
  for (int32_t i = 1; i <= NWithin; ++i) {
    WithinFactors[static_cast<size_t>(i)] = TranslateableFactor(true);
    WithinFactors[static_cast<size_t>(i)].CopyFrom(d.WithinFactors[static_cast<size_t>(i)]);
  }
}

// Both forms are copied because readers prefer DVLines and fall back on DVNames when the line is
// empty.
void ANOVADesign::CopyDVsFrom(const ANOVADesign& d) {
  NDVs = d.NDVs;
  for (int32_t k = 1; k <= NDVs; ++k) {
    DVNames[static_cast<size_t>(k)] = d.DVNames[static_cast<size_t>(k)];
    DVLines[static_cast<size_t>(k)] = d.DVLines[static_cast<size_t>(k)];
  }
}

// A count line precedes its factor lines and is written even when it is 0. WriteDataToLGF differs
// here: it writes a single-group factor when there are no between-subjects factors.
std::vector<std::string> ANOVADesign::WriteANOVAToLGF() const {
  std::vector<std::string> lines{DesignStr};
  lines.push_back(std::to_string(NBetween) + std::string(log_format::kBetweenCountText));
  for (int32_t i = 1; i <= NBetween; ++i) {
    lines.push_back(BetweenFactors[static_cast<size_t>(i)].WriteToLGF());
  }
  lines.push_back(std::to_string(NWithin) + std::string(log_format::kWithinCountText));
  for (int32_t i = 1; i <= NWithin; ++i) {
    lines.push_back(WithinFactors[static_cast<size_t>(i)].WriteToLGF());
  }
  return lines;
}

std::vector<std::string> ANOVADesign::WriteDataToLGF(DVLineForm form) const {
  std::vector<std::string> lines{DesignStr};
  if (NBetween > 0) {
    lines.push_back(std::to_string(NBetween) + std::string(log_format::kBetweenCountText));
    for (int32_t i = 1; i <= NBetween; ++i) {
      lines.push_back(BetweenFactors[static_cast<size_t>(i)].WriteToLGF());
    }
  } else {
    // The count is written as 1, not NBetween, so that it agrees with the one factor line that
    // follows.
    lines.push_back("1" + std::string(log_format::kBetweenCountText));
    lines.push_back(std::string(log_format::kSingleGroupFactorLine));
  }
  lines.push_back(std::string(log_format::kByGroupWord) + log_format::kWordSeparator +
                  std::to_string(ByGroup));
  lines.push_back(std::to_string(NWithin) + std::string(log_format::kWithinCountText));
  for (int32_t i = 1; i <= NWithin; ++i) {
    lines.push_back(WithinFactors[static_cast<size_t>(i)].WriteToLGF());
  }
  lines.push_back(std::string(log_format::kDVsLine));
  for (int32_t k = 1; k <= NDVs; ++k) {
    const std::string& whole = DVLines[static_cast<size_t>(k)];
    const std::string& stored = whole.empty() ? DVNames[static_cast<size_t>(k)] : whole;
    // kAsStored keeps the stored text whole; otherwise the name is taken out of it and cut to
    // kDVNameLength characters.
    lines.push_back(form == DVLineForm::kAsStored ? stored
                                                  : DVNameOnly(stored).substr(0, kDVNameLength));
  }
  return lines;
}

// The bits of j - 1 choose the factors: the lowest bit is the last within-subjects factor, and the
// between-subjects factors follow above the within ones. Letters go in at the front, so the name
// reads between first, then within, in factor order. With A between and B, C within, j = 6 gives
// binary 101, hence "AC"; j = 1 gives "Mean".
std::string ANOVADesign::SourceName(int32_t j) const {
  std::string name;
  int32_t bits = j - 1;
  auto take = [&](const TranslateableFactor& f) {
    // A factor without a name contributes a blank, so the label keeps one character for each
    // chosen factor.
    if (bits & 1) name.insert(name.begin(), f.Name.empty() ? ' ' : f.Name.front());
    bits >>= 1;
  };
  for (int32_t i = NWithin; i >= 1; --i) take(WithinFactors[static_cast<size_t>(i)]);
  for (int32_t i = NBetween; i >= 1; --i) take(BetweenFactors[static_cast<size_t>(i)]);
  return name.empty() ? "Mean" : name;
}

// Decodes j as SourceName does but gives whole names, and an empty list for j = 1. The views point
// into this design's factors, so they must not outlive it or a change to those names.
std::vector<std::string_view> ANOVADesign::SourceFactorNames(int32_t j) const {
  std::vector<std::string_view> names;
  int32_t bits = j - 1;
  auto take = [&](const TranslateableFactor& f) {
    if (bits & 1) names.insert(names.begin(), f.Name);
    bits >>= 1;
  };
  for (int32_t i = NWithin; i >= 1; --i) take(WithinFactors[static_cast<size_t>(i)]);
  for (int32_t i = NBetween; i >= 1; --i) take(BetweenFactors[static_cast<size_t>(i)]);
  return names;
}

// DVs, factors and sources are checked in three separate calls, so a DV that shares its name with
// a factor is not compared with it. The source check loops up to NExptlSources and so relies on
// ComputeCounts having run.
std::vector<std::string> ANOVADesign::NameCollisions() const {
  std::vector<std::string> warnings;
  auto append = [&](std::vector<std::string> lines) {
    for (std::string& line : lines) warnings.push_back(std::move(line));
  };
  std::vector<ShownName> dvs;
  for (int32_t k = 1; k <= NDVs; ++k) {
    const std::string& whole = DVLines[static_cast<size_t>(k)];
    const std::string& name = DVNames[static_cast<size_t>(k)];
    // The pair holds the name as shown and the fuller name behind it, so two DVs that differ only
    // in the fuller form can be told apart in a warning.
    dvs.push_back({ShownNameOf(name), whole.empty() ? ShownNameOf(name) : DVNameOnly(whole)});
  }
  append(SameShownNames(dvs, "DVs", kCutNamesAdvice));
  std::vector<ShownName> factors;
  for (int32_t i = 1; i <= NBetween; ++i) {
    const std::string& name = BetweenFactors[static_cast<size_t>(i)].Name;
    factors.push_back({ShownNameOf(name), name});
  }
  for (int32_t i = 1; i <= NWithin; ++i) {
    const std::string& name = WithinFactors[static_cast<size_t>(i)].Name;
    factors.push_back({ShownNameOf(name), name});
  }
  append(SameShownNames(factors, "factors", kCutNamesAdvice));
  std::vector<ShownName> labels;
  for (int32_t j = 1; j <= NExptlSources; ++j) {
    // The factors in the order of SourceName's letters.
    std::string names;
    int32_t bits = j - 1;
    auto take = [&](const TranslateableFactor& f) {
      // Factors arrive last to first, so the first one taken gets no " x " and later ones are put
      // before it: "C" becomes "A x C".
      if (bits & 1) names.insert(0, names.empty() ? f.Name : f.Name + " x ");
      bits >>= 1;
    };
    for (int32_t i = NWithin; i >= 1; --i) take(WithinFactors[static_cast<size_t>(i)]);
    for (int32_t i = NBetween; i >= 1; --i) take(BetweenFactors[static_cast<size_t>(i)]);
    // The longer text separates the mean from a source whose factor initials happen to spell
    // "Mean".
    labels.push_back({SourceName(j), names.empty() ? "Mean (grand mean)" : names});
  }
  append(SameShownNames(labels, "sources", kLabelsAdvice));
  return warnings;
}

// Uses the same fallback from line to name as WriteDataToLGF, but does not cut the result to
// kDVNameLength here. k counts from 1.
std::string DVFullName(const ANOVADesign& design, int32_t k) {
  const std::string& whole = design.DVLines[static_cast<size_t>(k)];
  return results_format::FullName(whole.empty() ? design.DVNames[static_cast<size_t>(k)]
                                                : DVNameOnly(whole));
}

}  // namespace anova
