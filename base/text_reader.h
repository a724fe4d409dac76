// Reading the programs' plain-text input files with the rules the formats
// rely on: characters, whole lines, free-format integers and reals that may
// stand on a following line, and end of file. LF, CRLF and CR-only line ends
// are all accepted (a CR directly before LF is part of the line end), and a
// UTF-8 byte-order mark at the start of the text is skipped. The reader
// streams through a fixed buffer, so memory does not grow with the file, and
// counts lines so that every input error can name the file and the line.
#ifndef BASE_TEXT_READER_H_
#define BASE_TEXT_READER_H_

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace anova {

// How much of a file a reader takes before refusing it, so that a file
// without line ends (a device, a binary file) cannot fill the memory. The
// bounds are checked once per buffer read, never per character.
struct ReadLimits {
  static constexpr int64_t kUnbounded = std::numeric_limits<int64_t>::max();
  // The reader's buffer. A line that lies whole in one buffer is never
  // measured, so a line limit below this would not hold.
  static constexpr int64_t kBufferBytes = int64_t{1} << 16;
  // The most bytes a line may hold, its line end not counted; at least
  // kBufferBytes.
  int64_t line_bytes = kUnbounded;
  // The most bytes the whole file may hold.
  int64_t file_bytes = kUnbounded;
  // The kind of file, as the refusals name it: "a data file".
  std::string_view kind = "a file";
};

class TextReader {
 public:
  // The character ReadChar returns at the end of the file.
  static constexpr int kEofChar = 26;
  // The character ReadChar returns at the end of a line.
  static constexpr int kLineEnd = '\n';

  // Opens a regular file for reading; throws an input/output Fatal naming it
  // when it cannot be opened or is not a regular file (a directory, a device
  // or a FIFO, which is refused without waiting for a writer). Reading past
  // one of the limits throws an input/output Fatal that names the limit.
  static std::unique_ptr<TextReader> OpenFile(const std::string& path,
                                              const ReadLimits& limits = {});
  // Reads text held in memory; display_name stands for the file in messages.
  static std::unique_ptr<TextReader> FromText(std::string text, std::string display_name);

  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  const std::string& name() const { return name_; }
  // The 1-based number of the line the next character belongs to.
  int64_t line_number() const { return line_; }

  // True when no character is left.
  bool AtEof();
  // Reads one character: kLineEnd for a line end (which is consumed, so the
  // next character is the first of the following line), kEofChar at the end.
  int ReadChar();
  // The rest of the current line without its line end, which is consumed.
  std::string ReadLine();
  // The same into `text` (its storage reused), a buffer's worth at a time.
  void ReadLineInto(std::string& text);
  // The same without a copy when the line lies whole in the buffer: a view
  // of the buffer, or else of `scratch`, which the line is read into. Valid
  // until the next read.
  std::string_view ReadLineView(std::string& scratch);
  // Skips the rest of the current line and its line end.
  void SkipLine();

  // Free-format numbers: blanks, tabs and line ends before the number are
  // skipped and the number ends at the next blank, tab or line end, which is
  // not consumed. `what` names the value in the message of the input/output
  // Fatal thrown when the text is not a number or the file ends first.
  int32_t ReadInt(std::string_view what);
  double ReadReal(std::string_view what);

  // Reads the next number on the current line only: false, with nothing
  // consumed but blanks, when the line or the file ends first.
  bool ReadRealOnLine(double& value, std::string_view what);
  // Reads up to n numbers of the current line into out[0..n-1] and returns
  // how many there were before the line ended; the rest of the line stays
  // unread. Allocates nothing while the line fits the buffer.
  int32_t ReadRealsOnLine(double* out, int32_t n, std::string_view what);
  // Right after ReadRealsOnLine left only blanks before its line end, and
  // when the next line is in the buffer and begins with a blank: skips the
  // rest of the line, its line end and that blank, and returns true.
  // Otherwise returns false with nothing consumed.
  bool SkipLineToLeadingBlank();
  // The number of blank-delimited words between the reader's place and the
  // end of its line (0 when only blanks and tabs are left). It consumes
  // nothing of a line held in the buffer, and never the line end: the line
  // number stays. Right after ReadRealsOnLine left only blanks this is known
  // without a search, so a caller can ask it for every line.
  int32_t WordsLeftOnLine() {
    if (line_end_hint_ != kNoHint && line_end_hint_ >= pos_ && line_end_hint_ < end_) return 0;
    return CountWordsLeftOnLine();
  }

  // Reads the words left on the line that read whole as numbers, from the
  // first up to the first word that does not, and returns how many there
  // were: 0 when the next word is text (a comment) or the line ends. The
  // line end is never read, so the line number stays.
  int32_t ReadNumbersLeftOnLine();

  // Empty while the file's size and modification time are those it had
  // when it was opened; else a phrase that says what changed ("it held 10
  // bytes when it was opened and holds 20 now"), for a warning about a file
  // that was still being written. Empty for text held in memory.
  std::string ChangeSinceOpened() const;

  // A Fatal for this file at the current line: "name:line: message", with
  // the input/output status unless another is given.
  [[noreturn]] void Fail(std::string_view message, int status = 2) const;

 private:
  TextReader(std::FILE* file, std::string name, const ReadLimits& limits);
  bool Fill();  // true when at least one character is available
  // Moves the unread characters to the front and reads more behind them;
  // false when nothing more could be read.
  bool Refill();
  // Reads from the file into buffer_[at..] and returns how many bytes came.
  size_t ReadMore(size_t at);
  // Prepares buffer_[from..end_), just read: a byte-order mark at the start
  // of the file is passed over, CR-only line ends become LF, the limits are
  // checked and whole_lines_end_ is set.
  void Arrived(size_t from);
  [[noreturn]] void FailLineTooLong() const;
  // Sets whole_lines_end_ after the buffer has been filled.
  void FindWholeLinesEnd();
  int Peek() { return (pos_ < end_ || Fill()) ? static_cast<unsigned char>(buffer_[pos_]) : -1; }
  // The character after the next one, or -1; Peek() must be valid.
  int PeekSecond();
  // The word that starts after the blanks and tabs at the current position,
  // whole in the buffer and not yet read (valid until the next read), or
  // nothing at the line's end or the file's.
  std::optional<std::string_view> NextWordOnLine();
  // WordsLeftOnLine without the shortcut of a known line end.
  int32_t CountWordsLeftOnLine();
  // Reads the next blank-delimited token into token_; false at end of file.
  bool ReadToken();

  std::FILE* file_ = nullptr;
  std::string name_;
  ReadLimits limits_;
  // The file's size and modification time (ns) when it was opened.
  int64_t opened_size_ = 0;
  int64_t opened_mtime_ns_ = 0;
  int64_t bytes_read_ = 0;
  // Bytes since the last line end read so far: the length of the line that
  // goes on beyond the buffer.
  int64_t open_line_bytes_ = 0;
  // The last byte read was a CR, taken as a line end: an LF that comes
  // first in the next read belongs to it.
  bool after_cr_ = false;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  int64_t line_ = 1;
  std::string token_;
  // Buffer position of the line end found by ReadRealsOnLine, or kNoHint.
  static constexpr size_t kNoHint = static_cast<size_t>(-1);
  size_t line_end_hint_ = kNoHint;
  // One past the last line end in the buffer (pos_ when there is none): a
  // line that starts before it is wholly in the buffer. For text held in
  // memory, the end of the text.
  size_t whole_lines_end_ = 0;
};

}  // namespace anova

#endif  // BASE_TEXT_READER_H_
