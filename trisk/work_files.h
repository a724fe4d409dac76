// The driver's work files: their base names, the removal of a run's old
// outputs before it starts, and the clean-up at the end of a run. They lie
// in the run's work directory (work_directory.h).
#ifndef TRISK_WORK_FILES_H_
#define TRISK_WORK_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "trisk/work_directory.h"

namespace anova {

// Base name of the group-means run's files, and the start that every work
// file name shares.
inline constexpr std::string_view kWorkBase = "zzqwr1tg";
inline constexpr std::string_view kWorkFilePrefix = "zzqw";

// The base name of final group g's work files among n_groups groups: the
// work base without as many final characters as n_groups has digits (at
// most 4), followed by g. With 12 groups: zzqwr11 to zzqwr112.
std::string GroupWorkName(int32_t g, int32_t n_groups);

// True for a file in the current directory whose name begins like a work
// file's.
bool IsWorkFileName(const std::string& path);

// Every work file of a run, in the order in which the clean-up deletes them.
std::vector<std::string> WorkFileNames(const std::string& small_lgf_name, int32_t n_groups);

// Removes a file that an engine run is about to write, so that an old copy
// is never read as a new result; an input/output failure when a file that
// exists cannot be removed.
void RemoveOldOutput(const std::string& path);

// Writes "Cleaning up work files...", deletes every work file in `dir` and
// then `dir` itself (an input/output failure when one cannot be deleted) and
// ends the line.
void CleanUpWorkFiles(Console& console, WorkDirectory& dir, const std::string& small_lgf_name,
                      int32_t n_groups);

}  // namespace anova

#endif  // TRISK_WORK_FILES_H_
