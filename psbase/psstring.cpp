// The engine's counted string.
#include "psbase/psstring.h"

#include <cstring>

// A null or empty text allocates nothing; the string then has no block and a length of 0.
PS_String::PS_String(const char* text, VM_Zone zone) : zone_(zone) {
  if (text) Append(text, static_cast<int64_t>(strlen(text)));
}

PS_String::PS_String(const PS_String& other, VM_Zone zone) : zone_(zone) {
  Append(other.Text(), other.Length());
  // Carries over the mark that the source lost characters, which copying its remaining text would
  // not show.
  cut_ = other.cut_;
}

// A plain copy uses the null zone and does not take over the zone of its source.
PS_String::PS_String(const PS_String& other) : PS_String(other, nullptr) {}

PS_String::~PS_String() {
  // The block holds a two-byte length, the characters and a closing zero, hence capacity plus 3.
  // The size freed must match the size that Reserve requested.
  if (block_) VM_Free_Mem(int64_t{capacity_} + 3, &block_, zone_);
  capacity_ = 0;
}

uint16_t PS_String::Length() const {
  if (!block_) return 0;
  uint16_t n;
  memcpy(&n, block_, 2);
  return n;
}

void PS_String::setLengthWord(uint16_t n) { memcpy(block_, &n, 2); }

// Positions count from 1. One outside the text yields the address of the closing zero: in "abc",
// position 3 is 'c' and position 4 the zero.
char* PS_String::charAt(int32_t position) {
  if (!block_) return nullptr;
  if (position < 1 || position > Length()) return block_ + 2 + Length();
  return block_ + 2 + (position - 1);
}

// Only ever enlarges the block, to exactly n characters and at most MaxLength; the text is kept.
void PS_String::Reserve(uint32_t n) {
  if (n > MaxLength) n = MaxLength;
  if (n == 0) return;
  if (block_ && capacity_ >= n) return;
  char* fresh = nullptr;
  VM_Get_Mem(int64_t{n} + 3, &fresh, zone_);
  // On failure the old block stays in place, so callers must test the capacity afterwards instead
  // of assuming success.
  if (!fresh) return;
  if (block_) {
    memcpy(fresh, block_, size_t{capacity_} + 3);
    VM_Free_Mem(int64_t{capacity_} + 3, &block_, zone_);
  }
  block_ = fresh;
  capacity_ = static_cast<uint16_t>(n);
}

// Shortening keeps the block for reuse. Lengthening doesn't fill the characters between the old
// end and the new one; the caller has to write them.
void PS_String::SetLength(uint32_t n) {
  if (n > MaxLength) {
    n = MaxLength;
    cut_ = true;
  }
  if (Length() < n || !block_) Reserve(n);
  if (!block_ || capacity_ < n) return;
  setLengthWord(static_cast<uint16_t>(n));
  block_[2 + n] = 0;
}

void PS_String::Append(const char* characters, int64_t count) {
  if (count <= 0 || !characters) {
    return;
  }
  uint32_t old = Length();
  int64_t total = int64_t{old} + count;
  // Text beyond MaxLength is dropped and cut_ records it: with room for five characters and eight
  // given, five are added.
  if (total > MaxLength) {
    cut_ = true;
    total = MaxLength;
    count = total - old;
    if (count <= 0) return;
  }
  Reserve(static_cast<uint32_t>(total));
  // If memory ran out, the string keeps its old text and length.
  if (!block_ || capacity_ < total) return;
  memmove(block_ + 2 + old, characters, static_cast<size_t>(count));
  block_[2 + total] = 0;
  setLengthWord(static_cast<uint16_t>(total));
}

PS_String& PS_String::operator=(const char* text) {
  if (block_) SetLength(0);
  // Cleared before Append, which sets it again if the new text is too long.
  cut_ = false;
  if (text) Append(text, static_cast<int64_t>(strlen(text)));
  return *this;
}

PS_String& PS_String::operator=(const PS_String& other) {
  // Needed because emptying the target below would also wipe the source.
  if (this == &other) return *this;
  if (block_) SetLength(0);
  cut_ = other.cut_;
  Append(other.Text(), other.Length());
  return *this;
}

PS_String& PS_String::operator+=(const PS_String& other) {
  if (this == &other) {
    // Appending may free the block that the argument points into, so a string is added to itself
    // by way of a copy.
    PS_String copy(other);
    Append(copy.Text(), copy.Length());
  } else {
    Append(other.Text(), other.Length());
  }
  return *this;
}

PS_String& PS_String::operator+=(char c) {
  Append(&c, 1);
  return *this;
}

static PS_String joined(const char* a, int64_t na, const char* b, int64_t nb) {
  PS_String result;
  int64_t total = na + nb;
  // Reserving the full size first lets both appends share one allocation. The total is capped
  // here, and Append marks the result as cut when the parts don't fit.
  result.Reserve(static_cast<uint32_t>(total > PS_String::MaxLength ? PS_String::MaxLength : total));
  result.Append(a, na);
  result.Append(b, nb);
  return result;
}

PS_String operator+(const PS_String& a, const PS_String& b) { return joined(a.Text(), a.Length(), b.Text(), b.Length()); }
PS_String operator+(const PS_String& a, const char* b) {
  return joined(a.Text(), a.Length(), b, b ? static_cast<int64_t>(strlen(b)) : 0);
}
PS_String operator+(const PS_String& a, char b) { return joined(a.Text(), a.Length(), &b, 1); }
PS_String operator+(const char* a, const PS_String& b) {
  return joined(a, a ? static_cast<int64_t>(strlen(a)) : 0, b.Text(), b.Length());
}
PS_String operator+(char a, const PS_String& b) { return joined(&a, 1, b.Text(), b.Length()); }

// Takes count characters from a 1-based position, clipped to the text: on "hello", (2, 3) gives
// "ell". A position below 1 is moved to 1 without shortening count, so (0, 2) gives "he".
PS_String PS_String::Copy(int32_t position, int32_t count) const {
  PS_String result;
  int32_t start = position < 1 ? 1 : position;
  int32_t length = Length();
  if (start > length || count <= 0) return result;
  int32_t n = length - start + 1;
  if (count < n) n = count;
  result.Append(Text() + (start - 1), n);
  return result;
}

PS_String PS_String::TrimRight() const {
  int32_t last = Length();
  const char* text = Text();
  while (last > 0 && text[last - 1] == ' ') --last;
  return Copy(1, last);
}

PS_String PS_String::Trim() const {
  int32_t first = 1;
  int32_t length = Length();
  const char* text = Text();
  while (first <= length && text[first - 1] == ' ') ++first;
  // For "  ab " first ends at 3, so Copy returns "ab " and TrimRight removes the last space. Only
  // spaces are trimmed, not tabs.
  return Copy(first, length - first + 1).TrimRight();
}

static int32_t findIn(const char* text, int32_t length, const char* pattern, int32_t patternLength) {
  // Results are 1-based, so 0 is free to mean not found. An empty pattern is never found, and
  // ReplaceAll relies on this to end its loop.
  if (length == 0 || patternLength == 0) return 0;
  for (int32_t i = 1; i + patternLength - 1 <= length; ++i) {
    if (memcmp(text + i - 1, pattern, static_cast<size_t>(patternLength)) == 0) return i;
  }
  return 0;
}

int32_t PS_String::Find(const PS_String& pattern) const {
  return findIn(Text(), Length(), pattern.Text(), pattern.Length());
}

PS_String PS_String::ReplaceAll(const PS_String& pattern, const PS_String& replacement) const {
  PS_String result;
  const char* rest = Text();
  int32_t restLength = Length();
  int32_t p;
  // The search resumes after each match in the source, so replacements are not searched again:
  // replacing "aa" by "b" in "aaa" gives "ba".
  while ((p = findIn(rest, restLength, pattern.Text(), pattern.Length())) > 0) {
    result.Append(rest, p - 1);
    result += replacement;
    rest += p - 1 + pattern.Length();
    restLength -= p - 1 + pattern.Length();
  }
  result.Append(rest, restLength);
  return result;
}

static int compareTexts(const char* a, int32_t na, const char* b, int32_t nb) {
  int32_t n = na < nb ? na : nb;
  if (n > 0) {
    int c = strncmp(a, b, static_cast<size_t>(n));
    if (c != 0) return c;
  }
  // When the common part is equal the shorter text sorts first, so "ab" comes before "abc".
  if (na == nb) return 0;
  return na > nb ? 1 : -1;
}

int PS_String::Compare(const PS_String& other) const {
  return compareTexts(Text(), Length(), other.Text(), other.Length());
}

int PS_String::Compare(const char* text) const {
  // Counting stops one past MaxLength, which is still enough to make an overlong text longer than
  // any PS_String.
  int32_t n = text ? static_cast<int32_t>(strnlen(text, MaxLength + 1)) : 0;
  return compareTexts(Text(), Length(), text, n);
}

std::ostream& operator<<(std::ostream& out, const PS_String& s) {
  if (s.Text()) out.write(s.Text(), s.Length());
  return out;
}
