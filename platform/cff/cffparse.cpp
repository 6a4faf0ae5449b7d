// The CFF format's bounded readers shared by the reader and the writer:
// an INDEX opened and its entries found, a DICT's real number decoded.
#include "platform/cff/cffparse.h"

#include <cstdlib>

namespace cffparse {

bool openIndex(SfntReader in, uint64_t pos, Index* out) {
  if (!in.has(pos, 2)) return false;
  Index idx;
  idx.count = in.u16(pos);
  if (idx.count == 0) {
    idx.end = pos + 2;
    *out = idx;
    return true;
  }
  if (!in.has(pos, 3)) return false;
  idx.offSize = in.u8(pos + 2);
  if (idx.offSize < 1 || idx.offSize > 4) return false;
  idx.offsets = pos + 3;
  if (!in.hasArray(idx.offsets, uint64_t(idx.count) + 1, idx.offSize)) return false;
  idx.base = idx.offsets + (uint64_t(idx.count) + 1) * idx.offSize - 1;
  uint64_t prev = 1;
  for (uint32_t i = 0; i <= idx.count; ++i) {
    const uint64_t off = offsetAt(in, idx.offsets + uint64_t(i) * idx.offSize, idx.offSize);
    if ((i == 0 && off != 1) || off < prev) return false;
    prev = off;
  }
  if (!in.has(idx.base, prev)) return false;
  idx.end = idx.base + prev;
  *out = idx;
  return true;
}

void indexEntry(SfntReader in, const Index& idx, uint32_t i, uint64_t* begin, uint64_t* end) {
  // The offsets were checked when the INDEX was opened; the two read here
  // are checked as one range.
  const uint64_t at = idx.offsets + uint64_t(i) * idx.offSize;
  *begin = *end = idx.base;
  if (!in.has(at, 2 * uint64_t(idx.offSize))) return;
  const uint8_t* q = in.data() + at;
  uint64_t a = 0, b = 0;
  for (int k = 0; k < idx.offSize; ++k) a = a << 8 | q[k];
  for (int k = 0; k < idx.offSize; ++k) b = b << 8 | q[idx.offSize + k];
  *begin += a;
  *end += b;
}

bool readReal(SfntReader& in, uint64_t* pos, uint64_t end, double* out) {
  char buf[64];
  int n = 0;
  uint64_t p = *pos;
  for (;;) {
    if (p >= end) return false;
    const uint8_t b = in.u8(p++);
    for (int half = 0; half < 2; ++half) {
      const int nib = half == 0 ? b >> 4 : b & 15;
      if (nib == 15) {
        buf[n] = 0;
        *pos = p;
        *out = n ? std::strtod(buf, nullptr) : 0.0;
        return true;
      }
      if (n > 56) return false;
      if (nib <= 9) buf[n++] = char('0' + nib);
      else if (nib == 10) buf[n++] = '.';
      else if (nib == 11) buf[n++] = 'E';
      else if (nib == 12) { buf[n++] = 'E'; buf[n++] = '-'; }
      else if (nib == 14) buf[n++] = '-';
      else return false;
    }
  }
}

}  // namespace cffparse
