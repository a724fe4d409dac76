// A study in a long-format CSV file ("anvel --csv"): one row per
// observation, with a subject column, the levels of the within-subjects
// factors, the values of the DVs and, constant within a subject, the levels
// of the between-subjects factors. A first reading of the file finds the
// factors' levels and each subject's group and writes the design as a log
// file would hold it; the subject pass then takes the subjects through a
// SubjectReader, each subject's rows averaged per cell. Rows that come
// subject by subject are streamed (memory does not grow with the number of
// subjects); otherwise every subject's cell sums are gathered first.
#ifndef ENGINE_CSV_STUDY_H_
#define ENGINE_CSV_STUDY_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/csv_reader.h"
#include "support/data_format.h"
#include "support/notepad.h"
#include "support/subject_reader.h"
#include "support/text_reader.h"
#include "support/text_writer.h"

// The columns the command line names.
struct CsvColumns {
  std::string subject;
  std::vector<std::string> dvs;
  std::vector<std::string> between;
  std::vector<std::string> within;
};

// A factor's levels by name, looked up by a view of a row's field.
struct LevelNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};
using LevelIndex = std::unordered_map<std::string, int32_t, LevelNameHash, std::equal_to<>>;

struct CsvFactor {
  std::string name;                 // the column's name
  std::vector<std::string> levels;  // in the order the analysis numbers them
  bool numeric = false;             // every level a number: numeric order
};

// What the first reading finds.
struct CsvDesign {
  char separator = ',';
  int64_t rows = 0;
  std::vector<CsvFactor> between;  // in the command line's order
  std::vector<CsvFactor> within;
  std::vector<std::string> dvs;
  int64_t subjects = 0;
  bool subject_by_subject = true;  // every subject's rows stand together
  // The design as a log file holds it, and the header its data file would
  // have (groups, one line per within-subjects cell, one value per DV).
  std::string log_text;
  DataHeader header;
  // The notepad's lines about the reading.
  std::vector<std::string> notes;
};

// A column's name as the design's text holds it: one word (blanks and tabs
// become '_').
std::string DesignName(const std::string& column);

// Note lines of `head` and then the words, each line within the notepad's
// width (a word longer than a line stands alone and is cut there).
void AddWrappedNotes(std::vector<std::string>& notes, const std::string& head,
                     const std::vector<std::string>& words);

// Reads the whole file once. Refuses (naming the file, the line, the
// column and what to do) a missing column, a row of the wrong length, a
// value that is not a number, a subject whose between-subjects levels
// change, and a design the analysis cannot take.
CsvDesign ScanCsvStudy(const std::string& path, const CsvColumns& columns);

// Writes the study in the classic formats: `data` gets the notes, a
// "* Group sizes:" block with `group_sizes` [1..groups], the header and the
// subjects group by group (each after a note line with its name, every
// value in the shortest text that reads back as it), reading the file once
// per group;
// `log` gets the design, whose "By-Group:" gives the group size when the
// groups are equal (0 otherwise: run anvel -UNEQUAL or trisk on it).
void WriteClassicStudy(const std::string& path, const CsvColumns& columns, const CsvDesign& design,
                       const std::vector<int64_t>& group_sizes, TextWriter& data, TextWriter& log);

// The subjects of the file, one at a time, each as the data file would
// hold it: its cells (the last within factor fastest) with its DVs' means
// over the rows of that cell. A subject missing a cell of any DV is left
// out and named (LeftOut). Its group comes from its between-subjects
// levels (SubjectGroup).
class CsvSubjectReader final : public SubjectReader {
 public:
  CsvSubjectReader(const std::string& path, const CsvColumns& columns, const CsvDesign& design);
  ~CsvSubjectReader() override;

  DataHeader ReadHeader(Notepad& notepad) override;
  SubjectRead NextSubject(double* values, std::string* label) override;
  bool GivesGroups() const override { return true; }
  int32_t SubjectGroup() const override { return group_; }
  const std::string& name() const override;
  int64_t line_number() const override;

  // The subjects left out for a missing cell, in the order read.
  const std::vector<std::string>& LeftOut() const { return left_out_; }
  // Rows and cells read into the subjects analysed.
  int64_t rows_used() const { return rows_used_; }

 private:
  struct Subject;
  // Reads the next subject's rows into `subject`; false at the end.
  bool ReadSubject(Subject& subject);
  // Reads every subject's rows into gathered_ (rows in any order).
  void GatherAll();
  void AddRow(Subject& subject);

  const CsvColumns columns_;
  const CsvDesign& design_;
  std::unique_ptr<TextReader> file_;
  CsvReader csv_;
  std::vector<int> column_of_;  // subject, between..., within..., dvs...
  size_t header_columns_ = 0;
  std::vector<LevelIndex> level_index_;  // per factor
  std::vector<std::string> fields_;
  bool have_row_ = false;  // fields_ holds a row not yet given to a subject
  int32_t group_ = 0;
  std::vector<std::string> left_out_;
  int64_t rows_used_ = 0;
  std::unique_ptr<Subject> current_;
  // Rows in any order: every subject's sums, in the order subjects appear.
  std::vector<std::unique_ptr<Subject>> gathered_;
  size_t next_gathered_ = 0;
  bool gathered_done_ = false;
};

#endif  // ENGINE_CSV_STUDY_H_
