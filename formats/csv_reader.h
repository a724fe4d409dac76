// Rows of a CSV file as RFC 4180 writes them: fields separated by commas or
// semicolons (whichever the header row holds more of outside quotes; a tie
// is a comma), a field in double quotes may hold separators, doubled quotes
// and line ends. The text itself comes through TextReader, so UTF-8 with or
// without a byte-order mark and LF, CR LF or CR line ends are all read.
#ifndef FORMATS_CSV_READER_H_
#define FORMATS_CSV_READER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_reader.h"

namespace anova {

class CsvReader {
 public:
  // Reads `file`, which must outlive the reader, from its start.
  explicit CsvReader(TextReader& file) : file_(file) {}

  // Reads the header row: false when the file holds no row at all. Sets the
  // separator.
  bool ReadHeader(std::vector<std::string>& columns);
  // Reads the next row into `fields`: false at the end of the file. The
  // views point into the reader's buffers and stay valid until the next
  // call; nothing is allocated once the buffers have grown to the longest
  // row. Rows of nothing but an empty line are skipped. An unterminated
  // quote is an input/output Fatal naming the line where the field began.
  bool NextRow(std::vector<std::string_view>& fields);
  // The same, each field copied into a string of its own.
  bool NextRow(std::vector<std::string>& fields);

  char separator() const { return separator_; }
  // The line on which the last row read began.
  int64_t row_line() const { return row_line_; }
  // True when the last row read went on over a line end inside quotes:
  // only then can one of its fields hold a line end.
  bool row_spans_lines() const { return spans_lines_; }
  const std::string& name() const { return file_.name(); }

 private:
  // Splits the row in row_ (read on over line ends inside quotes).
  void SplitRow(std::vector<std::string_view>& fields);
  // Refuses a row that holds a NUL byte, naming its line and column.
  void RefuseNul(const std::vector<std::string_view>& fields) const;
  // SplitRow for a row that holds a double quote.
  void SplitQuotedRow(std::vector<std::string_view>& fields);

  TextReader& file_;
  char separator_ = ',';
  int64_t row_line_ = 0;
  bool spans_lines_ = false;
  // The row's text: a view of the file's buffer or of line_. A row whose
  // quoted field spans lines gets them all in line_, joined by '\n'.
  std::string_view row_;
  std::string line_;
  std::string next_line_;
  // The quoted fields' texts, quotes taken away, one after another.
  std::string unquoted_;
  // Where each field of a quoted row lies: in line_ or in unquoted_.
  struct Span {
    bool unquoted;
    size_t begin;
    size_t size;
  };
  std::vector<Span> spans_;
  std::vector<std::string_view> views_;  // for the copying NextRow
};

}  // namespace anova

#endif  // FORMATS_CSV_READER_H_
