// ODAIntObj: the driver's 1-based integer table with its count, used for
// group sizes, translation codes and degrees of freedom. A table is made
// whole by its constructor; an oversized request stops with the bounded
// integer allocator's halting message, as every table of both programs does.
#ifndef TRISK_ODA_INT_OBJ_H_
#define TRISK_ODA_INT_OBJ_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace anova {

class ODAIntObj {
 public:
  // No entries.
  ODAIntObj() = default;
  // n entries, all 0. A negative n halts with "Sought to create ODAIntObj
  // with fewer than zero elements."; more than the integer allocator's
  // limit with its "Structure too big" lines; exhausted memory with "not
  // enough RAM available.".
  explicit ODAIntObj(int64_t n);
  // Halts as the constructor would for a count outside the limits.
  static void CheckCount(int64_t n);

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  // Entry i, 1 to Count().
  int32_t& operator[](int32_t i) { return entries_[static_cast<size_t>(i - 1)]; }
  int32_t operator[](int32_t i) const { return entries_[static_cast<size_t>(i - 1)]; }

 private:
  std::vector<int32_t> entries_;
};

}  // namespace anova

#endif  // TRISK_ODA_INT_OBJ_H_
