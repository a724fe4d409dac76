// Implementation details: the data file is read from its start once per
// final group. Without a between-subjects translation only the groups up to
// the current one are read; with one, every subject is read and copied when
// its raw group translates to the current group. One subject is held at a
// time.
#include "driver/group_runs.h"

#include <memory>

#include "driver/run_engine.h"
#include "driver/stop_with_message.h"
#include "driver/subject_record.h"
#include "driver/work_files.h"
#include "support/text_reader.h"
#include "support/text_writer.h"

namespace {

// Progress dots per console line.
constexpr int32_t kDotsPerLine = 20;

// Opens the data file anew for group g, copies its notes to the notepad for
// the first group, checks the header's group count and writes the work
// file's header. Returns the file positioned after the header line.
std::unique_ptr<TextReader> OpenDataForGroup(DriverState& state, int32_t g, TextWriter& work) {
  std::unique_ptr<TextReader> data;
  try {
    data = TextReader::OpenFile(state.DataFileName);
  } catch (const Fatal&) {
    StopWithMessage("Input file " + state.DataFileName + " not found.");
  }
  if (g == 1) {
    // The heading is kept only when notes follow it.
    bool has_notes = TextReader::OpenFile(state.DataFileName)->ReadChar() == Notepad::kNoteChar;
    if (has_notes) state.notepad.AddNote("*** Notepad lines from data file:");
    state.notepad.ReadNotes(*data, true, false);
  } else {
    state.notepad.ReadNotes(*data, false, false);
  }
  const int32_t n_file_groups = data->ReadInt("the number of groups of the header line");
  const int32_t lines = data->ReadInt("the number of lines per subject of the header line");
  const int32_t per_line = data->ReadInt("the number of values per line of the header line");
  data->SkipLine();
  const DataDesign& raw = state.RawDesign;
  if (n_file_groups != raw.NGroups) {
    StopWithMessage(
        "Number of groups in data file does not match number specified by ANOVA design.");
  }
  // Subjects are copied line by line, one condition per line with one value
  // per DV; any other split of the values would be misread.
  if (lines != raw.NWithinConditions || per_line != raw.NDVs) {
    StopWithMessage("The header of data file " + state.DataFileName + " gives " +
                    std::to_string(lines) + " line(s) per subject with " +
                    std::to_string(per_line) +
                    " value(s) each, but the \"Data File:\" section of " + state.LogFileName +
                    " describes " + std::to_string(raw.NWithinConditions) +
                    " within-subjects condition(s) and " + std::to_string(raw.NDVs) + " DV(s).");
  }
  work.WriteLine(" 1 " + std::to_string(raw.NWithinConditions) + " " + std::to_string(raw.NDVs));
  return data;
}

}  // namespace

std::vector<std::string> SmallLGFLines(DriverState& state) {
  const Trace& trace = state.trace;
  DataDesign RawWithinDesign(trace);
  RawWithinDesign.NBetween = 0;
  RawWithinDesign.ByGroup = 0;
  RawWithinDesign.CopyWithinFrom(state.RawDesign);
  RawWithinDesign.CopyDVsFrom(state.RawDesign);
  RawWithinDesign.ComputeCounts();
  trace.Line("RawWithinDesign is:");
  if (trace.DebugMode()) {
    for (const std::string& line : RawWithinDesign.WriteDataToLGF()) trace.Line(line);
  }
  ANOVADesign WithinDesign(trace);
  WithinDesign.NBetween = 0;
  WithinDesign.ByGroup = 0;
  WithinDesign.CopyWithinFrom(state.FinalDesign);
  WithinDesign.CopyDVsFrom(state.FinalDesign);
  WithinDesign.ComputeCounts();
  trace.Line("WithinDesign is:");
  if (trace.DebugMode()) {
    for (const std::string& line : WithinDesign.WriteANOVAToLGF()) trace.Line(line);
  }
  std::vector<std::string> lines = RawWithinDesign.WriteDataToLGF();
  for (std::string& line : WithinDesign.WriteANOVAToLGF()) lines.push_back(std::move(line));
  trace.Line("Ready for RawWithinDesign.Destruct");
  RawWithinDesign.Destruct();
  trace.Line("Ready for WithinDesign.Destruct");
  WithinDesign.Destruct();
  trace.Line("Passed both Destructs");
  return lines;
}

void WriteSmallLGFFile(DriverState& state) {
  state.SmallLGFName = GroupWorkName(1, state.FinalDesign.NGroups);
  const std::vector<std::string> lines = SmallLGFLines(state);
  TextWriter file(state.SmallLGFName + ".LGF");
  for (const std::string& line : lines) file.WriteLine(line);
  file.Commit();
}

void IndivGrpANOVAs(DriverState& state) {
  DataDesign& raw = state.RawDesign;
  const int32_t n_groups = state.FinalDesign.NGroups;
  RealMatrix SubjectData;
  SubjectData.Create(raw.NWithinConditions, raw.NDVs);
  std::string label;
  state.console.OutPart("Performing ANOVAs on single groups...");
  for (int32_t g = 1; g <= n_groups; ++g) {
    state.console.OutPart(".");
    if (g % kDotsPerLine == 0 || g == n_groups) state.console.Out("");
    const std::string name = GroupWorkName(g, n_groups);
    {
      TextWriter work(name + ".RPT");
      std::unique_ptr<TextReader> data = OpenDataForGroup(state, g, work);
      auto copy_group = [&](int32_t k, bool keep) {
        for (int32_t m = 1; m <= raw.GroupSizes[k]; ++m) {
          ReadSubject(SubjectData, *data, label, SubjectPlace{k, m, raw.GroupSizes[k]});
          if (keep) WriteSubject(SubjectData, work, label);
        }
      };
      if (!raw.HasBetweenTranslation()) {
        for (int32_t k = 1; k <= g; ++k) copy_group(k, k == g);
      } else {
        for (int32_t k = 1; k <= raw.NGroups; ++k) {
          for (int32_t m = 1; m <= raw.GroupSizes[k]; ++m) {
            ReadSubject(SubjectData, *data, label, SubjectPlace{k, m, raw.GroupSizes[k]});
            if (raw.TranslateGroup(k) == g) WriteSubject(SubjectData, work, label);
          }
        }
      }
      work.Commit();
    }
    std::vector<std::string> args = {name, state.SmallLGFName, name};
    if (state.JknRequested) args.emplace_back("-jkn");
    const ChildOutcome outcome = RunEngine(state, args, name);
    CheckEngineRun(state, outcome, "single group",
                   "single group " + std::to_string(g) + " (" + name + ")");
  }
  SubjectData.Free();
}
