// The outline tool drivers. Each works on copies of the points it hands to
// an engine and writes back only a complete result that fits the buffer:
// any failure leaves the outline as it was.
#include "outline/tooldrivers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "outline/boolean/hiddenlines.h"
#include "outline/contourdir.h"
#include "outline/contouring/drivers.h"
#include "outline/contours.h"
#include "outline/crossingsplit.h"
#include "outline/ikgeometry.h"
#include "outline/ikstatus.h"
#include "outline/offsetcheck.h"
#include "outline/pointedit.h"
#include "outline/quadfit.h"
#include "outline/splines.h"
#include "outline/tdisconnect/tdisconnect.h"

namespace {

constexpr int kWork = 30000;       // the most points the engines see and return
constexpr int kDirWords = 1000;    // the least room of the engines' directories
constexpr int kDiscoDirWords = 10000;
constexpr int kDiscoOption = 4424;

const OutlineEngines kInstalled = {contourik_engine,     contourbe_engine, hiddenlinesbe_engine,
                                   hiddenlinesik_engine, discosubprepare, discosub_};

struct Points {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  int count() const { return int(l.size()); }
  void add(int16_t label, float px, float py) {
    l.push_back(label);
    x.push_back(px);
    y.push_back(py);
  }
  // Room for `room` points, the first count() in use.
  void reserveRoom(int room) {
    l.resize(size_t(std::max(room, count())));
    x.resize(l.size());
    y.resize(l.size());
  }
  void truncate(int n) {
    l.resize(size_t(n));
    x.resize(size_t(n));
    y.resize(size_t(n));
  }
};

// Room for the engines' results and work: a few times the outline's own
// points to start with, grown (up to kWork) while an engine reports that a
// run did not fit; small glyphs never pay for the largest one.
int firstRoom(int points) { return std::clamp(4 * points + 256, 256, kWork); }
bool growRoom(int& room) {
  if (room >= kWork) return false;
  room = std::min(kWork, 4 * room);
  return true;
}

// Words of a directory with room for every contour of `points` points (a
// contour has two points at least): an outline of many contours (a shade
// glyph united with its copy has 168) is not refused for its directory.
int dirWordsFor(int points) { return std::max(kDirWords, 2 + 6 * (std::max(points, 0) / 2 + 1)); }

// Six float work arrays of one size, in one allocation.
struct WorkArrays {
  std::vector<float> pool;
  float* w[6] = {};
  explicit WorkArrays(int room) : pool(size_t(6) * size_t(room)) {
    for (size_t i = 0; i < 6; ++i) w[i] = pool.data() + i * size_t(room);
  }
};

struct PointRange {
  int first, last;  // from 0
};

std::vector<PointRange> rangesOf(const int16_t* dir, int dir_size) {
  std::vector<PointRange> out;
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, f = 0, l = 0, st = 0;
    ik_contour_range_(IkArray<const int16_t>(dir, dir_size), k, direction, depth, f, l, st);
    if (st) break;
    out.push_back({f - 1, l - 1});
  }
  return out;
}

bool directoryOf(const Points& p, std::vector<int16_t>& dir, int words) {
  dir.assign(size_t(words), 0);
  int status = 0;
  fkhik_(IkArray<const int16_t>(p.l.data(), p.count()), IkArray<const float>(p.x.data(), p.count()),
         IkArray<const float>(p.y.data(), p.count()), p.count(), dir, words, status);
  return status == 0;
}

double ikScale(int upm) { return 15000.0 / (upm > 0 ? upm : 15000); }

void scalePoints(Points& p, double s, bool soft_to_anchor) {
  for (int i = 0; i < p.count(); ++i) {
    p.x[size_t(i)] = float(p.x[size_t(i)] * s);
    p.y[size_t(i)] = float(p.y[size_t(i)] * s);
    if (soft_to_anchor && p.l[size_t(i)] == KXB_SOFT) p.l[size_t(i)] = KXB_ANCHOR;
  }
}

// Marked contours into `marked`, the rest into `kept`, in order.
void split(kxb* b, const std::vector<bool>& mark, Points& marked, Points& kept) {
  const std::vector<PointRange> rs = rangesOf(b->contour_dir, b->contour_dir_size);
  for (size_t k = 0; k < rs.size(); ++k)
    for (int i = rs[k].first; i <= rs[k].last && i < b->point_count; ++i)
      (k < mark.size() && mark[k] ? marked : kept).add(b->labels[i], b->x[i], b->y[i]);
}

// The engine's result followed by the kept points, when it fits.
bool writeBack(kxb* b, const Points& result, int resultCount, const Points& kept, bool markSmooth) {
  const int64_t total = int64_t(resultCount) + kept.count();
  if (resultCount < 0 || resultCount > result.count() || total > b->point_capacity) return false;
  std::copy(result.l.begin(), result.l.begin() + resultCount, b->labels);
  std::copy(result.x.begin(), result.x.begin() + resultCount, b->x);
  std::copy(result.y.begin(), result.y.begin() + resultCount, b->y);
  std::copy(kept.l.begin(), kept.l.end(), b->labels + resultCount);
  std::copy(kept.x.begin(), kept.x.end(), b->x + resultCount);
  std::copy(kept.y.begin(), kept.y.end(), b->y + resultCount);
  b->point_count = int32_t(total);
  kxb_build_contour_dir(b);
  if (markSmooth) kxb_mark_smooth_anchors(b);
  return true;
}

// The exact cubic form of quadratic points; false when the kernel is not
// linked in or the result does not fit `room`.
bool cubicForm(const Points& q, Points& c, int room) {
  const PointEditKernel& k = point_edit_kernel();
  if (!k.conic2bezier_outline) return false;
  c.truncate(0);
  c.reserveRoom(room);
  int n = 0;
  if (k.conic2bezier_outline(q.count(), q.l.data(), q.x.data(), q.y.data(), c.l.data(), c.x.data(), c.y.data(), n,
                             room))
    return false;
  c.truncate(n);
  return true;
}

// A quadratic outline with its implied on-curve points made explicit, and
// its exact cubic form: the conversion reads every control point as one
// segment's, so that two controls in a row need the point between them.
bool explicitCubicForm(const Points& q, Points& explicitQ, Points& c, int room) {
  explicitQ = q;
  int n = q.count();
  explicitQ.reserveRoom(2 * n + 2);
  if (qq_insert_implied_(n, IkArray<int16_t>(explicitQ.l), IkArray<float>(explicitQ.x), IkArray<float>(explicitQ.y),
                         int(explicitQ.l.size())))
    return false;
  explicitQ.truncate(n);
  return cubicForm(explicitQ, c, std::max(room, 2 * n + 2));
}

// The implied on-curve points of a rebuilt quadratic outline dropped again.
void dropImplied(Points& p) {
  const PointEditKernel& k = point_edit_kernel();
  if (!k.qq_drop_implied) return;
  int n = p.count();
  k.qq_drop_implied(n, p.l.data(), p.x.data(), p.y.data());
  p.truncate(n);
}

// The on-curve points of a rebuilt quadratic outline that lie within
// `within` of the midpoint of their two controls dropped as implied:
// dropping one moves the curve there by that much (the kernel's drop takes
// a whole unit, which moved small offset curves by half a unit and more).
void dropImpliedWithin(Points& p, float within) {
  int n = p.count();
  qq_drop_implied_(n, IkArray<int16_t>(p.l), IkArray<float>(p.x), IkArray<float>(p.y), within);
  p.truncate(n);
}

// The quadratic form of a tool's cubic result (quadratics within
// `tolerance` of a changed curve, one a curve when it is 0).
bool quadraticRebuild(const Points& result, int resultCount, const Points& q, const Points& c, Points& out,
                      int room, float tolerance = 0) {
  const PointEditKernel& k = point_edit_kernel();
  if (!k.qq_rebuild) return false;
  // Room for a few quadratic pieces a cubic one, more when that is short.
  for (int tried = std::min(room, 3 * resultCount + 256);; tried = std::min(room, 4 * tried)) {
    out.truncate(0);
    out.reserveRoom(tried);
    int n = 0;
    if (!k.qq_rebuild(resultCount, result.l.data(), result.x.data(), result.y.data(), q.count(), q.l.data(),
                      q.x.data(), q.y.data(), c.count(), c.l.data(), c.x.data(), c.y.data(), out.l.data(),
                      out.x.data(), out.y.data(), n, tried, tolerance)) {
      out.truncate(n);
      return true;
    }
    if (tried >= room) return false;
  }
}

// Outer contours clockwise (-1), holes counter-clockwise, alternating.
void orientByDepth(Points& p) {
  std::vector<int16_t> dir;
  if (!directoryOf(p, dir, kDiscoDirWords)) return;
  IkArray<int16_t> l(p.l), d(dir);
  IkArray<float> x(p.x), y(p.y);
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, f = 0, last = 0, st = 0;
    ik_contour_range_(d, k, direction, depth, f, last, st);
    if (st) break;
    const int want = depth % 2 == 0 ? -1 : 1;
    if (direction != 0 && direction != want) reverse_range_(f, last, l, x, y);
  }
}

}  // namespace

OutlineEngines& outline_engines() {
  static OutlineEngines table = kInstalled;
  return table;
}

void outline_engines_reset() { outline_engines() = kInstalled; }

void minmax_(const float* values, const int& count, float& minimum, float& maximum) {
  minimum = maximum = 0;
  if (count <= 0 || !values) return;
  minimum = maximum = values[0];
  for (int i = 1; i < count; ++i) {
    minimum = std::min(minimum, values[i]);
    maximum = std::max(maximum, values[i]);
  }
}

// ---- contouring ----------------------------------------------------------------------------------

// The buffer's origin: xMin less the left side bearing, from its header.
double originOf(const kxb* b) { return double(b->header[12]) - double(b->header[9]); }

// After contouring the origin and the advance stay; the bounding box,
// the side bearings and the width follow the new points.
void contourMetrics(kxb* b, double origin, double advance) {
  const int n = b->point_count;
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (n > 0) {
    IkLabels labels(b->labels, n);
    coord_minmax_(labels, IkCoords(b->x, n), n, x0, x1);
    coord_minmax_(labels, IkCoords(b->y, n), n, y0, y1);
  }
  double xmin = x0, xmax = x1, ymin = y0, ymax = y1, width = xmax - xmin;
  double lsb = n > 0 ? xmin - origin : double(b->header[9]);
  double rsb = advance - lsb - width;
  b->advance_width = advance;
  b->lsb = lsb;
  kxb_header_fields(b, 1, nullptr, nullptr, nullptr, nullptr, &advance, &lsb, &width, &rsb, &xmin, &xmax, &ymin, &ymax,
                    nullptr);
}

namespace {

// The hidden-lines engine (operation `mode`) on cubic points in the engine's
// units: the result in `out` (its smooth points as anchors); the engine's
// status, or 1 when the directory or the count does not fit.
int hiddenLinesRun(Points& marked, int markedContours, long mode, Points& out) {
  const OutlineEngines& e = outline_engines();
  std::vector<int16_t> dir;
  if (!directoryOf(marked, dir, dirWordsFor(marked.count()))) return 1;
  for (auto& l : marked.l)
    if (l == KXB_SOFT) l = KXB_ANCHOR;
  std::vector<int16_t> outDir;
  int count = 0, status = 0;
  for (int room = firstRoom(marked.count());;) {
    out.truncate(0);
    out.reserveRoom(room);
    outDir.assign(size_t(dirWordsFor(room)), 0);
    WorkArrays work(room);
    count = marked.count();
    status = 0;
    e.hiddenlinesbe(dir.data(), marked.l.data(), marked.x.data(), marked.y.data(), count, markedContours,
                    out.l.data(), out.x.data(), out.y.data(), room, outDir.data(), int(outDir.size()), work.w, 10, mode,
                    status);
    if (status == 0 || !growRoom(room)) break;
  }
  if (status) return status;
  if (count < 0 || count > out.count()) return 1;
  out.truncate(count);
  return 0;
}

// The contours of cubic points as polylines, each cubic segment in 16
// chords.
std::vector<std::vector<std::pair<double, double>>> polylinesOf(const Points& p) {
  std::vector<std::vector<std::pair<double, double>>> out;
  for (int i = 0; i < p.count(); ++i) {
    const size_t k = size_t(i);
    if (p.l[k] == KXB_START || out.empty()) out.emplace_back();
    auto& line = out.back();
    if (p.l[k] == KXB_CONTROL && i + 2 < p.count() && !line.empty()) {
      const auto [x0, y0] = line.back();
      for (int j = 1; j <= 16; ++j) {
        const double t = j / 16.0, u = 1 - t;
        line.emplace_back(u * u * u * x0 + 3 * u * u * t * p.x[k] + 3 * u * t * t * p.x[k + 1] + t * t * t * p.x[k + 2],
                          u * u * u * y0 + 3 * u * u * t * p.y[k] + 3 * u * t * t * p.y[k + 1] + t * t * t * p.y[k + 2]);
      }
      i += 2;
      continue;
    }
    line.emplace_back(p.x[k], p.y[k]);
  }
  return out;
}

// Two contours of cubic points cross each other, or run along each other
// for a stretch (an accent drawn against a stem). Touching at a point is
// neither.
bool contoursCross(const Points& p) {
  using Pt = std::pair<double, double>;
  const auto lines = polylinesOf(p);
  struct Box {
    double x0, x1, y0, y1;
  };
  std::vector<Box> boxes;
  for (const auto& l : lines) {
    Box b{1e300, -1e300, 1e300, -1e300};
    for (const Pt& q : l) b = {std::min(b.x0, q.first), std::max(b.x1, q.first), std::min(b.y0, q.second),
                               std::max(b.y1, q.second)};
    boxes.push_back(b);
  }
  auto side = [](const Pt& a, const Pt& b, const Pt& c) {
    const double v = (b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first);
    return (v > 0) - (v < 0);
  };
  // Segments on one line whose extents along it overlap by more than a
  // hair (a thousandth of a unit).
  auto shareStretch = [&](const Pt& a, const Pt& b, const Pt& c, const Pt& d) {
    if (side(a, b, c) != 0 || side(a, b, d) != 0) return false;
    const double ex = b.first - a.first, ey = b.second - a.second, len = std::hypot(ex, ey);
    if (len == 0) return false;
    const double tc = ((c.first - a.first) * ex + (c.second - a.second) * ey) / len,
                 td = ((d.first - a.first) * ex + (d.second - a.second) * ey) / len;
    return std::min(len, std::max(tc, td)) - std::max(0.0, std::min(tc, td)) > 0.001;
  };
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      if (a.x0 > b.x1 || b.x0 > a.x1 || a.y0 > b.y1 || b.y0 > a.y1) continue;
      for (size_t m = 0; m + 1 < lines[i].size(); ++m) {
        const Pt &p0 = lines[i][m], &p1 = lines[i][m + 1];
        if (std::max(p0.first, p1.first) < b.x0 || std::min(p0.first, p1.first) > b.x1 ||
            std::max(p0.second, p1.second) < b.y0 || std::min(p0.second, p1.second) > b.y1)
          continue;
        for (size_t n = 0; n + 1 < lines[j].size(); ++n) {
          const Pt &q0 = lines[j][n], &q1 = lines[j][n + 1];
          if (side(p0, p1, q0) * side(p0, p1, q1) < 0 && side(q0, q1, p0) * side(q0, q1, p1) < 0) return true;
          if (shareStretch(p0, p1, q0, q1)) return true;
        }
      }
    }
  return false;
}

// The contours of cubic points: where each starts and ends (its start
// repeated), from 0.
std::vector<PointRange> contourRanges(const Points& p) {
  std::vector<PointRange> out;
  for (int i = 0; i < p.count(); ++i) {
    if (p.l[size_t(i)] == KXB_START || out.empty()) out.push_back({i, i});
    out.back().last = i;
  }
  return out;
}

using Polyline = std::vector<std::pair<double, double>>;

double polylineArea(const Polyline& l) {
  double twice = 0;
  for (size_t i = 0; i + 1 < l.size(); ++i) twice += l[i].first * l[i + 1].second - l[i + 1].first * l[i].second;
  if (!l.empty()) twice += l.back().first * l.front().second - l.front().first * l.back().second;
  return twice / 2;
}

// The point lies inside the closed polyline (even-odd).
bool insidePolyline(const Polyline& l, double px, double py) {
  bool in = false;
  for (size_t i = 0, j = l.size() - 1; i < l.size(); j = i++) {
    const auto [xi, yi] = l[i];
    const auto [xj, yj] = l[j];
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// Two closed polylines cross (some of their chords cross properly). The
// chords are swept from left to right: each is tried only against the
// chords of the other polyline whose boxes it meets.
bool polylinesCross(const Polyline& a, const Polyline& b) {
  auto side = [](const std::pair<double, double>& p, const std::pair<double, double>& q,
                 const std::pair<double, double>& r) {
    const double v = (q.first - p.first) * (r.second - p.second) - (q.second - p.second) * (r.first - p.first);
    return (v > 0) - (v < 0);
  };
  struct Chord {
    double x0, x1, y0, y1;
    const std::pair<double, double>* p;  // the chord from p[0] to p[1]
    bool first;                          // of a
  };
  std::vector<Chord> chords;
  chords.reserve(a.size() + b.size());
  for (const Polyline* l : {&a, &b})
    for (size_t i = 0; i + 1 < l->size(); ++i) {
      const auto &p = (*l)[i], &q = (*l)[i + 1];
      chords.push_back({std::min(p.first, q.first), std::max(p.first, q.first), std::min(p.second, q.second),
                        std::max(p.second, q.second), &p, l == &a});
    }
  std::sort(chords.begin(), chords.end(), [](const Chord& u, const Chord& v) { return u.x0 < v.x0; });
  std::vector<const Chord*> open[2];
  for (const Chord& c : chords) {
    std::vector<const Chord*>& others = open[c.first ? 1 : 0];
    for (size_t k = 0; k < others.size();) {
      const Chord& o = *others[k];
      if (o.x1 < c.x0) {
        others[k] = others.back();
        others.pop_back();
        continue;
      }
      ++k;
      if (o.y1 < c.y0 || c.y1 < o.y0) continue;
      const auto *u = c.p, *v = o.p;
      if (side(u[0], u[1], v[0]) * side(u[0], u[1], v[1]) < 0 && side(v[0], v[1], u[0]) * side(v[0], v[1], u[1]) < 0)
        return true;
    }
    open[c.first ? 0 : 1].push_back(&c);
  }
  return false;
}

// Contour points f..l reversed, the start label kept first.
void reverseContour(Points& p, int f, int l) {
  std::reverse(p.l.begin() + f, p.l.begin() + l + 1);
  std::reverse(p.x.begin() + f, p.x.begin() + l + 1);
  std::reverse(p.y.begin() + f, p.y.begin() + l + 1);
  std::swap(p.l[size_t(f)], p.l[size_t(l)]);
}

// The contours of a result turned by their nesting: those held by an even
// number of the others run the way of `sign` (its signed area's sign),
// the others the other way.
void orientResult(Points& p, double sign) {
  const std::vector<PointRange> rs = contourRanges(p);
  const auto lines = polylinesOf(p);
  for (size_t k = 0; k < rs.size() && k < lines.size(); ++k) {
    if (lines[k].empty()) continue;
    int depth = 0;
    for (size_t m = 0; m < lines.size(); ++m)
      if (m != k && lines[m].size() >= 3 && insidePolyline(lines[m], lines[k][0].first, lines[k][0].second)) ++depth;
    const double want = depth % 2 == 0 ? sign : -sign;
    if (polylineArea(lines[k]) * want < 0) reverseContour(p, rs[k].first, rs[k].last);
  }
}

// The contours of an outline and how they nest, for cutOutsApart.
struct CutOutNesting {
  std::vector<PointRange> rs;
  std::vector<Polyline> lines;
  std::vector<double> area;
  std::vector<std::array<double, 4>> box;  // x min, x max, y min, y max
  // holds[d][c]: d holds c (it is larger, c's first point lies in it and
  // the two do not cross).
  std::vector<std::vector<bool>> holds;
  // The smallest contour holding each one, `none` where there is none.
  std::vector<size_t> holder;
  size_t none = 0;
  size_t size() const { return rs.size(); }
};

// The nesting of the outline's contours; false where the outline is left
// to the engine as it is (fewer than three contours or more than 200, or
// more than 12,000 chords: the nesting tests take time with the square of
// the outline's chords).
bool cutOutNestingOf(const Points& marked, CutOutNesting& nest) {
  nest.rs = contourRanges(marked);
  const size_t n = nest.rs.size();
  if (n < 3 || n > 200) return false;
  nest.lines = polylinesOf(marked);
  const std::vector<Polyline>& lines = nest.lines;
  if (lines.size() != n) return false;
  size_t chords = 0;
  for (const auto& l : lines) chords += l.size();
  if (chords > 12000) return false;
  std::vector<double>& area = nest.area;
  area.assign(n, 0);
  for (size_t k = 0; k < n; ++k) area[k] = polylineArea(lines[k]);
  std::vector<std::array<double, 4>>& box = nest.box;
  box.assign(n, {});
  for (size_t k = 0; k < n; ++k) {
    box[k] = {1e300, -1e300, 1e300, -1e300};
    for (const auto& [px, py] : lines[k])
      box[k] = {std::min(box[k][0], px), std::max(box[k][1], px), std::min(box[k][2], py), std::max(box[k][3], py)};
  }
  nest.holds.assign(n, std::vector<bool>(n, false));
  for (size_t c = 0; c < n; ++c)
    for (size_t d = 0; d < n; ++d)
      nest.holds[d][c] = d != c && lines[c].size() >= 3 && lines[d].size() >= 3 &&
                         std::fabs(area[d]) > std::fabs(area[c]) && box[d][0] <= box[c][0] &&
                         box[c][1] <= box[d][1] && box[d][2] <= box[c][2] && box[c][3] <= box[d][3] &&
                         insidePolyline(lines[d], lines[c][0].first, lines[c][0].second) &&
                         !polylinesCross(lines[c], lines[d]);
  nest.none = n;
  nest.holder.assign(n, nest.none);
  for (size_t c = 0; c < n; ++c)
    for (size_t d = 0; d < n; ++d)
      if (nest.holds[d][c] &&
          (nest.holder[c] == nest.none || std::fabs(area[d]) < std::fabs(area[nest.holder[c]])))
        nest.holder[c] = d;
  return true;
}

// A contour held by two that overlap each other (a counter of a glyph in
// the outer contours of both the glyph and its shifted copy) is no
// cut-out of one shape: which shape's it is, the nesting does not tell.
bool ambiguousCutOut(const CutOutNesting& nest, size_t c) {
  const size_t h = nest.holder[c];
  for (size_t d = 0; d < nest.size(); ++d)
    if (d != h && nest.holds[d][c] && nest.area[d] * nest.area[c] < 0 && !nest.holds[d][h] && !nest.holds[h][d])
      return true;
  return false;
}

// Shapes: contours held by none, or held in a counter (by a contour that
// runs the other way and is not a shape), or laid over a shape (held by
// one that runs their way). Holders are larger: the chain ends.
class ShapeTest {
 public:
  explicit ShapeTest(const CutOutNesting& nest) : nest_(nest), shape_(nest.size(), -1) {}
  bool operator()(size_t c) {
    if (shape_[c] < 0) {
      const size_t h = nest_.holder[c];
      shape_[c] = h == nest_.none ? 1 : (nest_.area[c] * nest_.area[h] < 0) != (*this)(h) ? 1 : 0;
    }
    return shape_[c] == 1;
  }

 private:
  const CutOutNesting& nest_;
  std::vector<int8_t> shape_;
};

// Cut-outs (held by a shape and running the other way) in groups of those
// of one shape that cross one another: each cut-out's group link (its own
// index at a group's root, `none` for contours that are no cut-out). False
// in `any` when no two cut-outs cross.
std::vector<size_t> cutOutGroups(const CutOutNesting& nest, bool& any) {
  const size_t n = nest.size(), none = nest.none;
  const std::vector<size_t>& holder = nest.holder;
  const auto& box = nest.box;
  ShapeTest isShape(nest);
  std::vector<size_t> group(n, none);
  auto root = [&](size_t c) {
    while (group[c] != c) c = group[c];
    return c;
  };
  any = false;
  for (size_t c = 0; c < n; ++c)
    if (holder[c] != none && nest.area[c] * nest.area[holder[c]] < 0 && isShape(holder[c]) &&
        !ambiguousCutOut(nest, c))
      group[c] = c;
  for (size_t c = 0; c < n; ++c)
    for (size_t e = c + 1; e < n && group[c] != none; ++e)
      if (group[e] != none && holder[e] == holder[c] && box[c][0] <= box[e][1] && box[e][0] <= box[c][1] &&
          box[c][2] <= box[e][3] && box[e][2] <= box[c][3] && polylinesCross(nest.lines[c], nest.lines[e])) {
        group[root(e)] = root(c);
        any = true;
      }
  return group;
}

// One group of crossing cut-outs as their union, a hole, and the parts
// where two of them overlap, as shapes, appended to `added`; false when the
// engine fails.
bool uniteCutOuts(const Points& marked, const CutOutNesting& nest, const std::vector<size_t>& members,
                  std::vector<Points>& added) {
  auto contour = [&](size_t c, Points& into) {
    for (int i = nest.rs[c].first; i <= nest.rs[c].last; ++i)
      into.add(marked.l[size_t(i)], marked.x[size_t(i)], marked.y[size_t(i)]);
  };
  const double hole = nest.area[members[0]] < 0 ? -1 : 1;
  Points all, united;
  for (size_t c : members) contour(c, all);
  if (hiddenLinesRun(all, int(members.size()), 3, united) != 0) return false;
  orientResult(united, hole);
  added.push_back(united);
  for (size_t i = 0; i < members.size(); ++i)
    for (size_t j = i + 1; j < members.size(); ++j) {
      if (!polylinesCross(nest.lines[members[i]], nest.lines[members[j]])) continue;
      Points pair, common;
      contour(members[i], pair);
      contour(members[j], pair);
      if (hiddenLinesRun(pair, 2, 0, common) != 0) return false;
      orientResult(common, -hole);
      added.push_back(common);
    }
  return true;
}

// The cut-outs of a shape that overlap one another, made apart. Filled
// non-zero, a point in two cut-outs of one shape is covered once by the
// shape and twice the other way, and is filled; the engine takes a shape's
// holes to lie apart. Each group of cut-outs that cross one another (all
// held by one shape's contour, running against it) becomes the union of
// them, a hole, with the parts where two of them overlap laid in it as
// shapes of their own: the same fill, of contours that do not cross. The
// unions and overlaps come from the engine on the cut-outs alone. False
// when the engine fails on them (the outline is then left as it was).
bool cutOutsApart(Points& marked) {
  CutOutNesting nest;
  if (!cutOutNestingOf(marked, nest)) return true;
  const size_t n = nest.size(), none = nest.none;
  bool any = false;
  const std::vector<size_t> group = cutOutGroups(nest, any);
  if (!any) return true;
  auto root = [&](size_t c) {
    while (group[c] != c) c = group[c];
    return c;
  };
  std::vector<bool> replaced(n, false);
  std::vector<Points> added;
  for (size_t g = 0; g < n; ++g) {
    if (group[g] != g) continue;
    std::vector<size_t> members;
    for (size_t c = 0; c < n; ++c)
      if (group[c] != none && root(c) == g) members.push_back(c);
    if (members.size() < 2) continue;
    if (!uniteCutOuts(marked, nest, members, added)) return false;
    for (size_t c : members) replaced[c] = true;
  }
  Points rebuilt;
  for (size_t c = 0; c < n; ++c)
    if (!replaced[c])
      for (int i = nest.rs[c].first; i <= nest.rs[c].last; ++i)
        rebuilt.add(marked.l[size_t(i)], marked.x[size_t(i)], marked.y[size_t(i)]);
  for (const Points& a : added)
    for (int i = 0; i < a.count(); ++i) rebuilt.add(a.l[size_t(i)], a.x[size_t(i)], a.y[size_t(i)]);
  marked = rebuilt;
  return true;
}

// The hidden-lines engine on cubic points whose cut-outs are made apart
// first (see cutOutsApart).
int hiddenLinesCubic(Points& marked, int markedContours, long mode, Points& out) {
  if (!cutOutsApart(marked)) return 1;
  return hiddenLinesRun(marked, markedContours, mode, out);
}

// The contour engine on the marked points of an IK outline, through a
// copy in the engine's units; 0, or 1 when it fails.
int contourIkPoints(kxb* b, Points& marked, const Points& kept, size_t contours, double s, float* offsets,
                    const CN_PARAM* params, int rounded) {
  const OutlineEngines& e = outline_engines();
  float header[17] = {0};
  int status = 0;
  scalePoints(marked, s, false);
  std::vector<int16_t> dir;
  if (!directoryOf(marked, dir, dirWordsFor(marked.count()))) return 1;
  Points out;
  std::vector<int16_t> outDir;
  std::vector<int32_t> flags(std::max<size_t>(1, contours), 1);
  const int count = marked.count();
  for (int room = firstRoom(count);;) {
    out.truncate(0);
    out.reserveRoom(room);
    outDir.assign(size_t(dirWordsFor(room)), 0);
    WorkArrays work(room);
    std::fill(header, header + 17, 0.f);
    header[7] = float(count);
    marked.reserveRoom(room);
    status = 0;
    e.contourik(marked.l.data(), marked.x.data(), marked.y.data(), out.l.data(), out.x.data(), out.y.data(), work.w,
                room, header, dir.data(), outDir.data(), int(outDir.size()), offsets, params->keep_source, 30 + rounded, 3,
                flags.data(), status);
    if (status == 0 || !growRoom(room)) break;
  }
  if (status) return 1;
  const double n = ik_round(header[7]);
  if (!(n >= 0 && n <= out.count())) return 1;
  scalePoints(out, 1 / s, false);
  const double origin = originOf(b), advance = b->header[8];
  if (!writeBack(b, out, int(n), kept, false)) return 1;
  contourMetrics(b, origin, advance);
  return 0;
}

// The buffer's header for the marked points, in their units: the engine
// keeps their origin and the advance.
void markedHeader(const kxb* b, const Points& marked, double s, double origin, float* header) {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (marked.count() > 0) {
    minmax_(marked.x.data(), marked.count(), x0, x1);
    minmax_(marked.y.data(), marked.count(), y0, y1);
  }
  header[2] = 3;
  header[8] = float(b->header[8] * s);
  header[9] = float(x0 - origin * s);
  header[10] = x1 - x0;
  header[11] = header[8] - header[9] - header[10];
  header[12] = x0, header[13] = x1, header[14] = y0, header[15] = y1;
}

// A result of one offset, the same both ways, without the source or a
// scale, keeps every piece of the exact offset of the source wider than
// two units per 1000 em shrinking, four growing (the grown curves' fit
// leaves pockets of two or three units at some notches, no loss to a
// designer; see offset_keeps_pieces); other results are not checked. A
// result that loses a piece is refused (kContourWithheld), not reported as
// a success: the glyph stays as it was.
bool keepsPieces(const Points& source, const Points& result, const CN_PARAM* params, int upm) {
  const float d = params->offset_x[0];
  if (params->keep_source || params->factor_x != 1 || params->factor_y != 1 || params->offset_y[0] != d) return true;
  for (int k = 1; k < 3; ++k)
    if (params->offset_x[k] != 0 || params->offset_y[k] != 0) return true;
  const double unit = double(upm > 0 ? upm : 1000) / 1000;
  // With the baseline kept, the result has been moved up by the offset.
  std::vector<float> y = result.y;
  if (params->keep_baseline)
    for (float& v : y) v -= d;
  return offset_keeps_pieces(source.l, source.x, source.y, result.l, result.x, y, d, (d > 0 ? 4 : 2) * unit);
}

// Cubic and quadratic: the cubic engine on the points in place, a
// quadratic outline through its explicit cubic form and back.
int contourCubicPoints(kxb* b, Points& marked, const Points& kept, bool quadratic, double s, float* offsets,
                       const CN_PARAM* params, int rounded) {
  const OutlineEngines& e = outline_engines();
  const int noBaseline = params->keep_baseline == 0 ? 1 : 0;
  float header[17] = {0};
  int status = 0;
  Points quad = marked, cubic;
  if (quadratic) {
    if (!explicitCubicForm(marked, quad, cubic, kWork)) return 1;
    marked = cubic;
  }
  // With "remove overlaps", contours laid over one another are united
  // first: the offset takes each contour's side from its nesting, which
  // overlapping contours do not tell (a letter laid over a ring would be
  // offset as a hole of it), and contours that run along each other for a
  // stretch are one shape there (shrunk each on its own, a cedilla drawn
  // against the foot of a stem came away from it).
  // A contour that crosses itself is cut into its loops first, each
  // running as its part of the contour was drawn: offset whole, a loop
  // turned inside out by the crossing was shrunk where it should grow.
  if (params->remove_overlaps && !params->keep_source) split_self_crossings(marked.l, marked.x, marked.y);
  if (params->remove_overlaps && !params->keep_source && contoursCross(marked)) {
    scalePoints(marked, s, false);
    Points united;
    if (hiddenLinesCubic(marked, 0, 3, united) != 0) return 1;
    marked = united;
    scalePoints(marked, 1 / s, false);
  }
  const Points source = marked;
  std::vector<int16_t> dir;
  if (!directoryOf(marked, dir, dirWordsFor(marked.count()))) return 1;
  scalePoints(marked, s, true);
  const double origin = originOf(b);
  markedHeader(b, marked, s, origin, header);
  header[7] = float(marked.count());
  // The engine works in place: every try starts from the same points.
  const Points input = marked;
  float entryHeader[17];
  std::copy(header, header + 17, entryHeader);
  for (int room = firstRoom(input.count());;) {
    marked = input;
    marked.reserveRoom(room);
    // The result's directory comes back in dir: room for its contours.
    dir.resize(std::max(dir.size(), size_t(dirWordsFor(room))), 0);
    std::copy(entryHeader, entryHeader + 17, header);
    status = 0;
    e.contourbe(header, dir.data(), int(dir.size()), marked.l.data(), marked.x.data(), marked.y.data(), room,
                float(b->units_per_em), params->factor_x, params->factor_y, offsets, rounded, params->keep_source, 1,
                noBaseline, 0, status);
    if (status != IK_NO_ROOM || !growRoom(room)) break;
  }
  if (status) return 1;
  const double n = std::trunc(header[7]);
  if (!(n >= 0 && n <= marked.count())) return 1;
  marked.truncate(int(n));
  scalePoints(marked, 1 / s, true);
  if (!keepsPieces(source, marked, params, b->units_per_em)) return kContourWithheld;
  const double advance = header[8] / s;
  if (!quadratic) {
    if (!writeBack(b, marked, int(n), kept, true)) return 1;
    contourMetrics(b, origin, advance);
    return 0;
  }
  // The offset curves come back as quadratics within a quarter unit per
  // 1000 em of them: one quadratic a curve moved small glyphs by units.
  Points rebuilt;
  const float tolerance = 0.25f * float(b->units_per_em > 0 ? b->units_per_em : 1000) / 1000;
  if (n > 0 && !quadraticRebuild(marked, int(n), quad, cubic, rebuilt, 3 * kWork, tolerance)) return 1;
  dropImpliedWithin(rebuilt, tolerance / 4);
  if (!writeBack(b, rebuilt, rebuilt.count(), kept, false)) return 1;
  contourMetrics(b, origin, advance);
  return 0;
}

}  // namespace

int kxb_contour_tool(kxb* b, int unused, const CN_PARAM* params, const int32_t* contour_flags) {
  (void)unused;
  if (!b || !params || kxb_alloc(b)) return 1;
  const std::vector<PointRange> rs = rangesOf(b->contour_dir, b->contour_dir_size);
  std::vector<bool> mark(rs.size(), false);
  for (size_t k = 0; k < rs.size(); ++k) mark[k] = contour_flags && contour_flags[k] != 0;
  Points marked, kept;
  split(b, mark, marked, kept);
  if (marked.count() > kWork) return 1;
  const double s = ikScale(b->units_per_em);
  float offsets[14] = {0};
  for (int i = 0; i < 3; ++i) {
    offsets[i] = float(params->offset_x[i] * s);
    offsets[6 + i] = float(params->offset_y[i] * s);
  }
  offsets[12] = params->factor_x;
  offsets[13] = params->factor_y;
  const int rounded = params->cut_corners == 0 ? 1 : 0;
  const int kind = kxb_get_kind(b);
  if (kind == KXB_KIND_IK) return contourIkPoints(b, marked, kept, rs.size(), s, offsets, params, rounded);
  return contourCubicPoints(b, marked, kept, kind == KXB_KIND_QQ, s, offsets, params, rounded);
}

// ---- hidden lines -----------------------------------------------------------------------------------

namespace {

// The hidden-line engine on the marked points of an IK outline; its
// status, or 1 when its count does not fit.
int hiddenLinesIk(kxb* b, Points& marked, const Points& kept, double s, long mode) {
  const OutlineEngines& e = outline_engines();
  int status = 0;
  float header[17] = {0};
  const Points input = marked;
  for (int room = firstRoom(input.count());;) {
    std::fill(header, header + 17, 0.f);
    header[7] = float(input.count());
    minmax_(input.x.data(), input.count(), header[12], header[13]);
    marked = input;
    marked.reserveRoom(room);
    status = 0;
    e.hiddenlinesik(1, 1, mode, marked.l.data(), marked.x.data(), marked.y.data(), room, header, status);
    if (status == 0 || !growRoom(room)) break;
  }
  if (status) return status;
  const double n = ik_round(header[7]);
  if (!(n >= 0 && n <= marked.count())) return 1;
  marked.truncate(int(n));
  scalePoints(marked, 1 / s, false);
  return writeBack(b, marked, int(n), kept, false) ? 0 : 1;
}

// A quadratic outline's implied points written out (into `quad`) and its
// cubic form (into `cubic`); false when they do not fit.
bool hiddenLinesCubicForm(Points& marked, Points& quad, Points& cubic) {
  int n = marked.count();
  marked.reserveRoom(2 * n + 2);
  if (qq_insert_implied_(n, IkArray<int16_t>(marked.l), IkArray<float>(marked.x), IkArray<float>(marked.y),
                         int(marked.l.size())))
    return false;
  marked.truncate(n);
  quad = marked;
  return cubicForm(quad, cubic, 2 * n + 2);
}

// The engine's cubic result back in quadratic form, turned by depth and
// without implied points; false when it does not fit.
bool hiddenLinesQuadraticRebuild(Points& out, int count, const Points& quad, const Points& cubic) {
  Points rebuilt;
  if (!quadraticRebuild(out, count, quad, cubic, rebuilt, 3 * kWork)) return false;
  orientByDepth(rebuilt);
  if (const PointEditKernel& k = point_edit_kernel(); k.qq_drop_implied) {
    int n = rebuilt.count();
    k.qq_drop_implied(n, rebuilt.l.data(), rebuilt.x.data(), rebuilt.y.data());
    rebuilt.truncate(n);
  }
  out = rebuilt;
  return true;
}

// The engine's smooth points as anchors (a quadratic outline's points
// listed on the way).
void engineLabels(Points& out, int count, bool quadratic) {
  for (int i = 0; i < count; ++i) {
    if (quadratic)
      std::printf("bezier nach hl %d: k %d x %f y %f\n", i, out.l[size_t(i)], double(out.x[size_t(i)]),
                  double(out.y[size_t(i)]));
    if (out.l[size_t(i)] == KXB_SOFT) out.l[size_t(i)] = KXB_ANCHOR;
  }
}

}  // namespace

int kxb_hidden_lines_tool(kxb* b, long mode) {
  if (!b || kxb_alloc(b)) return 1;
  const std::vector<PointRange> rs = rangesOf(b->contour_dir, b->contour_dir_size);
  std::vector<bool> mark(rs.size(), false);
  int markedContours = 0;
  if (kxb_get_selection_mode(b) == KXB_SELECT_CONTOURS && b->selection)
    for (size_t k = 0; k < rs.size(); ++k) markedContours += (mark[k] = b->selection[k] != 0);
  Points marked, kept;
  split(b, mark, marked, kept);
  if (marked.count() > kWork) return 1;
  const double s = ikScale(b->units_per_em);
  scalePoints(marked, s, false);
  const int kind = kxb_get_kind(b);
  if (kind == KXB_KIND_IK) return hiddenLinesIk(b, marked, kept, s, mode);

  const bool quadratic = kind == KXB_KIND_QQ;
  Points quad, cubic;
  if (quadratic) {
    if (!hiddenLinesCubicForm(marked, quad, cubic)) return 1;
    marked = cubic;
  }
  // The engine takes every contour to be simple: one that crosses itself
  // is cut into its loops, which fill non-zero as it did.
  split_self_crossings(marked.l, marked.x, marked.y);
  Points out;
  if (const int status = hiddenLinesCubic(marked, markedContours, mode, out)) return status;
  int count = out.count();
  engineLabels(out, count, quadratic);
  if (quadratic) {
    if (!hiddenLinesQuadraticRebuild(out, count, quad, cubic)) return 1;
    count = out.count();
  }
  scalePoints(out, 1 / s, false);
  return writeBack(b, out, count, kept, !quadratic) ? 0 : 1;
}

// ---- T-disconnector -------------------------------------------------------------------------------------

namespace {

// One of the two anchors of a T-disconnection: its point (1-based), its
// contour and its place.
struct ToolAnchor {
  int index, contour;
  float x, y;
};

// The two anchors: marked on-curve points other than contour starts.
// 0 when there are exactly two, 2 when there are not or a control point is
// marked.
int discoAnchorsOf(int count, const int16_t* labels, const float* x, const float* y, const int32_t* point_flags,
                   ToolAnchor anchors[2]) {
  int found = 0, contour = 0;
  for (int i = 0; i < count; ++i) {
    if (labels[i] == KXB_START) ++contour;
    if (!point_flags[i] || labels[i] == KXB_START) continue;
    if (labels[i] == KXB_CONTROL) return 2;
    if (labels[i] != KXB_ANCHOR && labels[i] != KXB_SOFT) continue;
    if (found == 2) {
      found = 3;
      break;
    }
    anchors[found++] = {i + 1, contour, x[i], y[i]};
  }
  return found == 2 ? 0 : 2;
}

// The caller's arrays and count receive the first n points of p.
struct DiscoOutput {
  int& count;
  int16_t* labels;
  float *x, *y;
  int capacity;
  bool copyOut(const Points& p, int n) const {
    if (n < 0 || n > capacity || n > p.count()) return false;
    std::copy(p.l.begin(), p.l.begin() + n, labels);
    std::copy(p.x.begin(), p.x.begin() + n, x);
    std::copy(p.y.begin(), p.y.begin() + n, y);
    count = n;
    return true;
  }
};

// A quadratic outline: disconnected in its explicit cubic form, then
// rebuilt as quadratic.
int disconnectQuadratic(const Points& all, const ToolAnchor anchors[2], int contours, int overlap,
                        const DiscoOutput& out) {
  const OutlineEngines& e = outline_engines();
  const int count = out.count, capacity = out.capacity;
  Points quad, cubic;
  if (!explicitCubicForm(all, quad, cubic, std::max(2 * count + 2, capacity))) return 1;
  std::vector<int16_t> cdir;
  if (!directoryOf(cubic, cdir, kDiscoDirWords)) return 1;
  int a[2] = {0, 0};
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < cubic.count() && !a[k]; ++i)
      if (cubic.l[size_t(i)] == KXB_ANCHOR && cubic.x[size_t(i)] == anchors[k].x && cubic.y[size_t(i)] == anchors[k].y)
        a[k] = i + 1;
  if (!a[0] || !a[1]) return 1;
  // The engine's copies hold as many points as the capacity it is told.
  Points copy = cubic;
  copy.reserveRoom(capacity);
  int n = cubic.count(), status = 0;
  std::vector<int16_t> work(kDiscoDirWords, 0);
  e.discosubprepare(capacity, work.data(), kDiscoDirWords, copy.l.data(), copy.x.data(), copy.y.data(), n, contours,
                    kDiscoOption, overlap, a[0], a[1], anchors[0].contour, anchors[1].contour, status);
  if (status || n < 0 || n > capacity) return 1;
  copy.truncate(n);
  Points rebuilt;
  if (!quadraticRebuild(copy, n, quad, cubic, rebuilt, 3 * std::max(n, count) + 16)) return 1;
  orientByDepth(rebuilt);
  dropImplied(rebuilt);
  return out.copyOut(rebuilt, rebuilt.count()) ? 0 : 1;
}

// An IK outline: the contour table built here, then the engine's own
// disconnection.
int disconnectIk(Points& all, const std::vector<int16_t>& dir, const ToolAnchor anchors[2], int overlap,
                 const DiscoOutput& out) {
  const OutlineEngines& e = outline_engines();
  const int count = out.count, capacity = out.capacity;
  const std::vector<PointRange> rs = rangesOf(dir.data(), kDiscoDirWords);
  const size_t nc = rs.size();
  std::vector<int32_t> lasts(nc), orient(nc), flags(nc, 1);
  std::vector<float> ymin(nc), ymax(nc), xmin(nc), xmax(nc);
  std::vector<std::vector<float>> tan(6, std::vector<float>(size_t(count) + 1, 0));
  IkArray<const int16_t> l(all.l);
  IkArray<const float> px(all.x), py(all.y);
  for (size_t k = 0; k < nc; ++k) {
    const int f = rs[k].first + 1, last = rs[k].last + 1;
    lasts[k] = last;
    float o = 0;
    int st = 0;
    contour_orientation_(l, px, py, f, last, o, st);
    orient[k] = int32_t(ik_round(o));
    const int m = last - f + 1;
    coord_minmax_(IkArray<const int16_t>(all.l.data() + f - 1, m), IkArray<const float>(all.x.data() + f - 1, m), m,
                  xmin[k], xmax[k]);
    coord_minmax_(IkArray<const int16_t>(all.l.data() + f - 1, m), IkArray<const float>(all.y.data() + f - 1, m), m,
                  ymin[k], ymax[k]);
    contour_spline_tangents_(f, last, l, px, py, tan[0], tan[1], tan[2], tan[3], tan[4], tan[5]);
  }
  float* t[6];
  for (int i = 0; i < 6; ++i) t[i] = tan[size_t(i)].data();
  Points result;
  result.reserveRoom(capacity);
  int n = 0, status = 0;
  e.discosub(capacity, lasts.data(), orient.data(), flags.data(), ymin.data(), ymax.data(), xmin.data(), xmax.data(),
             all.l.data(), result.l.data(), all.x.data(), result.x.data(), all.y.data(), result.y.data(), t, n, int(nc),
             kDiscoOption, overlap, anchors[0].index, anchors[1].index, anchors[0].contour, anchors[1].contour, status);
  if (status) {
    std::printf("status discosubprepare = %d\n", status);
    return 1;
  }
  return out.copyOut(result, n) ? 0 : 1;
}

// Cubic and others: in place on copies of the caller's arrays, so a
// failure leaves them as they were.
int disconnectCubic(const Points& all, const ToolAnchor anchors[2], int contours, int overlap,
                    const DiscoOutput& out) {
  const OutlineEngines& e = outline_engines();
  const int capacity = out.capacity;
  Points copy = all;
  copy.reserveRoom(capacity);
  int n = out.count, status = 0;
  std::vector<int16_t> work(kDiscoDirWords, 0);
  e.discosubprepare(capacity, work.data(), kDiscoDirWords, copy.l.data(), copy.x.data(), copy.y.data(), n, contours,
                    kDiscoOption, overlap, anchors[0].index, anchors[1].index, anchors[0].contour,
                    anchors[1].contour, status);
  if (status) {
    std::printf("status discosubprepare = %d\n", status);
    return 1;
  }
  if (n < 0 || n > capacity) return 1;
  copy.truncate(n);
  std::vector<int16_t> rdir;
  if (directoryOf(copy, rdir, kDiscoDirWords))
    mark_smooth_anchors_(IkArray<int16_t>(copy.l), IkArray<const float>(copy.x), IkArray<const float>(copy.y),
                         IkArray<const int16_t>(rdir));
  return out.copyOut(copy, n) ? 0 : 1;
}

}  // namespace

int kxb_tdisconnect_tool(int kind, int& count, int16_t* labels, float* x, float* y, int capacity,
                         const int32_t* point_flags, int overlap, int units_per_em) {
  (void)units_per_em;
  if (count < 0 || !labels || !x || !y || !point_flags || count > capacity) return 1;
  Points all;
  for (int i = 0; i < count; ++i) all.add(labels[i], x[i], y[i]);
  std::vector<int16_t> dir;
  if (!directoryOf(all, dir, kDiscoDirWords)) return 1;
  ToolAnchor anchors[2];
  if (discoAnchorsOf(count, labels, x, y, point_flags, anchors) != 0) return 2;
  const int contours = int(rangesOf(dir.data(), kDiscoDirWords).size());
  const DiscoOutput out{count, labels, x, y, capacity};
  if (kind == KXB_KIND_QQ) return disconnectQuadratic(all, anchors, contours, overlap, out);
  if (kind == KXB_KIND_IK) return disconnectIk(all, dir, anchors, overlap, out);
  return disconnectCubic(all, anchors, contours, overlap, out);
}
