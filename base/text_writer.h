// Writing the programs' output files. Lines end with CR LF. A file is
// written under a temporary name beside its target and renamed into place
// by Commit, so a run that fails never leaves a half-written report or
// backup file in place of an older whole one. The temporary name holds the
// process id and a count, so that runs writing in one directory at the same
// time never share one.
#ifndef BASE_TEXT_WRITER_H_
#define BASE_TEXT_WRITER_H_

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace anova {

class TextWriter {
 public:
  // What is written is gathered and passed to the file in pieces of about
  // this many bytes.
  static constexpr size_t kDefaultFlushAt = 1 << 16;

  // Starts the file; throws an input/output Fatal naming it when it cannot be
  // created. A writer kept beside many others may gather less (flush_at).
  explicit TextWriter(std::string path, size_t flush_at = kDefaultFlushAt);
  // Without Commit the temporary file is removed, open or closed.
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  const std::string& path() const { return path_; }
  // The name the file has until Commit: path() + "." + process id + "-" +
  // count + ".tmp~", path()'s last part cut where that would be longer
  // than a file's name may be.
  const std::string& temp_path() const { return temp_path_; }

  void Write(std::string_view text) {
    pending_.append(text);
    if (pending_.size() > flush_at_) Flush();
  }
  void Write(char c) { pending_.push_back(c); }
  void EndLine() { pending_.append("\r\n"); }
  void WriteLine(std::string_view text) {
    Write(text);
    EndLine();
  }

  // Closes the file and renames it into place; throws on failure. Works on
  // an open or a closed writer.
  void Commit();

  // Files that belong together (a report and its backup): every one is
  // written out and closed before the first is renamed, so that a failure
  // while writing any of them (a full disk) leaves all the older files in
  // place and removes the temporary ones. A directory in the place of any
  // of them is refused before the first rename. Only a rename that fails
  // after an earlier one worked, which neither causes, parts them.
  // `placed`, if given, is told of each file once it is in place.
  static void CommitTogether(std::initializer_list<TextWriter*> writers);
  static void CommitTogether(std::span<TextWriter* const> writers,
                             const std::function<void(const TextWriter&)>& placed = nullptr);

  // Writes out what is gathered and closes the file, which stays under its
  // temporary name, so that a writer can be kept without holding a file
  // open. Reopen opens it again to append; write only to an open writer.
  // Both throw an input/output Fatal naming the file on failure.
  void Close();
  void Reopen();
  bool is_open() const { return file_ != nullptr; }

 private:
  void Flush();
  [[noreturn]] void FailWrite();

  std::string path_;
  std::string temp_path_;
  size_t flush_at_;
  std::FILE* file_ = nullptr;
  bool closed_ = false;  // by Close: the temporary file is kept, not open
  std::string pending_;
};

}  // namespace anova

#endif  // BASE_TEXT_WRITER_H_
