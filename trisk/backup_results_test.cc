// Reading a backup file into a design and its tables.
#include "trisk/backup_results.h"

#include <gtest/gtest.h>

#include "testing/catch_fatal.h"
#include "trisk/driver_test_util.h"

namespace anova {

namespace {

// The design has Group with 2 levels and Time with 3. Factor names come back trimmed, while the DV
// name keeps its padding to the full field.
TEST(BackupResults, ReadsABackupFileIntoItsTables) {
  StringConsole console;
  Trace trace(console, false);
  auto file = TextReader::FromText(BackupText(MeansBackup()), "m.FBK");
  const BackupResults r = ReadFromFBK(*file, trace);
  const DesignFactors& d = r.design;
  EXPECT_EQ(d.NBetween(), 1);
  EXPECT_EQ(d.NWithin(), 1);
  EXPECT_EQ(d.between[0].name, "Group");
  EXPECT_EQ(d.within[0].name, "Time");
  EXPECT_EQ(d.NGroups, 2);
  EXPECT_EQ(d.NWithinConditions, 3);
  EXPECT_EQ(d.NExptlSources, 4);
  EXPECT_EQ(d.NErrorTerms, 2);
  EXPECT_EQ(r.dv_names, std::vector<std::string>{"RT          "});
  // Source 2 has j - 1 = 1, the lowest bit, so it is Time; source 3 has j - 1 = 2, the next bit,
  // so it is Group.
  EXPECT_EQ(SourceName(d, 2), "T");
  EXPECT_EQ(SourceName(d, 3), "G");
  EXPECT_EQ(r.SourceDF, (std::vector<int32_t>{1, 2, 1, 2}));
  EXPECT_EQ(r.ErrorDF, (std::vector<int32_t>{2, 4}));
  // Row 6 is (2 - 1) * 3 + 3: group 2, condition 3.
  EXPECT_EQ(r.CellMeans(6, 1), 6.5);
  EXPECT_EQ(r.SourceMS(1, 1), 100);
  EXPECT_EQ(r.SourceMS(4, 1), 0.5);
  EXPECT_EQ(r.ErrorMS(1, 1), 0);
  EXPECT_EQ(r.PValues(3, 1), 0.003);
}

// The levels line lists the within-subjects factor first, so changing 3 2 to 3 3 gives Group a
// third level: 3 x 3 = 9 cells. The replacement has the same 8 characters in length, line ends
// included.
TEST(BackupResults, ABackupFileThatContradictsItselfIsRefused) {
  StringConsole console;
  Trace trace(console, false);
  FakeBackup b = MeansBackup();
  std::string text = BackupText(b);
  // Levels that give 9 cells where the counts line says 6.
  text.replace(text.find("\r\n 3 2\r\n"), 8, "\r\n 3 3\r\n");
  auto file = TextReader::FromText(text, "m.FBK");
  Fatal fatal = CatchFatal([&] { ReadFromFBK(*file, trace); });
  EXPECT_EQ(fatal.lines, (std::vector<std::string>{
                             "m.FBK: the backup file's level counts give 9 cells, its counts line "
                             "6."}));
  EXPECT_EQ(fatal.status, kStatusIoFailure);
}

// The second argument of Trace turns the debug output on; the other tests pass false.
TEST(BackupResults, TheTablesAreTracedWithTheirCountsInDebugMode) {
  StringConsole console;
  Trace trace(console, true);
  auto file = TextReader::FromText(BackupText(MeansBackup()), "m.FBK");
  ReadFromFBK(*file, trace);
  EXPECT_EQ(console.out,
            "Start ALLOCATE with NGroups, NWithinConditions, NExptlSources, NErrorTerms = 2 3 4 "
            "2\n");
}

}  // namespace

}  // namespace anova
