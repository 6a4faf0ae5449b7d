// The arc–arc contact kernel: the pair classed by how the circles meet,
// the zone points on each arc, then (after the corrections at the caps,
// contactarccaps.cpp) the entries with the exact crossings.
#include "outline/boolean/contact.h"

#include <cmath>
#include <utility>

#include "outline/boolean/contactarcarc.h"
#include "outline/boolean/contactgeom.h"

namespace boolcontact {
namespace {

// Finds where two arcs run within 0.1 of each other and writes those zones to a ContactRecord. The
// run classes the circles, narrows contact down to the two halves either side of the centre line,
// places zone ends on each arc, corrects them at the other arc's caps, orders them along the arc
// and writes entries with the exact crossings between. Steps pass results on through ArcArcState
// and the kernel's own members, so their order is fixed, and a step that gives false ends the run.
// The work state of the latest call is copied into one static object, which the next call
// overwrites.
ArcArcState& lastArcArc() {
  static ArcArcState state;
  return state;
}

}  // namespace

bool ArcArc::classify() {
  const double zone = double(kZone);
  for (int k = 1; k <= 2; ++k) {
    Rd_[k] = double(arc(k).R);
    Rod_[k] = Rd_[k] + zone;
    Rid_[k] = Rd_[k] - zone;
    Ro_[k] = float(Rod_[k]);
    Ri_[k] = float(Rid_[k]);
    RoSq_[k] = float(Rod_[k] * Rod_[k]);
    RiSq_[k] = float(Rid_[k] * Rid_[k]);
    Lc_[k] = arc(k).Lc;
  }
  // With equal radii arc 1 becomes B, so RB >= RM holds from here on; the class tests below rely
  // on it.
  B_ = arc(1).R >= arc(2).R ? 1 : 2;
  M_ = 3 - B_;
  st_.big = B_;
  const float RB = arc(B_).R, RM = arc(M_).R;
  D_ = arc(M_).C - arc(B_).C;
  const float distSq = normSq(D_);
  if (distSq > 1.0e-4f) {
    dist_ = std::sqrt(distSq);
    if (dist_ >= Ro_[1] + arc(2).R) return false;
    if (RM + dist_ <= Ri_[B_]) return false;
    // Later tests override earlier ones. With radii 10 and 5, class 1 (touching from outside)
    // covers distances of about 14.9 to 15.1, class 2 (the smaller just inside the larger) about
    // 4.9 to 5.1, and class 0 what lies between. Class 3 needs nearly equal radii and close
    // centres.
    st_.cls = 0;
    if (Ri_[1] + arc(2).R <= dist_) st_.cls = 1;
    if (RM + dist_ <= Ro_[B_]) st_.cls = 2;
    if (Ri_[B_] + dist_ <= RM) st_.cls = 3;
    ud_ = (1 / dist_) * D_;
    N_[1] = leftOf(ud_);
    N_[2] = rightOf(ud_);
  } else {
    // Centres within 0.01 count as one. ud_ keeps its default and dist_ is 0, so the steps that
    // divide by dist_ must stay closed to class 4.
    st_.cls = 4;
    dist_ = 0;
    if (RM <= Ri_[B_]) return false;
  }
  (void)RB;
  st_.proper = st_.cls == 0;
  return true;
}

// Half 1 lies left of the direction from B's centre to M's, half 2 right of it, matching N_. For
// each arc and half it keeps the range of squared distances to the other centre; a half stays
// active only if both arcs reach it and each range meets the other arc's ring.
bool ArcArc::halves() {
  bool nearLine[3] = {false, false, false};
  for (int j = 1; j <= 2; ++j) {
    const int o = 3 - j;
    const ArcGeom& a = arc(j);
    const float s1 = cross(a.a1, ud_), s2 = cross(a.a2, ud_);
    nearLine[j] = std::fabs(s1) <= 0.01f || std::fabs(s2) <= 0.01f;
    const Vec first = a.ccw ? a.Q1 : a.Q2, last = a.ccw ? a.Q2 : a.Q1;
    const Vec Co = arc(o).C;
    const double aSq = double(first.x - Co.x) * (first.x - Co.x) + double(first.y - Co.y) * (first.y - Co.y);
    const double bSq = double(last.x - Co.x) * (last.x - Co.x) + double(last.y - Co.y) * (last.y - Co.y);
    const int hf = s1 < 0 ? 1 : 2, hl = s2 < 0 ? 1 : 2;
    auto setPart = [&](int h, double u, double v) {
      st_.part[j][h] = true;
      st_.rangeLo[j][h] = std::min(u, v);
      st_.rangeHi[j][h] = std::max(u, v);
    };
    if (hf == hl) {
      setPart(hf, aSq, bSq);
    } else {
      // The arc passes over the centre line here, where its distance to the other centre is
      // extreme, so that point bounds both halves. Counter-clockwise from half 1 to half 2 it
      // passes the side facing away from ud_: on B with R = 10 and d = 12 that point is 22 from
      // M's centre, while the opposite way gives 2.
      const double R = Rd_[j], d = double(dist_);
      const double c = hf == 1 ? (j == B_ ? R + d : d - R) : (j == B_ ? d - R : R + d);
      setPart(hf, aSq, c * c);
      setPart(hl, c * c, bSq);
    }
  }
  bool shared = false;
  for (int h = 1; h <= 2; ++h) shared = shared || (st_.part[1][h] && st_.part[2][h]);
  // Near tangency the contact sits on the centre line itself. Ends within about 0.01 radian of
  // that line may fall in either half by a hair, so arcs that share no half are still let through,
  // with halfChecked left unset.
  if (st_.cls != 0 && !shared && nearLine[1] && nearLine[2]) return true;
  st_.halfChecked = true;
  bool any = false;
  for (int h = 1; h <= 2; ++h) {
    bool on = st_.part[1][h] && st_.part[2][h];
    for (int j = 1; j <= 2 && on; ++j) {
      const int o = 3 - j;
      if (float(st_.rangeLo[j][h]) >= RoSq_[o] || float(st_.rangeHi[j][h]) <= RiSq_[o]) on = false;
    }
    st_.active[h] = on;
    any = any || on;
  }
  return any;
}

// False means no contact; done tells run() that the short-arc case was dealt with here. An arc
// counts as a point when its chord is at most 0.01.
bool ArcArc::degenerate(bool& done) {
  const bool d1 = Lc_[1] * Lc_[1] <= 1.0e-4f, d2 = Lc_[2] * Lc_[2] <= 1.0e-4f;
  done = d1 || d2;
  if (!done) return true;
  if (d1) Lc_[1] = 0;
  if (d2) Lc_[2] = 0;
  if (d1 && d2) {
    if (normSq(arc(2).Q1 - arc(1).Q1) >= kZoneSq) return false;
    twoPoints(rec_, arc(1).Q1, arc(1).Q2, arc(2).Q1, arc(2).Q2);
    return true;
  }
  const int dc = d1 ? 1 : 2;
  return pointNearArc(rec_, arc(dc).Q1, arc(dc).Q2, dc, arc(3 - dc));
}

// X is the distance along ud_ from B's centre and Y the half chord there, indexed by arc, then 1
// for the other's outer circle and 2 for its inner. With RB = 10, RM = 5, d = 12, B meets M's
// outer circle at X = 9.08, Y = 4.18. A half chord of 0.1 or less counts as no crossing, which can
// demote a proper pair to class 1, 2 or 3.
bool ArcArc::ringCrossings() {
  const double d = double(dist_), RB = Rd_[B_], RM = Rd_[M_];
  const double RoB = Rod_[B_], RiB = Rid_[B_], RoM = Rod_[M_], RiM = Rid_[M_];
  int& cls = st_.cls;
  // B's circle against M's outer and inner side circles.
  double x = (RB * RB + d * d - RoM * RoM) / (2 * d);
  float y2 = float(RB * RB - x * x);
  st_.X[B_][1] = x;
  if (y2 > kZoneSq) {
    st_.Y[B_][1] = std::sqrt(double(y2));
    if (st_.proper) {
      x = (RB * RB + d * d - RiM * RiM) / (2 * d);
      y2 = float(RB * RB - x * x);
      st_.X[B_][2] = x;
      if (y2 > kZoneSq) {
        st_.Y[B_][2] = std::sqrt(double(y2));
      } else {
        cls = RB < d ? 1 : 2;
        st_.proper = false;
      }
    }
  } else {
    if (x > 0) return false;
    cls = 3;
    st_.proper = false;
  }
  // M's circle against B's outer and inner side circles.
  if (cls != 2) {
    x = (RoB * RoB + d * d - RM * RM) / (2 * d);
    y2 = float(RoB * RoB - x * x);
    st_.X[M_][1] = x;
    if (y2 > kZoneSq) {
      st_.Y[M_][1] = std::sqrt(double(y2));
    } else {
      if (cls == 1) return false;
      cls = 2;
      st_.proper = false;
    }
  }
  if (cls != 1) {
    x = (RiB * RiB + d * d - RM * RM) / (2 * d);
    y2 = float(RiB * RiB - x * x);
    st_.X[M_][2] = x;
    if (y2 > kZoneSq) {
      st_.Y[M_][2] = std::sqrt(double(y2));
    } else {
      // M's circle stays within B's inner side circle, so the pair has no contact. Otherwise a
      // negative x means that M reaches round B's inner circle, which makes it class 3.
      if (cls == 2 && x > 0) return false;
      cls = x < 0 ? 3 : 1;
      st_.proper = false;
    }
  }
  return true;
}

// A proper pair has one zone per half, its ends on the outer and inner circles. Any other pair has
// a single zone in slot 1 that spans the centre line, its two ends being the mirrored crossings of
// one side circle.
void ArcArc::points() {
  if (!st_.proper) {
    st_.active[1] = true;
    st_.active[2] = false;
  }
  const Vec CB = arc(B_).C;
  for (int j : {B_, M_}) {
    const int o = 3 - j;
    const ArcGeom& other = arc(o);
    bool crosses[3] = {false, j == B_ || st_.cls != 2, j == B_ ? st_.proper : st_.cls != 1};
    for (int h = 1; h <= 2; ++h) {
      if (st_.proper && !st_.active[h]) continue;
      for (int m = 1; m <= 2; ++m) {
        if (!crosses[m]) continue;
        const Vec P = CB + float(st_.X[j][m]) * ud_ + float(st_.Y[j][m]) * N_[h];
        int code = m == 1 ? other.outerCode() : other.innerCode();
        // A point beyond the other arc's end directions takes that end's cap code in place of the
        // side code; capCorrections() may still move it.
        if (cross(other.a1, P - other.C) < 0) code = other.a1Cap();
        if (cross(other.a2, P - other.C) > 0) code = other.a2Cap();
        if (st_.proper)
          setZ(j, h, m, P, code);
        else
          setZ(j, 1, h, P, code);
      }
    }
  }
}

bool ArcArc::splitAndCheck() {
  if (!st_.active[1] && !st_.active[2]) return false;
  // A split turns the single zone into two, so the unsplit arc needs its zone copied into slot 2.
  // Setting proper makes the later steps treat each slot as a half with its own crossing.
  if (st_.split[1] || st_.split[2]) {
    st_.active[2] = true;
    st_.proper = true;
    for (int j = 1; j <= 2; ++j) {
      if (st_.split[j]) continue;
      for (int m = 1; m <= 2; ++m) setZ(j, 2, m, z(j, 1, m), st_.k[j][1][m]);
      if (st_.T[j] == 1 || st_.T[j] == 2) st_.active[st_.T[j]] = false;
    }
  }
  return st_.active[1] || st_.active[2];
}

bool ArcArc::orderPositions() {
  for (int j = 1; j <= 2; ++j) {
    const ArcGeom& a = arc(j);
    for (int h = 1; h <= 2; ++h) {
      if (!st_.active[h]) continue;
      // From here on end 1 comes before end 2 in the arc's own direction, from Q1 to Q2; points
      // and codes swap together.
      const float turn = cross(z(j, h, 1) - a.C, z(j, h, 2) - a.C);
      if (a.ccw ? turn < 0 : turn > 0) {
        std::swap(st_.zx[j][h][1], st_.zx[j][h][2]);
        std::swap(st_.zy[j][h][1], st_.zy[j][h][2]);
        std::swap(st_.k[j][h][1], st_.k[j][h][2]);
      }
      float q[3];
      for (int m = 1; m <= 2; ++m) {
        const Vec X = z(j, h, m);
        q[m] = normSq(X - a.Q1);
        const float side = cross(a.Q1 - a.C, X - a.C);
        if (a.ccw ? side < 0 : side > 0) q[m] = -q[m];
      }
      const float LcSq = Lc_[j] * Lc_[j];
      // Squared chords from Q1, negative before it. The second test keeps a zone that starts
      // within the arc although its end reads negative, as happens more than half a turn from Q1.
      if ((q[2] > 0 && q[1] < LcSq) || (q[1] > 0 && q[1] < LcSq)) {
        for (int m = 1; m <= 2; ++m)
          pos_[j][h][m] = std::fabs(q[m]) < 1.0e-6f ? 0 : std::copysign(std::sqrt(std::fabs(q[m])), q[m]);
      } else {
        st_.active[h] = false;
      }
    }
  }
  return st_.active[1] || st_.active[2];
}

ArcArc::Crossings ArcArc::circleCrossings() const {
  Crossings x;
  if (st_.cls == 4) return x;
  const double d = double(dist_), RB = Rd_[B_], RM = Rd_[M_];
  const double x0 = (RB * RB + d * d - RM * RM) / (2 * d);
  const float y2 = float(RB * RB - x0 * x0);
  // Half chords under 0.1 give no exact crossing: the circles only touch, and the zone is left
  // with its two ends.
  if (!(y2 >= kZoneSq)) return x;
  for (int h = 1; h <= 2; ++h) {
    if (st_.proper && !st_.active[h]) continue;
    x.has[h] = true;
    x.cp[h] = arc(B_).C + float(x0) * ud_ + std::sqrt(y2) * N_[h];
    for (int j = 1; j <= 2; ++j) x.cpos[h][j] = arc(j).position(x.cp[h]);
  }
  return x;
}

bool ArcArc::zoneEnd(int i, int h, int m) {
  bool moved = false;
  for (int j = 1; j <= 2; ++j) {
    const float p = pos_[j][h][m];
    if (m == 1 ? p < kZone : p > Lc_[j] - kZone || p < 0) {
      // The tens digit marks an entry moved to the arc's end: side code 2 becomes 12 at the start
      // and 22 at the end.
      setEntry(rec_, i, j, m == 1 ? arc(j).Q1 : arc(j).Q2, m == 1 ? 0 : Lc_[j], 10 * m + st_.k[j][h][m]);
      moved = true;
    } else {
      setEntry(rec_, i, j, z(j, h, m), p, st_.k[j][h][m]);
    }
  }
  return moved;
}

int ArcArc::zoneCrossings(int h, int first, const Crossings& x, bool& crossOff) {
  int n = first;
  // Both crossings of a touching zone go in their order along arc 1.
  int order[2] = {1, 2};
  if (x.has[1] && x.has[2] && x.cpos[2][1] < x.cpos[1][1]) order[0] = 2, order[1] = 1;
  for (int c : order) {
    if (!x.has[c] || (st_.proper && c != h)) continue;
    int code[3];
    for (int j = 1; j <= 2; ++j) code[j] = x.cpos[c][j] <= 0 ? 1 : x.cpos[c][j] >= Lc_[j] ? 2 : 0;
    // A crossing off one arc's ends is still written but bars the clean crossing kinds; one off
    // both arcs is skipped.
    if (code[1] != 0 || code[2] != 0) crossOff = true;
    if (code[1] != 0 && code[2] != 0) continue;
    // Room is kept for this crossing and for the zone's closing entry.
    if (n + 2 > kContactMaxEntries) break;
    ++n;
    for (int j = 1; j <= 2; ++j) setEntry(rec_, n, j, x.cp[c], x.cpos[c][j], code[j]);
  }
  return n;
}

void ArcArc::zoneKinds(int first, int n, bool moved, bool crossOff) {
  bool cap = false;
  for (int j = 1; j <= 2; ++j)
    for (int i : {first, n}) {
      const int ones = rec_.code(i, j) % 10;
      if (ones == 3 || ones == 4) cap = true;
    }
  // Start and end share one event, so a zone uses one number fewer than its entries. A first zone
  // of three entries gets 1, 2, 1, and the next, starting at entry 4, continues with 3.
  const int id = first == 1 ? 1 : first - 1;
  rec_.event(first) = rec_.event(n) = id;
  for (int i = first + 1; i < n; ++i) rec_.event(i) = id + (i - first);
  if (st_.proper && n - first == 2 && !moved && !cap && !crossOff) {
    rec_.kind(first) = kCrossZoneStart;
    rec_.kind(first + 1) = kCrossExact;
    rec_.kind(n) = kCrossZoneEnd;
  } else {
    rec_.kind(first) = kContactZoneStart;
    rec_.kind(n) = kContactZoneEnd;
    for (int i = first + 1; i < n; ++i) rec_.kind(i) = middleKind(rec_, first, i, n);
  }
}

void ArcArc::crossingsAndEntries() {
  const Crossings x = circleCrossings();
  int n = 0;
  for (int h = 1; h <= 2; ++h) {
    if (!st_.active[h]) continue;
    if (n + 2 > kContactMaxEntries) break;
    const int first = n + 1;
    const bool movedStart = zoneEnd(first, h, 1);
    bool crossOff = false;
    n = zoneCrossings(h, first, x, crossOff) + 1;
    const bool movedEnd = zoneEnd(n, h, 2);
    zoneKinds(first, n, movedStart || movedEnd, crossOff);
  }
  rec_.n = n;
}

void ArcArc::run() {
  rec_.n = 0;
  if (!classify()) return void(st_.end = "class");
  if (st_.cls <= 2 && !halves()) return void(st_.end = "halves");
  bool done = false;
  if (!degenerate(done)) return void(st_.end = "degenerate");
  if (done) return void(st_.end = "degenerate entries");
  if (st_.cls <= 2 && !ringCrossings()) return void(st_.end = "ring crossings");
  // The class is tested again because ringCrossings() may have changed it to 3.
  if (st_.cls <= 2) {
    points();
  } else {
    st_.active[1] = true;
    st_.active[2] = false;
    // Class 3 places its points on the cap rays; a ray that misses leaves
    // the arc's own end in its place.
    for (int j = 1; j <= 2; ++j) setZ(j, 1, 1, arc(j).ccw ? arc(j).Q1 : arc(j).Q2, 0);
    // The ends go in counter-clockwise order, the order of the cap rays that replace them;
    // orderPositions() later turns them round for a clockwise arc.
    for (int j = 1; j <= 2; ++j) setZ(j, 1, 2, arc(j).ccw ? arc(j).Q2 : arc(j).Q1, 0);
  }
  capCorrections();
  if (!splitAndCheck()) return void(st_.end = "cap corrections");
  if (!orderPositions()) return void(st_.end = "order");
  crossingsAndEntries();
  st_.end = "entries";
}

}  // namespace boolcontact

void contactarcarc_(const float& xs1, const float& ys1, const float& xe1, const float& ye1, const float& xc1,
                    const float& yc1, const float& r1, const float& xs2, const float& ys2, const float& xe2,
                    const float& ye2, const float& xc2, const float& yc2, const float& r2, ContactRecord& rec) {
  using namespace boolcontact;
  const ArcGeom a1({xs1, ys1}, {xe1, ye1}, {xc1, yc1}, r1), a2({xs2, ys2}, {xe2, ye2}, {xc2, yc2}, r2);
  ArcArcState st;
  ArcArc(a1, a2, rec, st).run();
  // Copied after early exits too, so st.end tells where the run stopped.
  lastArcArc() = st;
}

const ArcArcState& contactarcarc_state() { return boolcontact::lastArcArc(); }
