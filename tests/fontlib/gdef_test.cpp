// GDEF reading on small tables: a feaLib-built GDEF compared with fontTools,
// and hand-made bytes for caret formats 2 and 3 with a device table,
// version 1.0 with bytes where the mark glyph sets offset would be, an empty
// LigCaretList, a class definition of format 3, truncation and failed
// allocations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "fontlib/basics.h"
#include "fontlib/owner.h"
#include "tests/fontlib/gdefdump.h"
#include "tests/fontlib/layoutdump.h"

namespace gdef_test {

namespace {

struct Read {
  SfntStatus status;
  SfntOwner<GdefTable, SfntFreeGdef> table;
  std::string messages;
  explicit Read(const std::vector<uint8_t>& bytes) {
    std::fflush(stdout);
    FILE* f = std::tmpfile();
    const int saved = dup(1);
    dup2(fileno(f), 1);
    status = SfntExtIntGdef(bytes.data(), uint32_t(bytes.size()), table.out());
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) messages.append(buf, n);
    std::fclose(f);
  }
};

std::vector<uint8_t> words(std::initializer_list<uint32_t> ws) {
  std::vector<uint8_t> b;
  for (uint32_t w : ws) {
    b.push_back(uint8_t(w >> 8));
    b.push_back(uint8_t(w));
  }
  return b;
}

const char* kFixtureScript = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
glyphs = ['.notdef', 'a', 'b', 'f', 'i', 'f_i', 'f_f_i', 'acutecomb', 'gravecomb']
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(glyphs)
fb.setupCharacterMap({ord(g): g for g in glyphs if len(g) == 1})
fb.setupHorizontalMetrics({g: (500, 0) for g in glyphs})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'GdefFixture', 'styleName': 'Regular'})
fb.setupOS2(); fb.setupPost()
from fontTools.pens.t2CharStringPen import T2CharStringPen
fb.setupCFF('GdefFixture', {}, {g: T2CharStringPen(500, None).getCharString() for g in glyphs}, {})
fea = '''
@BASES = [a b f i];
@MARKS = [acutecomb gravecomb];
table GDEF {
  GlyphClassDef @BASES, [f_i f_f_i], @MARKS, ;
  Attach a 1;
  Attach b 2 3;
  LigatureCaretByPos f_i 300;
  LigatureCaretByIndex f_f_i 3 7;
} GDEF;
markClass acutecomb <anchor 0 500> @TOP;
feature mark {
  lookupflag UseMarkFilteringSet [acutecomb];
  pos base a <anchor 250 450> mark @TOP;
  lookupflag UseMarkFilteringSet [acutecomb gravecomb];
  pos base b <anchor 250 450> mark @TOP;
  lookupflag MarkAttachmentType [gravecomb];
  pos base f <anchor 250 450> mark @TOP;
} mark;
'''
addOpenTypeFeaturesFromString(fb.font, fea)
fb.font.save(sys.argv[1])
)";

TEST(Gdef, FeaLibFixtureReadsAsFontToolsReadsIt) {
  quilltest::TempDir dir;
  const std::string font = dir.file("gdef.otf");
  int code = -1;
  quilltest::runPython(kFixtureScript, {font}, &code);
  ASSERT_EQ(code, 0);
  const auto refs = layoutdump::tablesIn(font, SFNT_TAG('G', 'D', 'E', 'F'));
  ASSERT_EQ(refs.size(), 1u);
  Read r(refs[0].bytes);
  ASSERT_EQ(r.status, 0);
  const std::string ours = gdefdump::dump(r.table.get());
  const std::string jobs = font + "\t0\t" + dir.file("out.txt") + "\n";
  ASSERT_TRUE(quilltest::writeFile(dir.file("jobs.txt"), std::vector<uint8_t>(jobs.begin(), jobs.end())));
  const std::vector<uint8_t> script = quilltest::readFile(quilltest::dataPath("gdef_dump.py"));
  quilltest::runPython(std::string(script.begin(), script.end()), {dir.file("jobs.txt")}, &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(ours, layoutdump::fileText(dir.file("out.txt")));
  // What the comparison relies on: every part is there.
  EXPECT_EQ(r.table->Version, 0x00010002u);
  EXPECT_EQ(r.table->MarkGlyphSetsDef.count, 2);
  EXPECT_EQ(r.table->AttachCount, 2);
  EXPECT_EQ(r.table->LigCaretCount, 2);
  EXPECT_GT(r.table->MarkAttachClassDef.count, 0u);
  // Class definition order: GIDs 1-4 class 1 before the ligatures.
  ASSERT_GT(r.table->GlyphClassDef.count, 4u);
  EXPECT_EQ(r.table->GlyphClassDef.entries[0].GID, 1);
  EXPECT_EQ(r.table->GlyphClassDef.entries[0].Class, 1);
  // One caret-count line per LigGlyph, one offset and one format line per caret.
  EXPECT_NE(r.messages.find("<fillLigGlyph>CaretCount 1\nOffset CaretValueOff # 0 is 4\n    <fillCaretValueTable> format is 1\n"),
            std::string::npos)
      << r.messages;
}

// A LigCaretList at 12 (version 1.0) with one ligature of three carets:
// format 1, format 2, and format 3 with a device table.
std::vector<uint8_t> caretTable() {
  return words({0x0001, 0x0000, 0, 0, 12, 0,
                // LigCaretList at 12: coverage at +6, one LigGlyph at +12
                6, 1, 12,
                // coverage at 18
                1, 1, 9,
                // LigGlyph at 24: three carets at +8, +12, +16
                3, 8, 12, 16,
                // format 1 at 32, format 2 at 36, format 3 at 40 with a device at +6
                1, 250, 2, 7, 3, 0xFFF6, 6,
                // device at 46: sizes 11-12, format 2, deltas 1 and -2
                11, 12, 2, 0x1E00});
}

TEST(Gdef, CaretFormats) {
  Read r(caretTable());
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.table->LigCaretCount, 1);
  const GdefLigCaretRecord& lig = r.table->LigCaretList[0];
  EXPECT_EQ(lig.GID, 9);
  ASSERT_EQ(lig.CaretCount, 3);
  struct Expect {
    uint16_t format;
    int16_t coordinate;
    uint16_t point;
    int deltas;
  } expect[] = {{1, 250, 0xFFFF, 0}, {2, 0, 7, 0}, {3, -10, 0xFFFF, 2}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lig.Carets[i].CaretValueFormat, expect[i].format);
    EXPECT_EQ(lig.Carets[i].CaretCoordinate, expect[i].coordinate);
    EXPECT_EQ(lig.Carets[i].CaretValuePoint, expect[i].point);
    EXPECT_EQ(lig.Carets[i].DeviceTable.count, expect[i].deltas);
  }
  EXPECT_EQ(lig.Carets[2].DeviceTable.entries[0].ppem, 11);
  EXPECT_EQ(lig.Carets[2].DeviceTable.entries[0].delta, 1);
  EXPECT_EQ(lig.Carets[2].DeviceTable.entries[1].delta, -2);
  EXPECT_EQ(r.messages,
            "<fillLigGlyph>CaretCount 3\nOffset CaretValueOff # 0 is 8\nOffset CaretValueOff # 1 is 12\n"
            "Offset CaretValueOff # 2 is 16\n    <fillCaretValueTable> format is 1\n"
            "    <fillCaretValueTable> format is 2\n    <fillCaretValueTable> format is 3\n");
}

TEST(Gdef, HeaderCases) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    SfntStatus status;
    int marksets, carets, classes;
  } cases[] = {
      // Version 1.0 with a word at 12 that would be the mark glyph sets offset.
      {"version 1.0", words({0x0001, 0x0000, 0, 0, 0, 0, 14, 0x0001, 0, 0}), 0, 0, 0, 0},
      // Version 1.2: mark glyph sets at 14 with two coverages at 32-bit offsets.
      {"version 1.2", words({0x0001, 0x0002, 0, 0, 0, 0, 14, 1, 2, 0, 12, 0, 18, 1, 1, 7, 1, 2, 7, 8}), 0, 2, 0, 0},
      // A LigCaretList with LigGlyphCount 0: its coverage (offset far away) is not read.
      {"no ligatures", words({0x0001, 0x0000, 0, 0, 12, 0, 0xFFF0, 0}), 0, 0, 0, 0},
      // A glyph class definition of format 3 is left out.
      {"class format 3", words({0x0001, 0x0000, 12, 0, 0, 0, 3, 0}), 0, 0, 0, 0},
      {"format 2 classes", words({0x0001, 0x0000, 12, 0, 0, 0, 2, 2, 5, 6, 1, 8, 8, 0}), 0, 0, 0, 2},
      {"truncated header", words({0x0001, 0x0000, 12}), SFNT_ERR_BAD_DATA, 0, 0, 0},
      {"class definition past the end", words({0x0001, 0x0000, 12, 0, 0, 0, 2, 40}), SFNT_ERR_BAD_DATA, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Read r(c.bytes);
    EXPECT_EQ(r.status, c.status) << c.name;
    if (c.status) {
      EXPECT_EQ(r.table.get(), nullptr);
      continue;
    }
    ASSERT_NE(r.table.get(), nullptr) << c.name;
    EXPECT_EQ(r.table->MarkGlyphSetsDef.count, c.marksets) << c.name;
    EXPECT_EQ(r.table->LigCaretCount, c.carets) << c.name;
    EXPECT_EQ(r.table->GlyphClassDef.count, uint32_t(c.classes)) << c.name;
  }
}

int g_allocations = 0;
int g_failAt = -1;
void* countingAlloc(size_t size) {
  if (g_allocations++ == g_failAt) return nullptr;
  return std::malloc(size);
}

TEST(Gdef, TruncationAndFailedAllocations) {
  const std::vector<uint8_t> full = caretTable();
  for (size_t n = 0; n < full.size(); ++n) {
    Read r(std::vector<uint8_t>(full.begin(), full.begin() + long(n)));
    EXPECT_EQ(r.status, SFNT_ERR_BAD_DATA) << n;
    EXPECT_EQ(r.table.get(), nullptr);
  }
  g_allocations = 0;
  g_failAt = -1;
  SfntSetAllocHook(countingAlloc);
  { Read ok(full); }
  const int total = g_allocations;
  for (int k = 0; k < total; ++k) {
    g_allocations = 0;
    g_failAt = k;
    Read r(full);
    EXPECT_EQ(r.status, SFNT_ERR_NO_MEMORY) << k;
    EXPECT_EQ(r.table.get(), nullptr);
  }
  SfntSetAllocHook(nullptr);
}

}  // namespace

}  // namespace gdef_test
