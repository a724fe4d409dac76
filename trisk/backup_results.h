// A backup file (".FBK") of one of the driver's engine runs, read back as
// a value: the design it describes and its tables, one column per DV.
#ifndef TRISK_BACKUP_RESULTS_H_
#define TRISK_BACKUP_RESULTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/text_reader.h"
#include "design/study_design.h"
#include "trisk/real_matrix.h"
#include "trisk/trace.h"

namespace anova {

struct BackupResults {
  DesignFactors design;               // the factors' names without their padding
  std::vector<std::string> dv_names;  // kNameFieldWidth characters each
  // Row (g - 1) * NWithinConditions + c: group g, within condition c.
  RealMatrix CellMeans;           // (NGroups * NWithinConditions) x NDVs
  RealMatrix SourceMS;            // NExptlSources x NDVs
  RealMatrix ErrorMS;             // NErrorTerms x NDVs
  RealMatrix PValues;             // NExptlSources x NDVs
  std::vector<int32_t> SourceDF;  // source j at [j - 1]
  std::vector<int32_t> ErrorDF;   // error term e at [e - 1]
};

// Reads a whole backup file (its note lines are skipped here): the counts,
// names and levels give the design, then the degrees of freedom, and per
// DV the cell means, the mean squares of sources and error terms, and the
// p values. Once the design is known its tables are checked and traced as
// CheckResultTables does. A file that contradicts itself or ends early is
// an input/output failure naming it.
BackupResults ReadFromFBK(TextReader& file, const Trace& trace);

}  // namespace anova

#endif  // TRISK_BACKUP_RESULTS_H_
