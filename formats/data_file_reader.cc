// Data-file reading: the header by the caller's rules, then subject after
// subject. The label lines before a subject are met while reading that
// subject, so that the subject's own reading gathers its label.
#include "formats/data_file_reader.h"

#include "base/fatal.h"

namespace anova {

namespace {

using data_format::kMaxHeaderCount;

}  // namespace

int32_t DataFileReader::ReadCount(int field) {
  const std::string_view name = data_format::kHeaderFieldNames[field];
  if (rules_ == Rules::kDriver) {
    return file_.ReadInt("the " + std::string(name) + " of the header line");
  }
  const int32_t value = file_.ReadInt(name);
  if (value < 1 || value > kMaxHeaderCount) {
    file_.Fail("the header's " + std::string(name) + " is " + std::to_string(value) +
                   "; it must be from 1 to " + std::to_string(kMaxHeaderCount) + ".",
               kStatusConsoleFatal);
  }
  return value;
}

DataHeader DataFileReader::ReadHeader(Notepad& notepad) {
  notepad.ReadNotes(file_, true, false);  // also consumes the header line's first character
  layout_.NFileGroups = ReadCount(0);
  layout_.LinesPerSubject = ReadCount(1);
  layout_.DVsPerLine = ReadCount(2);
  const int64_t per_subject = static_cast<int64_t>(layout_.LinesPerSubject) * layout_.DVsPerLine;
  if (rules_ == Rules::kEngine && per_subject > kMaxHeaderCount) {
    file_.Fail("the header gives " + std::to_string(per_subject) + " values per subject; at most " +
                   std::to_string(kMaxHeaderCount) + " are possible.",
               kStatusConsoleFatal);
  }
  file_.SkipLine();
  return layout_;
}

SubjectRead DataFileReader::NextSubject(double* values, std::string* label) {
  SubjectRead read;
  if (label != nullptr) label->clear();
  const int32_t per_line = layout_.DVsPerLine;
  for (int32_t line = 0; line < layout_.LinesPerSubject; ++line) {
    int lead = line == 0 ? ScanToDataLine(label, &read.label_text) : NextDataLine();
    int32_t got = 0;
    for (;;) {
      if (lead != data_format::kDataLineLead && (rules_ == Rules::kDriver || file_.AtEof())) {
        read.outcome = SubjectRead::Outcome::kFileEnds;
        return read;
      }
      got = file_.ReadRealsOnLine(values, per_line, "a data value");
      // A line of blanks and tabs only (no value and no word, or a value
      // would have been read or refused) is empty: the search goes on. This
      // costs nothing on a full line.
      if (got > 0 || per_line == 0 || lead != data_format::kDataLineLead) break;
      file_.SkipLine();
      lead = ScanToDataLine(line == 0 ? label : nullptr, &read.label_text);
    }
    if (got < per_line) {
      read.outcome = SubjectRead::Outcome::kShortLine;
      read.values_on_line = got;
      return read;
    }
    // A number beyond the header's values (an ID column, a value too many)
    // would otherwise be ignored, and the analysis would run on the wrong
    // columns. Text after the values is a comment, skipped with the rest of
    // the line, as stored files have always had it.
    if (file_.WordsLeftOnLine() > 0) {
      if (const int32_t extra = file_.ReadNumbersLeftOnLine(); extra > 0) {
        read.outcome = SubjectRead::Outcome::kLongLine;
        read.values_on_line = got + extra;
        return read;
      }
    }
    values += got;
    ++read.lines_read;
  }
  file_.SkipLine();
  return read;
}

bool DataFileReader::SkipToDataLine() {
  for (;;) {
    if (ScanToDataLine(nullptr, nullptr) != data_format::kDataLineLead) return false;
    if (file_.WordsLeftOnLine() > 0) return true;
    file_.SkipLine();  // an empty line
  }
}

std::vector<std::string> DataFileReader::Warnings() const {
  std::vector<std::string> lines;
  if (data_like_lines_ == 1) {
    lines.push_back(name() +
                    ": warning: 1 line that begins with a digit, a sign, a point or a tab was "
                    "skipped as a note, not read as data (line " +
                    std::to_string(first_data_like_line_) + "); a data line begins with a blank.");
  } else if (data_like_lines_ > 1) {
    lines.push_back(name() + ": warning: " + std::to_string(data_like_lines_) +
                    " lines that begin with a digit, a sign, a point or a tab were skipped as "
                    "notes, not read as data (the first is line " +
                    std::to_string(first_data_like_line_) + "); a data line begins with a blank.");
  }
  if (const std::string change = file_.ChangeSinceOpened(); !change.empty()) {
    lines.push_back(name() + ": warning: the file changed while it was being read (" + change +
                    "); if it is still being written, run again once it is complete.");
  }
  return lines;
}

int DataFileReader::NextDataLine() {
  if (file_.SkipLineToLeadingBlank()) return data_format::kDataLineLead;  // the usual case
  file_.SkipLine();
  return ScanToDataLine(nullptr, nullptr);
}

int DataFileReader::ScanToDataLine(std::string* label, bool* text_seen) {
  for (;;) {
    const int c = file_.ReadChar();
    if (c == data_format::kDataLineLead || c == TextReader::kEofChar) return c;
    if (c == TextReader::kLineEnd) continue;
    if (label == nullptr) {
      // A line that begins with a tab may hold nothing but blanks and tabs.
      if (c != '\t' || file_.WordsLeftOnLine() > 0) NoteSkippedLine(c, file_.line_number());
      file_.SkipLine();
      continue;
    }
    const int64_t line = file_.line_number();
    const std::string text = static_cast<char>(c) + file_.ReadLine();
    if (text.find_first_not_of(" \t") == std::string::npos) continue;  // an empty line
    NoteSkippedLine(c, line);
    *text_seen = true;
    if (label->size() + text.size() <= data_format::kMaxLabelLength) *label += text;
  }
}

}  // namespace anova
