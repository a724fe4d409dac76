// The driver's main sequence.
#include "driver/trisk.h"

#include <memory>
#include <new>
#include <utility>

#include "driver/combine.h"
#include "driver/final_report.h"
#include "driver/final_results.h"
#include "driver/group_runs.h"
#include "driver/group_sizes.h"
#include "driver/trisk_command_line.h"
#include "driver/work_files.h"
#include "support/fatal.h"
#include "support/halting.h"
#include "support/text_reader.h"

namespace {

// Passes everything on and remembers whether standard output stands in the
// middle of a line, so that a fatal message starts on a line of its own.
class LineEndingConsole : public Console {
 public:
  // The wrapped console is held by reference and must outlive this object.
  explicit LineEndingConsole(Console& inner) : inner_(inner) {}
  void Out(std::string_view line) override {
    inner_.Out(line);
    line_open_ = false;
  }
  void OutPart(std::string_view text) override {
    inner_.OutPart(text);
    // An empty part prints nothing, so it leaves the state of the line as it was.
    if (!text.empty()) line_open_ = true;
  }
  // Error output does not touch line_open_, which follows standard output alone.
  void Err(std::string_view line) override { inner_.Err(line); }
  void SetColour(ConsoleColour colour) override { inner_.SetColour(colour); }
  bool KeysAvailable() const override { return inner_.KeysAvailable(); }
  int ReadKey() override { return inner_.ReadKey(); }

  // Out clears the flag, so a second call prints nothing more.
  void EndOpenLine() {
    if (line_open_) Out("");
  }

 private:
  Console& inner_;
  bool line_open_ = false;
};

}  // namespace

// Reads the log file in separate passes: its notes, then the raw design, then the final design,
// each opened by name.
LGFDesigns ReadLGFFile(DriverState& state) {
  LGFDesigns designs(state.trace);
  {
    // The inner block closes this reader before the designs are read. The check for a note
    // character uses a second reader, so this one still stands at the file's start for ReadNotes.
    std::unique_ptr<TextReader> file = TextReader::OpenFile(state.LogFileName);
    // The heading stays only when notes follow it.
    if (TextReader::OpenFile(state.LogFileName)->ReadChar() == Notepad::kNoteChar) {
      state.notepad.AddNote("*** Notepad lines from log file:");
    }
    state.notepad.ReadNotes(*file, true, true);
  }
  state.trace.Line("Reading RawDesign.");
  designs.RawDesign.ReadFromLGFFile(state.LogFileName);
  designs.RawDesign.ComputeCounts();
  state.trace.Line("Reading FinalDesign.");
  designs.FinalDesign.ReadFromLGFFile(state.LogFileName);
  designs.FinalDesign.ComputeCounts();
  state.trace.Line("Done reading LGFs.");
  // The final design takes its DVs from the raw design, so both must have been read.
  designs.FinalDesign.CopyDVsFrom(designs.RawDesign);
  return designs;
}

// Each stage uses what earlier ones returned: the group sizes give the harmonic mean and steer the
// single-group runs, whose pooled errors then enter the group analysis.
void RunTrisk(const std::vector<std::string>& args, Console& console, EngineRunner& runner) {
  const TriskCommand command = ParseTriskCommandLine(args);
  DriverState state(console, command, runner);
  const Trace& trace = state.trace;

  const LGFDesigns designs = ReadLGFFile(state);
  const DataDesign& RawDesign = designs.RawDesign;
  const ANOVADesign& FinalDesign = designs.FinalDesign;
  trace.Line("Passed ReadLGFFile;");
  if (trace.DebugMode()) {
    trace.Lines(RawDesign.WriteDataToLGF());
    trace.Lines(FinalDesign.WriteANOVAToLGF());
  }
  const ODAIntObj RawGroupSizes = ReadSizes(state.DataFileName, RawDesign.NGroups);
  trace.Line("Passed ReadSizes;");
  const double NHarmonic =
      ComputeNHarmonic(FinalGroupSizes(RawDesign, RawGroupSizes, FinalDesign.NGroups), trace);
  trace.Line("Passed ComputeNHarmonic;");
  const std::string SmallLGFName = WriteSmallLGFFile(RawDesign, FinalDesign, trace);
  trace.Line("Passed WriteSmallLGFFile;");
  IndivGrpANOVAs(state, RawDesign, FinalDesign, RawGroupSizes, SmallLGFName);
  trace.Line("Passed IndivGrpANOVAs; ");
  // The stages below make the result tables as they fill them; their sizes
  // are checked here, where the tables were once made together.
  CheckResultTables(FinalDesign, trace);
  trace.Line("Passed With FinalDesign Do Allocate;");
  PooledErrors pooled = CollectIndivANOVAs(state, FinalDesign);
  trace.Line("Passed CollectIndivANOVAs;");
  // The pooled errors are handed over here and must not be used afterwards.
  const FinalResults results = DoGroupANOVA(state, FinalDesign, std::move(pooled), NHarmonic);
  trace.Line("Passed DoGroupANOVA;");
  WriteFPR(state, FinalDesign, results);
  trace.Line("Passed WriteFPR;");
  // In debug mode the work files stay for inspection.
  if (!state.DebugMode) CleanUpWorkFiles(console, SmallLGFName, FinalDesign.NGroups);
  RawDesign.TraceDestruct();
  console.Out("trisk ended normally.");
}

// Turns every Fatal of the run into an exit status.
int TriskMain(const std::vector<std::string>& args, Console& console, EngineRunner& runner) {
  LineEndingConsole lines(console);
  try {
    // The inner try is needed because an exception thrown inside a handler is not caught by the
    // other handlers of the same try.
    try {
      RunTrisk(args, lines, runner);
    } catch (const std::bad_alloc&) {
      HaltWithCode1("not enough RAM available.");
    }
  } catch (const Fatal& fatal) {
    // This must precede ActOnFatal, whose message would otherwise continue a half-written line.
    lines.EndOpenLine();
    return ActOnFatal(fatal, "trisk", lines);
  }
  return kStatusSuccess;
}
