// The buffer's contour operations and point edits on every glyph of a
// quadratic and a cubic font: sense of rotation against fontTools' AreaPen,
// contour sorting, and random edit sequences that must keep the outline
// well formed after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/kxbedit.h"
#include "outline/pointedit.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace kxbedit_fonts_test {

namespace {

// Per glyph: "gid area area ..." with the area of every contour alone, for
// every glyph whose number the step given divides.
const char* kAreaOracle = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
f = TTFont(sys.argv[1], lazy=True)
gs = f.getGlyphSet()
order = f.getGlyphOrder()
step = int(sys.argv[2])
for gid, name in enumerate(order):
    if gid % step:
        continue
    rec = DecomposingRecordingPen(gs)
    gs[name].draw(rec)
    areas, pen = [], None
    for op, args in rec.value:
        if op in ('closePath', 'endPath'):
            if pen: pen.closePath(); areas.append(pen.value); pen = None
            continue
        if pen is None:
            pen = AreaPen()
            if op == 'qCurveTo' and args[-1] is None:
                pen.qCurveTo(*args); continue
        getattr(pen, op)(*args)
    if pen: pen.closePath(); areas.append(pen.value)
    print(gid, *['%.3f' % a for a in areas])
)PY";

struct Range {
  int first, last, direction, depth;
};

std::vector<Range> ranges(kxb* b) {
  std::vector<Range> out;
  for (int k = 0; k < kxb_contour_count(b); ++k) {
    int16_t d = 0;
    uint16_t depth = 0, count = 0, first = 0;
    kxb_contour_info(b, k, 0, &d, &depth, nullptr, &count, &first);
    out.push_back({first, first + count - 1, d, depth});
  }
  return out;
}

// Signed area of contour r, its curves flattened; quadratic implied points
// and an off-curve start handled.
double area(kxb* b, const Range& r, bool quadratic) {
  struct Q {
    bool on;
    double x, y;
  };
  std::vector<Q> ring;
  // Stops before last, because the closing point repeats the first and would put a zero-length
  // side into the ring.
  for (int i = r.first; i < r.last; ++i) {
    // The first point is labelled KXB_START whether it is on the curve or not; the closing point
    // at the same place carries the label that tells.
    const int16_t l = i == r.first ? b->labels[r.last] : b->labels[i];
    ring.push_back({l != KXB_CONTROL, b->x[i], b->y[i]});
  }
  if (ring.empty()) return 0;
  if (quadratic) {
    std::vector<Q> full;
    for (size_t i = 0; i < ring.size(); ++i) {
      const Q& a = ring[i];
      const Q& c = ring[(i + 1) % ring.size()];
      full.push_back(a);
      // Two neighbouring controls imply an on-curve point halfway between them: controls at x 0
      // and 10 give one at 5. The modulo above also covers the pair of last and first point.
      if (!a.on && !c.on) full.push_back({true, (a.x + c.x) / 2, (a.y + c.y) / 2});
    }
    ring = full;
  }
  size_t s = 0;
  while (s < ring.size() && !ring[s].on) ++s;
  if (s == ring.size()) return 0;
  std::vector<std::pair<double, double>> poly;
  const size_t n = ring.size();
  // Goes from one on-curve point to the next and gathers the controls between them. The indices
  // wrap, so the last piece ends at point s where the first began, and the inner search is sure to
  // stop.
  for (size_t k = 0; k < n;) {
    const Q& p0 = ring[(s + k) % n];
    std::vector<Q> ctl;
    size_t j = k + 1;
    while (!ring[(s + j) % n].on) ctl.push_back(ring[(s + j++) % n]);
    const Q& p1 = ring[(s + j) % n];
    // The parameter runs from 0 to 31/32. The end p1 is left out since the next piece adds it as
    // its own start; a straight piece needs just p0 and breaks off after one step.
    for (int t = 0; t < 32; ++t) {
      const double u = t / 32.0, v = 1 - u;
      if (ctl.empty()) poly.push_back({p0.x, p0.y});
      else if (ctl.size() == 1)
        poly.push_back({v * v * p0.x + 2 * u * v * ctl[0].x + u * u * p1.x, v * v * p0.y + 2 * u * v * ctl[0].y + u * u * p1.y});
      else
        poly.push_back({v * v * v * p0.x + 3 * u * v * v * ctl[0].x + 3 * u * u * v * ctl[1].x + u * u * u * p1.x,
                        v * v * v * p0.y + 3 * u * v * v * ctl[0].y + 3 * u * u * v * ctl[1].y + u * u * u * p1.y});
      if (ctl.empty()) break;
    }
    k = j;
  }
  double a = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto& p = poly[i];
    const auto& q = poly[(i + 1) % poly.size()];
    // Shoelace sum. A square of side 100 run counterclockwise gives 20000, and half of that is the
    // area 10000; clockwise the sign turns negative, which the tests use as the sense of rotation.
    a += p.first * q.second - q.first * p.second;
  }
  return a / 2;
}

// Installed fonts, Latin Modern from the TeX tree.
using outlinetest::testFont;

// Maps a glyph number to its contour areas in the order the script prints them. A glyph without
// contours prints its number alone and gets no entry, so callers must take a missing key as zero
// contours.
std::map<int, std::vector<double>> oracleAreas(const std::string& path, size_t step) {
  int exitCode = -1;
  std::istringstream in(quilltest::runPython(kAreaOracle, {path, std::to_string(step)}, &exitCode));
  EXPECT_EQ(exitCode, 0);
  std::map<int, std::vector<double>> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    int gid = 0;
    ls >> gid;
    double a;
    while (ls >> a) out[gid].push_back(a);
  }
  return out;
}

void selectAllContours(kxb* b) {
  std::vector<int32_t> all(size_t(std::max(1, kxb_contour_count(b))), 1);
  kxb_set_selection(b, all.data(), KXB_SELECT_CONTOURS);
}

class KxbEditFonts : public ::testing::TestWithParam<const char*> {};

TEST_P(KxbEditFonts, OrientationModesAndSorting) {
  const std::string path = testFont(GetParam());
  FtGlyphSource src;
  ASSERT_TRUE(src.open(path));
  const bool quadratic = src.kind() == KXB_KIND_QQ;
  // About 800 glyphs of each font in the normal run, all with QUILL_FULL_SWEEPS=1.
  const size_t step = quilltest::sweepStride(size_t(src.glyphCount()), 800);
  // The script gets the same step as the loop below, so the glyph numbers it reports are the ones
  // visited.
  const auto areas = oracleAreas(path, step);
  int contoursChecked = 0, sorted = 0;
  for (int gid = 0; gid < src.glyphCount(); gid += int(step)) {
    KxbPtr b;
    ASSERT_EQ(src.load(unsigned(gid), b.get()), 0);
    const auto rs = ranges(b.get());
    const auto it = areas.find(gid);
    ASSERT_EQ(rs.size(), it == areas.end() ? 0u : it->second.size()) << gid;
    // Our area agrees with AreaPen on the source, so it can judge edits.
    std::vector<int> sign(rs.size(), 0);
    for (size_t k = 0; k < rs.size(); ++k) {
      const double want = it->second[k];
      // Below one square unit the sign of the area is not a dependable guide. sign[k] stays 0 and
      // the orientation check skips the contour.
      if (std::fabs(want) < 1) continue;
      sign[k] = want > 0 ? 1 : -1;
      ASSERT_EQ(area(b.get(), rs[k], quadratic) > 0 ? 1 : -1, sign[k]) << gid << " contour " << k;
    }
    for (int mode = 0; mode <= 5; ++mode) {
      KxbPtr e(b);
      selectAllContours(e.get());
      ASSERT_EQ(kxb_set_orientation(e.get(), mode), 0);
      const auto after = ranges(e.get());
      for (size_t k = 0; k < rs.size(); ++k) {
        if (!sign[k]) continue;
        // Even depth is an outer contour, odd a hole. The value is the area sign wanted when outer
        // contours run clockwise: -1 at depth 0, +1 at depth 1.
        const int outerCw = rs[k].depth % 2 == 0 ? -1 : 1;
        const int m = mode == 5 ? (quadratic ? 3 : 4) : mode;
        // Mode 0 turns the contour around, 1 makes it clockwise, 2 counterclockwise, 3 makes outer
        // contours clockwise and holes the other way, 4 is the opposite of 3. Mode 5 picks 3 for
        // quadratic and 4 for cubic outlines. A hole with positive area therefore keeps its sense
        // under mode 3.
        const int want = m == 0 ? -sign[k] : m == 1 ? -1 : m == 2 ? 1 : m == 3 ? outerCw : -outerCw;
        EXPECT_EQ(area(e.get(), after[k], quadratic) > 0 ? 1 : -1, want) << gid << " mode " << mode << " c " << k;
        ++contoursChecked;
      }
      // Reversing twice must give back the original points in the original order, start points
      // included, and the same directory: 2 words plus 6 per contour, so 20 words for three
      // contours.
      if (mode == 0) {
        ASSERT_EQ(kxb_set_orientation(e.get(), 0), 0);
        EXPECT_EQ(kxb_compare(e.get(), b.get(), 1), 0) << gid;
        EXPECT_EQ(std::vector<int16_t>(e->contour_dir, e->contour_dir + 2 + 6 * rs.size()),
                  std::vector<int16_t>(b->contour_dir, b->contour_dir + 2 + 6 * rs.size()))
            << gid;
      }
    }
    if (rs.size() >= 2) {
      KxbPtr s(b);
      // Where the glyph origin lies in outline coordinates. Sorting reorders points but must not
      // shift the box against the bearing.
      const double origin = kxb_get_xmin(s.get()) - s->lsb;
      ASSERT_EQ(kxb_sort_contours(s.get(), 0), 0) << gid;
      const auto sr = ranges(s.get());
      ASSERT_EQ(sr.size(), rs.size());
      for (size_t k = 1; k < sr.size(); ++k) EXPECT_LE(sr[k - 1].depth, sr[k].depth) << gid;
      // Contours change places, so they are compared without regard to order, by start point and
      // length. A multiset keeps duplicates, which a set would merge and so could hide a lost
      // contour.
      std::multiset<std::tuple<float, float, int>> was, now;
      for (const Range& r : rs) was.insert({b->x[r.first], b->y[r.first], r.last - r.first});
      for (const Range& r : sr) now.insert({s->x[r.first], s->y[r.first], r.last - r.first});
      EXPECT_EQ(was, now) << gid;
      EXPECT_EQ(s->point_count, b->point_count);
      EXPECT_NEAR(kxb_get_xmin(s.get()) - s->lsb, origin, 1e-3);
      ++sorted;
    }
  }
  std::printf("%s: %d contour orientations checked, %d glyphs sorted\n", GetParam(), contoursChecked, sorted);
}

INSTANTIATE_TEST_SUITE_P(Fonts, KxbEditFonts, ::testing::Values("DejaVuSans.ttf", "lmroman10-regular.otf"));

// ---- random edit sequences ------------------------------------------------------------------

// Stand-in handle selection for the cubic plain move: a selected start point
// takes its closing point.
void closingOnly(int count, const int16_t* labels, const float*, const float*, const int16_t*, int, int32_t* sel) {
  for (int i = 0; i < count; ++i) {
    if (labels[i] != KXB_START || !sel[i]) continue;
    // Runs to the next start or the end of the points; l - 1 is then the closing point. It must
    // move with the start, or the contour would come open.
    int l = i + 1;
    while (l < count && labels[l] != KXB_START) ++l;
    sel[l - 1] = 1;
  }
}

void checkWellFormed(kxb* b, const std::string& where) {
  SCOPED_TRACE(where);
  const int n = b->point_count;
  for (int i = 0; i < n; ++i) ASSERT_TRUE(std::isfinite(b->x[i]) && std::isfinite(b->y[i])) << i;
  // The directory is built again from the points and must equal the one the edit left behind, so
  // an edit that moved points without updating the directory shows up here.
  std::vector<int16_t> fresh(size_t(b->contour_dir_size), 0);
  int status = 0;
  fkhik_(IkArray<const int16_t>(b->labels, n), IkArray<const float>(b->x, n), IkArray<const float>(b->y, n), n,
         IkArray<int16_t>(fresh), b->contour_dir_size, status);
  ASSERT_EQ(status, 0);
  // The length in words is split over the first two entries. Just that many are compared, since
  // the arrays can be longer than the part in use.
  const int32_t words = split_pair_read(fresh[0], fresh[1]);
  ASSERT_EQ(std::vector<int16_t>(fresh.begin(), fresh.begin() + words),
            std::vector<int16_t>(b->contour_dir, b->contour_dir + words));
  for (const Range& r : ranges(b)) {
    ASSERT_EQ(b->labels[r.first], KXB_START);
    // Exact equality, with no tolerance: start and closing point are one point stored twice, so an
    // edit has to change both alike.
    ASSERT_EQ(b->x[r.first], b->x[r.last]) << r.first;
    ASSERT_EQ(b->y[r.first], b->y[r.last]) << r.first;
  }
  if (b->selection) {
    const int mode = kxb_get_selection_mode(b);
    // The selection has one entry per point or per contour, depending on its mode, so an edit that
    // changes that count must resize it.
    ASSERT_EQ(kxb_selection_size(b), mode == KXB_SELECT_POINTS ? n : kxb_contour_count(b));
  }
}

// Holds values instead of indices, because inserting a contour shifts the indices of the points
// after it while the selected points themselves stay the same.
std::multiset<std::tuple<int16_t, float, float>> selectedPoints(kxb* b) {
  std::multiset<std::tuple<int16_t, float, float>> out;
  if (!b->selection || kxb_get_selection_mode(b) != KXB_SELECT_POINTS) return out;
  for (int i = 0; i < b->point_count; ++i)
    if (b->selection[i]) out.insert({b->labels[i], b->x[i], b->y[i]});
  return out;
}

void randomEdits(kxb* start, std::mt19937& rng, const std::string& name) {
  KxbPtr b, source;
  kxb_copy(b.get(), start);
  kxb_copy(source.get(), start);
  const int kind = kxb_get_kind(b.get());
  // Gives 0 to n - 1. The max keeps the range valid for n = 0, where the result is 0.
  auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, std::max(0, n - 1))(rng)); };
  auto coin = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  for (int step = 0; step < 25 && b->point_count > 0; ++step) {
    const int op = pick(7);
    const int n = b->point_count;
    const int contours = kxb_contour_count(b.get());
    // Removing the leftmost contour moves xmin, and the lsb has to follow: xmin and lsb both going
    // from 50 to 80 leaves the origin at 0. This is checked after the steps that set keepsOrigin.
    const double origin = kxb_get_xmin(b.get()) - b->lsb;
    std::string what = name + " step " + std::to_string(step) + " op " + std::to_string(op);
    bool keepsOrigin = false;
    if (op == 0 || op == 1) {  // plain move, or fitted on quadratic outlines
      std::vector<int32_t> sel(size_t(n), 0);
      for (int i = 0; i < n; ++i) sel[size_t(i)] = coin(0.2);
      kxb_set_selection(b.get(), sel.data(), KXB_SELECT_POINTS);
      const float dx = float(pick(101) - 50), dy = float(pick(101) - 50);
      // A fitted move of one point stretches runs: the kernel's part.
      const bool fitted = op == 1 && kind == KXB_KIND_QQ && std::count(sel.begin(), sel.end(), 1) != 1;
      const int s = fitted ? kxb_shift_selected_points_fit(b.get(), dx, dy) : kxb_shift_selected_points(b.get(), dx, dy);
      ASSERT_EQ(s, 0) << what;
    } else if (op == 2) {
      std::vector<int32_t> sel(size_t(n), 0);
      for (int i = 0; i < n; ++i) sel[size_t(i)] = coin(0.1);
      kxb_set_selection(b.get(), sel.data(), KXB_SELECT_POINTS);
      if (kind == KXB_KIND_BE) continue;  // cubic removal is the kernel's
      ASSERT_EQ(kxb_remove_selected_points(b.get()), 0) << what;
      keepsOrigin = true;
    } else if (op == 3) {
      std::vector<int32_t> sel(size_t(contours), 0);
      for (int k = 0; k < contours; ++k) sel[size_t(k)] = coin(0.3);
      kxb_set_selection(b.get(), sel.data(), KXB_SELECT_CONTOURS);
      ASSERT_EQ(kxb_remove_selected_contours(b.get()), 0) << what;
      keepsOrigin = true;
    } else if (op == 4) {  // one source contour appended, selection following
      std::vector<int32_t> sel(size_t(n), 0);
      for (int i = 0; i < n; ++i) sel[size_t(i)] = coin(0.2);
      kxb_set_selection(b.get(), sel.data(), KXB_SELECT_POINTS);
      const auto before = selectedPoints(b.get());
      ASSERT_EQ(kxb_append_contour(b.get(), source.get(), pick(contours + 1), pick(kxb_contour_count(source.get()))),
                0)
          << what;
      EXPECT_EQ(selectedPoints(b.get()), before) << what;
    } else if (op == 5) {
      selectAllContours(b.get());
      if (coin(0.5)) {
        ASSERT_EQ(kxb_set_orientation(b.get(), pick(6)), 0) << what;
      } else {
        const int32_t c = kxb_contour_count(b.get());
        std::vector<int32_t> sel(size_t(std::max(1, c)), 0);
        for (int k = 0; k < c; ++k) sel[size_t(k)] = coin(0.5);
        KxbPtr sub;
        kxb_set_kind(sub.get(), kind);
        kxb_set_selection(source.get(), nullptr, 0);
        kxb_set_selection(b.get(), sel.data(), KXB_SELECT_CONTOURS);
        // sub is dropped unread; the step checks the status and that b is still well formed after
        // serving as the source and then being sorted.
        ASSERT_EQ(kxb_append_selected_contours(sub.get(), b.get()), 0) << what;
        ASSERT_EQ(kxb_sort_contours(b.get(), 0), 0) << what;
      }
    } else if (kind == KXB_KIND_IK) {
      // Takes the coordinates of an existing point, so the lookup by position has something to
      // find.
      const int i = pick(n);
      ASSERT_EQ(kxb_change_point_label(b.get(), b->x[i], b->y[i]), 0) << what;
    } else {
      continue;
    }
    // A fatal failure in the helper leaves just the helper; the macro ends this sequence too, so
    // later steps do not run on a broken outline.
    ASSERT_NO_FATAL_FAILURE(checkWellFormed(b.get(), what));
    if (keepsOrigin) { EXPECT_NEAR(kxb_get_xmin(b.get()) - b->lsb, origin, 1e-2) << what; }
  }
}

TEST(KxbEditFonts, RandomEditSequencesKeepTheOutlineWellFormed) {
  // The kernel is shared state. All of it is saved, one hook is replaced for the cubic plain
  // moves, and the copy is put back at the end.
  PointEditKernel saved = point_edit_kernel();
  point_edit_kernel().select_handles = closingOnly;
  // A fixed seed repeats the same edits on the next run of the same build, so a failing step named
  // in the message can be reproduced. The standard distributions may give other values with
  // another standard library.
  std::mt19937 rng(20261217);
  int glyphs = 0;
  for (const char* file : {"DejaVuSans.ttf", "lmroman10-regular.otf"}) {
    FtGlyphSource src;
    ASSERT_TRUE(src.open(testFont(file)));
    // Visits roughly 150 glyphs: with 900 glyphs the stride is 6. The max keeps the stride from
    // being 0 in a font of fewer than 150, which would loop for ever. Glyph 0 is skipped.
    for (int gid = 1; gid < src.glyphCount(); gid += std::max(1, src.glyphCount() / 150)) {
      KxbPtr b;
      ASSERT_EQ(src.load(unsigned(gid), b.get()), 0);
      if (b->point_count == 0) continue;
      randomEdits(b.get(), rng, std::string(file) + " glyph " + std::to_string(gid));
      ++glyphs;
      if (src.kind() != KXB_KIND_BE) continue;
      // The IK form of the same glyph.
      const int n = b->point_count;
      std::vector<int16_t> ol(size_t(40 * n + 100));
      std::vector<float> ox(ol.size()), oy(ol.size());
      int count = 0, status = 0;
      beik121(IkArray<const int16_t>(b->contour_dir, b->contour_dir_size), 1.0f, IkArray<int16_t>(b->labels, n),
              IkArray<float>(b->x, n), IkArray<float>(b->y, n), ol, ox, oy, int(ol.size()), count, status);
      ASSERT_EQ(status, 0);
      KxbPtr ik;
      kxb_set_kind(ik.get(), KXB_KIND_IK);
      kxb_set_hmetrics(ik.get(), gid, b->advance_width, b->lsb);
      ASSERT_EQ(kxb_set_points(ik.get(), count, ol.data(), ox.data(), oy.data()), 0);
      randomEdits(ik.get(), rng, std::string(file) + " IK glyph " + std::to_string(gid));
      ++glyphs;
    }
  }
  point_edit_kernel() = saved;
  std::printf("random edits on %d outlines\n", glyphs);
}

}  // namespace

}  // namespace kxbedit_fonts_test
