// Long-format CSV studies: the first reading and the subjects.
#include "formats/csv_study.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <unordered_set>
#include <utility>

#include "base/fatal.h"
#include "base/text_utils.h"
#include "formats/data_format.h"
#include "formats/log_format.h"
#include "formats/name_field.h"
#include "formats/notepad.h"

namespace anova {

namespace {

// Missing values: an empty field, NA or NaN (the field trimmed).
inline bool IsMissing(std::string_view field) {
  return field.empty() || field == "NA" || field == "NaN" || field == "nan";
}

inline std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (text.empty() || (!blank(text.front()) && !blank(text.back()))) return text;
  size_t first = 0;
  size_t end = text.size();
  while (first < end && (text[first] == ' ' || text[first] == '\t')) ++first;
  while (end > first && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(first, end - first);
}

std::string Place(const CsvReader& csv) {
  return csv.name() + ":" + std::to_string(csv.row_line());
}

}  // namespace

int32_t LevelTable::FindByHash(std::string_view name) {
  const auto found = position_.find(name);
  if (found == position_.end()) return -1;
  last_ = found->second;
  return levels_[last_].number;
}

void LevelTable::Add(std::string_view name, int32_t number) {
  levels_.push_back({HeadOf(name), name.size(), number});
  names_.emplace_back(name);
  position_.emplace(std::string(name), levels_.size() - 1);
}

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
  std::vector<std::string_view> wanted = {columns.subject};
  for (const auto* list : {&columns.between, &columns.within, &columns.dvs}) {
    wanted.insert(wanted.end(), list->begin(), list->end());
  }
  // Each name's first column and whether another column has the name too,
  // found once: a file of features may have a hundred thousand columns.
  struct Found {
    int column = 0;
    bool twice = false;
  };
  std::unordered_map<std::string_view, Found> column_of;
  column_of.reserve(header.size());
  for (size_t i = 0; i < header.size(); ++i) {
    const auto [found, added] = column_of.try_emplace(header[i], Found{static_cast<int>(i)});
    if (!added) found->second.twice = true;
  }
  std::vector<int> index;
  index.reserve(wanted.size());
  std::vector<bool> taken(header.size(), false);
  for (std::string_view name : wanted) {
    const auto found = column_of.find(name);
    if (found != column_of.end() && found->second.twice) {
      throw ConsoleFatal({"anvel: " + path + " has two columns named \"" + std::string(name) +
                              "\"; nothing was written.",
                          "Give each column its own name in the header row."});
    }
    if (found == column_of.end()) {
      std::string have;
      for (const std::string& column : header) have += (have.empty() ? "" : ", ") + column;
      throw ConsoleFatal(
          {"anvel: " + path + " has no column \"" + std::string(name) + "\"; nothing was written.",
           "Its columns are: " + have + "."});
    }
    const int i = found->second.column;
    if (taken[static_cast<size_t>(i)]) {
      throw ConsoleFatal({"anvel: the column \"" + std::string(name) +
                          "\" is named twice on the command line; each column has one role."});
    }
    taken[static_cast<size_t>(i)] = true;
    index.push_back(i);
  }
  return index;
}

// The outputs tell factors and DVs apart by their names alone: a column
// without a name (empty, or blanks only) would have none there, and two
// columns that the design would name alike ("g x" and "g_x", " g" and "g",
// or two long names alike in what the design keeps) once gave one factor
// the other's levels, in the tables and beyond the end of a plot's list.
void RefuseNamesAlike(const CsvColumns& columns, const std::string& path) {
  std::vector<const std::string*> named;
  for (const auto* list : {&columns.between, &columns.within, &columns.dvs}) {
    for (const std::string& column : *list) named.push_back(&column);
  }
  std::unordered_map<std::string, const std::string*> column_of;
  for (const std::string* column : named) {
    const std::string kept = DesignName(*column).substr(0, kMaxDesignNameLength);
    if (kept.empty()) {
      throw ConsoleFatal({"anvel: the column \"" + *column + "\" of " + path +
                              " has no name for the design to give a factor or DV; nothing was "
                              "written.",
                          "Name the column in the header row."});
    }
    const auto [found, added] = column_of.emplace(kept, column);
    if (added) continue;
    throw ConsoleFatal(
        {"anvel: the columns \"" + *found->second + "\" and \"" + *column + "\" of " + path +
             " would both be named " + kept + " in the design; nothing was written.",
         "A factor or DV is named after its column, blanks made _ and those at either end left "
         "out, and keeps its first " +
             std::to_string(kMaxDesignNameLength) +
             " characters: rename one of the two columns in the header row."});
  }
}

void CheckFieldCount(const CsvReader& csv, size_t fields, size_t columns) {
  if (fields == columns) return;
  throw IoFatal(Place(csv) + ": this row holds " + std::to_string(fields) +
                " field(s); the header row has " + std::to_string(columns) +
                ". Quote a field that holds the separator ('" + std::string(1, csv.separator()) +
                "'), or correct the row.");
}

[[noreturn]] void RefuseValue(const CsvReader& csv, std::string_view field,
                              const std::string& column) {
  throw IoFatal(Place(csv) + ": column \"" + column + "\" holds \"" +
                std::string(field.substr(0, kMaxShownToken)) +
                "\", which is not a number. Write numbers with a point as the decimal mark, "
                "or leave the field empty (or NA) for a missing value.");
}

// TRUE and FALSE in any letter case, as R, pandas and spreadsheets write a
// logical column (an accuracy): 1 and 0.
std::optional<double> LogicalValue(std::string_view value) {
  const auto is = [value](std::string_view word) {
    return value.size() == word.size() &&
           std::equal(value.begin(), value.end(), word.begin(),
                      [](char a, char b) { return (a | 0x20) == b; });
  };
  if (is("true")) return 1.0;
  if (is("false")) return 0.0;
  return std::nullopt;
}

// The number in `value`, the trimmed `field`.
inline double ValueOf(const CsvReader& csv, std::string_view field, std::string_view value,
                      const std::string& column) {
  if (const std::optional<double> number = ParseRealToken(value)) return *number;
  if (const std::optional<double> logical = LogicalValue(value)) return *logical;
  RefuseValue(csv, field, column);
}

// The levels of a factor in the analysis's order: numeric when every level
// is a number, else the order of first appearance.
void OrderLevels(CsvFactor& factor) {
  factor.numeric =
      std::all_of(factor.levels.begin(), factor.levels.end(),
                  [](const std::string& level) { return StrToReal(level).has_value(); });
  if (factor.numeric) {
    std::stable_sort(
        factor.levels.begin(), factor.levels.end(),
        [](const std::string& a, const std::string& b) { return *StrToReal(a) < *StrToReal(b); });
  }
}

}  // namespace

namespace {

// The lists of the reading's notes, by rank: the names shortened before the
// levels, which a large factor can make long.
constexpr int kShortenedNamesRank = 1;
constexpr int kLevelsRank = 2;

Note LevelsNote(const CsvFactor& factor) {
  return Note("* " + factor.name + " (" +
                  (factor.numeric ? "numeric order" : "order of first appearance") + "):",
              factor.levels, "levels", "the levels of " + factor.name, kLevelsRank);
}

}  // namespace

namespace {

// True when a comes before b with shorter names first and names of one
// length in byte order: the order of numbers written without leading
// zeros ("9" < "10"), and of names padded to one length.
bool ShorterOrBefore(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The hashes of names whose rows have ended, in one flat array (open
// addressing, at most half full): 16 to 32 bytes per name, where a node
// set takes 40 or more. 0 marks an empty slot, so a hash of 0 is kept as 1.
class EndedNames {
 public:
  void Insert(uint64_t hash) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    hash = hash == 0 ? 1 : hash;
    for (size_t i = static_cast<size_t>(hash) & (slots_.size() - 1);;
         i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == hash) return;
      if (slots_[i] == 0) {
        slots_[i] = hash;
        ++size_;
        return;
      }
    }
  }
  bool Contains(uint64_t hash) const {
    if (slots_.empty()) return false;
    hash = hash == 0 ? 1 : hash;
    for (size_t i = static_cast<size_t>(hash) & (slots_.size() - 1);;
         i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == hash) return true;
      if (slots_[i] == 0) return false;
    }
  }

 private:
  void Grow() {
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign(std::max<size_t>(16, old.size() * 2), 0);  // a power of two
    size_ = 0;
    for (uint64_t hash : old) {
      if (hash != 0) Insert(hash);
    }
  }

  std::vector<uint64_t> slots_;
  size_t size_ = 0;
};

// The rows of the file: its factors' levels in the order of first
// appearance, its subjects and whether they come subject by subject.
//
// A subject whose rows lie apart is one whose name comes back after
// another's. While the names of the subjects' runs of rows rise (in byte
// order, or shorter first) none can come back, and nothing needs to be
// kept of them; so the reading without `keep_names` returns nullopt at the
// first run that breaks both orders, and is done again from the start
// keeping a hash of every name whose rows have ended (a collision only
// costs the streaming). Both readings check the same rows in the same
// order, so the first refusal is the same.
std::optional<CsvDesign> ScanRows(const std::string& path, const CsvColumns& columns,
                                  bool keep_names) {
  CsvDesign design;
  std::unique_ptr<TextReader> file = TextReader::OpenFile(path, data_format::kReadLimits);
  CsvReader csv(*file);
  std::vector<std::string> header;
  if (!csv.ReadHeader(header)) {
    throw ConsoleFatal({"anvel: " + path + " holds no header row; nothing was written."});
  }
  design.separator = csv.separator();
  const std::vector<int> index = FindColumns(header, columns, path);
  RefuseNamesAlike(columns, path);
  std::vector<bool> named(header.size(), false);
  for (int i : index) named[static_cast<size_t>(i)] = true;
  for (size_t i = 0; i < header.size(); ++i) {
    if (!named[i]) design.unnamed_columns.push_back(header[i]);
  }
  const size_t n_between = columns.between.size();
  const size_t n_within = columns.within.size();
  for (const std::string& name : columns.between) design.between.push_back({name, {}, false});
  for (const std::string& name : columns.within) design.within.push_back({name, {}, false});
  design.dvs = columns.dvs;
  design.missing_rows.assign(columns.dvs.size(), 0);
  design.logical_rows.assign(columns.dvs.size(), 0);
  std::vector<LevelTable> seen(n_between + n_within);
  EndedNames closed;          // with keep_names
  bool rising = true;         // the runs' names in byte order
  bool shorter_first = true;  // the runs' names shorter first
  // Per within-subjects level: the subjects (runs of a subject's rows)
  // that have it, and the first of them with its line, so that a level only
  // one subject has (a typing slip, usually) is named.
  struct LevelUse {
    int64_t subjects = 0;
    std::string first_subject;
    int64_t first_line = 0;
  };
  std::vector<std::vector<LevelUse>> level_use(n_within);
  std::vector<std::vector<char>> current_has(n_within);  // per level
  // Per within-subjects factor: the levels of it the current run has, and
  // whether any run had two (a factor that never changes within a subject
  // is between-subjects).
  std::vector<int> current_count(n_within);
  std::vector<char> varies(n_within, 0);
  // The current subject and its between levels.
  std::string current;
  std::vector<int32_t> current_levels(n_between);
  int64_t current_line = 0;
  std::vector<std::string_view> fields;
  std::vector<int32_t> levels(n_between + n_within);
  while (csv.NextRow(fields)) {
    ++design.rows;
    CheckFieldCount(csv, fields.size(), header.size());
    const std::string_view subject = Trimmed(fields[static_cast<size_t>(index[0])]);
    if (subject.empty()) {
      throw IoFatal(Place(csv) + ": this row has no subject in column \"" + columns.subject +
                    "\"; every row needs one.");
    }
    // Names go into the report's lines and the notes: one line each. Only
    // a quoted field that runs over lines holds a line end.
    for (size_t k = 0; k <= n_between + n_within && csv.row_spans_lines(); ++k) {
      const std::string_view field = fields[static_cast<size_t>(index[k])];
      if (field.find_first_of("\r\n") == std::string_view::npos) continue;
      throw IoFatal(Place(csv) + ": column \"" + header[static_cast<size_t>(index[k])] +
                    "\" holds a line end inside its quotes; a subject's or level's name must "
                    "stand on one line.");
    }
    for (size_t f = 0; f < n_between + n_within; ++f) {
      const std::string_view level = Trimmed(fields[static_cast<size_t>(index[1 + f])]);
      CsvFactor& factor = f < n_between ? design.between[f] : design.within[f - n_between];
      if (level.empty() || level == "NA") {
        throw IoFatal(Place(csv) + ": column \"" + factor.name +
                      "\" is empty here; every row needs the level of each factor.");
      }
      int32_t number = seen[f].Find(level);
      if (number < 0) {
        number = static_cast<int32_t>(factor.levels.size());
        seen[f].Add(level, number);
        factor.levels.emplace_back(level);
        if (f >= n_between) {
          level_use[f - n_between].emplace_back();
          current_has[f - n_between].push_back(0);
        }
      }
      levels[f] = number;
    }
    for (size_t d = 0; d < columns.dvs.size(); ++d) {
      const std::string_view field =
          fields[static_cast<size_t>(index[1 + n_between + n_within + d])];
      const std::string_view value = Trimmed(field);
      if (IsMissing(value)) {
        ++design.missing_rows[d];
      } else if (!ParseRealToken(value).has_value()) {
        if (!LogicalValue(value).has_value()) RefuseValue(csv, field, columns.dvs[d]);
        ++design.logical_rows[d];
      }
    }
    if (subject != current) {
      for (auto& has : current_has) std::fill(has.begin(), has.end(), 0);
      std::fill(current_count.begin(), current_count.end(), 0);
      if (keep_names) {
        if (!current.empty()) closed.Insert(std::hash<std::string_view>()(current));
        if (closed.Contains(std::hash<std::string_view>()(subject))) {
          design.subject_by_subject = false;
        }
      } else if (!current.empty()) {
        rising = rising && current < subject;
        shorter_first = shorter_first && ShorterOrBefore(current, subject);
        if (!rising && !shorter_first) return std::nullopt;
      }
      current.assign(subject);
      current_line = csv.row_line();
      std::copy(levels.begin(), levels.begin() + static_cast<long>(n_between),
                current_levels.begin());
      ++design.subjects;
    } else {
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
      if (current_has[f][l]) continue;
      current_has[f][l] = 1;
      if (++current_count[f] == 2) varies[f] = 1;
      LevelUse& use = level_use[f][l];
      if (use.subjects++ == 0) {
        use.first_subject = current;
        use.first_line = csv.row_line();
      }
    }
  }
  // Runs are subjects only when they come subject by subject; the subject
  // reader checks gathered ones.
  for (size_t f = 0; f < n_within && design.subject_by_subject; ++f) {
    if (!varies[f] && design.within[f].levels.size() >= 2) {
      RefuseOneLevelPerSubject(path, design.within[f]);
    }
  }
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
  return design;
}

}  // namespace

std::string CsvLogText(const CsvDesign& design, int64_t by_group) {
  using namespace log_format;
  std::string log = design.design_note + "\n" + std::string(kDataSectionTitle) + "\n";
  const auto add_factors = [&log](const std::vector<CsvFactor>& factors,
                                  std::string_view count_text) {
    log += std::to_string(factors.size()) + std::string(count_text) + "\n";
    for (const CsvFactor& factor : factors) {
      log += DesignName(factor.name) + kWordSeparator + std::to_string(factor.levels.size()) + "\n";
    }
  };
  add_factors(design.between, kBetweenCountText);
  log += std::string(kByGroupWord) + kWordSeparator + std::to_string(by_group) + "\n";
  add_factors(design.within, kWithinCountText);
  log += std::string(kDVsLine) + "\n";
  for (const std::string& dv : design.dvs) log += DesignName(dv) + "\n";
  log += std::string(kAnalysedSectionTitle) + "\n";
  // The analysed design, which the driver needs: the same factors but those
  // of one level, which no analysis has (and the driver refuses there).
  const auto add_analysed = [&log](const std::vector<CsvFactor>& factors,
                                   std::string_view count_text) {
    std::vector<const CsvFactor*> kept;
    for (const CsvFactor& factor : factors) {
      if (factor.levels.size() >= 2) kept.push_back(&factor);
    }
    log += std::to_string(kept.size()) + std::string(count_text) + "\n";
    for (const CsvFactor* factor : kept) {
      log +=
          DesignName(factor->name) + kWordSeparator + std::to_string(factor->levels.size()) + "\n";
    }
  };
  add_analysed(design.between, kBetweenCountText);
  add_analysed(design.within, kWithinCountText);
  return log;
}

std::vector<std::string> FeatureColumns(const std::string& path, const CsvColumns& named,
                                        const std::string& first_feature) {
  std::unique_ptr<TextReader> file = TextReader::OpenFile(path, data_format::kReadLimits);
  CsvReader csv(*file);
  std::vector<std::string> header;
  if (!csv.ReadHeader(header)) {
    throw ConsoleFatal({"anvel: " + path + " holds no header row; nothing was written."});
  }
  size_t start = 0;
  if (!first_feature.empty()) {
    const auto found = std::find(header.begin(), header.end(), first_feature);
    if (found == header.end()) {
      throw ConsoleFatal({"anvel: " + path + " has no column \"" + first_feature +
                          "\" (--first-feature); nothing was written."});
    }
    start = static_cast<size_t>(found - header.begin());
  }
  std::unordered_set<std::string_view> taken = {named.subject};
  for (const auto* list : {&named.between, &named.within}) taken.insert(list->begin(), list->end());
  std::vector<std::string> features;
  for (size_t i = start; i < header.size(); ++i) {
    if (!taken.contains(header[i])) features.push_back(header[i]);
  }
  if (features.empty()) {
    throw ConsoleFatal({"anvel: " + path +
                            " has no column of features: every column is the subject's or a "
                            "factor's; nothing was written.",
                        "Each column that --subject, --within and --between do not name is a "
                        "feature."});
  }
  return features;
}

CsvDesign ScanCsvStudy(const std::string& path, const CsvColumns& columns) {
  std::optional<CsvDesign> read = ScanRows(path, columns, false);
  if (!read) read = ScanRows(path, columns, true);
  CsvDesign design = std::move(*read);
  if (!design.subject_by_subject) design.subjects = 0;  // counted by the subject reader
  for (CsvFactor& factor : design.between) OrderLevels(factor);
  for (CsvFactor& factor : design.within) OrderLevels(factor);

  design.design_note = "* Long-format CSV study " + path;
  // The data file the design describes numbers groups and cells with the
  // last factor fastest. Products in 64 bits, held at the largest count:
  // the design's own limits then refuse them by name.
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
  int64_t groups = 1;
  for (const CsvFactor& factor : design.between) {
    groups = std::min(groups * static_cast<int64_t>(factor.levels.size()), kLargest);
  }
  int64_t cells = 1;
  for (const CsvFactor& factor : design.within) {
    cells = std::min(cells * static_cast<int64_t>(factor.levels.size()), kLargest);
  }
  design.header.NFileGroups = static_cast<int32_t>(groups);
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
      if (shown.size() > kNameFieldWidth) {
        long_names.push_back(shown.substr(0, kNameFieldWidth) + " = " + shown + ";");
      }
    }
  }
  if (!long_names.empty()) {
    design.notes.emplace_back("* Names the tables show shortened:", long_names, "names",
                              "the names the tables show shortened", kShortenedNamesRank);
  }
  design.notes.emplace_back("* Levels, in the order the tables number them:");
  for (const CsvFactor& factor : design.between) design.notes.push_back(LevelsNote(factor));
  for (const CsvFactor& factor : design.within) design.notes.push_back(LevelsNote(factor));
  for (size_t d = 0; d < design.dvs.size(); ++d) {
    if (design.logical_rows[d] == 0) continue;
    design.notes.emplace_back("* " + design.dvs[d] + ": TRUE and FALSE read as 1 and 0 (" +
                              std::to_string(design.logical_rows[d]) + " rows).");
  }
  return design;
}

void GiveLetters(CsvDesign& design, const std::vector<std::pair<std::string, char>>& letters) {
  std::vector<std::string> words;
  for (const auto& [column, letter] : letters) {
    for (auto* factors : {&design.between, &design.within}) {
      for (CsvFactor& factor : *factors) {
        if (factor.name != column) continue;
        factor.letter = letter;
        words.push_back(std::string(1, letter) + " = " + column + ",");
      }
    }
  }
  if (words.empty()) return;
  words.back().back() = '.';
  std::vector<std::string> lines;
  AddWrappedNotes(lines, "* Letters of the labels, given with --label:", words);
  for (const std::string& line : lines) design.notes.emplace_back(line);
}

std::string MissingValuesText(const CsvDesign& design, size_t d, int64_t emptied_subjects) {
  std::string text = design.dvs[d] + ": " + std::to_string(design.missing_rows[d]) + " of " +
                     std::to_string(design.rows) +
                     " rows have no value; each cell's mean is of the rows that have one.";
  if (emptied_subjects > 0) {
    text += " " + std::to_string(emptied_subjects) +
            " subject(s) have a cell with no value at all and are left out.";
  }
  return text;
}

std::string GroupLevelsText(const CsvDesign& design, int32_t group) {
  std::string text;
  size_t rest = static_cast<size_t>(group - 1);
  for (size_t f = design.between.size(); f-- > 0;) {
    const CsvFactor& factor = design.between[f];
    const size_t level = rest % factor.levels.size();
    rest /= factor.levels.size();
    if (factor.levels.size() < 2) continue;
    text.insert(0, factor.name + "=" + factor.levels[level] + (text.empty() ? "" : ", "));
  }
  return text;
}

void RefuseOneLevelPerSubject(const std::string& path, const CsvFactor& factor) {
  throw ConsoleFatal({"anvel: " + factor.name + " has one level per subject in " + path +
                          ": give it with --between; nothing was written.",
                      "A within-subjects factor changes within a subject's rows; one whose level "
                      "never changes is between-subjects."});
}

// Every subject's cell sums, counts and cells with rows in flat blocks (no
// object per subject), and an open-addressing table from names to
// subjects' numbers.
// A block holds the same number of subjects throughout, so that nothing is
// moved as subjects are added.
class CsvSubjectReader::Gathered {
 public:
  Gathered(size_t values, size_t cells)
      : values_(values),
        cells_(cells),
        block_subjects_(std::max<size_t>(1, kBlockBytes / (values * 10 + cells + 1))) {}

  // The number of the subject named `name`, added after the others when new.
  size_t FindOrAdd(std::string_view name) {
    const uint64_t hash = std::hash<std::string_view>()(name);
    const uint64_t high = hash & ~kNumberMask;
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
      const uint64_t slot = slots_[i];
      if (slot == 0) {
        slots_[i] = high | (size_ + 1);
        Add(name);
        return size_ - 1;
      }
      if ((slot & ~kNumberMask) == high && Name((slot & kNumberMask) - 1) == name) {
        return (slot & kNumberMask) - 1;
      }
    }
  }
  size_t size() const { return size_; }
  SubjectRows& rows(size_t s) { return blocks_[s / block_subjects_].rows[s % block_subjects_]; }
  double* sums(size_t s) {
    return blocks_[s / block_subjects_].sums.data() + s % block_subjects_ * values_;
  }
  uint16_t* counts(size_t s) {
    return blocks_[s / block_subjects_].counts.data() + s % block_subjects_ * values_;
  }
  uint8_t* present(size_t s) {
    return blocks_[s / block_subjects_].present.data() + s % block_subjects_ * cells_;
  }
  std::string_view Name(size_t s) const {
    const Block& block = blocks_[s / block_subjects_];
    const size_t k = s % block_subjects_;
    const size_t begin = k == 0 ? 0 : block.name_ends[k - 1];
    return std::string_view(block.names).substr(begin, block.name_ends[k] - begin);
  }

 private:
  static constexpr size_t kBlockBytes = size_t{1} << 20;
  // A slot holds the subject's number + 1 (0: empty) under the high bits
  // of its name's hash, which spare most comparisons of names.
  static constexpr uint64_t kNumberMask = (uint64_t{1} << 32) - 1;
  struct Block {
    std::vector<SubjectRows> rows;
    std::vector<double> sums;
    std::vector<uint16_t> counts;
    std::vector<uint8_t> present;
    std::vector<size_t> name_ends;  // in names
    std::string names;
  };

  void Add(std::string_view name) {
    if (size_ % block_subjects_ == 0) {
      Block& block = blocks_.emplace_back();
      block.rows.resize(block_subjects_);
      block.sums.assign(block_subjects_ * values_, 0.0);
      block.counts.assign(block_subjects_ * values_, 0);
      block.present.assign(block_subjects_ * cells_, 0);
      block.name_ends.reserve(block_subjects_);
    }
    Block& block = blocks_.back();
    block.names.append(name);
    block.name_ends.push_back(block.names.size());
    ++size_;
  }
  void Grow() {
    // Numbers must fit below the hash's bits; that many subjects would not
    // fit the memory anyway.
    if (size_ + 1 >= kNumberMask) throw std::bad_alloc();
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign(std::max<size_t>(16, old.size() * 2), 0);
    const size_t mask = slots_.size() - 1;
    for (const uint64_t slot : old) {
      if (slot == 0) continue;
      const size_t s = (slot & kNumberMask) - 1;
      size_t i = static_cast<size_t>(std::hash<std::string_view>()(Name(s))) & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  const size_t values_;
  const size_t cells_;
  const size_t block_subjects_;
  std::vector<Block> blocks_;
  std::vector<uint64_t> slots_;
  size_t size_ = 0;
};

CsvSubjectReader::CsvSubjectReader(const std::string& path, const CsvColumns& columns,
                                   const CsvDesign& design)
    : path_(path),
      columns_(columns),
      design_(design),
      cells_(static_cast<size_t>(design.header.LinesPerSubject)),
      values_(cells_ * design.dvs.size()),
      emptied_(design.dvs.size(), 0) {
  Open();
  for (const auto* factors : {&design.between, &design.within}) {
    for (const CsvFactor& factor : *factors) {
      LevelTable& table = levels_.emplace_back();
      for (size_t l = 0; l < factor.levels.size(); ++l) {
        table.Add(factor.levels[l], static_cast<int32_t>(l));
      }
    }
  }
  current_sums_.resize(values_);
  current_counts_.resize(values_);
  current_present_.resize(cells_);
}

CsvSubjectReader::~CsvSubjectReader() = default;

void CsvSubjectReader::Open() {
  csv_.reset();
  file_ = TextReader::OpenFile(path_, data_format::kReadLimits);
  csv_ = std::make_unique<CsvReader>(*file_);
  std::vector<std::string> header;
  csv_->ReadHeader(header);
  header_columns_ = header.size();
  column_of_ = FindColumns(header, columns_, path_);
  have_row_ = false;
}

void CsvSubjectReader::Restart() {
  if (gathered_ == nullptr) Open();
  next_gathered_ = 0;
  left_out_.clear();
  rows_used_ = 0;
  std::fill(emptied_.begin(), emptied_.end(), 0);
}

DataHeader CsvSubjectReader::ReadHeader(Notepad&) { return design_.header; }

const std::string& CsvSubjectReader::name() const { return csv_->name(); }

int64_t CsvSubjectReader::line_number() const { return csv_->row_line(); }

void CsvSubjectReader::AddRow(SubjectRows& subject, std::string_view name, double* sums,
                              uint16_t* counts, uint8_t* present, size_t first_value) {
  const size_t n_between = design_.between.size();
  const size_t n_within = design_.within.size();
  const size_t n_dvs = design_.dvs.size();
  const CsvReader& csv = *csv_;
  // The file is read again here: one that changed since the first reading
  // is refused rather than trusted.
  CheckFieldCount(csv, fields_.size(), header_columns_);
  auto level_of = [&](size_t f) {
    const std::string_view level = Trimmed(fields_[static_cast<size_t>(column_of_[1 + f])]);
    const int32_t number = levels_[f].Find(level);
    if (number < 0) {
      throw IoFatal(Place(csv) +
                    ": a level here was not in the file when it was first read; "
                    "the file changed while anvel read it. Run it again.");
    }
    return number;
  };
  int32_t group = 0;
  for (size_t f = 0; f < n_between; ++f) {
    group = group * static_cast<int32_t>(design_.between[f].levels.size()) + level_of(f);
  }
  if (subject.group == 0) {
    subject.group = group + 1;
    subject.first_line = csv.row_line();
  } else if (subject.group != group + 1) {
    // Rows that lie apart: the first reading compared only neighbours.
    throw ConsoleFatal({Place(csv) + ": subject " + std::string(name) +
                            " has other between-subjects levels here than on line " +
                            std::to_string(subject.first_line) + ".",
                        "A subject's between-subjects levels must be the same on all its rows."});
  }
  size_t cell = 0;
  for (size_t f = 0; f < n_within; ++f) {
    cell = cell * design_.within[f].levels.size() + static_cast<size_t>(level_of(n_between + f));
  }
  present[cell] = 1;
  for (size_t d = 0; d < n_dvs; ++d) {
    const std::string_view field =
        fields_[static_cast<size_t>(column_of_[1 + n_between + n_within + d])];
    const std::string_view value = Trimmed(field);
    if (IsMissing(value)) continue;
    const size_t i = cell * n_dvs + d;
    sums[i] += ValueOf(csv, field, value, design_.dvs[d]);
    if (++counts[i] == 0) ++wraps_[first_value + i];
  }
  ++subject.rows;
}

int64_t CsvSubjectReader::Count(const uint16_t* counts, size_t first_value, size_t i) const {
  int64_t count = counts[i];
  if (!wraps_.empty()) {
    const auto found = wraps_.find(first_value + i);
    if (found != wraps_.end()) count += found->second << 16;
  }
  return count;
}

bool CsvSubjectReader::ReadSubject() {
  current_ = SubjectRows();
  std::fill(current_sums_.begin(), current_sums_.end(), 0.0);
  std::fill(current_counts_.begin(), current_counts_.end(), 0);
  std::fill(current_present_.begin(), current_present_.end(), 0);
  wraps_.clear();
  if (!have_row_ && !csv_->NextRow(fields_)) return false;
  have_row_ = true;
  current_name_.assign(Trimmed(fields_[static_cast<size_t>(column_of_[0])]));
  do {
    if (Trimmed(fields_[static_cast<size_t>(column_of_[0])]) != current_name_) return true;
    AddRow(current_, current_name_, current_sums_.data(), current_counts_.data(),
           current_present_.data(), 0);
  } while (csv_->NextRow(fields_));
  have_row_ = false;
  return true;
}

void CsvSubjectReader::GatherAll() {
  gathered_ = std::make_unique<Gathered>(values_, cells_);
  Gathered& gathered = *gathered_;
  while (csv_->NextRow(fields_)) {
    const std::string_view name = Trimmed(fields_[static_cast<size_t>(column_of_[0])]);
    const size_t s = gathered.FindOrAdd(name);
    AddRow(gathered.rows(s), name, gathered.sums(s), gathered.counts(s), gathered.present(s),
           s * values_);
  }
  CheckWithinFactorsVary();
}

void CsvSubjectReader::CheckWithinFactorsVary() {
  const size_t n_within = design_.within.size();
  std::vector<char> varies(n_within, 0);
  // Per factor: the level of the subject's first cell with rows.
  std::vector<size_t> first(n_within);
  for (size_t s = 0; s < gathered_->size(); ++s) {
    const uint8_t* present = gathered_->present(s);
    bool any = false;
    for (size_t c = 0; c < cells_; ++c) {
      if (!present[c]) continue;
      // The cell's levels, the last factor fastest.
      size_t rest = c;
      for (size_t f = n_within; f-- > 0;) {
        const size_t levels = design_.within[f].levels.size();
        const size_t level = rest % levels;
        rest /= levels;
        if (!any) {
          first[f] = level;
        } else if (level != first[f]) {
          varies[f] = 1;
        }
      }
      any = true;
    }
  }
  for (size_t f = 0; f < n_within; ++f) {
    if (!varies[f] && design_.within[f].levels.size() >= 2) {
      RefuseOneLevelPerSubject(path_, design_.within[f]);
    }
  }
}

void CsvSubjectReader::CountEmptied(const uint16_t* counts, const uint8_t* present,
                                    size_t first_value) {
  const size_t n_dvs = design_.dvs.size();
  for (size_t d = 0; d < n_dvs; ++d) {
    for (size_t c = 0; c < cells_; ++c) {
      if (present[c] && Count(counts, first_value, c * n_dvs + d) == 0) {
        ++emptied_[d];
        break;
      }
    }
  }
}

SubjectRead CsvSubjectReader::NextSubject(double* values, std::string* label) {
  for (;;) {
    const SubjectRows* subject = nullptr;
    std::string_view name;
    const double* sums = nullptr;
    const uint16_t* counts = nullptr;
    const uint8_t* present = nullptr;
    size_t first_value = 0;
    if (design_.subject_by_subject) {
      if (!ReadSubject()) return {SubjectRead::Outcome::kFileEnds, 0, 0, false};
      subject = &current_;
      name = current_name_;
      sums = current_sums_.data();
      counts = current_counts_.data();
      present = current_present_.data();
    } else {
      if (gathered_ == nullptr) GatherAll();
      if (next_gathered_ == gathered_->size())
        return {SubjectRead::Outcome::kFileEnds, 0, 0, false};
      const size_t s = next_gathered_++;
      subject = &gathered_->rows(s);
      name = gathered_->Name(s);
      sums = gathered_->sums(s);
      counts = gathered_->counts(s);
      present = gathered_->present(s);
      first_value = s * values_;
    }
    bool complete = true;
    for (size_t i = 0; i < values_ && complete; ++i) {
      complete = Count(counts, first_value, i) > 0;
    }
    if (!complete) {
      left_out_.emplace_back(name);
      CountEmptied(counts, present, first_value);
      continue;
    }
    for (size_t i = 0; i < values_; ++i) {
      values[i] = sums[i] / static_cast<double>(Count(counts, first_value, i));
    }
    rows_used_ += subject->rows;
    group_ = subject->group;
    if (label != nullptr) label->assign(name);
    return {};
  }
}

namespace {

constexpr std::string_view kUnequalOrderNote =
    "* The subjects stand group by group, in the sizes of the data file's \"* Group sizes:\" "
    "block: run anvel -UNEQUAL or trisk on them.";

}  // namespace

void WriteClassicStudy(CsvSubjectReader& subjects, const CsvDesign& design,
                       const std::vector<int64_t>& group_sizes, TextWriter& data, TextWriter& log) {
  const int32_t groups = design.header.NFileGroups;
  bool equal = true;
  for (int32_t g = 1; g <= groups; ++g) {
    equal &= group_sizes[static_cast<size_t>(g)] == group_sizes[1];
  }
  const std::string text = CsvLogText(design, equal ? group_sizes[1] : 0);
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    log.WriteLine(std::string_view(text).substr(start, end - start));
    // No By-Group value gives groups of different sizes in turn: a note
    // says where the order is (a run without -UNEQUAL refuses such a file).
    if (start == 0 && !equal) log.WriteLine(kUnequalOrderNote);
    start = end + 1;
  }
  data.WriteLine("* Written by anvel from the long-format CSV file " + subjects.name());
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
    subjects.Restart();
    std::string label;
    while (subjects.NextSubject(values.data(), &label).outcome == SubjectRead::Outcome::kComplete) {
      if (subjects.SubjectGroup() != g) continue;
      data.WriteLine("* " + label);
      for (size_t i = 0; i < values.size(); ++i) {
        // The shortest text that reads back as the same double.
        number[0] = ' ';
        const auto written = std::to_chars(number + 1, number + sizeof number, values[i]);
        data.Write(std::string_view(number, static_cast<size_t>(written.ptr - number)));
        if ((i + 1) % n_dvs == 0) data.EndLine();
      }
    }
  }
}

}  // namespace anova
