// A study in a long-format CSV file ("anvel --csv"): one row per
// observation, with a subject column, the levels of the within-subjects
// factors, the values of the DVs and, constant within a subject, the levels
// of the between-subjects factors. A first reading of the file finds the
// factors' levels and each subject's group, from which design/ builds the
// analysed design (csv_raw_design.h); the subject pass then takes the
// subjects through a SubjectReader, each subject's rows averaged per cell.
// Rows that come subject by subject are streamed (memory does not grow with
// the number of subjects); otherwise every subject's cell sums are gathered
// first.
#ifndef FORMATS_CSV_STUDY_H_
#define FORMATS_CSV_STUDY_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/text_reader.h"
#include "base/text_writer.h"
#include "formats/csv_reader.h"
#include "formats/data_format.h"
#include "formats/fitted_notes.h"
#include "formats/notepad.h"
#include "formats/subject_reader.h"

namespace anova {

// The columns the command line names.
struct CsvColumns {
  std::string subject;
  std::vector<std::string> dvs;
  std::vector<std::string> between;
  std::vector<std::string> within;
};

// A factor's levels by name, looked up by a view of a row's field without
// building a string: the level of the last lookup first, then a short list
// by comparison (names of up to 8 bytes compared as one integer), a long
// one by hash.
class LevelTable {
 public:
  // The number `name` was added with, or -1. Inline: the readings call it
  // for every factor of every row.
  int32_t Find(std::string_view name) {
    const uint64_t head = HeadOf(name);
    // Rows repeat a factor's level from row to row more often than not.
    if (last_ < levels_.size() && Matches(last_, name, head)) return levels_[last_].number;
    if (levels_.size() <= kShortList) {
      for (size_t i = 0; i < levels_.size(); ++i) {
        if (Matches(i, name, head)) {
          last_ = i;
          return levels_[i].number;
        }
      }
      return -1;
    }
    return FindByHash(name);
  }
  void Add(std::string_view name, int32_t number);

 private:
  static uint64_t HeadOf(std::string_view name) {
    uint64_t head = 0;
    const size_t n = name.size() < 8 ? name.size() : 8;
    for (size_t i = 0; i < n; ++i) {
      head |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    }
    return head;
  }
  int32_t FindByHash(std::string_view name);
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  struct Level {
    uint64_t head;  // the name's first 8 bytes, zeros after a shorter one
    size_t size;
    int32_t number;
  };
  bool Matches(size_t i, std::string_view name, uint64_t head) const {
    return levels_[i].head == head && levels_[i].size == name.size() &&
           (name.size() <= 8 || names_[i] == name);
  }
  // Lists longer than this are searched by hash.
  static constexpr size_t kShortList = 16;
  std::vector<Level> levels_;
  std::vector<std::string> names_;
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> position_;
  size_t last_ = 0;  // position of the last level found
};

struct CsvFactor {
  std::string name;                 // the column's name
  std::vector<std::string> levels;  // in the order the analysis numbers them
  bool numeric = false;             // every level a number: numeric order
  // The letter that stands for it in the labels of sources of several
  // factors and of error terms; 0: its name's first character.
  char letter = 0;
};

// What the first reading finds.
struct CsvDesign {
  char separator = ',';
  int64_t rows = 0;
  std::vector<CsvFactor> between;  // in the command line's order
  std::vector<CsvFactor> within;
  std::vector<std::string> dvs;
  // Per DV, in dvs' order: the rows whose field is empty, NA or NaN, and
  // the rows whose field is TRUE or FALSE (in any letter case), read as 1
  // and 0.
  std::vector<int64_t> missing_rows;
  std::vector<int64_t> logical_rows;
  int64_t subjects = 0;
  bool subject_by_subject = true;  // every subject's rows stand together
  // The header's columns that no option names, in the file's order.
  std::vector<std::string> unnamed_columns;
  // The note that heads the design, and the header its data file would
  // have (groups, one line per within-subjects cell, one value per DV).
  std::string design_note;
  DataHeader header;
  // The notes about the reading: a line on how the file was read, and the
  // lists of names shortened and of each factor's levels, which a run
  // fits into the notepad with its own notes (FitNotes).
  std::vector<Note> notes;
};

// A column's name as the design holds it: one word (blanks and tabs become
// '_', those at either end go).
std::string DesignName(const std::string& column);

// A design keeps this many characters of a factor's or DV's name, as it
// keeps of a log file's names.
constexpr size_t kMaxDesignNameLength = 80;

// The design as a log file holds it, factors in the command line's order,
// after the design's note; its "By-Group:" line gives by_group. Both
// sections are written: the "ANOVA:" section lists the factors of two
// levels or more, as the driver reads them.
std::string CsvLogText(const CsvDesign& design, int64_t by_group);

// Reads the whole file once (the rows up to the first subject that breaks
// the subjects' order twice when they are not sorted: see the .cc). Refuses (naming the file, the
// line, the column and what to do) a missing column, a factor or DV column without a name, two
// factor or DV columns that the design would name alike, a row of the wrong length, a value that
// is not a number (nor TRUE or FALSE), a subject whose between-subjects levels change, a
// within-subjects factor with one level in each subject's rows, and a design the analysis cannot
// take.
CsvDesign ScanCsvStudy(const std::string& path, const CsvColumns& columns);

// The columns of a file of features ("--features"): every column of the
// header row that `named` (subject and factors) does not name, in file
// order, from first_feature on when it is not empty (the columns before
// it are passed over). Refuses a file without a header row, a
// first_feature the header does not have, and a file left without a
// feature column.
std::vector<std::string> FeatureColumns(const std::string& path, const CsvColumns& named,
                                        const std::string& first_feature);

// Gives the factors named by column in `letters` ("--label") their letters,
// with a note that lists them.
void GiveLetters(CsvDesign& design, const std::vector<std::pair<std::string, char>>& letters);

// "rt: 6413 of 91080 rows have no value; ..." for DV d (0-based), with
// the number of subjects that a cell of no value at all leaves out.
std::string MissingValuesText(const CsvDesign& design, size_t d, int64_t emptied_subjects);

// "treatment=control, gender=M": the levels of design group `group`
// (1-based, the last between-subjects factor fastest) of the factors with
// more than one level; empty when there is none.
std::string GroupLevelsText(const CsvDesign& design, int32_t group);

// The refusal of a --within factor whose level never changes within a
// subject's rows.
[[noreturn]] void RefuseOneLevelPerSubject(const std::string& path, const CsvFactor& factor);

// Writes the study in the classic formats: `data` gets the notes, a
// "* Group sizes:" block with `group_sizes` [1..groups], the header and the
// subjects group by group (each after a note line with its name, every
// value in the shortest text that reads back as it), reading the file once
// as many times as there are groups when the subjects are streamed, once
// when they are gathered;
// `log` gets the design, whose "By-Group:" gives the group size when the
// groups are equal; otherwise it is 0 and a note line after the design's
// says that the subjects stand group by group, as the block gives them
// (run anvel -UNEQUAL or trisk on it).
// `subjects` is the reader the subject pass used (its subjects are read
// again from the start).
class CsvSubjectReader;
void WriteClassicStudy(CsvSubjectReader& subjects, const CsvDesign& design,
                       const std::vector<int64_t>& group_sizes, TextWriter& data, TextWriter& log);

// The subjects of the file, one at a time, each as the data file would
// hold it: its cells (the last within factor fastest) with its DVs' means
// over the rows of that cell that have a value. A subject missing a cell
// of any DV, for want of rows or of values in them, is left out and named
// (LeftOut). Its group comes from its between-subjects levels
// (SubjectGroup). Subjects whose rows lie apart are gathered before the
// first is given, and a --within factor with one level in each of them is
// refused then (RefuseOneLevelPerSubject); the first reading refuses it
// when the rows come subject by subject.
class CsvSubjectReader final : public SubjectReader {
 public:
  CsvSubjectReader(const std::string& path, const CsvColumns& columns, const CsvDesign& design);
  ~CsvSubjectReader() override;

  // The header; the notes stay in the design's notes, for the run to fit.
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
  // Per DV: the subjects left out because a cell's rows have no value of
  // that DV at all.
  const std::vector<int64_t>& EmptiedSubjects() const { return emptied_; }

  // Reads the subjects again from the first: the same subjects, in the same
  // order (gathered ones are not gathered again).
  void Restart();

 private:
  // A subject's rows so far; its sums and counts lie apart.
  struct SubjectRows {
    int32_t group = 0;  // 1-based; 0 before its first row
    int64_t first_line = 0;
    int64_t rows = 0;
  };
  class Gathered;
  // Opens the file and reads past its header.
  void Open();
  // Reads the next subject's rows into current_; false at the end.
  bool ReadSubject();
  // Reads every subject's rows into gathered_ (rows in any order).
  void GatherAll();
  // Adds the row in fields_ to a subject: value i of its cells' sums and
  // counts is sums[i] and counts[i], which wrap at 2^16 (wraps_ holds the
  // wraps by `first_value + i`); present[c] marks cell c as having rows.
  void AddRow(SubjectRows& subject, std::string_view name, double* sums, uint16_t* counts,
              uint8_t* present, size_t first_value);
  int64_t Count(const uint16_t* counts, size_t first_value, size_t i) const;
  // Counts in emptied_ a subject left out whose cells have rows but no
  // value of a DV.
  void CountEmptied(const uint16_t* counts, const uint8_t* present, size_t first_value);
  // Refuses a within-subjects factor that no gathered subject has two
  // levels of.
  void CheckWithinFactorsVary();

  const std::string path_;
  const CsvColumns columns_;
  const CsvDesign& design_;
  const size_t cells_;   // per subject
  const size_t values_;  // per subject: cells x DVs
  std::unique_ptr<TextReader> file_;
  std::unique_ptr<CsvReader> csv_;
  std::vector<int> column_of_;  // subject, between..., within..., dvs...
  size_t header_columns_ = 0;
  std::vector<LevelTable> levels_;  // per factor, numbered as the analysis
  std::vector<std::string_view> fields_;
  bool have_row_ = false;  // fields_ holds a row not yet given to a subject
  int32_t group_ = 0;
  std::vector<std::string> left_out_;
  int64_t rows_used_ = 0;
  std::vector<int64_t> emptied_;  // per DV
  // Rows that come subject by subject: the current subject.
  SubjectRows current_;
  std::string current_name_;
  std::vector<double> current_sums_;
  std::vector<uint16_t> current_counts_;
  std::vector<uint8_t> current_present_;
  // The counts' wraps past 2^16 rows, by value (rare: kept by hash).
  std::unordered_map<size_t, int64_t> wraps_;
  // Rows in any order: every subject's sums, in the order subjects appear.
  std::unique_ptr<Gathered> gathered_;
  size_t next_gathered_ = 0;
};

}  // namespace anova

#endif  // FORMATS_CSV_STUDY_H_
