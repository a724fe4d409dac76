// Reading and writing subject records.
#include "driver/subject_record.h"

#include "driver/stop_with_message.h"
#include "support/number_format.h"

namespace {

// Moves subjects between text and a RealMatrix, one row to a line. A line that begins with a blank
// holds data, and other lines before the first data line are label text. WriteRow puts a blank
// before each number, so its rows satisfy the rule ReadSubject reads by.
constexpr int kBlank = ' ';

std::string Describe(const SubjectPlace& place) {
  return "subject " + std::to_string(place.subject) + " of raw group " +
         std::to_string(place.raw_group);
}

void WriteRow(const RealMatrix& matrix, TextWriter& file, int32_t row) {
  for (int32_t c = 1; c <= matrix.Cols(); ++c) {
    file.Write(' ');
    file.Write(ExpForm(matrix(row, c)));
  }
  file.EndLine();
}

}  // namespace

// The caller sizes SubjectData beforehand; its rows and columns decide how many lines and values
// are read.
void ReadSubject(RealMatrix& SubjectData, TextReader& file, std::string& label,
                 const SubjectPlace& place) {
  label.clear();
  bool inside = false;  // a label text or a data line of this subject was read
  for (int32_t row = 1; row <= SubjectData.Rows(); ++row) {
    // Move to the next line that begins with a blank, consuming that blank.
    for (;;) {
      int c = file.ReadChar();
      if (c == kBlank) break;
      if (c == TextReader::kEofChar) {
        if (!inside) {
          StopWithMessage("Data file " + file.name() + " ends before " + Describe(place) +
                          "; the \"* Group sizes:\" block gives that group " +
                          std::to_string(place.group_size) + " subject(s).");
        }
        StopWithMessage("Data file " + file.name() + " ends inside " + Describe(place) +
                        ", after " + std::to_string(row - 1) + " of its " +
                        std::to_string(SubjectData.Rows()) + " data line(s).");
      }
      std::string text;
      // The first character is already consumed, so it is put back in front. At a line end nothing
      // is left, and ReadLine would swallow the next line.
      if (c != TextReader::kLineEnd) text = static_cast<char>(c) + file.ReadLine();
      if (row == 1) {
        if (!text.empty()) inside = true;
        // A piece that would make the label too long is dropped whole, not cut.
        if (label.size() + text.size() <= kMaxLabelLength) label += text;
      }
    }
    inside = true;
    for (int32_t k = 1; k <= SubjectData.Cols(); ++k) {
      double value = 0;
      if (!file.ReadRealOnLine(value, "a data value")) {
        StopWithMessage(file.name() + ":" + std::to_string(file.line_number()) + ": " +
                        "a data line of " + Describe(place) + " holds " + std::to_string(k - 1) +
                        " value(s) where " + std::to_string(SubjectData.Cols()) + " are needed.");
      }
      SubjectData(row, k) = value;
    }
    // Values beyond the needed columns are ignored.
    file.SkipLine();
  }
}

void WriteSubject(const RealMatrix& SubjectData, TextWriter& file, const std::string& label) {
  if (!label.empty()) file.WriteLine(label);
  for (int32_t row = 1; row <= SubjectData.Rows(); ++row) WriteRow(SubjectData, file, row);
}

// Writes rows first to last, both included; unlike WriteSubject it writes the label line even when
// the label is empty.
void WriteRowsAsSubject(const RealMatrix& matrix, TextWriter& file, const std::string& label,
                        int32_t first, int32_t last) {
  file.WriteLine(label);
  for (int32_t row = first; row <= last; ++row) WriteRow(matrix, file, row);
}
