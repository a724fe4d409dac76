// Backup-file reading by its rules: notes skipped by their first character,
// numbers as blank-separated tokens with the rest of a record's line
// skipped, names as fixed fields.
#include "formats/backup_reader.h"

#include "formats/backup_format.h"

namespace anova {

namespace {

// Reads a backup file strictly front to back into one structure. The counts come first and are
// checked before use, because they set how many names, degrees of freedom and per-DV values the
// later loops read. Numbers are taken as tokens and SkipLine then moves to the next record, while
// names are cut from a whole line by position.
constexpr int32_t kMaxBackupCount = 32767;
constexpr int32_t kMaxBackupFactors = 14;

// A line that ends early still gives `count` names: the start check keeps substr within range, and
// missing characters become blanks.
std::vector<std::string> NameFields(TextReader& file, int32_t count) {
  std::string line = file.ReadLine();
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i) {
    const size_t start = static_cast<size_t>(i) * backup_format::kNameField;
    std::string name = start < line.size() ? line.substr(start, backup_format::kNameField) : "";
    name.resize(backup_format::kNameField, ' ');
    names.push_back(name);
  }
  return names;
}

}  // namespace

BackupContents ReadBackup(TextReader& file) {
  int c = file.ReadChar();
  // The character that ends this loop is already consumed; it is the counts line's leading blank,
  // so no digit is lost.
  while (c == backup_format::kNoteChar) {
    file.SkipLine();
    c = file.ReadChar();
  }
  BackupContents b;
  for (int32_t BackupCounts::*count : backup_format::kCountsLine) {
    b.*count = file.ReadInt("a count of the counts line");
  }
  for (int32_t BackupCounts::*count : backup_format::kCountsLine) {
    // NPerGroup alone has no upper limit here, as no loop below runs to it.
    if (b.*count < 0 || (count != &BackupCounts::NPerGroup && b.*count > kMaxBackupCount)) {
      file.Fail("a count of the counts line is out of range: " + std::to_string(b.*count) + ".");
    }
  }
  // The factor limits are tested first so that both shifts stay small. Three factors, two of them
  // within, need 8 sources, 4 error terms and 12 effects.
  if (b.NFactors > kMaxBackupFactors || b.NWithinFactors > b.NFactors ||
      b.NExptlSources != (1 << b.NFactors) || b.NErrorTerms != (1 << b.NWithinFactors) ||
      b.NEffects != b.NExptlSources + b.NErrorTerms || b.NDVs < 1) {
    file.Fail("the counts line does not describe a design.");
  }
  file.SkipLine();
  b.dv_names = NameFields(file, b.NDVs);
  b.factor_names = NameFields(file, b.NFactors);
  for (int32_t i = 0; i < b.NFactors; ++i) b.levels.push_back(file.ReadInt("a level count"));
  file.SkipLine();
  b.effect_df.assign(static_cast<size_t>(b.NEffects), 0);
  for (int32_t s = 0; s < b.NExptlSources; ++s) {
    b.error_term_of.push_back(file.ReadInt("an error-term number"));
    b.effect_df[static_cast<size_t>(s)] = file.ReadInt("degrees of freedom");
    file.SkipLine();
  }
  // Error terms follow the sources in the same array, so their indices start at NExptlSources.
  for (int32_t t = b.NExptlSources; t < b.NEffects; ++t) {
    b.effect_df[static_cast<size_t>(t)] = file.ReadInt("degrees of freedom");
    file.SkipLine();
  }
  for (int32_t d = 0; d < b.NDVs; ++d) {
    BackupDV dv;
    for (int32_t cell = 0; cell < b.NCells; ++cell) {
      dv.cell_means.push_back(file.ReadReal("a cell mean"));
      file.SkipLine();
    }
    for (int32_t t = 0; t < b.NEffects; ++t) {
      dv.mean_square.push_back(file.ReadReal("a mean square"));
      file.SkipLine();
    }
    for (int32_t s = 0; s < b.NExptlSources; ++s) {
      dv.p_value.push_back(file.ReadReal("a p value"));
      dv.gg_p.push_back(file.ReadReal("a Greenhouse-Geisser p value"));
      dv.gg_epsilon.push_back(file.ReadReal("an epsilon"));
      file.SkipLine();
    }
    b.dv.push_back(std::move(dv));
  }
  return b;
}

}  // namespace anova
