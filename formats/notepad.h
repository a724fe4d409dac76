// The notepad: remark lines ("*" lines) collected from the input files and
// written at the head of every report and backup file, so that a reader of
// an output sees where its data came from. Also the single-key prompt that
// pauses the echo of long note blocks on a terminal.
#ifndef FORMATS_NOTEPAD_H_
#define FORMATS_NOTEPAD_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "base/text_reader.h"
#include "base/text_writer.h"
#include "formats/data_format.h"

namespace anova {

class Notepad {
 public:
  static constexpr int kMaxNotepadLines = 200;
  static constexpr size_t kNotepadLineWidth = 120;
  static constexpr char kNoteChar = data_format::kNoteChar;

  explicit Notepad(Console& console) : console_(console) {}

  // Appends text cut to 120 characters; past 200 lines the text is dropped
  // and the first drop of the run shows "Warning: Notepad line overlow.".
  void AddNote(std::string_view text);

  // Reads the note lines at the reader's position, storing and echoing them
  // as the flags say, and returns the first character of the first line that
  // is not a note (TextReader::kLineEnd for an empty line, kEofChar at the
  // end). That character is consumed.
  int ReadNotes(TextReader& file, bool store, bool echo);

  // Every line in order, each ended; then `trailing` unless it is '\0'.
  void WriteNotepad(TextWriter& file, char trailing) const;

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  Console& console_;
  std::vector<std::string> lines_;
  bool overflow_warned_ = false;
};

// Writes the prompt and " : " (" ? " for the keys "YN" or "NY"), waits for a
// key among `allowed` (as typed, else in upper case), echoes it when
// printable, ends the line and returns it. When no terminal can deliver keys
// it answers at once with the first allowed key.
char PromptKey(Console& console, std::string_view prompt, std::string_view allowed);

}  // namespace anova

#endif  // FORMATS_NOTEPAD_H_
