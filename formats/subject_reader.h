// The seam through which both programs take in subjects: a reader of one
// input layout gives the header counts, then each subject's values in file
// order, with its label when asked. DataFileReader reads the data file; a
// reader of another layout implements the same interface. What to say about
// a subject that is cut short is the caller's, since the two programs word
// it differently; the reader reports what it found.
#ifndef FORMATS_SUBJECT_READER_H_
#define FORMATS_SUBJECT_READER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/data_format.h"
#include "formats/notepad.h"

namespace anova {

// What NextSubject found.
struct SubjectRead {
  enum class Outcome {
    kComplete,   // every value of the subject was read
    kFileEnds,   // the input ended before the subject's data lines were all read
    kShortLine,  // a data line holds fewer values than the header gives
    kLongLine    // a data line holds more words than the header's values
  };
  Outcome outcome = Outcome::kComplete;
  // Data lines of the subject read whole.
  int32_t lines_read = 0;
  // kShortLine: the values found on data line lines_read + 1; kLongLine:
  // the words on that line. The reader still stands on that line, so its
  // line number is the line's.
  int32_t values_on_line = 0;
  // kFileEnds: a label line with text came before the input ended.
  bool label_text = false;
};

// What both programs add to their message about a data line with more
// values than the header gives.
constexpr const char* kExtraValuesAdvice =
    " Remove the extra values (an ID column, say) or correct the header's number of values per "
    "line.";

class SubjectReader {
 public:
  virtual ~SubjectReader() = default;

  // Reads the notes into the notepad and the header counts, which then fix
  // the layout of every subject.
  virtual DataHeader ReadHeader(Notepad& notepad) = 0;

  // Reads the next subject's LinesPerSubject * DVsPerLine values into
  // values[0..], and when label is not null, sets it to the subject's label.
  // Nothing is allocated for a subject read without its label. A value that
  // is not a number is an input/output Fatal naming the place.
  virtual SubjectRead NextSubject(double* values, std::string* label) = 0;

  // True when the input says each subject's group (a long-format table
  // does); then SubjectGroup gives the group (from 1) of the subject just
  // read, and no order of the subjects is assumed.
  virtual bool GivesGroups() const { return false; }
  virtual int32_t SubjectGroup() const { return 0; }

  // The input's name and the 1-based line the reader stands on, for the
  // callers' messages.
  virtual const std::string& name() const = 0;
  virtual int64_t line_number() const = 0;
  // A Fatal for this input at the current line: "name:line: message".
  [[noreturn]] void Fail(std::string_view message, int status) const;
};

}  // namespace anova

#endif  // FORMATS_SUBJECT_READER_H_
