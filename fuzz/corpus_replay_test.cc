// Replays every committed fuzz input (seeds and findings) through its
// harness, so that each stays harmless; run under the sanitizers in CI.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/harnesses.h"

namespace anova {

namespace {

int Replay(const std::string& folder, int (*harness)(const uint8_t*, size_t)) {
  int count = 0;
  const std::filesystem::path dir = std::filesystem::path(FUZZ_CORPUS) / folder;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    harness(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++count;
  }
  return count;
}

}  // namespace

TEST(FuzzCorpus, LogReader) { EXPECT_GT(Replay("log_reader", FuzzLogReader), 0); }
TEST(FuzzCorpus, DataReader) { EXPECT_GT(Replay("data_reader", FuzzDataReader), 0); }
TEST(FuzzCorpus, DataPass) { EXPECT_GT(Replay("data_pass", FuzzDataPass), 0); }
TEST(FuzzCorpus, BackupReader) { EXPECT_GT(Replay("backup_reader", FuzzBackupReader), 0); }

}  // namespace anova
