// The document's encodings, font names and metrics on real fonts, checked
// against fontTools: DejaVu Sans (TrueType), Latin Modern Roman (name-keyed
// CFF) and the Noto CJK collection (CID-keyed CFF with a format 14 subtable).
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "document/glyphfont.h"
#include "fontlib/cmap.h"
#include "tests/document/document_fixture.h"

namespace glyphinfo_fonts_test {

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using doctest::python;

// The initializer does the work: it registers the Qt environment during static initialization,
// before the tests run. Googletest takes ownership of the object, so nothing here deletes it.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

const char* kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* kLmRoman = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf";

// A final newline adds no empty entry, so "a\nb\n" gives two lines. The size checks in the tests
// below rely on this when they count what a script or an export wrote.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// ---- encodings ---------------------------------------------------------------------

// The mappings of one 'cmap' subtable (by list row) as "code selector gid"
// lines, sorted; default variation sequences take the best Unicode map's glyph.
const char* kSubtableScript = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
t = f['cmap'].tables[int(sys.argv[3])]
best = f.getBestCmap()
rows = []
if t.format == 14:
    for vs, pairs in t.uvsDict.items():
        for code, name in pairs:
            name = name if name is not None else best.get(code)
            gid = f.getGlyphID(name) if name else 0
            if gid: rows.append((code, vs, gid))
else:
    for code, name in t.cmap.items():
        gid = f.getGlyphID(name)
        if gid: rows.append((code, 0, gid))
for r in sorted(rows): print("%d %d %d" % r)
)PY";

// Checks one subtable under its two numbers: encoding is the document's, row is the position in
// the 'cmap' list that fontTools uses. They agree for DejaVu and differ by one for CID-keyed
// fonts. The widths are those of code, selector and glyph index, in that order.
void compareSubtable(const std::string& path, uint32_t fontIndex, uint32_t encoding, uint32_t row,
                     std::vector<int> widths) {
  const std::vector<std::string> want =
      lines(python(kSubtableScript, {path, std::to_string(fontIndex), std::to_string(row)}));
  QVYRffOTF doc(QString::fromStdString(path), 1);
  int count = 0, codeWidth = 0, selectorWidth = 0, gidWidth = 0;
  CmapMapping* records = nullptr;
  bool isCmap = false;
  ASSERT_TRUE(doc.encodingMapping(fontIndex, encoding, &count, &records, &codeWidth, &selectorWidth, &gidWidth,
                                  &isCmap))
      << path << " " << encoding;
  // The caller owns the record array and frees it with delete[]. Holding it here covers the early
  // return of the ASSERT below as well.
  std::unique_ptr<CmapMapping[]> owned(records);
  std::vector<std::string> got;
  for (int i = 0; i < count; ++i) {
    // The script leaves out glyph 0 too. Keeping such records on one side only would make the
    // lists differ for codes that are listed but have no glyph.
    if (records[i].gid == 0) continue;
    char line[64];
    // Without a selector width the record's selector is not consulted, and 0 is printed to match
    // the script's rows for subtables other than format 14.
    std::snprintf(line, sizeof line, "%u %u %u", records[i].code, selectorWidth ? records[i].varSelector : 0,
                  unsigned(records[i].gid));
    got.push_back(line);
  }
  // The script sorts tuples of integers, so the text lines must be compared as numbers. As plain
  // strings "100 0 5" would come before "65 0 36", and equal sets of mappings would be reported as
  // different.
  std::sort(got.begin(), got.end(), [](const std::string& a, const std::string& b) {
    unsigned a1, a2, a3, b1, b2, b3;
    std::sscanf(a.c_str(), "%u %u %u", &a1, &a2, &a3);
    std::sscanf(b.c_str(), "%u %u %u", &b1, &b2, &b3);
    return std::tie(a1, a2, a3) < std::tie(b1, b2, b3);
  });
  // Without this check a script that printed nothing would match an empty record list, and the
  // comparison would pass without having tested a mapping.
  ASSERT_FALSE(want.empty()) << path << " " << row;
  EXPECT_EQ(got, want) << path << " encoding " << encoding;
  EXPECT_EQ(std::vector<int>({codeWidth, selectorWidth, gidWidth}), widths) << path << " encoding " << encoding;
  EXPECT_TRUE(isCmap);
}

TEST(GlyphInfoFonts, SubtableMappingsEqualFontTools) {
  const std::string dejavu = quilltest::requireFont("DejaVuSans.ttf");
  // Rows: 0/3 format 4, 0/4 format 12, 1/0 format 6, 3/1 format 4, 3/10 format 12.
  compareSubtable(dejavu, 0, 3, 3, {2, 0, 2});
  compareSubtable(dejavu, 0, 4, 4, {4, 0, 2});
  if (QFile::exists(kLmRoman)) compareSubtable(kLmRoman, 0, 2, 2, {2, 0, 2});
  if (!QFile::exists(kCjk)) return;
  // CID-keyed: encoding 0 is the CID encoding, subtable n is encoding n + 1.
  compareSubtable(kCjk, 0, 3, 2, {3, 3, 2});
  // The same offset in the third font: row 5 is encoding 6. Its codes are four wide and there is
  // no selector, unlike the format 14 subtable above, whose codes and selectors are both 24-bit
  // values and so three wide.
  compareSubtable(kCjk, 2, 6, 5, {4, 0, 2});
}

// The glyph index encoding is reached through noindex and is not part of the count: DejaVu's five
// encodings are exactly its five subtables. In the CID-keyed font the CID encoding takes number 0,
// so six subtables give seven encodings.
TEST(GlyphInfoFonts, EncodingListOfTrueTypeAndCidKeyedFonts) {
  QVYRffOTF dejavu(QString::fromStdString(quilltest::requireFont("DejaVuSans.ttf")), 1);
  EXPECT_EQ(dejavu.numberOfEncodings(0), 5u);
  EXPECT_EQ(dejavu.defaultEncoding(0), 4u);
  EXPECT_EQ(dejavu.encodingName(0, QVYRffFont::noindex), "Glyph Index (GID)");
  if (QFile::exists(kLmRoman)) {
    // No format 12 subtable: the 3/1 format 4 subtable (row 2) is the default.
    QVYRffOTF lm(QString::fromLatin1(kLmRoman), 1);
    EXPECT_EQ(lm.numberOfEncodings(0), 3u);
    EXPECT_EQ(lm.defaultEncoding(0), 2u);
  }
  if (!QFile::exists(kCjk)) GTEST_SKIP() << kCjk;
  QVYRffOTF cjk(QString::fromLatin1(kCjk), 1);
  EXPECT_EQ(cjk.numberOfEncodings(1), 7u);
  EXPECT_EQ(cjk.defaultEncoding(1), 6u);  // 3/10 format 12 is row 5
  EXPECT_EQ(cjk.encodingName(1, 0), "Character Identifier (CID)");
  EXPECT_EQ(cjk.encodingName(1, QVYRffFont::noindex), "Glyph Index (GID)");
  // Node paths number the fonts from 1 but list rows from 0. Font index 1 is therefore OTF2, and
  // encoding 6 is List#5 after taking off the CID encoding.
  EXPECT_EQ(cjk.encodingName(1, 6), QVYRff::nodeInformation(cjk.findNode("/TTC/OTF2/cmap/List#5")));
}

TEST(GlyphInfoFonts, CidEncodingEqualsFontToolsGlyphOrder) {
  if (!QFile::exists(kCjk)) GTEST_SKIP() << kCjk;
  // fontTools names the glyphs of a CID-keyed font "cid" plus a zero-padded number. Cutting three
  // characters and converting to int turns "cid00034" into "34", the form std::to_string gives;
  // '.notdef' has no number and stands for CID 0.
  const std::vector<std::string> order = lines(python(
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1], fontNumber=1, lazy=True)\n"
      "print('\\n'.join('0' if n == '.notdef' else str(int(n[3:])) for n in f.getGlyphOrder()))\n",
      {kCjk}));
  QVYRffOTF cjk(QString::fromLatin1(kCjk), 1);
  // The selector width starts at 9 and isCmap at true, the opposite of what is expected, so the
  // checks below fail if the call leaves either one unwritten.
  int count = 0, codeWidth = 0, selectorWidth = 9, gidWidth = 0;
  CmapMapping* records = nullptr;
  bool isCmap = true;
  ASSERT_TRUE(cjk.encodingMapping(1, 0, &count, &records, &codeWidth, &selectorWidth, &gidWidth, &isCmap));
  std::unique_ptr<CmapMapping[]> owned(records);
  EXPECT_FALSE(isCmap);
  EXPECT_EQ(std::vector<int>({codeWidth, selectorWidth, gidWidth}), std::vector<int>({2, 0, 2}));
  ASSERT_EQ(size_t(count), order.size());
  // The counter advances only on a mismatch, because && evaluates it last. The first five are
  // reported in detail, which keeps a shifted table from flooding the log with tens of thousands
  // of messages.
  int wrong = 0;
  for (int i = 0; i < count; ++i)
    if ((records[i].gid != i || std::to_string(records[i].code) != order[size_t(i)]) && wrong++ < 5)
      ADD_FAILURE() << "record " << i << ": CID " << records[i].code << " GID " << records[i].gid;
}

TEST(GlyphInfoFonts, GlyphListOfACffFontIsItsGlyphInfo) {
  if (!QFile::exists(kCjk)) GTEST_SKIP() << kCjk;
  QVYRffOTF cjk(QString::fromLatin1(kCjk), 1);
  // Errors are looked for in the text written to stdout, so the capture has to start before the
  // glyph list is requested. It is ended straight afterwards, so that later output is not
  // swallowed.
  testing::internal::CaptureStdout();
  QVYRffXNode ref = cjk.glyphListNode(3);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ref.path(), "/TTC/OTF4/CFF /GlyphInfo");
  EXPECT_TRUE(ref.isList());
  EXPECT_EQ(ref.rowCount(), 65535);
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
}

// ---- names and titles -------------------------------------------------------------------

TEST(GlyphInfoFonts, FullNamesEqualFontTools) {
  struct Case {
    std::string path;
    uint32_t fontIndex;
  };
  std::vector<Case> cases = {{quilltest::requireFont("DejaVuSans.ttf"), 0}};
  if (QFile::exists(kLmRoman)) cases.push_back({kLmRoman, 0});
  if (QFile::exists(kCjk)) cases.push_back({kCjk, 1});
  for (const Case& c : cases) {
    // The Windows US English full name (name ID 4) is preferred, and whatever fontTools finds for
    // that ID is the fallback. The document's name of kind 1 must make the same choice.
    std::string want = python(
        "import sys\nfrom fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)\n"
        "n = f['name'].getName(4, 3, 1, 0x409) or f['name'].getDebugName(4)\n"
        "sys.stdout.write(str(n))\n",
        {c.path, std::to_string(c.fontIndex)});
    QVYRffOTF doc(QString::fromStdString(c.path), 1);
    EXPECT_EQ(doc.fontName(c.fontIndex, 1).toStdString(), want) << c.path;
    // Kind 0 is the file name with its extension but without the directory, whichever font of a
    // collection is asked for.
    EXPECT_EQ(doc.fontName(c.fontIndex, 0), QFileInfo(QString::fromStdString(c.path)).fileName()) << c.path;
  }
  if (!QFile::exists(kCjk)) return;
  QVYRffOTF cjk(QString::fromLatin1(kCjk), 1);
  EXPECT_EQ(cjk.fontTitle(1), QVYRff::nodeTitle(cjk.findNode("/TTC/OTF2")));
  EXPECT_EQ(cjk.fontTitle(10), "OTF11");  // the collection has 10 fonts
}

// ---- metrics -------------------------------------------------------------------------

const char* kMetricsScript = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
h, hh, o = f['head'], f['hhea'], f['OS/2']
print(h.unitsPerEm, h.xMin, h.yMin, h.xMax, h.yMax, hh.ascent, hh.descent,
      o.sTypoAscender, o.sTypoDescender, o.usWinAscent, o.usWinDescent)
order = f.getGlyphOrder()
for gid in map(int, sys.argv[3].split(',')):
    adv, lsb = f['hmtx'][order[gid]]
    vadv, tsb = f['vmtx'][order[gid]] if 'vmtx' in f else (0, 0)
    print(gid, adv, lsb, vadv, tsb)
)PY";

// Compares the font-wide values and then each listed glyph. The script gets the glyph indices as
// one argument such as "0,1,36" and answers with one font line followed by one line per glyph, in
// the same order.
void compareMetrics(const std::string& path, uint32_t fontIndex, const std::vector<uint32_t>& gids, int flags) {
  std::string list;
  for (uint32_t g : gids) list += (list.empty() ? "" : ",") + std::to_string(g);
  const std::vector<std::string> want = lines(python(kMetricsScript, {path, std::to_string(fontIndex), list}));
  // Guards the indexing below: want[0] is the font line and want[k + 1] belongs to gids[k]. A
  // script that failed halfway stops the test here.
  ASSERT_EQ(want.size(), gids.size() + 1);
  QVYRffOTF doc(QString::fromStdString(path), 1);
  double v[11] = {};
  int gotFlags = 0;
  // The output order must stay that of the script's first print, since the values are compared as
  // one joined line. All of them come from 16-bit fields, so the stream writes a double such as
  // 2048 as "2048", with no decimals or exponent.
  ASSERT_TRUE(doc.fontMetrics(fontIndex, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                              &v[10], &gotFlags));
  std::ostringstream font;
  for (int i = 0; i < 11; ++i) font << (i ? " " : "") << v[i];
  EXPECT_EQ(font.str(), want[0]) << path;
  EXPECT_EQ(gotFlags, flags) << path;

  for (size_t k = 0; k < gids.size(); ++k) {
    unsigned gid = 0;
    int adv = 0, lsb = 0, vadv = 0, tsb = 0;
    ASSERT_EQ(std::sscanf(want[k + 1].c_str(), "%u %d %d %d %d", &gid, &adv, &lsb, &vadv, &tsb), 5);
    // Layout of the results: left, right, top and bottom side bearing in m[0] to m[3], then the
    // box as xMin, yMin, xMax, yMax in m[4] to m[7].
    double m[8];
    ASSERT_TRUE(doc.glyphMetrics(fontIndex, gid, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7]));
    EXPECT_EQ(m[0], lsb) << path << " GID " << gid;
    // The side bearings and the box add up to the advances.
    EXPECT_EQ(m[0] + (m[6] - m[4]) + m[1], adv) << path << " GID " << gid;
    EXPECT_EQ(m[2], tsb) << path << " GID " << gid;
    // The script reports 0 for both vertical values when the font has no 'vmtx' table. The sum
    // would then leave the height of the box, so the bottom bearing itself is required to be 0
    // instead.
    EXPECT_EQ(vadv ? m[2] + (m[7] - m[5]) + m[3] : m[3], vadv) << path << " GID " << gid;
  }
}

TEST(GlyphInfoFonts, FontAndGlyphMetricsEqualFontTools) {
  compareMetrics(quilltest::requireFont("DejaVuSans.ttf"), 0, {0, 1, 36, 100, 3000}, 0x10001);
  if (QFile::exists(kLmRoman)) compareMetrics(kLmRoman, 0, {0, 2, 40}, 0x10002);
  if (QFile::exists(kCjk)) compareMetrics(kCjk, 2, {0, 34, 1200, 20000, 65000}, 0x10012);
}

// ---- files -----------------------------------------------------------------------------

TEST(GlyphInfoFonts, GlyphNameListFollowsFontToolsGlyphOrder) {
  const std::string path = quilltest::requireFont("DejaVuSans.ttf");
  const std::vector<std::string> order =
      lines(python("import sys\nfrom fontTools.ttLib import TTFont\n"
                   "print('\\n'.join(TTFont(sys.argv[1], lazy=True).getGlyphOrder()))\n",
                   {path}));
  // The 'post' standard names 1, 2 and 202 read as uni0000, uni000D and uni00A0.
  const std::map<std::string, std::string> standard = {
      {".null", "uni0000"}, {"nonmarkingreturn", "uni000D"}, {"nonbreakingspace", "uni00A0"}};
  QVYRffOTF doc(QString::fromStdString(path), 1);
  quilltest::TempDir dir;
  ASSERT_TRUE(doc.exportData(dir.file("name2gid.txt").c_str(), "n2g"));
  const std::vector<uint8_t> bytes = quilltest::readFile(dir.file("name2gid.txt"));
  const std::vector<std::string> got = lines(std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(got.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const std::string name = standard.count(order[i]) ? standard.at(order[i]) : order[i];
    // The exported row is the glyph index, a semicolon, a space and the name, as in "7; name". An
    // ASSERT stops at the first difference, because one missing row would make all the later ones
    // fail too.
    ASSERT_EQ(got[i], std::to_string(i) + "; " + name);
  }
}

// A round trip: export the layout, rename glyph 34 in the text, import it again and read the names
// back through two different fonts of the collection.
TEST(GlyphInfoFonts, CharacterLayoutOfACollectionServesEveryFont) {
  if (!QFile::exists(kCjk)) GTEST_SKIP() << kCjk;
  QVYRffOTF cjk(QString::fromLatin1(kCjk), 1);
  quilltest::TempDir dir;
  // The document exports its first font.
  const std::string cha = dir.file("cjk.cha");
  ASSERT_TRUE(cjk.exportData(cha.c_str(), "cha"));
  const std::vector<uint8_t> bytes = quilltest::readFile(cha);
  std::string text(bytes.begin(), bytes.end());
  ASSERT_EQ(lines(text).size(), cjk.numGlyphs(0) + 4);
  // The leading newline ties the match to the start of a row. A bare "34;" would also be found
  // inside "134;" or in a later field.
  const std::string row34 = "\n34;";
  const size_t at = text.find(row34);
  ASSERT_NE(at, std::string::npos);
  // The search starts one past the match, since the match itself begins with a newline. The name
  // is the last field of the row, so it runs from behind the last semicolon up to this position.
  const size_t end = text.find('\n', at + 1);
  const size_t nameAt = text.rfind(';', end) + 1;
  text.replace(nameAt, end - nameAt, "renamed34");
  ASSERT_TRUE(quilltest::writeFile(cha, std::vector<uint8_t>(text.begin(), text.end())));

  // Imported through the node of the third font, it names glyphs of all.
  ASSERT_TRUE(cjk.fontNode(2)->importData(cha.c_str(), "cha"));
  EXPECT_EQ(cjk.glyphName(34, 2), "renamed34");
  EXPECT_EQ(cjk.glyphName(34, 0), "renamed34");
  // The row after the edited one keeps its CID-based name, which shows that the import changed
  // glyph 34 without shifting its neighbour.
  EXPECT_EQ(cjk.glyphName(35, 0), "CID35");
}

}  // namespace

}  // namespace glyphinfo_fonts_test
