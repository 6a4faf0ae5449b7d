// Hidden lines on cubic and on IK points: the engines' runs, and the
// rewrite of a shape's overlapping cut-outs into contours that do not
// cross, which the engines need to give the non-zero fill of the contours
// as drawn.
#include "outline/toolcutouts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "outline/boolean/hiddenlines.h"
#include "outline/cubicsegment.h"
#include "outline/ikgeometry.h"
#include "outline/polylinefill.h"
#include "outline/windingfill.h"

namespace tooldrivers {

namespace {

// The hidden-lines engine (operation `mode`) on cubic points in the engine's
// units: the result in `out` (its smooth points as anchors); the engine's
// status, or 1 when the directory or the count does not fit.
int hiddenLinesRun(Points& marked, int markedContours, long mode, Points& out) {
  const OutlineEngines& e = outline_engines();
  // The engine reads the contours' ranges of the directory alone.
  const int words = dirWordsFor(marked.count());
  std::vector<int16_t> dir(size_t(words), 0);
  if (hiddenlines_ranges_directory(IkArray<const int16_t>(marked.l.data(), marked.count()),
                                   IkArray<const float>(marked.x.data(), marked.count()),
                                   IkArray<const float>(marked.y.data(), marked.count()), marked.count(), dir,
                                   words) != 0)
    return 1;
  for (auto& l : marked.l)
    if (l == KXB_SOFT) l = KXB_ANCHOR;
  // Room for the engine's directory of its result, which it writes before
  // anything reads it and this driver does not read: left unfilled. Its
  // points likewise: the engine writes each point it counts before it
  // reads it, and only those are taken.
  std::unique_ptr<int16_t[]> outDir, outL;
  std::unique_ptr<float[]> outXY;
  int count = 0, status = 0, room = firstRoom(marked.count());
  for (;;) {
    const int dirWords = dirWordsFor(room);
    outDir.reset(new int16_t[size_t(dirWords)]);
    outL.reset(new int16_t[size_t(room)]);
    outXY.reset(new float[2 * size_t(room)]);
    WorkArrays work(room, false);
    count = marked.count();
    status = 0;
    e.hiddenlinesbe(dir.data(), marked.l.data(), marked.x.data(), marked.y.data(), count, markedContours,
                    outL.get(), outXY.get(), outXY.get() + room, room, outDir.get(), dirWords, work.w, 10, mode,
                    status);
    if (status == 0 || !growRoom(room)) break;
  }
  if (status) return status;
  if (count < 0 || count > room) return 1;
  out.l.assign(outL.get(), outL.get() + count);
  out.x.assign(outXY.get(), outXY.get() + count);
  out.y.assign(outXY.get() + room, outXY.get() + room + count);
  return 0;
}

// The two forms the rewrite works on: cubic points through the cubic
// engine, IK points (each on its contour) through the IK engine.
enum class Form { kCubic, kIk };

// The hidden-lines engine of the form on its points in the engine's units.
int hiddenLinesRunOf(Form form, Points& marked, int markedContours, long mode, Points& out) {
  return form == Form::kIk ? hiddenLinesIkRun(marked, mode, out) : hiddenLinesRun(marked, markedContours, mode, out);
}

// The contours of cubic points as polylines, each cubic segment in 16
// chords; of IK points, the lines through their points.
std::vector<std::vector<std::pair<double, double>>> polylinesOf(const Points& p, Form form = Form::kCubic) {
  // Each polyline's length first, to make its room once.
  std::vector<size_t> lengths;
  for (int i = 0; i < p.count(); ++i) {
    const size_t k = size_t(i);
    if (p.l[k] == KXB_START || lengths.empty()) lengths.push_back(0);
    if (form == Form::kCubic && p.l[k] == KXB_CONTROL && i + 2 < p.count() && lengths.back() > 0) {
      lengths.back() += cubicsegment::kCubicChords;
      i += 2;
      continue;
    }
    ++lengths.back();
  }
  std::vector<std::vector<std::pair<double, double>>> out;
  out.reserve(lengths.size());
  for (int i = 0; i < p.count(); ++i) {
    const size_t k = size_t(i);
    if (p.l[k] == KXB_START || out.empty()) out.emplace_back().reserve(lengths[out.size() - 1]);
    auto& line = out.back();
    if (form == Form::kCubic && p.l[k] == KXB_CONTROL && i + 2 < p.count() && !line.empty()) {
      const auto [x0, y0] = line.back();
      const double x1 = p.x[k], x2 = p.x[k + 1], x3 = p.x[k + 2], y1 = p.y[k], y2 = p.y[k + 1], y3 = p.y[k + 2];
      // The chord ends written in place (the line has its room already).
      const size_t at = line.size();
      line.resize(at + cubicsegment::kCubicChords);
      std::pair<double, double>* const ends = line.data() + at;
      // The ends after the first, which the line has already.
      for (size_t j = 0; j < size_t(cubicsegment::kCubicChords); ++j) {
        const std::array<double, 4>& w = cubicsegment::kCubicChordEnds[j + 1];
        ends[j] = {w[0] * x0 + w[1] * x1 + w[2] * x2 + w[3] * x3, w[0] * y0 + w[1] * y1 + w[2] * y2 + w[3] * y3};
      }
      i += 2;
      continue;
    }
    line.emplace_back(p.x[k], p.y[k]);
  }
  return out;
}

}  // namespace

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

namespace {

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

double polylineArea(const Polyline& l) {
  double twice = 0;
  for (size_t i = 0; i + 1 < l.size(); ++i) twice += l[i].first * l[i + 1].second - l[i + 1].first * l[i].second;
  if (!l.empty()) twice += l.back().first * l.front().second - l.front().first * l.back().second;
  return twice / 2;
}

// The point lies inside the closed polyline (even-odd).
// Each point's side of the level line is found once, for the chords on
// both sides of it.
bool insidePolyline(const Polyline& l, double px, double py) {
  bool in = false;
  if (l.empty()) return in;
  bool aboveJ = l.back().second > py;
  for (size_t i = 0, j = l.size() - 1; i < l.size(); j = i++) {
    const bool aboveI = l[i].second > py;
    if (aboveI != aboveJ) {
      const auto [xi, yi] = l[i];
      const auto [xj, yj] = l[j];
      if (px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    aboveJ = aboveI;
  }
  return in;
}

// A polyline's chords in runs of kRun (chord i from point i to point
// i + 1), and the box of each run: x min, x max, y min, y max.
struct PolylineChords {
  static constexpr size_t kRun = 16;
  const Polyline* line = nullptr;
  std::vector<std::array<double, 4>> runs;
  size_t count() const { return line->size() - 1; }
};
PolylineChords polylineChordsOf(const Polyline& l) {
  PolylineChords out;
  out.line = &l;
  out.runs.reserve(l.size() / PolylineChords::kRun + 1);
  for (size_t f = 0; f + 1 < l.size(); f += PolylineChords::kRun) {
    const size_t e = std::min(l.size() - 1, f + PolylineChords::kRun);
    double x0 = l[f].first, x1 = x0, y0 = l[f].second, y1 = y0;
    for (size_t i = f + 1; i <= e; ++i) {
      const double px = l[i].first, py = l[i].second;
      x0 = std::min(x0, px), x1 = std::max(x1, px);
      y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    out.runs.push_back({x0, x1, y0, y1});
  }
  return out;
}

// The box two boxes share (empty where they do not meet).
std::array<double, 4> sharedBox(const std::array<double, 4>& a, const std::array<double, 4>& b) {
  return {std::max(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]), std::min(a[3], b[3])};
}

// Two closed polylines cross (some of their chords cross properly), from
// their chords (polylineChordsOf) and the box both polylines' boxes share
// (x min, x max, y min, y max). Each chord is tried only against the chords
// of the other polyline whose boxes it meets: two chords whose boxes meet
// lie in runs whose boxes meet, which both meet the shared box, so only
// the pairs of such runs are looked into.
bool polylineChordsCross(const PolylineChords& a, const PolylineChords& b, const std::array<double, 4>& shared) {
  auto side = [](const std::pair<double, double>& p, const std::pair<double, double>& q,
                 const std::pair<double, double>& r) {
    const double v = (q.first - p.first) * (r.second - p.second) - (q.second - p.second) * (r.first - p.first);
    return (v > 0) - (v < 0);
  };
  if (shared[0] > shared[1] || shared[2] > shared[3]) return false;
  auto meet = [](double ax0, double ax1, double ay0, double ay1, const std::array<double, 4>& q) {
    return !(ax1 < q[0] || ax0 > q[1] || ay1 < q[2] || ay0 > q[3]);
  };
  auto meetBoxes = [&](const std::array<double, 4>& p, const std::array<double, 4>& q) {
    return meet(p[0], p[1], p[2], p[3], q);
  };
  constexpr size_t kRun = PolylineChords::kRun;
  // The runs of b that meet the shared box.
  thread_local std::vector<size_t> runsOfB;
  runsOfB.clear();
  for (size_t r = 0; r < b.runs.size(); ++r)
    if (meetBoxes(b.runs[r], shared)) runsOfB.push_back(r);
  // The chords of a run that meet a box, in order.
  auto chordsMeeting = [&](const PolylineChords& c, size_t r, const std::array<double, 4>& box, size_t* out) {
    size_t k = 0;
    for (size_t i = r * kRun, end = std::min(c.count(), (r + 1) * kRun); i < end; ++i) {
      const auto* u = &(*c.line)[i];
      if (meet(std::min(u[0].first, u[1].first), std::max(u[0].first, u[1].first),
               std::min(u[0].second, u[1].second), std::max(u[0].second, u[1].second), box))
        out[k++] = i;
    }
    return k;
  };
  for (size_t ra = 0; ra < a.runs.size() && !runsOfB.empty(); ++ra) {
    const std::array<double, 4>& boxA = a.runs[ra];
    if (!meetBoxes(boxA, shared)) continue;
    for (const size_t rb : runsOfB) {
      const std::array<double, 4>& boxB = b.runs[rb];
      if (!meetBoxes(boxA, boxB)) continue;
      // Two chords that cross meet where both runs' boxes do: only the
      // chords of each run that reach into that box are paired.
      const std::array<double, 4> both = sharedBox(boxA, boxB);
      size_t ofA[kRun], ofB[kRun];
      const size_t nb = chordsMeeting(b, rb, both, ofB);
      if (nb == 0) continue;
      const size_t na = chordsMeeting(a, ra, both, ofA);
      for (size_t ia = 0; ia < na; ++ia) {
        const auto* u = &(*a.line)[ofA[ia]];
        const double cx0 = std::min(u[0].first, u[1].first), cx1 = std::max(u[0].first, u[1].first),
                     cy0 = std::min(u[0].second, u[1].second), cy1 = std::max(u[0].second, u[1].second);
        for (size_t jb = 0; jb < nb; ++jb) {
          const auto* v = &(*b.line)[ofB[jb]];
          if (std::max(v[0].first, v[1].first) < cx0 || cx1 < std::min(v[0].first, v[1].first) ||
              std::max(v[0].second, v[1].second) < cy0 || cy1 < std::min(v[0].second, v[1].second))
            continue;
          if (side(u[0], u[1], v[0]) * side(u[0], u[1], v[1]) < 0 &&
              side(v[0], v[1], u[0]) * side(v[0], v[1], u[1]) < 0)
            return true;
        }
      }
    }
  }
  return false;
}

// The box of a polyline's points: x min, x max, y min, y max.
std::array<double, 4> polylineBox(const Polyline& l) {
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (const auto& [px, py] : l) {
    x0 = std::min(x0, px), x1 = std::max(x1, px);
    y0 = std::min(y0, py), y1 = std::max(y1, py);
  }
  return {x0, x1, y0, y1};
}

// polylineArea and polylineBox of a polyline in one pass over its points
// (the area's terms summed in the same order).
void areaAndBox(const Polyline& l, double& area, std::array<double, 4>& box) {
  double twice = 0, x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  const size_t n = l.size();
  for (size_t i = 0; i < n; ++i) {
    const double px = l[i].first, py = l[i].second;
    x0 = std::min(x0, px), x1 = std::max(x1, px);
    y0 = std::min(y0, py), y1 = std::max(y1, py);
    if (i + 1 < n) twice += px * l[i + 1].second - l[i + 1].first * py;
  }
  if (n > 0) twice += l.back().first * l.front().second - l.front().first * l.back().second;
  area = twice / 2;
  box = {x0, x1, y0, y1};
}

}  // namespace

bool polylinesCross(const Polyline& a, const Polyline& b) {
  return polylineChordsCross(polylineChordsOf(a), polylineChordsOf(b), sharedBox(polylineBox(a), polylineBox(b)));
}

namespace {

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
void orientResult(Points& p, double sign, Form form) {
  const std::vector<PointRange> rs = contourRanges(p);
  const auto lines = polylinesOf(p, form);
  for (size_t k = 0; k < rs.size() && k < lines.size(); ++k) {
    if (lines[k].empty()) continue;
    int depth = 0;
    for (size_t m = 0; m < lines.size(); ++m)
      if (m != k && lines[m].size() >= 3 && insidePolyline(lines[m], lines[k][0].first, lines[k][0].second)) ++depth;
    const double want = depth % 2 == 0 ? sign : -sign;
    if (polylineArea(lines[k]) * want < 0) reverseContour(p, rs[k].first, rs[k].last);
  }
}

// A square table of bytes, one block, read as table[row][column].
struct ByteTable {
  size_t n = 0;
  std::vector<uint8_t> cells;
  void assign(size_t size) { n = size, cells.assign(size * size, 0); }
  uint8_t* operator[](size_t row) { return cells.data() + row * n; }
  const uint8_t* operator[](size_t row) const { return cells.data() + row * n; }
};

// The contours of an outline and how they nest, for cutOutsApart.
struct CutOutNesting {
  std::vector<PointRange> rs;
  std::vector<Polyline> lines;
  std::vector<double> area;
  std::vector<std::array<double, 4>> box;  // x min, x max, y min, y max
  // holds[d][c]: d holds c (it is larger, c's first point lies in it and
  // the two do not cross); bytes, read far more often than they are made.
  ByteTable holds;
  // The smallest contour holding each one, `none` where there is none.
  std::vector<size_t> holder;
  size_t none = 0;
  size_t size() const { return rs.size(); }
  // Contours a and b cross (polylinesCross of their lines, which does not
  // depend on their order), each pair tried once.
  bool cross(size_t a, size_t b) const {
    if (crossing.size() != size() * size()) crossing.assign(size() * size(), -1);
    int8_t& known = crossing[std::min(a, b) * size() + std::max(a, b)];
    if (known < 0) known = polylineChordsCross(chordsOf(a), chordsOf(b), sharedBox(box[a], box[b])) ? 1 : 0;
    return known == 1;
  }
  mutable std::vector<int8_t> crossing;  // -1 where not yet tried
  // Each contour's chords (polylineChordsOf its line), made when its first
  // pair is tried.
  const PolylineChords& chordsOf(size_t c) const {
    if (chords.size() != size()) chords.assign(size(), {}), chordsMade.assign(size(), false);
    if (!chordsMade[c]) chords[c] = polylineChordsOf(lines[c]), chordsMade[c] = true;
    return chords[c];
  }
  mutable std::vector<PolylineChords> chords;
  mutable std::vector<bool> chordsMade;
  // The winding number of the contours that hold contour c, each counted
  // the way it runs: 0 where c lies in empty ground.
  int holdersWinding(size_t c) const {
    int w = 0;
    for (size_t d = 0; d < size(); ++d)
      if (holds[d][c]) w += area[d] > 0 ? 1 : -1;
    return w;
  }
  // Contour c of `marked` appended to `into`.
  void appendContour(const Points& marked, size_t c, Points& into) const {
    for (int i = rs[c].first; i <= rs[c].last; ++i)
      into.add(marked.l[size_t(i)], marked.x[size_t(i)], marked.y[size_t(i)]);
  }
};

// The nesting of the outline's contours; false where there is nothing to
// rewrite (a single contour) or more contours than the engine takes (it
// refuses those itself). Every outline the engine takes is nested, however
// many chords it has: left to the engine as they are, overlapping cut-outs
// and cut-outs across their shapes come back filled.
bool cutOutNestingOf(const Points& marked, CutOutNesting& nest, Form form) {
  nest.rs = contourRanges(marked);
  const size_t n = nest.rs.size();
  if (n < 2 || n > size_t(kBoolMaxInputContours)) return false;
  nest.lines = polylinesOf(marked, form);
  const std::vector<Polyline>& lines = nest.lines;
  if (lines.size() != n) return false;
  std::vector<double>& area = nest.area;
  area.assign(n, 0);
  std::vector<std::array<double, 4>>& box = nest.box;
  box.assign(n, {});
  for (size_t k = 0; k < n; ++k) areaAndBox(lines[k], area[k], box[k]);
  nest.holds.assign(n);
  for (size_t c = 0; c < n; ++c)
    for (size_t d = 0; d < n; ++d)
      nest.holds[d][c] = d != c && lines[c].size() >= 3 && lines[d].size() >= 3 &&
                         std::fabs(area[d]) > std::fabs(area[c]) && box[d][0] <= box[c][0] &&
                         box[c][1] <= box[d][1] && box[d][2] <= box[c][2] && box[c][3] <= box[d][3] &&
                         insidePolyline(lines[d], lines[c][0].first, lines[c][0].second) && !nest.cross(c, d);
  nest.none = n;
  nest.holder.assign(n, nest.none);
  for (size_t c = 0; c < n; ++c)
    for (size_t d = 0; d < n; ++d)
      if (nest.holds[d][c] &&
          (nest.holder[c] == nest.none || std::fabs(area[d]) < std::fabs(area[nest.holder[c]])))
        nest.holder[c] = d;
  return true;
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

// The spans of a closed polyline on the level line at y (even-odd), in
// order along it.
std::vector<std::pair<double, double>> spansAt(const Polyline& l, double y) {
  std::vector<double> xs;
  bool aboveJ = !l.empty() && l.back().second > y;
  for (size_t i = 0, j = l.size() - 1; i < l.size(); j = i++) {
    const bool aboveI = l[i].second > y;
    if (aboveI != aboveJ) {
      const auto [xi, yi] = l[i];
      const auto [xj, yj] = l[j];
      xs.push_back((xj - xi) * (y - yi) / (yj - yi) + xi);
    }
    aboveJ = aboveI;
  }
  std::sort(xs.begin(), xs.end());
  std::vector<std::pair<double, double>> out;
  for (size_t k = 0; k + 1 < xs.size(); k += 2) out.emplace_back(xs[k], xs[k + 1]);
  return out;
}

// The contours' crossings with the level line at y, for many winding
// numbers on that line: of each contour whose box reaches the line, where
// its chords cross it (as insidePolyline finds them), found when a winding
// number first asks for them.
struct LevelCrossings {
  double y = 0;
  std::vector<std::vector<double>> xs;  // empty for a contour left out
  std::vector<uint8_t> reaches, made;
  const std::vector<double>& of(const CutOutNesting& nest, size_t k) {
    if (made[k]) return xs[k];
    made[k] = true;
    const Polyline& l = nest.lines[k];
    xs[k].clear();
    auto chord = [&](size_t j, size_t i) {
      const auto [xi, yi] = l[i];
      const auto [xj, yj] = l[j];
      if ((yi > y) != (yj > y)) xs[k].push_back((xj - xi) * (y - yi) / (yj - yi) + xi);
    };
    // The closing chord, then the chords of each run that reaches across
    // the line (some point above it, some on it or below; a run whose box
    // is not a number is looked into).
    chord(l.size() - 1, 0);
    const PolylineChords& runs = nest.chordsOf(k);
    for (size_t r = 0; r < runs.runs.size(); ++r) {
      const std::array<double, 4>& b = runs.runs[r];
      if (b[3] <= y || b[2] > y) continue;
      const size_t end = std::min(runs.count(), (r + 1) * PolylineChords::kRun);
      for (size_t m = r * PolylineChords::kRun; m < end; ++m) chord(m, m + 1);
    }
    return xs[k];
  }
};
void levelCrossingsOf(const CutOutNesting& nest, double y, LevelCrossings& out) {
  out.y = y;
  out.xs.resize(nest.size());
  out.reaches.assign(nest.size(), false);
  out.made.assign(nest.size(), false);
  for (size_t k = 0; k < nest.size(); ++k) {
    const auto& b = nest.box[k];
    out.reaches[k] = nest.lines[k].size() >= 3 && !(y < b[2] || y > b[3]);
  }
}
// The non-zero winding number of all the outline's contours at a point of
// the level line of `level`, each counted the way it runs (a contour holds
// the point where an odd number of its crossings lie to the point's right,
// insidePolyline's even-odd test).
int windingOnLevel(const CutOutNesting& nest, LevelCrossings& level, double px) {
  int w = 0;
  for (size_t k = 0; k < nest.size(); ++k) {
    const auto& b = nest.box[k];
    if (!level.reaches[k] || px < b[0] || px > b[1]) continue;
    bool in = false;
    for (const double x : level.of(nest, k))
      if (px < x) in = !in;
    if (in) w += nest.area[k] > 0 ? 1 : -1;
  }
  return w;
}

bool boxesMeet(const std::array<double, 4>& a, const std::array<double, 4>& b) {
  return a[0] <= b[1] && b[0] <= a[1] && a[2] <= b[3] && b[2] <= a[3];
}

// The shapes a cut-out c may be cut from, its smallest holder first: c runs
// against each, and each other one overlaps the smallest without either
// holding the other (a counter of a glyph lies in the outer contours of both
// the glyph and its shifted copy). Empty where c is no cut-out, or where
// one of those holders is no shape (c is then left to the engine).
std::vector<size_t> shapesCutBy(const CutOutNesting& nest, ShapeTest& isShape, size_t c) {
  const size_t h = nest.holder[c];
  if (h == nest.none || nest.area[c] * nest.area[h] >= 0 || !isShape(h)) return {};
  std::vector<size_t> out{h};
  for (size_t d = 0; d < nest.size(); ++d)
    if (d != h && nest.holds[d][c] && nest.area[d] * nest.area[c] < 0 && !nest.holds[d][h] && !nest.holds[h][d]) {
      if (!isShape(d)) return {};
      out.push_back(d);
    }
  std::stable_sort(out.begin() + 1, out.end(),
                   [&](size_t a, size_t b) { return std::fabs(nest.area[a]) < std::fabs(nest.area[b]); });
  return out;
}

// Cut-outs (held by a shape and running the other way) in groups of those
// of one shape that cross one another: each cut-out's group link (its own
// index at a group's root, `none` for contours that are no cut-out). False
// in `any` when no two cut-outs cross.
// Filled non-zero, where two cut-outs of one shape overlap the shape is
// covered once and the cut-outs twice: the rewrite fills it. A cut-out that
// more than one shape holds (the counters of a glyph and of its shifted
// copy overlap where neither copy is filled) is cut from the shape where
// that agrees best with the winding number of all the contours: the one
// whose cut-outs it overlaps where the least of that ground is empty (the
// smallest such shape on a tie). Where that is half the ground or more for
// every shape, it is left to the engine as it is.
std::vector<size_t> cutOutGroups(CutOutNesting& nest, bool& any) {
  const size_t n = nest.size(), none = nest.none;
  const auto& box = nest.box;
  ShapeTest isShape(nest);
  std::vector<size_t> group(n, none), owner(n, none);
  std::vector<std::vector<size_t>> shapes(n);
  for (size_t c = 0; c < n; ++c) {
    shapes[c] = shapesCutBy(nest, isShape, c);
    if (shapes[c].size() == 1) owner[c] = shapes[c][0];
  }
  auto crosses = [&](size_t c, size_t e) {
    return boxesMeet(box[c], box[e]) && nest.cross(c, e);
  };
  // The share of the ground where c overlaps the cut-outs of shape s that
  // the winding number of all the contours leaves empty (sampled along a
  // few level lines across each overlap).
  LevelCrossings level;
  auto emptyShare = [&](size_t c, size_t s) {
    int samples = 0, empty = 0;
    for (size_t e = 0; e < n; ++e) {
      if (e == c || owner[e] != s || !crosses(c, e)) continue;
      const double y0 = std::max(box[c][2], box[e][2]), y1 = std::min(box[c][3], box[e][3]);
      constexpr int kLines = 16, kAlong = 8;
      for (int k = 0; k < kLines; ++k) {
        const double y = y0 + (y1 - y0) * (k + 0.5) / kLines;
        const auto sc = spansAt(nest.lines[c], y), se = spansAt(nest.lines[e], y);
        bool levelMade = false;
        for (const auto& [c0, c1] : sc)
          for (const auto& [e0, e1] : se) {
            const double lo = std::max(c0, e0), hi = std::min(c1, e1);
            if (hi > lo && !levelMade) levelCrossingsOf(nest, y, level), levelMade = true;
            for (int j = 0; j < kAlong && hi > lo; ++j) {
              ++samples;
              empty += windingOnLevel(nest, level, lo + (hi - lo) * (j + 0.5) / kAlong) == 0;
            }
          }
      }
    }
    return samples ? double(empty) / samples : 0.0;
  };
  for (size_t c = 0; c < n; ++c) {
    if (shapes[c].size() < 2) continue;
    double best = 0.5;
    for (size_t s : shapes[c])
      if (const double share = emptyShare(c, s); share < best) {
        owner[c] = s;
        best = share;
      }
  }
  auto root = [&](size_t c) {
    while (group[c] != c) c = group[c];
    return c;
  };
  any = false;
  for (size_t c = 0; c < n; ++c)
    if (owner[c] != none) group[c] = c;
  for (size_t c = 0; c < n; ++c)
    for (size_t e = c + 1; e < n && group[c] != none; ++e)
      if (group[e] != none && owner[e] == owner[c] && crosses(c, e)) {
        group[root(e)] = root(c);
        any = true;
      }
  return group;
}

// One group of crossing cut-outs as their union, a hole, and the parts
// where two of them overlap, as shapes, appended to `added`; false when the
// engine fails.
bool uniteCutOuts(const Points& marked, CutOutNesting& nest, const std::vector<size_t>& members,
                  std::vector<Points>& added, Form form) {
  auto contour = [&](size_t c, Points& into) { nest.appendContour(marked, c, into); };
  const double hole = nest.area[members[0]] < 0 ? -1 : 1;
  Points all, united;
  for (size_t c : members) contour(c, all);
  if (hiddenLinesRunOf(form, all, int(members.size()), 3, united) != 0) return false;
  orientResult(united, hole, form);
  added.push_back(united);
  for (size_t i = 0; i < members.size(); ++i)
    for (size_t j = i + 1; j < members.size(); ++j) {
      if (!nest.cross(members[i], members[j])) continue;
      Points pair, common;
      contour(members[i], pair);
      contour(members[j], pair);
      if (hiddenLinesRunOf(form, pair, 2, 0, common) != 0) return false;
      orientResult(common, -hole, form);
      added.push_back(common);
    }
  return true;
}

// Contours lying in empty ground turned to run against the contour that
// holds them. Filled non-zero, a contour whose holders cancel out (a
// cut-out's cut-out running the way of the cut-out, a letter cut out of a
// disc with a piece inside a counter of the letter) is filled whichever way
// it runs, as are the contours inside it with the winding numbers all
// negated; the engine takes a contour running the way of its holder for a
// counter of a counter. Each such contour and the contours it holds are
// turned round, the largest first; one that another contour crosses is
// left as it is (turning it would change the fill where they overlap).
// `overOthers`: turned even where a contour of other holders crosses it
// (a copy of the outline laid over it, whose filled ground then stays
// filled where it overlaps the piece's), but not where one held alongside
// it does (a cut-out across it of the same shape).
void emptyGroundShapesTurned(Points& marked, CutOutNesting& nest, bool overOthers = false) {
  const size_t n = nest.size(), none = nest.none;
  std::vector<size_t> order(n);
  for (size_t k = 0; k < n; ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return std::fabs(nest.area[a]) > std::fabs(nest.area[b]); });
  for (size_t c : order) {
    const size_t h = nest.holder[c];
    if (h == none || nest.area[c] * nest.area[h] <= 0) continue;
    if (nest.holdersWinding(c) != 0) continue;
    // Held alongside c: by the same contours.
    auto sameHolders = [&](size_t e) {
      for (size_t d = 0; d < n; ++d)
        if (d != c && d != e && nest.holds[d][c] != nest.holds[d][e]) return false;
      return true;
    };
    bool crossed = false;
    for (size_t e = 0; e < n && !crossed; ++e)
      crossed = e != c && !nest.holds[c][e] && !nest.holds[e][c] && nest.lines[e].size() >= 3 &&
                (!overOthers || sameHolders(e)) && boxesMeet(nest.box[c], nest.box[e]) && nest.cross(c, e);
    if (crossed) continue;
    // Over others, only the contours whose holders lead to c: a contour of
    // the copy that c holds is turned with the copy's own pieces.
    auto within = [&](size_t e) {
      if (!overOthers) return bool(nest.holds[c][e]);
      for (size_t d = nest.holder[e]; d != none; d = nest.holder[d])
        if (d == c) return true;
      return false;
    };
    for (size_t e = 0; e < n; ++e)
      if (e == c || within(e)) {
        reverseContour(marked, nest.rs[e].first, nest.rs[e].last);
        nest.area[e] = -nest.area[e];
      }
  }
}

// The signed area of a result's contours together (its holes count
// against it when they run the other way).
double resultArea(const Points& p, Form form) {
  double a = 0;
  for (const Polyline& l : polylinesOf(p, form)) a += polylineArea(l);
  return a;
}

// The cut-outs of each shape that cross it and count for
// cutOutsAcrossTheirShapes.
std::vector<std::vector<size_t>> cutOutsCrossingTheirShapes(const CutOutNesting& nest) {
  const size_t n = nest.size(), none = nest.none;
  auto crosses = [&](size_t a, size_t b) {
    return nest.lines[a].size() >= 3 && nest.lines[b].size() >= 3 && boxesMeet(nest.box[a], nest.box[b]) &&
           nest.cross(a, b);
  };
  std::vector<std::vector<size_t>> cutting(n);
  for (size_t c = 0; c < n; ++c) {
    if (nest.lines[c].size() < 3 || nest.holdersWinding(c) != 0) continue;
    bool holdsAny = false;
    for (size_t e = 0; e < n && !holdsAny; ++e) holdsAny = nest.holds[c][e];
    if (holdsAny) continue;
    // It counts where exactly one contour crosses it, running the other way
    // and larger: those that could be that one are tried first, and the
    // others only to see that none crosses it where one of those does.
    auto could = [&](size_t s) {
      return s != c && !(nest.area[c] * nest.area[s] >= 0 || std::fabs(nest.area[c]) >= std::fabs(nest.area[s]));
    };
    size_t shape = none;
    int crossed = 0;
    for (size_t s = 0; s < n && crossed < 2; ++s)
      if (could(s) && crosses(c, s)) shape = s, ++crossed;
    for (size_t s = 0; s < n && crossed == 1; ++s)
      if (s != c && !could(s) && crosses(c, s)) ++crossed;
    if (crossed != 1) continue;
    cutting[shape].push_back(c);
  }
  return cutting;
}

// Shape s less its crossing cut-outs, and each cut-out's part outside it,
// turned the shape's way, appended to `parts`; false where the engine fails
// or a part comes out larger than the contour it came from.
bool shapeApartFromItsCutOuts(const Points& marked, const CutOutNesting& nest, size_t s,
                              const std::vector<size_t>& cutting, std::vector<Points>& parts, Form form) {
  const double sign = nest.area[s] > 0 ? 1 : -1;
  Points all, less;
  nest.appendContour(marked, s, all);
  for (size_t c : cutting) nest.appendContour(marked, c, all);
  if (hiddenLinesRunOf(form, all, int(cutting.size()) + 1, kBoolFirstMinusSecond, less) != 0) return false;
  orientResult(less, sign, form);
  if (resultArea(less, form) * sign > std::fabs(nest.area[s]) * 1.001) return false;
  parts.push_back(less);
  for (size_t c : cutting) {
    Points pair, outside;
    nest.appendContour(marked, c, pair);
    nest.appendContour(marked, s, pair);
    if (hiddenLinesRunOf(form, pair, 2, kBoolFirstMinusSecond, outside) != 0) return false;
    orientResult(outside, sign, form);
    if (resultArea(outside, form) * sign > std::fabs(nest.area[c]) * 1.001) return false;
    parts.push_back(outside);
  }
  return true;
}

// Cut-outs that cross the outline of the shape they cut, in empty ground (a
// hole of an ornamented disc reaching past the disc's edge into the empty
// ring around it). Filled non-zero, the part of such a cut-out inside its
// shape is empty and the part outside it is filled (it is covered once, by
// the cut-out alone); the engine takes a contour crossing another for a
// shape of its own and fills all of it, and a contour that runs against
// the ground it lies in for the whole plane outside it. Each such shape is
// replaced by the shape less its crossing cut-outs, and each cut-out by its
// part outside the shape, as shapes: the same fill, of contours that do not
// cross. A cut-out counts when it crosses that shape alone, holds no
// contour, is the smaller, and lies in empty ground (as many of its holders
// run each way): all the other contours there cancel out, and the fill is
// where one of the two lies and not the other, whichever of them is called
// the cut-out.
// Where the engine fails on them, or gives a part larger than the contour
// it came from (it took the two as nested), the shape and its cut-outs are
// left as they are. True when anything changed.
bool cutOutsAcrossTheirShapes(Points& marked, const CutOutNesting& nest, Form form) {
  const size_t n = nest.size();
  const std::vector<std::vector<size_t>> cutting = cutOutsCrossingTheirShapes(nest);
  std::vector<bool> replaced(n, false);
  std::vector<Points> added;
  for (size_t s = 0; s < n; ++s) {
    if (cutting[s].empty()) continue;
    bool cutsAlso = false;
    for (size_t c : cutting[s]) cutsAlso = cutsAlso || !cutting[c].empty();
    if (cutsAlso) continue;
    std::vector<Points> parts;
    if (!shapeApartFromItsCutOuts(marked, nest, s, cutting[s], parts, form)) continue;
    replaced[s] = true;
    for (size_t c : cutting[s]) replaced[c] = true;
    for (Points& p : parts) added.push_back(std::move(p));
  }
  if (added.empty()) return false;
  Points rebuilt;
  for (size_t c = 0; c < n; ++c)
    if (!replaced[c]) nest.appendContour(marked, c, rebuilt);
  for (const Points& a : added)
    for (int i = 0; i < a.count(); ++i) rebuilt.add(a.l[size_t(i)], a.x[size_t(i)], a.y[size_t(i)]);
  marked = rebuilt;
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
bool cutOutsApart(Points& marked, Form form) {
  CutOutNesting nest;
  if (!cutOutNestingOf(marked, nest, form)) return true;
  if (cutOutsAcrossTheirShapes(marked, nest, form)) {
    nest = CutOutNesting();
    if (!cutOutNestingOf(marked, nest, form)) return true;
  }
  emptyGroundShapesTurned(marked, nest);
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
    if (!uniteCutOuts(marked, nest, members, added, form)) return false;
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

// A union whose nesting the engine could not tell is kept only where it is
// the non-zero fill of the contours as drawn, to a fiftieth of that fill's
// area: a choice of nesting that does not fit the outline fills counters
// or loses cut-outs. (A union that is right differs from that fill by up
// to 1.5 %, where a piece drawn the way of the empty ground around it is
// crossed by another shape, which the engine fills.) The other operations
// are left as they come.
bool undecidedUnionFits(const Points& drawn, const Points& out, long mode, Form form) {
  if (mode != kBoolUnion || !hiddenlines_nesting_undecided()) return true;
  const auto [differ, filled] = nonzeroDifference(polylinesOf(drawn, form), polylinesOf(out, form));
  return differ <= 0.02 * filled;
}

// Where the engine could not tell how the contours nest, its union gives
// way to the non-zero fill traced from the contours (windingFillOf), with
// the pieces lying in empty ground turned first as for the engine, even
// where the shapes of a copy laid over them cross them: the ground of both
// stays filled where they overlap, as where the engine can tell. That fill
// is kept where it fits the contours as drawn (undecidedUnionFits); where
// it cannot be traced or does not fit, the engine's union is kept only
// where it fits, else refused (1). Other runs are left as they come.
int undecidedUnionReplaced(const Points& drawn, Points& out, long mode, Form form) {
  if (mode != kBoolUnion || !hiddenlines_nesting_undecided()) return 0;
  Points turned = drawn;
  if (CutOutNesting nest; cutOutNestingOf(turned, nest, form)) emptyGroundShapesTurned(turned, nest, true);
  Points traced;
  if (windingFillOf(turned, form == Form::kIk, traced) && undecidedUnionFits(drawn, traced, mode, form)) {
    out = std::move(traced);
    return 0;
  }
  return undecidedUnionFits(drawn, out, mode, form) ? 0 : 1;
}

}  // namespace

// The hidden-lines engine on cubic points whose cut-outs are made apart
// first (see cutOutsApart). A union whose nesting the engine could not tell
// and that is not the fill of the contours is refused (status 1).
int hiddenLinesCubic(Points& marked, int markedContours, long mode, Points& out) {
  const Points drawn = marked;
  if (!cutOutsApart(marked, Form::kCubic)) return 1;
  if (const int status = hiddenLinesRun(marked, markedContours, mode, out)) return status;
  return undecidedUnionReplaced(drawn, out, mode, Form::kCubic);
}

int hiddenLinesIkRun(const Points& marked, long mode, Points& out) {
  const OutlineEngines& e = outline_engines();
  int status = 0;
  float header[17] = {0};
  for (int room = firstRoom(marked.count());;) {
    std::fill(header, header + 17, 0.f);
    header[7] = float(marked.count());
    minmax_(marked.x.data(), marked.count(), header[12], header[13]);
    out = marked;
    out.reserveRoom(room);
    status = 0;
    e.hiddenlinesik(1, 1, mode, out.l.data(), out.x.data(), out.y.data(), room, header, status);
    if (status == 0 || !growRoom(room)) break;
  }
  if (status) return status;
  const double n = ik_round(header[7]);
  if (!(n >= 0 && n <= out.count())) return 1;
  out.truncate(int(n));
  return 0;
}

int hiddenLinesIk(Points& marked, long mode, Points& out) {
  const Points drawn = marked;
  if (!cutOutsApart(marked, Form::kIk)) return 1;
  if (const int status = hiddenLinesIkRun(marked, mode, out)) return status;
  return undecidedUnionReplaced(drawn, out, mode, Form::kIk);
}

}  // namespace tooldrivers
