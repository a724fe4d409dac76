// libFuzzer entry point; FUZZ_TARGET names the harness this binary drives.
#include "fuzz/harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return anova::FUZZ_TARGET(data, size);
}
