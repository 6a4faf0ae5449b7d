// The outline buffer's record: creation, sizing, filling, copying,
// comparing and clearing, with the flag word, status and accessors.
#include "outline/kxb.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"
#include "outline/contourdir.h"
#include "outline/ikarray.h"
#include "outline/ikgeometry.h"

namespace {

// Bytes of count entries of size bytes each, or -1 when vyrmalloc cannot
// take them.
int32_t blockBytes(int64_t count, int64_t size) {
  // The product is formed in 64 bits and checked before it is narrowed: 30000 floats give 120000,
  // while 600,000,000 floats would need 2,400,000,000 bytes, above INT32_MAX, and give -1.
  const int64_t bytes = count * size;
  return count < 0 || bytes > INT32_MAX ? -1 : int32_t(bytes);
}

// The zeroing is left to vyrmalloc, as nothing here clears the block. A count too large for
// blockBytes and a failed allocation both come back as null, so callers need one test for either.
template <class T>
T* zeroedArray(int64_t count) {
  const int32_t bytes = blockBytes(count, sizeof(T));
  return bytes < 0 ? nullptr : static_cast<T*>(vyrmalloc(bytes));
}

// A new zeroed array of count entries holding the first keep entries of old.
template <class T>
T* resized(const T* old, int64_t keep, int64_t count) {
  // The old array stays with the caller, who frees it once all the new arrays exist. A null old
  // array yields a new array with nothing copied in.
  T* a = zeroedArray<T>(count);
  if (a && old && keep > 0) std::memcpy(a, old, size_t(std::min(keep, count)) * sizeof(T));
  return a;
}

// Points the kind 5 views at the x and y storage. They own nothing, so this must run again
// whenever x or y is replaced, or the views would point at freed memory. A capacity of 30000 gives
// 60000 16-bit words and 30000 32-bit entries. The doubling fits in 32 bits because blockBytes
// holds a float array to 536,870,911 entries.
void setViews(kxb* b) {
  b->sc_words = reinterpret_cast<int16_t*>(b->x);
  b->sc_word_capacity = int32_t(int64_t(b->point_capacity) * 2);
  b->sc_extra = reinterpret_cast<int32_t*>(b->y);
  b->sc_extra_capacity = b->point_capacity;
}

double roundHalfAway(double v) { return ik_round(v); }

// Advance minus left bearing minus box width: 600 - 50 - 500 gives a right bearing of 50. It must
// run after header[8] or header[9] changes, as kxb_get_rsb reads the stored slot.
void refreshRsb(kxb* b) {
  if (b->header) b->header[11] = b->header[8] - b->header[9] - b->header[10];
}

}  // namespace

// ---- life cycle and sizing ----------------------------------------------------------

kxb* kxb_new() {
  // The new record holds no arrays yet; kxb_alloc makes them when they are first needed.
  kxb* b = static_cast<kxb*>(vyrmalloc(sizeof(kxb)));
  if (b) kxb_init(b);
  return b;
}

// Overwrites the array pointers without freeing them, so it is meant for raw memory or for a
// record whose arrays have just been freed. The character number starts at -1, which leaves 0
// usable as a real number.
void kxb_init(kxb* b) {
  if (!b) return;
  std::memset(b, 0, sizeof(kxb));
  b->char_number = -1;
}

// Makes the arrays on first use. Most functions that touch them call this first, so it also serves
// as their null check and resets the status of the previous call.
int kxb_alloc(kxb* b) {
  if (!b) return KXB_ERR_NO_BUFFER;
  b->status = KXB_OK;
  // A non-null header stands for the whole set of arrays, because a partial allocation is undone
  // below.
  if (b->header) return KXB_OK;
  b->header = zeroedArray<float>(KXB_HEADER_SIZE);
  b->contour_dir = zeroedArray<int16_t>(KXB_DIR_WORDS);
  b->labels = zeroedArray<int16_t>(KXB_POINT_STEP);
  b->x = zeroedArray<float>(KXB_POINT_STEP);
  b->y = zeroedArray<float>(KXB_POINT_STEP);
  if (!b->header || !b->contour_dir || !b->labels || !b->x || !b->y) {
    // This resets the whole record, metrics and status included, so the error code has to be
    // stored afterwards.
    kxb_free_arrays(b);
    b->status = KXB_ERR_MEMORY;
    return b->status;
  }
  b->contour_dir_size = KXB_DIR_WORDS;
  b->point_capacity = KXB_POINT_STEP;
  b->point_count = 0;
  setViews(b);
  return KXB_OK;
}

// The kxb record itself survives and can be allocated again. The views sc_words and sc_extra are
// not freed because they share the x and y blocks. The closing kxb_init nulls the pointers, which
// makes a second call harmless, and also drops the metrics and flags.
void kxb_free_arrays(kxb* b) {
  if (!b) return;
  std::free(b->header);
  std::free(b->contour_dir);
  std::free(b->labels);
  std::free(b->x);
  std::free(b->y);
  std::free(b->selection);
  kxb_init(b);
}

// Takes the address of the caller's pointer so that it can be nulled; a repeated call through the
// same pointer then does nothing.
void kxb_delete(kxb** b) {
  if (!b || !*b) return;
  kxb_free_arrays(*b);
  std::free(*b);
  *b = nullptr;
}

// The new capacity is exactly count, not a multiple of KXB_POINT_STEP: growing from 30000 to 40000
// gives 40000. A buffer without arrays first gets the standard 30000.
int kxb_grow(kxb* b, int how, int32_t count) {
  const int s = kxb_alloc(b);
  if (s) return s;
  const bool change = ((how & 1) && b->point_capacity < count) || ((how & 2) && count < b->point_capacity);
  if (!change) {
    // Reached when the buffer is too small but bit 1 was not given, for example how 2 with count
    // 40000 on a capacity of 30000. A capacity that already suffices is a success.
    if (b->point_capacity < count) b->status = KXB_ERR_CAPACITY;
    return b->status;
  }
  // Shrinking to zero still asks for one entry. An empty request might come back as null, which
  // the test below would take for lack of memory.
  if (count < 1) count = 1;
  // All arrays are made first, so a failure leaves the buffer as it was.
  const int64_t keep = std::min(b->point_capacity, count);
  int16_t* labels = resized(b->labels, keep, count);
  float* x = resized(b->x, keep, count);
  float* y = resized(b->y, keep, count);
  // The selection is resized only if there is one, so a null here is a failure only when
  // b->selection is set.
  int32_t* selection = b->selection ? resized(b->selection, keep, count) : nullptr;
  if (!labels || !x || !y || (b->selection && !selection)) {
    std::free(labels);
    std::free(x);
    std::free(y);
    std::free(selection);
    b->status = KXB_ERR_MEMORY;
    return b->status;
  }
  std::free(b->labels);
  std::free(b->x);
  std::free(b->y);
  std::free(b->selection);
  b->labels = labels;
  b->x = x;
  b->y = y;
  b->selection = selection;
  b->point_capacity = count;
  // A shrink cuts off the points beyond the new capacity. The header and the contour directory are
  // not recomputed here; kxb_update_header does that.
  if (b->point_count > count) b->point_count = count;
  setViews(b);
  return KXB_OK;
}

// Stores the points, then refreshes the header and rebuilds the contour directory without shifting
// x. The capacity is not enlarged: a count above it is refused before anything is copied, so
// callers with more points call kxb_grow first. A count of 0 may come with null arrays, as in
// kxb_clear.
int kxb_set_points(kxb* b, int32_t count, const int16_t* labels, const float* x, const float* y) {
  const int s = kxb_alloc(b);
  if (s) return s;
  if (count < 0 || (count > 0 && (!labels || !x || !y))) return b->status = KXB_ERR_ARGUMENT;
  if (count > b->point_capacity) return b->status = KXB_ERR_CAPACITY;
  if (count > 0) {
    // Callers such as kxb_set_point_count pass the buffer's own arrays, for which no copy is
    // needed. The memmove also allows a source that overlaps the destination, such as a later part
    // of the same array.
    if (labels != b->labels) std::memmove(b->labels, labels, size_t(count) * sizeof(int16_t));
    if (x != b->x) std::memmove(b->x, x, size_t(count) * sizeof(float));
    if (y != b->y) std::memmove(b->y, y, size_t(count) * sizeof(float));
  }
  b->point_count = count;
  return kxb_update_header(b, 0, 1);
}

// Raising the count exposes whatever the arrays already hold beyond the old count; nothing is
// filled in.
void kxb_set_point_count(kxb* b, int32_t count) {
  if (!b || (b->header && count == b->point_count)) return;
  // The arrays must exist before the call below reads b->labels, b->x and b->y as arguments, or it
  // would receive null pointers. The count is then tested again for a buffer that had no arrays.
  if (kxb_alloc(b)) return;
  if (count == b->point_count) return;
  kxb_set_points(b, count, b->labels, b->x, b->y);
}

// Recomputes header slots 0 to 16 from the fields and the points, so values written straight into
// those slots are lost. The order matters: the box comes first, then the width and right bearing
// derived from it, then the optional shift, and the directory last, from the final coordinates.
int kxb_update_header(kxb* b, int shift, int rebuild) {
  const int s = kxb_alloc(b);
  if (s) return s;
  float* h = b->header;
  h[0] = 0;
  h[1] = 0;
  h[2] = 3;
  h[3] = float(b->char_number);
  h[4] = 0;
  h[5] = 12;
  h[6] = 1;
  h[7] = float(b->point_count);
  h[8] = float(b->advance_width);
  h[9] = float(b->lsb);
  h[16] = 1;
  const int n = b->point_count;
  IkLabels labels(b->labels, n);
  coord_minmax_(labels, IkCoords(b->x, n), n, h[12], h[13]);
  coord_minmax_(labels, IkCoords(b->y, n), n, h[14], h[15]);
  h[10] = h[13] - h[12];
  h[11] = h[8] - h[9] - h[10];
  // An empty glyph has its advance split evenly between the bearings: 500 gives 250 and 250. Only
  // the header changes, so kxb_get_lsb still returns the value of b->lsb.
  if (n == 0) {
    h[9] = h[8] / 2;
    h[11] = h[9];
    if (h[8] > h[9] + h[11]) h[11] += 1;
  }
  // Moves the outline so that its left edge lies at 0. With xmin 30 and xmax 530 the box becomes 0
  // to 500; the width in h[10] stays 500 and needs no update.
  if (shift && h[12] != 0) {
    const float dx = h[12];
    for (int i = 0; i < n; ++i) b->x[i] -= dx;
    h[13] -= dx;
    h[12] = 0;
  }
  if (rebuild) kxb_build_contour_dir(b);
  return b->status;
}

// ---- copy, compare, clear ------------------------------------------------------------

int kxb_copy(kxb* dst, const kxb* src) {
  if (!dst) return KXB_ERR_NO_BUFFER;
  if (dst == src) return KXB_OK;
  // A null source empties the destination.
  if (!src) return kxb_clear(dst);
  if (kxb_grow(dst, 1, src->point_count)) return dst->status;
  if (!src->header) {
    // The source never allocated: it holds no points and a zero header.
    std::memset(dst->header, 0, KXB_HEADER_SIZE * sizeof(float));
    std::memset(dst->contour_dir, 0, size_t(dst->contour_dir_size) * sizeof(int16_t));
  } else {
    // The directory is not resized here, so a destination with fewer directory words than the
    // source cannot take the copy.
    if (dst->contour_dir_size < src->contour_dir_size) return dst->status = KXB_ERR_MEMORY;
    std::memcpy(dst->header, src->header, KXB_HEADER_SIZE * sizeof(float));
    std::memcpy(dst->contour_dir, src->contour_dir, size_t(src->contour_dir_size) * sizeof(int16_t));
  }
  const size_t n = size_t(src->point_count);
  if (n) {
    std::memcpy(dst->labels, src->labels, n * sizeof(int16_t));
    std::memcpy(dst->x, src->x, n * sizeof(float));
    std::memcpy(dst->y, src->y, n * sizeof(float));
  }
  dst->units_per_em = src->units_per_em;
  dst->char_number = src->char_number;
  dst->point_count = src->point_count;
  dst->advance_width = src->advance_width;
  dst->lsb = src->lsb;
  dst->advance_height = src->advance_height;
  dst->tsb = src->tsb;
  dst->open_contour_start = src->open_contour_start;
  dst->flags = src->flags;
  // Comes last because the number of selection entries to copy depends on the flags, the point
  // count and, in contour mode, the directory set above. A source without a selection frees the
  // one in the destination.
  return kxb_set_selection(dst, src->selection, int(src->flags & KXB_SELECTION_MASK));
}

// Returns a new buffer that the caller releases with kxb_delete, or null on failure.
kxb* kxb_duplicate(const kxb* src) {
  kxb* b = kxb_new();
  if (!b) return nullptr;
  // A copy is sized to its glyph, with room for the implied points that a
  // TrueType preparation adds: copies made of every glyph of a large font
  // would otherwise each allocate and zero a fresh buffer's full capacity.
  if (src && src->header && src->contour_dir_size > 0) {
    // Twice the points plus two, and at least 64: 10 points give 22 and so 64, 100 points give
    // 202.
    const int64_t capacity = std::max<int64_t>(2 * int64_t(src->point_count) + 2, 64);
    b->header = zeroedArray<float>(KXB_HEADER_SIZE);
    b->contour_dir = zeroedArray<int16_t>(src->contour_dir_size);
    b->labels = zeroedArray<int16_t>(capacity);
    b->x = zeroedArray<float>(capacity);
    b->y = zeroedArray<float>(capacity);
    if (!b->header || !b->contour_dir || !b->labels || !b->x || !b->y) {
      kxb_delete(&b);
      return nullptr;
    }
    b->contour_dir_size = src->contour_dir_size;
    b->point_capacity = int32_t(capacity);
    // With the header in place, kxb_alloc inside kxb_copy sees an allocated buffer and does not
    // make the standard arrays.
    setViews(b);
  }
  // On failure kxb_delete nulls b, so the return below yields null.
  if (kxb_copy(b, src)) kxb_delete(&b);
  return b;
}

// Returns 0 for equal and 1 for different, with a null buffer counted as different. Selection,
// status and the building bits of the flag word take no part.
int kxb_compare(const kxb* a, const kxb* b, int with_number) {
  if (!a || !b) return 1;
  if (a == b) return 0;
  // An unset em size in b takes the value of a: 1000 against 0 passes, while 0 in a against 1000
  // in b is a difference.
  const int32_t upmB = b->units_per_em > 0 ? b->units_per_em : a->units_per_em;
  if (a->units_per_em != upmB) return 1;
  // A NaN read from a blob equals itself, so a buffer equals its copy.
  auto same = [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); };
  if (!same(a->advance_width, b->advance_width) || !same(a->lsb, b->lsb) ||
      !same(a->advance_height, b->advance_height) || !same(a->tsb, b->tsb))
    return 1;
  if (a->point_count != b->point_count) return 1;
  if (with_number && a->char_number != b->char_number) return 1;
  if ((a->flags & KXB_KIND_MASK) != (b->flags & KXB_KIND_MASK)) return 1;
  if ((a->flags & KXB_AUTOHINT) != (b->flags & KXB_AUTOHINT)) return 1;
  const size_t n = size_t(a->point_count);
  // Empty buffers may have no arrays at all, so this return comes before the arrays are used.
  if (n == 0) return 0;
  if (!a->labels || !b->labels) return 1;
  // Points are compared byte by byte, so 0.0 and -0.0 differ here, while NaNs with the same bits
  // match.
  if (std::memcmp(a->labels, b->labels, n * sizeof(int16_t)) || std::memcmp(a->x, b->x, n * sizeof(float)) ||
      std::memcmp(a->y, b->y, n * sizeof(float)))
    return 1;
  return 0;
}

// Empties the glyph but keeps the arrays and their capacity for the next one. The metrics are
// zeroed before kxb_set_points because the header is refilled from them there.
int kxb_clear(kxb* b) {
  if (!b) return KXB_ERR_NO_BUFFER;
  b->char_number = -1;
  b->advance_width = b->lsb = b->advance_height = b->tsb = 0;
  b->units_per_em = 0;
  b->flags = 0;
  kxb_set_points(b, 0, nullptr, nullptr, nullptr);
  std::free(b->selection);
  b->selection = nullptr;
  b->flags = 0;
  return b->status;
}

// ---- selection --------------------------------------------------------------------------

int32_t kxb_selection_size(kxb* b) {
  if (!b) return 0;
  switch (kxb_get_selection_mode(b)) {
    case KXB_SELECT_POINTS:
      return b->point_count;
    case KXB_SELECT_CONTOURS:
      return kxb_contour_count(b);
    default:
      return 0;
  }
}

// Op 1 makes the array if it is missing and keeps an existing one, op 3 does the same but zeroes
// an existing one, op 2 drops an array with nothing selected, and op 4 drops it in any case. Other
// values just return the current array, which may be null.
int32_t* kxb_selection_array(kxb* b, int op) {
  if (!b) return nullptr;
  b->status = KXB_OK;
  switch (op) {
    case 1:
    case 3:
      if (!b->selection) {
        if (kxb_alloc(b)) return nullptr;
        // Sized by capacity and not by the selection mode, so the mode and the point count can
        // change without a new allocation. kxb_grow keeps it in step.
        b->selection = zeroedArray<int32_t>(b->point_capacity);
        if (!b->selection) b->status = KXB_ERR_MEMORY;
      } else if (op == 3) {
        std::memset(b->selection, 0, size_t(b->point_capacity) * sizeof(int32_t));
      }
      break;
    case 2:
      if (b->selection) {
        // When no selection mode is set the size is 0, no entry is looked at, and the array is
        // dropped.
        const int32_t n = kxb_selection_size(b);
        bool any = false;
        for (int32_t i = 0; i < n && !any; ++i) any = b->selection[i] != 0;
        if (!any) {
          std::free(b->selection);
          b->selection = nullptr;
        }
      }
      break;
    case 4:
      std::free(b->selection);
      b->selection = nullptr;
      break;
    default:
      break;
  }
  return b->selection;
}

// The source must hold as many entries as kxb_selection_size reports for the new mode. It must not
// be the buffer's own selection, which is zeroed before the copy.
int kxb_set_selection(kxb* b, const int32_t* src, int mode) {
  const int s = kxb_alloc(b);
  if (s) return s;
  // The mode has to be stored first, since kxb_selection_size reads it when the copy length is
  // worked out.
  kxb_set_selection_mode(b, mode);
  if (!src) {
    kxb_selection_array(b, 4);
    return b->status;
  }
  if (!kxb_selection_array(b, 3)) return b->status;
  const int32_t n = std::min(kxb_selection_size(b), b->point_capacity);
  if (n > 0) std::memcpy(b->selection, src, size_t(n) * sizeof(int32_t));
  return b->status;
}

// ---- flags and status ----------------------------------------------------------------------

void kxb_set_flag(kxb* b, uint32_t bits, int on) {
  if (!b) return;
  if (on)
    b->flags |= bits;
  else
    b->flags &= ~bits;
}

// Replaces the whole word, with kind and selection mode in it; the selection array is left alone.
int kxb_set_flags(kxb* b, uint32_t word) {
  if (!b) return KXB_ERR_NO_BUFFER;
  b->flags = word;
  return b->status = KXB_OK;
}

// Changes the low four bits only: 0x1011 with kind 4 becomes 0x1014.
void kxb_set_kind(kxb* b, int kind) {
  if (b) b->flags = (b->flags & ~KXB_KIND_MASK) | (uint32_t(kind) & KXB_KIND_MASK);
}
int kxb_get_kind(const kxb* b) { return b ? int(b->flags & KXB_KIND_MASK) : 0; }
// The mode is passed in its final bit position, as KXB_SELECT_POINTS (16) or KXB_SELECT_CONTOURS
// (32), and is not shifted here.
void kxb_set_selection_mode(kxb* b, int mode) {
  if (b) b->flags = (b->flags & ~KXB_SELECTION_MASK) | (uint32_t(mode) & KXB_SELECTION_MASK);
}
int kxb_get_selection_mode(const kxb* b) { return b ? int(b->flags & KXB_SELECTION_MASK) : 0; }
void kxb_set_autohint_flag(kxb* b, int on) { kxb_set_flag(b, KXB_AUTOHINT, on); }
// The result is the bit itself, 0x1000, and not 1, so test it against zero.
uint32_t kxb_get_autohint_flag(const kxb* b) { return b ? b->flags & KXB_AUTOHINT : 0; }
int kxb_get_status(const kxb* b) { return b ? b->status : KXB_ERR_NO_BUFFER; }
// A code of 5 is stored as 1005 and read back as 5. It lasts only until the next call that sets
// the status, which includes everything that goes through kxb_alloc.
void kxb_set_user_status(kxb* b, int code) {
  if (b) b->status = code + KXB_USER_STATUS_BASE;
}
int kxb_get_user_status(const kxb* b) {
  return b && b->status >= KXB_USER_STATUS_BASE ? b->status - KXB_USER_STATUS_BASE : 0;
}
int kxb_status_is_18(const kxb* b) { return b && b->status == 18 ? 1 : 0; }

// ---- metrics ----------------------------------------------------------------------------------

int kxb_set_units_per_em(kxb* b, int32_t upm) {
  if (!b) return KXB_ERR_NO_BUFFER;
  b->units_per_em = upm;
  return b->status = KXB_OK;
}

// The number is kept in the field and in header[3], so that both agree without a full
// kxb_update_header.
int kxb_set_char_number(kxb* b, int32_t n) {
  const int s = kxb_alloc(b);
  if (s) return s;
  b->char_number = n;
  b->header[3] = float(n);
  return KXB_OK;
}

// The field keeps double precision while the header slot holds a float. The box width in
// header[10] is reused as it stands.
int kxb_set_advance_width(kxb* b, double w) {
  const int s = kxb_alloc(b);
  if (s) return s;
  b->advance_width = w;
  b->header[8] = float(w);
  refreshRsb(b);
  return KXB_OK;
}

int kxb_set_lsb(kxb* b, double l) {
  const int s = kxb_alloc(b);
  if (s) return s;
  b->lsb = l;
  b->header[9] = float(l);
  refreshRsb(b);
  return KXB_OK;
}

int kxb_set_advance_height(kxb* b, double h) {
  if (!b) return KXB_ERR_NO_BUFFER;
  b->advance_height = h;
  return b->status = KXB_OK;
}

int kxb_set_tsb(kxb* b, double t) {
  if (!b) return KXB_ERR_NO_BUFFER;
  b->tsb = t;
  return b->status = KXB_OK;
}

// Sets the three values together, so the right bearing is worked out once from the final pair.
int kxb_set_hmetrics(kxb* b, int32_t n, double w, double l) {
  const int s = kxb_alloc(b);
  if (s) return s;
  b->char_number = n;
  b->advance_width = w;
  b->lsb = l;
  b->header[3] = float(n);
  b->header[8] = float(w);
  b->header[9] = float(l);
  refreshRsb(b);
  return KXB_OK;
}

int kxb_set_metrics(kxb* b, int32_t n, double w, double l, double h, double t) {
  const int s = kxb_set_hmetrics(b, n, w, l);
  if (s) return s;
  b->advance_height = h;
  b->tsb = t;
  return KXB_OK;
}

// ---- accessors -----------------------------------------------------------------------------------

int16_t* kxb_get_labels(kxb* b) { return kxb_alloc(b) ? nullptr : b->labels; }
// These pointer accessors allocate on first use and return null if that fails. The pointer lasts
// until the array is resized or freed, so fetch it again after kxb_grow.
float* kxb_get_x(kxb* b) { return kxb_alloc(b) ? nullptr : b->x; }
float* kxb_get_y(kxb* b) { return kxb_alloc(b) ? nullptr : b->y; }
float* kxb_get_header(kxb* b) { return kxb_alloc(b) ? nullptr : b->header; }
int16_t* kxb_get_contour_dir(kxb* b) { return kxb_alloc(b) ? nullptr : b->contour_dir; }
// Hands out the address of the field, so the caller can change the size as well as read it.
int32_t* kxb_get_contour_dir_size(kxb* b) { return kxb_alloc(b) ? nullptr : &b->contour_dir_size; }
int32_t kxb_get_point_count(const kxb* b) { return b ? b->point_count : 0; }
int32_t kxb_get_point_capacity(kxb* b) { return kxb_alloc(b) ? 0 : b->point_capacity; }
int32_t kxb_get_units_per_em(const kxb* b, int32_t fallback) {
  return b && b->units_per_em > 0 ? b->units_per_em : fallback;
}
int32_t kxb_get_char_number(const kxb* b) { return b ? b->char_number : -1; }
double kxb_get_advance_width(const kxb* b) { return b ? b->advance_width : 0; }
double kxb_get_lsb(const kxb* b) { return b ? b->lsb : 0; }
double kxb_get_advance_height(const kxb* b) { return b ? b->advance_height : 0; }
double kxb_get_tsb(const kxb* b) { return b ? b->tsb : 0; }

// Does not allocate, as the buffer is const: a buffer without a header reads as 0.0. The values
// are those of the last header update or direct write.
static double headerAt(const kxb* b, int i) { return b && b->header ? double(b->header[i]) : 0.0; }

double kxb_get_xmin(const kxb* b) { return headerAt(b, 12); }
double kxb_get_xmax(const kxb* b) { return headerAt(b, 13); }
double kxb_get_ymin(const kxb* b) { return headerAt(b, 14); }
double kxb_get_ymax(const kxb* b) { return headerAt(b, 15); }
void kxb_get_bbox(const kxb* b, double* xmin, double* xmax, double* ymin, double* ymax) {
  if (xmin) *xmin = headerAt(b, 12);
  if (xmax) *xmax = headerAt(b, 13);
  if (ymin) *ymin = headerAt(b, 14);
  if (ymax) *ymax = headerAt(b, 15);
}
double kxb_get_bbox_width(const kxb* b) { return headerAt(b, 10); }
double kxb_get_rsb(const kxb* b) { return headerAt(b, 11); }
double kxb_get_bbox_height(const kxb* b) { return headerAt(b, 15) - headerAt(b, 14); }
// What is left of the advance height below the box: with height 1000, tsb 120 and a box from -200
// to 600, (1000 - 120) - 800 gives 80.
double kxb_get_bsb(const kxb* b) {
  if (!b) return 0;
  return (b->advance_height - b->tsb) - (headerAt(b, 15) - headerAt(b, 14));
}
int kxb_get_header4(const kxb* b) { return ik_saturate<int>(roundHalfAway(headerAt(b, 4))); }
int kxb_get_header6(const kxb* b) { return ik_saturate<int>(roundHalfAway(headerAt(b, 6))); }
int kxb_get_header16(const kxb* b) { return ik_saturate<int>(roundHalfAway(headerAt(b, 16))); }
uint32_t kxb_get_flags(const kxb* b) { return b ? b->flags : 0; }

int kxb_header_fields(kxb* b, int mode, int32_t* number, int32_t* h4, int32_t* h6, int32_t* count, double* advance,
                      double* lsb, double* bbox_width, double* rsb, double* xmin, double* xmax, double* ymin,
                      double* ymax, int32_t* h16) {
  const int s = kxb_alloc(b);
  if (s) return s;
  float* h = b->header;
  if (mode == 0) {
    auto whole = [](float v) { return ik_round_to<int32_t>(v); };
    if (number) *number = whole(h[3]);
    if (h4) *h4 = whole(h[4]);
    if (h6) *h6 = whole(h[6]);
    if (count) *count = whole(h[7]);
    if (h16) *h16 = whole(h[16]);
    // The array follows the header order from slot 8, so entry i belongs to h[8 + i]; ymin, entry
    // 6, is h[14].
    double* out[] = {advance, lsb, bbox_width, rsb, xmin, xmax, ymin, ymax};
    for (int i = 0; i < 8; ++i)
      if (out[i]) *out[i] = h[8 + i];
    return KXB_OK;
  }
  // Writes go to the header alone. Fields such as advance_width and point_count keep their values,
  // the right bearing is not recomputed, and the next kxb_update_header overwrites these slots.
  if (h4) h[4] = float(*h4);
  if (h6) h[6] = float(*h6);
  const double* in[] = {advance, lsb, bbox_width, rsb, xmin, xmax, ymin, ymax};
  for (int i = 0; i < 8; ++i)
    if (in[i]) h[8 + i] = float(*in[i]);
  if (h16) h[16] = float(*h16);
  if (mode == 2) {
    if (number) h[3] = float(*number);
    if (count) h[7] = float(*count);
  }
  return KXB_OK;
}
