// Edits through the GPOS subtable nodes of installed fonts reach the saved
// file and change nothing else: a class kerning pair, a glyph kerning pair,
// the shared record of a single adjustment of format 1 and one record of
// format 2; fontTools compares the tables and hb-shape shows the new
// positions. GSUB values refuse edits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "document/gposnodes.h"
#include "document/gsubnodes.h"
#include "fontlib/gpos.h"
#include "fontlib/layoutlists.h"
#include "fontlib/owner.h"
#include "tests/document/document_fixture.h"
#include "tests/document/layoutnodes_fixture.h"
#include "tests/fontlib/layoutdump.h"

namespace layoutsubtables_fonts_test {

namespace {

using layoutnodes::capturing;
using layoutnodes::intAt;
using quilltest::FontDoc;

auto* const environment = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// Installed fonts by file name, including the TeX tree's.
std::string fontPath(const char* file) {
  std::string path = quilltest::findFont(file);
  if (!path.empty()) return path;
  for (const std::string& f : quilltest::codecOracleFonts())
    if (f.size() > std::strlen(file) && f.ends_with(std::string("/") + file)) return f;
  return quilltest::requireFont(file);
}

struct Shaped {
  int gid, x, y, advance;
};

// hb-shape's glyphs for text, an empty list when it is not installed.
std::vector<Shaped> shape(const std::string& font, const std::string& text, const std::string& features = "") {
  const std::string script =
      "import subprocess, sys\n"
      "args = ['hb-shape', '--no-glyph-names', '--no-clusters', sys.argv[1], sys.argv[2]]\n"
      "if sys.argv[3]: args.append('--features=' + sys.argv[3])\n"
      "print(subprocess.run(args, capture_output=True, text=True).stdout)\n";
  const std::string out = quilltest::runPython(script, {font, text, features});
  std::vector<Shaped> glyphs;
  const std::regex item(R"((\d+)(?:@(-?\d+),(-?\d+))?\+(-?\d+))");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    glyphs.push_back({std::stoi(m[1]), m[2].matched ? std::stoi(m[2]) : 0, m[3].matched ? std::stoi(m[3]) : 0,
                      std::stoi(m[4])});
  }
  return glyphs;
}

// The GPOS of a font file parsed with extension lookups resolved.
struct ParsedGpos {
  SfntOwner<LayoutTable, SfntFreeGpos> table;
  ParsedGpos(const std::string& file, int index) {
    const auto tables = layoutdump::tablesIn(file, SFNT_TAG('G', 'P', 'O', 'S'));
    for (const auto& t : tables)
      if (t.index == index && SfntExtIntGpos(t.bytes.data(), table.out(), uint32_t(t.bytes.size())) == SFNT_OK)
        SfntResolveExtensionLookups(&table->LookupList, GPOS_EXTENSION_TYPE);
  }
  SubTableStruct* slot(int lookup, int subtable) const {
    return &table->LookupList.Lookup[lookup].SubTables[subtable];
  }
};

bool sameValues(const ValueRecord& a, const ValueRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The pairs of one pair subtable in two files that differ.
std::vector<int> differingPairs(const std::string& a, const std::string& b, int index, int lookup, int subtable) {
  ParsedGpos x(a, index), y(b, index);
  std::vector<int> rows;
  if (!x.table || !y.table) return {-1};
  SubTableStruct* sx = x.slot(lookup, subtable);
  SubTableStruct* sy = y.slot(lookup, subtable);
  GPOSLut2PairList *lx = nullptr, *ly = nullptr;
  if (GPOSLut2PairListAlloc(sx->Subtable, sx->SubstFormat, &lx) || GPOSLut2PairListAlloc(sy->Subtable, sy->SubstFormat, &ly) ||
      lx->count != ly->count)
    rows.push_back(-1);
  else
    for (uint32_t i = 0; i < lx->count; ++i)
      if (!sameValues(lx->entries[i].Value1, ly->entries[i].Value1) ||
          !sameValues(lx->entries[i].Value2, ly->entries[i].Value2))
        rows.push_back(int(i));
  GPOSLut2PairListFree(&lx);
  GPOSLut2PairListFree(&ly);
  return rows;
}

// The single adjustment records of one subtable: format and packed values.
std::vector<ValueRecord> singleValues(const std::string& file, int index, int lookup, int subtable, int* format) {
  ParsedGpos p(file, index);
  std::vector<ValueRecord> out;
  if (!p.table) return out;
  SubTableStruct* slot = p.slot(lookup, subtable);
  *format = slot->SubstFormat;
  if (slot->SubstFormat == 1) {
    auto* s = static_cast<SinglePosFormat1Subtable*>(slot->Subtable);
    out.resize(1);
    UnpackValueRecord(&out[0], s->ValueFormat, s->Value);
  } else {
    auto* s = static_cast<SinglePosFormat2Subtable*>(slot->Subtable);
    out.resize(s->ValueCount);
    for (int i = 0; i < s->ValueCount; ++i) UnpackValueRecord(&out[size_t(i)], s->ValueFormat, &s->Value[i]);
  }
  return out;
}

std::string compareGpos(FontDoc& f, const std::string& saved, int index = 0) {
  quilltest::TempDir work;
  return layoutnodes::compareSaved(f.path, index, "GPOS", saved, work.path());
}

TEST(LayoutSubtableFonts, ClassKerningEditReachesTheFileAndTheShaping) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  const char* row = "GPOS/LookupList#14/SubTable#0/Positioning/ClassPairValues#176";
  QVYRffList* pairs = nullptr;
  capturing([&] { pairs = qobject_cast<QVYRffList*>(f.nodeAt(row)); });
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(intAt(pairs, "Class1"), 2);
  EXPECT_EQ(intAt(pairs, "Class2"), 16);
  EXPECT_EQ(f.value("GPOS/LookupList#14/SubTable#0/Positioning/ClassPairCount")->intValue(), 53 * 80);
  const int before = intAt(pairs, "XAdv1");
  capturing([&] { f.font()->setValueText((std::string(row) + "/XAdv1").c_str(), QString::number(before - 40), true); });
  EXPECT_TRUE(f.doc->isChanged());
  std::string saved, log;
  saved = f.saveAs("saved.ttf", &log);
  ASSERT_FALSE(saved.empty()) << log;
  EXPECT_EQ(differingPairs(f.path, saved, 0, 14, 0), std::vector<int>{176});
  const std::string diff = compareGpos(f, saved);
  EXPECT_EQ(diff.find('\n'), std::string::npos) << diff;
  EXPECT_EQ(diff.rfind("lookup 14 subtable 0 ", 0), 0u) << diff;
  const auto original = shape(f.path, "AV"), edited = shape(saved, "AV");
  if (original.empty()) GTEST_SKIP() << "hb-shape is not installed";
  ASSERT_EQ(edited.size(), 2u);
  EXPECT_EQ(edited[0].advance, original[0].advance - 40);
  EXPECT_EQ(edited[1].advance, original[1].advance);
}

TEST(LayoutSubtableFonts, GlyphKerningEditReachesTheFileAndTheShaping) {
  FontDoc f(fontPath("lmroman10-regular.otf"));
  const auto original = shape(f.path, "AV");
  ASSERT_EQ(original.size(), 2u) << "hb-shape";
  // The glyph pair of A and V, found by walking the pair lists.
  std::string found;
  int lookup = -1, subtable = -1, pairRow = -1;
  capturing([&] {
    auto* lookups = qobject_cast<QVYRffList*>(f.nodeAt("GPOS/LookupList"));
    for (int i = 0; i < lookups->count() && found.empty(); ++i) {
      lookups->selectRow(i);
      auto* subs = lookups->child<QVYRffLayoutSubtableList>("SubTable");
      for (int j = 0; subs && j < subs->count() && found.empty(); ++j) {
        subs->selectRow(j);
        auto* pairs = qobject_cast<QVYRffList*>(layoutnodes::childOf(subs->subtableNode(), "GIDPairValues"));
        for (int r = 0; pairs && r < pairs->count(); ++r) {
          pairs->selectRow(r);
          if (intAt(pairs, "GID1") == original[0].gid && intAt(pairs, "GID2") == original[1].gid) {
            lookup = i, subtable = j, pairRow = r;
            found = pairs->path().toStdString();
            break;
          }
        }
      }
    }
  });
  ASSERT_FALSE(found.empty());
  EXPECT_NE(found.find("/Positioning/GIDPairValues#"), std::string::npos) << found;
  const int before = f.value((found.substr(found.find("GPOS")) + "/XAdv1").c_str())->intValue();
  capturing([&] { f.font()->setValueText((found.substr(found.find("GPOS")) + "/XAdv1").c_str(),
                                         QString::number(before - 40), true); });
  // Moving to the next lookup stores the row into the subtable.
  capturing([&] { f.nodeAt("GPOS/LookupList#0"); });
  std::string saved, log;
  saved = f.saveAs("saved.otf", &log);
  ASSERT_FALSE(saved.empty()) << log;
  EXPECT_EQ(differingPairs(f.path, saved, 0, lookup, subtable), std::vector<int>{pairRow});
  const std::string diff = compareGpos(f, saved);
  EXPECT_EQ(diff.find('\n'), std::string::npos) << diff;
  const auto edited = shape(saved, "AV");
  ASSERT_EQ(edited.size(), 2u);
  EXPECT_EQ(edited[0].advance, original[0].advance - 40);
}

TEST(LayoutSubtableFonts, SingleFormat1IsEditedThroughRowZero) {
  FontDoc f(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  const char* list = "GPOS/LookupList#5/SubTable#0/Positioning/GIDValues";
  QVYRffList* values = nullptr;
  capturing([&] { values = qobject_cast<QVYRffList*>(f.nodeAt(list)); });
  ASSERT_NE(values, nullptr);
  ASSERT_EQ(values->count(), 16);
  EXPECT_EQ(values->columnNames(), (QList<QByteArray>{"GID", "XPlc", "XAdv"}));
  values->selectRow(0);
  const int before = intAt(values, "XAdv");
  // Rows 1 to 15 refuse the edit and keep the shared value.
  for (int r = 1; r < 16; ++r) {
    const std::string p = std::string(list) + "#" + std::to_string(r) + "/XAdv";
    const std::string log = capturing([&] { f.font()->setValueText(p.c_str(), QString::number(before - 7), true); });
    EXPECT_NE(log.find("is read-only"), std::string::npos) << r << log;
    EXPECT_EQ(f.value(p.c_str())->intValue(), before) << r;
  }
  EXPECT_FALSE(f.doc->isChanged());
  // Row 0 is the shared record: the change is reported for the whole list.
  QByteArray reported;
  const std::string p0 = std::string(list) + "#0/XAdv";
  capturing([&] { f.font()->setValueText(p0.c_str(), QString::number(before - 100), true); });
  QVYRffSelection* change = f.doc->lastChange();
  ASSERT_NE(change, nullptr);
  reported = QByteArray(change->nodepath());
  EXPECT_TRUE(reported.endsWith("Positioning/GIDValues")) << reported.constData();
  for (int r = 0; r < 16; ++r) {
    const std::string p = std::string(list) + "#" + std::to_string(r) + "/XAdv";
    EXPECT_EQ(f.value(p.c_str())->intValue(), before - 100) << r;
  }
  std::string saved, log;
  saved = f.saveAs("saved.ttc", &log);
  ASSERT_FALSE(saved.empty()) << log;
  int format = 0;
  const std::vector<ValueRecord> records = singleValues(saved, 0, 5, 0, &format);
  EXPECT_EQ(format, 1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].XAdvance, before - 100);
  const std::string diff = compareGpos(f, saved);
  EXPECT_EQ(diff.find('\n'), std::string::npos) << diff;
  EXPECT_EQ(diff.rfind("lookup 5 subtable 0 ", 0), 0u) << diff;
}

TEST(LayoutSubtableFonts, SingleFormat2RowIsItsOwnRecord) {
  FontDoc f(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  const char* list = "GPOS/LookupList#7/SubTable#0/Positioning/GIDValues";
  QVYRffList* values = nullptr;
  capturing([&] { values = qobject_cast<QVYRffList*>(f.nodeAt(list)); });
  ASSERT_NE(values, nullptr);
  int format = 0;
  const std::vector<ValueRecord> original = singleValues(f.path, 0, 7, 0, &format);
  ASSERT_EQ(format, 2);
  ASSERT_EQ(size_t(values->count()), original.size());
  const int row = 5;
  values->selectRow(row);
  const int gid = intAt(values, "GID");
  const int placement = intAt(values, "XPlc");
  EXPECT_EQ(placement, original[row].XPlacement);
  capturing([&] {
    f.font()->setValueText((std::string(list) + "#" + std::to_string(row) + "/XPlc").c_str(),
                           QString::number(placement - 30), true);
  });
  std::string saved, log;
  saved = f.saveAs("saved.ttc", &log);
  ASSERT_FALSE(saved.empty()) << log;
  const std::vector<ValueRecord> edited = singleValues(saved, 0, 7, 0, &format);
  ASSERT_EQ(edited.size(), original.size());
  for (size_t i = 0; i < edited.size(); ++i) {
    if (int(i) == row)
      EXPECT_EQ(edited[i].XPlacement, placement - 30);
    else
      EXPECT_TRUE(sameValues(edited[i], original[i])) << i;
  }
  // hb-shape of the glyph's character with 'palt' shows the new offset.
  const std::string script =
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1], fontNumber=0, lazy=True)\nname = f.getGlyphName(int(sys.argv[2]))\n"
      "print(next((chr(u) for u, n in f.getBestCmap().items() if n == name), ''), end='')\n";
  const std::string text = quilltest::runPython(script, {f.path, std::to_string(gid)});
  if (text.empty()) GTEST_SKIP() << "glyph without a character";
  const auto before = shape(f.path, text, "palt"), after = shape(saved, text, "palt");
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(before[0].x, placement);
  EXPECT_EQ(after[0].x, placement - 30);
}

TEST(LayoutSubtableFonts, GsubValuesRefuseEditsAndTheTableStays) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  // A single substitution's SUB and a ligature's component, by path.
  std::vector<std::string> paths;
  capturing([&] {
    auto* lookups = qobject_cast<QVYRffList*>(f.nodeAt("GSUB/LookupList"));
    for (int i = 0; i < lookups->count(); ++i) {
      lookups->selectRow(i);
      const int type = intAt(lookups, "LookupType");
      const std::string base = "GSUB/LookupList#" + std::to_string(i) + "/SubTable#0/Substitution#0/";
      if (type == 1 && paths.size() < 1) paths.push_back(base + "SUB");
      if (type == 4 && paths.size() == 1) paths.push_back(base + "Component#1/GID");
    }
  });
  ASSERT_EQ(paths.size(), 2u);
  for (const std::string& p : paths) {
    SCOPED_TRACE(p);
    QVYRffValue* v = nullptr;
    capturing([&] { v = f.value(p.c_str()); });
    ASSERT_NE(v, nullptr);
    const int before = v->intValue();
    const std::string log = capturing([&] { f.font()->setValueText(p.c_str(), QString::number(before + 1), true); });
    EXPECT_NE(log.find("is read-only"), std::string::npos) << log;
    EXPECT_EQ(f.value(p.c_str())->intValue(), before);
  }
  EXPECT_FALSE(f.nodeAt("GSUB")->isChanged());
  std::string saved, log;
  saved = f.saveAs("saved.ttf", &log);
  ASSERT_FALSE(saved.empty()) << log;
  EXPECT_EQ(quilltest::tablesOf(saved, SFNT_TAG('G', 'S', 'U', 'B')), quilltest::tablesOf(f.path, SFNT_TAG('G', 'S', 'U', 'B')));
}

}  // namespace

// ---- anchors ----------------------------------------------------------------------------------

namespace {

// Walks the subtable rows of every lookup of one type; visit gets the
// "Positioning" node and returns true to stop.
template <class F>
bool forEachSubtable(FontDoc& f, int type, F&& visit) {
  auto* lookups = qobject_cast<QVYRffList*>(f.nodeAt("GPOS/LookupList"));
  for (int i = 0; lookups && i < lookups->count(); ++i) {
    lookups->selectRow(i);
    if (intAt(lookups, "LookupType") != type) continue;
    auto* subs = lookups->child<QVYRffLayoutSubtableList>("SubTable");
    for (int j = 0; subs && j < subs->count(); ++j) {
      subs->selectRow(j);
      if (QVYRffNode* s = subs->subtableNode(); s && visit(s, i, j)) return true;
    }
  }
  return false;
}

// The row of a list whose column holds value, -1 without one.
int rowWith(QVYRffList* list, const char* column, int value) {
  for (int r = 0; list && r < list->count(); ++r)
    if (list->selectRow(r) && intAt(list, column) == value) return r;
  return -1;
}

// Edits a value of the current row of a list through the font's path.
void edit(FontDoc& f, QVYRffNode* list, const char* column, int value) {
  const std::string p = list->path().toStdString() + "/" + column;
  f.font()->setValueText(p.substr(p.find("GPOS")).c_str(), QString::number(value), true);
}

// fontTools' differences between the saved GPOS and the original: one line
// at the lookup and subtable given.
void expectOnlyChangeIn(FontDoc& f, const std::string& saved, int lookup, int subtable) {
  const std::string diff = compareGpos(f, saved);
  EXPECT_EQ(diff.find('\n'), std::string::npos) << diff;
  const std::string at = "lookup " + std::to_string(lookup) + " subtable " + std::to_string(subtable) + " ";
  EXPECT_EQ(diff.rfind(at, 0), 0u) << diff;
}

}  // namespace

TEST(LayoutSubtableFonts, BaseAnchorEditMovesTheMark) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  const auto original = shape(f.path, "q\u0301");
  ASSERT_EQ(original.size(), 2u) << "hb-shape";
  const int q = original[0].gid, acute = original[1].gid;
  int lookup = -1, subtable = -1, before = 0;
  capturing([&] {
    forEachSubtable(f, 4, [&](QVYRffNode* s, int i, int j) {
      auto* marks = qobject_cast<QVYRffList*>(layoutnodes::childOf(s, "MarkArray"));
      auto* bases = qobject_cast<QVYRffList*>(layoutnodes::childOf(s, "BaseArray"));
      if (rowWith(marks, "GID", acute) < 0) return false;
      const int cls = intAt(marks, "Class");
      if (rowWith(bases, "GID", q) < 0) return false;
      EXPECT_EQ(bases->columnNames(), (QList<QByteArray>{"GID", "BaseAnchor"}));
      auto* anchors = bases->child<QVYRffList>("BaseAnchor");
      if (rowWith(anchors, "Class", cls) < 0) return false;
      before = intAt(anchors, "XCoord");
      edit(f, anchors, "XCoord", before + 25);
      lookup = i, subtable = j;
      return true;
    });
  });
  ASSERT_GE(lookup, 0);
  std::string saved, log;
  saved = f.saveAs("saved.ttf", &log);
  ASSERT_FALSE(saved.empty()) << log;
  expectOnlyChangeIn(f, saved, lookup, subtable);
  const auto edited = shape(saved, "q\u0301");
  ASSERT_EQ(edited.size(), 2u);
  EXPECT_EQ(edited[1].x, original[1].x + 25);
  EXPECT_EQ(edited[1].y, original[1].y);
}

// fontTools on pairs of files: per pair the number of GPOS lookups stored
// behind extension lookups in each, and whether the first has mark or
// cursive attachment (lookup types 3 to 6, also behind an extension).
constexpr const char* kExtensionCount = R"PY(
import sys
from fontTools.ttLib import TTFont
def ext(path):
    f = TTFont(path, lazy=True)
    if 'GPOS' not in f:
        return -1, False
    lookups = f['GPOS'].table.LookupList.Lookup
    types = {l.SubTable[0].ExtensionLookupType if l.LookupType == 9 and l.SubTable else l.LookupType for l in lookups}
    return sum(l.LookupType == 9 for l in lookups), bool(types & {3, 4, 5, 6})
args = sys.argv[1:]
for a, b in zip(args[::2], args[1::2]):
    before, attach = ext(a)
    after = ext(b)[0] if b != '-' else -1
    print(before, after, int(attach))
)PY";

// A font of 86 GPOS lookups, none of them an extension lookup: 40 mark to
// base, 26 mark to mark and 20 cursive lookups whose subtables share their
// coverage tables and anchors across lookups, as fontTools writes them, so
// that the table fits 16-bit offsets only with that sharing (about 63 KB).
constexpr const char* kManyLookupsFont = R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
bases = ["uni%04X.b%d" % (0x0628 + i % 40, i) for i in range(300)]
marks = ["mark%d" % i for i in range(24)]
curs = ["uni%04X.fina%d" % (0x0628 + i % 40, i) for i in range(120)]
order = [".notdef"] + bases + marks + curs
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x0600 + i: g for i, g in enumerate(order[1:200])})
pen = TTGlyphPen(None)
pen.moveTo((50, 0)); pen.lineTo((50, 500)); pen.lineTo((450, 500)); pen.lineTo((450, 0)); pen.closePath()
box = pen.glyph()
fb.setupGlyf({g: box for g in order})
fb.setupHorizontalMetrics({g: (500, 50) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Many Lookups", "styleName": "Regular"})
fb.setupOS2()
fb.setupPost()
fea = ["languagesystem DFLT dflt;", "languagesystem arab dflt;"]
for k in range(40):
    for c in range(2):
        fea.append("markClass [%s] <anchor 250 %d> @MB%d_%d;" % (" ".join(marks[c::2]), 600 + c * 10, k, c))
for k in range(26):
    fea.append("markClass [%s] <anchor 250 700> @MM%d;" % (" ".join(marks[:12]), k))
for k in range(40):
    rules = " ".join("pos base %s <anchor %d %d> mark @MB%d_0 <anchor %d -100> mark @MB%d_1;"
                     % (b, 200 + i % 7 * 10, 500 + k, k, 220 + i % 5 * 10, k) for i, b in enumerate(bases))
    fea.append("lookup mb%d { %s } mb%d;" % (k, rules, k))
for k in range(26):
    rules = " ".join("pos mark %s <anchor 250 %d> mark @MM%d;" % (m, 800 + k, k) for m in marks[12:])
    fea.append("lookup mm%d { %s } mm%d;" % (k, rules, k))
for k in range(20):
    rules = " ".join("pos cursive %s <anchor %d 0> <anchor 0 %d>;" % (g, 500 + i % 3, k + i % 4) for i, g in enumerate(curs))
    fea.append("lookup cu%d { lookupflag RightToLeft IgnoreMarks; %s } cu%d;" % (k, rules, k))
for tag, prefix, n in (("mark", "mb", 40), ("mkmk", "mm", 26), ("curs", "cu", 20)):
    fea.append("feature %s { %s } %s;" % (tag, " ".join("lookup %s%d;" % (prefix, k) for k in range(n)), tag))
addOpenTypeFeaturesFromString(fb.font, "\n".join(fea))
fb.font.save(sys.argv[1])
)PY";

// A one-value GPOS edit rewrites the whole table: lookups the file stored
// without extension stay so (Noto Sans Arabic: mark and cursive
// attachment; a sample of the layout fonts with mark attachment, all of
// them with QUILL_FULL_SWEEPS=1).
TEST(LayoutSubtableFonts, OneValueGposEditAddsNoExtensionLookup) {
  quilltest::TempDir keep;
  const std::string manyLookups = keep.file("manylookups.ttf");
  quilltest::runPython(kManyLookupsFont, {manyLookups});
  std::vector<std::string> fonts = {quilltest::requireFont("NotoSansArabic-Regular.ttf"), manyLookups,
                                    quilltest::requireFont("NotoSerifTibetan-Regular.ttf")};
  for (const std::string& f : quilltest::sweepSample(layoutdump::layoutFonts(), 40))
    if (f.find(".ttc") == std::string::npos && std::find(fonts.begin(), fonts.end(), f) == fonts.end()) fonts.push_back(f);
  // The fonts with attachment lookups and no extension lookup.
  std::vector<std::string> args;
  for (const std::string& f : fonts) args.insert(args.end(), {f, "-"});
  std::istringstream kinds(quilltest::runPython(kExtensionCount, args));
  std::vector<std::string> chosen;
  for (const std::string& f : fonts) {
    int before = 0, after = 0, attach = 0;
    kinds >> before >> after >> attach;
    if (before == 0 && attach) chosen.push_back(f);
  }
  ASSERT_GE(chosen.size(), 3u);
  EXPECT_EQ(chosen[0], fonts[0]);
  EXPECT_EQ(chosen[1], manyLookups);
  std::vector<std::string> pairs;
  for (size_t i = 0; i < chosen.size(); ++i) {
    SCOPED_TRACE(chosen[i]);
    FontDoc f(chosen[i]);
    // One coordinate of the first mark array anchor of a mark attachment.
    bool edited = false;
    capturing([&] {
      for (const int type : {4, 5, 6})
        if (!edited)
          edited = forEachSubtable(f, type, [&](QVYRffNode* s, int, int) {
            auto* marks = qobject_cast<QVYRffList*>(layoutnodes::childOf(s, type == 6 ? "Mark1Array" : "MarkArray"));
            if (!marks || !marks->selectRow(0)) return false;
            auto* x = marks->child<QVYRffValue>("XCoord");
            if (!x || x->isReadOnly()) return false;
            edit(f, marks, "XCoord", x->intValue() + 3);
            return true;
          });
    });
    // Cursive attachment alone, or mark anchors of the unread formats.
    if (!edited) continue;
    std::string saved, log;
    saved = f.saveAs("saved.ttf", &log);
    if (saved.empty()) {
      // Context positioning of format 1 is not written (the save says so).
      EXPECT_NE(log.find("error code 7022"), std::string::npos) << log;
      continue;
    }
    const std::string kept = keep.file(std::to_string(i) + ".ttf");
    quilltest::writeFile(kept, quilltest::readFile(saved));
    pairs.insert(pairs.end(), {chosen[i], kept});
  }
  ASSERT_GE(pairs.size(), 6u);
  EXPECT_EQ(pairs[0], chosen[0]);
  EXPECT_EQ(pairs[2], manyLookups);
  std::istringstream counts(quilltest::runPython(kExtensionCount, pairs));
  for (size_t i = 0; i < pairs.size(); i += 2) {
    int before = -1, after = -1, attach = 0;
    counts >> before >> after >> attach;
    EXPECT_EQ(after, before) << pairs[i];
  }
  std::printf("%zu fonts with attachment lookups saved after a one-value edit\n", pairs.size() / 2);
}

struct AnchorEditCase {
  const char* font;
  int type;
  const char* array;   // below "Positioning"
  const char* anchors;  // the anchor list of a row, null: the array's own anchor columns
  const char* column;
};

// One coordinate of a mark-2, ligature component or cursive anchor edited:
// fontTools finds only that subtable changed.
TEST(LayoutSubtableFonts, AnchorEditsReachTheFileAlone) {
  const AnchorEditCase cases[] = {
      {"DejaVuSans.ttf", 6, "Mark2Array", "Mark2Anchor", "YCoord"},
      {"NotoSansArabic-Regular.ttf", 5, "LigatureArray", "LigatureAnchor", "YCoord"},
      {"NotoSansArabic-Regular.ttf", 5, "MarkArray", nullptr, "XCoord"},
      {"NotoNastaliqUrdu-Regular.ttf", 3, nullptr, "ExitAnchor", "XCoord"},
  };
  for (const AnchorEditCase& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.type) + " " + (c.anchors ? c.anchors : c.array));
    FontDoc f(quilltest::requireFont(c.font));
    int lookup = -1, subtable = -1, before = 0;
    capturing([&] {
      forEachSubtable(f, c.type, [&](QVYRffNode* s, int i, int j) {
        QVYRffNode* target = nullptr;
        if (c.type == 3) {
          // Row 0 has only an exit anchor, row 2 only an entry anchor; moving
          // between them makes and drops the children.
          auto* rows = qobject_cast<QVYRffList*>(s);
          if (!rows || !rows->selectRow(2)) return false;
          EXPECT_NE(rows->child("EntryAnchor"), nullptr);
          EXPECT_EQ(rows->child("ExitAnchor"), nullptr);
          rows->selectRow(0);
          EXPECT_EQ(rows->child("EntryAnchor"), nullptr);
          target = rows->child(c.anchors);
          if (target) target->ensureLoaded();
        } else if (c.type == 5 && c.anchors) {
          // A component's anchor of class 1.
          auto* ligatures = qobject_cast<QVYRffList*>(layoutnodes::childOf(s, c.array));
          for (int r = 0; ligatures && r < ligatures->count() && !target; ++r) {
            ligatures->selectRow(r);
            auto* comps = ligatures->child<QVYRffList>("Component");
            for (int k = 0; comps && k < comps->count() && !target; ++k) {
              comps->selectRow(k);
              auto* anchors = comps->child<QVYRffList>(c.anchors);
              if (rowWith(anchors, "Class", 1) >= 0) target = anchors;
            }
          }
        } else {
          auto* rows = qobject_cast<QVYRffList*>(layoutnodes::childOf(s, c.array));
          if (!rows || !rows->selectRow(0)) return false;
          target = rows;
          if (c.anchors) {
            auto* anchors = rows->child<QVYRffList>(c.anchors);
            target = anchors && anchors->selectRow(0) ? anchors : nullptr;
          }
        }
        auto* value = target ? target->child<QVYRffValue>(c.column) : nullptr;
        if (!value || value->isReadOnly()) return false;
        before = value->intValue();
        edit(f, target, c.column, before + 17);
        lookup = i, subtable = j;
        return true;
      });
    });
    ASSERT_GE(lookup, 0);
    // The mark-to-ligature mark array writes into the subtable's own records.
    if (c.type == 5 && !c.anchors) {
      capturing([&] { f.nodeAt("GPOS")->commit(); });
      auto* table = qobject_cast<QVYRffLayoutTableNode*>(f.nodeAt("GPOS"))->table();
      auto* s = static_cast<MarkLigPosFormat1Subtable*>(table->LookupList.Lookup[lookup].SubTables[subtable].Subtable);
      EXPECT_EQ(s->MAT.MarkRecord[0].MarkAnchor.XCoordinate, before + 17);
    }
    std::string saved, log;
    saved = f.saveAs((std::string("saved-") + c.font).c_str(), &log);
    ASSERT_FALSE(saved.empty()) << log;
    expectOnlyChangeIn(f, saved, lookup, subtable);
    // Nastaliq's GSUB holds a format the tree does not read; it keeps its bytes.
    EXPECT_EQ(quilltest::tablesOf(saved, SFNT_TAG('G', 'S', 'U', 'B')),
              quilltest::tablesOf(f.path, SFNT_TAG('G', 'S', 'U', 'B')));
  }
}

TEST(LayoutSubtableFonts, AbsentBaseAnchorRefusesEditsAndStaysAbsent) {
  FontDoc f(quilltest::requireFont("NotoSans-Regular.ttf"));
  int lookup = -1, subtable = -1, baseRow = -1, absentClass = -1;
  capturing([&] {
    forEachSubtable(f, 4, [&](QVYRffNode* s, int i, int j) {
      auto* bases = qobject_cast<QVYRffList*>(layoutnodes::childOf(s, "BaseArray"));
      for (int r = 0; bases && r < bases->count(); ++r) {
        bases->selectRow(r);
        auto* anchors = bases->child<QVYRffList>("BaseAnchor");
        for (int c = 0; anchors && c < anchors->count(); ++c) {
          anchors->selectRow(c);
          if (!anchors->child<QVYRffValue>("XCoord")->isReadOnly()) continue;
          lookup = i, subtable = j, baseRow = r, absentClass = intAt(anchors, "Class");
          edit(f, anchors, "XCoord", 99);
          EXPECT_EQ(intAt(anchors, "XCoord"), 0);
          // Another anchor of the row is edited.
          anchors->selectRow(c == 0 ? 1 : 0);
          edit(f, anchors, "YCoord", intAt(anchors, "YCoord") + 5);
          return true;
        }
      }
      return false;
    });
  });
  ASSERT_GE(lookup, 0);
  std::string saved, log;
  saved = f.saveAs("saved.ttf", &log);
  ASSERT_FALSE(saved.empty()) << log;
  expectOnlyChangeIn(f, saved, lookup, subtable);
  const std::string script =
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "st = f['GPOS'].table.LookupList.Lookup[int(sys.argv[2])].SubTable[int(sys.argv[3])]\n"
      "st = getattr(st, 'ExtSubTable', st)\n"
      "print(st.BaseArray.BaseRecord[int(sys.argv[4])].BaseAnchor[int(sys.argv[5])] is None, end='')\n";
  EXPECT_EQ(quilltest::runPython(script, {saved, std::to_string(lookup), std::to_string(subtable),
                                          std::to_string(baseRow), std::to_string(absentClass)}),
            "True");
}

TEST(LayoutSubtableFonts, DeviceChildrenFollowTheRowsAnchorFormat) {
  FontDoc f(quilltest::requireFont("FreeSerif.otf"));
  // An anchor of format 3 and one of another format of one base array, as
  // (base row, anchor row).
  QVYRffList* bases = nullptr;
  std::pair<int, int> withDevice{-1, -1}, without{-1, -1};
  capturing([&] {
    forEachSubtable(f, 4, [&](QVYRffNode* s, int, int) {
      bases = qobject_cast<QVYRffList*>(layoutnodes::childOf(s, "BaseArray"));
      withDevice = without = {-1, -1};
      for (int r = 0; bases && r < bases->count() && (withDevice.first < 0 || without.first < 0); ++r) {
        bases->selectRow(r);
        auto* anchors = bases->child<QVYRffList>("BaseAnchor");
        for (int c = 0; anchors && c < anchors->count(); ++c)
          if (anchors->selectRow(c) && !anchors->child<QVYRffValue>("XCoord")->isReadOnly()) {
            auto* y = anchors->child<QVYRffList>("YDevTab");
            if (!anchors->child("XDevTab"))
              without = {r, c};
            else if (y && y->count() > 0)
              withDevice = {r, c};
          }
      }
      return withDevice.first >= 0 && without.first >= 0;
    });
  });
  ASSERT_GE(withDevice.first, 0);
  ASSERT_GE(without.first, 0);
  auto anchorAt = [&](std::pair<int, int> at) {
    bases->selectRow(at.first);
    auto* anchors = bases->child<QVYRffList>("BaseAnchor");
    anchors->selectRow(at.second);
    return anchors;
  };
  QVYRffList* anchors = anchorAt(withDevice);
  ASSERT_NE(anchors->child("XDevTab"), nullptr);
  auto* device = anchors->child<QVYRffList>("YDevTab");
  ASSERT_NE(device, nullptr);
  ASSERT_GT(device->count(), 0);
  const QString size = device->rowText(0, "Size"), delta = device->rowText(0, "DeltaValue");
  anchors = anchorAt(without);
  EXPECT_EQ(anchors->child("XDevTab"), nullptr);
  EXPECT_EQ(anchors->child("YDevTab"), nullptr);
  EXPECT_EQ(intAt(anchors, "AnchPnt"), 65535);
  anchors = anchorAt(withDevice);
  auto* again = anchors->child<QVYRffList>("YDevTab");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->rowText(0, "Size"), size);
  EXPECT_EQ(again->rowText(0, "DeltaValue"), delta);
  EXPECT_NE(anchors->child("XDevTab"), nullptr);
}

TEST(LayoutSubtableFonts, AttachmentStructsNameTheirArrays) {
  FontDoc f(quilltest::requireFont("DejaVuSans.ttf"));
  struct Case {
    int type;
    std::vector<const char*> children;
  };
  const Case cases[] = {{4, {"MarkArray", "BaseArray"}}, {5, {"MarkArray", "LigatureArray"}},
                        {6, {"Mark1Array", "Mark2Array"}}};
  for (const Case& c : cases) {
    capturing([&] {
      EXPECT_TRUE(forEachSubtable(f, c.type, [&](QVYRffNode* s, int, int) {
        s->ensureLoaded();
        std::vector<std::string> names;
        for (QVYRffNode* kid : s->children(QVYRffNode::Always)) names.push_back(kid->name());
        EXPECT_EQ(names, std::vector<std::string>(c.children.begin(), c.children.end())) << c.type;
        return true;
      }));
    });
  }
  auto* mark2 = qobject_cast<QVYRffList*>(f.nodeAt("GPOS/LookupList#0/SubTable#0/Positioning/Mark2Array"));
  ASSERT_NE(mark2, nullptr);
  EXPECT_EQ(mark2->columnNames(), (QList<QByteArray>{"GID", "Mark2Anchor"}));
}

}  // namespace layoutsubtables_fonts_test
