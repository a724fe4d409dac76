// Notepad lines, the note scan at the head of an input file, and the prompt.
#include "formats/notepad.h"

#include <gtest/gtest.h>

#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

TEST(ReadNotes, StoresNotesAndReturnsTheFirstOtherCharacter) {
  StringConsole console;
  Notepad notepad(console);
  auto file = TextReader::FromText("*one\r\n*two\r\n 2 3 4\r\n", "f");
  EXPECT_EQ(notepad.ReadNotes(*file, true, false), ' ');
  EXPECT_EQ(notepad.lines(), (std::vector<std::string>{"*one", "*two"}));
  EXPECT_EQ(file->ReadInt("n"), 2);
  EXPECT_EQ(console.out, "");
}

TEST(ReadNotes, EdgeCases) {
  StringConsole console;
  Notepad notepad(console);
  // A long note keeps "*" and its next 119 characters; a blank before "*"
  // makes a non-note line.
  std::string long_rest(199, 'x');
  auto file = TextReader::FromText("*" + long_rest + "\n *no", "f");
  EXPECT_EQ(notepad.ReadNotes(*file, true, false), ' ');
  EXPECT_EQ(notepad.lines().at(0), "*" + std::string(119, 'x'));
  // Exactly 119 after "*" is kept whole.
  auto exact = TextReader::FromText("*" + std::string(119, 'y') + "\n", "f");
  EXPECT_EQ(notepad.ReadNotes(*exact, true, false), TextReader::kEofChar);
  EXPECT_EQ(notepad.lines().at(1).size(), 120u);
  // Not storing leaves the notepad alone; an empty line ends the scan.
  auto skipped = TextReader::FromText("*a\n\nD", "f");
  EXPECT_EQ(notepad.ReadNotes(*skipped, false, false), TextReader::kLineEnd);
  EXPECT_EQ(notepad.lines().size(), 2u);
}

TEST(AddNote, DropsPastTwoHundredLinesAndWarnsOnce) {
  StringConsole console;
  Notepad notepad(console);
  for (int i = 0; i < 203; ++i) {
    std::string note = "*";
    note += std::to_string(i);
    notepad.AddNote(note);
  }
  EXPECT_EQ(notepad.lines().size(), 200u);
  EXPECT_EQ(notepad.lines().back(), "*199");
  EXPECT_EQ(console.err, "Warning: Notepad line overlow.\n");
  notepad.AddNote(std::string(130, 'z'));
  EXPECT_EQ(console.err, "Warning: Notepad line overlow.\n");
}

TEST(ReadNotes, EchoPausesEveryTwentyNotes) {
  StringConsole console;
  console.keys_available = true;
  console.keys = "x ";  // a key that is not allowed is ignored
  Notepad notepad(console);
  std::string text;
  for (int i = 0; i < 21; ++i) text += "*n\n";
  auto file = TextReader::FromText(text + " 1", "f");
  notepad.ReadNotes(*file, false, true);
  std::string expected;
  for (int i = 0; i < 20; ++i) expected += "*n\n";
  expected += "Type space to continue :  \n*n\n";
  EXPECT_EQ(console.out, expected);
}

TEST(PromptKey, AnswersAtOnceWithoutATerminal) {
  StringConsole console;
  EXPECT_EQ(PromptKey(console, "Overwrite", "YN"), 'Y');
  EXPECT_EQ(console.out, "Overwrite ? Y\n");
  StringConsole typed;
  typed.keys_available = true;
  typed.keys = "qn";
  EXPECT_EQ(PromptKey(typed, "Go on", "NY"), 'N');  // compared in upper case
  EXPECT_EQ(typed.out, "Go on ? N\n");
}

TEST(WriteNotepad, EndsLinesWithCrLfAndAddsTheTrailingCharacter) {
  StringConsole console;
  Notepad notepad(console);
  notepad.AddNote("**a");
  notepad.AddNote("*b");
  ScratchDir dir;
  std::string path = dir / "notepad_test.FBK";
  {
    TextWriter writer(path);
    notepad.WriteNotepad(writer, ' ');
    writer.Commit();
  }
  EXPECT_EQ(ReadFile(path), "**a\r\n*b\r\n ");
}

}  // namespace anova
