// The result of a boolean pass written as an IK outline: whole contours
// point for point, traced contours piece by piece with their junctions and
// the points that keep the curve through them on the pieces; redundant
// corners removed; the group loader and the pass driver.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "outline/boolean/boolpass.h"
#include "outline/boolean/boolsegments.h"
#include "outline/boolean/booltrace.h"
#include "outline/contours.h"
#include "outline/kxb.h"

namespace boolassemble {
namespace {

// The first point after point `from` (points from 1) that starts a
// contour, n + 1 where none of the points up to n does; eight labels at a
// time.
inline int startAfter(const int16_t* labels, int from, int n) {
  int p = from + 1;
#if defined(__SSE2__)
  const __m128i start = _mm_set1_epi16(KXB_START);
  for (; p + 7 <= n; p += 8) {
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(labels + p - 1));
    if (const int m = _mm_movemask_epi8(_mm_cmpeq_epi16(eight, start))) return p + (__builtin_ctz(unsigned(m)) >> 1);
  }
#endif
  while (p <= n && labels[p - 1] != KXB_START) ++p;
  return p;
}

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
float sq(float x0, float y0, float x1, float y1) { return (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0); }

constexpr float kStandIn = 625;     // a junction within 25 units stands in for an outline point
constexpr float kShortArc = 2500;   // an arc piece shorter than 50 gets no added point
constexpr float kGuide = 10000;     // a stretch of 100 or more gets a guide point
constexpr float kLongArc = 40000;   // an arc piece longer than 200 gets two added points
constexpr float kArcStep = 50;      // added points lie 50 (as a chord) from the piece's ends

// The writer of one result outline.
class Writer {
 public:
  Writer(int capacity, int& n, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y)
      : capacity_(capacity), n_(n), label_(label), x_(x), y_(y), labels_(label.data()), xs_(x.data()),
        ys_(y.data()), room_(std::min({int64_t(capacity), int64_t(label.size()), int64_t(x.size()), int64_t(y.size())})) {}
  bool failed() const { return status_ != 0; }
  // A point that counts as the last one written.
  void point(int lab, float fx, float fy) { emit(lab, fx, fy, true); }
  // A junction or a piece's first outline point: left out when it rounds to
  // the last point written.
  void junction(int lab, float fx, float fy) {
    if (n_ > 0 && haveLast_ && ik_round(fx) == lastX_ && ik_round(fy) == lastY_) return;
    emit(lab, fx, fy, true);
  }
  // Added points on arcs and guide points.
  void added(float fx, float fy) { emit(KXB_CONTROL, fx, fy, false); }
  void startContour() { haveLast_ = false; }

 private:
  // The point written as emitpoint_ writes it (a status 1 where the
  // capacity or the label array has no room), straight into the arrays'
  // storage once their room is checked: a pass writes thousands of points.
  void emit(int lab, float fx, float fy, bool counts) {
    if (status_ != 0) return;
    const int64_t at = int64_t(n_) + 1;
    // Past the room of every array: checked one by one.
    if (at > room_) {
      if (at > capacity_ || at > label_.size()) return void(status_ = 1);
      if (at > x_.size()) ik_index_fault(at, x_.size());
      if (at > y_.size()) ik_index_fault(at, y_.size());
    }
    n_ = int(at);
    labels_[at - 1] = int16_t(lab);
    const float ix = float(ik_round(fx)), iy = float(ik_round(fy));
    xs_[at - 1] = ix;
    ys_[at - 1] = iy;
    if (counts) lastX_ = ix, lastY_ = iy, haveLast_ = true;
  }
  int capacity_;
  int& n_;
  IkArray<int16_t> label_;
  IkArray<float> x_, y_;
  int16_t* labels_;
  float *xs_, *ys_;
  int64_t room_;  // the points all the arrays and the capacity have room for
  int status_ = 0;
  float lastX_ = 0, lastY_ = 0;
  bool haveLast_ = false;
};

// The points added on the arc of segment s (radius r in the walking
// direction) from A to B.
void arcPoints(Writer& w, int s, float r, float ax, float ay, float bx, float by) {
  const BoolSegmentStore& st = E().seg;
  if (!bool_is_arc(st.kind(s))) return;
  const float d = sq(ax, ay, bx, by);
  if (d < kShortArc) return;
  const float cx = st.centre_x(s), cy = st.centre_y(s);
  if (d > kLongArc) {
    float px, py, qx, qy;
    arcstep_(ax, ay, r, cx, cy, kArcStep, px, py);
    arcstep_(bx, by, -r, cx, cy, kArcStep, qx, qy);
    w.added(px, py);
    w.added(qx, qy);
    return;
  }
  float mx, my;
  segmentmidpoint_(ax, ay, bx, by, r, st.kind(s), mx, my);
  w.added(mx, my);
}

// A piece of group g from entry ka (at position pos) to entry kb, walked in
// phases: whether and how it is written, the outline points it passes,
// short pieces, the start at V1, the points between, the end at VL.
class PieceWalk {
 public:
  PieceWalk(Writer& w, int g, int ka, int kb)
      : w_(w), e_(E()), st_(e_.seg), cr_(e_.cross), g_(g), ka_(ka), kb_(kb),
        s1_(cr_.cross_segment(ka, g)), s2_(cr_.cross_segment(kb, g)), c_(cr_.cross_contour(ka, g)),
        dir_(cr_.cross_kind(ka, g) < 0 ? -1 : 1), ax_(cr_.cross_x(ka, g)), ay_(cr_.cross_y(ka, g)),
        bx_(cr_.cross_x(kb, g)), by_(cr_.cross_y(kb, g)) {}

  void run(int pos) {
    if (!worthWriting(pos)) return;
    collectWalk();
    if (!onceMore_ && lab(V1_) != KXB_ANCHOR && shortPiece()) return;
    const bool v1Written = writeStart();
    // The points between.
    for (size_t i = 1; i + 1 < walk_.size(); ++i)
      if (lab(walk_[i]) != 0) w_.point(lab(walk_[i]), st_.x(walk_[i]), st_.y(walk_[i]));
    if (walk_.size() == 1 && v1Written) return;
    writeEnd();
  }

 private:
  int lab(int v) const { return st_.label(v); }
  bool line(int s) const { return !bool_is_arc(st_.kind(s)); }
  float rdir(int s) const { return st_.radius(s) * float(dir_); }
  int next(int v) const { return v == last_ ? first_ : v + 1; }
  int previous(int v) const { return v == first_ ? last_ : v - 1; }
  int step(int v) const { return dir_ > 0 ? next(v) : previous(v); }
  int back(int v) const { return dir_ > 0 ? previous(v) : next(v); }
  // The segment joining v and the next point in walking order.
  int segAfter(int v) const { return dir_ > 0 ? v : previous(v); }
  bool is1315(int v) const { return lab(v) == KXB_ANCHOR || lab(v) == KXB_SOFT; }
  float sqTo(int a, int b) const { return sq(st_.x(a), st_.y(a), st_.x(b), st_.y(b)); }

  // False when nothing (or only the arc points of a piece within one
  // segment) is written; sets onceMore_ for a piece that goes round.
  bool worthWriting(int pos) {
    if (s1_ == s2_) {
      int how;  // 0 within, 1 empty, 2 around
      if (e_.trace.nested_count(g_) < 1) {
        const int ab = std::abs(cr_.cross_kind(kb_, g_)) > 32 ? 2 : 1;
        const int pb = cr_.event_position(cr_.cross_id(kb_, g_), ab, g_);
        how = (pb - pos) * dir_ >= 0 ? 0 : 2;
      } else {
        assemblepiececheck_(ka_, kb_, g_, 0, how);
      }
      if (how == 1) return false;
      if (how == 0) {
        if (!line(s1_)) arcPoints(w_, s1_, rdir(s1_), ax_, ay_, bx_, by_);
        return false;
      }
    } else if (e_.trace.nested_count(g_) > 0) {
      int r;
      assemblepiececheck_(ka_, kb_, g_, 1, r);
      if (r == 1) return false;
      onceMore_ = r == 2;
    }
    return true;
  }

  // The outline points the piece passes, V1 .. VL in walking order.
  void collectWalk() {
    first_ = st_.first_segment(c_), last_ = st_.last_segment(c_);
    V1_ = dir_ > 0 ? successorOf(s1_, c_) : s1_;
    VL_ = dir_ > 0 ? s2_ : successorOf(s2_, c_);
    walk_.assign(1, V1_);
    const int span = st_.last_segment(c_) - st_.first_segment(c_) + 1;
    if (V1_ != VL_ || onceMore_) {
      bool passed = false;
      for (int v = step(V1_), guard = 0; guard <= 2 * span + 2; v = step(v), ++guard) {
        walk_.push_back(v);
        if (v == VL_) {
          if (!onceMore_ || passed) break;
          passed = true;
        }
      }
    }
    V2_ = walk_.size() > 1 ? walk_[1] : step(V1_), V3_ = step(V2_);
    VLm1_ = back(VL_), VLm2_ = back(VLm1_);
    d1_ = sq(ax_, ay_, st_.x(V1_), st_.y(V1_)), dL_ = sq(bx_, by_, st_.x(VL_), st_.y(VL_));
  }

  // Short pieces: true when the piece was written whole.
  bool shortPiece() {
    if (walk_.size() == 2 && d1_ < kStandIn && dL_ < kStandIn && lab(VL_) != KXB_ANCHOR &&
        !(lab(V1_) == KXB_SOFT && lab(VL_) == KXB_SOFT)) {
      const int s = segAfter(V1_);
      if (line(s)) {
        w_.junction(KXB_ANCHOR, st_.x(V1_), st_.y(V1_));
        w_.point(KXB_ANCHOR, st_.x(VL_), st_.y(VL_));
      } else {
        arcPoints(w_, s, rdir(s), st_.x(V1_), st_.y(V1_), st_.x(VL_), st_.y(VL_));
      }
      return true;
    }
    if (walk_.size() == 1 && (d1_ < kStandIn || dL_ < kStandIn)) {
      const bool bNear = dL_ < kStandIn;
      const int s = bNear ? s1_ : s2_;
      const float px = bNear ? ax_ : st_.x(V1_), py = bNear ? ay_ : st_.y(V1_);
      const float qx = bNear ? st_.x(V1_) : bx_, qy = bNear ? st_.y(V1_) : by_;
      if (sq(px, py, qx, qy) < kShortArc || line(s))
        w_.junction(KXB_ANCHOR, st_.x(V1_), st_.y(V1_));
      else
        arcPoints(w_, s, rdir(s), px, py, qx, qy);
      return true;
    }
    return false;
  }

  // The start of the walk at V1: true when V1 itself was written.
  bool writeStart() {
    const int V1 = V1_, V2 = V2_, s1 = s1_;
    const float d1 = d1_;
    auto junctionV1 = [&](int label) {
      w_.junction(label, st_.x(V1), st_.y(V1));
      return true;
    };
    if (lab(V1) == KXB_ANCHOR && line(s1)) return junctionV1(KXB_ANCHOR);
    if (d1 >= kGuide) {
      if (lab(V1) == KXB_SOFT && line(s1) && is1315(V2)) {
        st_.label(V1) = KXB_ANCHOR;
        return junctionV1(KXB_ANCHOR);
      }
      float gx, gy;
      if (!line(s1)) {
        arcstep_(ax_, ay_, rdir(s1), st_.centre_x(s1), st_.centre_y(s1), kArcStep, gx, gy);
      } else {
        gx = (ax_ + st_.x(V1)) / 2, gy = (ay_ + st_.y(V1)) / 2;
      }
      w_.added(gx, gy);
      return lab(V1) != 0 && junctionV1(lab(V1));
    }
    if (lab(V1) == KXB_ANCHOR) return junctionV1(KXB_ANCHOR);
    if (lab(V1) == KXB_SOFT && (!line(s1) || d1 >= kStandIn)) {
      if (is1315(V2)) st_.label(V1) = KXB_ANCHOR;
      return junctionV1(lab(V1));
    }
    if (d1 >= kStandIn) {
      if (lab(V1) == 0 && sqTo(V1, V2) >= kStandIn) st_.label(V1) = KXB_CONTROL;
      return lab(V1) != 0 && junctionV1(lab(V1));
    }
    // A stands in for V1.
    if (sqTo(V1, V2) > kGuide) {
      const int s1p = segAfter(V1);
      float gx, gy;
      if (line(s1p)) {
        gx = (st_.x(V1) + st_.x(V2)) / 2, gy = (st_.y(V1) + st_.y(V2)) / 2;
      } else {
        arcstep_(st_.x(V1), st_.y(V1), rdir(s1p), st_.centre_x(s1p), st_.centre_y(s1p), kArcStep, gx, gy);
      }
      w_.added(gx, gy);
    } else if (lab(V2) == 0 && sqTo(V2, V3_) >= kStandIn) {
      st_.label(V2) = KXB_CONTROL;
    }
    return false;
  }

  // The end of the walk at VL.
  void writeEnd() {
    const int VL = VL_, VLm1 = VLm1_, s2 = s2_;
    const float dL = dL_;
    const int s2p = segAfter(VLm1);
    if (lab(VL) == KXB_ANCHOR && line(s2)) {
      w_.point(KXB_ANCHOR, st_.x(VL), st_.y(VL));
    } else if (dL >= kGuide) {
      if (lab(VL) == KXB_SOFT && line(s2) && is1315(VLm1)) {
        st_.label(VL) = KXB_ANCHOR;
        w_.point(KXB_ANCHOR, st_.x(VL), st_.y(VL));
      } else {
        if (lab(VL) != 0) w_.point(lab(VL), st_.x(VL), st_.y(VL));
        float gx, gy;
        if (!line(s2)) {
          arcstep_(bx_, by_, -rdir(s2), st_.centre_x(s2), st_.centre_y(s2), kArcStep, gx, gy);
        } else {
          gx = (st_.x(VL) + bx_) / 2, gy = (st_.y(VL) + by_) / 2;
        }
        w_.added(gx, gy);
      }
    } else if (lab(VL) == KXB_ANCHOR) {
      w_.point(KXB_ANCHOR, st_.x(VL), st_.y(VL));
    } else if (lab(VL) == KXB_SOFT && (!line(s2) || dL >= kStandIn)) {
      if (is1315(VLm1)) st_.label(VL) = KXB_ANCHOR;
      w_.point(lab(VL), st_.x(VL), st_.y(VL));
    } else if (dL >= kStandIn) {
      if (lab(VL) == 0 && sqTo(VL, VLm1) >= kStandIn) st_.label(VL) = KXB_CONTROL;
      if (lab(VL) != 0) w_.point(lab(VL), st_.x(VL), st_.y(VL));
    } else if (sqTo(VL, VLm1) > kGuide) {
      float gx, gy;
      if (line(s2p)) {
        gx = (st_.x(VL) + st_.x(VLm1)) / 2, gy = (st_.y(VL) + st_.y(VLm1)) / 2;
      } else {
        arcstep_(st_.x(VL), st_.y(VL), -rdir(s2p), st_.centre_x(s2p), st_.centre_y(s2p), kArcStep, gx, gy);
      }
      w_.added(gx, gy);
    } else if (lab(VLm1) == 0 && sqTo(VLm1, VLm2_) >= kStandIn) {
      w_.point(KXB_CONTROL, st_.x(VLm1), st_.y(VLm1));
    }
  }

  Writer& w_;
  BoolEngine& e_;
  BoolSegmentStore& st_;
  const BoolCrossings& cr_;
  const int g_, ka_, kb_, s1_, s2_, c_, dir_;
  const float ax_, ay_, bx_, by_;
  int first_ = 0, last_ = 0;  // contour c_'s first and last segments, from collectWalk on
  bool onceMore_ = false;
  // The points of the piece: an array kept from piece to piece (a pass
  // writes thousands of pieces, one at a time).
  std::vector<int>& walk_ = walkScratch();
  static std::vector<int>& walkScratch() {
    static std::vector<int> points;
    return points;
  }
  int V1_ = 0, V2_ = 0, V3_ = 0, VL_ = 0, VLm1_ = 0, VLm2_ = 0;
  float d1_ = 0, dL_ = 0;
};

// A piece of group g from entry ka (at position pos) to entry kb.
void writePiece(Writer& w, int g, int ka, int pos, int kb) { PieceWalk(w, g, ka, kb).run(pos); }

}  // namespace
}  // namespace boolassemble

void emitpoint_(const int& capacity, int& n, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y,
                const int& point_label, const float& fx, const float& fy, float& ix, float& iy, int& status) {
  if (n + 1 > capacity || n + 1 > label.size()) {
    status = 1;
    return;
  }
  ++n;
  label[n] = int16_t(point_label);
  ix = float(ik_round(fx));
  iy = float(ik_round(fy));
  x[n] = ix;
  y[n] = iy;
}

void arcstep_(const float& x1, const float& y1, const float& radius, const float& cx, const float& cy,
              const float& d, float& ox, float& oy) {
  const float R = std::fabs(radius);
  float vx = x1 - cx, vy = y1 - cy;
  if (R > 0) {
    const float s = d / (2 * R), c = 1 - 2 * s * s, sin2 = 4 * (s * s - s * s * s * s);
    if (sin2 >= 1.0e-36f) {
      const float sn = std::sqrt(sin2) * (radius < 0 ? -1.0f : 1.0f);
      const float rx = vx * c - vy * sn, ry = vx * sn + vy * c;
      vx = rx, vy = ry;
    }
  }
  ox = cx + vx;
  oy = cy + vy;
}

void intervalneighbour_(const int& ida, const int& idb, const int& g, int& result) {
  const BoolTrace& tr = bool_engine().trace;
  result = 0;
  int j = 0;
  for (int i = 1; i <= tr.interval_count; ++i)
    if (tr.interval_id(i, g) == -ida) {
      j = i;
      break;
    }
  if (j == 0) return;
  if (tr.interval_top_open(j, g) == 0) {
    if (j > 1 && tr.interval_id(j - 1, g) == -idb) result = 2;
    return;
  }
  if (j + 1 <= tr.interval_count && tr.interval_id(j + 1, g) == -idb && tr.interval_top_open(j + 1, g) == 0) result = 1;
}

namespace boolassemble {
namespace {

// Zone id's opening and closing places and segments; whether it wraps past
// the contour's start.
bool zoneEnds(int g, int id, int& op, int& cp, int& os, int& cs) {
  const BoolCrossings& cr = E().cross;
  op = cr.event_position(id, 1, g);
  cp = cr.event_position(id, 2, g);
  const int eo = entryAt(op, g), ec = entryAt(cp, g);
  os = cr.cross_segment(eo, g);
  cs = cr.cross_segment(ec, g);
  return cs < os || (cs == os && cr.cross_t(ec, g) <= cr.cross_t(eo, g) - 0.05f);
}

// The order of zones idA and idB along the contour (at their ends aa and
// ab) against their order in the crossing order, counting zones that wrap
// past the contour's start: 0 when they agree, else 1 or 2 by the
// direction.
int zoneOrderCheck(int g, int idA, int idB, int aa, int ab, int sgn) {
  int op[2], cp[2], os[2], cs[2];
  bool wraps[2];
  const int ids[2] = {idA, idB};
  for (int z = 0; z < 2; ++z) wraps[z] = zoneEnds(g, ids[z], op[z], cp[z], os[z], cs[z]);
  if (wraps[0] && wraps[1]) {
    const int m = std::max(os[0], os[1]);
    cs[0] += m, cs[1] += m;
    const int first = cp[0] <= cp[1] ? 0 : 1, other = 1 - first;
    op[first] += cp[other];
    cp[first] += cp[other];
  } else {
    const int wz = wraps[1] ? 1 : 0, oz = 1 - wz;
    int r;
    intervalneighbour_(ids[wz], ids[oz], g, r);
    if (r == 0) return 0;
    if (wraps[wz]) {
      if (r == 1) {
        os[oz] += os[wz], cs[oz] += os[wz], cs[wz] += os[wz];
        const int maxOp = std::max(op[0], op[1]);
        for (int* p : {&op[0], &op[1], &cp[0], &cp[1]})
          if (*p < maxOp) *p += maxOp;
      } else {
        cs[wz] += cs[oz];
        const int later = op[0] >= op[1] ? 0 : 1;
        cp[later] += op[later];
      }
    }
  }
  const int segA = aa == 1 ? os[0] : cs[0], segB = ab == 1 ? os[1] : cs[1];
  const int posA = aa == 1 ? op[0] : cp[0], posB = ab == 1 ? op[1] : cp[1];
  const int ds = segB - segA, dp = posB - posA;
  if (ds * dp < 1) {
    if (sgn * dp > 0) return 1;
    if (sgn * dp < 0) return 2;
  }
  return 0;
}

}  // namespace
}  // namespace boolassemble

void assemblepiececheck_(const int& ka, const int& kb, const int& g, const int& within, int& result) {
  using namespace boolassemble;
  const BoolCrossings& cr = E().cross;
  result = 0;
  int sgn = 1, ta = cr.cross_kind(ka, g);
  if (ta < 1) ta = -ta, sgn = -1;
  const int aa = ta <= 32 ? 1 : 2;
  const int tb = std::abs(cr.cross_kind(kb, g)), ab = tb <= 32 ? 1 : 2;
  const int idA = cr.cross_id(ka, g), idB = cr.cross_id(kb, g);
  const float dt = (cr.cross_t(kb, g) - cr.cross_t(ka, g)) * float(sgn);
  if (within == 0) {
    const int ida = idA - (ta == 30 ? 1 : 0), idb = idB - (tb == 30 ? 1 : 0);
    bool zoneOrder = false;
    if (ida != idb) {
      int r;
      intervalneighbour_(ida, idb, g, r);
      if (r == 0) {
        result = dt < 0 ? 2 : 0;
        return;
      }
      zoneOrder = ta != 30 && tb != 30;
    }
    if (!zoneOrder) {
      const int pa = cr.event_position(idA, aa, g), pb = cr.event_position(idB, ab, g);
      if ((pb - pa) * sgn < 1)
        result = 2;
      else if (dt < 0)
        result = 1;
      return;
    }
  } else if (ta == 30 || tb == 30) {
    return;
  }
  if (idA == idB) return;
  result = zoneOrderCheck(g, idA, idB, aa, ab, sgn);
}

void boolassemble_(const int& capacity, int& n, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y,
                   int& status) {
  using namespace boolassemble;
  BoolEngine& e = E();
  BoolSegmentStore& st = e.seg;
  const BoolCrossings& cr = e.cross;
  const BoolResult& res = e.result;
  status = 0;
  n = 0;
  Writer w(capacity, n, label, x, y);
  for (int r = 1; r <= res.result_count && !w.failed(); ++r) {
    const int i = e.result_order()(r);
    w.startContour();
    if (i > res.traced_count) {
      const int c = res.result_end(i);
      const int first = st.first_segment(c);
      const int kept = st.label(first);
      st.label(first) = KXB_START;
      const int last = st.last_segment(c);
      // Through the arrays' storage once both ends are checked.
      if (last >= first) (void)st.label(last), (void)st.x(last), (void)st.y(last);
      const int* labels = st.label.v.data();
      const float *xs = st.x.v.data(), *ys = st.y.v.data();
      for (int k = first; k <= last; ++k)
        if (labels[k - 1] != 0) w.point(labels[k - 1], xs[k - 1], ys[k - 1]);
      w.point(kept, st.x(first), st.y(first));
      continue;
    }
    const int f = i == 1 ? 1 : res.result_end(i - 1) + 1, l = res.result_end(i);
    const int k0 = e.trace.trace_list(f);
    w.point(KXB_START, cr.cross_x(k0, 1), cr.cross_y(k0, 1));
    int g = 1;
    for (int p = f; p <= l && !w.failed(); ++p) {
      const int k = e.trace.trace_list(p);
      const int t = std::abs(cr.cross_kind(k, g));
      const int a = (t == 32 || t == 34) ? 2 : 1;
      const int gOld = g;
      g = 3 - g;
      const int pos = cr.event_position(cr.cross_id(k, gOld), a, g);
      const int ka = entryAt(pos, g);
      if (t != 30) w.junction(KXB_ANCHOR, cr.cross_x(ka, g), cr.cross_y(ka, g));
      const int kb = e.trace.trace_list(p == l ? f : p + 1);
      writePiece(w, g, ka, pos, kb);
      w.junction(KXB_ANCHOR, cr.cross_x(kb, g), cr.cross_y(kb, g));
    }
  }
  if (w.failed()) status = 1;
}

namespace boolassemble {
namespace {
// Element i (from 1) of an array whose room was checked before.
template <class T>
struct Unchecked {
  T* p;
  T& operator[](int64_t i) const { return p[i - 1]; }
};
}  // namespace
}  // namespace boolassemble

void removecollinear_(int& n, IkArray<int16_t> labels, IkArray<float> xs, IkArray<float> ys) {
  // Every index below lies within the points 1..n, checked here once.
  if (n > labels.size() || n > xs.size() || n > ys.size())
    ik_index_fault(n, std::min({labels.size(), xs.size(), ys.size()}));
  const boolassemble::Unchecked<int16_t> label{labels.data()};
  const boolassemble::Unchecked<float> x{xs.data()}, y{ys.data()};
  auto redundant = [&](int p, int q, int r) {
    const float qx = x[q], qy = y[q], rx = x[r], ry = y[r];
    const float dx = qx - rx, dy = qy - ry, d2 = dx * dx + dy * dy;
    if (d2 < 1.0e-6f) return false;
    const float d = std::sqrt(d2), ux = dx / d, uy = dy / d;
    const float px = x[p] - rx, py = y[p] - ry;
    const float perp = px * uy - py * ux, along = px * ux + py * uy;
    return perp >= -0.2f && perp <= 0.2f && along >= 0 && along <= d;
  };
  auto remove = [&](int at) {
    for (int k = at; k < n; ++k) label[k] = label[k + 1], x[k] = x[k + 1], y[k] = y[k + 1];
    --n;
  };
  int i = 1;
  while (i + 1 <= n) {
    const int j = i + 1;
    const int li = label[i], lj = label[j];
    if (li == KXB_CONTROL || !(lj == KXB_ANCHOR || lj == KXB_SOFT)) {
      ++i;
      continue;
    }
    if (li == KXB_ANCHOR || li == KXB_SOFT) {
      if (i - 1 < 1 || label[i - 1] == KXB_CONTROL || !redundant(i, i - 1, j)) {
        ++i;
        continue;
      }
      remove(i);
      continue;
    }
    if (li == KXB_START) {
      const int e = boolassemble::startAfter(labels.data(), j, n) - 1;
      if (!(label[e] == KXB_ANCHOR && e - 1 > j && (label[e - 1] == KXB_ANCHOR || label[e - 1] == KXB_SOFT) && redundant(i, e - 1, j))) {
        ++i;
        continue;
      }
      if (lj == KXB_ANCHOR) {
        remove(i);
        label[i] = KXB_START;
        // The closing point follows the new start (the contour's last point
        // is now one place lower).
        label[e - 1] = KXB_ANCHOR;
        x[e - 1] = x[i];
        y[e - 1] = y[i];
      } else {
        x[i] = x[e - 1];
        y[i] = y[e - 1];
        remove(e);
      }
      continue;
    }
    ++i;
  }
}

void boolloadgroup_(const int& g, const int& n, IkArray<const float> extent, IkArray<int16_t> label,
                    IkArray<float> x, IkArray<float> y, IkArray<float> work1, IkArray<float> work2,
                    IkArray<float> work3, IkArray<float> aux1, IkArray<float> aux2, IkArray<float> aux3,
                    int& status) {
  BoolEngine& e = bool_engine();
  status = 0;
  const int gg = std::clamp(g, 1, 2);
  if (gg == 1) {
    e.seg.segment_count = 0;
    e.seg.contour_count = 0;
    e.seg.group_last(1) = e.seg.group_last(2) = 0;
  }
  for (int k = 1; k <= 4; ++k) e.seg.group_extent(gg, k) = extent.size() >= k + 2 ? extent[k + 2] : 0.0f;
  int segments = e.seg.segment_count, contours = e.seg.contour_count;
  if (n > 0) outlinesegments_(n, label, x, y, work1, work2, work3, aux1, aux2, aux3, 1, segments, contours, status);
  if (status != 0) return void(status = 1);
  e.seg.segment_count = segments;
  e.seg.contour_count = contours;
  e.seg.group_last(gg) = contours;
  if (gg == 1) e.seg.group_last(2) = contours;
}

namespace {

constexpr int kMaxPinchSplits = 8;

// Splits contour c of the segment store into two where it passes twice
// through one outline point within 0.5 of (px, py) (a vertex between the
// two arcs of a biarc does not count): the loop between the two passes
// becomes a contour of its own beside the rest, in the same group, each
// going on as the contour did, so the fill is the same. False when there
// is no such pair of vertices or no room for another contour.
bool splitAtPinch(int c, float px, float py) {
  BoolSegmentStore& st = bool_engine().seg;
  if (c < 1 || c > st.contour_count || st.contour_count >= kBoolMaxContours) return false;
  const int s = st.first_segment(c), last = st.last_segment(c);
  auto apart = [&](int k, float qx, float qy) {
    const float dx = st.x(k) - qx, dy = st.y(k) - qy;
    return dx * dx + dy * dy;
  };
  int i = 0, j = 0;
  for (int a = s; a <= last && j == 0; ++a) {
    if (st.label(a) == 0 || apart(a, px, py) > 0.25f) continue;
    for (int b = a + 2; b <= last; ++b)
      if (st.label(b) != 0 && apart(b, st.x(a), st.y(a)) <= 1e-4f && last - s + 1 - (b - a) >= 2) {
        i = a, j = b;
        break;
      }
  }
  if (j == 0) return false;
  // Rotate the contour to start at i: the loop is then its first j - i
  // segments.
  const int count = last - s + 1;
  const size_t size = size_t(count);
  std::vector<float> x(size), y(size), cx(size), cy(size), r(size);
  std::vector<int> kind(size), label(size);
  for (int n = 0; n < count; ++n) {
    const int k = s + (i - s + n) % count;
    x[size_t(n)] = st.x(k), y[size_t(n)] = st.y(k), cx[size_t(n)] = st.centre_x(k), cy[size_t(n)] = st.centre_y(k);
    r[size_t(n)] = st.radius(k), kind[size_t(n)] = st.kind(k), label[size_t(n)] = st.label(k);
  }
  for (int n = 0; n < count; ++n) {
    const int k = s + n;
    st.x(k) = x[size_t(n)], st.y(k) = y[size_t(n)], st.centre_x(k) = cx[size_t(n)], st.centre_y(k) = cy[size_t(n)];
    st.radius(k) = r[size_t(n)], st.kind(k) = kind[size_t(n)], st.label(k) = label[size_t(n)];
  }
  for (int d = st.contour_count; d >= c; --d) st.contour_end(d + 1) = st.contour_end(d);
  st.contour_end(c) = s + (j - i) - 1;
  ++st.contour_count;
  for (int g = 1; g <= 2; ++g)
    if (st.group_last(g) >= c) ++st.group_last(g);
  return true;
}

// The sign of the sum over points first..last - 1 (from 1) of
// x(k) y(k+1) - x(k+1) y(k), as a sum in double of the products (exact in
// double) works it out: told from the same sum in float, four terms at a
// time, where it stands clear of the rounding of both (a product's error in
// float is at most 2^-24 of it, the difference's adds 2^-24 of the two, a
// sum's of n terms at most n 2^-24 of their sizes; in double 2^-53): 1 or
// -1 (the sum in double is then not 0), 0 where it does not.
using V4 = float __attribute__((vector_size(16)));
using V4i = int __attribute__((vector_size(16)));

int chainAreaSign(const float* px, const float* py, int first, int last) {
  V4 sum{}, size{};
  auto load = [](const float* at) {
    V4 v;
    std::memcpy(&v, at, sizeof v);
    return v;
  };
  auto add = [&](V4 xa, V4 ya, V4 xb, V4 yb) {
    const V4 p = xa * yb, q = xb * ya;
    sum += p - q;
    size += (V4)((V4i)p & 0x7fffffff) + (V4)((V4i)q & 0x7fffffff);
  };
  int k = first;
  for (; k + 3 < last; k += 4) add(load(px + k - 1), load(py + k - 1), load(px + k), load(py + k));
  for (; k < last; ++k) add(V4{px[k - 1]}, V4{py[k - 1]}, V4{px[k]}, V4{py[k]});
  double total = 0, sizes = 0;
  for (int l = 0; l < 4; ++l) total += sum[l], sizes += size[l];
  const double n = last - first;
  const double bound = ((n + 8) * 0x1p-23 + (n + 4) * 0x1p-52) * sizes;
  if (!std::isfinite(total) || !std::isfinite(bound)) return 0;
  const double margin = bound * (1 + 1e-6) + 1e-30;
  return total > margin ? 1 : total < -margin ? -1 : 0;
}

// Outer contours run clockwise and holes counter-clockwise, by their depth
// in the result, whichever group they came from.
void orientResults(BoolEngine& e, int n, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y) {
  // (Through the arrays' storage: each point of the result is read here.)
  if (n > label.size() || n > x.size() || n > y.size()) ik_index_fault(n, std::min({label.size(), x.size(), y.size()}));
  const int16_t* labels = label.data();
  const float *px = x.data(), *py = y.data();
  int r = 0;
  for (int first = 1; first <= n; ++r) {
    const int last = boolassemble::startAfter(labels, first, n) - 1;
    double area = chainAreaSign(px, py, first, last);
    if (area == 0)
      for (int k = first; k < last; ++k) area += double(px[k - 1]) * py[k] - double(px[k]) * py[k - 1];
    const int i = r + 1 <= e.result.result_count ? e.result_order()(r + 1) : 0;
    const int depth = i > 0 ? e.result_depth()(i) : 0;
    const bool wantClockwise = depth % 2 == 0;
    if (area != 0 && (area < 0) != wantClockwise) reverse_range_(first, last, label, x, y);
    first = last + 1;
  }
}

}  // namespace

void boolpass_(const int& capacity, int& n, IkArray<float> extent, IkArray<int16_t> label, IkArray<float> x,
               IkArray<float> y, int& status) {
  BoolEngine& e = bool_engine();
  BoolSegmentStore& st = e.seg;
  status = 0;
  st.group_case = 0;
  if (st.group_last(1) <= 0) st.group_case += 1;
  if (st.group_last(2) <= st.group_last(1)) st.group_case += 2;
  // A contour that the trace finds passing twice through a point where
  // another contour runs along one of its loops, or where its zones along
  // another contour could not be put in order, is split there and the
  // stages run again; a few times at most.
  // With group 2 empty (the closing pass of a hidden-lines run) the boxes
  // are not kept in the memo: no later pass of the run loads these contours.
  const bool keepBoxes = (st.group_case & 2) == 0;
  for (int split = 0;; ++split) {
    boolboxes_(keepBoxes);
    if (st.group_case == 0) contourareas_();
    boolnesting_(status);
    if (status == 0) boolcrossings_(status);
    if (status == 0) booltrace_(status);
    if (status == 0 || split >= kMaxPinchSplits || e.trace.split_contour == 0 ||
        !splitAtPinch(e.trace.split_contour, e.trace.split_x, e.trace.split_y))
      break;
    status = 0;
  }
  if (status == 0 && e.result.result_count > 0) boolresultshapes_(status);
  if (status != 0) return void(status = 1);
  auto ext = [&](int entry) -> float& { return extent[entry + 1]; };
  if (extent.size() >= 6) {
    if (st.mode == kBoolSecondMinusFirst) {
      for (int k = 1; k <= 4; ++k) ext(k + 1) = st.group_extent(2, k);
    } else {
      ext(4) = st.group_extent(1, 3);
      ext(5) = st.group_extent(1, 4);
      if (st.mode == kBoolUnion) {
        ext(2) = std::min(st.group_extent(1, 1), st.group_extent(2, 1));
        ext(3) = std::max(st.group_extent(1, 2), st.group_extent(2, 2));
      } else {
        ext(2) = st.group_extent(1, 1);
        ext(3) = st.group_extent(1, 2);
      }
    }
  }
  if (e.result.result_count <= 0) {
    n = 0;
    if (extent.size() >= 2) ext(0) = ext(1) = 0;
    return;
  }
  boolassemble_(capacity, n, label, x, y, status);
  if (status != 0) return void(status = 1);
  removecollinear_(n, label, x, y);
  orientResults(e, n, label, x, y);
}
