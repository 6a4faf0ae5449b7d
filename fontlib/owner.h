// One owner for library records: C++ code holds a record that a library
// routine allocated in an SfntOwner (the routine hands out a pointer, freed
// through Free(T**), as SfntFree or SfntFreeCmap do, or through Free(T*), as
// cffReaderFree does) or an SfntHeld (the record is a value the caller owns,
// emptied through Free(T*), as SfntFreeLoca or cffMemStreamsFree do). Both are move-only and call the
// record's own free routine once, so no path leaks or frees twice; the C
// routines stay as they are.
#pragma once

#include <type_traits>
#include <utility>

template <class T, auto Free>
class SfntOwner {
 public:
  SfntOwner() = default;
  explicit SfntOwner(T* record) : p_(record) {}
  SfntOwner(SfntOwner&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  SfntOwner& operator=(SfntOwner&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  SfntOwner(const SfntOwner&) = delete;
  SfntOwner& operator=(const SfntOwner&) = delete;
  ~SfntOwner() { reset(); }

  // Frees the record held now and takes record in its place.
  void reset(T* record = nullptr) {
    if (p_) {
      if constexpr (std::is_invocable_v<decltype(Free), T**>)
        Free(&p_);
      else
        Free(p_);
    }
    p_ = record;
  }
  // The slot itself, for a routine that fills it: hold nothing yet, since a
  // routine that fails leaves the slot as it found it.
  T** out() { return &p_; }
  T* release() { return std::exchange(p_, nullptr); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

template <class T, auto Free>
class SfntHeld {
 public:
  SfntHeld() : v_{} {}
  SfntHeld(SfntHeld&& other) noexcept : v_(std::exchange(other.v_, T{})) {}
  SfntHeld& operator=(SfntHeld&& other) noexcept {
    if (this != &other) {
      Free(&v_);
      v_ = std::exchange(other.v_, T{});
    }
    return *this;
  }
  SfntHeld(const SfntHeld&) = delete;
  SfntHeld& operator=(const SfntHeld&) = delete;
  ~SfntHeld() { Free(&v_); }

  T* get() { return &v_; }
  const T* get() const { return &v_; }
  T* operator->() { return &v_; }
  const T* operator->() const { return &v_; }
  T& operator*() { return v_; }
  const T& operator*() const { return v_; }

 private:
  T v_;
};
