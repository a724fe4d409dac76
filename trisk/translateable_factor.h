// One factor of the driver's design objects as a log-file line gives it: a
// name, a level count and, in a "Data File:" section, an optional list of
// translation codes that maps each raw level to a final level. The line is
// read by design/'s ParseDriverFactorLine.
#ifndef TRISK_TRANSLATEABLE_FACTOR_H_
#define TRISK_TRANSLATEABLE_FACTOR_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "design/raw_design.h"
#include "formats/name_field.h"
#include "trisk/oda_int_obj.h"

namespace anova {

class TranslateableFactor {
 public:
  // Longest factor name; its first character is the factor's letter.
  static constexpr size_t kMaxNameLength = kNameFieldWidth;

  // A factor starts empty, without translation; `translateable` says whether
  // its log-file line may carry translation codes.
  explicit TranslateableFactor(bool translateable = false) : Translateable(translateable) {}
  // The factor of a line as read. Without Translateable: name and level
  // count. With it: name, raw level count and the codes, if any.
  TranslateableFactor(const RawFactor& raw, bool translateable);

  // The factor's line: name, count and, with codes, each code after a blank.
  std::string WriteToLGF() const;
  // NTransLevels from the codes: the largest code (at least 0), or the raw
  // level count without codes.
  void CountTransLevels();
  void CopyFrom(const TranslateableFactor& other);

  bool Translateable = false;
  int32_t NLevels = 0;
  std::string Name;
  int32_t TransType = 0;  // 0: no translation; 1: TransCodes present
  int32_t NRawLevels = 0;
  int32_t NTransLevels = 0;
  ODAIntObj TransCodes;  // [1..NRawLevels], only with TransType 1
};

}  // namespace anova

#endif  // TRISK_TRANSLATEABLE_FACTOR_H_
