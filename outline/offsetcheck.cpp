// The offset check: both outlines flattened to rings, their edges listed
// by rows and by cells, their fills sampled row by row on a grid over the
// source's box (grown by the offset), and the distance to the source's
// outline taken only at the points the result leaves uncovered, against
// the edges near them.
#include "outline/offsetcheck.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "outline/kxb.h"

namespace offsetcheck {
namespace {

struct CheckedPoint {
  double x, y;
  // At an anchor where a curve arrives or leaves, the curve's own unit
  // direction there (from its control points; (0, 0) where a line
  // arrives or leaves, or between chords of a curve).
  double inx = 0, iny = 0, outx = 0, outy = 0;
};
using Ring = std::vector<CheckedPoint>;

// The unit direction from (ax, ay) to (bx, by), or false when they meet.
bool unitFrom(double ax, double ay, double bx, double by, double& ux, double& uy) {
  const double l = std::hypot(bx - ax, by - ay);
  if (!(l > 0)) return false;
  ux = (bx - ax) / l, uy = (by - ay) / l;
  return true;
}

constexpr int kChords = 16;

std::vector<Ring> ringsOf(const std::vector<int16_t>& l, const std::vector<float>& x, const std::vector<float>& y) {
  std::vector<Ring> out;
  const size_t n = std::min({l.size(), x.size(), y.size()});
  for (size_t i = 0; i < n; ++i) {
    if (l[i] == KXB_START || out.empty()) out.emplace_back();
    Ring& r = out.back();
    if (l[i] == KXB_CONTROL && i + 2 < n && l[i + 1] == KXB_CONTROL && !r.empty()) {
      const CheckedPoint p0 = r.back();
      const double ex = x[i + 2], ey = y[i + 2];
      // The curve's end directions: towards its first control point
      // leaving, from its last arriving (the next control point where one
      // lies on its anchor).
      CheckedPoint& start = r.back();
      if (!unitFrom(p0.x, p0.y, x[i], y[i], start.outx, start.outy))
        unitFrom(p0.x, p0.y, x[i + 1], y[i + 1], start.outx, start.outy);
      for (int k = 1; k <= kChords; ++k) {
        const double t = double(k) / kChords, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
        r.push_back({a * p0.x + b * x[i] + c * x[i + 1] + e * ex, a * p0.y + b * y[i] + c * y[i + 1] + e * ey});
      }
      CheckedPoint& end = r.back();
      if (!unitFrom(x[i + 1], y[i + 1], ex, ey, end.inx, end.iny)) unitFrom(x[i], y[i], ex, ey, end.inx, end.iny);
      i += 2;
      continue;
    }
    r.push_back({x[i], y[i]});
  }
  for (Ring& r : out)
    if (r.size() > 1 && r.front().x == r.back().x && r.front().y == r.back().y) {
      // The closing point's arriving direction is the start's.
      r.front().inx = r.back().inx, r.front().iny = r.back().iny;
      r.pop_back();
    }
  out.erase(std::remove_if(out.begin(), out.end(), [](const Ring& r) { return r.size() < 3; }), out.end());
  return out;
}

size_t edgesOf(const std::vector<Ring>& rings) {
  size_t n = 0;
  for (const Ring& r : rings) n += r.size();
  return n;
}

bool finite(const std::vector<Ring>& rings) {
  for (const Ring& r : rings)
    for (const CheckedPoint& p : r)
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

struct Edge {
  CheckedPoint a, b;
  double x0, x1, y0, y1;  // the edge's box
};

std::vector<Edge> edgeList(const std::vector<Ring>& rings) {
  std::vector<Edge> out;
  out.reserve(edgesOf(rings));
  for (const Ring& r : rings)
    for (size_t i = 0; i < r.size(); ++i) {
      const CheckedPoint& a = r[i];
      const CheckedPoint& b = r[(i + 1) % r.size()];
      out.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)});
    }
  return out;
}

// Equal slots over [from, to]: the slot of a value, never decreasing with
// it, those outside the range in the first or the last slot.
struct Slots {
  double from = 0, scale = 0;
  int count = 1;
  Slots() = default;
  Slots(double lo, double hi, int n) : from(lo), scale(hi > lo ? n / (hi - lo) : 0), count(n) {}
  int of(double v) const {
    const double c = (v - from) * scale;
    if (!(c > 0)) return 0;
    if (c >= count - 1) return count - 1;
    return int(c);
  }
};

// The edges of an outline by rows and by cells, so that a row's fill or a
// point's distance visits the edges near it only. An edge across more than
// a few slots is listed apart and visited for every row or point, so that
// the lists stay within a small multiple of the edges.
class Outline {
 public:
  explicit Outline(const std::vector<Ring>& rings) : edges_(edgeList(rings)) {
    if (edges_.empty()) return;
    double x0 = edges_[0].x0, x1 = edges_[0].x1, y0 = edges_[0].y0, y1 = edges_[0].y1;
    for (const Edge& e : edges_) x0 = std::min(x0, e.x0), x1 = std::max(x1, e.x1), y0 = std::min(y0, e.y0), y1 = std::max(y1, e.y1);
    slack_ = 1e-7 * (1 + std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)}));
    const int side = std::clamp(int(std::sqrt(double(edges_.size()))), 1, 128);
    rows_ = Slots(y0, y1, side * 4);
    columns_ = Slots(x0, x1, side);
    cellRows_ = Slots(y0, y1, side);
    byRow_ = bucket(size_t(rows_.count), [&](const Edge& e, auto&& add) {
      const int k0 = rows_.of(e.y0), k1 = rows_.of(e.y1);
      if (k1 - k0 >= kLong) return false;
      for (int k = k0; k <= k1; ++k) add(k);
      return true;
    });
    byCell_ = bucket(size_t(side) * size_t(side), [&](const Edge& e, auto&& add) {
      const int c0 = columns_.of(e.x0), c1 = columns_.of(e.x1), r0 = cellRows_.of(e.y0), r1 = cellRows_.of(e.y1);
      if ((c1 - c0 + 1) * (r1 - r0 + 1) > kLong) return false;
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) add(r * side + c);
      return true;
    });
  }

  // The non-zero fill along the row at height y, at each of the xs
  // (sorted): whether the point is filled.
  std::vector<bool> rowFill(double y, const std::vector<double>& xs) const {
    std::vector<std::pair<double, int>> cuts;
    forRow(y, [&](const Edge& e) {
      cuts.emplace_back(e.a.x + (y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y), e.b.y > e.a.y ? 1 : -1);
    });
    std::sort(cuts.begin(), cuts.end());
    std::vector<bool> out(xs.size(), false);
    int w = 0;
    size_t k = 0;
    for (size_t j = 0; j < xs.size(); ++j) {
      while (k < cuts.size() && cuts[k].first < xs[j]) w += cuts[k++].second;
      out[j] = w != 0;
    }
    return out;
  }

  bool filled(const CheckedPoint& p) const {
    int w = 0;
    forRow(p.y, [&](const Edge& e) {
      if (e.a.x + (p.y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y) < p.x) w += e.b.y > e.a.y ? 1 : -1;
    });
    return w != 0;
  }

  // Whether some edge lies nearer to p than r (or as near, with `orAt`).
  bool within(const CheckedPoint& p, double r, bool orAt) const {
    if (edges_.empty()) return false;
    // Edges whose boxes lie farther than this are farther than r, however
    // the distance rounds.
    const double reach = r + slack_ + 1e-7 * (std::fabs(p.x) + std::fabs(p.y) + r);
    auto near = [&](uint32_t i) {
      const Edge& e = edges_[i];
      if (e.x0 - p.x > reach || p.x - e.x1 > reach || e.y0 - p.y > reach || p.y - e.y1 > reach) return false;
      const double dist = distance(e, p);
      return dist < r || (orAt && dist == r);
    };
    if (std::any_of(byCell_.apart.begin(), byCell_.apart.end(), near)) return true;
    const int c0 = columns_.of(p.x - reach), c1 = columns_.of(p.x + reach);
    const int side = columns_.count;
    for (int row = cellRows_.of(p.y - reach); row <= cellRows_.of(p.y + reach); ++row)
      for (int c = c0; c <= c1; ++c) {
        const size_t cell = size_t(row * side + c);
        for (uint32_t k = byCell_.first[cell]; k < byCell_.first[cell + 1]; ++k)
          if (near(byCell_.items[k])) return true;
      }
    return false;
  }

 private:
  static constexpr int kLong = 32;

  // Edges listed by slot, and those across too many slots apart.
  struct Buckets {
    std::vector<uint32_t> first, items, apart;
  };
  // slots(edge, add) calls add(slot) for each slot of the edge and returns
  // true, or false for an edge to be listed apart.
  template <typename Slotting>
  Buckets bucket(size_t count, Slotting slots) const {
    Buckets b;
    b.first.assign(count + 1, 0);
    for (size_t i = 0; i < edges_.size(); ++i)
      if (!slots(edges_[i], [&](int k) { ++b.first[size_t(k) + 1]; })) b.apart.push_back(uint32_t(i));
    for (size_t k = 1; k < b.first.size(); ++k) b.first[k] += b.first[k - 1];
    b.items.resize(b.first.back());
    std::vector<uint32_t> at(b.first.begin(), b.first.end() - 1);
    for (size_t i = 0; i < edges_.size(); ++i) slots(edges_[i], [&](int k) { b.items[at[size_t(k)]++] = uint32_t(i); });
    return b;
  }

  // Each edge that crosses the row at height y, once.
  template <typename Visit>
  void forRow(double y, Visit visit) const {
    if (edges_.empty()) return;
    auto each = [&](uint32_t i) {
      const Edge& e = edges_[i];
      if ((e.a.y <= y) != (e.b.y <= y)) visit(e);
    };
    std::for_each(byRow_.apart.begin(), byRow_.apart.end(), each);
    const size_t row = size_t(rows_.of(y));
    for (uint32_t k = byRow_.first[row]; k < byRow_.first[row + 1]; ++k) each(byRow_.items[k]);
  }

  static double distance(const Edge& e, const CheckedPoint& p) {
    const CheckedPoint& a = e.a;
    const double ex = e.b.x - a.x, ey = e.b.y - a.y, len = ex * ex + ey * ey;
    double t = len > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * ex, p.y - a.y - t * ey);
  }

  std::vector<Edge> edges_;
  double slack_ = 0;
  Slots rows_, columns_, cellRows_;
  Buckets byRow_, byCell_;
};

double areaOf(const Ring& r) {
  double twice = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    const CheckedPoint& a = r[i];
    const CheckedPoint& b = r[(i + 1) % r.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

// The mitre of a shrinking outline at a notch of the source (a corner
// turning away from the ground): the corner, its two offset points and the
// crossing of the offset lines.
struct Kite {
  CheckedPoint p[4];
};

bool inside(const Kite& k, const CheckedPoint& q) {
  int w = 0;
  for (int i = 0; i < 4; ++i) {
    const CheckedPoint& a = k.p[i];
    const CheckedPoint& b = k.p[(i + 1) % 4];
    const double c = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    w += c > 0 ? 1 : c < 0 ? -1 : 0;
  }
  return w == 4 || w == -4;
}

// The mitre kite of the corner v whose sides arrive along (ux, uy) and
// leave along (wx, wy), when it is a notch.
void kiteAt(const CheckedPoint& v, double ux, double uy, double wx, double wy, double left, double depth,
            std::vector<Kite>& out) {
  const double turn = (ux * wy - uy * wx) * left;
  if (turn >= 0) return;  // toward the ground: no notch
  // Normals toward the ground.
  const CheckedPoint n1{-uy * left, ux * left}, n2{-wy * left, wx * left};
  const double dot = n1.x * n2.x + n1.y * n2.y;
  if (dot <= -0.9999) return;
  const double m = depth / (1 + dot);
  out.push_back({{{v.x, v.y},
                  {v.x + depth * n1.x, v.y + depth * n1.y},
                  {v.x + m * (n1.x + n2.x), v.y + m * (n1.y + n2.y)},
                  {v.x + depth * n2.x, v.y + depth * n2.y}}});
}

std::vector<Kite> notchMitres(const std::vector<Ring>& rings, double depth) {
  // The ground lies on the left of every contour where the largest runs
  // counter-clockwise (the fonts' contours run one way round shapes and
  // the other way round counters).
  double largest = 0;
  for (const Ring& r : rings)
    if (std::fabs(areaOf(r)) > std::fabs(largest)) largest = areaOf(r);
  const double left = largest >= 0 ? 1 : -1;
  std::vector<Kite> out;
  for (const Ring& r : rings) {
    const size_t n = r.size();
    for (size_t i = 0; i < n; ++i) {
      const CheckedPoint& a = r[(i + n - 1) % n];
      const CheckedPoint& v = r[i];
      const CheckedPoint& b = r[(i + 1) % n];
      double ux = v.x - a.x, uy = v.y - a.y, wx = b.x - v.x, wy = b.y - v.y;
      const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
      if (lu == 0 || lw == 0) continue;
      ux /= lu, uy /= lu, wx /= lw, wy /= lw;
      kiteAt(v, ux, uy, wx, wy, left, depth, out);
      // A curve's side of the notch also runs along the curve's end
      // direction, which the offset may follow in place of the first chord:
      // at a crack a few degrees wide the chord turns the side by degrees,
      // and the mitre, tens of offsets long, by hundreds of units. Either
      // kite may be cut.
      const bool curvedIn = v.inx != 0 || v.iny != 0, curvedOut = v.outx != 0 || v.outy != 0;
      if (curvedIn || curvedOut)
        kiteAt(v, curvedIn ? v.inx : ux, curvedIn ? v.iny : uy, curvedOut ? v.outx : wx, curvedOut ? v.outy : wy,
               left, depth, out);
    }
  }
  return out;
}

}  // namespace
}  // namespace offsetcheck

bool offset_keeps_pieces(const std::vector<int16_t>& source_labels, const std::vector<float>& source_x,
                         const std::vector<float>& source_y, const std::vector<int16_t>& result_labels,
                         const std::vector<float>& result_x, const std::vector<float>& result_y, double d,
                         double tolerance) {
  using namespace offsetcheck;
  if (!(std::fabs(d) > tolerance) || !(tolerance > 0)) return true;
  const std::vector<Ring> source = ringsOf(source_labels, source_x, source_y);
  const std::vector<Ring> result = ringsOf(result_labels, result_x, result_y);
  if (source.empty()) return true;
  const size_t sourceEdges = edgesOf(source), resultEdges = edgesOf(result);
  if (sourceEdges + resultEdges > 40000) return true;
  // An outline with a point at no place is no outline: nothing to check a
  // source by, a result that keeps nothing sound.
  if (!finite(source)) return true;
  if (!finite(result)) return false;
  const Outline sourceEdgesIndex(source), resultEdgesIndex(result);
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (const Ring& r : source)
    for (const CheckedPoint& p : r) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  // Growing: beside every edge of the source, as far out as the offset
  // less the tolerance, the result covers the ground (a grid misses a band
  // thinner than its step).
  if (d > 0) {
    double largest = 0;
    for (const Ring& r : source)
      if (std::fabs(areaOf(r)) > std::fabs(largest)) largest = areaOf(r);
    const double out = largest >= 0 ? -1 : 1;  // the ground lies left of a counter-clockwise contour
    const size_t step = std::max<size_t>(1, sourceEdges * resultEdges / 4000000 + 1);
    for (const Ring& r : source)
      for (size_t i = 0; i < r.size(); i += step) {
        const CheckedPoint& a = r[i];
        const CheckedPoint& b = r[(i + 1) % r.size()];
        const double ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
        if (len == 0) continue;
        const double reach = d - tolerance;
        auto beside = [&](double t) {
          return CheckedPoint{(a.x + b.x) / 2 - out * t * ey / len, (a.y + b.y) / 2 + out * t * ex / len};
        };
        if (resultEdgesIndex.filled(beside(reach))) continue;
        // The probe may lie in a crack of the result thinner than the
        // tolerance, where two of its curves nearly meet: a piece is lost
        // only where the result leaves more than the tolerance of the
        // normal out to the offset uncovered (all of it lies within the
        // offset of the source).
        constexpr int kSteps = 32;
        int open = 0;
        for (int k = 0; k < kSteps; ++k)
          if (!resultEdgesIndex.filled(beside(d * (k + 0.5) / kSteps))) ++open;
        if (open * d / kSteps > tolerance) return false;
      }
  }
  const double grow = std::max(d, 0.0);
  x0 -= grow, x1 += grow, y0 -= grow, y1 += grow;
  // A grid of up to 48 by 48 points, fewer where the outline is long: the
  // distances are taken at the points left uncovered only.
  const int g = std::clamp(int(std::sqrt(4.0e6 / double(sourceEdges + 1))), 8, 48);
  std::vector<double> xs(static_cast<size_t>(g));
  for (int j = 0; j < g; ++j) xs[size_t(j)] = x0 + (x1 - x0) * (j + 0.5) / g;
  const double depth = std::fabs(d);
  std::vector<Kite> kites;
  bool kitesMade = false;
  for (int i = 0; i < g; ++i) {
    const double y = y0 + (y1 - y0) * (i + 0.5) / g;
    const std::vector<bool> src = sourceEdgesIndex.rowFill(y, xs), res = resultEdgesIndex.rowFill(y, xs);
    for (int j = 0; j < g; ++j) {
      if (res[size_t(j)]) continue;
      const CheckedPoint p{xs[size_t(j)], y};
      if (d > 0) {
        // Growing: the source and the round offset round it are covered.
        if (src[size_t(j)] ? !resultEdgesIndex.within(p, tolerance, true) : sourceEdgesIndex.within(p, d - tolerance, false))
          return false;
        continue;
      }
      if (!src[size_t(j)] || sourceEdgesIndex.within(p, depth + tolerance, true)) continue;
      if (!kitesMade) kites = notchMitres(source, depth + tolerance), kitesMade = true;
      if (std::none_of(kites.begin(), kites.end(), [&](const Kite& k) { return inside(k, p); })) return false;
    }
  }
  return true;
}
