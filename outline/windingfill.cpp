// The non-zero fill of an outline traced from its contours. Every contour
// is taken as a ring of lines and cubic segments; each segment is cut where
// it crosses any other (of its own contour or another), the crossings found
// on the segments' chords and refined on the curves, so that the pieces
// meet only at their ends. A piece lies on the fill's edge where the
// winding number of all the contours is 0 on one side of it and not on the
// other (counted along a ray from a point just beside the piece's middle);
// such pieces, turned so that the filled side lies on their right, are
// joined end to end into the fill's contours, at a point where several
// meet taking the one that turns farthest to the right, so that each
// contour goes round one piece of filled ground and stays simple.
#include "outline/windingfill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "outline/cubicsegment.h"

namespace tooldrivers {

namespace {

using cubicsegment::at;
using cubicsegment::cross;
using cubicsegment::cut;
using cubicsegment::derivative;
using cubicsegment::P;
using cubicsegment::Seg;

double dist(const P& a, const P& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The segment with its ends moved to a and b (a line's inner points with
// them).
void setEnds(Seg& s, const P& a, const P& b) {
  s.p[0] = a, s.p[3] = b;
  if (!s.curve) s.p[1] = a, s.p[2] = b;
}

// The direction the segment leaves its start in, and the one it reaches its
// end in (a control lying on its end passed over).
P startTangent(const Seg& s) {
  for (size_t k = 1; k < 4; ++k)
    if (s.p[k].x != s.p[0].x || s.p[k].y != s.p[0].y) return {s.p[k].x - s.p[0].x, s.p[k].y - s.p[0].y};
  return {0, 0};
}
P endTangent(const Seg& s) {
  for (size_t k = 3; k-- > 0;)
    if (s.p[k].x != s.p[3].x || s.p[k].y != s.p[3].y) return {s.p[3].x - s.p[k].x, s.p[3].y - s.p[k].y};
  return {0, 0};
}

struct Bounds {
  double x0, x1, y0, y1;
};
bool meet(const Bounds& a, const Bounds& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }
Bounds boxOf(const P* q, size_t n) {
  Bounds b{q[0].x, q[0].x, q[0].y, q[0].y};
  for (size_t k = 1; k < n; ++k)
    b = {std::min(b.x0, q[k].x), std::max(b.x1, q[k].x), std::min(b.y0, q[k].y), std::max(b.y1, q[k].y)};
  return b;
}

constexpr int kChords = 16;
// Points lying closer than this (in the engines' units, 15,000 an em) are
// one point; crossings are refined to a quarter of it.
constexpr double kSame = 0.02;
// Chord pairs tried at most, and pieces times segments whose boxes are
// tried against the rays from beside the pieces: an outline of thousands
// of segments laid over one another is not traced past that.
constexpr long kChordPairBudget = 20000000;
constexpr double kRayBudget = 2e8;

// The contours of `drawn` as rings of segments; false where a contour's
// points are not a plain run of anchors and pairs of controls, or a point
// is not a number.
bool ringsOf(const Points& drawn, bool ik, std::vector<Seg>& segs) {
  const size_t n = size_t(drawn.count());
  for (size_t k = 0; k < n; ++k)
    if (!std::isfinite(drawn.x[k]) || !std::isfinite(drawn.y[k])) return false;
  for (size_t f = 0; f < n;) {
    size_t e = f + 1;
    while (e < n && drawn.l[e] != KXB_START) ++e;
    const P start{drawn.x[f], drawn.y[f]};
    P cur = start;
    int16_t curLabel = KXB_ANCHOR;
    const size_t first = segs.size();
    for (size_t j = f + 1; j < e;) {
      Seg s;
      s.p[0] = cur;
      s.startLabel = curLabel;
      if (!ik && drawn.l[j] == KXB_CONTROL) {
        if (j + 2 >= e || drawn.l[j + 1] != KXB_CONTROL || drawn.l[j + 2] == KXB_CONTROL) return false;
        s.curve = true;
        s.p[1] = {drawn.x[j], drawn.y[j]}, s.p[2] = {drawn.x[j + 1], drawn.y[j + 1]};
        s.p[3] = {drawn.x[j + 2], drawn.y[j + 2]};
        s.endLabel = drawn.l[j + 2];
        j += 3;
      } else {
        s.p[3] = {drawn.x[j], drawn.y[j]};
        s.p[1] = s.p[0], s.p[2] = s.p[3];
        s.endLabel = drawn.l[j];
        j += 1;
      }
      cur = s.p[3];
      curLabel = s.endLabel;
      const Bounds b = boxOf(s.p.data(), 4);
      if (b.x1 > b.x0 || b.y1 > b.y0) segs.push_back(s);
    }
    if (cur.x != start.x || cur.y != start.y) {
      Seg s;
      s.p = {cur, cur, start, start};
      s.startLabel = curLabel;
      segs.push_back(s);
    } else if (first < segs.size()) {
      // The start's kind is that of the point repeating it.
      segs[first].startLabel = curLabel;
    }
    f = e;
  }
  return true;
}

// The crossing of two segments refined from the chords' estimate by
// Newton's method, kept within both; false where it does not settle on a
// point of both.
bool refine(const Seg& a, const Seg& b, double& t, double& s) {
  double ta = t, sb = s;
  for (int k = 0; k < 24; ++k) {
    const P pa = at(a, ta), pb = at(b, sb), da = derivative(a, ta), db = derivative(b, sb);
    const double fx = pa.x - pb.x, fy = pa.y - pb.y;
    const double det = -da.x * db.y + db.x * da.y;
    if (std::fabs(det) < 1e-12 * (1 + std::hypot(da.x, da.y) * std::hypot(db.x, db.y))) break;
    const double dt = (-db.y * fx + db.x * fy) / det, ds = (da.x * fy - da.y * fx) / det;
    ta = std::clamp(ta - dt, 0.0, 1.0), sb = std::clamp(sb - ds, 0.0, 1.0);
    if (std::fabs(dt) < 1e-13 && std::fabs(ds) < 1e-13) break;
  }
  if (!(dist(at(a, ta), at(b, sb)) < kSame / 4)) return false;
  t = ta, s = sb;
  return true;
}

// The chords a segment is searched for crossings on: one for a line, for a
// curve one per 40 units of its control polygon (two curves that cross
// twice within one chord's span may not cross as chords at all), 16 to 256.
int chordsFor(const Seg& s) {
  if (!s.curve) return 1;
  const double polygon = dist(s.p[0], s.p[1]) + dist(s.p[1], s.p[2]) + dist(s.p[2], s.p[3]);
  return int(std::clamp(std::ceil(polygon / 40), double(kChords), 256.0));
}

struct Split {
  double t;
  P at;
};

// Where each segment is to be cut: its crossings with every other one
// (both cut at one point), and the ends of others lying on it (cut there).
// False past the budget.
bool splitsOf(const std::vector<Seg>& segs, std::vector<std::vector<Split>>& splits) {
  const size_t n = segs.size();
  std::vector<P> ends;
  std::vector<size_t> first{0};
  std::vector<Bounds> boxes, spans;
  for (const Seg& s : segs) {
    const int m = chordsFor(s);
    for (int k = 0; k <= m; ++k) ends.push_back(at(s, double(k) / m));
    ends[first.back()] = s.p[0], ends.back() = s.p[3];
    boxes.push_back(boxOf(s.p.data(), 4));
    spans.push_back(boxOf(ends.data() + first.back(), ends.size() - first.back()));
    first.push_back(ends.size());
  }
  std::vector<size_t> order(n);
  for (size_t k = 0; k < n; ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return spans[a].x0 < spans[b].x0; });
  splits.assign(n, {});
  long budget = kChordPairBudget;
  auto atEnd = [&](const Seg& s, const P& q) { return dist(q, s.p[0]) < kSame || dist(q, s.p[3]) < kSame; };
  std::vector<size_t> open;
  for (const size_t a : order) {
    for (size_t k = 0; k < open.size();) {
      const size_t b = open[k];
      if (spans[b].x1 < spans[a].x0) {
        open[k] = open.back();
        open.pop_back();
        continue;
      }
      ++k;
      if (!meet(spans[a], spans[b])) continue;
      const P *ca = ends.data() + first[a], *cb = ends.data() + first[b];
      const size_t na = first[a + 1] - first[a] - 1, nb = first[b + 1] - first[b] - 1;
      if ((budget -= long(na * nb)) < 0) return false;
      for (size_t i = 0; i < na; ++i) {
        const Bounds ci = boxOf(ca + i, 2);
        if (!meet(ci, spans[b])) continue;
        for (size_t j = 0; j < nb; ++j) {
          if (!meet(ci, boxOf(cb + j, 2))) continue;
          const P &p0 = ca[i], &p1 = ca[i + 1], &q0 = cb[j], &q1 = cb[j + 1];
          const double d1 = cross(p0, p1, q0), d2 = cross(p0, p1, q1), d3 = cross(q0, q1, p0), d4 = cross(q0, q1, p1);
          if ((d1 > 0 && d2 > 0) || (d1 < 0 && d2 < 0) || (d3 > 0 && d4 > 0) || (d3 < 0 && d4 < 0)) continue;
          if ((d1 == 0 && d2 == 0) || (d3 == 0 && d4 == 0)) continue;
          double t = (double(i) + d3 / (d3 - d4)) / double(na), s = (double(j) + d1 / (d1 - d2)) / double(nb);
          if (!refine(segs[a], segs[b], t, s)) continue;
          const P x = at(segs[a], t);
          const bool endA = atEnd(segs[a], x), endB = atEnd(segs[b], x);
          if (endA && endB) continue;
          if (endA) {
            splits[b].push_back({s, dist(x, segs[a].p[0]) < dist(x, segs[a].p[3]) ? segs[a].p[0] : segs[a].p[3]});
          } else if (endB) {
            splits[a].push_back({t, dist(x, segs[b].p[0]) < dist(x, segs[b].p[3]) ? segs[b].p[0] : segs[b].p[3]});
          } else {
            splits[a].push_back({t, x});
            splits[b].push_back({s, x});
          }
        }
      }
    }
    open.push_back(a);
  }
  for (std::vector<Split>& s : splits) {
    std::sort(s.begin(), s.end(), [](const Split& u, const Split& v) { return u.t < v.t; });
    std::vector<Split> kept;
    for (const Split& q : s)
      if (kept.empty() || dist(kept.back().at, q.at) >= kSame) kept.push_back(q);
    s = std::move(kept);
  }
  return true;
}

struct Piece {
  Seg seg;
  int from = -1, to = -1;
  bool kept = false;
};

// The points where pieces end, those lying within kSame of one another
// taken as one (the first one's place kept).
class Nodes {
 public:
  int of(const P& q, bool made) {
    const int64_t cx = int64_t(std::floor(q.x / kCell)), cy = int64_t(std::floor(q.y / kCell));
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        const auto it = grid_.find(key(cx + dx, cy + dy));
        if (it == grid_.end()) continue;
        for (const int k : it->second)
          if (dist(at_[size_t(k)], q) < kSame) {
            made_[size_t(k)] = made_[size_t(k)] || made;
            return k;
          }
      }
    at_.push_back(q);
    made_.push_back(made);
    grid_[key(cx, cy)].push_back(int(at_.size()) - 1);
    return int(at_.size()) - 1;
  }
  const P& at(int k) const { return at_[size_t(k)]; }
  // A crossing: no point of the contours as drawn.
  bool made(int k) const { return made_[size_t(k)]; }
  size_t size() const { return at_.size(); }

 private:
  static constexpr double kCell = 4 * kSame;
  static uint64_t key(int64_t x, int64_t y) { return (uint64_t(x) << 32) ^ uint64_t(uint32_t(y)); }
  std::unordered_map<uint64_t, std::vector<int>> grid_;
  std::vector<P> at_;
  std::vector<bool> made_;
};

// The segments cut at their splits into pieces between nodes; pieces whose
// ends are one node and that hardly reach away from it left out.
std::vector<Piece> piecesOf(const std::vector<Seg>& segs, const std::vector<std::vector<Split>>& splits,
                            Nodes& nodes) {
  std::vector<Piece> out;
  for (size_t k = 0; k < segs.size(); ++k) {
    Seg rest = segs[k];
    double done = 0;
    int from = nodes.of(rest.p[0], false);
    auto add = [&](Seg s, int to) {
      setEnds(s, nodes.at(from), nodes.at(to));
      const Bounds b = boxOf(s.p.data(), 4);
      if (from != to || b.x1 - b.x0 > 4 * kSame || b.y1 - b.y0 > 4 * kSame) out.push_back({s, from, to});
      from = to;
    };
    for (const Split& q : splits[k]) {
      const double t = (q.t - done) / (1 - done);
      if (!(t > 0 && t < 1)) continue;
      Seg head, tail;
      cut(rest, t, head, tail);
      head.endLabel = KXB_ANCHOR;
      rest = tail;
      rest.startLabel = KXB_ANCHOR;
      done = q.t;
      add(head, nodes.of(q.at, true));
    }
    add(rest, nodes.of(rest.p[3], false));
  }
  return out;
}

// The rotations that take each of the four axis directions (+x, +y, -x,
// -y) to +x.
P turned(const P& q, int dir) {
  switch (dir) {
    case 1:
      return {q.y, -q.x};
    case 2:
      return {-q.x, -q.y};
    case 3:
      return {-q.y, q.x};
    default:
      return q;
  }
}

// The winding number of the segments about `o`, counted along the ray from
// it in axis direction `dir` (each crossing upward across the ray, as seen
// with the ray pointing right, counts +1). A crossing at an end of a
// segment counts once: the ends are taken to lie above the ray where they
// lie exactly on it.
int windingAlong(const std::vector<Seg>& segs, const std::vector<Bounds>& boxes, const P& o, int dir) {
  int w = 0;
  for (size_t k = 0; k < segs.size(); ++k) {
    const Bounds& b = boxes[k];
    const bool across = dir % 2 == 0 ? b.y0 <= o.y && o.y <= b.y1 : b.x0 <= o.x && o.x <= b.x1;
    const bool ahead = dir == 0 ? b.x1 > o.x : dir == 1 ? b.y1 > o.y : dir == 2 ? b.x0 < o.x : b.y0 < o.y;
    if (!across || !ahead) continue;
    const Seg& s = segs[k];
    std::array<P, 4> q;
    for (size_t m = 0; m < 4; ++m) q[m] = turned({s.p[m].x - o.x, s.p[m].y - o.y}, dir);
    auto count = [&](double ya, double yb, auto xAt) {
      if ((ya >= 0) == (yb >= 0)) return;
      if (xAt() > 0) w += yb > ya ? 1 : -1;
    };
    if (!s.curve) {
      count(q[0].y, q[3].y, [&] { return q[0].x + (q[3].x - q[0].x) * (-q[0].y) / (q[3].y - q[0].y); });
      continue;
    }
    // The curve's y in powers of t, and where it turns.
    const double c0 = q[0].y, c1 = 3 * (q[1].y - q[0].y), c2 = 3 * (q[0].y - 2 * q[1].y + q[2].y),
                 c3 = q[3].y - q[0].y + 3 * (q[1].y - q[2].y);
    auto yAt = [&](double t) { return ((c3 * t + c2) * t + c1) * t + c0; };
    double cuts[4] = {0, 0, 0, 1};
    int nc = 1;
    const double qa = 3 * c3, qb = 2 * c2, qc = c1;
    if (std::fabs(qa) > 1e-12 * (std::fabs(qb) + std::fabs(qc) + 1e-300)) {
      const double disc = qb * qb - 4 * qa * qc;
      if (disc > 0) {
        const double r = std::sqrt(disc);
        for (const double t : {(-qb - r) / (2 * qa), (-qb + r) / (2 * qa)})
          if (t > 0 && t < 1) cuts[nc++] = t;
      }
    } else if (qb != 0) {
      if (const double t = -qc / qb; t > 0 && t < 1) cuts[nc++] = t;
    }
    // At most two turning points: in order.
    if (nc == 3 && cuts[2] < cuts[1]) std::swap(cuts[1], cuts[2]);
    cuts[nc] = 1;
    for (int m = 0; m < nc; ++m) {
      const double ta = cuts[m], tb = cuts[m + 1];
      const double ya = m == 0 ? q[0].y : yAt(ta), yb = m + 1 == nc ? q[3].y : yAt(tb);
      count(ya, yb, [&] {
        double lo = ta, hi = tb;
        const bool rising = yb > ya;
        for (int it = 0; it < 60; ++it) {
          const double mid = (lo + hi) / 2;
          ((yAt(mid) >= 0) == rising ? hi : lo) = mid;
        }
        const double t = (lo + hi) / 2, u = 1 - t;
        return u * u * u * q[0].x + 3 * u * u * t * q[1].x + 3 * u * t * t * q[2].x + t * t * t * q[3].x;
      });
    }
  }
  return w;
}

double lengthOf(const Seg& s) {
  if (!s.curve) return dist(s.p[0], s.p[3]);
  double l = 0;
  P prev = s.p[0];
  for (int k = 1; k <= kChords; ++k) {
    const P q = at(s, double(k) / kChords);
    l += dist(prev, q);
    prev = q;
  }
  return l;
}

// Each piece kept where the fill is on one side of it and not the other,
// turned so that the fill lies on its right.
void keepEdges(std::vector<Piece>& pieces, const std::vector<Seg>& segs) {
  std::vector<Bounds> boxes;
  for (const Seg& s : segs) boxes.push_back(boxOf(s.p.data(), 4));
  for (Piece& piece : pieces) {
    const Seg& s = piece.seg;
    const P m = at(s, 0.5);
    P d = derivative(s, 0.5);
    double len = std::hypot(d.x, d.y);
    if (!(len > 0)) d = {s.p[3].x - s.p[0].x, s.p[3].y - s.p[0].y}, len = std::hypot(d.x, d.y);
    if (!(len > 0)) continue;
    const P left{-d.y / len, d.x / len};
    // The axis direction nearest the left normal, and its opposite.
    const int dl = std::fabs(left.x) >= std::fabs(left.y) ? (left.x > 0 ? 0 : 2) : (left.y > 0 ? 1 : 3);
    // The piece's own crossing makes the two sides differ by one; where they
    // differ otherwise, the points beside it reach across another curve
    // running close by (two arcs touching), and are taken nearer.
    int wl = 0, wr = 0;
    for (double eps = std::clamp(0.05 * lengthOf(s), 1e-4, 0.05); eps > 1e-6; eps /= 8) {
      wl = windingAlong(segs, boxes, {m.x + eps * left.x, m.y + eps * left.y}, dl);
      wr = windingAlong(segs, boxes, {m.x - eps * left.x, m.y - eps * left.y}, (dl + 2) % 4);
      if (std::abs(wl - wr) == 1) break;
    }
    if ((wl == 0) == (wr == 0)) continue;
    piece.kept = true;
    if (wl != 0) {
      std::swap(piece.from, piece.to);
      std::reverse(piece.seg.p.begin(), piece.seg.p.end());
      std::swap(piece.seg.startLabel, piece.seg.endLabel);
    }
  }
}

// Two kept pieces along one another the same way (two contours drawn over
// each other): one of them left out.
void dropRepeats(std::vector<Piece>& pieces) {
  std::unordered_map<uint64_t, std::vector<size_t>> byEnds;
  for (size_t k = 0; k < pieces.size(); ++k) {
    Piece& p = pieces[k];
    if (!p.kept) continue;
    std::vector<size_t>& same = byEnds[(uint64_t(uint32_t(p.from)) << 32) | uint32_t(p.to)];
    const P mid = at(p.seg, 0.5);
    for (const size_t o : same)
      if (dist(at(pieces[o].seg, 0.5), mid) < kSame) {
        p.kept = false;
        break;
      }
    if (p.kept) same.push_back(k);
  }
}

// The kept pieces joined into closed contours of piece indices; false where
// a contour does not close.
bool chained(const std::vector<Piece>& pieces, size_t nodeCount, std::vector<std::vector<size_t>>& loops) {
  std::vector<std::vector<size_t>> leaving(nodeCount);
  size_t keptCount = 0;
  for (size_t k = 0; k < pieces.size(); ++k)
    if (pieces[k].kept) leaving[size_t(pieces[k].from)].push_back(k), ++keptCount;
  std::vector<bool> used(pieces.size(), false);
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (!pieces[k].kept || used[k]) continue;
    std::vector<size_t> loop{k};
    used[k] = true;
    for (size_t cur = k; pieces[cur].to != pieces[k].from;) {
      if (loop.size() > keptCount) return false;
      const P in = endTangent(pieces[cur].seg);
      size_t best = pieces.size();
      double bestTurn = 10;
      for (const size_t c : leaving[size_t(pieces[cur].to)]) {
        if (used[c]) continue;
        const P out = startTangent(pieces[c].seg);
        const double turn = std::atan2(in.x * out.y - in.y * out.x, in.x * out.x + in.y * out.y);
        if (turn < bestTurn) bestTurn = turn, best = c;
      }
      if (best == pieces.size()) return false;
      used[best] = true;
      loop.push_back(best);
      cur = best;
    }
    loops.push_back(std::move(loop));
  }
  return true;
}

}  // namespace

bool windingFillOf(const Points& drawn, bool ik, Points& out) {
  out.truncate(0);
  std::vector<Seg> segs;
  if (!ringsOf(drawn, ik, segs)) return false;
  std::vector<std::vector<Split>> splits;
  if (!splitsOf(segs, splits)) return false;
  Nodes nodes;
  std::vector<Piece> pieces = piecesOf(segs, splits, nodes);
  if (double(pieces.size()) * double(segs.size()) > kRayBudget) return false;
  keepEdges(pieces, segs);
  dropRepeats(pieces);
  std::vector<std::vector<size_t>> loops;
  if (!chained(pieces, nodes.size(), loops)) return false;
  for (std::vector<size_t>& loop : loops) {
    // Started at a crossing where it has one (an IK contour's start is a
    // corner).
    for (size_t k = 0; k < loop.size(); ++k)
      if (nodes.made(pieces[loop[k]].from)) {
        std::rotate(loop.begin(), loop.begin() + long(k), loop.end());
        break;
      }
    double twice = 0;
    for (const size_t k : loop) {
      const Seg& s = pieces[k].seg;
      const int m = s.curve ? kChords : 1;
      P prev = s.p[0];
      for (int j = 1; j <= m; ++j) {
        const P q = at(s, double(j) / m);
        twice += prev.x * q.y - q.x * prev.y;
        prev = q;
      }
    }
    if (std::fabs(twice) < 1e-6) continue;
    const P start = nodes.at(pieces[loop[0]].from);
    out.add(KXB_START, float(start.x), float(start.y));
    for (size_t j = 0; j < loop.size(); ++j) {
      const Piece& p = pieces[loop[j]];
      if (p.seg.curve)
        for (size_t m = 1; m <= 2; ++m) out.add(KXB_CONTROL, float(p.seg.p[m].x), float(p.seg.p[m].y));
      const P end = nodes.at(p.to);
      int16_t label = KXB_ANCHOR;
      if (ik && j + 1 < loop.size() && !nodes.made(p.to)) label = p.seg.endLabel;
      out.add(label, float(end.x), float(end.y));
    }
  }
  if (out.count() > kWork) {
    out.truncate(0);
    return false;
  }
  return true;
}

}  // namespace tooldrivers
