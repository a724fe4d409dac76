// The driver's integer table.
#include "driver/oda_int_obj.h"

#include "support/halting.h"

// Sizes and clears the 1-based table; a negative count halts before the allocator is asked for
// anything.
void ODAIntObj::Create(int64_t n) {
  if (n < 0) HaltWithCode1("Sought to create ODAIntObj with fewer than zero elements.");
  if (!IntArAlloc(entries_, n)) HaltWithCode1("not enough RAM available.");
}

void ODAIntObj::Zero() {
  for (int32_t i = 1; i <= entries_.size(); ++i) entries_[i] = 0;
}
