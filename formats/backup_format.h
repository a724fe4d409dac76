// The backup file (".FBK") that the engine writes and the driver reads: the
// notepad lines, then a counts line, the names, the degrees of freedom and,
// per DV, the cell means, the mean squares and the p lines. Shared by the
// writer, the reader and the tests' fake backup files, so that all three
// agree on every field and on the order of the counts.
#ifndef FORMATS_BACKUP_FORMAT_H_
#define FORMATS_BACKUP_FORMAT_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "formats/data_format.h"
#include "formats/name_field.h"

namespace anova {

// The nine integers of the counts line.
struct BackupCounts {
  int32_t NEffects = 0;
  int32_t NErrorTerms = 0;
  int32_t NExptlSources = 0;
  int32_t NCells = 0;
  int32_t NWithinConditions = 0;
  int32_t NPerGroup = 0;
  int32_t NDVs = 0;
  int32_t NFactors = 0;
  int32_t NWithinFactors = 0;
};

namespace backup_format {

// The notepad lines at the head begin with this; the counts line never does.
constexpr char kNoteChar = data_format::kNoteChar;
// Each DV and factor name is a fixed field of this many characters, with no
// separator between names.
constexpr size_t kNameField = kNameFieldWidth;
// The counts line in its order: the writer, the reader and the tests' fakes
// all walk this one table.
constexpr std::array<int32_t BackupCounts::*, 9> kCountsLine = {
    &BackupCounts::NEffects, &BackupCounts::NErrorTerms,       &BackupCounts::NExptlSources,
    &BackupCounts::NCells,   &BackupCounts::NWithinConditions, &BackupCounts::NPerGroup,
    &BackupCounts::NDVs,     &BackupCounts::NFactors,          &BackupCounts::NWithinFactors};
// The counts line begins with this character, written after the notepad,
// before the separator of its first count.
constexpr char kCountsLineLead = ' ';
// Reals are written in the 23-character exponent form (base/number_format.h);
// each count of the counts line and each level count is preceded by one
// blank, and the two integers of a source line and the three reals of a p
// line (p, G-G p, epsilon) are separated by one.
constexpr char kSeparator = ' ';

}  // namespace backup_format

}  // namespace anova

#endif  // FORMATS_BACKUP_FORMAT_H_
