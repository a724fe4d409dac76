// Data with a large common offset: reaction times in microseconds, say,
// whose spread is a millionth of their size. Every source but the Mean is
// blind to a common offset, so each study is analysed as it stands and with
// 10^3 to 10^8 times the spread of its values added to every value, and
// every F, mean square (sources other than the Mean, and error terms),
// epsilon and p value must agree to 1E-6 relative; so must the offset
// studies with the R reference of the studies as they stand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "anvel/reference_compare.h"

namespace anova {

namespace {

const std::string kTestData = ANVEL_TESTDATA;

struct Study {
  std::string folder;  // under the test data
  std::string name;
};

// Between-only, within-only and mixed designs, with a DV translation that
// averages readings and a within translation that merges levels; no study
// whose design transforms values (a log is not blind to an offset).
const std::vector<Study> kStudies = {
    {"reference", "between"}, {"reference", "bygroup"}, {"reference", "dvtrans"},
    {"reference", "mixed"},   {"reference", "multidv"}, {"reference", "within"},
    {"reference", "wtrans"},  {"random", "r001"},       {"random", "r004"},
    {"random", "r010"},       {"random", "r016"},       {"random", "r021"},
    {"random", "r037"},
};

const double kOffsetsInSpreads[] = {1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

bool IsDataLine(const std::string& line) { return !line.empty() && line[0] == ' '; }

// Each value's decimals, kept as written, after the offset is added.
std::string Shifted(const std::string& word, double offset) {
  const size_t point = word.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(word.size() - point - 1);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, std::stod(word) + offset);
  return text;
}

// The data file's text with every value moved by `in_spreads` times the
// standard deviation of the values at its place on the line (the values of
// one DV, which is at least their spread within a cell), rounded up to a
// whole number, so that each DV's offset is the same multiple of its own
// spread. The header, the first data line, stays.
std::string WithOffset(const std::string& data, double in_spreads) {
  std::vector<std::string> lines;
  std::stringstream in(data);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<double> count, sum, squares;
  bool header = true;
  for (const std::string& line : lines) {
    if (!IsDataLine(line)) continue;
    if (header) {
      header = false;
      continue;
    }
    std::stringstream words(line);
    size_t place = 0;
    for (std::string word; words >> word; ++place) {
      if (place == count.size()) {
        count.push_back(0);
        sum.push_back(0);
        squares.push_back(0);
      }
      const double value = std::stod(word);
      count[place] += 1;
      sum[place] += value;
      squares[place] += value * value;
    }
  }
  std::string text;
  header = true;
  for (const std::string& line : lines) {
    if (!IsDataLine(line) || header) {
      header = header && !IsDataLine(line);
      text += line + "\n";
      continue;
    }
    std::stringstream words(line);
    size_t place = 0;
    for (std::string word; words >> word; ++place) {
      const double mean = sum[place] / count[place];
      const double sd = std::sqrt(squares[place] / count[place] - mean * mean);
      text += " " + Shifted(word, std::ceil(in_spreads * sd));
    }
    text += "\n";
  }
  return text;
}

void ExpectClose(double actual, double expected, const std::string& what) {
  EXPECT_LE(std::fabs(actual - expected), 1e-6 * std::fabs(expected) + 1e-300)
      << what << ": " << actual << " vs " << expected;
}

constexpr reference::Tolerances kAgainstR = {
    /*mean_square=*/1e-6,
    /*f=*/1e-6,
    /*epsilon=*/1e-6,
    /*cell_mean=*/1e-6,
    /*p_absolute=*/1e-6,
    /*p_relative=*/1e-6,
};

}  // namespace

TEST(OffsetStudies, EverySourceButTheMeanIsBlindToACommonOffset) {
  ScratchDir plain_dir, offset_dir;
  std::filesystem::create_directories(offset_dir / "studies");
  for (const Study& study : kStudies) {
    const std::string folder = kTestData + "/" + study.folder;
    reference::StudyRuns plain_runs(plain_dir, folder);
    const BackupContents* plain = plain_runs.Of(study.name);
    ASSERT_NE(plain, nullptr) << study.name;
    const std::string data = ReadFile(folder + "/" + study.name + ".RPT");
    const auto r_rows = ReadCsv(folder + "/reference.csv").rows;
    for (double in_spreads : kOffsetsInSpreads) {
      const std::string name =
          study.name + "_" + std::to_string(static_cast<int>(std::log10(in_spreads)));
      const std::string studies = offset_dir / "studies";
      WriteFile(studies + "/" + name + ".RPT", WithOffset(data, in_spreads));
      std::filesystem::copy_file(folder + "/" + study.name + ".LGF", studies + "/" + name + ".LGF");
      ScratchDir run_dir;
      reference::StudyRuns offset_runs(run_dir, studies);
      const BackupContents* shifted = offset_runs.Of(name);
      ASSERT_NE(shifted, nullptr) << name;
      ASSERT_EQ(shifted->dv.size(), plain->dv.size());
      for (size_t d = 0; d < plain->dv.size(); ++d) {
        const BackupDV& a = plain->dv[d];
        const BackupDV& b = shifted->dv[d];
        for (size_t t = 1; t < a.mean_square.size(); ++t) {
          ExpectClose(b.mean_square[t], a.mean_square[t], name + " MS " + std::to_string(t + 1));
        }
        for (size_t s = 1; s < a.p_value.size(); ++s) {
          const std::string where =
              name + " DV " + std::to_string(d + 1) + " source " + std::to_string(s + 1);
          const size_t e = static_cast<size_t>(plain->error_term_of[s] - 1);
          ExpectClose(b.mean_square[s] / b.mean_square[e], a.mean_square[s] / a.mean_square[e],
                      where + " F");
          ExpectClose(b.gg_epsilon[s], a.gg_epsilon[s], where + " epsilon");
          ExpectClose(b.p_value[s], a.p_value[s], where + " p");
          ExpectClose(b.gg_p[s], a.gg_p[s], where + " G-G p");
        }
      }
      for (const auto& row : r_rows) {
        if (row.at("study") != study.name || row.at("source") == "Mean") continue;
        CsvRow shifted_row = row;
        shifted_row["study"] = name;
        reference::CheckSourceRow(*shifted, shifted_row, kAgainstR);
      }
    }
  }
}

namespace {

// The data file's text with every value times 10^power, written with all
// its digits.
std::string Magnified(const std::string& data, int power) {
  std::stringstream in(data);
  std::string text;
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    if (!IsDataLine(line) || header) {
      header = header && !IsDataLine(line);
      text += line + "\n";
      continue;
    }
    std::stringstream words(line);
    for (std::string word; words >> word;) {
      char value[64];
      std::snprintf(value, sizeof value, " %.17g",
                    static_cast<double>(std::stod(word) * std::pow(10.0L, power)));
      text += value;
    }
    text += "\n";
  }
  return text;
}

void ExpectSame(double actual, double expected, const std::string& what) {
  EXPECT_LE(std::fabs(actual - expected), 1e-9 * std::fabs(expected) + 1e-300)
      << what << ": " << actual << " vs " << expected;
}

}  // namespace

// Values anywhere from just above the smallest normal double to 1E150: F,
// p and epsilon are those of the study as it stands (their squares would
// have underflowed or overflowed), and so are the mean squares, times
// 10^(2 power), wherever a double can hold them.
TEST(MagnitudeStudies, FPAndEpsilonDoNotDependOnTheScaleOfTheData) {
  ScratchDir plain_dir, scaled_dir;
  std::filesystem::create_directories(scaled_dir / "studies");
  const std::string studies = scaled_dir / "studies";
  for (const Study& study : {Study{"reference", "mixed"}, Study{"reference", "within"},
                             Study{"random", "r004"}, Study{"random", "r010"}}) {
    const std::string folder = kTestData + "/" + study.folder;
    reference::StudyRuns plain_runs(plain_dir, folder);
    const BackupContents* plain = plain_runs.Of(study.name);
    ASSERT_NE(plain, nullptr) << study.name;
    const std::string data = ReadFile(folder + "/" + study.name + ".RPT");
    for (int power : {-306, -300, -200, -100, -50, 50, 100, 150}) {
      const std::string name = study.name + "_e" + std::to_string(power + 400);
      WriteFile(studies + "/" + name + ".RPT", Magnified(data, power));
      std::filesystem::copy_file(folder + "/" + study.name + ".LGF", studies + "/" + name + ".LGF");
      ScratchDir run_dir;
      reference::StudyRuns scaled_runs(run_dir, studies);
      const BackupContents* scaled = scaled_runs.Of(name);
      ASSERT_NE(scaled, nullptr) << name;
      for (size_t d = 0; d < plain->dv.size(); ++d) {
        const BackupDV& a = plain->dv[d];
        const BackupDV& b = scaled->dv[d];
        for (size_t s = 0; s < a.p_value.size(); ++s) {
          const std::string where =
              name + " DV " + std::to_string(d + 1) + " source " + std::to_string(s + 1);
          ExpectSame(b.p_value[s], a.p_value[s], where + " p");
          ExpectSame(b.gg_p[s], a.gg_p[s], where + " G-G p");
          ExpectSame(b.gg_epsilon[s], a.gg_epsilon[s], where + " epsilon");
        }
        if (std::abs(power) > 140) continue;
        for (size_t t = 0; t < a.mean_square.size(); ++t) {
          ExpectSame(b.mean_square[t],
                     static_cast<double>(a.mean_square[t] * std::pow(10.0L, 2 * power)),
                     name + " MS " + std::to_string(t + 1));
        }
      }
    }
  }
}

}  // namespace anova
