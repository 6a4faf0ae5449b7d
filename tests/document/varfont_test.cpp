// Variable TrueType fonts saved after glyph edits, with autohinting on save
// and without: the saved file reads in fontTools with every table, 'gvar'
// holds one entry a glyph, glyphs nobody edited keep their bytes and their
// variations, a moved point keeps the glyph's variations and an added one
// loses only that glyph's (named in the save's message); FreeType and
// HarfBuzz draw and shape the unedited glyphs at every named instance as
// before. Layout tables of version 1.1 keep their FeatureVariations when
// written, and a GPOS value edit reaches the file with them.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/grxnodes.h"
#include "document/layoutnodes.h"
#include "fontlib/layout.h"
#include "hinting/install.h"
#include "nodes/autohintparams.h"
#include "nodes/list.h"
#include "outline/kxbedit.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/document/document_fixture.h"
#include "tests/document/fontdoc.h"

namespace varfont_test {

namespace {

using doctest::captured;
using doctest::python;

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);
const bool kEncoder = (hinting_install(), true);

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// A small variable font: glyf with 'gvar' (every glyph varies, its advance
// too) over a weight axis with three named instances; quadratic contours
// with runs of control points and on-curve points exactly halfway between
// their controls; a composite. GSUB 1.1 turns A into A.alt from half weight
// on; GPOS 1.1 gives 'kern' a second lookup there.
const char* kFixture = R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables.TupleVariation import TupleVariation
from fontTools.ttLib.tables import otTables as ot
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.varLib.featureVars import addFeatureVariations

names = ['.notdef', 'A', 'A.alt', 'O', 'H', 'V', 'Acomp']
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x41: 'A', 0x4F: 'O', 0x48: 'H', 0x56: 'V', 0xC0: 'Acomp'})
def box(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0)); pen.lineTo((x0, y1)); pen.lineTo((x1, y1)); pen.lineTo((x1, y0)); pen.closePath()
glyphs = {}
pen = TTGlyphPen(None); box(pen, 50, 0, 450, 700); glyphs['.notdef'] = pen.glyph()
pen = TTGlyphPen(None); pen.moveTo((20, 0)); pen.lineTo((300, 700)); pen.lineTo((580, 0)); pen.closePath(); glyphs['A'] = pen.glyph()
pen = TTGlyphPen(None); pen.moveTo((20, 0)); pen.lineTo((300, 650)); pen.lineTo((580, 0)); pen.lineTo((300, 100)); pen.closePath(); glyphs['A.alt'] = pen.glyph()
# O: quadratic curves with runs of control points (implied on-curve points)
# and an on-curve point lying exactly halfway between its two controls.
pen = TTGlyphPen(None)
pen.moveTo((350, 0)); pen.qCurveTo((600, 0), (650, 350)); pen.qCurveTo((650, 700), (350, 700))
pen.qCurveTo((50, 700), (50, 350)); pen.qCurveTo((50, 0), (350, 0)); pen.closePath()
pen.moveTo((350, 100)); pen.qCurveTo((150, 100), (150, 350), (150, 600), (350, 600)); pen.qCurveTo((550, 600), (550, 350), (550, 100), (350, 100)); pen.closePath()
glyphs['O'] = pen.glyph()
pen = TTGlyphPen(None); box(pen, 60, 0, 140, 700); box(pen, 460, 0, 540, 700); box(pen, 140, 320, 460, 400); glyphs['H'] = pen.glyph()
pen = TTGlyphPen(None); pen.moveTo((20, 700)); pen.lineTo((300, 0)); pen.lineTo((580, 700)); pen.closePath(); glyphs['V'] = pen.glyph()
pen = TTGlyphPen(glyphs); pen.addComponent('A', (1, 0, 0, 1, 0, 0)); pen.addComponent('H', (1, 0, 0, 1, 0, 800)); glyphs['Acomp'] = pen.glyph()
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({n: (600, glyphs[n].xMin if hasattr(glyphs[n], 'xMin') else 0) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Vary', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.setupFvar([('wght', 100, 400, 900, 'Weight')],
             [dict(stylename='Thin', location=dict(wght=100)), dict(stylename='Regular', location=dict(wght=400)),
              dict(stylename='Black', location=dict(wght=900))])
glyf = fb.font['glyf']
variations = {}
for k, n in enumerate(names):
    g = glyf[n]
    if g.isComposite():
        count = len(g.components) + 4
        deltas = [(0, 0)] * len(g.components) + [(0, 0), (40, 0), (0, 0), (0, 0)]
        deltas[1] = (0, 30)
    else:
        count = len(g.coordinates) + 4
        deltas = [((i * 7 + k) % 23 - 11, (i * 5 + k) % 19 - 9) for i in range(len(g.coordinates))] + [(0, 0), (40, 0), (0, 0), (0, 0)]
    heavy = TupleVariation({'wght': (0, 1, 1)}, deltas)
    light = TupleVariation({'wght': (-1, -1, 0)}, [(-x, -y) for x, y in deltas])
    variations[n] = [heavy, light]
fb.setupGvar(variations)
addOpenTypeFeaturesFromString(fb.font, """
languagesystem DFLT dflt;
feature kern { pos A V -80; pos V A -60; pos H O -20; } kern;
""")
# GSUB 1.1: A becomes A.alt from wght 0.5 on.
addFeatureVariations(fb.font, [([{'wght': (0.5, 1.0)}], {'A': 'A.alt'})])
# GPOS 1.1: from wght 0.5 on, 'kern' takes a second lookup of its own.
gpos = fb.font['GPOS'].table
second = ot.Lookup()
second.LookupType = 2
second.LookupFlag = 0
sub = ot.PairPos()
from fontTools.otlLib import builder as otl
pairs = {('V', 'A.alt'): (otl.buildValue({'XAdvance': -150}), None), ('H', 'O'): (otl.buildValue({'XAdvance': -50}), None)}
second = otl.buildPairPosGlyphs(pairs, fb.font.getReverseGlyphMap())
lookup = otl.buildLookup(second)
gpos.LookupList.Lookup.append(lookup)
gpos.LookupList.LookupCount = len(gpos.LookupList.Lookup)
feature = ot.Feature(); feature.FeatureParams = None; feature.LookupListIndex = [len(gpos.LookupList.Lookup) - 1]; feature.LookupCount = 1
cond = ot.ConditionTable(); cond.Format = 1; cond.AxisIndex = 0; cond.FilterRangeMinValue = 0.5; cond.FilterRangeMaxValue = 1.0
cs = ot.ConditionSet(); cs.ConditionTable = [cond]; cs.ConditionCount = 1
rec = ot.FeatureTableSubstitutionRecord(); rec.FeatureIndex = 0; rec.Feature = feature
fts = ot.FeatureTableSubstitution(); fts.Version = 0x00010000; fts.SubstitutionRecord = [rec]; fts.SubstitutionCount = 1
fvr = ot.FeatureVariationRecord(); fvr.ConditionSet = cs; fvr.FeatureTableSubstitution = fts
fv = ot.FeatureVariations(); fv.Version = 0x00010000; fv.FeatureVariationRecord = [fvr]; fv.FeatureVariationCount = 1
gpos.FeatureVariations = fv
gpos.Version = 0x00010001
if len(sys.argv) > 2 and sys.argv[2] == 'cvar':
    # Three control values: one tuple varies them all, one only the second.
    from array import array
    from fontTools.ttLib import newTable
    cvt = newTable('cvt ')
    cvt.values = array('h', [10, 20, 30])
    fb.font['cvt '] = cvt
    cvar = newTable('cvar')
    cvar.version = (1, 0)
    cvar.variations = [TupleVariation({'wght': (0, 1, 1)}, [5, 6, 7]),
                       TupleVariation({'wght': (-1, -1, 0)}, [None, 4, None])]
    fb.font['cvar'] = cvar
fb.save(sys.argv[1])
)PY";

// The saved font against the original: every table of the saved font
// decompiled by fontTools; the glyph and 'gvar' counts; the glyphs whose
// glyf bytes differ (a composite's box aside) and those whose variation data
// differ (and whether they are empty now); the glyphs whose drawing may
// change (the edited ones and the composites using them); hb-shape at
// every named instance over the text of the unchanged glyphs.
const char* kReport = R"PY(
import struct, subprocess, sys
from fontTools.ttLib import TTFont
original, saved_path, edited = sys.argv[1], sys.argv[2], [int(x) for x in sys.argv[3].split(',')]
saved = TTFont(saved_path, lazy=False)
for tag in saved.keys():
    saved[tag]
saved.ensureDecompiled()
orig = TTFont(original)
def glyphs(f):
    fmt = f['head'].indexToLocFormat
    loca, glyf = f.reader['loca'], f.reader['glyf']
    n = f['maxp'].numGlyphs
    offs = struct.unpack('>%dI' % (n + 1), loca[:4 * (n + 1)]) if fmt else \
        [2 * x for x in struct.unpack('>%dH' % (n + 1), loca[:2 * (n + 1)])]
    return [glyf[offs[i]:offs[i + 1]] for i in range(n)]
def variations(f):
    t = f.reader['gvar']
    count, flags, at = struct.unpack('>HHI', t[12:20])
    offs = struct.unpack('>%dI' % (count + 1), t[20:20 + 4 * (count + 1)]) if flags & 1 else \
        [2 * x for x in struct.unpack('>%dH' % (count + 1), t[20:20 + 2 * (count + 1)])]
    return [t[at + offs[i]:at + offs[i + 1]] for i in range(count)]
def body(g):
    return g[10:] if len(g) >= 10 and g[0] & 0x80 else g
a, b = glyphs(orig), glyphs(saved)
va, vb = variations(orig), variations(saved)
print('glyphs', len(a), len(b), 'gvar', len(vb), saved['maxp'].numGlyphs, len(saved['gvar'].variations))
print('glyf differs', ','.join(str(i) for i in range(len(a)) if i >= len(b) or body(a[i]) != body(b[i])))
print('gvar differs', ','.join(str(i) for i in range(len(va)) if i >= len(vb) or va[i] != vb[i]))
print('gvar empty', ','.join(str(i) for i in range(len(vb)) if not vb[i] and va[i]))
# The glyphs whose drawing follows an edited glyph.
order = orig.getGlyphOrder()
glyf = orig['glyf']
affected = set(order[i] for i in edited)
grown = True
while grown:
    grown = False
    for name in order:
        g = glyf[name]
        if name not in affected and g.isComposite() and any(c.glyphName in affected for c in g.components):
            affected.add(name)
            grown = True
print('affected', ','.join(str(orig.getGlyphID(n)) for n in sorted(affected, key=orig.getGlyphID)))
cmap = orig.getBestCmap()
text = ''.join(chr(c) for c in sorted(cmap) if cmap[c] not in affected and c > 0x20 and c < 0x10000)[:600]
for k, instance in enumerate(orig['fvar'].instances):
    where = ','.join('%s=%g' % (axis, v) for axis, v in instance.coordinates.items())
    run = lambda path: subprocess.run(['hb-shape', '--variations=' + where, path, text],
                                      capture_output=True, text=True).stdout
    print('hb', k, 'same' if run(original) == run(saved_path) and run(original) else 'differs', where)
)PY";

// FreeType's outline and advance of a glyph at the face's current
// instance, in 26.6 units at one pixel a font unit.
std::string drawn(FT_Face face, unsigned gid) {
  if (FT_Load_Glyph(face, gid, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return "ERROR";
  const FT_Outline& o = face->glyph->outline;
  std::string s = std::to_string(face->glyph->advance.x) + ":";
  for (int c = 0; c < o.n_contours; ++c) s += std::to_string(o.contours[c]) + ",";
  for (int i = 0; i < o.n_points; ++i)
    s += " " + std::to_string(o.points[i].x) + " " + std::to_string(o.points[i].y) + " " +
         std::to_string(FT_CURVE_TAG(o.tags[i]));
  return s;
}

// The glyphs (outside skip) that FreeType draws otherwise in the saved font
// at some named instance, as "gid@instance"; "no instances" when the font
// has none.
std::vector<std::string> drawnDifferently(const std::string& original, const std::string& saved,
                                          const std::set<unsigned>& skip) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) return {"no FreeType"};
  FT_Face a = nullptr, b = nullptr;
  std::vector<std::string> out;
  if (FT_New_Face(library, original.c_str(), 0, &a) || FT_New_Face(library, saved.c_str(), 0, &b)) {
    out.push_back("cannot open");
  } else {
    const unsigned instances = unsigned(a->style_flags >> 16);
    if (instances == 0 || unsigned(b->style_flags >> 16) != instances) out.push_back("no instances");
    FT_Set_Char_Size(a, 0, a->units_per_EM * 64, 72, 72);
    FT_Set_Char_Size(b, 0, b->units_per_EM * 64, 72, 72);
    const unsigned count = unsigned(a->num_glyphs);
    for (unsigned k = 1; k <= instances && out.size() < 10; ++k) {
      FT_Set_Named_Instance(a, k);
      FT_Set_Named_Instance(b, k);
      for (unsigned gid = 0; gid < count && out.size() < 10; ++gid)
        if (!skip.count(gid) && quilltest::inSweep(gid, count, 600) && drawn(a, gid) != drawn(b, gid))
          out.push_back(std::to_string(gid) + "@" + std::to_string(k));
    }
  }
  if (a) FT_Done_Face(a);
  if (b) FT_Done_Face(b);
  FT_Done_FreeType(library);
  return out;
}

// The report's line that starts with key, without the key.
std::string field(const std::string& report, const std::string& key) {
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + " ", 0) == 0 || line == key) return line.size() > key.size() ? line.substr(key.size() + 1) : "";
  return "missing";
}

std::set<unsigned> numbers(const std::string& list) {
  std::set<unsigned> out;
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.insert(unsigned(std::stoul(item)));
  return out;
}

void setAutohintOnSave(bool on) {
  QVYRAutohintingParameters params(1000.0);
  params.sync(QStringLiteral("/tool/gedt/func"), false);
  params.setFlags(on ? int(params.flags() | QVYRAutohintingParameters::AutohintOnSave)
                     : int(params.flags() & ~uint32_t(QVYRAutohintingParameters::AutohintOnSave)));
  params.sync(QStringLiteral("/tool/gedt/func"), true);
}

struct Case {
  const char* name;
  bool inter;      // Debian's Inter, else the fixture
  uint32_t moved;  // the code of the glyph that gets one point moved
  uint32_t grown;  // the code of the glyph that gets one point added
  bool autohint;   // autohinting on save
};

class VariableFontSaves : public testing::TestWithParam<Case> {};

TEST_P(VariableFontSaves, OnlyTheGlyphWithAPointAddedLosesItsVariations) {
  const Case& c = GetParam();
  quilltest::TempDir dir;
  std::string source = dir.file("vary.ttf");
  if (c.inter) {
    if (!quilltest::readFile(kInter).size()) GTEST_SKIP() << kInter << " missing";
    source = kInter;
  } else {
    python(kFixture, {source});
  }
  quilltest::FontDoc d(source);
  const uint32_t moved = d.gidOf(c.moved), grown = d.gidOf(c.grown);
  ASSERT_NE(moved, 0u);
  ASSERT_NE(grown, 0u);
  setAutohintOnSave(c.autohint);
  if (c.autohint) d.doc->addOption("grxautohint");

  // One control point moved up by 9 units: a point of the stored glyph
  // (the outline shows its implied on-curve points too, which stay beside
  // it).
  std::unique_ptr<QVYROutline> o(d.doc->glyphOutline(0, moved, 0, 0, 1, 1, 0));
  ASSERT_NE(o, nullptr);
  int control = 1;
  while (control < o->pointCount() && kxb_get_labels(o->buffer())[control] != KXB_CONTROL) ++control;
  ASSERT_LT(control, o->pointCount());
  o->yCoordinates()[control] += 9;
  o->recalculate();
  // One point added halfway along the first edge of another glyph.
  std::unique_ptr<QVYROutline> g(d.doc->glyphOutline(0, grown, 0, 0, 1, 1, 0));
  ASSERT_NE(g, nullptr);
  const int before = g->pointCount();
  kxb* b = g->buffer();
  kxb_insert_point(b, (kxb_get_x(b)[0] + kxb_get_x(b)[1]) / 2, (kxb_get_y(b)[0] + kxb_get_y(b)[1]) / 2);
  g->recalculate();
  ASSERT_EQ(g->pointCount(), before + 1);
  std::string log = captured([&] {
    EXPECT_TRUE(d.doc->setOutline(0, moved, o.get()));
    EXPECT_TRUE(d.doc->setOutline(0, grown, g.get()));
  });
  std::string saveLog;
  const std::string saved = d.saveAs("saved.ttf", &saveLog);
  setAutohintOnSave(false);
  ASSERT_FALSE(saved.empty()) << saveLog;

  const std::string report =
      python(kReport, {source, saved, std::to_string(moved) + "," + std::to_string(grown)});
  const std::string counts = field(report, "glyphs");
  std::istringstream in(counts);
  std::string before1, after1, word, gvarCount, maxpCount, variedCount;
  in >> before1 >> after1 >> word >> gvarCount >> maxpCount >> variedCount;
  EXPECT_EQ(after1, before1) << report;
  EXPECT_EQ(gvarCount, before1) << report;
  EXPECT_EQ(maxpCount, before1) << report;
  // The moved glyph's points changed and nothing else's.
  EXPECT_EQ(numbers(field(report, "glyf differs")), (std::set<unsigned>{moved, grown})) << report;
  // Only the glyph with a point more lost its variations.
  EXPECT_EQ(field(report, "gvar differs"), std::to_string(grown)) << report;
  EXPECT_EQ(field(report, "gvar empty"), std::to_string(grown)) << report;
  const std::string named = "glyph " + std::to_string(grown) + " (";
  EXPECT_NE(saveLog.find(named), std::string::npos) << saveLog;
  EXPECT_EQ(saveLog.find("glyph " + std::to_string(moved) + " ("), std::string::npos) << saveLog;
  // Autohinting on save leaves the unedited glyphs as stored, and says how
  // many it left out.
  const size_t note = saveLog.find("glyphs were written without autohinting");
  EXPECT_EQ(note != std::string::npos, c.autohint) << saveLog;

  const std::set<unsigned> affected = numbers(field(report, "affected"));
  EXPECT_TRUE(affected.count(moved) && affected.count(grown)) << report;
  EXPECT_EQ(drawnDifferently(source, saved, affected), std::vector<std::string>{});
  std::istringstream lines(report);
  int instances = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("hb ", 0) != 0) continue;
    ++instances;
    EXPECT_NE(line.find(" same "), std::string::npos) << line;
  }
  EXPECT_GE(instances, 3) << report;
}

// The fixture's layout tables against the original: a GSUB written by the
// table node (argv[2]) put into a copy of the font, and the saved font with
// its GPOS edit; each read by fontTools, their FeatureVariations compared;
// hb-shape's advances at every named instance, saved minus original.
const char* kLayoutReport = R"PY(
import io, subprocess, sys, tempfile, os
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.misc.xmlWriter import XMLWriter
original, gsub_bytes, saved_path = sys.argv[1], sys.argv[2], sys.argv[3]
spliced_path = os.path.join(os.path.dirname(saved_path), 'spliced.ttf')
f = TTFont(original)
t = DefaultTable('GSUB')
t.data = open(gsub_bytes, 'rb').read()
f['GSUB'] = t
f.save(spliced_path)
orig = TTFont(original, lazy=False)
def xml(font, tag, part=None):
    out = io.StringIO()
    w = XMLWriter(out)
    table = font[tag].table
    (getattr(table, part) if part else table).toXML(w, font)
    return out.getvalue()
for name, path, tag in (('gsub', spliced_path, 'GSUB'), ('gpos', saved_path, 'GPOS')):
    font = TTFont(path, lazy=False)
    for k in font.keys():
        font[k]
    table = font[tag].table
    print(name, 'version', hex(table.Version), 'variations',
          'same' if xml(font, tag, 'FeatureVariations') == xml(orig, tag, 'FeatureVariations') else 'differ',
          'table', 'same' if xml(font, tag) == xml(orig, tag) else 'differs')
def advances(path, where):
    out = subprocess.run(['hb-shape', '--variations=' + where, '--no-glyph-names', path, 'AVAHO'],
                         capture_output=True, text=True).stdout
    return [int(item.split('+')[1]) for item in out.strip().strip('[]').split('|')]
for k, instance in enumerate(orig['fvar'].instances):
    where = ','.join('%s=%g' % (axis, v) for axis, v in instance.coordinates.items())
    base = advances(original, where)
    for name, path in (('gsub', spliced_path), ('gpos', saved_path)):
        print('hb', name, k, ','.join(str(b - a) for a, b in zip(base, advances(path, where))))
)PY";

// The fixture's GSUB 1.1 as its table node writes it, and one kerning value
// of its GPOS 1.1 edited and saved: both keep their FeatureVariations (the
// GSUB whole), and HarfBuzz shapes them at every instance as the original
// but for the edited value, which the heavy instance does not use. Where
// the features or lookups the variations name no longer match, the table is
// not written and the save says why.
TEST(VariableFontLayout, Version11TablesKeepTheirFeatureVariations) {
  quilltest::TempDir dir;
  const std::string source = dir.file("vary.ttf");
  python(kFixture, {source});
  quilltest::FontDoc d(source);
  auto* gsub = d.node<QVYRffLayoutTableNode>("GSUB");
  ASSERT_NE(gsub, nullptr);
  uint8_t* data = nullptr;
  uint32_t size = 0;
  captured([&] { ASSERT_EQ(gsub->buildExtern(&data, &size), SFNT_OK); });
  const std::vector<uint8_t> written(data, data + size);
  std::free(data);
  ASSERT_TRUE(quilltest::writeFile(dir.file("gsub.bin"), written));

  // XAdv1 of the pair A V in the kerning lookup the light instances use.
  const uint32_t a = d.gidOf('A'), v = d.gidOf('V');
  std::string row;
  captured([&] {
    auto* pairs = qobject_cast<QVYRffList*>(d.nodeAt("GPOS/LookupList#0/SubTable#0/Positioning/GIDPairValues"));
    ASSERT_NE(pairs, nullptr);
    for (int r = 0; r < pairs->count() && row.empty(); ++r) {
      pairs->selectRow(r);
      if (pairs->child<QVYRffValue>("GID1")->intValue() == int(a) &&
          pairs->child<QVYRffValue>("GID2")->intValue() == int(v))
        row = "GPOS/LookupList#0/SubTable#0/Positioning/GIDPairValues#" + std::to_string(r) + "/XAdv1";
    }
  });
  ASSERT_FALSE(row.empty());
  const int before = d.value(row.c_str())->intValue();
  captured([&] {
    d.font()->setValueText(row.c_str(), QString::number(before - 40), true);
    d.nodeAt("GPOS/LookupList#1");
  });
  const std::string saved = d.saveAs("saved.ttf");
  ASSERT_FALSE(saved.empty());

  const std::string report = python(kLayoutReport, {source, dir.file("gsub.bin"), saved});
  EXPECT_EQ(field(report, "gsub"), "version 0x10001 variations same table same") << report;
  EXPECT_EQ(field(report, "gpos"), "version 0x10001 variations same table differs") << report;
  EXPECT_EQ(field(report, "hb gsub 0"), "0,0,0,0,0") << report;
  EXPECT_EQ(field(report, "hb gsub 1"), "0,0,0,0,0") << report;
  EXPECT_EQ(field(report, "hb gsub 2"), "0,0,0,0,0") << report;
  EXPECT_EQ(field(report, "hb gpos 0"), "-40,0,0,0,0") << report;
  EXPECT_EQ(field(report, "hb gpos 1"), "-40,0,0,0,0") << report;
  EXPECT_EQ(field(report, "hb gpos 2"), "0,0,0,0,0") << report;

  // A lookup more than the variations were read with: not written.
  LayoutTable* table = gsub->table();
  ASSERT_NE(table, nullptr);
  ++table->FeatureVariationsLookupCount;
  std::string log = captured([&] { EXPECT_NE(gsub->buildExtern(&data, &size), SFNT_OK); });
  EXPECT_EQ(data, nullptr);
  EXPECT_NE(log.find("The FeatureVariations of 'GSUB' name features and lookups by number"), std::string::npos)
      << log;
  --table->FeatureVariationsLookupCount;
}

// A font that varies its control values ('cvar'), saved with one glyph
// edited and autohinted: the control values the glyph programs read are
// added to 'cvt ', the tuple that varies all control values gets zero deltas
// for them, the tuple of one value stays, and fontTools reads both tables.
TEST(VariableFontSaves, ControlValuesAddedForAutohintingKeepTheirVariations) {
  quilltest::TempDir dir;
  const std::string source = dir.file("vary.ttf");
  python(kFixture, {source, "cvar"});
  quilltest::FontDoc d(source);
  setAutohintOnSave(true);
  d.doc->addOption("grxautohint");
  const uint32_t v = d.gidOf('H');
  std::unique_ptr<QVYROutline> o(d.doc->glyphOutline(0, v, 0, 0, 1, 1, 0));
  ASSERT_NE(o, nullptr);
  o->yCoordinates()[1] -= 9;
  o->recalculate();
  captured([&] { EXPECT_TRUE(d.doc->setOutline(0, v, o.get())); });
  std::string log;
  const std::string saved = d.saveAs("saved.ttf", &log);
  setAutohintOnSave(false);
  ASSERT_FALSE(saved.empty()) << log;
  const std::string report = python(R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], lazy=False)
for tag in f.keys():
    f[tag]
n = len(f['cvt '].values)
print('cvt', n, list(f['cvt '].values[:3]))
for k, t in enumerate(f['cvar'].variations):
    print('tuple', k, 'fits' if len(t.coordinates) == n else 'does not fit', t.coordinates[:3],
          'rest zero' if all(c in (0, None) for c in t.coordinates[3:]) else 'rest not zero',
          'rest none' if all(c is None for c in t.coordinates[3:]) else '')
print('program', len(f['glyf']['H'].program.getBytecode()) if hasattr(f['glyf']['H'], 'program') else 0)
)PY", {saved});
  EXPECT_NE(field(report, "program"), "0") << report;
  const std::string cvt = field(report, "cvt");
  EXPECT_NE(cvt.rfind("3 ", 0), 0u) << report;  // grown
  EXPECT_NE(cvt.find("[10, 20, 30]"), std::string::npos) << report;
  EXPECT_EQ(field(report, "tuple 0"), "fits [5, 6, 7] rest zero ") << report;
  EXPECT_EQ(field(report, "tuple 1"), "fits [None, 4, None] rest zero rest none") << report;
}

const Case kCases[] = {
    {"fixture", false, 'O', 'V', false},
    {"fixture_autohinted", false, 'O', 'V', true},
    {"inter", true, 'o', 'v', false},
    {"inter_autohinted", true, 'o', 'v', true},
};

INSTANTIATE_TEST_SUITE_P(Fonts, VariableFontSaves, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace

}  // namespace varfont_test
