// Implementation details: the group-means data set holds two identical
// subjects per group, so the engine's error terms for it are zero and its
// source sums of squares are twice those of the unweighted cell means;
// halving and weighting with NHarmonic gives the unweighted-means sums.
#include "trisk/combine.h"

#include <memory>
#include <utility>

#include "base/text_reader.h"
#include "base/text_writer.h"
#include "design/log_sections.h"
#include "formats/data_format.h"
#include "trisk/backup_results.h"
#include "trisk/run_engine.h"
#include "trisk/stop_with_message.h"
#include "trisk/subject_record.h"
#include "trisk/work_files.h"

namespace anova {

namespace {

// Progress dots, one per group, before the console line is ended.
constexpr int32_t kDotsPerLine = 20;
// Copies of each group's mean profile in the group-means data set.
constexpr int32_t kCopiesPerGroup = 2;
// Written as the label of each subject record in the group-means data set.
constexpr const char* kMeansLabel = "**";

// Stops unless a backup file's counts are those the final design expects.
void CheckBackupFits(const BackupResults& backup, const std::string& file, int32_t sources,
                     int32_t error_terms, int32_t cells, int32_t dvs) {
  // Compares counts only, not factor or DV names. The callers index the backup's tables by the
  // final design's counts, so this check has to pass before they read a value.
  const DesignFactors& got = backup.design;
  const int64_t got_cells = static_cast<int64_t>(got.NGroups) * got.NWithinConditions;
  const int32_t got_dvs = static_cast<int32_t>(backup.dv_names.size());
  if (got.NExptlSources == sources && got.NErrorTerms == error_terms && got_cells == cells &&
      got_dvs == dvs) {
    return;
  }
  StopWithMessage(
      "The backup file " + file + " does not fit the design of the \"ANOVA:\" section: it holds " +
      std::to_string(got.NExptlSources) + " source(s), " + std::to_string(got.NErrorTerms) +
      " error term(s), " + std::to_string(got_cells) + " cell(s) and " + std::to_string(got_dvs) +
      " DV(s) where " + std::to_string(sources) + ", " + std::to_string(error_terms) + ", " +
      std::to_string(cells) + " and " + std::to_string(dvs) + " were expected.");
}

}  // namespace

// Goes through the groups in order, reading one backup file at a time and adding its error terms
// to the running sums. The groups' own source mean squares and p values are not used; only error
// terms and cell means are carried on.
PooledErrors CollectIndivANOVAs(DriverState& state, const StudyDesign& study) {
  const DesignFactors& fd = study.analysed;
  const int32_t n_dvs = study.NDVs();
  PooledErrors pooled{RealMatrix(fd.NGroups * fd.NWithinConditions, n_dvs),
                      std::vector<int32_t>(static_cast<size_t>(fd.NErrorTerms), 0),
                      RealMatrix(fd.NErrorTerms, n_dvs)};
  state.console.OutPart("Accumulating separate ANOVAs across groups...");
  for (int32_t g = 1; g <= fd.NGroups; ++g) {
    state.console.OutPart(".");
    // With 25 groups the line ends after the 20th and the 25th dot; with exactly 20 it ends once.
    if (g % kDotsPerLine == 0 || g == fd.NGroups) state.console.Out("");
    const std::string name = state.WorkPath(GroupWorkName(g, fd.NGroups) + ".FBK");
    std::unique_ptr<TextReader> file;
    // Whatever Fatal opening the file raises is replaced by this one message. Failures while
    // reading the contents lie outside the try block and keep their own text.
    try {
      file = TextReader::OpenFile(name);
    } catch (const Fatal&) {
      StopWithMessage("Input file " + name + " not found.");
    }
    const BackupResults GroupResults = ReadFromFBK(*file, state.trace);
    file.reset();
    // A group's own analysis has no between-subjects factor: its sources
    // are the final design's error terms.
    CheckBackupFits(GroupResults, name, fd.NErrorTerms, fd.NErrorTerms, fd.NWithinConditions,
                    n_dvs);
    for (int32_t e = 1; e <= fd.NErrorTerms; ++e) {
      // Mean squares cannot be added across groups of different size, so each is turned back into
      // a sum of squares first. MS 3 on 2 df and MS 2 on 5 df pool to 6 + 10 = 16 on 7 df.
      const int32_t df = GroupResults.ErrorDF[static_cast<size_t>(e - 1)];
      pooled.ErrorDF[static_cast<size_t>(e - 1)] += df;
      for (int32_t k = 1; k <= n_dvs; ++k) {
        // Product and sum are formed in long double and rounded to double once per group.
        pooled.ErrorSS(e, k) = static_cast<double>(
            pooled.ErrorSS(e, k) + static_cast<long double>(GroupResults.ErrorMS(e, k)) * df);
      }
    }
    // With 3 conditions, group 2 fills rows 4 to 6.
    for (int32_t c = 1; c <= fd.NWithinConditions; ++c) {
      for (int32_t k = 1; k <= n_dvs; ++k) {
        pooled.CellMeans((g - 1) * fd.NWithinConditions + c, k) = GroupResults.CellMeans(c, k);
      }
    }
  }
  return pooled;
}

// ReadDataSection creates the raw design and ReadAnalysedSection adds the analysed factors to it,
// so their order is fixed. Both sections written here list the analysed factors; from the data
// section only the DV lines are used.
std::vector<std::string> GroupMeansLGFLines(DriverState& state) {
  RawDesign raw = ReadDataSection(state.LogFileName, state.trace.Sink());
  ReadAnalysedSection(state.LogFileName, raw, state.trace.Sink());
  const DesignFactors analysed =
      CountFactors(std::move(raw.analysed_between), std::move(raw.analysed_within));
  // The means are transformed already: a transformation word on a DV line
  // would have the engine transform them a second time.
  std::vector<std::string> lines =
      DataSectionLines(analysed.between, kCopiesPerGroup, analysed.within,
                       DVLinesWithoutTransformation(raw.dv_texts));
  for (std::string& line : AnalysedSectionLines(analysed.between, analysed.within)) {
    lines.push_back(std::move(line));
  }
  TraceDesignRelease(state.trace);
  return lines;
}

// Takes `pooled` by value because its error terms are moved into the results at the end. Its cell
// means are written to the data file before that.
FinalResults DoGroupANOVA(DriverState& state, const StudyDesign& study, PooledErrors pooled,
                          double NHarmonic) {
  const DesignFactors& fd = study.analysed;
  const int32_t n_dvs = study.NDVs();
  const std::string base = state.WorkPath(kWorkBase);
  {
    // The lines are built before the writer is opened, so a stop while reading the log file comes
    // before this work file is begun.
    const std::vector<std::string> lines = GroupMeansLGFLines(state);
    TextWriter lgf(base + ".LGF");
    for (const std::string& line : lines) lgf.WriteLine(line);
    lgf.Commit();
  }
  state.console.OutPart("Performing overall ANOVA...");
  {
    TextWriter rpt(base + ".RPT");
    rpt.WriteLine(data_format::HeaderLine(DataHeader{fd.NGroups, fd.NWithinConditions, n_dvs}));
    for (int32_t g = 1; g <= fd.NGroups; ++g) {
      // The copies of a group follow each other directly, as separate subjects with the same
      // values.
      for (int32_t copy = 1; copy <= kCopiesPerGroup; ++copy) {
        WriteRowsAsSubject(pooled.CellMeans, rpt, kMeansLabel, (g - 1) * fd.NWithinConditions + 1,
                           g * fd.NWithinConditions);
      }
    }
    rpt.Commit();
  }
  const ChildOutcome outcome = RunEngine(state.runner, state.trace, {base, base, base}, base);
  // Has to come before the backup file is opened, since a failed run need not have left one.
  CheckEngineRun(state.runner, outcome, "group means",
                 "group means (" + std::string(kWorkBase) + ")");

  // The reader lives only inside the lambda, so the file is released once its values are held.
  const BackupResults MeansResults = [&] {
    std::unique_ptr<TextReader> file = TextReader::OpenFile(base + ".FBK");
    return ReadFromFBK(*file, state.trace);
  }();
  // Unlike a single group's run, this one includes the between-subjects factors, so all sources
  // and the cells of all groups are expected.
  CheckBackupFits(MeansResults, base + ".FBK", fd.NExptlSources, fd.NErrorTerms,
                  fd.NGroups * fd.NWithinConditions, n_dvs);
  // PValues starts as an empty matrix and is filled once the sums of squares are complete.
  FinalResults results{MeansResults.SourceDF, RealMatrix(fd.NExptlSources, n_dvs),
                       std::move(pooled.ErrorDF), std::move(pooled.ErrorSS), RealMatrix()};
  for (int32_t j = 1; j <= fd.NExptlSources; ++j) {
    const int32_t df = results.SourceDF[static_cast<size_t>(j - 1)];
    for (int32_t k = 1; k <= n_dvs; ++k) {
      // The divisor 2 stands for kCopiesPerGroup and must change with it. For group sizes 3 and 6
      // the harmonic mean is 4, so the factor is 2, and a source with MS 10 on 2 df gets 40.
      results.SourceSS(j, k) = static_cast<double>(static_cast<long double>(NHarmonic) / 2 *
                                                   MeansResults.SourceMS(j, k) * df);
    }
  }
  // Runs before the tests, which compute F and p from these sums.
  RequireFiniteResults(study, results);
  results.PValues = ComputeTests(study, results);
  // Ends the console line that the progress message left open.
  state.console.Out("");
  return results;
}

}  // namespace anova
