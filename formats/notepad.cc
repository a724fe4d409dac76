// Notepad lines and the single-key prompt.
#include "formats/notepad.h"

#include "base/text_utils.h"

namespace anova {

namespace {

constexpr int kNotesPerPause = 20;

}  // namespace

void Notepad::AddNote(std::string_view text) {
  if (static_cast<int>(lines_.size()) >= kMaxNotepadLines) {
    if (!overflow_warned_) console_.Err("Warning: Notepad line overlow.");
    overflow_warned_ = true;
    return;
  }
  lines_.emplace_back(text.substr(0, kNotepadLineWidth));
}

int Notepad::ReadNotes(TextReader& file, bool store, bool echo) {
  int echoed = 0;
  for (;;) {
    int c = file.ReadChar();
    // The loop's only exit: kLineEnd and kEofChar are not the note character, so an empty line or
    // the file's end stops here too.
    if (c != kNoteChar) return c;
    std::string rest = file.ReadLine();
    // A note holds at most 120 characters with its "*": a rest of 120 or
    // more keeps 119.
    if (rest.size() >= kNotepadLineWidth) rest.resize(kNotepadLineWidth - 1);
    // ReadChar took the "*", so it is put back in front; 1 + 119 characters fill the width and
    // AddNote cuts nothing more.
    std::string note = kNoteChar + rest;
    if (store) AddNote(note);
    if (echo) {
      console_.Out(note);
      if (++echoed == kNotesPerPause) {
        PromptKey(console_, "Type space to continue", " ");
        echoed = 0;
      }
    }
  }
}

void Notepad::WriteNotepad(TextWriter& file, char trailing) const {
  for (const std::string& line : lines_) file.WriteLine(line);
  // Written without a line end, so it becomes the first character of the next line.
  if (trailing != '\0') file.Write(trailing);
}

char PromptKey(Console& console, std::string_view prompt, std::string_view allowed) {
  bool yes_no = allowed == "YN" || allowed == "NY";
  console.OutPart(std::string(prompt) + (yes_no ? " ? " : " : "));
  // The order of `allowed` decides the answer without a terminal: "YN" gives 'Y', "NY" gives 'N'.
  char key = allowed.empty() ? ' ' : allowed.front();
  if (console.KeysAvailable()) {
    for (;;) {
      int c = console.ReadKey();
      if (c < 0) break;  // the terminal closed: take the first allowed key
      char typed = static_cast<char>(c);
      if (allowed.find(typed) != std::string_view::npos) {
        key = typed;
        break;
      }
      // The key as typed was tried first, so a lower-case key in `allowed` keeps its case;
      // otherwise 'n' matches the 'N' of "NY".
      char upper = UpperCase(std::string(1, typed))[0];
      if (allowed.find(upper) != std::string_view::npos) {
        key = upper;
        break;
      }
    }
  }
  unsigned char code = static_cast<unsigned char>(key);
  // Keys outside printable ASCII are returned without an echo.
  if (code >= 32 && code <= 126) console.OutPart(std::string(1, key));
  console.Out("");
  return key;
}

}  // namespace anova
