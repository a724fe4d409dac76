// The floor for reading a study: reads a data file through a 64 KiB buffer
// and converts every number on its data lines (lines that begin with a
// blank) with std::from_chars, and does nothing else. bench/run.sh sets
// anvel's time beside this one.
//
// With --short, numbers go first through the same exact short-decimal
// conversion that anvel's reader uses (from_chars takes the rest), so that
// anvel's time can also be set beside the floor of its own conversion.
//
// With --csv, the file is a CSV study (bench/make_csv_study): its header row
// is skipped and every field of the other rows that is a number is
// converted with std::from_chars (fields split at commas, no quotes), the
// floor for "anvel --csv".
//
//   baseline [--short | --csv] FILE
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/text_utils.h"

using anova::ParseShortDecimal;

int main(int argc, char** argv) {
  const bool short_path = argc == 3 && std::strcmp(argv[1], "--short") == 0;
  const bool csv = argc == 3 && std::strcmp(argv[1], "--csv") == 0;
  if (argc != 2 && !short_path && !csv) {
    std::fputs("usage: baseline [--short | --csv] FILE\n", stderr);
    return 1;
  }
  std::FILE* file = std::fopen(argv[argc - 1], "rb");
  if (file == nullptr) {
    std::perror("baseline");
    return 1;
  }
  std::vector<char> buffer(1 << 16);
  size_t kept = 0;  // bytes of an unfinished line carried to the next read
  double sum = 0;
  long count = 0;
  bool header_done = false;
  for (;;) {
    size_t got = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file);
    size_t end = kept + got;
    if (end == 0) break;
    size_t line_start = 0;
    for (;;) {
      size_t line_end = line_start;
      while (line_end < end && buffer[line_end] != '\n') ++line_end;
      if (line_end == end && got != 0) break;  // incomplete line: read more
      const char* p = buffer.data() + line_start;
      const char* stop = buffer.data() + line_end;
      if (csv) {
        if (!header_done) {
          header_done = true;
        } else {
          if (p < stop && stop[-1] == '\r') --stop;
          for (;;) {
            const char* comma = std::find(p, stop, ',');
            double value = 0;
            auto result = std::from_chars(p, comma, value);
            if (result.ec == std::errc() && result.ptr == comma) {
              sum += value;
              ++count;
            }
            if (comma == stop) break;
            p = comma + 1;
          }
        }
      } else if (p < stop && *p == ' ') {
        if (!header_done) {
          header_done = true;  // the header's three counts are not data
        } else {
          while (p < stop) {
            while (p < stop && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
            if (p >= stop) break;
            double value = 0;
            if (short_path) {
              const char* end = ParseShortDecimal(p, stop, value);
              if (end != nullptr && (end == stop || *end == ' ' || *end == '\t' || *end == '\r')) {
                sum += value;
                ++count;
                p = end;
                continue;
              }
            }
            auto result = std::from_chars(p, stop, value);
            if (result.ec != std::errc()) return 2;
            sum += value;
            ++count;
            p = result.ptr;
          }
        }
      }
      line_start = line_end + 1;
      if (line_end >= end) break;
    }
    kept = line_start < end ? end - line_start : 0;
    if (kept > 0)
      std::copy(buffer.begin() + static_cast<long>(line_start),
                buffer.begin() + static_cast<long>(end), buffer.begin());
    if (got == 0) break;
  }
  std::fclose(file);
  std::printf("%ld numbers, sum %.6g\n", count, sum);
  return 0;
}
