// Keeping the subjects as the pass reads them.
#include "pass/subject_store.h"

namespace anova {

// Passes each read through to the inner reader and appends complete subjects to the store, whose
// layout the constructor fixes from an already filled header.
StoringReader::StoringReader(SubjectReader& inner, const DataHeader& header, SubjectStore& store)
    : inner_(inner), store_(store) {
  store_.lines = header.LinesPerSubject;
  store_.per_line = header.DVsPerLine;
  store_.values_per_subject = header.LinesPerSubject * header.DVsPerLine;
}

DataHeader StoringReader::ReadHeader(Notepad& notepad) { return inner_.ReadHeader(notepad); }

SubjectRead StoringReader::NextSubject(double* values, std::string* label) {
  const SubjectRead read = inner_.NextSubject(values, label);
  if (read.outcome == SubjectRead::Outcome::kComplete) {
    // Copied at once because the pass may transform this buffer in place; an incomplete read adds
    // neither values nor group, so both vectors stay in step.
    store_.values.insert(store_.values.end(), values, values + store_.values_per_subject);
    store_.groups.push_back(inner_.SubjectGroup());
  }
  return read;
}

}  // namespace anova
