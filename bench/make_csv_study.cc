// Writes the subjects of make_study as a long-format CSV study for timing
// "anvel --csv": the same generator, seed and printed values, so that its
// analysis is that of make_study's .RPT file of the same size.
//
//   make_csv_study SUBJECTS BASE [ROWS] [--shuffle]     writes BASE.csv
//
// Columns subject,group,angle,block,rt,errors, levels numbered from 1 (the
// group of subject s, numbered from 0, is s mod 3, as in make_study's cyclic
// order). Each cell gets ROWS rows (default 1), subject by subject; with
// --shuffle all rows are written in a fixed random order.
//
// With ROWS > 1 a cell's rows hold its .RPT value plus decimal steps that
// cancel (k * 0.25 for k = -(ROWS-1)/2 .. (ROWS-1)/2, odd k for even ROWS).
// A mean of doubles is not a mean of decimals, though: anvel sums a cell's
// rows from zero in the order read and divides by their count, and for
// some cells that misses the .RPT value by an ulp. Such a cell gets the
// value repeated instead, or its last row written as the shortest decimal
// of a double chosen to land the mean on the value. No sum can land on it
// when the doubles near ROWS times the value lie more than ROWS ulps of the
// value apart: with 5 rows about one value in seven, then the mean comes an
// ulp away; with a power of two never. Every cell's mean is checked, as
// anvel reads the texts, before it is written, and the counts are printed.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/text_utils.h"

using anova::StrToReal;

namespace {

constexpr int kGroups = 3, kA = 4, kB = 3, kCells = kA * kB;
constexpr int kRtPlaces = 2, kErrorsPlaces = 3;  // make_study's " %.2f %.3f"
// The step between a cell's rows, in units of the last decimal place.
constexpr int64_t kRtStep = 25, kErrorsStep = 250;
// Doubles tried on either side of the first sum when looking for one whose
// quotient is the .RPT value: it lies within a few ulps.
constexpr int kSumSearch = 64;

// The draw of make_study, subject by subject and in the same order.
class TimingSubjects {
 public:
  // Each cell's RT and Errors (Angle slower, Block faster) as drawn.
  void Next(long s, double rt[kCells], double errors[kCells]) {
    const int group = static_cast<int>(s % kGroups);
    const double subject_rt = 500 + 60 * noise_(random_);
    const double subject_errors = 5 + 1.5 * noise_(random_);
    for (int a = 0; a < kA; ++a) {
      for (int b = 0; b < kB; ++b) {
        rt[a * kB + b] = subject_rt + 15 * a + 8 * b * group + 25 * noise_(random_);
        errors[a * kB + b] = subject_errors + 0.4 * a - 0.2 * b + noise_(random_);
      }
    }
  }

 private:
  std::mt19937_64 random_{20261216};
  std::normal_distribution<double> noise_{0.0, 1.0};
};

// A drawn value as make_study prints it.
struct Printed {
  Printed(double value, int places) { std::snprintf(text, sizeof text, "%.*f", places, value); }
  char text[400];
};

double Read(const std::string& text) {
  const std::optional<double> value = StrToReal(text);
  if (!value) {
    std::fprintf(stderr, "make_csv_study: \"%s\" does not read as a number\n", text.c_str());
    std::exit(2);
  }
  return *value;
}

// "-12.345" as -12345, in units of its last place.
int64_t Units(const char* text) {
  const bool negative = *text == '-';
  if (negative) ++text;
  int64_t units = 0;
  for (; *text != '\0'; ++text) {
    if (*text != '.') units = units * 10 + (*text - '0');
  }
  return negative ? -units : units;
}

std::string FromUnits(int64_t units, int places) {
  int64_t scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  const int64_t whole = std::llabs(units) / scale, fraction = std::llabs(units) % scale;
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld.%0*lld", units < 0 ? "-" : "",
                static_cast<long long>(whole), places, static_cast<long long>(fraction));
  return text;
}

// The mean anvel forms of a cell's rows: their values summed from zero in
// the order written, divided by their count.
double MeanAsRead(const std::vector<std::string>& texts) {
  double sum = 0;
  for (const std::string& text : texts) sum += Read(text);
  return sum / static_cast<double>(texts.size());
}

struct Counts {
  int64_t cells = 0;
  int64_t last_row_chosen = 0;
  int64_t off_by_an_ulp = 0;
};

bool WithinAnUlp(double a, double b) {
  return a == b || std::nextafter(a, INFINITY) == b || std::nextafter(a, -INFINITY) == b;
}

// Rewrites the last of `texts` as the shortest decimal of a double that
// brings the mean as read to `value` (within an ulp unless `exact`);
// false, with `texts` unchanged, when none is found near the sum.
bool ChooseLastRow(std::vector<std::string>& texts, double value, bool exact) {
  const int rows = static_cast<int>(texts.size());
  double before = 0;  // the sum of all rows but the last
  for (int j = 0; j + 1 < rows; ++j) before += Read(texts[static_cast<size_t>(j)]);
  const std::string last_text = texts.back();
  double up = before + Read(last_text), down = up;
  for (int i = 0; i < kSumSearch; ++i) {
    up = std::nextafter(up, INFINITY);
    down = std::nextafter(down, -INFINITY);
    for (const double sum : {up, down}) {
      const double mean = sum / rows;
      if (exact ? mean != value : !WithinAnUlp(mean, value)) continue;
      const double last = sum - before;
      if (before + last != sum) continue;
      char chosen[64];
      const auto result =
          std::to_chars(chosen, chosen + sizeof chosen, last, std::chars_format::fixed);
      texts.back().assign(chosen, result.ptr);
      if (Read(texts.back()) == last && MeanAsRead(texts) == mean) return true;
    }
  }
  texts.back() = last_text;
  return false;
}

// Whether some double divided by `rows` gives `value`: the doubles near
// rows * value may lie more than `rows` ulps of `value` apart.
bool SomeSumGives(double value, int rows) {
  double up = value * rows, down = up;
  for (int i = 0; i <= rows; ++i) {
    if (up / rows == value || down / rows == value) return true;
    up = std::nextafter(up, INFINITY);
    down = std::nextafter(down, -INFINITY);
  }
  return false;
}

// The texts of a cell's `rows` rows, in the order written, whose mean as
// anvel reads it is the value of `text`: the value plus steps that cancel,
// else the value repeated (near zero the steps' partial sums are too coarse),
// each as written or with its last row chosen. When no double sum gives
// the value (the doubles near `rows` times the value lie more than `rows`
// ulps of the value apart, as they do for about one value in seven with 5
// rows, never with a power of two), the mean comes an ulp away.
void CellTexts(const char* text, int places, int64_t step, int rows,
               std::vector<std::string>& texts, Counts& counts) {
  ++counts.cells;
  const double value = Read(text);
  const int64_t units = Units(text);
  std::vector<std::string> stepped, repeated(static_cast<size_t>(rows), text);
  for (int j = 0; j < rows; ++j) {
    const int k = rows % 2 == 1 ? j - (rows - 1) / 2 : 2 * j - (rows - 1);
    stepped.push_back(FromUnits(units + k * step, places));
  }
  for (std::vector<std::string>* candidate : {&stepped, &repeated}) {
    texts = *candidate;
    if (MeanAsRead(texts) == value) return;
  }
  for (std::vector<std::string>* candidate : {&stepped, &repeated}) {
    texts = *candidate;
    if (SomeSumGives(value, rows) && ChooseLastRow(texts, value, true)) {
      ++counts.last_row_chosen;
      return;
    }
  }
  ++counts.off_by_an_ulp;
  for (std::vector<std::string>* candidate : {&stepped, &repeated}) {
    texts = *candidate;
    if (WithinAnUlp(MeanAsRead(texts), value)) return;
  }
  for (std::vector<std::string>* candidate : {&stepped, &repeated}) {
    texts = *candidate;
    if (ChooseLastRow(texts, value, false)) return;
  }
  std::fprintf(stderr, "make_csv_study: no rows found whose mean is within an ulp of %s\n", text);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  bool shuffle = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--shuffle") == 0) {
      shuffle = true;
    } else {
      args.emplace_back(argv[i]);
    }
  }
  if (args.size() != 2 && args.size() != 3) {
    std::fputs("usage: make_csv_study SUBJECTS BASE [ROWS] [--shuffle]\n", stderr);
    return 1;
  }
  const long subjects = std::strtol(args[0].c_str(), nullptr, 10);
  const int rows = args.size() == 3 ? std::atoi(args[2].c_str()) : 1;
  if (subjects < kGroups || subjects % kGroups != 0 ||
      subjects > static_cast<long>(UINT32_MAX / kCells)) {
    std::fputs("make_csv_study: SUBJECTS must be a positive multiple of 3\n", stderr);
    return 1;
  }
  if (rows < 1 || rows > 255) {
    std::fputs("make_csv_study: ROWS must be 1 to 255\n", stderr);
    return 1;
  }
  std::FILE* csv = std::fopen((args[1] + ".csv").c_str(), "wb");
  if (csv == nullptr) {
    std::perror("make_csv_study");
    return 1;
  }
  static char out_buffer[1 << 20];
  std::setvbuf(csv, out_buffer, _IOFBF, sizeof out_buffer);
  std::fputs("subject,group,angle,block,rt,errors\n", csv);

  TimingSubjects draw;
  double rt[kCells], errors[kCells];
  std::vector<std::string> rt_texts, errors_texts;
  Counts rt_counts, errors_counts;
  auto cell_texts = [&](double value_rt, double value_errors) {
    CellTexts(Printed(value_rt, kRtPlaces).text, kRtPlaces, kRtStep, rows, rt_texts, rt_counts);
    CellTexts(Printed(value_errors, kErrorsPlaces).text, kErrorsPlaces, kErrorsStep, rows,
              errors_texts, errors_counts);
  };
  auto write_row = [&](long s, int cell, size_t j) {
    std::fprintf(csv, "%ld,%ld,%d,%d,%s,%s\n", s + 1, s % kGroups + 1, cell / kB + 1, cell % kB + 1,
                 rt_texts[j].c_str(), errors_texts[j].c_str());
  };
  if (!shuffle) {
    for (long s = 0; s < subjects; ++s) {
      draw.Next(s, rt, errors);
      for (int cell = 0; cell < kCells; ++cell) {
        cell_texts(rt[cell], errors[cell]);
        for (size_t j = 0; j < static_cast<size_t>(rows); ++j) write_row(s, cell, j);
      }
    }
  } else {
    // Every cell's values, and one entry per row naming its cell
    // (subject * kCells + cell); the shuffle moves the entries. A cell's
    // j-th row in the file gets its j-th text, so each cell's rows keep the
    // order whose mean was checked.
    std::vector<double> rt_all(static_cast<size_t>(subjects) * kCells);
    std::vector<double> errors_all(rt_all.size());
    for (long s = 0; s < subjects; ++s) {
      draw.Next(s, rt_all.data() + s * kCells, errors_all.data() + s * kCells);
    }
    std::vector<uint32_t> order(rt_all.size() * static_cast<size_t>(rows));
    for (size_t i = 0; i < order.size(); ++i) {
      order[i] = static_cast<uint32_t>(i / static_cast<size_t>(rows));
    }
    std::shuffle(order.begin(), order.end(), std::mt19937_64(20261217));
    std::vector<uint8_t> written(rt_all.size(), 0);
    for (const uint32_t at : order) {
      cell_texts(rt_all[at], errors_all[at]);
      write_row(static_cast<long>(at / kCells), static_cast<int>(at % kCells), written[at]++);
    }
  }
  if (std::fclose(csv) != 0) {
    std::perror("make_csv_study");
    return 1;
  }
  if (rows > 1) {
    // In a shuffled file each cell is worked out once per row.
    const int64_t per_cell = shuffle ? rows : 1;
    for (const auto& [name, counts] :
         {std::pair{"RT", rt_counts}, std::pair{"Errors", errors_counts}}) {
      std::printf("%s: %lld cells, last row chosen in %lld, mean an ulp off in %lld\n", name,
                  static_cast<long long>(counts.cells / per_cell),
                  static_cast<long long>(counts.last_row_chosen / per_cell),
                  static_cast<long long>(counts.off_by_an_ulp / per_cell));
    }
  }
  return 0;
}
