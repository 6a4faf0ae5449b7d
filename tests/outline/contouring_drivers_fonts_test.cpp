// The contouring tool on whole glyphs against shapely: the flattened rings
// of every glyph (at 15,000 units to the em) offset outward by 20 font units
// and inward by 10 with mitres on the cubic and the IK road, and the
// glyph's own cubic outline outward where the font has one (its advance
// width and origin kept), filled non-zero, compared with shapely's mitre
// buffer of the even-odd glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/tooldrivers.h"
#include "tests/outline/glyphrings.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace contouring_drivers_fonts_test {

namespace {

// Names such as data, polygon and mitre_buffer are used here without being defined, so runShapely
// has to provide them. The tolerance grows with the outline's length relative to its area: a
// square of side 1000 has a band of 5 * 4000 / 1000000 = 0.02, and a thin stroke gets more. Pieces
// and holes under 2000 square units are dropped from the expected shape and from ring counts. The
// run fails only when the share of bad cases exceeds lim: with 0.02 and 300 cases, six may be off
// and a seventh fails.
const char kCheck[] = R"(
from shapely.geometry import JOIN_STYLE, MultiPolygon
from shapely.ops import unary_union
def no_small(geom):
    keep = [Polygon(p.exterior, [h for h in p.interiors if Polygon(h).area >= 2000])
            for p in parts(geom) if p.geom_type == 'Polygon' and Polygon(p.exterior).area >= 2000]
    return MultiPolygon(keep) if keep else Polygon()
n = bad = 0
worst = []
# A glyph's cases come one after another, with the same source rings: its
# even-odd fill is made once, and its buffer once for each distance.
last_src = None
for c in data:
    if c['src'] != last_src:
        last_src = c['src']; src = polygon(last_src); wanted = {}
    if c['d'] not in wanted: wanted[c['d']] = no_small(mitre_buffer(src, c['d']))
    want = wanted[c['d']]
    # The result rings' signed areas, and each ring's own fill (made when
    # first asked for).
    rings = [r for r in c['res'] if len(r) >= 3]
    areas = [signed_area(r) for r in rings]
    ring_fills = [None] * len(rings)
    def fill(k):
        if ring_fills[k] is None: ring_fills[k] = Polygon(rings[k]).buffer(0)
        return ring_fills[k]
    # Filled as a renderer fills it (non-zero): outer contours run with
    # negative area, holes with positive, larger before smaller; the IK
    # road leaves overlapping offsets of separate contours unmerged.
    got = Polygon()
    for k in sorted(range(len(rings)), key=lambda k: -abs(areas[k])):
        got = got.union(fill(k)) if areas[k] < 0 else got.difference(fill(k))
    n += 1
    a, b = want.area, got.area
    if a < 1 and b < 1: continue
    sd = symdiff_area(want, got) / max(a, 1)
    ad = abs(a - b) / max(a, 1)
    band = 5.0 * want.length / max(a, 1)
    problems = []
    if ad > max(0.01, band): problems.append('area %.4f' % ad)
    if sd > max(0.02, band): problems.append('symmetric difference %.4f' % sd)
    if ring_counts(want, 2000) != ring_counts(got, 2000):
        problems.append('rings %r, shapely %r' % (ring_counts(got, 2000), ring_counts(want, 2000)))
    # Outer contours run with negative signed area, holes positive: the sign
    # alternates with the depth.
    for i, r in enumerate(rings):
        if abs(areas[i]) < 2000: continue
        own = Polygon(r)
        pr = own.representative_point() if own.is_valid else fill(i).representative_point()
        depth = sum(1 for j in range(len(rings)) if j != i and abs(areas[j]) > abs(areas[i]) and fill(j).contains(pr))
        if (areas[i] < 0) != (depth % 2 == 0):
            problems.append('ring %d sign %g at depth %d' % (i, areas[i], depth)); break
    worst.append((sd, c['name'], c['d']))
    if problems:
        bad += 1
        if bad <= 15: print(c['name'], c['road'], c['d'], '; '.join(problems))
worst.sort(reverse=True)
print('%d glyph offsets, %d off; worst:' % (n, bad), ', '.join('%s %g %.4f' % (w[1], w[2], w[0]) for w in worst[:5]))
sys.exit(1 if bad > data[0]['lim'] * n else 0)
)";

// The tool's result rings, cubic segments sampled.
std::vector<glyphrings::Ring> resultRings(const kxb *b) {
  std::vector<glyphrings::Ring> out;
  for (int i = 0; i < b->point_count; ++i) {
    if (b->labels[i] == 12) out.emplace_back();
    // Points ahead of the first label 12 belong to no ring and are ignored.
    if (out.empty()) continue;
    glyphrings::Ring &r = out.back();
    // A curve takes its start from the last point already in the ring and needs this control, the
    // next one and the end point, hence the check that two more points follow.
    if (b->labels[i] == 14 && i + 2 < b->point_count && !r.x.empty()) {
      const float p0x = r.x.back(), p0y = r.y.back();
      // Starts at 1 because the point at t = 0 is already in the ring; k = 16 gives t = 1 and so
      // the end point itself.
      for (int k = 1; k <= 16; ++k) {
        const float t = float(k) / 16, u = 1 - t;
        r.x.push_back(u * u * u * p0x + 3 * u * u * t * b->x[i] + 3 * u * t * t * b->x[i + 1] + t * t * t * b->x[i + 2]);
        r.y.push_back(u * u * u * p0y + 3 * u * u * t * b->y[i] + 3 * u * t * t * b->y[i + 1] + t * t * t * b->y[i + 2]);
      }
      // Two steps here and one from the loop pass both controls and the end point.
      i += 2;
      continue;
    }
    r.x.push_back(b->x[i]);
    r.y.push_back(b->y[i]);
  }
  // The closing point that repeats the start is removed, so that each ring lists its corners once.
  for (glyphrings::Ring &r : out)
    if (r.size() > 1 && r.x.back() == r.x.front() && r.y.back() == r.y.front()) r.x.pop_back(), r.y.pop_back();
  return out;
}

// Collects one JSON case per glyph, road and distance, then has shapely judge them all in a single
// run. limit bounds the glyph sample, and allowed is the share of cases that may be off. A glyph
// can add up to five cases: one on its own curves and four on its flattened rings.
void sweep(const std::string &file, int limit, double allowed) {
  const std::string font = outlinetest::testFont(file);
  if (font.empty()) return;
  const int upm = glyphrings::unitsPerEm(font);
  ASSERT_GT(upm, 0);
  const std::vector<glyphrings::Glyph> glyphs = glyphrings::glyphSample(font, limit);
  const int used = int(glyphs.size());
  std::string json = "[";
  // cases counts only offsets that went into the JSON; refused counts glyphs and failed counts
  // single tool calls, and neither reaches the script.
  int cases = 0, refused = 0, failed = 0, moved = 0;
  FtGlyphSource source;
  // When the font does not open here, only the road on the glyph's own curves is left out; the
  // flattened rings are still tested.
  const bool curved = source.open(font, 0);
  for (int k = 0; k < used; ++k) {
    const glyphrings::Glyph &g = glyphs[size_t(k)];
    const int gid = g.index;
    if (g.rings.empty()) continue;
    // The same string goes into every case of the glyph, which lets the script recognise the
    // source and reuse its buffers.
    const std::string src = glyphrings::ringsJson(g.rings);
    // The glyph's own cubic outline (road 3), offsets in font units;
    // outward only: the eight-point flattening of the reference cuts up to
    // two units off a curve, as much as an inward offset leaves of a
    // hairline.
    KxbPtr own;
    if (curved && source.load(unsigned(gid), own.get()) == 0 && kxb_get_kind(own.get()) == KXB_KIND_BE &&
        own->point_count > 0) {
      for (float d : {20.0f}) {
        // The tool works on b, while own serves below as the record of the metrics before the
        // offset.
        KxbPtr b = own;
        // The first two groups are the x and y offsets, three slots each; only the first slot is
        // used, so one offset outline results.
        CN_PARAM params = {{d, 0, 0}, {d, 0, 0}, 1, 1, 0, 0, 0, 0};
        // One flag per contour, all set to 1. The lower bound of 1 keeps the array from being
        // empty when there are no contours.
        std::vector<int32_t> flags(size_t(std::max(kxb_contour_count(b.get()), 1)), 1);
        if (kxb_contour_tool(b.get(), 0, &params, flags.data()) != 0) {
          ++failed;
          std::printf("%s %s %g curved: the tool failed\n", file.c_str(), g.name.c_str(), double(d));
          continue;
        }
        // The advance width and the origin stay.
        const double origin = double(own->header[12]) - own->header[9];
        // The origin is compared as left edge minus left bearing. An outward offset of 20 may take
        // an edge of 100 and a bearing of 100 both to 80, and the difference stays 0; a change in
        // only one of them would mean the glyph had shifted.
        if (b->advance_width != own->advance_width || b->header[8] != own->header[8] ||
            std::fabs(double(b->header[12]) - b->header[9] - origin) > 0.01) {
          // All moved glyphs are counted, but only the first five are printed.
          if (++moved <= 5)
            std::printf("%s %s: advance %g -> %g, origin %g -> %g\n", file.c_str(), g.name.c_str(),
                        own->advance_width, b->advance_width, origin, double(b->header[12]) - b->header[9]);
        }
        std::vector<glyphrings::Ring> res = resultRings(b.get());
        // This road works in font units while the source rings are at 15,000 to the em, so result
        // and distance are both scaled up. At 1000 units to the em the factor is 15 and an offset
        // of 20 becomes 300.
        const float s = 15000.0f / float(upm);
        for (glyphrings::Ring &r : res)
          for (size_t i = 0; i < r.size(); ++i) r.x[i] *= s, r.y[i] *= s;
        json += std::string(cases++ ? "," : "") + "{\"name\":\"" + g.name + "\",\"d\":" + std::to_string(d * s) +
                ",\"road\":3,\"lim\":" + std::to_string(allowed) + ",\"src\":" + src +
                ",\"res\":" + glyphrings::ringsJson(res) + "}";
      }
    }
    const boolgroups::Ik ik = glyphrings::toIk(g.rings);
    // The limit applies to the flattened points and only skips the two roads below; a case from
    // the glyph's own curves has already been added.
    if (ik.n() > 2500) {
      ++refused;
      continue;
    }
    // Both kinds get the same straight-sided points, so a difference between their results comes
    // from the road taken and not from the input.
    for (int kind : {KXB_KIND_BE, KXB_KIND_IK}) {
      for (float d : {20.0f, -10.0f}) {
        KxbPtr b;
        kxb_set_kind(b.get(), kind);
        // Has to agree with the scale of the flattened rings, to which the distance is also
        // converted below.
        kxb_set_units_per_em(b.get(), 15000);
        ASSERT_EQ(kxb_set_points(b.get(), ik.n(), ik.l.data(), ik.x.data(), ik.y.data()), 0);
        // At 1000 units to the em, 20 becomes 300 and -10 becomes -150.
        const float ds = d * 15000.0f / float(upm);
        CN_PARAM params = {{ds, 0, 0}, {ds, 0, 0}, 1, 1, 0, 0, 0, 0};
        const int contours = kxb_contour_count(b.get());
        std::vector<int32_t> flags(size_t(std::max(contours, 1)), 1);
        if (kxb_contour_tool(b.get(), 0, &params, flags.data()) != 0) {
          // A status from the engine (a pass beyond the boolean engine's
          // limits) leaves the glyph as it was; rare, and counted.
          ++failed;
          std::printf("%s %s %g road %d: the tool failed\n", file.c_str(), g.name.c_str(), double(d), kind);
          continue;
        }
        json += std::string(cases++ ? "," : "") + "{\"name\":\"" + g.name + "\",\"d\":" + std::to_string(ds) +
                ",\"road\":" + std::to_string(kind) + ",\"lim\":" + std::to_string(allowed) +
                ",\"src\":" + src + ",\"res\":" + glyphrings::ringsJson(resultRings(b.get())) +
                "}";
      }
    }
  }
  json += "]";
  // Starts as a failure, so a script run that sets no exit code does not pass.
  int rc = -1;
  const std::string out = glyphrings::runShapely(kCheck, json, &rc);
  std::printf("%s: %d refused (too large), %d failed, %d advances or origins moved; %s", file.c_str(), refused, failed,
              moved, out.c_str());
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(rc, 0) << out;
  // Integer division: up to 999 cases allow one failed call, 4000 cases allow five.
  EXPECT_LE(failed, 1 + cases / 1000);
}

}  // namespace

// A glyph sample spread over each font; every glyph (1,000 of the CJK face)
// with QUILL_FULL_SWEEPS=1.
int sampleOf(int all, int sample) { return quilltest::fullSweeps() ? all : sample; }

// A font holds at most 65,535 glyphs, so 100,000 puts no limit on the full sweep.
TEST(ContouringDriversFonts, LatinModern) { sweep("lmroman10-regular.otf", sampleOf(100000, 300), 0.02); }
TEST(ContouringDriversFonts, DejaVuSans) { sweep("DejaVuSans.ttf", sampleOf(100000, 800), 0.02); }
// The larger face is capped at 1000 glyphs even in a full sweep, and 3 per cent of its cases may
// be off instead of 2.
TEST(ContouringDriversFonts, NotoSansCJK) { sweep("NotoSansCJK-Regular.ttc", sampleOf(1000, 200), 0.03); }

}  // namespace contouring_drivers_fonts_test
