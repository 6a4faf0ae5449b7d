// Bounded readers of the CFF table format shared by the reader and the
// writer: INDEX walking, DICT operand decoding and the subroutine bias.
#pragma once

#include <cstdint>

namespace cffparse {

// The most stem hints one charstring may hold.
constexpr int kMaxStems = 96;

// One INDEX: where its offsets and data lie. Every offset was checked to
// ascend from 1 and to stay inside the data when it was opened.
struct Index {
  uint32_t count = 0;
  uint8_t offSize = 0;
  uint64_t offsets = 0;  // position of the offset array
  uint64_t base = 0;     // position before the first data byte (offsets count from 1)
  uint64_t end = 0;      // first byte after the INDEX
};

// Opens the INDEX at pos of data[0, length); false when it is malformed.
bool openIndex(const uint8_t* data, uint64_t length, uint64_t pos, Index* out);
// The bytes of entry i (i < count).
void indexEntry(const uint8_t* data, const Index& idx, uint32_t i, uint64_t* begin, uint64_t* end);

// Subroutine number bias of an INDEX of count entries.
inline int32_t subrBias(uint32_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

// One DICT operator with its operands. ops of two bytes are 1200 + second.
struct DictOp {
  int op;
  int count;
  double args[48];
};

// Calls visit(const DictOp&) for every operator of data[begin, end);
// false when the DICT is malformed (more than 48 operands, a cut number,
// a reserved byte). visit returns false to stop with an error.
template <typename Visit>
bool walkDict(const uint8_t* data, uint64_t begin, uint64_t end, Visit visit);

bool readReal(const uint8_t* data, uint64_t* pos, uint64_t end, double* out);

template <typename Visit>
bool walkDict(const uint8_t* data, uint64_t begin, uint64_t end, Visit visit) {
  DictOp d;
  d.count = 0;
  uint64_t p = begin;
  while (p < end) {
    const uint8_t b0 = data[p];
    if (b0 <= 21) {
      d.op = b0;
      ++p;
      if (b0 == 12) {
        if (p >= end) return false;
        d.op = 1200 + data[p++];
      }
      if (!visit(static_cast<const DictOp&>(d))) return false;
      d.count = 0;
      continue;
    }
    if (d.count >= 48) return false;
    double v;
    if (b0 >= 32 && b0 <= 246) {
      v = int(b0) - 139;
      p += 1;
    } else if (b0 >= 247 && b0 <= 250) {
      if (p + 2 > end) return false;
      v = (int(b0) - 247) * 256 + data[p + 1] + 108;
      p += 2;
    } else if (b0 >= 251 && b0 <= 254) {
      if (p + 2 > end) return false;
      v = -(int(b0) - 251) * 256 - data[p + 1] - 108;
      p += 2;
    } else if (b0 == 28) {
      if (p + 3 > end) return false;
      v = int16_t(uint16_t(data[p + 1] << 8 | data[p + 2]));
      p += 3;
    } else if (b0 == 29) {
      if (p + 5 > end) return false;
      v = int32_t(uint32_t(data[p + 1]) << 24 | uint32_t(data[p + 2]) << 16 | uint32_t(data[p + 3]) << 8 |
                  data[p + 4]);
      p += 5;
    } else if (b0 == 30) {
      ++p;
      if (!readReal(data, &p, end, &v)) return false;
    } else {
      return false;
    }
    d.args[d.count++] = v;
  }
  return d.count == 0;
}

}  // namespace cffparse
