// The per-group analyses: the small log file that describes one group's
// within-subjects design, and the split of the data file into one work data
// file per final group with one engine run on each.
#ifndef TRISK_GROUP_RUNS_H_
#define TRISK_GROUP_RUNS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "design/study_design.h"
#include "trisk/driver_state.h"
#include "trisk/trace.h"

namespace anova {

// The lines of the small log file: a "Data File:" section with the single
// one-level factor "Group", "By-Group: 0", the data file's within-subjects
// factors with their codes and the DV lines as read (so the engine applies
// the transformations to the raw data), then an "ANOVA:" section with the
// analysed within-subjects factors only.
std::vector<std::string> SmallLGFLines(const StudyDesign& study, const Trace& trace);

// Writes the small log file into work_dir (DriverState::WorkDir) and
// returns its base name, SmallLGFName: GroupWorkName(1).
std::string WriteSmallLGFFile(const StudyDesign& study, const Trace& trace,
                              const std::string& work_dir);

// For each final group: writes its subjects, in data-file order, to its
// work data file (header: 1 group, the raw lines per subject, the DVs) and
// runs the engine on it with the small log file SmallLGFName, with "-jkn"
// when asked. The work files lie in state.WorkDir, and the engine is given
// their paths, so that its outputs land there too. The raw groups hold the subjects GroupSizes
// gives them. The data file is read once, split into all the work files before the first run; each
// work file is put in place just before its group's run. Stops when the data file cannot be opened,
// its header's group count differs from the design's, it ends early, or an engine run fails; a
// fault in the data stops the run at the group it belongs to (without a
// between-subjects translation, the group of the raw group it lies in;
// with one, the first), after the runs of the groups before it.
void IndivGrpANOVAs(DriverState& state, const StudyDesign& study,
                    const std::vector<int32_t>& GroupSizes, const std::string& SmallLGFName);

}  // namespace anova

#endif  // TRISK_GROUP_RUNS_H_
