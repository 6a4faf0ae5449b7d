// Edits through the GPOS subtable nodes of installed fonts reach the saved
// file and change nothing else: a class kerning pair, a glyph kerning pair,
// the shared record of a single adjustment of format 1 and one record of
// format 2; fontTools compares the tables and hb-shape shows the new
// positions. GSUB values refuse edits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "document/gposnodes.h"
#include "document/gsubnodes.h"
#include "fontlib/gpos.h"
#include "fontlib/layoutlists.h"
#include "tests/document/document_fixture.h"
#include "tests/document/layoutnodes_fixture.h"

namespace {

using layoutnodes::capturing;
using layoutnodes::intAt;
using layoutnodes::OpenCopy;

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
  LayoutTable* table = nullptr;
  ParsedGpos(const std::string& file, int index) {
    const auto tables = layoutdump::tablesIn(file, SFNT_TAG('G', 'P', 'O', 'S'));
    for (const auto& t : tables)
      if (t.index == index && SfntExtIntGpos(t.bytes.data(), &table, uint32_t(t.bytes.size())) == SFNT_OK)
        SfntResolveExtensionLookups(&table->LookupList, GPOS_EXTENSION_TYPE);
  }
  ~ParsedGpos() { SfntFreeGpos(&table); }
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

std::string compareGpos(OpenCopy& f, const std::string& saved, int index = 0) {
  quilltest::TempDir work;
  return layoutnodes::compareSaved(f.path, index, "GPOS", saved, work.path());
}

TEST(LayoutSubtableFonts, ClassKerningEditReachesTheFileAndTheShaping) {
  OpenCopy f(quilltest::requireFont("DejaVuSans.ttf"));
  const char* row = "GPOS/LookupList#14/SubTable#0/Positioning/ClassPairValues#176";
  QVYRffList* pairs = nullptr;
  capturing([&] { pairs = qobject_cast<QVYRffList*>(f.node(row)); });
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(intAt(pairs, "Class1"), 2);
  EXPECT_EQ(intAt(pairs, "Class2"), 16);
  EXPECT_EQ(f.value("GPOS/LookupList#14/SubTable#0/Positioning/ClassPairCount")->intValue(), 53 * 80);
  const int before = intAt(pairs, "XAdv1");
  capturing([&] { f.font()->setValueText((std::string(row) + "/XAdv1").c_str(), QString::number(before - 40), true); });
  EXPECT_TRUE(f.doc->isChanged());
  std::string saved, log;
  ASSERT_TRUE(f.saveAs("saved.ttf", &saved, &log)) << log;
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
  OpenCopy f(fontPath("lmroman10-regular.otf"));
  const auto original = shape(f.path, "AV");
  ASSERT_EQ(original.size(), 2u) << "hb-shape";
  // The glyph pair of A and V, found by walking the pair lists.
  std::string found;
  int lookup = -1, subtable = -1, pairRow = -1;
  capturing([&] {
    auto* lookups = qobject_cast<QVYRffList*>(f.node("GPOS/LookupList"));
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
  capturing([&] { f.node("GPOS/LookupList#0"); });
  std::string saved, log;
  ASSERT_TRUE(f.saveAs("saved.otf", &saved, &log)) << log;
  EXPECT_EQ(differingPairs(f.path, saved, 0, lookup, subtable), std::vector<int>{pairRow});
  const std::string diff = compareGpos(f, saved);
  EXPECT_EQ(diff.find('\n'), std::string::npos) << diff;
  const auto edited = shape(saved, "AV");
  ASSERT_EQ(edited.size(), 2u);
  EXPECT_EQ(edited[0].advance, original[0].advance - 40);
}

TEST(LayoutSubtableFonts, SingleFormat1IsEditedThroughRowZero) {
  OpenCopy f(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  const char* list = "GPOS/LookupList#5/SubTable#0/Positioning/GIDValues";
  QVYRffList* values = nullptr;
  capturing([&] { values = qobject_cast<QVYRffList*>(f.node(list)); });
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
  ASSERT_TRUE(f.saveAs("saved.ttc", &saved, &log)) << log;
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
  OpenCopy f(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  const char* list = "GPOS/LookupList#7/SubTable#0/Positioning/GIDValues";
  QVYRffList* values = nullptr;
  capturing([&] { values = qobject_cast<QVYRffList*>(f.node(list)); });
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
  ASSERT_TRUE(f.saveAs("saved.ttc", &saved, &log)) << log;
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
  OpenCopy f(quilltest::requireFont("DejaVuSans.ttf"));
  // A single substitution's SUB and a ligature's component, by path.
  std::vector<std::string> paths;
  capturing([&] {
    auto* lookups = qobject_cast<QVYRffList*>(f.node("GSUB/LookupList"));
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
  EXPECT_FALSE(f.node("GSUB")->isChanged());
  std::string saved, log;
  ASSERT_TRUE(f.saveAs("saved.ttf", &saved, &log)) << log;
  EXPECT_EQ(quilltest::tablesOf(saved, SFNT_TAG('G', 'S', 'U', 'B')), quilltest::tablesOf(f.path, SFNT_TAG('G', 'S', 'U', 'B')));
}

}  // namespace
