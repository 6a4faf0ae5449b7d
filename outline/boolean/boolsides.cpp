// Crossing intervals of a boolean pass and the side of each zone entry:
// which side of the other group's contour the piece of contour beside the
// entry lies on, from the other contour's local geometry or a sample point.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "outline/boolean/booltrace.h"
#include "outline/boolean/boolsegments.h"

namespace boolsides {
namespace {

BOOL_INLINE BoolEngine& E() { return bool_engine(); }
bool opening(int kind) { return std::abs(kind) == kCrossZoneStart || std::abs(kind) == kContactZoneStart; }
bool closing(int kind) { return std::abs(kind) == kCrossZoneEnd || std::abs(kind) == kContactZoneEnd; }
// The entry at position pos of group g's order; 0 for a position that
// holds none (an event without an entry in this group).
BOOL_INLINE int entryAt(int pos, int g) {
  return pos >= 1 && pos <= E().cross.cross_count ? E().cross.cross_order(pos, g) : 0;
}

BOOL_INLINE int successorOf(int s, int c) {
  const BoolSegmentStore& st = E().seg;
  return s == st.last_segment(c) ? st.first_segment(c) : s + 1;
}
BOOL_INLINE int predecessorOf(int s, int c) {
  const BoolSegmentStore& st = E().seg;
  return s == st.first_segment(c) ? st.last_segment(c) : s - 1;
}
int groupFirst(int g) { return g == 1 ? 1 : E().seg.group_last(1) + 1; }
int groupLast(int g) { return E().seg.group_last(g); }

// The opening and closing entries of interval j of group g.
int intervalOpening(int j, int g) {
  const int id = std::abs(E().trace.interval_id(j, g));
  return id >= 1 && id <= kBoolMaxEvents ? entryAt(E().cross.event_position(id, 1, g), g) : 0;
}
int intervalClosing(int j, int g) {
  const int id = std::abs(E().trace.interval_id(j, g));
  return id >= 1 && id <= kBoolMaxEvents ? entryAt(E().cross.event_position(id, 2, g), g) : 0;
}

// Sets the side code of entry k of group g and negates its kind where the
// trace leaves the contour.
void settle(int k, int g, int oc, int side, int tens) {
  BoolCrossings& cr = E().cross;
  int code = tens == 0 ? 3 : tens;
  if (side < 0) code = -code;
  cr.cross_code(k, g) = code;
  const int m = E().seg.keep(g) * E().nest.contour_sign(oc) * side;
  const int kind = cr.cross_kind(k, g);
  if (opening(kind) && m > 0) cr.cross_kind(k, g) = -std::abs(kind);
  if (closing(kind) && m < 0) cr.cross_kind(k, g) = -std::abs(kind);
}

// The side of P against contour oc at its vertex v, from the directions
// arriving at and leaving v; 0 when the contour doubles back there.
int vertexSide(int oc, int v, float px, float py) {
  float ix, iy, ox, oy;
  int status = 0;
  crosstangents_(oc, v, ix, iy, ox, oy, status);
  if (status != 0) return E().nest.contour_area(oc) < 0 ? -1 : 1;
  const float ax = -ix, ay = -iy, bx = ox, by = oy;
  const float s = ax * by - ay * bx, c = ax * bx + ay * by;
  if (c >= 0 && std::fabs(s) <= 0.1f) return 0;
  const float dx = px - E().seg.x(v), dy = py - E().seg.y(v);
  const float ad = ax * dy - ay * dx, bd = bx * dy - by * dx;
  if (s > 0) return ad > 0 && bd < 0 ? 1 : -1;
  return ad < 0 && bd > 0 ? -1 : 1;
}

// The sample point between neighbour entry r and entry k of group g on
// contour cg, for an opening k (r before it) or a closing k (r after it).
void samplePoint(int r, int k, int g, int cg, bool forOpening, float& sx, float& sy) {
  const BoolSegmentStore& st = E().seg;
  const BoolCrossings& cr = E().cross;
  const int sk = cr.cross_segment(k, g), sr = cr.cross_segment(r, g);
  const int early = forOpening ? sr : sk, late = forOpening ? sk : sr;
  int n = 0;
  for (int s = early; s != late && n < 3; s = successorOf(s, cg)) ++n;
  const float kx = cr.cross_x(k, g), ky = cr.cross_y(k, g), rx = cr.cross_x(r, g), ry = cr.cross_y(r, g);
  const int tens = std::abs(cr.cross_code(k, g)) / 10, rcode = std::abs(cr.cross_code(r, g));
  auto mid = [&](float ax, float ay, float bx, float by, int seg) {
    segmentmidpoint_(ax, ay, bx, by, st.radius(seg), st.kind(seg), sx, sy);
  };
  if (n <= 0) {
    if (forOpening)
      mid(rx, ry, kx, ky, sk);
    else
      mid(kx, ky, rx, ry, sk);
    return;
  }
  if (n == 1) {
    if (!forOpening) {
      if (tens == 2 && rcode != 1)
        mid(st.x(sr), st.y(sr), rx, ry, sr);
      else if (tens != 2 && rcode == 1)
        mid(kx, ky, st.x(successorOf(sk, cg)), st.y(successorOf(sk, cg)), sk);
      else
        sx = st.x(sr), sy = st.y(sr);
    } else {
      if (tens == 1 && rcode != 2)
        mid(rx, ry, st.x(sk), st.y(sk), sr);
      else if (tens != 1 && rcode == 2)
        mid(st.x(sk), st.y(sk), kx, ky, sk);
      else
        sx = st.x(sk), sy = st.y(sk);
    }
    return;
  }
  if (n == 2) {
    const int s = forOpening ? predecessorOf(sk, cg) : successorOf(sk, cg);
    mid(st.x(s), st.y(s), st.x(successorOf(s, cg)), st.y(successorOf(s, cg)), s);
    return;
  }
  const int v = forOpening ? predecessorOf(sk, cg) : predecessorOf(sr, cg);
  sx = st.x(v), sy = st.y(v);
}

// The neighbour of interval j of contour cg that meets oc: the closing of
// an earlier interval (backwards) or the opening of a later one. nested is
// set when it belongs to a nested pair.
int neighbour(int j, int g, int cg, int oc, bool backwards, bool& nested) {
  const BoolTrace& tr = E().trace;
  const BoolCrossings& cr = E().cross;
  const int o = 3 - g;
  const int f = tr.contour_first_interval(cg), l = tr.contour_last_interval(cg);
  nested = false;
  if (f <= 0) return 0;
  int m = j;
  for (int steps = 0; steps <= l - f; ++steps) {
    m = backwards ? (m == f ? l : m - 1) : (m == l ? f : m + 1);
    const int e = backwards ? intervalClosing(m, g) : intervalOpening(m, g);
    if (e == 0 || cr.cross_contour(e, o) != oc) continue;
    if (backwards && tr.interval_top_open(m, g) == 0 && tr.interval_top_close(m, g) == 0) {
      const int before = m == f ? l : m - 1;
      const int eb = intervalClosing(before, g);
      if (eb != 0 && cr.cross_contour(eb, o) == oc) {
        nested = true;
        return eb;
      }
    }
    return e;
  }
  return 0;
}

// Where the walk over the crossings first..last of group g starts: before
// the first, or where zones that wrap past the contour's start close. -1
// when they never do.
int walkStart(int g, int first, int last) {
  const BoolCrossings& cr = E().cross;
  // Zones that wrap past the contour's start are open there.
  int depth = 0, start = first - 1;
  for (int pos = first; pos <= last; ++pos) {
    const int k = entryAt(pos, g);
    if (!opening(cr.cross_kind(k, g))) continue;
    const int cp = cr.event_position(cr.cross_id(k, g), 2, g);
    if (cp <= pos) {
      ++depth;
      start = std::max(start, cp);
    }
  }
  if (depth == 0) return start;
  int d = depth;
  for (int pos = first; pos <= last; ++pos) {
    const int kind = cr.cross_kind(entryAt(pos, g), g);
    if (opening(kind)) ++d;
    if (closing(kind)) --d;
    if (d == 0) return pos;
  }
  return -1;
}

// The intervals of one contour's crossings first..last, walked from after
// `start`: a top interval per outermost zone, a nested one per zone inside
// it. 1 when the zones do not pair up or the intervals overflow.
int contourIntervals(int g, int first, int last, int start) {
  BoolTrace& tr = E().trace;
  const BoolCrossings& cr = E().cross;
  int depth = 0;
  const int before = tr.interval_count;
  int current = 0;
  const int span = last - first + 1;
  for (int step = 1; step <= span; ++step) {
    const int pos = first + (start - first + step) % span;
    const int k = entryAt(pos, g);
    const int kind = cr.cross_kind(k, g);
    if (opening(kind)) {
      ++depth;
      if (tr.interval_count >= kBoolMaxIntervals) return 1;
      if (depth == 1) {
        current = ++tr.interval_count;
        tr.interval_id(current, g) = cr.cross_id(k, g);
        tr.interval_top_open(current, g) = 1;
        tr.interval_top_close(current, g) = 0;
      } else {
        if (current == 0 || tr.interval_id(current, g) < 0) return 1;
        tr.interval_id(current, g) = -tr.interval_id(current, g);
        current = ++tr.interval_count;
        tr.interval_id(current, g) = -cr.cross_id(k, g);
        tr.interval_top_open(current, g) = 0;
        tr.interval_top_close(current, g) = 0;
        ++tr.nested_count(g);
      }
    } else if (closing(kind)) {
      --depth;
      if (depth < 0 || current == 0) return 1;
      int owner = std::abs(tr.interval_id(current, g)) == cr.cross_id(k, g) ? current : current - 1;
      if (owner <= before) owner = current;
      tr.interval_top_close(owner, g) = depth == 0 ? 1 : 0;
    }
  }
  return 0;
}

}  // namespace
}  // namespace boolsides

void boolintervals_(int& status) {
  using namespace boolsides;
  BoolEngine& e = E();
  BoolTrace& tr = e.trace;
  status = 0;
  for (int g = 1; g <= 2; ++g) {
    tr.interval_count = 0;
    tr.nested_count(g) = 0;
    // Intervals of the other group's count beyond this group's stay empty.
    for (int j = 1; j <= kBoolMaxIntervals; ++j) tr.interval_id(j, g) = 0;
    for (int c = groupFirst(g); c <= groupLast(g); ++c) {
      tr.contour_first_interval(c) = tr.contour_last_interval(c) = 0;
      const int first = tr.contour_first_pos(c), last = tr.contour_last_pos(c);
      if (first <= 0) continue;
      const int start = walkStart(g, first, last);
      if (start < 0) return void(status = 1);
      const int before = tr.interval_count;
      if (contourIntervals(g, first, last, start)) return void(status = 1);
      if (tr.interval_count > before) {
        tr.contour_first_interval(c) = before + 1;
        tr.contour_last_interval(c) = tr.interval_count;
      }
    }
  }
}

void crosstangents_(const int& c, const int& v, float& tin_x, float& tin_y, float& tout_x, float& tout_y,
                    int& status) {
  using namespace boolsides;
  const BoolSegmentStore& st = E().seg;
  status = 0;
  const float vx = st.x(v), vy = st.y(v);
  auto arcDir = [&](int s, float px, float py, float& dx, float& dy) {
    const float sg = st.radius(s) > 0 ? 1.0f : -1.0f;
    dx = -(py - st.centre_y(s)) * sg;
    dy = (px - st.centre_x(s)) * sg;
  };
  auto unit = [](float& x, float& y) {
    const float l = std::sqrt(x * x + y * y);
    if (l > 0) x /= l, y /= l;
  };
  // Arriving: backwards from v.
  {
    int prev = v, p = predecessorOf(v, c);
    bool found = false;
    while (p != v) {
      const int s = p;  // the segment from p to prev
      if (bool_is_arc(st.kind(s))) {
        arcDir(s, st.x(prev), st.y(prev), tin_x, tin_y);
        found = true;
        break;
      }
      const float dx = vx - st.x(p), dy = vy - st.y(p);
      if (dx * dx + dy * dy > 0.0025f) {
        tin_x = dx, tin_y = dy;
        found = true;
        break;
      }
      prev = p;
      p = predecessorOf(p, c);
    }
    if (!found) return void(status = 1);
  }
  // Leaving: forwards from v.
  {
    int prev = v, p = successorOf(v, c);
    bool found = false;
    while (p != v) {
      const int s = prev;  // the segment from prev to p
      if (bool_is_arc(st.kind(s))) {
        arcDir(s, st.x(prev), st.y(prev), tout_x, tout_y);
        found = true;
        break;
      }
      const float dx = st.x(p) - vx, dy = st.y(p) - vy;
      if (dx * dx + dy * dy > 0.0025f) {
        tout_x = dx, tout_y = dy;
        found = true;
        break;
      }
      prev = p;
      p = successorOf(p, c);
    }
    if (!found) return void(status = 1);
  }
  unit(tin_x, tin_y);
  unit(tout_x, tout_y);
}

namespace boolsides {
namespace {

// A crossing at (px, py) inside segment s..s2 of the other contour: at
// one of its ends (`vertex` gets it, the side is 0) or to one side of it.
int sideOfSegment(const BoolSegmentStore& st, int s, int s2, float px, float py, int& vertex) {
  const float p1x = st.x(s), p1y = st.y(s), p2x = st.x(s2), p2y = st.y(s2);
  const float lx = p2x - p1x, ly = p2y - p1y;
  if (lx * lx + ly * ly < 1.0e-4f) {
    vertex = s;
    return 0;
  }
  if (bool_is_arc(st.kind(s))) {
    const float r = st.radius(s), R = std::fabs(r), sg = r > 0 ? 1.0f : -1.0f;
    const float cx = st.centre_x(s), cy = st.centre_y(s);
    const float wx = px - cx, wy = py - cy;
    const float u2x = (p2x - cx) / R, u2y = (p2y - cy) / R, u1x = (p1x - cx) / R, u1y = (p1y - cy) / R;
    if (sg * (u2x * wy - u2y * wx) > -0.05f)
      vertex = s2;
    else if (sg * (u1x * wy - u1y * wx) < 0.05f)
      vertex = s;
    else
      return sg * (wx * wx + wy * wy - r * r) >= 0 ? 1 : -1;
    return 0;
  }
  const float l = std::sqrt(lx * lx + ly * ly), ux = lx / l, uy = ly / l;
  if ((p2x - px) * ux + (p2y - py) * uy < 0.05f)
    vertex = s2;
  else if ((px - p1x) * ux + (py - p1y) * uy < 0.05f)
    vertex = s;
  else
    return ux * (py - p1y) - uy * (px - p1x) > 0 ? -1 : 1;
  return 0;
}

}  // namespace
}  // namespace boolsides

void boolclassify_() {
  using namespace boolsides;
  BoolEngine& e = E();
  BoolCrossings& cr = e.cross;
  const BoolSegmentStore& st = e.seg;
  for (int g = 1; g <= 2; ++g) {
    const int o = 3 - g;
    for (int k = 1; k <= cr.cross_count; ++k) {
      const int kind = cr.cross_kind(k, g);
      if (!(kind == kCrossZoneStart || kind == kCrossZoneEnd || kind == kContactZoneStart || kind == kContactZoneEnd)) continue;
      const int oc = cr.cross_contour(k, o);
      const float px = cr.cross_x(k, g), py = cr.cross_y(k, g);
      const int code = cr.cross_code(k, g), tens = code / 10, ones = code % 10;
      const int s = cr.cross_segment(k, o);
      int side = 0;
      int vertex = 0;
      if (code == 1) {
        side = -1;
      } else if (code == 2) {
        side = 1;
      } else if (ones == 3) {
        vertex = s;
      } else if (ones == 4) {
        vertex = successorOf(s, oc);
      } else if (ones == 1 || ones == 2) {
        side = sideOfSegment(st, s, successorOf(s, oc), px, py, vertex);
      } else {
        continue;  // ones digit 0: undecided
      }
      if (vertex != 0) {
        side = vertexSide(oc, vertex, px, py);
        if (side == 0) {
          cr.cross_code(k, g) = tens * 10;
          continue;
        }
      }
      if (e.nest.contour_area(oc) < 0) side = -side;
      settle(k, g, oc, side, tens);
    }
  }
}

namespace boolsides {
namespace {

// The side of an undecided contact crossing k: its decided neighbour's, or
// where a point beside it lies against the other contour.
int resolvedSide(int j, int g, int k, int cg, int oc, bool atOpening) {
  const BoolCrossings& cr = E().cross;
  bool nested = false;
  const int r = neighbour(j, g, cg, oc, atOpening, nested);
  if (r != 0 && !nested && std::abs(cr.cross_code(r, g)) % 10 != 0) return cr.cross_code(r, g) > 0 ? 1 : -1;
  float sx, sy;
  if (r != 0)
    samplePoint(r, k, g, cg, atOpening, sx, sy);
  else
    sx = cr.cross_x(k, g), sy = cr.cross_y(k, g);
  int side;
  pointcontour_(sx, sy, oc, side);
  return side;
}

}  // namespace
}  // namespace boolsides

void boolresolve_(int& status) {
  using namespace boolsides;
  BoolEngine& e = E();
  BoolCrossings& cr = e.cross;
  const BoolTrace& tr = e.trace;
  status = 0;
  const int count = tr.interval_count;
  if (count <= 0) return;
  for (int g = 1; g <= 2; ++g) {
    const int o = 3 - g;
    for (int j = 1; j <= count; ++j) {
      const int opening = intervalOpening(j, g);
      if (opening == 0 || std::abs(cr.cross_kind(opening, g)) != kContactZoneStart) continue;
      for (int a = 1; a <= 2; ++a) {
        const int k = a == 1 ? opening : intervalClosing(j, g);
        if (k == 0) continue;
        const int code = cr.cross_code(k, g);
        if (std::abs(code) % 10 != 0) continue;
        const int tens = std::abs(code) / 10, cg = cr.cross_contour(k, g), oc = cr.cross_contour(k, o);
        if (tr.interval_id(j, g) < 0) {
          const int partner = tr.interval_top_open(j, g) == 1 ? j + 1 : j - 1;
          const int po = partner >= 1 && partner <= count ? intervalOpening(partner, g) : 0;
          if (po != 0 && cr.cross_contour(po, o) == oc)
            return void(status = 1);
        }
        settle(k, g, oc, resolvedSide(j, g, k, cg, oc, a == 1), tens);
      }
    }
  }
}

void intervalside_(const int& g, const int& j, int& side) {
  using namespace boolsides;
  const BoolCrossings& cr = E().cross;
  const int o = 3 - g;
  const int k = intervalOpening(j, g);
  if (k == 0) return void(side = 1);
  const int cg = cr.cross_contour(k, g), oc = cr.cross_contour(k, o);
  bool nested = false;
  const int r = neighbour(j, g, cg, oc, true, nested);
  if (r != 0 && !nested) {
    side = cr.cross_code(r, g) >= 0 ? 1 : -1;
    return;
  }
  float sx = cr.cross_x(k, g), sy = cr.cross_y(k, g);
  if (r != 0) samplePoint(r, k, g, cg, true, sx, sy);
  pointcontour_(sx, sy, oc, side);
}
