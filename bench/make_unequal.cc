// Writes a large study with unequal groups for timing trisk: one
// between-subjects factor of G levels, a within-subjects factor of 3 levels,
// 2 DVs, N subjects in all, group by group, with a "* Group sizes:" block.
// The groups' sizes cycle through the weights 3, 4 and 5 (so they differ),
// and the file's size depends on N, hardly on G. The output depends only on
// the arguments.
//
//   make_unequal GROUPS SUBJECTS BASE     writes BASE.RPT and BASE.LGF
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: make_unequal GROUPS SUBJECTS BASE\n", stderr);
    return 1;
  }
  const long groups = std::strtol(argv[1], nullptr, 10);
  const long subjects = std::strtol(argv[2], nullptr, 10);
  const std::string base = argv[3];
  constexpr int kBlocks = 3, kDVs = 2;
  // The engine's limit on a factor's levels and on the number of groups.
  if (groups < 2 || groups > 32767 || subjects < 2 * groups) {
    std::fputs("make_unequal: need 2 <= GROUPS <= 32767 and SUBJECTS >= 2 * GROUPS\n", stderr);
    return 1;
  }
  // Sizes in proportion to the weights, at least 2 each; the last group
  // takes what rounding leaves.
  std::vector<long> sizes(static_cast<size_t>(groups));
  long weight_sum = 0;
  for (long k = 0; k < groups; ++k) weight_sum += 3 + k % 3;
  long given = 0;
  for (long k = 0; k + 1 < groups; ++k) {
    sizes[static_cast<size_t>(k)] = std::max(2L, subjects * (3 + k % 3) / weight_sum);
    given += sizes[static_cast<size_t>(k)];
  }
  sizes.back() = subjects - given;
  if (sizes.back() < 2) {
    std::fputs("make_unequal: too few subjects for the groups\n", stderr);
    return 1;
  }

  std::FILE* log = std::fopen((base + ".LGF").c_str(), "wb");
  std::FILE* data = std::fopen((base + ".RPT").c_str(), "wb");
  if (log == nullptr || data == nullptr) {
    std::perror("make_unequal");
    return 1;
  }
  std::fprintf(log,
               "* Timing study with unequal groups\r\nData File:\r\n1 Between Ss Factor(s)\r\n"
               "Group %ld\r\nBy-Group: 0\r\n1 Within Ss Factor(s)\r\nBlock %d\r\nDVs\r\nRT\r\n"
               "Errors\r\nANOVA:\r\n1 Between Ss Factor(s)\r\nGroup %ld\r\n"
               "1 Within Ss Factor(s)\r\nBlock %d\r\n",
               groups, kBlocks, groups, kBlocks);
  std::fclose(log);
  std::fprintf(data, "* Timing study: %ld subjects in %ld unequal groups\r\n* Group sizes:\r\n",
               subjects, groups);
  for (long size : sizes) std::fprintf(data, "* %ld\r\n", size);
  std::fprintf(data, " %ld %d %d\r\n", groups, kBlocks, kDVs);
  std::mt19937_64 random(20261216);
  std::normal_distribution<double> noise(0.0, 1.0);
  long s = 0;
  for (long k = 0; k < groups; ++k) {
    for (long i = 0; i < sizes[static_cast<size_t>(k)]; ++i) {
      ++s;
      std::fprintf(data, "S%ld\r\n", s);
      const double subject_rt = 500 + 60 * noise(random);
      const double subject_errors = 5 + 1.5 * noise(random);
      for (int b = 0; b < kBlocks; ++b) {
        const double rt = subject_rt + 10 * (k % 5) + 8 * b + 25 * noise(random);
        const double errors = subject_errors - 0.2 * b + noise(random);
        std::fprintf(data, " %.2f %.3f\r\n", rt, errors);
      }
    }
  }
  std::fclose(data);
  return 0;
}
