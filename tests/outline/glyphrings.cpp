// Glyph rings at the IK scale and the shapely helper of the engine tests.
#include "tests/outline/glyphrings.h"

#include <gtest/gtest.h>

#include <charconv>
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
  // Only a read that succeeded is stored, so the map holds nothing but positive values and a hit
  // needs no further check.
  static std::map<std::string, int> known;
  if (const auto it = known.find(font); it != known.end()) return it->second;
  int rc = -1;
  // Font 0 is read from a collection file too, and with lazy loading fontTools parses just the
  // tables asked for, here head. The path goes in as an argument of the script and not as part of
  // its text, so quotes or backslashes in it cannot break the Python code.
  const std::string out = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nprint(TTFont(sys.argv[1], fontNumber=0, lazy=True)['head'].unitsPerEm)",
      {font}, &rc);
  // A non-fatal check: the test is marked as failed, but the function goes on and still returns a
  // number.
  EXPECT_EQ(rc, 0);
  // atoi gives 0 for empty output or for text that does not begin with a number, which the
  // condition upm > 0 below keeps out of the map.
  const int upm = std::atoi(out.c_str());
  if (rc == 0 && upm > 0) known.emplace(font, upm);
  return upm;
}

namespace {

// Reads the glyphs in font units and keeps each list by font and sample. The reference returned
// points into a static map; std::map does not move its nodes when others are added, so a caller
// may hold it while further fonts are read.
const std::vector<FontGlyph>& flatGlyphs(const std::string& font, int sample) {
  static std::map<std::pair<std::string, int>, std::vector<FontGlyph>> known;
  // The sample is part of the key because a font read in full and the same font read for 40 glyphs
  // give different lists.
  const auto key = std::make_pair(font, sample);
  if (const auto it = known.find(key); it != known.end()) return it->second;
  // The flattening is fixed at 8 here, which is why the key leaves it out; were it to vary, it
  // would have to join the key.
  std::vector<FontGlyph> glyphs = fontGlyphs(font, 8, sample);
  // An empty list is taken as a failed read and not stored, so the next call reads again. The
  // shared empty vector is there because a reference to the local one would dangle after the
  // return.
  if (glyphs.empty()) {
    static std::vector<FontGlyph> none;
    return none;
  }
  // emplace gives an iterator and a flag; first->second is the list as it now sits in the map, not
  // the local one that was moved from.
  return known.emplace(key, std::move(glyphs)).first->second;
}

// Turns the font's contours into rings: scales and shifts each point, rounds it to float, drops
// repeats and keeps what is still a polygon. The cached glyphs are only read, never scaled in
// place, so the same font can be asked for again at another shift without another read.
std::vector<Glyph> readRings(const std::string& font, double dx, double dy, int sample) {
  // At 1000 units to the em the scale is 15, at 2048 it is 7.32421875. A coordinate of 700 in the
  // first font thus lands at 10500 before the shift.
  const double scale = 15000.0 / unitsPerEm(font);
  std::vector<Glyph> out;
  for (const FontGlyph& fg : flatGlyphs(font, sample)) {
    Glyph g;
    g.name = fg.name;
    g.index = fg.index;
    for (const FontContour& c : fg.contours) {
      // Open contours bound no region, so they add no ring.
      if (!c.closed) continue;
      Ring r;
      for (size_t i = 0; i < c.size(); ++i) {
        // xy holds x and y in turn, point i at 2i and 2i + 1. Scale and shift are worked out in
        // double and rounded to float once, so a shift brings no second rounding.
        const float x = float(c.xy[2 * i] * scale + dx), y = float(c.xy[2 * i + 1] * scale + dy);
        // Compared after the rounding to float, because points that differ in double can become
        // the same float and would leave an edge of no length. Only the point before is looked at
        // here; the loop after this one takes away points at the end that equal the first, since a
        // contour may repeat its start while a Ring leaves it out.
        if (!r.x.empty() && r.x.back() == x && r.y.back() == y) continue;
        r.x.push_back(x);
        r.y.push_back(y);
      }
      while (r.size() > 1 && r.x.back() == r.x.front() && r.y.back() == r.y.front()) r.x.pop_back(), r.y.pop_back();
      // The count is taken after both removals of repeats: a contour A, B, B, A first becomes A,
      // B, A, then A, B, and is dropped here because two points enclose nothing.
      if (r.size() >= 3) g.rings.push_back(std::move(r));
    }
    // A glyph left without rings, such as a space, is kept as well, so the result matches the list
    // read from the font entry by entry.
    out.push_back(std::move(g));
  }
  return out;
}

}  // namespace

// A sample of 0 asks for the whole font. The shift goes in before the rounding to float, unlike
// that of shifted.
std::vector<Glyph> glyphRings(const std::string& font, double dx, double dy) { return readRings(font, dx, dy, 0); }

// Sampled glyphs come unshifted; a moved copy can be made with shifted.
std::vector<Glyph> glyphSample(const std::string& font, int count) { return readRings(font, 0, 0, count); }

// Moves coordinates that are already rounded, so the result can differ in the last bits from
// glyphRings called with the same shift. Floats from 8192 to 16384 lie 2^-10 apart and those from
// there to 32768 lie 2^-9 apart, so two distinct points can fall together when moved outward.
// Repeats are not removed again here.
Glyph shifted(const Glyph& g, float dx, float dy) {
  // The copy keeps name and index, so the moved glyph can still be told by them.
  Glyph s = g;
  for (Ring& r : s.rings)
    for (size_t i = 0; i < r.size(); ++i) r.x[i] += dx, r.y[i] += dy;
  return s;
}

boolgroups::Ik toIk(const std::vector<Ring>& rings) {
  boolgroups::Ik ik;
  for (const Ring& r : rings) {
    // Label 12 starts an outline and 13 marks each corner after it, so several rings can follow
    // one another in one Ik without a separator.
    for (size_t i = 0; i < r.size(); ++i) ik.add(i == 0 ? 12 : 13, r.x[i], r.y[i]);
    // A Ring leaves out its closing point and the outline carries it: a ring of 4 points becomes 5
    // entries labelled 12, 13, 13, 13, 13. Each ring must have at least one point, as its first is
    // read here; readRings passes on none with fewer than three.
    ik.add(13, r.x[0], r.y[0]);
  }
  return ik;
}

// Each coordinate as printf's "%.9g" writes it (to_chars in general form
// with a precision writes the same text, without printf's cost on
// sweeps of millions of points).
std::string ringsJson(const std::vector<Ring>& rings) {
  // One ring of three points gives [[[0,0],[100,0],[100,50]]], and an empty list of rings gives
  // [].
  std::string s = "[";
  // Holds one point at a time. A float at 9 digits takes at most 15 characters, as in
  // -1.17549435e-38, so two numbers with their commas and brackets need 34.
  char buf[64];
  // to_chars writes no terminating zero and returns the position after the text, which is where
  // the next character goes. Nine significant digits are enough to tell any two floats apart: 0.1f
  // is written as 0.100000001.
  auto put = [&buf](char* p, float v) { return std::to_chars(p, buf + sizeof buf, double(v), std::chars_format::general, 9).ptr; };
  for (size_t k = 0; k < rings.size(); ++k) {
    s += k ? ",[" : "[";
    for (size_t i = 0; i < rings[k].size(); ++i) {
      char* p = buf;
      // The comma goes before each point but the first, since JSON allows none after the last.
      if (i) *p++ = ',';
      *p++ = '[';
      p = put(p, rings[k].x[i]);
      *p++ = ',';
      p = put(p, rings[k].y[i]);
      *p++ = ']';
      // The length comes from the pointers, because buf has no terminator and may still hold the
      // tail of a longer point.
      s.append(buf, size_t(p - buf));
    }
    s += "]";
  }
  return s + "]";
}

namespace {

// Python text run ahead of each body; its last statement loads the JSON into `data`. polygon gives
// the even-odd fill and nonzero the non-zero one. nonzero first tries nonzero_apart, which needs
// no noding but returns None unless the rings are simple and apart; then it nodes the rings and
// keeps the faces whose winding number, taken at one inner point, is not 0. mitre_buffer works
// part by part with corner_wedges, whose single cache slot goes by the identity of the region
// object: an equal region built anew is worked out again.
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
# Only the edges that span a point's height cross its ray: with the points
# in order of height, each edge's points are found by bisection, and the
# crossings worked out for those pairs alone (in slices of a few million
# pairs), as crossings() works them out (a table of every point against
# every edge took a fifth of a sweep of glyphs united with their copies).
def windings(rings, pts):
    import numpy
    a, b = ring_edges(rings)
    p = numpy.asarray(pts, dtype=float).reshape(-1, 2)
    px, py = p[:, 0], p[:, 1]
    order = numpy.argsort(py, kind='stable'); height = py[order]
    first = numpy.searchsorted(height, numpy.minimum(a[:, 1], b[:, 1]), 'left')
    count = numpy.searchsorted(height, numpy.maximum(a[:, 1], b[:, 1]), 'left') - first
    ends = numpy.cumsum(count)
    out = numpy.zeros(len(p), dtype=int)
    e0 = 0
    while e0 < len(a):
        done = ends[e0 - 1] if e0 else 0
        e1 = max(e0 + 1, int(numpy.searchsorted(ends, done + 2000000, 'right')))
        n = count[e0:e1]
        edge = numpy.repeat(numpy.arange(e0, e1), n)
        at = numpy.repeat(first[e0:e1] - (numpy.cumsum(n) - n), n) + numpy.arange(int(n.sum()))
        pt = order[at]
        c = crossings(a[edge], b[edge], px[pt], py[pt])
        out += numpy.bincount(pt[c > 0], minlength=len(p)) - numpy.bincount(pt[c < 0], minlength=len(p))
        e0 = e1
    return out.tolist()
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

# GEOS drops each point of a ring that turns away from the side the ring
# is offset to and lies within 1 % of the distance of the line through its
# neighbours, before it offsets the ring. Beside a corner those are the
# short chord at a curve's end and the chords after it, and the corner's
# mitre follows the line to the next point kept, degrees off the curve's
# end tangent: a notch between two grown arms stays open, a spike at a
# cusp ends short. Beside points that turn toward the side nothing is
# dropped, and GEOS's mitre follows the corner's own edges. mitre_corners
# finds, in the rings of a region's parts, the corners that turn toward
# the side they are offset to by more than `turn` radians (more than a
# curve's chords turn) beside a point that turns the other way, for
# either sign of the distance (outer rings offset by it, holes the other
# way). The wedge of such a corner is the corner, its offsets along the
# normals of the edges in and out, and the point where the offset edges
# meet, cut off across the bisector at `limit` times the distance as GEOS
# cuts its mitres. It grows with the distance about its corner: for each
# sign, each wedge's part, its corner, its six points (the first
# repeated) for a distance of 1, and five points just inside it, at its
# far end and along its sides, where a mitre that falls short leaves a
# sliver of it out; all points as complex numbers.
def mitre_corners(region, polys, limit=1000, turn=math.radians(5)):
    import numpy, struct
    # Every ring, closed by its first point again, read from WKB (a byte
    # of byte order, the type and counts of 32 bits): the region's where it
    # is a polygon or a multipolygon of these parts alone, else each part's.
    q, owner, hole = [], [], []
    def rings(wkb, o, k):
        for j in range(struct.unpack_from('<I', wkb, o + 5)[0]):
            n = struct.unpack_from('<I', wkb, o + 9)[0]
            if n >= 4: q.append(numpy.frombuffer(wkb, '<c16', n, o + 13)); owner.append(k); hole.append(j)
            o += 4 + 16 * n
        return o + 9
    kind = region.geom_type
    if kind == 'Polygon' or (kind == 'MultiPolygon' and len(region.geoms) == len(polys)):
        wkb = region.wkb; o = 0 if kind == 'Polygon' else 9
        for k in range(len(polys)): o = rings(wkb, o, k)
    else:
        for k, poly in enumerate(polys): rings(poly.wkb, 0, k)
    none = numpy.zeros(0, int), numpy.zeros(0, int), numpy.zeros(0, complex), numpy.zeros((0, 6), complex), numpy.zeros((0, 5), complex)
    if not q: return {True: none, False: none}
    n = numpy.array([len(c) for c in q]); z = numpy.concatenate(q)
    # Edge i runs from point i to point i + 1; the edge from a ring's last
    # point to the next ring's first is no edge, and its ends no corners.
    first = numpy.cumsum(n) - n; last = first + n - 1
    e = z[1:] - z[:-1]
    into = numpy.empty_like(e); into[1:] = e[:-1]; into[first] = e[last - 1]
    turns = into.conj() * e
    twice = (z[:-1].conj() * z[1:]).imag; twice[last[:-1]] = 0
    # Each ring's side for a positive distance: + where an outer ring runs
    # anticlockwise or a hole clockwise. Its offsets lie along its
    # directions turned clockwise times the side and the distance.
    ccw = numpy.where(numpy.add.reduceat(twice, first) > 0, 1.0, -1.0) * numpy.where(numpy.array(hole) > 0, -1.0, 1.0)
    def corners(sign):
        way = sign * ccw
        out = numpy.repeat(way, n)[:-1] * turns.imag
        back = out < 0; back[last[:-1]] = False
        beside = numpy.empty_like(back); beside[1:] = back[:-1]; beside[first] = back[last - 1]
        beside[:-1] |= back[1:]; beside[last - 1] |= back[first]
        at = (out > 0) & beside; at[last[:-1]] = False
        at = numpy.flatnonzero(at)
        if len(at):
            at = at[(numpy.abs(numpy.angle(turns[at])) > turn) & (numpy.minimum(numpy.abs(into[at]), numpy.abs(e[at])) > 0)]
        if not len(at): return none
        ring = numpy.searchsorted(first, at, side='right') - 1
        P = z[at]; a = into[at]; a = a / numpy.abs(a); b = e[at]; b = b / numpy.abs(b)
        s = way[ring]
        A = -1j * s * a; B = -1j * s * b
        c = 1 + (a.conj() * b).real
        mitred = c * limit * limit > 2
        X = (A + B) / numpy.where(mitred, c, 1)
        # Past the limit the offset edges stop at the line across the
        # bisector (the direction a - b) at the limit.
        u = a - b; u = u / numpy.abs(u)
        A1 = numpy.where(mitred, X, A + (limit - (A * u.conj()).real) / (a * u.conj()).real * a)
        B1 = numpy.where(mitred, X, B + (limit - (B * u.conj()).real) / (b * u.conj()).real * b)
        probes = numpy.stack(((A1 + B1) / 2, A + 0.5 * (A1 - A), A + 0.8 * (A1 - A), B + 0.5 * (B1 - B), B + 0.8 * (B1 - B)), axis=1)
        zero = numpy.zeros_like(A)
        return numpy.array(owner)[ring], numpy.array(hole)[ring], P, numpy.stack((zero, A, A1, B1, B, zero), axis=1), probes * (1 - 1e-4)
    return {True: corners(1.0), False: corners(-1.0)}

# The wedges of the region last asked about (a sweep asks for both signs
# and two distances of a glyph in turn): each wedge's part, its points and
# its probes for distance d.
_mitre_corners = [None, None]
def corner_wedges(region, polys, d):
    if _mitre_corners[0] is not region: _mitre_corners[:] = [region, mitre_corners(region, polys)]
    part, ring, P, w, probe = _mitre_corners[1][d > 0]
    return part, ring, P[:, None] + abs(d) * w, P[:, None] + abs(d) * probe

# Wedges as one multipolygon (its parts may overlap: a union takes them one
# by one), made from WKB in one go.
def wedge_geometry(w):
    import numpy
    from shapely import wkb
    rec = numpy.zeros(len(w), dtype=[('order', 'u1'), ('kind', '<u4'), ('rings', '<u4'), ('points', '<u4'), ('xy', '<c16', (6,))])
    rec['order'] = 1; rec['kind'] = 3; rec['rings'] = 1; rec['points'] = 6; rec['xy'] = w
    head = numpy.zeros(1, dtype=[('order', 'u1'), ('kind', '<u4'), ('count', '<u4')])
    head['order'] = 1; head['kind'] = 6; head['count'] = len(w)
    return wkb.loads(head.tobytes() + rec.tobytes())

# The mitre buffer (limit 1,000) of an even-odd region: each part's outer
# ring buffered and its holes buffered the other way. GEOS's buffer of a
# whole polygon with mitres can lose a hole whose frame survives (seen in 11
# of 4,000 CJK passes at 150 and 450 units); elsewhere the two agree within
# 0.1 %. Each part's mitres follow its edges on either side of the corner
# (the wedges above): growing, those that reach past GEOS's mitre join the
# part; shrinking, those GEOS's part reaches into are cut from it.
def mitre_buffer(region, d):
    import numpy
    from shapely.geometry import JOIN_STYLE
    from shapely.ops import unary_union
    polys = [p for p in parts(region) if p.geom_type == 'Polygon']
    part, ring, w, probe = corner_wedges(region, polys, d) if d else (numpy.zeros(0, int),) * 4
    out = []
    for k, p in enumerate(polys):
        g = Polygon(p.exterior).buffer(d, join_style=JOIN_STYLE.mitre, mitre_limit=1000)
        holes = [Polygon(h).buffer(-d, join_style=JOIN_STYLE.mitre, mitre_limit=1000) for h in p.interiors]
        g = g.difference(unary_union(holes)) if holes else g
        mine = numpy.flatnonzero(part == k)
        if len(mine) and not g.is_empty:
            inside = shapely.vectorized.contains(g, probe[mine].real, probe[mine].imag)
            short = mine[~inside.all(axis=1)] if d > 0 else mine[inside.any(axis=1)]
            # A counter's wedge (its mitre, shrunk, at a point of the ground
            # that reaches into it) lies in the counter: past the counter
            # it is no part of the buffer.
            grown = short[ring[short] == 0]; filling = short[ring[short] > 0]
            if d > 0 and len(filling):
                own = [wedge_geometry(w[filling[ring[filling] == j]]) for j in range(1, len(p.interiors) + 1)]
                fill = unary_union([unary_union(o).intersection(Polygon(h)) for o, h in zip(own, p.interiors) if not o.is_empty])
                g = unary_union([g, fill])
            if len(grown) and d > 0: g = unary_union([g, wedge_geometry(w[grown])])
            if len(short) and d < 0: g = g.difference(unary_union(wedge_geometry(w[short])))
        out.append(g)
    return unary_union(out) if out else Polygon()

data = json.load(open(sys.argv[1]))
)";

}  // namespace

// Writes the JSON to a file, runs prelude and body on it and removes the file. When the file
// cannot be made or filled, the output is empty and *rc is -1, provided rc is not null; otherwise
// rc is handed on to runPython, which reports the exit code.
std::string runShapely(const std::string& body, const std::string& json, int* rc) {
  // The rings go through a private temporary file: they are too long for an
  // argument.
  std::string path = (std::filesystem::temp_directory_path() / "quill-rings-XXXXXX").string();
  // mkstemp replaces the six X in path itself and creates the file, already open, under a name not
  // in use, so test programs running side by side do not share one. From here on path is the real
  // name.
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    // Empty output alone could be taken for a script that printed nothing; the -1 tells the two
    // apart.
    if (rc) *rc = -1;
    return {};
  }
  // A short write counts as a failure, since Python would otherwise be given a JSON text cut off
  // in the middle.
  bool written = write(fd, json.data(), json.size()) == ssize_t(json.size());
  close(fd);
  std::string out;
  if (written) {
    // The prelude ends with a newline, so the body begins on a line of its own and its outermost
    // statements must not be indented. The path becomes sys.argv[1], which the prelude opens.
    out = quilltest::runPython(std::string(kPrelude) + body, {path}, rc);
  } else if (rc) {
    *rc = -1;
  }
  // Reached after a failed write too, so the file does not stay behind. It must come after the
  // run, because Python opens the file by its name.
  unlink(path.c_str());
  return out;
}

}  // namespace glyphrings
