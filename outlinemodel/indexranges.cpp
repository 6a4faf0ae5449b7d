// Index-range selections: normalising, set operations, the text form and
// the 32-bit little-endian byte form used by clipboard and undo blocks.
#include "outlinemodel/indexranges.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using Selection = vyrselection<unsigned long>;

namespace {

// Shifting picks the bytes by value, so neither the host's byte order nor the alignment of p
// matters: 0x12345678 is stored as 78 56 34 12.
void putU32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would run into
// the sign bit.
std::uint32_t getU32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The largest value the text form reads: strtol's range where long has 32 bits.
constexpr long kLargestReadable = 2147483647L;

}  // namespace

Selection::vyrselection(value_type first, value_type last) { ranges.emplace_back(first, last); }

Selection::vyrselection(const vyrselection& other) : ranges(other.ranges) { normalize(); }

// Unlike the copy constructor, this takes the bounds and the text buffer along and leaves the
// ranges in the order they have.
Selection& Selection::operator=(const vyrselection& other) {
  if (this != &other) {
    ranges = other.ranges;
    lower = other.lower;
    upper = other.upper;
    text = other.text;
  }
  return *this;
}

void Selection::add(const vyrselection& other) {
  ranges.insert(ranges.end(), other.ranges.begin(), other.ranges.end());
  normalize();
}

void Selection::add(const range& r) {
  ranges.push_back(r);
  normalize();
}

// The bounds may come in either order, as the range constructor swaps them: addRange(7, 3) adds 3
// - 7.
void Selection::addRange(value_type a, value_type b) {
  ranges.emplace_back(a, b);
  normalize();
}

// Sorting has to come first, because mergeRanges compares a range only with the one being built
// before it.
void Selection::normalize() {
  sortRanges();
  mergeRanges();
}

void Selection::sortRanges() {
  // Ranges order by first alone; those with equal first values may land in either order, which
  // merging evens out by keeping the larger last.
  if (ranges.size() > 1) std::sort(ranges.begin(), ranges.end());
}

void Selection::mergeRanges() {
  if (ranges.size() < 2) return;
  std::vector<range> merged;
  merged.reserve(ranges.size());
  range current = ranges.front();
  for (size_t i = 1; i < ranges.size(); ++i) {
    const range& r = ranges[i];
    // Testing the upper bound first keeps last + 1 from wrapping to 0.
    if (current.last() == upper || current.last() + 1 >= r.first()) {
      // A nested range must not shorten the current one: 3 - 9 followed by 4 - 5 stays 3 - 9,
      // while 3 - 5 followed by 6 - 9 becomes 3 - 9.
      if (r.last() > current.last()) current.setLast(r.last());
    } else {
      merged.push_back(current);
      current = r;
    }
  }
  merged.push_back(current);
  ranges.swap(merged);
}

void Selection::invert() {
  std::vector<range> complement;
  if (ranges.empty()) {
    complement.emplace_back(lower, upper);
  } else {
    // Once merged, neighbouring ranges have at least one value between them, so the gaps built
    // below are never reversed.
    normalize();
    // The tests against lower and upper keep first - 1 and last + 1 from wrapping. Inverting 3 - 7
    // gives 0 - 2 and 8 - upper; inverting the full range gives an empty selection.
    if (lower < ranges.front().first()) complement.emplace_back(lower, ranges.front().first() - 1);
    for (size_t i = 1; i < ranges.size(); ++i)
      complement.emplace_back(ranges[i - 1].last() + 1, ranges[i].first() - 1);
    if (ranges.back().last() < upper) complement.emplace_back(ranges.back().last() + 1, upper);
  }
  ranges.swap(complement);
}

bool Selection::contains(value_type value) const {
  for (const range& r : ranges)
    if (r.first() <= value && value <= r.last()) return true;
  return false;
}

// Both ends count, hence the + 1: 3 - 7 and 12 make 5 + 1 = 6.
int Selection::size() const {
  value_type sum = 0;
  for (const range& r : ranges) sum += r.last() - r.first() + 1;
  return static_cast<int>(sum);
}

Selection Selection::united(const vyrselection& a, const vyrselection& b) {
  vyrselection result(a);
  result.add(b);
  return result;
}

Selection Selection::complemented(const vyrselection& a) {
  vyrselection result(a);
  result.invert();
  return result;
}

// Uses De Morgan's rule. For 3 - 7 and 5 - 9 the complements unite to 0 - 4 and 8 - upper, whose
// complement is 5 - 7.
Selection Selection::intersection(const vyrselection& a, const vyrselection& b) {
  return complemented(united(complemented(a), complemented(b)));
}

const char* Selection::toString(int byteWidth) {
  const char* format = "%u";
  if (byteWidth >= 0) {
    switch (byteWidth) {
      case 1: format = "0x%02x"; break;
      case 2: format = "0x%04x"; break;
      case 3: format = "0x%06x"; break;
      default: format = "0x%08x"; break;  // 0 counts as 4
    }
  }
  text.clear();
  // The longest number, 4294967295 or 0xffffffff, takes ten characters and the terminator.
  char number[16];
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (i > 0) text += ", ";
    std::snprintf(number, sizeof number, format, unsigned(ranges[i].first()));
    text += number;
    if (ranges[i].last() != ranges[i].first()) {
      std::snprintf(number, sizeof number, format, unsigned(ranges[i].last()));
      text += " - ";
      text += number;
    }
  }
  return text.c_str();
}

// In each item n counts the numbers read and dashes the '-' signs, so only "a" and "a - b" are
// accepted. The parsed ranges join those already held, and a null source changes nothing.
void Selection::fromString(const char* source) {
  if (!source) return;
  const char* p = std::strrchr(source, ':');
  p = p ? p + 1 : source;
  int n = 0, dashes = 0;
  long numbers[2] = {0, 0};
  // Void items and unreadable numbers skip to the next separator.
  auto skipToComma = [&p]() {
    const char* comma = std::strchr(p, ',');
    p = comma ? comma : p + std::strlen(p);
  };
  for (;;) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    // A dash with nothing after it still leaves one number, so "3 -" adds 3. Skipped items arrive
    // here with n at 0 and add nothing.
    if (*p == '\0' || *p == ',') {
      if (n == 1) ranges.emplace_back(value_type(numbers[0]), value_type(numbers[0]));
      else if (n == 2) ranges.emplace_back(value_type(numbers[0]), value_type(numbers[1]));
      if (*p == '\0') break;
      n = dashes = 0;
      ++p;
      continue;
    }
    if (*p == '-') {
      if (n == 1 && dashes == 0) {
        dashes = 1;
        ++p;
      } else {
        n = 0;
        skipToComma();
      }
      continue;
    }
    if (std::strchr("0123456789ABCDEFabcdef", *p)) {
      // A number is due only at the start of an item or after its dash. "3 7" therefore drops the
      // whole item, as does "12ab", where reading stops at the a.
      if (n != dashes) {
        n = 0;
        skipToComma();
        continue;
      }
      char* end = nullptr;
      errno = 0;
      const long value = std::strtol(p, &end, 0);
      // A bare "FF" passes the character test above, but strtol reads nothing from it in base 0,
      // so end stays at p. The upper limit gives the same result where long has 64 bits.
      if (end != p && errno == 0 && value <= kLargestReadable) {
        numbers[n++] = value;
        p = end;
      } else {
        // The item ends at the next ',' with the numbers read before; with
        // no ',' left nothing more is added.
        const char* comma = std::strchr(p, ',');
        if (!comma) break;
        p = comma;
      }
      continue;
    }
    n = 0;
    skipToComma();
  }
  normalize();
}

// On entry length holds the room in the buffer, on return the bytes used, at 8 per range.
void Selection::serialize(unsigned char* buffer, unsigned* length) const {
  const unsigned size = 8u * unsigned(ranges.size());
  if (!buffer) {
    *length = size;
    return;
  }
  if (*length < size) {
    *length = 0;
    return;
  }
  for (const range& r : ranges) {
    putU32(buffer, r.first());
    putU32(buffer + 4, r.last());
    buffer += 8;
  }
  *length = size;
}

void Selection::deserialize(const unsigned char* buffer, unsigned* length) {
  ranges.clear();
  if (buffer) {
    // Bytes beyond the last whole pair are ignored: 23 bytes hold 5 words and give 2 pairs. Stored
    // pairs may be unsorted or overlapping, as normalize follows.
    const unsigned pairs = (*length / 4) / 2;
    ranges.reserve(pairs);
    for (unsigned i = 0; i < pairs; ++i) ranges.emplace_back(getU32(buffer + 8 * i), getU32(buffer + 8 * i + 4));
  }
  normalize();
}

QVYROutlineSelection QVYROutlineSelection::united(const vyrselection& a, const vyrselection& b) {
  return QVYROutlineSelection(vyrselection::united(a, b), Points);
}

QVYROutlineSelection QVYROutlineSelection::complemented(const vyrselection& a) {
  return QVYROutlineSelection(vyrselection::complemented(a), Points);
}

QVYROutlineSelection QVYROutlineSelection::intersection(const vyrselection& a, const vyrselection& b) {
  return QVYROutlineSelection(vyrselection::intersection(a, b), Points);
}

QVYROutlineSelection QVYROutlineSelection::operator&(const QVYROutlineSelection& other) const {
  QVYROutlineSelection result = intersection(*this, other);
  result.setMode(selectionMode);
  return result;
}

QVYROutlineSelection QVYROutlineSelection::operator|(const QVYROutlineSelection& other) const {
  QVYROutlineSelection result = united(*this, other);
  result.setMode(selectionMode);
  return result;
}

QVYROutlineSelection QVYROutlineSelection::operator~() const {
  QVYROutlineSelection result = complemented(*this);
  result.setMode(selectionMode);
  return result;
}

void QVYROutlineSelection::serialize(unsigned char* buffer, unsigned* length) const {
  unsigned written = *length;
  vyrselection::serialize(buffer, &written);
  if (buffer) {
    // A 0 from the base call means failure only if there are ranges; an empty selection writes no
    // pairs and still needs 4 bytes for the mode. Two ranges need 16 + 4 = 20.
    if ((written == 0 && rangeCount() > 0) || *length < written + 4) {
      *length = 0;
      return;
    }
    putU32(buffer + written, static_cast<std::uint32_t>(selectionMode));
  }
  *length = written + 4;
}

void QVYROutlineSelection::deserialize(const unsigned char* buffer, unsigned* length) {
  if (*length < 4) {
    *length = 0;
    return;
  }
  // The mode is taken from the last four bytes, so the base class must see a length without them.
  // A null buffer empties the ranges and keeps the mode.
  unsigned rangeBytes = *length - 4;
  vyrselection::deserialize(buffer, &rangeBytes);
  if (buffer) selectionMode = static_cast<std::int32_t>(getU32(buffer + rangeBytes));
}

int registerIndexSelectionType() {
  // The static local registers the type on the first call; later calls return the same id.
  static const int id = qRegisterMetaType<QVYROutlineSelection>("VYRIndexSelection");
  return id;
}

namespace {
[[maybe_unused]] const int kIndexSelectionType = registerIndexSelectionType();
}  // namespace
