// The quadratic road's outline conversions: contour spans and segment
// lists, a quadratic outline to cubic or IK form, a cubic outline to
// quadratic (contour by contour, each fit held against the curve), and the
// exact quadratic-to-cubic form.
#include "outline/quadfit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/curvefit.h"
#include "outline/ikgeometry.h"
#include "outline/ikstatus.h"
#include "outline/kxb.h"
#include "outline/pointtools.h"
#include "outline/quadfitcheck.h"

int next_contour_span_(int count, IkArray<const int16_t> labels, int from, int& first, int& last) {
  int i = from;
  while (i < count && labels[i + 1] != KXB_START) ++i;
  if (i >= count) return 0;
  first = i;
  last = i + 1;
  while (last < count && labels[last + 1] != KXB_START) ++last;
  --last;
  return 1;
}

namespace {

// The walk of one contour: position q of the walk is point at(q). A
// quadratic contour that starts at a control point (its closing point says
// 14) is walked from the on-curve point after the start round to it, so that
// the start's control joins the last segment; the cubic form starts there
// too.
struct ContourWalk {
  int first, last, size;
  bool rotated;
  int at(int q) const { return !rotated ? first + q : q < size - 1 ? first + 1 + q : first + 1; }
};

ContourWalk walkOf(IkArray<const int16_t> labels, int first, int last, bool rotateOffStart) {
  const int size = last - first + 1;
  const bool rotated =
      rotateOffStart && size >= 3 && labels[last + 1] == KXB_CONTROL && labels[first + 2] != KXB_CONTROL && labels[last] != KXB_CONTROL;
  return {first, last, size, rotated};
}

template <class Seg, class Fill>
int segmentsOf(int count, IkArray<const int16_t> labels, IkArray<Seg> out, int step, Fill fill) {
  int n = 0, first = 0, last = 0, from = 0;
  while (next_contour_span_(count, labels, from, first, last)) {
    const int start = n;
    const ContourWalk w = walkOf(labels, first, last, step == 2);
    if (w.size == 1 && n < out.size()) {
      // A lone point: a segment of its own, so that it comes back.
      Seg& s = out[++n];
      s = Seg{};
      s.type = 0;
      fill(s, first, first, -1);
    }
    int q = 0;
    while (q < w.size - 1 && n < out.size()) {
      Seg& s = out[++n];
      s = Seg{};
      if (labels[w.at(q + 1) + 1] != KXB_CONTROL || q + step > w.size - 1) {
        // A line to the next point (anything but a control point).
        s.type = 1;
        fill(s, w.at(q), w.at(q + 1), -1);
        q += 1;
      } else {
        s.type = 2;
        fill(s, w.at(q), w.at(q + step), w.at(q + 1));
        if (w.rotated && w.at(q + 1) == last) s.flags |= 4;
        q += step;
      }
    }
    if (n > start) {
      out[start + 1].flags |= 1;
      out[n].flags |= 2;
    }
    from = last + 1;
  }
  return n;
}

}  // namespace

int be_segments_(int count, IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                 IkArray<be_segment> out) {
  return segmentsOf(count, labels, out, 3, [&](be_segment& s, int a, int e, int c) {
    s.xa = x[a + 1], s.ya = y[a + 1], s.xe = x[e + 1], s.ye = y[e + 1];
    if (c >= 0) s.xc1 = x[c + 1], s.yc1 = y[c + 1], s.xc2 = x[c + 2], s.yc2 = y[c + 2];
  });
}

int qq_segments_(int count, IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                 IkArray<qq_segment> out) {
  return segmentsOf(count, labels, out, 2, [&](qq_segment& s, int a, int e, int c) {
    s.xa = x[a + 1], s.ya = y[a + 1], s.xe = x[e + 1], s.ye = y[e + 1];
    if (c >= 0) s.xc = x[c + 1], s.yc = y[c + 1];
  });
}

namespace {

// Work arrays of the quadratic road, kept between calls.
struct QuadWork {
  std::vector<int16_t> labels;
  std::vector<float> x, y;
};
QuadWork quadWork;

}  // namespace

void qq_to_be_outline_(IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, int& count, const int& capacity,
                       const int& char_number, const float& width, float* header, IkArray<int16_t> dir,
                       const int& dir_size, const char& target, int target_em, int source_em, int& status) {
  if (target_em <= 0) target_em = 15000;
  if (source_em <= 0) source_em = 2048;
  const float s = float(target_em) / float(source_em);
  // Each quadratic point gives at most three cubic points.
  const size_t room = std::max<size_t>(60000, size_t(3) * size_t(std::max(count, 0)) + 8);
  try {
    if (quadWork.labels.size() < room) {
      quadWork.labels.resize(room);
      quadWork.x.resize(room);
      quadWork.y.resize(room);
    }
  } catch (const std::bad_alloc&) {
    status = IK_NO_ROOM;
    return;
  }
  const int workCap = int(room);
  IkArray<int16_t> wl(quadWork.labels.data(), workCap);
  IkArray<float> wx(quadWork.x.data(), workCap), wy(quadWork.y.data(), workCap);
  fkhik_(labels, x, y, count, dir, dir_size, status);
  if (status) return;
  if (count < 2) {
    if (count == 1) x[1] *= s, y[1] *= s;
  } else {
    int n = 0;
    quadratic_to_cubic_(dir, labels, x, y, wl, wx, wy, workCap, n, status);
    if (status) return;
    fkhik_(wl, wx, wy, n, dir, dir_size, status);
    if (status) return;
    if (target == 'i') {
      betoik_qq_(dir, s, wl, wx, wy, labels, x, y, capacity, count, status);
      if (status) return;
    } else {
      if (n > capacity || n > labels.size()) {
        status = IK_NO_ROOM;
        return;
      }
      for (int i = 1; i <= n; ++i) labels[i] = wl[i], x[i] = wx[i] * s, y[i] = wy[i] * s;
      count = n;
    }
  }
  float* h = header;
  h[2] = 3;
  h[3] = float(char_number);
  h[5] = 12;
  h[7] = float(count);
  coord_minmax_(labels, x, count, h[12], h[13]);
  coord_minmax_(labels, y, count, h[14], h[15]);
  h[8] = width * s;
  h[9] = h[12];
  h[10] = h[13] - h[12];
  h[11] = h[8] - h[9] - h[10];
  if (count == 0) h[9] = h[11] = h[8] / 2;
  const float xMin = h[12];
  h[12] = 0;
  h[13] = h[10];
  for (int i = 1; i <= count; ++i) x[i] -= xMin;
}

namespace {

using quadfit::chordDeviation;
using quadfit::farthest;
using quadfit::lineWithin;
using quadfit::Piece;
using quadfit::Pt;
using quadfit::quadraticWithin;
using quadfit::quadraticWithinSplit;
using quadfit::cubicPart;

// Sixteen samples of the cubic from point i: points, unit tangents, and
// the tag of the cubic's end on the last.
void sampleCubic(IkArray<const float> x, IkArray<const float> y, int i, float* sx, float* sy, float* stx, float* sty,
                 int32_t* tags) {
  for (int k = 0; k <= 15; ++k) {
    const float t = float(k) / 15;
    bezier_point_(x, y, i, t, sx[k], sy[k]);
    float angle = 0;
    bezier_tangent_angle_(x, y, i, t, angle);
    stx[k] = std::cos(angle);
    sty[k] = std::sin(angle);
    tags[k] = k == 15 ? i + 2 : -1;
  }
}

// The cubic within the tolerance of its chord (or of the quadratic over
// it).
bool straightWithin(const Pt cubic[4], float tolerance) {
  const Piece curve{3, {cubic[0], cubic[1], cubic[2], cubic[3]}}, chord{1, {cubic[0], cubic[3]}};
  return lineWithin(cubic, cubic[0], cubic[3], tolerance) ||
         quadraticWithinSplit(cubic, cubic[0], 0.5 * (cubic[0] + cubic[3]), cubic[3], tolerance, 2) ||
         (farthest(curve, &chord, 1) <= tolerance && farthest(chord, &curve, 1) <= tolerance);
}

// The fitted pieces over samples a..b (a line, one quadratic with control
// c1, or two meeting between c1 and c2) held against the cubic itself: the
// samples alone let a piece pass that leaves the curve between them.
bool piecesHoldCubic(const Pt cubic[4], const float* sx, const float* sy, float tolerance, int a, int b, int controls,
                     float c1x, float c1y, float c2x, float c2y) {
  const double t0 = a / 15.0, t1 = b / 15.0;
  const Pt start{sx[a], sy[a]}, end{sx[b], sy[b]};
  Piece part{3, {}};
  cubicPart(cubic, t0, t1, part.p);
  // Sure bounds first, and cheap: the pieces against the cubic at
  // parameters matched at the ends (halved where that shows nothing),
  // then at equal parameters; most fits pass here.
  if (controls <= 0) return lineWithin(part.p, start, end, tolerance);
  const Pt c1{c1x, c1y}, c2{c2x, c2y}, mid = 0.5 * (c1 + c2);
  if (controls == 1 && (quadraticWithinSplit(part.p, start, c1, end, tolerance, 2) ||
                        quadraticWithin(part.p, start, c1, end, tolerance)))
    return true;
  if (controls == 2 && piecesWithin(part.p, start, c1, mid, c2, end, tolerance, 1)) return true;
  // Else, sampled: every point of the pieces near the cubic; the
  // cubic's samples near the pieces the fit's own error holds.
  const Piece pieces[2] = {{2, {start, c1, controls == 2 ? mid : end}}, {2, {mid, c2, end}}};
  for (int k = 0; k < (controls == 2 ? 2 : 1); ++k)
    if (farthest(pieces[k], &part, 1) > tolerance) return false;
  return true;
}

}  // namespace

int be_to_qq_contour_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, int first,
                      int last, float scale, float tolerance, IkArray<int16_t> olabels, IkArray<float> ox,
                      IkArray<float> oy, IkArray<int32_t> sources, int& ocount, int capacity, int mode) {
  const int64_t room = std::min<int64_t>({int64_t(capacity), olabels.size(), ox.size(), oy.size(), sources.size()});
  auto store = [&](int16_t label, float px, float py, int32_t source) {
    if (ocount >= room) return false;
    ++ocount;
    olabels[ocount] = label, ox[ocount] = px * scale, oy[ocount] = py * scale, sources[ocount] = source;
    return true;
  };
  float sx[16], sy[16], stx[16], sty[16];
  int32_t tags[16];
  int i = first;
  while (i <= last) {
    const int16_t label = labels[i + 1];
    if (label == KXB_CONTROL && i >= first + 1 && i + 2 <= last) {
      // Curve i - 1 .. i + 2 (point j is element j + 1 of the views).
      sampleCubic(x, y, i, sx, sy, stx, sty, tags);
      const IkArray<const float> vx(sx, 16), vy(sy, 16);
      // The samples alone let a piece pass that leaves the curve between
      // them: each piece is held against the cubic itself.
      const Pt cubic[4] = {{x[i], y[i]}, {x[i + 1], y[i + 1]}, {x[i + 2], y[i + 2]}, {x[i + 3], y[i + 3]}};
      if (stx[0] == stx[15] && sty[0] == sty[15] && chordDeviation(vx, vy, 0, 15) <= tolerance &&
          straightWithin(cubic, tolerance)) {
        if (!store(KXB_SOFT, x[i + 3], y[i + 3], i + 2)) return IK_NO_ROOM;
      } else {
        (void)mode;  // the curves always take mode 2 with the flag set
        auto check = [&](int a, int b, int controls, float c1x, float c1y, float c2x, float c2y) {
          return piecesHoldCubic(cubic, sx, sy, tolerance, a, b, controls, c1x, c1y, c2x, c2y);
        };
        const int status = fit_quadratic_run_(
            15, scale, tolerance, vx, vy, IkArray<const float>(stx, 16), IkArray<const float>(sty, 16),
            IkArray<const int32_t>(tags, 16), ocount, IkArray<int16_t>(olabels.data(), room),
            IkArray<float>(ox.data(), room), IkArray<float>(oy.data(), room), IkArray<int32_t>(sources.data(), room),
            2, 1, check);
        if (status) return status;
      }
      i += 3;
      continue;
    }
    if (label == KXB_START) {
      if (!store(KXB_START, x[i + 1], y[i + 1], i)) return IK_NO_ROOM;
    } else if (label == KXB_ANCHOR || label == KXB_SOFT) {
      if (!store(KXB_SOFT, x[i + 1], y[i + 1], i)) return IK_NO_ROOM;
    }
    ++i;
  }
  return 0;
}

int be_to_qq_outline_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, int count,
                      int contours, IkArray<const int32_t> ends, float scale, float tolerance,
                      IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, IkArray<int32_t> sources,
                      int& ocount, int capacity, int mode) {
  ocount = 0;
  const int64_t room = std::min<int64_t>({int64_t(capacity), olabels.size(), ox.size(), oy.size(), sources.size()});
  if (count <= 1) {
    if (room < 1) return IK_NO_ROOM;
    olabels[1] = count == 0 ? int16_t(KXB_START) : labels[1];
    ox[1] = count == 0 ? 0 : x[1] * scale;
    oy[1] = count == 0 ? 0 : y[1] * scale;
    sources[1] = 0;
    ocount = 1;
    return 0;
  }
  int previous = -1;
  for (int k = 1; k <= contours; ++k) {
    const int first = previous + 1, last = ends[k];
    previous = last;
    if (last >= count || last - first + 1 < 4) continue;
    const int status =
        be_to_qq_contour_(labels, x, y, first, last, scale, tolerance, olabels, ox, oy, sources, ocount, capacity, mode);
    if (status) return status;
  }
  return 0;
}

void qq_drop_implied_(int& count, IkArray<int16_t> labels, IkArray<float> x, IkArray<float> y, float within) {
  bool marked = false;
  for (int i = 2; i <= count - 1; ++i) {
    if (labels[i] != KXB_ANCHOR || labels[i - 1] != KXB_CONTROL || labels[i + 1] != KXB_CONTROL) continue;
    const float mx = (x[i - 1] + x[i + 1]) / 2, my = (y[i - 1] + y[i + 1]) / 2;
    if (std::fabs(x[i] - mx) < within && std::fabs(y[i] - my) < within) {
      labels[i] = 0;
      marked = true;
    }
  }
  if (marked) compact_points_(count, labels, x, y);
}

void conic_to_cubic_(float ax, float ay, float qx, float qy, float bx, float by, float& c1x, float& c1y, float& c2x,
                     float& c2y) {
  quadratic_controls_(ax, ay, qx, qy, bx, by, c1x, c1y, c2x, c2y);
}

int conic2bezier_contour(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, int first,
                         int last, IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, int& ocount,
                         int capacity) {
  quadfit::PointSink store{olabels, ox, oy, ocount, capacity};
  // A contour that starts at a control point starts its cubic form at the
  // on-curve point after it and ends with the start's control, the way the
  // segment walk reads it.
  const ContourWalk w = walkOf(labels, first, last, true);
  if (!store(KXB_START, x[w.at(0) + 1], y[w.at(0) + 1])) return IK_NO_ROOM;
  for (int q = 1; q < w.size; ++q) {
    const int p = w.at(q);
    if (labels[p + 1] != KXB_CONTROL || q == w.size - 1) {
      if (!store(KXB_ANCHOR, x[p + 1], y[p + 1])) return IK_NO_ROOM;
      continue;
    }
    // Control p of a quadratic from the last output point to the next one.
    const int e = w.at(q + 1);
    float c1x, c1y, c2x, c2y;
    conic_to_cubic_(ox[ocount], oy[ocount], x[p + 1], y[p + 1], x[e + 1], y[e + 1], c1x, c1y, c2x, c2y);
    if (!store(KXB_CONTROL, c1x, c1y) || !store(KXB_CONTROL, c2x, c2y) || !store(KXB_ANCHOR, x[e + 1], y[e + 1])) return IK_NO_ROOM;
    ++q;
  }
  return 0;
}

int conic2bezier_outline(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y, int count,
                         IkArray<int16_t> olabels, IkArray<float> ox, IkArray<float> oy, int& ocount, int capacity) {
  ocount = 0;
  int first = 0, last = 0, from = 0;
  while (next_contour_span_(count, labels, from, first, last)) {
    std::printf("calling conic2bezier_contour iktotqq %d koanf %d koend %d\n", count, first, last);
    if (conic2bezier_contour(labels, x, y, first, last, olabels, ox, oy, ocount, capacity)) return IK_NO_ROOM;
    from = last + 1;
  }
  return 0;
}
