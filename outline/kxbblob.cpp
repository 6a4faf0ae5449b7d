// Outline blobs: serialising an outline buffer field by field in
// little-endian order, reading it back, and finding blobs in a concatenation;
// and the segment walker over a buffer's contours.
#include "outline/kxbblob.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"
#include "outline/ikgeometry.h"
#include "outline/ikstatus.h"
#include "outline/kxb.h"
#include "outline/splines.h"

namespace {

// Shifts instead of copying memory, so the bytes come out the same on any host: 0x01020304 is
// stored as 04 03 02 01.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
  uint32_t v = 0;
  // The byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  for (int i = 0; i < 4; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}
uint64_t get64(const uint8_t* p) {
  uint64_t v = 0;
  // Without the cast, shifts of 32 and more would exceed the width of an int.
  for (int i = 0; i < 8; ++i) v |= uint64_t(p[i]) << (8 * i);
  return v;
}
// Copies the bit pattern and does not convert the value, so NaNs and negative zero can be stored
// like any other number.
void putF32(uint8_t* p, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  put32(p, v);
}
float getF32(const uint8_t* p) {
  const uint32_t v = get32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}
void putF64(uint8_t* p, double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  put64(p, v);
}
double getF64(const uint8_t* p) {
  const uint64_t v = get64(p);
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

// Ten bytes per point: two for the label and four each for x and y. The 64-bit sum holds for any
// 32-bit count.
int64_t blobSize(int64_t n) { return KXB_BLOB_HEADER + 10 * n; }

}  // namespace

// Meant to be called twice: with a null dst it reports the size needed in *len, then with a block
// of at least that size it writes the blob and sets *len to the bytes written. The selection and
// the contour directory are not stored.
int kxb_serialize(kxb* b, uint8_t* dst, int64_t* len) {
  const int s = kxb_alloc(b);
  if (s) return s;
  if (!len) return b->status = KXB_ERR_ARGUMENT;
  const int64_t n = b->point_count, size = blobSize(n);
  if (!dst) {
    *len = size;
    return KXB_OK;
  }
  if (*len < size) {
    *len = 0;
    return b->status = KXB_ERR_DEST_SMALL;
  }
  // The eight fixed fields fill bytes 0 to 47, at the offsets that kxb_blob_header reads; change
  // both together.
  put32(dst, uint32_t(b->point_count));
  put32(dst + 4, b->flags);
  put32(dst + 8, uint32_t(b->char_number));
  put32(dst + 12, uint32_t(b->units_per_em));
  putF64(dst + 16, b->advance_width);
  putF64(dst + 24, b->lsb);
  putF64(dst + 32, b->advance_height);
  putF64(dst + 40, b->tsb);
  uint8_t* p = dst + KXB_BLOB_HEADER;
  // Points are stored as three runs, not interleaved. With 3 points the labels take bytes 0 to 5
  // after the header, x takes 6 to 17 and y takes 18 to 29.
  for (int64_t i = 0; i < n; ++i, p += 2) {
    p[0] = uint8_t(uint16_t(b->labels[i]));
    p[1] = uint8_t(uint16_t(b->labels[i]) >> 8);
  }
  for (int64_t i = 0; i < n; ++i, p += 4) putF32(p, b->x[i]);
  for (int64_t i = 0; i < n; ++i, p += 4) putF32(p, b->y[i]);
  *len = size;
  return KXB_OK;
}

// Each output pointer is optional and is written only after the blob has passed the checks. On
// entry *len is the number of bytes available; on success it becomes the header size, on failure
// 0.
int kxb_blob_header(int32_t* n, uint32_t* flags, int32_t* number, int32_t* upm, double* advance, double* lsb,
                    double* advance_height, double* tsb, const uint8_t* blob, int64_t* len) {
  if (!len) return KXB_ERR_BAD_BLOB;
  if (!blob || *len < KXB_BLOB_HEADER) {
    *len = 0;
    return KXB_ERR_BAD_BLOB;
  }
  const int32_t count = int32_t(get32(blob));
  // Dividing the bytes that remain avoids an overflow from multiplying the count: 57 bytes after
  // the header have room for 5 points. Extra bytes are accepted, because other blobs may follow.
  if (count < 0 || (*len - KXB_BLOB_HEADER) / 10 < count) {
    *len = 0;
    return KXB_ERR_BAD_BLOB;
  }
  if (n) *n = count;
  if (flags) *flags = get32(blob + 4);
  if (number) *number = int32_t(get32(blob + 8));
  if (upm) *upm = int32_t(get32(blob + 12));
  if (advance) *advance = getF64(blob + 16);
  if (lsb) *lsb = getF64(blob + 24);
  if (advance_height) *advance_height = getF64(blob + 32);
  if (tsb) *tsb = getF64(blob + 40);
  *len = KXB_BLOB_HEADER;
  return KXB_OK;
}

int kxb_deserialize(kxb* b, const uint8_t* blob, int64_t* len) {
  if (!b) {
    if (len) *len = 0;
    return KXB_ERR_NO_BUFFER;
  }
  int32_t n = 0, number = -1, upm = 0;
  uint32_t flags = 0;
  double advance = 0, lsb = 0, ah = 0, tsb = 0;
  // Works on a copy, so that *len stays untouched until the outcome is known. A null len is passed
  // on as null and refused there, which is why the later writes to *len need no test.
  int64_t available = len ? *len : 0;
  if (kxb_blob_header(&n, &flags, &number, &upm, &advance, &lsb, &ah, &tsb, blob, len ? &available : nullptr)) {
    if (len) *len = 0;
    return b->status = KXB_ERR_BAD_BLOB;
  }
  // The metrics go in before the points because kxb_set_points, at the end, fills the header from
  // them.
  int s = kxb_set_metrics(b, number, advance, lsb, ah, tsb);
  if (!s) s = kxb_set_units_per_em(b, upm);
  if (!s) s = kxb_set_flags(b, flags);
  // The buffer follows the blob's point count, so whatever was serialised
  // can be read back.
  if (!s) s = kxb_grow(b, 1, n);
  if (s) {
    *len = 0;
    return s;
  }
  const uint8_t* p = blob + KXB_BLOB_HEADER;
  // Bytes that no outline serialises (a label outside the point labels, a
  // first point that starts no contour) are refused before the outline
  // code walks contours over them.
  for (int32_t i = 0; i < n; ++i) {
    const int16_t label = int16_t(uint16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    // KXB_SVG_QUAD (16) lies above this range, so it is refused too.
    if (label < KXB_START || label > KXB_SOFT || (i == 0 && label != KXB_START)) {
      *len = 0;
      return b->status = KXB_ERR_BAD_BLOB;
    }
  }
  // The loop above did not move p, so decoding starts again at the first label and runs on into x
  // and y.
  for (int32_t i = 0; i < n; ++i, p += 2) b->labels[i] = int16_t(uint16_t(p[0] | (p[1] << 8)));
  for (int32_t i = 0; i < n; ++i, p += 4) b->x[i] = getF32(p);
  for (int32_t i = 0; i < n; ++i, p += 4) b->y[i] = getF32(p);
  // The arrays are already in place, so nothing is copied; the call sets the count and rebuilds
  // the header and the directory.
  s = kxb_set_points(b, n, b->labels, b->x, b->y);
  // A directory that cannot hold every contour (17) is the buffer's own
  // status; the blob itself was read.
  *len = s == 0 || s == IK_NO_ROOM ? blobSize(n) : 0;
  return s;
}

// Mode 0 looks up a position and mode 1 a character number, and *key comes back as the other one.
// For blobs numbered 65, 66 and 67, mode 0 with key 1 gives 66, and mode 1 with key 67 gives 2. If
// a number occurs twice the first blob wins. *len becomes all the bytes from the match to the end,
// not the size of the one blob.
int kxb_blob_find(int mode, int32_t* key, const uint8_t** ptr, int64_t* len) {
  if (!key || !ptr || !len) return KXB_ERR_BAD_BLOB;
  // Another mode, or a negative number in mode 1, succeeds with key, ptr and len left as they came
  // in.
  if (mode != 0 && mode != 1) return KXB_OK;
  if (mode == 1 && *key < 0) return KXB_OK;
  const uint8_t* p = *ptr;
  int64_t remaining = *len;
  for (int32_t position = 0;; ++position) {
    int32_t n = 0, number = 0;
    // kxb_blob_header overwrites its length argument, so it gets a copy.
    int64_t l = remaining;
    // This also ends a search without a match: once the blobs are used up, too few bytes remain
    // for a header.
    if (kxb_blob_header(&n, nullptr, &number, nullptr, nullptr, nullptr, nullptr, nullptr, p, &l)) {
      *ptr = nullptr;
      *len = 0;
      return KXB_ERR_BAD_BLOB;
    }
    if ((mode == 0 && position == *key) || (mode == 1 && number == *key)) {
      *key = mode == 0 ? number : position;
      *ptr = p;
      *len = remaining;
      return KXB_OK;
    }
    const int64_t step = blobSize(n);
    // The header check has shown that this blob fits in the remaining bytes, so the subtraction
    // cannot go below zero.
    p += step;
    remaining -= step;
  }
}

int kxb_read_blob(kxb* b, int mode, int32_t key, const uint8_t* blobs, int64_t* len) {
  if (!blobs || !len) {
    if (len) *len = 0;
    return KXB_ERR_BAD_BLOB;
  }
  const uint8_t* p = blobs;
  int64_t l = *len;
  int s = kxb_blob_find(mode, &key, &p, &l);
  if (s || !p) {
    *len = 0;
    return s ? s : KXB_ERR_BAD_BLOB;
  }
  // On return l is the size of the blob read, and *len becomes the distance from blobs to its end.
  // If a 98-byte blob precedes a 78-byte one, reading the second gives 176, where a following blob
  // would start.
  s = kxb_deserialize(b, p, &l);
  *len = l ? (p - blobs) + l : 0;
  return s;
}

int kxb_blob_info(int32_t* n, uint32_t* flags, int32_t* number, int32_t* upm, double* advance, double* lsb,
                  double* advance_height, double* tsb, int mode, int32_t key, const uint8_t* blobs, int64_t* len) {
  if (!blobs || !len) {
    if (len) *len = 0;
    return KXB_ERR_BAD_BLOB;
  }
  const uint8_t* p = blobs;
  int64_t l = *len;
  int s = kxb_blob_find(mode, &key, &p, &l);
  if (s || !p) {
    *len = 0;
    return s ? s : KXB_ERR_BAD_BLOB;
  }
  // Reads the fixed fields without a buffer. Unlike in kxb_read_blob, *len then reaches only to
  // the end of this blob's header, not past its points.
  s = kxb_blob_header(n, flags, number, upm, advance, lsb, advance_height, tsb, p, &l);
  *len = s ? 0 : (p - blobs) + KXB_BLOB_HEADER;
  return s;
}

// Counts until a header no longer checks out, so an incomplete blob at the end is left out and a
// null pointer gives 0.
int32_t kxb_blob_count(const uint8_t* blobs, int64_t len) {
  int32_t count = 0;
  const uint8_t* p = blobs;
  while (true) {
    int32_t n = 0;
    int64_t l = len;
    if (kxb_blob_header(&n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, p, &l)) return count;
    ++count;
    p += blobSize(n);
    len -= blobSize(n);
  }
}

// Here len is a local copy that the search may overwrite. A position past the end gives -1.
int32_t kxb_blob_char_number(const uint8_t* blobs, int64_t len, int32_t position) {
  if (position < 0) return -1;
  const uint8_t* p = blobs;
  int32_t key = position;
  return kxb_blob_find(0, &key, &p, &len) == 0 && p ? key : -1;
}

int32_t kxb_blob_index(const uint8_t* blobs, int64_t len, int32_t number) {
  // Needed because kxb_blob_find reports success for a negative number and would leave it in key
  // as if it were a position.
  if (number < 0) return -1;
  const uint8_t* p = blobs;
  int32_t key = number;
  return kxb_blob_find(1, &key, &p, &len) == 0 && p ? key : -1;
}

// ---- segment walker -----------------------------------------------------------------

void clamp_unit(float* v) {
  if (!v) return;
  if (*v > 1) *v = 1;
  if (*v < -1) *v = -1;
}

int kxb_walk_contour(void* user, int32_t contour, int32_t first, int32_t last, int32_t, int32_t, int16_t direction,
                     uint16_t depth, const int16_t* labels, const float* x, const float* y, const float* tx,
                     const float* ty, KxbWalkCallback callback) {
  if (!callback || last < first) return 0;
  // The sign passed to the callback: a direction of 0 counts as 1, and an odd depth reverses it.
  float o = direction == 0 ? 1.0f : float(direction);
  if (depth & 1) o = -o;
  const bool closed = x[first] == x[last] && y[first] == y[last];
  for (int32_t b = first; b <= last; ++b) {
    // The last point gets the opposite sign, so direction 1 at depth 0 gives 1 up to the last
    // point and -1 there.
    const float ob = b == last ? -o : o;
    // A lone point has no neighbours, so it is reported with the fixed direction (1, 0).
    if (first == last) {
      callback(user, contour, b, labels[b], x[b], y[b], 1, 0, 1, 0, ob);
      continue;
    }
    // A closed contour repeats its first point as its last, so wrapping round skips that
    // duplicate; otherwise the neighbour would be at distance zero.
    const int32_t prev = b == first ? last - 1 : b - 1;
    const int32_t next = b == last ? first + 1 : b + 1;
    // A KXB_SOFT point counts as curved only when it is next to a KXB_CONTROL point; between
    // straight pieces it is handled like a corner.
    const bool curve = (labels[b] > KXB_ANCHOR && labels[b] != KXB_SOFT) ||
                       (labels[b] == KXB_SOFT && (labels[prev] == KXB_CONTROL || labels[next] == KXB_CONTROL));
    if (curve) {
      float t[2] = {tx[b], ty[b]};
      clamp_unit(&t[0]);
      if (t[0] == 0 || t[1] == 0) {
        callback(user, contour, b, labels[b], x[b], y[b], t[0], t[1], t[0], t[1], ob);
        continue;
      }
    }
    float inx = 0, iny = 0, outx = 0, outy = 0, len = 0;
    // At the ends of an open contour the missing side stays (0, 0), so the first tangent follows
    // the outgoing line alone.
    if (b != first || closed) unit_vector_(x[prev], y[prev], x[b], y[b], len, inx, iny);
    if (b != last || closed) unit_vector_(x[b], y[b], x[next], y[next], len, outx, outy);
    // The sum of two unit vectors points along their bisector: arriving along (1, 0) and leaving
    // along (0, 1) gives about (0.707, 0.707).
    float t1x = inx + outx, t1y = iny + outy;
    const float l1 = std::sqrt(t1x * t1x + t1y * t1y);
    // The directions cancel when the outline turns straight back, and (1, 0) avoids a division by
    // zero.
    if (l1 == 0) {
      t1x = 1, t1y = 0;
    } else {
      t1x /= l1, t1y /= l1;
    }
    float t2x = outx, t2y = outy;
    clamp_unit(&t1x), clamp_unit(&t1y), clamp_unit(&t2x), clamp_unit(&t2y);
    callback(user, contour, b, labels[b], x[b], y[b], t1x, t1y, t2x, t2y, ob);
  }
  return 0;
}

int kxb_walk_segments(kxb* b, void* user, KxbWalkCallback callback) {
  if (!b) return KXB_ERR_MEMORY;
  const int32_t n = b->point_count;
  if (n <= 0 || !b->labels) return 0;
  float* work[6] = {};
  bool ok = true;
  // After the first failure no more arrays are requested, and the rest stay null from the
  // initialiser, so the loop below can go over all six.
  for (float*& w : work) ok = ok && (w = static_cast<float*>(vyrmalloc(int32_t(int64_t(n) * 4))));
  if (!ok || int64_t(n) * 4 > INT32_MAX) {
    for (float*& w : work) free_and_null(reinterpret_cast<void**>(&w));
    return KXB_ERR_MEMORY;
  }
  const IkArray<const int16_t> lab(b->labels, n);
  const IkArray<const float> x(b->x, n), y(b->y, n);
  const int32_t contours = kxb_contour_count(b);
  for (int32_t c = 0; c < contours; ++c) {
    int16_t direction = 0;
    uint16_t depth = 0, count = 0, first = 0;
    kxb_contour_info(b, c, 0, &direction, &depth, nullptr, &count, &first);
    // Skips an empty directory entry and one that reaches beyond the stored points, which would
    // index past the arrays.
    if (count == 0 || int64_t(first) + count > n) continue;
    // The tangent routine gets bounds counted from 1 and the walker bounds counted from 0: first 0
    // and count 5 give 1 to 5 here and 0 to 4 below.
    const int f = first + 1, l = first + count;
    contour_spline_tangents_(f, l, lab, x, y, IkArray<float>(work[0], n), IkArray<float>(work[1], n),
                             IkArray<float>(work[2], n), IkArray<float>(work[3], n), IkArray<float>(work[4], n),
                             IkArray<float>(work[5], n));
    kxb_walk_contour(user, c, first, l - 1, first, l - 1, direction, depth, b->labels, b->x, b->y, work[0], work[1],
                     callback);
  }
  for (float*& w : work) free_and_null(reinterpret_cast<void**>(&w));
  return 0;
}
