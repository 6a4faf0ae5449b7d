// One contouring pass on whole glyphs against shapely: the corner rings of
// real glyphs at the IK scale, grouped, offset both ways with mitres and
// merged through the boolean engine, compared with shapely's mitre buffer
// of the even-odd glyph.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "outline/contouring/contourpass.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/hierarchy.h"
#include "tests/outline/glyphrings.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"

namespace contouring_passfonts_test {

namespace {

// Checks offset passes on whole glyphs by sending their results to a Python script that rebuilds
// the expected shape. For each glyph with rings, sweep runs runPass at two distances and both
// signs and collects source and result rings as JSON. One script run per font then compares areas,
// ring counts and crossings over that whole batch. The script's exit code decides the test: a
// bounded share of mismatches is tolerated, while a pass that returns an unexpected status fails
// the test directly and is left out of the comparison.
const char kCheck[] = R"(
from shapely.geometry import JOIN_STYLE, MultiPolygon
# The pass drops every contour, outer or hole, of less than 2,000 square
# units; so does the reference.
def no_small(geom):
    keep = [Polygon(p.exterior, [h for h in p.interiors if Polygon(h).area >= 2000])
            for p in parts(geom) if p.geom_type == 'Polygon' and Polygon(p.exterior).area >= 2000]
    return MultiPolygon(keep) if keep else Polygon()
# Rings counted above 2,000 square units. A sliver no thicker (twice its
# area over its perimeter) than twice the finish's collinear tolerance of 5
# units is within the tolerance of vanishing or pinching: every ring thicker
# than that on one side needs a ring counted on the other.
# The (area, length) of each outer ring and each hole, measured once for
# both counts.
def sizes(geom):
    outer, holes = [], []
    for p in parts(geom):
        if p.geom_type != 'Polygon': continue
        q = Polygon(p.exterior); outer.append((q.area, q.length))
        for h in p.interiors:
            q = Polygon(h); holes.append((q.area, q.length))
    return outer, holes
def counts(rings, thick):
    def ok(area, length): return area > 2000 and (not thick or 2 * area / length > 10)
    return tuple(sum(1 for area, length in kind if ok(area, length)) for kind in rings)
def rings_off(want, got):
    def within(a, b): return a[0] <= b[0] and a[1] <= b[1]
    w, g = sizes(want), sizes(got)
    return not (within(counts(w, True), counts(g, False)) and within(counts(g, True), counts(w, False)))
n = bad = empty = 0
worst = []
per = {}
strictbad = {}
# A glyph's four cases come one after another, with the same source rings:
# its even-odd fill is made once.
last_src = None
for c in data:
    d = c['d'] * c['s']
    if c['src'] != last_src: last_src = c['src']; src = polygon(last_src)
    want = no_small(mitre_buffer(src, d))
    # Each result ring filled once, for the even-odd result and for the
    # crossing test below.
    rp = fills(c['res'])
    got = even_odd(rp)
    n += 1
    a, b = want.area, got.area
    if a < 1 and b < 1:
        empty += 1; continue
    sd = symdiff_area(want, got) / max(a, 1)
    ad = abs(a - b) / max(a, 1)
    # The finish drops points up to 5 units off the line of their
    # neighbours (and keeps every dropped point within 5 units of the line
    # that replaces it): thin results may differ by that band along the
    # boundary.
    band = 5.0 * want.length / max(a, 1)
    ro = rings_off(want, got)
    if ad > 0.005 or sd > 0.01 or ro: strictbad[d] = strictbad.get(d, 0) + 1
    problems = []
    if ad > max(0.005, band): problems.append('area %.4f (band %.4f)' % (ad, band))
    if sd > max(0.01, band): problems.append('symmetric difference %.4f (band %.4f)' % (sd, band))
    if ro:
        problems.append('rings %r, shapely %r' % (ring_counts(got, 2000), ring_counts(want, 2000)))
    # Two contours cross when their regions overlap in part: neither
    # disjoint (a touch at a pinch point included) nor nested.
    def cross(p, q):
        if not p.intersects(q): return False
        common = p.intersection(q).area
        return common > 1 and common < min(p.area, q.area) - 1
    if any(cross(rp[i], rp[j]) for i in range(len(rp)) for j in range(i)):
        problems.append('contours cross')
    worst.append((sd, c['name'], d))
    if problems:
        per[d] = per.get(d, 0) + 1
        bad += 1
        if bad <= 15: print(c['name'], d, '; '.join(problems))
worst.sort(reverse=True)
print('without the band: %d off %r' % (sum(strictbad.values()), strictbad))
print('%d passes (%d empty), %d off %r; worst:' % (n, empty, bad, per), ', '.join('%s %g %.4f' % (w[1], w[2], w[0]) for w in worst[:5]))
# Known gaps stay below the share the caller allows: where strokes are
# nearly used up, two parts of the reference that meet at a point, or are
# cut apart by a long mitre, can come back as one ring.
sys.exit(1 if bad > data[0]['lim'] * n else 0)
)";

// One pass over the glyph's rings; status and result rings.
int runPass(const std::vector<glyphrings::Ring> &rings, float d, float sign, std::vector<glyphrings::Ring> &out) {
  // The outline may take up less than a quarter of the arrays, leaving the rest for points the
  // pass adds: 2,499 points go in, 2,500 return -1 before anything is allocated.
  constexpr int kCap = 10000;
  const boolgroups::Ik ik = glyphrings::toIk(rings);
  if (ik.n() * 4 >= kCap) return -1;
  OffsetStorage store(kCap);
  // The ring data counts from 0, but the pass arrays count from 1, so source point 0 lands at
  // position 1. The loop that reads the result back starts at 1 for the same reason.
  for (int i = 0; i < ik.n(); ++i) store.push(ik.l[size_t(i)], ik.x[size_t(i)], ik.y[size_t(i)]);
  SplitStorage split(20000, kCap, 1000);
  OffsetArrays &a = store.arrays();
  // The directory has two leading words and then six per contour, so this size holds 1,000
  // contours, the same limit groupcontours_ is given below.
  std::vector<int16_t> dir(2 + 6 * 1000, 0), sl(kCap);
  std::vector<int32_t> depths(1000), starts(2000), cstarts(1000), gstarts(1000);
  std::vector<float> sx(kCap), sy(kCap), extent(6);
  std::vector<std::vector<float>> work(6, std::vector<float>(kCap));
  int st = 0, contours = 0, deepest = 0;
  contourdepthik_(a.labels, a.x, a.y, a.count, dir, int(dir.size()), st);
  // The added 100 or 200 tells which preparation step stopped: 203 is status 3 from grouping. Both
  // ranges lie outside the 0 and 1 that sweep accepts, so such a glyph is reported as failed.
  if (st != 0) return 100 + st;
  groupcontours_(kCap, a.count, a.x, a.y, a.labels, kCap, sx, sy, sl, 1000, contours, gstarts, deepest, depths, dir,
                 st);
  if (st != 0) return 200 + st;
  // The directory is built a second time from the arrays as grouping leaves them, so that the pass
  // reads entries matching the current points.
  contourdepthik_(a.labels, a.x, a.y, a.count, dir, int(dir.size()), st);
  ContourState state;
  // Defaults come first because they fill the whole state; the distances and sign set afterwards
  // must not be overwritten. Corner mode 1 keeps plain mitres where mode 2 would bevel sharp
  // turns, in line with the mitre buffer used as reference.
  contour_state_defaults_(state, 1, 1);
  // Both distances are equal because the reference buffer takes a single distance for all
  // directions.
  state.pass_dx = state.pass_dy = d;
  state.pass_sign = sign;
  // The offset arrays and the split work share one state by pointer, so both stages see the same
  // distances and tolerances. The state is a local and has to outlive the pass call.
  a.state = split.work().state = &state;
  ContourPass p;
  p.arr = &a;
  p.split = &split.work();
  p.dir = dir;
  p.depths = depths;
  p.starts = starts;
  p.contour_starts = cstarts;
  p.scratch_labels = sl;
  p.scratch_x = sx;
  p.scratch_y = sy;
  // Must not exceed the length of the three scratch vectors above, which are all allocated with
  // this capacity.
  p.scratch_capacity = kCap;
  for (size_t k = 0; k < 6; ++k) p.work[k] = work[k];
  p.extent = extent;
  contourpassbe_(p, st);
  out.clear();
  // The pass works in place, so the count is read only now and may differ from the number of
  // points pushed.
  for (int i = 1; i <= a.count; ++i) {
    // Label 12 opens a new ring; points ahead of the first such label belong to no ring and are
    // skipped.
    if (a.labels[i] == 12) out.emplace_back();
    if (out.empty()) continue;
    out.back().x.push_back(a.x[i]);
    out.back().y.push_back(a.y[i]);
  }
  for (glyphrings::Ring &r : out) {
    // Drops the closing point that repeats the start, so a square stored as five points becomes
    // four. The size test keeps a one-point ring, whose front and back are the same element, from
    // being emptied.
    if (r.size() > 1 && r.x.back() == r.x.front() && r.y.back() == r.y.front()) r.x.pop_back(), r.y.pop_back();
  }
  return st;
}

// Runs four cases per glyph and hands them to the script in one batch. `allowed` is the share of
// compared cases that may be off. A font that is not found ends the sweep without a failure.
void sweep(const std::string &file, int limit, double allowed) {
  const std::string font = outlinetest::testFont(file);
  if (font.empty()) return;
  const std::vector<glyphrings::Glyph> glyphs = glyphrings::glyphSample(font, limit);
  const int used = int(glyphs.size());
  std::string json = "[";
  int cases = 0, refused = 0, failed = 0;
  for (int k = 0; k < used; ++k) {
    const glyphrings::Glyph &g = glyphs[size_t(k)];
    if (g.rings.empty()) continue;
    const std::vector<glyphrings::Ring> &rings = g.rings;
    // The two inner loops keep a glyph's four cases next to each other, which lets the script
    // reuse the source fill it made for the previous case.
    for (float d : {150.0f, 450.0f}) {
      for (float sign : {1.0f, -1.0f}) {
        std::vector<glyphrings::Ring> res;
        const int st = runPass(rings, d, sign, res);
        if (st < 0) {
          ++refused;
          continue;
        }
        // Status 1 is accepted along with 0, and its rings are compared like any others.
        if (st != 0 && st != 1) {
          ++failed;
          ADD_FAILURE() << file << " " << g.name << " " << d * sign << " status " << st;
          continue;
        }
        // The counter advances as the separator is chosen, so only the first case goes without a
        // comma. The limit is repeated in every case, though the script reads it from the first
        // one.
        json += std::string(cases++ ? "," : "") + "{\"name\":\"" + g.name + "\",\"d\":" + std::to_string(d) +
                ",\"s\":" + std::to_string(int(sign)) + ",\"lim\":" + std::to_string(allowed) +
                ",\"src\":" + glyphrings::ringsJson(rings) + ",\"res\":" + glyphrings::ringsJson(res) + "}";
      }
    }
  }
  json += "]";
  // Starts at a failing value, so the check below passes only if the run reports 0.
  int rc = -1;
  const std::string out = glyphrings::runShapely(kCheck, json, &rc);
  std::printf("%s: %d refused (too large), %d failed; %s", file.c_str(), refused, failed, out.c_str());
  // With 1,600 compared cases and a share of 0.005 the script tolerates 8 mismatches and exits
  // with 1 at the ninth. Refused and failed cases do not count towards the total.
  EXPECT_EQ(rc, 0) << out;
}

}  // namespace

// A glyph sample spread over each font; every Latin Modern glyph and 1,000
// CJK glyphs with QUILL_FULL_SWEEPS=1.
int sampleOf(int all, int sample) { return quilltest::fullSweeps() ? all : sample; }

TEST(ContouringPassFonts, LatinModern) { sweep("lmroman10-regular.otf", sampleOf(100000, 400), 0.002); }
TEST(ContouringPassFonts, NotoSansCJK) { sweep("NotoSansCJK-Regular.ttc", sampleOf(1000, 400), 0.005); }

}  // namespace contouring_passfonts_test
