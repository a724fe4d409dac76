// Making and removing the work directory.
#include "trisk/work_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/fatal.h"
#include "trisk/driver_cleanup.h"

namespace anova {

// Makes a uniquely named directory, holds it open and, unless it is kept, registers descriptor and
// path for the interrupt clean-up until removal. RemoveEmpty takes only an empty directory; the
// destructor also deletes contents.
WorkDirectory::WorkDirectory(Console& console, bool keep) : console_(console), keep_(keep) {
  std::string name = std::string(kWorkDirectoryPrefix) + "XXXXXX";
  interrupt_cleanup::Held held;
  // mkdtemp overwrites the X's in name itself, so path_ is set afterwards.
  if (mkdtemp(name.data()) == nullptr) {
    throw IoFatal("Cannot make a work directory in the current directory: " +
                  std::string(std::strerror(errno)) + ".");
  }
  path_ = name;
  fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    // Saved before rmdir can change errno; the rmdir is needed because a throwing constructor gets
    // no destructor call.
    const int error = errno;
    rmdir(path_.c_str());
    throw IoFatal("Cannot open the work directory " + path_ + ": " + std::strerror(error) + ".");
  }
  if (!keep_) interrupt_cleanup::SetWorkDirectory(fd_, path_);
}

WorkDirectory::~WorkDirectory() {
  if (!keep_ && !removed_) {
    interrupt_cleanup::Held held;
    const bool gone = interrupt_cleanup::RemoveDirectory(fd_, path_.c_str());
    const int error = errno;
    interrupt_cleanup::ClearWorkDirectory();
    if (!gone) {
      console_.Err("trisk: the work directory " + path_ +
                   " could not be removed: " + std::strerror(error) + ".");
    }
  }
  close(fd_);
}

void WorkDirectory::RemoveEmpty() {
  interrupt_cleanup::Held held;
  if (rmdir(path_.c_str()) != 0) {
    throw IoFatal("Cannot delete the work directory " + path_ + ": " + std::strerror(errno) + ".");
  }
  // Set only once rmdir succeeds: after a failure, say on a stray file, the destructor still tries
  // to remove everything.
  removed_ = true;
  interrupt_cleanup::ClearWorkDirectory();
}

}  // namespace anova
