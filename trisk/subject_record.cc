// Reading and writing subject records.
#include "trisk/subject_record.h"

#include "base/number_format.h"
#include "formats/data_format.h"
#include "trisk/stop_with_message.h"

namespace anova {

namespace {

// Moves one subject at a time between a data file and a matrix. ReadSubject lets the reader fill
// the matrix's storage directly, then turns a bad outcome into a stop whose message places the
// subject through Describe. Both writers send their rows through WriteRow, so their data lines
// have the same form.
std::string Describe(const SubjectPlace& place) {
  return "subject " + std::to_string(place.subject) + " of raw group " +
         std::to_string(place.raw_group);
}

void WriteRow(const RealMatrix& matrix, TextWriter& file, int32_t row) {
  static_assert(data_format::kDataLineLead == data_format::kFieldSeparator,
                "one blank before every value makes the data line");
  // The separator goes before the first value too, so it doubles as the line's lead: 12.5 and -1
  // start with two blanks and one, as ExpForm keeps a sign position.
  for (int32_t c = 1; c <= matrix.Cols(); ++c) {
    file.Write(data_format::kFieldSeparator);
    file.Write(ExpForm(matrix(row, c)));
  }
  file.EndLine();
}

}  // namespace

// The reader gets a bare pointer without a size, so its layout must have the matrix's rows and
// columns or values land in wrong places.
void ReadSubject(RealMatrix& SubjectData, SubjectReader& data, std::string& label,
                 const SubjectPlace& place) {
  const int32_t rows = SubjectData.Rows();
  const int32_t cols = SubjectData.Cols();
  // The file gives a subject's values row by row, the matrix's own order.
  const SubjectRead read = data.NextSubject(SubjectData.data(), &label);
  const bool short_line = read.outcome == SubjectRead::Outcome::kShortLine;
  if (read.outcome == SubjectRead::Outcome::kFileEnds && !short_line) {
    // Empty lines alone still count as ending before the subject; label text without data lines
    // counts as ending inside it, after 0 lines.
    if (read.lines_read == 0 && !read.label_text) {
      StopWithMessage("Data file " + data.name() + " ends before " + Describe(place) +
                      "; the \"* Group sizes:\" block gives that group " +
                      std::to_string(place.group_size) + " subject(s).");
    }
    StopWithMessage("Data file " + data.name() + " ends inside " + Describe(place) + ", after " +
                    std::to_string(read.lines_read) + " of its " + std::to_string(rows) +
                    " data line(s).");
  }
  const bool long_line = read.outcome == SubjectRead::Outcome::kLongLine;
  if (short_line || long_line) {
    StopWithMessage(data.name() + ":" + std::to_string(data.line_number()) + ": " +
                    "a data line of " + Describe(place) + " holds " +
                    std::to_string(read.values_on_line) + " value(s) where " +
                    std::to_string(cols) + " are needed." + (long_line ? kExtraValuesAdvice : ""));
  }
}

void WriteSubject(const RealMatrix& SubjectData, TextWriter& file, const std::string& label) {
  if (!label.empty()) file.WriteLine(label);
  for (int32_t row = 1; row <= SubjectData.Rows(); ++row) WriteRow(SubjectData, file, row);
}

void WriteRowsAsSubject(const RealMatrix& matrix, TextWriter& file, const std::string& label,
                        int32_t first, int32_t last) {
  // Written even when empty, unlike in WriteSubject. Rows first to last must lie within the
  // matrix, whose access is unchecked; first above last leaves just the label.
  file.WriteLine(label);
  for (int32_t row = first; row <= last; ++row) WriteRow(matrix, file, row);
}

}  // namespace anova
