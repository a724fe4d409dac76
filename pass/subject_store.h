// Every subject's values kept for the tests that reuse the subjects (the
// permutations of a run over many features): a reader that hands each
// subject on to the pass unchanged and keeps a copy of its values and its
// group. Only a run that asks for permutations keeps them; the pass itself
// never does.
#ifndef PASS_SUBJECT_STORE_H_
#define PASS_SUBJECT_STORE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "formats/subject_reader.h"

namespace anova {

struct SubjectStore {
  int32_t values_per_subject = 0;  // LinesPerSubject x DVsPerLine
  int32_t lines = 0;               // LinesPerSubject: the within-subjects cells
  int32_t per_line = 0;            // DVsPerLine
  // Subject i's value j at values[i * values_per_subject + j], in the
  // reader's order (line by line, a line's values in turn).
  std::vector<double> values;
  std::vector<int32_t> groups;  // the file group of each subject (from 1)

  int64_t subjects() const { return static_cast<int64_t>(groups.size()); }
};

// Hands on what `inner` reads and keeps, in `store`, each subject read
// whole. `inner` must give the subjects' groups (GivesGroups); the store
// takes its layout from `header`, which `inner` has read.
class StoringReader : public SubjectReader {
 public:
  StoringReader(SubjectReader& inner, const DataHeader& header, SubjectStore& store);

  DataHeader ReadHeader(Notepad& notepad) override;
  SubjectRead NextSubject(double* values, std::string* label) override;
  bool GivesGroups() const override { return inner_.GivesGroups(); }
  int32_t SubjectGroup() const override { return inner_.SubjectGroup(); }
  const std::string& name() const override { return inner_.name(); }
  int64_t line_number() const override { return inner_.line_number(); }

 private:
  SubjectReader& inner_;
  SubjectStore& store_;
};

}  // namespace anova

#endif  // PASS_SUBJECT_STORE_H_
