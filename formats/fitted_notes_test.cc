// Notes fitted into the notepad's room: whole when they fit, the lists
// shortened with a count of what they leave out when not, the single lines
// always whole.
#include "formats/fitted_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/notepad.h"

namespace anova {

namespace {

std::vector<std::string> Levels(int n, const std::string& stem = "L") {
  std::vector<std::string> levels;
  for (int i = 0; i < n; ++i) levels.push_back(stem + std::to_string(i));
  return levels;
}

Note LevelsOf(const std::string& factor, int n, const std::string& stem = "L") {
  return Note("* " + factor + " (order of first appearance):", Levels(n, stem), "levels",
              "the levels of " + factor, 2);
}

}  // namespace

TEST(FitNotes, NotesThatFitAreWrittenWhole) {
  const std::vector<Note> notes = {"* Long format: 12 rows.", LevelsOf("b", 40),
                                   "* 12 rows averaged into 4 subjects x 3 cells."};
  std::vector<std::string> expected = {"* Long format: 12 rows."};
  AddWrappedNotes(expected, "* b (order of first appearance):", Levels(40));
  expected.push_back("* 12 rows averaged into 4 subjects x 3 cells.");
  ASSERT_EQ(expected.size(), 4u);  // the levels take two lines
  const FittedNotes fitted = FitNotes(notes, expected.size());
  EXPECT_EQ(fitted.lines, expected);
  EXPECT_TRUE(fitted.shortened.empty());
}

// A factor of 4,000 levels once filled the notepad, and the notes after its
// list (who was left out, how rows were averaged, the mode) were dropped.
TEST(FitNotes, ListsAreShortenedAndTheSingleLinesKept) {
  const std::vector<Note> notes = {
      "* Long format: 8003 rows.", LevelsOf("b", 4000),
      Note("* 2 subject(s) left out for a missing cell:", {"s5", "s9"}, "subjects",
           "the subjects left out", 0),
      "* 8003 rows averaged into 8001 subjects x 1 cells.",
      "* Groups of unequal size: 3 2 ... (4000 groups); the exact analysis (type 3), as "
      "-UNEQUAL gives it."};
  // Two lines for the levels: the first holds L0 to L23 (118 characters),
  // the second L24 to L46 and the count (120).
  const FittedNotes fitted = FitNotes(notes, 6);
  ASSERT_EQ(fitted.lines.size(), 6u);
  EXPECT_EQ(fitted.lines[0], "* Long format: 8003 rows.");
  EXPECT_EQ(fitted.lines[1].substr(0, 40), "* b (order of first appearance): L0 L1 L");
  EXPECT_EQ(fitted.lines[2].substr(0, 7), "*   L24");
  EXPECT_EQ(fitted.lines[2].substr(fitted.lines[2].size() - 25), " ... and 3953 more levels");
  EXPECT_EQ(fitted.lines[3], "* 2 subject(s) left out for a missing cell: s5 s9");
  EXPECT_EQ(fitted.lines[4], "* 8003 rows averaged into 8001 subjects x 1 cells.");
  EXPECT_EQ(fitted.lines[5].substr(0, 25), "* Groups of unequal size:");
  EXPECT_EQ(fitted.shortened, std::vector<std::string>{"the levels of b (47 of 4000 listed)"});
  for (const std::string& line : fitted.lines) {
    EXPECT_LE(line.size(), Notepad::kNotepadLineWidth) << line;
  }
}

// Lists of a lower rank keep their lines first; lists of one rank share what
// is left a line at a time; every list keeps a line, which may hold only its
// count.
TEST(FitNotes, LinesGoToTheListsByRankAndInTurn) {
  const Note left_out("* 300 subject(s) left out for a missing cell:", Levels(300, "subject"),
                      "subjects", "the subjects left out", 0);
  std::vector<std::string> left_out_lines;
  AddWrappedNotes(left_out_lines, left_out.head, left_out.words);
  const std::vector<Note> notes = {LevelsOf("a", 1000), LevelsOf("b", 1000), left_out};
  const size_t room = left_out_lines.size() + 7;
  const FittedNotes fitted = FitNotes(notes, room);
  ASSERT_EQ(fitted.lines.size(), room);
  // The subjects get every line they need; of the 5 left, a gets 3 and b
  // 2 (a: L0 to L23, L24 to L52, L53 to L81, L82 to L103 and the count;
  // b: L0 to L23, L24 to L52, L53 to L75 and the count).
  EXPECT_EQ(fitted.lines[4].substr(0, 4), "* b ");
  EXPECT_EQ(std::vector<std::string>(fitted.lines.begin() + 7, fitted.lines.end()), left_out_lines);
  EXPECT_EQ(fitted.shortened, (std::vector<std::string>{"the levels of a (104 of 1000 listed)",
                                                        "the levels of b (76 of 1000 listed)"}));
  const FittedNotes tight = FitNotes({LevelsOf("a", 1000, std::string(100, 'x'))}, 1);
  EXPECT_EQ(tight.lines, std::vector<std::string>{"* a (order of first appearance): ... and 1000 "
                                                  "more levels"});
}

}  // namespace anova
