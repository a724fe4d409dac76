// The backup file (".FBK") that the engine writes and the driver reads: the
// notepad lines, then a counts line, the names, the degrees of freedom and,
// per DV, the cell means, the mean squares and the p lines. Shared by the
// writer and the reader so that both agree on every field.
#ifndef SUPPORT_BACKUP_FORMAT_H_
#define SUPPORT_BACKUP_FORMAT_H_

#include <cstddef>

namespace backup_format {

// Each DV and factor name is a fixed field of this many characters, with no
// separator between names.
constexpr size_t kNameField = 12;
// The counts line holds nine integers in this order (1-based positions).
constexpr int kCountNEffects = 1;
constexpr int kCountNErrorTerms = 2;
constexpr int kCountNExptlSources = 3;
constexpr int kCountNCells = 4;
constexpr int kCountNWithinConditions = 5;
constexpr int kCountNPerGroup = 6;
constexpr int kCountNDVs = 7;
constexpr int kCountNFactors = 8;
constexpr int kCountNWithinFactors = 9;
constexpr int kCountsOnLine = 9;
// Reals are written in the 23-character exponent form (support/number_format.h);
// the three reals of a p line (p, G-G p, epsilon) are separated by one blank.
constexpr char kSeparator = ' ';

}  // namespace backup_format

#endif  // SUPPORT_BACKUP_FORMAT_H_
