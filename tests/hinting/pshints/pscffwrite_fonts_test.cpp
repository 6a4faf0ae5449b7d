// Three CFF fonts written again through the CFF writer with every glyph's
// own hints replaced by the autohinter's: the outline sorted as the driver
// leaves it, the first hint set before the path and each replacement set
// before the first path element its point range reaches. fontTools and
// tx -dump -6 read the result, and no hint set they decode holds two
// overlapping stems of one direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "hinting/install.h"
#include "hinting/stems/stemcore.h"
#include "outline/autohint.h"
#include "outline/kxbconvert.h"
#include "outline/kxbpath.h"
#include "platform/cff/cffmemstreams.h"
#include "platform/cff/cffread.h"
#include "platform/cff/cffwrite.h"
#include "tests/hinting/pshints/psfonts.h"
#include "tests/outline/testfonts.h"
#include "tests/platform/cffsupport.h"
#include "tests/support/testsupport.h"

namespace pscffwrite_fonts_test {

namespace {

// Reader callbacks that gather a glyph's path and play it, autohinted, into
// the writer's callbacks.
struct Rehinter {
  // A copy of the writer's callback table with its own direct pointer. Replay passes the address
  // of this copy, so it must stay in place for the length of each call.
  CffGlyphCallbacks writer;
  double upem = 1000;
  autohint_params params{};
  CffGlyphInfo info{};
  // The width is held back until replay because the writer has to be given begin first. hasWidth
  // tells a width that was reported from one left over from the glyph before.
  double width = 0;
  bool hasWidth = false;
  KxbPtr path;
  int failures = 0, glyphs = 0, sets = 0, overflows = 0;

  // The reader hands its callbacks nothing but the table, so the state travels in the table's
  // indirect pointer, which must be set before the iteration starts.
  static Rehinter& of(CffGlyphCallbacks* cb) { return *static_cast<Rehinter*>(cb->indirect); }

  void replay();
};

// Glyphs with more stems than the recogniser's 500 make it report an
// overflow; the driver then fails and the glyph is written without hints.
int g_overflows = 0;
// Stands in for the kernel's lgestem1 entry and returns its status unchanged, so the hinting
// behaves as it would without it. Status 6 is the overflow; replay compares the counter before and
// after a glyph to see it.
int16_t counting(int16_t* value, int32_t n, const int32_t* depths, int32_t contours, const int16_t* labels,
                 const float* x, const float* y, int32_t* stem_count, stem_records* stems, float em,
                 const autohint_params* params, curve_stem_lists* curves) {
  const int16_t s = stem_kernel_lgestem1(value, n, depths, contours, labels, x, y, stem_count, stems, em, params, curves);
  g_overflows += s == 6;
  return s;
}

// Nothing reaches the writer here. The hints depend on the whole outline, so the glyph is gathered
// first and written from end. The fresh path keeps the points of the previous glyph out of this
// one.
int begin(CffGlyphCallbacks* cb, CffGlyphInfo* info) {
  Rehinter& r = Rehinter::of(cb);
  r.info = *info;
  r.hasWidth = false;
  r.path = KxbPtr();
  kxb_set_kind(r.path.get(), KXB_KIND_BE);
  kxb_set_units_per_em(r.path.get(), int32_t(r.upem));
  kxb_path_begin(r.path.get());
  return CFF_BEGIN_CONTINUE;
}
void width(CffGlyphCallbacks* cb, double w) {
  Rehinter::of(cb).width = w;
  Rehinter::of(cb).hasWidth = true;
}
void move(CffGlyphCallbacks* cb, double x, double y) { kxb_path_moveto(Rehinter::of(cb).path.get(), float(x), float(y)); }
void line(CffGlyphCallbacks* cb, double x, double y) { kxb_path_lineto(Rehinter::of(cb).path.get(), float(x), float(y)); }
void curve(CffGlyphCallbacks* cb, double x1, double y1, double x2, double y2, double x3, double y3) {
  kxb_path_curveto(Rehinter::of(cb).path.get(), float(x1), float(y1), float(x2), float(y2), float(x3), float(y3));
}
// The path has to be ended before replay, which converts the outline and reads its points.
void end(CffGlyphCallbacks* cb) {
  Rehinter& r = Rehinter::of(cb);
  kxb_path_end(r.path.get());
  r.replay();
}

// Sends one gathered glyph to the writer: begin, width, the hints of group 0, then the path with
// the later groups slipped in between its elements, and end.
void Rehinter::replay() {
  ++glyphs;
  CffGlyphCallbacks* w = &writer;
  // A glyph the writer turns down counts as a failure and gets no further calls, not even end.
  if (w->begin(w, &info) != CFF_BEGIN_CONTINUE) {
    ++failures;
    return;
  }
  if (hasWidth) w->width(w, width);
  kxb* b = path.get();
  t1hints* h = t1hints_alloc();
  bool hinted = false;
  // Each step needs the one before it: the contour directory is built over the converted points,
  // and the autohinter takes both. An empty glyph skips all three and goes out without hints,
  // which is no failure.
  if (b->point_count > 0 && kxb_convert(b, 15000, KXB_KIND_BE) == 0 && kxb_build_contour_dir(b) == 0) {
    const int overflowsBefore = g_overflows;
    hinted = autohint(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &params, h) == 0;
    // An overflow during this very call explains the failed hinting, so it is counted apart from
    // the failures the tests want to be zero.
    if (!hinted && g_overflows > overflowsBefore) ++overflows;
    else if (!hinted) ++failures;
  }
  // Hint edges come in thousandths of the em, outline points in 1/15000 of it. With 2048 units per
  // em an edge at 500 and a point at 7500 both land on 1024.
  const double k = upem / 1000.0, back = upem / 15000.0;
  // Writes the stems of one hint group in the order they are stored. The first stem of a later
  // group carries the flag that opens a new set; group 0 goes without it because it is the glyph's
  // opening set.
  auto stems = [&](int group) {
    bool first = true;
    for (int i = 0; hinted && i < h->hint_count; ++i) {
      if (h->group[i] != group) continue;
      const bool vertical = h->direction[i] == 2;
      int flags = vertical ? CFF_STEM_VERT : 0;
      if (first && group > 0) flags |= CFF_STEM_NEW_SET;
      first = false;
      w->stem(w, flags, h->edge1[i] * k, h->edge2[i] * k);
    }
    if (group > 0) ++sets;
  };
  stems(0);
  // Group 0 is already out. Without hints the group count is 0, so no replacement set ever falls
  // due.
  int nextGroup = 1;
  const int groups = hinted ? h->group_count : 0;
  // Rounds to whole font units. The points are read after the autohinter has run, so their indices
  // agree with the point ranges it recorded.
  auto at = [&](int p) { return std::round(double(b->x[p]) * back); };
  auto atY = [&](int p) { return std::round(double(b->y[p]) * back); };
  // Hint sets due before the element that ends at point e.
  auto due = [&](int e) {
    while (nextGroup < groups && h->range_first[nextGroup] <= e) stems(nextGroup++);
  };
  const int n = b->point_count;
  double cx = 0, cy = 0;
  for (int p = 0; p < n;) {
    if (b->labels[p] == 12) {
      due(p);
      cx = at(p), cy = atY(p);
      w->move(w, cx, cy);
      ++p;
    } else if (b->labels[p] == 14 && p + 2 < n) {
      // A curve takes three points and cannot be interrupted, so a set whose range begins at any
      // of them goes out ahead of it. For a curve over points 6 to 8, a range starting at 7 is due
      // at 8 and is written before the curve.
      due(p + 2);
      w->curve(w, at(p), atY(p), at(p + 1), atY(p + 1), at(p + 2), atY(p + 2));
      cx = at(p + 2), cy = atY(p + 2);
      p += 3;
    } else {
      due(p);
      // A point that rounds to the current position would give a line of no length, so it is
      // dropped. The hint sets due at it have been sent by then.
      if (at(p) != cx || atY(p) != cy) w->line(w, at(p), atY(p));
      cx = at(p), cy = atY(p);
      ++p;
    }
  }
  t1hints_free(&h);
  w->end(w);
}

struct Interval {
  double lo, hi;
};

// Stems that merely touch do not overlap: 100-190 and 190-300 pass, while 100-190 and 100-300
// clash because one starts inside the other.
bool overlap(const Interval& a, const Interval& b) {
  return (b.lo >= a.lo && b.lo <= a.hi && b.lo != a.hi) || (a.lo >= b.lo && a.lo <= b.hi && a.lo != b.hi);
}

class PsCffWrite : public ::testing::TestWithParam<const char*> {};

TEST_P(PsCffWrite, AutohintedFontsReadWithoutOverlappingStems) {
  // The kernel is installed by address, so it is static to outlive the test body. It is built once
  // and shared by the runs for all the fonts.
  static const HintKernel kernel = [] {
    HintKernel k = hinting_kernel();
    k.lgestem1 = counting;
    return k;
  }();
  set_hint_kernel(&kernel);
  g_overflows = 0;
  const std::string path = outlinetest::testFont(GetParam());
  const auto tables = quilltest::tablesOf(path, 0x43464620);
  ASSERT_EQ(tables.size(), 1u);
  int code = -1;
  std::istringstream zones(quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1]); o = f['OS/2']\n"
      "print(o.sxHeight, o.sCapHeight, o.sTypoDescender, f['head'].unitsPerEm)\n",
      {path}, &code));
  ASSERT_EQ(code, 0);
  double xh = 0, cap = 0, desc = 0;
  Rehinter r;
  // The order must match the script's print. The em size has to be known before the guidelines
  // below are scaled and before the first glyph begins.
  zones >> xh >> cap >> desc >> r.upem;
  r.params.flags = AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS;
  // Guidelines are given in the same 15000-unit em as the converted outline: an x-height of 450 in
  // a 1000-unit font becomes 6750.
  r.params.guidelines[4] = float(xh * 15000 / r.upem);
  r.params.guidelines[6] = float(cap * 15000 / r.upem);
  r.params.guidelines[10] = float(desc * 15000 / r.upem);

  const std::vector<uint8_t>& cff = tables[0];
  CffMemSession session(cff.data(), cff.size(), true);
  CffReader* reader = session.reader();
  CffWriter* writer = session.writer();
  ASSERT_TRUE(reader && writer);
  CffTopDict* top = nullptr;
  ASSERT_EQ(cffReaderBeginFont(reader, 0, 0, &top), CFF_OK);
  ASSERT_EQ(cffWriterBeginSet(writer, 0x70), CFF_OK);
  ASSERT_EQ(cffWriterBeginFont(writer, nullptr), CFF_OK);
  r.writer = cffWriterGlyphCallbacks;
  r.writer.direct = writer;
  // No stem callback is set, so the font's own hints are not passed on and the written stems come
  // from the autohinter alone.
  CffGlyphCallbacks cb{};
  cb.indirect = &r;
  cb.begin = begin, cb.width = width, cb.move = move, cb.line = line, cb.curve = curve, cb.end = end;
  ASSERT_EQ(cffReaderClearSeen(reader), CFF_OK);
  const int iterated = cffReaderIterateGlyphs(reader, &cb);
  EXPECT_EQ(iterated, CFF_OK);
  EXPECT_EQ(cffWriterEndFont(writer, iterated ? nullptr : top), CFF_OK);
  EXPECT_EQ(cffWriterEndSet(writer), CFF_OK);
  // The top dict came from the reader's open font and the writer has just used it, so the reader's
  // font is ended last.
  cffReaderEndFont(reader);
  char* out = nullptr;
  size_t length = 0;
  const char* borrowed = nullptr;
  // Detaching hands the buffer to the test, which copies it and then frees it.
  cffBufferDetach(&session.streams()->destination, &borrowed, &out, &length);
  ASSERT_NE(out, nullptr);
  const std::vector<uint8_t> written(out, out + length);
  std::free(out);
  EXPECT_EQ(r.failures, 0);
  // Stem overflow is rare: a few glyphs of a large symbol font.
  EXPECT_LE(r.overflows, r.glyphs / 1000) << r.overflows;

  quilltest::TempDir dir;
  const std::string file = dir.file("autohinted.cff");
  ASSERT_TRUE(quilltest::writeFile(file, written));
  // fontTools draws every glyph and tx dumps every hint set.
  const std::string dump = cfftest::oracleDump(file, 0, 1);
  int lines = 0, badSets = 0, setsSeen = 0;
  for (const std::string& row : cfftest::lines(dump)) {
    ++lines;
    const auto fields = cfftest::split(row, '\t');
    // Rows without a stem field still count as glyphs read back, which the comparison with the
    // written count relies on.
    if (fields.size() <= 5) continue;
    for (const std::string& set : cfftest::split(cfftest::mainStems(fields[5]), '|')) {
      ++setsSeen;
      std::istringstream in(set);
      std::string kind;
      double a = 0, b = 0;
      // Edges may come in either order, so they are sorted for the overlap test, which expects lo
      // below hi. Horizontal and vertical stems are kept apart because they cannot conflict.
      std::vector<Interval> hs, vs;
      while (in >> kind >> a >> b) (kind == "v" ? vs : hs).push_back({std::min(a, b), std::max(a, b)});
      bool bad = false;
      for (const auto* list : {&hs, &vs})
        for (size_t i = 0; i < list->size(); ++i)
          for (size_t j = i + 1; j < list->size(); ++j) bad = bad || overlap((*list)[i], (*list)[j]);
      // The first three bad sets are shown, with the row cut short; the rest are still counted for
      // the final check.
      if (bad && ++badSets <= 3) ADD_FAILURE() << GetParam() << ": " << row.substr(0, 300);
    }
  }
  std::printf("%s: %d glyphs written (%d unhinted: stem overflow), %d replacement sets, %d glyphs and %d hint sets "
              "read back, %d overlapping\n",
              GetParam(), r.glyphs, r.overflows, r.sets, lines, setsSeen, badSets);
  EXPECT_EQ(lines, r.glyphs);
  EXPECT_EQ(badSets, 0);
}

// A stroke (x 100-190) whose top serif reaches right to x = 300: the serif
// end pairs with the stroke's far edge, and that stem overlaps the
// stroke's, so the charstring's hint masks must keep the two apart.
TEST(PsCffWriteFixture, ASerifEndReachingPastItsStrokeGetsAHintSetOfItsOwn) {
  hinting_install();
  CffMemory mem;
  cffDefaultMemory(&mem);
  // Declared ahead of the writer so that it is destroyed after it: the writer works through these
  // streams' callbacks.
  SfntHeld<CffMemStreams, cffMemStreamsFree> streams;
  cffMemStreamsInit(streams.get(), nullptr, 0);
  SfntOwner<CffWriter, cffWriterFree> writer(cffWriterNew(&mem, &streams->callbacks, CFF_WRITER_VERSION));
  ASSERT_TRUE(writer.get());
  ASSERT_EQ(cffWriterBeginSet(writer.get(), 0x70), CFF_OK);
  ASSERT_EQ(cffWriterBeginFont(writer.get(), nullptr), CFF_OK);
  Rehinter r;
  r.writer = cffWriterGlyphCallbacks;
  r.writer.direct = writer.get();
  r.params.flags = AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS;
  r.params.guidelines[4] = 450 * 15;
  r.params.guidelines[6] = 650 * 15;
  r.params.guidelines[10] = -200 * 15;
  // Does by hand what the begin, width and path callbacks do for a font that is read, then replays
  // the glyph straight into the writer.
  auto glyph = [&](const char* name, const std::vector<std::pair<float, float>>& contour) {
    cffInitGlyphInfo(&r.info);
    r.info.name = name;
    r.width = 500;
    r.hasWidth = true;
    r.path = KxbPtr();
    kxb_set_kind(r.path.get(), KXB_KIND_BE);
    kxb_set_units_per_em(r.path.get(), 1000);
    kxb_path_begin(r.path.get());
    for (size_t i = 0; i < contour.size(); ++i)
      (i ? kxb_path_lineto : kxb_path_moveto)(r.path.get(), contour[i].first, contour[i].second);
    kxb_path_end(r.path.get());
    r.replay();
  };
  // Takes glyph index 0, which puts the serif glyph at index 1, where it is played back below.
  glyph(".notdef", {});
  glyph("serif", {{100, 0}, {190, 0}, {190, 600}, {300, 600}, {300, 650}, {100, 650}, {100, 0}});
  EXPECT_EQ(r.failures, 0);
  CffTopDict top;
  CffFontDict fd;
  top.FDArray.count = 1;
  top.FDArray.array = &fd;
  cffInitTopDict(&top);
  fd.FontName = const_cast<char*>("Fixture");
  ASSERT_EQ(cffWriterEndFont(writer.get(), &top), CFF_OK);
  ASSERT_EQ(cffWriterEndSet(writer.get()), CFF_OK);
  const char* bytes = streams->destination.owned;
  ASSERT_NE(bytes, nullptr);
  // The streams keep the buffer here, so the reader is given a copy and nothing is freed.
  cfftest::Reader rd(std::vector<uint8_t>(bytes, bytes + streams->destination.length));
  ASSERT_EQ(rd.status, CFF_OK);
  cfftest::Recorder rec;
  const std::string log = cfftest::play(rd, 1, rec);
  // The vertical stems of each hint set, in the order the masks come.
  std::vector<std::vector<Interval>> sets(1);
  std::istringstream in(log);
  std::string word;
  while (in >> word) {
    if (word != "stem") continue;
    int flags = 0;
    double a = 0, b = 0;
    in >> flags >> a >> b;
    // The flag may sit on a horizontal stem, so it is tested before the direction. A set that has
    // gathered no vertical stems is reused, so sets with horizontal stems alone do not pile up as
    // empty entries.
    if ((flags & CFF_STEM_NEW_SET) && !sets.back().empty()) sets.emplace_back();
    if (flags & CFF_STEM_VERT) sets.back().push_back({std::min(a, b), std::max(a, b)});
  }
  auto holds = [](const std::vector<Interval>& set, double lo, double hi) {
    for (const Interval& i : set)
      if (i.lo == lo && i.hi == hi) return true;
    return false;
  };
  // Both stems have to turn up somewhere, or the fixture would pass by losing one, and no single
  // set may hold the two together.
  bool stroke = false, serif = false;
  for (const std::vector<Interval>& set : sets) {
    stroke = stroke || holds(set, 100, 190);
    serif = serif || holds(set, 100, 300);
    EXPECT_FALSE(holds(set, 100, 190) && holds(set, 100, 300)) << log;
  }
  EXPECT_TRUE(stroke) << log;
  EXPECT_TRUE(serif) << log;
  EXPECT_GE(sets.size(), 2u) << log;
}

INSTANTIATE_TEST_SUITE_P(Fonts, PsCffWrite, ::testing::ValuesIn(pstest::kPsFonts), pstest::psFontName<const char*>);

}  // namespace

}  // namespace pscffwrite_fonts_test
