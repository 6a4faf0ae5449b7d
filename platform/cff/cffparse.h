// Bounded readers of the CFF table format shared by the reader and the
// writer: INDEX walking, DICT operand decoding and the subroutine bias. They
// read through fontlib's SfntReader; the forms over a bare pointer make a
// reader of the bytes they may read.
#pragma once

#include <cstdint>

#include "fontlib/reader.h"
#include "platform/cff/cffops.h"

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

// An INDEX offset of size bytes (1 to 4) at pos.
inline uint64_t offsetAt(SfntReader& in, uint64_t pos, int size) {
  switch (size) {
    case 1: return in.u8(pos);
    case 2: return in.u16(pos);
    case 3: return in.u24(pos);
    default: return in.u32(pos);
  }
}

// Opens the INDEX at pos of the reader's bytes; false when it is malformed.
bool openIndex(SfntReader in, uint64_t pos, Index* out);
inline bool openIndex(const uint8_t* data, uint64_t length, uint64_t pos, Index* out) {
  return openIndex(SfntReader(data, length), pos, out);
}
// The bytes of entry i (i < count) of an opened INDEX.
void indexEntry(SfntReader in, const Index& idx, uint32_t i, uint64_t* begin, uint64_t* end);
inline void indexEntry(const uint8_t* data, const Index& idx, uint32_t i, uint64_t* begin, uint64_t* end) {
  indexEntry(SfntReader(data, idx.end), idx, i, begin, end);
}

// Subroutine number bias of an INDEX of count entries.
inline int32_t subrBias(uint32_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

// One DICT operator with its operands (cffdict::Op; a two-byte one is
// cffop::kEscape + its second byte).
struct DictOp {
  int op;
  int count;
  double args[48];
};

// Calls visit(const DictOp&) for every operator of bytes [begin, end);
// false when the DICT is malformed (more than 48 operands, a cut number,
// a reserved byte). visit returns false to stop with an error.
template <typename Visit>
bool walkDict(SfntReader in, uint64_t begin, uint64_t end, Visit visit);
template <typename Visit>
bool walkDict(const uint8_t* data, uint64_t begin, uint64_t end, Visit visit) {
  return walkDict(SfntReader(data, end), begin, end, visit);
}

bool readReal(SfntReader& in, uint64_t* pos, uint64_t end, double* out);

template <typename Visit>
bool walkDict(SfntReader in, uint64_t begin, uint64_t end, Visit visit) {
  DictOp d;
  d.count = 0;
  uint64_t p = begin;
  while (p < end) {
    const uint8_t b0 = in.u8(p);
    if (b0 <= 21) {
      d.op = b0;
      ++p;
      if (b0 == cffop::kEscapeByte) {
        if (p >= end) return false;
        d.op = cffop::kEscape + in.u8(p++);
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
      v = (int(b0) - 247) * 256 + in.u8(p + 1) + 108;
      p += 2;
    } else if (b0 >= 251 && b0 <= 254) {
      if (p + 2 > end) return false;
      v = -(int(b0) - 251) * 256 - in.u8(p + 1) - 108;
      p += 2;
    } else if (b0 == 28) {
      if (p + 3 > end) return false;
      v = in.s16(p + 1);
      p += 3;
    } else if (b0 == 29) {
      if (p + 5 > end) return false;
      v = in.s32(p + 1);
      p += 5;
    } else if (b0 == 30) {
      ++p;
      if (!readReal(in, &p, end, &v)) return false;
    } else {
      return false;
    }
    d.args[d.count++] = v;
  }
  return d.count == 0 && in.ok();
}

}  // namespace cffparse
