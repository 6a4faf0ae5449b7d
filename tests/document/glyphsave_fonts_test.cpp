// Saved glyphs stay where the user put them, read back with fontTools: a
// point moved in a CFF glyph whose control points reach past its curves and
// in a TrueType glyph whose bearing is not its xMin, a glyph copied across
// units per em, composites after their base glyph was edited, and a sweep
// that writes glyphs of the test fonts back unchanged.
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "document/glyphservices.h"
#include "document/grxnodes.h"
#include "grx/grx.h"
#include "hinting/install.h"
#include "nodes/clipboard.h"
#include "nodes/selection.h"
#include "nodes/xnode.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/document/document_fixture.h"
#include "tests/support/freetypeoutline.h"

namespace glyphsave_fonts_test {

namespace {

using doctest::captured;
using doctest::python;
using quilltest::freetypeOutline;

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);
// Edited 'glyf' glyphs go through the encoder the program installs.
const bool kEncoder = (hinting_install(), true);

// A copy of a font in a private folder, opened as a document.
struct Doc {
  quilltest::TempDir dir;
  std::string path;
  std::unique_ptr<QVYRffOTF> doc;
  explicit Doc(const std::string& font) : path(dir.file("font" + font.substr(font.rfind('.')))) {
    quilltest::writeFile(path, quilltest::readFile(font));
    testing::internal::CaptureStdout();
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 3);
    testing::internal::GetCapturedStdout();
  }
  QVYRffOTFMainNode* font() { return doc->fontNode(0); }
  // Saves in place; the messages when the save failed.
  void save() {
    const std::string out = captured([&] { doc->commit(); });
    ASSERT_NE(doc->status(), QVYRffNode::Status::Failed) << out;
  }
};

// The points of a glyph in drawing order, as fontTools reads them: a
// TrueType glyph's coordinates (with implied set, without the on-curve
// points within a unit of halfway between two off-curve points, which the
// encoder leaves implied), a CFF glyph's pen points without a contour's
// explicit line back to its start (it draws nothing). int_bounds is a
// TrueType glyph's recalculated box.
const char* kPointsPrelude = R"PY(
import sys, math
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.misc.arrayTools import calcIntBounds
def int_bounds(glyph, glyf):
    # Glyph.recalcBounds' box (calcIntBounds over the points, composites
    # flattened), its extremes taken from the coordinate array in one pass
    # instead of point by point.
    a = glyph.getCoordinates(glyf)[0].array
    if not a:
        return calcIntBounds(())
    xs, ys = a[0::2], a[1::2]
    return calcIntBounds(((min(xs), min(ys)), (max(xs), max(ys))))
def glyph_points(f, name, implied=False):
    if 'glyf' in f:
        glyf = f['glyf']
        coords, ends, flags = glyf[name].getCoordinates(glyf)
        out, start = [], 0
        for end in ends:
            n = end - start + 1
            for i in range(start, end + 1):
                p, q = start + (i - start - 1) % n, start + (i - start + 1) % n
                if implied and flags[i] & 1 and not flags[p] & 1 and not flags[q] & 1 and \
                   abs(2 * coords[i][0] - coords[p][0] - coords[q][0]) <= 2 and \
                   abs(2 * coords[i][1] - coords[p][1] - coords[q][1]) <= 2:
                    continue
                out.append(tuple(coords[i]))
            start = end + 1
        return out
    pen = RecordingPen()
    f.getGlyphSet()[name].draw(pen)
    out, contour = [], []
    for op, args in pen.value + [('moveTo', ())]:
        if op == 'moveTo':
            if len(contour) > 1 and contour[-1] == contour[0]:
                contour.pop()
            out += contour
            contour = list(args)
        else:
            contour += list(args)
    return out
)PY";

// What fontTools reads of a font: per glyph asked for, its points in drawing
// order ("p" lines, x,y each) and its hmtx row; then the font's head box and
// hhea extremes as stored and as fontTools computes them from the glyphs'
// bounds (a TrueType glyph's recalculated box, a CFF glyph's curves). With
// a third argument "glyphs", the lines of the glyphs asked for alone (the
// bounds of the other glyphs are not worked out).
const char* kFontScript = R"PY(
f = TTFont(sys.argv[1])
order = f.getGlyphOrder()
gs = f.getGlyphSet()
glyf = f['glyf'] if 'glyf' in f else None
boxes, drawn = {}, {}
asked = [int(g) for g in sys.argv[2].split(',') if g]
alone = len(sys.argv) > 3 and sys.argv[3] == 'glyphs'
for name in ([order[gid] for gid in asked] if alone else order):
    if glyf is not None:
        g = glyf[name]
        g.xMin, g.yMin, g.xMax, g.yMax = int_bounds(g, glyf)
        if g.numberOfContours != 0:
            boxes[name] = (g.xMin, g.yMin, g.xMax, g.yMax)
    else:
        b = BoundsPen(gs)
        gs[name].draw(b)
        drawn[name] = b.bounds
        if b.bounds is not None:
            x0, y0, x1, y1 = b.bounds
            boxes[name] = (math.floor(x0), math.floor(y0), math.ceil(x1), math.ceil(y1))
for gid in asked:
    name = order[gid]
    print('p', gid, ' '.join('%g,%g' % p for p in glyph_points(f, name)))
    print('hmtx', gid, f['hmtx'][name][0], f['hmtx'][name][1], 'xMin', boxes.get(name, (None,))[0])
if alone: sys.exit(0)
h = f['head']
print('head', h.xMin, h.yMin, h.xMax, h.yMax)
print('head-glyphs', min(b[0] for b in boxes.values()), min(b[1] for b in boxes.values()),
      max(b[2] for b in boxes.values()), max(b[3] for b in boxes.values()))
hh = f['hhea']
print('hhea', hh.advanceWidthMax, hh.minLeftSideBearing, hh.minRightSideBearing, hh.xMaxExtent)
if glyf is None:
    # hhea.recalc takes each CFF glyph's bounds from T2CharString.calcBounds,
    # a BoundsPen drawing of the glyph; it gets the bounds of the drawing
    # above instead of drawing every glyph a second time.
    charStrings = gs.charStrings
    for name in order:
        charStrings[name].calcBounds = lambda glyphSet, bounds=drawn[name]: bounds
hh.recalc(f)
print('hhea-glyphs', hh.advanceWidthMax, hh.minLeftSideBearing, hh.minRightSideBearing, hh.xMaxExtent)
)PY";

// The script's output as key -> rest of line ("p 12", "hmtx 12", "head", ...);
// the glyphs' lines alone when `glyphsAlone`.
std::map<std::string, std::string> readFont(const std::string& path, const std::vector<uint32_t>& gids,
                                            bool glyphsAlone = false) {
  std::string list;
  for (uint32_t g : gids) list += (list.empty() ? "" : ",") + std::to_string(g);
  std::vector<std::string> args = {path, list};
  if (glyphsAlone) args.push_back("glyphs");
  std::istringstream in(python((std::string(kPointsPrelude) + kFontScript).c_str(), args));
  std::map<std::string, std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, arg;
    words >> key;
    if (key == "p" || key == "hmtx") {
      words >> arg;
      key += " " + arg;
    }
    std::string rest;
    std::getline(words, rest);
    out[key] = rest;
  }
  return out;
}

uint32_t gidOfName(const std::string& path, const char* name) {
  const std::string out = python("import sys\nfrom fontTools.ttLib import TTFont\n"
                                 "print(TTFont(sys.argv[1]).getGlyphID(sys.argv[2]))\n",
                                 {path, name});
  return uint32_t(std::stoul(out));
}

// The first point and its contour's closing repetition moved by (dx, dy), the
// way the editor drags a point: the glyph's origin stays.
void movePointZero(QVYROutline* o, float dx, float dy) {
  int end = 1;
  while (end < o->pointCount() && o->labels()[end] != KXB_START) ++end;
  o->saveOrigin();
  for (int i : {0, end - 1}) {
    o->xCoordinates()[i] += dx;
    o->yCoordinates()[i] += dy;
  }
  o->recalculate();
  o->restoreOrigin();
}

// The point list of a "p" line with its first point moved.
std::string withFirstPointMoved(const std::string& points, int dx, int dy) {
  std::istringstream in(points);
  std::string first, rest;
  in >> first;
  std::getline(in, rest);
  double x = 0, y = 0;
  std::sscanf(first.c_str(), "%lf,%lf", &x, &y);
  char buf[64];
  std::snprintf(buf, sizeof buf, " %g,%g", x + dx, y + dy);
  return buf + rest;
}

struct MoveCase {
  const char* font;
  const char* glyph;
  const char* why;
};

// One point moved and saved: fontTools reads exactly that point moved, the
// glyph's bearing at its new left edge, and head and hhea as it computes
// them from all glyphs.
TEST(GlyphSaveFonts, OneMovedPointIsTheOnlyChange) {
  const MoveCase cases[] = {
      {"EBGaramond12-Regular.otf", "uni0434.alt", "CFF control points 6.6 units left of the curves"},
      {"FreeSerif.otf", "uni0798", "CFF control points 3 units left of the curves"},
      {"DejaVuSansCondensed.ttf", "J", "TrueType bearing -95 with xMin -96"},
      {"DejaVuSans.ttf", "A", "TrueType bearing equal to xMin"},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + c.glyph + ": " + c.why);
    const std::string source = quilltest::findFont(c.font);
    if (source.empty()) continue;
    Doc d(source);
    const uint32_t gid = gidOfName(d.path, c.glyph);
    // Of the font before the edit, the glyph's points and advance are read.
    auto before = readFont(d.path, {gid}, true);
    std::unique_ptr<QVYROutline> o(d.doc->glyphOutline(0, gid, 0, 0, 1, 1, 0));
    ASSERT_NE(o, nullptr);
    movePointZero(o.get(), 7, -5);
    captured([&] { EXPECT_TRUE(d.doc->setOutline(0, gid, o.get())); });
    d.save();
    auto after = readFont(d.path, {gid});
    const std::string key = "p " + std::to_string(gid);
    EXPECT_EQ(after[key], withFirstPointMoved(before[key], 7, -5));
    // Advance kept; the bearing at the glyph's left edge.
    std::istringstream was(before["hmtx " + std::to_string(gid)]), now(after["hmtx " + std::to_string(gid)]);
    int advanceWas = 0, advance = 0, lsb = 0;
    std::string xMinWord, xMin;
    was >> advanceWas;
    now >> advance >> lsb >> xMinWord >> xMin;
    EXPECT_EQ(advance, advanceWas);
    EXPECT_EQ(std::to_string(lsb), xMin);
    EXPECT_EQ(after["head"], after["head-glyphs"]);
    EXPECT_EQ(after["hhea"], after["hhea-glyphs"]);
    // FreeType draws the glyph from the saved file.
    std::unique_ptr<QImage> image(d.doc->glyphImage(0, gid, 48, 48, 1, 1, 0x4, nullptr, nullptr));
    EXPECT_NE(image, nullptr);
  }
}

// The points of one CFF glyph as fontTools draws them, each coordinate
// written in full (repr), one "x,y" a line.
const char* kExactPointsScript = R"PY(
f = TTFont(sys.argv[1])
for p in glyph_points(f, sys.argv[2]):
    print('%r,%r' % p)
)PY";

std::vector<std::string> exactPoints(const std::string& path, const char* glyph) {
  std::istringstream in(python((std::string(kPointsPrelude) + kExactPointsScript).c_str(), {path, glyph}));
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// An oblique CFF glyph whose points have fractions of a unit (16.16
// numbers, more digits than a float holds past 256 units), one point
// moved in the editor and saved, with and without autohinting on save:
// every other point reads back exactly as it was, and the moved one where
// it was put.
TEST(GlyphSaveFonts, FractionalCffPointsStayExactlyWhereTheyWere) {
  for (const int upm : {1000, 2048}) {
    for (const bool autohint : {false, true}) {
      SCOPED_TRACE("units per em " + std::to_string(upm) + (autohint ? ", autohinted on save" : ""));
      quilltest::TempDir dir;
      const std::string font = dir.file("fraction.otf");
      int code = -1;
      const std::string log = quilltest::runPythonFile(
          {quilltest::dataPath("document/cff_fraction_fixture.py"), font, std::to_string(upm)}, &code);
      ASSERT_EQ(code, 0) << log;
      Doc d(font);
      const uint32_t gid = gidOfName(d.path, "y");
      const std::vector<std::string> before = exactPoints(d.path, "y");
      ASSERT_GT(before.size(), 10u);
      std::unique_ptr<QVYROutline> o(d.doc->glyphOutline(0, gid, 0, 0, 1, 1, 0));
      ASSERT_NE(o, nullptr);
      movePointZero(o.get(), 7, -5);
      kxb_set_autohint_flag(o->buffer(), autohint ? 1 : 0);
      captured([&] { EXPECT_TRUE(d.doc->setOutline(0, gid, o.get())); });
      d.save();
      const std::vector<std::string> after = exactPoints(d.path, "y");
      ASSERT_EQ(after.size(), before.size());
      for (size_t i = 1; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "point " << i;
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      std::sscanf(before[0].c_str(), "%lf,%lf", &x0, &y0);
      std::sscanf(after[0].c_str(), "%lf,%lf", &x1, &y1);
      EXPECT_NEAR(x1, x0 + 7, 1e-3);
      EXPECT_NEAR(y1, y0 - 5, 1e-3);
    }
  }
}

// A 2048-unit "Aacute" (its components drawn into one glyph) copied into a
// 1000-unit font: the saved head box is the one fontTools computes.
TEST(GlyphSaveFonts, GlyphCopiedAcrossUnitsPerEmGivesFontToolsHead) {
  const std::string sourceFont = quilltest::findFont("DejaVuSans.ttf");
  const std::string targetFont = quilltest::findFont("NotoSans-Regular.ttf");
  if (sourceFont.empty() || targetFont.empty()) GTEST_SKIP() << "DejaVuSans.ttf or NotoSans-Regular.ttf missing";
  Doc source(sourceFont), target(targetFont);
  const uint32_t aacute = gidOfName(source.path, "Aacute");
  // The glyph copy's road: a copied row pasted behind the target's last row.
  source.doc->addOption("grxnocomposite");
  QVYRClipboard clip;
  QVYRffXNode from(source.font()), into(target.font());
  from.descend("glyf/List");
  into.descend("glyf/List");
  const uint32_t placed = uint32_t(into.rowCount());
  const QByteArray fromPath = from.node()->path(), intoPath = into.node()->path();
  captured([&] {
    from.copySelection(&clip, QVYRffSelection(fromPath.constData(), aacute, aacute));
    into.pasteSelection(&clip, QVYRffSelection(intoPath.constData(), placed, placed), 5, true);
  });
  ASSERT_EQ(uint32_t(into.rowCount()), placed + 1);
  target.save();
  auto saved = readFont(target.path, {placed});
  EXPECT_EQ(saved["head"], saved["head-glyphs"]);
  EXPECT_EQ(saved["hhea"], saved["hhea-glyphs"]);
  EXPECT_NE(saved["p " + std::to_string(placed)], "");
}

// Every composite's bearing and its box as stored and as fontTools computes
// it: "name lsb storedXMin glyphsXMin".
const char* kCompositesScript = R"PY(
f = TTFont(sys.argv[1])
glyf = f['glyf']
for name in f.getGlyphOrder():
    g = glyf[name]
    if not g.isComposite():
        continue
    stored = g.xMin
    print(name, f['hmtx'][name][1], stored, int_bounds(g, glyf)[0])
)PY";

// "C" and "E" moved 150 units left (their origin kept, as the editor moves
// whole glyphs): every composite whose bearing was its xMin keeps it so,
// with the box in its header what its components draw now.
TEST(GlyphSaveFonts, CompositesKeepTheirBearingAtTheirLeftEdge) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  std::map<std::string, std::vector<int>> before;
  {
    std::istringstream in(python((std::string(kPointsPrelude) + kCompositesScript).c_str(), {d.path}));
    std::string name;
    int lsb, stored, computed;
    while (in >> name >> lsb >> stored >> computed) before[name] = {lsb, stored, computed};
  }
  for (uint32_t code : {0x43u, 0x45u}) {
    const uint32_t gid = d.font()->glyphServices()->gidOfUnicode(code);
    std::unique_ptr<QVYROutline> o(d.doc->glyphOutline(0, gid, 0, 0, 1, 1, 0));
    ASSERT_NE(o, nullptr);
    o->saveOrigin();
    o->translate(-150, 0);
    o->restoreOrigin();
    captured([&] { EXPECT_TRUE(d.doc->setOutline(0, gid, o.get())); });
  }
  d.save();
  std::istringstream in(python((std::string(kPointsPrelude) + kCompositesScript).c_str(), {d.path}));
  std::string name;
  int lsb, stored, computed, moved = 0, checked = 0;
  while (in >> name >> lsb >> stored >> computed) {
    SCOPED_TRACE(name);
    const auto was = before.find(name);
    if (was == before.end()) continue;
    // A header box that was the box its components draw stays so.
    if (was->second[1] == was->second[2]) EXPECT_EQ(stored, computed);
    if (was->second[0] != was->second[1]) continue;
    ++checked;
    EXPECT_EQ(lsb, stored);
    if (stored != was->second[1]) ++moved;
  }
  EXPECT_GT(checked, 100);
  // Ccedilla, Egrave, Eacute, ... moved with their base glyphs.
  EXPECT_GE(moved, 10);
}

// Two fonts' glyph orders and glyphs as fontTools draws them, every glyph
// but the one named: "names same|differ", then "drawn N differ K" and the
// first differing glyphs.
const char* kSameGlyphsScript = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
order = a.getGlyphOrder()
print('names', 'same' if order == b.getGlyphOrder() else 'differ')
ga, gb = a.getGlyphSet(), b.getGlyphSet()
def drawn(gs, name):
    pen = RecordingPen()
    gs[name].draw(pen)
    return pen.value, gs[name].width
differ = [n for n in order if n != sys.argv[3] and n in gb and drawn(ga, n) != drawn(gb, n)]
print('drawn', len(order) - 1, 'differ', len(differ), differ[:5])
)PY";

// The Linux Libertine faces that give two glyphs one name ("acute.cap",
// "uni0350", "tcedilla.sc" twice) save after a glyph edit with their names
// as they came, and every other glyph draws as before in fontTools and
// FreeType.
TEST(GlyphSaveFonts, FontsWithARepeatedGlyphNameSaveWithIt) {
  FT_Library ft;
  ASSERT_EQ(FT_Init_FreeType(&ft), 0);
  for (const char* font : {"LinLibertine_M.otf", "LinLibertine_RI.otf", "LinLibertine_RBI.otf", "LinLibertine_RZI.otf"}) {
    SCOPED_TRACE(font);
    const std::string source = quilltest::requireFont(font);
    Doc d(source);
    const uint32_t gid = gidOfName(d.path, "a");
    std::unique_ptr<QVYROutline> o(d.doc->glyphOutline(0, gid, 0, 0, 1, 1, 0));
    ASSERT_NE(o, nullptr);
    movePointZero(o.get(), 7, -5);
    captured([&] { EXPECT_TRUE(d.doc->setOutline(0, gid, o.get())); });
    d.save();
    const std::string drawn = python(kSameGlyphsScript, {source, d.path, "a"});
    EXPECT_EQ(drawn.substr(0, drawn.find('\n')), "names same") << drawn;
    EXPECT_NE(drawn.find(" differ 0 "), std::string::npos) << drawn;
    FT_Face before = nullptr, after = nullptr;
    ASSERT_EQ(FT_New_Face(ft, source.c_str(), 0, &before), 0);
    ASSERT_EQ(FT_New_Face(ft, d.path.c_str(), 0, &after), 0);
    int differ = 0;
    for (unsigned g = 0; g < unsigned(before->num_glyphs); ++g)
      if (g != gid && freetypeOutline(before, g) != freetypeOutline(after, g) && ++differ <= 3)
        ADD_FAILURE() << "glyph " << g << " draws differently in FreeType";
    EXPECT_NE(freetypeOutline(before, gid), freetypeOutline(after, gid));
    FT_Done_Face(before);
    FT_Done_Face(after);
  }
  FT_Done_FreeType(ft);
}

// Two fonts' glyphs compared point for point, implied points left out:
// "glyphs N same S within W moved M" and the first moved glyphs. A CFF
// glyph's fractional coordinates come back whole (FreeType hands the glyph
// editor whole font units), within a unit.
const char* kSweepScript = R"PY(
def glyphs(path):
    f = TTFont(path)
    order = f.getGlyphOrder()
    return lambda gid: glyph_points(f, order[gid], implied=True)
a, b = glyphs(sys.argv[1]), glyphs(sys.argv[2])
same = within = 0
moved = []
gids = [int(g) for g in sys.argv[3].split(',')]
for gid in gids:
    p, q = a(gid), b(gid)
    if p == q:
        same += 1
    elif len(p) == len(q) and all(abs(x0 - x1) < 1 and abs(y0 - y1) < 1 for (x0, y0), (x1, y1) in zip(p, q)):
        within += 1
    else:
        moved.append(gid)
print('glyphs', len(gids), 'same', same, 'within', within, 'moved', len(moved), moved[:5])
)PY";

// Glyphs of the TrueType and CFF test fonts written back unchanged (a
// sample; every glyph of every font with QUILL_FULL_SWEEPS=1): no glyph
// moves, and FreeType draws each from the saved file.
TEST(GlyphSaveFonts, SweepRewritesGlyphsUnchanged) {
  std::vector<std::string> fonts;
  for (const std::string& f : quilltest::testFonts())
    if (f.size() > 4 && (f.compare(f.size() - 4, 4, ".ttf") == 0 || f.compare(f.size() - 4, 4, ".otf") == 0))
      fonts.push_back(f);
  fonts = quilltest::sweepSample(fonts, 4);
  ASSERT_FALSE(fonts.empty());
  for (const std::string& font : fonts) {
    SCOPED_TRACE(font);
    Doc d(font);
    if (!d.font() || !d.font()->glyphRepository()) continue;  // bitmap-only fonts
    std::vector<uint32_t> all(d.doc->numGlyphs(0));
    for (uint32_t g = 0; g < all.size(); ++g) all[g] = g;
    const std::vector<uint32_t> gids = quilltest::sweepSample(all, 60);
    std::string list;
    int stored = 0;
    captured([&] {
      for (uint32_t gid : gids) {
        list += (list.empty() ? "" : ",") + std::to_string(gid);
        std::unique_ptr<QVYROutline> o(d.doc->glyphOutline(0, gid, 0, 0, 1, 1, 0));
        if (o && d.doc->setOutline(0, gid, o.get())) ++stored;
      }
    });
    const std::string original = d.dir.file("original" + font.substr(font.rfind('.')));
    quilltest::writeFile(original, quilltest::readFile(font));
    d.save();
    const std::string counts = python((std::string(kPointsPrelude) + kSweepScript).c_str(), {original, d.path, list});
    std::printf("%s: %d stored, %s", font.c_str(), stored, counts.c_str());
    EXPECT_NE(counts.find(" moved 0 "), std::string::npos) << counts;
    int drawn = 0, empty = 0;
    for (uint32_t gid : gids) {
      std::unique_ptr<QImage> image(d.doc->glyphImage(0, gid, 32, 32, 1, 1, 0x4, nullptr, nullptr));
      ++(image ? drawn : empty);
    }
    std::printf("  FreeType drew %d, %d without image\n", drawn, empty);
    EXPECT_GT(drawn, 0);
  }
}

}  // namespace

}  // namespace glyphsave_fonts_test
