// Reading rules of the input files: characters, lines, free-format numbers,
// line ends of both kinds and the place named in every input error.
#include "base/text_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/fatal.h"
#include "testing/catch_fatal.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

std::string FailureOf(TextReader& reader, bool want_int) {
  std::optional<Fatal> fatal = FatalFrom([&] {
    if (want_int) {
      reader.ReadInt("the number of groups");
    } else {
      reader.ReadReal("a data value");
    }
  });
  if (!fatal) return "no failure";
  EXPECT_EQ(fatal->status, kStatusIoFailure);
  return fatal->lines.at(0);
}

}  // namespace

TEST(TextReader, ReadsCharsLinesAndNumbersAcrossLineEnds) {
  for (const char* eol : {"\n", "\r\n"}) {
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
  EXPECT_EQ(FailureOf(*real, false),
            "study.RPT:3: expected a data value (a number), found \"1.5e\".");
  auto ended = TextReader::FromText(" 1\n", "study.RPT");
  ended->ReadInt("a");
  EXPECT_EQ(FailureOf(*ended, false),
            "study.RPT:2: the file ends where a data value was expected.");
}

TEST(TextReader, MissingFileIsAnInputOutputFailure) {
  Fatal fatal = CatchFatal([] { TextReader::OpenFile("/nonexistent/dir/study.RPT"); });
  EXPECT_EQ(fatal.status, kStatusIoFailure);
  EXPECT_EQ(fatal.lines.at(0),
            "Cannot open the file /nonexistent/dir/study.RPT for reading: No such file or "
            "directory.");
}

TEST(TextReader, WholeLinesOfNumbersAcrossBufferRefills) {
  // Lines cross the 64 KiB buffer's edges, and one line is longer than the
  // buffer itself; every number must come out once and in order.
  ScratchDir dir;
  const std::string path = dir / "lines.RPT";
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < 20000; ++i) std::fprintf(file, " %d.25 -3e%d\r\n", i, i % 5);
    std::fputc(' ', file);
    for (int i = 0; i < 20000; ++i) std::fprintf(file, "%d ", i);
    std::fputs("\n 7 8", file);
    std::fclose(file);
  }
  auto reader = TextReader::OpenFile(path);
  double pair[2];
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(reader->ReadRealsOnLine(pair, 2, "v"), 2) << i;
    ASSERT_EQ(pair[0], i + 0.25);
    ASSERT_EQ(pair[1], -3 * std::pow(10.0, i % 5));
    EXPECT_EQ(reader->ReadRealsOnLine(pair, 2, "v"), 0);  // only the line end is left
    reader->SkipLine();
  }
  std::vector<double> many(20001);
  EXPECT_EQ(reader->ReadChar(), ' ');
  ASSERT_EQ(reader->ReadRealsOnLine(many.data(), 20001, "v"), 20000);
  EXPECT_EQ(many[19999], 19999);
  reader->SkipLine();
  EXPECT_EQ(reader->ReadChar(), ' ');
  EXPECT_EQ(reader->ReadRealsOnLine(pair, 2, "v"), 2);
  EXPECT_EQ(pair[1], 8);
  EXPECT_TRUE(reader->AtEof());
}

TEST(TextReader, CountsTheWordsLeftOnALineWithoutConsumingThem) {
  struct Case {
    std::string text;
    int32_t words;
  };
  for (const Case& c : std::vector<Case>{{" 1 2  \r\n 3\n", 0},
                                         {" 1 2 x y\n 3\n", 2},
                                         {" 1 2\t604\t\r\n", 1},
                                         {" 1 2 z", 1},
                                         {" 1 2\t\r", 0}}) {
    auto reader = TextReader::FromText(c.text, "t.RPT");
    double values[2];
    EXPECT_EQ(reader->ReadChar(), ' ');
    ASSERT_EQ(reader->ReadRealsOnLine(values, 2, "v"), 2) << c.text;
    EXPECT_EQ(reader->WordsLeftOnLine(), c.words) << c.text;
    EXPECT_EQ(reader->line_number(), 1);
  }
  // The rest of a line that lies beyond the 64 KiB buffer.
  ScratchDir dir;
  const std::string path = dir / "long.RPT";
  WriteFile(path, " 1" + std::string(100000, ' ') + "tail\n 5\n");
  auto reader = TextReader::OpenFile(path);
  double value;
  EXPECT_EQ(reader->ReadChar(), ' ');
  ASSERT_EQ(reader->ReadRealsOnLine(&value, 1, "v"), 1);
  EXPECT_EQ(reader->WordsLeftOnLine(), 1);
  reader->SkipLine();
  EXPECT_EQ(reader->ReadChar(), ' ');
  ASSERT_EQ(reader->ReadRealsOnLine(&value, 1, "v"), 1);
  EXPECT_EQ(value, 5);
}

TEST(TextReader, SkipsToTheNextDataLineOnlyWhenItIsPlain) {
  // After a line's numbers: trailing blanks before CRLF or LF are passed
  // over with the line end and the next line's leading blank; a line that
  // is not data, or numbers left unread, leave everything to SkipLine.
  auto reader = TextReader::FromText(" 1 2  \r\n 3 4 5\n* note\n 6\t\r", "t.RPT");
  double values[3];
  EXPECT_EQ(reader->ReadChar(), ' ');
  ASSERT_EQ(reader->ReadRealsOnLine(values, 2, "v"), 2);
  ASSERT_TRUE(reader->SkipLineToLeadingBlank());
  EXPECT_EQ(reader->line_number(), 2);
  ASSERT_EQ(reader->ReadRealsOnLine(values, 2, "v"), 2);
  EXPECT_FALSE(reader->SkipLineToLeadingBlank());  // "5" is still unread
  ASSERT_EQ(reader->ReadRealsOnLine(values, 1, "v"), 1);
  EXPECT_FALSE(reader->SkipLineToLeadingBlank());  // the next line is a note
  EXPECT_EQ(reader->line_number(), 2);
  reader->SkipLine();
  EXPECT_EQ(reader->ReadChar(), '*');
  reader->SkipLine();
  EXPECT_EQ(reader->ReadChar(), ' ');
  ASSERT_EQ(reader->ReadRealsOnLine(values, 3, "v"), 1);  // a CR that ends the file ends the line
  EXPECT_EQ(values[0], 6);
  EXPECT_FALSE(reader->SkipLineToLeadingBlank());
}

TEST(TextReader, LineEndsOfEveryKindAndAByteOrderMark) {
  // Lines of 9 characters and every kind of line end, with CRLF and CR
  // falling on the 64 KiB buffer's edges; read whole and number by number.
  ScratchDir dir;
  const std::string path = dir / "ends.RPT";
  std::string text = "\xEF\xBB\xBF";
  const char* const ends[] = {"\n", "\r\n", "\r"};
  for (int i = 0; i < 30000; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, " %08d", i);
    text += line;
    text += ends[i % 3];
  }
  WriteFile(path, text);
  for (const bool by_number : {false, true}) {
    auto reader = TextReader::OpenFile(path);
    for (int i = 0; i < 30000; ++i) {
      ASSERT_EQ(reader->line_number(), i + 1);
      if (by_number) {
        double value;
        ASSERT_EQ(reader->ReadChar(), ' ');
        ASSERT_EQ(reader->ReadRealsOnLine(&value, 1, "v"), 1);
        ASSERT_EQ(value, i);
        reader->SkipLine();
      } else {
        char line[16];
        std::snprintf(line, sizeof line, " %08d", i);
        ASSERT_EQ(reader->ReadLine(), line);
      }
    }
    EXPECT_TRUE(reader->AtEof());
  }
  auto memory = TextReader::FromText("\xEF\xBB\xBF*a\rb\r\r\nc\r", "m");
  EXPECT_EQ(memory->ReadLine(), "*a");
  EXPECT_EQ(memory->ReadLine(), "b");
  EXPECT_EQ(memory->ReadLine(), "");
  EXPECT_EQ(memory->ReadLine(), "c");
  EXPECT_TRUE(memory->AtEof());
}

TEST(TextReader, RefusesWhatIsNotARegularFileAndLinesAndFilesBeyondTheLimits) {
  ScratchDir dir;
  EXPECT_EQ(
      CatchFatal([&] { TextReader::OpenFile(dir.str()); }).lines.at(0),
      "Cannot open the file " + dir.str() + " for reading: it is a directory, not a regular file.");
  // Lines are measured across the buffer's edges; the limit can be no
  // smaller than the buffer.
  const ReadLimits limits{ReadLimits::kBufferBytes, 1000, "a test file"};
  WriteFile(dir / "long.txt", "short\n" + std::string(70001, 'x') + "\n");
  auto long_line =
      TextReader::OpenFile(dir / "long.txt", {70000, ReadLimits::kUnbounded, "a test file"});
  long_line->ReadLine();
  Fatal fatal = CatchFatal([&] { long_line->ReadLine(); });
  EXPECT_EQ(fatal.status, kStatusIoFailure);
  EXPECT_EQ(fatal.lines.at(0), dir / "long.txt" +
                                   ":2: the line is longer than 70000 bytes, the most a line of a "
                                   "test file may hold.");
  WriteFile(dir / "ok.txt",
            "short\n" + std::string(70000, 'x') + "\r\n");  // the line end is not counted
  auto ok = TextReader::OpenFile(dir / "ok.txt", {70000, ReadLimits::kUnbounded, "a test file"});
  ok->ReadLine();
  EXPECT_EQ(ok->ReadLine(), std::string(70000, 'x'));
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i % 10) + "\n";
  WriteFile(dir / "big.txt", lines);
  auto big = TextReader::OpenFile(dir / "big.txt", limits);
  EXPECT_EQ(
      CatchFatal([&] { big->ReadLine(); }).lines.at(0),
      dir / "big.txt" + ":1: the file goes on past 1000 bytes, the most a test file may hold.");
}

TEST(TextReader, SaysWhenTheFileChangedAfterItWasOpened) {
  ScratchDir dir;
  WriteFile(dir / "grows.RPT", "* 1\n");
  auto reader = TextReader::OpenFile(dir / "grows.RPT");
  EXPECT_EQ(reader->ChangeSinceOpened(), "");
  WriteFile(dir / "grows.RPT", "* 1\n* 2\n");
  EXPECT_EQ(reader->ChangeSinceOpened(), "it held 4 bytes when it was opened and holds 8 now");
  EXPECT_EQ(TextReader::FromText("x", "m")->ChangeSinceOpened(), "");
}

// ReadLineInto gives ReadLine's lines, line numbers and line ends, also for
// lines that cross the buffer's refills and a CR LF split between two.
TEST(TextReader, ReadLineIntoReadsTheLinesReadLineReads) {
  ScratchDir dir;
  const size_t buffer = static_cast<size_t>(ReadLimits::kBufferBytes);
  std::string text = std::string(buffer - 1, 'a') + "\r\n" + "b\n\n" +
                     std::string(2 * buffer + 7, 'c') + "\r\nlast";
  WriteFile(dir / "lines.txt", text);
  auto by_line = TextReader::OpenFile(dir / "lines.txt");
  auto into = TextReader::OpenFile(dir / "lines.txt");
  std::string line;
  int lines = 0;
  while (!by_line->AtEof()) {
    ASSERT_FALSE(into->AtEof());
    const std::string expected = by_line->ReadLine();
    into->ReadLineInto(line);
    EXPECT_EQ(line, expected) << lines;
    EXPECT_EQ(into->line_number(), by_line->line_number());
    ++lines;
  }
  EXPECT_TRUE(into->AtEof());
  EXPECT_EQ(lines, 5);
}

}  // namespace anova
