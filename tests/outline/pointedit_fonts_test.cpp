// Point edits on real glyphs with the library's own curve routines: the
// orientation modes that follow the nesting leave the rendered glyph as it
// was, and quadratic edits rebuild only the contour they touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/kxbedit.h"
#include "outline/pointedit.h"
#include "tests/outline/rasteroracle.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace pointedit_fonts_test {

namespace {

using outlinetest::testFont;

class OrientationRaster : public ::testing::TestWithParam<const char*> {};

// Modes 3 to 5 give holes the sense opposite to their outer contours, which
// is what the font's own winding already draws: the glyph renders as before.
// A pixel counts as changed when its grey level moves by more than 2 of 255:
// the rasteriser rounds a reversed edge's coverage the other way. Where
// contours cross or overlap (composites whose components overlap), one
// inside another is still read as a hole and reversed, so the render may
// change: those glyphs are told apart by their own nonzero and even-odd
// renders differing, and counted.
TEST_P(OrientationRaster, NestingModesLeaveThePixelsAlone) {
  const std::string path = testFont(GetParam());
  if (path.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path));
  RasterOracle oracle;
  ASSERT_TRUE(oracle.open(path));
  const int total = source.glyphCount();
  long rendered = 0, ink = 0;
  int faults = 0, overlapping = 0;
  std::string overlappingChanged;
  for (int gid = 0; gid < total && faults < 5; ++gid) {
    if (!quilltest::inSweep(size_t(gid), size_t(total), 120)) continue;
    KxbPtr b;
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
    const int contours = kxb_contour_count(b.get());
    if (contours == 0) continue;
    long fillInk = 0, fillDiffer = 0;
    ASSERT_TRUE(oracle.compareFillRules(b.get(), 120, 2, fillInk, fillDiffer)) << gid;
    const bool overlaps = fillDiffer > 0;
    overlapping += overlaps;
    bool changed = false;
    for (int mode = 3; mode <= 5; ++mode) {
      KxbPtr e(b);
      std::vector<int32_t> all(size_t(contours), 1);
      kxb_set_selection(e.get(), all.data(), KXB_SELECT_CONTOURS);
      ASSERT_EQ(kxb_set_orientation(e.get(), mode), 0);
      long glyphInk = 0, differ = 0;
      ASSERT_TRUE(oracle.compareBuffers(b.get(), e.get(), 120, 2, glyphInk, differ)) << gid;
      ++rendered;
      ink += glyphInk;
      changed = changed || differ;
      if (differ && !overlaps) {
        ADD_FAILURE() << GetParam() << " glyph " << gid << " mode " << mode << ": " << differ << " pixels differ";
        ++faults;
      }
    }
    if (overlaps && changed) overlappingChanged += " " + std::to_string(gid);
  }
  std::printf("%s: %ld renders after modes 3-5, %ld ink pixels; %d glyphs with overlapping contours, changed:%s; "
              "no other changed\n",
              GetParam(), rendered, ink, overlapping, overlappingChanged.empty() ? " none" : overlappingChanged.c_str());
}

INSTANTIATE_TEST_SUITE_P(Fonts, OrientationRaster, ::testing::Values("DejaVuSans.ttf", "lmroman10-regular.otf"));

struct Contour {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  bool operator==(const Contour&) const = default;
};

std::vector<Contour> contoursOf(int count, const int16_t* labels, const float* x, const float* y) {
  std::vector<Contour> out;
  for (int i = 0; i < count; ++i) {
    if (labels[i] == 12 || out.empty()) out.emplace_back();
    out.back().l.push_back(labels[i]);
    out.back().x.push_back(x[i]);
    out.back().y.push_back(y[i]);
  }
  return out;
}

// Quadratic insertion and relabelling go through the cubic form and the
// rebuild; every contour they do not touch comes back point for point (in
// the explicit form the edits give the whole outline first).
TEST(QuadraticEdits, UntouchedContoursKeepTheirPoints) {
  const std::string path = testFont("DejaVuSans.ttf");
  if (path.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path));
  ASSERT_EQ(source.kind(), KXB_KIND_QQ);
  RasterOracle oracle;
  ASSERT_TRUE(oracle.open(path));
  const int total = source.glyphCount();
  long edits = 0, kept = 0, startsOffCurve = 0, renders = 0;
  int faults = 0;
  for (int gid = 0; gid < total && faults < 5; ++gid) {
    if (!quilltest::inSweep(size_t(gid), size_t(total), 200)) continue;
    KxbPtr b;
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
    const int n = b->point_count;
    if (kxb_contour_count(b.get()) == 0) continue;
    // The explicit form, for comparison.
    const int room = 3 * n + 64;
    std::vector<int16_t> el(b->labels, b->labels + n);
    std::vector<float> ex(b->x, b->x + n), ey(b->y, b->y + n);
    el.resize(size_t(room)), ex.resize(size_t(room)), ey.resize(size_t(room));
    int en = n;
    ASSERT_EQ(qq_insert_implied_(en, el, ex, ey, room), 0);
    const std::vector<Contour> before = contoursOf(en, el.data(), ex.data(), ey.data());
    // Click halfway between the first two points of the last contour (on
    // its only point when it has one).
    const Contour& target = before.back();
    const size_t second = std::min<size_t>(1, target.x.size() - 1);
    const float px = (target.x[0] + target.x[second]) / 2, py = (target.y[0] + target.y[second]) / 2;
    for (int edit = 0; edit < 2; ++edit) {
      std::vector<int16_t> l(b->labels, b->labels + n), dir(b->contour_dir, b->contour_dir + b->contour_dir_size);
      std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n);
      l.resize(size_t(room)), x.resize(size_t(room)), y.resize(size_t(room));
      int count = n;
      const int status =
          edit == 0 ? edit_insert_point(KXB_KIND_QQ, count, l.data(), x.data(), y.data(), room, dir.data(),
                                        int(dir.size()), px, py)
                    : edit_change_label(KXB_KIND_QQ, count, l.data(), x.data(), y.data(), room, dir.data(),
                                        int(dir.size()), px, py);
      ASSERT_EQ(status, 0) << gid << " edit " << edit;
      ++edits;
      const std::vector<Contour> after = contoursOf(count, l.data(), x.data(), y.data());
      ASSERT_EQ(after.size(), before.size()) << gid;
      // One contour takes the edit (the one nearest the click); the others
      // come back as they were.
      int changed = 0;
      for (size_t k = 0; k < before.size(); ++k) {
        if (after[k] == before[k]) {
          ++kept;
          if (before[k].l.back() == 14) ++startsOffCurve;
        } else {
          ++changed;
        }
      }
      if (changed > 1) {
        ADD_FAILURE() << "glyph " << gid << " edit " << edit << ": " << changed << " contours changed";
        ++faults;
      }
    }
    // A point inserted on a quadratic curve splits it exactly: the glyph,
    // the edited contour included, renders as before. The split curves
    // flatten into other chords, which moves an edge pixel's grey by a few
    // levels: a pixel counts as changed beyond 8 of 255.
    KxbPtr inserted(b);
    ASSERT_EQ(kxb_insert_point(inserted.get(), px, py), 0) << gid;
    long ink = 0, differ = 0;
    ASSERT_TRUE(oracle.compareBuffers(b.get(), inserted.get(), 120, 8, ink, differ)) << gid;
    ++renders;
    if (differ) {
      ADD_FAILURE() << "glyph " << gid << ": " << differ << " pixels differ after an insertion";
      ++faults;
    }
  }
  std::printf("DejaVuSans: %ld quadratic edits, %ld untouched contours kept exactly (%ld starting at a control "
              "point), %ld insertions rendered unchanged\n", edits, kept, startsOffCurve, renders);
}

}  // namespace

}  // namespace pointedit_fonts_test
