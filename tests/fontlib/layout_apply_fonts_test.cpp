// The preview's apply routines driven as a shaper drives lookups (each
// position left to right, the subtables of a lookup in order until one
// answers other than -1), compared with hb-shape on the same string with
// only the same feature on: glyphs, and placements and advance changes.
// Real fonts and small fonts built from feature code; the cases where the
// preview differs from a shaper by design are pinned on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <sstream>
#include <unistd.h>

#include "fontlib/layoutapply.h"
#include "fontlib/owner.h"
#include "tests/fontlib/layoutdump.h"

namespace layout_apply_fonts_test {

namespace {

// Prints the text's glyphs through the cmap, then hb-shape's glyphs with
// their offsets and advance minus the hmtx advance.
const char* kHbScript = R"(
import sys, subprocess, json
from fontTools.ttLib import TTFont
path, index, text, feature = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
font = TTFont(path, fontNumber=index, lazy=True)
cmap = font.getBestCmap()
order = font.getGlyphOrder()
ids = {n: i for i, n in enumerate(order)}
print(' '.join(str(ids[cmap[ord(c)]]) for c in text))
off = ['ccmp', 'locl', 'mark', 'mkmk', 'rlig', 'calt', 'clig', 'curs', 'dist', 'kern', 'liga', 'rclt', 'abvm', 'blwm',
       'palt', 'halt', 'vert', 'vpal', 'rvrn']
feats = ','.join('-' + f for f in off if f != feature) + ',+' + feature
out = subprocess.run(['hb-shape', '--no-glyph-names', '--output-format=json', '--face-index=%d' % index,
                      '--features=' + feats, path, text],
                     capture_output=True, text=True).stdout
hmtx = font['hmtx'].metrics
print(' '.join('%d:%d:%d:%d' % (g['g'], g['dx'], g['dy'], g['ax'] - hmtx[order[g['g']]][0]) for g in json.loads(out)))
)";

// Builds a small TrueType font from feature code: glyphs .notdef a b c d e
// f i m x y z F G f_i f_f_i (GIDs 0 to 15), each letter mapped from its
// character, advances 500 + 10 x GID.
const char* kFixtureScript = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
out, fea = sys.argv[1], sys.argv[2]
order = ['.notdef', 'a', 'b', 'c', 'd', 'e', 'f', 'i', 'm', 'x', 'y', 'z', 'F', 'G', 'f_i', 'f_f_i']
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({ord(c): c for c in 'abcdefimxyzFG'})
glyphs = {}
for g in order:
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 100))
    pen.lineTo((100, 100))
    pen.closePath()
    glyphs[g] = pen.glyph()
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({g: (500 + 10 * i, 0) for i, g in enumerate(order)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Fixture', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
addOpenTypeFeaturesFromString(fb.font, fea)
fb.save(out)
)";

struct Shaped {
  std::vector<int> input;
  std::string expected;  // gid:dx:dy:dadv ...
};

Shaped hbShape(const std::string& font, const std::string& text, const std::string& feature, const std::string& tmp) {
  int code = -1;
  const std::string out = quilltest::runPython(kHbScript, {font, "0", text, feature, tmp}, &code);
  Shaped s;
  std::istringstream lines(out);
  std::string first;
  std::getline(lines, first);
  std::istringstream g(first);
  int v;
  while (g >> v) s.input.push_back(v);
  std::getline(lines, s.expected);
  return s;
}

// The lookups of a feature for a script's default language system.
std::vector<int> featureLookups(const LayoutTable* t, uint32_t script, uint32_t feature) {
  std::vector<int> out;
  for (int i = 0; i < t->ScriptList.ScriptCount; ++i) {
    const ScriptRecord& s = t->ScriptList.ScriptRecord[i];
    if (s.ScriptTag != script) continue;
    const LangSysTable& l = s.Script.DefaultLangSys;
    for (int k = 0; k < l.FeatureCount; ++k) {
      const FeatureRecord& f = t->FeatureList.FeatureRecord[l.FeatureIndex[k]];
      if (f.FeatureTag == feature) out.insert(out.end(), f.LookupListIndex, f.LookupListIndex + f.LookupIndexCount);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The editing lists of one subtable, built once.
struct SubtableLists {
  SfntOwner<GPOSLut1GIDValueList, GPOSLut1GIDValueListFree> single;
  SfntOwner<GPOSLut2PairList, GPOSLut2PairListFree> pairs;
  SfntHeld<LayoutIndexList, LayoutIndexListFree> coverage;
  SfntHeld<LayoutIndexListList, LayoutIndexListListFree> class1;
  SfntHeld<LayoutIndexListList, LayoutIndexListListFree> class2;
  bool byClass = false;
  SfntOwner<GSUBLut1GIDSUBList, GSUBLut1GIDSUBListFree> subst;
  SfntOwner<GSUBLut4LigatureList, GSUBLut4LigatureListFree> ligatures;
  const MultipleSubstFormat1Subtable* multiple = nullptr;

  SubtableLists(const LookupTable& lookup, const SubTableStruct& slot, bool gpos) {
    if (gpos && lookup.LookupType == 1) {
      GPOSLut1GIDValueListAlloc(&slot, single.out());
    } else if (gpos && lookup.LookupType == 2 && slot.Subtable) {
      GPOSLut2PairListAlloc(slot.Subtable, slot.SubstFormat, pairs.out());
      if (slot.SubstFormat == 2) {
        auto* p = static_cast<const PairPosFormat2Subtable*>(slot.Subtable);
        byClass = true;
        CoverageIndexListAlloc(p->Coverage, coverage.get());
        GlyphClassDefinitionLayoutIndexListListAlloc(p->ClassDef1, p->ClassFormat1, 0, class1.get());
        GlyphClassDefinitionLayoutIndexListListAlloc(p->ClassDef2, p->ClassFormat2, 0, class2.get());
      }
    } else if (!gpos && lookup.LookupType == 1) {
      GSUBLut1GIDSUBListAlloc(&slot, subst.out());
    } else if (!gpos && lookup.LookupType == 2 && slot.Subtable) {
      multiple = static_cast<const MultipleSubstFormat1Subtable*>(slot.Subtable);
      CoverageIndexListAlloc(&multiple->Coverage, coverage.get());
    } else if (!gpos && lookup.LookupType == 4) {
      GSUBLut4LigatureListAlloc(static_cast<const LigatureSubstFormat1Subtable*>(slot.Subtable), ligatures.out());
    }
  }
  int apply(GlyphBuffer* buffer, int32_t i) {
    if (single) return GPOSLut1Apply(single.get(), buffer, i);
    if (pairs && byClass) return GPOSLut2Apply(coverage.get(), class1.get(), class2.get(), pairs.get(), buffer, i);
    if (pairs) return GPOSLut2Apply(nullptr, nullptr, nullptr, pairs.get(), buffer, i);
    if (subst) return GSUBLut1Apply(subst.get(), buffer, i);
    if (multiple) return GSUBLut2Apply(coverage.get(), multiple->Sequence, multiple->SequenceCount, buffer, i);
    if (ligatures) return GSUBLut4Apply(ligatures.get(), buffer, i);
    return -1;
  }
};

// Applies one lookup at every position, as a shaper walks the string.
void applyLookup(const LookupTable& lookup, bool gpos, GlyphBuffer* buffer) {
  std::vector<std::unique_ptr<SubtableLists>> lists;
  for (int s = 0; s < lookup.SubTableCount; ++s)
    lists.push_back(std::make_unique<SubtableLists>(lookup, lookup.SubTables[s], gpos));
  for (int32_t i = 0; i < int32_t(GlyphBufferLength(buffer)); ++i) {
    const uint32_t before = GlyphBufferLength(buffer);
    for (auto& l : lists)
      if (l->apply(buffer, i) != -1) break;
    // Glyphs a multiple substitution put in are not looked at again.
    if (GlyphBufferLength(buffer) > before) i += int32_t(GlyphBufferLength(buffer) - before);
  }
}

std::string shapeWithLists(const std::string& font, const std::vector<int>& input, uint32_t script, uint32_t feature) {
  GlyphBuffer* buffer = GlyphBufferNew();
  GlyphBufferSetLength(buffer, uint32_t(input.size()));
  for (size_t i = 0; i < input.size(); ++i) GlyphBufferSetGid(buffer, int32_t(i), input[i]);
  for (const char* tag : {"GSUB", "GPOS"}) {
    const bool gpos = tag[1] == 'P';
    const auto refs = layoutdump::tablesIn(font, SfntStringToTag(tag));
    if (refs.empty()) continue;
    LayoutTable* t = nullptr;
    fflush(stdout);
    const int saved = dup(1);
    FILE* devnull = std::fopen("/dev/null", "w");
    dup2(fileno(devnull), 1);
    const SfntStatus st = gpos ? SfntExtIntGpos(refs[0].bytes.data(), &t, uint32_t(refs[0].bytes.size()))
                               : SfntExtIntGsub(refs[0].bytes.data(), &t, uint32_t(refs[0].bytes.size()));
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::fclose(devnull);
    if (st) continue;
    SfntResolveExtensionLookups(&t->LookupList, gpos ? 9 : 7);
    for (int l : featureLookups(t, script, feature)) applyLookup(t->LookupList.Lookup[l], gpos, buffer);
    gpos ? SfntFreeGpos(&t) : SfntFreeGsub(&t);
  }
  std::string out;
  for (uint32_t i = 0; i < GlyphBufferLength(buffer); ++i) {
    int16_t xp, yp, xa, ya;
    GlyphBufferGetPosition(buffer, int32_t(i), &xp, &yp, &xa, &ya);
    out += (i ? " " : "") + std::to_string(GlyphBufferGetGid(buffer, int32_t(i))) + ":" + std::to_string(xp) + ":" +
           std::to_string(yp) + ":" + std::to_string(xa);
  }
  GlyphBufferDelete(&buffer);
  return out;
}

TEST(LayoutApplyFonts, LookupsApplyAsHarfBuzzShapes) {
  if (system("hb-shape --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "hb-shape is not installed";
  struct Case {
    const char* font;
    const char* script;
    const char* feature;
    const char* text;
  } cases[] = {
      {"DejaVuSans.ttf", "latn", "liga", "office affluent fjord fly"},
      {"DejaVuSans.ttf", "latn", "kern", "AVAWAY Tea LT Yo P. F, To Wa"},
      {"NotoSansCJK-Regular.ttc", "hani", "palt", "「日本語」、（テスト）。"},
      {"NotoSansCJK-Regular.ttc", "hani", "halt", "「日本語」、（テスト）。"},
  };
  quilltest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + c.feature);
    const std::string font = quilltest::requireFont(c.font);
    const Shaped hb = hbShape(font, c.text, c.feature, dir.file("font0.otf"));
    ASSERT_FALSE(hb.input.empty());
    EXPECT_EQ(shapeWithLists(font, hb.input, SfntStringToTag(c.script), SfntStringToTag(c.feature)), hb.expected);
  }
}

// Glyph IDs only, from "gid:dx:dy:dadv ..." text.
std::string glyphsOf(const std::string& shaped) {
  std::istringstream in(shaped);
  std::string item, out;
  while (in >> item) out += (out.empty() ? "" : " ") + item.substr(0, item.find(':'));
  return out;
}

TEST(LayoutApplyFonts, FeatureCodeFixturesApplyAsHarfBuzzShapes) {
  if (system("hb-shape --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "hb-shape is not installed";
  const std::string header =
      "languagesystem DFLT dflt; languagesystem latn dflt;\n"
      "table GDEF { GlyphClassDef [a b c d e f i x y z F G], [f_i f_f_i], [m], ; } GDEF;\n";
  // GIDs: a 1, b 2, c 3, d 4, e 5, f 6, i 7, m 8, x 9, y 10, z 11, F 12, G 13, f_i 14, f_f_i 15.
  struct Case {
    const char* what;
    const char* fea;
    const char* feature;
    const char* text;
    const char* ours;      // null: the same as hb-shape
    const char* hbGlyphs;  // hb-shape's glyphs where the preview differs by design
  } cases[] = {
      {"single substitution, formats 1 and 2", "feature ss01 { sub a by b; sub [c d] by [x y]; sub e by z; } ss01;",
       "ss01", "abcde", nullptr, nullptr},
      {"multiple substitution", "feature ss02 { sub a by x y z; sub e by f i; } ss02;", "ss02", "baeac", nullptr,
       nullptr},
      {"ligature substitution", "feature liga { sub f f i by f_f_i; sub f i by f_i; } liga;", "liga", "fiaffiff",
       nullptr, nullptr},
      {"single adjustment", "feature ss03 { pos a <10 20 30 0>; pos [b c] -40; } ss03;", "ss03", "abcda", nullptr,
       nullptr},
      {"pair adjustment by glyph and by class", "feature kern { pos a b -50; pos [c d] [e f] -30; } kern;", "kern",
       "abcedfbaab", nullptr, nullptr},
      // Later ligature entries are compared with the string as earlier ones
      // left it: f f -> F, then F i -> G at the same position.
      {"ligature entries see earlier results", "feature liga { sub f f by F; sub F i by G; } liga;", "liga", "ffi",
       "13:0:0:0", "12 7"},
      // A shaper skips the second glyph of a pair that has a second value
      // record; the preview is asked at every position.
      {"second value record", "feature kern { pos a -10 b 20; pos b c -30; } kern;", "kern", "abc",
       "1:0:0:-10 2:0:0:-10 3:0:0:0", "1 2 3"},
      // No lookup flags, mark filtering or context.
      {"lookup flags", "lookup L1 { lookupflag IgnoreMarks; sub f i by f_i; } L1; feature liga { lookup L1; } liga;",
       "liga", "fmi", "6:0:0:0 8:0:0:0 7:0:0:0", "14 8"},
      {"mark filtering set",
       "@MS = [x]; lookup L2 { lookupflag UseMarkFilteringSet @MS; sub f i by f_i; } L2; "
       "feature liga { lookup L2; } liga;",
       "liga", "fmi", "6:0:0:0 8:0:0:0 7:0:0:0", "14 8"},
      {"context", "lookup S { sub b by c; } S; feature calt { sub a b' lookup S; } calt;", "calt", "ab",
       "1:0:0:0 2:0:0:0", "1 3"},
  };
  quilltest::TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string font = dir.file("fixture" + std::to_string(n++) + ".ttf");
    int code = -1;
    quilltest::runPython(kFixtureScript, {font, header + c.fea}, &code);
    ASSERT_EQ(code, 0);
    const Shaped hb = hbShape(font, c.text, c.feature, dir.file("font0.otf"));
    ASSERT_FALSE(hb.input.empty());
    const std::string ours = shapeWithLists(font, hb.input, SfntStringToTag("latn"), SfntStringToTag(c.feature));
    if (!c.ours) {
      EXPECT_EQ(ours, hb.expected);
      continue;
    }
    EXPECT_EQ(ours, c.ours);
    EXPECT_EQ(glyphsOf(hb.expected), c.hbGlyphs) << hb.expected;
  }
}

}  // namespace

}  // namespace layout_apply_fonts_test
