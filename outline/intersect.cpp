// Intersection routines of the outline kernel. Results depend on nothing but
// the arguments and the shared tolerance record.
#include "outline/intersect.h"

#include <cmath>

#include "outline/ikgeometry.h"
#include "outline/kxb.h"
#include "outline/splines.h"

// Finds where straight lines, segments, circles and two-arc curve pieces meet, and reports the
// outcome through reference parameters and a status. The line and circle routines are the base.
// The segment routines call them for infinite lines or full circles, then test whether the points
// found lie on the pieces concerned. Curve segments are first turned into a chord or two arcs, so
// a curved case becomes a few circle problems. The line-against-contour routine repeats this per
// segment, collects crossings in contour order and then merges neighbours. Thresholds come partly
// from this shared record, which that routine also writes, and partly from limits fixed in the
// circle code.
ContourTolerances contour_tolerances;

void line_intersection_(const float& x1, const float& y1, const float& x2, const float& y2, const float& x3,
                        const float& y3, const float& x4, const float& y4, float& x, float& y, int& status) {
  const float d1x = x2 - x1, d1y = y2 - y1, d2x = x4 - x3, d2y = y4 - y3;
  if (d1x == 0 && d1y == 0) {
    status = -1;
    return;
  }
  if (d2x == 0 && d2y == 0) {
    status = -2;
    return;
  }
  // Dividing by the larger difference keeps each slope at most 1 in size, and the zero-length
  // checks above guarantee that this divisor is not zero.
  const bool steep1 = std::fabs(d1x) < std::fabs(d1y), steep2 = std::fabs(d2x) < std::fabs(d2y);
  // A steep line as x = m y + c, a flat one as y = m x + c.
  const float m1 = steep1 ? d1x / d1y : d1y / d1x, c1 = steep1 ? x1 - m1 * y1 : y1 - m1 * x1;
  const float m2 = steep2 ? d2x / d2y : d2y / d2x, c2 = steep2 ? x3 - m2 * y3 : y3 - m2 * x3;
  status = 0;
  if (steep1 != steep2) {
    // x = ms y + cs and y = mf x + cf: slopes below 1 in size always meet.
    const float ms = steep1 ? m1 : m2, cs = steep1 ? c1 : c2, mf = steep1 ? m2 : m1, cf = steep1 ? c2 : c1;
    // Example: (0,0)-(10,5) is flat with m 0.5, c 0, and (0,10)-(5,0) is steep with m -0.5, c 5.
    // Then x = 5 / 1.25 = 4 and y = 0.5 * 4 = 2.
    x = (ms * cf + cs) / (1 - ms * mf);
    y = mf * x + cf;
    return;
  }
  // Both lines have the same form here, so slopes and offsets compare directly. The offset is
  // measured along x for steep lines and along y for flat ones, not at right angles to the line. x
  // and y stay unwritten on this path.
  if (std::fabs(m1 - m2) < contour_tolerances.slope) {
    status = std::fabs(c1 - c2) > contour_tolerances.parallel_offset ? 1 : steep1 ? 2 : 3;
    return;
  }
  const float t = (c2 - c1) / (m1 - m2);
  if (steep1) {
    y = t;
    x = m1 * t + c1;
  } else {
    x = t;
    y = m1 * t + c1;
  }
}

namespace {

// Band code of a crossing coordinate v on a segment from a to b along its
// dominant axis: -1 outside the widened range, 0 inside, else the code of the
// near end (the end with the larger coordinate when both are near).
int bandCode(float v, float a, float b, float e, int codeA, int codeB) {
  const float lo = std::fmin(a, b), hi = std::fmax(a, b);
  if (v < lo - e || v > hi + e) return -1;
  const bool nearA = std::fabs(v - a) <= e, nearB = std::fabs(v - b) <= e;
  if (nearA && nearB) return a >= b ? codeA : codeB;
  return nearA ? codeA : nearB ? codeB : 0;
}

}  // namespace

void segment_intersection_(const float& ax, const float& ay, const float& bx, const float& by, const float& cx,
                           const float& cy, const float& dx, const float& dy, float& x, float& y, int& status) {
  const float e = contour_tolerances.segment_band;
  const float xlo = std::fmin(ax, bx) - e, xhi = std::fmax(ax, bx) + e;
  const float ylo = std::fmin(ay, by) - e, yhi = std::fmax(ay, by) + e;
  // Rejects the pair when C and D both lie beyond the same side of A-B's widened box. This runs
  // before the zero-length checks, so a degenerate segment out there yields 0 rather than -1 or
  // -2.
  if ((cx < xlo && dx < xlo) || (cx > xhi && dx > xhi) || (cy < ylo && dy < ylo) || (cy > yhi && dy > yhi)) {
    status = 0;
    return;
  }
  int line = 0;
  line_intersection_(ax, ay, bx, by, cx, cy, dx, dy, x, y, line);
  if (line < 0 || line == 1) {
    status = line;
    return;
  }
  if (line == 2 || line == 3) {
    // Collinear: the end of the common part furthest along C->D.
    const bool alongY = line == 2;
    const float a = alongY ? ay : ax, b = alongY ? by : bx, c = alongY ? cy : cx, d = alongY ? dy : dx;
    const bool forward = d >= c;
    // The product is positive when A->B and C->D run the same way, which makes B the end further
    // along C->D; otherwise it is A. That end is the answer unless it lies past D. On the x axis
    // with A 0, B 10, C 4: D 20 gives B at 10, while D 6 gives D.
    const bool same = (b - a) * (d - c) > 0;
    const float p = same ? b : a;
    const bool takeP = forward ? p <= d : p >= d;
    if (takeP) {
      x = same ? bx : ax;
      y = same ? by : ay;
    } else {
      x = dx;
      y = dy;
    }
    status = 6;
    return;
  }
  // The crossing already lies on both lines, so testing one coordinate per segment is enough. The
  // longer axis is used because the position along the segment shows best there.
  const bool ab_x = std::fabs(bx - ax) > std::fabs(by - ay);
  const bool cd_x = std::fabs(dx - cx) > std::fabs(dy - cy);
  const int k1 = ab_x ? bandCode(x, ax, bx, e, 3, 4) : bandCode(y, ay, by, e, 3, 4);
  const int k2 = cd_x ? bandCode(x, cx, dx, e, 5, 7) : bandCode(y, cy, dy, e, 5, 7);
  // x and y already hold the crossing of the infinite lines at this point, so a caller must read
  // the status before using them.
  if (k1 < 0 || k2 < 0) {
    status = 0;
    return;
  }
  // The end codes 3, 4, 5 and 7 are chosen so that each sum is distinct: near B and near C gives 4
  // + 5 = 9, near A and near D gives 3 + 7 = 10. A sum of 0 means inside both and is reported as
  // 2.
  status = k1 + k2 == 0 ? 2 : k1 + k2;
}

void circle_line_intersection_(const float& cx, const float& cy, const float& r, const float& ax, const float& ay,
                               const float& bx, const float& by, float& x1, float& y1, float& x2, float& y2,
                               int& status) {
  const float R = std::fabs(r);
  const float ddx = bx - ax, ddy = by - ay;
  if (R < 1 || (std::fabs(ddx) < 1 && std::fabs(ddy) < 1)) {
    status = -1;
    return;
  }
  // Relative to C; u is the free coordinate and v = m u + c the other one.
  const bool steep = std::fabs(ddx) < std::fabs(ddy);
  const float au = steep ? ay - cy : ax - cx, av = steep ? ax - cx : ay - cy;
  const float m = steep ? ddx / ddy : ddy / ddx;
  const float c = av - m * au;
  const float k = m * m + 1;
  // (fu, fv) is the foot of the perpendicular from the centre to the line, so d2 is the squared
  // distance between them.
  const float fv = c / k, fu = -m * c / k;
  const float d2 = fu * fu + fv * fv;
  auto out = [&](float u, float v, float& ox, float& oy) {
    ox = cx + (steep ? v : u);
    oy = cy + (steep ? u : v);
  };
  // R * R + 2 * R and R * R - 2 * R approximate the squares of R + 1 and R - 1, so a line within
  // about one unit of the rim counts as touching. For R = 10 the band for d2 runs from 80 to 120.
  // For R below 2 the lower limit is negative, so such a circle never reports two points.
  if (d2 > R * R + 2 * R) {
    status = 0;
    return;
  }
  if (d2 > R * R - 2 * R) {
    status = 2;
    out(fu, fv, x1, y1);
    out(fu, fv, x2, y2);
    return;
  }
  status = 1;
  // Putting v = m u + c into the circle gives k u^2 + 2 m c u + c^2 - R^2 = 0, whose reduced
  // discriminant is R^2 k - c^2. The clamp keeps rounding from handing sqrt a negative value.
  const float root = std::sqrt(std::fmax(0.0f, R * R * k - c * c));
  const float u1 = (-m * c + root) / k, u2 = (-m * c - root) / k;
  out(u1, m * u1 + c, x1, y1);
  out(u2, m * u2 + c, x2, y2);
}

void circle_intersection_(const float& c1x, const float& c1y, const float& r1, const float& sense, const float& c2x,
                          const float& c2y, const float& r2, float& x1, float& y1, float& x2, float& y2,
                          int& status) {
  const double R1 = std::fabs(double(r1)), R2 = std::fabs(double(r2));
  const double dx = double(c2x) - c1x, dy = double(c2y) - c1y;
  const double D2 = dx * dx + dy * dy;
  // Centres this close give no usable direction, so only the radii decide. Later divisions by D2
  // and D rely on this exit.
  if (D2 <= 2) {
    status = std::fabs(R1 - R2) < 1 ? -1 : 5;
    return;
  }
  const double S = R1 + R2;
  if (D2 > S * S + 2 * S) {
    status = 0;
    return;
  }
  // The same band of about one unit is used as for a line touching a circle. S is not zero here,
  // because with S = 0 the test above has already returned.
  if (D2 >= S * S - 2 * S) {
    status = 3;
    x1 = x2 = float(c1x + dx * R1 / S);
    y1 = y2 = float(c1y + dy * R1 / S);
    return;
  }
  const double Q = R1 - R2, w = 2 * std::fabs(Q);
  if (D2 < Q * Q - w) {
    status = 1;
    return;
  }
  if (D2 <= Q * Q + w) {
    status = 4;
    const double D = std::sqrt(D2), ux = dx / D, uy = dy / D;
    // The smaller circle lies inside the larger, so the contact point is beyond the smaller one's
    // centre, seen from the larger one's. With radius 10 at (0,0) and radius 4 at (6,0) it is (6 +
    // 4, 0) = (10,0).
    if (R2 < R1) {
      x1 = float(c2x + ux * R2);
      y1 = float(c2y + uy * R2);
    } else {
      x1 = float(c1x - ux * R1);
      y1 = float(c1y - uy * R1);
    }
    x2 = x1;
    y2 = y1;
    return;
  }
  status = 2;
  // a and h are fractions of the centre distance: a runs from C2 back towards C1 to the common
  // chord, h from there along the chord. For radii 5 at (0,0) and (8,0), a = 0.5 and h = 0.375,
  // giving p = (4,-3) and q = (4,3). With sense 0 and r1 = 5 the pair is swapped, so (4,3) comes
  // first.
  const double a = (R2 * R2 + D2 - R1 * R1) / (2 * D2);
  const double basex = c2x - dx * a, basey = c2y - dy * a;
  const double h2 = R2 * R2 / D2 - a * a;
  const double h = h2 > 0 ? std::sqrt(h2) : 0;
  double px = basex + dy * h, py = basey - dx * h;
  double qx = basex - dy * h, qy = basey + dx * h;
  const double s = sense != 0 ? sense : r1;
  if ((s > 0 && a * a <= D2) || (s < 0 && D2 < a * a)) {
    std::swap(px, qx);
    std::swap(py, qy);
  }
  x1 = float(px);
  y1 = float(py);
  x2 = float(qx);
  y2 = float(qy);
}

void accept_arc_point_(const float& a1x, const float& a1y, const float& b1x, const float& b1y, const float& a2x,
                       const float& a2y, const float& b2x, const float& b2y, const float& p1x, const float& p1y,
                       const float& p2x, const float& p2y, float& x, float& y, int& status) {
  // An arc is judged by its chord alone: a point passes when its distance to each end is at most
  // the chord length plus the slack. The limit is squared here so that the test needs no further
  // roots.
  auto reach = [](float ax, float ay, float bx, float by) {
    const float l = std::hypot(bx - ax, by - ay) + contour_tolerances.arc_reach;
    return l * l;
  };
  const float reach1 = reach(a1x, a1y, b1x, b1y), reach2 = reach(a2x, a2y, b2x, b2y);
  auto within = [](float px, float py, float ax, float ay, float bx, float by, float r) {
    const float da = (px - ax) * (px - ax) + (py - ay) * (py - ay);
    const float db = (px - bx) * (px - bx) + (py - by) * (py - by);
    return da <= r && db <= r;
  };
  auto accepted = [&](float px, float py) {
    return within(px, py, a1x, a1y, b1x, b1y, reach1) && within(px, py, a2x, a2y, b2x, b2y, reach2);
  };
  status = 0;
  // The first candidate wins when both pass, so the order in which the callers' circle routines
  // return points matters. With no match x and y are left untouched.
  if (accepted(p1x, p1y)) {
    x = p1x;
    y = p1y;
  } else if (accepted(p2x, p2y)) {
    x = p2x;
    y = p2y;
  } else {
    status = 1;
  }
}

namespace {

// One IK segment as a straight chord or a pair of arcs a (start to joint)
// and b (joint to end).
struct IkSegment {
  // The joint, centres and radii mean something only when this is true; otherwise just the two end
  // points may be used.
  bool curved = false;
  float p0x = 0, p0y = 0, p1x = 0, p1y = 0;
  float jx = 0, jy = 0, r0 = 0, q0x = 0, q0y = 0, r1 = 0, q1x = 0, q1y = 0;
  // Arc 0 (a) or 1 (b): centre, radius and ends.
  void arc(int which, float& cx, float& cy, float& r, float& sx, float& sy, float& ex, float& ey) const {
    if (which == 0) {
      cx = q0x, cy = q0y, r = r0, sx = p0x, sy = p0y, ex = jx, ey = jy;
    } else {
      cx = q1x, cy = q1y, r = r1, sx = jx, sy = jy, ex = p1x, ey = p1y;
    }
  }
};

IkSegment makeSegment(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                      IkArray<const float> tx, IkArray<const float> ty, IkArray<const float> c, int from, int to) {
  IkSegment s;
  s.p0x = x[from], s.p0y = y[from], s.p1x = x[to], s.p1y = y[to];
  // One control label at either end is enough to make the segment a curve candidate.
  if (labels[from] != KXB_CONTROL && labels[to] != KXB_CONTROL) return s;
  float t1x = tx[to], t1y = ty[to];
  // The tangent stored at an anchor is replaced by the arriving one from c, since a corner can
  // have different directions on its two sides. The index check keeps the read at element 1 or
  // later.
  if (labels[to] == KXB_ANCHOR && to - 2 >= 1) t1x = c[to - 2], t1y = c[to - 1];
  int status = 1;
  biarc_(s.p0x, s.p0y, tx[from], ty[from], s.p1x, s.p1y, t1x, t1y, s.jx, s.jy, s.r0, s.q0x, s.q0y, s.r1, s.q1x,
         s.q1y, status);
  // When no biarc can be built the segment falls back to its straight chord.
  s.curved = status == 0;
  return s;
}

bool roundsTo(float ax, float ay, float bx, float by) {
  return ik_round(ax) == ik_round(bx) && ik_round(ay) == ik_round(by);
}

}  // namespace

void ik_segment_intersection_(IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                              IkArray<const float> tx, IkArray<const float> ty, IkArray<const float> c, const int& j1,
                              const int& j2, const int& k1, const int& k2, float& ox, float& oy, int& status) {
  status = 1;
  const IkSegment s1 = makeSegment(labels, x, y, tx, ty, c, j1, j2);
  const IkSegment s2 = makeSegment(labels, x, y, tx, ty, c, k1, k2);
  if (!s1.curved && !s2.curved) {
    int st = 0;
    segment_intersection_(s1.p0x, s1.p0y, s1.p1x, s1.p1y, s2.p0x, s2.p0y, s2.p1x, s2.p1y, ox, oy, st);
    // Crossings near an end and collinear overlaps count as found too. ox and oy may have been
    // written even when the status stays 1.
    if (st >= 2) status = 0;
    return;
  }
  if (s1.curved != s2.curved) {
    // The point the two segments share, if any.
    bool shared = false;
    float sx = 0, sy = 0;
    // Neighbouring segments share an index. Across the closing of a contour the indices differ, so
    // there the start label and equal coordinates identify the common point.
    if (j2 == k1) {
      shared = true, sx = x[j2], sy = y[j2];
    } else if (labels[j1] == KXB_START && x[j1] == x[k2] && y[j1] == y[k2]) {
      shared = true, sx = x[j1], sy = y[j1];
    } else if (labels[k1] == KXB_START && x[k1] == x[j2] && y[k1] == y[j2]) {
      shared = true, sx = x[k1], sy = y[k1];
    }
    const IkSegment& curve = s1.curved ? s1 : s2;
    const IkSegment& line = s1.curved ? s2 : s1;
    for (int which = 0; which < 2; ++which) {
      float cx, cy, r, ax, ay, bx, by;
      curve.arc(which, cx, cy, r, ax, ay, bx, by);
      float px, py, qx, qy;
      int st = 0;
      circle_line_intersection_(cx, cy, r, line.p0x, line.p0y, line.p1x, line.p1y, px, py, qx, qy, st);
      // Only a true two-point crossing is used; a line that merely touches the arc's circle is
      // passed over.
      if (st != 1) continue;
      const bool holdsShared = shared && ((which == 0 && curve.p0x == sx && curve.p0y == sy) ||
                                          (which == 1 && curve.p1x == sx && curve.p1y == sy));
      // The common end is not wanted as a crossing, so when the first root rounds to it both
      // candidates become the other root.
      if (holdsShared && roundsTo(px, py, sx, sy)) px = qx, py = qy;
      accept_arc_point_(ax, ay, bx, by, line.p0x, line.p0y, line.p1x, line.p1y, px, py, qx, qy, ox, oy, st);
      if (st == 0) {
        status = 0;
        return;
      }
    }
    return;
  }
  // The first accepted pair ends the search, so this order decides which crossing is returned when
  // several exist. Later arcs are tried first.
  static const int kPairs[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
  for (const auto& pair : kPairs) {
    float c1x, c1y, r1, a1x, a1y, b1x, b1y, c2x, c2y, r2, a2x, a2y, b2x, b2y;
    s1.arc(pair[0], c1x, c1y, r1, a1x, a1y, b1x, b1y);
    s2.arc(pair[1], c2x, c2y, r2, a2x, a2y, b2x, b2y);
    float px, py, qx, qy;
    int st = 0;
    circle_intersection_(c1x, c1y, r1, 0.0f, c2x, c2y, r2, px, py, qx, qy, st);
    if (st != 2) continue;
    accept_arc_point_(a1x, a1y, b1x, b1y, a2x, a2y, b2x, b2y, px, py, qx, qy, ox, oy, st);
    if (st == 0) {
      status = 0;
      return;
    }
  }
}

namespace {

// The crossings listed so far, at most `room`.
struct CrossingList {
  IkArray<int32_t> segments;
  IkArray<float> xs, ys;
  int64_t room;
  // count and status refer to the caller's variables, so each add is visible there at once and an
  // overflow needs no further copying.
  int& count;
  int& status;

  bool add(int k, float px, float py) {
    if (count >= room) {
      status = 2;
      return false;
    }
    ++count;
    segments[count] = k;
    xs[count] = px;
    ys[count] = py;
    return true;
  }

  // The crossings of the line a-b with segment k (a line or two arcs);
  // false when the list is full.
  bool addSegment(const IkSegment& s, int k, float ax, float ay, float bx, float by) {
    if (!s.curved) {
      float px = 0, py = 0;
      int st = 0;
      line_intersection_(ax, ay, bx, by, s.p0x, s.p0y, s.p1x, s.p1y, px, py, st);
      // A segment parallel to the line, or lying on it, adds no entry. Returning true lets the
      // scan go on, as false is kept for a full list.
      if (st != 0) return true;
      within_segment_(s.p0x, s.p0y, s.p1x, s.p1y, px, py, st);
      return st != 0 || add(k, px, py);
    }
    for (int which = 0; which < 2; ++which) {
      float cx, cy, r, sx, sy, ex, ey;
      s.arc(which, cx, cy, r, sx, sy, ex, ey);
      float p[2][2];
      int st = 0;
      circle_line_intersection_(cx, cy, r, ax, ay, bx, by, p[0][0], p[0][1], p[1][0], p[1][1], st);
      if (st != 1) continue;
      for (int i = 0; i < 2; ++i) {
        // The points lie on the arc's full circle, so each is checked against the extent of the
        // arc's chord before it is listed.
        within_segment_(sx, sy, ex, ey, p[i][0], p[i][1], st);
        if (st == 0 && !add(k, p[i][0], p[i][1])) return false;
      }
    }
    return true;
  }

  // Crossings found twice at a point two segments share become one, listed
  // with the later segment; so do the first and last of a closed contour.
  void mergeShared(int first, int last) {
    int i = 1;
    while (i < count) {
      float d = 0;
      point_distance_(xs[i], ys[i], xs[i + 1], ys[i + 1], d);
      // Entries come in ascending segment order, so duplicates at a joint are adjacent. Segments 3
      // and 4 at (10,10) and (10.4,10) become one entry with segment 4 at (10,10). i stays put
      // after a merge, so the merged entry is compared with its new neighbour.
      if (segments[i + 1] - segments[i] == 1 && d < 1) {
        segments[i] = segments[i + 1];
        for (int j = i + 1; j < count; ++j) {
          segments[j] = segments[j + 1];
          xs[j] = xs[j + 1];
          ys[j] = ys[j + 1];
        }
        --count;
      } else {
        ++i;
      }
    }
    // At the closing point the last entry is dropped, so this crossing stays listed with the first
    // segment.
    if (count >= 2 && segments[1] == first && segments[count] == last - 1) {
      float d = 0;
      point_distance_(xs[1], ys[1], xs[count], ys[count], d);
      if (d < 1) --count;
    }
  }
};

}  // namespace

void line_contour_intersections_(IkArray<int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                                 IkArray<const float> tx, IkArray<const float> ty, IkArray<const float> c,
                                 const int& first, const int& last, const float& ax, const float& ay, const float& bx,
                                 const float& by, IkArray<int32_t> segments, IkArray<float> xs, IkArray<float> ys,
                                 const int& max, int& count, int& status) {
  // These writes outlast the call and apply to later users of the shared record as well.
  contour_tolerances.slope = 1e-5f;
  contour_tolerances.parallel_offset = 0.1f;
  count = 0;
  status = 0;
  if (last <= first) {
    status = 1;
    return;
  }
  // Never list more than the output views hold.
  int64_t room = max;
  if (segments.size() < room) room = segments.size();
  if (xs.size() < room) room = xs.size();
  if (ys.size() < room) room = ys.size();
  const int16_t startLabel = labels[first];
  // makeSegment chooses line or curve from the labels at both ends, so the start must carry the
  // closing point's label while the segments are built. The caller's array is changed meanwhile,
  // and any new exit below must restore it.
  labels[first] = labels[last];
  CrossingList list{segments, xs, ys, room, count, status};
  bool full = false;
  for (int k = first; k <= last - 1 && !full; ++k)
    full = !list.addSegment(makeSegment(labels, x, y, tx, ty, c, k, k + 1), k, ax, ay, bx, by);
  // Merging is skipped after an overflow, so the entries kept are the raw ones, possibly with
  // duplicates at joints.
  if (!full) list.mergeShared(first, last);
  labels[first] = startLabel;
}

void point_distance_(const float& x1, const float& y1, const float& x2, const float& y2, float& distance) {
  const float dx = x2 - x1, dy = y2 - y1;
  distance = std::sqrt(dx * dx + dy * dy);
}

void within_segment_(const float& ax, const float& ay, const float& bx, const float& by, const float& px,
                     const float& py, int& status) {
  const float ipx = std::trunc(px), ipy = std::trunc(py);
  // Truncation goes towards zero, so -0.4 and 0.4 have the same integer part. This also settles
  // points at an end, where the directions below would have no length.
  if ((ipx == std::trunc(ax) && ipy == std::trunc(ay)) || (ipx == std::trunc(bx) && ipy == std::trunc(by))) {
    status = 0;
    return;
  }
  float l = 0, ux = 0, uy = 0, la = 0, uax = 0, uay = 0, lb = 0, ubx = 0, uby = 0;
  unit_vector_(ax, ay, bx, by, l, ux, uy);
  unit_vector_(ax, ay, px, py, la, uax, uay);
  unit_vector_(px, py, bx, by, lb, ubx, uby);
  status = 1;
  // P must be no further from either end than the ends are from each other, and must lie forward
  // of A and behind B. It need not be on the chord, which lets arc points pass: for (0,0)-(10,0),
  // (5,3) is accepted and (12,0) is not.
  if (l < la || l < lb) return;
  if (ux * uax + uy * uay > 0 && ux * ubx + uy * uby > 0) status = 0;
}

void copy_ints_(IkArray<const int32_t> source, const int& n, IkArray<int32_t> target) {
  if (n > 0) {
    for (int i = 1; i <= n; ++i) target[i] = source[i];
  } else {
    // Going down is needed when the target overlaps the source at higher positions, as each value
    // is then read before it is overwritten. n = 0 also lands here and copies nothing.
    for (int i = -n; i >= 1; --i) target[i] = source[i];
  }
}
