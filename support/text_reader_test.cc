// Reading rules of the input files: characters, lines, free-format numbers,
// line ends of both kinds and the place named in every input error.
#include "support/text_reader.h"

#include <gtest/gtest.h>

#include "support/fatal.h"

namespace {

// A TextReader is fed from strings, or pointed at a missing path in the last test, and its results
// and error texts are compared with literals. Reads within a test share one reader, so their order
// matters: a read starts where the one before it stopped. FailureOf turns a failing read into its
// first message line, so an error can be compared whole. A read that succeeds gives "no failure",
// which then fails that comparison.
std::string FailureOf(TextReader& reader, bool want_int) {
  try {
    if (want_int) {
      reader.ReadInt("the number of groups");
    } else {
      reader.ReadReal("a data value");
    }
  } catch (const Fatal& fatal) {
    EXPECT_EQ(fatal.status, kStatusIoFailure);
    return fatal.lines.at(0);
  }
  return "no failure";
}

}  // namespace

TEST(TextReader, ReadsCharsLinesAndNumbersAcrossLineEnds) {
  for (const char* eol : {"\n", "\r\n"}) {
    // Five lines, the third empty: "*note", " 2 3", "", "  4" and "last". The last has no line
    // end, so the end of the file is also met in mid-line.
    std::string text = std::string("*note") + eol + " 2 3" + eol + eol + "  4" + eol + "last";
    auto reader = TextReader::FromText(text, "f.RPT");
    EXPECT_EQ(reader->ReadChar(), '*');
    EXPECT_EQ(reader->ReadLine(), "note");
    EXPECT_EQ(reader->ReadChar(), ' ');
    EXPECT_EQ(reader->ReadInt("a"), 2);
    EXPECT_EQ(reader->ReadReal("b"), 3);
    EXPECT_EQ(reader->ReadInt("c"), 4);  // on a following line
    EXPECT_EQ(reader->line_number(), 4);
    reader->SkipLine();
    EXPECT_EQ(reader->ReadChar(), 'l');
    EXPECT_EQ(reader->ReadLine(), "ast");
    EXPECT_TRUE(reader->AtEof());
    EXPECT_EQ(reader->ReadChar(), TextReader::kEofChar);
  }
}

TEST(TextReader, EmptyLineReadsAsLineEnd) {
  auto reader = TextReader::FromText("\r\nD", "x");
  EXPECT_EQ(reader->ReadChar(), TextReader::kLineEnd);
  EXPECT_EQ(reader->ReadChar(), 'D');
}

TEST(TextReader, InputErrorsNameFileLineAndWhatWasExpected) {
  auto text = TextReader::FromText(" 2 x\n", "study.RPT");
  text->ReadInt("a");
  EXPECT_EQ(FailureOf(*text, true),
            "study.RPT:1: expected the number of groups (a whole number), found \"x\".");
  auto real = TextReader::FromText("\n\n 1.5e", "study.RPT");
  EXPECT_EQ(FailureOf(*real, false), "study.RPT:3: expected a data value (a number), found \"1.5e\".");
  auto ended = TextReader::FromText(" 1\n", "study.RPT");
  ended->ReadInt("a");
  EXPECT_EQ(FailureOf(*ended, false), "study.RPT:2: the file ends where a data value was expected.");
}

TEST(TextReader, MissingFileIsAnInputOutputFailure) {
  try {
    TextReader::OpenFile("/nonexistent/dir/study.RPT");
    FAIL();
  } catch (const Fatal& fatal) {
    EXPECT_EQ(fatal.status, kStatusIoFailure);
    EXPECT_EQ(fatal.lines.at(0),
              "Cannot open the file /nonexistent/dir/study.RPT for reading: No such file or "
              "directory.");
  }
}
