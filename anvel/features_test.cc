// Runs over many features ("anvel --features"): each feature's row holds the
// numbers of an ordinary CSV run of that feature as a DV (equal and
// unequal groups, adjusted tests included), the columns before
// --first-feature are passed over, and the refusals name what is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "anvel/anvel.h"
#include "testing/csv_table.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"

namespace anova {

namespace {

// Group (2) between with 3 and 2 subjects, Time (3) within, and three
// features, the first two after a column of notes that --first-feature
// passes over.
const char kStudy[] =
    "id,note,Group,Time,f1,f2,f3\n"
    "s1,x,a,1,1,10,3\ns1,x,a,2,2,12,1\ns1,x,a,3,3,11,4\n"
    "s2,x,b,1,2,9,1\ns2,x,b,2,2,15,5\ns2,x,b,3,4,14,9\n"
    "s3,x,a,1,3,8,2\ns3,x,a,2,4,13,6\ns3,x,a,3,4,10,5\n"
    "s4,x,b,1,5,11,3\ns4,x,b,2,6,17,5\ns4,x,b,3,9,12,8\n"
    "s5,x,a,1,2,7,3\ns5,x,a,2,2,9,2\ns5,x,a,3,5,12,7\n";

// The engine is called in the test's own process, so its return value is the exit status the tests
// check. What it prints is kept in `console.out` and `console.err`, where it can be compared as
// text.
int AnvelRun(std::vector<std::string> args, StringConsole& console) {
  return AnvelMain(args, std::nullopt, console);
}

// Compares two cells of results files. An empty expected cell means a value that does not apply,
// and the actual cell must then be empty too; an empty actual cell against a number makes
// `std::stod` throw, which also fails the test.
void ExpectClose(const std::string& actual, const std::string& expected, const std::string& what) {
  if (expected.empty()) {
    EXPECT_EQ(actual, "") << what;
    return;
  }
  const double a = std::stod(actual), b = std::stod(expected);
  // The tolerance is relative above 1 and absolute below it: an expected F of 14.3 allows
  // 1.43e-11, an expected p of 0.02 allows 1e-12. Without the floor of 1, values near 0 would have
  // to agree far more closely than their rounding permits.
  EXPECT_NEAR(a, b, 1e-12 * std::max(1.0, std::fabs(b))) << what;
}

// One table is analysed twice, by `--features` and by `--csv` with the same three columns as DVs,
// and the two results files are compared row by row. The ordinary run is the reference here, so an
// error that both paths share would not show.
TEST(Features, EachFeatureHoldsTheNumbersOfAnOrdinaryRun) {
  ScratchDir dir;
  WriteFile(dir / "t.csv", kStudy);
  StringConsole features_console, csv_console;
  // Naming Group as the first feature passes over id and note, the columns before it. Without it
  // note, which no option names, would be taken as a feature although it holds text. Group and
  // Time come after that point but are factors, so f1, f2 and f3 remain.
  ASSERT_EQ(AnvelRun({"--features", dir / "t.csv", "--subject", "id", "--between", "Group",
                      "--within", "Time", "--first-feature", "Group", dir / "feat"},
                     features_console),
            0)
      << features_console.err;
  // The whole console text is compared, so an extra line fails as well. The groups are s1, s3, s5
  // in a and s2, s4 in b, hence 3 and 2.
  EXPECT_EQ(features_console.out, "Subjects read from " + (dir / "t.csv") +
                                      ": 5 (groups of 3 and 2, in design group order).\n"
                                      "Tests of 3 feature(s) written to " +
                                      (dir / "feat.features.csv") + ".\nNotes written to " +
                                      (dir / "feat.notes.txt") + ".\n");
  // `--dv` lists the features in their column order, which puts the rows of both files in the same
  // order; the loop below pairs them by index. `+R` asks for the results file that is read as the
  // reference.
  ASSERT_EQ(AnvelRun({"--csv", dir / "t.csv", "--subject", "id", "--dv", "f1,f2,f3", "--between",
                      "Group", "--within", "Time", dir / "ord", "+R"},
                     csv_console),
            0)
      << csv_console.err;
  const CsvTable features = ReadCsv(dir / "feat.features.csv");
  const CsvTable ordinary = ReadCsv(dir / "ord.results.csv");
  EXPECT_EQ(features.columns,
            (std::vector<std::string>{"feature", "source", "df", "df_error", "F", "p", "eps_gg",
                                      "p_gg", "eps_hf", "p_hf", "pes", "p_fwe", "cluster"}));
  // These must be assertions that end the test: the loop indexes `ordinary.rows` with the row
  // numbers of `features.rows` and would read past the end if that file were shorter.
  ASSERT_EQ(features.rows.size(), ordinary.rows.size());
  ASSERT_EQ(features.rows.size(), 12u);  // 3 features x 4 sources
  for (size_t i = 0; i < features.rows.size(); ++i) {
    const CsvRow& f = features.rows[i];
    const CsvRow& o = ordinary.rows[i];
    const std::string where = f.at("feature") + " " + f.at("source");
    // The names are checked before the numbers, so that a different row order shows as such and
    // not only as a list of wrong statistics.
    EXPECT_EQ(f.at("feature"), o.at("dv")) << where;
    EXPECT_EQ(f.at("source"), o.at("source")) << where;
    for (const auto& [mine, theirs] :
         std::vector<std::pair<std::string, std::string>>{{"df", "df"},
                                                          {"df_error", "df_error"},
                                                          {"F", "F"},
                                                          {"p", "p"},
                                                          {"eps_gg", "eps_gg"},
                                                          {"p_gg", "p_gg"},
                                                          {"eps_hf", "eps_hf"},
                                                          {"p_hf", "p_hf"},
                                                          {"pes", "pes"}}) {
      ExpectClose(f.at(mine), o.at(theirs), where + " " + mine);
    }
    // Neither permutations nor clusters were asked for. Their columns stay in the header all the
    // same, with empty cells, so the file has one layout for every kind of run.
    EXPECT_EQ(f.at("p_fwe"), "") << where;
    EXPECT_EQ(f.at("cluster"), "") << where;
  }
  // Time's adjusted tests are there: 2 df within subjects.
  EXPECT_NE(features.rows[1].at("eps_gg"), "");
  const std::string notes = ReadFile(dir / "feat.notes.txt");
  EXPECT_NE(notes.find("* 3 feature(s), columns f1 to f3, each analysed as a DV of its own.\r\n"),
            std::string::npos)
      << notes;
}

// MNE-Python's f_mway_rm on two balanced within-subjects studies
// (testdata/features/make_mne_reference.py): every F and uncorrected p.
TEST(Features, WithinSubjectsStudiesGiveMnesFAndP) {
  const std::string kTestData = ANVEL_TESTDATA;
  for (const std::string study : {"within_2x2", "within_4x3"}) {
    SCOPED_TRACE(study);
    ScratchDir dir;
    StringConsole console;
    // There is no `--first-feature` here: every column besides the subject, A and B counts as a
    // feature.
    ASSERT_EQ(AnvelRun({"--features", kTestData + "/features/" + study + ".csv", "--subject",
                        "subject", "--within", "A,B", dir / "out"},
                       console),
              0)
        << console.err;
    const CsvTable ours = ReadCsv(dir / "out.features.csv");
    const CsvTable mne = ReadCsv(kTestData + "/features/" + study + ".reference.csv");
    // Fixes the size of the reference, since a shortened file would otherwise pass with fewer
    // comparisons.
    ASSERT_EQ(mne.rows.size(), 75u);  // 25 features x 3 effects
    size_t compared = 0;
    for (const CsvRow& reference : mne.rows) {
      const std::string& effect = reference.at("effect");
      for (const CsvRow& row : ours.rows) {
        if (row.at("feature") != reference.at("feature")) continue;
        const std::string& source = row.at("source");
        // The reference writes the interaction as A:B, the features file joins factor names with "
        // x ". A design of two factors has a single interaction, so finding the joiner is enough;
        // main effects must match by their full name.
        const bool match =
            effect == "A:B" ? source.find(" x ") != std::string::npos : source == effect;
        if (!match) continue;
        for (const char* column : {"F", "p"}) {
          const double a = std::stod(row.at(column)), b = std::stod(reference.at(column));
          // The tolerance is purely relative, unlike that of ExpectClose, so small p values are
          // held to as many digits as large ones: a p of 1e-6 may differ by 1e-16 at most.
          EXPECT_NEAR(a, b, 1e-10 * std::fabs(b)) << reference.at("feature") << " " << effect;
        }
        ++compared;
      }
    }
    // A reference effect without a matching row is merely passed over by the loops; this count is
    // what makes it fail.
    EXPECT_EQ(compared, mne.rows.size());
  }
}

// With permutations every row has its familywise p, the same for one or
// two threads and one seed; the notes say the scheme.
TEST(Features, PermutationsGiveEveryRowItsFamilywisePOnAnyThreads) {
  ScratchDir dir;
  WriteFile(dir / "t.csv", kStudy);
  std::vector<std::string> files;
  for (const std::string threads : {"1", "2"}) {
    StringConsole console;
    ASSERT_EQ(AnvelRun({"--features", dir / "t.csv", "--subject", "id", "--between", "Group",
                        "--within", "Time", "--first-feature", "Group", "--permutations", "200",
                        "--seed", "5", "--threads", threads, dir / ("p" + threads)},
                       console),
              0)
        << console.err;
    files.push_back(ReadFile(dir / ("p" + threads + ".features.csv")));
  }
  // The files are compared as text, with no tolerance: the number of threads may not change even
  // the last digit of a value.
  EXPECT_EQ(files[0], files[1]);
  const CsvTable table = ReadCsv(dir / "p1.features.csv");
  for (const CsvRow& row : table.rows) {
    const double p = std::stod(row.at("p_fwe"));
    // The data as they are count among the 200 relabellings, and their largest F is at least the F
    // of each feature. So at least one relabelling reaches it, and the smallest possible p is
    // 1/200 = 0.005, never 0.
    EXPECT_GE(p, 1.0 / 200) << row.at("feature") << " " << row.at("source");
    EXPECT_LE(p, 1.0);
  }
  const std::string notes = ReadFile(dir / "p1.notes.txt");
  EXPECT_NE(notes.find("* Familywise p (p_fwe): single-step max-F over the features, 200 "
                       "relabellings (the data as they are among them), seed 5.\r\n"),
            std::string::npos)
      << notes;
}

// With --cluster-p the clusters file lists every cluster and the features
// file numbers each feature's; an adjacency file pairs features by name.
TEST(Features, ClustersAreWrittenWithTheirFeatures) {
  ScratchDir dir;
  WriteFile(dir / "t.csv", kStudy);
  // The pair skips f2, which stands between the two in the table, so joining neighbouring columns
  // would give another result. The CRLF line ends and the blank last line must be accepted too.
  WriteFile(dir / "pairs.txt", "f1,f3\r\n\r\n");
  StringConsole console;
  ASSERT_EQ(AnvelRun({"--features", dir / "t.csv", "--subject", "id", "--between", "Group",
                      "--within", "Time", "--first-feature", "Group", "--permutations", "100",
                      "--cluster-p", "0.05", "--adjacency", dir / "pairs.txt", dir / "c"},
                     console),
            0)
      << console.err;
  EXPECT_NE(console.out.find("Clusters written to " + (dir / "c.clusters.csv") + ".\n"),
            std::string::npos);
  const CsvTable clusters = ReadCsv(dir / "c.clusters.csv");
  EXPECT_EQ(clusters.columns,
            (std::vector<std::string>{"source", "cluster", "first_feature", "last_feature",
                                      "n_features", "mass", "p_fwe"}));
  // Time: f1 and f3 pair, f2 stands alone (afex's F 14.30, 9.06, 9.12).
  std::vector<std::string> time;
  // Each cluster of Time becomes one string, number:first-last/size. With 2 and 6 df an F of about
  // 5.14 has p = 0.05, and all three features exceed it, so the adjacency alone decides how they
  // are grouped.
  for (const CsvRow& row : clusters.rows) {
    if (row.at("source") == "Time") {
      time.push_back(row.at("cluster") + ":" + row.at("first_feature") + "-" +
                     row.at("last_feature") + "/" + row.at("n_features"));
    }
  }
  // The first cluster runs from f1 to f3 yet has 2 features: `n_features` counts the members, not
  // the columns from first to last.
  EXPECT_EQ(time, (std::vector<std::string>{"1:f1-f3/2", "2:f2-f2/1"}));
  const CsvTable features = ReadCsv(dir / "c.features.csv");
  std::vector<std::string> numbers;
  for (const CsvRow& row : features.rows) {
    // The rows follow the order of the features, so the numbers read f1, f2, f3: f1 and f3 carry
    // the number of their shared cluster, f2 its own.
    if (row.at("source") == "Time") numbers.push_back(row.at("cluster"));
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "1"}));
}

TEST(Features, RefusalsSayWhatIsWrong) {
  ScratchDir dir;
  WriteFile(dir / "t.csv", kStudy);
  WriteFile(dir / "bad_pair.txt", "f1,f2\nf1;f3\n");
  WriteFile(dir / "unknown.txt", "f1,f9\n");
  // Both columns are taken, id by the subject and Time by the factor, which leaves no feature to
  // analyse.
  WriteFile(dir / "none.csv", "id,Time\ns1,1\ns1,2\n");
  const std::string csv = dir / "t.csv";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string first_line;
  };
  // The cases cover options that clash or are missing, values out of range, and faults found only
  // by reading the table or the adjacency file. The adjacency file "x" is never created: that case
  // must be refused for its missing `--cluster-p`.
  const std::vector<Case> cases = {
      {{"--features", csv, "--subject", "id", "--dv", "f1"},
       1,
       "anvel: --features takes every column that no option names as a DV; --dv is for --csv."},
      {{"--features", csv, "--within", "Time"},
       1,
       "anvel: --features needs --subject: the column of the subjects."},
      {{"--csv", csv, "--subject", "id", "--dv", "f1", "--first-feature", "f1"},
       1,
       "anvel: --first-feature is for --features."},
      {{"--features", csv, "--csv", csv, "--subject", "id"},
       1,
       "anvel: give one of --csv and --features, once."},
      {{"--features", csv, "--subject", "id", "--within", "Time", "+R"},
       1,
       "anvel: +R does not apply to --features, which writes the features' tests and notes "
       "alone; nothing was written."},
      {{"--features", csv, "--subject", "id", "--permutations", "0"},
       1,
       "anvel: --permutations takes a whole number of permutations from 1 to 1000000, not 0."},
      {{"--features", csv, "--subject", "id", "--threads", "two"},
       1,
       "anvel: --threads takes a whole number of threads from 1 to 256, not two."},
      {{"--csv", csv, "--subject", "id", "--dv", "f1", "--seed", "3"},
       1,
       "anvel: --seed is for --features."},
      {{"--features", csv, "--subject", "id", "--observed", "Group"},
       1,
       "anvel: --observed does not apply to --features, which writes no generalized eta "
       "squared; nothing was written."},
      {{"--features", csv, "--subject", "id", "--cluster-p", "0.05"},
       1,
       "anvel: --cluster-p and --adjacency need --permutations: a cluster's familywise p comes "
       "from them."},
      {{"--features", csv, "--subject", "id", "--permutations", "10", "--cluster-p", "1"},
       1,
       "anvel: --cluster-p takes a p value between 0 and 1, such as 0.01, not 1."},
      {{"--features", csv, "--subject", "id", "--permutations", "10", "--adjacency", "x"},
       1,
       "anvel: --adjacency needs --cluster-p: it says which features neighbour in clusters."},
      {{"--features", csv, "--subject", "id", "--within", "Time", "--first-feature", "f1",
        "--permutations", "10", "--cluster-p", "0.05", "--adjacency", dir / "bad_pair.txt"},
       1,
       "anvel: " + (dir / "bad_pair.txt") +
           ":2: a line holds two feature names joined by a comma, not \"f1;f3\"; nothing was "
           "written."},
      {{"--features", csv, "--subject", "id", "--within", "Time", "--first-feature", "f1",
        "--permutations", "10", "--cluster-p", "0.05", "--adjacency", dir / "unknown.txt"},
       1,
       "anvel: " + (dir / "unknown.txt") +
           ":1: \"f9\" is no feature of the study; nothing was "
           "written."},
      {{"--features", csv, "--subject", "id", "--first-feature", "f9"},
       1,
       "anvel: " + csv + " has no column \"f9\" (--first-feature); nothing was written."},
      {{"--features", dir / "none.csv", "--subject", "id", "--within", "Time"},
       1,
       "anvel: " + (dir / "none.csv") +
           " has no column of features: every column is the subject's or a factor's; nothing "
           "was written."},
  };
  for (const Case& c : cases) {
    StringConsole console;
    EXPECT_EQ(AnvelRun(c.args, console), c.status) << c.first_line;
    // Only the first line is compared, so a refusal may go on with advice below it. The console is
    // new for each case, so no earlier message can be mistaken for this one.
    EXPECT_EQ(console.err.substr(0, console.err.find('\n')), c.first_line);
    // The directory is shared by all cases, so a features file left by one of them would make the
    // later ones fail as well; the first failure names the culprit.
    EXPECT_FALSE(std::filesystem::exists(dir / "t.features.csv")) << c.first_line;
  }
}

}  // namespace

}  // namespace anova
