// Subject records: reading with label lines and skipped lines, the stops
// for a data file that ends early, and the written form.
#include "trisk/subject_record.h"

#include <gtest/gtest.h>

#include "formats/data_file_reader.h"
#include "testing/catch_fatal.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

// Runs ReadSubject on data file texts held in memory and the writers on a scratch file, with one 2
// x 2 matrix as the subject: two conditions by two DVs. Read makes a new reader for each text, and
// ReadFails catches the stop that such a read ends in. The matrix stays with the fixture for the
// whole test, so a later read overwrites the values of an earlier one.
class SubjectRecord : public testing::Test {
 protected:
  std::string Read(const std::string& text) {
    auto file = TextReader::FromText(text, "d.RPT");
    DataFileReader subjects(*file, DataFileReader::Rules::kDriver, Layout());
    std::string label;
    // Raw group 2, subject 3 and group size 5 are the numbers that the expected messages below
    // repeat.
    ReadSubject(data_, subjects, label, SubjectPlace{2, 3, 5});
    return label;
  }
  // Taken from data_ itself, so the reader's layout can't differ from the matrix it fills.
  DataHeader Layout() const { return DataHeader{1, data_.Rows(), data_.Cols()}; }
  Fatal ReadFails(const std::string& text) {
    return CatchFatal([&] { Read(text); });
  }
  RealMatrix data_{2, 2};
};

TEST_F(SubjectRecord, LabelLinesJoinAndSkippedLinesDoNotShiftValues) {
  // The two label lines join with no blank between them. The remark and the empty line fall
  // between the data lines, so a reader that counted them as rows would misplace 3 and -40.
  EXPECT_EQ(Read("S1 age 20\nS1 handedness R\n 1.5 2\n* a remark\n\n 3 -4e1 \n"),
            "S1 age 20S1 handedness R");
  EXPECT_EQ(data_(1, 1), 1.5);
  EXPECT_EQ(data_(1, 2), 2);
  EXPECT_EQ(data_(2, 1), 3);
  EXPECT_EQ(data_(2, 2), -40);
  EXPECT_EQ(Read("\n 1 2\n 3 4\n"), "") << "an empty line adds nothing to the label";
  EXPECT_EQ(Read(" 1 2\r\n 3 4\r\n"), "");
}

TEST_F(SubjectRecord, ALabelKeepsItsLinesWithin255Characters) {
  const std::string a(200, 'a'), b(60, 'b'), c(55, 'c');
  // 200 + 60 characters would pass 255, so the b line is left out whole; 200 + 55 is exactly 255,
  // so the c line after it still fits.
  EXPECT_EQ(Read(a + "\n" + b + "\n" + c + "\n 1 2\n 3 4\n"), a + c);
}

TEST_F(SubjectRecord, ConsecutiveSubjectsReadInTurn) {
  auto file = TextReader::FromText("A\n 1 2\n 3 4\nB\n 5 6\n 7 8\n", "d.RPT");
  // One reader serves both calls, because the place in the file is kept there and not in
  // ReadSubject.
  DataFileReader subjects(*file, DataFileReader::Rules::kDriver, Layout());
  std::string label;
  ReadSubject(data_, subjects, label, SubjectPlace{1, 1, 2});
  EXPECT_EQ(label, "A");
  ReadSubject(data_, subjects, label, SubjectPlace{1, 2, 2});
  // The second label replaces the first; appending would give "AB".
  EXPECT_EQ(label, "B");
  EXPECT_EQ(data_(2, 2), 8);
}

TEST_F(SubjectRecord, ADataFileThatEndsEarlyStops) {
  struct Case {
    std::string text, line;
  };
  // The first three cases separate a file that ends before the subject from one that ends inside
  // it: two empty lines are still before, a label alone is inside. The last case has a short line,
  // which is reported by file and line and not as an early end.
  const Case cases[] = {
      {"",
       "Data file d.RPT ends before subject 3 of raw group 2; the \"* Group sizes:\" block "
       "gives that group 5 subject(s)."},
      {"\nS9 label only\n",
       "Data file d.RPT ends inside subject 3 of raw group 2, after 0 of its 2 data line(s)."},
      {"\n\n",
       "Data file d.RPT ends before subject 3 of raw group 2; the \"* Group sizes:\" "
       "block gives that group 5 subject(s)."},
      {"S9\n 1 2\n",
       "Data file d.RPT ends inside subject 3 of raw group 2, after 1 of its 2 data "
       "line(s)."},
      {" 1 2\n 3\n",
       "d.RPT:2: a data line of subject 3 of raw group 2 holds 1 value(s) where 2 "
       "are needed."},
  };
  for (const Case& c : cases) {
    Fatal fatal = ReadFails(c.text);
    EXPECT_EQ(fatal.lines, std::vector<std::string>{c.line}) << c.text;
    EXPECT_EQ(fatal.status, kStatusInputError);
  }
  // A value that is not a number stops in the reader, so the message names no subject and the
  // status differs from that of the cases above.
  Fatal fatal = ReadFails(" 1 x\n 3 4\n");
  EXPECT_EQ(fatal.lines,
            std::vector<std::string>{"d.RPT:1: expected a data value (a number), found \"x\"."});
  EXPECT_EQ(fatal.status, kStatusIoFailure);
}

TEST_F(SubjectRecord, WrittenFormUsesTheExponentForm) {
  ScratchDir dir;
  data_(1, 1) = 12.5;
  data_(1, 2) = -1;
  data_(2, 1) = 0;
  data_(2, 2) = 0.001;
  {
    TextWriter file("w.RPT");
    WriteSubject(data_, file, "S1 age 20");
    WriteSubject(data_, file, "");
    WriteRowsAsSubject(data_, file, "**", 2, 2);
    // Committed and closed by the end of this block, before the file is read back.
    file.Commit();
  }
  const std::string row1 = "  1.250000000000000E+001 -1.000000000000000E+000\r\n";
  const std::string row2 = "  0.000000000000000E+000  1.000000000000000E-003\r\n";
  // The second copy of the rows follows directly, as an empty label writes no line; the "**"
  // record has row 2 alone.
  EXPECT_EQ(ReadFile("w.RPT"), "S1 age 20\r\n" + row1 + row2 + row1 + row2 + "**\r\n" + row2);
}

}  // namespace

}  // namespace anova
