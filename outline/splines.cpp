// Spline tangents, balance pass and biarcs of IK outlines.
#include "outline/splines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "outline/ikgeometry.h"
#include "outline/kxb.h"

namespace {

// Work values of the solvers.
struct SplineScratch {
  std::vector<double> a, b, cc, rx, ry, ux, uy, w, gamma;
};
SplineScratch splineScratch;

// The unit vectors and lengths of the chords s..e-1 of one run, worked out
// once and shared by the solve, the balance and the chord output. Entry j is
// the chord from point s + j to s + j + 1; length 0 marks a chord under 0.1
// (direction (1, 0) whichever way it is walked).
struct RunChords {
  // Entries 0..m-1 of the run last computed; the vectors only grow (no
  // zero fill of their tails run by run).
  std::vector<float> ux, uy, len;
  void compute(int s, int e, IkPts x, IkPts y) {
    const size_t m = e > s ? size_t(e - s) : 0;
    if (ux.size() < m) ux.resize(m), uy.resize(m), len.resize(m);
    if (m == 0) return;
    // Points s..e lie inside the views (checked at the ends).
    const float *px = x.range(s, e), *py = y.range(s, e);
    float *pux = ux.data(), *puy = uy.data(), *pl = len.data();
    for (size_t j = 0; j < m; ++j) unit_vector_(px[j], py[j], px[j + 1], py[j + 1], pl[j], pux[j], puy[j]);
  }
};
RunChords runChords;

inline float weight(float length) { return length > 0.1f ? 1.0f / length : 1.0f; }

void normalise(float& x, float& y) {
  const float n = std::sqrt(x * x + y * y);
  if (n > 0) {
    x /= n;
    y /= n;
  }
}

struct Segment {
  float s0 = 0, s1 = 0, c0 = 0, c1 = 0;
  int sign = 0;
};

Segment classify(float ux, float uy, float t0x, float t0y, float t1x, float t1y) {
  Segment g;
  chord_tangent_angles_(ux, uy, t0x, t0y, t1x, t1y, g.s0, g.s1, g.c0, g.c1, g.sign);
  return g;
}

}  // namespace

void biarc_(const float& p0x, const float& p0y, const float& t0x, const float& t0y, const float& p1x,
            const float& p1y, const float& t1x, const float& t1y, float& jx, float& jy, float& r0, float& q0x,
            float& q0y, float& r1, float& q1x, float& q1y, int& status) {
  status = 1;
  float len = 0, ux = 0, uy = 0;
  unit_vector_(p0x, p0y, p1x, p1y, len, ux, uy);
  float s0 = 0, s1 = 0, c0 = 0, c1 = 0;
  int sign = 0;
  chord_tangent_angles_(ux, uy, t0x, t0y, t1x, t1y, s0, s1, c0, c1, sign);
  if (sign == 0) return;
  const float d = s0 * (1 - c1) + s1 * (1 - c0);
  if (d == 0) return;
  float b = len * s1 * (1 - c0) / d;
  if (b == 0) return;
  float a = len - b;
  if (a == 0) return;
  r0 = float(sign) * a / s0;
  r1 = float(sign) * b / s1;
  q0x = p0x - r0 * t0y;
  q0y = p0y + r0 * t0x;
  q1x = p1x - r1 * t1y;
  q1y = p1y + r1 * t1x;
  jx = q0x + r0 * uy;
  jy = q0y - r0 * ux;
  status = 0;
}

namespace {

// The chord leaving a run's last point where that is a tangent point: to
// the next point, or round the contour's end to the point after its start.
void closingChord(int e, int first, int last, IkLab lab, IkPts x, IkPts y, IkVec dx, IkVec dy, IkVec l) {
  if (lab[e] != KXB_SOFT) return;
  if (e == last || lab[e + 1] < KXB_ANCHOR)
    unit_vector_(x[e], y[e], x[first + 1], y[first + 1], l[e], dx[e], dy[e]);
  else
    unit_vector_(x[e], y[e], x[e + 1], y[e + 1], l[e], dx[e], dy[e]);
}

}  // namespace

void chord_vectors_(const int& s, const int& e, const int& first, const int& last, IkLab lab, IkPts x, IkPts y,
                    IkVec dx, IkVec dy, IkVec l) {
  int i = s;
  if (lab[s] == KXB_SOFT && s > first) i = s - 1;
  for (; i <= e - 1; ++i) unit_vector_(x[i], y[i], x[i + 1], y[i + 1], l[i], dx[i], dy[i]);
  closingChord(e, first, last, lab, x, y, dx, dy, l);
}

namespace {

// chord_vectors_ with the run's own chords taken from `rc`.
void chordVectorsFrom(const RunChords& rc, int s, int e, int first, int last, IkLab lab, IkPts x, IkPts y,
                      IkVec dx, IkVec dy, IkVec l) {
  if (lab[s] == KXB_SOFT && s > first)
    unit_vector_(x[s - 1], y[s - 1], x[s], y[s], l[s - 1], dx[s - 1], dy[s - 1]);
  if (e - 1 >= s) {
    float *pl = l.range(s, e - 1), *pdx = dx.range(s, e - 1), *pdy = dy.range(s, e - 1);
    const size_t bytes = size_t(e - s) * sizeof(float);
    std::memcpy(pl, rc.len.data(), bytes), std::memcpy(pdx, rc.ux.data(), bytes), std::memcpy(pdy, rc.uy.data(), bytes);
  }
  closingChord(e, first, last, lab, x, y, dx, dy, l);
}

// The tangents of an open run s..e: end conditions from the points at
// either end (a corner, a tangent point, a curve point), the tridiagonal
// system solved forwards and back.
void openSplineTangents(const RunChords& rc, int s, int e, int first, int last, IkLab lab, IkPts x, IkPts y,
                        IkVec tx, IkVec ty, IkVec c, IkVec dx, IkVec dy, IkVec l) {
  chordVectorsFrom(rc, s, e, first, last, lab, x, y, dx, dy, l);
  int r0 = s;
  // A tangent point opening the contour has no chord before it here (a
  // malformed outline): it takes the end condition of a corner.
  if (lab[s] == KXB_SOFT && s > first) {
    tx[s] = dx[s - 1];
    ty[s] = dy[s - 1];
    c[s] = 0;
    r0 = s + 1;
  } else if (lab[s] == KXB_CONTROL) {
    c[s] = 0;
    r0 = s + 1;
  } else {
    c[s] = 0.5f;
    tx[s] = 1.5f * dx[s];
    ty[s] = 1.5f * dy[s];
  }
  if (e - 1 >= s + 1) {
    // Entry j of each array is point s + j; points s..e-1 lie inside the views.
    float *ptx = tx.range(s, e - 1), *pty = ty.range(s, e - 1), *pc = c.range(s, e - 1);
    const float *pdx = dx.range(s, e - 1), *pdy = dy.range(s, e - 1), *pl = l.range(s, e - 1);
    // Each chord's weight serves the rows on either side of it.
    float wa = weight(pl[0]);
    for (int j = 1; j <= e - 1 - s; ++j) {
      const float wb = weight(pl[j]);
      const float g = 1.0f / (2 * (wa + wb) - pc[j - 1] * wa);
      pc[j] = g * wb;
      ptx[j] = (3 * wa * pdx[j - 1] + 3 * wb * pdx[j] - ptx[j - 1] * wa) * g;
      pty[j] = (3 * wa * pdy[j - 1] + 3 * wb * pdy[j] - pty[j - 1] * wa) * g;
      wa = wb;
    }
  }
  int i = e;
  const bool fixedEnd = lab[e] == KXB_SOFT || (lab[e] == KXB_CONTROL && e != last && lab[e + 1] > KXB_START);
  if (fixedEnd) {
    if (lab[e] == KXB_SOFT) {
      tx[e] = dx[e];
      ty[e] = dy[e];
    }
    tx[e - 1] -= c[e - 1] * tx[e];
    ty[e - 1] -= c[e - 1] * ty[e];
    i = e - 1;
  } else {
    const float g = 2 - c[e - 1];
    tx[e] = (3 * dx[e - 1] - tx[e - 1]) / g;
    ty[e] = (3 * dy[e - 1] - ty[e - 1]) / g;
  }
  if (i >= r0) {
    // Entry j is point r0 + j; points r0..i (of c, r0..i-1) lie inside the
    // views.
    float *ptx = tx.range(r0, i), *pty = ty.range(r0, i);
    const float* pc = i > r0 ? c.range(r0, i - 1) : nullptr;
    for (int j = i - r0; j >= 0; --j) {
      const float rawx = ptx[j], rawy = pty[j];
      normalise(ptx[j], pty[j]);
      if (j >= 1) {
        ptx[j - 1] -= pc[j - 1] * rawx;
        pty[j - 1] -= pc[j - 1] * rawy;
      }
    }
  }
  if (lab[e] == KXB_ANCHOR) {
    c[e - 2] = tx[e];
    c[e - 1] = ty[e];
  }
}

}  // namespace

namespace {
void periodicTangents(const RunChords& rc, int s, int e, IkVec tx, IkVec ty, IkVec c, IkVec w);
void balanceTangents(const RunChords& rc, int s, int e, IkLab lab, IkVec tx, IkVec ty, IkVec c, IkVec wx,
                     IkVec wy);
}  // namespace

namespace {

// The tangents of runs already worked out since the conversion began: the
// engine's passes reload the same contours, and the refit works on the
// contours the last pass loaded, so that most runs come back unchanged.
// A run is known by everything its tangents are worked out from (its labels,
// points and the points beyond its ends that it reads, the tangents it takes
// as they stand); the values it wrote are put back as they were.
class SplineMemo {
 public:
  void begin() {
    clear();
    on_ = true;
  }
  void end() {
    clear();
    on_ = false;
  }
  bool on() const { return on_; }
  uint64_t mark() const { return mark_; }
  void unmark() { mark_ = 0; }

  // True when the run was met before; its values are then written back.
  bool recall(int s, int e, int first, int last, const IkLab& lab, const IkPts& x, const IkPts& y, const IkVec& tx,
              const IkVec& ty, const IkVec& c, const IkVec& dx, const IkVec& dy, const IkVec& l) {
    makeKey(s, e, first, last, lab, x, y, tx, ty);
    if (slots_.empty()) return false;
    const size_t mask = slots_.size() - 1;
    for (size_t i = size_t(hash_) & mask; slots_[i]; i = (i + 1) & mask) {
      const Entry& en = entries_[slots_[i] - 1];
      if (en.hash != hash_ || en.keyLen != keyLen_ ||
          std::memcmp(keys_.data() + en.key, key(), keyLen_ * sizeof(uint32_t)))
        continue;
      const float* from = &outs_[en.out];
      const Written w = written(s, e, tx, ty, c, dx, dy, l);
      for (const auto& [p, m] : w.ranges) std::memcpy(p, from, m * sizeof(float)), from += m;
      mark_ = generation_ << 32 | uint64_t(slots_[i]);
      return true;
    }
    return false;
  }
  // Keeps the values the run just wrote under the key recall made.
  // Out of line, leaving the registers to the recall that more than half
  // of the runs end in.
  [[gnu::noinline]] void keep(int s, int e, const IkVec& tx, const IkVec& ty, const IkVec& c, const IkVec& dx,
                              const IkVec& dy, const IkVec& l) {
    if (keysUsed_ + outsUsed_ > kMaxWords) {
      // The key goes to the front with the entries before it.
      std::memmove(keys_.data(), key(), keyLen_ * sizeof(uint32_t));
      clear();
    }
    if (2 * (entries_.size() + 1) > slots_.size()) grow();
    Entry en;
    en.hash = hash_, en.key = uint32_t(keysUsed_), en.keyLen = uint32_t(keyLen_), en.out = uint32_t(outsUsed_);
    keysUsed_ += keyLen_;
    const Written w = written(s, e, tx, ty, c, dx, dy, l);
    outsUsed_ += w.count;
    if (outs_.size() < outsUsed_) outs_.resize(std::max(outsUsed_, 2 * outs_.size()));
    float* to = outs_.data() + en.out;
    for (const auto& [p, m] : w.ranges) std::memcpy(to, p, m * sizeof(float)), to += m;
    entries_.push_back(en);
    place(uint32_t(entries_.size()));
    mark_ = generation_ << 32 | uint64_t(entries_.size());
  }

 private:
  static constexpr uint32_t kNone = ~0u;
  static constexpr size_t kMaxWords = size_t(1) << 22;
  struct Entry {
    uint64_t hash = 0;
    uint32_t key = 0, keyLen = 0, out = 0;
  };

  void clear() {
    ++generation_;
    mark_ = 0;
    if (!entries_.empty()) std::fill(slots_.begin(), slots_.end(), 0u);
    entries_.clear();
    keysUsed_ = outsUsed_ = 0;
  }
  // Entry number k (from 1) into its slot.
  void place(uint32_t k) {
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(entries_[k - 1].hash) & mask;
    while (slots_[i]) i = (i + 1) & mask;
    slots_[i] = k;
  }
  void grow() {
    slots_.assign(std::max<size_t>(1024, 2 * slots_.size()), 0u);
    for (uint32_t k = 1; k <= entries_.size(); ++k) place(k);
  }

  // `m` values from p, bit for bit, added to the key.
  template <class T>
  void words(const T* p, size_t m) {
    const size_t bytes = m * sizeof(T), n = (bytes + 3) / 4;
    uint32_t* k = key();
    k[keyLen_ + n - 1] = 0;
    std::memcpy(k + keyLen_, p, bytes);
    keyLen_ += n;
  }
  void word(uint32_t w) { key()[keyLen_++] = w; }
  // The key being made or last made, after the kept ones.
  uint32_t* key() { return keys_.data() + keysUsed_; }
  void value(float v) { words(&v, 1); }

  // What the run reads beyond its own labels and points: the points past
  // its ends that its end chords reach, and the tangents it takes as they
  // stand.
  // `ends`: the run ends its contour (at the outline's end or before a
  // point labelled KXB_START or lower), the one thing the tangents ask of
  // the label after the run.
  void addBeyond(int s, int e, int first, bool ends, const IkLab& lab, const IkPts& x, const IkPts& y, const IkVec& tx,
                 const IkVec& ty) {
    auto point = [&](int i) { value(x[i]), value(y[i]); };
    if (s > first && lab[s] == KXB_SOFT) point(s - 1);
    if (lab[e] == KXB_SOFT) point(ends ? first + 1 : e + 1);
    if (lab[s] == KXB_CONTROL) value(tx[s]), value(ty[s]);
    if (lab[e] == KXB_CONTROL && !ends) value(tx[e]), value(ty[e]);
    const bool closes = lab[e] == KXB_ANCHOR && ends && x[e] == x[s] && y[e] == y[s];
    if (closes && (first < s || first > e)) value(tx[first]), value(ty[first]);
  }

  // Everything spline_tangents_ reads for the run s..e, before it writes.
  void makeKey(int s, int e, int first, int last, const IkLab& lab, const IkPts& x, const IkPts& y, const IkVec& tx,
               const IkVec& ty) {
    const size_t m = size_t(e - s + 1);
    if (keys_.size() < keysUsed_ + 3 * m + 16) keys_.resize(std::max(keysUsed_ + 3 * m + 16, 2 * keys_.size()));
    keyLen_ = 0;
    // Where the run ends its contour, whether at the outline's end or before
    // the next contour's start makes no difference to the tangents: a run
    // comes back the same when its contour moves in the outline.
    const bool ends = e == last || lab[e + 1] <= KXB_START;
    word(uint32_t(e - s));
    word((s > first ? 1u : 0u) | (ends ? 2u : 0u) | (e - 2 >= 1 ? 4u : 0u));
    // The first point's tangent, read where the run closes its contour: as
    // it stands when the contour starts outside the run, else one the run
    // works out itself.
    word(first >= s && first <= e ? uint32_t(first - s) : kNone);
    const int16_t* pl = lab.range(s, e);
    const float *px = x.range(s, e), *py = y.range(s, e);
    words(pl, m);
    words(px, m);
    words(py, m);
    addBeyond(s, e, first, ends, lab, x, y, tx, ty);
    // The shape of what the run writes (see written), read here from the
    // points the key holds.
    const int16_t ls = pl[0], le = pl[m - 1];
    const bool periodic = le == KXB_CONTROL && ls == KXB_START && px[m - 1] == px[0] && py[m - 1] == py[0];
    softStart_ = ls == KXB_SOFT && s > first;
    softEnd_ = le == KXB_SOFT;
    // The end tangent kept beside the chords, before the run's start when
    // the run has a single chord.
    endCopy_ = (!periodic && le == KXB_ANCHOR) || (le != KXB_CONTROL && e - 2 >= 1);
    // The hash takes the run's length, flags and end points (the whole key
    // is compared on a match).
    uint64_t h = 0xcbf29ce484222325ull;
    const uint32_t* k = key();
    const size_t xs = 3 + (m * sizeof(int16_t) + 3) / 4, ys = xs + m;
    for (const uint32_t w : {k[0], k[1], k[2], k[xs], k[xs + m - 1], k[ys], k[ys + m - 1], uint32_t(keyLen_)})
      h = (h ^ w) * 0x100000001b3ull;
    // The table takes the low bits: the high ones folded into them.
    h ^= h >> 29, h *= 0xbf58476d1ce4e5b9ull, h ^= h >> 32;
    hash_ = h;
  }

  // Every value spline_tangents_ writes for the run s..e (e > s), as runs
  // of consecutive elements, in one order.
  struct Written {
    std::pair<float*, size_t> ranges[6];
    size_t count = 0;
  };
  // The ranges follow the shape makeKey read for the same run.
  Written written(int s, int e, const IkVec& tx, const IkVec& ty, const IkVec& c, const IkVec& dx, const IkVec& dy,
                  const IkVec& l) const {
    Written w;
    int k = 0;
    auto range = [&](IkVec v, int lo, int hi) {
      w.ranges[k++] = {v.range(lo, hi), size_t(hi - lo + 1)};
      w.count += size_t(hi - lo + 1);
    };
    range(tx, s, e);
    range(ty, s, e);
    range(c, endCopy_ ? std::min(s, e - 2) : s, e - 1);
    const int chordStart = softStart_ ? s - 1 : s;
    range(dx, chordStart, e);
    range(dy, chordStart, e);
    range(l, chordStart, softEnd_ ? e : e - 1);
    return w;
  }
  // What makeKey found of the run's labels and ends for written.
  bool softStart_ = false, softEnd_ = false, endCopy_ = false;

  bool on_ = false;
  // The entries kept since the last clearing, and the last run's (its
  // entry number from 1 below the generation).
  uint64_t generation_ = 0, mark_ = 0;
  // The key of the last run, keyLen_ words made at key().
  size_t keyLen_ = 0;
  uint64_t hash_ = 0;
  std::vector<uint32_t> slots_;
  std::vector<Entry> entries_;
  // The kept keys and values, the first keysUsed_ and outsUsed_ words (the
  // vectors only grow); the key being made follows the kept ones.
  std::vector<uint32_t> keys_;
  std::vector<float> outs_;
  size_t keysUsed_ = 0, outsUsed_ = 0;
};
SplineMemo splineMemo;

void splineTangents(int s, int e, int first, int last, IkLab lab, IkPts x, IkPts y, IkVec tx, IkVec ty, IkVec c,
                    IkVec dx, IkVec dy, IkVec l);

// The SplineMemoScopes alive, and the outermost ones begun.
int splineMemoScopes = 0;
uint32_t splineMemoScopesBegun = 0;

}  // namespace

SplineMemoScope::SplineMemoScope() {
  if (splineMemoScopes++ == 0) splineMemo.begin(), ++splineMemoScopesBegun;
}
SplineMemoScope::~SplineMemoScope() {
  if (--splineMemoScopes == 0) splineMemo.end();
}
uint64_t spline_memo_mark() { return splineMemo.mark(); }
uint32_t spline_memo_scopes_begun() { return splineMemoScopesBegun; }

void spline_tangents_(const int& s, const int& e, const int& first, const int& last, IkLab lab, IkPts x, IkPts y,
                      IkVec tx, IkVec ty, IkVec c, IkVec dx, IkVec dy, IkVec l) {
  SplineMemo& memo = splineMemo;
  memo.unmark();
  if (!memo.on() || e <= s) return splineTangents(s, e, first, last, lab, x, y, tx, ty, c, dx, dy, l);
  if (memo.recall(s, e, first, last, lab, x, y, tx, ty, c, dx, dy, l)) return;
  splineTangents(s, e, first, last, lab, x, y, tx, ty, c, dx, dy, l);
  memo.keep(s, e, tx, ty, c, dx, dy, l);
}

namespace {

void splineTangents(int s, int e, int first, int last, IkLab lab, IkPts x, IkPts y, IkVec tx, IkVec ty, IkVec c,
                    IkVec dx, IkVec dy, IkVec l) {
  RunChords& rc = runChords;
  rc.compute(s, e, x, y);
  if (lab[e] == KXB_CONTROL && lab[s] == KXB_START && x[e] == x[s] && y[e] == y[s]) {
    periodicTangents(rc, s, e, tx, ty, c, l);
    balanceTangents(rc, s, e, lab, tx, ty, c, dx, dy);
    chordVectorsFrom(rc, s, e, first, last, lab, x, y, dx, dy, l);
  } else {
    // The open solve writes the chord output; the balance then works in dx,
    // dy at s..e, which get back the run's chords and the closing chord at
    // e (the chord before s and the lengths it leaves as they are).
    openSplineTangents(rc, s, e, first, last, lab, x, y, tx, ty, c, dx, dy, l);
    const bool closing = lab[e] == KXB_SOFT;
    const float ex = closing ? dx[e] : 0, ey = closing ? dy[e] : 0;
    balanceTangents(rc, s, e, lab, tx, ty, c, dx, dy);
    if (e - 1 >= s) {
      const size_t bytes = size_t(e - s) * sizeof(float);
      std::memcpy(dx.range(s, e - 1), rc.ux.data(), bytes), std::memcpy(dy.range(s, e - 1), rc.uy.data(), bytes);
    }
    if (closing) dx[e] = ex, dy[e] = ey;
  }
  if (lab[e] == KXB_ANCHOR && (e == last || lab[e + 1] <= KXB_START) && x[e] == x[s] && y[e] == y[s]) {
    tx[e] = tx[first];
    ty[e] = ty[first];
  }
}

}  // namespace

void periodic_spline_tangents_(const int& s, const int& e, IkPts x, IkPts y, IkVec tx, IkVec ty, IkVec c, IkVec w) {
  RunChords& rc = runChords;
  rc.compute(s, e, x, y);
  periodicTangents(rc, s, e, tx, ty, c, w);
}

namespace {

void periodicTangents(const RunChords& rc, int s, int e, IkVec tx, IkVec ty, IkVec c, IkVec w) {
  const int m = e - s;  // unknowns T(s) .. T(e-1)
  if (m < 1) return;
  SplineScratch& k = splineScratch;
  k.ux.assign(size_t(m), 0), k.uy.assign(size_t(m), 0), k.w.assign(size_t(m), 0);
  for (int j = 0; j < m; ++j) {
    const float len = rc.len[size_t(j)];
    k.ux[size_t(j)] = rc.ux[size_t(j)], k.uy[size_t(j)] = rc.uy[size_t(j)], k.w[size_t(j)] = weight(len);
    w[s + j] = len;
  }
  // Row j: w(j-1) T(j-1) + 2 (w(j-1) + w(j)) T(j) + w(j) T(j+1) = rhs, indices
  // taken round the cycle.
  auto prev = [m](int j) { return size_t((j + m - 1) % m); };
  k.a.assign(size_t(m), 0), k.b.assign(size_t(m), 0), k.cc.assign(size_t(m), 0);
  k.rx.assign(size_t(m), 0), k.ry.assign(size_t(m), 0);
  for (int j = 0; j < m; ++j) {
    const double wa = k.w[prev(j)], wb = k.w[size_t(j)];
    k.a[size_t(j)] = wa, k.b[size_t(j)] = 2 * (wa + wb), k.cc[size_t(j)] = wb;
    k.rx[size_t(j)] = 3 * (wa * k.ux[prev(j)] + wb * k.ux[size_t(j)]);
    k.ry[size_t(j)] = 3 * (wa * k.uy[prev(j)] + wb * k.uy[size_t(j)]);
  }
  std::vector<double> sx(static_cast<size_t>(m), 0.0), sy(static_cast<size_t>(m), 0.0);
  if (m == 1) {
    const double d = k.a[0] + k.b[0] + k.cc[0];
    sx[0] = k.rx[0] / d, sy[0] = k.ry[0] / d;
  } else if (m == 2) {
    const double p = k.b[0], q = k.a[0] + k.cc[0], r = k.a[1] + k.cc[1], t = k.b[1];
    const double det = p * t - q * r;
    if (det != 0) {
      sx[0] = (k.rx[0] * t - q * k.rx[1]) / det, sx[1] = (p * k.rx[1] - r * k.rx[0]) / det;
      sy[0] = (k.ry[0] * t - q * k.ry[1]) / det, sy[1] = (p * k.ry[1] - r * k.ry[0]) / det;
    }
  } else {
    // Sherman-Morrison: the cyclic system is a tridiagonal one plus a rank-one
    // correction for the two corner coefficients.
    const double gamma = -k.b[0];
    std::vector<double> bb(k.b), u(size_t(m), 0), cp(size_t(m), 0);
    bb[0] -= gamma;
    bb[size_t(m - 1)] -= k.cc[size_t(m - 1)] * k.a[0] / gamma;
    u[0] = gamma, u[size_t(m - 1)] = k.cc[size_t(m - 1)];
    auto solve = [&](const std::vector<double>& r, std::vector<double>& out) {
      std::vector<double> d(r);
      cp[0] = k.cc[0] / bb[0];
      d[0] = r[0] / bb[0];
      for (int j = 1; j < m; ++j) {
        const double den = bb[size_t(j)] - k.a[size_t(j)] * cp[size_t(j - 1)];
        cp[size_t(j)] = k.cc[size_t(j)] / den;
        d[size_t(j)] = (r[size_t(j)] - k.a[size_t(j)] * d[size_t(j - 1)]) / den;
      }
      out.assign(size_t(m), 0);
      out[size_t(m - 1)] = d[size_t(m - 1)];
      for (int j = m - 2; j >= 0; --j) out[size_t(j)] = d[size_t(j)] - cp[size_t(j)] * out[size_t(j + 1)];
    };
    std::vector<double> yx, yy, z;
    solve(k.rx, yx);
    solve(k.ry, yy);
    solve(u, z);
    const double vz = 1 + z[0] + k.a[0] / gamma * z[size_t(m - 1)];
    const double fx = (yx[0] + k.a[0] / gamma * yx[size_t(m - 1)]) / vz;
    const double fy = (yy[0] + k.a[0] / gamma * yy[size_t(m - 1)]) / vz;
    for (int j = 0; j < m; ++j) {
      sx[size_t(j)] = yx[size_t(j)] - fx * z[size_t(j)];
      sy[size_t(j)] = yy[size_t(j)] - fy * z[size_t(j)];
    }
  }
  for (int j = 0; j < m; ++j) {
    tx[s + j] = float(sx[size_t(j)]);
    ty[s + j] = float(sy[size_t(j)]);
    normalise(tx[s + j], ty[s + j]);
    c[s + j] = 0;
  }
  tx[e] = tx[s];
  ty[e] = ty[s];
}

}  // namespace

namespace {

// One pass of the balance: forwards (1) into w, or backwards (2) in place;
// each tangent turned where the chords on either side of a point bend the
// same way. Entry j of lab, tx, ty, wx, wy is point s + j of the run
// s..s+n. The second pass walks the run reversed, its point j the run's
// point n - j with the tangent there negated (read and written through
// that map, which negating both ways keeps bit for bit). Inlined into each
// of its two calls, each a copy for its own pass.
[[gnu::always_inline]] inline void balancePass(const RunChords& rc, int pass, int s, int n, const int16_t* lab,
                                               float* tx, float* ty, IkVec c, float* wx, float* wy) {
  // The chord from point j of this pass to point j + 1: the second pass
  // walks the run's chords backwards, each negated unless it is too short
  // to have a direction.
  auto chord = [&](int j, float& ux, float& uy) {
    if (pass == 1) {
      ux = rc.ux[size_t(j)], uy = rc.uy[size_t(j)];
      return;
    }
    const size_t r = size_t(n - j - 1);
    if (rc.len[r] == 0)
      ux = 1, uy = 0;
    else
      ux = -rc.ux[r], uy = -rc.uy[r];
  };
  // The tangent at point j of this pass, and its setting (the first pass
  // into w).
  auto tangentX = [&](int j) { return pass == 1 ? tx[j] : -tx[n - j]; };
  auto tangentY = [&](int j) { return pass == 1 ? ty[j] : -ty[n - j]; };
  auto set = [&](int j, float vx, float vy) {
    if (pass == 1)
      wx[j] = vx, wy[j] = vy;
    else
      tx[n - j] = -vx, ty[n - j] = -vy;
  };
  // The first pass starts w as the tangents, each point's before the pass
  // reaches it.
  if (pass == 1) wx[0] = tx[0], wy[0] = ty[0], wx[1] = tx[1], wy[1] = ty[1];
  float ux = 0, uy = 0;
  chord(0, ux, uy);
  Segment prev = classify(ux, uy, tangentX(0), tangentY(0), tangentX(1), tangentY(1));
  float tcx = tangentX(1), tcy = tangentY(1);
  for (int j = 1; j <= n - 1; ++j) {
    chord(j, ux, uy);
    float nx = tangentX(j + 1), ny = tangentY(j + 1);
    if (pass == 1) wx[j + 1] = nx, wy[j + 1] = ny;
    if (pass == 1 && lab[j + 1] == KXB_ANCHOR && s + j - 1 >= 1) nx = c[s + j - 1], ny = c[s + j];
    Segment cur = classify(ux, uy, tcx, tcy, nx, ny);
    if (prev.sign != 0) {
      if (cur.sign == 0) {
        set(j, ux, uy), set(j + 1, ux, uy);
      } else if (cur.sign == prev.sign) {
        int done = 0;
        rotate_tangent_(prev.sign, prev.s0, prev.s1, cur.s0, cur.s1, tcx, tcy, done);
        if (done) cur = classify(ux, uy, tcx, tcy, nx, ny);
        set(j, tcx, tcy);
      }
    }
    prev = cur;
    tcx = nx, tcy = ny;
  }
  set(n, tcx, tcy);
}

}  // namespace

void balance_tangents_(const int& s, const int& e, IkLab lab, IkPts x, IkPts y, IkVec tx, IkVec ty, IkVec c,
                       IkVec wx, IkVec wy) {
  if (e <= s) return;
  RunChords& rc = runChords;
  rc.compute(s, e, x, y);
  balanceTangents(rc, s, e, lab, tx, ty, c, wx, wy);
}

namespace {

void balanceTangents(const RunChords& rc, int s, int e, IkLab lab, IkVec tx, IkVec ty, IkVec c, IkVec wx,
                     IkVec wy) {
  if (e <= s) return;
  // Every point of the run lies inside the views.
  const int n = e - s;
  const int16_t* pl = lab.range(s, e);
  float *px = tx.range(s, e), *py = ty.range(s, e), *qx = wx.range(s, e), *qy = wy.range(s, e);
  balancePass(rc, 1, s, n, pl, px, py, c, qx, qy);
  balancePass(rc, 2, s, n, pl, px, py, c, qx, qy);
  // Each tangent is the forward one less the backward one at its point
  // (the second pass's tangent there negated, as it walked it), made a unit
  // vector, in both arrays.
  auto unitDifference = [](float vx, float vy, float& ox, float& oy) {
    if (vx == 0 && vy == 0) {
      vy = 1;
    } else {
      normalise(vx, vy);
    }
    ox = vx, oy = vy;
  };
  for (int j = 0; j <= n; ++j) {
    float ax, ay;
    unitDifference(qx[j] - -px[j], qy[j] - -py[j], ax, ay);
    px[j] = qx[j] = ax, py[j] = qy[j] = ay;
  }
  if (lab[e] != KXB_CONTROL && e - 2 >= 1) {
    c[e - 2] = tx[e];
    c[e - 1] = ty[e];
  }
}

}  // namespace

void contour_spline_tangents_(const int& first, const int& last, IkLab lab, IkPts x, IkPts y, IkVec tx, IkVec ty,
                              IkVec c, IkVec dx, IkVec dy, IkVec l) {
  if (last <= first) return;
  int s = first;
  for (int i = first + 1; i <= last; ++i) {
    if (lab[i] != KXB_CONTROL || i == last) {
      if (i - s >= 2) spline_tangents_(s, i, first, last, lab, x, y, tx, ty, c, dx, dy, l);
      s = i;
    }
  }
  chord_vectors_(first, last, first, last, lab, x, y, dx, dy, l);
}
