// The driver's design objects: filled from the "Data File:" and "ANOVA:"
// sections, derived counts and their refusals, source names, group
// translation, the sections they write and the limits of their tables. The
// refusals of the sections' lines are tested where they are read, in
// design/log_sections_test.cc.
#include <gtest/gtest.h>

#include "base/console.h"
#include "testing/catch_fatal.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"
#include "trisk/anova_design.h"
#include "trisk/data_design.h"
#include "trisk/driver_test_util.h"
#include "trisk/oda_int_obj.h"
#include "trisk/real_matrix.h"

namespace anova {

namespace {

// Checks the design classes by writing short log files from literal lines, reading them through
// DataDesign or ANOVADesign, and comparing counts, names and rewritten sections with worked
// values. The DesignObjects fixture holds the helpers; its tests use one file name, d.LGF, so a
// later write replaces what an earlier one left. ReadFromLGFFile comes before ComputeCounts, since
// the derived counts rest on the factors read. Refusals run inside CatchFatal, and their lines are
// compared with Halt's pair, the fixed error-code line and the reason. The last test probes the
// table limits of ODAIntObj and RealMatrix and needs no file.
std::vector<std::string> Halt(const std::string& reason) {
  return {"Halting with error-code 1, because:", reason};
}

// The Side/Time example: one between factor, Side and Time within (Time
// pooled from 3 raw levels to 2), two DVs, the first log-transformed.
const std::vector<std::string> kSideTime = {
    "* Side and Time",
    "Data File:",
    "1 Between Ss Factor(s)",
    "Group 3",
    "By-Group: 0",
    "2 Within Ss Factor(s)",
    "Side 2",
    "Time 3 1 1 2",
    "DVs",
    "RT LNX",
    "Errors",
    "ANOVA:",
    "1 Between Ss Factor(s)",
    "Group 3",
    "2 Within Ss Factor(s)",
    "Side 2",
    "Time 2",
};

class DesignObjects : public testing::Test {
 protected:
  // Writes the log file with the given lines (CR LF ends, as the programs
  // write them) and reads it into a DataDesign and an ANOVADesign.
  void Write(const std::vector<std::string>& lines) { WriteFile("d.LGF", Lines(lines, true)); }
  // Reading and ComputeCounts both run inside the catch, so a refusal from either one is returned
  // and the caller need not know which raised it.
  Fatal ReadDataFails(const std::vector<std::string>& lines) {
    Write(lines);
    return CatchFatal([&] {
      DataDesign d(trace_);
      d.ReadFromLGFFile("d.LGF");
      d.ComputeCounts();
    });
  }
  // The same for the "ANOVA:" section: ANOVADesign takes that title where DataDesign passes its
  // own.
  Fatal ReadANOVAFails(const std::vector<std::string>& lines) {
    Write(lines);
    return CatchFatal([&] {
      ANOVADesign d(trace_);
      d.ReadFromLGFFile("d.LGF");
      d.ComputeCounts();
    });
  }

  ScratchDir dir_;
  // Declared before trace_, because members are initialised in declaration order and trace_ is
  // built on this console.
  StringConsole console_;
  Trace trace_{console_, false};
};

TEST_F(DesignObjects, ReadsBothSectionsOfTheSideTimeExample) {
  Write(kSideTime);
  DataDesign raw(trace_);
  raw.ReadFromLGFFile("d.LGF");
  raw.ComputeCounts();
  EXPECT_EQ(raw.NBetween, 1);
  EXPECT_EQ(raw.NWithin, 2);
  EXPECT_EQ(raw.NDVs, 2);
  EXPECT_EQ(raw.DVNames[1], "RT LNX");
  EXPECT_EQ(raw.DVNames[2], "Errors");
  EXPECT_EQ(raw.NGroups, 3);
  EXPECT_EQ(raw.NWithinConditions, 6) << "raw levels: data lines per subject";
  // Three factors give 2^3 = 8 sources, the mean included; the two within factors give 2^2 = 4
  // error terms.
  EXPECT_EQ(raw.NExptlSources, 8);
  EXPECT_EQ(raw.NErrorTerms, 4);
  EXPECT_TRUE(raw.HasWithinTranslation());
  EXPECT_FALSE(raw.HasBetweenTranslation());

  ANOVADesign final_design(trace_);
  final_design.ReadFromLGFFile("d.LGF");
  final_design.ComputeCounts();
  // Time counts with its 2 pooled levels here, so 2 * 2 = 4 conditions against the raw 2 * 3 = 6.
  EXPECT_EQ(final_design.NWithinConditions, 4);
  EXPECT_EQ(final_design.ByGroup, 0);
  EXPECT_EQ(final_design.NDVs, 0) << "the section has no DV lines";
  final_design.CopyDVsFrom(raw);
  EXPECT_EQ(final_design.NDVs, 2);
  // The copied DVs do not show up in this section, although NDVs is now 2.
  EXPECT_EQ(final_design.WriteANOVAToLGF(),
            (std::vector<std::string>{"ANOVA:", "1 Between Ss Factor(s)", "Group 3",
                                      "2 Within Ss Factor(s)", "Side 2", "Time 2"}));
  EXPECT_EQ(raw.WriteDataToLGF(),
            (std::vector<std::string>{"Data File:", "1 Between Ss Factor(s)", "Group 3",
                                      "By-Group: 0", "2 Within Ss Factor(s)", "Side 2",
                                      "Time 3 1 1 2", "DVs", "RT LNX", "Errors"}));
  EXPECT_EQ(raw.WriteDataToLGF(DVLineForm::kNameOnly).at(8), "RT");
}

TEST_F(DesignObjects, LongDVLinesKeepTheirTransformationForTheGroupRuns) {
  // The name keeps 12 characters; a transformation word beyond them was
  // lost, and the per-group runs analysed untransformed data.
  std::vector<std::string> lines = kSideTime;
  // Replaces "RT LNX". The name alone has 13 characters, so the cut at 12 takes its last letter as
  // well as the transformation.
  lines[9] = "ReactionTimes LNX";
  Write(lines);
  DataDesign raw(trace_);
  raw.ReadFromLGFFile("d.LGF");
  EXPECT_EQ(raw.DVNames[1], "ReactionTime");
  EXPECT_EQ(raw.WriteDataToLGF().at(8), "ReactionTimes LNX");
  EXPECT_EQ(raw.WriteDataToLGF(DVLineForm::kNameOnly).at(8), "ReactionTime");
  // This design reads no section: CopyDVsFrom alone must bring over the whole line, not just the
  // shortened name.
  ANOVADesign final_design(trace_);
  final_design.CopyDVsFrom(raw);
  EXPECT_EQ(final_design.DVLines[1], "ReactionTimes LNX");
}

TEST_F(DesignObjects, DebugModeTracesTheReading) {
  StringConsole console;
  Trace trace(console, true);
  Write(kSideTime);
  DataDesign raw(trace);
  raw.ReadFromLGFFile("d.LGF");
  ANOVADesign final_design(trace);
  final_design.ReadFromLGFFile("d.LGF");
  // Factor lines appear for the data section only, where translation codes can stand; the "ANOVA:"
  // section has no By-Group line and still traces ByGroup as 0.
  EXPECT_EQ(console.out,
            "Found DesignStr = Data File:\n"
            "Found NO translation of factor Group with NRawLevels = 3\n"
            "ByGroup  = 0\n"
            "Found NO translation of factor Side with NRawLevels = 2\n"
            "Found translation of factor Time with NRawLevels = 3\n"
            "Found DesignStr = ANOVA:\n"
            "ByGroup  = 0\n");
  raw.ComputeCounts();
  // Drops the trace gathered so far, so that the comparison covers TraceDestruct's lines alone.
  console.out.clear();
  raw.TraceDestruct();
  EXPECT_EQ(console.out,
            "Destruct before loop 1.\nDestruct before loop 2.\nDestruct before rawlevels.\n"
            "Destruct before anovadesign.\nLeaving Destruct.\n");
}

TEST_F(DesignObjects, DVListEndsAtANOVAOrTheEndAndSkipsEmptyLines) {
  // Empty lines stand before and between the DVs and must not be counted; "NotADV" follows the
  // "ANOVA:" title and must not be taken as a third DV.
  Write({"Data File:", "0 Between Ss Factor(s)", "By-Group: 3", "0 Within Ss Factor(s)", "DVs", "",
         "Reaction_time_ms", "", "Acc", "ANOVA:", "NotADV"});
  DataDesign d(trace_);
  d.ReadFromLGFFile("d.LGF");
  EXPECT_EQ(d.NDVs, 2);
  EXPECT_EQ(d.DVNames[1], "Reaction_tim") << "a DV keeps the first 12 characters of its line";
  EXPECT_EQ(d.DVNames[2], "Acc");
  EXPECT_EQ(d.ByGroup, 3);

  // No "ANOVA:" title follows this time, so the end of the file has to close the list without
  // losing B.
  Write({"Data File:", "0 Between Ss Factor(s)", "By-Group: 0", "0 Within Ss Factor(s)", "DVs", "A",
         "B"});
  DataDesign at_end(trace_);
  at_end.ReadFromLGFFile("d.LGF");
  EXPECT_EQ(at_end.NDVs, 2);
}

TEST_F(DesignObjects, CountsBeyondSixteenBitsAreRefused) {
  // 200 * 200 = 40000 groups, beyond 32767.
  Fatal fatal = ReadANOVAFails(
      {"ANOVA:", "2 Between Ss Factor(s)", "A 200", "B 200", "0 Within Ss Factor(s)"});
  EXPECT_EQ(fatal.lines,
            Halt("The levels of the between-subjects factors multiply to more than 32767."));
  std::vector<std::string> wide = {"ANOVA:", "8 Between Ss Factor(s)"};
  for (int i = 0; i < 15; ++i) {
    if (i == 8) wide.push_back("7 Within Ss Factor(s)");
    wide.push_back(std::string(1, static_cast<char>('A' + i)) + " 2");
  }
  EXPECT_EQ(ReadANOVAFails(wide).lines,
            Halt("The design has 15 factors; with more than 14 its sources number more than "
                 "32767."));
  // A level count of 0 must not get through: TranslateGroup divides by each between factor's level
  // count.
  fatal = ReadDataFails({"Data File:", "1 Between Ss Factor(s)", "Group 0", "By-Group: 0",
                         "0 Within Ss Factor(s)", "DVs", "RT"});
  EXPECT_EQ(fatal.lines, Halt("Factor Group has 0 levels; every factor needs at least 1."));
}

TEST_F(DesignObjects, SourceNamesAndErrorTerms) {
  Write(
      {"ANOVA:", "1 Between Ss Factor(s)", "Group 2", "2 Within Ss Factor(s)", "Side 2", "Time 3"});
  ANOVADesign d(trace_);
  d.ReadFromLGFFile("d.LGF");
  d.ComputeCounts();
  // Source j reads as the bits of j - 1, the last within factor lowest: T is 1, S is 2, G is 4.
  // Source 4 is 3 = T + S, hence ST, and source 8 is 7, hence GST.
  const std::vector<std::string> names = {"Mean", "T", "S", "ST", "G", "GT", "GS", "GST"};
  for (int32_t j = 1; j <= d.NExptlSources; ++j)
    EXPECT_EQ(d.SourceName(j), names[static_cast<size_t>(j - 1)]);
  // The four error terms repeat over the sources: source 5 (G) shares term 1 with the mean, and
  // source 8 (GST) shares term 4 with source 4 (ST).
  EXPECT_EQ(d.ErrorTermOf(4), 4);
  EXPECT_EQ(d.ErrorTermOf(5), 1);
  EXPECT_EQ(d.ErrorTermOf(8), 4);
}

TEST_F(DesignObjects, TranslateGroupComposesTheTranslatedLevels) {
  struct Case {
    // The log line of factor B, with its codes if it has some; factor A always has 2 levels and no
    // codes.
    std::string b_line;
    int32_t raw_group, final_group;
  };
  // Raw group 6 with "B 3 1 2 2": 6 % 3 = 0 means B level 3, and (6 - 1) / 3 + 1 = 2 is the A
  // level. Code 2 replaces B's 3, and with 2 translated levels of B the final group is 1 + (2 - 1)
  // * 1 + (2 - 1) * 2 = 4.
  const Case cases[] = {
      {"B 3", 4, 4},                               // A 2, B 1 stays group 4
      {"B 3 1 2 2", 6, 4},                         // A 2, B 3 -> B 2: group 4 of 4
      {"B 4 1 1 2 2", 8, 4},                       // A 2, B 4 -> B 2: group 4 of 4
      {"B 4 1 1 2 2", 3, 2}, {"B 3 1 0 2", 2, 0},  // a code of 0 gives no group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b_line + " group " + std::to_string(c.raw_group));
    Write({"Data File:", "2 Between Ss Factor(s)", "A 2", c.b_line, "By-Group: 0",
           "0 Within Ss Factor(s)", "DVs", "Y"});
    DataDesign d(trace_);
    d.ReadFromLGFFile("d.LGF");
    d.ComputeCounts();
    EXPECT_EQ(d.TranslateGroup(c.raw_group), c.final_group);
  }
}

TEST_F(DesignObjects, TranslateGroupTracesInDebugMode) {
  StringConsole console;
  Trace trace(console, true);
  Write({"Data File:", "1 Between Ss Factor(s)", "Cond 3 1 1 2", "By-Group: 0",
         "0 Within Ss Factor(s)", "DVs", "Y"});
  DataDesign d(trace);
  d.ReadFromLGFFile("d.LGF");
  d.ComputeCounts();
  console.out.clear();
  EXPECT_EQ(d.TranslateGroup(3), 2);
  // The two trace calls of TranslateGroup, one before and one after the computation, must join
  // into a single console line.
  EXPECT_EQ(console.out, "Original group 3 translated to 2\n");
}

TEST_F(DesignObjects, SectionsOfADesignWithoutBetweenFactors) {
  Write({"ANOVA:", "0 Between Ss Factor(s)", "1 Within Ss Factor(s)", "Time 3"});
  ANOVADesign d(trace_);
  d.ReadFromLGFFile("d.LGF");
  d.ComputeCounts();
  // With no between factor there is still one group, holding the whole sample.
  EXPECT_EQ(d.NGroups, 1);
  EXPECT_EQ(d.WriteANOVAToLGF(), (std::vector<std::string>{"ANOVA:", "0 Between Ss Factor(s)",
                                                           "1 Within Ss Factor(s)", "Time 3"}));
  // The data form writes a one-level factor "Group 1" where the "ANOVA:" form above writes none.
  // The title stays that of the object's own class, and nothing follows "DVs" because no DVs were
  // copied.
  EXPECT_EQ(d.WriteDataToLGF(),
            (std::vector<std::string>{"ANOVA:", "1 Between Ss Factor(s)", "Group 1", "By-Group: 0",
                                      "1 Within Ss Factor(s)", "Time 3", "DVs"}));
}

TEST(DesignTables, OversizedTablesHaltWithTheBoundedAllocatorsMessages) {
  using V = std::vector<std::string>;
  EXPECT_EQ(CatchFatal([] { ODAIntObj(-1); }).lines,
            Halt("Sought to create ODAIntObj with fewer than zero elements."));
  // One more than the maximum; a negative count, above, gets a different message.
  EXPECT_EQ(CatchFatal([] { ODAIntObj(1000000001); }).lines,
            (V{"Requested 1000000001 integers but max available is 1000000000",
               "HALTING! -- Structure too big", "IntArAlloc"}));
  // Too many rows and too long a row halt with different messages: the row table is refused under
  // PtrArAlloc, a single row under RealArAlloc.
  EXPECT_EQ(CatchFatal([] { RealMatrix(322001, 1); }).lines,
            (V{"HALTING! -- Structure too big", "PtrArAlloc"}));
  EXPECT_EQ(
      CatchFatal([] { RealMatrix(1, 322001); }).lines,
      (V{"Requested 322001 but limit is 322000", "HALTING! -- Structure too big", "RealArAlloc"}));
  EXPECT_EQ(RealMatrix(0, 322001).Rows(), 0) << "without rows no row is asked for";
  const RealMatrix m(2, 3);
  // Row 2, column 3 is the last element of a 2 by 3 matrix, so indices count from 1; new elements
  // read as 0.
  EXPECT_EQ(m(2, 3), 0);
  EXPECT_EQ(ODAIntObj(3)[3], 0);
}

}  // namespace

}  // namespace anova
