// The data file read through the SubjectReader seam. Subjects are found by
// their data lines: a subject's values stand on LinesPerSubject lines that
// begin with a blank, one value per DV of the line and anything after the
// last one ignored; the other lines before its first data line are its
// label, and lines that do not begin with a blank are skipped wherever else
// they stand. A line of blanks and tabs only is empty and skipped too. The
// reader counts the skipped lines that look like data lines, for a warning.
#ifndef FORMATS_DATA_FILE_READER_H_
#define FORMATS_DATA_FILE_READER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_reader.h"
#include "formats/subject_reader.h"

namespace anova {

class DataFileReader final : public SubjectReader {
 public:
  // The two programs' readings differ in two points, kept as they are.
  // kEngine: a header count outside 1..kMaxHeaderCount, or more values per
  // subject than that, is refused the moment it is read (status 1), and
  // messages name a field bare ("number of groups"); a line that begins with
  // the end-of-file mark (TextReader::kEofChar) before the end of the file
  // is read as a data line. kDriver (which holds each count against its own
  // design): counts are taken as they stand, messages name a field "the
  // number of groups of the header line", and that mark ends the file.
  enum class Rules { kEngine, kDriver };

  // Reads `file`, which must outlive the reader, from its start.
  DataFileReader(TextReader& file, Rules rules) : file_(file), rules_(rules) {}
  // Reads subjects of the given layout from the start of the line where
  // `file` stands, past its header line.
  DataFileReader(TextReader& file, Rules rules, const DataHeader& layout)
      : file_(file), rules_(rules), layout_(layout) {}

  // Between subjects the reader stands at the start of a line: after the
  // header line, and after a whole subject's last data line.
  DataHeader ReadHeader(Notepad& notepad) override;
  SubjectRead NextSubject(double* values, std::string* label) override;

  // From the start of a line, skips every line that is not a data line (and
  // every empty one): true when a data line was found (its blank consumed),
  // false at the end of the file or at a line that begins with the
  // end-of-file mark.
  bool SkipToDataLine();

  // The warnings about what was read so far, one line each for standard
  // error: skipped lines that look like data lines (see
  // data_format::kDataLikeLeads), and a file that changed while it was read.
  std::vector<std::string> Warnings() const;

  const std::string& name() const override { return file_.name(); }
  int64_t line_number() const override { return file_.line_number(); }

 private:
  int32_t ReadCount(int field);
  // From the start of a line, skips to the next line that begins with a
  // blank or the end-of-file mark and returns that character, consumed
  // (kEofChar also at the end of the file). With label set, the texts of the
  // lines skipped on the way are added to it by the label rule, and
  // text_seen is set when one has any. Empty lines are passed over.
  int ScanToDataLine(std::string* label, bool* text_seen);
  // The same from inside a data line, whose rest is skipped first.
  int NextDataLine();

  // Counts skipped line `line`, which begins with c, when it looks like data.
  void NoteSkippedLine(int c, int64_t line) {
    if (data_format::kDataLikeLeads.find(static_cast<char>(c)) == std::string_view::npos) return;
    if (data_like_lines_++ == 0) first_data_like_line_ = line;
  }

  TextReader& file_;
  const Rules rules_;
  DataHeader layout_;
  int64_t data_like_lines_ = 0;
  int64_t first_data_like_line_ = 0;
};

}  // namespace anova

#endif  // FORMATS_DATA_FILE_READER_H_
