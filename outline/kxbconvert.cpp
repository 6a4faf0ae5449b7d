// Outline kind conversion drivers.
#include "outline/kxbconvert.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "outline/contourdir.h"
#include "outline/contours.h"
#include "outline/ikextrema.h"
#include "outline/ikgeometry.h"
#include "outline/kxb.h"
#include "outline/kxbpath.h"
#include "outline/quadfit.h"
#include "outline/splines.h"

// Converts outline buffers between the IK, cubic and quadratic kinds, rescales them to another em
// and tidies quadratic outlines. kxb_convert picks a driver from the current and the wanted kind,
// then scales points and metrics once that driver has succeeded. The IK path merges near points,
// prepares the curve runs, forms conic segments and turns those into cubics; this function is the
// preparation step. The drivers share file-level work arrays that outlive a call, so two
// conversions must not run at once. Converted points reach the buffer after the conversion step
// has reported success, which keeps the old outline through a failure there.
int ik_prepare_runs_(IkArray<float> x, IkArray<float> y, IkArray<int16_t> labels, const IkWork& w, float* header,
                     IkArray<int16_t> dir, const int& capacity, const int& mode, int& n, const float& tolerance) {
  // The extremes from before any insertion are kept, because the bearings are corrected at the end
  // by how far the extremes have moved.
  const float xMin = header[12], xMax = header[13];
  int contours = 0;
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, status = 0;
    // Contours count from 1 here. There is no contour total to go by, so the loop ends when the
    // directory reports a status or a range reaching past the n points in use.
    ik_contour_range_(dir, k, direction, depth, first, last, status);
    if (status || last > n) break;
    contours = k;
    int i = first;
    while (i < last) {
      int j = i + 1;
      while (j < last && labels[j] == KXB_CONTROL) ++j;
      // A stretch that does not end on a control label is passed over, with no tangents computed
      // and no points added.
      if (labels[j - 1] != KXB_CONTROL) {
        i = j;
        continue;
      }
      int e = j;
      spline_tangents_(i, e, first, last, labels, x, y, w.tx, w.ty, w.c, w.dx, w.dy, w.l);
      split_wide_segments_(i, e, first, last, labels, x, y, w.tx, w.ty, w.c, w.dx, w.dy, w.l, n, capacity);
      // Splitting can add points, so the directory is rebuilt before insert_extrema_ is handed it.
      build_contour_dir_(labels, n, dir, int(dir.size()), status);
      insert_extrema_(i, e, first, last, labels, x, y, w.tx, w.ty, w.c, w.dx, w.dy, w.l, k, dir, n, capacity,
                      tolerance, mode);
      i = e;
    }
  }
  // Contour starts wait for a second pass after all runs are done. The ranges are read from the
  // directory again, since points added to one contour shift the ones behind it.
  for (int k = 1; k <= contours; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, status = 0;
    ik_contour_range_(dir, k, direction, depth, first, last, status);
    if (status) break;
    contour_start_(first, last, labels, x, y);
  }
  coord_minmax_(labels, x, n, header[12], header[13]);
  coord_minmax_(labels, y, n, header[14], header[15]);
  // The bearings take up the change in the extremes, so the advance stays put. With x from 100 to
  // 500 and bearings 50 and 40 the advance is 490; if the extremes become 90 and 510, the bearings
  // become 40 and 30, the width 420, and the sum is still 490.
  header[9] += header[12] - xMin;
  header[11] += xMax - header[13];
  header[10] = header[13] - header[12];
  header[8] = header[9] + header[10] + header[11];
  header[7] = float(n);
  return 0;
}

// ---- IK to cubic ---------------------------------------------------------------------

namespace {

// Work arrays of the IK conversion, kept between calls so that a whole font
// does not allocate per glyph. The outline layer runs on one thread.
struct IkConversionWork {
  std::vector<float> tx, ty, c, dx, dy, l, x, y, ox, oy;
  std::vector<int16_t> labels, olabels, dir;
  // Arrays grow but do not shrink, and they keep leftovers of earlier glyphs. Callers must
  // therefore go by their own counts and capacity, not by the vector sizes. A false return means
  // that memory ran out.
  bool reserve(size_t capacity, size_t dirWords) {
    try {
      for (auto* v : {&tx, &ty, &c, &dx, &dy, &l, &x, &y, &ox, &oy})
        if (v->size() < capacity) v->resize(capacity);
      for (auto* v : {&labels, &olabels})
        if (v->size() < capacity) v->resize(capacity);
      if (dir.size() < dirWords) dir.resize(dirWords);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
};
IkConversionWork ikConversionWork;

// Splits the advance into integer bearings and width that add up to it:
// parts whose rounding lost the most are raised first (lowered: gained the
// most), the left bearing before the right before the width on ties.
void splitAdvance(float* h) {
  const double a = ik_round(h[8]);
  double v[3] = {h[9], h[11], h[10]};  // left, right, width: the tie order
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = ik_round(v[i]);
  // Each pass moves one part by one unit. The cap ends the loop when the sum can't meet the
  // advance, as with a NaN in the header.
  for (int guard = 0; guard < 1000; ++guard) {
    const double sum = r[0] + r[1] + r[2];
    if (sum == a) break;
    int pick = 0;
    for (int i = 1; i < 3; ++i) {
      // The difference is what rounding took away from a part. For 10.375, 20.375 and 69.375 with
      // an advance of 100, the rounded parts sum to 99 and all three lost 0.375; the strict
      // comparison keeps the first, so the left bearing becomes 11.
      const double di = v[i] - r[i], dp = v[pick] - r[pick];
      if (sum < a ? di > dp : di < dp) pick = i;
    }
    r[pick] += sum < a ? 1 : -1;
  }
  h[8] = float(a);
  h[9] = float(r[0]);
  // The working order is left, right, width, while the header keeps left, width, right, hence the
  // crossed indices.
  h[10] = float(r[2]);
  h[11] = float(r[1]);
}

}  // namespace

void conic_segment_to_cubic(int16_t* labels, float* x, float* y, int32_t i) {
  (void)labels;
  // The shape value sits in the x of point i + 1 and must be read before that point is overwritten
  // below. With the factor 4/3 the cubic's midpoint lies at the shape value's fraction of the way
  // from the chord's middle to the apex. A value of 0.5 gives t = 2/3, so a start at 0 and an apex
  // at 30 put the first control point at 20.
  const float t = x[i + 1] * 1.3333333333f;
  const float ax = x[i], ay = y[i];
  const float p0x = x[i - 1], p0y = y[i - 1], p1x = x[i + 2], p1y = y[i + 2];
  x[i] = p0x + t * (ax - p0x);
  y[i] = p0y + t * (ay - p0y);
  x[i + 1] = p1x + t * (ax - p1x);
  y[i + 1] = p1y + t * (ay - p1y);
}

void kxb_cntobe(kxb* b) {
  if (!b || !b->labels) return;
  for (int32_t i = 0; i < b->point_count; ++i) {
    const int16_t label = b->labels[i];
    if (label == KXB_START) continue;
    if (label == KXB_SOFT) {
      // Corners turn into anchors here, while an anchor on input means a conic apex. The pass must
      // therefore run once per outline: a second run would take these new anchors for apexes.
      b->labels[i] = KXB_ANCHOR;
    } else if (label == KXB_ANCHOR && i >= 1 && i + 2 < b->point_count) {
      // The bounds test before this call guarantees the start at i - 1 and the end at i + 2. An
      // apex too near either end of the arrays is reported instead of converted.
      conic_segment_to_cubic(b->labels, b->x, b->y, i);
      b->labels[i] = KXB_CONTROL;
      ++i;  // the shape point keeps its 14
    } else {
      // Left as it is; the conic form never holds one.
      std::printf("[ERROR] kxb_cntobe() : unexpected point type %d at index %ld.", int(label), long(i));
    }
  }
  kxb_set_kind(b, KXB_KIND_BE);
}

int kxb_ik_to_be(kxb* b, int32_t upm) {
  if (!b) return KXB_ERR_NO_BUFFER;
  if (kxb_alloc(b)) return b->status;
  int n = b->point_count;
  if (upm <= 0) upm = 15000;
  // Leaves room for at least twice the points. With 600 points in a buffer for 1000 the work
  // arrays hold 1200; with 300 points they hold 1000.
  const int capacity = n >= b->point_capacity / 2 ? 2 * n : b->point_capacity;
  IkConversionWork& w = ikConversionWork;
  if (!w.reserve(size_t(std::max(capacity, 1)), size_t(std::max(b->contour_dir_size, 2)))) {
    return b->status = KXB_ERR_MEMORY;
  }
  // The conversion runs on copies: a failure leaves the buffer alone.
  std::copy(b->labels, b->labels + n, w.labels.begin());
  std::copy(b->x, b->x + n, w.x.begin());
  std::copy(b->y, b->y + n, w.y.begin());
  std::copy(b->contour_dir, b->contour_dir + b->contour_dir_size, w.dir.begin());
  float header[KXB_HEADER_SIZE];
  std::copy(b->header, b->header + KXB_HEADER_SIZE, header);
  // The work is done on an em of 15000 units, so the fixed merge distance of 1 below means the
  // same for any source em. An em of 1000 gives a factor of 15.
  const float s = 15000.0f / float(upm);
  for (int i = 0; i < n; ++i) w.x[size_t(i)] *= s, w.y[size_t(i)] *= s;
  header[9] *= s, header[10] *= s, header[11] *= s;
  header[8] = header[9] + header[10] + header[11];
  header[12] *= s, header[13] *= s, header[14] *= s, header[15] *= s;

  IkArray<int16_t> labels(w.labels.data(), capacity), dir(w.dir.data(), b->contour_dir_size);
  IkArray<float> x(w.x.data(), capacity), y(w.y.data(), capacity);
  const IkWork work{IkArray<float>(w.tx.data(), capacity), IkArray<float>(w.ty.data(), capacity),
                    IkArray<float>(w.c.data(), capacity),  IkArray<float>(w.dx.data(), capacity),
                    IkArray<float>(w.dy.data(), capacity), IkArray<float>(w.l.data(), capacity)};
  int status = 0;
  merge_near_points_(n, labels, x, y, 1.0f);
  header[7] = float(n);
  build_contour_dir_(labels, n, dir, b->contour_dir_size, status);
  ik_prepare_runs_(x, y, labels, work, header, dir, capacity, 2, n, 30.0f);
  header[7] = float(n);
  build_contour_dir_(labels, n, dir, b->contour_dir_size, status);
  // The advance is split while the header is still in 15000 units, before the conic step reads it,
  // so the parts are whole numbers in that em.
  splitAdvance(header);
  int onum = 0;
  ik_to_conic_(IkArray<float>(header, KXB_HEADER_SIZE), dir, 1.0f, labels, x, y,
               IkArray<int16_t>(w.olabels.data(), capacity), IkArray<float>(w.ox.data(), capacity),
               IkArray<float>(w.oy.data(), capacity), capacity, onum, work, 15.0f, 0, status);
  if (status) return b->status = status;
  // Growing can replace the buffer's arrays, so their pointers are taken after it. The result
  // waits in the work arrays and is not affected.
  if (onum > b->point_capacity && kxb_grow(b, 1, onum)) return b->status;
  std::copy(w.olabels.begin(), w.olabels.begin() + onum, b->labels);
  std::copy(w.ox.begin(), w.ox.begin() + onum, b->x);
  std::copy(w.oy.begin(), w.oy.begin() + onum, b->y);
  b->point_count = onum;
  header[7] = float(onum);
  std::copy(header, header + KXB_HEADER_SIZE, b->header);
  // This has to come before the scaling. The conic form still holds shape values in x, and scaling
  // would treat them as coordinates: at an em of 1000, 0.5 would shrink to about 0.033.
  kxb_cntobe(b);
  kxb_scale(b, 1, float(upm) / 15000.0f, float(upm) / 15000.0f);
  // The directory describes the cubic points from here on.
  kxb_build_contour_dir(b);
  return b->status = KXB_OK;
}

int kxb_convert(kxb* b, int32_t target_upm, int target_kind) {
  if (!b) return KXB_ERR_NO_BUFFER;
  b->status = KXB_OK;
  const int32_t source_upm = kxb_get_units_per_em(b, target_upm);
  const int kind = kxb_get_kind(b);
  int status = KXB_OK;
  // Equal kinds need no conversion, but the rescaling below still applies to them.
  if (kind == target_kind) {
  } else if (kind == KXB_KIND_IK && target_kind == KXB_KIND_BE) {
    status = kxb_ik_to_be(b, source_upm);
  } else if (kind == KXB_KIND_QQ && target_kind == KXB_KIND_BE) {
    status = kxb_qq_to_be(b, source_upm);
  } else if (kind == KXB_KIND_BE && target_kind == KXB_KIND_QQ) {
    status = kxb_be_to_qq(b, source_upm);
  } else {
    return b->status = KXB_ERR_NOT_POSSIBLE;
  }
  if (status) return b->status = status;
  // The drivers keep the source em, so the change of em is a separate step. From 1000 to 2048 the
  // factor is 2.048 and an advance of 500 becomes 1024. A zero on either side skips it.
  if (source_upm != target_upm && source_upm != 0 && target_upm != 0) {
    const float f = float(target_upm) / float(source_upm);
    kxb_set_metrics(b, b->char_number, b->advance_width * f, b->lsb * f, b->advance_height * f, b->tsb * f);
    kxb_transform(b, 1, f, 0, 0, f, 0, 0);
  }
  if (target_upm != 0) kxb_set_units_per_em(b, target_upm);
  return b->status;
}

// ---- cubic and quadratic ---------------------------------------------------------------

namespace {

struct QuadConversionWork {
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::vector<int32_t> sources, ends;
};
QuadConversionWork quadConversionWork;

// Quadratic to cubic: the points worked on and the directory as it was, kept
// between calls so that a whole font does not allocate per glyph.
struct CubicConversionWork {
  std::vector<int16_t> labels, dir;
  std::vector<float> x, y;
};
CubicConversionWork cubicConversionWork;

}  // namespace

int kxb_be_to_qq(kxb* b, int32_t upm) {
  if (!b) return KXB_ERR_NO_BUFFER;
  if (kxb_alloc(b)) return b->status;
  const int n = b->point_count;
  // The buffer's own em wins over the argument, and 1000 is the last resort, so the division below
  // can't meet a zero.
  int32_t em = b->units_per_em > 0 ? b->units_per_em : upm;
  if (em <= 0) em = 1000;
  const float s = 15000.0f / float(em);
  QuadConversionWork& w = quadConversionWork;
  const int capacity = 10 * std::max(n, 1);
  int contours = 0;
  try {
    if (w.labels.size() < size_t(capacity)) {
      w.labels.resize(size_t(capacity));
      w.x.resize(size_t(capacity));
      w.y.resize(size_t(capacity));
      w.sources.resize(size_t(capacity));
    }
    // Scaled copies of the points and the 0-based end of every contour.
    std::vector<int16_t> labels(b->labels, b->labels + n);
    std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n);
    for (int i = 0; i < n; ++i) x[size_t(i)] *= s, y[size_t(i)] *= s;
    w.ends.clear();
    IkArray<const int16_t> dir(b->contour_dir, b->contour_dir_size);
    for (int k = 1;; ++k) {
      int direction = 0, depth = 0, first = 0, last = 0, st = 0;
      ik_contour_range_(dir, k, direction, depth, first, last, st);
      if (st || last > n) break;
      // The range's last point counts from 1, the outline routine wants it from 0. Contours of 5
      // and 4 points give last values 5 and 9 and are stored as 4 and 8.
      w.ends.push_back(last - 1);
    }
    contours = int(w.ends.size());
    int ocount = 0;
    const int status =
        be_to_qq_outline_(labels, x, y, n, contours, IkArray<const int32_t>(w.ends), float(em) / 15000.0f, 25.0f,
                          IkArray<int16_t>(w.labels.data(), capacity), IkArray<float>(w.x.data(), capacity),
                          IkArray<float>(w.y.data(), capacity), IkArray<int32_t>(w.sources.data(), capacity), ocount,
                          capacity, 2);
    // The status is handed back without being stored in the buffer; kxb_convert records it.
    if (status) return status;
    // On-curve points of the quadratic kind carry the anchor label, so soft ones are renamed.
    // kxb_qq_to_be makes the opposite change on its copies.
    for (int i = 0; i < ocount; ++i)
      if (w.labels[size_t(i)] == KXB_SOFT) w.labels[size_t(i)] = KXB_ANCHOR;
    // The buffer changes only now, growing to the room the result needs.
    if (ocount > b->point_capacity && kxb_grow(b, 1, ocount)) return b->status;
    kxb_set_kind(b, KXB_KIND_QQ);
    return kxb_set_points(b, ocount, w.labels.data(), w.x.data(), w.y.data());
  } catch (const std::bad_alloc&) {
    return KXB_ERR_MEMORY;
  }
}

int kxb_qq_to_be(kxb* b, int32_t upm) {
  if (!b) return KXB_ERR_NO_BUFFER;
  if (kxb_alloc(b)) return b->status;
  int n = b->point_count;
  // Each quadratic point gives at most three cubic points.
  const int room = 3 * n + 8;
  // The buffer grows before the conversion, so that nothing after a successful conversion can
  // fail. For 20 points the room is 68.
  if (room > b->point_capacity && kxb_grow(b, 1, room)) return b->status;
  CubicConversionWork& w = cubicConversionWork;
  const size_t dirSize = size_t(std::max(b->contour_dir_size, 0));
  try {
    if (w.labels.size() < size_t(room)) {
      w.labels.resize(size_t(room));
      w.x.resize(size_t(room));
      w.y.resize(size_t(room));
    }
    if (w.dir.size() < dirSize) w.dir.resize(dirSize);
  } catch (const std::bad_alloc&) {
    return b->status = KXB_ERR_MEMORY;
  }
  std::copy(b->labels, b->labels + n, w.labels.begin());
  std::copy(b->x, b->x + n, w.x.begin());
  std::copy(b->y, b->y + n, w.y.begin());
  for (int i = 0; i < n; ++i)
    if (w.labels[size_t(i)] == KXB_ANCHOR) w.labels[size_t(i)] = KXB_SOFT;
  // The directory is rebuilt in place; a failure puts the old one back (the
  // words its length covers: the others belong to no directory).
  const size_t length = dirSize < 2 ? 0 : size_t(std::max(split_pair_read(b->contour_dir[0], b->contour_dir[1]), 2));
  const size_t used = std::min(dirSize, length);
  std::copy(b->contour_dir, b->contour_dir + used, w.dir.begin());
  float header[KXB_HEADER_SIZE];
  std::copy(b->header, b->header + KXB_HEADER_SIZE, header);
  const int em = upm > 0 ? upm : 2048;
  int status = 0;
  qq_to_be_outline_(IkArray<int16_t>(w.labels.data(), room), IkArray<float>(w.x.data(), room),
                    IkArray<float>(w.y.data(), room), n, room, b->char_number, float(b->advance_width), header,
                    IkArray<int16_t>(b->contour_dir, int64_t(dirSize)), b->contour_dir_size, 'b', em, em, status);
  if (status) {
    std::copy(w.dir.begin(), w.dir.begin() + std::ptrdiff_t(used), b->contour_dir);
    return b->status = status;
  }
  // The points and both x extremes move by the same left bearing, which keeps the header in step
  // with the outline. Heights are not touched.
  const float shift = header[9];
  for (int i = 0; i < n; ++i) w.x[size_t(i)] += shift;
  header[12] += shift;
  header[13] += shift;
  std::copy(w.labels.begin(), w.labels.begin() + n, b->labels);
  std::copy(w.x.begin(), w.x.begin() + n, b->x);
  std::copy(w.y.begin(), w.y.begin() + n, b->y);
  std::copy(header, header + KXB_HEADER_SIZE, b->header);
  b->point_count = int32_t(header[7]);
  b->lsb = header[9];
  kxb_set_kind(b, KXB_KIND_BE);
  return b->status = KXB_OK;
}

int kxb_qq_cleanup(kxb* b) {
  if (!b) return KXB_ERR_NO_BUFFER;
  b->status = KXB_OK;
  if (kxb_get_kind(b) != KXB_KIND_QQ || b->point_count <= 0) return KXB_OK;
  int n = b->point_count;
  // The views span the whole capacity because points are added in place. The buffer is not grown
  // here, and on an error code the stored count stays as it was.
  const int code = qq_insert_implied_(n, IkArray<int16_t>(b->labels, b->point_capacity),
                                      IkArray<float>(b->x, b->point_capacity), IkArray<float>(b->y, b->point_capacity),
                                      b->point_capacity);
  if (code) return b->status = code;
  b->point_count = n;
  return kxb_update_header(b, 0, 1);
}

int kxb_qq_prepare(kxb* b) {
  if (!b) return KXB_ERR_NO_BUFFER;
  b->status = KXB_OK;
  if (kxb_get_kind(b) != KXB_KIND_QQ || b->point_count <= 0) return KXB_OK;
  int n = b->point_count;
  // Points are removed in place, so views of the n points in use are enough.
  qq_drop_implied_(n, IkArray<int16_t>(b->labels, n), IkArray<float>(b->x, n), IkArray<float>(b->y, n));
  b->point_count = n;
  return kxb_update_header(b, 0, 1);
}
