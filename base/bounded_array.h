// Bounded 1-based arrays: every variable-sized table of both programs is one
// of these, created through an allocator of the family below that refuses a
// request above its fixed element limit with the family's halting message.
#ifndef BASE_BOUNDED_ARRAY_H_
#define BASE_BOUNDED_ARRAY_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace anova {

// A block of n + 1 elements; elements 1..n are used, element 0 exists and is
// never used. Elements start value-initialised (zero, empty).
template <class T>
class BoundedArray {
 public:
  BoundedArray() = default;
  int32_t size() const { return n_; }
  T& operator[](int32_t i) { return data_[static_cast<size_t>(i)]; }
  const T& operator[](int32_t i) const { return data_[static_cast<size_t>(i)]; }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  bool empty() const { return data_ == nullptr; }

  // Replaces the block by one of n + 1 value-initialised elements; false when
  // memory is exhausted (the old block is then released).
  bool Obtain(int32_t n) {
    data_.reset();
    n_ = 0;
    try {
      data_ = std::make_unique<T[]>(static_cast<size_t>(n) + 1);
    } catch (const std::bad_alloc&) {
      return false;
    }
    n_ = n;
    return true;
  }
  void Release() {
    data_.reset();
    n_ = 0;
  }

 private:
  std::unique_ptr<T[]> data_;
  int32_t n_ = 0;
};

// A string of at most 80 characters: a longer text keeps its first 80.
class Str80 {
 public:
  static constexpr size_t kMaxLength = 80;
  Str80() = default;
  Str80(std::string_view text)
      : text_(text.substr(0, kMaxLength)) {}                         // NOLINT: implicit on purpose
  Str80(const std::string& text) : Str80(std::string_view(text)) {}  // NOLINT
  Str80(const char* text) : Str80(std::string_view(text)) {}         // NOLINT
  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }  // NOLINT

 private:
  std::string text_;
};

using IntArray = BoundedArray<int32_t>;
using RealArray = BoundedArray<double>;
using BoolArray = BoundedArray<bool>;
using Str80Array = BoundedArray<Str80>;
template <class T>
using PtrArray = BoundedArray<T>;  // an array of owned sub-arrays or records

// Largest element counts accepted; a request equal to the limit is accepted.
constexpr int64_t kIntArLimit = 1000000000;
constexpr int64_t kSmallArLimit = 322000;  // every other member of the family

// Each allocator throws the halting Fatal when n is above its limit (or
// negative) and returns false when memory is exhausted.
bool IntArAlloc(IntArray& array, int64_t n);
bool RealArAlloc(RealArray& array, int64_t n);
bool BoolArAlloc(BoolArray& array, int64_t n);
bool Str80ArAlloc(Str80Array& array, int64_t n);

// Shared limit check for PtrArAlloc, kept out of the template.
void CheckPtrArRequest(int64_t n);

// The limit checks of IntArAlloc and RealArAlloc alone, with their halting
// messages, for tables that keep their elements in other storage.
void CheckIntArRequest(int64_t n);
void CheckRealArRequest(int64_t n);

template <class T>
bool PtrArAlloc(PtrArray<T>& array, int64_t n) {
  CheckPtrArRequest(n);
  return array.Obtain(static_cast<int32_t>(n));
}

}  // namespace anova

#endif  // BASE_BOUNDED_ARRAY_H_
