// Fuzz targets for the readers of outside input: the log-file reader, the
// data-file reader that both programs share, the whole analysis behind it,
// and the backup-file reader. Each takes arbitrary bytes and must end with a result or a Fatal,
// never a crash, a hang or undefined behaviour. The same functions serve
// libFuzzer and the corpus replay that runs in CI.
#ifndef FUZZ_HARNESSES_H_
#define FUZZ_HARNESSES_H_

#include <cstddef>
#include <cstdint>

namespace anova {

int FuzzLogReader(const uint8_t* data, size_t size);
// The first byte chooses the reader's rules and whether labels are kept;
// the rest is a data file, read to its end.
int FuzzDataReader(const uint8_t* data, size_t size);
// The input is a log file, a NUL byte, then a data file.
int FuzzDataPass(const uint8_t* data, size_t size);
int FuzzBackupReader(const uint8_t* data, size_t size);

}  // namespace anova

#endif  // FUZZ_HARNESSES_H_
