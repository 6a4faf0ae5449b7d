// Junctions of a boolean pass: which zone events join the result, their
// trace kinds, the walk that traces the result contours through them, and
// the contours that join the result whole.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "outline/boolean/booltrace.h"
#include "outline/boolean/boolsegments.h"

namespace booljunctions {
namespace {

// Settles how two groups of contours combine where they touch or cross, and lists the resulting
// contours. A digit per zone, reached through choice(), says whether the zone becomes a junction;
// booltracekinds_ turns these digits into entry kinds 20 to 24, which booltracecontours_ follows
// from group to group. The digits live in trace_list, which the trace overwrites with its own
// entries, so the work has to run as flags, sides, choice, kinds, trace. The sign of an entry's
// kind is kept throughout, as it gives the direction in which the trace leaves that entry.
// contour_state gathers the junctions of each contour, and boolwholecontours_ then decides only
// the contours without any.
BOOL_INLINE BoolEngine& E() { return bool_engine(); }
// The entry at position pos of group g's order; 0 for none.
BOOL_INLINE int entryAt(int pos, int g) {
  return pos >= 1 && pos <= E().cross.cross_count ? E().cross.cross_order(pos, g) : 0;
}
// End a is 1 for the zone's opening entry and 2 for its closing one. An id out of range and a
// position outside the order both give 0, so callers test for 0 before they index an entry.
int eventEntry(int id, int a, int g) {
  return id >= 1 && id <= kBoolMaxEvents ? entryAt(E().cross.event_position(id, a, g), g) : 0;
}
int opening(int id, int g) { return eventEntry(id, 1, g); }
int closingOf(int id, int g) { return eventEntry(id, 2, g); }
int& choice(int id) { return E().trace.trace_list(id); }
// Zero counts as positive here.
int sgn(int v) { return v < 0 ? -1 : 1; }
int groupFirst(int g) { return g == 1 ? 1 : E().seg.group_last(1) + 1; }
int groupLast(int g) { return E().seg.group_last(g); }
// b is an ancestor of a.
bool ancestor(int a, int b) {
  int res;
  contourancestry_(a, b, res);
  return res == 2;
}

// The nested pairs of group g: outer interval j (negated id, opened at
// depth 0) and inner j + 1.
bool outerOfPair(int j, int g) {
  const BoolTrace& tr = E().trace;
  return j + 1 <= tr.interval_count && tr.interval_id(j, g) < 0 && tr.interval_top_open(j, g) == 1 &&
         tr.interval_id(j + 1, g) < 0;
}

}  // namespace
}  // namespace booljunctions

// values[0] goes to the opening entries and values[1] to the closing ones, in both groups. With
// {7, 8}, an opening of kind -3 becomes -7 and a closing of kind 3 becomes 8: the sign survives
// because the trace takes its direction from it.
void setzonekinds_(const int& id, const int (&values)[2], const int& clear) {
  using namespace booljunctions;
  BoolCrossings& cr = E().cross;
  for (int g = 1; g <= 2; ++g)
    for (int a = 1; a <= 2; ++a) {
      const int k = eventEntry(id, a, g);
      if (k == 0) continue;
      cr.cross_kind(k, g) = cr.cross_kind(k, g) < 0 ? -values[a - 1] : values[a - 1];
    }
  if (clear) choice(id) = 0;
}

// The result is 2 when b lies above a, 1 when a lies above b, and 0 when they are unrelated or the
// same contour, so callers handle equality themselves. The step limit ends the walk even if the
// parent links form a loop.
void contourancestry_(const int& a, const int& b, int& res) {
  using namespace booljunctions;
  const BoolNesting& ne = E().nest;
  res = 0;
  for (int c = a, steps = 0; c > 0 && steps < kBoolMaxContours; ++steps) {
    c = ne.contour_parent(c);
    if (c == b && c > 0) return void(res = 2);
  }
  for (int c = b, steps = 0; c > 0 && steps < kBoolMaxContours; ++steps) {
    c = ne.contour_parent(c);
    if (c == a && c > 0) return void(res = 1);
  }
}

// With sel 1 the openings of zones a and b are compared, otherwise their closings. The result is 1
// only when the ends are more than 0.2 apart and neither zone test finds an overlap at that end.
void zonegap_(const int& a, const int& b, const int& g, const int& sel, int& res) {
  using namespace booljunctions;
  const BoolCrossings& cr = E().cross;
  const int ao = cr.event_position(a, 1, g), ac = cr.event_position(a, 2, g);
  const int bo = cr.event_position(b, 1, g), bc = cr.event_position(b, 2, g);
  // Positions run cyclically, so a zone may open late in the order and close early. With lo 8 and
  // hi 2, positions 9 and 1 lie between and 5 does not. The bounds themselves never count as
  // between.
  auto between = [](int x, int lo, int hi) { return lo <= hi ? (lo < x && x < hi) : (x > lo || x < hi); };
  float d = 0;
  if (sel == 1) {
    if (between(ao, bo, bc)) return void(res = 0);
    crossdistance_(ao, bo, g, d);
  } else {
    if (between(bc, ao, ac)) return void(res = 0);
    crossdistance_(ac, bc, g, d);
  }
  res = d > 0.2f ? 1 : 0;
}

// Lays the two zones of a nested pair one after the other, reusing the positions they already
// hold. With the outer at 4 and 7, the inner at 5 and 6 and c = 2, the inner moves to 4 and 5 and
// the outer to 6 and 7.
void zonesort_(const int& g, const int& j, const int& c) {
  using namespace booljunctions;
  BoolCrossings& cr = E().cross;
  const BoolTrace& tr = E().trace;
  const int firstJ = c == 2 ? j + 1 : j, secondJ = c == 2 ? j : j + 1;
  std::vector<int> items, positions;
  for (int z : {firstJ, secondJ}) {
    const int id = std::abs(tr.interval_id(z, g));
    const int op = cr.event_position(id, 1, g), k = entryAt(op, g);
    items.push_back(k);
    positions.push_back(op);
    // A zone of this kind is accompanied by the event of the next id, whose entry has to move with
    // it and keep its place between the two ends.
    if (std::abs(cr.cross_kind(k, g)) == kCrossZoneStart && k + 1 <= cr.cross_count && id + 1 <= kBoolMaxEvents) {
      const int xp = cr.event_position(id + 1, 1, g);
      if (xp >= 1 && xp <= cr.cross_count) {
        items.push_back(entryAt(xp, g));
        positions.push_back(xp);
      }
    }
    const int cp = cr.event_position(id, 2, g);
    items.push_back(entryAt(cp, g));
    positions.push_back(cp);
  }
  const int start = cr.event_position(std::abs(tr.interval_id(j, g)), 1, g);
  // Positions from the outer opening onwards sort first and wrapped ones after them: with start 9,
  // the set 1, 2, 9, 10 becomes 9, 10, 1, 2.
  std::sort(positions.begin(), positions.end(), [&](int x, int y) {
    const bool xa = x >= start, ya = y >= start;
    if (xa != ya) return xa;
    return x < y;
  });
  for (size_t i = 0; i < items.size(); ++i) {
    const int k = items[i], pos = positions[i];
    cr.cross_order(pos, g) = k;
    const int kind = std::abs(cr.cross_kind(k, g));
    // Kind 8 is the closing kind that boolcontactsides_ writes, so it counts as an end too.
    // Recording the wrong end here would break the match between event_position and cross_order.
    const bool closes = kind == kCrossZoneEnd || kind == kContactZoneEnd || kind == 8;
    cr.event_position(cr.cross_id(k, g), closes ? 2 : 1, g) = pos;
  }
}

// Gives each zone its first digit: 0 for no junction, 1 for a zone with one junction, 2 for a
// touching zone that may get one at each end. Zones lacking a closing in group 1 or an opening in
// group 2 stay at 0.
void boolcontactflags_() {
  using namespace booljunctions;
  const BoolCrossings& cr = E().cross;
  for (int id = 1; id <= cr.cross_maxid && id <= kBoolMaxEvents; ++id) {
    choice(id) = 0;
    const int pos = cr.event_position(id, 1, 1);
    if (pos < 1 || pos > cr.cross_count) continue;
    const int k = entryAt(pos, 1);
    const int kind = cr.cross_kind(k, 1);
    if (!(std::abs(kind) == kCrossZoneStart || std::abs(kind) == kContactZoneStart) || cr.cross_id(k, 1) != id) continue;
    const int kc = closingOf(id, 1), k2 = opening(id, 2);
    if (kc == 0 || k2 == 0) continue;
    const int close = cr.cross_kind(kc, 1);
    // Equal signs mean the trace leaves both ends in the same direction. A negative opening with a
    // closing that is not negative leads away from the zone on both sides, which is the case for
    // digit 2.
    if (sgn(kind) == sgn(close)) {
      choice(id) = 1;
    } else if (kind < 0 && cr.cross_kind(k2, 2) <= 0) {
      choice(id) = 2;
    }
  }
}

// Takes zones out of the trace by giving them kinds 7 and 8, which the walk steps over because
// they are below 20, and by clearing their digit. It compares whole digits with 1, so it must run
// before boolcontactchoice_ adds tens and hundreds.
void boolcontactsides_() {
  using namespace booljunctions;
  BoolEngine& e = E();
  const BoolTrace& tr = e.trace;
  const BoolCrossings& cr = e.cross;
  static const int kOut[2] = {7, 8};
  for (int g = 1; g <= 2; ++g) {
    const int o = 3 - g;
    for (int c = groupFirst(g); c <= groupLast(g); ++c) {
      const int f = tr.contour_first_interval(c), l = tr.contour_last_interval(c);
      if (f <= 0) continue;
      // A negative state means the contour is already settled as a whole, so none of its zones may
      // become a junction.
      if (tr.contour_state(c) < 0) {
        for (int j = f; j <= l; ++j) setzonekinds_(std::abs(tr.interval_id(j, g)), kOut, 1);
        continue;
      }
      if (tr.nested_count(g) <= 0) continue;
      for (int j = f; j < l; ++j) {
        if (!outerOfPair(j, g)) continue;
        const int id1 = std::abs(tr.interval_id(j, g)), id2 = std::abs(tr.interval_id(j + 1, g));
        // A pair with a digit 1 zone is left for boolcontactchoice_ to order. The extra step of j
        // passes the inner interval, so that it isn't read as the outer of another pair.
        if (choice(id1) == 1 || choice(id2) == 1) {
          ++j;
          continue;
        }
        const int k1 = opening(id1, g), k2 = opening(id2, g);
        const int s1 = cr.cross_code(k1, g), s2 = cr.cross_code(k2, g);
        const int o1 = cr.cross_contour(k1, o), o2 = cr.cross_contour(k2, o);
        int rel;
        contourancestry_(o1, o2, rel);
        int taken = 0;  // 1 outer, 2 inner
        if (o1 == o2) {
          if (s1 * s2 <= 0) {
            int side;
            intervalside_(g, j, side);
            taken = side * s1 > 0 ? 2 : 1;
          }
        } else if (rel == 0) {
          if (s1 * s2 <= 0) taken = s1 < 0 ? 2 : 1;
        } else if (s1 * s2 >= 0) {
          // For related contours only matching sides remove a zone. With both codes 1 and o1 an
          // ancestor of o2 the inner zone goes; with both codes 1 and o2 the ancestor the outer
          // one goes.
          taken = (s1 > 0 && ancestor(o2, o1)) || (s1 < 0 && ancestor(o1, o2)) ? 2 : 1;
        }
        if (taken) setzonekinds_(taken == 1 ? id1 : id2, kOut, 1);
        ++j;
      }
    }
  }
}

namespace booljunctions {
namespace {

// Which zone of the nested pair at interval j of group g the trace takes
// first: 1 the outer, 2 the inner (their choice digits f1, f2).
int nestedPairOrder(int g, int j, int outer, int inner, int f1, int f2) {
  const BoolCrossings& cr = E().cross;
  const int o = 3 - g;
  const int k1 = opening(outer, g), k2 = opening(inner, g);
  const int s1 = cr.cross_code(k1, g), s2 = cr.cross_code(k2, g);
  const int o1 = cr.cross_contour(k1, o), o2 = cr.cross_contour(k2, o);
  int rel;
  contourancestry_(o1, o2, rel);
  const bool two = f1 == 2 || f2 == 2;
  // Two touching zones have no digit 1 zone to steer by, so distance decides: the inner comes
  // first only if its closing stands clear of the outer's. Closings 0.5 apart can give 2, while
  // 0.1 gives 1.
  if (f1 == 2 && f2 == 2) {
    int r;
    zonegap_(inner, outer, g, 2, r);
    return r == 1 ? 2 : 1;
  }
  if (o1 == o2) {
    // Both digits are above 0 here and not both 2, so exactly one zone has digit 1. If that is the
    // outer, equal sides put the inner first; if it is the inner, opposite sides do.
    if (two) return (f1 == 1 && s1 * s2 > 0) || (f2 == 1 && s1 * s2 < 0) ? 2 : 1;
    int side;
    intervalside_(g, j, side);
    return side * s1 < 0 ? 2 : 1;
  }
  if (rel == 0) return (two ? ((f1 == 1 && s1 > 0) || (f2 == 1 && s2 < 0)) : s1 > 0) ? 2 : 1;
  if (rel == 2)  // o2 an ancestor of o1
    return (two ? ((f1 == 1 && s1 > 0) || (f2 == 1 && s2 > 0)) : s2 > 0) ? 2 : 1;
  // o1 an ancestor of o2
  return (two ? ((f1 == 1 && s1 < 0) || (f2 == 1 && s2 < 0)) : s1 < 0) ? 2 : 1;
}

// Adds `add` to the choice of zone id (choice digit f); a zone of digit 2
// that zonegap_ finds no gap for (from the zone taken first to the other,
// at end `end`) is chosen no more.
void addPairChoice(int id, int f, int first, int second, int g, int end, int add) {
  int r = 1;
  if (f == 2) zonegap_(first, second, g, end, r);
  if (f == 2 && r == 0)
    choice(id) = 0;
  else
    choice(id) += add;
}

// The kinds of a touching zone (choice 2): alike where both entries' sides
// and their contours' turns agree, crossing otherwise.
void touchingKinds(int id, int k1, int k2, int c1, int c2) {
  BoolEngine& e = E();
  const BoolCrossings& cr = e.cross;
  const int s1 = cr.cross_code(k1, 1), s2 = cr.cross_code(k2, 2);
  const double prod = double(s1) * s2 * e.nest.contour_area(c1) * e.nest.contour_area(c2);
  static const int kSame[2] = {22, 23}, kCross[2] = {21, 24};
  setzonekinds_(id, prod > 0 ? kSame : kCross, 0);
  e.trace.contour_state(c1) += 2;
  e.trace.contour_state(c2) += 2;
}

// The ends of zone id's entries k1, k2 that its junction joins: for each
// group the end its choice digit names (else the end its kind points to)
// and then the other, the pair whose points lie nearest with at least one
// of them the end the kind points to (the first pair tried, where it lies
// within a unit). False when no such pair has both points.
bool junctionEnds(int id, int f, int k1, int k2, int& best1, int& best2) {
  const BoolCrossings& cr = E().cross;
  int eEnd[3], d[3];
  for (int g = 1; g <= 2; ++g) {
    // A positive kind is walked forward, so the trace leaves the zone at its closing; a kind that
    // is not positive leaves it at the opening.
    eEnd[g] = cr.cross_kind(g == 1 ? k1 : k2, g) > 0 ? 2 : 1;
    d[g] = eEnd[g];
    // Tens name the end for group 1 and hundreds for group 2. With f = 21, group 1 prefers its
    // closing, and group 2, having no digit, keeps the end its kind points to.
    const int digit = g == 1 ? (f / 10) % 10 : (f / 100) % 10;
    if (f != 1 && (digit == 1 || digit == 2)) d[g] = digit;
  }
  auto endPoint = [&](int g, int a, float& x, float& y) {
    const int k = eventEntry(id, a, g);
    if (k == 0) return false;
    x = cr.cross_x(k, g), y = cr.cross_y(k, g);
    return true;
  };
  float bestSq = 0;
  bool any = false;
  int tried = 0;
  for (int i = 1; i <= 2; ++i) {
    const int a = i == 1 ? d[1] : 3 - d[1];
    for (int j = 1; j <= 2; ++j) {
      const int b = j == 1 ? d[2] : 3 - d[2];
      ++tried;
      // The pair made of both second choices is tried only while nothing nearer than one unit has
      // been found.
      if (tried == 4 && any && bestSq < 1.0f) break;
      if (!(a == eEnd[1] || b == eEnd[2])) continue;
      float x1, y1, x2, y2;
      if (!endPoint(1, a, x1, y1) || !endPoint(2, b, x2, y2)) continue;
      const float sq = (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
      // A tie goes to the pair tried later.
      if (!any || sq <= bestSq) bestSq = sq, best1 = a, best2 = b;
      const bool firstAllowed = !any;
      any = true;
      if (tried == 1 && firstAllowed && sq <= 1.0f) return true;
    }
  }
  return any;
}

}  // namespace
}  // namespace booljunctions

// Orders each nested pair whose zones both have a digit and stores the outcome as an end: the zone
// taken first gets 1, the other 2, times 10 for group 1 and 100 for group 2. With the inner first
// in group 1, an outer digit 1 becomes 21 and an inner digit 1 becomes 11.
void boolcontactchoice_() {
  using namespace booljunctions;
  const BoolTrace& tr = E().trace;
  for (int g = 1; g <= 2; ++g) {
    const int weight = g == 1 ? 10 : 100;
    if (tr.nested_count(g) <= 0) continue;
    for (int j = 1; j < tr.interval_count; ++j) {
      if (!outerOfPair(j, g)) continue;
      const int outer = std::abs(tr.interval_id(j, g)), inner = std::abs(tr.interval_id(j + 1, g));
      // Only the last digit is the zone's own, as the pass over group 1 may already have added
      // tens.
      const int f1 = choice(outer) % 10, f2 = choice(inner) % 10;
      if (f1 <= 0 || f2 <= 0) continue;
      const int c = nestedPairOrder(g, j, outer, inner, f1, f2);
      const int first = c == 1 ? outer : inner, second = c == 1 ? inner : outer;
      addPairChoice(outer, f1, first, second, g, c, c * weight);
      addPairChoice(inner, f2, first, second, g, 3 - c, (3 - c) * weight);
      // Sorting comes after both choices because zonegap_ reads the positions that this call
      // rewrites. It is needed for c = 1 as well, since the zones are still nested in the order.
      zonesort_(g, j, c);
      ++j;
    }
  }
}

// A contour_state raised here tells boolwholecontours_ that the trace runs through the contour, so
// it must not be added whole.
void booltracekinds_() {
  using namespace booljunctions;
  BoolEngine& e = E();
  BoolCrossings& cr = e.cross;
  BoolTrace& tr = e.trace;
  for (int id = 1; id <= cr.cross_maxid && id <= kBoolMaxEvents; ++id) {
    const int f = choice(id);
    if (f <= 0) continue;
    const int k1 = opening(id, 1), k2 = opening(id, 2);
    if (k1 == 0 || k2 == 0) continue;
    const int c1 = cr.cross_contour(k1, 1), c2 = cr.cross_contour(k2, 2);
    // Only a bare 2 is a touching zone with two junctions; one that was ordered within a pair
    // carries more digits and continues below.
    if (f == 2) {
      touchingKinds(id, k1, k2, c1, c2);
      continue;
    }
    if (std::abs(cr.cross_kind(k1, 1)) == kCrossZoneStart) {
      for (int g = 1; g <= 2; ++g) {
        const int ko = g == 1 ? k1 : k2;
        // The junction is the entry right after the zone's opening, not the zone's own end, and it
        // takes its direction from the opening's sign.
        if (ko + 1 <= cr.cross_count) cr.cross_kind(ko + 1, g) = cr.cross_kind(ko, g) < 0 ? -20 : 20;
      }
      tr.contour_state(c1) += 1;
      tr.contour_state(c2) += 1;
      continue;
    }
    int best1 = 0, best2 = 0;
    if (!junctionEnds(id, f, k1, k2, best1, best2)) continue;
    // The row is the entry's own end and the column the end it joins in the other group. With
    // best1 = 1 and best2 = 2, group 1 gets 22 and group 2 gets 23, so each entry leads to the
    // other.
    static const int kJunction[3][3] = {{0, 0, 0}, {0, 21, 22}, {0, 23, 24}};
    const int k1e = eventEntry(id, best1, 1), k2e = eventEntry(id, best2, 2);
    cr.cross_kind(k1e, 1) = cr.cross_kind(k1e, 1) < 0 ? -kJunction[best1][best2] : kJunction[best1][best2];
    cr.cross_kind(k2e, 2) = cr.cross_kind(k2e, 2) < 0 ? -kJunction[best2][best1] : kJunction[best2][best1];
    tr.contour_state(c1) += 1;
    tr.contour_state(c2) += 1;
  }
}

// Each round starts at the first unused junction of group 1 and alternates between the groups:
// switch to the partner entry, walk along its contour to the next junction, switch again. The
// status is 1 when a list is full or a walk meets no usable junction.
void booltracecontours_(int& status) {
  using namespace booljunctions;
  BoolEngine& e = E();
  BoolCrossings& cr = e.cross;
  BoolTrace& tr = e.trace;
  BoolResult& res = e.result;
  status = 0;
  int n = 0, start = 1;
  auto mark = [&](int k, int g) {
    const int m = std::abs(cr.cross_kind(k, g));
    // Used junctions move from 20..24 to 30..34, so the search for a start passes over them while
    // sign and former kind stay recognisable.
    if (m >= 20 && m <= 24) cr.cross_kind(k, g) += cr.cross_kind(k, g) < 0 ? -10 : 10;
  };
  for (;;) {
    int p0 = 0;
    for (int p = start; p <= cr.cross_count; ++p) {
      const int m = std::abs(cr.cross_kind(entryAt(p, 1), 1));
      if (m >= 20 && m <= 24) {
        p0 = p;
        break;
      }
    }
    if (p0 == 0) return;
    int g = 1, k = entryAt(p0, 1);
    bool closed = false;
    while (!closed) {
      if (n >= kBoolMaxCrossings) return void(status = 1);
      tr.trace_list(++n) = k;
      // The kind is read before marking, since 32 and 34 would no longer match the test for 22 and
      // 24 below.
      const int unmarked = std::abs(cr.cross_kind(k, g));
      mark(k, g);
      const int a = (unmarked == 22 || unmarked == 24) ? 2 : 1;
      const int go = 3 - g;
      int pos = cr.event_position(cr.cross_id(k, g), a, go);
      const int ee = entryAt(pos, go);
      const bool forward = cr.cross_kind(ee, go) > 0;
      mark(ee, go);
      const int c = cr.cross_contour(ee, go);
      const int f = tr.contour_first_pos(c), l = tr.contour_last_pos(c);
      if (f <= 0) return void(status = 1);
      bool found = false;
      // One step more than the contour has entries, so the walk can come round to the entry it
      // left from before it gives up.
      for (int steps = 0; steps <= l - f + 1; ++steps) {
        pos = forward ? (pos == l ? f : pos + 1) : (pos == f ? l : pos - 1);
        // The starting junction is already marked, so this test has to come before the one for
        // used kinds, which would report failure.
        if (go == 1 && pos == p0) {
          if (res.traced_count >= kBoolMaxResults) return void(status = 1);
          ++res.traced_count;
          res.result_end(res.traced_count) = n;
          // Everything before p0 is either no junction or already used, and marks aren't undone,
          // so the next search can begin behind it.
          start = p0 + 1;
          closed = found = true;
          break;
        }
        const int r = entryAt(pos, go);
        const int m = std::abs(cr.cross_kind(r, go));
        if (m < 20) continue;
        if (m >= 25) return void(status = 1);
        k = r;
        g = go;
        found = true;
        break;
      }
      if (!found) return void(status = 1);
    }
  }
}

namespace booljunctions {
namespace {

// The contact zones of contour c (group g) decide it: -1 dropped, 1 kept
// (its container set), 0 not decided by them.
int contactDecision(int c, int g) {
  BoolEngine& e = E();
  const BoolCrossings& cr = e.cross;
  const BoolTrace& tr = e.trace;
  const int o = 3 - g;
  const int f = tr.contour_first_interval(c), l = tr.contour_last_interval(c);
  int decided = 0;
  for (int j = f; j <= l && !decided; ++j) {
    const int k = opening(std::abs(tr.interval_id(j, g)), g);
    const int kind = cr.cross_kind(k, g);
    // The first zone still of this kind decides: positive drops the contour, negative keeps it. A
    // kept contour lies in the touched contour itself if its side code is below 1, otherwise in
    // that contour's parent.
    if (kind == kContactZoneStart) decided = -1;
    if (kind == -kContactZoneStart) {
      decided = 1;
      const int oc = cr.cross_contour(k, o);
      e.contour_container()(c) = cr.cross_code(k, g) < 1 ? oc : e.nest.contour_parent(oc);
    }
  }
  return decided;
}

// Contour c (group g) by the side of its zones: the innermost contour of
// the other group it lies inside, else the outermost it lies outside of.
// True when it is kept (its container set).
bool keptBySides(int c, int g) {
  BoolEngine& e = E();
  const BoolCrossings& cr = e.cross;
  BoolTrace& tr = e.trace;
  const BoolSegmentStore& st = e.seg;
  const BoolNesting& ne = e.nest;
  const int o = 3 - g;
  const int f = tr.contour_first_interval(c), l = tr.contour_last_interval(c);
  int inside = 0, insideK = 0, outside = 0, outsideK = 0;
  for (int j = f; j <= l; ++j) {
    const int k = opening(std::abs(tr.interval_id(j, g)), g);
    const int oc = cr.cross_contour(k, o);
    int kk = cr.cross_kind(k, g);
    const bool nestedNext = j < l && tr.interval_top_open(j + 1, g) == 0;
    const bool sameOther = nestedNext && cr.cross_contour(opening(std::abs(tr.interval_id(j + 1, g)), g), o) == oc;
    bool in;
    bool stop;
    if (!sameOther) {
      in = cr.cross_code(k, g) < 1;
      stop = !nestedNext;
    } else {
      int s;
      intervalside_(g, j, s);
      // With both zones on the same contour, the side code of one opening isn't used; side and
      // sign are worked out from the interval instead. As with stored kinds, a result of 1 or more
      // means dropped.
      kk = st.keep(g) * -s * ne.contour_sign(oc);
      in = s < 0;
      stop = true;
    }
    if (in) {
      // A deeper contour replaces the one found so far, whereas below an outer one does, so the
      // result doesn't depend on the order of the zones.
      if (inside == 0 || ancestor(oc, inside)) inside = oc, insideK = kk;
    } else {
      if (outside == 0 || ancestor(outside, oc)) outside = oc, outsideK = kk;
    }
    if (stop) break;
  }
  if (inside != 0) {
    // A contour found inside another is settled by that one alone; the outside candidate isn't
    // consulted even when this drops it.
    if (insideK >= 1) return false;
    e.contour_container()(c) = inside;
    return true;
  }
  if (outside != 0 && outsideK < 1) {
    e.contour_container()(c) = ne.contour_parent(outside);
    return true;
  }
  return false;
}

// Containment by the other group's contours (group o): the innermost one
// holding contour c, 0 for none.
int containerInGroup(int c, int o) {
  const BoolEngine& e = E();
  const BoolSegmentStore& st = e.seg;
  const BoolNesting& ne = e.nest;
  int cur = 0;
  if (!(ne.group_xmin(o) <= st.box_xmin(c) && ne.group_ymin(o) <= st.box_ymin(c) &&
        st.box_xmax(c) <= ne.group_xmax(o) && st.box_ymax(c) <= ne.group_ymax(o)))
    return cur;
  // Shrinking the box by one unit on each side tolerates small overhangs: a contour starting at x
  // = 10 still fits one starting at 10.5, as 10.5 <= 11.
  const float bx0 = st.box_xmin(c) + 1, bx1 = st.box_xmax(c) - 1, by0 = st.box_ymin(c) + 1, by1 = st.box_ymax(c) - 1;
  const float px = st.x(st.last_segment(c)), py = st.y(st.last_segment(c));
  for (int depth = 0; depth < kBoolMaxContours; ++depth) {
    int next = 0;
    for (int d = groupFirst(o); d <= groupLast(o); ++d) {
      if (ne.contour_parent(d) != cur) continue;
      if (!(st.box_xmin(d) <= bx0 && st.box_ymin(d) <= by0 && bx1 <= st.box_xmax(d) && by1 <= st.box_ymax(d)))
        continue;
      int r;
      pointcontour_(px, py, d, r);
      if (r != 1) {
        next = d;
        break;
      }
    }
    if (next == 0) break;
    cur = next;
  }
  return cur;
}

// The sign a contour c inside container cur (0 for none) takes by the
// nesting levels and the operation.
int nestingSign(int c, int cur) {
  const BoolEngine& e = E();
  const BoolSegmentStore& st = e.seg;
  const BoolNesting& ne = e.nest;
  int s = 1;
  if (cur <= 0) return s;
  if (ne.contour_sign(cur) == 1) s = -1;
  const bool same = ne.contour_sign(cur) == ne.contour_sign(c);
  const int N = ne.parity_modulus, lc = ne.contour_level(c), lu = ne.contour_level(cur);
  if (st.mode == kBoolFirstMinusSecond || st.mode == kBoolSecondMinusFirst) {
    if (same && lc + lu < N + 1) s = -s;
    if (!same && lu < lc) s = -s;
  } else {
    if (same && lu < lc) s = -s;
    if (!same && lc + lu < N + 1) s = -s;
  }
  return s;
}

}  // namespace
}  // namespace booljunctions

// Appends contour numbers to result_end behind the traced contours, whose slots hold trace_list
// ends instead, so result_count has to cover the traced ones beforehand.
void boolwholecontours_(int& status) {
  using namespace booljunctions;
  BoolEngine& e = E();
  const BoolCrossings& cr = e.cross;
  BoolTrace& tr = e.trace;
  BoolResult& res = e.result;
  const BoolSegmentStore& st = e.seg;
  status = 0;
  auto add = [&](int c) {
    if (res.result_count >= kBoolMaxResults) return false;
    res.result_end(++res.result_count) = c;
    return true;
  };
  for (int g = 1; g <= 2; ++g) {
    const int o = 3 - g;
    const bool otherEmpty = groupLast(o) < groupFirst(o);
    for (int c = groupFirst(g); c <= groupLast(g); ++c) {
      // Nothing can touch or contain the contour if the other group is empty, so the group's keep
      // value alone decides.
      if (otherEmpty) {
        if (st.keep(g) == 1 && !add(c)) return void(status = 1);
        continue;
      }
      const int state = tr.contour_state(c);
      // State -2 is dropped and a positive state is already part of a traced contour; -1 is kept
      // whole, and only 0 needs the tests below.
      if (state == -2 || state > 0) continue;
      if (state == -1) {
        if (!add(c)) return void(status = 1);
        continue;
      }
      if (tr.contour_first_interval(c) > 0 && cr.cross_count > 0) {
        const int decided = contactDecision(c, g);
        if (decided == -1) continue;
        if ((decided == 1 || keptBySides(c, g)) && !add(c)) return void(status = 1);
        continue;
      }
      const int cur = containerInGroup(c, o);
      e.contour_container()(c) = cur;
      if (st.keep(g) * nestingSign(c, cur) == 1 && !add(c)) return void(status = 1);
    }
  }
}

std::string bool_trace_dump() {
  using namespace booljunctions;
  const BoolEngine& e = bool_engine();
  const BoolCrossings& cr = e.cross;
  std::string out;
  char buf[160];
  for (int i = 1; i <= e.result.result_count; ++i) {
    if (i > e.result.traced_count) {
      std::snprintf(buf, sizeof buf, "whole %d: contour %d\n", i, e.result.result_end(i));
      out += buf;
      continue;
    }
    std::snprintf(buf, sizeof buf, "traced %d:", i);
    out += buf;
    // result_end holds the last trace_list index of each traced contour, so the next contour
    // begins one after it.
    const int first = i == 1 ? 1 : e.result.result_end(i - 1) + 1;
    for (int n = first; n <= e.result.result_end(i); ++n) {
      // Traced entries alternate between the groups and each contour starts in group 1, so the
      // parity of the offset gives the group.
      const int k = e.trace.trace_list(n), g = (n - first) % 2 == 0 ? 1 : 2;
      std::snprintf(buf, sizeof buf, " %d(%d %.2f %.2f)", k, cr.cross_kind(k, g), double(cr.cross_x(k, g)),
                    double(cr.cross_y(k, g)));
      out += buf;
    }
    out += "\n";
  }
  return out;
}
