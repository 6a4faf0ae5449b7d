// IK outlines turned into the segment store of the boolean engine: lines
// between corners and tangent points, biarcs through every smooth run.
#include "outline/boolean/boolsegments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "outline/ikgeometry.h"
#include "outline/kxb.h"
#include "outline/splines.h"

namespace boolsegments {
namespace {

constexpr float kMinRadius = 10;
constexpr float kMaxRadius = 100000;  // an arc of a larger radius is drawn as lines
// Those lines stray from it by a unit at most (64 of them an arc at the
// most), and a biarc whose joint lies within 25 units of its chord (the
// distance at which the result assembly takes a junction for an outline
// point) is drawn as the chord.
constexpr double kFlatTolerance = 1;
constexpr double kFlatChord = 25;
constexpr int kFlatMaxLines = 64;
constexpr float kClosedRun = 100;  // squared distance of a run's ends that closes it

// The helpers below are called once or twice per chord and always inlined:
// this file compiles in a unity batch that reaches GCC's unit growth limit,
// which left them out of line.
// They write the segment after the last one, k = count + 1, which the guard
// puts in 1..kBoolMaxSegments: the store's checks of k fold away.
[[gnu::always_inline]] inline bool appendSegment(BoolSegmentStore& st, float x, float y, int label, int kind,
                                                 float cx, float cy, float r, int& count) {
  if (count < 0 || count >= kBoolMaxSegments) return false;
  const int k = ++count;
  st.x(k) = x;
  st.y(k) = y;
  st.kind(k) = kind;
  st.label(k) = label;
  st.centre_x(k) = cx;
  st.centre_y(k) = cy;
  st.radius(k) = r;
  return true;
}

[[gnu::always_inline]] inline bool appendLine(BoolSegmentStore& st, float x, float y, int label, int& count) {
  return appendSegment(st, x, y, label, kBoolLine, 0, 0, 0, count);
}

[[gnu::always_inline]] inline bool appendArc(BoolSegmentStore& st, float x, float y, int label, float cx, float cy,
                                             float r, int& count) {
  return appendSegment(st, x, y, label, kBoolArc, cx, cy, r, count);
}

// The chord i-1 -> i of a run with its tangents: length, direction, sines,
// cosines and turn.
struct Chord {
  float L = 0, ux = 1, uy = 0, s0 = 0, s1 = 0, c0 = 0, c1 = 0;
  int turn = 0;
};
// The points, labels and tangents of a run, point j of the run (from 0) at
// entry j, read and written through pointers once both ends of the run are
// found inside the views.
// The chords' unit vectors and lengths, chord j - 1 -> j at entry j - 1, are
// taken from the spline tangents' chord output where the run has one (what
// unit_vector_ gives for them, which the spline tangents wrote or put back
// for the same points) and worked out otherwise.
struct RunPoints {
  const int16_t* label;
  const float *x, *y;
  float *tx, *ty;
  const float *cux = nullptr, *cuy = nullptr, *clen = nullptr;
};
// The chord vectors ux, uy and lengths len of the run first..last that the
// spline tangents wrote (empty views: none).
struct RunChordViews {
  IkArray<const float> ux, uy, len;
};
// kChords: the run has the spline tangents' chords (r.clen and the others
// set).
template <bool kChords>
[[gnu::always_inline]] inline Chord evalChord(const RunPoints& r, int j) {
  Chord c;
  if constexpr (kChords)
    c.L = r.clen[j - 1], c.ux = r.cux[j - 1], c.uy = r.cuy[j - 1];
  else
    unit_vector_(r.x[j - 1], r.y[j - 1], r.x[j], r.y[j], c.L, c.ux, c.uy);
  chord_tangent_angles_(c.ux, c.uy, r.tx[j - 1], r.ty[j - 1], r.tx[j], r.ty[j], c.s0, c.s1, c.c0, c.c1, c.turn);
  return c;
}
// evalChord again after the tangents at either end of the chord changed:
// the chord itself is as it was.
[[gnu::always_inline]] inline void retangent(Chord& c, const RunPoints& r, int j) {
  c.c0 = c.c1 = 0;
  chord_tangent_angles_(c.ux, c.uy, r.tx[j - 1], r.ty[j - 1], r.tx[j], r.ty[j], c.s0, c.s1, c.c0, c.c1, c.turn);
}

// An arc too flat to be drawn as one, from (sx, sy) along the unit
// tangent (tx, ty), of signed radius r (positive turning
// counter-clockwise), turning by the angle of sine s and cosine c: lines
// whose ends lie on it, each within kFlatTolerance of it; the first starts
// at (sx, sy) with `label`, the others at joints (label 0).
bool appendFlatArc(BoolSegmentStore& st, double sx, double sy, int label, double tx, double ty, double r, double s,
                   double c, int& count) {
  if (!appendLine(st, float(sx), float(sy), label, count)) return false;
  const double R = std::fabs(r), turn = std::atan2(s, c);
  const double step = 2 * std::acos(1 - kFlatTolerance / R);
  const int n = step > 0 ? int(std::min<double>(kFlatMaxLines, std::ceil(turn / step))) : 1;
  for (int k = 1; k < n; ++k) {
    const double phi = turn * k / n, ahead = R * std::sin(phi), aside = r * (1 - std::cos(phi));
    if (!appendLine(st, float(sx + ahead * tx - aside * ty), float(sy + ahead * ty + aside * tx), 0, count))
      return false;
  }
  return true;
}

enum class Tangents { Splines, Natural };

// The segments of runs drawn before, under the spline memo's mark of their
// tangents: a run with the same mark has the same labels, points and
// tangents, so arcsegments_ would draw it the same and leave its tangents
// the same. Entries go when the spline memo starts a new generation.
class ArcMemo {
 public:
  // Appends the run's segments and puts its tangents back as arcsegments_
  // left them; false when the run is not known or the store has no room.
  bool recall(uint64_t mark, int first, int last, IkArray<float> tx, IkArray<float> ty, int& count) {
    if (!known(mark)) return false;
    const Run& r = runs_[size_t(uint32_t(mark)) - 1];
    if (count < 0 || count + int(r.segments) > kBoolMaxSegments) return false;
    // Segments count + 1 .. count + segments lie in the store: copied into
    // its arrays, segment count + 1 at entry count.
    copySegments(bool_engine().seg, size_t(count), r.drawn, r.segments, false);
    count += int(r.segments);
    const float* t = tangents_.data() + r.tangents;
    const size_t points = size_t(last - first + 1);
    std::memcpy(tx.range(first, last), t, points * sizeof(float));
    std::memcpy(ty.range(first, last), t + points, points * sizeof(float));
    return true;
  }
  // Keeps the segments from + 1 .. count and the tangents of the run just
  // drawn.
  void keep(uint64_t mark, int first, int last, IkArray<const float> tx, IkArray<const float> ty, int from,
            int count) {
    if (mark == 0) return;
    if (mark >> 32 != generation_) runs_.clear(), drawnUsed_ = tangentsUsed_ = 0, generation_ = mark >> 32;
    const size_t k = size_t(uint32_t(mark));
    if (runs_.size() < k) runs_.resize(k);
    Run& r = runs_[k - 1];
    r.drawn = drawnUsed_, r.segments = uint32_t(count - from), r.tangents = tangentsUsed_;
    const size_t points = size_t(last - first + 1);
    drawnUsed_ += r.segments, tangentsUsed_ += 2 * points;
    // The vectors only grow: their first drawnUsed_ and tangentsUsed_
    // entries are this generation's.
    auto room = [](auto& v, size_t used) {
      if (v.size() < used) v.resize(std::max(used, 2 * v.size()));
    };
    room(drawnX_, drawnUsed_), room(drawnY_, drawnUsed_), room(drawnCx_, drawnUsed_), room(drawnCy_, drawnUsed_);
    room(drawnR_, drawnUsed_), room(drawnKind_, drawnUsed_), room(drawnLabel_, drawnUsed_);
    room(tangents_, tangentsUsed_);
    // Segments from + 1 .. count are the store's (the appends put them in
    // 1..kBoolMaxSegments).
    copySegments(bool_engine().seg, size_t(from), r.drawn, r.segments, true);
    // The tangents: the run's tx, then its ty.
    float* t = tangents_.data() + r.tangents;
    std::memcpy(t, tx.range(first, last), points * sizeof(float));
    std::memcpy(t + points, ty.range(first, last), points * sizeof(float));
    r.kept = true;
  }

 private:
  struct Run {
    size_t drawn = 0, tangents = 0;
    uint32_t segments = 0;
    bool kept = false;
  };
  bool known(uint64_t mark) const {
    if (mark == 0 || mark >> 32 != generation_) return false;
    const size_t k = size_t(uint32_t(mark));
    return k <= runs_.size() && runs_[k - 1].kept;
  }
  uint64_t generation_ = 0;
  std::vector<Run> runs_;
  // Segments between the store's entry `at` on and the kept ones' entry
  // `kept` on, `n` of them, array by array: into the memo when `keep`, else
  // back into the store.
  void copySegments(BoolSegmentStore& st, size_t at, size_t kept, size_t n, bool keep) {
    auto copy = [&](auto& store, auto& drawn) {
      auto *a = store.v.data() + at, *b = drawn.data() + kept;
      if (keep)
        std::memcpy(b, a, n * sizeof *a);
      else
        std::memcpy(a, b, n * sizeof *a);
    };
    copy(st.x, drawnX_), copy(st.y, drawnY_), copy(st.centre_x, drawnCx_), copy(st.centre_y, drawnCy_);
    copy(st.radius, drawnR_), copy(st.kind, drawnKind_), copy(st.label, drawnLabel_);
  }
  // The kept segments, one vector a store array.
  std::vector<float> drawnX_, drawnY_, drawnCx_, drawnCy_, drawnR_;
  std::vector<int> drawnKind_, drawnLabel_;
  std::vector<float> tangents_;
  size_t drawnUsed_ = 0, tangentsUsed_ = 0;
};
ArcMemo arcMemo;

void arcsOfRun(int first, int last, IkArray<const int16_t> label, IkArray<const float> x, IkArray<const float> y,
               IkArray<float> tx, IkArray<float> ty, const RunChordViews& chords, int& segment_count, int& status);
template <bool kChords>
void drawArcs(int first, int last, IkArray<const int16_t> label, IkArray<const float> x, IkArray<const float> y,
              IkArray<float> tx, IkArray<float> ty, const RunChordViews& chords, int& segments, int& status);

// The segments of the run first..last, drawn or recalled.
void drawRun(uint64_t mark, int first, int last, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y,
             IkArray<float> tx, IkArray<float> ty, const RunChordViews& chords, int& segment_count, int& status) {
  status = 0;
  if (arcMemo.recall(mark, first, last, tx, ty, segment_count)) return;
  const int from = segment_count;
  arcsOfRun(first, last, label, x, y, tx, ty, chords, segment_count, status);
  if (status == 0) arcMemo.keep(mark, first, last, tx, ty, from, segment_count);
}

// The walk of outlinesegments_ and componentsegments_, a copy for each
// kind of tangents.
template <Tangents tangents>
void walk(const int& n, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y, IkArray<float> work1,
          IkArray<float> work2, IkArray<float> work3, IkArray<float> aux1, IkArray<float> aux2, IkArray<float> aux3,
          int& segment_count, int& contour_count, int& status) {
  BoolSegmentStore& st = bool_engine().seg;
  status = 0;
  if (n < 1) return;
  if (segment_count == 0) label[1] = KXB_START;
  int start = 1;
  bool open = false;
  // Closes the contour in progress; closingLabel is the label of its last
  // outline point (the repeated start).
  auto closeContour = [&](int closingLabel) -> bool {
    if (!open) return true;
    open = false;
    const int s0 = contour_count == 0 ? 1 : st.contour_end(contour_count) + 1;
    if (segment_count - s0 < 2) {
      segment_count = s0 - 1;
      return true;
    }
    if (contour_count >= kBoolMaxContours) return false;
    st.label(s0) = closingLabel;
    ++contour_count;
    st.contour_end(contour_count) = segment_count;
    return true;
  };
  // Labels 1..n lie inside the view (checked once), read through a pointer
  // at entry i - 1.
  const int16_t* labels = label.range(1, n);
  for (int i = 1; i <= n; ++i) {
    const int k = labels[i - 1];
    if (k == KXB_START || i == 1) {
      if (i > 1 && !closeContour(label[i - 1])) return void(status = 1);
      start = i;
      open = true;
      if (k == KXB_START) {
        if (segment_count >= kBoolMaxSegments) return void(status = 1);
        st.x(segment_count + 1) = x[i];
        st.y(segment_count + 1) = y[i];
      }
    } else if (k == KXB_CONTROL) {
      const int first = i - 1;
      // To the first point past i that is not a curve point, or to n.
      const int16_t *at = labels + (i - 1), *end = labels + (n - 1);
      while (at != end && *at == KXB_CONTROL) ++at;
      i = int(at - labels) + 1;
      const int reached = labels[i - 1];
      const bool atEnd = i == n;
      if (reached != KXB_ANCHOR && reached != KXB_CONTROL && reached != KXB_SOFT) --i;
      const int last = i;
      if (reached == KXB_START || atEnd) {
        // The run closes its contour: its last point goes onto the
        // contour's first point as the store holds it.
        const int s0 = contour_count == 0 ? 1 : st.contour_end(contour_count) + 1;
        if (s0 <= kBoolMaxSegments) {
          x[last] = st.x(s0);
          y[last] = st.y(s0);
        }
      }
      if constexpr (tangents == Tangents::Splines) {
        // spline_tangents_ writes the run's chord vectors itself, reading
        // none of them before.
        spline_tangents_(first, last, start, n, label, x, y, work1, work2, work3, aux1, aux2, aux3);
        drawRun(spline_memo_mark(), first, last, label, x, y, work1, work2, {aux1, aux2, aux3}, segment_count,
                status);
      } else {
        // Natural tangents have no mark: the run is drawn.
        naturaltangents_(first, last, label, x, y, work1, work2, work3, start);
        drawArcs<false>(first, last, label, x, y, work1, work2, {}, segment_count, status);
      }
      if (status != 0) return void(status = 1);
    } else if (k == KXB_ANCHOR || k == KXB_SOFT) {
      if (!appendLine(st, x[i - 1], y[i - 1], label[i - 1], segment_count)) return void(status = 1);
    }
  }
  if (!closeContour(label[n])) status = 1;
}

}  // namespace
}  // namespace boolsegments

void outlinesegments_(const int& n, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y,
                      IkArray<float> work1, IkArray<float> work2, IkArray<float> work3, IkArray<float> aux1,
                      IkArray<float> aux2, IkArray<float> aux3, const int& close, int& segment_count,
                      int& contour_count, int& status) {
  (void)close;  // every caller closes the contours at the end of the outline
  boolsegments::walk<boolsegments::Tangents::Splines>(n, label, x, y, work1, work2, work3, aux1, aux2, aux3,
                                                     segment_count, contour_count, status);
}

void componentsegments_(const int& n, IkArray<int16_t> label, IkArray<float> x, IkArray<float> y,
                        IkArray<float> work1, IkArray<float> work2, IkArray<float> work3, const int& close,
                        int& segment_count, int& contour_count, int& status) {
  (void)close;
  boolsegments::walk<boolsegments::Tangents::Natural>(n, label, x, y, work1, work2, work3, {}, {}, {}, segment_count,
                                                     contour_count, status);
}

void arcsegments_(const int& first, const int& last, IkArray<const int16_t> label, IkArray<const float> x,
                  IkArray<const float> y, IkArray<float> tx, IkArray<float> ty, int& segment_count, int& status) {
  boolsegments::arcsOfRun(first, last, label, x, y, tx, ty, {}, segment_count, status);
}

namespace boolsegments {
namespace {

// A copy of the drawing for runs with their chords given and one for runs
// without, each free of the other's test at every chord.
void arcsOfRun(int first, int last, IkArray<const int16_t> label, IkArray<const float> x, IkArray<const float> y,
               IkArray<float> tx, IkArray<float> ty, const RunChordViews& chords, int& segments, int& status) {
  if (chords.len.size() > 0)
    drawArcs<true>(first, last, label, x, y, tx, ty, chords, segments, status);
  else
    drawArcs<false>(first, last, label, x, y, tx, ty, chords, segments, status);
}

template <bool kChords>
void drawArcs(int first, int last, IkArray<const int16_t> label, IkArray<const float> x, IkArray<const float> y,
              IkArray<float> tx, IkArray<float> ty, const RunChordViews& chords, int& segments, int& status) {
  BoolSegmentStore& st = bool_engine().seg;
  status = 0;
  // The count of segments in a local, given back on every return: the
  // appends keep it in a register (a reference might be to one of the
  // store's integer arrays, which every append writes).
  int segment_count = segments;
  struct GiveBack {
    int &to, &from;
    ~GiveBack() { to = from; }
  } giveBack{segments, segment_count};
  if (last - first < 2) {
    if (!appendLine(st, x[first], y[first], label[first], segment_count)) status = 1;
    return;
  }
  RunPoints r{label.range(first, last), x.range(first, last), y.range(first, last), tx.range(first, last),
              ty.range(first, last)};
  if constexpr (kChords)
    r.cux = chords.ux.range(first, last - 1), r.cuy = chords.uy.range(first, last - 1),
    r.clen = chords.len.range(first, last - 1);
  const int m = last - first;
  Chord cur = evalChord<kChords>(r, 1);
  for (int j = 1; j <= m; ++j) {
    Chord next;
    if (j < m) next = evalChord<kChords>(r, j + 1);
    if (cur.turn != 0 && j < m) {
      if (next.turn == 0) {
        // A straight chord follows: both its ends take its direction.
        r.tx[j] = r.tx[j + 1] = next.ux;
        r.ty[j] = r.ty[j + 1] = next.uy;
        retangent(next, r, j + 1);
        retangent(cur, r, j);
      } else if (next.turn == cur.turn) {
        int done = 0;
        rotate_tangent_(cur.turn, cur.s0, cur.s1, next.s0, next.s1, r.tx[j], r.ty[j], done);
        if (done) {
          retangent(next, r, j + 1);
          retangent(cur, r, j);
        }
      }
    }
    bool line = cur.turn == 0, flat = false;
    float r1 = 0, r2 = 0;
    if (!line) {
      const float k = (1 - cur.c1) / (1 - cur.c0);
      r2 = cur.L / (k * cur.s0 + cur.s1);
      r1 = k * r2;
      if (!(r2 >= kMinRadius && r1 >= kMinRadius)) line = true;
      flat = !line && !(r1 <= kMaxRadius && r2 <= kMaxRadius);
    }
    if (flat) {
      // Drawn as its chord, a long flat arc lies hundreds of units off the
      // curve (a flat curve grown by 60 per 1000 em, two units of its font,
      // closed a gap beside it where the other side's growth stops short of
      // it), so it is drawn as lines along it unless the biarc keeps close
      // to the chord.
      const double q1 = cur.turn == -1 ? -double(r1) : double(r1), q2 = cur.turn == -1 ? -double(r2) : double(r2);
      const double t0x = r.tx[j - 1], t0y = r.ty[j - 1];
      const double jx = r.x[j - 1] + q1 * (double(cur.uy) - t0y), jy = r.y[j - 1] + q1 * (t0x - double(cur.ux));
      if (!(std::fabs((jx - r.x[j - 1]) * cur.uy - (jy - r.y[j - 1]) * cur.ux) > kFlatChord)) {
        line = true;
      } else {
        const float px = r.x[j - 1], py = r.y[j - 1];
        const int pl = r.label[j - 1];
        const bool ok =
            (std::fabs(q1) > kMaxRadius
                 ? appendFlatArc(st, px, py, pl, t0x, t0y, q1, cur.s0, cur.c0, segment_count)
                 : appendArc(st, px, py, pl, float(px - q1 * t0y), float(py + q1 * t0x), float(q1), segment_count)) &&
            (std::fabs(q2) > kMaxRadius
                 ? appendFlatArc(st, jx, jy, 0, cur.ux, cur.uy, q2, cur.s1, cur.c1, segment_count)
                 : appendArc(st, float(jx), float(jy), 0, float(jx - q2 * cur.uy), float(jy + q2 * cur.ux),
                             float(q2), segment_count));
        if (!ok) return void(status = 1);
        cur = next;
        continue;
      }
    }
    if (line) {
      if (!appendLine(st, r.x[j - 1], r.y[j - 1], r.label[j - 1], segment_count)) return void(status = 1);
    } else {
      if (cur.turn == -1) r1 = -r1, r2 = -r2;
      const float t0x = r.tx[j - 1], t0y = r.ty[j - 1];
      const float c1x = r.x[j - 1] + r1 * -t0y, c1y = r.y[j - 1] + r1 * t0x;
      const float jx = c1x + r1 * cur.uy, jy = c1y + r1 * -cur.ux;
      const float c2x = jx - r2 * cur.uy, c2y = jy - r2 * -cur.ux;
      if (!appendArc(st, r.x[j - 1], r.y[j - 1], r.label[j - 1], c1x, c1y, r1, segment_count) ||
          !appendArc(st, jx, jy, 0, c2x, c2y, r2, segment_count))
        return void(status = 1);
    }
    cur = next;
  }
}

// The bodies of splinesecondderivs_ and splineunittangents_, inlined into
// them and into naturaltangents_.
[[gnu::always_inline]] inline void secondDerivs(int first, int last, IkArray<const float> x, IkArray<const float> y,
                                                IkArray<float> mx, IkArray<float> my, IkArray<float> scratch) {
  if (last <= first) return;
  // Points first..last (of scratch, first..last-1) lie inside the views:
  // checked at the ends, then read and written through pointers, point
  // first + j at entry j.
  const float *px = x.range(first, last), *py = y.range(first, last);
  float *pmx = mx.range(first, last), *pmy = my.range(first, last), *pq = scratch.range(first, last - 1);
  const int m = last - first;
  auto chord = [&](int j, float& h, float& ux, float& uy) {
    const float dx = px[j + 1] - px[j], dy = py[j + 1] - py[j];
    h = std::sqrt(dx * dx + dy * dy);
    if (h > 0)
      ux = dx / h, uy = dy / h;
    else
      ux = uy = 1;
  };
  // Forward elimination: mx, my hold the reduced right-hand sides, scratch
  // the factors q.
  pq[0] = 0;
  pmx[0] = pmy[0] = 0;
  float hp, upx, upy;
  chord(0, hp, upx, upy);
  for (int j = 1; j <= m - 1; ++j) {
    float h, ux, uy;
    chord(j, h, ux, uy);
    const float f = 2 * (hp + h) - hp * pq[j - 1];
    const float inv = f != 0 ? 1 / f : 1;
    pq[j] = h * inv;
    pmx[j] = (6 * (ux - upx) - hp * pmx[j - 1]) * inv;
    pmy[j] = (6 * (uy - upy) - hp * pmy[j - 1]) * inv;
    hp = h, upx = ux, upy = uy;
  }
  pmx[m] = pmy[m] = 0;
  for (int j = m - 1; j >= 1; --j) {
    pmx[j] -= pq[j] * pmx[j + 1];
    pmy[j] -= pq[j] * pmy[j + 1];
  }
}

[[gnu::always_inline]] inline void unitTangents(int first, int last, IkArray<const float> x, IkArray<const float> y,
                                                IkArray<float> tx, IkArray<float> ty) {
  if (last <= first) return;
  // As in splinesecondderivs_: the ends checked, then pointers.
  const float *px = x.range(first, last), *py = y.range(first, last);
  float *ptx = tx.range(first, last), *pty = ty.range(first, last);
  const int m = last - first;
  auto store = [&](int j, float vx, float vy) {
    const float l = std::sqrt(vx * vx + vy * vy);
    if (l > 0) ptx[j] = vx / l, pty[j] = vy / l;
  };
  // tx, ty hold the second derivatives on entry; the tangent at j needs those
  // at j and j + 1, the last one those at last - 1 and last.
  float mPrevX = 0, mPrevY = 0;
  for (int j = 0; j <= m - 1; ++j) {
    const float dx = px[j + 1] - px[j], dy = py[j + 1] - py[j], h2 = dx * dx + dy * dy;
    const float mjx = ptx[j], mjy = pty[j];
    const float vx = dx - (2 * mjx + ptx[j + 1]) * h2 / 6, vy = dy - (2 * mjy + pty[j + 1]) * h2 / 6;
    mPrevX = mjx, mPrevY = mjy;
    store(j, vx, vy);
  }
  const float dx = px[m] - px[m - 1], dy = py[m] - py[m - 1], h2 = dx * dx + dy * dy;
  store(m, dx + (2 * ptx[m] + mPrevX) * h2 / 6, dy + (2 * pty[m] + mPrevY) * h2 / 6);
}

}  // namespace
}  // namespace boolsegments

void splinesecondderivs_(const int& first, const int& last, IkArray<const float> x, IkArray<const float> y,
                         IkArray<float> mx, IkArray<float> my, IkArray<float> scratch) {
  boolsegments::secondDerivs(first, last, x, y, mx, my, scratch);
}

void splineunittangents_(const int& first, const int& last, IkArray<const float> x, IkArray<const float> y,
                         IkArray<float> tx, IkArray<float> ty) {
  boolsegments::unitTangents(first, last, x, y, tx, ty);
}

void naturaltangents_(const int& first, const int& last, IkArray<const int16_t> label, IkArray<const float> x,
                      IkArray<const float> y, IkArray<float> tx, IkArray<float> ty, IkArray<float> scratch,
                      const int& start) {
  if (last - first < 2) return;
  tx[first] = ty[first] = tx[last] = ty[last] = 0;
  boolsegments::secondDerivs(first, last, x, y, tx, ty, scratch);
  boolsegments::unitTangents(first, last, x, y, tx, ty);
  auto unit = [](float& vx, float& vy) {
    const float l = std::sqrt(vx * vx + vy * vy);
    if (l > 0) vx /= l, vy /= l;
    return l > 0;
  };
  const float ex = x[last] - x[first], ey = y[last] - y[first];
  if (label[last] == KXB_CONTROL && ex * ex + ey * ey <= boolsegments::kClosedRun) {
    float sx = tx[first] + tx[last], sy = ty[first] + ty[last];
    if (unit(sx, sy)) tx[first] = tx[last] = sx, ty[first] = ty[last] = sy;
    return;
  }
  if (label[first] == KXB_SOFT && first > 1) {
    float vx = x[first] - x[first - 1], vy = y[first] - y[first - 1];
    if (unit(vx, vy)) tx[first] = vx, ty[first] = vy;
  }
  if (label[last] == KXB_SOFT) {
    const bool next = last < label.size() && label[last + 1] > KXB_START;
    const int to = next ? last + 1 : start;
    float vx = x[to] - x[last], vy = y[to] - y[last];
    if (unit(vx, vy)) tx[last] = vx, ty[last] = vy;
  }
}
