// Taking the "Data File:" section as read, and translating group numbers.
#include "trisk/data_design.h"

#include <algorithm>

#include "base/halting.h"

namespace anova {

void DataDesign::ReadFromLGFFile(const std::string& name) {
  const RawDesign raw = ReadDataSection(name, trace_.Sink());
  NBetween = static_cast<int32_t>(raw.between.size());
  for (int32_t i = 1; i <= NBetween; ++i) {
    BetweenFactors[static_cast<size_t>(i)] =
        TranslateableFactor(raw.between[static_cast<size_t>(i - 1)], true);
  }
  ByGroup = raw.by_group;
  NWithin = static_cast<int32_t>(raw.within.size());
  for (int32_t i = 1; i <= NWithin; ++i) {
    WithinFactors[static_cast<size_t>(i)] =
        TranslateableFactor(raw.within[static_cast<size_t>(i - 1)], true);
  }
  NDVs = static_cast<int32_t>(raw.dv_texts.size());
  for (int32_t k = 1; k <= NDVs; ++k) {
    const std::string& line = raw.dv_texts[static_cast<size_t>(k - 1)];
    DVNames[static_cast<size_t>(k)] = line.substr(0, kDVNameLength);
    DVLines[static_cast<size_t>(k)] = line;
  }
}

void DataDesign::TraceDestruct() const {
  trace_.Line("Destruct before loop 1.");
  trace_.Line("Destruct before loop 2.");
  trace_.Line("Destruct before rawlevels.");
  trace_.Line("Destruct before anovadesign.");
  trace_.Line("Leaving Destruct.");
}

bool DataDesign::HasBetweenTranslation() const {
  for (int32_t i = 1; i <= NBetween; ++i) {
    if (BetweenFactors[static_cast<size_t>(i)].TransType != 0) return true;
  }
  return false;
}

bool DataDesign::HasWithinTranslation() const {
  for (int32_t i = 1; i <= NWithin; ++i) {
    if (WithinFactors[static_cast<size_t>(i)].TransType != 0) return true;
  }
  return false;
}

int32_t DataDesign::TranslateGroup(int32_t g) const {
  // The raw and the final level of each between factor of group g.
  std::array<int32_t, kMaxBetweenFactors + 1> RawLevels;
  std::array<int32_t, kMaxBetweenFactors + 1> FinalLevels;
  trace_.Part("Original group " + std::to_string(g));
  for (int32_t i = NBetween; i >= 1; --i) {
    const int32_t n = BetweenFactors[static_cast<size_t>(i)].NLevels;
    RawLevels[i] = g % n == 0 ? n : g % n;
    g = (g - 1) / n + 1;
  }
  for (int32_t i = 1; i <= NBetween; ++i) {
    const TranslateableFactor& f = BetweenFactors[static_cast<size_t>(i)];
    FinalLevels[i] = f.TransType == 0 ? RawLevels[i] : f.TransCodes[RawLevels[i]];
  }
  // Codes are not checked when read: a code of 0 or less gives no final
  // group (0), and a composed number beyond the 16-bit range is held at
  // kMaxCount + 1. The caller refuses both.
  int64_t t = 1;
  int64_t m = 1;
  for (int32_t i = NBetween; i >= 1 && t > 0; --i) {
    if (FinalLevels[i] < 1) {
      t = 0;
      break;
    }
    t = std::min(t + static_cast<int64_t>(FinalLevels[i] - 1) * m, kMaxCount + 1);
    m = std::min(m * BetweenFactors[static_cast<size_t>(i)].NTransLevels, kMaxCount + 1);
  }
  trace_.Line(" translated to " + std::to_string(t));
  return static_cast<int32_t>(t);
}

}  // namespace anova
