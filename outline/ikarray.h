// The calling convention of the IK routines (names ending in an underscore):
// scalars by reference, arrays through a checked view indexed from 1, status
// through the last argument. The view never forms a pointer before its array.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

[[noreturn, gnu::cold]] void ik_index_fault(int64_t index, int64_t size);

template <class T>
class IkArray {
 public:
  IkArray() = default;
  IkArray(T* data, int64_t size) : data_(size > 0 ? data : nullptr), size_(data && size > 0 ? size : 0) {}
  template <class U>
  IkArray(std::vector<U>& v) : IkArray(v.data(), int64_t(v.size())) {}
  template <class U>
  IkArray(const std::vector<U>& v) : IkArray(v.data(), int64_t(v.size())) {}
  // A read-only view of a writable one.
  template <class U>
  IkArray(const IkArray<U>& o) : data_(o.data()), size_(o.size()) {}

  // Element i, 1 <= i <= size(); anything else is a programming error.
  // Always inlined: the outline library compiles in large unity batches,
  // where GCC stops inlining once a batch has grown by its unit limit and
  // the calls left out of line are as often as not the hot ones (the
  // segment loader's). Inlined, the check is two compares and a branch to
  // the fault.
  [[gnu::always_inline]] T& operator[](int64_t i) const {
    if (i < 1 || i > size_) ik_index_fault(i, size_);
    return data_[i - 1];
  }
  // Elements first..last (first <= last), both ends checked as operator[]
  // checks one: a pointer to element first, through which a loop reads or
  // writes the run (element first + j at entry j).
  [[gnu::always_inline]] T* range(int64_t first, int64_t last) const {
    if (first < 1 || first > last) ik_index_fault(first, size_);
    if (last > size_) ik_index_fault(last, size_);
    return data_ + (first - 1);
  }
  T* data() const { return data_; }
  int64_t size() const { return size_; }
  // The view whose element 1 is this view's element `first`.
  IkArray tail(int64_t first) const {
    if (first < 1 || first > size_ + 1) ik_index_fault(first, size_);
    return IkArray(data_ + (first - 1), size_ - (first - 1));
  }

 private:
  T* data_ = nullptr;
  int64_t size_ = 0;
};

// Rounding half away from zero, the rule of every conversion to integers in
// the outline layer: add 0.5 to a non-negative value, subtract it from a
// negative one, truncate toward zero.
// The truncation goes through a 64-bit integer below 2^52 (where a double
// may have a fraction; from there on every double is whole), toward zero
// on the magnitude so that a negative value rounding to zero gives -0 as
// std::trunc does: the same value, bit for bit, for every double.
inline double ik_round(double v) {
  constexpr double kWhole = 4503599627370496.0;  // 2^52
  if (v >= 0) {
    const double up = v + 0.5;
    return up < kWhole ? double(int64_t(up)) : up;
  }
  const double down = v - 0.5;
  return down > -kWhole ? -double(int64_t(-down)) : down;
}

// Float to integer for values that come from data: NaN gives 0, values
// beyond the target's range give its limit.
template <class I>
I ik_saturate(double v) {
  if (std::isnan(v)) return 0;
  if (v <= double(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
  if (v >= double(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
  return I(v);
}
template <class I>
I ik_round_to(double v) {
  return ik_saturate<I>(ik_round(v));
}
