// ODAIntObj: the driver's 1-based integer table with its count, used for
// group sizes, translation codes and per-factor scratch levels. Created
// through the bounded integer allocator, so an oversized request stops with
// the family's halting message.
#ifndef DRIVER_ODA_INT_OBJ_H_
#define DRIVER_ODA_INT_OBJ_H_

#include <cstdint>

#include "support/bounded_array.h"

class ODAIntObj {
 public:
  // n entries, all 0. A negative n halts with "Sought to create ODAIntObj
  // with fewer than zero elements."; exhausted memory with "not enough RAM
  // available.".
  void Create(int64_t n);
  void Zero();
  void Free() { ArrayFree(entries_, entries_.size()); }

  bool Exists() const { return !entries_.empty(); }
  int32_t Count() const { return entries_.size(); }
  int32_t& operator[](int32_t i) { return entries_[i]; }
  int32_t operator[](int32_t i) const { return entries_[i]; }

 private:
  IntArray entries_;
};

#endif  // DRIVER_ODA_INT_OBJ_H_
