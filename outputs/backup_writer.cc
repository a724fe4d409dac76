// Writing the backup file.
#include "outputs/backup_writer.h"

#include "base/number_format.h"
#include "formats/backup_format.h"

namespace anova {

namespace {

// Writes an analysis as text whose blocks follow a fixed order: notepad, counts, names, levels and
// degrees of freedom, then each DV's means, mean squares and p values. The counts come ahead of
// the blocks whose lengths they give. NameField cuts or pads each name to one width, so that names
// can stand side by side on a line without a separator.
std::string NameField(const std::string& name) {
  std::string field = name.substr(0, backup_format::kNameField);
  field.resize(backup_format::kNameField, ' ');
  return field;
}

}  // namespace

void WriteBackupFile(TextWriter& file, const Notepad& notepad, const AnalysedDesign& design,
                     const SourceCatalogue& sources, const AnalysisResults& results) {
  notepad.WriteNotepad(file, backup_format::kCountsLineLead);
  BackupCounts counts;
  counts.NEffects = design.NEffects;
  counts.NErrorTerms = design.NErrorTerms;
  counts.NExptlSources = design.NExptlSources;
  counts.NCells = design.NCells;
  counts.NWithinConditions = design.NWithinConditions;
  counts.NPerGroup = results.NPerGroup;
  counts.NDVs = design.NDVs;
  counts.NFactors = design.NFactors;
  counts.NWithinFactors = design.NWithinFactors;
  // The order on the line is that of kCountsLine's member pointers, not of the assignments above.
  for (int32_t BackupCounts::*count : backup_format::kCountsLine) {
    file.Write(backup_format::kSeparator);
    file.Write(std::to_string(counts.*count));
  }
  file.EndLine();
  for (int32_t d = 1; d <= design.NDVs; ++d) file.Write(NameField(design.DVName[d]));
  file.EndLine();
  for (int32_t i = 1; i <= design.NFactors; ++i) file.Write(NameField(design.FactorName[i]));
  file.EndLine();
  for (int32_t i = 1; i <= design.NFactors; ++i) {
    file.Write(backup_format::kSeparator);
    file.Write(std::to_string(design.Levels[i]));
  }
  file.EndLine();
  for (int32_t s = 1; s <= design.NExptlSources; ++s) {
    file.WriteLine(std::to_string(sources.ErrorTermOf(s)) + backup_format::kSeparator +
                   std::to_string(results.EffectDF[s]));
  }
  // Effects numbered after the experimental sources have no error term to give, so their lines
  // hold the df alone.
  for (int32_t t = design.NExptlSources + 1; t <= design.NEffects; ++t) {
    file.WriteLine(std::to_string(results.EffectDF[t]));
  }
  // With 6 cells, 5 effects and 3 experimental sources, each DV takes 6 + 5 + 3 = 14 lines.
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const DVResults& r = results.dv[d];
    for (int32_t c = 1; c <= design.NCells; ++c) file.WriteLine(ExpForm(r.CellMeans[c]));
    for (int32_t t = 1; t <= design.NEffects; ++t) file.WriteLine(ExpForm(r.MeanSquare[t]));
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      file.WriteLine(ExpForm(r.PValue[s]) + backup_format::kSeparator + ExpForm(r.GGP[s]) +
                     backup_format::kSeparator + ExpForm(r.GGEpsilon[s]));
    }
  }
}

}  // namespace anova
