// Writes a large study for timing the engine: one between-subjects factor of
// 3 levels, within-subjects factors of 4 and 3 levels, 2 DVs, N subjects in
// cyclic group order, values with subject and condition effects. The output
// depends only on the arguments.
//
//   make_study SUBJECTS BASE [--grouped]     writes BASE.RPT and BASE.LGF
//
// --grouped stores the same subjects group by group (subject s of the
// cyclic order is subject s / 3 of group s mod 3), with a "* Group sizes:"
// block and "By-Group:" giving the group size, so that one file serves the
// ordinary analysis and the one for unequal groups ("-UNEQUAL").
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const bool grouped = argc == 4 && std::string(argv[3]) == "--grouped";
  if (argc != 3 && !grouped) {
    std::fputs("usage: make_study SUBJECTS BASE [--grouped]\n", stderr);
    return 1;
  }
  const long subjects = std::strtol(argv[1], nullptr, 10);
  const std::string base = argv[2];
  constexpr int kGroups = 3, kA = 4, kB = 3, kDVs = 2;
  if (subjects < kGroups || subjects % kGroups != 0) {
    std::fputs("make_study: SUBJECTS must be a positive multiple of 3\n", stderr);
    return 1;
  }
  std::FILE* log = std::fopen((base + ".LGF").c_str(), "wb");
  std::FILE* data = std::fopen((base + ".RPT").c_str(), "wb");
  if (log == nullptr || data == nullptr) {
    std::perror("make_study");
    return 1;
  }
  const long per_group = subjects / kGroups;
  std::fprintf(log,
               "* Timing study\r\nData File:\r\n1 Between Ss Factor(s)\r\nGroup 3\r\n"
               "By-Group: %ld\r\n2 Within Ss Factor(s)\r\nAngle 4\r\nBlock 3\r\nDVs\r\nRT\r\n"
               "Errors\r\nANOVA:\r\n",
               grouped ? per_group : 0L);
  std::fclose(log);
  std::fprintf(data, "* Timing study: %ld subjects\r\n", subjects);
  if (grouped) {
    std::fprintf(data, "* Group sizes:\r\n* %ld\r\n* %ld\r\n* %ld\r\n", per_group, per_group,
                 per_group);
  }
  std::fprintf(data, " %d %d %d\r\n", kGroups, kA * kB, kDVs);
  // Each subject's lines, in the cyclic order; grouped, each group's lines
  // are gathered in its own buffer and written after the whole draw (the
  // buffers hold the file's text once, which a timing study can afford).
  std::vector<std::string> group_text(grouped ? kGroups : 0);
  std::mt19937_64 random(20261216);
  std::normal_distribution<double> noise(0.0, 1.0);
  char line[64];
  for (long s = 0; s < subjects; ++s) {
    const int group = static_cast<int>(s % kGroups);
    const double subject_rt = 500 + 60 * noise(random);
    const double subject_errors = 5 + 1.5 * noise(random);
    for (int a = 0; a < kA; ++a) {
      for (int b = 0; b < kB; ++b) {
        const double rt = subject_rt + 15 * a + 8 * b * group + 25 * noise(random);
        const double errors = subject_errors + 0.4 * a - 0.2 * b + noise(random);
        std::snprintf(line, sizeof line, " %.2f %.3f\r\n", rt, errors);
        if (grouped) {
          group_text[static_cast<size_t>(group)] += line;
        } else {
          std::fputs(line, data);
        }
      }
    }
  }
  for (const std::string& text : group_text) std::fwrite(text.data(), 1, text.size(), data);
  std::fclose(data);
  return 0;
}
