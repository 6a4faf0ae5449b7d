// The kerning table ('kern'): parse, build and free, plus the compare
// functions and the body-size rule the kern nodes use to sort and copy.
#include "fontlib/kern.h"

#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

static_assert(sizeof(KernPair) == 6, "kerning pairs are kept as packed 6-byte records");
static_assert(sizeof(KernFormat0) == 8, "a format 0 body head is 8 bytes");

namespace {

uint16_t hostWord(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void setHostWord(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// Big-endian words of src into host-order words of dst; an odd last byte is copied.
void wordsToHost(const uint8_t* src, uint8_t* dst, uint64_t bytes) {
  uint64_t i = 0;
  for (; i + 1 < bytes; i += 2) setHostWord(dst + i, SfntGetUShort(src + i));
  if (i < bytes) dst[i] = src[i];
}
void wordsToFile(const uint8_t* src, uint8_t* dst, uint64_t bytes) {
  uint64_t i = 0;
  for (; i + 1 < bytes; i += 2) SfntPutUShort(hostWord(src + i), dst + i);
  if (i < bytes) dst[i] = src[i];
}

// The state-table body of a version 1 format 1 subtable into host order. The
// parts that the header locates must lie inside the body. Malformed offsets
// can make the parts overlap; the header and the class table head are copied
// last, so the record always holds them as read and builds back to them.
bool stateBodyToHost(const uint8_t* src, uint8_t* dst, uint64_t n) {
  SfntReader body(src, n);
  if (!body.has(0, sizeof(KernStateHeader))) return false;
  const uint64_t stateSize = body.u16(0), classTable = body.u16(2), stateArray = body.u16(4),
                 entryTable = body.u16(6), valueTable = body.u16(8);
  if (!body.has(classTable, 4)) return false;
  const uint64_t nGlyphs = body.u16(classTable + 2);
  if (!body.has(classTable + 4, nGlyphs)) return false;
  uint64_t stateBytes = 0;
  if (stateSize && entryTable > stateArray) {
    stateBytes = (entryTable - stateArray) / stateSize * stateSize;
    if (!body.has(stateArray, stateBytes)) return false;
  }
  if (!body.has(valueTable, 0)) return false;
  wordsToHost(src + valueTable, dst + valueTable, (n - valueTable) & ~uint64_t(1));
  if (valueTable > entryTable) wordsToHost(src + entryTable, dst + entryTable, (valueTable - entryTable) & ~uint64_t(1));
  std::memcpy(dst + stateArray, src + stateArray, size_t(stateBytes));
  std::memcpy(dst + classTable + 4, src + classTable + 4, size_t(nGlyphs));
  wordsToHost(src + classTable, dst + classTable, 4);
  wordsToHost(src, dst, sizeof(KernStateHeader));
  return true;
}

// The reverse of stateBodyToHost into n zeroed bytes, in the same order;
// parts that an edited header places outside the body are cut at its end.
void stateBodyToFile(const uint8_t* src, uint8_t* dst, uint64_t n) {
  if (n < sizeof(KernStateHeader)) return;
  const uint64_t stateSize = hostWord(src), classTable = hostWord(src + 2), stateArray = hostWord(src + 4),
                 entryTable = hostWord(src + 6), valueTable = hostWord(src + 8);
  if (valueTable < n) wordsToFile(src + valueTable, dst + valueTable, (n - valueTable) & ~uint64_t(1));
  if (valueTable > entryTable && entryTable < n) {
    uint64_t end = valueTable < n ? valueTable : n;
    wordsToFile(src + entryTable, dst + entryTable, (end - entryTable) & ~uint64_t(1));
  }
  if (stateSize && entryTable > stateArray && stateArray < n) {
    uint64_t end = entryTable < n ? entryTable : n;
    std::memcpy(dst + stateArray, src + stateArray, size_t(end - stateArray));
  }
  if (classTable + 4 <= n) {
    uint64_t nGlyphs = hostWord(src + classTable + 2);
    if (classTable + 4 + nGlyphs > n) nGlyphs = n - classTable - 4;
    std::memcpy(dst + classTable + 4, src + classTable + 4, size_t(nGlyphs));
    wordsToFile(src + classTable, dst + classTable, 4);
  }
  wordsToFile(src, dst, sizeof(KernStateHeader));
}

uint32_t headerSize(uint16_t tableVersion) { return tableVersion == 0 ? 6 : 8; }

}  // namespace

void SfntFreeKern(KernTable** table) {
  if (!table || !*table) return;
  KernTable* t = *table;
  if (t->subtables) {
    for (uint32_t i = 0; i < t->nTables; ++i) std::free(t->subtables[i].body);
    std::free(t->subtables);
  }
  std::free(t);
  *table = nullptr;
}

SfntStatus SfntExtIntKern(const uint8_t* data, KernTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, 4)) return SFNT_ERR_BAD_DATA;
  const uint16_t version = r.u16(0);
  if (version > 1) return SFNT_ERR_BAD_DATA;
  const uint32_t hdr = headerSize(version);
  uint64_t pos = version == 0 ? 4 : 8;
  if (!r.has(0, pos)) return SFNT_ERR_BAD_DATA;
  const uint32_t nTables = version == 0 ? r.u16(2) : r.u32(4);
  // Every subtable needs at least its header: a count the bytes cannot hold is bad data.
  if (nTables > (r.size() - pos) / hdr) return SFNT_ERR_BAD_DATA;

  KernTable* t = static_cast<KernTable*>(vyrmallocSized(sizeof(KernTable)));
  if (!t) return SFNT_ERR_NO_MEMORY;
  t->version = version;
  t->minorVersion = version == 1 ? r.u16(2) : 0;
  if (nTables) {
    t->subtables = static_cast<KernSubtable*>(vyrmallocSized(uint64_t(nTables) * sizeof(KernSubtable)));
    if (!t->subtables) {
      SfntFreeKern(&t);
      return SFNT_ERR_NO_MEMORY;
    }
  }
  SfntStatus status = SFNT_OK;
  for (uint32_t i = 0; i < nTables && status == SFNT_OK; ++i) {
    KernSubtable& s = t->subtables[i];
    t->nTables = i + 1;  // what the free routine walks if this subtable fails
    if (!r.has(pos, hdr)) {
      status = SFNT_ERR_BAD_DATA;
      break;
    }
    if (version == 0) {
      s.version = r.u16(pos);
      s.length = r.u16(pos + 2);
      s.format = r.u8(pos + 4);
    } else {
      s.length = r.u32(pos);
      s.format = r.u8(pos + 5);
      s.tupleIndex = r.u16(pos + 6);
    }
    s.coverage = r.u16(pos + 4);
    const uint64_t bodyStart = pos + hdr;
    uint64_t size = 0, next = 0;
    if (s.format == 0) {
      if (!r.has(bodyStart, 2)) {
        status = SFNT_ERR_BAD_DATA;
        break;
      }
      size = 8 + 6ull * r.u16(bodyStart);
      // A version 0 length field wraps past 65535 bytes, so the pairs decide
      // where the next subtable starts. Version 1 lengths are 32-bit and count
      // what follows the pairs (such as the end marker this library writes).
      next = bodyStart + size;
      if (version == 1 && s.length >= hdr + size) next = pos + s.length;
    } else {
      if (s.length < hdr) {
        status = SFNT_ERR_BAD_DATA;
        break;
      }
      size = s.length - hdr;
      next = pos + s.length;
    }
    if (!r.has(bodyStart, size)) {
      status = SFNT_ERR_BAD_DATA;
      break;
    }
    const uint8_t* src = r.data() + bodyStart;
    if (size) {
      s.body = static_cast<uint8_t*>(vyrmallocSized(size));
      if (!s.body) {
        status = SFNT_ERR_NO_MEMORY;
        break;
      }
    }
    if (s.format == 0 || s.format == 2) {
      wordsToHost(src, s.body, size);  // a format 0 body is 16-bit words throughout
    } else if (s.format == 1 && version == 1) {
      if (!stateBodyToHost(src, s.body, size)) status = SFNT_ERR_BAD_DATA;
    } else if (size) {
      std::memcpy(s.body, src, size_t(size));
    }
    pos = next;
  }
  if (status != SFNT_OK) {
    SfntFreeKern(&t);
    return status;
  }
  *out = t;
  return SFNT_OK;
}

uint32_t SfntKernSubtableDataSize(const KernSubtable* s, uint16_t tableVersion) {
  if (!s) return 0;
  const uint32_t hdr = headerSize(tableVersion);
  return s->length > hdr ? s->length - hdr : 0;
}

uint32_t SfntKernSubtableBodySize(const KernSubtable* s, uint16_t tableVersion) {
  if (!s) return 0;
  if (s->format == 0) return s->body ? 8 + 6u * reinterpret_cast<const KernFormat0*>(s->body)->nPairs : 0;
  return SfntKernSubtableDataSize(s, tableVersion);
}

SfntStatus SfntIntExtKern(const KernTable* t, uint8_t** out, uint32_t* length) {
  if (!out || !length) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  *length = 0;
  if (!t || t->version > 1 || (t->nTables && !t->subtables)) return SFNT_ERR_BAD_DATA;
  if (t->version == 0 && t->nTables > 0xFFFF) return SFNT_ERR_BAD_DATA;
  const uint16_t version = t->version;
  const uint32_t hdr = headerSize(version);
  SfntWriter w;
  if (version == 0) {
    w.put16(0);
    w.put16(uint16_t(t->nTables));
  } else {
    w.put16(1);
    w.put16(t->minorVersion);
    w.put32(t->nTables);
  }
  for (uint32_t i = 0; i < t->nTables; ++i) {
    const KernSubtable& s = t->subtables[i];
    uint32_t subLength = s.length;
    uint32_t nPairs = 0;
    if (s.format == 0) {
      nPairs = s.body ? reinterpret_cast<const KernFormat0*>(s.body)->nPairs : 0;
      subLength = (version == 0 ? 14 : 22) + 6 * nPairs;
    } else if (s.length < hdr) {
      return SFNT_ERR_BAD_DATA;  // a length that does not even hold its header
    }
    if (version == 0) {
      w.put16(s.version);
      w.put16(uint16_t(subLength));  // wraps for more than 10920 pairs, as the format does
      w.put8(uint8_t(s.format));
      w.put8(uint8_t(s.coverage));
    } else {
      w.put32(subLength);
      w.put8(uint8_t(s.coverage >> 8));
      w.put8(uint8_t(s.format));
      w.put16(s.tupleIndex);
    }
    if (s.format == 0) {
      uint32_t p = 1, log = 0;
      while (p * 2 <= nPairs) {
        p *= 2;
        ++log;
      }
      if (nPairs == 0) p = 0;
      w.put16(uint16_t(nPairs));
      w.put16(uint16_t(6 * p));
      w.put16(uint16_t(log));
      w.put16(uint16_t(6 * (nPairs - p)));
      const KernPair* pairs = SfntKernPairs(&s);
      for (uint32_t k = 0; k < nPairs; ++k) {
        w.put16(pairs[k].left);
        w.put16(pairs[k].right);
        w.put16(uint16_t(pairs[k].value));
      }
      if (version == 1) {
        static const uint8_t endMarker[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
        w.putBytes(endMarker, sizeof endMarker);
      }
      continue;
    }
    const uint64_t n = s.length - hdr;
    const size_t base = w.size();
    w.zeros(size_t(n));
    if (!s.body || !n) continue;
    uint8_t* dst = w.data() + base;
    if (s.format == 2)
      wordsToFile(s.body, dst, n);
    else if (s.format == 1 && version == 1)
      stateBodyToFile(s.body, dst, n);
    else
      std::memcpy(dst, s.body, size_t(n));
  }
  return w.finish(out, length);
}

int SfntKernPairCompare(const void* a, const void* b) {
  const KernPair* x = static_cast<const KernPair*>(a);
  const KernPair* y = static_cast<const KernPair*>(b);
  if (x->left != y->left) return x->left < y->left ? -1 : 1;
  if (x->right != y->right) return x->right < y->right ? -1 : 1;
  return 0;
}

static int compareFlagsThenFormat(unsigned fx, unsigned fy, unsigned gx, unsigned gy) {
  if (fx != fy) return fx < fy ? -1 : 1;
  if (gx != gy) return gx < gy ? -1 : 1;
  return 0;
}

int SfntKernSubtableCompareV0(const void* a, const void* b) {
  const KernSubtable* x = static_cast<const KernSubtable*>(a);
  const KernSubtable* y = static_cast<const KernSubtable*>(b);
  return compareFlagsThenFormat(x->coverage & 0xFF, y->coverage & 0xFF, x->format, y->format);
}

int SfntKernSubtableCompareV1(const void* a, const void* b) {
  const KernSubtable* x = static_cast<const KernSubtable*>(a);
  const KernSubtable* y = static_cast<const KernSubtable*>(b);
  return compareFlagsThenFormat(x->coverage >> 8, y->coverage >> 8, x->format, y->format);
}
