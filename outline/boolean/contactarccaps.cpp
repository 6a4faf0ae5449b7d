// The cap corrections of the arc–arc kernel: where a zone's ends lie
// beyond the other arc's caps, they move to where its cap rays cross the
// circle, or the zone is dropped or split at its gap.
#include "outline/boolean/contact.h"

#include <cmath>

#include "outline/boolean/contactarcarc.h"
#include "outline/boolean/contactgeom.h"

namespace boolcontact {
namespace {

// The thresholds of the cap corrections' side and mode rules: a ring
// crossing whose two abscissas lie further apart than 1.9 times the other
// radius sets mode 1 (the zone may not be split), and abscissas closer than
// 0.3 choose the side point by the turn between the two points.
constexpr double kModeSpan = 1.9;
constexpr double kSideNear = 0.3;

// Position of a direction against an arc's widened range: 1 inside, 2 before
// its first cap ray, 3 past its last, 4 both.
int rangePosition(const ArcGeom& o, Vec d) {
  const bool before = cross(o.e1, d) < 0, past = cross(o.e2, d) > 0;
  return before && past ? 4 : before ? 2 : past ? 3 : 1;
}

// The rule for a zone with an end outside the other arc's range, its end
// on the side looked at first at range position ps, the other at po: the
// ends to move (sel), or the zone dropped. True when the gap between the
// zone's ends decides instead.
bool capEndsRule(int ps, int po, int mode, int sel[3], bool& replace, bool& drop) {
  if (ps == 1) {
    if (po == 2 && mode == 0)
      drop = true;
    else
      sel[1] = 0, replace = true;
    return false;
  }
  if (po == 1) {
    if (ps == 3 && mode == 0)
      drop = true;
    else
      sel[2] = 0, replace = true;
    return false;
  }
  if ((ps == 2 && po == 3) || (mode != 0 && ((ps == 4 && po == 3) || (ps == 2 && po == 4)))) {
    replace = true;
    return false;
  }
  if (mode != 0 && (ps != 3 || po == 3) && (po != 2 || ps == 2)) return true;
  drop = true;
  return false;
}

}  // namespace

void ArcArc::capCorrections() {
  for (int j = 1; j <= 2; ++j) {
    st_.split[j] = 0;
    st_.T[j] = 0;
    st_.mode[j] = -1;
    for (int h = 1; h <= 2; ++h)
      if (st_.active[h]) capCorrection(j, h);
  }
}

// The cap correction of zone h on arc j: which of its ends move to the cap
// rays of the other arc (sel), or whether the zone is dropped.
void ArcArc::capCorrection(int j, int h) {
  const ArcGeom& a = arc(j);
  const ArcGeom& other = arc(3 - j);
  if (st_.cls == 4) {
    for (int m = 1; m <= 2; ++m)
      setZ(j, h, m, a.C + a.R * (m == 1 ? other.e1 : other.e2), other.ccw ? m + 2 : 5 - m);
    return;
  }
  int sel[3] = {0, 0, 0};
  bool replace = false, drop = false;
  if (st_.cls == 3) {
    sel[1] = 1, sel[2] = 2;
    replace = true;
  } else if (!capChoice(j, h, sel, replace, drop)) {
    return;
  }
  if (drop) {
    st_.active[h] = false;
    return;
  }
  if (replace) capReplace(j, h, sel);
  st_.sel[j][1] = sel[1];
  st_.sel[j][2] = sel[2];
  if (st_.cls == 2) st_.T[j] = sel[1] + sel[2];
}

// The side of zone h on arc j whose end is looked at first; sets the mode
// of arc j on its first use.
int ArcArc::capSide(int j, int h) {
  const int o = 3 - j;
  const ArcGeom& other = arc(o);
  int& mode = st_.mode[j];
  if (!st_.proper) {
    mode = 0;
    if (st_.cls == 2 && ((j == M_ && st_.X[M_][2] < 0.1 * Rd_[B_]) ||
                         (j == B_ && st_.X[B_][1] - double(dist_) < 0.1 * Rd_[M_])))
      mode = 2;
    return st_.cls == 1 && j == B_ ? 1 : 2;
  }
  if (mode == -1) {
    st_.dx[j] = st_.X[j][1] - st_.X[j][2];
    mode = std::fabs(st_.dx[j]) > kModeSpan * Rd_[o] ? 1 : 0;
  }
  const double dx = st_.dx[j];
  if (std::fabs(dx) < kSideNear) return cross(z(j, h, 1) - other.C, z(j, h, 2) - other.C) < 0 ? 2 : 1;
  return (h == 1 && dx < 0) || (h == 2 && dx > 0) ? 2 : 1;
}

// The side and mode rules for classes 1 and 2. False when the zone stays
// as it is.
bool ArcArc::capChoice(int j, int h, int sel[3], bool& replace, bool& drop) {
  const int o = 3 - j;
  const ArcGeom& other = arc(o);
  if (st_.proper && ((float(st_.rangeLo[o][h]) <= RiSq_[j] && float(st_.rangeHi[o][h]) >= RoSq_[j]))) return false;
  int pos[3] = {0, rangePosition(other, z(j, h, 1) - other.C), rangePosition(other, z(j, h, 2) - other.C)};
  const int side = capSide(j, h);
  const int mode = st_.mode[j];
  const int oth = 3 - side;
  const bool bothInside = pos[1] == 1 && pos[2] == 1;
  if (bothInside && mode == 0) return false;
  if (!bothInside) {
    sel[1] = side, sel[2] = oth;
    if (!capEndsRule(pos[side], pos[oth], mode, sel, replace, drop)) return true;
  }
  return capGap(j, h, mode, bothInside, pos[1], sel, replace, drop);
}

bool ArcArc::capGap(int j, int h, int mode, bool bothInside, int pos1, int sel[3], bool& replace, bool& drop) {
  const int gpos = rangePosition(arc(3 - j), mode == 2 ? ud_ : N_[h]);
  if (!bothInside) {
    if (pos1 == gpos)
      drop = true;
    else
      replace = true;
    return true;
  }
  if (gpos == 1) return false;
  if (mode == 1) {
    drop = true;
  } else {
    st_.split[j] = 1;
    setZ(j, 2, 1, z(j, 1, 2), st_.k[j][1][2]);
    sel[1] = sel[2] = 2;
    replace = true;
  }
  return true;
}

// The selected ends of zone h on arc j move to where the other arc's cap
// rays cross circle j.
void ArcArc::capReplace(int j, int h, const int sel[3]) {
  const int o = 3 - j;
  const ArcGeom& a = arc(j);
  const ArcGeom& other = arc(o);
  for (int b = 1; b <= 2; ++b) {
    if (sel[b] == 0) continue;
    // In double precision: the centres may lie 100,000 units from the
    // arcs, and the crossing of the ray with circle j is wanted to a
    // small part of the 0.1 zone.
    double e[2];
    other.capRayDouble(b, e);
    const double wx = double(a.C.x) - other.C.x, wy = double(a.C.y) - other.C.y;
    const double pr = wx * e[0] + wy * e[1], c = std::fabs(e[0] * wy - e[1] * wx);
    const double g2 = (double(a.R) - c) * (double(a.R) + c);
    if (!(float(g2) > kZoneSq)) continue;
    const double d1 = pr + std::sqrt(g2), d2 = pr - std::sqrt(g2);
    const bool use1 = st_.cls == 3 || st_.split[j] ? true : (Rid_[o] < d1 && d1 < Rod_[o]);
    const bool use2 = Rid_[o] < d2 && d2 < Rod_[o];
    if (use1 == use2) continue;
    const int hh = st_.split[j] ? b : h;
    const double d = use1 ? d1 : d2;
    setZ(j, hh, sel[b], Vec{float(other.C.x + d * e[0]), float(other.C.y + d * e[1])}, other.ccw ? b + 2 : 5 - b);
  }
}

}  // namespace boolcontact
