// The private directory that holds one run's work files, so that runs in
// one directory never meet in each other's files. It is made afresh in the
// current directory, beside the outputs when they go there, as they
// usually do; it goes when the run ends, with everything in it, whether the
// run succeeds, fails or is interrupted (driver_cleanup.h). Under -debug
// it stays.
#ifndef TRISK_WORK_DIRECTORY_H_
#define TRISK_WORK_DIRECTORY_H_

#include <string>
#include <string_view>

#include "base/console.h"

namespace anova {

// The start of every work directory's name; six random characters follow.
inline constexpr std::string_view kWorkDirectoryPrefix = "trisk-";

class WorkDirectory {
 public:
  // Makes the directory (mode 0700) and registers it for the interrupt
  // handler unless `keep`; throws an input/output failure when it cannot be
  // made.
  WorkDirectory(Console& console, bool keep);
  // Removes the directory with everything in it, unless it is kept or
  // RemoveEmpty has removed it; says so on the console when it cannot.
  ~WorkDirectory();
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  // Relative to the current directory, for example "trisk-k3J9aQ".
  const std::string& path() const { return path_; }

  // Removes the directory, which the clean-up has emptied; throws an
  // input/output failure naming it when it cannot.
  void RemoveEmpty();

 private:
  Console& console_;
  std::string path_;
  int fd_ = -1;
  bool keep_;
  bool removed_ = false;
};

}  // namespace anova

#endif  // TRISK_WORK_DIRECTORY_H_
