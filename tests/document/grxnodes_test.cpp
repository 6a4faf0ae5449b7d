// The glyph table node on real fonts and small fontTools fixtures: edited
// glyphs saved through 'glyf' and 'CFF ', glyph ranges removed, copied and
// pasted between fonts with the tables that follow them, failed writes that
// keep the edits, the 'loca' view, the node's edge cases and the CID mapping.
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "document/glyphservices.h"
#include "document/grxnodes.h"
#include "document/postnode.h"
#include "fontlib/cmap.h"
#include "fontlib/sfnt.h"
#include "grx/grx.h"
#include "grx/grxglyf.h"
#include "hinting/install.h"
#include "nodes/clipboard.h"
#include "nodes/selection.h"
#include "nodes/xnode.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/document/document_fixture.h"
#include "tests/document/fontdoc.h"

namespace grxnodes_test {

namespace {

using doctest::captured;
using doctest::python;

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// Edited 'glyf' glyphs are encoded by the TrueType encoder the program
// installs at start-up.
const bool kEncoder = (hinting_install(), true);

const char* kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr uint32_t kNo = QVYRffFont::noindex;

// A copy of a font in a private folder, opened as a document.
struct Doc : quilltest::FontDoc {
  explicit Doc(const std::string& font, const std::string& name = "font") : FontDoc(font, 3, name) {}
  QVYRffGRXNode* node() { return font()->glyphTableNode(); }
  int rows(const char* list) {
    auto* l = qobject_cast<QVYRffList*>(font()->findNode(list));
    if (!l) return -1;
    l->ensureLoaded();
    return l->count();
  }
  // The change report a glyph list makes after a range operation.
  void reportListChange() {
    const QByteArray list = node()->path() + (otfIsCFF(font()) ? "/GlyphInfo" : "/List");
    node()->notifyFormatChange(list.constData());
  }
};

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Ten glyphs with 'post' names g0..g9: glyph i a triangle of its own size
// (glyph 2 empty), advance 300 + i.
const char* kTenGlyphs = R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
names = ['.notdef'] + ['g%d' % i for i in range(1, 10)]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x41 + i: n for i, n in enumerate(names[1:])})
glyphs = {}
for i, n in enumerate(names):
    pen = TTGlyphPen(None)
    if i != 2:
        pen.moveTo((10 * i, 0)); pen.lineTo((10 * i, 100 + i)); pen.lineTo((200 + i, 100)); pen.closePath()
    glyphs[n] = pen.glyph()
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({n: (300 + i, 0 if i == 2 else 10 * i) for i, n in enumerate(names)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Ten', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
)PY";

std::string tenGlyphFont(quilltest::TempDir& dir) {
  const std::string path = dir.file("ten.ttf");
  python(kTenGlyphs, {path});
  return path;
}

// The glyph order, advances and outlines (as point lists) fontTools reads.
const char* kGlyphsScript = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
f = TTFont(sys.argv[1])
gs = f.getGlyphSet()
print(f['maxp'].numGlyphs, len(f['loca']) - 1 if 'loca' in f else -1)
for name in f.getGlyphOrder():
    pen = RecordingPen()
    gs[name].draw(pen)
    print(name, f['hmtx'][name][0], [(op, [tuple(round(v, 3) for v in p) for p in args]) for op, args in pen.value])
)PY";

// ---- 'glyf' and 'CFF ' saves ----------------------------------------------------------

// The glyph's outline as RecordingPen records, and the font's box and hhea
// extremes from the glyphs' bounds as fontTools computes them.
const char* kCffEditScript = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.boundsPen import BoundsPen
f = TTFont(sys.argv[1])
gs = f.getGlyphSet()
order = f.getGlyphOrder()
for gid in map(int, sys.argv[2].split(',')):
    pen = RecordingPen()
    gs[order[gid]].draw(pen)
    print(gid, pen.value)
box = None
aw, lsb, rsb, ext = 0, 1 << 30, 1 << 30, -(1 << 30)
for name in order:
    b = BoundsPen(gs)
    gs[name].draw(b)
    w = f['hmtx'][name][0]
    aw = max(aw, w)
    if b.bounds is None:
        continue
    x0, y0, x1, y1 = [int(__import__('math').floor(v)) if i < 2 else int(__import__('math').ceil(v)) for i, v in enumerate(b.bounds)]
    box = (x0, y0, x1, y1) if box is None else (min(box[0], x0), min(box[1], y0), max(box[2], x1), max(box[3], y1))
    l = f['hmtx'][name][1]
    lsb, rsb, ext = min(lsb, l), min(rsb, w - l - (x1 - x0)), max(ext, l + (x1 - x0))
h, hh = f['head'], f['hhea']
print('stored', (h.xMin, h.yMin, h.xMax, h.yMax), hh.advanceWidthMax, hh.minLeftSideBearing, hh.minRightSideBearing, hh.xMaxExtent)
print('glyphs', box, aw, lsb, rsb, ext)
)PY";

TEST(GrxNodeSaves, ALatinModernGlyphEditedThroughTheCffTable) {
  Doc d(quilltest::requireFont("lmroman10-regular.otf"));
  QVYRffOTF& doc = *d.doc;
  const uint32_t a = d.gidOf(0x41), b = d.gidOf(0x42), z = d.gidOf(0x7A);
  const std::string gids = std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(z);
  const std::string before = python(kCffEditScript, {d.path, gids});
  std::unique_ptr<QVYROutline> o(doc.glyphOutline(0, a, 0, 0, 1, 1, 0));
  ASSERT_NE(o, nullptr);
  // The apex goes far above the font's box.
  float top = -1e9f;
  for (int i = 0; i < o->pointCount(); ++i) top = std::max(top, o->yCoordinates()[i]);
  for (int i = 0; i < o->pointCount(); ++i)
    if (o->yCoordinates()[i] == top) o->yCoordinates()[i] = 1500;
  o->recalculate();
  std::string out = captured([&] {
    EXPECT_TRUE(doc.setOutline(0, a, o.get()));
    doc.commit();
  });
  ASSERT_NE(doc.status(), QVYRffNode::Status::Failed) << out;
  EXPECT_EQ(doc.glyphChanged(0, a, 0), kNo);
  const std::string after = python(kCffEditScript, {d.path, gids});
  std::istringstream was(before), now(after);
  std::string lineWas, lineNow;
  // A: the apex moved and nothing else; B and z as they were.
  std::getline(was, lineWas);
  std::getline(now, lineNow);
  EXPECT_NE(lineNow, lineWas);
  EXPECT_NE(lineNow.find(", 1500)"), std::string::npos) << lineNow;
  EXPECT_EQ(lineNow.find(", " + std::to_string(int(top)) + ")"), std::string::npos) << lineNow;
  for (int i = 0; i < 2; ++i) {
    std::getline(was, lineWas);
    std::getline(now, lineNow);
    EXPECT_EQ(lineNow, lineWas);
  }
  // head's box and hhea's extremes follow the glyphs.
  std::string stored, glyphs;
  std::getline(now, stored);
  std::getline(now, glyphs);
  EXPECT_EQ(stored.substr(7), glyphs.substr(7)) << after;
  EXPECT_NE(stored.find(", 1500)"), std::string::npos) << stored;
  // FreeType draws the new A.
  std::unique_ptr<QImage> image(doc.glyphImage(0, a, 48, 48, 1, 1, 0x4, nullptr, nullptr));
  EXPECT_NE(image, nullptr);
}

// Each glyph's bytes in 'glyf' by its loca slice (a composite's without its
// header), one hash a line.
const char* kGlyphBytesScript = R"PY(
import sys, hashlib
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
data = f.reader['glyf']
loca = f['loca']
for i in range(len(loca) - 1):
    glyph = data[loca[i]:loca[i + 1]]
    composite = len(glyph) >= 2 and glyph[0] & 0x80
    # A composite's box follows its components; its records stay.
    print(hashlib.md5(glyph[10:] if composite else glyph).hexdigest())
)PY";

TEST(GrxNodeSaves, ADejaVuGlyphEditedLeavesEveryOtherGlyphsBytes) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  const std::string before = python(kGlyphBytesScript, {d.path});
  const uint32_t a = d.gidOf(0x41);
  std::unique_ptr<QVYROutline> o(d.doc->glyphOutline(0, a, 0, 0, 1, 1, 0));
  ASSERT_NE(o, nullptr);
  float top = -1e9f;
  for (int i = 0; i < o->pointCount(); ++i) top = std::max(top, o->yCoordinates()[i]);
  for (int i = 0; i < o->pointCount(); ++i)
    if (o->yCoordinates()[i] == top) o->yCoordinates()[i] = 4000;
  o->recalculate();
  std::string out = captured([&] {
    EXPECT_TRUE(d.doc->setOutline(0, a, o.get()));
    d.doc->commit();
  });
  ASSERT_NE(d.doc->status(), QVYRffNode::Status::Failed) << out;
  std::istringstream was(before), now(python(kGlyphBytesScript, {d.path}));
  std::string x, y;
  int differing = 0;
  for (uint32_t gid = 0; std::getline(was, x) && std::getline(now, y); ++gid) {
    if (gid == a)
      EXPECT_NE(x, y);
    else if (x != y && differing++ < 5)
      ADD_FAILURE() << "glyph " << gid << " changed";
  }
  EXPECT_EQ(differing, 0);
}

TEST(GrxNodeSaves, AFailedTableWriteKeepsTheEditAndTheFile) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffOTF& doc = *d.doc;
  const uint32_t a = d.gidOf(0x41);
  const std::vector<uint8_t> bytes = quilltest::readFile(d.path);
  std::unique_ptr<QVYROutline> o(doc.glyphOutline(0, a, 0, 0, 1, 1, 0));
  ASSERT_NE(o, nullptr);
  const float x0 = o->xCoordinates()[0];
  // A point that no 'glyf' coordinate can hold makes the table write fail.
  o->xCoordinates()[0] = 70000;
  o->recalculate();
  std::string out = captured([&] {
    EXPECT_TRUE(doc.setOutline(0, a, o.get()));
    doc.commit();
  });
  EXPECT_EQ(doc.status(), QVYRffNode::Status::Failed);
  EXPECT_NE(out.find("[ERROR] Intern to extern conversion of 'glyf' and 'loca' tables failed with error code"),
            std::string::npos)
      << out;
  EXPECT_EQ(quilltest::readFile(d.path), bytes);
  EXPECT_EQ(doc.glyphChanged(0, a, 0), a);
  // Mended, the next save writes it.
  o->xCoordinates()[0] = x0 + 40;
  o->recalculate();
  out = captured([&] {
    EXPECT_TRUE(doc.setOutline(0, a, o.get()));
    doc.commit();
  });
  EXPECT_NE(doc.status(), QVYRffNode::Status::Failed) << out;
  EXPECT_NE(quilltest::readFile(d.path), bytes);
  EXPECT_EQ(doc.glyphChanged(0, a, 0), kNo);
}

// ---- glyph ranges -------------------------------------------------------------------------

TEST(GrxNodeRanges, RemovingGlyphsKeepsMaxpMetricsLocaAndNamesInStep) {
  quilltest::TempDir dir;
  Doc d(tenGlyphFont(dir));
  ASSERT_NE(d.node(), nullptr);
  ASSERT_NE(d.node()->loadRepository(), nullptr);
  EXPECT_EQ(d.rows("loca/List"), 10);
  std::string out = captured([&] {
    ASSERT_TRUE(d.node()->removeGlyphs(3, 5));
    d.reportListChange();
  });
  EXPECT_EQ(occurrences(out, "[WARNING] Glyph indices in 'cmap', in the layout tables and in 'kern'"), 1u) << out;
  EXPECT_EQ(d.font()->valueInt("maxp/Struct/numGlyphs"), 7);
  EXPECT_EQ(d.rows("hmtx/List"), 7);
  EXPECT_EQ(d.rows("loca/List"), 7);
  EXPECT_EQ(d.rows("post/List"), 7);
  QVYRffXNode post(d.font());
  post.descend("post/List");
  EXPECT_EQ(post.valueText(3, "names"), QStringLiteral("g6"));
  QVYRffXNode hmtx(d.font());
  hmtx.descend("hmtx/List");
  EXPECT_EQ(hmtx.valueInt(3, "advanceWidth"), 306);
  // A moved table glyph is not the table's glyph at its new index.
  EXPECT_EQ(d.doc->glyphImage(0, 3, 32, 32, 1, 1, 0x4, nullptr, nullptr), nullptr);

  // Past the end: only what is there goes; beyond it nothing, successfully.
  out = captured([&] {
    EXPECT_TRUE(d.node()->removeGlyphs(12, 15));
    d.reportListChange();
  });
  EXPECT_EQ(out.find("[WARNING]"), std::string::npos) << out;
  EXPECT_EQ(d.rows("loca/List"), 7);
  out = captured([&] {
    EXPECT_TRUE(d.node()->removeGlyphs(5, 20));
    d.reportListChange();
    d.doc->commit();
  });
  ASSERT_NE(d.doc->status(), QVYRffNode::Status::Failed) << out;
  EXPECT_EQ(d.rows("post/List"), 5);

  // fontTools reads the five glyphs left with their names, advances and
  // outlines; FreeType opens the font.
  std::istringstream in(python(kGlyphsScript, {d.path}));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "5 5");
  const char* names[] = {".notdef", "g1", "g2", "g6", "g7"};
  const int advances[] = {300, 301, 302, 306, 307};
  for (int i = 0; i < 5; ++i) {
    std::getline(in, line);
    EXPECT_EQ(line.rfind(std::string(names[i]) + " " + std::to_string(advances[i]) + " ", 0), 0u) << line;
  }
  d.open();
  std::unique_ptr<QImage> image(d.doc->glyphImage(0, 3, 32, 32, 1, 1, 0x4, nullptr, nullptr));
  EXPECT_NE(image, nullptr);
}

TEST(GrxNodeRanges, ClipboardEntriesOfACopyAndTheirRefusals) {
  quilltest::TempDir dir;
  Doc d(tenGlyphFont(dir));
  QVYRClipboard clip;
  ASSERT_TRUE(d.node()->copyGlyphs(&clip, 4, 6));
  ASSERT_EQ(clip.count(), 5);
  const std::string name = d.node()->path().toStdString() + "/List";
  int sizes[5];
  for (unsigned i = 0; i < 5; ++i) {
    EXPECT_EQ(std::string(clip.name(i)), name);
    uint8_t* bytes = nullptr;
    clip.data(&bytes, &sizes[i], i);
  }
  EXPECT_EQ(sizes[0], 192);
  EXPECT_EQ(sizes[1], 16);
  EXPECT_GT(sizes[2], 0);
  EXPECT_EQ(sizes[3], 2);
  EXPECT_EQ(sizes[4], 3 + 6);  // "g4" "g5" "g6", each with its length byte
  EXPECT_FALSE(d.node()->copyGlyphs(&clip, 6, 4));
  EXPECT_FALSE(d.node()->copyGlyphs(&clip, 8, 10));

  // A clipboard named as a CFF copy but with five entries is refused.
  QVYRClipboard wrong;
  for (unsigned i = 0; i < 5; ++i) wrong.setEntry("x", 1, "/OTF/CFF /GlyphInfo", i);
  EXPECT_FALSE(d.node()->pasteGlyphs(&wrong, QVYRffSelection()));
  EXPECT_EQ(grxGlyphCount(d.node()->repository()), 10);

  // Pasting at 2 puts the copies there, names and all.
  std::string out = captured([&] {
    QVYRffSelection at(d.node()->path().constData(), 2, 2);
    EXPECT_TRUE(d.node()->pasteGlyphs(&clip, at));
    d.reportListChange();
  });
  EXPECT_EQ(d.rows("loca/List"), 13);
  QVYRffXNode post(d.font());
  post.descend("post/List");
  EXPECT_EQ(post.valueText(2, "names"), QStringLiteral("g4"));
  EXPECT_EQ(post.valueText(5, "names"), QStringLiteral("g2"));
  // Without rows the glyphs go to the end.
  captured([&] {
    EXPECT_TRUE(d.node()->pasteGlyphs(&clip, QVYRffSelection()));
    d.reportListChange();
  });
  EXPECT_EQ(d.font()->valueInt("maxp/Struct/numGlyphs"), 16);
  EXPECT_EQ(post.valueText(15, "names"), QStringLiteral("g6"));
}

TEST(GrxNodeRanges, PastesPastTheGlyphLimitAreRefused) {
  if (!QFile::exists(kCjk)) GTEST_SKIP() << kCjk;
  Doc d(kCjk);
  QVYRClipboard clip;
  ASSERT_TRUE(d.node()->copyGlyphs(&clip, 1, 1));
  std::string out = captured([&] { EXPECT_FALSE(d.node()->pasteGlyphs(&clip, QVYRffSelection())); });
  EXPECT_EQ(occurrences(out, "[ERROR]"), 1u) << out;
  EXPECT_EQ(grxGlyphCount(d.node()->repository()), 65535);
}

// Outlines of glyphs compared after scaling: every sample of each pasted
// glyph (one every two units along lines and curves) lies within the bound of the
// source's samples, and the other way round. Prints each pair of names and
// the larger of the two distances (100 when one is beyond reach).
const char* kPastedScript = R"PY(
import sys, math
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
class Sampler(BasePen):
    def __init__(self, gs, scale):
        super().__init__(gs); self.pts = []; self.s = scale
    def add(self, f, length):
        n = max(2, int(length * self.s / 2) + 1)
        for i in range(n + 1):
            p = f(i / n); self.pts.append((p[0] * self.s, p[1] * self.s))
    def _moveTo(self, p): self.last = self.start = p
    def _lineTo(self, p):
        a = self.last
        self.add(lambda t: (a[0] + (p[0] - a[0]) * t, a[1] + (p[1] - a[1]) * t), math.dist(a, p))
        self.last = p
    def _closePath(self):
        if self.last != self.start: self._lineTo(self.start)
    _endPath = _closePath
    def _curveToOne(self, p1, p2, p3):
        a = self.last
        self.add(lambda t: tuple((1 - t)**3 * a[k] + 3 * (1 - t)**2 * t * p1[k] + 3 * (1 - t) * t * t * p2[k] + t**3 * p3[k] for k in (0, 1)),
                 math.dist(a, p1) + math.dist(p1, p2) + math.dist(p2, p3))
        self.last = p3
    def _qCurveToOne(self, p1, p2):
        a = self.last
        self.add(lambda t: tuple((1 - t)**2 * a[k] + 2 * (1 - t) * t * p1[k] + t * t * p2[k] for k in (0, 1)),
                 math.dist(a, p1) + math.dist(p1, p2))
        self.last = p2
def samples(font, name, scale):
    gs = font.getGlyphSet(); s = Sampler(gs, scale); gs[name].draw(s); return s.pts
def far(a, b, reach=20):
    cells = {}
    for q in b: cells.setdefault((int(q[0] // 4), int(q[1] // 4)), []).append(q)
    worst = 0
    for p in a:
        cx, cy = int(p[0] // 4), int(p[1] // 4); best = 100
        for i in range(cx - reach // 4 - 1, cx + reach // 4 + 2):
            for j in range(cy - reach // 4 - 1, cy + reach // 4 + 2):
                for q in cells.get((i, j), ()): best = min(best, math.dist(p, q))
        worst = max(worst, best)
    return worst
src, dst = TTFont(sys.argv[1]), TTFont(sys.argv[2])
scale = dst['head'].unitsPerEm / src['head'].unitsPerEm
so, do = src.getGlyphOrder(), dst.getGlyphOrder()
first, count, at = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
for k in range(count):
    a = samples(src, so[first + k], scale)
    b = samples(dst, do[at + k], 1)
    print(so[first + k], do[at + k], len(a) > 0, round(max(far(a, b), far(b, a)) if a else 0, 2))
)PY";

// Copies glyphs first..first+count-1 of one font into another at its end,
// saves it and checks the pasted names and outlines in fontTools.
void pasteAcross(const std::string& from, const std::string& to, uint32_t first, uint32_t count, double bound) {
  Doc source(from, "source"), target(to, "target");
  QVYRClipboard clip;
  // Composites keep their component records unless the copy asks for
  // outlines, as the glyph copy does for a CFF target.
  source.doc->addOption("grxnocomposite");
  ASSERT_TRUE(source.node()->copyGlyphs(&clip, first, first + count - 1));
  const uint32_t at = uint32_t(grxGlyphCount(target.node()->loadRepository()));
  std::string out = captured([&] {
    ASSERT_TRUE(target.node()->pasteGlyphs(&clip, QVYRffSelection()));
    target.reportListChange();
    target.doc->commit();
  });
  ASSERT_NE(target.doc->status(), QVYRffNode::Status::Failed) << out;
  if (getenv("KEEP_PASTED")) quilltest::writeFile(getenv("KEEP_PASTED"), quilltest::readFile(target.path));
  std::istringstream in(python(kPastedScript, {from, target.path, std::to_string(first), std::to_string(count),
                                               std::to_string(at)}));
  std::string srcName, dstName, drawn;
  double distance = 0;
  for (uint32_t k = 0; k < count; ++k) {
    ASSERT_TRUE(in >> srcName >> dstName >> drawn >> distance);
    EXPECT_EQ(dstName, srcName);
    EXPECT_EQ(drawn, "True");
    EXPECT_LE(distance, bound) << srcName;
  }
}

TEST(GrxNodeRanges, LatinModernGlyphsPastedIntoDejaVuSansAndBack) {
  const std::string lm = quilltest::requireFont("lmroman10-regular.otf");
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  // Cubics become quadratics within twice the conversion's tolerance (25
  // units of an em of 15,000) after scaling to 2048 units, plus rounding and
  // the sampling step.
  pasteAcross(lm, dejavu, 122, 3, 2 * 25 * 2048.0 / 15000 + 2);  // f_f f_f_i f_f_l
  // Quadratics are cubics exactly; the scaling to 1000 units and the left
  // side bearing's rounding move them by less than a unit, the sampling
  // step adds one.
  pasteAcross(dejavu, lm, 1000, 3, 2);  // uni0453 to uni0455, composites
}

// ---- the 'loca' view -------------------------------------------------------------------------

TEST(GrxNodeLoca, RowsShowSourceOffsetsAndAnEditedGlyphsNewLength) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  // Before the glyph table is parsed the view has nothing to show.
  d.font()->ensureLoaded();
  auto* loca = d.font()->child<QVYRffGRXLocaNode>("loca");
  ASSERT_NE(loca, nullptr);
  loca->ensureLoaded();
  EXPECT_EQ(loca->child("List"), nullptr);
  ASSERT_NE(d.node()->loadRepository(), nullptr);
  EXPECT_EQ(d.rows("loca/List"), 6253);

  const std::string offsets = python(R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
l = f['loca']
print(' '.join('%d:%d' % (l[i], l[i + 1] - l[i]) for i in map(int, sys.argv[2].split(','))))
)PY",
                                     {d.path, "0,1,36,1000,6252"});
  std::string ours;
  QVYRffXNode ref(d.font());
  ref.descend("loca/List");
  for (int i : {0, 1, 36, 1000, 6252})
    ours += (ours.empty() ? "" : " ") + std::to_string(ref.valueInt(i, "Offset")) + ":" +
            std::to_string(ref.valueInt(i, "Length"));
  EXPECT_EQ(ours + "\n", offsets);
  auto* list = qobject_cast<QVYRffList*>(d.font()->findNode("loca/List"));
  ASSERT_TRUE(list->selectRow(36));
  EXPECT_TRUE(list->child("Offset")->isReadOnly());

  // An edited glyph: offset 0 and the length of its new data.
  const uint32_t a = d.gidOf(0x41);
  const std::vector<float> x = {0, 700, 700, 0, 0}, y = {0, 0, 700, 700, 0};
  const std::vector<int16_t> l = {KXB_START, KXB_ANCHOR, KXB_ANCHOR, KXB_ANCHOR, KXB_ANCHOR};
  QVYRQSplineOutline square(5, x.data(), y.data(), l.data(), 800, 0, 0, 0, 2048);
  captured([&] { ASSERT_TRUE(d.doc->setOutline(0, a, &square)); });
  // 10 header bytes, 2 end point bytes, 2 instruction length bytes, 4
  // flags and the coordinates of the four corners.
  uint32_t offset = 1, length = 0;
  ASSERT_EQ(grxIndexGlyfLength(d.node()->repository(), int32_t(a), &offset, &length), 0);
  EXPECT_EQ(ref.valueInt(int(a), "Offset"), 0);
  EXPECT_EQ(ref.valueInt(int(a), "Length"), int(length));
  EXPECT_EQ(offset, 0u);
  EXPECT_GT(length, 10u);
}

// ---- edge cases -------------------------------------------------------------------------------

TEST(GrxNodeEdges, GlyfWithoutLocaAndAllGlyphsEmpty) {
  quilltest::TempDir dir;
  {
    Doc d(tenGlyphFont(dir));
    d.font()->removeTable(SFNT_TAG('l', 'o', 'c', 'a'));
    std::string out = captured([&] { EXPECT_EQ(d.node()->loadRepository(), nullptr); });
    EXPECT_EQ(d.node()->status(), QVYRffNode::Status::Failed);
    EXPECT_EQ(out.find("Extern to intern conversion of 'glyf'"), std::string::npos) << out;
    EXPECT_NE(out.find("[ERROR] External 'glyf' table data access failed with error code"), std::string::npos)
        << out;
    EXPECT_EQ(d.node()->childCount(), 0);
  }
  // Every glyph emptied: a 'glyf' table of no bytes is saved with its 'loca'.
  Doc d(tenGlyphFont(dir));
  GRX* r = d.node()->loadRepository();
  for (uint32_t i = 0; i < 10; ++i) {
    const float none = 0;
    const int16_t label = KXB_START;
    QVYRQSplineOutline empty(0, &none, &none, &label, 300, 0, 0, 0, 1000);
    captured([&] { d.doc->setOutline(0, i, &empty); });
  }
  EXPECT_EQ(grxIndexChanged(r, -1, 1), 0);
  std::string out = captured([&] { d.doc->commit(); });
  ASSERT_NE(d.doc->status(), QVYRffNode::Status::Failed) << out;
  EXPECT_EQ(python(R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print(f.reader.tables['glyf'].length, list(f['loca']), f['maxp'].numGlyphs)
)PY",
                   {d.path}),
            "0 [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0] 10\n");
}

TEST(GrxNodeEdges, PointsBeyondTheCapacityStillTellTheAutohintFlag) {
  Doc d(quilltest::requireFont("DejaVuSans.ttf"));
  const int big = 30001;
  std::vector<float> x(big), y(big);
  std::vector<int16_t> l(big, KXB_ANCHOR);
  for (int i = 0; i < big; ++i) x[size_t(i)] = float(i % 1000), y[size_t(i)] = float(i / 1000);
  l[0] = KXB_START;
  QVYRQSplineOutline outline(big, x.data(), y.data(), l.data(), 1000, 0, 0, 0, 2048);
  kxb_set_autohint_flag(outline.buffer(), 1);
  const uint32_t gid = d.gidOf(0x41);
  captured([&] { ASSERT_TRUE(d.doc->setOutline(0, gid, &outline)); });
  std::vector<float> px(30000), py(30000);
  std::vector<int16_t> pl(30000);
  int16_t count = 7;
  int32_t flag = 0;
  EXPECT_FALSE(d.node()->glyphPoints(gid, 30000, &count, px.data(), py.data(), pl.data(), &flag));
  EXPECT_EQ(count, 0);
  EXPECT_NE(flag, 0);
  // An unchanged glyph fits and has no flag.
  EXPECT_TRUE(d.node()->glyphPoints(d.gidOf(0x42), 30000, &count, px.data(), py.data(), pl.data(), &flag));
  EXPECT_GT(count, 0);
  EXPECT_EQ(flag, 0);
  // Storing the same edit again, or reverting an unchanged glyph, reports
  // no change.
  std::string out = captured([&] {
    EXPECT_TRUE(d.node()->setOutline(gid, &outline));
    EXPECT_TRUE(d.node()->revertGlyph(d.gidOf(0x42)));
  });
  EXPECT_EQ(out.find("Format has been changed"), std::string::npos) << out;
  // A stored outline is reported at the glyph's row, which leaves the glyph
  // count alone.
  outline.xCoordinates()[1] += 1;
  out = captured([&] { EXPECT_TRUE(d.node()->setOutline(gid, &outline)); });
  EXPECT_NE(out.find("Format has been changed at \"/OTF/glyf/List#" + std::to_string(gid) + "\""),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("maxp"), std::string::npos) << out;
}

// fontTools' CIDs of each face: glyph i named "cid<n>" has CID n.
const char* kCidScript = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
cff = f['CFF '].cff
top = cff.topDictIndex[0]
names = top.charset
print(len(names), sum(int(n[3:]) * (i + 1) for i, n in enumerate(names) if n.startswith('cid')) % 1000000007)
)PY";

TEST(GrxNodeCids, CidMappingOfEveryCjkFaceIsFontToolsCharset) {
  if (!QFile::exists(kCjk)) GTEST_SKIP() << kCjk;
  Doc d(kCjk);
  const uint32_t faces = uint32_t(d.doc->ttcFontCount());
  ASSERT_EQ(faces, 10u);
  for (uint32_t face = 0; face < faces; ++face) {
    if (!quilltest::fullSweeps() && face != 0 && face != 5) continue;
    SCOPED_TRACE(face);
    QVYRffGRXNode* node = d.doc->fontNode(face)->glyphTableNode();
    ASSERT_NE(node, nullptr);
    int count = 0, codeWidth = 0, gidWidth = 0;
    CmapMapping* records = nullptr;
    ASSERT_TRUE(node->cidMapping(&count, &records, &codeWidth, &gidWidth));
    std::unique_ptr<CmapMapping[]> owned(records);
    long long sum = 0;
    for (int i = 0; i < count; ++i) sum = (sum + (long long)(records[i].code) * (records[i].gid + 1)) % 1000000007;
    EXPECT_EQ(std::to_string(count) + " " + std::to_string(sum) + "\n",
              python(kCidScript, {kCjk, std::to_string(face)}));
  }
  Doc lm(quilltest::requireFont("lmroman10-regular.otf"));
  int count = -1, codeWidth = 0, gidWidth = 0;
  CmapMapping* records = nullptr;
  EXPECT_FALSE(lm.node()->cidMapping(&count, &records, &codeWidth, &gidWidth));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(std::make_pair(codeWidth, gidWidth), std::make_pair(2, 2));
}

}  // namespace

}  // namespace grxnodes_test
