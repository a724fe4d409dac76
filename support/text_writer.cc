// Output files written under a temporary name and renamed into place.
#include "support/text_writer.h"

#include <cerrno>
#include <cstring>

#include "support/fatal.h"

// Text collects in pending_, Flush moves it to a temporary file beside the target, and Commit
// renames that file onto path_. Close gives up the file handle between writes and Reopen takes it
// back. While closed, file_ is null and closed_ is true, which tells the destructor that a
// temporary file still has to be removed.
TextWriter::TextWriter(std::string path, size_t flush_at)
    : path_(std::move(path)), temp_path_(path_ + ".tmp~"), flush_at_(flush_at) {
  file_ = std::fopen(temp_path_.c_str(), "wb");
  if (file_ == nullptr) {
    throw IoFatal("Cannot create the file " + path_ + ": " + std::strerror(errno) + ".");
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
  // The members change before fclose, so if it fails and FailWrite throws, the destructor does not
  // close the handle again but still removes the temporary file.
  file_ = nullptr;
  closed_ = true;
  pending_.clear();
  pending_.shrink_to_fit();
  if (std::fclose(file) != 0) FailWrite();
}

void TextWriter::Reopen() {
  // Append mode keeps what was written before Close; "wb" would empty the file.
  file_ = std::fopen(temp_path_.c_str(), "ab");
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
    // remove can change errno, so the reason for the failed rename is kept first.
    int saved = errno;
    std::remove(temp_path_.c_str());
    throw IoFatal("Cannot put the file " + path_ + " in place: " + std::strerror(saved) + ".");
  }
}
