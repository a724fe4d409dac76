// Notes that a run puts in the notepad together, fitted into the room the
// notepad has left: single lines, and lists (a head and words wrapped after
// it, as AddWrappedNotes lays them out). When everything fits, the lines
// are those of the notes in full. When not, the single lines (how the file
// was read, the mode of the analysis) are kept whole and the lists are
// shortened, each ending with a count of the words left out; lists of a
// lower rank keep their lines first.
#ifndef FORMATS_FITTED_NOTES_H_
#define FORMATS_FITTED_NOTES_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace anova {

struct Note {
  // A single line, never shortened.
  Note(std::string line) : head(std::move(line)) {}  // NOLINT: implicit on purpose
  Note(const char* line) : head(line) {}             // NOLINT: implicit on purpose
  // A list: `head` and then `words`, wrapped; shortened it ends
  // "... and 3990 more levels" (noun "levels"), and the warning names it
  // by `what` ("the levels of Session").
  Note(std::string list_head, std::vector<std::string> list_words, std::string list_noun,
       std::string list_what, int list_rank)
      : head(std::move(list_head)),
        words(std::move(list_words)),
        noun(std::move(list_noun)),
        what(std::move(list_what)),
        rank(list_rank) {}

  bool IsList() const { return !noun.empty(); }

  std::string head;
  std::vector<std::string> words;
  std::string noun;
  std::string what;
  int rank = 0;
};

struct FittedNotes {
  std::vector<std::string> lines;
  // One entry per list shortened, in the notes' order:
  // "the levels of Session (20 of 300 listed)".
  std::vector<std::string> shortened;
};

// The lines of `notes` within `room` lines. Each list keeps at least one
// line; the lines left over go to the lists by rank (0 first), a line at a
// time to each list of one rank in turn. Single lines that alone exceed
// the room are all given: the notepad then drops the last.
FittedNotes FitNotes(const std::vector<Note>& notes, size_t room);

// Note lines of `head` and then the words, each line within the notepad's
// width (a word longer than a line stands alone and is cut there).
void AddWrappedNotes(std::vector<std::string>& notes, const std::string& head,
                     const std::vector<std::string>& words);

}  // namespace anova

#endif  // FORMATS_FITTED_NOTES_H_
