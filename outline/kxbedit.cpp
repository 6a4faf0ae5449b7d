// Contour and selection operations of the outline buffer. Every edit that
// changes the outline's extent remembers the origin first and recomputes the
// side bearings after, so the glyph stays where it was.
#include "outline/kxbedit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "outline/ikgeometry.h"
#include "outline/pointedit.h"

namespace {

// The 0-based start s and last point l of the contour holding point i, by
// the start labels.
bool contourAround(const kxb* b, int32_t i, int32_t& s, int32_t& l) {
  // An index outside the outline leaves s and l untouched. Otherwise the scan runs outwards from
  // i: with starts at 0 and 5 among 9 points, point 6 gives 5 and 8, and point 2 gives 0 and 4.
  if (i < 0 || i >= b->point_count) return false;
  s = i;
  while (s > 0 && b->labels[s] != KXB_START) --s;
  // The forward scan begins behind i, so that a start label on i itself doesn't end the contour at
  // once.
  l = i + 1;
  while (l < b->point_count && b->labels[l] != KXB_START) ++l;
  --l;
  return true;
}

// First point and point count of contour k from the directory, checked
// against the points in use.
bool contourPoints(kxb* b, int32_t k, int32_t& first, int32_t& count) {
  int32_t before = 0;
  const int16_t* e = kxb_contour_entry(b, k, &before, nullptr);
  if (!e) return false;
  first = before;
  // The directory keeps the count in a signed 16-bit word. Reading it as unsigned lets a contour
  // of 40000 points come out as 40000 and not as -25536.
  count = uint16_t(e[5]);
  // The sum is formed in 64 bits so it can't overflow. first and count may already be set when the
  // answer is false, so callers must test the result before using them.
  return int64_t(first) + count <= b->point_count;
}

struct Box {
  bool any = false;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  void add(double x, double y) {
    // The first point sets all four sides. Starting from the zeros would pull the origin into the
    // box.
    if (!any) {
      xmin = xmax = x;
      ymin = ymax = y;
      any = true;
      return;
    }
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
  void out(double* a, double* b, double* c, double* d) const {
    // Null targets are skipped, and a box without points reports zeros, which a caller can't tell
    // from a single point at the origin.
    if (a) *a = any ? xmin : 0;
    if (b) *b = any ? xmax : 0;
    if (c) *c = any ? ymin : 0;
    if (d) *d = any ? ymax : 0;
  }
};

}  // namespace

// ---- contour geometry -------------------------------------------------------------------------

int kxb_point_neighbours(kxb* b, int32_t i, int32_t* prev, int32_t* next) {
  if (prev) *prev = -1;
  if (next) *next = -1;
  const int st = kxb_alloc(b);
  if (st) return st;
  int32_t s = 0, l = 0;
  if (!contourAround(b, i, s, l)) return 1;
  // The comparison is exact: a closing point counts as a repeat of the start when both coordinates
  // are equal to the last bit of value.
  auto same = [&](int32_t a, int32_t c) { return b->x[a] == b->x[c] && b->y[a] == b->y[c]; };
  int32_t p = i - 1, n = i + 1;
  // When the last point repeats the start, the step over the seam skips the copy, since a
  // neighbour in the same place gives no direction. For points 0 to 4 with 4 equal to 0, the point
  // before 0 is 3 and the point after 4 is 1. In a contour of one point, that point is its own
  // neighbour.
  if (i == s) p = (l > i && same(l, i)) ? l - 1 : l;
  if (i == l) n = (s < i && same(s, i)) ? s + 1 : s;
  if (prev) *prev = p;
  if (next) *next = n;
  return 0;
}

int kxb_point_tangents(kxb* b, int32_t i, float* in_x, float* in_y, float* out_x, float* out_y) {
  // A point that can't be resolved reports both tangents as (1, 0) and the result 0.
  float ix = 1, iy = 0, ox = 1, oy = 0;
  int result = 0;
  int32_t p = -1, n = -1;
  const int32_t c = kxb_point_neighbours(b, i, &p, &n) == 0 ? kxb_contour_of_point(b, i) : -1;
  if (c >= 0) {
    float len = 0;
    unit_vector_(b->x[p], b->y[p], b->x[i], b->y[i], len, ix, iy);
    unit_vector_(b->x[i], b->y[i], b->x[n], b->y[n], len, ox, oy);
    int16_t d = 0;
    uint16_t depth = 0;
    kxb_contour_info(b, c, 0, &d, &depth, nullptr, nullptr, nullptr);
    // The sign of the direction flips at odd nesting depth, so a contour inside another is judged
    // against the opposite turn: direction 1 at depth 1 gives -1.
    result = d == 0 ? 0 : (depth % 2 == 0 ? d : -d);
  }
  if (in_x) *in_x = ix;
  if (in_y) *in_y = iy;
  if (out_x) *out_x = ox;
  if (out_y) *out_y = oy;
  return result;
}

void kxb_contour_bbox(kxb* b, int32_t k, double* xmin, double* xmax, double* ymin, double* ymax) {
  Box box;
  int32_t first = 0, count = 0;
  if (b && contourPoints(b, k, first, count))
    for (int32_t i = first; i < first + count; ++i) box.add(b->x[i], b->y[i]);
  box.out(xmin, xmax, ymin, ymax);
}

void kxb_selection_bbox(kxb* b, double* xmin, double* xmax, double* ymin, double* ymax) {
  Box box;
  if (b && b->selection && b->point_count > 0) {
    const int32_t size = kxb_selection_size(b);
    // The selection has one entry per point in this mode and one per contour otherwise, which
    // decides what its index means below.
    if (kxb_get_selection_mode(b) == KXB_SELECT_POINTS) {
      for (int32_t i = 0; i < size; ++i)
        if (b->selection[i]) box.add(b->x[i], b->y[i]);
    } else {
      for (int32_t k = 0; k < size; ++k) {
        int32_t first = 0, count = 0;
        if (!b->selection[k] || !contourPoints(b, k, first, count)) continue;
        for (int32_t i = first; i < first + count; ++i) box.add(b->x[i], b->y[i]);
      }
    }
  }
  box.out(xmin, xmax, ymin, ymax);
}

// ---- selection and origins ------------------------------------------------------------------------

void kxb_invert_selection(kxb* b) {
  if (!b || !b->selection) return;
  // The count is also held to the point capacity, the limit kxb_append_selected_contours uses when
  // it marks entries.
  const int32_t n = std::min(kxb_selection_size(b), b->point_capacity);
  // Nonzero entries of any value count as selected, so two inversions bring an entry of 5 back as
  // 1.
  for (int32_t i = 0; i < n; ++i) b->selection[i] = b->selection[i] == 0 ? 1 : 0;
}

void kxb_save_origins(kxb* b) {
  if (kxb_alloc(b)) return;
  // The origin is the left extreme less the left bearing, and the top extreme plus the top
  // bearing. With a left extreme of 80 and a bearing of 50 it lies at 30; if an edit moves the
  // extreme to 120, the restore sets the bearing to 90.
  b->origin_x = double(b->header[12]) - b->lsb;
  b->origin_y = double(b->header[15]) + b->tsb;
}

void kxb_restore_bearings(kxb* b) {
  if (kxb_alloc(b)) return;
  // This reads the extremes from the header, so the header must be brought up to date after the
  // edit and before this call. It relies on the origin saved last.
  kxb_set_lsb(b, double(b->header[12]) - b->origin_x);
  kxb_set_tsb(b, b->origin_y - double(b->header[15]));
}

// ---- contour edits --------------------------------------------------------------------------------

int kxb_insert_or_remove(kxb* b, void** array, int32_t count, int32_t size, int32_t pos, int32_t& n) {
  const int st = kxb_alloc(b);
  if (st) return st;
  // n is both request and answer: positive inserts, negative removes, and on return it holds what
  // was done, 0 after a failure. The element count is not stored here; that is left to the caller.
  if (!array || size <= 0 || count < 0) {
    n = 0;
    return b->status = KXB_ERR_ARGUMENT;
  }
  if (n > 0) {
    // An insertion position out of range is moved to the nearest end, whereas a removal out of
    // range does nothing.
    pos = std::clamp(pos, 0, count);
    if (int64_t(count) + n > INT32_MAX) {
      n = 0;
      return b->status = KXB_ERR_CAPACITY;
    }
    // Growing replaces the arrays; the caller's field is read again after.
    const int g = kxb_grow(b, 1, count + n);
    if (g) {
      n = 0;
      return g;
    }
    if (!*array) {
      n = 0;
      return b->status = KXB_ERR_ARGUMENT;
    }
    char* a = static_cast<char*>(*array);
    // Source and target overlap, hence memmove. Inserting 2 at position 2 of 5 elements moves
    // three of them to position 4 and clears positions 2 and 3.
    std::memmove(a + size_t(pos + n) * size, a + size_t(pos) * size, size_t(count - pos) * size);
    std::memset(a + size_t(pos) * size, 0, size_t(n) * size);
    return b->status = KXB_OK;
  }
  if (n < 0) {
    if (pos < 0 || pos >= count || !*array) {
      n = 0;
      return b->status = KXB_OK;
    }
    // A removal stops at the end of the array: asking for 5 from position 7 of 10 takes 3, and n
    // becomes -3. Negating in 64 bits also covers the smallest int.
    const int32_t k = int32_t(std::min<int64_t>(-int64_t(n), count - pos));
    char* a = static_cast<char*>(*array);
    std::memmove(a + size_t(pos) * size, a + size_t(pos + k) * size, size_t(count - pos - k) * size);
    n = -k;
  }
  return b->status = KXB_OK;
}

int kxb_insert_selection_entries(kxb* b, int32_t pos, int32_t& n) {
  const int st = kxb_alloc(b);
  if (st) return st;
  const int32_t size = kxb_selection_size(b);
  // No selection is not an error. The zero in n tells the caller that no entries were made, and
  // kxb_append_contour relies on this before it copies flags.
  if (!b->selection || size <= 0) {
    n = 0;
    return KXB_OK;
  }
  return kxb_insert_or_remove(b, reinterpret_cast<void**>(&b->selection), size, sizeof(int32_t), pos, n);
}

int kxb_insert_points(kxb* b, int32_t pos, int32_t& n) {
  const int st = kxb_alloc(b);
  if (st) return st;
  if (pos < 0) pos = 0;
  const int32_t count = b->point_count;
  // The request is copied for each of the three arrays, because a call overwrites its count with
  // what it did. Using m for the next array would hide the original request.
  int32_t m = n;
  int s = kxb_insert_or_remove(b, reinterpret_cast<void**>(&b->labels), count, sizeof(int16_t), pos, m);
  if (s) {
    n = 0;
    return s;
  }
  int32_t mx = n, my = n;
  kxb_insert_or_remove(b, reinterpret_cast<void**>(&b->x), count, sizeof(float), pos, mx);
  kxb_insert_or_remove(b, reinterpret_cast<void**>(&b->y), count, sizeof(float), pos, my);
  n = m;
  // Stored after all three arrays have been edited, since they must be moved by the old count. n
  // is negative for a removal.
  b->point_count = count + n;
  return b->status = KXB_OK;
}

int kxb_remove_contour(kxb* b, int32_t k) {
  const int st = kxb_alloc(b);
  if (st) return st;
  int32_t first = 0, count = 0;
  if (!contourPoints(b, k, first, count)) return b->status = KXB_ERR_ARGUMENT;
  // The selection follows its contours (mode 32) or points (mode 16).
  const int mode = kxb_get_selection_mode(b);
  // The selection is cut before the points go, while the point count and the range read above
  // still describe the old outline.
  if (b->selection && mode == KXB_SELECT_CONTOURS) {
    int32_t one = -1;
    kxb_insert_selection_entries(b, k, one);
  } else if (b->selection && mode == KXB_SELECT_POINTS) {
    int32_t gone = -count;
    kxb_insert_selection_entries(b, first, gone);
  }
  int32_t n = -count;
  const int s = kxb_insert_points(b, first, n);
  if (s) return s;
  // The update follows the removal, so contours behind k move down by one number. The bearings are
  // not restored here; kxb_remove_selected_contours does that once for the whole batch.
  return kxb_update_header(b, 0, 1);
}

int kxb_remove_selected_contours(kxb* b) {
  const int st = kxb_alloc(b);
  if (st) return st;
  if (kxb_get_selection_mode(b) != KXB_SELECT_CONTOURS || !b->selection) return KXB_OK;
  kxb_save_origins(b);
  const int32_t contours = kxb_contour_count(b);
  int32_t removed = 0;
  for (int32_t k = 0; k < contours; ++k) {
    // Earlier removals have moved the rest down. With contours 0 and 2 of 3 selected, 0 goes
    // first, and the old 2 is then found at 1.
    const int32_t now = k - removed;
    // The pointer is read from the buffer in each round, because the edits work on that array.
    if (!b->selection || !b->selection[now]) continue;
    const int s = kxb_remove_contour(b, now);
    if (s) return s;
    ++removed;
  }
  kxb_restore_bearings(b);
  return b->status;
}

int kxb_append_contour(kxb* dst, kxb* src, int32_t k_dst, int32_t k_src) {
  if (!dst || !src) return KXB_ERR_NO_BUFFER;
  if (dst == src) return dst->status = KXB_ERR_NOT_POSSIBLE;
  int st = kxb_alloc(dst);
  if (st) return st;
  if ((st = kxb_alloc(src))) return st;
  int32_t first = 0, count = 0;
  // A source contour that doesn't exist is nothing to append and counts as success.
  if (!contourPoints(src, k_src, first, count)) return dst->status = KXB_OK;
  if (count == 0) return KXB_OK;
  int32_t pos = 0, dstCount = 0;
  const int32_t dstContours = kxb_contour_count(dst);
  const bool inside = k_dst >= 0 && k_dst < dstContours && contourPoints(dst, k_dst, pos, dstCount);
  // A position of -1 or past the end means append. The reset is also needed after a failed range
  // check, which can leave another value in pos.
  if (!inside) pos = dst->point_count;
  const int mode = kxb_get_selection_mode(dst);
  bool copySelection = false;
  // Selection entries go in before the points. The inserted ones are zero, so the new points stay
  // unselected unless the source also has a selection per point to copy.
  if (dst->selection && mode == KXB_SELECT_POINTS) {
    int32_t n = count;
    if ((st = kxb_insert_selection_entries(dst, pos, n))) return st;
    copySelection = n == count && kxb_get_selection_mode(src) == KXB_SELECT_POINTS && src->selection;
  } else if (dst->selection && mode == KXB_SELECT_CONTOURS) {
    // The new contour gets its own unselected entry.
    int32_t one = 1;
    if ((st = kxb_insert_selection_entries(dst, inside ? k_dst : dstContours, one))) return st;
  }
  int32_t n = count;
  if ((st = kxb_insert_points(dst, pos, n))) return st;
  // The target pointers are read after the insertion, which may have replaced the arrays. Copying
  // straight across works because source and target were checked to be different buffers.
  std::memcpy(dst->labels + pos, src->labels + first, size_t(count) * sizeof(int16_t));
  std::memcpy(dst->x + pos, src->x + first, size_t(count) * sizeof(float));
  std::memcpy(dst->y + pos, src->y + first, size_t(count) * sizeof(float));
  if (copySelection) std::memcpy(dst->selection + pos, src->selection + first, size_t(count) * sizeof(int32_t));
  return kxb_update_header(dst, 0, 1);
}

int kxb_append_selected_contours(kxb* dst, kxb* src) {
  if (!dst || !src) return KXB_ERR_NO_BUFFER;
  // One buffer as source and target has nothing to read once the target's
  // selection is released: refused like a single contour.
  if (dst == src) return dst->status = KXB_ERR_NOT_POSSIBLE;
  if (kxb_get_selection_mode(src) != KXB_SELECT_CONTOURS || !src->selection) return KXB_OK;
  int st = kxb_alloc(dst);
  if (st) return st;
  const int32_t c = kxb_contour_count(dst);
  kxb_save_origins(dst);
  kxb_selection_array(dst, 4);
  const int32_t n = kxb_selection_size(src);
  int last = KXB_OK;
  for (int32_t k = 0; k < n; ++k)
    if (src->selection[k]) last = kxb_append_contour(dst, src, INT32_MAX, k);
  // Taken now because the selection calls below work on the same buffer and could change its
  // status.
  const int dstStatus = dst->status;
  kxb_set_selection_mode(dst, KXB_SELECT_CONTOURS);
  if (kxb_selection_array(dst, 3)) {
    const int32_t total = std::min(kxb_contour_count(dst), dst->point_capacity);
    // Contours from the old count onwards are the ones just added, so the target ends with those
    // selected.
    for (int32_t k = c; k < total; ++k) dst->selection[k] = 1;
  }
  kxb_restore_bearings(dst);
  return last ? last : dstStatus;
}

int kxb_sort_contours(kxb* b, int refuse) {
  const int st = kxb_alloc(b);
  if (st) return st;
  const int32_t contours = kxb_contour_count(b);
  if (contours < 2) return KXB_OK;
  // With the flag set, an outline of two or more contours is refused before anything is changed;
  // fewer than two need no sorting.
  if (refuse) return b->status = KXB_ERR_NOT_POSSIBLE;
  kxb* dup = kxb_duplicate(b);
  if (!dup) return b->status = KXB_ERR_MEMORY;
  int result = kxb_build_contour_dir(dup);
  kxb_set_selection_mode(dup, KXB_SELECT_CONTOURS);
  const int32_t total = kxb_contour_count(dup);
  if (result == KXB_OK) {
    kxb_save_origins(b);
    b->point_count = 0;
    kxb_update_header(b, 0, 1);
    // Even the emptied buffer gets bearings that fit the saved origin. The append below saves the
    // origin again from the header and bearings of that moment, so a mismatch here would move the
    // finished glyph.
    kxb_restore_bearings(b);
    int32_t placed = 0;
    // Contours are placed by rising depth: depths 0, 1, 0 give the order first, third, second.
    // Nesting can't go deeper than the number of contours, which bounds the levels.
    for (int32_t level = 0; placed < total && level < total; ++level) {
      // The selection is requested again for each level, since a mark left from the level before
      // would append that contour twice.
      if (!kxb_selection_array(dup, 3)) {
        result = KXB_ERR_MEMORY;
        break;
      }
      for (int32_t k = 0; k < total; ++k) {
        uint16_t depth = 0;
        const int16_t* e = kxb_contour_info(dup, k, 0, nullptr, &depth, nullptr, nullptr, nullptr);
        if (!e || depth == level) {
          dup->selection[k] = 1;
          ++placed;
        }
      }
      if ((result = kxb_append_selected_contours(b, dup))) break;
    }
  }
  // The copy is released on success and on failure alike, as the loop leaves by break and not by
  // return.
  kxb_delete(&dup);
  if (result) b->status = result;
  return result;
}

// ---- point edits ------------------------------------------------------------------------------------

namespace {

// The edit routines work on these copies. count comes back changed when points were added or
// removed, and the callers store it in the buffer afterwards.
struct EditArgs {
  int kind;
  int count;
  int capacity;
};

EditArgs argsOf(kxb* b) { return {kxb_get_kind(b), b->point_count, b->point_capacity}; }

}  // namespace

int kxb_remove_selected_points(kxb* b) {
  const int st = kxb_alloc(b);
  if (st) return st;
  kxb_save_origins(b);
  EditArgs a = argsOf(b);
  const int32_t* sel = kxb_get_selection_mode(b) == KXB_SELECT_POINTS ? b->selection : nullptr;
  const int result = edit_remove_points(a.kind, a.count, b->labels, b->x, b->y, a.capacity, b->contour_dir,
                                        b->contour_dir_size, const_cast<int32_t*>(sel));
  // The new count must be stored first, because the selection and header calls below work from the
  // buffer.
  b->point_count = a.count;
  kxb_selection_array(b, 3);
  kxb_update_header(b, 0, 1);
  kxb_restore_bearings(b);
  return result;
}

int kxb_shift_selected_points(kxb* b, float dx, float dy) {
  const int st = kxb_alloc(b);
  if (st) return st;
  EditArgs a = argsOf(b);
  int32_t* sel = kxb_get_selection_mode(b) == KXB_SELECT_POINTS ? b->selection : nullptr;
  const int result = edit_shift_points(a.kind, a.count, b->labels, b->x, b->y, a.capacity, dx, dy, b->contour_dir,
                                       b->contour_dir_size, sel);
  // The header and bearings are not recomputed here, unlike after a removal.
  b->point_count = a.count;
  return result;
}

int kxb_shift_selected_points_fit(kxb* b, float dx, float dy) {
  const int st = kxb_alloc(b);
  if (st) return st;
  // Without a per-point selection nothing is selected, so nothing moves.
  int32_t* sel = kxb_get_selection_mode(b) == KXB_SELECT_POINTS ? b->selection : nullptr;
  if (!sel) return KXB_OK;
  EditArgs a = argsOf(b);
  int32_t selected = 0, index = -1;
  for (int32_t i = 0; i < a.count; ++i)
    if (sel[i]) {
      ++selected;
      index = i;
    }
  // index holds the last selected point found, which is the right one when exactly one is
  // selected. That case has its own routine taking an index; other counts pass the whole
  // selection.
  const int result =
      selected == 1 ? edit_shift_fit_one(a.kind, a.count, b->labels, b->x, b->y, a.capacity, dx, dy, b->contour_dir,
                                         b->contour_dir_size, index)
                    : edit_shift_fit(a.kind, a.count, b->labels, b->x, b->y, a.capacity, dx, dy, b->contour_dir,
                                     b->contour_dir_size, sel);
  b->point_count = a.count;
  return result;
}

int kxb_insert_point(kxb* b, float px, float py) {
  const int st = kxb_alloc(b);
  if (st) return st;
  EditArgs a = argsOf(b);
  // The buffer is not grown here, so the routine is given the capacity as its limit.
  const int result = edit_insert_point(a.kind, a.count, b->labels, b->x, b->y, a.capacity, b->contour_dir,
                                       b->contour_dir_size, px, py);
  b->point_count = a.count;
  return result;
}

int kxb_change_point_label(kxb* b, float px, float py) {
  const int st = kxb_alloc(b);
  if (st) return st;
  EditArgs a = argsOf(b);
  const int result = edit_change_label(a.kind, a.count, b->labels, b->x, b->y, a.capacity, b->contour_dir,
                                       b->contour_dir_size, px, py);
  b->point_count = a.count;
  return result;
}

int kxb_set_orientation(kxb* b, int mode) {
  const int st = kxb_alloc(b);
  if (st) return st;
  // Without a selection per contour a null pointer is passed. Entries that stand for points must
  // not be read as contour numbers.
  const int32_t* sel = kxb_get_selection_mode(b) == KXB_SELECT_CONTOURS ? b->selection : nullptr;
  return edit_set_orientation(kxb_get_kind(b), b->labels, b->x, b->y, b->contour_dir, b->contour_dir_size, sel,
                              mode);
}
