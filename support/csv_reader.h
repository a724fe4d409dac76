// Rows of a CSV file as RFC 4180 writes them: fields separated by commas or
// semicolons (whichever the header row holds more of outside quotes; a tie
// is a comma), a field in double quotes may hold separators, doubled quotes
// and line ends. The text itself comes through TextReader, so UTF-8 with or
// without a byte-order mark and LF, CR LF or CR line ends are all read.
#ifndef SUPPORT_CSV_READER_H_
#define SUPPORT_CSV_READER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "support/text_reader.h"

class CsvReader {
 public:
  // Reads `file`, which must outlive the reader, from its start.
  explicit CsvReader(TextReader& file) : file_(file) {}

  // Reads the header row: false when the file holds no row at all. Sets the
  // separator.
  bool ReadHeader(std::vector<std::string>& columns);
  // Reads the next row into `fields` (their strings reused from row to
  // row): false at the end of the file. Rows of nothing but an empty line
  // are skipped. An unterminated quote is an input/output Fatal naming the
  // line where the field began.
  bool NextRow(std::vector<std::string>& fields);

  char separator() const { return separator_; }
  // The line on which the last row read began.
  int64_t row_line() const { return row_line_; }
  const std::string& name() const { return file_.name(); }

 private:
  // Splits the row that begins on the current line into `fields` (count of
  // fields set in *count), reading on over line ends inside quotes.
  void ReadRow(std::vector<std::string>& fields, size_t* count);

  TextReader& file_;
  char separator_ = ',';
  int64_t row_line_ = 0;
  std::string line_;
};

#endif  // SUPPORT_CSV_READER_H_
