// Fitting a run's notes into the notepad's room.
#include "formats/fitted_notes.h"

#include <algorithm>

#include "formats/notepad.h"

namespace anova {

namespace {

// A line that would grow past the notepad's width with " " + word is
// ended first, unless it holds no more than a note's opening.
bool BreaksBefore(size_t line_size, size_t word_size) {
  return line_size + 1 + word_size > Notepad::kNotepadLineWidth && line_size > 4;
}

constexpr const char* kContinuation = "*  ";

// The lines a list takes in full.
size_t FullLines(const Note& note) {
  size_t lines = 1;
  size_t line = note.head.size();
  for (const std::string& word : note.words) {
    if (BreaksBefore(line, word.size())) {
      ++lines;
      line = std::string(kContinuation).size();
    }
    line += 1 + word.size();
  }
  return lines;
}

std::string Tail(size_t left_out, const std::string& noun) {
  return "... and " + std::to_string(left_out) + " more " + noun;
}

// The list's first words within `most` lines, its last line ending with
// the count of the words left out: as many words as fit (none when even
// the head and the count take more).
size_t WordsShown(const Note& note, size_t most) {
  size_t lines = 1;
  size_t line = note.head.size();
  size_t shown = 0;
  for (size_t i = 0;; ++i) {
    // With words [0, i) placed, the count after them.
    const size_t tail = Tail(note.words.size() - i, note.noun).size();
    if (lines + (BreaksBefore(line, tail) ? 1 : 0) <= most) shown = i;
    if (i == note.words.size()) break;
    const size_t word = note.words[i].size();
    if (BreaksBefore(line, word)) {
      ++lines;
      line = std::string(kContinuation).size();
    }
    line += 1 + word;
    if (lines > most) break;
  }
  return shown;
}

}  // namespace

void AddWrappedNotes(std::vector<std::string>& notes, const std::string& head,
                     const std::vector<std::string>& words) {
  std::string line = head;
  for (const std::string& word : words) {
    if (BreaksBefore(line.size(), word.size())) {
      notes.push_back(line);
      line = kContinuation;
    }
    line += " " + word;
  }
  notes.push_back(line);
}

FittedNotes FitNotes(const std::vector<Note>& notes, size_t room) {
  // The lines each note takes in full, and each list's share of the room.
  std::vector<size_t> full(notes.size());
  std::vector<size_t> share(notes.size());
  size_t total = 0;
  size_t fixed = 0;
  for (size_t n = 0; n < notes.size(); ++n) {
    full[n] = notes[n].IsList() ? FullLines(notes[n]) : 1;
    share[n] = full[n];
    total += full[n];
    fixed += notes[n].IsList() ? 1 : full[n];
  }
  if (total > room) {
    for (size_t n = 0; n < notes.size(); ++n) {
      if (notes[n].IsList()) share[n] = 1;
    }
    size_t left = room > fixed ? room - fixed : 0;
    std::vector<int> ranks;
    for (const Note& note : notes) {
      if (note.IsList()) ranks.push_back(note.rank);
    }
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    for (const int rank : ranks) {
      for (bool gave = true; gave && left > 0;) {
        gave = false;
        for (size_t n = 0; n < notes.size() && left > 0; ++n) {
          if (!notes[n].IsList() || notes[n].rank != rank || share[n] == full[n]) continue;
          ++share[n];
          --left;
          gave = true;
        }
      }
    }
  }
  FittedNotes fitted;
  for (size_t n = 0; n < notes.size(); ++n) {
    const Note& note = notes[n];
    if (!note.IsList()) {
      fitted.lines.push_back(note.head);
      continue;
    }
    if (share[n] == full[n]) {
      AddWrappedNotes(fitted.lines, note.head, note.words);
      continue;
    }
    const size_t shown = WordsShown(note, share[n]);
    std::vector<std::string> words(note.words.begin(),
                                   note.words.begin() + static_cast<std::ptrdiff_t>(shown));
    words.push_back(Tail(note.words.size() - shown, note.noun));
    AddWrappedNotes(fitted.lines, note.head, words);
    fitted.shortened.push_back(note.what + " (" + std::to_string(shown) + " of " +
                               std::to_string(note.words.size()) + " listed)");
  }
  return fitted;
}

}  // namespace anova
