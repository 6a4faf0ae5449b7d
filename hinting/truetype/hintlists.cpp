// The hint-expression lists of a glyph and the quadratic preparation of the
// TrueType autohinter.
#include "hinting/truetype/hintlists.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/quadfit.h"

bool hint_type_links(int type) {
  switch (type) {
    case 4: case 5: case 9: case 10: case 11: case 12: case 16: case 17: case 18: case 19:
      return true;
    default:
      return false;
  }
}

int hint_type_points(int type) {
  switch (type) {
    case 1: case 2: case 3: case 6: case 7: case 8: case 13: case 14: case 20: case 21:
      return 1;
    case 22: case 23: case 24: case 25: case 26:
      return 4;
    default:
      return 2;  // links and type 15
  }
}

namespace {

int itemWordsOf(const hint_list& list) { return list.usNumOfBytes / 2; }

// Copies an item with its first `points` values mapped to their images;
// false when one of them has none (the copy is then not counted).
bool mapItem(const int16_t* in, int16_t* out, int words, int points, int32_t point_count, const int32_t* map) {
  std::memcpy(out, in, size_t(words) * sizeof(int16_t));
  for (int j = 0; j < points; ++j) {
    const int32_t v = in[j];
    const int32_t image = v >= 0 && v < point_count && map ? map[v] : -1;
    if (image < 0 || image > 0x7FFF) return false;
    out[j] = int16_t(image);
  }
  return true;
}

}  // namespace

int16_t AppInst(int type, const int16_t* item, ik_char* ch) {
  if (type < 1 || type > HINT_LIST_TYPES) return HINT_OK;
  if (!ch || !item) return HINT_NO_MEMORY;
  if (!ch->hints && !(ch->hints = hint_table_new())) return HINT_NO_MEMORY;
  hint_list& list = ch->hints[type - 1];
  const int words = itemWordsOf(list);
  if (words <= 0 || list.usNumOfInstr == 0xFFFF) return HINT_NO_MEMORY;
  if (list.usNumOfInstr >= list.capacity || !list.items) {
    // Doubling keeps a long run of appends linear.
    const int32_t want = std::min<int32_t>(0xFFFF, std::max<int32_t>(4, int32_t(list.capacity) * 2));
    if (hint_list_grow(&list, std::max<int32_t>(want, list.usNumOfInstr + 1))) return HINT_NO_MEMORY;
  }
  std::memcpy(list.items + size_t(list.usNumOfInstr) * size_t(words), item, size_t(words) * sizeof(int16_t));
  ++list.usNumOfInstr;
  return HINT_OK;
}

int16_t insinsbe_stripped(ik_char* ch, int32_t point_count, const int16_t* item, int type) {
  if (type < 1 || type > HINT_LIST_TYPES) return HINT_BAD_TYPE;
  if (!ch || !item) return HINT_NOTHING_TO_DO;
  // Point numbers are 16-bit values, and so is the count they are held to.
  const int16_t count = int16_t(point_count);
  auto point = [&](int16_t v) { return v >= 0 && v < count; };
  if (!point(item[0])) return HINT_NOTHING_TO_DO;
  if (hint_type_links(type) && (!point(item[1]) || item[2] < -1)) return HINT_NOTHING_TO_DO;
  if (ch->hints) {
    const hint_list& list = ch->hints[type - 1];
    const int words = itemWordsOf(list);
    for (int i = 0; list.items && words > 0 && i < list.usNumOfInstr; ++i)
      if (list.items[size_t(i) * size_t(words)] == item[0]) return HINT_NOTHING_TO_DO;
  }
  return AppInst(type, item, ch);
}

int16_t reinstr(const hint_list* source, hint_list** destination, int32_t point_count, const int32_t* map) {
  if (!destination) return HINT_NO_MEMORY;
  *destination = hint_table_new();
  if (!*destination) return HINT_NO_MEMORY;
  hint_list* t = *destination;
  bool dropped = false;
  for (int k = 0; source && k < HINT_LIST_TYPES; ++k) {
    const hint_list& from = source[k];
    hint_list& to = t[k];
    if (from.usNumOfInstr == 0 || !from.items) continue;
    const int words = itemWordsOf(to);
    if (from.usNumOfBytes != to.usNumOfBytes) {
      dropped = true;  // not a list of this type: nothing in it can be read
      continue;
    }
    if (hint_list_grow(&to, from.usNumOfInstr)) return HINT_NO_MEMORY;
    const int points = hint_type_points(k + 1);
    for (int i = 0; i < from.usNumOfInstr; ++i) {
      int16_t* out = to.items + size_t(to.usNumOfInstr) * size_t(words);
      if (mapItem(from.items + size_t(i) * size_t(words), out, words, points, point_count, map))
        ++to.usNumOfInstr;
      else
        dropped = true;
    }
  }
  return dropped ? HINT_ITEMS_DROPPED : HINT_OK;
}

void hint_map_invert(const int32_t* image, int32_t n, int32_t* inverse, int32_t m) {
  for (int32_t i = 0; i < m; ++i) inverse[i] = 0;
  for (int32_t e = 0; e < n; ++e) {
    const int32_t i = image[e] - 1;
    if (i >= 0 && i < m && inverse[i] == 0) inverse[i] = e + 1;
  }
}

namespace {

// The cubic points as they are written, and which source point each one is
// the image of.
class CubicWriter {
 public:
  CubicWriter(int32_t capacity, int16_t* labels, float* x, float* y, int32_t n)
      : cap_(capacity), labels_(labels, capacity), x_(x, capacity), y_(y, capacity), image_(size_t(n), 0) {}

  void from(int source) { source_ = source; }
  // False (status 17) when the output is full.
  bool emit(int label, float px, float py) {
    int st = 0;
    emit_point_(cap_, 1.0f, label, px, py, count_, labels_, x_, y_, st);
    if (st)
      status = HINT_NO_MEMORY;
    else
      image_[size_t(source_)] = count_;
    return st == 0;
  }
  int count() const { return count_; }
  // image[e]: the 1-based output point last written for source point e.
  const int32_t* image() const { return image_.data(); }

  int16_t status = HINT_OK;

 private:
  const int cap_;
  const IkArray<int16_t> labels_;
  const IkArray<float> x_, y_;
  std::vector<int32_t> image_;
  int count_ = 0;
  int source_ = 0;  // the source point being written
};

// One contour (1-based points first..last): its start, on-curve points
// marked smooth after a control point, and each control point as the two
// cubic controls of its quadratic segment. A contour that starts at a
// control point, holds two in a row or ends on one cannot be prepared.
void prepareContour(const int16_t* labels, const float* x, const float* y, int first, int last, CubicWriter& out) {
  auto off = [&](int e) { return labels[e - 1] == 14; };
  for (int e = first; e <= last && out.status == HINT_OK; ++e) {
    const int i = e - 1;
    out.from(i);
    if (e == first) {
      if (off(e)) {
        out.status = HINT_BAD_OUTLINE;
        return;
      }
      out.emit(12, x[i], y[i]);
    } else if (labels[i] == 13 || labels[i] == 15) {
      out.emit(off(e - 1) ? 15 : 13, x[i], y[i]);
    } else if (labels[i] == 14) {
      const int after = e == last ? first + 1 : e + 1;
      if (off(e - 1) || after > last) {
        out.status = HINT_BAD_OUTLINE;
        return;
      }
      float c1x = 0, c1y = 0, c2x = 0, c2y = 0;
      quadratic_controls_(x[i - 1], y[i - 1], x[i], y[i], x[after - 1], y[after - 1], c1x, c1y, c2x, c2y);
      if (out.emit(14, c1x, c1y) && out.emit(14, c2x, c2y) && (e == last || off(e + 1)))
        out.status = HINT_BAD_OUTLINE;
    }
  }
}

}  // namespace

int16_t qqhintprepare(const int16_t* dir, int32_t dir_size, int32_t n, const int16_t* labels, const float* x,
                      const float* y, int16_t* out_labels, float* out_x, float* out_y, int32_t* map, int32_t capacity,
                      int32_t* out_count) {
  if (!out_count) return HINT_BAD_OUTLINE;
  *out_count = 0;
  if (!dir || n < 0 || (n > 0 && (!labels || !x || !y)) || capacity < 0 ||
      (capacity > 0 && (!out_labels || !out_x || !out_y || !map)))
    return HINT_BAD_OUTLINE;
  const IkArray<const int16_t> d(dir, dir_size);
  CubicWriter out(capacity, out_labels, out_x, out_y, n);
  for (int k = 1; out.status == HINT_OK; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(d, k, direction, depth, first, last, st);
    if (st) break;
    if (first < 1 || last > n || last < first) {
      out.status = HINT_BAD_OUTLINE;
      break;
    }
    prepareContour(labels, x, y, first, last, out);
  }
  *out_count = out.count();
  hint_map_invert(out.image(), n, map, out.count());
  return out.status;
}
