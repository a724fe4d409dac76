// Implementation details: the data file is read once, at the first group's
// turn, and split into the work data files of all final groups; the files
// are put in place one by one as their groups' runs come. One subject is
// held at a time, and a bounded number of work files is open at once.
#include "trisk/group_runs.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "base/text_reader.h"
#include "base/text_utils.h"
#include "base/text_writer.h"
#include "design/log_sections.h"
#include "formats/data_file_reader.h"
#include "formats/data_format.h"
#include "trisk/group_sizes.h"
#include "trisk/run_engine.h"
#include "trisk/stop_with_message.h"
#include "trisk/subject_record.h"
#include "trisk/work_files.h"

namespace anova {

namespace {

// Progress dots per console line.
constexpr int32_t kDotsPerLine = 20;

// Work data files open at once while the data file is split, far below the
// usual limit of 1024 open files; with more groups the one written least
// recently is closed and reopened when it gets another subject.
constexpr size_t kMaxOpenWorkFiles = 64;
// Bytes a work data file gathers before writing them out, so that memory
// stays small however many groups there are.
constexpr size_t kWorkFileFlushAt = 16 * 1024;

// "A 2 x B 3": the between-subjects factors whose levels make the groups.
std::string BetweenFactorList(const DesignFactors& design) {
  std::string list;
  for (const RawFactor& f : design.between) {
    if (!list.empty()) list += " x ";
    list += f.name + " " + std::to_string(f.levels);
  }
  return list.empty() ? "no between-subjects factor" : list;
}

// Splits the data file into the work data files of all final groups in one
// pass. Each work file stays under its temporary name until PutInPlace at
// its group's turn, so a run that stops leaves the same work files as
// preparing each group only at its own turn would: those of the groups
// already run, and no other.
//
// A failure met in the pass is kept until the group whose preparation would
// meet it if the data file were read anew for every group, so that the
// groups before it still run and the run stops at the same point with the
// same message. Opening the data file and its header belong to the first
// group. So does reading any subject when raw groups are translated (every
// group would read the whole file); without a translation, reading raw group
// k belongs to group k (every group would read up to its own subjects). A
// work file's creation, writing and closing belong to its group. Only the
// earliest failure matters: the pass reads on as long as a later read
// failure could still come first, and stops writing the files of the failed
// group and those after it.
class DataSplit {
 public:
  DataSplit(DriverState& state, const StudyDesign& study, const std::vector<int32_t>& GroupSizes)
      : state_(state),
        study_(study),
        raw_(study.data_file),
        sizes_(GroupSizes),
        n_groups_(study.analysed.NGroups),
        translated_(AnyHasCodes(raw_.between)),
        // One group, and the raw layout of the data file.
        header_(data_format::HeaderLine(DataHeader{1, raw_.NWithinConditions, study_.NDVs()})),
        files_(static_cast<size_t>(n_groups_)),
        stop_group_(n_groups_ + 1) {}

  // The pass, at the first group's turn. With a translation every subject's
  // raw group is translated as it is read (traced in DebugMode).
  void Run();

  // At the turn of group g > 1 in DebugMode with a translation: traces the
  // translation of every subject, as reading the file for g would.
  void TraceTranslations(int32_t g);

  // At group g's turn: rethrows the failure kept for g, or else puts its
  // work file in place.
  void PutInPlace(int32_t g);

  // The data file's warnings, for standard error, once Run has read it.
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  std::unique_ptr<TextReader> OpenData();
  // Group g's work file, open for writing; nullptr when g no longer counts
  // or the file failed.
  TextWriter* Writer(int32_t g);
  void CloseAll();
  // Keeps the failure being handled when it comes before the one kept so
  // far; `translations` is the number of subject translations that reading
  // the file for g would have traced before meeting it.
  void Fail(int32_t g, int64_t translations);
  // After the last subject the sizes give, the file must hold no further
  // data line; otherwise the failure is kept for the first group.
  void CheckNothingLeft(TextReader& data, DataFileReader& subjects);

  DriverState& state_;
  const StudyDesign& study_;
  const DesignFactors& raw_;           // the data file's design
  const std::vector<int32_t>& sizes_;  // raw group k at [k - 1]
  const int32_t n_groups_;
  const bool translated_;
  const std::string header_;
  std::vector<std::unique_ptr<TextWriter>> files_;  // [g - 1]
  std::vector<int32_t> open_;                       // groups with an open file, least recent first
  int64_t subjects_read_ = 0;
  int32_t stop_group_;  // the group whose turn rethrows; n_groups_ + 1 for none
  std::exception_ptr stop_reason_;
  int64_t stop_translations_ = 0;
  std::vector<std::string> warnings_;
};

// Opens the data file, copies its notes to the notepad, checks the header
// and returns the file positioned after the header line.
std::unique_ptr<TextReader> DataSplit::OpenData() {
  std::unique_ptr<TextReader> data;
  try {
    data = TextReader::OpenFile(state_.DataFileName, data_format::kReadLimits);
  } catch (const Fatal&) {
    StopWithMessage("Input file " + state_.DataFileName + " not found.");
  }
  // The heading is kept only when notes follow it.
  bool has_notes =
      TextReader::OpenFile(state_.DataFileName, data_format::kReadLimits)->ReadChar() ==
      data_format::kNoteChar;
  if (has_notes) state_.notepad.AddNote("*** Notepad lines from data file:");
  const DataHeader header =
      DataFileReader(*data, DataFileReader::Rules::kDriver).ReadHeader(state_.notepad);
  const int32_t lines = header.LinesPerSubject;
  const int32_t per_line = header.DVsPerLine;
  if (header.NFileGroups != raw_.NGroups) {
    StopWithMessage(
        "Number of groups in data file does not match number specified by ANOVA design.",
        "The header of data file " + state_.DataFileName + " gives " +
            std::to_string(header.NFileGroups) + " group(s); the \"Data File:\" section of " +
            state_.LogFileName + " makes " + std::to_string(raw_.NGroups) + " (" +
            BetweenFactorList(raw_) + ").");
  }
  // Subjects are copied line by line, one condition per line with one value
  // per DV; any other split of the values would be misread.
  if (lines != raw_.NWithinConditions || per_line != study_.NDVs()) {
    StopWithMessage(
        "The header of data file " + state_.DataFileName + " gives " + std::to_string(lines) +
        " line(s) per subject with " + std::to_string(per_line) +
        " value(s) each, but the \"Data File:\" section of " + state_.LogFileName + " describes " +
        std::to_string(raw_.NWithinConditions) + " within-subjects condition(s) and " +
        std::to_string(study_.NDVs()) + " DV(s).");
  }
  return data;
}

TextWriter* DataSplit::Writer(int32_t g) {
  if (g >= stop_group_) return nullptr;
  std::unique_ptr<TextWriter>& file = files_[static_cast<size_t>(g - 1)];
  if (!open_.empty() && open_.back() == g) return file.get();
  const auto place = std::find(open_.begin(), open_.end(), g);
  if (place != open_.end()) {
    open_.erase(place);
    open_.push_back(g);
    return file.get();
  }
  while (open_.size() >= kMaxOpenWorkFiles) {
    const int32_t oldest = open_.front();
    open_.erase(open_.begin());
    try {
      files_[static_cast<size_t>(oldest - 1)]->Close();
    } catch (const Fatal&) {
      Fail(oldest, subjects_read_);
    }
  }
  if (g >= stop_group_) return nullptr;
  if (file == nullptr) {
    // Each group's file was created before its reading began.
    try {
      file = std::make_unique<TextWriter>(state_.WorkPath(GroupWorkName(g, n_groups_) + ".RPT"),
                                          kWorkFileFlushAt);
      file->WriteLine(header_);
    } catch (const Fatal&) {
      Fail(g, 0);
      return nullptr;
    }
  } else {
    try {
      file->Reopen();
    } catch (const Fatal&) {
      Fail(g, subjects_read_);
      return nullptr;
    }
  }
  open_.push_back(g);
  return file.get();
}

void DataSplit::CloseAll() {
  const std::vector<int32_t> open = std::move(open_);
  open_.clear();
  for (int32_t g : open) {
    if (g >= stop_group_) continue;
    try {
      files_[static_cast<size_t>(g - 1)]->Close();
    } catch (const Fatal&) {
      Fail(g, subjects_read_);
    }
  }
}

void DataSplit::Fail(int32_t g, int64_t translations) {
  if (g >= stop_group_) return;
  stop_group_ = g;
  stop_reason_ = std::current_exception();
  stop_translations_ = translations;
  // The files of this group and of those after it are never put in place.
  for (int32_t h = g; h <= n_groups_; ++h) files_[static_cast<size_t>(h - 1)].reset();
  std::erase_if(open_, [g](int32_t h) { return h >= g; });
}

void DataSplit::Run() {
  if (Writer(1) == nullptr) return;
  std::unique_ptr<TextReader> data;
  try {
    data = OpenData();
  } catch (const Fatal&) {
    Fail(1, 0);
    return;
  }
  // OpenData made sure that the header gives this layout.
  DataFileReader subjects(*data, DataFileReader::Rules::kDriver,
                          DataHeader{raw_.NGroups, raw_.NWithinConditions, study_.NDVs()});
  RealMatrix SubjectData(raw_.NWithinConditions, study_.NDVs());
  std::string label;
  for (int32_t k = 1; k <= raw_.NGroups; ++k) {
    const int32_t reader = translated_ ? 1 : k;  // the group whose reading this is
    if (reader >= stop_group_) break;
    if (!translated_) Writer(k);
    const int32_t size = sizes_[static_cast<size_t>(k - 1)];
    for (int32_t m = 1; m <= size && reader < stop_group_; ++m) {
      try {
        ReadSubject(SubjectData, subjects, label, SubjectPlace{k, m, size});
      } catch (const Fatal&) {
        Fail(reader, subjects_read_);
        break;
      }
      ++subjects_read_;
      const int32_t g = translated_ ? TranslatedGroup(study_, k, state_.trace) : k;
      if (TextWriter* work = Writer(g)) {
        try {
          WriteSubject(SubjectData, *work, label);
        } catch (const Fatal&) {
          Fail(g, subjects_read_);
        }
      }
    }
  }
  if (stop_group_ > n_groups_) CheckNothingLeft(*data, subjects);
  warnings_ = subjects.Warnings();
  CloseAll();
}

void DataSplit::CheckNothingLeft(TextReader& data, DataFileReader& subjects) {
  // Sizes that add up to fewer subjects than the file holds would put the
  // others' subjects in the wrong groups; every group is then suspect, so
  // the stop comes before the first run. The line after the last subject
  // (after the header when there is none) is passed over unseen.
  data.SkipLine();
  if (!subjects.SkipToDataLine()) return;
  try {
    StopWithMessage(
        data.name() + ":" + std::to_string(data.line_number()) +
        ": the data file holds more subjects than the \"* Group sizes:\" block gives (" +
        std::to_string(subjects_read_) + " in all); this data line is left over.");
  } catch (const Fatal&) {
    Fail(1, subjects_read_);
  }
}

void DataSplit::TraceTranslations(int32_t g) {
  if (!translated_ || !state_.trace.DebugMode()) return;
  const int64_t count = g == stop_group_ ? stop_translations_ : subjects_read_;
  int64_t done = 0;
  for (int32_t k = 1; k <= raw_.NGroups; ++k) {
    for (int32_t m = 1; m <= sizes_[static_cast<size_t>(k - 1)]; ++m) {
      if (done++ == count) return;
      TranslatedGroup(study_, k, state_.trace);
    }
  }
}

void DataSplit::PutInPlace(int32_t g) {
  if (g == stop_group_) std::rethrow_exception(stop_reason_);
  std::unique_ptr<TextWriter>& file = files_[static_cast<size_t>(g - 1)];
  // A group always receives subjects (none is empty), but its file stands
  // for the header alone all the same.
  if (file == nullptr) {
    file = std::make_unique<TextWriter>(state_.WorkPath(GroupWorkName(g, n_groups_) + ".RPT"));
    file->WriteLine(header_);
  }
  file->Commit();
  file.reset();
}

}  // namespace

std::vector<std::string> SmallLGFLines(const StudyDesign& study, const Trace& trace) {
  // One group: no between-subjects factor, and a by-group value of 0.
  std::vector<std::string> lines = DataSectionLines({}, 0, study.data_file.within, study.dv_lines);
  trace.Line("RawWithinDesign is:");
  trace.Lines(lines);
  const std::vector<std::string> within = AnalysedSectionLines({}, study.analysed.within);
  trace.Line("WithinDesign is:");
  trace.Lines(within);
  lines.insert(lines.end(), within.begin(), within.end());
  // The trace still marks where both designs end their use.
  trace.Line("Ready for RawWithinDesign.Destruct");
  TraceDesignRelease(trace);
  trace.Line("Ready for WithinDesign.Destruct");
  trace.Line("Passed both Destructs");
  return lines;
}

std::string WriteSmallLGFFile(const StudyDesign& study, const Trace& trace,
                              const std::string& work_dir) {
  const std::string SmallLGFName = GroupWorkName(1, study.analysed.NGroups);
  const std::vector<std::string> lines = SmallLGFLines(study, trace);
  TextWriter file(work_dir + SmallLGFName + ".LGF");
  for (const std::string& line : lines) file.WriteLine(line);
  file.Commit();
  return SmallLGFName;
}

void IndivGrpANOVAs(DriverState& state, const StudyDesign& study,
                    const std::vector<int32_t>& GroupSizes, const std::string& SmallLGFName) {
  const int32_t n_groups = study.analysed.NGroups;
  DataSplit split(state, study, GroupSizes);
  state.console.OutPart("Performing ANOVAs on single groups...");
  for (int32_t g = 1; g <= n_groups; ++g) {
    state.console.OutPart(".");
    if (g % kDotsPerLine == 0 || g == n_groups) state.console.Out("");
    const std::string name = GroupWorkName(g, n_groups);
    if (g == 1) {
      split.Run();
      // Shown before a failure that the data may explain; on a line of
      // their own, below the progress dots.
      if (!split.warnings().empty() && g % kDotsPerLine != 0 && g != n_groups) {
        state.console.Out("");
      }
      for (const std::string& line : split.warnings()) state.console.Err(ForTerminal(line));
    } else {
      split.TraceTranslations(g);
    }
    split.PutInPlace(g);
    const std::string path = state.WorkPath(name);
    std::vector<std::string> args = {path, state.WorkPath(SmallLGFName), path};
    if (state.JknRequested) args.emplace_back("-jkn");
    const ChildOutcome outcome = RunEngine(state.runner, state.trace, args, path);
    CheckEngineRun(state.runner, outcome, "single group",
                   "single group " + std::to_string(g) + " (" + name + ")");
  }
}

}  // namespace anova
