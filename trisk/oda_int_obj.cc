// The driver's integer table.
#include "trisk/oda_int_obj.h"

#include <new>

#include "base/bounded_array.h"
#include "base/halting.h"

namespace anova {

void ODAIntObj::CheckCount(int64_t n) {
  if (n < 0) HaltWithCode1("Sought to create ODAIntObj with fewer than zero elements.");
  CheckIntArRequest(n);
}

ODAIntObj::ODAIntObj(int64_t n) {
  CheckCount(n);
  try {
    // CheckCount must run first: cast to size_t, an n of -1 would turn huge and assign would throw
    // std::length_error, which the handler below doesn't catch.
    entries_.assign(static_cast<size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    HaltWithCode1("not enough RAM available.");
  }
}

}  // namespace anova
