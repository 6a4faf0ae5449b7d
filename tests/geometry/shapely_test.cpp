// Point-in-contour tests and containment order against shapely: glyphs of
// DejaVuSans and Latin Modern Roman flattened at 8 points per curve (a
// fixed sample of about 1,000 glyphs a font; all with QUILL_FULL_SWEEPS=1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "geometry/contourbox.h"
#include "geometry/convert.h"
#include "geometry/orient.h"
#include "geometry/edit.h"
#include "geometry/inside.h"
#include "geometry/order.h"
#include "tests/geometry/fontcontours.h"
#include "tests/support/testsupport.h"

namespace shapely_test {

namespace {

// For every glyph: its flattened contours, which contains which (shapely's
// contains) and whether the glyph's contours are simple and either nested
// or apart (equal contours are not); for every simple contour up to 200 random points of its box
// more than 0.01 units from its boundary with shapely's covers (binary).
const std::string kOracle = R"(
import sys, struct
from itertools import chain
import numpy as np
from shapely.geometry import Polygon, LinearRing
from shapely.prepared import prep
from shapely import vectorized
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen

)" + std::string(kFlatPenPython) + R"(

font = TTFont(sys.argv[1], fontNumber=0, lazy=True)
gs = font.getGlyphSet()
text = open(sys.argv[2], 'w')
binary = open(sys.argv[3], 'wb')
rng = np.random.default_rng(75)
# Every stride-th glyph, as the test support's sweeps pick their samples.
order = font.getGlyphOrder(); limit = int(sys.argv[4])
stride = 1 if limit == 0 or len(order) <= limit else -(-len(order) // limit)
for name in order[::stride]:
    pen = Flat(gs); gs[name].draw(pen)
    contours = []
    for c in pen.c:
        # Each coordinate rounded to float32 (and back), all at once.
        c = list(map(tuple, np.asarray(c, dtype=np.float64).astype(np.float32).astype(np.float64).tolist()))
        if len(c) > 1 and c[-1] == c[0]: c = c[:-1]
        if len(c) >= 3: contours.append(c)
    polys = [Polygon(c) for c in contours]
    valid = [p.is_valid and p.area > 0 for p in polys]
    n = len(contours)
    contains = [[0] * n for _ in range(n)]
    clean = all(valid)
    for i in range(n):
        for j in range(n):
            if i != j and valid[i] and valid[j]:
                if polys[i].contains(polys[j]):
                    contains[i][j] = 1
                    if polys[j].contains(polys[i]): clean = False  # equal contours nest by filing order
                elif not polys[j].contains(polys[i]) and not polys[i].disjoint(polys[j]): clean = False
    text.write('G %s %d %d\n' % (name, n, int(clean)))
    for c, p, ok in zip(contours, polys, valid):
        samples = np.zeros((0, 3), dtype=np.float32)
        if ok:
            x0, y0, x1, y1 = p.bounds
            xs = rng.uniform(x0, x1, 600).astype(np.float32); ys = rng.uniform(y0, y1, 600).astype(np.float32)
            # A point is kept when inside the polygon shrunk by 0.01 or
            # outside it grown by 0.01; the first 200 kept are written. The
            # points are tested in order, a block at a time, until 200 are
            # kept (each point's answer is its own), and the grown polygon
            # only for points outside the shrunk one.
            inner_of, near_of = prep(p.buffer(-0.01)), None
            got, start, kept = [], 0, 0
            while start < len(xs) and kept < 200:
                stop = min(len(xs), start + 208 - kept)
                bx, by = xs[start:stop], ys[start:stop]
                inner = vectorized.contains(inner_of, bx, by)
                near = np.zeros(len(bx), dtype=bool)
                out = np.flatnonzero(~inner)
                if len(out):
                    if near_of is None: near_of = prep(p.buffer(0.01))
                    near[out] = vectorized.contains(near_of, bx[out], by[out])
                keep = inner | ~near
                got.append(np.stack([bx[keep], by[keep], inner[keep].astype(np.float32)], axis=1))
                kept += int(keep.sum()); start = stop
            samples = np.concatenate(got)[:200]
        ccw = int(LinearRing(c).is_ccw) if ok else 0
        text.write('C %d %d %d %d %s\n' % (len(c), int(ok), len(samples), ccw, ' '.join(map(repr, chain.from_iterable(c)))))
        binary.write(samples.astype('<f4').tobytes())
    text.write('M %s\n' % ''.join(str(v) for row in contains for v in row))
)";

// One glyph as the Python script reports it. The four vectors contours, valid, ccw and samples run
// in parallel, one entry per contour, and contains is a square table over the same indices, so an
// index k means the same contour in all of them.
struct Glyph {
  std::string name;
  // True when each contour is valid and any two are either strictly nested or disjoint. Only then
  // does the nesting have a single right answer, so the filing test skips the other glyphs.
  bool clean = false;
  std::vector<std::vector<float>> contours;  // x, y pairs without the closing point
  std::vector<bool> valid;
  std::vector<bool> ccw;  // LinearRing.is_ccw
  std::vector<std::vector<float>> samples;  // x, y, inside triples
  // contains[i][j] is 1 when contour i contains contour j. The diagonal stays 0, as do pairs with
  // an invalid contour.
  std::vector<std::vector<int>> contains;
};

// Runs the script into a temporary directory and reads its two outputs side by side: the text file
// carries names, counts and coordinates, the binary one the sample points. Both are parsed in the
// order written, since neither holds offsets.
std::vector<Glyph> runOracle(const std::string& font) {
  quilltest::TempDir dir;
  int rc = -1;
  // A limit of 0 makes the script take every glyph; otherwise its stride is the glyph count
  // divided by 1000, rounded up. A font of 2,500 glyphs gives stride 3 and 834 glyphs.
  const std::string limit = quilltest::fullSweeps() ? "0" : "1000";
  quilltest::runPython(kOracle, {font, dir.file("glyphs.txt"), dir.file("samples.bin"), limit}, &rc);
  // ASSERT_EQ can't be used in a function that returns a value, so a failed script is recorded
  // here and parsing goes on with whatever files exist.
  EXPECT_EQ(rc, 0);
  std::ifstream text(dir.file("glyphs.txt"));
  std::ifstream binary(dir.file("samples.bin"), std::ios::binary);
  std::vector<Glyph> glyphs;
  std::string tag;
  // Records come as one G line, then a C line per contour, then one M line. C and M apply to
  // glyphs.back(), so they rely on the G line before them.
  while (text >> tag) {
    if (tag == "G") {
      Glyph g;
      int n, clean;
      text >> g.name >> n >> clean;
      g.clean = clean;
      glyphs.push_back(std::move(g));
    } else if (tag == "C") {
      int n, valid, count, ccw;
      text >> n >> valid >> count >> ccw;
      std::vector<float> xy(2 * size_t(n));
      // The coordinates were rounded to float32 before being printed with full precision, so
      // reading a double and narrowing it restores the same float that shapely worked on.
      for (float& v : xy) {
        double d;
        text >> d;
        v = float(d);
      }
      // The binary file has no separators: the count from the C line is what keeps the two streams
      // in step. An invalid contour has count 0 and reads nothing. The bytes are little-endian
      // floats copied straight into memory, without conversion.
      std::vector<float> samples(3 * size_t(count));
      binary.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
      Glyph& g = glyphs.back();
      g.contours.push_back(std::move(xy));
      g.valid.push_back(valid != 0);
      g.ccw.push_back(ccw != 0);
      g.samples.push_back(std::move(samples));
    } else if (tag == "M") {
      std::string bits;
      Glyph& g = glyphs.back();
      const size_t n = g.contours.size();
      // A glyph without contours has an M line with nothing after the tag. Reading a word there
      // would skip the line end and swallow the next G tag.
      if (n) text >> bits;
      g.contains.assign(n, std::vector<int>(n, 0));
      // The bits are the table's rows joined together. With n = 2, "0100" sets bit 0 * 2 + 1, so
      // contour 0 contains contour 1.
      for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) g.contains[i][j] = bits[i * n + j] == '1';
    }
  }
  return glyphs;
}

// The oracle runs once per font for all tests of this file.
const std::vector<Glyph>& oracle(const std::string& font) {
  // References handed out earlier stay valid when another font is added, because std::map doesn't
  // move its elements on insertion.
  static std::map<std::string, std::vector<Glyph>> cache;
  auto it = cache.find(font);
  // The lookup comes first because the argument of emplace is evaluated even when the key exists,
  // which would run the script again on each call.
  if (it == cache.end()) it = cache.emplace(font, runOracle(font)).first;
  return it->second;
}

// Builds a closed contour of either storage kind from the same floats, so that a test can compare
// the two representations on identical input.
TGF_Contour* makeContour(const std::vector<float>& xy, int kind) {
  // For a triangle xy holds 6 floats and n is 4; index 3 then wraps to 3 % 3 = 0 and repeats the
  // first point. The division by n - 1 below needs at least one point, and the script drops
  // contours of fewer than three.
  const int32_t n = int32_t(xy.size() / 2) + 1;  // the closing point repeats the first
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, kind, nullptr);
  if (kind == TGF_KIND_POINT_LIST) {
    TGF_Alloc_Points(nullptr, c, n);
    for (int32_t i = 0; i < n; ++i) {
      const size_t k = size_t(i % (n - 1));
      TGF_Points(c)[i] = {i ? TGF_POINT_CORNER : TGF_POINT_START, xy[2 * k], xy[2 * k + 1]};
    }
  } else {
    TGF_Alloc_XY(c, n, nullptr);
    for (int32_t i = 0; i < n; ++i) {
      const size_t k = size_t(i % (n - 1));
      TGF_XY(c)->x[i] = xy[2 * k];
      TGF_XY(c)->y[i] = xy[2 * k + 1];
    }
  }
  c->Closed = 1;
  TGF_Contour_BBox(c);
  return c;
}

// Depth of every contour of a tree, by the contour's index.
std::map<const TGF_Contour*, int> depths(TGF_Contour* root) {
  // The key is the contour's pointer and the value its depth, 0 at the top level. Siblings share a
  // depth and an inner chain lies one deeper. An explicit stack replaces recursion; the order of
  // visits doesn't affect the result.
  std::map<const TGF_Contour*, int> out;
  std::vector<std::pair<TGF_Contour*, int>> pending;
  if (root) pending.push_back({root, 0});
  while (!pending.empty()) {
    auto [c, d] = pending.back();
    pending.pop_back();
    for (; c; c = c->next) {
      out[c] = d;
      if (c->inner) pending.push_back({c->inner, d + 1});
    }
  }
  return out;
}

}  // namespace

TEST(ShapelyOracle, PointsTestInsideExactlyWhereShapelyCoversThem) {
  for (const std::string& font : geometryTestFonts()) {
    // Each font starts from the same ray seed, so a failure can be repeated without depending on
    // the fonts tested before it.
    TGF_Reset_Ray_Seed();
    const std::vector<Glyph>& glyphs = oracle(font);
    // Without this an empty result from a failed script would let the loops below pass without
    // testing anything.
    ASSERT_GT(glyphs.size(), 100u);
    size_t tested = 0;
    for (const Glyph& g : glyphs) {
      for (size_t k = 0; k < g.contours.size(); ++k) {
        if (!g.valid[k]) continue;
        for (int kind : {TGF_KIND_POINT_LIST, TGF_KIND_XY_ARRAYS}) {
          TGF_Contour* c = makeContour(g.contours[k], kind);
          const std::vector<float>& s = g.samples[k];
          for (size_t i = 0; i + 2 < s.size(); i += 3) {
            ++tested;
            // Read before the call, so the failure message gives the seed the call started with.
            const uint32_t seed = TGF_Ray.seed;
            // The expected answers are 4 for inside and 0 for outside. The samples keep 0.01 units
            // away from the outline, so rounding near an edge can't decide the result.
            ASSERT_EQ(TGF_Point_Inside(s[i], s[i + 1], c), s[i + 2] != 0 ? 4 : 0)
                << font << " " << g.name << " contour " << k << " point " << s[i] << "," << s[i + 1] << " seed "
                << seed << " kind " << kind;
          }
          // The contour's own vertices lie exactly on the boundary and must count as inside, in
          // line with covers rather than contains.
          const std::vector<float>& xy = g.contours[k];
          for (size_t i = 0; i < xy.size(); i += 2)
            ASSERT_EQ(TGF_Point_Inside(xy[i], xy[i + 1], c), 4) << font << " " << g.name << " vertex " << i / 2;
          TGF_Free_Contour(&c, nullptr);
        }
      }
    }
    // Each valid contour adds at most 200 points for each of two kinds, 400 in all, so passing
    // takes more than 250 contours with samples.
    EXPECT_GT(tested, 100000u) << font;
  }
}

TEST(ShapelyOracle, FilingInAnyOrderGivesShapelysNesting) {
  // A fixed seed makes the shuffles the same on every run with the same standard library.
  std::mt19937 rng(750);
  for (const std::string& font : geometryTestFonts()) {
    TGF_Reset_Ray_Seed();
    const std::vector<Glyph>& glyphs = oracle(font);
    size_t nested = 0;
    for (const Glyph& g : glyphs) {
      const size_t n = g.contours.size();
      if (!g.clean || n < 2) continue;
      std::vector<TGF_Contour*> contours;
      std::map<const TGF_Contour*, size_t> index;
      for (size_t k = 0; k < n; ++k) {
        contours.push_back(makeContour(g.contours[k], TGF_KIND_POINT_LIST));
        index[contours.back()] = k;
      }
      // Marks which contours are in the tree at the moment. It has to be updated after each
      // removal or insertion and before expectDepths, which takes its expected depths from it.
      std::vector<bool> present(n, true);
      auto expectDepths = [&](TGF_Contour* root, const char* step) {
        const auto got = depths(root);
        for (size_t i = 0; i < n; ++i) {
          if (!present[i]) continue;
          int want = 0;
          // With proper nesting, a contour's depth equals the number of present contours that
          // contain it. An island within a hole within an outline has two containers and so depth
          // 2; with the outline removed it drops to 1.
          for (size_t j = 0; j < n; ++j) want += present[j] && g.contains[j][i];
          auto it = got.find(contours[i]);
          ASSERT_NE(it, got.end()) << g.name << " " << step;
          EXPECT_EQ(it->second, want) << font << " " << g.name << " contour " << i << " " << step;
        }
      };
      std::vector<size_t> order(n);
      for (size_t k = 0; k < n; ++k) order[k] = k;
      std::shuffle(order.begin(), order.end(), rng);
      Signet* s = nullptr;
      TGF_Create_Signet(&s, PS_String(g.name.c_str()));
      // Insertion may change which contour heads the tree, so the returned root replaces the old
      // one each time.
      for (size_t k : order) s->root = TGF_Insert_Contour(s->root, contours[k]);
      expectDepths(s->root, "insert");

      // Shuffled back into one flat chain and sorted: the same tree.
      std::map<const TGF_Contour*, const TGF_Contour*> parents;
      // Records each inner contour's parent; top-level contours get no entry. Comparing parents
      // rather than whole chains leaves the order among siblings free to differ.
      TGF_For_Each_Contour(s->root, [&](TGF_Contour* c) {
        for (TGF_Contour* in = c->inner; in; in = in->next) parents[in] = c;
      });
      std::shuffle(order.begin(), order.end(), rng);
      // Both links of each contour are overwritten. A leftover inner or next pointer from the old
      // tree could make the flat chain loop or list a contour twice.
      for (size_t k = 0; k < n; ++k) {
        contours[order[k]]->inner = nullptr;
        contours[order[k]]->next = k + 1 < n ? contours[order[k + 1]] : nullptr;
      }
      s->root = contours[order[0]];
      TGF_Sort_Signet(s);
      std::map<const TGF_Contour*, const TGF_Contour*> sortedParents;
      TGF_For_Each_Contour(s->root, [&](TGF_Contour* c) {
        for (TGF_Contour* in = c->inner; in; in = in->next) sortedParents[in] = c;
      });
      EXPECT_EQ(parents, sortedParents) << font << " " << g.name;

      // Removing, unlinking and deleting keep the invariant.
      const size_t removed = order[0];
      TGF_Remove_Contour(s, contours[removed]);
      // From here on the removed contour is neither looked up nor counted as a container, so
      // whatever it contained is expected one level higher.
      present[removed] = false;
      expectDepths(s->root, "remove");
      // With three contours, one is removed and one unlinked, which still leaves one in the tree
      // to check.
      if (n > 2) {
        const size_t unlinked = order[1] == removed ? order[2] : order[1];
        s->root = TGF_Unlink_Contour(s->root, contours[unlinked]);
        present[unlinked] = false;
        expectDepths(s->root, "unlink");
        // The unlinked contour is still usable and goes back in, which must restore the depths it
        // had before the unlink.
        s->root = TGF_Insert_Contour(s->root, contours[unlinked]);
        present[unlinked] = true;
        expectDepths(s->root, "reinsert");
      }
      ++nested;
      TGF_Release_Signet(&s);
    }
    EXPECT_GT(nested, 50u) << font;
  }
}

namespace {

// Builds a closed line/arc list with one item per point plus a final item that repeats the first,
// as i % n wraps to 0 at i = n.
TGF_Contour* lineArcOf(const std::vector<float>& xy) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_LINE_ARC, nullptr);
  // tail points at the link to be filled next. Starting with the contour's data field lets the
  // first item be appended the same way as the later ones.
  TGF_Line_Arc** tail = reinterpret_cast<TGF_Line_Arc**>(&c->data);
  const size_t n = xy.size() / 2;
  for (size_t i = 0; i <= n; ++i) {
    TGF_Create_Line_Arc(tail, nullptr);
    (*tail)->x = xy[2 * (i % n)];
    (*tail)->y = xy[2 * (i % n) + 1];
    tail = &(*tail)->next;
    ++c->N;
  }
  c->Closed = 1;
  TGF_Contour_BBox(c);
  return c;
}

}  // namespace

TEST(ShapelyOracle, OrientationFollowsTheRingsSenseAndReversalFlipsIt) {
  for (const std::string& font : geometryTestFonts()) {
    const std::vector<Glyph>& glyphs = oracle(font);
    size_t tested = 0;
    for (const Glyph& g : glyphs) {
      for (size_t k = 0; k < g.contours.size(); ++k) {
        if (!g.valid[k]) continue;
        const int32_t want = g.ccw[k] ? TGF_CCW_ORIENTED : TGF_CW_ORIENTED;
        TGF_Contour* la = lineArcOf(g.contours[k]);
        TGF_Contour* ring = TGF_Line_Arc_To_LCx(la, nullptr);
        EXPECT_EQ(TGF_Contour_Orientation(la), want) << font << " " << g.name << " contour " << k;
        EXPECT_EQ(TGF_Contour_Orientation(ring), want) << font << " " << g.name << " contour " << k << " ring";
        // Line/arc -> ring -> line/arc gives the same items, less those
        // that repeat their predecessor's point.
        TGF_Contour* back = TGF_LCx_To_Line_Arc(ring, nullptr);
        // Walks the original list p and the round-tripped list q together. A repeated point
        // advances p alone, while a compared pair advances both.
        const TGF_Line_Arc* p = TGF_Line_Arcs(la);
        const TGF_Line_Arc* q = TGF_Line_Arcs(back);
        const TGF_Line_Arc* previous = nullptr;
        bool same = true;
        for (; p && q && same; p = p->next) {
          // The tolerance grows with the coordinate: 1e-6 near 0, about 0.001 at 1000. The
          // comparison is with the last item that was kept, so a run of repeated points is skipped
          // as a whole.
          if (previous && std::fabs(previous->x - p->x) <= 1e-6 * (std::fabs(previous->x) + 1) &&
              std::fabs(previous->y - p->y) <= 1e-6 * (std::fabs(previous->y) + 1))
            continue;
          same = std::fabs(p->x - q->x) <= 1e-6 * (std::fabs(p->x) + 1) &&
                 std::fabs(p->y - q->y) <= 1e-6 * (std::fabs(p->y) + 1) && p->arc == q->arc;
          previous = p;
          q = q->next;
        }
        // Both lists must also end together; otherwise a result that is too short or too long
        // would pass on its common part.
        EXPECT_TRUE(same && !p && !q) << font << " " << g.name << " contour " << k << " round trip";
        // 3 - want turns one orientation into the other, which relies on the two constants adding
        // up to 3.
        TGF_Set_Orientation(la, 3 - want);
        TGF_Set_Orientation(ring, 3 - want);
        // Clearing the stored values keeps the checks below from passing on an orientation that
        // the setter merely wrote down; it has to come from the reversed geometry.
        la->orientation = ring->orientation = 0;
        EXPECT_EQ(TGF_Contour_Orientation(la), 3 - want) << g.name << " reversed";
        EXPECT_EQ(TGF_Contour_Orientation(ring), 3 - want) << g.name << " ring reversed";
        ++tested;
        TGF_Free_Contour(&la, nullptr);
        TGF_Free_Contour(&ring, nullptr);
        TGF_Free_Contour(&back, nullptr);
      }
    }
    // Guards against a run in which nearly all contours were skipped as invalid.
    EXPECT_GT(tested, 1000u) << font;
  }
}

}  // namespace shapely_test
