// Glyph data through the font document on real fonts: outlines for the glyph
// editor against fontTools, the edit road (store, flags, versions, change
// navigation, images, revert with the stored metrics), metrics set from
// values, component relations, autohinting guidelines and the CID mapping.
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "document/glyphservices.h"
#include "document/grxnodes.h"
#include "fontlib/cmap.h"
#include "grx/grx.h"
#include "grx/grxautohint.h"
#include "nodes/xnode.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/document/document_fixture.h"
#include "tests/document/fontdoc.h"
#include "tests/document/inkpixels.h"

namespace glyphdata_test {

namespace {

using doctest::captured;

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// A collection of CFF faces that need not be installed; tests that use it skip themselves or leave
// out that part.
const char* kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// Stands for "no glyph": as a start it means before the first or behind the last glyph, as a
// result that none was found.
constexpr uint32_t kNo = QVYRffFont::noindex;

// A copy of a font in a private folder, opened as a document.
struct Doc : quilltest::FontDoc {
  using FontDoc::FontDoc;
  // Reads one cell of a metrics list, the glyph id being the row. A new reference is made from the
  // font node for each call, so no position is carried from one check to the next.
  int row(const char* list, uint32_t gid, const char* column) {
    QVYRffXNode ref(font());
    ref.descend(list);
    return ref.valueInt(int(gid), column);
  }
};

// Runs f with standard output captured; returns what was printed.
// fontTools' points of glyphs, one contour a line of "x,y", after a line
// "min <x>" with the smallest x of all points (control points included).
// TrueType: every point; CFF: the on-curve points.
const char* kPointsScript = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]))
order = f.getGlyphOrder()
for gid in map(int, sys.argv[3].split(',')):
    name = order[gid]
    contours, xs = [], []
    if 'glyf' in f:
        # Every point, with an on-curve point inserted halfway between two
        # off-curve ones.
        g = f['glyf'][name]
        coords, ends, flags = g.getCoordinates(f['glyf'])
        start = 0
        for end in ends:
            contour = []
            for i in range(start, end + 1):
                if i > start and not flags[i] & 1 and not flags[i - 1] & 1:
                    contour.append(((coords[i - 1][0] + coords[i][0]) / 2, (coords[i - 1][1] + coords[i][1]) / 2))
                contour.append(coords[i])
            contours.append(contour)
            start = end + 1
        xs = [c[0] for c in coords]
    else:
        pen = RecordingPen()
        f.getGlyphSet()[name].draw(pen)
        contour = []
        for op, args in pen.value:
            xs += [p[0] for p in args]
            if op == 'moveTo':
                contour = [args[0]]
            elif op in ('lineTo', 'curveTo', 'qCurveTo'):
                contour.append(args[-1])
            elif op in ('closePath', 'endPath'):
                if len(contour) > 1 and contour[-1] == contour[0]:
                    contour.pop()
                contours.append(contour)
    print("glyph %d min %d" % (gid, round(min(xs)) if xs else 0))
    for c in contours:
        print(" ".join("%.1f,%.1f" % (p[0], p[1]) for p in c))
)PY";

// The outline's contours without their closing repetitions, each point as
// "x,y" moved by dx; CFF keeps only the on-curve points.
std::string contoursOf(const QVYROutline& o, bool onCurveOnly, double dx) {
  std::string out;
  const int n = o.pointCount();
  for (int s = 0; s < n;) {
    // A contour runs from its start label up to the next start label or the end of the points.
    int e = s + 1;
    while (e < n && o.labels()[e] != KXB_START) ++e;
    // The start's own kind is that of the closing repetition.
    auto off = [&](int i) { return (i == s ? o.labels()[e - 1] : o.labels()[i]) == KXB_CONTROL; };
    std::vector<std::string> points;
    // Stops one short of the contour's end, because the last point repeats the first: a square
    // stored as five points prints four.
    for (int i = s; i < e - 1; ++i) {
      if (onCurveOnly && off(i)) continue;
      char buf[64];
      // One decimal is enough for the points implied halfway between two control points, which lie
      // on halves, and matches the script's format.
      std::snprintf(buf, sizeof buf, "%.1f,%.1f", o.xCoordinates()[i] + dx, double(o.yCoordinates()[i]));
      points.push_back(buf);
    }
    // A CFF contour may return to its start explicitly before closing; the script drops that point
    // as well, so it goes here too.
    if (onCurveOnly && points.size() > 1 && points.back() == points.front()) points.pop_back();
    std::string line;
    for (const std::string& p : points) line += (line.empty() ? "" : " ") + p;
    out += line + "\n";
    s = e;
  }
  return out;
}

// Our outlines of the glyphs in fontTools' form, where fontTools reads them.
void compareOutlinesWithFontTools(const std::string& path, uint32_t fontIndex, const std::vector<uint32_t>& gids,
                                  bool cff) {
  std::string list;
  for (uint32_t g : gids) list += (list.empty() ? "" : ",") + std::to_string(g);
  int code = -1;
  const std::string want = quilltest::runPython(kPointsScript, {path, std::to_string(fontIndex), list}, &code);
  ASSERT_EQ(code, 0) << want;
  std::istringstream in(want);
  Doc d(path);
  std::string line;
  // The first header is read ahead of the loop. Each pass collects contour lines until it meets
  // the next "glyph" header, which then stays in line for the following pass, so the glyphs must
  // be asked in the order given to the script.
  std::getline(in, line);
  for (uint32_t gid : gids) {
    SCOPED_TRACE(gid);
    int minX = 0, g = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "glyph %d min %d", &g, &minX), 2) << line;
    // Size 0 gives the outline in font units, so the coordinates can be compared with fontTools'
    // without scaling.
    std::unique_ptr<QVYROutline> o(d.doc->glyphOutline(0, gid, 0, 0, 1, 1, 0));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->outlineType(), cff ? 2 : 1);
    // The glyph's own coordinates, its bearing its left edge (origin 0).
    EXPECT_NEAR(o->xMin(), minX, 0.5);
    // An outline without points has no left edge to compare with.
    if (o->pointCount() > 0) EXPECT_NEAR(o->leftSideBearing(), o->xMin(), 1e-3);
    std::string expected;
    while (std::getline(in, line) && line.rfind("glyph ", 0) != 0) expected += line + "\n";
    EXPECT_EQ(contoursOf(*o, cff, 0), expected);
  }
}

// A square from the origin, its fifth point closing it. The bearing and the advance are passed
// separately from the points, so a test can give a fractional bearing to an outline that starts at
// x = 0.
std::unique_ptr<QVYROutline> square(int size, double lsb, double advance) {
  const std::vector<float> x = {0, float(size), float(size), 0, 0};
  const std::vector<float> y = {0, 0, float(size), float(size), 0};
  const std::vector<int16_t> l = {KXB_START, KXB_ANCHOR, KXB_ANCHOR, KXB_ANCHOR, KXB_ANCHOR};
  return std::make_unique<QVYRQSplineOutline>(5, x.data(), y.data(), l.data(), advance, lsb, 0, 0, 2048);
}

// ---- outlines ---------------------------------------------------------------------

TEST(GlyphDataOutlines, TrueTypeOutlineIsTheFontToolsGlyphAtTheBoxEdge) {
  const std::string path = quilltest::requireFont("DejaVuSans.ttf");
  // Used just to turn codes into glyph ids; the comparison opens a copy of its own.
  Doc d(path);
  std::vector<uint32_t> gids = {0};
  for (uint32_t u : {0x41u, 0x4Fu, 0x67u, 0xC1u, 0x263Au}) gids.push_back(d.gidOf(u));
  compareOutlinesWithFontTools(path, 0, gids, false);
}

TEST(GlyphDataOutlines, CffOutlineHasTheFontToolsOnCurvePoints) {
  // The collection is not part of the test setup, so its absence skips the test instead of failing
  // it.
  if (!QFile::exists(kCjk)) GTEST_SKIP() << kCjk;
  Doc d(kCjk);
  std::vector<uint32_t> gids = {1};
  for (uint32_t u : {0x4E00u, 0x3042u, 0x4Fu}) gids.push_back(d.gidOf(u));
  compareOutlinesWithFontTools(kCjk, 0, gids, true);
}

TEST(GlyphDataOutlines, LargestGlyphAndOutlinesBeyondThirtyThousandPoints) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  // DejaVuSans' largest glyph (852 points before the implied ones).
  std::unique_ptr<QVYROutline> snowman(d.doc->glyphOutline(0, d.gidOf(0x2603), 0, 0, 1, 1, 0));
  ASSERT_NE(snowman, nullptr);
  // 852 counts the points stored in the file; the implied on-curve points and the closing
  // repetitions must come on top.
  EXPECT_GT(snowman->pointCount(), 852);

  // An edited outline is not held to a fixed point buffer, only to the
  // 16-bit point count.
  const int big = 31000;
  std::vector<float> x(big), y(big);
  std::vector<int16_t> l(big, KXB_ANCHOR);
  // Each point can be told from its neighbours: x is the remainder and y the quotient by 1000, so
  // the last one, 30999, is (999,30).
  for (int i = 0; i < big; ++i) x[size_t(i)] = float(i % 1000), y[size_t(i)] = float(i / 1000);
  l[0] = KXB_START;
  QVYRQSplineOutline outline(big, x.data(), y.data(), l.data(), 1000, 0, 0, 0, 2048);
  const uint32_t gid = d.gidOf(0x41);
  captured([&] { ASSERT_TRUE(d.doc->setOutline(0, gid, &outline)); });
  int count = 0;
  const float *px = nullptr, *py = nullptr;
  const int16_t* pl = nullptr;
  // Preset to a value that is not the answer, so the 0 expected below shows that the call wrote
  // it.
  uint32_t autohint = 9;
  // Gives pointers to the stored points, which are neither scaled nor moved, so the last one must
  // equal the input exactly.
  ASSERT_TRUE(d.font()->repositoryPoints(gid, &count, &px, &py, &pl, &autohint));
  EXPECT_EQ(count, big);
  EXPECT_EQ(px[big - 1], x[big - 1]);
  EXPECT_EQ(py[big - 1], y[big - 1]);
  EXPECT_EQ(autohint, 0u);

  // 0x8000 is 32768, the first count a signed 16-bit number cannot hold.
  std::vector<float> huge(0x8000);
  std::vector<int16_t> hugeLabels(0x8000, KXB_ANCHOR);
  std::string out = captured([&] {
    // Built inside the capture because the constructor itself prints the first of the two errors.
    // It leaves an object that is not valid, and storing that must be refused with an error naming
    // the font and the glyph.
    QVYRQSplineOutline tooMany(0x8000, huge.data(), huge.data(), hugeLabels.data(), 0, 0, 0, 0, 2048);
    EXPECT_FALSE(tooMany.isValid());
    EXPECT_FALSE(d.doc->setOutline(0, gid, &tooMany));
  });
  EXPECT_NE(out.find("[ERROR] QVYROutline constructor failed."), std::string::npos) << out;
  EXPECT_NE(out.find("[ERROR] QVYRffOTF::setOutline(fontindex=0,charindex=" + std::to_string(gid) +
                     ",outline) failed."),
            std::string::npos)
      << out;
}

// ---- the edit road ------------------------------------------------------------------

TEST(GlyphDataEdits, StoreFlagsVersionsImagesAndRevert) {
  const std::string font = quilltest::requireFont("DejaVuSans.ttf");
  Doc d(font);
  QVYRffOTF& doc = *d.doc;
  const uint32_t a = d.gidOf(0x41), o = d.gidOf(0x4F);
  const int32_t original = doc.glyphVersionOriginal(0, a);
  // The flags add up as the test goes on: 1 for a glyph that exists, 3 once its outline is edited,
  // 7 when the edited outline is also marked for autohinting. Glyph 6253 is one past the last and
  // has none.
  EXPECT_EQ(doc.glyphFlags(0, a), 1u);
  EXPECT_EQ(doc.glyphFlags(0, 6253), 0u);
  EXPECT_EQ(doc.glyphVersionCurrent(0, a), original);
  EXPECT_EQ(doc.glyphChanged(0, kNo, 1), kNo);
  // Read before the edit, since setOutline overwrites both metrics and the revert at the end must
  // bring these numbers back.
  const int storedAdvance = d.row("hmtx/List", a, "advanceWidth");
  const int storedLsb = d.row("hmtx/List", a, "leftSideBearing");

  std::unique_ptr<QImage> before(doc.glyphImage(0, a, 64, 64, 1, 1, 0x4, nullptr, nullptr));
  ASSERT_NE(before, nullptr);

  // Fractional on purpose: the bearing is floored, 30.7 to 30, and the advance rounded, 800.5 to
  // 801.
  auto edited = square(700, 30.7, 800.5);
  std::string out = captured([&] { EXPECT_TRUE(doc.setOutline(0, a, edited.get())); });
  EXPECT_NE(out.find("Format has been changed at \"/OTF/glyf/List#" + std::to_string(a) + "\""), std::string::npos)
      << out;
  EXPECT_EQ(doc.glyphFlags(0, a), 3u);
  // An edited glyph has the current version -1, while other glyphs keep the font's.
  EXPECT_EQ(doc.glyphVersionCurrent(0, a), -1);
  EXPECT_EQ(doc.glyphVersionCurrent(0, o), original);
  EXPECT_EQ(d.row("hmtx/List", a, "leftSideBearing"), 30);
  EXPECT_EQ(d.row("hmtx/List", a, "advanceWidth"), 801);
  // Storing the same outline again changes nothing and succeeds.
  captured([&] { EXPECT_TRUE(doc.setOutline(0, a, edited.get())); });

  auto flagged = square(500, 0, 600);
  // The mark sits in the outline's buffer and has to be set before the outline is stored, to
  // arrive in the repository with it.
  kxb_set_autohint_flag(flagged->buffer(), 1);
  captured([&] { EXPECT_TRUE(doc.setOutline(0, o, flagged.get())); });
  EXPECT_EQ(doc.glyphFlags(0, o), 7u);

  // Navigation over the changed glyphs (a < o in DejaVuSans).
  ASSERT_LT(a, o);
  // A step of 1 or -1 looks for the next or previous changed glyph and leaves out the start; 0
  // asks whether the start itself has changed.
  struct Step {
    uint32_t from;
    int incr;
    uint32_t want;
  };
  // With a and o edited, going up from "none" visits a, o and then none, and going down the
  // reverse. The last rows start at glyphs that were not edited: a + 1 still finds o going up, and
  // the last glyph, 6252, finds it going down.
  for (const Step& s : std::vector<Step>{{kNo, 1, a},
                                         {a, 1, o},
                                         {o, 1, kNo},
                                         {kNo, -1, o},
                                         {o, -1, a},
                                         {a, -1, kNo},
                                         {0, -1, kNo},
                                         {a, 0, a},
                                         {a + 1, 0, kNo},
                                         {a + 1, 1, o},
                                         {6252, -1, o}})
    EXPECT_EQ(doc.glyphChanged(0, s.from, s.incr), s.want) << s.from << " " << s.incr;

  // The file on disk does not hold the edit: no image for it, also when an
  // embedded bitmap was asked for (DejaVuSans has none: FreeType renders).
  EXPECT_EQ(doc.glyphImage(0, a, 64, 64, 1, 1, 0x4, nullptr, nullptr), nullptr);
  EXPECT_EQ(doc.glyphImage(0, a, 64, 64, 1, 1, 0x10004, nullptr, nullptr), nullptr);
  // A neighbour that was not edited still gets its image with the same arguments, so the null
  // results above come from the edit and not from the request.
  std::unique_ptr<QImage> other(doc.glyphImage(0, d.gidOf(0x42), 64, 64, 1, 1, 0x10004, nullptr, nullptr));
  EXPECT_NE(other, nullptr);

  // Points of the edited glyph come from the repository, in font units.
  int count = 0;
  const float *x = nullptr, *y = nullptr;
  const int16_t* l = nullptr;
  uint32_t autohint = 0;
  // A size of 64 is asked for, yet x[1] is the 500 that was stored: edited points are handed out
  // unscaled.
  ASSERT_TRUE(d.font()->glyphPoints(o, 64, 64, 1, 1, 0, &count, &x, &y, &l, &autohint));
  EXPECT_EQ(count, 5);
  EXPECT_EQ(x[1], 500.f);
  EXPECT_EQ(autohint, KXB_AUTOHINT);
  std::unique_ptr<QVYROutline> back(doc.glyphOutline(0, o, 64, 64, 1, 1, 0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pointCount(), 5);
  EXPECT_NE(kxb_get_autohint_flag(back->buffer()), 0u);
  // An edited glyph has no hints to give.
  EXPECT_EQ(doc.glyphHints(0, o), nullptr);

  // Revert: the outline goes and the metrics come back from the stored hmtx.
  captured([&] { EXPECT_TRUE(doc.revertGlyph(0, a)); });
  EXPECT_EQ(doc.glyphFlags(0, a), 1u);
  EXPECT_EQ(doc.glyphVersionCurrent(0, a), original);
  EXPECT_EQ(d.row("hmtx/List", a, "advanceWidth"), storedAdvance);
  EXPECT_EQ(d.row("hmtx/List", a, "leftSideBearing"), storedLsb);
  // Only a was reverted, so the search from the start now passes it and finds o.
  EXPECT_EQ(doc.glyphChanged(0, kNo, 1), o);
  std::unique_ptr<QImage> after(doc.glyphImage(0, a, 64, 64, 1, 1, 0x4, nullptr, nullptr));
  ASSERT_NE(after, nullptr);
  // Pixel for pixel the image from before the edit, so the revert also makes the file's own glyph
  // drawable again.
  EXPECT_EQ(*after, *before);
}

TEST(GlyphDataEdits, RevertBeyondTheOriginalGlyphsAndFailures) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffOTF& doc = *d.doc;
  // A glyph appended after the last save (the repository grows by one): it
  // has nothing to be reverted to, so it does not count as changed.
  GRX* r = doc.glyphRepository(0);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(grxGlyphCount(r), 6253);
  // Inserting at 6253, the present count, appends a glyph behind the last one.
  ASSERT_EQ(grxInsertGlyphs(r, 6253, 1), 0);
  // Source and key make the new glyph its own origin in the repository's target, which is why it
  // has flag 1 and does not count as changed.
  grxGlyph(r, 6253)->source = grxTarget(r);
  grxGlyph(r, 6253)->key = 6253;
  EXPECT_EQ(doc.glyphChanged(0, 6253, 0), QVYRffFont::noindex);
  EXPECT_EQ(doc.glyphFlags(0, 6253), 1u);
  // The glyph is in the repository, but the stored metrics cover only the 6253 original ones, ids
  // 0 to 6252, so reverting stops at the metrics.
  std::string out = captured([&] { EXPECT_FALSE(doc.revertGlyph(0, 6253)); });
  EXPECT_NE(out.find("[ERROR] Failed to revert metrics entries at GID 6253 out of original range 0 - 6253."),
            std::string::npos)
      << out;

  // 7000 lies outside the repository as well, so this fails a step earlier, in the glyph revert,
  // with another message.
  out = captured([&] { EXPECT_FALSE(doc.revertGlyph(0, 7000)); });
  EXPECT_NE(out.find("[ERROR] grxIndexRevertGlyph() failed with error code 1."), std::string::npos) << out;
  EXPECT_NE(out.find("[ERROR] QVYRffOTF::revertGlyph(fontindex=0,charindex=7000) failed."), std::string::npos)
      << out;

  // A new glyph is a copy of glyph 0 after the last one, 'maxp' following.
  out = captured([&] { EXPECT_TRUE(doc.newGlyph(0)); });
  // 6253 original glyphs, the one inserted by hand above and the new one make 6255, in the glyph
  // count of the font as in the repository.
  EXPECT_EQ(doc.numGlyphs(0), 6255u) << out;
  EXPECT_EQ(grxGlyphCount(r), 6255);
}

TEST(GlyphDataEdits, SavingWritesEditsAndReopensTheFace) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffOTF& doc = *d.doc;
  const uint32_t a = d.gidOf(0x41), b = d.gidOf(0x42);
  std::unique_ptr<QImage> before(doc.glyphImage(0, b, 48, 48, 1, 1, 0x4, nullptr, nullptr));
  ASSERT_NE(before, nullptr);
  // Kept to show that the commit really rewrote the file at the same path.
  const std::vector<uint8_t> bytes = quilltest::readFile(d.path);

  auto edited = square(700, 0, 800);
  std::string out = captured([&] {
    doc.setOutline(0, a, edited.get());
    doc.commit();
  });
  EXPECT_NE(doc.status(), QVYRffNode::Status::Failed) << out;
  EXPECT_NE(quilltest::readFile(d.path), bytes);
  // Saved, the glyph is an ordinary glyph of the file again: the face reads
  // the square, and B is drawn as before.
  EXPECT_EQ(doc.glyphFlags(0, a), 1u);
  EXPECT_EQ(doc.glyphChanged(0, a, 0), kNo);
  std::unique_ptr<QVYROutline> square(doc.glyphOutline(0, a, 0, 0, 1, 1, 0));
  ASSERT_NE(square, nullptr);
  ASSERT_EQ(square->pointCount(), 5);
  // Compares the width and not the coordinates, so it does not matter where the saved glyph's left
  // edge lies.
  EXPECT_FLOAT_EQ(*std::max_element(square->xCoordinates(), square->xCoordinates() + 5) - *std::min_element(square->xCoordinates(), square->xCoordinates() + 5),
                  700);
  std::unique_ptr<QImage> after(doc.glyphImage(0, b, 48, 48, 1, 1, 0x4, nullptr, nullptr));
  ASSERT_NE(after, nullptr);
  // The glyph after the edited one in the file has moved to another offset, so an image from a
  // face still reading the old layout would differ.
  EXPECT_EQ(*after, *before);
  std::unique_ptr<QVYROutline> outline(doc.glyphOutline(0, b, 0, 0, 1, 1, 0));
  ASSERT_NE(outline, nullptr);
  EXPECT_GT(outline->pointCount(), 0);
}

// The records that sum up the glyphs as fontTools recalculates them from
// the saved glyphs, and the edited glyph as fontTools reads it.
const char* kSummaryScript = R"PY(
import sys
from fontTools.ttLib import TTFont
def stored(f):
    m, h, hh = f['maxp'], f['head'], f['hhea']
    return [m.maxPoints, m.maxContours, m.maxCompositePoints, m.maxCompositeContours, m.maxComponentElements,
            h.xMin, h.yMin, h.xMax, h.yMax, hh.advanceWidthMax, hh.minLeftSideBearing, hh.minRightSideBearing,
            hh.xMaxExtent]
f = TTFont(sys.argv[1])
print(" ".join(map(str, stored(f))))
f['maxp'].recalc(f)
f['hhea'].recalc(f)
print(" ".join(map(str, stored(f))))
g = f['glyf'][f.getBestCmap()[0x41]]
print(max(y for x, y in g.getCoordinates(f['glyf'])[0]))
)PY";

TEST(GlyphDataEdits, SavedGlyphsCarryHeadHheaAndMaxpAlong) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffOTF& doc = *d.doc;
  const uint32_t a = d.gidOf(0x41);
  std::unique_ptr<QVYROutline> o(doc.glyphOutline(0, a, 0, 0, 1, 1, 0));
  ASSERT_NE(o, nullptr);
  // The apex (and its closing repetition, when it starts a contour) goes
  // far above the font's box.
  float top = -1e9f;
  // The height is found first and the points moved in a second pass; in one pass a point already
  // moved to 4000 would become the new top. The exact comparison of floats holds because top is a
  // copy of one of the values.
  for (int i = 0; i < o->pointCount(); ++i) top = std::max(top, o->yCoordinates()[i]);
  for (int i = 0; i < o->pointCount(); ++i)
    if (o->yCoordinates()[i] == top) o->yCoordinates()[i] = 4000;
  // The coordinates were written straight into the buffer, so the outline's box is stale until it
  // is recalculated.
  o->recalculate();
  std::string out = captured([&] {
    EXPECT_TRUE(doc.setOutline(0, a, o.get()));
    doc.commit();
  });
  ASSERT_NE(doc.status(), QVYRffNode::Status::Failed) << out;
  int code = -1;
  std::istringstream in(quilltest::runPython(kSummaryScript, {d.path}, &code));
  ASSERT_EQ(code, 0);
  std::string saved, recalculated, apex;
  std::getline(in, saved);
  std::getline(in, recalculated);
  std::getline(in, apex);
  // The first line holds the values in the saved file, the second the same fields after fontTools
  // derived them again from the saved glyphs; a field the save forgot to update differs.
  EXPECT_EQ(saved, recalculated);
  EXPECT_EQ(apex, "4000");
  // head's yMax is the apex (the ninth value).
  std::istringstream fields(saved);
  std::string field;
  // The script prints five maxp values and then head's xMin, yMin, xMax and yMax, so the ninth is
  // read by taking nine and keeping the last.
  for (int i = 0; i < 9; ++i) fields >> field;
  EXPECT_EQ(field, "4000") << saved;
  // Before a save an edited glyph has no image; now the file holds the edit and it can be drawn.
  std::unique_ptr<QImage> image(doc.glyphImage(0, a, 48, 48, 1, 1, 0x4, nullptr, nullptr));
  EXPECT_NE(image, nullptr);
}

// ---- metrics ---------------------------------------------------------------------------

TEST(GlyphDataMetrics, SideBearingFlooredAdvanceRounded) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  struct Case {
    double lsb, advance;
    int wantLsb, wantAdvance;
  };
  const uint32_t gid = d.gidOf(0x41);
  // The -0.5 tells flooring from cutting off: it becomes -1, not 0. For the advance 500.5 goes up
  // to 501, while 499.4 and 0.49 go down to 499 and 0.
  for (const Case& c : std::vector<Case>{{10.9, 500.5, 10, 501}, {-0.5, 499.4, -1, 499}, {0, 0.49, 0, 0}}) {
    captured([&] { EXPECT_TRUE(d.doc->setHorizontalMetrics(0, gid, c.lsb, c.advance)); });
    EXPECT_EQ(d.row("hmtx/List", gid, "leftSideBearing"), c.wantLsb) << c.lsb;
    EXPECT_EQ(d.row("hmtx/List", gid, "advanceWidth"), c.wantAdvance) << c.advance;
  }
  // One past the last glyph id is refused.
  EXPECT_FALSE(d.doc->setHorizontalMetrics(0, 6253, 1, 1));
  // DejaVuSans has no vmtx.
  EXPECT_FALSE(d.doc->setVerticalMetrics(0, gid, 1, 1));
}

TEST(GlyphDataMetrics, VerticalMetricsOfACjkFontAndTheirRevert) {
  if (!QFile::exists(kCjk)) GTEST_SKIP() << kCjk;
  Doc d(kCjk);
  const uint32_t gid = d.gidOf(0x4E00);
  // The id is part of the path expected further down, so the test ends here if the font maps the
  // character elsewhere.
  ASSERT_EQ(gid, 9481u);
  // fontTools: vmtx of cid09481 is (1000, 449), hmtx (1000, 44).
  EXPECT_EQ(d.row("vmtx/List", gid, "advanceHeight"), 1000);
  EXPECT_EQ(d.row("vmtx/List", gid, "topSideBearing"), 449);
  // The same rule as for the horizontal pair: 12.9 is floored to 12 and 1100.5 rounded to 1101.
  captured([&] { EXPECT_TRUE(d.doc->setVerticalMetrics(0, gid, 12.9, 1100.5)); });
  EXPECT_EQ(d.row("vmtx/List", gid, "topSideBearing"), 12);
  EXPECT_EQ(d.row("vmtx/List", gid, "advanceHeight"), 1101);

  auto outline = square(400, 0, 900);
  const std::string out = captured([&] { EXPECT_TRUE(d.doc->setOutline(0, gid, outline.get())); });
  // The copy keeps the collection's suffix, so the path runs through /TTC/OTF1 for font index 0,
  // and a CFF glyph is named in GlyphInfo instead of a 'glyf' list.
  EXPECT_NE(out.find("Format has been changed at \"/TTC/OTF1/CFF /GlyphInfo#9481\""), std::string::npos) << out;
  EXPECT_EQ(d.doc->glyphFlags(0, gid), 3u);
  // Brings back both pairs of metrics: the vertical one typed in before the outline was stored,
  // and the horizontal one the outline changed.
  captured([&] { EXPECT_TRUE(d.doc->revertGlyph(0, gid)); });
  EXPECT_EQ(d.row("vmtx/List", gid, "advanceHeight"), 1000);
  EXPECT_EQ(d.row("vmtx/List", gid, "topSideBearing"), 449);
  EXPECT_EQ(d.row("hmtx/List", gid, "advanceWidth"), 1000);
  EXPECT_EQ(d.row("hmtx/List", gid, "leftSideBearing"), 44);
}

// ---- relations, guidelines, CIDs ---------------------------------------------------------

TEST(GlyphDataRelations, ComponentsOfTrueTypeGlyphs) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffOTFMainNode* font = d.font();
  // fontTools: Aacute (131) = A (36) + Acute (5923); napostrophe (267) uses
  // uni02BC (638), itself made of quoteright (2812).
  struct Case {
    uint32_t a, b;
    bool uses;
  };
  // The relation runs one way and also through other composites: 267 uses 2812 only by way of 638.
  // A plain glyph does not use itself, and ids past the end, like the "no glyph" value, give false
  // and no error.
  for (const Case& c : std::vector<Case>{{131, 36, true},
                                         {131, 5923, true},
                                         {36, 131, false},
                                         {131, 37, false},
                                         {267, 2812, true},
                                         {267, 638, true},
                                         {36, 36, false},
                                         {131, 6253, false},
                                         {6253, 36, false},
                                         {kNo, 36, false}})
    EXPECT_EQ(font->usesComponent(c.a, c.b), c.uses) << c.a << " " << c.b;

  if (!QFile::exists(kCjk)) return;
  Doc cjk(kCjk);
  // CFF glyphs have no TrueType components, so the answer is false for any pair; glyphs 1 and 2
  // stand for them.
  EXPECT_FALSE(cjk.font()->usesComponent(1, 2));
}

TEST(GlyphDataRelations, ComponentCyclesEnd) {
  // Two composites that refer to each other, and one that refers to itself.
  auto composite = [](uint16_t component) {
    // 16 bytes: the contour count -1, an empty box, then one component whose flags 0x0002 say that
    // its arguments are offsets, here two single zero bytes, and that no further component
    // follows.
    std::vector<uint8_t> g = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,  // header, -1 contours
                              0x00, 0x02, uint8_t(component >> 8), uint8_t(component), 0, 0};
    return g;
  };
  // The offsets are four bytes each and start with 0, so glyph n lies between entries n and n + 1.
  std::vector<uint8_t> glyf, loca = {0, 0, 0, 0};
  // Glyph 0 refers to 1, glyph 1 to 0 and glyph 2 to itself; the ends added to the offsets are 16,
  // 32 and 48.
  for (uint16_t target : {1, 0, 2}) {
    std::vector<uint8_t> g = composite(target);
    glyf.insert(glyf.end(), g.begin(), g.end());
    const uint32_t end = uint32_t(glyf.size());
    loca.insert(loca.end(), {uint8_t(end >> 24), uint8_t(end >> 16), uint8_t(end >> 8), uint8_t(end)});
  }
  GRX* r = nullptr;
  ASSERT_EQ(grxReadGlyfTable(glyf.data(), uint32_t(glyf.size()), loca.data(), uint32_t(loca.size()), 1, 1000, &r), 0);
  EXPECT_TRUE(grxIndexUsesGlyph(r, 0, 1));
  // By way of glyph 1 the search comes back to glyph 0, so a glyph in a cycle does use itself.
  EXPECT_TRUE(grxIndexUsesGlyph(r, 0, 0));
  // Nothing leads from 0 to 2, so the whole cycle has to be searched, and the search must still
  // end.
  EXPECT_FALSE(grxIndexUsesGlyph(r, 0, 2));
  EXPECT_TRUE(grxIndexUsesGlyph(r, 2, 2));
  EXPECT_FALSE(grxIndexUsesGlyph(r, 2, 0));
  // Drawing them stops at the glyph being drawn.
  const std::string out = captured([&] {
    kxb* outline = grxIndexOutline(r, 0, 0);
    EXPECT_EQ(kxb_get_point_count(outline), 0);
    // The outline goes back to the repository that made it, before the table is freed.
    grxIndexReleaseOutline(r, 0, &outline);
  });
  EXPECT_NE(out.find("refers back to a glyph being drawn"), std::string::npos) << out;
  grxFreeTable(&r);
}

TEST(GlyphDataGuidelines, HeightsOfKeyGlyphsScaledToTheBodySize) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  // fontTools: O -29..1520, x 0..1120, H 0..1493, p -426..1147; em 2048.
  const uint32_t codes[11] = {0, 'O', 0, 0, 'x', 0, 'H', 'O', 0, 0, 'p'};
  int32_t gids[11];
  // -1 means that no glyph is given and the code at that place counts.
  std::fill(gids, gids + 11, -1);
  gids[2] = int32_t(d.gidOf('p'));  // given glyphs win over codes
  // Place 10 has the code of p but is given H. Its expected height is therefore H's bottom, 0, and
  // not p's -426.
  gids[10] = int32_t(d.gidOf('H'));
  float heights[11];
  // Preset, so that unused places must be written as 0 and cannot pass by being left alone.
  std::fill(heights, heights + 11, 99.f);
  const std::string out =
      captured([&] { EXPECT_TRUE(d.doc->autohintingGuidelines(0, 15000, codes, gids, heights)); });
  EXPECT_NE(out.find("grxEvalAutohintingGuidelines() was called "), std::string::npos) << out;
  // 15000 units to an em of 2048 make about 7.324 per font unit, so H's top of 1493 becomes about
  // 10935.
  const double k = 15000.0 / 2048;
  const double want[11] = {0, -29 * k, 1147 * k, 0, 1120 * k, 0, 1493 * k, 1520 * k, 0, 0, 0};
  for (int i = 0; i < 11; ++i) EXPECT_NEAR(heights[i], want[i], 0.01) << i;
  GRX* r = d.doc->glyphRepository(0);
  // The heights are also kept in the repository, not just returned to the caller.
  EXPECT_NEAR(r->autohint.guidelines[6], 1493 * k, 0.01);

  // Body size 0: font units.
  captured([&] { d.doc->autohintingGuidelines(0, 0, codes, gids, heights); });
  EXPECT_FLOAT_EQ(heights[1], -29);
  EXPECT_FLOAT_EQ(heights[7], 1520);
}

TEST(GlyphDataMetrics, CffBearingsAreReadOnlyUntilTheGlyphChanges) {
  const char* lm = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf";
  ASSERT_TRUE(QFile::exists(lm)) << lm;
  Doc d(lm);
  ASSERT_TRUE(otfIsCFF(d.font()));
  EXPECT_FALSE(otfIsCID(d.font()));
  // Tells whether the bearing of one row refuses typing. The value is fetched after its row is
  // selected, since the answer belongs to the row and not to the column.
  auto readOnly = [&](Doc& doc, int row) {
    auto* list = qobject_cast<QVYRffList*>(doc.font()->findNode("hmtx/List"));
    EXPECT_NE(list, nullptr);
    if (!list) return false;
    list->selectRow(row);
    auto* v = list->child<QVYRffValue>("leftSideBearing");
    return v && v->isReadOnly();
  };
  EXPECT_TRUE(readOnly(d, 40));
  std::unique_ptr<QVYROutline> o(d.doc->glyphOutline(0, 40, 0, 0, 1, 1, 0));
  ASSERT_NE(o, nullptr);
  ASSERT_GT(o->pointCount(), 0);
  // Moves the outline sideways, so what is stored differs from the glyph in the file and counts as
  // a change.
  o->translate(10, 0);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(d.doc->setOutline(0, 40, o.get()));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(d.doc->glyphChanged(0, 40, 0), 40u);
  EXPECT_FALSE(readOnly(d, 40));
  // The neighbouring row stays closed: editing one glyph frees its own bearing alone.
  EXPECT_TRUE(readOnly(d, 41));
  // TrueType bearings can always be typed in.
  Doc tt(quilltest::requireFont("DejaVuSans.ttf"));
  EXPECT_FALSE(otfIsCFF(tt.font()));
  EXPECT_FALSE(readOnly(tt, 40));
}

TEST(GlyphDataCids, CidMappingOfACidKeyedFontOnly) {
  if (!QFile::exists(kCjk)) GTEST_SKIP() << kCjk;
  Doc cjk(kCjk);
  QVYRffGRXNode* node = cjk.font()->glyphTableNode();
  ASSERT_NE(node, nullptr);
  // Preset to wrong values, so the expected ones must come from the call.
  int count = -1, codeWidth = 0, gidWidth = 0;
  CmapMapping* records = nullptr;
  ASSERT_TRUE(node->cidMapping(&count, &records, &codeWidth, &gidWidth));
  // The caller owns the array of records. It is taken over at once, because a failing ASSERT
  // returns from the test and would otherwise leak it.
  std::unique_ptr<CmapMapping[]> owned(records);
  // Noto CJK's charset is the identity: cid<n> is glyph n.
  ASSERT_EQ(count, 65535);
  EXPECT_EQ(std::make_pair(codeWidth, gidWidth), std::make_pair(2, 2));
  // The first two, one in the middle and the last of the 65535 records, ids 0 to 65534.
  for (int i : {0, 1, 9481, 65534}) {
    EXPECT_EQ(records[i].code, uint32_t(i));
    EXPECT_EQ(records[i].gid, uint16_t(i));
  }
  EXPECT_EQ(node->cidOrIndex(9481), 9481u);

  Doc tt(quilltest::requireFont("DejaVuSans.ttf"));
  count = -1;
  // A pointer that is not null and is never followed: the refused call has to set it to null and
  // the count to 0.
  records = reinterpret_cast<CmapMapping*>(&count);
  EXPECT_FALSE(tt.font()->glyphTableNode()->cidMapping(&count, &records, &codeWidth, &gidWidth));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(records, nullptr);
  EXPECT_EQ(std::make_pair(codeWidth, gidWidth), std::make_pair(2, 2));
  // Without CIDs the glyph index is returned as it is.
  EXPECT_EQ(tt.font()->glyphTableNode()->cidOrIndex(77), 77u);
}

// ---- images ------------------------------------------------------------------------------

TEST(GlyphDataImages, DocumentImagesHaveInk) {
  struct Case {
    std::string path;
    uint32_t code;
    const char* file;
  };
  std::vector<Case> cases = {{quilltest::requireFont("DejaVuSans.ttf"), 'g', "glyphdata_dejavu_g_grey.png"},
                             {quilltest::requireFont("DejaVuSans.ttf"), 0x263A, "glyphdata_dejavu_smiley_grey.png"}};
  if (QFile::exists(kCjk)) cases.push_back({kCjk, 0x3042, "glyphdata_cjk_3042_grey.png"});
  for (const Case& c : cases) {
    Doc d(c.path);
    double ox = -1, oy = -1;
    std::unique_ptr<QImage> image(d.doc->glyphImage(0, d.gidOf(c.code), 64, 64, 1, 1, 0x4 | 0x2, &ox, &oy));
    ASSERT_NE(image, nullptr) << c.file;
    // More than a tenth of the pixels must have ink, which an empty or nearly empty image does not
    // reach.
    EXPECT_GT(inkPixels(*image), image->width() * image->height() / 10) << c.file;
    // The images are also kept in the output folder under the name of their case, where they can
    // be looked at.
    EXPECT_TRUE(image->save(QString::fromStdString(quilltest::outputDir() + "/" + c.file))) << c.file;
  }
}

}  // namespace

}  // namespace glyphdata_test
