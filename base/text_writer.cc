// Output files written under a temporary name and renamed into place.
#include "base/text_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/fatal.h"

namespace anova {

namespace {

// Counts the temporary files of this process, so that each gets a name of
// its own.
unsigned next_temp_count = 0;

// Names taken by files that exist already (left by an ended process whose
// id was the same) before creation gives up.
constexpr int kMaxTempNameTries = 100;

// The most bytes a file's name (a path's last part) holds on the file
// systems the programs meet, and the most the temporary name adds to it:
// ".", a process id, "-", a count and ".tmp~".
constexpr size_t kMaxFileNameBytes = 255;
constexpr size_t kMaxTempSuffixBytes = 1 + 10 + 1 + 10 + 5;

// The temporary name's beginning: the target's name, cut where the suffix
// would make a name that fits too long to create (a 240-character output
// name once failed on its temporary's name). A name too long itself is
// kept whole, so that its creation fails on it.
std::string TempStem(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  const size_t length = path.size() - name;
  std::string stem = path;
  if (length > kMaxFileNameBytes - kMaxTempSuffixBytes && length <= kMaxFileNameBytes) {
    stem.resize(name + kMaxFileNameBytes - kMaxTempSuffixBytes);
  }
  return stem + "." + std::to_string(getpid()) + "-";
}

}  // namespace

TextWriter::TextWriter(std::string path, size_t flush_at)
    : path_(std::move(path)), flush_at_(flush_at) {
  const std::string stem = TempStem(path_);
  for (int tries = 1;; ++tries) {
    temp_path_ = stem + std::to_string(next_temp_count++) + ".tmp~";
    // O_EXCL: a file of this name is never someone else's to write into.
    // O_CLOEXEC: the engine runs of the driver inherit no work file.
    const int fd = open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file_ = fdopen(fd, "wb");
      if (file_ != nullptr) return;
      const int error = errno;
      close(fd);
      std::remove(temp_path_.c_str());
      errno = error;
    }
    if (fd >= 0 || errno != EEXIST || tries == kMaxTempNameTries) {
      throw IoFatal("Cannot create the file " + path_ + ": " + std::strerror(errno) + ".");
    }
  }
}

TextWriter::~TextWriter() {
  if (file_ != nullptr) {
    std::fclose(file_);
    std::remove(temp_path_.c_str());
  } else if (closed_) {
    std::remove(temp_path_.c_str());
  }
}

void TextWriter::Flush() {
  if (pending_.empty()) return;
  if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size()) FailWrite();
  pending_.clear();
}

void TextWriter::FailWrite() {
  throw IoFatal("Cannot write the file " + path_ + ": " + std::strerror(errno) + ".");
}

void TextWriter::Close() {
  if (file_ == nullptr) return;
  Flush();
  std::FILE* file = file_;
  file_ = nullptr;
  closed_ = true;
  pending_.clear();
  pending_.shrink_to_fit();
  if (std::fclose(file) != 0) FailWrite();
}

void TextWriter::Reopen() {
  file_ = std::fopen(temp_path_.c_str(), "abe");
  if (file_ == nullptr) {
    throw IoFatal("Cannot reopen the file " + path_ + ": " + std::strerror(errno) + ".");
  }
  closed_ = false;
}

void TextWriter::Commit() {
  if (closed_) {
    closed_ = false;
  } else {
    Flush();
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) {
      std::remove(temp_path_.c_str());
      FailWrite();
    }
  }
  if (std::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    int saved = errno;
    std::remove(temp_path_.c_str());
    throw IoFatal("Cannot put the file " + path_ + " in place: " + std::strerror(saved) + ".");
  }
}

void TextWriter::CommitTogether(std::initializer_list<TextWriter*> writers) {
  CommitTogether(std::span<TextWriter* const>(writers.begin(), writers.size()));
}

void TextWriter::CommitTogether(std::span<TextWriter* const> writers,
                                const std::function<void(const TextWriter&)>& placed) {
  for (TextWriter* writer : writers) writer->Close();
  // A directory in a file's place would refuse its rename after the others
  // had been put in place; it is refused before any of them is.
  for (TextWriter* writer : writers) {
    std::error_code error;
    if (std::filesystem::is_directory(writer->path_, error)) {
      throw IoFatal("Cannot put the file " + writer->path_ + " in place: " + std::strerror(EISDIR) +
                    ".");
    }
  }
  for (TextWriter* writer : writers) {
    writer->Commit();
    if (placed) placed(*writer);
  }
}

}  // namespace anova
