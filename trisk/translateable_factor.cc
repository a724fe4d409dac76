// One factor from its line as read, and the line written back.
#include "trisk/translateable_factor.h"

#include <algorithm>

#include "base/halting.h"
#include "formats/log_format.h"

namespace anova {

// Fills a factor from a parsed line, derives its translated level count and writes or copies it. A
// factor that is not translateable takes only its name and NLevels, and its raw and translated
// counts stay 0. Otherwise the type, raw count and codes must be set before CountTransLevels,
// which reads all three.
TranslateableFactor::TranslateableFactor(const RawFactor& raw, bool translateable)
    : Translateable(translateable), Name(raw.name) {
  if (!Translateable) {
    NLevels = raw.levels;
    return;
  }
  NRawLevels = raw.levels;
  NLevels = NRawLevels;
  if (raw.HasCodes()) {
    TransType = 1;
    TransCodes = ODAIntObj(NRawLevels);
    // TransCodes is indexed from 1 and raw.codes from 0; raw.codes must hold at least NRawLevels
    // entries.
    for (int32_t i = 1; i <= NRawLevels; ++i) TransCodes[i] = raw.codes[static_cast<size_t>(i - 1)];
  }
  CountTransLevels();
}

void TranslateableFactor::CountTransLevels() {
  if (TransType == 0) {
    NTransLevels = NRawLevels;
  } else if (TransType == 1) {
    // Starting from 0 keeps the count from going negative: codes 0 -1 0 give 0, codes 1 1 2 2 give
    // 2.
    NTransLevels = 0;
    for (int32_t i = 1; i <= NRawLevels; ++i) NTransLevels = std::max(NTransLevels, TransCodes[i]);
  } else {
    HaltWithCode1("Illegal translation type in CountTransLevels.");
  }
}

std::string TranslateableFactor::WriteToLGF() const {
  std::string line = Name + log_format::kWordSeparator;
  if (!Translateable) return line + std::to_string(NLevels);
  line += std::to_string(NRawLevels);
  if (TransType == 1) {
    for (int32_t i = 1; i <= NRawLevels; ++i) {
      line += log_format::kWordSeparator + std::to_string(TransCodes[i]);
    }
  }
  return line;
}

void TranslateableFactor::CopyFrom(const TranslateableFactor& other) {
  Translateable = other.Translateable;
  NLevels = other.NLevels;
  Name = other.Name;
  TransType = other.TransType;
  NRawLevels = other.NRawLevels;
  // Copied whatever the type, so that a copy never carries a stale count.
  NTransLevels = other.NTransLevels;
  TransCodes = TransType != 0 ? other.TransCodes : ODAIntObj();
}

}  // namespace anova
