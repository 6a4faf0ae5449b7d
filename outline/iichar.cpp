// Characters of an IK container. Every length read from a record is checked
// against the record and its IKDR entry before anything is copied; hint
// items are read into arrays of count x item size bytes.
#include "outline/iichar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "outline/ikarray.h"
#include "outline/kxb.h"

namespace iichar_detail {

// Stores, finds, reads and deletes characters in an IK container held in memory or in a file. A
// directory entry gives the key, offset and length of a record, and a record is four parts:
// header, contours, points and hints. Reading fills read_parts through ii_read_char, and the
// decode functions then work from those buffers. Writing goes the other way: an encode function
// must fill write_parts before ii_write_char picks a place and store puts the parts there.
// ii_outline_command drives these steps for callers with plain arrays, while ik_char records also
// carry the hints.
uint32_t rd32(ii_context* c, const uint8_t* p) {
  uint32_t v;
  c->get32(&v, p);
  return v;
}
uint16_t rd16(ii_context* c, const uint8_t* p) {
  uint16_t v;
  c->get16(&v, p);
  return v;
}
uint32_t K(const ii_context* c) { return c->fdbl[1]; }
uint32_t H(const ii_context* c) { return c->fdbl[3]; }
uint32_t E(const ii_context* c) { return ii_entry_size(c); }
// An entry begins with the key in K bytes, then four bytes of offset and four of length. With a
// 2-byte key the offset is at byte 2 and the length at byte 6.
uint8_t* entry(ii_context* c, int64_t e) { return c->sections[II_IKDR].data + e * E(c); }
uint32_t keyOf(ii_context* c, int64_t e) { return K(c) == 2 ? rd16(c, entry(c, e)) : rd32(c, entry(c, e)); }
uint32_t offsetOf(ii_context* c, int64_t e) { return rd32(c, entry(c, e) + K(c)); }
uint32_t lengthOf(ii_context* c, int64_t e) { return rd32(c, entry(c, e) + K(c) + 4); }
void putKey(ii_context* c, uint32_t key, uint8_t* p) {
  if (K(c) == 2)
    c->put16(uint16_t(key), p);
  else
    c->put32(key, p);
}

// Makes part i hold at least n bytes and keeps larger buffers for reuse. When realloc fails the
// old block and its capacity stay valid. The part's length is left to the caller.
bool reserve(ii_char_parts& p, int i, uint32_t n) {
  if (p.capacity[i] >= n && p.data[i]) return true;
  uint8_t* q = static_cast<uint8_t*>(std::realloc(p.data[i], n ? n : 1));
  if (!q) return false;
  p.data[i] = q;
  p.capacity[i] = n;
  return true;
}

// Rounds and then clamps to the 16-bit range, so a value out of range sticks at the limit instead
// of wrapping.
int16_t code(double v) { return ik_saturate<int16_t>(ik_round(v)); }

// The label a pair of codes carries in its signs.
int16_t labelOf(int16_t xc, int16_t yc) { return xc < 0 ? (yc < 0 ? KXB_ANCHOR : KXB_START) : (yc < 0 ? KXB_SOFT : KXB_CONTROL); }
// The inverse of labelOf: the magnitudes hold the position and the two signs hold the label. A
// code of 0 could not carry a sign, which is why the encoders add 1 to each distance and the
// decoders subtract it.
void signCodes(int16_t label, int16_t& xc, int16_t& yc) {
  xc = int16_t(std::abs(int32_t(xc)));
  yc = int16_t(std::abs(int32_t(yc)));
  if (label == KXB_START || label == KXB_ANCHOR) xc = int16_t(-xc);
  if (label == KXB_ANCHOR || label == KXB_SOFT) yc = int16_t(-yc);
}

struct RecordHead {
  uint32_t length, points;
  int16_t advance, lsb, xminCode, xmax, ymin, ymax, unit;
};
// After the key come the record length, a 2-byte word that is skipped, the point count at byte 6
// and seven 16-bit values from byte 10. That makes 24 bytes, the minimum that ii_read_char demands
// beyond the key.
RecordHead headOf(ii_context* c, const uint8_t* h) {
  RecordHead r;
  const uint8_t* p = h + K(c);
  r.length = rd32(c, p);
  r.points = rd32(c, p + 6);
  r.advance = int16_t(rd16(c, p + 10));
  r.lsb = int16_t(rd16(c, p + 12));
  r.xminCode = int16_t(rd16(c, p + 14));
  r.xmax = int16_t(rd16(c, p + 16));
  r.ymin = int16_t(rd16(c, p + 18));
  r.ymax = int16_t(rd16(c, p + 20));
  r.unit = int16_t(rd16(c, p + 22));
  return r;
}

// Part 0 must already be reserved to H bytes. v holds advance, lsb, xmin, xmax, ymin, ymax and
// unit, in the order headOf reads them; header bytes beyond these stay 0.
void writeHeader(ii_context* c, uint32_t key, uint32_t length, uint32_t points, const int16_t v[7]) {
  ii_char_parts& w = c->write_parts;
  std::memset(w.data[0], 0, H(c));
  putKey(c, key, w.data[0]);
  uint8_t* p = w.data[0] + K(c);
  p = c->put32(length, p);
  p = c->put16(0, p);
  p = c->put32(points, p);
  for (int i = 0; i < 7; ++i) p = c->put16(uint16_t(v[i]), p);
  w.length[0] = H(c);
}

// The bounding box of a stored record, times its unit, into the font's.
void growFontBox(ii_context* c, const uint8_t* header) {
  const RecordHead r = headOf(c, header);
  // Stored values are divided by the unit, so xmax 30000 with unit 2 stands for 60000. A unit
  // below 1 counts as 1.
  const int32_t u = r.unit < 1 ? 1 : r.unit;
  ii_font_header& f = c->header;
  const int32_t x0 = r.xminCode * u, x1 = r.xmax * u, y0 = r.ymin * u, y1 = r.ymax * u;
  // store raises the count before calling this, so 1 means the font's first character, whose box
  // replaces the old one. Otherwise the box only widens; replacing or deleting a character does
  // not shrink it.
  if (c->count <= 1) {
    f.xmin = x0, f.xmax = x1, f.ymin = y0, f.ymax = y1;
    return;
  }
  f.xmin = std::min(f.xmin, x0);
  f.xmax = std::max(f.xmax, x1);
  f.ymin = std::min(f.ymin, y0);
  f.ymax = std::max(f.ymax, y1);
}

// Header, IKDR and IKDT entries, head: the file's view after a write.
int syncFile(ii_context* c) {
  ii_stamp_font_header(c);
  ii_section& fo = c->sections[II_FOHD];
  if (int s = ii_write_at(c->file, fo.offset, fo.data, fo.length)) return s;
  c->end = c->sections[II_IKDT].offset + c->sections[II_IKDT].length;
  if (int s = ii_write_head(c)) return s;
  // The flush makes a write error held back by stdio buffering show up here as II_WRITE.
  return std::fflush(c->file) == 0 ? 0 : II_WRITE;
}

// Stores the write parts as entry `index` at `offset` (a new entry when
// index == count).
int store(ii_context* c, int64_t index, uint32_t offset) {
  ii_char_parts& w = c->write_parts;
  const uint32_t L = w.length[0] + w.length[1] + w.length[2] + w.length[3];
  ii_section& dt = c->sections[II_IKDT];
  ii_section& dr = c->sections[II_IKDR];
  if (c->memory) {
    uint32_t at = offset;
    for (int i = 0; i < 4; ++i) {
      std::memcpy(dt.data + at, w.data[i], w.length[i]);
      at += w.length[i];
    }
  } else {
    int64_t at = int64_t(dt.offset) + offset;
    for (int i = 0; i < 4; ++i) {
      // The record goes out before its entry changes, so a failed write leaves the directory as it
      // was.
      if (int s = ii_write_at(c->file, at, w.data[i], w.length[i])) return s;
      at += w.length[i];
    }
  }
  const bool fresh = index == c->count;
  uint8_t* e = entry(c, index);
  // The key is copied from the header part, so ii_write_char has to put the final key there first.
  std::memcpy(e, w.data[0], K(c));
  c->put32(offset, e + K(c));
  c->put32(L, e + K(c) + 4);
  if (fresh) {
    ++c->count;
    dr.length += E(c);
    ii_index_added(c, keyOf(c, index), index);
  }
  // Only a record that runs past the end lengthens the section. With length 1000, 200 bytes at 400
  // leave it at 1000, while 200 bytes at 1000 make it 1200.
  if (uint64_t(offset) + L > dt.length) dt.length = offset + L;
  c->end = dt.offset + dt.length;
  growFontBox(c, w.data[0]);
  c->put32(uint32_t(c->count), c->sections[II_FOHD].data + 128);
  if (!c->memory) {
    if (int s = ii_write_at(c->file, int64_t(dr.offset) + index * E(c), e, E(c))) return s;
    return syncFile(c);
  }
  return 0;
}

// Where a record of L bytes for entry `index` goes: its old place when the
// next record leaves room, else the end of IKDT.
uint32_t placeFor(ii_context* c, int64_t index, uint32_t L) {
  const uint32_t old = offsetOf(c, index);
  uint64_t next = UINT64_MAX;
  for (int64_t e = 0; e < c->count; ++e)
    if (offsetOf(c, e) > old) next = std::min<uint64_t>(next, offsetOf(c, e));
  if (next != UINT64_MAX && next - old < L) return c->sections[II_IKDT].length;
  return old;
}

// Gives 0 for an empty container, so the first key handed out by command 5 is 1.
uint32_t largestKey(ii_context* c) {
  uint32_t top = 0;
  for (int64_t e = 0; e < c->count; ++e) top = std::max(top, keyOf(c, e));
  return top;
}

// Splits the directory's size in words into two words of base 2048: 20 becomes 0, 20 and 4100
// becomes 2, 4.
void fillDirectory(int16_t* dir, int32_t n6) {
  dir[0] = int16_t(n6 / 2048);
  dir[1] = int16_t(n6 % 2048);
}

}  // namespace iichar_detail
using namespace iichar_detail;

// The outputs are optional and are written only when the key exists.
int ii_find_char(ii_context* c, uint32_t key, int64_t* index, uint32_t* offset, uint32_t* length) {
  const int64_t e = ii_index_find(c, key);
  if (e < 0) return II_NO_CHAR;
  if (index) *index = e;
  if (offset) *offset = offsetOf(c, e);
  if (length) *length = lengthOf(c, e);
  return 0;
}

int ii_next_char(ii_context* c, uint32_t* key, int64_t* index, uint32_t* offset, uint32_t* length) {
  // At or above this limit the search ends, so *key + 1 below cannot wrap to 0.
  const uint32_t limit = K(c) == 2 ? 0xFFFEu : 0xFFFFFFFEu;
  if (*key >= limit) return II_NO_CHAR;
  // The key right after is the answer whenever it exists.
  int64_t best = ii_index_find(c, *key + 1);
  if (best < 0)
    for (int64_t e = 0; e < c->count; ++e) {
      // Entries are not kept in key order, because a deletion moves the last one into the gap, so
      // every entry is looked at. With keys 5, 9 and 7, the search from 5 ends at 7.
      const uint32_t k = keyOf(c, e);
      if (k > *key && (best < 0 || k < keyOf(c, best))) best = e;
    }
  if (best < 0) return II_NO_CHAR;
  *key = keyOf(c, best);
  if (index) *index = best;
  if (offset) *offset = offsetOf(c, best);
  if (length) *length = lengthOf(c, best);
  return 0;
}

int ii_prev_char(ii_context* c, uint32_t* key, int64_t* index, uint32_t* offset, uint32_t* length) {
  // Nothing is sought below key 1, and the scan likewise passes over a stored key 0.
  if (*key <= 1) return II_NO_CHAR;
  int64_t best = ii_index_find(c, *key - 1);
  if (best < 0)
    for (int64_t e = 0; e < c->count; ++e) {
      const uint32_t k = keyOf(c, e);
      if (k > 0 && k < *key && (best < 0 || k > keyOf(c, best))) best = e;
    }
  if (best < 0) return II_NO_CHAR;
  *key = keyOf(c, best);
  if (index) *index = best;
  if (offset) *offset = offsetOf(c, best);
  if (length) *length = lengthOf(c, best);
  return 0;
}

// index must be a valid entry. The parts of the previous read are overwritten, and after a failure
// read_parts may hold a mixture of old and new blocks.
int ii_read_char(ii_context* c, int64_t index) {
  ii_section& dt = c->sections[II_IKDT];
  if (dt.length == 0) return II_NO_CHARACTERS;
  const uint32_t off = offsetOf(c, index), L = lengthOf(c, index);
  // The sum is taken in 64 bits, as offset and length near the 32-bit limit would otherwise wrap
  // and pass the test.
  if (uint64_t(off) + L > dt.length) return II_NO_CHAR;
  // The 12 bytes are the length fields of the contour, point and hint blocks, which are present
  // even when the blocks are empty.
  if (H(c) < K(c) + 24 || uint64_t(H(c)) + 12 > L) return II_BAD_RECORD;
  ii_char_parts& r = c->read_parts;
  // The record's bytes, from the block or the file.
  auto fetch = [&](uint32_t at, uint8_t* out, uint32_t n) -> int {
    if (c->memory) {
      std::memcpy(out, dt.data + off + at, n);
      return 0;
    }
    return ii_read_at(c->file, int64_t(dt.offset) + off + at, out, n);
  };
  if (!reserve(r, 0, H(c))) return II_NO_MEMORY;
  if (int s = fetch(0, r.data[0], H(c))) return s;
  r.length[0] = H(c);
  // The length is stored in both the entry and the header, and the two must agree.
  if (headOf(c, r.data[0]).length != L) return II_BAD_RECORD;
  uint32_t at = H(c);
  for (int i = 1; i <= 3; ++i) {
    uint8_t lengthBytes[4];
    if (uint64_t(at) + 4 > L) return II_BAD_RECORD;
    if (int s = fetch(at, lengthBytes, 4)) return s;
    const uint32_t n = rd32(c, lengthBytes);
    // A block shorter than its own length field, or running past the
    // record, makes the record bad.
    if (n < 4 || uint64_t(at) + n > L) return II_BAD_RECORD;
    if (!reserve(r, i, n)) return II_NO_MEMORY;
    // The block is fetched again from its length field on, so the content of parts 1 to 3 starts
    // at byte 4.
    if (int s = fetch(at, r.data[i], n)) return s;
    r.length[i] = n;
    at += n;
  }
  // The four parts must use up the record exactly; bytes left over make it bad as well.
  return at == L ? 0 : II_BAD_RECORD;
}

// Works on the parts left by ii_read_char. On success both capacities are replaced by the sizes
// used, in words: one contour of 4 points gives 8 and 10. A caller that decodes again must restore
// them first.
int ii_decode_outline(ii_context* c, uint32_t key, float* h, int16_t* dir, int32_t& dir_capacity, int16_t* labels,
                      float* x, float* y, int32_t& point_capacity) {
  ii_char_parts& r = c->read_parts;
  const RecordHead head = headOf(c, r.data[0]);
  // A contour takes 12 bytes, a 4-byte first point and four 16-bit words, the last being its point
  // count. A point takes two 16-bit codes.
  const int64_t n = (int64_t(r.length[1]) - 4) / 12, p = (int64_t(r.length[2]) - 4) / 4;
  if ((r.length[1] - 4) % 12 != 0 || (r.length[2] - 4) % 4 != 0) return II_BAD_RECORD;
  // The header's point count and the contours must describe the point block.
  if (head.points != p) return II_BAD_RECORD;
  int64_t sum = 0;
  for (int64_t i = 0; i < n; ++i) sum += rd16(c, r.data[1] + 4 + 12 * i + 10);
  if (sum != p) return II_BAD_RECORD;
  if (6 * n + 2 > dir_capacity || p > point_capacity) return II_ARRAYS_SMALL;
  fillDirectory(dir, int32_t(6 * n + 2));
  for (int64_t i = 0; i < n; ++i) {
    const uint8_t* q = r.data[1] + 4 + 12 * i;
    // The position of the contour's first coordinate, counted from 1 behind two leading words,
    // with two words per point: point 0 gives 3 and point 10 gives 23. Point 1500 gives 3003,
    // stored as 1 and 955.
    const int64_t start = 2 * int64_t(rd32(c, q)) + 3;
    dir[2 + 6 * i] = int16_t(start / 2048);
    dir[3 + 6 * i] = int16_t(start % 2048);
    for (int k = 0; k < 4; ++k) dir[4 + 6 * i + k] = int16_t(rd16(c, q + 4 + 2 * k));
  }
  dir_capacity = int32_t(6 * n + 2);
  const int32_t u = head.unit;
  for (int64_t i = 0; i < p; ++i) {
    const int16_t xc = int16_t(rd16(c, r.data[2] + 4 + 4 * i)), yc = int16_t(rd16(c, r.data[2] + 6 + 4 * i));
    labels[i] = labelOf(xc, yc);
    // The magnitude is 1 more than the distance from the box edge. For y, a code of 151 with ymin
    // -30 and unit 1 gives 120.
    x[i] = float((std::abs(int32_t(xc)) + head.xminCode - 1) * double(u));
    y[i] = float((std::abs(int32_t(yc)) + head.ymin - 1) * double(u));
  }
  point_capacity = int32_t(2 * p + 2);
  // The total size in words: directory, points and the 17 header values. One contour of 4 points
  // gives 8 + 10 + 17 = 35.
  const int64_t T = (6 * n + 2) + (2 * p + 2) + 17;
  h[0] = float(T / 2048);
  h[1] = float(T % 2048);
  h[2] = 3;
  // A 2-byte key is passed as a signed word, so key 40000 appears as -25536.
  h[3] = K(c) == 2 ? float(int16_t(key)) : float(key);
  h[4] = 0;
  h[5] = 12;
  h[6] = 1;
  h[7] = float(head.points);
  // The right side bearing in h[11] is what the advance leaves after lsb and width: 600 - 50 - 480
  // = 70.
  const double width = double(head.xmax) - head.xminCode;
  h[8] = float(head.advance * double(u));
  h[9] = float(head.lsb * double(u));
  h[10] = float(width * u);
  h[11] = float((head.advance - head.lsb - width) * u);
  h[12] = 0;
  h[13] = float(width * u);
  h[14] = float(head.ymin * double(u));
  h[15] = float(head.ymax * double(u));
  h[16] = 1;
  return 0;
}

int ii_encode_outline(ii_context* c, uint32_t key, float* h, const int16_t* dir, int32_t dir_capacity,
                      const int16_t* labels, float* x, const float* y, int32_t point_capacity) {
  // The unit is a whole divisor that brings the header values into 16 bits. A value of 40000 gives
  // unit 2 and is stored as 20000; coordinates are then kept only to multiples of 2.
  double unit = 1;
  for (int w = 8; w <= 15; ++w)
    if (std::fabs(h[w]) > 32767) unit = std::max(unit, std::floor(std::fabs(double(h[w])) / 32767) + 1);
  const int64_t total = dir_capacity >= 2 ? int64_t(dir[0]) * 2048 + dir[1] : 2;
  const int64_t n = total >= 2 ? (total - 2) / 6 : 0;
  // The contours' point counts must add up to this number, or ii_decode_outline will refuse the
  // record when it is read back.
  const int64_t p = int64_t(h[7]);
  if (2 + 6 * n > dir_capacity || p < 0 || p > point_capacity) return II_ARRAYS_SMALL;
  ii_char_parts& w = c->write_parts;
  const uint32_t cl = uint32_t(4 + 12 * n), pl = uint32_t(4 + 4 * p);
  if (!reserve(w, 0, H(c)) || !reserve(w, 1, cl) || !reserve(w, 2, pl) || !reserve(w, 3, 4)) return II_NO_MEMORY;
  uint8_t* q = c->put32(cl, w.data[1]);
  uint32_t first = 0;
  for (int64_t i = 0; i < n; ++i) {
    q = c->put32(first, q);
    for (int k = 0; k < 4; ++k) q = c->put16(uint16_t(dir[4 + 6 * i + k]), q);
    // First points are rebuilt from the counts and the start words in dir are ignored, so the
    // contours must lie one after another in the point arrays.
    first += uint16_t(dir[7 + 6 * i]);
  }
  w.length[1] = cl;
  // The shift to a left edge of 0 is made in the caller's own x and h, which therefore come back
  // changed.
  const float x0 = h[12];
  for (int64_t i = 0; i < p; ++i) x[i] -= x0;
  h[13] -= std::trunc(x0);
  h[12] = 0;
  q = c->put32(pl, w.data[2]);
  for (int64_t i = 0; i < p; ++i) {
    // h[14] must be the lowest y. A point 5 below it would get the code -4, and signCodes would
    // turn that into 4, placing the point 3 above the edge.
    int16_t xc = code(x[i] / unit + 1), yc = code((double(y[i]) - h[14]) / unit + 1);
    signCodes(labels[i], xc, yc);
    q = c->put16(uint16_t(xc), q);
    q = c->put16(uint16_t(yc), q);
  }
  w.length[2] = pl;
  // An empty hint block consists of just its own length, so a record written this way carries no
  // hints.
  c->put32(4, w.data[3]);
  w.length[3] = 4;
  const int16_t v[7] = {code(h[8] / unit),  code(h[9] / unit),  code(h[12] / unit), code(h[13] / unit),
                        code(h[14] / unit), code(h[15] / unit), int16_t(unit)};
  writeHeader(c, key, H(c) + cl + pl + 4, uint32_t(p), v);
  return 0;
}

// Returns 0 when the stored character equals the write parts and 1 when it differs, is missing or
// cannot be read. The read parts are overwritten on the way.
int ii_char_unchanged(ii_context* c, uint32_t key) {
  int64_t e;
  if (ii_find_char(c, key, &e, nullptr, nullptr) || ii_read_char(c, e)) return 1;
  const ii_char_parts &r = c->read_parts, &w = c->write_parts;
  // The comparison skips the key, the record length and the word after it. The length covers the
  // hints, which are not compared either, so an equal outline counts as unchanged whatever hints
  // are stored with it.
  if (r.length[0] != w.length[0] || std::memcmp(r.data[0] + K(c) + 6, w.data[0] + K(c) + 6, r.length[0] - K(c) - 6))
    return 1;
  for (int i = 1; i <= 2; ++i)
    if (r.length[i] != w.length[i] || std::memcmp(r.data[i], w.data[i], r.length[i])) return 1;
  return 0;
}

// Command 3 replaces or adds, 4 only adds and 5 adds under a new key returned in *key. An encode
// function must have filled the write parts.
int ii_write_char(ii_context* c, int command, uint32_t* key) {
  if (c->open_mode == 4) return II_READ_ONLY;
  ii_char_parts& w = c->write_parts;
  if (command == 5) {
    const uint32_t top = largestKey(c);
    // The new key is one above the largest, so gaps are not reused and keys can run out while
    // entries are still few.
    if (top >= (K(c) == 2 ? 0xFFFEu : 0xFFFFFFFEu)) return II_NO_KEY;
    *key = top + 1;
  }
  putKey(c, *key, w.data[0]);
  const uint32_t L = w.length[0] + w.length[1] + w.length[2] + w.length[3];
  int64_t index = -1;
  if (command != 5) index = ii_index_find(c, *key);
  if (index >= 0 && command == 4) return II_EXISTS;
  const bool fresh = index < 0;
  if (fresh) index = c->count;
  ii_section& dr = c->sections[II_IKDR];
  ii_section& dt = c->sections[II_IKDT];
  // Replacing a character needs no new entry, so only a fresh one can make the directory grow.
  if (fresh && uint64_t(c->count + 1) * E(c) > dr.capacity) {
    const uint64_t want = uint64_t(dr.capacity) + II_IKDR_STEP;
    uint8_t* grown = want <= UINT32_MAX ? static_cast<uint8_t*>(std::realloc(dr.data, size_t(want) + 1)) : nullptr;
    if (grown) {
      dr.data = grown;
      dr.capacity = uint32_t(want);
    } else if (c->memory) {
      if (int s = ii_leave_memory(c)) return s;
      // The key is settled by now, so command 5 goes on as 3 for the second attempt, which works
      // on the file.
      return ii_write_char(c, command == 5 ? 3 : command, key);
    } else {
      return II_NOT_MEMORY;
    }
  }
  uint32_t offset = fresh ? dt.length : placeFor(c, index, L);
  if (c->memory) {
    // Room for the whole record at the end of the section is required even when it would fit its
    // old place, so store cannot overrun the block at either position.
    if (uint64_t(dt.length) + L <= dt.capacity) return store(c, index, offset);
    if (int s = ii_leave_memory(c)) return s;
    // The place is worked out again from the sections as ii_leave_memory left them.
    offset = fresh ? dt.length : placeFor(c, index, L);
  }
  if (fresh && uint64_t(dt.offset) < uint64_t(dr.offset) + uint64_t(index + 1) * E(c)) {
    // The grown character directory would reach IKDT: characters at its
    // start move to its end, enough for the directory's whole capacity so
    // that the moves come once per step of growth, not once per character.
    const uint64_t room = std::max<uint64_t>(uint64_t(index + 1) * E(c), dr.capacity);
    if (int s = ii_make_room_for(c, uint64_t(dr.offset) + room)) return s;
    if (int s = ii_write_at(c->file, dr.offset, dr.data, dr.length)) return s;
    // Making room may have moved the end of IKDT, so the offset is taken anew.
    offset = dt.length;
  }
  return store(c, index, offset);
}

// Only the directory entry goes; the record's bytes stay in IKDT as a gap that placeFor can give
// to the record before it.
int ii_delete_char(ii_context* c, uint32_t key) {
  if (c->open_mode == 4) return II_READ_ONLY;
  int64_t e;
  if (ii_find_char(c, key, &e, nullptr, nullptr)) return II_NO_CHAR;
  const int64_t last = c->count - 1;
  ii_section& dr = c->sections[II_IKDR];
  // The last entry fills the hole, which keeps the directory dense but changes that character's
  // index. The key index is reset below for this reason, and an index kept from before the call
  // may be stale.
  if (e != last) {
    std::memcpy(entry(c, e), entry(c, last), E(c));
    if (!c->memory)
      if (int s = ii_write_at(c->file, int64_t(dr.offset) + e * E(c), entry(c, e), E(c))) return s;
  }
  --c->count;
  dr.length -= E(c);
  ii_index_reset(c);
  c->put32(uint32_t(c->count), c->sections[II_FOHD].data + 128);
  if (!c->memory) {
    uint8_t count[4];
    c->put32(uint32_t(c->count), count);
    if (int s = ii_write_at(c->file, int64_t(c->sections[II_FOHD].offset) + 128, count, 4)) return s;
    if (int s = ii_write_head(c)) return s;
    if (std::fflush(c->file) != 0) return II_WRITE;
  }
  return 0;
}

namespace {

// The hint block of a read record into the record's item lists; 0 or a
// status.
int decodeHints(ii_context* c, const ii_char_parts& r, ik_char* out) {
  const uint32_t hl = r.length[3];
  // Four bytes are the length field alone, meaning no hints; the record's table is then left as it
  // is.
  if (hl <= 4) return 0;
  if (!out->hints) {
    out->hints = hint_table_new();
    if (!out->hints) return II_NO_MEMORY;
  }
  for (int t = 0; t < HINT_LIST_TYPES; ++t) out->hints[t].usNumOfInstr = 0;
  const uint8_t* b = r.data[3];
  for (uint32_t at = 4; at + 2 <= hl;) {
    const uint16_t type = rd16(c, b + at);
    at += 2;
    // A word that is not a list type is stepped over and the next word is tried as one.
    if (type < 1 || type > HINT_LIST_TYPES) continue;
    if (at + 2 > hl) return II_BAD_RECORD;
    uint32_t length = rd16(c, b + at);
    at += 2;
    // In this form the stored length includes the type and length words. Two items of 10 bytes are
    // stored as 24, which leaves 20 bytes and a count of 2.
    if (c->fdbl[0] > 258) {
      if (length < 4) return II_BAD_RECORD;
      length -= 4;
    }
    // Every item length is checked against the block; the array holds
    // count x item size bytes.
    if (uint64_t(at) + length > hl) return II_BAD_RECORD;
    hint_list& l = out->hints[type - 1];
    const uint32_t count = length / l.usNumOfBytes;
    if (count > 0xFFFF) return II_BAD_RECORD;
    if (l.capacity < count && hint_list_grow(&l, int32_t(count))) return II_NO_MEMORY;
    const uint32_t words = count * l.usNumOfBytes / 2;
    for (uint32_t k = 0; k < words; ++k) l.items[k] = int16_t(rd16(c, b + at + 2 * k));
    l.usNumOfInstr = uint16_t(count);
    at += length;
  }
  return 0;
}

// The hint block written from `q`: its length, then each item list's type,
// length and words.
void encodeHints(ii_context* c, const ik_char* r, uint32_t hints, uint8_t* q) {
  q = c->put32(hints, q);
  if (r->hints)
    for (int t = 0; t < HINT_LIST_TYPES; ++t) {
      const hint_list& l = r->hints[t];
      if (!l.usNumOfInstr) continue;
      const uint32_t bytes = uint32_t(l.usNumOfBytes) * l.usNumOfInstr;
      q = c->put16(l.type, q);
      q = c->put16(uint16_t(bytes + (c->fdbl[0] > 258 ? 4 : 0)), q);
      for (uint32_t k = 0; k < bytes / 2; ++k) q = c->put16(uint16_t(l.items[k]), q);
      if (bytes % 2) *q++ = 0;
    }
}

// The points rounded, the bounds taken from them and the outline moved to
// a left edge of 0.
void roundPoints(ik_char* r, int64_t p) {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (int64_t i = 0; i < p; ++i) {
    r->points.x[i] = float(ik_round(r->points.x[i]));
    r->points.y[i] = float(ik_round(r->points.y[i]));
    if (i == 0 || r->points.x[i] < x0) x0 = r->points.x[i];
    if (i == 0 || r->points.x[i] > x1) x1 = r->points.x[i];
    if (i == 0 || r->points.y[i] < y0) y0 = r->points.y[i];
    if (i == 0 || r->points.y[i] > y1) y1 = r->points.y[i];
  }
  if (p > 0) {
    r->xmin = x0, r->xmax = x1, r->ymin = y0, r->ymax = y1;
  }
  if (r->xmin != 0) {
    const float d = r->xmin;
    for (int64_t i = 0; i < p; ++i) r->points.x[i] -= d;
    r->xmax -= d;
    r->xmin = 0;
  }
}

}  // namespace

// Needs the parts from ii_read_char. The record receives the container's own pairs pointer, not
// lists made for it.
int ii_decode_char(ii_context* c, uint32_t key, ik_char* out) {
  ii_char_parts& r = c->read_parts;
  const RecordHead head = headOf(c, r.data[0]);
  const int64_t n = (int64_t(r.length[1]) - 4) / 12, p = (int64_t(r.length[2]) - 4) / 4;
  if (head.points != p || n > INT32_MAX || p > INT32_MAX) return II_BAD_RECORD;
  const double u = head.unit;
  out->pairs = c->pairs;
  out->number = int32_t(key);
  out->kind = 1;
  out->point_count = int32_t(head.points);
  out->advance_width = float(head.advance * u);
  out->lsb = float(head.lsb * u);
  out->xmin = 0;
  out->xmax = out->bbox_width = float((double(head.xmax) - head.xminCode) * u);
  out->rsb = out->advance_width - out->lsb - out->bbox_width;
  out->ymin = float(head.ymin * u);
  out->ymax = float(head.ymax * u);
  if (ik_char_grow_contours(&out->contours, int32_t(n)) || ik_char_grow_points(&out->points, int32_t(p)))
    return II_NO_MEMORY;
  out->contours.count = int32_t(n);
  for (int64_t i = 0; i < n; ++i) {
    const uint8_t* q = r.data[1] + 4 + 12 * i;
    const uint32_t first = rd32(c, q);
    out->contours.direction[i] = int16_t(rd16(c, q + 4));
    out->contours.depth[i] = int16_t(rd16(c, q + 6));
    out->contours.reserved[i] = int16_t(rd16(c, q + 8));
    // last is inclusive and 0-based: first point 4 with 3 points gives 6.
    out->contours.last[i] = int32_t(first + rd16(c, q + 10)) - 1;
  }
  out->points.count = int32_t(p);
  for (int64_t i = 0; i < p; ++i) {
    const int16_t xc = int16_t(rd16(c, r.data[2] + 4 + 4 * i)), yc = int16_t(rd16(c, r.data[2] + 6 + 4 * i));
    out->points.labels[i] = labelOf(xc, yc);
    out->points.x[i] = float((std::abs(int32_t(xc)) + head.xminCode - 1) * u);
    out->points.y[i] = float((std::abs(int32_t(yc)) + head.ymin - 1) * u);
  }
  return decodeHints(c, r, out);
}

int ii_encode_char(ii_context* c, ik_char* r) {
  ii_char_parts& w = c->write_parts;
  // The block's own length, then 4 bytes and the items for each list in use: one list of 3 items
  // of 10 bytes gives 4 + 4 + 30 = 38.
  uint32_t hints = 4;
  if (r->hints)
    for (int t = 0; t < HINT_LIST_TYPES; ++t)
      if (r->hints[t].usNumOfInstr) hints += 4 + uint32_t(r->hints[t].usNumOfBytes) * r->hints[t].usNumOfInstr;
  const int64_t n = r->contours.count, p = r->points.count;
  const uint32_t cl = uint32_t(4 + 12 * n), pl = uint32_t(4 + 4 * p);
  if (!reserve(w, 0, H(c)) || !reserve(w, 1, cl) || !reserve(w, 2, pl) || !reserve(w, 3, hints)) return II_NO_MEMORY;
  encodeHints(c, r, hints, w.data[3]);
  w.length[3] = hints;
  uint8_t* q = c->put32(cl, w.data[1]);
  int32_t first = 0;
  for (int64_t i = 0; i < n; ++i) {
    q = c->put32(uint32_t(first), q);
    q = c->put16(uint16_t(r->contours.direction[i]), q);
    q = c->put16(uint16_t(r->contours.depth[i]), q);
    q = c->put16(uint16_t(r->contours.reserved[i]), q);
    // The count comes from the neighbouring last points, so last must rise from contour to
    // contour. Last points 3 and 6 give counts of 4 and 3.
    q = c->put16(uint16_t(r->contours.last[i] - first + 1), q);
    first = r->contours.last[i] + 1;
  }
  w.length[1] = cl;
  r->point_count = int32_t(p);
  // Has to come before the unit and the header, which both use the bounds it sets.
  roundPoints(r, p);
  // The extents get 2 added because the codes start at 1, so the largest code is the height or
  // width plus 1.
  const double M = std::max({double(r->advance_width), std::fabs(double(r->lsb)), std::fabs(double(r->xmin)),
                             std::fabs(double(r->xmax)), std::fabs(double(r->ymin)),
                             std::fabs(double(r->xmax) - r->xmin + 2), std::fabs(double(r->ymax) - r->ymin + 2)});
  // M up to 32767 keeps unit 1, while 40000 gives 2.
  const double unit = std::floor((M + 0.5) / 32768) + 1;
  const int16_t v[7] = {code(r->advance_width / unit), code(r->lsb / unit), code(r->xmin / unit),
                        code(r->xmax / unit),          code(r->ymin / unit), code(r->ymax / unit), int16_t(unit)};
  writeHeader(c, uint32_t(r->number), H(c) + cl + pl + hints, uint32_t(p), v);
  q = c->put32(pl, w.data[2]);
  for (int64_t i = 0; i < p; ++i) {
    int16_t xc = code(r->points.x[i] / unit - r->xmin / unit + 1);
    // With unit 2, ymin -200 and y 300 the code is 150 + 100 + 1 = 251, and decoding gives (251 -
    // 100 - 1) * 2 = 300.
    int16_t yc = code(r->points.y[i] / unit - r->ymin / unit + 1);
    signCodes(r->points.labels[i], xc, yc);
    q = c->put16(uint16_t(xc), q);
    q = c->put16(uint16_t(yc), q);
  }
  w.length[2] = pl;
  return 0;
}

namespace iichar_detail {

// Reads entry `e` into the caller's arrays; for a container open for
// writing, a stored bounding box that disagrees with the points is
// corrected in the file first.
int readInto(ii_context* c, int64_t e, uint32_t key, float* h, int16_t* dir, int32_t& dcap, int16_t* labels, float* x,
             float* y, int32_t& pcap) {
  // Decoding overwrites both capacities with the sizes used, so the caller's values are kept for
  // the second decode below.
  const int32_t dcap0 = dcap, pcap0 = pcap;
  if (int s = ii_read_char(c, e)) return s;
  if (int s = ii_decode_outline(c, key, h, dir, dcap, labels, x, y, pcap)) return s;
  if (c->open_mode == 4) return 0;
  const int64_t n = int64_t(h[7]);
  if (n < 1) return 0;
  float x0 = 1000000, x1 = -1000000, y0 = 1000000, y1 = -1000000;
  for (int64_t i = 0; i < n; ++i) {
    x0 = std::min(x0, x[i]);
    x1 = std::max(x1, x[i]);
    y0 = std::min(y0, y[i]);
    y1 = std::max(y1, y[i]);
  }
  const float old[4] = {h[12], h[13], h[14], h[15]};
  const float now[4] = {x0, x1, y0, y1};
  bool same = true;
  // Only differences that survive rounding count, so float noise does not cause a write.
  for (int k = 0; k < 4; ++k) same = same && ik_round(old[k]) == ik_round(now[k]);
  if (same) return 0;
  const int32_t contours = int32_t((int64_t(dir[0]) * 2048 + dir[1] - 2) / 6);
  // The correction goes through a character record because ii_encode_outline would write an empty
  // hint block and lose the stored hints.
  ik_char* r = ik_char_new(contours, int32_t(n));
  if (!r) return II_NO_MEMORY;
  int s = ii_decode_char(c, key, r);
  std::printf("Updating character header data of character %d:\n", int(key));
  const char* names[4] = {"Xmin", "Xmax", "Ymin", "Ymax"};
  for (int k = 0; k < 4; ++k) std::printf("    %s old %f new %f\n", names[k], double(old[k]), double(now[k]));
  if (s == 0) {
    r->xmin = x0, r->xmax = x1, r->ymin = y0, r->ymax = y1;
    s = ii_encode_char(c, r);
  }
  // Released before the status is looked at, so the failing paths need no clean-up of their own.
  ik_char_delete(&r);
  uint32_t k = key;
  if (s == 0) s = ii_write_char(c, 3, &k);
  if (s) {
    std::printf("    SaveIIChar failed\n");
    return s;
  }
  int64_t again;
  // The character is looked up and read afresh, so the caller gets what is now stored and not the
  // first decode.
  if ((s = ii_find_char(c, key, &again, nullptr, nullptr))) {
    std::printf("    GetActIIChar failed\n");
    return s;
  }
  if ((s = ii_read_char(c, again))) {
    std::printf("    GetIIChar failed\n");
    return s;
  }
  dcap = dcap0;
  pcap = pcap0;
  if ((s = ii_decode_outline(c, key, h, dir, dcap, labels, x, y, pcap))) std::printf("    IKtoII failed\n");
  return s;
}

}  // namespace iichar_detail

// Commands 1, 2 and 7 read the given, next and previous character; 3, 4 and 5 write, 6 deletes and
// 8 only compares. Any other command sets status 0 and does nothing.
void ii_outline_command(const int& command, ii_context* c, uint32_t& key, float* header, int16_t* dir,
                        int32_t& dir_capacity, int16_t* labels, float* x, float* y, int32_t& point_capacity,
                        int& status) {
  if (!c) {
    status = II_NO_CHAR;
    return;
  }
  int64_t e = -1;
  switch (command) {
    case 1:
    case 2:
    case 7: {
      uint32_t k = key;
      status = command == 1 ? ii_find_char(c, k, &e, nullptr, nullptr)
               : command == 2 ? ii_next_char(c, &k, &e, nullptr, nullptr)
                              : ii_prev_char(c, &k, &e, nullptr, nullptr);
      if (status) return;
      status = readInto(c, e, k, header, dir, dir_capacity, labels, x, y, point_capacity);
      // key moves only after a complete read, so a failed step to a neighbour leaves the caller at
      // the old character.
      if (status == 0) key = k;
      return;
    }
    case 3:
    case 4:
    case 5:
    case 8: {
      // Command 8 stores nothing and is therefore allowed on a read-only container.
      if (command != 8 && c->open_mode == 4) {
        status = II_READ_ONLY;
        return;
      }
      // This step shifts the caller's x and header, even for command 8.
      status = ii_encode_outline(c, key, header, dir, dir_capacity, labels, x, y, point_capacity);
      if (status) return;
      if (command == 8) {
        status = ii_char_unchanged(c, key) ? II_CHANGED : 0;
        return;
      }
      // An unchanged outline is not written again, which also leaves the hints stored with it in
      // place.
      if (command == 3 && ii_char_unchanged(c, key) == 0) {
        status = 0;
        return;
      }
      status = ii_write_char(c, command, &key);
      return;
    }
    case 6:
      status = ii_delete_char(c, key);
      return;
    default:
      status = 0;
  }
}
