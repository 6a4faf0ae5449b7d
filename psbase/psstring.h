// The engine's counted string: at most 65,535 characters in one text block
// of its memory zone (a 16-bit length, the characters, a terminating zero).
// Positions are 1-based and clamped. Text that would grow past 65,535
// characters is cut at the limit and the cut is remembered (WasCut).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "psbase/vm.h"

class PS_String {
 public:
  static constexpr uint32_t MaxLength = 65535;

  PS_String() = default;
  explicit PS_String(VM_Zone zone) : zone_(zone) {}
  PS_String(const char* text, VM_Zone zone = nullptr);
  PS_String(const PS_String& other, VM_Zone zone);
  PS_String(const PS_String& other);
  ~PS_String();

  uint16_t Length() const;
  const char* Text() const { return block_ ? block_ + 2 : nullptr; }
  char* Text() { return block_ ? block_ + 2 : nullptr; }
  bool IsEmpty() const { return Length() == 0; }
  char* charAt(int32_t position);
  uint16_t Capacity() const { return capacity_; }
  VM_Zone Zone() const { return zone_; }
  // True once a text was cut at the 65,535-character limit.
  bool WasCut() const { return cut_; }

  void Reserve(uint32_t n);
  void SetLength(uint32_t n);
  void Append(const char* characters, int64_t count);

  PS_String& operator=(const char* text);
  PS_String& operator=(const PS_String& other);
  PS_String& operator+=(const PS_String& other);
  PS_String& operator+=(char c);

  PS_String Copy(int32_t position, int32_t count) const;
  PS_String TrimRight() const;
  PS_String Trim() const;
  PS_String ReplaceAll(const PS_String& pattern, const PS_String& replacement) const;

  int32_t Find(const PS_String& pattern) const;
  int Compare(const PS_String& other) const;
  int Compare(const char* text) const;

 private:
  void setLengthWord(uint16_t n);

  VM_Zone zone_ = nullptr;
  uint16_t capacity_ = 0;
  char* block_ = nullptr;
  bool cut_ = false;
};

inline uint16_t PS_Length(const PS_String& s) { return s.Length(); }
// The text as a standard string (empty for a string without text).
inline std::string PS_StdText(const PS_String& s) { return s.Text() ? std::string(s.Text(), s.Length()) : std::string(); }

PS_String operator+(const PS_String& a, const PS_String& b);
PS_String operator+(const PS_String& a, const char* b);
PS_String operator+(const PS_String& a, char b);
PS_String operator+(const char* a, const PS_String& b);
PS_String operator+(char a, const PS_String& b);

inline bool operator==(const PS_String& a, const PS_String& b) { return a.Compare(b) == 0; }
inline bool operator!=(const PS_String& a, const PS_String& b) { return a.Compare(b) != 0; }
inline bool operator==(const PS_String& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator!=(const PS_String& a, const char* b) { return a.Compare(b) != 0; }
inline bool operator<(const PS_String& a, const PS_String& b) { return a.Compare(b) < 0; }
inline bool operator<=(const PS_String& a, const PS_String& b) { return a.Compare(b) <= 0; }
inline bool operator>(const PS_String& a, const PS_String& b) { return a.Compare(b) > 0; }
inline bool operator>=(const PS_String& a, const PS_String& b) { return a.Compare(b) >= 0; }

std::ostream& operator<<(std::ostream& out, const PS_String& s);
