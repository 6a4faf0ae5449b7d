// Glyph rings at the IK scale and the shapely helper of the engine tests.
#include "tests/outline/glyphrings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <utility>

#include "tests/geometry/fontcontours.h"
#include "tests/support/testsupport.h"

namespace glyphrings {

// A test program asks for the same font many times (every sweep of the
// boolean tests reads all glyphs of the same two fonts): fontTools reads
// each font once a process, and a read that failed is tried again, so that
// every test that needs it reports the failure.
int unitsPerEm(const std::string& font) {
  static std::map<std::string, int> known;
  if (const auto it = known.find(font); it != known.end()) return it->second;
  int rc = -1;
  const std::string out = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nprint(TTFont(sys.argv[1], fontNumber=0, lazy=True)['head'].unitsPerEm)",
      {font}, &rc);
  EXPECT_EQ(rc, 0);
  const int upm = std::atoi(out.c_str());
  if (rc == 0 && upm > 0) known.emplace(font, upm);
  return upm;
}

namespace {

const std::vector<FontGlyph>& flatGlyphs(const std::string& font, int sample) {
  static std::map<std::pair<std::string, int>, std::vector<FontGlyph>> known;
  const auto key = std::make_pair(font, sample);
  if (const auto it = known.find(key); it != known.end()) return it->second;
  std::vector<FontGlyph> glyphs = fontGlyphs(font, 8, sample);
  if (glyphs.empty()) {
    static std::vector<FontGlyph> none;
    return none;
  }
  return known.emplace(key, std::move(glyphs)).first->second;
}

std::vector<Glyph> readRings(const std::string& font, double dx, double dy, int sample) {
  const double scale = 15000.0 / unitsPerEm(font);
  std::vector<Glyph> out;
  for (const FontGlyph& fg : flatGlyphs(font, sample)) {
    Glyph g;
    g.name = fg.name;
    g.index = fg.index;
    for (const FontContour& c : fg.contours) {
      if (!c.closed) continue;
      Ring r;
      for (size_t i = 0; i < c.size(); ++i) {
        const float x = float(c.xy[2 * i] * scale + dx), y = float(c.xy[2 * i + 1] * scale + dy);
        if (!r.x.empty() && r.x.back() == x && r.y.back() == y) continue;
        r.x.push_back(x);
        r.y.push_back(y);
      }
      while (r.size() > 1 && r.x.back() == r.x.front() && r.y.back() == r.y.front()) r.x.pop_back(), r.y.pop_back();
      if (r.size() >= 3) g.rings.push_back(std::move(r));
    }
    out.push_back(std::move(g));
  }
  return out;
}

}  // namespace

std::vector<Glyph> glyphRings(const std::string& font, double dx, double dy) { return readRings(font, dx, dy, 0); }

std::vector<Glyph> glyphSample(const std::string& font, int count) { return readRings(font, 0, 0, count); }

Glyph shifted(const Glyph& g, float dx, float dy) {
  Glyph s = g;
  for (Ring& r : s.rings)
    for (size_t i = 0; i < r.size(); ++i) r.x[i] += dx, r.y[i] += dy;
  return s;
}

boolgroups::Ik toIk(const std::vector<Ring>& rings) {
  boolgroups::Ik ik;
  for (const Ring& r : rings) {
    for (size_t i = 0; i < r.size(); ++i) ik.add(i == 0 ? 12 : 13, r.x[i], r.y[i]);
    ik.add(13, r.x[0], r.y[0]);
  }
  return ik;
}

std::string ringsJson(const std::vector<Ring>& rings) {
  std::string s = "[";
  char buf[64];
  for (size_t k = 0; k < rings.size(); ++k) {
    s += k ? ",[" : "[";
    for (size_t i = 0; i < rings[k].size(); ++i) {
      std::snprintf(buf, sizeof buf, "%s[%.9g,%.9g]", i ? "," : "", double(rings[k].x[i]), double(rings[k].y[i]));
      s += buf;
    }
    s += "]";
  }
  return s + "]";
}

namespace {

const char kPrelude[] = R"(
import sys, json, math
from functools import reduce
from shapely.geometry import Polygon, LinearRing, Point, LineString, MultiLineString
import shapely.vectorized

def signed_area(ring):
    s = 0.0
    for i in range(len(ring)):
        x0, y0 = ring[i]; x1, y1 = ring[(i + 1) % len(ring)]
        s += x0 * y1 - x1 * y0
    return s / 2

# polygon(rings) is even_odd(fills(rings)), written out so that a script's
# own names cannot change it; a script that needs the filled rings as well
# calls the two.
def fills(rings): return [Polygon(r).buffer(0) for r in rings if len(r) >= 3]

def even_odd(polys):
    if not polys: return Polygon()
    return reduce(lambda a, b: a.symmetric_difference(b), polys)

def polygon(rings):
    polys = [Polygon(r).buffer(0) for r in rings if len(r) >= 3]
    if not polys: return Polygon()
    return reduce(lambda a, b: a.symmetric_difference(b), polys)

def parts(geom):
    if geom.is_empty: return []
    return list(geom.geoms) if hasattr(geom, 'geoms') else [geom]

def ring_counts(geom, min_area):
    outer = holes = 0
    for p in parts(geom):
        if p.geom_type != 'Polygon': continue
        if p.area > min_area: outer += 1
        holes += sum(1 for h in p.interiors if Polygon(h).area > min_area)
    return outer, holes

def symdiff_area(a, b): return a.symmetric_difference(b).area

# Operation 0 to 3 of the boolean engine: a and b, a less b, b less a, a or b.
def overlay(a, b, op):
    if op == 0: return a.intersection(b)
    if op == 1: return a.difference(b)
    if op == 2: return b.difference(a)
    return a.union(b)

def boundary(rings): return MultiLineString([list(r) + [r[0]] for r in rings])

def contains(ring, xs, ys):
    import numpy
    return shapely.vectorized.contains(Polygon(ring), numpy.array(xs), numpy.array(ys))

def is_valid(geom): return geom.is_valid

# The non-zero fill of rings: the faces of the noded rings whose winding
# number is not 0. The windings of all faces are counted at once, over
# every edge (in slices of the faces' points, so that a glyph of many
# points and faces stays within a few tens of megabytes).
# The edges of rings as their start and end points, ring after ring.
def ring_edges(rings):
    import numpy
    return numpy.concatenate(rings), numpy.concatenate([numpy.roll(r, -1, axis=0) for r in rings])
# The signed crossings of the edges a -> b by a ray to the right from each
# point (px, py: columns), one column an edge: 1 where the edge runs up
# past the point's left, -1 where it runs down past its right.
def crossings(a, b, px, py):
    ax, ay, bx, by = a[:, 0], a[:, 1], b[:, 0], b[:, 1]
    up = (ay <= py) & (by > py); dn = (ay > py) & (by <= py)
    cross = (bx - ax) * (py - ay) - (px - ax) * (by - ay)
    return (up & (cross > 0)).astype(int) - (dn & (cross < 0)).astype(int)
def windings(rings, pts):
    import numpy
    a, b = ring_edges(rings)
    out = []
    step = max(1, 2000000 // len(a))
    for k in range(0, len(pts), step):
        p = numpy.asarray(pts[k:k + step], dtype=float)
        out.extend(crossings(a, b, p[:, 0:1], p[:, 1:2]).sum(axis=1).tolist())
    return out
# Rings that are simple and apart (no ring meets itself or another, as in
# most glyphs and most results) bound the faces themselves: a ring is an
# edge of the fill where the winding number just inside it and just
# outside it differ in being 0, and each hole lies in the smallest shell
# around it. None for other rings (and for so many rings and points that
# the table of windings below would take more than a few tens of
# megabytes).
def nonzero_apart(rings):
    import numpy
    from shapely.geometry import MultiPolygon
    if len(rings) * sum(len(r) for r in rings) > 2000000: return None
    if not MultiLineString([numpy.concatenate((r, r[:1])) for r in rings]).is_simple: return None
    a, b = ring_edges(rings)
    starts = numpy.cumsum([0] + [len(r) for r in rings[:-1]])
    twice = numpy.add.reduceat(a[:, 0] * b[:, 1] - b[:, 0] * a[:, 1], starts)
    if not twice.all(): return None
    # The winding number of every ring about the first point of every
    # other: apart, it is the ring's sense where the ring holds the point
    # and 0 where it does not.
    p = numpy.array([r[0] for r in rings])
    w = numpy.add.reduceat(crossings(a, b, p[:, 0:1], p[:, 1:2]), starts, axis=1)
    numpy.fill_diagonal(w, 0)
    outside = w.sum(axis=1)
    inside = outside + numpy.where(twice > 0, 1, -1)
    edge = (inside != 0) != (outside != 0)
    shells = [i for i in range(len(rings)) if edge[i] and inside[i] != 0]
    holes = {s: [] for s in shells}
    for h in range(len(rings)):
        if not edge[h] or inside[h] != 0: continue
        around = [s for s in shells if w[h, s] != 0]
        if not around: return None
        holes[min(around, key=lambda s: abs(twice[s]))].append(rings[h])
    polys = [Polygon(rings[s], holes[s]) for s in shells]
    if not polys: return Polygon()
    return polys[0] if len(polys) == 1 else MultiPolygon(polys)
def nonzero(rings):
    import numpy
    from shapely.ops import unary_union, polygonize
    rings = [numpy.asarray(r, dtype=float) for r in rings if len(r) >= 3]
    if not rings: return Polygon()
    apart = nonzero_apart(rings)
    if apart is not None: return apart
    faces = list(polygonize(unary_union([LineString(numpy.concatenate((r, r[:1]))) for r in rings])))
    if not faces: return Polygon()
    w = windings(rings, [f.representative_point().coords[0] for f in faces])
    keep = [f for f, n in zip(faces, w) if n != 0]
    return unary_union(keep) if keep else Polygon()

# The mitre buffer (limit 1,000) of an even-odd region: each part's outer
# ring buffered and its holes buffered the other way. GEOS's buffer of a
# whole polygon with mitres can lose a hole whose frame survives (seen in 11
# of 4,000 CJK passes at 150 and 450 units); elsewhere the two agree within
# 0.1 %.
def mitre_buffer(region, d):
    from shapely.geometry import JOIN_STYLE
    from shapely.ops import unary_union
    out = []
    for p in parts(region):
        if p.geom_type != 'Polygon': continue
        g = Polygon(p.exterior).buffer(d, join_style=JOIN_STYLE.mitre, mitre_limit=1000)
        holes = [Polygon(h).buffer(-d, join_style=JOIN_STYLE.mitre, mitre_limit=1000) for h in p.interiors]
        out.append(g.difference(unary_union(holes)) if holes else g)
    return unary_union(out) if out else Polygon()

data = json.load(open(sys.argv[1]))
)";

}  // namespace

std::string runShapely(const std::string& body, const std::string& json, int* rc) {
  // The rings go through a private temporary file: they are too long for an
  // argument.
  std::string path = (std::filesystem::temp_directory_path() / "quill-rings-XXXXXX").string();
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    if (rc) *rc = -1;
    return {};
  }
  bool written = write(fd, json.data(), json.size()) == ssize_t(json.size());
  close(fd);
  std::string out;
  if (written) {
    out = quilltest::runPython(std::string(kPrelude) + body, {path}, rc);
  } else if (rc) {
    *rc = -1;
  }
  unlink(path.c_str());
  return out;
}

}  // namespace glyphrings
