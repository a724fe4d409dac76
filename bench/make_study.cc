// Writes a large study for timing the engine: one between-subjects factor of
// 3 levels, within-subjects factors of 4 and 3 levels, 2 DVs, N subjects in
// cyclic group order, values with subject and condition effects. The output
// depends only on the arguments.
//
//   make_study SUBJECTS BASE     writes BASE.RPT and BASE.LGF
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_study SUBJECTS BASE\n", stderr);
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
  std::fputs(
      "* Timing study\r\nData File:\r\n1 Between Ss Factor(s)\r\nGroup 3\r\nBy-Group: 0\r\n"
      "2 Within Ss Factor(s)\r\nAngle 4\r\nBlock 3\r\nDVs\r\nRT\r\nErrors\r\nANOVA:\r\n",
      log);
  std::fclose(log);
  std::fprintf(data, "* Timing study: %ld subjects\r\n %d %d %d\r\n", subjects, kGroups, kA * kB,
               kDVs);
  std::mt19937_64 random(20261216);
  std::normal_distribution<double> noise(0.0, 1.0);
  for (long s = 0; s < subjects; ++s) {
    const int group = static_cast<int>(s % kGroups);
    const double subject_rt = 500 + 60 * noise(random);
    const double subject_errors = 5 + 1.5 * noise(random);
    for (int a = 0; a < kA; ++a) {
      for (int b = 0; b < kB; ++b) {
        const double rt = subject_rt + 15 * a + 8 * b * group + 25 * noise(random);
        const double errors = subject_errors + 0.4 * a - 0.2 * b + noise(random);
        std::fprintf(data, " %.2f %.3f\r\n", rt, errors);
      }
    }
  }
  std::fclose(data);
  return 0;
}
