// The result contours of a boolean pass as geometry: the walk of a traced
// contour piece by piece, its box, a sample point, the winding test, and
// the nesting and output order of the result contours.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "outline/boolean/boolpass.h"
#include "outline/boolean/booltrace.h"
#include "outline/boolean/boolsegments.h"

namespace boolresult {
namespace {

BOOL_INLINE BoolEngine& E() { return bool_engine(); }
BOOL_INLINE int entryAt(int pos, int g) { return E().cross.cross_order(pos, g); }
BOOL_INLINE int successorOf(int s, int c) {
  const BoolSegmentStore& st = E().seg;
  return s == st.last_segment(c) ? st.first_segment(c) : s + 1;
}
BOOL_INLINE int predecessorOf(int s, int c) {
  const BoolSegmentStore& st = E().seg;
  return s == st.first_segment(c) ? st.last_segment(c) : s - 1;
}

// A piece of a traced contour from (x1, y1) to (x2, y2) in the walking
// direction, on segment seg (0 for a straight link or a straight piece);
// reversed when walked against the segment's direction.
struct Piece {
  float x1, y1, x2, y2;
  int seg;
  bool reversed;
  bool link;
};

bool pieceIsArc(const Piece& p) { return p.seg > 0 && bool_is_arc(E().seg.kind(p.seg)); }

// The pieces of traced result contour i in walking order.
template <class Visit>
void walkTraced(int i, const Visit& visit) {
  BoolEngine& e = E();
  const BoolCrossings& cr = e.cross;
  const BoolSegmentStore& st = e.seg;
  const int f = i == 1 ? 1 : e.result.result_end(i - 1) + 1, l = e.result.result_end(i);
  int g = 1;
  for (int m = f; m <= l; ++m) {
    const int k = e.trace.trace_list(m);
    const int t = std::abs(cr.cross_kind(k, g));
    const int a = (t == 32 || t == 34) ? 2 : 1;
    const int gOld = g;
    g = 3 - g;
    const int pos = cr.event_position(cr.cross_id(k, gOld), a, g);
    const int en = entryAt(pos, g);
    const int c = cr.cross_contour(en, g), s = cr.cross_segment(en, g);
    const int dir = cr.cross_kind(en, g) >= 0 ? 1 : -1;
    const int x = e.trace.trace_list(m == l ? f : m + 1);
    const int s2 = cr.cross_segment(x, g);
    const float ex = cr.cross_x(en, g), ey = cr.cross_y(en, g), xx = cr.cross_x(x, g), xy = cr.cross_y(x, g);
    visit({cr.cross_x(k, gOld), cr.cross_y(k, gOld), ex, ey, 0, false, true});
    enum { Single, Straight, Around } how = Around;
    bool twice = false;
    if (s2 == s && e.trace.nested_count(g) == 0) {
      const int ab = std::abs(cr.cross_kind(x, g)) > 32 ? 2 : 1;
      const int xpos = cr.event_position(cr.cross_id(x, g), ab, g);
      how = (xpos - pos) * dir >= 0 ? Single : Around;
    } else if (s2 == s) {
      int r;
      assemblepiececheck_(en, x, g, 0, r);
      how = r == 2 ? Around : r == 1 ? Straight : Single;
    } else if (e.trace.nested_count(g) > 0) {
      int r;
      assemblepiececheck_(en, x, g, 1, r);
      if (r == 1) how = Straight;
      twice = r == 2;
    }
    if (how == Single) {
      visit({ex, ey, xx, xy, s, dir < 0, false});
      continue;
    }
    if (how == Straight) {
      visit({ex, ey, xx, xy, 0, false, false});
      continue;
    }
    // Around the contour from s to s2.
    int seg = s;
    float px = ex, py = ey;
    bool passedOnce = !twice && s2 != s;
    const int cf = st.first_segment(c), cl = st.last_segment(c), span = cl - cf + 1;
    // The whole of seg, to the end of seg in the walking direction, and on
    // to the next segment.
    const auto step = [&](int& sg) {
      const int next = sg == cl ? cf : sg + 1;
      const int end = dir > 0 ? next : sg;
      const float qx = st.x(end), qy = st.y(end);
      visit({px, py, qx, qy, sg, dir < 0, false});
      px = qx, py = qy;
      sg = dir > 0 ? next : sg == cf ? cl : sg - 1;
    };
    if (2 * span + 2 < 0) continue;
    // The first step leaves s whatever s2 is; once round, s2 == s counts as
    // passed.
    step(seg);
    if (s2 == s) passedOnce = true;
    for (int steps = 1; steps <= 2 * span + 2; ++steps) {
      if (seg == s2) {
        if (passedOnce) {
          visit({px, py, xx, xy, seg, dir < 0, false});
          break;
        }
        passedOnce = true;
      }
      step(seg);
    }
  }
}

BOOL_INLINE void pieceBox(const Piece& p, float& xmin, float& xmax, float& ymin, float& ymax) {
  float ax = p.x1, ay = p.y1, bx = p.x2, by = p.y2;
  if (p.reversed) std::swap(ax, bx), std::swap(ay, by);
  xmin = std::min(xmin, std::min(ax, bx)), xmax = std::max(xmax, std::max(ax, bx));
  ymin = std::min(ymin, std::min(ay, by)), ymax = std::max(ymax, std::max(ay, by));
  if (p.link || !pieceIsArc(p)) return;
  const BoolSegmentStore& st = E().seg;
  const float cx = st.centre_x(p.seg), cy = st.centre_y(p.seg), r = st.radius(p.seg), R = std::fabs(r);
  const bool ccw = r > 0;
  const int sa = ax >= cx ? 1 : -1, sb = bx >= cx ? 1 : -1;
  if (sa != sb) {
    const bool top = (sa == 1 && ccw) || (sa == -1 && !ccw);
    if (top)
      ymax = std::max(ymax, cy + R);
    else
      ymin = std::min(ymin, cy - R);
  }
  const int ta = ay >= cy ? 1 : -1, tb = by >= cy ? 1 : -1;
  if (ta != tb) {
    const bool left = (ta == 1 && ccw) || (ta == -1 && !ccw);
    if (left)
      xmin = std::min(xmin, cx - R);
    else
      xmax = std::max(xmax, cx + R);
  }
}

// How near a point may come to a piece for the winding by counting.
constexpr float kWindingClear = 0.05f;

// A traced result for the winding tests: its pieces, and made once for
// all the points tested, whether they close, each piece's chord box
// (widened by the test's tolerance) and which pieces are arcs.
struct Traced {
  struct Box {
    float xmin, xmax, ymin, ymax;
  };
  // An arc's radius (negative turning clockwise as walked; 0 for a line)
  // and centre.
  // reach2: the square of the radius and the winding test's tolerance.
  struct Arc {
    float r, cx, cy, reach2;
  };
  std::vector<Piece> pieces;
  std::vector<Box> chords;
  std::vector<Arc> arcs;
  bool closed = true;
  bool prepared = false;  // chords and arcs made for the pieces

  Traced() = default;
  explicit Traced(int i) {
    walkTraced(i, [&](const Piece& p) { pieces.push_back(p); });
    prepare();
  }
  void prepare() {
    const BoolSegmentStore& st = E().seg;
    const size_t n = pieces.size();
    closed = true;
    prepared = true;
    // Every element written below.
    chords.resize(n), arcs.resize(n);
    Box* chord = chords.data();
    Arc* arcOf = arcs.data();
    for (size_t k = 0; k < n; ++k) {
      const Piece& p = pieces[k];
      const Piece& q = pieces[k + 1 < n ? k + 1 : 0];
      closed = closed && p.x2 == q.x1 && p.y2 == q.y1;
      // The chord's box widened by the winding test's tolerance.
      chord[k] = {std::min(p.x1, p.x2) - kWindingClear, std::max(p.x1, p.x2) + kWindingClear,
                  std::min(p.y1, p.y2) - kWindingClear, std::max(p.y1, p.y2) + kWindingClear};
      const bool arc = !p.link && p.seg != 0 && bool_is_arc(st.kind(p.seg));
      const float r = arc ? (p.reversed ? -st.radius(p.seg) : st.radius(p.seg)) : 0.0f, R = std::fabs(r);
      arcOf[k] = arc ? Arc{r, st.centre_x(p.seg), st.centre_y(p.seg), (R + kWindingClear) * (R + kWindingClear)}
                     : Arc{0, 0, 0, 0};
    }
  }
};

// Piece i's part of the winding test below; false when the point is not
// clear of it.
bool countPiece(const Traced& shape, size_t i, float x, float y, float clear, int& wind) {
  const Traced::Box& box = shape.chords[i];  // widened by the tolerance
  const bool chordNear = !(y < box.ymin || y > box.ymax || x > box.xmax);
  const Traced::Arc& arc = shape.arcs[i];
  if (!chordNear) {
    if (arc.r == 0) return true;
    // Outside the arc's circle by more than the tolerance: nothing to add
    // (the test below, before the chord is worked out).
    const float dcx = arc.cx - x, dcy = arc.cy - y, dc2 = dcx * dcx + dcy * dcy;
    if (dc2 >= arc.reach2) return true;
  }
  const Piece& p = shape.pieces[i];
  const float ax = p.x1 - x, ay = p.y1 - y, bx = p.x2 - x, by = p.y2 - y;
  const float chx = bx - ax, chy = by - ay, ch2 = chx * chx + chy * chy;
  if (chordNear) {
    // The point's distance from the chord, where the chord's box comes near.
    if (x > box.xmin) {
      const float along = ch2 > 0 ? std::clamp(-(ax * chx + ay * chy) / ch2, 0.0f, 1.0f) : 0.0f;
      const float nx = ax + along * chx, ny = ay + along * chy;
      if (nx * nx + ny * ny < clear * clear) return false;
    }
    if ((ay <= 0) != (by <= 0)) {
      const double left = double(ax) * by - double(ay) * bx;
      if (ay <= 0 && left > 0) ++wind;
      if (ay > 0 && left < 0) --wind;
    }
  }
  if (arc.r == 0) return true;
  const float r = arc.r, R = std::fabs(r);
  const float dcx = arc.cx - x, dcy = arc.cy - y, dc2 = dcx * dcx + dcy * dcy;
  if (dc2 >= arc.reach2 || ch2 < 1.0e-4f) return true;
  if (R <= clear || dc2 > (R - clear) * (R - clear)) return false;
  const float line = ax * chy - ay * chx;
  if (line * line / ch2 < 1.0e-4f) return false;
  if (r * (ax * (by - ay) - ay * (bx - ax)) <= 0) wind -= line < 0 ? -1 : 1;
  return true;
}

// The winding test below by counting: the chords of the pieces crossed by
// the ray to the right of (x, y), and each arc that the test's angles turn
// the other way round (the point inside its circle, on its bulge's side of
// its chord). The sum of the angles the test adds up is 2 pi times that
// count wherever the point stands clear of every piece; 0 when it does not
// (within 0.05 of a chord or an arc's circle, or the pieces not closed),
// and the angles decide. A chord whose box lies above, below or left of
// the point adds nothing.
int windingByCount(const Traced& shape, float x, float y) {
  if (!shape.closed) return 0;
  int wind = 0;
  for (size_t i = 0; i < shape.pieces.size(); ++i)
    if (!countPiece(shape, i, x, y, kWindingClear, wind)) return 0;
  return wind != 0 ? -1 : 1;
}

// The winding of the pieces of a traced result round (x, y): -1 inside, 1
// outside.
int windingOf(const Traced& shape, float x, float y) {
  if (const int counted = windingByCount(shape, x, y)) return counted;
  const BoolSegmentStore& st = E().seg;
  float sum = 0;
  for (const Piece& p : shape.pieces) {
    float a;
    if (p.link || p.seg == 0) {
      segmentangle_(p.x1, p.y1, p.x2, p.y2, 0, 0, 0, kBoolLine, x, y, a);
    } else {
      const float r = p.reversed ? -st.radius(p.seg) : st.radius(p.seg);
      segmentangle_(p.x1, p.y1, p.x2, p.y2, r, st.centre_x(p.seg), st.centre_y(p.seg), st.kind(p.seg), x, y, a);
    }
    sum += a;
  }
  return std::fabs(sum) > 3.14159274f ? -1 : 1;
}

// The results holding each result (a sample point of it inside their
// boxes and windings): containers and depth. Whole contours are tested only
// against traced results. 1 when a list overflows.
template <class TracedOf>
int tracedContainers(BoolEngine& e, const TracedOf& tracedOf) {
  BoolResult& res = e.result;
  auto& containers = e.result_containers();
  auto& depth = e.result_depth();
  const int n = res.result_count;
  for (int i = 1; i <= n; ++i) {
    int count = 0;
    res.result_parent(i) = 0;
    const float bx0 = res.result_xmin(i) + 1, bx1 = res.result_xmax(i) - 1, by0 = res.result_ymin(i) + 1,
                by1 = res.result_ymax(i) - 1;
    // The sample point, worked out for the first result whose box holds it.
    float px = 0, py = 0;
    bool sampled = false;
    for (int j = 1; j <= n; ++j) {
      if (j == i || (i > res.traced_count && j > res.traced_count)) continue;
      if (!(res.result_xmin(j) <= bx0 && res.result_ymin(j) <= by0 && bx1 <= res.result_xmax(j) &&
            by1 <= res.result_ymax(j)))
        continue;
      if (!sampled) resultsample_(i, px, py), sampled = true;
      int r;
      if (j > res.traced_count)
        pointcontour_(px, py, res.result_end(j), r);
      else
        r = windingOf(tracedOf(j), px, py);
      if (r == 1) continue;
      if (count >= kBoolMaxContainers) return 1;
      containers(++count, i) = j;
    }
    depth(i) = count;
  }
  return 0;
}

// Whole contours keep the nesting they had among the inputs. 1 when a list
// overflows.
int wholeContainers(BoolEngine& e) {
  BoolResult& res = e.result;
  const BoolNesting& ne = e.nest;
  auto& containers = e.result_containers();
  auto& depth = e.result_depth();
  const int n = res.result_count;
  static std::vector<int> chain;  // kept from call to call
  for (int i = res.traced_count + 1; i <= n; ++i) {
    const int c = res.result_end(i);
    int count = depth(i);
    chain.clear();
    for (int p = ne.contour_parent(c), steps = 0; p > 0 && steps < kBoolMaxContours; p = ne.contour_parent(p), ++steps)
      chain.push_back(p);
    for (int p = e.contour_container()(c), steps = 0; p > 0 && steps < kBoolMaxContours;
         p = ne.contour_parent(p), ++steps)
      chain.push_back(p);
    for (int p : chain) {
      for (int m = res.traced_count + 1; m <= n; ++m) {
        if (res.result_end(m) != p) continue;
        if (count >= kBoolMaxContainers) return 1;
        containers(++count, i) = m;
        break;
      }
    }
    depth(i) = count;
  }
  return 0;
}

// Each result's parent: its first container one level up.
void resultParents(BoolEngine& e) {
  BoolResult& res = e.result;
  auto& containers = e.result_containers();
  auto& depth = e.result_depth();
  for (int i = 1; i <= res.result_count; ++i) {
    const int d = depth(i);
    for (int k = 1; k <= d; ++k)
      if (depth(containers(k, i)) >= d - 1) {
        res.result_parent(i) = containers(k, i);
        break;
      }
  }
}

// The results in order: each top-level result with the results it holds,
// in a deep family each even-depth result followed by its children. The
// number of results placed: fewer than the results where the containers
// found lead to no top-level result (results that seem to hold each other).
int resultOrder(BoolEngine& e) {
  BoolResult& res = e.result;
  auto& containers = e.result_containers();
  auto& depth = e.result_depth();
  auto& order = e.result_order();
  const int n = res.result_count;
  int out = 0;
  std::vector<int> members;
  for (int t = 1; t <= n; ++t) {
    if (depth(t) != 0) continue;
    members.assign(1, t);
    int D = 0;
    for (int q = 1; q <= n; ++q) {
      if (depth(q) <= 0) continue;
      for (int k = 1; k <= depth(q); ++k)
        if (containers(k, q) == t) {
          members.push_back(q);
          D = std::max(D, depth(q));
          break;
        }
    }
    if (D < 2) {
      for (int q : members)
        if (out < kBoolMaxResults) order(++out) = q;
      continue;
    }
    for (int d = D - D % 2; d >= 0; d -= 2)
      for (int q : members) {
        if (depth(q) != d) continue;
        if (out < kBoolMaxResults) order(++out) = q;
        for (int w : members)
          if (res.result_parent(w) == q && out < kBoolMaxResults) order(++out) = w;
      }
  }
  return out;
}

}  // namespace
}  // namespace boolresult

void segmentangle_(const float& x1, const float& y1, const float& x2, const float& y2, const float& r,
                   const float& cx, const float& cy, const int& kind, const float& px, const float& py,
                   float& angle) {
  const float ax = x1 - px, ay = y1 - py, bx = x2 - px, by = y2 - py;
  const float cr = ax * by - ay * bx, dt = ax * bx + ay * by;
  const float pi = 3.14159265f;
  if (std::fabs(dt) <= 1.0e-6f * std::fabs(cr)) {
    angle = cr < 0 ? -pi / 2 : pi / 2;
  } else {
    angle = std::atan(cr / dt);
    if (dt < 0) angle -= pi * (angle < 0 ? -1.0f : 1.0f);
  }
  if (!bool_is_arc(kind) || r == 0) return;
  const float dcx = cx - px, dcy = cy - py;
  const float chx = x2 - x1, chy = y2 - y1, ch2 = chx * chx + chy * chy;
  if (!(dcx * dcx + dcy * dcy < r * r) || ch2 < 1.0e-4f) return;
  const float line = ax * chy - ay * chx;  // distance from the chord line times its length
  if (line * line / ch2 < 1.0e-4f) {
    angle = r > 0 ? pi : -pi;
    return;
  }
  if (r * (ax * (by - ay) - ay * (bx - ax)) <= 0) angle -= 2 * pi * (angle < 0 ? -1.0f : 1.0f);
}

namespace boolresult {
namespace {

// The box of traced result i, its pieces handed on to `also` as they are
// walked.
template <class Also>
void tracedBox(BoolResult& res, int i, const Also& also) {
  float xmin = 1e20f, xmax = -1e20f, ymin = 1e20f, ymax = -1e20f;
  walkTraced(i, [&](const Piece& p) {
    also(p);
    if (!p.link) pieceBox(p, xmin, xmax, ymin, ymax);
  });
  res.result_xmin(i) = xmin, res.result_xmax(i) = xmax, res.result_ymin(i) = ymin, res.result_ymax(i) = ymax;
}

// The boxes of the whole contours of the result.
void wholeBoxes(BoolEngine& e) {
  BoolResult& res = e.result;
  for (int i = res.traced_count + 1; i <= res.result_count; ++i) {
    const int c = res.result_end(i);
    res.result_xmin(i) = e.seg.box_xmin(c), res.result_xmax(i) = e.seg.box_xmax(c);
    res.result_ymin(i) = e.seg.box_ymin(c), res.result_ymax(i) = e.seg.box_ymax(c);
  }
}

// The nesting and order of the results, each traced result's pieces as
// tracedOf gives them.
template <class TracedOf>
int nestingOf(BoolEngine& e, const TracedOf& tracedOf) {
  if (tracedContainers(e, tracedOf) || wholeContainers(e)) return 1;
  resultParents(e);
  // A result left out of the order would not be written; the pass fails
  // instead of losing it.
  return resultOrder(e) < e.result.result_count ? 1 : 0;
}

}  // namespace
}  // namespace boolresult

void boolresultboxes_() {
  using namespace boolresult;
  BoolEngine& e = E();
  for (int i = 1; i <= e.result.traced_count; ++i)
    tracedBox(e.result, i, [](const Piece&) {});
  wholeBoxes(e);
}

void resultsample_(const int& i, float& x, float& y) {
  using namespace boolresult;
  BoolEngine& e = E();
  const BoolSegmentStore& st = e.seg;
  const BoolCrossings& cr = e.cross;
  if (i > e.result.traced_count) {
    const int c = e.result.result_end(i), l = st.last_segment(c);
    const int p = predecessorOf(l, c);
    segmentmidpoint_(st.x(p), st.y(p), st.x(l), st.y(l), st.radius(p), st.kind(p), x, y);
    return;
  }
  const int f = i == 1 ? 1 : e.result.result_end(i - 1) + 1;
  const int k = e.trace.trace_list(f);
  const int t = std::abs(cr.cross_kind(k, 1));
  const int a = (t == 32 || t == 34) ? 2 : 1;
  const int pos = cr.event_position(cr.cross_id(k, 1), a, 2);
  const int en = entryAt(pos, 2);
  const int c = cr.cross_contour(en, 2), s = cr.cross_segment(en, 2);
  const int dir = cr.cross_kind(en, 2) >= 0 ? 1 : -1;
  const int xn = e.trace.trace_list(f + 1 <= e.result.result_end(i) ? f + 1 : f);
  const float ex = cr.cross_x(en, 2), ey = cr.cross_y(en, 2);
  if (cr.cross_segment(xn, 2) == s) {
    bool single = false;
    int check = 0;
    if (e.trace.nested_count(2) == 0) {
      const int ab = std::abs(cr.cross_kind(xn, 2)) > 32 ? 2 : 1;
      single = (cr.event_position(cr.cross_id(xn, 2), ab, 2) - pos) * dir >= 0;
    } else {
      assemblepiececheck_(en, xn, 2, 0, check);
      single = check != 2;
    }
    if (single) {
      const float r = check == 1 ? 0.0f : st.radius(s) * float(dir);
      segmentmidpoint_(ex, ey, cr.cross_x(xn, 2), cr.cross_y(xn, 2), r, check == 1 ? kBoolLine : st.kind(s), x, y);
      return;
    }
  }
  const int to = dir > 0 ? successorOf(s, c) : s;
  segmentmidpoint_(ex, ey, st.x(to), st.y(to), st.radius(s) * float(dir), st.kind(s), x, y);
}

void resultwinding_(const float& x, const float& y, const int& i, int& res) {
  using namespace boolresult;
  res = windingOf(Traced(i), x, y);
}

void boolresultnesting_(int& status) {
  using namespace boolresult;
  BoolEngine& e = E();
  // Each traced result, walked once when first asked for.
  std::vector<std::unique_ptr<Traced>> traced(size_t(std::max(e.result.traced_count, 0)) + 1);
  status = nestingOf(e, [&](int j) -> const Traced& {
    std::unique_ptr<Traced>& t = traced[size_t(j)];
    if (!t) t = std::make_unique<Traced>(j);
    return *t;
  });
}

void boolresultshapes_(int& status) {
  using namespace boolresult;
  BoolEngine& e = E();
  // The pieces of each traced result, walked once for its box and its
  // windings (in arrays kept from pass to pass).
  static std::vector<Traced> traced;
  if (traced.size() < size_t(std::max(e.result.traced_count, 0)) + 1)
    traced.resize(size_t(e.result.traced_count) + 1);
  for (int i = 1; i <= e.result.traced_count; ++i) {
    Traced& t = traced[size_t(i)];
    t.pieces.clear();
    t.prepared = false;
    tracedBox(e.result, i, [&](const Piece& p) { t.pieces.push_back(p); });
  }
  wholeBoxes(e);
  status = nestingOf(e, [&](int j) -> const Traced& {
    Traced& t = traced[size_t(j)];
    if (!t.prepared) t.prepare();
    return t;
  });
}
