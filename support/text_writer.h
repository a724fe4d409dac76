// Writing the programs' output files. Lines end with CR LF. A file is
// written under a temporary name beside its target and renamed into place
// by Commit, so a run that fails never leaves a half-written report or
// backup file in place of an older whole one.
#ifndef SUPPORT_TEXT_WRITER_H_
#define SUPPORT_TEXT_WRITER_H_

#include <cstdio>
#include <string>
#include <string_view>

class TextWriter {
 public:
  // Starts the file; throws an input/output Fatal naming it when it cannot be
  // created.
  explicit TextWriter(std::string path);
  // Without Commit the temporary file is removed.
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  const std::string& path() const { return path_; }

  void Write(std::string_view text) { pending_.append(text); if (pending_.size() > kFlushAt) Flush(); }
  void Write(char c) { pending_.push_back(c); }
  void EndLine() { pending_.append("\r\n"); }
  void WriteLine(std::string_view text) { Write(text); EndLine(); }

  // Closes the file and renames it into place; throws on failure.
  void Commit();

 private:
  static constexpr size_t kFlushAt = 1 << 16;
  void Flush();
  [[noreturn]] void FailWrite();

  std::string path_;
  std::string temp_path_;
  std::FILE* file_ = nullptr;
  std::string pending_;
};

#endif  // SUPPORT_TEXT_WRITER_H_
