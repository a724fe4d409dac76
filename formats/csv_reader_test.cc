#include "formats/csv_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/fatal.h"

namespace anova {

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The header and the rows of `text`.
Rows Read(const std::string& text, char* separator = nullptr) {
  std::unique_ptr<TextReader> file = TextReader::FromText(text, "t.csv");
  CsvReader csv(*file);
  Rows rows;
  std::vector<std::string> fields;
  if (!csv.ReadHeader(fields)) return rows;
  rows.push_back(fields);
  while (csv.NextRow(fields)) rows.push_back(fields);
  if (separator != nullptr) *separator = csv.separator();
  return rows;
}

TEST(CsvReader, ReadsFieldsAsRfc4180WritesThem) {
  struct Case {
    std::string text;
    Rows rows;
    char separator;
  };
  for (const Case& c : std::vector<Case>{
           {"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, ','},
           {"a;b\r\n1,5;2\r\n", {{"a", "b"}, {"1,5", "2"}}, ';'},
           {"\"a;x\",b\n1,\n", {{"a;x", "b"}, {"1", ""}}, ','},
           {"s,note\n1,\"say \"\"hi\"\", then\"\n",
            {{"s", "note"}, {"1", "say \"hi\", then"}},
            ','},
           {"s,note\n1,\"two\nlines\"\n2,x\n",
            {{"s", "note"}, {"1", "two\nlines"}, {"2", "x"}},
            ','},
           {"\xEF\xBB\xBFid,v\n\n7,8\n", {{"id", "v"}, {"7", "8"}}, ','},
           {"a,b,c\n,,\n", {{"a", "b", "c"}, {"", "", ""}}, ','},
       }) {
    char separator = 0;
    EXPECT_EQ(Read(c.text, &separator), c.rows) << c.text;
    EXPECT_EQ(separator, c.separator) << c.text;
  }
  EXPECT_TRUE(Read("").empty());
}

TEST(CsvReader, AnUnclosedQuoteNamesTheRowsLine) {
  std::optional<std::string> message;
  try {
    Read("a,b\n1,2\n3,\"open\n4,5\n");
  } catch (const Fatal& fatal) {
    message = fatal.lines.at(0);
  }
  ASSERT_TRUE(message);
  EXPECT_EQ(message->substr(0, 46), "t.csv:3: a quoted field of this row is not clo");
}

}  // namespace

// A NUL byte was once taken into a field as it stood; it is refused with
// the line and the column, in the header and in a row, quoted or not.
TEST(CsvReader, ANulByteIsRefusedWithItsLineAndColumn) {
  const std::string nul(1, '\0');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a,b" + nul + "c\n1,2\n", "t.csv:1: column 2 holds"},
      {"a,b\n1,2\n3," + nul + "\n", "t.csv:3: column 2 holds"},
      {"a;b;c\n\"x" + nul + "\";2;3\n", "t.csv:2: column 1 holds"}};
  for (const auto& [text, place] : cases) {
    try {
      Read(text);
      ADD_FAILURE() << place;
    } catch (const Fatal& fatal) {
      EXPECT_EQ(fatal.status, kStatusIoFailure);
      ASSERT_EQ(fatal.lines.size(), 2u);
      EXPECT_EQ(fatal.lines[0], place +
                                    " a NUL byte (character 0), which no text holds; nothing was "
                                    "written.");
      EXPECT_EQ(fatal.lines[1], "Save the file as CSV in UTF-8 and run again.");
    }
  }
}

// A file saved as UTF-16 was once read as a header of one column with NUL
// bytes ("has no column id"): it is named as UTF-16, with or without its
// byte-order mark, in either byte order.
TEST(CsvReader, AFileInUtf16IsNamedAsSuch) {
  const auto utf16 = [](const std::string& text, bool big_endian) {
    std::string wide;
    for (const char c : text) {
      wide += big_endian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
    }
    return wide;
  };
  const std::string text = "id,group,score\r\ns1,a,1\r\n";
  const std::vector<std::string> files = {
      "\xFF\xFE" + utf16(text, false), "\xFE\xFF" + utf16(text, true), utf16(text, false),
      utf16(text, true), "\xFF\xFE" + utf16("\n" + text, false)};
  for (size_t i = 0; i < files.size(); ++i) {
    try {
      Read(files[i]);
      ADD_FAILURE() << i;
    } catch (const Fatal& fatal) {
      EXPECT_EQ(fatal.status, kStatusIoFailure) << i;
      EXPECT_EQ(fatal.lines, (std::vector<std::string>{
                                 "t.csv:1: the file looks like UTF-16 text, which anvel does not "
                                 "read; nothing was written.",
                                 "Save the file as CSV in UTF-8 and run again."}))
          << i;
    }
  }
}

}  // namespace anova
