// Data-file reading: the header by the caller's rules, then subject after
// subject. The label lines before a subject are met while reading that
// subject, so that the subject's own reading gathers its label.
#include "support/data_file_reader.h"

#include "support/fatal.h"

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
    const int lead = line == 0 ? ScanToDataLine(label, &read.label_text) : NextDataLine();
    if (lead != data_format::kDataLineLead && (rules_ == Rules::kDriver || file_.AtEof())) {
      read.outcome = SubjectRead::Outcome::kFileEnds;
      return read;
    }
    if (file_.AtEof()) {
      read.outcome = SubjectRead::Outcome::kFileEnds;
      read.ends_after_lead = true;
      return read;
    }
    const int32_t got = file_.ReadRealsOnLine(values, per_line, "a data value");
    if (got < per_line) {
      read.outcome = SubjectRead::Outcome::kShortLine;
      read.values_on_line = got;
      return read;
    }
    // Words beyond the header's values (an ID column, say) would otherwise
    // be ignored, and the analysis would run on the wrong columns.
    if (const int32_t extra = file_.WordsLeftOnLine(); extra > 0) {
      read.outcome = SubjectRead::Outcome::kLongLine;
      read.values_on_line = got + extra;
      return read;
    }
    values += got;
    ++read.lines_read;
  }
  file_.SkipLine();
  return read;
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
      file_.SkipLine();
      continue;
    }
    *text_seen = true;
    const std::string text = static_cast<char>(c) + file_.ReadLine();
    if (label->size() + text.size() <= data_format::kMaxLabelLength) *label += text;
  }
}
