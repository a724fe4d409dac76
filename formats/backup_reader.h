// Reading a backup file (".FBK") back into memory: the counts, names,
// degrees of freedom and every DV's cell means, mean squares and p values.
// The driver reads its engine runs' results through it; the tests use it to
// check the engine's numbers.
#ifndef FORMATS_BACKUP_READER_H_
#define FORMATS_BACKUP_READER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/text_reader.h"
#include "formats/backup_format.h"

namespace anova {

struct BackupDV {
  std::vector<double> cell_means;   // [0..NCells-1]
  std::vector<double> mean_square;  // [0..NEffects-1], sources then error terms
  std::vector<double> p_value;      // [0..NExptlSources-1]
  std::vector<double> gg_p;
  std::vector<double> gg_epsilon;
};

// The counts line's counts, then what they measure out.
struct BackupContents : BackupCounts {
  std::vector<std::string> dv_names;      // kNameFieldWidth characters each
  std::vector<std::string> factor_names;  // kNameFieldWidth characters each, factor 1 first
  std::vector<int32_t> levels;
  std::vector<int32_t> error_term_of;  // per source: effect index (1-based)
  std::vector<int32_t> effect_df;      // [0..NEffects-1]
  std::vector<BackupDV> dv;
};

// Reads the whole file; a count that does not fit the file's own structure,
// a short file or text where a number belongs is an input/output failure
// naming the file and line.
BackupContents ReadBackup(TextReader& file);

}  // namespace anova

#endif  // FORMATS_BACKUP_READER_H_
