// The report, byte for byte. The worked study: one within factor Time (3
// levels) and one between factor Group (2 levels), 3 subjects per group,
// one DV Score:
//   group 1: (4 6 8) (5 7 12) (3 8 10); group 2: (6 9 9) (7 8 13) (8 12 14).
// Reference values from R (car::Anova, type III; qf for the critical F):
//   Mean  SS 1233.3889 df 1, Ss 22.8889 df 4: F 215.5437, p 0.000125
//   Group SS 29.3889 df 1: F 5.1359, p 0.0861
//   Time  SS 90.7778 df 2, T*Ss 13.7778 df 8: F 26.3548, p 0.000302,
//         GG eps 0.885714, GG p 0.000609
//   Group x Time SS 0.7778 df 2: F 0.2258, p 0.8028, GG p 0.7787
//   SE/HW: Mean 0.563827/1.565436, Time 0.757677/2.262644,
//          Group 1.127655/3.130871, TG 1.071517/3.199862
//   PropVar: Time 0.575961, Group 0.186465, TG 0.004935
// Column starts (1-based) of an ANOVA row: label 1, df 13, MS 18, dfe 30,
// MSe 36, F 50, P 59, G-G P 66, marker 75.
#include <gtest/gtest.h>

#include <sstream>

#include "anvel/anvel.h"
#include "design/name_collisions.h"
#include "outputs/report_writer.h"
#include "statistics/contrast_errors.h"
#include "testing/scratch_dir.h"
#include "testing/test_design.h"
#include "testing/test_files.h"

namespace anova {

namespace {

const char kWorkedData[] =
    "* Worked example: Time within, Group between\r\n"
    " 2 3 1\r\n"
    " 4\r\n 6\r\n 8\r\n"
    " 6\r\n 9\r\n 9\r\n"
    " 5\r\n 7\r\n 12\r\n"
    " 7\r\n 8\r\n 13\r\n"
    " 3\r\n 8\r\n 10\r\n"
    " 8\r\n 12\r\n 14\r\n";

const char kWorkedLog[] =
    "* Score by Time and Group\r\n"
    "Data File:\r\n"
    "1 Between Ss Factor(s)\r\n"
    "Group 2\r\n"
    "By-Group: 0\r\n"
    "1 Within Ss Factor(s)\r\n"
    "Time 3\r\n"
    "DVs\r\n"
    "Score\r\n"
    "ANOVA:\r\n";

std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string RunWorked(const ScratchDir& dir, const std::vector<std::string>& options) {
  WriteFile(dir / "work.RPT", kWorkedData);
  WriteFile(dir / "work.LGF", kWorkedLog);
  std::vector<std::string> args = {dir / "work"};
  args.insert(args.end(), options.begin(), options.end());
  StringConsole console;
  EXPECT_EQ(AnvelMain(args, std::nullopt, console), 0) << console.err;
  return ReadFile(dir / "work.FPR");
}

std::vector<std::string> Header(const ScratchDir& dir) {
  return {"**anvel OUTPUT FILE",
          "**",
          "**NOTES FROM INPUT DATA FILE " + (dir / "work.RPT") + ":",
          "* Worked example: Time within, Group between",
          "* Input data file has:",
          "*   2 group(s),",
          "*   3 line(s) per subject,",
          "*   1 DV(s) per line.",
          "**",
          "**NOTES FROM LOG FILE " + (dir / "work.LGF") + ":",
          "* Score by Time and Group",
          ""};
}

}  // namespace

TEST(WriteReport, WorkedStudyWithEverySection) {
  ScratchDir dir;
  std::vector<std::string> expected = Header(dir);
  for (const char* line : {
           "ANOVA For Score",
           "Source        df         MS    dfe        MSe          F      P    G-G P",
           "Mean           1       1233.4    4       5.7222     215.54  0.000         ***",
           "Time           2       45.389    8       1.7222     26.355  0.000  0.001  ***",
           "Group          1       29.389    4       5.7222     5.1359  0.086         *",
           "TG             2      0.38889    8       1.7222    0.22581  0.803  0.779  ",
           "",
           "              Score",
           "Grand mean     8.28",
           "",
           "Score means for 3 Time",
           "     5.50     8.33    11.00  ***",
           "",
           "Score means for 2 Group",
           "     7.00     9.56  *",
           "",
           "Score means for 2 Group by 3 Time",
           "     4.00     7.00    10.00     7.00     9.67    12.00  ",
           "",
           "Standard error of contrast and confidence interval halfwidths for Score",
           "--- Unpooled ---- | ---- Pooled ----",
           "    SE       HW   |    SE       HW    Source      Error Term(s)",
           " -------  ------- | -------  -------  -------     -------------",
           " 0.56383   1.5654 | 0.56383   1.5654  Mean        Ss",
           " 0.75768   2.2626 | 0.75768   2.2626  Time        T*Ss",
           "  1.1277   3.1309 |  1.1277   3.1309  Group       Ss",
           "  1.0715   3.1999 |  1.0715   3.1999  TG          T*Ss",
           "",
           "Proportion of variance accounted for by each source: Score",
           "PropVar:  Source:",
           " 0.5760   Time        ",
           " 0.1865   Group       ",
           " 0.0049   TG          ",
           "",
           "Greenhouse-Geisser Epsilon for each DV / Source.",
           "   Score  Source:",
           "  0.8857   Time        ",
           "           Group       ",
           "  0.8857   TG          ",
           "",
       }) {
    expected.push_back(line);
  }
  EXPECT_EQ(RunWorked(dir, {"+S", "+V", "+E"}), Crlf(expected));
}

TEST(WriteReport, SectionsOffLeaveTheNotepadAlone) {
  ScratchDir dir;
  EXPECT_EQ(RunWorked(dir, {"-A", "-M"}), Crlf(Header(dir)));
  // The backup file is written whatever the report holds.
  EXPECT_NE(ReadFile(dir / "work.FBK").find("1.233388888888889E+003"), std::string::npos);
}

TEST(WriteReport, CompactMeansLayout) {
  ScratchDir dir;
  WriteFile(dir / "work.RPT", kWorkedData);
  WriteFile(dir / "work.LGF", kWorkedLog);
  StringConsole console;
  ASSERT_EQ(AnvelMain({dir / "work", "-A"}, std::string("xB-"), console), 0);
  std::vector<std::string> expected = Header(dir);
  for (const char* line : {"              Score",
                           "Grand mean     8.28",
                           "",
                           "   Time    Score",
                           "      1     5.50",
                           "      2     8.33",
                           "      3    11.00",
                           "",
                           "   Group    Score",
                           "       1     7.00",
                           "       2     9.56",
                           "",
                           "   Group   Time    Score",
                           "       1      1     4.00",
                           "       1      2     7.00",
                           "       1      3    10.00",
                           "       2      1     7.00",
                           "       2      2     9.67",
                           "       2      3    12.00",
                           ""}) {
    expected.push_back(line);
  }
  EXPECT_EQ(ReadFile(dir / "work.FPR"), Crlf(expected));
  // Under -trisk the layout is full whatever KALVO says.
  ASSERT_EQ(AnvelMain({dir / "work", "-A", "-trisk"}, std::string("B-"), console), 0);
  EXPECT_NE(ReadFile(dir / "work.FPR").find("Score means for 3 Time"), std::string::npos);
}

TEST(SourceLabel, NamesLettersAndPadding) {
  std::vector<std::string> names = {
      "Abcdefghijklm", "Bee", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
  AnalysedDesign design = MakeDesign({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {}, 1, names);
  const SourceCatalogue sources(design);
  EXPECT_EQ(sources[1].label, "Mean        ");
  EXPECT_EQ(sources[2].label, "Abcdefghijkl");  // cut to 12
  EXPECT_EQ(sources[3].label, "Bee         ");
  EXPECT_EQ(sources[4].label, "AB          ");
  EXPECT_EQ(sources[4096].label, "ABCDEFGHIJKL ");  // 12 factors: one blank
  EXPECT_EQ(sources.ErrorTermLabel(design.NExptlSources + 1), "Ss");
  EXPECT_EQ(sources.ErrorTermLabel(design.NExptlSources + 4), "AB*Ss");
  EXPECT_EQ(TrimmedName("Bee         "), "Bee");
  EXPECT_EQ(TrimmedName("            "), "");
}

// Labels the report would print alike. Factors in the engine's numbering;
// main effects that agree only because their names do are left to the
// factors' warning, and a factor named Mean meets the Mean's label.
TEST(NameCollisions, EachSharedTextOnceWithWhatSharesIt) {
  struct Case {
    std::vector<int32_t> within, between;
    std::vector<std::string> names;
    std::vector<std::string> expected;  // the warnings up to their advice
  };
  const std::vector<Case> cases = {
      {{2, 2},
       {2},
       {"Speed", "Session", "Sex"},
       {"the sources Speed x Session, Speed x Sex and Session x Sex are all shown as \"SS\"",
        "the error terms Speed x Ss and Session x Ss are both shown as \"S*Ss\""}},
      {{2},
       {2},
       {"PresentationA", "PresentationB"},
       {"the factors PresentationA and PresentationB are both shown as \"Presentation\""}},
      {{2},
       {2},
       {"Mean", "Group"},
       {"the sources Mean (grand mean) and Mean are both shown as \"Mean\""}},
      {{2}, {2}, {"Time", "Group"}, {}},
  };
  for (const Case& c : cases) {
    AnalysedDesign design = MakeDesign(c.within, c.between, 1, c.names);
    const std::vector<std::string> warnings = NameCollisions(design, SourceCatalogue(design));
    ASSERT_EQ(warnings.size(), c.expected.size()) << c.names[0];
    for (size_t i = 0; i < warnings.size(); ++i) {
      EXPECT_TRUE(warnings[i].starts_with(c.expected[i] + " in the report, which ")) << warnings[i];
    }
  }
}

TEST(ChooseDVDecimals, ByTheGrandMeansMagnitude) {
  struct Case {
    double grand_mean;
    int decimals;
  };
  for (const Case& c : {Case{0, 7}, Case{0.00005, 7}, Case{0.0001, 6}, Case{0.001, 5},
                        Case{0.01, 4}, Case{-0.05, 4}, Case{0.1, 3}, Case{0.5, 3}, Case{1, 2},
                        Case{99.99, 1}, Case{100, 0}, Case{-1234.5, 0}}) {
    AnalysedDesign design = MakeDesign({}, {2}, 1);
    AnalysisResults results;
    Allocate(design, results);
    results.dv[1].CellMeans[1] = c.grand_mean;
    results.dv[1].CellMeans[2] = c.grand_mean;
    const SourceCatalogue sources(design);
    EXPECT_EQ(ChooseDVDecimals(design, MarginalMeans(design, sources, results))[1], c.decimals)
        << c.grand_mean;
  }
}

namespace {

// The means section of a made-up analysis with the given within levels and
// DVs; cell means count up from 1, p values are 0.5 (no marker) except
// source 2's, 0.01 ("**").
std::string MeansSection(const std::vector<int32_t>& within, int32_t n_dvs) {
  AnalysedDesign design = MakeDesign(within, {}, n_dvs);
  AnalysisResults results;
  Allocate(design, results);
  for (int32_t d = 1; d <= n_dvs; ++d) {
    for (int32_t c = 1; c <= design.NCells; ++c) results.dv[d].CellMeans[c] = c;
    for (int32_t s = 1; s <= design.NExptlSources; ++s) results.dv[d].PValue[s] = 0.5;
    results.dv[d].PValue[2] = 0.01;
  }
  const SourceCatalogue sources(design);
  const MarginalMeans means(design, sources, results);
  ReportContext context{
      {design, sources, results, means}, std::vector<int>(static_cast<size_t>(n_dvs) + 1, 0), true};
  ScratchDir dir;
  {
    TextWriter file(dir / "m.FPR");
    WriteMeansTables(file, context);
    file.Commit();
  }
  return ReadFile(dir / "m.FPR");
}

}  // namespace

TEST(WriteMeansTables, FullLayoutWrapsAtEightMeansWithTheMarkerOnTheFirstLine) {
  // One DV, 8 combinations: one line ending with the marker.
  std::string one = MeansSection({8}, 1);
  EXPECT_NE(
      one.find(
          "DV1 means for 8 A\r\n        1        2        3        4        5        6        7"
          "        8  **\r\n\r\n"),
      std::string::npos)
      << one;
  // Two DVs, 12 combinations: name line, 8 means with marker, then 4.
  std::string twelve = MeansSection({12}, 2);
  EXPECT_NE(
      twelve.find(
          "All DVs means for 12 A\r\nDV1         :\r\n        1        2        3        4"
          "        5        6        7        8  **\r\n        9       10       11       12\r\n"
          "DV2         :\r\n"),
      std::string::npos)
      << twelve;
  // Two DVs, 6 combinations: each DV on one line.
  std::string six = MeansSection({6}, 2);
  EXPECT_NE(
      six.find("All DVs means for 6 A\r\nDV1         :        1        2        3        4        5"
               "        6  **\r\nDV2         :        1"),
      std::string::npos)
      << six;
  // Two DVs, exactly 8: the marker after the eighth, and no further line.
  std::string eight = MeansSection({8}, 2);
  EXPECT_NE(
      eight.find("DV1         :        1        2        3        4        5        6        7"
                 "        8  **\r\nDV2         :"),
      std::string::npos)
      << eight;
}

TEST(WriteContrastErrors, PoolsTheErrorTermsOfWithinParts) {
  AnalysedDesign design = MakeDesign({2, 2}, {}, 1);
  AnalysisResults results;
  Allocate(design, results);
  results.NPerGroup = 4;
  for (int32_t t = 1; t <= design.NEffects; ++t) {
    results.EffectDF[t] = t <= design.NExptlSources ? 1 : 3;
    results.dv[1].MeanSquare[t] = t;
  }
  // Error terms as the catalogue numbers them: NExptlSources + 1 +
  // (s - 1) mod NErrorTerms.
  const SourceCatalogue sources(design);
  const MarginalMeans means(design, sources, results);
  AddContrastErrors(design, sources, means, results);
  ReportContext context{{design, sources, results, means}, {0, 2}, true};
  ScratchDir dir;
  {
    TextWriter file(dir / "c.FPR");
    WriteContrastErrors(file, context);
    file.Commit();
  }
  const std::string text = ReadFile(dir / "c.FPR");
  // AB's own term (MS 8) pooled with A's (6) and B's (7), equal df: 7.
  EXPECT_NE(text.find("AB          AB*Ss,A*Ss,B*Ss\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("A           A*Ss\r\n"), std::string::npos) << text;
  // SE = sqrt(2 * 8 / 4) = 2 unpooled, sqrt(2 * 7 / 4) = 1.8708 pooled.
  EXPECT_NE(text.find("  2.0000"), std::string::npos) << text;
  EXPECT_NE(text.find("  1.8708"), std::string::npos) << text;
}

TEST(WriteBackupFile, WorkedStudyLineByLine) {
  ScratchDir dir;
  RunWorked(dir, {"-A", "-M"});
  const std::string text = ReadFile(dir / "work.FBK");
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  std::vector<std::string> header = Header(dir);
  header.pop_back();  // the report's empty line
  ASSERT_EQ(lines.size(), header.size() + 4 + 4 + 2 + 6 + 6 + 4);
  for (size_t i = 0; i < header.size(); ++i) EXPECT_EQ(lines[i], header[i]);
  size_t at = header.size();
  // The notes' closing blank, a second blank, the nine counts.
  EXPECT_EQ(lines[at++], "  6 2 4 6 3 3 1 2 1");
  EXPECT_EQ(lines[at++], "Score       ");
  EXPECT_EQ(lines[at++], "Time        Group       ");
  EXPECT_EQ(lines[at++], " 3 2");
  for (const char* source : {"5 1", "6 2", "5 1", "6 2"}) EXPECT_EQ(lines[at++], source);
  EXPECT_EQ(lines[at++], "4");
  EXPECT_EQ(lines[at++], "8");
  auto real = [](const std::string& field) {
    EXPECT_EQ(field.size(), 23u) << field;
    EXPECT_TRUE(field[0] == ' ' || field[0] == '-') << field;
    EXPECT_EQ(field.substr(2, 1), ".") << field;
    EXPECT_EQ(field[18], 'E') << field;
    return std::stod(field);
  };
  for (double mean : {4.0, 7.0, 10.0, 7.0, 29.0 / 3, 12.0}) {
    EXPECT_NEAR(real(lines[at++]), mean, 1e-14 * mean);
  }
  for (double ms : {1233.3888888888889, 45.388888888888889, 29.388888888888889, 0.38888888888888889,
                    5.7222222222222222, 1.7222222222222222}) {
    EXPECT_NEAR(real(lines[at++]), ms, 1e-13 * ms);
  }
  // p, G-G p and epsilon, one blank apart; -1 where no adjusted test applies.
  const double p[4] = {0.0001252466, 0.0003015284, 0.0860828675, 0.8027892680};
  const double gg_p[4] = {0.0001252466, 0.000609169800, 0.0860828675, 0.778652374735};
  const double epsilon[4] = {-1, 0.885714285714, -1, 0.885714285714};
  for (int s = 0; s < 4; ++s) {
    const std::string& line = lines[at++];
    ASSERT_EQ(line.size(), 3 * 23u + 2) << line;
    EXPECT_EQ(line[23], ' ');
    EXPECT_EQ(line[47], ' ');
    EXPECT_NEAR(real(line.substr(0, 23)), p[s], 1e-6 * p[s]);
    EXPECT_NEAR(real(line.substr(24, 23)), gg_p[s], 1e-6 * gg_p[s]);
    EXPECT_NEAR(real(line.substr(48, 23)), epsilon[s], 1e-11);
  }
  EXPECT_EQ(lines[at - 4].substr(48), "-1.000000000000000E+000");
}

// Wide numbers push a row right and once also ran into their neighbours
// ("5638273.115654355.9 |5638273.1..."). The worked study with every value
// times 1E7: mean squares 1E14 times theirs, standard errors and halfwidths
// 1E7 times theirs (0.563827 and 1.565436 for Mean), wider than their fields.
// The halfwidths are R's SE * sqrt(df1 * qf(0.95, df1, df2)) to the digit
// (15654355.727 for Mean).
TEST(WriteReport, WideNumbersKeepTheirColumnsApart) {
  ScratchDir dir;
  std::string data = kWorkedData;
  // Every data line (one value after its blank) gains seven zeros.
  for (size_t at = data.find("\r\n "); at != std::string::npos; at = data.find("\r\n ", at + 1)) {
    const size_t end = data.find("\r\n", at + 2);
    if (data.substr(at + 3, end - at - 3).find(' ') == std::string::npos) {
      data.insert(end, "0000000");
    }
  }
  WriteFile(dir / "work.RPT", data);
  WriteFile(dir / "work.LGF", kWorkedLog);
  StringConsole console;
  ASSERT_EQ(AnvelMain({dir / "work", "+S", "-M"}, std::nullopt, console), 0) << console.err;
  std::vector<std::string> expected = Header(dir);
  // The mean squares print all their integer digits, the last of which are
  // rounding: the rows must hold the same fields, the mean squares agreeing
  // to 1E-14 relative, and every other field and line exactly.
  const std::vector<std::string> anova = {
      "Mean           1 123338888888888880.0    4 572222222222220.0     215.54  0.000         ***",
      "Time           2 4538888888888889.0    8 172222222222222.0     26.355  0.000  0.001  ***",
      "Group          1 2938888888888889.0    4 572222222222220.0     5.1359  0.086         *",
      "TG             2 38888888888889.0    8 172222222222222.0    0.22581  0.803  0.779  ",
  };
  for (const char* line : {
           "ANOVA For Score",
           "Source        df         MS    dfe        MSe          F      P    G-G P",
           "",
           "",
           "",
           "",
           "",
           "Standard error of contrast and confidence interval halfwidths for Score",
           "--- Unpooled ---- | ---- Pooled ----",
           "    SE       HW   |    SE       HW    Source      Error Term(s)",
           " -------  ------- | -------  -------  -------     -------------",
           "5638273.1 15654355.7 | 5638273.1 15654355.7  Mean        Ss",
           "7576767.6 22626440.9 | 7576767.6 22626440.9  Time        T*Ss",
           "11276546.2 31308711.5 | 11276546.2 31308711.5  Group       Ss",
           "10715167.5 31998619.6 | 10715167.5 31998619.6  TG          T*Ss",
           "",
       }) {
    expected.push_back(line);
  }
  std::vector<std::string> actual;
  std::stringstream report(ReadFile(dir / "work.FPR"));
  for (std::string line; std::getline(report, line);)
    actual.push_back(line.substr(0, line.size() - 1));
  ASSERT_EQ(actual.size(), expected.size());
  const size_t first_row = expected.size() - 16 + 2;
  for (size_t i = 0; i < anova.size(); ++i) {
    std::string& row = actual[first_row + i];
    std::stringstream got(row), want(anova[i]);
    std::vector<std::string> got_fields, want_fields;
    for (std::string field; got >> field;) got_fields.push_back(field);
    for (std::string field; want >> field;) want_fields.push_back(field);
    ASSERT_EQ(got_fields.size(), want_fields.size()) << row;
    for (size_t f : {size_t{2}, size_t{4}}) {
      EXPECT_NEAR(std::stod(got_fields[f]), std::stod(want_fields[f]),
                  1e-14 * std::stod(want_fields[f]))
          << row;
      got_fields[f] = want_fields[f];
    }
    EXPECT_EQ(got_fields, want_fields) << row;
    EXPECT_EQ(row.size(), anova[i].size()) << row;
    row = anova[i];
    expected[first_row + i] = anova[i];
  }
  EXPECT_EQ(actual, expected);
}

// Counts that fill their fields: a df of 1000 after a label of 12
// characters and a dfe of 10010 after the mean square (between factor
// Presentation of 1001 levels, 11 subjects per group), and in the compact
// means layout a level number of 1000 after the level column of G (between
// factors G 2 and A 1000, 2 subjects per group). Each row must still split
// into its fields.
TEST(WriteReport, CountsThatFillTheirFieldsKeepTheirColumnsApart) {
  ScratchDir dir;
  std::string presentation = " 1001 1 1\n";
  for (int s = 0; s < 1001 * 11; ++s) presentation += " " + std::to_string(s % 17) + "\n";
  WriteFile(dir / "p.RPT", presentation);
  WriteFile(dir / "p.LGF",
            "Data File:\n1 Between Ss Factor(s)\nPresentation 1001\nBy-Group: 0\n"
            "0 Within Ss Factor(s)\nDVs\nScore\nANOVA:\n");
  std::string levels = " 2000 1 1\n";
  for (int s = 0; s < 2000 * 2; ++s) levels += " " + std::to_string(s % 7) + "\n";
  WriteFile(dir / "a.RPT", levels);
  WriteFile(dir / "a.LGF",
            "Data File:\n2 Between Ss Factor(s)\nG 2\nA 1000\nBy-Group: 0\n"
            "0 Within Ss Factor(s)\nDVs\nScore\nANOVA:\n");
  StringConsole console;
  ASSERT_EQ(AnvelMain({dir / "p"}, std::nullopt, console), 0) << console.err;
  ASSERT_EQ(AnvelMain({dir / "a", "-A"}, std::string("B-"), console), 0) << console.err;

  auto line_starting = [](const std::string& text, const std::string& start) {
    const size_t at = text.find("\r\n" + start);
    return at == std::string::npos ? std::string()
                                   : text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
  };
  auto fields = [](const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
  };
  const std::string row = line_starting(ReadFile(dir / "p.FPR"), "Presentation");
  const std::vector<std::string> words = fields(row);
  ASSERT_GE(words.size(), 7u) << row;  // label, df, MS, dfe, MSe, F, P and a marker
  EXPECT_EQ(words[0], "Presentation") << row;
  EXPECT_EQ(words[1], "1000") << row;
  EXPECT_EQ(words[3], "10010") << row;
  const std::string compact = line_starting(ReadFile(dir / "a.FPR"), "   2 1000");
  EXPECT_EQ(fields(compact).size(), 3u) << compact;
}

// A data file's study keeps its compact title as it always was, three
// blanks before each factor's name, even for a name of letters beyond
// ASCII (which take more bytes than characters); only level names from a
// CSV file widen a column.
TEST(WriteReport, CompactTitlesOfNamesBeyondAsciiKeepTheirThreeBlanks) {
  ScratchDir dir;
  WriteFile(dir / "u.RPT", " 1 2 1\n 1\n 2\n 2\n 5\n 3\n 3\n");
  WriteFile(dir / "u.LGF",
            "Data File:\n0 Between Ss Factor(s)\nBy-Group: 0\n1 Within Ss Factor(s)\n"
            "S\xC3\xBC\xC3\x9Fung 2\nDVs\nScore\nANOVA:\n");
  StringConsole console;
  ASSERT_EQ(AnvelMain({dir / "u", "-A"}, std::string("B-"), console), 0) << console.err;
  const std::string report = ReadFile(dir / "u.FPR");
  EXPECT_NE(report.find("\r\n   S\xC3\xBC\xC3\x9Fung    Score\r\n"), std::string::npos) << report;
}

}  // namespace anova
