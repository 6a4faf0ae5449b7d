// The trace driver of a boolean pass, the order of the crossing entries
// along each group's contours, and the contact zone analysis of a contour
// pair.
#include "outline/boolean/booltrace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "outline/boolean/boolsegments.h"

namespace booltrace {
namespace {

BOOL_INLINE BoolEngine& E() { return bool_engine(); }
bool opening(int kind) { return std::abs(kind) == kCrossZoneStart || std::abs(kind) == kContactZoneStart; }
bool closing(int kind) { return std::abs(kind) == kCrossZoneEnd || std::abs(kind) == kContactZoneEnd; }
BOOL_INLINE int entryAt(int pos, int g) { return E().cross.cross_order(pos, g); }
BOOL_INLINE int segOf(int k, int g) { return E().cross.cross_segment(k, g); }
BOOL_INLINE float tOf(int k, int g) { return E().cross.cross_t(k, g); }

// The entry closing the zone opened at f (at most the last entry).
int zoneEnd(const BoolCrossings& cr, int f, int total, int g) {
  int e = f + 1;
  while (e < total && !(cr.cross_kind(e, g) == kCrossZoneEnd || cr.cross_kind(e, g) == kContactZoneEnd ||
                        std::abs(cr.cross_kind(e, g)) == kCrossZoneEnd || std::abs(cr.cross_kind(e, g)) == kContactZoneEnd))
    ++e;
  return std::min(e, total);
}

// Scratch arrays of the ordering, kept from zone to zone and pass to pass
// (a pass places thousands of zones), and the segment and position of each
// entry in the group ordered (entry k at k), read at every step of the
// searches below.
struct OrderScratch {
  std::vector<int> ord, inner, out, slot, zone;
  std::vector<int> seg;
  std::vector<float> t;
};
OrderScratch& orderScratch() {
  static OrderScratch s;
  return s;
}
int segAt(const OrderScratch& s, int k) { return s.seg[size_t(k)]; }
float tAt(const OrderScratch& s, int k) { return s.t[size_t(k)]; }

// Opening place p (1-based) of the zone opened at f: after the last entry
// before f.
int openingPlace(const OrderScratch& s, const std::vector<int>& ord, int f) {
  const int sf = segAt(s, f);
  const float tf = tAt(s, f);
  for (int j = int(ord.size()); j >= 1; --j) {
    const int r = ord[size_t(j - 1)];
    if (segAt(s, r) < sf || (segAt(s, r) == sf && tAt(s, r) < tf)) return j + 1;
  }
  return 1;
}

// The last place from p whose entry lies before e (the last place when all
// do).
int closingPlace(const OrderScratch& s, const std::vector<int>& ord, int p, int e) {
  const int nOld = int(ord.size());
  for (int j = p; j <= nOld; ++j) {
    const int r = ord[size_t(j - 1)];
    if (segAt(s, r) > segAt(s, e) || tAt(s, r) > tAt(s, e)) return j - 1;
  }
  return nOld;
}

// The zone's inner entries spread over places p..q by their parameters, the
// opening at p and the closing after q: what takes the places p..q, in
// `out`.
void spreadZone(OrderScratch& s, const std::vector<int>& ord, int f, const std::vector<int>& inner, int e, int p,
                int q, std::vector<int>& out) {
  out.clear();
  // Slots: before existing position j (p..q) or after q (-1).
  std::vector<int>& slot = s.slot;
  slot.assign(inner.size(), 0);
  int from = p;
  for (size_t i = 0; i < inner.size(); ++i) {
    int at = 0;
    for (int j = from; j <= q; ++j)
      if (tAt(s, ord[size_t(j - 1)]) > tAt(s, inner[i])) {
        at = j;
        break;
      }
    slot[i] = at == 0 ? -1 : at;
    from = at == 0 ? q : at;
  }
  for (int j = p; j <= q; ++j) {
    if (j == p) out.push_back(f);
    for (size_t i = 0; i < inner.size(); ++i)
      if (slot[i] == j) out.push_back(inner[i]);
    out.push_back(ord[size_t(j - 1)]);
  }
  for (size_t i = 0; i < inner.size(); ++i)
    if (slot[i] == -1) out.push_back(inner[i]);
  out.push_back(e);
}

// The zone f, inner.., e placed into the order (the places before the
// zone's stay as they are).
void placeZone(OrderScratch& s, std::vector<int>& ord, int f, const std::vector<int>& inner, int e) {
  const int nOld = int(ord.size());
  const int p = openingPlace(s, ord, f);
  if (p > nOld) {
    ord.push_back(f);
    for (int k : inner) ord.push_back(k);
    if (e != f) ord.push_back(e);
    return;
  }
  const int q = closingPlace(s, ord, p, e);
  if (q >= p) {
    std::vector<int>& spread = s.out;
    spreadZone(s, ord, f, inner, e, p, q, spread);
    ord.erase(ord.begin() + (p - 1), ord.begin() + q);
    ord.insert(ord.begin() + (p - 1), spread.begin(), spread.end());
    return;
  }
  std::vector<int>& zone = s.zone;
  zone.clear();
  zone.push_back(f);
  zone.insert(zone.end(), inner.begin(), inner.end());
  zone.push_back(e);
  ord.insert(ord.begin() + (p - 1), zone.begin(), zone.end());
}

}  // namespace
}  // namespace booltrace

void boolorder_(const int& g) {
  using namespace booltrace;
  BoolCrossings& cr = E().cross;
  const int total = cr.cross_count;
  if (total <= 0) return;
  OrderScratch& s = orderScratch();
  s.seg.resize(size_t(total) + 1);
  s.t.resize(size_t(total) + 1);
  for (int k = 1; k <= total; ++k) s.seg[size_t(k)] = cr.cross_segment(k, g), s.t[size_t(k)] = cr.cross_t(k, g);
  std::vector<int>& ord = s.ord;  // existing order, 0-based
  ord.clear();
  int e = zoneEnd(cr, 1, total, g);
  for (int k = 1; k <= e; ++k) ord.push_back(k);
  if (e == 4 && cr.cross_t(3, g) < cr.cross_t(2, g)) std::swap(ord[1], ord[2]);
  int n = e;
  std::vector<int>& inner = s.inner;
  while (n < total) {
    const int f = n + 1;
    e = zoneEnd(cr, f, total, g);
    inner.clear();
    for (int k = f + 1; k < e; ++k) inner.push_back(k);
    if (inner.size() == 2 && cr.cross_t(inner[1], g) < cr.cross_t(inner[0], g)) std::swap(inner[0], inner[1]);
    placeZone(s, ord, f, inner, e);
    n = e;
  }
  for (int pos = 1; pos <= total && pos <= int(ord.size()); ++pos) cr.cross_order(pos, g) = ord[size_t(pos - 1)];
}

void crossdistance_(const int& p, const int& q, const int& g, float& d) {
  using namespace booltrace;
  const BoolCrossings& cr = E().cross;
  const BoolSegmentStore& st = E().seg;
  const int e = entryAt(p, g), f = entryAt(q, g);
  const int se = segOf(e, g), sf = segOf(f, g);
  if (se == sf && p <= q) {
    d = std::hypot(cr.cross_x(f, g) - cr.cross_x(e, g), cr.cross_y(f, g) - cr.cross_y(e, g));
    return;
  }
  const int c = cr.cross_contour(e, g);
  const int first = st.first_segment(c), last = st.last_segment(c);
  auto next = [&](int s) { return s == last ? first : s + 1; };
  auto length = [](float dx, float dy) {
    const float sq = dx * dx + dy * dy;
    return sq > 1.0e-6f ? std::sqrt(sq) : 0.0f;
  };
  int s = next(se);
  const float fx = st.x(s) - cr.cross_x(e, g), fy = st.y(s) - cr.cross_y(e, g);
  const float fsq = fx * fx + fy * fy;
  d = (fsq > 1.0e-6f ? std::sqrt(fsq) : fsq) + tOf(f, g);
  for (int guard = 0; s != sf && guard <= last - first + 1; ++guard) {
    const int n = next(s);
    d += length(st.x(n) - st.x(s), st.y(n) - st.y(s));
    s = n;
  }
}

void zonerelation_(const int& a_open, const int& a_close, const int& b_open, const int& b_close,
                   const int& a_close_seg, const float& a_open_t, const float& a_close_t, const int& a_open_moved,
                   const int& a_close_at_end, const int& g, const int& first_seg, const int& last_seg, int& related,
                   int& b_open_covered, int& b_close_covered) {
  using namespace booltrace;
  const BoolCrossings& cr = E().cross;
  related = 0;
  b_open_covered = 1;
  b_close_covered = 0;
  const int bo = entryAt(b_open, g), bc = entryAt(b_close, g);
  if (b_open < a_open) {
    if (a_close <= b_close) {
      related = 1, b_open_covered = 0, b_close_covered = 0;
      return;
    }
    if (b_close <= a_open) {
      const int r = bc, s = segOf(r, g);
      if (s < a_close_seg) {
        if (!(s == a_close_seg - 1 && a_open_moved == 1 && cr.cross_code(r, g) >= 21)) {
          if (s == first_seg && a_close_seg == last_seg && a_close_at_end == 1 && cr.cross_code(bo, g) >= 10)
            related = 1;
          return;
        }
      } else if (tOf(r, g) < a_open_t - 0.1f) {
        return;
      }
      related = 1, b_open_covered = 0, b_close_covered = 1;
      return;
    }
    related = 1, b_open_covered = 0, b_close_covered = 1;
    return;
  }
  if (b_close <= a_close) {
    related = 1, b_open_covered = 1, b_close_covered = 1;
    return;
  }
  if (a_close <= b_open) {
    const int r = bo, s = segOf(r, g);
    if (a_close_seg < s) {
      if (!(s == a_close_seg + 1 && a_close_at_end == 1 && cr.cross_code(r, g) >= 11)) {
        if (s == last_seg && a_close_seg == first_seg && a_open_moved == 1 && cr.cross_code(bc, g) >= 20)
          related = 1, b_open_covered = 0, b_close_covered = 1;
        return;
      }
    } else if (a_close_t + 0.1f < tOf(r, g)) {
      return;
    }
    related = 1;
    return;
  }
  related = 1;
}

namespace booltrace {
namespace {

// The zones of one contour pair, as boolshared_ works on them.
class Shared {
 public:
  Shared(int c1, int c2) : c_{0, c1, c2} {
    const BoolSegmentStore& st = E().seg;
    for (int g = 1; g <= 2; ++g) {
      first_seg_[g] = st.first_segment(c_[g]);
      last_seg_[g] = st.last_segment(c_[g]);
    }
  }
  int run();

 private:
  bool listZones(bool& contact);
  void join();
  void joinAcrossStart(int i);
  void countFreeEnds();
  void runTogether();
  void askSplit(int m, int g);
  void renameEnds();
  BoolTrace& tr() { return E().trace; }
  BoolCrossings& cr() { return E().cross; }
  int n() { return tr().interval_count; }
  int id(int i) { return tr().pair_id(i); }
  int& cls(int i) { return tr().pair_class(i); }
  int openPos(int i, int g) { return cr().event_position(id(i), 1, g); }
  int closePos(int i, int g) { return cr().event_position(id(i), 2, g); }
  int openEntry(int i, int g) { return entryAt(openPos(i, g), g); }
  int closeEntry(int i, int g) { return entryAt(closePos(i, g), g); }
  int& openCovered(int i, int g) { return tr().interval_top_open(i, g); }
  int& closeCovered(int i, int g) { return tr().interval_top_close(i, g); }
  int& freeEnds(int m, int g) { return tr().interval_id(m, g); }
  int classSize(int m) { return tr().trace_list(m); }
  // Zone of the pair list with this event id, 0 when none.
  int zoneOf(int eventId) {
    for (int i = 1; i <= n(); ++i)
      if (id(i) == eventId) return i;
    return 0;
  }
  bool ofPair(int k) { return cr().cross_contour(k, 1) == c_[1] && cr().cross_contour(k, 2) == c_[2]; }
  void relate(int a, int b, int g, int& related, int& boc, int& bcc) {
    const int ao = openPos(a, g), ac = closePos(a, g);
    const int ke = openEntry(a, g), kc = closeEntry(a, g);
    const int moved = cr().cross_code(ke, g) > 10 ? 1 : 0, atEnd = cr().cross_code(kc, g) > 20 ? 1 : 0;
    zonerelation_(ao, ac, openPos(b, g), closePos(b, g), segOf(kc, g), tOf(ke, g), tOf(kc, g), moved, atEnd, g,
                  first_seg_[g], last_seg_[g], related, boc, bcc);
  }
  void replaceClass(int from, int to, int startAt) {
    for (int m = startAt; m <= n(); ++m)
      if (cls(m) == from) cls(m) = to;
  }
  void flagEnds(int i, int j, int g, int boc, int bcc) {
    (boc == 1 ? openCovered(j, g) : openCovered(i, g)) = 1;
    (bcc == 1 ? closeCovered(j, g) : closeCovered(i, g)) = 1;
  }
  bool freeOpening(int i, int g);
  void relabelEnd(int z, int g, bool isOpening);

  int c_[3];
  int first_seg_[3], last_seg_[3];
};

// Walks backwards from zone i's opening in group g: true when the opening
// is a free end of its class, false when another zone of the class covers it.
bool Shared::freeOpening(int i, int g) {
  const int o = 3 - g;
  const int cg = c_[g];
  const int cfirst = tr().contour_first_pos(cg), clast = tr().contour_last_pos(cg);
  const int op = openPos(i, g), ke = openEntry(i, g);
  const int s0 = segOf(ke, g);
  const float limit = tOf(ke, g) - 0.1f;
  const bool moved = cr().cross_code(ke, g) > 10, onFirst = s0 == first_seg_[g];
  auto wrapWalk = [&]() {
    if (!(moved && onFirst)) return true;
    for (int pos = clast; pos >= cfirst; --pos) {
      const int r = entryAt(pos, g);
      if (segOf(r, g) < last_seg_[g]) return true;
      if (!closing(cr().cross_kind(r, g))) continue;
      if (cr().cross_code(r, g) < 20) return true;
      if (!ofPair(r)) continue;
      const int z = zoneOf(cr().cross_id(r, g));
      if (z == 0 || cls(z) == cls(i)) return false;
    }
    return true;
  };
  for (int pos = op - 1;; --pos) {
    if (pos < cfirst) return wrapWalk();
    const int r = entryAt(pos, g);
    const int sr = segOf(r, g), kind = cr().cross_kind(r, g);
    if (sr < s0) {
      if (!moved) return true;
      if (onFirst) return wrapWalk();
      if (sr < s0 - 1) return true;
      if (closing(kind) && cr().cross_code(r, g) < 20) return true;
      if (closing(kind) && ofPair(r)) {
        const int z = zoneOf(cr().cross_id(r, g));
        if (z == 0) return wrapWalk();
        if (cls(z) == cls(i)) return false;
      }
      continue;
    }
    if (opening(kind) && ofPair(r)) {
      const int z = zoneOf(cr().cross_id(r, g));
      if (z != 0 && cls(z) != cls(i)) continue;
      const int zc = cr().event_position(cr().cross_id(r, g), 2, g);
      if (op < zc || tOf(entryAt(zc, g), g) > limit) return false;
    }
  }
  (void)o;
}

void Shared::relabelEnd(int z, int g, bool isOpening) {
  const int o = 3 - g;
  const int pos = isOpening ? openPos(z, g) : closePos(z, g);
  const int k = entryAt(pos, g);
  const int code = cr().cross_code(k, g);
  if (std::abs(code) % 10 >= 3) return;
  for (int w = 1; w <= n(); ++w) {
    if (w == z || cls(w) != cls(z)) continue;
    const int wpos = isOpening ? openPos(w, g) : closePos(w, g);
    const int kw = entryAt(wpos, g);
    if (segOf(kw, o) == segOf(k, o) || std::abs(cr().cross_code(kw, g)) % 10 == std::abs(code) % 10) continue;
    float d;
    if (isOpening)
      crossdistance_(pos, wpos, g, d);
    else
      crossdistance_(wpos, pos, g, d);
    if (!(d < 0.05f)) continue;
    const BoolSegmentStore& st = E().seg;
    const int s = segOf(k, o), oc = cr().cross_contour(k, o);
    const int next = s == st.last_segment(oc) ? st.first_segment(oc) : s + 1;
    const float px = cr().cross_x(k, g), py = cr().cross_y(k, g);
    const float d0 = (px - st.x(s)) * (px - st.x(s)) + (py - st.y(s)) * (py - st.y(s));
    const float d1 = (px - st.x(next)) * (px - st.x(next)) + (py - st.y(next)) * (py - st.y(next));
    int ones = d1 <= d0 ? 4 : 3;
    if (std::min(d0, d1) > 0.04f) ones = 0;
    cr().cross_code(k, g) = (code / 10) * 10 + ones;
    return;
  }
}

int Shared::run() {
  bool contact = false;
  if (!listZones(contact)) return 1;
  if (!contact) return 0;
  join();
  countFreeEnds();
  // Every joined class keeps one opening and one closing in each group;
  // fewer means the two contours run together all along.
  for (int m = 1; m <= n(); ++m) {
    if (classSize(m) < 2) continue;
    const int f1 = freeEnds(m, 1), f2 = freeEnds(m, 2);
    if (f1 == 2 && f2 == 2) continue;
    if (f1 > 1 || f2 > 1) {
      // One contour runs along the other all its length while the other
      // leaves the stretch at both its ends: the other passes through one
      // point twice, a loop of it lying on the first contour. The pass
      // splits it there into two contours and runs again.
      if (f1 <= 1 || f2 <= 1) askSplit(m, f1 <= 1 ? 2 : 1);
      return 1;
    }
    runTogether();
    return 0;
  }
  renameEnds();
  return 0;
}

// Asks the pass to split contour c_[g] where it passes the free opening of
// class m twice.
void Shared::askSplit(int m, int g) {
  for (int z = 1; z <= n(); ++z) {
    if (cls(z) != m || openCovered(z, g)) continue;
    const int k = openEntry(z, g);
    BoolTrace& t = tr();
    t.split_contour = c_[g];
    t.split_x = cr().cross_x(k, g);
    t.split_y = cr().cross_y(k, g);
    return;
  }
}

// The zone list: openings of this pair along c1. False when there are more
// than the list holds; contact tells whether any zone is a contact zone.
bool Shared::listZones(bool& contact) {
  int count = 0;
  for (int pos = tr().contour_first_pos(c_[1]); pos >= 1 && pos <= tr().contour_last_pos(c_[1]); ++pos) {
    const int k = entryAt(pos, 1);
    const int kind = cr().cross_kind(k, 1);
    if (cr().cross_contour(k, 2) != c_[2] || !(kind == kCrossZoneStart || kind == kContactZoneStart)) continue;
    if (count >= kBoolMaxIntervals) return false;
    ++count;
    tr().pair_id(count) = cr().cross_id(k, 1);
    tr().pair_class(count) = 0;
    for (int g = 1; g <= 2; ++g) openCovered(count, g) = closeCovered(count, g) = 0;
    contact = contact || kind == kContactZoneStart;
  }
  tr().interval_count = count;
  return true;
}

// Joining: zones related in both groups share a class.
void Shared::join() {
  for (int i = 1; i <= n(); ++i) {
    if (cls(i) == 0) cls(i) = i;
    for (int j = i + 1; j <= n(); ++j) {
      int r1, o1, c1v, r2, o2, c2v;
      relate(i, j, 1, r1, o1, c1v);
      if (!r1 || o1 == 0) break;
      relate(i, j, 2, r2, o2, c2v);
      if (!r2) continue;
      if (cls(j) == 0) {
        cls(j) = cls(i);
      } else if (cls(j) != cls(i)) {
        const int hi = std::max(cls(i), cls(j)), lo = std::min(cls(i), cls(j));
        replaceClass(hi, lo, hi);
      }
      flagEnds(i, j, 1, o1, c1v);
      flagEnds(i, j, 2, o2, c2v);
    }
    joinAcrossStart(i);
  }
}

// Wrap joining across the contour's start.
void Shared::joinAcrossStart(int i) {
  const int kc = closeEntry(i, 1);
  if (!(segOf(kc, 1) == last_seg_[1] && cr().cross_code(kc, 1) > 20)) return;
  for (int j = 1; j <= i; ++j) {
    const int kj = openEntry(j, 1);
    if (!(segOf(kj, 1) == first_seg_[1] && cr().cross_code(kj, 1) >= 10)) break;
    int r2, o2, c2v;
    relate(i, j, 2, r2, o2, c2v);
    if (!r2) continue;
    if (cls(j) != cls(i)) {
      if (j < cls(j) && cls(j) <= cls(i))
        replaceClass(cls(i), cls(j), 1);
      else
        replaceClass(cls(j), cls(i), 1);
    }
    closeCovered(i, 1) = 1;
    openCovered(j, 1) = 1;
    flagEnds(i, j, 2, o2, c2v);
  }
}

// Class sizes and free ends.
void Shared::countFreeEnds() {
  for (int m = 1; m <= n(); ++m) {
    freeEnds(m, 1) = freeEnds(m, 2) = 0;
    tr().trace_list(m) = 0;
  }
  for (int i = 1; i <= n(); ++i) ++tr().trace_list(cls(i));
  for (int g = 1; g <= 2; ++g) {
    const int cfirst = tr().contour_first_pos(c_[g]), clast = tr().contour_last_pos(c_[g]);
    const int span = clast - cfirst + 1;
    for (int i = 1; i <= n(); ++i) {
      const int m = cls(i);
      if (classSize(m) < 2 || openCovered(i, g) || freeEnds(m, g) != 0) continue;
      if (g == 1 && i != m) continue;
      if (!freeOpening(i, g)) {
        openCovered(i, g) = 1;
        continue;
      }
      ++freeEnds(m, g);
      // The free opening is the class's only one: openings of the class's
      // other zones that joining left uncovered lie within the stretch.
      for (int z = 1; z <= n(); ++z)
        if (z != i && cls(z) == m) openCovered(z, g) = 1;
      // One closing of the class stays free: the last after i's opening.
      const int op = openPos(i, g);
      int best = 0, bestKey = -1;
      for (int z = 1; z <= n(); ++z) {
        if (cls(z) != m || closeCovered(z, g)) continue;
        const int key = ((closePos(z, g) - op) % span + span) % span;
        if (key > bestKey) bestKey = key, best = z;
      }
      for (int z = 1; z <= n(); ++z)
        if (cls(z) == m && !closeCovered(z, g) && z != best) closeCovered(z, g) = 1;
      if (best != 0) ++freeEnds(m, g);
    }
  }
}

// The two contours run together all along: their zone entries go, and the
// first contour is dropped or contained in the second.
void Shared::runTogether() {
  for (int i = 1; i <= n(); ++i)
    for (int g = 1; g <= 2; ++g) {
      const int ke = openEntry(i, g), kc = closeEntry(i, g);
      cr().cross_kind(ke, g) = 0;
      cr().cross_kind(kc, g) = 0;
      if (ke + 1 <= cr().cross_count && cr().cross_kind(ke + 1, g) == 1) cr().cross_kind(ke + 1, g) = 5;
    }
  BoolTrace& t = tr();
  t.contour_state(c_[1]) = t.contour_state(c_[2]) = -2;
  const BoolEngine& e = E();
  if (e.nest.contour_sign(c_[1]) * e.seg.keep(1) * e.seg.keep(2) * e.nest.contour_sign(c_[2]) == 1) {
    t.contour_state(c_[1]) = -1;
    E().contour_container()(c_[1]) = c_[2];
  }
}

// End labels near vertices, cancelling and renaming.
void Shared::renameEnds() {
  for (int z = 1; z <= n(); ++z) {
    if (classSize(cls(z)) < 2) continue;
    for (int g = 1; g <= 2; ++g) {
      if (!openCovered(z, g)) relabelEnd(z, g, true);
      if (!closeCovered(z, g)) relabelEnd(z, g, false);
    }
  }
  for (int z = 1; z <= n(); ++z) {
    if (classSize(cls(z)) < 2) continue;
    for (int g = 1; g <= 2; ++g) {
      const int ke = openEntry(z, g), kc = closeEntry(z, g);
      if (ke + 1 <= cr().cross_count && cr().cross_kind(ke + 1, g) == 1) cr().cross_kind(ke + 1, g) = 5;
      if (openCovered(z, g)) cr().cross_kind(ke, g) = 0;
      if (closeCovered(z, g)) cr().cross_kind(kc, g) = 0;
    }
  }
  for (int z = 1; z <= n(); ++z) {
    if (classSize(cls(z)) < 2) continue;
    const int name = id(cls(z));
    for (int g = 1; g <= 2; ++g) {
      const int op = openPos(z, g), cp = closePos(z, g);
      const int ke = entryAt(op, g), kc = entryAt(cp, g);
      if (!openCovered(z, g)) {
        cr().cross_kind(ke, g) = kContactZoneStart;
        cr().cross_id(ke, g) = name;
        cr().event_position(name, 1, g) = op;
      }
      if (!closeCovered(z, g)) {
        cr().cross_kind(kc, g) = kContactZoneEnd;
        cr().cross_id(kc, g) = name;
        cr().event_position(name, 2, g) = cp;
      }
    }
  }
}

}  // namespace
}  // namespace booltrace

void boolshared_(const int& c1, const int& c2, int& status) {
  status = booltrace::Shared(c1, c2).run();
}

namespace booltrace {
namespace {

// The crossings of group g in order along its contours: each contour's
// first and last place, each event's places. 1 for an event number out of
// range.
int orderGroup(BoolEngine& e, int g) {
  BoolCrossings& cr = e.cross;
  BoolTrace& tr = e.trace;
  boolorder_(g);
  int c = cr.cross_contour(cr.cross_order(1, g), g);
  tr.contour_first_pos(c) = 1;
  for (int pos = 2; pos <= cr.cross_count; ++pos) {
    const int c2 = cr.cross_contour(cr.cross_order(pos, g), g);
    if (c2 != c) {
      tr.contour_last_pos(c) = pos - 1;
      c = c2;
      tr.contour_first_pos(c) = pos;
    }
  }
  tr.contour_last_pos(c) = cr.cross_count;
  for (int pos = 1; pos <= cr.cross_count; ++pos) {
    const int k = cr.cross_order(pos, g);
    const int a = closing(cr.cross_kind(k, g)) ? 2 : 1;
    const int id = cr.cross_id(k, g);
    if (id < 1 || id > kBoolMaxEvents) return 1;
    cr.event_position(id, a, g) = pos;
  }
  return 0;
}

// The shared runs of each first-group contour with every contour it
// meets. 1 when one fails.
int sharedRuns(BoolEngine& e) {
  const BoolCrossings& cr = e.cross;
  const BoolTrace& tr = e.trace;
  for (int c = 1; c <= e.seg.group_last(1); ++c) {
    if (tr.contour_first_pos(c) <= 0) continue;
    std::array<int, kBoolMaxContours> met{};
    int nmet = 0;
    for (int pos = tr.contour_first_pos(c); pos <= tr.contour_last_pos(c); ++pos) {
      const int d = cr.cross_contour(cr.cross_order(pos, 1), 2);
      if (std::find(met.begin(), met.begin() + nmet, d) == met.begin() + nmet && nmet < kBoolMaxContours)
        met[size_t(nmet++)] = d;
    }
    for (int i = 0; i < nmet; ++i) {
      int status = 0;
      boolshared_(c, met[size_t(i)], status);
      if (status != 0) return 1;
    }
  }
  return 0;
}

// A point where a contour of one group passes twice, to split it at.
struct PinchPoint {
  int contour = 0;
  float x = 0, y = 0;
};

// The stretch of a contour to put in order: places from..to, the contour
// of the other group whose zone opened earlier, and that zone's id;
// oneContour where the later zone belongs to that contour too.
struct ZoneStretch {
  int from = 0, to = 0, earlier = 0, earlierId = 0;
  bool oneContour = false;
};

// Zones that overlap without nesting. Where two contours of the other
// group meet at a point that lies on contour c of group g, or one contour
// of the other group touches itself there (a union's result pinched at a
// point), the zone of each stretch along c reaches the tolerance past that
// point, so along c the second zone opens before the first closes. The
// interval walk and the trace need zones that follow one another or nest:
// the entries of such a stretch are put in order zone by zone, the earlier
// zone's first. Stretches longer than the zones' overlap at a point are
// left as they are. Zones that wrap past the contour's start are open at
// its first place: a stretch that runs over the start, or whose earlier zone
// opened before it, cannot be put in order within the contour's places. It
// is left as it is; where one contour of the other group comes back to the
// point (pinched there), the first such point is kept in `pinch`, for the
// pass to split that contour there should the trace fail.
class ZoneSequencer {
 public:
  ZoneSequencer(BoolEngine& e, int g) : cr_(e.cross), tr_(e.trace), st_(e.seg), g_(g), o_(3 - g) {}
  void run(PinchPoint& pinch);

 private:
  bool inZone(int k, int id);
  bool wraps(int pos, int f) const;
  ZoneStretch findStretch(int f, int l, PinchPoint& pinch);
  void closeEarlier(const std::vector<int>& open, int pos, int k, int id, ZoneStretch& s, PinchPoint& pinch);
  void putInOrder(const ZoneStretch& s);

  BoolCrossings& cr_;
  const BoolTrace& tr_;
  const BoolSegmentStore& st_;
  const int g_, o_;
  // The place of each entry in the other group's order, filled when first
  // asked.
  std::vector<int> otherPlace_;
};

// Whether entry k lies within the places of zone id along the other
// group's contour: the two zones of one contour of the other group lie
// apart along that contour, each entry of the stretch within the places of
// its own zone there.
bool ZoneSequencer::inZone(int k, int id) {
  if (otherPlace_.empty()) {
    otherPlace_.assign(size_t(cr_.cross_count) + 1, 0);
    for (int pos = 1; pos <= cr_.cross_count; ++pos) {
      const int j = entryAt(pos, o_);
      if (j >= 1 && j <= cr_.cross_count) otherPlace_[size_t(j)] = pos;
    }
  }
  if (id < 1 || id > kBoolMaxEvents || k < 1 || k > cr_.cross_count) return false;
  const int p = otherPlace_[size_t(k)], a = cr_.event_position(id, 1, o_), b = cr_.event_position(id, 2, o_);
  return a <= b ? a <= p && p <= b : p >= a || p <= b;
}

// An opening whose zone closes at an earlier place of the contour starting
// at place f.
bool ZoneSequencer::wraps(int pos, int f) const {
  const int id = cr_.cross_id(entryAt(pos, g_), g_);
  if (id < 1 || id > kBoolMaxEvents) return false;
  const int cp = cr_.event_position(id, 2, g_);
  return cp >= f && cp < pos;
}

// Entry k at place pos closes zone id while a later zone is still open
// (the zones open at places `open`): where the two zones meet at a point
// (their entries within half a unit) and, on one contour of the other
// group, lie apart along it, the stretch from the later zone's opening to
// pos; or, where the earlier zone opened before the contour's first place
// and the other group's contour comes back to the point, the pinch.
void ZoneSequencer::closeEarlier(const std::vector<int>& open, int pos, int k, int id, ZoneStretch& s,
                                 PinchPoint& pinch) {
  for (size_t i = open.size() - 1; i-- > 0;) {
    const int ko = entryAt(open[i], g_);
    if (cr_.cross_id(ko, g_) != id) continue;
    const int next = entryAt(open[i + 1], g_);
    s.earlier = cr_.cross_contour(ko, o_);
    s.earlierId = id;
    // The same contour of the other group: only where the two zones lie
    // apart along it (it comes back to the point).
    s.oneContour = cr_.cross_contour(next, o_) == s.earlier;
    if ((!s.oneContour || !inZone(next, id)) &&
        std::hypot(cr_.cross_x(k, g_) - cr_.cross_x(next, g_), cr_.cross_y(k, g_) - cr_.cross_y(next, g_)) <= 0.5f) {
      // The earlier zone open at the start: the stretch opened before the
      // contour's first place.
      if (open[i] <= pos)
        s.from = open[i + 1], s.to = pos;
      else if (s.oneContour && pinch.contour == 0)
        pinch = {s.earlier, cr_.cross_x(k, g_), cr_.cross_y(k, g_)};
    }
    return;
  }
}

// The first stretch of the contour at places f..l to put in order (from 0
// when there is none).
ZoneStretch ZoneSequencer::findStretch(int f, int l, PinchPoint& pinch) {
  // Places of the zones open so far, first those open at the start.
  std::vector<int> open;
  for (int pos = f; pos <= l; ++pos)
    if (opening(cr_.cross_kind(entryAt(pos, g_), g_)) && wraps(pos, f)) open.push_back(pos);
  ZoneStretch s;
  for (int pos = f; pos <= l && s.from == 0; ++pos) {
    const int k = entryAt(pos, g_), kind = cr_.cross_kind(k, g_);
    if (opening(kind)) open.push_back(pos);
    if (!closing(kind) || open.empty()) continue;
    const int id = cr_.cross_id(k, g_);
    if (cr_.cross_id(entryAt(open.back(), g_), g_) == id) {
      open.pop_back();
      continue;
    }
    closeEarlier(open, pos, k, id, s, pinch);
  }
  return s;
}

// The stretch's entries, the earlier zone's first, each with its old
// place; the event places follow the entries.
void ZoneSequencer::putInOrder(const ZoneStretch& s) {
  auto earlierZone = [&](int k) {
    return cr_.cross_contour(k, o_) == s.earlier && (!s.oneContour || inZone(k, s.earlierId));
  };
  std::vector<std::array<int, 2>> moved;  // entry, old place
  for (int pass = 0; pass < 2; ++pass)
    for (int pos = s.from; pos <= s.to; ++pos) {
      const int k = entryAt(pos, g_);
      if (earlierZone(k) == (pass == 0)) moved.push_back({k, pos});
    }
  for (size_t i = 0; i < moved.size(); ++i) {
    const int k = moved[i][0], id = cr_.cross_id(k, g_), now = s.from + int(i);
    cr_.cross_order(now, g_) = k;
    if (id < 1 || id > kBoolMaxEvents) continue;
    // Negative until all have moved, so that no place is taken twice.
    for (int a = 1; a <= 2; ++a)
      if (cr_.event_position(id, a, g_) == moved[i][1]) cr_.event_position(id, a, g_) = -now;
  }
  for (const auto& m : moved) {
    const int id = cr_.cross_id(m[0], g_);
    if (id < 1 || id > kBoolMaxEvents) continue;
    for (int a = 1; a <= 2; ++a)
      if (cr_.event_position(id, a, g_) < 0) cr_.event_position(id, a, g_) = -cr_.event_position(id, a, g_);
  }
}

void ZoneSequencer::run(PinchPoint& pinch) {
  const int firstContour = g_ == 1 ? 1 : st_.group_last(1) + 1;
  for (int c = firstContour; c <= st_.group_last(g_); ++c) {
    const int f = tr_.contour_first_pos(c), l = tr_.contour_last_pos(c);
    if (f <= 0) continue;
    // Each pass mends one stretch; a contour has fewer than it has entries.
    for (int guard = f; guard <= l; ++guard) {
      const ZoneStretch s = findStretch(f, l, pinch);
      if (s.from == 0) break;
      putInOrder(s);
    }
  }
}

void sequenceOverlappingZones(BoolEngine& e, int g, PinchPoint& pinch) { ZoneSequencer(e, g).run(pinch); }

}  // namespace
}  // namespace booltrace

void booltrace_(int& status) {
  using namespace booltrace;
  BoolEngine& e = E();
  BoolCrossings& cr = e.cross;
  BoolTrace& tr = e.trace;
  status = 0;
  const int s = std::clamp(e.seg.mode + 1, 1, 4);
  static const int keeps[5][2] = {{0, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  e.seg.keep(1) = keeps[s][0];
  e.seg.keep(2) = keeps[s][1];
  for (int c = 1; c <= kBoolMaxContours; ++c) {
    tr.contour_first_pos(c) = tr.contour_last_pos(c) = tr.contour_state(c) = 0;
    e.contour_container()(c) = 0;
  }
  e.result.traced_count = 0;
  tr.split_contour = 0;
  if (cr.cross_count > 0) {
    for (int g = 1; g <= 2; ++g)
      if (orderGroup(e, g)) return void(status = 1);
    if (sharedRuns(e)) return void(status = 1);
    PinchPoint pinch;
    for (int g = 1; g <= 2; ++g) sequenceOverlappingZones(e, g, pinch);
    // Where the trace fails, the pass splits the contour pinched at a
    // stretch left out of order, and runs again.
    auto failed = [&]() {
      if (pinch.contour != 0)
        tr.split_contour = pinch.contour, tr.split_x = pinch.x, tr.split_y = pinch.y;
      status = 1;
    };
    boolintervals_(status);
    if (status != 0) return failed();
    boolclassify_();
    boolresolve_(status);
    if (status != 0) return failed();
    boolcontactflags_();
    boolcontactsides_();
    boolcontactchoice_();
    booltracekinds_();
    booltracecontours_(status);
    if (status != 0) return failed();
  }
  e.result.result_count = e.result.traced_count;
  boolwholecontours_(status);
  if (status != 0) status = 1;
}
