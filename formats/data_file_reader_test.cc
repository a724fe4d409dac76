// The data-file reader's header; its subjects are read in the tests of both
// programs, each with its own messages.
#include "formats/data_file_reader.h"

#include <gtest/gtest.h>

namespace anova {

namespace {

TEST(DataFileReader, FirstCharacterOfTheHeaderLineIsNotPartOfIt) {
  StringConsole console;
  Notepad notepad(console);
  auto file = TextReader::FromText("3 2 4\n5\n 1\n", "t.RPT");  // no notes; 3 is lost
  DataFileReader reader(*file, DataFileReader::Rules::kEngine);
  DataHeader header = reader.ReadHeader(notepad);
  EXPECT_EQ(header.NFileGroups, 2);
  EXPECT_EQ(header.LinesPerSubject, 4);
  EXPECT_EQ(header.DVsPerLine, 5);
  EXPECT_TRUE(notepad.lines().empty());
}

}  // namespace

}  // namespace anova
