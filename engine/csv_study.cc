// Long-format CSV studies: the first reading and the subjects.
#include "engine/csv_study.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <unordered_set>
#include <utility>

#include "support/data_format.h"
#include "support/fatal.h"
#include "support/name_field.h"
#include "support/notepad.h"
#include "support/text_utils.h"

namespace {

// Missing values: an empty field, NA or NaN.
bool IsMissing(std::string_view field) {
  // The match is exact, so callers trim the field first; " NA" with its blank would not count as
  // missing.
  return field.empty() || field == "NA" || field == "NaN" || field == "nan";
}

// Strips blanks and tabs at both ends and returns a view into the caller's text, which must
// outlive the result. A text of blanks alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
  size_t first = 0;
  size_t end = text.size();
  while (first < end && (text[first] == ' ' || text[first] == '\t')) ++first;
  while (end > first && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(first, end - first);
}

// Gives the file and line that open a message about the current row, as in "study.csv:12".
std::string Place(const CsvReader& csv) {
  return csv.name() + ":" + std::to_string(csv.row_line());
}

}  // namespace

// Inner blanks become underscores because the design text puts a blank between a factor's name and
// its level count: "Reaction time" becomes "Reaction_time".
std::string DesignName(const std::string& column) {
  std::string name(Trimmed(column));
  for (char& c : name) {
    if (c == ' ' || c == '\t') c = '_';
  }
  return name;
}

namespace {

// The index of every named column in the header: subject, between...,
// within..., dvs...; a missing one is refused with the file's columns.
std::vector<int> FindColumns(const std::vector<std::string>& header, const CsvColumns& columns,
                             const std::string& path) {
  // This order fixes the layout of the returned index: the subject at 0, then between factors,
  // within factors and DVs. The first reading and the subject reader both address fields by it.
  std::vector<std::string> wanted = {columns.subject};
  for (const auto* list : {&columns.between, &columns.within, &columns.dvs}) {
    wanted.insert(wanted.end(), list->begin(), list->end());
  }
  std::vector<int> index;
  for (const std::string& name : wanted) {
    const auto found = std::find(header.begin(), header.end(), name);
    // The test against end comes first, since found + 1 would not be a valid position there.
    // Without the search for a second match the first of two equal names would be taken silently.
    if (found != header.end() && std::find(found + 1, header.end(), name) != header.end()) {
      throw ConsoleFatal(
          {"anvel: " + path + " has two columns named \"" + name + "\"; nothing was written.",
           "Give each column its own name in the header row."});
    }
    if (found == header.end()) {
      std::string have;
      for (const std::string& column : header) have += (have.empty() ? "" : ", ") + column;
      throw ConsoleFatal(
          {"anvel: " + path + " has no column \"" + name + "\"; nothing was written.",
           "Its columns are: " + have + "."});
    }
    const int i = static_cast<int>(found - header.begin());
    // Two equal positions mean that the same name was given for two roles or twice in one list.
    if (std::find(index.begin(), index.end(), i) != index.end()) {
      throw ConsoleFatal({"anvel: the column \"" + name +
                          "\" is named twice on the command line; each column has one role."});
    }
    index.push_back(i);
  }
  return index;
}

// Has to run before a row's fields are used: they are addressed by header positions, so a short
// row would be read past its end.
void CheckFieldCount(const CsvReader& csv, size_t fields, size_t columns) {
  if (fields == columns) return;
  throw IoFatal(Place(csv) + ": this row holds " + std::to_string(fields) +
                " field(s); the header row has " + std::to_string(columns) +
                ". Quote a field that holds the separator ('" + std::string(1, csv.separator()) +
                "'), or correct the row.");
}

// Callers rule out missing values first. A bad field is quoted in the message only up to
// kMaxShownToken characters.
double ValueOf(const CsvReader& csv, std::string_view field, const std::string& column) {
  const std::optional<double> value = StrToReal(Trimmed(field));
  if (!value) {
    throw IoFatal(Place(csv) + ": column \"" + column + "\" holds \"" +
                  std::string(field.substr(0, kMaxShownToken)) +
                  "\", which is not a number. Write numbers with a point as the decimal mark, "
                  "or leave the field empty (or NA) for a missing value.");
  }
  return *value;
}

// The levels of a factor in the analysis's order: numeric when every level
// is a number, else the order of first appearance.
void OrderLevels(CsvFactor& factor) {
  // One level that is not a number is enough to keep the order of appearance: "10", "2", "1"
  // become 1, 2, 10, but "10", "2", "high" stay as they are.
  factor.numeric =
      std::all_of(factor.levels.begin(), factor.levels.end(),
                  [](const std::string& level) { return StrToReal(level).has_value(); });
  if (factor.numeric) {
    // Levels that differ as text but are equal as numbers, such as "1" and "1.0", remain two
    // levels; the stable sort keeps them in order of appearance.
    std::stable_sort(
        factor.levels.begin(), factor.levels.end(),
        [](const std::string& a, const std::string& b) { return *StrToReal(a) < *StrToReal(b); });
  }
}

}  // namespace

// Appends head and words as note lines, broken between words. At least one line is added, even
// when there are no words.
void AddWrappedNotes(std::vector<std::string>& notes, const std::string& head,
                     const std::vector<std::string>& words) {
  std::string line = head;
  for (const std::string& word : words) {
    // A fresh continuation line has 3 characters, so the second condition puts a word on it even
    // when the word alone is too wide. Without it such a word would produce lines holding no word.
    if (line.size() + 1 + word.size() > Notepad::kNotepadLineWidth && line.size() > 4) {
      notes.push_back(line);
      line = "*  ";
    }
    line += " " + word;
  }
  notes.push_back(line);
}

namespace {

void AddLevelsNotes(std::vector<std::string>& notes, const CsvFactor& factor) {
  AddWrappedNotes(notes,
                  "* " + factor.name + " (" +
                      (factor.numeric ? "numeric order" : "order of first appearance") + "):",
                  factor.levels);
}

}  // namespace

// Reads the file once, checking each row and collecting the factors' levels, and then builds the
// design text, the header and the notes. It keeps no data values; CsvSubjectReader reads the file
// again for those.
CsvDesign ScanCsvStudy(const std::string& path, const CsvColumns& columns) {
  CsvDesign design;
  std::unique_ptr<TextReader> file = TextReader::OpenFile(path, data_format::kReadLimits);
  CsvReader csv(*file);
  std::vector<std::string> header;
  if (!csv.ReadHeader(header)) {
    throw ConsoleFatal({"anvel: " + path + " holds no header row; nothing was written."});
  }
  design.separator = csv.separator();
  // With one between factor, two within factors and one DV, index[0] is the subject, index[1] the
  // between factor, index[2] and index[3] the within factors and index[4] the DV.
  const std::vector<int> index = FindColumns(header, columns, path);
  const size_t n_between = columns.between.size();
  const size_t n_within = columns.within.size();
  for (const std::string& name : columns.between) design.between.push_back({name, {}, false});
  for (const std::string& name : columns.within) design.within.push_back({name, {}, false});
  design.dvs = columns.dvs;
  // For each factor, between factors first, this maps a level's text to its position in
  // factor.levels, which during this pass is the order of appearance.
  std::vector<LevelIndex> seen(n_between + n_within);
  // Subjects whose rows have ended (by a hash of their names: a collision
  // only costs the streaming), and the current subject's between levels.
  std::unordered_set<size_t> closed;
  // Per within-subjects level: the subjects (runs of a subject's rows)
  // that have it, and the first of them with its line, so that a level only
  // one subject has (a typing slip, usually) is named.
  struct LevelUse {
    int64_t subjects = 0;
    std::string first_subject;
    int64_t first_line = 0;
  };
  std::vector<std::vector<LevelUse>> level_use(n_within);
  // Marks the levels the current subject has already shown, so that its repeated rows count once
  // in level_use.
  std::vector<std::vector<bool>> current_has(n_within);
  std::string current;
  std::vector<int32_t> current_levels(n_between);
  int64_t current_line = 0;
  std::vector<std::string> fields;
  std::vector<int32_t> levels(n_between + n_within);
  while (csv.NextRow(fields)) {
    ++design.rows;
    CheckFieldCount(csv, fields.size(), header.size());
    const std::string_view subject = Trimmed(fields[static_cast<size_t>(index[0])]);
    if (subject.empty()) {
      throw IoFatal(Place(csv) + ": this row has no subject in column \"" + columns.subject +
                    "\"; every row needs one.");
    }
    // Names go into the report's lines and the notes: one line each.
    for (size_t k = 0; k <= n_between + n_within; ++k) {
      const std::string& field = fields[static_cast<size_t>(index[k])];
      // The loop covers the subject and the factors but not the DVs, whose fields must be numbers
      // or missing anyway.
      if (field.find_first_of("\r\n") == std::string::npos) continue;
      throw IoFatal(Place(csv) + ": column \"" + header[static_cast<size_t>(index[k])] +
                    "\" holds a line end inside its quotes; a subject's or level's name must "
                    "stand on one line.");
    }
    for (size_t f = 0; f < n_between + n_within; ++f) {
      const std::string_view level = Trimmed(fields[static_cast<size_t>(index[1 + f])]);
      CsvFactor& factor = f < n_between ? design.between[f] : design.within[f - n_between];
      // The list is narrower than that of IsMissing: a level spelled "NaN" is accepted as a name.
      if (level.empty() || level == "NA") {
        throw IoFatal(Place(csv) + ": column \"" + factor.name +
                      "\" is empty here; every row needs the level of each factor.");
      }
      auto it = seen[f].find(level);
      if (it == seen[f].end()) {
        // The position is the size before the level is appended; doing the two steps the other way
        // round would number each level one too high.
        it = seen[f].emplace(std::string(level), static_cast<int32_t>(factor.levels.size())).first;
        factor.levels.emplace_back(level);
      }
      levels[f] = it->second;
    }
    for (size_t d = 0; d < columns.dvs.size(); ++d) {
      const std::string& field = fields[static_cast<size_t>(index[1 + n_between + n_within + d])];
      // The value is thrown away; the call is made for its refusal, so that a bad number stops the
      // run during this first pass.
      if (!IsMissing(Trimmed(field))) ValueOf(csv, field, columns.dvs[d]);
    }
    // The name read last is compared with this row's. As current starts empty and a subject may
    // not be empty, the first row also takes this branch.
    if (subject != current) {
      for (auto& has : current_has) has.assign(has.size(), false);
      if (!current.empty()) closed.insert(std::hash<std::string_view>()(current));
      if (closed.count(std::hash<std::string_view>()(subject)) > 0) {
        // The subject had a run of rows earlier, as in A, A, B, A. NextSubject will then gather
        // all subjects in memory instead of streaming them.
        design.subject_by_subject = false;
      }
      current.assign(subject);
      current_line = csv.row_line();
      // Only the between levels are kept, from the first row of the run; the following rows are
      // compared with them.
      std::copy(levels.begin(), levels.begin() + static_cast<long>(n_between),
                current_levels.begin());
      ++design.subjects;
    } else {
      // Only rows of one run are compared here; AddRow makes the same check for rows that lie
      // apart.
      for (size_t f = 0; f < n_between; ++f) {
        if (levels[f] == current_levels[f]) continue;
        const CsvFactor& factor = design.between[f];
        throw ConsoleFatal(
            {Place(csv) + ": subject " + current + " has " + factor.name + " \"" +
                 factor.levels[static_cast<size_t>(levels[f])] + "\" here but \"" +
                 factor.levels[static_cast<size_t>(current_levels[f])] + "\" on line " +
                 std::to_string(current_line) + ".",
             "A subject's between-subjects levels must be the same on all its rows."});
      }
    }
    for (size_t f = 0; f < n_within; ++f) {
      const size_t l = static_cast<size_t>(levels[n_between + f]);
      // Levels turn up as the file goes on, so both tables grow when a new position is met.
      if (level_use[f].size() <= l) level_use[f].resize(l + 1);
      if (current_has[f].size() <= l) current_has[f].resize(l + 1, false);
      if (current_has[f][l]) continue;
      current_has[f][l] = true;
      LevelUse& use = level_use[f][l];
      // The count is tested before it is raised, so name and line are stored for the first subject
      // only.
      if (use.subjects++ == 0) {
        use.first_subject = current;
        use.first_line = csv.row_line();
      }
    }
  }
  // With a single subject every level belongs to one subject, and the check would refuse the whole
  // study.
  if (design.subjects > 1 || !design.subject_by_subject) {
    for (size_t f = 0; f < n_within; ++f) {
      for (size_t l = 0; l < level_use[f].size(); ++l) {
        const LevelUse& use = level_use[f][l];
        if (use.subjects != 1) continue;
        throw ConsoleFatal(
            {path + ":" + std::to_string(use.first_line) + ": level \"" +
                 design.within[f].levels[l] + "\" of " + design.within[f].name +
                 " appears only for subject " + use.first_subject + ".",
             "Every subject needs every level of a within-subjects factor: correct the level's "
             "spelling, or remove its rows."});
      }
    }
  }
  if (design.rows == 0) {
    throw ConsoleFatal(
        {"anvel: " + path + " holds a header row but no data; nothing was written."});
  }
  // What was counted is runs of rows, so a subject whose rows lie apart was counted more than
  // once.
  if (!design.subject_by_subject) design.subjects = 0;  // counted by the subject reader
  // Sorting has to wait until here: the positions in seen, current_levels and level_use refer to
  // the order of appearance, and the messages above would name wrong levels after a sort.
  for (CsvFactor& factor : design.between) OrderLevels(factor);
  for (CsvFactor& factor : design.within) OrderLevels(factor);

  // The design's text, factors in the command line's order: the data file
  // it describes numbers groups and cells with the last factor fastest.
  std::string& log = design.log_text;
  // WriteClassicStudy depends on two features of this text: each line ends with a line feed, and
  // the group size stands as "By-Group: 0".
  log = "* Long-format CSV study " + path + "\nData File:\n" + std::to_string(n_between) +
        " Between Ss Factor(s)\n";
  // Products in 64 bits, held at the largest count: the design's own
  // limits then refuse them by name.
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
  int64_t groups = 1;
  for (const CsvFactor& factor : design.between) {
    log += DesignName(factor.name) + " " + std::to_string(factor.levels.size()) + "\n";
    // Two factors of 50000 levels would give 2500000000 groups; this is held at 2147483647, so the
    // conversion to int32_t below cannot wrap.
    groups = std::min(groups * static_cast<int64_t>(factor.levels.size()), kLargest);
  }
  log += "By-Group: 0\n" + std::to_string(n_within) + " Within Ss Factor(s)\n";
  int64_t cells = 1;
  for (const CsvFactor& factor : design.within) {
    log += DesignName(factor.name) + " " + std::to_string(factor.levels.size()) + "\n";
    cells = std::min(cells * static_cast<int64_t>(factor.levels.size()), kLargest);
  }
  log += "DVs\n";
  for (const std::string& dv : design.dvs) log += DesignName(dv) + "\n";
  log += "ANOVA:\n";
  design.header.NFileGroups = static_cast<int32_t>(groups);
  // Each combination of within levels counts as one line of the subject: factors of 3 and 2 levels
  // give 6 lines.
  design.header.LinesPerSubject = static_cast<int32_t>(cells);
  design.header.DVsPerLine = static_cast<int32_t>(design.dvs.size());
  design.header.GroupsMayDiffer = true;

  design.notes.push_back(std::string("* Long format, separated by ") +
                         (design.separator == ';' ? "semicolons" : "commas") + ": " +
                         std::to_string(design.rows) + " rows" +
                         (design.subject_by_subject ? ", subject by subject."
                                                    : ", subjects' rows apart (gathered first)."));
  // The tables show a name's first 12 characters; a longer one is listed
  // in full, so that nothing is cut unsaid.
  std::vector<std::string> long_names;
  for (const auto* names : {&columns.between, &columns.within, &columns.dvs}) {
    for (const std::string& name : *names) {
      const std::string shown = DesignName(name);
      // The length is taken after DesignName, since that is the form the tables show.
      if (shown.size() > kNameFieldWidth) {
        long_names.push_back(shown.substr(0, kNameFieldWidth) + " = " + shown + ";");
      }
    }
  }
  if (!long_names.empty()) {
    AddWrappedNotes(design.notes, "* Names the tables show shortened:", long_names);
  }
  design.notes.push_back("* Levels, in the order the tables number them:");
  for (const CsvFactor& factor : design.between) AddLevelsNotes(design.notes, factor);
  for (const CsvFactor& factor : design.within) AddLevelsNotes(design.notes, factor);
  return design;
}

// Collects one subject's rows. Empty sums mean that no row has been added yet; AddRow then sets
// the sizes and the group.
struct CsvSubjectReader::Subject {
  std::string name;
  int32_t group = 0;
  int64_t first_line = 0;
  int64_t rows = 0;
  std::vector<double> sums;     // [cell * DVs + dv], 0-based
  std::vector<int64_t> counts;  // rows with a value there
};

// Opens the file for a second reading and prepares the lookups that AddRow needs. The design must
// come from ScanCsvStudy on the same file and columns.
CsvSubjectReader::CsvSubjectReader(const std::string& path, const CsvColumns& columns,
                                   const CsvDesign& design)
    : columns_(columns),
      design_(design),
      file_(TextReader::OpenFile(path, data_format::kReadLimits)),
      csv_(*file_) {
  std::vector<std::string> header;
  csv_.ReadHeader(header);
  header_columns_ = header.size();
  column_of_ = FindColumns(header, columns, path);
  for (const auto* factors : {&design.between, &design.within}) {
    for (const CsvFactor& factor : *factors) {
      // These positions follow the final order of the levels, after any numeric sort, unlike those
      // used in the first reading.
      LevelIndex index;
      for (size_t l = 0; l < factor.levels.size(); ++l) {
        index.emplace(factor.levels[l], static_cast<int32_t>(l));
      }
      level_index_.push_back(std::move(index));
    }
  }
  current_ = std::make_unique<Subject>();
}

// Defined here because Subject is a complete type only in this file, and destroying a unique_ptr
// to it needs the complete type.
CsvSubjectReader::~CsvSubjectReader() = default;

// Nothing is read from the file here; the notes and the header were made by the first reading.
DataHeader CsvSubjectReader::ReadHeader(Notepad& notepad) {
  for (const std::string& note : design_.notes) notepad.AddNote(note);
  return design_.header;
}

const std::string& CsvSubjectReader::name() const { return csv_.name(); }

int64_t CsvSubjectReader::line_number() const { return csv_.row_line(); }

// Adds the row in fields_ to the subject's sums and counts, after finding its group and cell from
// the levels.
void CsvSubjectReader::AddRow(Subject& subject) {
  const size_t n_between = design_.between.size();
  const size_t n_within = design_.within.size();
  const size_t n_dvs = design_.dvs.size();
  const size_t cells = static_cast<size_t>(design_.header.LinesPerSubject);
  // The file is read again here: one that changed since the first reading
  // is refused rather than trusted.
  CheckFieldCount(csv_, fields_.size(), header_columns_);
  // Here f counts the between factors first and then the within factors; the 1 skips the subject's
  // column.
  auto level_of = [&](size_t f) {
    const std::string_view level = Trimmed(fields_[static_cast<size_t>(column_of_[1 + f])]);
    const auto found = level_index_[f].find(level);
    if (found == level_index_[f].end()) {
      throw IoFatal(Place(csv_) +
                    ": a level here was not in the file when it was first read; "
                    "the file changed while anvel read it. Run it again.");
    }
    return found->second;
  };
  int32_t group = 0;
  for (size_t f = 0; f < n_between; ++f) {
    // The last factor runs fastest. With factors of 2 and 3 levels, positions 1 and 2 give 0 * 2 +
    // 1 = 1, then 1 * 3 + 2 = 5, which is group 6 once 1 is added.
    group = group * static_cast<int32_t>(design_.between[f].levels.size()) + level_of(f);
  }
  // Group, name and first line are taken from the subject's first row; later rows have to agree
  // with that group.
  if (subject.sums.empty()) {
    subject.sums.assign(cells * n_dvs, 0.0);
    subject.counts.assign(cells * n_dvs, 0);
    subject.name.assign(Trimmed(fields_[static_cast<size_t>(column_of_[0])]));
    subject.group = group + 1;
    subject.first_line = csv_.row_line();
  } else if (subject.group != group + 1) {
    // Rows that lie apart: the first reading compared only neighbours.
    throw ConsoleFatal({Place(csv_) + ": subject " + subject.name +
                            " has other between-subjects levels here than on line " +
                            std::to_string(subject.first_line) + ".",
                        "A subject's between-subjects levels must be the same on all its rows."});
  }
  size_t cell = 0;
  for (size_t f = 0; f < n_within; ++f) {
    // Works like the group number but stays 0-based. Within factors of 3 and 2 levels at positions
    // 2 and 1 give cell 5, whose values start at index 10 when there are 2 DVs.
    cell = cell * design_.within[f].levels.size() + static_cast<size_t>(level_of(n_between + f));
  }
  for (size_t d = 0; d < n_dvs; ++d) {
    const std::string& field =
        fields_[static_cast<size_t>(column_of_[1 + n_between + n_within + d])];
    // A missing value adds to neither sum nor count, so it does not pull the mean towards 0.
    if (IsMissing(Trimmed(field))) continue;
    // Several rows may fall into one cell, for instance repeated trials; NextSubject turns the
    // sums into means.
    subject.sums[cell * n_dvs + d] += ValueOf(csv_, field, design_.dvs[d]);
    ++subject.counts[cell * n_dvs + d];
  }
  ++subject.rows;
}

// Reads one run of rows with the same subject. The run ends at a row of the next subject, which
// stays in fields_ with have_row_ set for the following call.
bool CsvSubjectReader::ReadSubject(Subject& subject) {
  subject.sums.clear();
  // Clearing sums is what makes AddRow start afresh; it resets the counts along with them.
  subject.rows = 0;
  if (!have_row_ && !csv_.NextRow(fields_)) return false;
  have_row_ = true;
  subject.name.assign(Trimmed(fields_[static_cast<size_t>(column_of_[0])]));
  do {
    // Returning here leaves have_row_ true, so the next subject's first row is not lost. The first
    // pass never returns, because the name was taken from that very row.
    if (Trimmed(fields_[static_cast<size_t>(column_of_[0])]) != subject.name) return true;
    AddRow(subject);
  } while (csv_.NextRow(fields_));
  have_row_ = false;
  return true;
}

// Sorts the rows of the whole file into subjects, kept in the order in which they first appear.
// Memory grows with the number of subjects, not of rows.
void CsvSubjectReader::GatherAll() {
  std::unordered_map<std::string, size_t> position;
  while (csv_.NextRow(fields_)) {
    const std::string name(Trimmed(fields_[static_cast<size_t>(column_of_[0])]));
    // The current size is the position a new subject will get; for a known name emplace changes
    // nothing and returns the old position.
    auto [it, added] = position.emplace(name, gathered_.size());
    if (added) gathered_.push_back(std::make_unique<Subject>());
    AddRow(*gathered_[it->second]);
  }
  gathered_done_ = true;
}

// Fills values with the means of the next complete subject, laid out as cell * DVs + dv; the
// caller provides room for all cells and DVs. Incomplete subjects are passed over.
SubjectRead CsvSubjectReader::NextSubject(double* values, std::string* label) {
  for (;;) {
    Subject* subject = nullptr;
    if (design_.subject_by_subject) {
      if (!ReadSubject(*current_)) return {SubjectRead::Outcome::kFileEnds, 0, 0, false};
      subject = current_.get();
    } else {
      if (!gathered_done_) GatherAll();
      if (next_gathered_ == gathered_.size()) return {SubjectRead::Outcome::kFileEnds, 0, 0, false};
      subject = gathered_[next_gathered_++].get();
    }
    // One cell without a value for one DV makes the subject incomplete, and then it is left out
    // for all DVs.
    const bool complete = std::all_of(subject->counts.begin(), subject->counts.end(),
                                      [](int64_t count) { return count > 0; });
    if (!complete) {
      left_out_.push_back(subject->name);
      continue;
    }
    for (size_t i = 0; i < subject->sums.size(); ++i) {
      // The count is above 0 after the check above. Values of 400 and 500 in one cell give 900 / 2
      // = 450.
      values[i] = subject->sums[i] / static_cast<double>(subject->counts[i]);
    }
    rows_used_ += subject->rows;
    group_ = subject->group;
    if (label != nullptr) *label = subject->name;
    return {};
  }
}

// Writes the study as a data file with its log file. In group_sizes the groups count from 1, so
// entry 0 is not used, and at least one group is needed.
void WriteClassicStudy(const std::string& path, const CsvColumns& columns, const CsvDesign& design,
                       const std::vector<int64_t>& group_sizes, TextWriter& data, TextWriter& log) {
  const int32_t groups = design.header.NFileGroups;
  bool equal = true;
  for (int32_t g = 1; g <= groups; ++g) {
    equal &= group_sizes[static_cast<size_t>(g)] == group_sizes[1];
  }
  std::string text = design.log_text;
  if (equal) {
    const std::string by_group = "By-Group: 0";
    // The search runs from the end because the path in the first line could hold the same text.
    // Names cannot, as DesignName leaves no blanks in them. With unequal sizes the 0 stays, and
    // the data file lists each group's size.
    text.replace(text.rfind(by_group), by_group.size(),
                 "By-Group: " + std::to_string(group_sizes[1]));
  }
  // Splits the text into lines. It relies on the closing line feed: without one, find would return
  // npos, and end + 1 would wrap to 0 and start over.
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    log.WriteLine(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  data.WriteLine("* Written by anvel from the long-format CSV file " + path);
  data.WriteLine(std::string(data_format::kGroupSizesTarget));
  for (int32_t g = 1; g <= groups; ++g) {
    data.WriteLine("* " + std::to_string(group_sizes[static_cast<size_t>(g)]));
  }
  data.WriteLine(" " + std::to_string(groups) + " " +
                 std::to_string(design.header.LinesPerSubject) + " " +
                 std::to_string(design.header.DVsPerLine));
  const size_t n_dvs = static_cast<size_t>(design.header.DVsPerLine);
  std::vector<double> values(static_cast<size_t>(design.header.LinesPerSubject) * n_dvs);
  char number[40];
  for (int32_t g = 1; g <= groups; ++g) {
    // The subjects must be written group by group, whatever their order in the CSV file, so each
    // group reads the file anew and skips the others. This holds one set of values here instead of
    // all subjects.
    CsvSubjectReader subjects(path, columns, design);
    std::string label;
    while (subjects.NextSubject(values.data(), &label).outcome == SubjectRead::Outcome::kComplete) {
      if (subjects.SubjectGroup() != g) continue;
      data.WriteLine("* " + label);
      for (size_t i = 0; i < values.size(); ++i) {
        // The shortest text that reads back as the same double.
        number[0] = ' ';
        // The shortest form of a double takes at most 24 characters, so it fits after the leading
        // blank. That blank also marks the line as data.
        const auto written = std::to_chars(number + 1, number + sizeof number, values[i]);
        data.Write(std::string_view(number, static_cast<size_t>(written.ptr - number)));
        // One line holds the DVs of one cell: with 2 DVs the line ends after values 2, 4, 6 and so
        // on.
        if ((i + 1) % n_dvs == 0) data.EndLine();
      }
    }
  }
}
