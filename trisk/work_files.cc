// Work-file names, stale-output removal and the clean-up.
#include "trisk/work_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/fatal.h"

namespace anova {

namespace {

// Digits dropped from the work base: as many as the group count has, at
// most 4.
size_t CountDigits(int32_t n) {
  // Zero and negative counts also give 1. The cap of 4 leaves "zzqw" of the eight-character work
  // base, which is exactly kWorkFilePrefix.
  if (n <= 9) return 1;
  if (n <= 99) return 2;
  if (n <= 999) return 3;
  return 4;
}

}  // namespace

std::string GroupWorkName(int32_t g, int32_t n_groups) {
  // With 150 groups three characters go, leaving "zzqwr", so group 1 is "zzqwr1" and group 150
  // "zzqwr150".
  std::string name(kWorkBase.substr(0, kWorkBase.size() - CountDigits(n_groups)));
  return name + std::to_string(g);
}

bool IsWorkFileName(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path p(path);
  if (!p.filename().string().starts_with(kWorkFilePrefix)) return false;
  std::error_code error;
  // A bare file name has an empty parent path, which equivalent() could not resolve, so "." stands
  // in for it.
  const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  // Compares the directories themselves, not their spelling, so "./zzqwx" matches too. A directory
  // that cannot be examined gives false.
  return fs::equivalent(dir, ".", error) && !error;
}

std::vector<std::string> WorkFileNames(const std::string& small_lgf_name, int32_t n_groups) {
  const std::string base(kWorkBase);
  std::vector<std::string> names = {base + ".LGF", base + ".RPT", base + ".FPR", base + ".FBK",
                                    small_lgf_name + ".LGF"};
  for (int32_t g = 1; g <= n_groups; ++g) {
    const std::string name = GroupWorkName(g, n_groups);
    for (const char* extension : {".RPT", ".FPR", ".FBK"}) names.push_back(name + extension);
  }
  return names;
}

void RemoveOldOutput(const std::string& path) {
  // A missing file is already the wanted state, so ENOENT passes.
  if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
    throw IoFatal("Cannot remove the old file " + path + ": " + std::strerror(errno) + ".");
  }
}

void CleanUpWorkFiles(Console& console, WorkDirectory& dir, const std::string& small_lgf_name,
                      int32_t n_groups) {
  console.OutPart("Cleaning up work files...");
  for (const std::string& name : WorkFileNames(small_lgf_name, n_groups)) {
    const std::string path = dir.path() + "/" + name;
    // Here, unlike in RemoveOldOutput, a missing file is a failure too, and the files after it
    // stay.
    if (std::remove(path.c_str()) != 0) {
      // Saved first, since the console write may change errno.
      const int error = errno;
      console.Out("");
      throw IoFatal("Cannot delete the work file " + path + ": " + std::strerror(error) + ".");
    }
  }
  try {
    dir.RemoveEmpty();
  } catch (const Fatal&) {
    // Ends the line that OutPart left open, then passes the failure on unchanged.
    console.Out("");
    throw;
  }
  console.Out("");
}

}  // namespace anova
