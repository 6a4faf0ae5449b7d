// The glyph copy between fonts on real fonts: a composite with its
// components into another TrueType font, a glyph into a CFF font, a code
// above the BMP, and every refusal leaving the target as it was; read back
// by fontTools and rendered by FreeType.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <QString>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/mainnode.h"
#include "document/otf.h"
#include "fontlib/basics.h"
#include "hinting/install.h"
#include "nodes/xnode.h"
#include "tests/support/testsupport.h"
#include "viewers/glyfcopy.h"

namespace {

// As a target index this asks for an append: tests that pass it see the glyph count grow. As a
// source index it has no special meaning and is refused as the number 4294967295.
constexpr uint32_t noindex = 0xFFFFFFFFu;

// Glyphs whose outlines are re-encoded (a composite resolved for a CFF
// target, a cubic made quadratic) go through the instruction encoder, which
// the program installs at start.
const auto* const kHinting = [] {
  // Runs while the namespace-scope constant is initialised, so the encoder is in place before a
  // test body calls copyGlyph.
  hinting_install();
  return &hinting_kernel();
}();

// A font file opened as a document from a copy in a private folder.
struct Open {
  // Declared before doc on purpose: members are destroyed in reverse order, so the document goes
  // away while its folder object still exists.
  quilltest::TempDir dir;
  std::string path;
  std::unique_ptr<QVYRffOTF> doc;
  // Opening with access 1 makes copyGlyph refuse the document as a target, while the default 3
  // lets it be written, so sources can be opened with 1. The file name is what follows the last
  // slash; with no slash, find_last_of gives npos, npos + 1 wraps to 0 and the whole string is
  // kept.
  explicit Open(const std::string& font, int access = 3) {
    path = dir.file(font.substr(font.find_last_of('/') + 1));
    quilltest::writeFile(path, quilltest::readFile(font));
    // Output of the constructor is captured and dropped. GoogleTest allows one stdout capture at a
    // time, so each capture here has to be ended before another helper starts its own.
    testing::internal::CaptureStdout();
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), access);
    testing::internal::GetCapturedStdout();
  }
  // The node is built from the raw pointer while doc keeps ownership, so it must not be used after
  // this Open is gone.
  QVYRffXNode ref() { return QVYRffXNode(doc.get()); }
  QVYRffOTFMainNode* font(uint32_t i = 0) { return doc->fontNode(i); }
  // Counts rows in the open document, not in a saved file, so it shows appends and roll-backs at
  // once. A font whose glyf/List is not a list is counted by its CFF glyph rows instead.
  int glyphs(uint32_t i = 0) {
    QVYRffXNode main = otfMainNodeRef(ref(), i);
    QVYRffXNode list = main.child("glyf/List");
    if (!list.isList()) list = main.child("CFF /GlyphInfo");
    return list.rowCount();
  }
  // Returns the path of the written file, or an empty string when the document reports any status
  // but Ok; callers assert on that before handing the path to fontTools.
  std::string save(const char* name) {
    const std::string out = dir.file(name);
    testing::internal::CaptureStdout();
    const QVYRffNode::Status status = doc->setFilePath(QString::fromStdString(out));
    testing::internal::GetCapturedStdout();
    return status == QVYRffNode::Status::Ok ? out : std::string();
  }
};

// copyGlyph with its standard output captured into *out.
QString copy(Open& source, uint32_t sourceFont, Open& target, uint32_t targetFont, uint32_t gid, uint32_t targetGid,
             uint32_t code, bool instructions, std::string* out = nullptr) {
  // An empty result from copyGlyph means success and any other text is the reason for failure. The
  // capture is closed before returning, so a caller can start the next one straight away.
  testing::internal::CaptureStdout();
  const QString result =
      copyGlyph(source.ref(), sourceFont, target.ref(), targetFont, gid, targetGid, code, instructions, true);
  const std::string text = testing::internal::GetCapturedStdout();
  if (out) *out = text;
  return result;
}

// Asks fontTools for the index, so the expected GID does not come from the code under test.
// fontNumber=0 picks the first font of a collection. stoul stops at the newline that print adds
// and throws if the script printed no number.
uint32_t gidOf(const std::string& font, const char* name) {
  return uint32_t(
      std::stoul(quilltest::runPython("import sys\nfrom fontTools.ttLib import TTFont\nprint(TTFont(sys.argv[1], "
                                      "fontNumber=0).getGlyphID(sys.argv[2]))",
                                      {font, name})));
}

// An unhinted 64-pixel rendering: offsets, size and pixels.
std::string rendering(const std::string& font, unsigned gid) {
  // Both handles start as null so that the cleanup below can tell what was created, whichever step
  // of the chain fails. On failure the result stays "ERROR", which means two failed renderings
  // compare equal; a caller must also check for that word.
  FT_Library ft = nullptr;
  FT_Face face = nullptr;
  std::string s = "ERROR";
  if (FT_Init_FreeType(&ft) == 0 && FT_New_Face(ft, font.c_str(), 0, &face) == 0 &&
      FT_Set_Pixel_Sizes(face, 0, 64) == 0 && FT_Load_Glyph(face, gid, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0) {
    const FT_Bitmap& b = face->glyph->bitmap;
    s = std::to_string(face->glyph->bitmap_left) + "," + std::to_string(face->glyph->bitmap_top) + " " +
        std::to_string(b.width) + "x" + std::to_string(b.rows) + " ";
    // Rows lie pitch bytes apart and may be padded, so each is copied by its width alone;
    // otherwise padding could make equal images differ. The default render mode stores one grey
    // byte per pixel. A glyph without pixels leaves just the offsets and a zero size.
    for (unsigned y = 0; y < b.rows; ++y) s.append(reinterpret_cast<const char*>(b.buffer + y * b.pitch), b.width);
  }
  // The face belongs to the library, so it is released first.
  if (face) FT_Done_Face(face);
  if (ft) FT_Done_FreeType(ft);
  return s;
}

// fontTools on a copy: glyph names from first, the components of a glyph,
// every cmap subtable (code's GID, mapping count change against the
// original, format) and whether head, hhea and maxp equal its own
// recalculation.
constexpr const char* kReadBack = R"PY(
import sys
from fontTools.ttLib import TTFont
orig, f = TTFont(sys.argv[1]), TTFont(sys.argv[2])
first, code, composite = int(sys.argv[3]), int(sys.argv[4], 16), int(sys.argv[5])
order = f.getGlyphOrder()
print(len(order), ' '.join(order[first:]))
g = f['glyf'][order[composite]]
print(' '.join(c.glyphName for c in g.components) if g.isComposite() else 'simple')
for t in f['cmap'].tables:
    o = orig['cmap'].getcmap(t.platformID, t.platEncID)
    base = len(o.cmap) if o is not None else -1
    if t.platformID == 1:
        print('%d/%d %s' % (t.platformID, t.platEncID, 'same' if o is not None and t.cmap == o.cmap else 'changed'))
    else:
        print('%d/%d f%d %s %d' % (t.platformID, t.platEncID, t.format, t.cmap.get(code, '-'), len(t.cmap) - base))
fields = {'head': ('xMin', 'yMin', 'xMax', 'yMax'),
          'hhea': ('advanceWidthMax', 'minLeftSideBearing', 'minRightSideBearing', 'xMaxExtent'),
          'maxp': ('maxPoints', 'maxContours', 'maxCompositePoints', 'maxCompositeContours',
                   'maxComponentElements', 'maxComponentDepth')}
saved = {(t, k): getattr(f[t], k) for t in fields for k in fields[t]}
f['maxp'].recalc(f)
f['hhea'].recalc(f)
print(' '.join('%s.%s=%d/%d' % (t, k, saved[(t, k)], getattr(f[t], k))
               for t in fields for k in fields[t] if saved[(t, k)] != getattr(f[t], k)) or 'recalculation equal')
)PY";

// Which 'cmap' records share a subtable: per record its platform, encoding
// and the rank of its offset among the table's distinct offsets.
constexpr const char* kCmapSharing = R"PY(
import sys, struct
from fontTools.ttLib import TTFont
d = TTFont(sys.argv[1]).reader['cmap']
n = struct.unpack('>H', d[2:4])[0]
recs = [struct.unpack('>HHL', d[4 + 8 * i:12 + 8 * i]) for i in range(n)]
offsets = sorted(set(r[2] for r in recs))
print(' '.join('%d/%d@%d' % (p, e, offsets.index(o)) for p, e, o in recs))
)PY";

}  // namespace

// Aacute brings two components, so three glyphs are appended: the components as 2620 and 2621,
// then the composite as 2622. The composite goes last because it refers to the other two by index.
TEST(GlyfCopy, CompositeWithItsComponentsIntoAnotherTrueTypeFont) {
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  const std::string liberation = quilltest::requireFont("LiberationSans-Regular.ttf");
  Open source(dejavu, 1), target(liberation);
  const uint32_t aacute = gidOf(dejavu, "Aacute");
  // The GIDs and names expected further down are counted from this number, so a different build of
  // the font stops the test here instead of failing in many places.
  ASSERT_EQ(target.glyphs(), 2620);
  std::string out;
  EXPECT_EQ(copy(source, 0, target, 0, aacute, noindex, 0xC1, false, &out), QString());
  EXPECT_NE(out.find(" name                    |      value       |        GID\n"), std::string::npos) << out;
  EXPECT_EQ(target.glyphs(), 2623);
  const std::string saved = target.save("copied.ttf");
  ASSERT_FALSE(saved.empty());
  // The arguments are the original font, the saved font, the first new GID, the code in
  // hexadecimal without a prefix, and the GID of the composite. The lines are then read in the
  // order the script prints them: names, components, one per cmap subtable, summary.
  std::istringstream in(quilltest::runPython(kReadBack, {liberation, saved, "2620", "c1", "2622"}));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "2623 GID2620 GID2621 GID2622");
  std::getline(in, line);
  EXPECT_EQ(line, "GID2620 GID2621");
  // U+00C1 re-mapped in the Unicode subtables, counts unchanged; the
  // Macintosh subtable untouched.
  std::getline(in, line);
  // The fields are platform/encoding, format, the glyph now mapped to the code, and the change in
  // the number of mappings. The change is 0 because the font already mapped U+00C1, so an entry
  // was redirected and none was added.
  EXPECT_EQ(line, "0/3 f4 GID2622 0");
  std::getline(in, line);
  EXPECT_EQ(line, "1/0 same");
  std::getline(in, line);
  EXPECT_EQ(line, "3/1 f4 GID2622 0");
  // The summary is the last line printed, so the loop runs to the end. With nothing left to read,
  // last stays empty and the comparison fails.
  std::string last;
  while (std::getline(in, line)) last = line;
  EXPECT_EQ(last, "recalculation equal");
  // The Unicode subtables the original shares stay one subtable.
  const std::string sharing = quilltest::runPython(kCmapSharing, {liberation});
  // Records 0/3 and 3/1 both have rank 0, so they point to one subtable, and 1/0 has its own.
  // Ranks are compared and not offsets, because the offsets themselves may move when the table is
  // rewritten.
  EXPECT_EQ(sharing, "0/3@0 1/0@1 3/1@0\n");
  EXPECT_EQ(quilltest::runPython(kCmapSharing, {saved}), sharing);
  // The composite draws what the source's does.
  EXPECT_EQ(rendering(saved, 2622), rendering(dejavu, aacute));
  // Rules out that the line above held merely because both renderings failed.
  EXPECT_NE(rendering(saved, 2622), "ERROR");
}

// Format 4 subtables hold 16-bit codes, so 0x1F600 cannot go into the existing Unicode subtable
// and needs a 3/10 subtable of its own.
TEST(GlyfCopy, CodeAboveTheBmpMakesAFormat12Subtable) {
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  const std::string liberation = quilltest::requireFont("LiberationSans-Regular.ttf");
  Open source(dejavu, 1), target(liberation);
  std::string out;
  EXPECT_EQ(copy(source, 0, target, 0, gidOf(dejavu, "B"), noindex, 0x1F600, false, &out), QString());
  EXPECT_NE(out.find("[NOTE] 'cmap' subtable platformID=3 encodingID=10 format=12 created for unicode "
                     "0x0001f600 > 0xffff.\n"),
            std::string::npos)
      << out;
  const std::string saved = target.save("smiley.ttf");
  ASSERT_FALSE(saved.empty());
  const std::string check = quilltest::runPython(R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
t12 = f['cmap'].getcmap(3, 10)
t4 = f['cmap'].getcmap(3, 1)
print(t12.format, t12.cmap.get(0x1F600), all(t12.cmap.get(c) == g for c, g in t4.cmap.items()),
      len(t12.cmap) - len(t4.cmap), any(0x1F600 in t.cmap for t in f['cmap'].tables if t.format == 4))
)PY",
                                                 {saved});
  // In order: the new subtable has format 12, it maps the code to the appended glyph, it repeats
  // every mapping of the 3/1 subtable, it has exactly one more than that, and no format 4 subtable
  // contains the code.
  EXPECT_EQ(check, "12 GID2620 True 1 False\n");
}

TEST(GlyfCopy, GlyphIntoACffFontIsOneGlyphWithItsOutline) {
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  const std::string freesans = quilltest::requireFont("FreeSans.otf");
  Open source(dejavu, 1), target(freesans);
  // The count is taken at run time and serves as the GID of the appended glyph, as indices start
  // at 0.
  const int before = target.glyphs();
  const uint32_t aacute = gidOf(dejavu, "Aacute");
  std::string out;
  EXPECT_EQ(copy(source, 0, target, 0, aacute, noindex, 0, false, &out).toStdString(), "") << out;
  // The rise is one and not three as with a TrueType target, because the components are merged
  // into the outline instead of being appended.
  EXPECT_EQ(target.glyphs(), before + 1);
  const std::string saved = target.save("copied.otf");
  ASSERT_FALSE(saved.empty());
  const std::string check = quilltest::runPython(R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
from fontTools.pens.transformPen import TransformPen
# Segments with quadratics as their exact cubics, so that both outline kinds
# compare point by point; the copy floors the scaled side bearing, which moves
# the outline by less than a unit.
class Segments(BasePen):
    def __init__(self, glyphSet):
        BasePen.__init__(self, glyphSet)
        self.value = []
    def _moveTo(self, p): self.value.append(('M', [p]))
    def _lineTo(self, p): self.value.append(('L', [p]))
    def _curveToOne(self, a, b, c): self.value.append(('C', [a, b, c]))
    def _closePath(self):
        # A closing line back to the start is the same contour without it.
        start = next(pts[0] for op, pts in reversed(self.value) if op == 'M')
        if self.value[-1][0] == 'L' and self.value[-1][1][0] == start:
            self.value.pop()
        self.value.append(('Z', []))
src, f = TTFont(sys.argv[1]), TTFont(sys.argv[2])
gid = int(sys.argv[3])
name = f.getGlyphOrder()[gid]
ours = Segments(f.getGlyphSet())
f.getGlyphSet()[name].draw(ours)
theirs = Segments(src.getGlyphSet())
src.getGlyphSet()['Aacute'].draw(TransformPen(theirs, (1000 / 2048, 0, 0, 1000 / 2048, 0, 0)))
a = [p for op, pts in ours.value for p in pts]
b = [p for op, pts in theirs.value for p in pts]
ops = [op for op, _ in ours.value] == [op for op, _ in theirs.value]
worst = max((max(abs(x - u), abs(y - v)) for (x, y), (u, v) in zip(a, b)), default=99)
if not ops or worst > 1:
    print(ours.value[:6], theirs.value[:6], file=sys.stderr)
print(name, len(f.getGlyphOrder()) - gid, ops and len(a) == len(b), worst <= 1)
)PY",
                                                 {dejavu, saved, std::to_string(before)});
  // The name carries the new GID, the 1 says that it is the last glyph, and the flags say that the
  // segments match in kind and number and that no point is off by more than one unit. The source
  // is scaled by 1000/2048 first, so x = 1024 there is compared with 500 here.
  EXPECT_EQ(check, "GID" + std::to_string(before) + " 1 True True\n");
}

TEST(GlyfCopy, RefusalsLeaveTheTargetAsItWas) {
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  const std::string liberation = quilltest::requireFont("LiberationSans-Regular.ttf");
  // The Open objects differ so that each refusal can be provoked alone: readOnly lacks write
  // access, empty loses its glyph table below, and collection is asked for font 10, which it does
  // not have.
  Open source(dejavu), target(liberation), readOnly(liberation, 1), empty(dejavu);
  Open collection(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  QVYRffXNode none;
  const uint32_t aacute = gidOf(dejavu, "Aacute"), a = gidOf(dejavu, "A");
  // Without glyph table (removed before the font's nodes are made).
  empty.font()->removeTable(SFNT_TAG('g', 'l', 'y', 'f'));
  struct Case {
    const char* what;
    QString result;
    QString expected;
  };
  // Must be taken before the array below, since building that array is what makes the calls.
  const int rows = target.glyphs();
  // Takes nodes instead of Open objects so that the default-constructed node can stand for an
  // absent file.
  auto call = [&](QVYRffXNode s, uint32_t sf, QVYRffXNode t, uint32_t tf, uint32_t g, uint32_t tg, bool instr) {
    testing::internal::CaptureStdout();
    const QString r = copyGlyph(s, sf, t, tf, g, tg, 0, instr, true);
    testing::internal::GetCapturedStdout();
    return r;
  };
  // The calls run in order while the array is initialised, many of them on the same target, so the
  // state checks after the loop cover all of them together. The limits are exact: 6253 and 2620
  // are the glyph counts of the two fonts and thus the first indices out of range. In the last
  // case A is a component of Aacute, so the copy would make a composite refer to itself.
  const Case cases[] = {
      {"no source", call(none, 0, target.ref(), 0, a, noindex, false), "empty source file node"},
      {"no target", call(source.ref(), 0, none, 0, a, noindex, false), "empty target file node"},
      {"read-only", call(source.ref(), 0, readOnly.ref(), 0, a, noindex, false),
       "no write permission for target file node"},
      {"no source font", call(collection.ref(), 10, target.ref(), 0, a, noindex, false),
       "missing source OTF main node"},
      {"no target font", call(source.ref(), 0, collection.ref(), 10, a, noindex, false),
       "missing target OTF main node"},
      {"no source table", call(empty.ref(), 0, target.ref(), 0, a, noindex, false),
       "missing source 'glyf' or 'CFF ' table"},
      {"no target table", call(source.ref(), 0, empty.ref(), 0, a, noindex, false),
       "missing target 'glyf' or 'CFF ' table"},
      {"source GID", call(source.ref(), 0, target.ref(), 0, 6253, noindex, false), "invalid source glyph index 6253"},
      {"source noindex", call(source.ref(), 0, target.ref(), 0, noindex, noindex, false),
       "invalid source glyph index 4294967295"},
      {"target GID", call(source.ref(), 0, target.ref(), 0, a, 2620, false), "invalid target glyph index 2620"},
      {"itself", call(source.ref(), 0, source.ref(), 0, a, a, true),
       QString("refused to copy GID %1 to itself").arg(a)},
      {"component", call(source.ref(), 0, source.ref(), 0, aacute, a, false),
       QString("cannot copy GID %1 to GID %2 which is a component of GID %1").arg(aacute).arg(a)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result.toStdString(), c.expected.toStdString()) << c.what;
  EXPECT_EQ(target.glyphs(), rows);
  // An equal row count would not reveal a glyph that was overwritten or a flag that was set, so
  // the changed state is checked too.
  EXPECT_FALSE(target.doc->isChanged());
  EXPECT_FALSE(source.doc->isChanged());
  // Without copy instructions a glyph may be copied onto itself.
  EXPECT_EQ(call(source.ref(), 0, source.ref(), 0, a, a, false), QString());
  // The copy replaced the glyph at its own index, so no row was added.
  EXPECT_EQ(source.glyphs(), 6253);
}

TEST(GlyfCopy, CyclicCompositeFailsBeforeAnythingIsAppended) {
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  quilltest::TempDir dir;
  // The script turns off box recalculation because saving would otherwise have fontTools follow
  // the components to compute bounds, and a glyph that contains itself never ends that walk.
  const std::string cyclic = dir.file("cyclic.ttf");
  // Aacute's second component refers back to Aacute.
  quilltest::runPython(R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], recalcBBoxes=False)
f['glyf']['Aacute'].components[1].glyphName = 'Aacute'
f.save(sys.argv[2])
)PY",
                       {dejavu, cyclic});
  Open source(cyclic, 1), target(quilltest::requireFont("LiberationSans-Regular.ttf"));
  const uint32_t aacute = gidOf(cyclic, "Aacute");
  EXPECT_EQ(copy(source, 0, target, 0, aacute, noindex, 0xC1, false),
            QString("GID %1 is a component of itself").arg(aacute));
  // The first component is a valid glyph, so a copy that appended while it was still walking the
  // tree would leave a row behind here.
  EXPECT_EQ(target.glyphs(), 2620);
  EXPECT_FALSE(target.doc->isChanged());
}

TEST(GlyfCopy, FullCjkFontRefusesTheAppendWithoutOrphans) {
  const std::string cjk = quilltest::requireFont("NotoSansCJK-Regular.ttc");
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  Open source(dejavu, 1), target(cjk);
  // The glyph count of a font is a 16-bit number, so 65535 glyphs is full. Their indices end at
  // 65534, which is why the refusal below names GID 65535.
  ASSERT_EQ(target.glyphs(0), 65535);
  EXPECT_EQ(copy(source, 0, target, 0, gidOf(dejavu, "A"), noindex, 0x41, false),
            "copy clipboard to target GID 65535 failed");
  EXPECT_EQ(target.glyphs(0), 65535);
}

TEST(GlyfCopy, RaiseMaxpValueOnlyRaises) {
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  // Two documents of the same font, so that the field can differ between them. Both values are set
  // explicitly and do not depend on what the font holds.
  Open one(dejavu), other(dejavu);
  QVYRffXNode a = otfMainNodeRef(one.ref(), 0).child("maxp/Struct");
  QVYRffXNode b = otfMainNodeRef(other.ref(), 0).child("maxp/Struct");
  a.setValueInt("maxStackElements", 200, true);
  b.setValueInt("maxStackElements", 512, true);
  // 200 against 512 lifts the first document to 512; the later 100 is lower and must leave 512 in
  // place.
  raiseMaxpValue(a, b, "maxStackElements");
  EXPECT_EQ(a.valueInt("maxStackElements"), 512);
  b.setValueInt("maxStackElements", 100, true);
  raiseMaxpValue(a, b, "maxStackElements");
  EXPECT_EQ(a.valueInt("maxStackElements"), 512);
  // A field that does not read changes nothing.
  raiseMaxpValue(a, b, "noSuchField");
  EXPECT_EQ(a.valueInt("maxStackElements"), 512);
}

TEST(GlyfCopy, NestedCompositeGivesUniqueNames) {
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  const std::string liberation = quilltest::requireFont("LiberationSans-Regular.ttf");
  Open source(dejavu, 1), target(liberation);
  std::string out;
  // uni01C4 is a composite that has a composite among its components, so names have to come out
  // right at more than one level.
  EXPECT_EQ(copy(source, 0, target, 0, gidOf(dejavu, "uni01C4"), noindex, 0, false, &out).toStdString(), "") << out;
  const std::string saved = target.save("nested.ttf");
  ASSERT_FALSE(saved.empty());
  // The nested composite's components come before it, each named after its
  // own index, and every name of 'post' stays unique.
  const std::string check = quilltest::runPython(R"PY(
import sys
from fontTools.ttLib import TTFont
src, f = TTFont(sys.argv[1]), TTFont(sys.argv[2])
order = f.getGlyphOrder()
post = f['post'].extraNames
new = order[2620:]
def tree(font, name):
    g = font['glyf'][name]
    return [tree(font, c.glyphName) for c in g.components] if g.isComposite() else 'simple'
print(len(set(order)) == len(order), ' '.join(new), tree(src, 'uni01C4') == tree(f, new[-1]),
      all(n == 'GID%d' % (2620 + i) for i, n in enumerate(new)))
)PY",
                                                 {dejavu, saved});
  // The output starts with the uniqueness flag and ends with two more, for the same component tree
  // as in the source and for names that follow the index. The list of new names lies between them
  // and is not fixed, so the two ends are tested separately.
  EXPECT_EQ(check.substr(0, 5), "True ");
  EXPECT_NE(check.find(" True True\n"), std::string::npos) << check;
}

TEST(GlyfCopy, CidKeyedTargetNamesTheGlyphOneAboveTheLastCid) {
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  quilltest::TempDir dir;
  // The full font has no free index, so the test needs a subset that keeps it CID-keyed. Layout
  // closure and features are switched off because glyphs reached through substitutions could
  // otherwise raise the count above the 300 asserted below.
  const std::string subset = dir.file("cid300.otf");
  quilltest::runPython(R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools import subset
f = TTFont(sys.argv[1], fontNumber=0)
options = subset.Options()
options.notdef_outline = True
options.layout_closure = False
options.layout_features = []
s = subset.Subsetter(options)
s.populate(gids=range(300))
s.subset(f)
f.save(sys.argv[2])
)PY",
                       {quilltest::requireFont("NotoSansCJK-Regular.ttc"), subset});
  Open source(dejavu, 1), target(subset);
  ASSERT_EQ(target.glyphs(), 300);
  QVYRffXNode list = otfMainNodeRef(target.ref(), 0).child("CFF /GlyphInfo");
  // The last of 300 rows is row 299, but its CID can be a different number, so it is read from the
  // font. mid(3) drops the "CID" prefix, and ok stays false if the rest is not a number.
  const QString last = list.valueText(299, "id");
  bool ok = false;
  const unsigned lastCid = last.mid(3).toUInt(&ok);
  ASSERT_TRUE(last.startsWith("CID") && ok) << last.toStdString();
  std::string out;
  EXPECT_EQ(copy(source, 0, target, 0, gidOf(dejavu, "A"), noindex, 0x41, false, &out).toStdString(), "") << out;
  // The list node was obtained before the copy and still shows the appended row.
  EXPECT_EQ(list.valueText(300, "id"), QString("CID%1").arg(lastCid + 1));
  const std::string saved = target.save("cid301.otf");
  ASSERT_FALSE(saved.empty());
  const std::string check = quilltest::runPython(R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
order = f.getGlyphOrder()
print(len(order), order[-1], f['cmap'].getBestCmap().get(0x41))
)PY",
                                                 {saved});
  // fontTools pads CID glyph names to five digits, so CID 300 would be cid00300. The name is
  // expected twice: as the last glyph in order and as the glyph mapped to 0x41.
  const std::string name = QString("cid%1").arg(lastCid + 1, 5, 10, QLatin1Char('0')).toStdString();
  EXPECT_EQ(check, "301 " + name + " " + name + "\n");

  // A last row whose id is no CID name gives the target no name.
  Open broken(subset);
  QVYRffXNode rows = otfMainNodeRef(broken.ref(), 0).child("CFF /GlyphInfo");
  rows.setValueText(299, "id", "cid299", true);
  // Makes sure the lower-case id was really stored, so that the refusal below can be put down to
  // it.
  ASSERT_EQ(rows.valueText(299, "id").toStdString(), "cid299");
  EXPECT_EQ(copy(source, 0, broken, 0, gidOf(dejavu, "A"), noindex, 0, false).toStdString(),
            "missing target CFF glyph id");
  EXPECT_EQ(broken.glyphs(), 300);
}

TEST(GlyfCopy, FailedPasteRemovesTheComponentsItAppended) {
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  quilltest::TempDir dir;
  // The script gives each added glyph an empty outline and a zero metric, since fontTools needs
  // both to write the tables, and sets 'post' to format 3, which stores no glyph names.
  const std::string full = dir.file("full.ttf");
  // LiberationSans grown to 65,533 glyphs: room for Aacute's two components,
  // none for Aacute itself.
  quilltest::runPython(R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph
f = TTFont(sys.argv[1])
order = f.getGlyphOrder()
extra = ['x%d' % i for i in range(65533 - len(order))]
for n in extra:
    f['glyf'].glyphs[n] = Glyph()
    f['hmtx'].metrics[n] = (0, 0)
f.setGlyphOrder(order + extra)
f['glyf'].glyphOrder = order + extra
f['post'].formatType = 3.0
f.save(sys.argv[2])
)PY",
                       {quilltest::requireFont("LiberationSans-Regular.ttf"), full});
  Open source(dejavu, 1), target(full);
  ASSERT_EQ(target.glyphs(), 65533);
  std::string out;
  // The components take 65533 and 65534, so the message names 65535 for the composite. That number
  // shows the failure came after both had been appended.
  EXPECT_EQ(copy(source, 0, target, 0, gidOf(dejavu, "Aacute"), noindex, 0xC1, false, &out).toStdString(),
            "copy clipboard to target GID 65535 failed");
  EXPECT_NE(out.find("a font holds at most 65535 glyphs"), std::string::npos) << out;
  // Back at the starting count, so the two components were taken out again and nothing unused
  // stays in the font.
  EXPECT_EQ(target.glyphs(), 65533);
}

TEST(GlyfCopy, LongTargetNameFailsAndOptionWordsStay) {
  const std::string freesans = quilltest::requireFont("FreeSans.otf");
  Open font(freesans);
  // Set before both copies, so the check at the end covers the failed one as well as the
  // successful one.
  font.doc->addOption("grxautohint");
  QVYRffXNode rows = otfMainNodeRef(font.ref(), 0).child("CFF /GlyphInfo");
  const QString name(300, QLatin1Char('n'));
  // One character is one byte here, so the 300 characters give the 300 bytes named in the message,
  // above the limit of 255.
  rows.setValueText(7, "id", name, true);
  ASSERT_EQ(rows.valueText(7, "id"), name);
  // Superseding keeps the glyph's name, which does not fit the name entry.
  EXPECT_EQ(copy(font, 0, font, 0, 5, 7, 0, false).toStdString(),
            "target glyph name of 300 bytes longer than 255 bytes");
  EXPECT_EQ(rows.valueText(7, "id"), name);
  // A copy that runs to the end keeps the file's option words as well.
  EXPECT_EQ(copy(font, 0, font, 0, 5, 8, 0, false).toStdString(), "");
  EXPECT_TRUE(font.doc->hasOption("grxautohint"));
}

TEST(GlyfCopy, CompositeFromAnotherEmArrivesAsOutlines) {
  const std::string noto = quilltest::requireFont("NotoSans-Regular.ttf");
  const std::string liberation = quilltest::requireFont("LiberationSans-Regular.ttf");
  Open source(noto, 1), target(liberation);
  std::string out;
  EXPECT_EQ(copy(source, 0, target, 0, gidOf(noto, "Aacute"), noindex, 0, false, &out).toStdString(), "") << out;
  // One glyph is added, where the same character from a font with an equal em adds three.
  // Components shared by index would keep their own scale, so the outline is resolved and scaled
  // as a whole.
  EXPECT_EQ(target.glyphs(), 2621);
  const std::string saved = target.save("em.ttf");
  ASSERT_FALSE(saved.empty());
  // One simple glyph with the source's contours at 2048 units per em: its
  // box within the rounding of the scaled points and the floored side
  // bearing.
  const std::string check = quilltest::runPython(R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
f, s = TTFont(sys.argv[1]), TTFont(sys.argv[2])
g = f['glyf'][f.getGlyphOrder()[2620]]
ours = BoundsPen(f.getGlyphSet())
f.getGlyphSet()[f.getGlyphOrder()[2620]].draw(ours)
theirs = BoundsPen(s.getGlyphSet())
s.getGlyphSet()['Aacute'].draw(TransformPen(theirs, (2.048, 0, 0, 2.048, 0, 0)))
contours = DecomposingRecordingPen(s.getGlyphSet())
s.getGlyphSet()['Aacute'].draw(contours)
print(f.getGlyphOrder()[2620], g.isComposite(), g.numberOfContours == sum(op == 'closePath' for op, _ in contours.value),
      max(abs(a - b) for a, b in zip(ours.bounds, theirs.bounds)) <= 3)
)PY",
                                                 {saved, noto});
  // The flags say that the glyph is simple, that it has as many contours as the decomposed source,
  // and that its box is within 3 units of the source's box times 2.048, which is 2048/1000. A
  // source edge at 500 is thus expected near 1024.
  EXPECT_EQ(check, "GID2620 False True True\n");
}
