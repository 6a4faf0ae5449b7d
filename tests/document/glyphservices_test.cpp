// Glyph interface defaults, the glyph services of a font node (names, the
// Unicode map, FreeType outlines and images, character layout exports), and
// the outline point routines, checked against fontTools on real fonts.
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "document/glyphfont.h"
#include "document/glyphservices.h"
#include "fontlib/cffcharsets.h"
#include "fontlib/cmap.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "tests/document/document_fixture.h"
#include "tests/document/inkpixels.h"

namespace glyphservices_test {

namespace {

// Initialising a namespace-scope constant registers the environment during static initialisation,
// before the tests start running. GoogleTest takes ownership of the object, so nothing here
// deletes it.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// These fonts are optional on a machine: a test that needs one skips, or drops the cases that use
// it, when the file is absent. DejaVu goes through requireFont instead.
const char* kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* kLmRoman = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf";

// Pairs a document with a glyph service object built over one of its font nodes. Member order
// matters: members are destroyed in reverse, so the services go before the document that the node
// was taken from.
struct Opened {
  std::unique_ptr<QVYRffOTF> doc;
  std::unique_ptr<QVYRffGlyphServices> glyphs;
  explicit Opened(const std::string& path, uint32_t font = 0) {
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 3);
    glyphs = std::make_unique<QVYRffGlyphServices>(doc->fontNode(font));
  }
};

// Returns void because ASSERT_TRUE needs that. A failed write is recorded as a test failure but
// ends only this helper, so the calling test carries on with its next statement.
void writeText(const std::string& path, const std::string& text) {
  ASSERT_TRUE(quilltest::writeFile(path, std::vector<uint8_t>(text.begin(), text.end())));
}

std::string readText(const std::string& path) {
  std::vector<uint8_t> bytes = quilltest::readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Splits at newlines without keeping them. A final newline adds no empty last entry, so "a\nb\n"
// gives two lines and the size can be compared directly with a glyph count; blank lines in between
// are kept.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// ---- interface defaults --------------------------------------------------------

class BareFont : public QVYRffFont {};

// BareFont overrides nothing, so each call lands in the base class. Output variables mostly start
// with values that differ from the expected ones, which shows that the default writes them and
// does not merely leave them alone.
TEST(GlyphInterface, DefaultsOfEverySlot) {
  BareFont f;
  EXPECT_EQ(f.ttcFontCount(), -1);
  EXPECT_EQ(f.numGlyphs(0), 0u);
  EXPECT_EQ(f.defaultEncoding(0), QVYRffFont::noindex);
  EXPECT_EQ(f.glyphName(5, 3), "GID5FID0");
  EXPECT_EQ(f.fontName(2, 1), "Font-2-1");
  EXPECT_EQ(f.encodingName(0, 0), "Unknown Glyph Encoding");
  EXPECT_EQ(f.fontTitle(0), "Font 0");
  EXPECT_TRUE(f.glyphPath(0, 1).isEmpty());
  EXPECT_FALSE(QVYRffFont::hasGid(&f, 0, 0));

  int count = 9, codeWidth = 0, selWidth = 9, gidWidth = 0;
  // A deliberately meaningless non-null pointer, never dereferenced here. It only has to differ
  // from null so that the check below proves the call resets it.
  CmapMapping* records = reinterpret_cast<CmapMapping*>(&count);
  bool isCmap = false;
  EXPECT_FALSE(f.encodingMapping(0, 0, &count, &records, &codeWidth, &selWidth, &gidWidth, &isCmap));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(records, nullptr);
  EXPECT_EQ(std::make_tuple(codeWidth, selWidth, gidWidth, isCmap), std::make_tuple(4, 0, 2, true));

  uint32_t fi = 1, gi = 1;
  // The path does name a glyph, yet the base class parses no paths and has to overwrite both
  // outputs with noindex.
  f.parseGlyphPath("/OTF/glyf/List#3", &fi, &gi);
  EXPECT_EQ(fi, QVYRffFont::noindex);
  EXPECT_EQ(gi, QVYRffFont::noindex);

  double ox = 5, oy = 5;
  EXPECT_EQ(f.glyphImage(0, 0, 10, 10, 1, 1, 0, &ox, &oy), nullptr);
  EXPECT_EQ(ox, 0);
  EXPECT_EQ(oy, 0);

  // The editing slots report and refuse.
  EXPECT_FALSE(f.setOutline(0, 1, nullptr));
  EXPECT_FALSE(f.setVerticalMetrics(0, 1, 2.5, 3));
  EXPECT_FALSE(f.revertGlyph(0, 1));
  EXPECT_FALSE(f.newGlyph(0));
  EXPECT_EQ(f.glyphChanged(0, 1, -1), QVYRffFont::noindex);
  EXPECT_EQ(f.glyphFlags(0, 1), 0u);
  EXPECT_EQ(f.glyphVersionOriginal(0, 1), 0);

  float heights[11];
  // Filling with 7 makes an untouched array visible. The check reads the eleventh and last entry,
  // so callers have to supply room for at least 11 floats even when the other outputs are null.
  std::fill(heights, heights + 11, 7.f);
  EXPECT_TRUE(f.autohintingGuidelines(0, 12, nullptr, nullptr, heights));
  EXPECT_EQ(heights[10], 0.f);
}

// The em size is both input and output: 0 asks for the default of 1000, any other value is the
// scale for the rest. With 2048, yMin is a quarter of the em below zero, -512, and wDesc a fifth
// of it, 409.6. Note the signs: desc and tDesc come out negative, wDesc positive.
TEST(GlyphInterface, DefaultFontMetricsScaleWithTheEm) {
  double upm = 0, xMin, yMin, xMax, yMax, asc, desc, tAsc, tDesc, wAsc, wDesc;
  int flags = 9;
  QVYRffFont::defaultFontMetrics(&upm, &xMin, &yMin, &xMax, &yMax, &asc, &desc, &tAsc, &tDesc, &wAsc, &wDesc,
                                 &flags);
  EXPECT_EQ(upm, 1000.0);
  EXPECT_EQ(std::vector<double>({xMin, yMin, xMax, yMax, asc, desc, tAsc, tDesc, wAsc, wDesc}),
            std::vector<double>({0, -250, 1000, 750, 500, -200, 500, -200, 500, 200}));
  EXPECT_EQ(flags, 0);
  upm = 2048;
  // A caller may pass null for each output it does not want; only the em size, yMin and wDesc are
  // supplied here.
  QVYRffFont::defaultFontMetrics(&upm, nullptr, &yMin, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, &wDesc, nullptr);
  EXPECT_EQ(yMin, -512);
  EXPECT_DOUBLE_EQ(wDesc, 409.6);

  BareFont f;
  upm = 0;
  EXPECT_TRUE(f.fontMetrics(0, &upm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, &flags));
  EXPECT_EQ(upm, 1000.0);
}

// ---- outline point routines ---------------------------------------------------------

TEST(OutlinePoints, ImpliedPointsSitBetweenTwoOffCurvePoints) {
  // In the labels 12 opens a contour, 13 is an on-curve point and 14 an off-curve point. Since 12
  // says nothing about the curve, the closing repetition of the start point carries that
  // information.
  struct Case {
    const char* what;
    std::vector<int16_t> labels;  // closing repetition included
    std::vector<float> x;
    std::vector<int16_t> expectLabels;
    std::vector<float> expectX;
  };
  // In the last case the closing label 14 makes the start at x 0 off-curve. The pair 0 and 10 gets
  // 5 between them, 10 and 20 need nothing because 20 is on the curve, and 40 with the closing 0
  // gets 20, so five points become seven.
  const std::vector<Case> cases = {
      {"no two offs", {12, 14, 13, 13}, {0, 10, 20, 0}, {12, 14, 13, 13}, {0, 10, 20, 0}},
      {"two offs in the middle", {12, 14, 14, 13}, {0, 10, 30, 0}, {12, 14, 13, 14, 13}, {0, 10, 20, 30, 0}},
      {"off start, off last", {12, 14, 13, 14, 14}, {0, 10, 20, 40, 0},
       // the start is off (its closing repetition is): implied points after
       // it and before the closing point
       {12, 13, 14, 13, 14, 13, 14},
       {0, 5, 10, 20, 40, 20, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> labels = c.labels;
    std::vector<float> x = c.x, y(c.x.size(), 0);
    // The routine inserts in place up to the capacity given as its last argument, so the vectors
    // must already be that long. The count n is passed by reference and grows with each insertion.
    labels.resize(16), x.resize(16), y.resize(16);
    int n = int(c.labels.size());
    ASSERT_EQ(qq_insert_implied_(n, labels, x, y, 16), 0) << c.what;
    // Cut back to the updated count, otherwise the unused tail up to 16 entries would take part in
    // the comparison.
    labels.resize(size_t(n)), x.resize(size_t(n));
    EXPECT_EQ(labels, c.expectLabels) << c.what;
    EXPECT_EQ(x, c.expectX) << c.what;
  }
  // Too little room changes nothing.
  std::vector<int16_t> labels = {12, 14, 14, 13};
  std::vector<float> x = {0, 10, 30, 0}, y(4, 0);
  int n = 4;
  // The pair at 10 and 30 needs a fifth entry but the capacity is 4, so the call returns 2 instead
  // of 0. Callers can rely on the count and labels still describing the old outline.
  EXPECT_EQ(qq_insert_implied_(n, labels, x, y, 4), 2);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(labels, std::vector<int16_t>({12, 14, 14, 13}));
}

TEST(OutlinePoints, SmoothPointsAndDirectory) {
  // A cubic square whose right side has an anchor between two control points
  // on one straight line (smooth) and a corner beside a control point at 90
  // degrees (stays a corner).
  std::vector<int16_t> labels = {12, 14, 13, 14, 13, 13, 13};
  std::vector<float> x = {0, 100, 100, 100, 100, 0, 0};
  std::vector<float> y = {0, 0, 50, 100, 150, 150, 0};
  std::vector<int16_t> dir(8);
  int status = -1;
  // Builds the contour directory that mark_smooth_anchors_ takes as input, so it has to run first.
  // One contour fills exactly the eight 16-bit entries offered.
  fkhik_(labels, x, y, 7, dir, 8, status);
  ASSERT_EQ(status, 0);
  // A directory entry is 16 bits wide, so larger values are stored as two halves in neighbouring
  // entries and have to be read back with split_pair_read.
  EXPECT_EQ(split_pair_read(dir[0], dir[1]), 8);
  EXPECT_EQ(split_pair_read(dir[2], dir[3]), 3);
  EXPECT_EQ(dir[4], 1);  // counter-clockwise
  EXPECT_EQ(dir[7], 7);
  mark_smooth_anchors_(labels, x, y, dir);
  EXPECT_EQ(labels, std::vector<int16_t>({12, 14, 15, 14, 13, 13, 13}));

  // The vector still has eight entries; only the stated capacity drops to 7, one too few for a
  // single contour. The shortage is reported through status and not by a return value.
  fkhik_(labels, x, y, 7, dir, 7, status);
  EXPECT_EQ(status, 17);

  KxbPtr buffer;
  kxb_set_autohint_flag(buffer.get(), 1);
  // The setter takes 1 or 0 but the getter returns the flag in its bit position, 0x1000. Test the
  // result for non-zero rather than comparing it with 1.
  EXPECT_EQ(kxb_get_autohint_flag(buffer.get()), 0x1000u);
  kxb_set_autohint_flag(buffer.get(), 0);
  EXPECT_EQ(kxb_get_autohint_flag(buffer.get()), 0u);
  EXPECT_EQ(kxb_get_autohint_flag(nullptr), 0u);
}

// ---- names and the Unicode map against fontTools ------------------------------------

const char* kNamesScript = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
order = f.getGlyphOrder()
ids = {n: i for i, n in enumerate(order)}
cmap = f['cmap']
uni = {}
bmp = cmap.getcmap(3, 1) or cmap.getcmap(0, 3)
if bmp:
    for code, name in sorted(bmp.cmap.items()):
        uni.setdefault(ids[name], code & 0xFFFF)
full = cmap.getcmap(3, 10)
if full:
    for code, name in sorted(full.cmap.items()):
        if code > 0xFFFF:
            uni.setdefault(ids[name], code)
out = sys.stdout
for i, n in enumerate(order):
    out.write("%s %d\n" % (n, uni.get(i, 0)))
)PY";

// fontTools names CID-keyed glyphs cidNNNNN and glyph 0 .notdef; the
// charset's own names are CID<n>. Three standard 'post' names read as
// uni0000, uni000D and uni00A0 here.
std::string expectedName(const std::string& fontTools, bool cidKeyed) {
  // Applies to fonts that are not CID-keyed only. A name outside this table passes through
  // unchanged.
  static const std::map<std::string, std::string> standard = {
      {".null", "uni0000"}, {"nonmarkingreturn", "uni000D"}, {"nonbreakingspace", "uni00A0"}};
  if (!cidKeyed) return standard.count(fontTools) ? standard.at(fontTools) : fontTools;
  if (fontTools == ".notdef") return "CID0";
  // Dropping the three letters "cid" and converting to a number removes the zero padding: cid00034
  // becomes 34 and then CID34.
  return "CID" + std::to_string(std::stoi(fontTools.substr(3)));
}

// Compares every glyph's name and code with the script's rows, where the row number is the glyph
// index. The script keeps the lowest 16-bit code of a glyph and takes a code above 0xFFFF only if
// it has no lower one, so unicodeOfGid must choose the same way. A glyph without a code is written
// as 0, which is also what the services must return for it.
void compareNamesAndMap(const std::string& path, uint32_t fontIndex, bool cidKeyed) {
  int exitCode = -1;
  std::string out = quilltest::runPython(kNamesScript, {path, std::to_string(fontIndex)}, &exitCode);
  ASSERT_EQ(exitCode, 0) << out;
  std::vector<std::string> rows = lines(out);
  Opened o(path, fontIndex);
  // Has to be an ASSERT: with a different glyph count, the row-by-row comparison below would pair
  // up the wrong things.
  ASSERT_EQ(uint32_t(o.doc->fontNode(fontIndex)->numGlyphs()), rows.size());
  int nameMismatch = 0, mapMismatch = 0;
  for (uint32_t g = 0; g < rows.size(); ++g) {
    char name[256];
    unsigned code = 0;
    // The width 255 leaves room for the terminator in name. The script prints the code in decimal,
    // hence %u, although failures are reported in hexadecimal.
    ASSERT_EQ(std::sscanf(rows[g].c_str(), "%255s %u", name, &code), 2);
    std::string want = expectedName(name, cidKeyed);
    // The counter is reached only on a mismatch, and it goes on counting after the first five have
    // been printed. A broken table thus gives a short log, while the totals checked after the loop
    // still hold the full number.
    if (want != o.glyphs->glyphName(g) && nameMismatch++ < 5)
      ADD_FAILURE() << path << " GID " << g << ": " << o.glyphs->glyphName(g) << " != " << want;
    if (code != o.glyphs->unicodeOfGid(g) && mapMismatch++ < 5)
      ADD_FAILURE() << path << " GID " << g << ": U+" << std::hex << o.glyphs->unicodeOfGid(g) << " != " << code;
  }
  EXPECT_EQ(nameMismatch, 0);
  EXPECT_EQ(mapMismatch, 0);
}

TEST(GlyphNames, DejaVuSansEqualsFontTools) { compareNamesAndMap(quilltest::requireFont("DejaVuSans.ttf"), 0, false); }

// Two different fonts of the collection are compared, so that the font index is shown to select
// the right font on both sides and not just the first one.
TEST(GlyphNames, CjkCollectionFontsEqualFontTools) {
  if (!QFile::exists(kCjk)) GTEST_SKIP() << kCjk;
  compareNamesAndMap(kCjk, 0, true);
  compareNamesAndMap(kCjk, 3, true);
}

TEST(GlyphNames, NameKeyedCffCharsetEqualsFontTools) {
  if (!QFile::exists(kLmRoman)) GTEST_SKIP() << kLmRoman;
  compareNamesAndMap(kLmRoman, 0, false);
}

// The standard strings have the ids 0 to 390. In CFF, ids from 391 on refer to the font's own
// strings, so the lookup must answer null there and leave those to its caller.
TEST(GlyphNames, StandardStringsEqualFontTools) {
  int exitCode = -1;
  std::string out = quilltest::runPython(
      "from fontTools.cffLib import cffStandardStrings as s\nprint('\\n'.join(s))", {}, &exitCode);
  ASSERT_EQ(exitCode, 0);
  std::vector<std::string> want = lines(out);
  // Guards the indexing of want in the loop below, which runs to a fixed 391.
  ASSERT_EQ(want.size(), 391u);
  for (uint32_t sid = 0; sid < 391; ++sid) EXPECT_EQ(want[sid], CffStandardString(uint16_t(sid))) << sid;
  EXPECT_EQ(CffStandardString(391), nullptr);
}

TEST(GlyphNames, GeneratedNamesAndLookups) {
  // DejaVu with its 'post' names gone: names come from the Unicode map.
  Opened o(quilltest::requireFont("DejaVuSans.ttf"));
  QVYRffOTFMainNode* font = o.doc->fontNode(0);
  EXPECT_STREQ(o.glyphs->glyphName(QVYRffGlyphServices::noindex), ".noindex.");
  const uint32_t a = o.glyphs->gidOfUnicode(0x41);
  ASSERT_NE(a, QVYRffGlyphServices::noindex);
  EXPECT_STREQ(o.glyphs->glyphName(a), "A");
  EXPECT_EQ(o.glyphs->gidOfUnicode(0x10FFFD), QVYRffGlyphServices::noindex);
  // An index one past the last glyph gives noindex, whereas an existing glyph without a code gives
  // 0. Callers need to keep the two apart.
  EXPECT_EQ(o.glyphs->unicodeOfGid(uint32_t(font->numGlyphs())), QVYRffGlyphServices::noindex);
  EXPECT_EQ(o.glyphs->glyphNameDescription(a, false), "A");
  // "A" is glyph 34 of the ISOAdobe charset only; DejaVu has it elsewhere.
  EXPECT_TRUE(o.glyphs->glyphNameDescription(a, true).startsWith("A, "));
  // With the flag set, text about the charset follows the name after a comma. Glyph 300 lies
  // beyond the charset's range, so the text says so instead of giving a charset name.
  EXPECT_EQ(o.glyphs->glyphNameDescription(300, true),
            QString::fromLatin1(o.glyphs->glyphName(300)) + ", GID 300 out of charset range");

  int count = 0;
  // The array is indexed by glyph and belongs to the caller, who hands it back to
  // freeGlyphNameArray together with the same count.
  char** names = o.glyphs->newGlyphNameArray(&count);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(count, font->numGlyphs());
  EXPECT_STREQ(names[a], "A");
  QVYRffGlyphServices::freeGlyphNameArray(names, count);
}

TEST(GlyphNames, CharacterLayoutFileNamesGlyphs) {
  Opened o(quilltest::requireFont("DejaVuSans.ttf"));
  quilltest::TempDir dir;
  QVYRffCharLayout layout;
  // Attached once, before anything is imported. The later imports show up in glyphName without
  // another call, so the services consult the layout at lookup time and do not take over its names
  // here.
  o.glyphs->setCharLayout(&layout);
  // Kept as a std::string so that the comparisons further down do not depend on what later calls
  // do with the returned character pointer.
  const std::string before3 = o.glyphs->glyphName(3);

  // The row for glyph 3 gives a name, the row for 4 has an empty one, and glyph 5 has no row at
  // all. Glyph 5 must fall back to its ordinary name, with a note that the file has none for it.
  writeText(dir.file("a.cha"), "Version 002.000\nStarttable\nGlyInd;PSName\n3;Aacute\n4;\nEndtable\n");
  ASSERT_TRUE(layout.import(dir.file("a.cha").c_str()));
  EXPECT_STREQ(o.glyphs->glyphName(3), "Aacute");
  EXPECT_EQ(o.glyphs->glyphNameDescription(3, true), "Aacute, PSName");
  EXPECT_EQ(o.glyphs->glyphNameDescription(5, true).toStdString(), std::string(o.glyphs->glyphName(5)) + ", PSName missing");

  // Without a GlyInd column the file names nothing.
  writeText(dir.file("b.cha"), "Version 002.000\nStarttable\nUNINum;PSName\nx0041;A\nEndtable\n");
  // The import succeeds even though no row can be tied to a glyph. It still replaces the names of
  // the file before, so glyph 3 goes back to its own name.
  EXPECT_TRUE(layout.import(dir.file("b.cha").c_str()));
  EXPECT_EQ(o.glyphs->glyphName(3), before3);

  // A failed import clears the names of the one before.
  ASSERT_TRUE(layout.import(dir.file("a.cha").c_str()));
  EXPECT_FALSE(layout.import(dir.file("missing.cha").c_str()));
  EXPECT_EQ(o.glyphs->glyphName(3), before3);
}

TEST(GlyphNames, ExportsWriteEveryGlyph) {
  Opened o(quilltest::requireFont("DejaVuSans.ttf"));
  quilltest::TempDir dir;
  const int n = o.doc->fontNode(0)->numGlyphs();
  ASSERT_TRUE(o.glyphs->exportCharLayout(dir.file("x.cha").c_str()));
  std::vector<std::string> cha = lines(readText(dir.file("x.cha")));
  ASSERT_EQ(cha.size(), size_t(n) + 4);
  EXPECT_EQ(cha[0], "Version 002.000");
  EXPECT_EQ(cha[2], "GlyInd;UNINum;PSName");
  // A glyph without a code leaves the UNINum column empty instead of writing a zero. With a code
  // the column holds an x and hexadecimal digits, as in x0041 for A.
  EXPECT_EQ(cha[3], "0;;.notdef");
  const uint32_t a = o.glyphs->gidOfUnicode(0x41);
  EXPECT_EQ(cha[3 + a], std::to_string(a) + ";x0041;A");
  EXPECT_EQ(cha.back(), "Endtable");

  // The export reads back: same names through the file.
  QVYRffCharLayout layout;
  // The layout is used on its own here, without being attached to any glyph services, so the name
  // can only come from the file.
  ASSERT_TRUE(layout.import(dir.file("x.cha").c_str()));
  EXPECT_STREQ(layout.glyphName(a), "A");

  ASSERT_TRUE(o.glyphs->exportGlyphNameList(dir.file("n2g.txt").c_str()));
  std::vector<std::string> n2g = lines(readText(dir.file("n2g.txt")));
  // This list has no header or footer, so a glyph's line number equals its index.
  ASSERT_EQ(n2g.size(), size_t(n));
  EXPECT_EQ(n2g[0], "0; .notdef");
  EXPECT_EQ(n2g[a], std::to_string(a) + "; A");

  // The directory does not exist, so the file cannot be created, and the export reports that by
  // returning false.
  EXPECT_FALSE(o.glyphs->exportCharLayout(dir.file("no/such/dir/x.cha").c_str()));
  EXPECT_FALSE(o.glyphs->exportGlyphNameList(dir.file("no/such/dir/n2g.txt").c_str()));
}

// ---- outlines through FreeType against fontTools -----------------------------------

// Prints one line per contour: "x,y,on x,y,on ..." for TrueType, the
// on-curve points for CFF (the closing line to the start left out).
const char* kOutlineScript = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
f = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]))
order = f.getGlyphOrder()
for gid in map(int, sys.argv[3].split(',')):
    name = order[gid]
    print("glyph %d" % gid)
    if 'glyf' in f:
        g = f['glyf'][name]
        coords, ends, flags = g.getCoordinates(f['glyf'])
        start = 0
        for end in ends:
            print(" ".join("%d,%d,%d" % (coords[i][0], coords[i][1], flags[i] & 1) for i in range(start, end + 1)))
            start = end + 1
    else:
        pen = RecordingPen()
        f.getGlyphSet()[name].draw(pen)
        contour = []
        for op, args in pen.value:
            if op == 'moveTo':
                contour = [args[0]]
            elif op in ('lineTo', 'curveTo', 'qCurveTo'):
                contour.append(args[-1])
            elif op in ('closePath', 'endPath'):
                if len(contour) > 1 and contour[-1] == contour[0]:
                    contour.pop()
                print(" ".join("%d,%d,1" % (round(p[0]), round(p[1])) for p in contour))
)PY";

// Writes one glyph in the same text form as the Python script, so whole outlines compare as
// strings. A size of 0 and scales of 1 must give coordinates in font units, because those are what
// the script prints.
std::string ourContours(QVYRffGlyphServices& glyphs, uint32_t gid, bool onCurveOnly) {
  std::string out = "glyph " + std::to_string(gid) + "\n";
  // The script never prints "failed", so a load error always shows as a difference. A glyph with
  // no contours is no error: both sides then print just the heading.
  if (!glyphs.loadFreeTypeOutline(gid, 0, 0, 1, 1, false)) return out + "failed\n";
  const int n = glyphs.pointCount();
  const int16_t* l = glyphs.pointLabels();
  const float* x = glyphs.pointsX();
  const float* y = glyphs.pointsY();
  int s = 0;
  while (s < n) {
    // A contour runs up to the next start label or the end of the points, so e ends up one past
    // the closing repetition of the start.
    int e = s + 1;
    while (e < n && l[e] != KXB_START) ++e;
    // [s, e - 1) without the closing repetition.
    std::vector<std::string> pts;
    for (int i = s; i < e - 1; ++i) {
      // The start point is labelled KXB_START whether or not it lies on the curve. Its closing
      // repetition at e - 1 has the real kind, so the answer for the first point is taken from
      // there.
      bool on = i == s ? l[e - 1] == KXB_ANCHOR : l[i] == KXB_ANCHOR;
      if (onCurveOnly && !on) continue;
      char buf[64];
      std::snprintf(buf, sizeof buf, "%d,%d,%d", int(std::lround(x[i])), int(std::lround(y[i])), on ? 1 : 0);
      pts.push_back(buf);
    }
    // A CFF contour may draw its last segment explicitly back to the start, which would list that
    // point twice. The script drops it in the same situation, and the size check keeps a contour
    // of a single point.
    if (onCurveOnly && pts.size() > 1 && pts.back() == pts.front()) pts.pop_back();
    std::string line;
    for (size_t k = 0; k < pts.size(); ++k) line += (k ? " " : "") + pts[k];
    out += line + "\n";
    s = e;
  }
  return out;
}

// For CFF only the on-curve points count, because the script keeps just the last point of each
// drawing command and loses the curve controls. TrueType contours are compared with all their
// points and on-curve bits.
void compareOutlines(const std::string& path, uint32_t fontIndex, const std::vector<uint32_t>& gids, bool cff) {
  std::string list;
  for (uint32_t g : gids) list += (list.empty() ? "" : ",") + std::to_string(g);
  int exitCode = -1;
  std::string want = quilltest::runPython(kOutlineScript, {path, std::to_string(fontIndex), list}, &exitCode);
  ASSERT_EQ(exitCode, 0) << want;
  Opened o(path, fontIndex);
  std::string got;
  for (uint32_t g : gids) got += ourContours(*o.glyphs, g, cff);
  EXPECT_EQ(got, want);
}

TEST(GlyphOutlines, TrueTypePointsEqualFontTools) {
  const std::string path = quilltest::requireFont("DejaVuSans.ttf");
  Opened o(path);
  std::vector<uint32_t> gids;
  for (uint32_t u : {0x41u, 0x4Fu, 0x67u, 0x26u, 0xC1u, 0x20ACu, 0x263Au}) gids.push_back(o.glyphs->gidOfUnicode(u));
  // Glyph 0 is added by index since the character map does not lead to it.
  gids.push_back(0);
  compareOutlines(path, 0, gids, false);
}

TEST(GlyphOutlines, CffOnCurvePointsEqualFontTools) {
  if (!QFile::exists(kCjk)) GTEST_SKIP() << kCjk;
  Opened o(kCjk);
  std::vector<uint32_t> gids = {1, 34};
  for (uint32_t u : {0x4E00u, 0x9F8Du, 0x3042u, 0xAC00u}) gids.push_back(o.glyphs->gidOfUnicode(u));
  // An index above 32767 would turn negative if it were held in a signed 16-bit value on its way
  // to FreeType.
  gids.push_back(65000);
  compareOutlines(kCjk, 0, gids, true);
  if (QFile::exists(kLmRoman)) compareOutlines(kLmRoman, 0, {1, 2, 30, 40, 80}, true);
}

TEST(GlyphOutlines, PreparedPointsOfBothKinds) {
  Opened tt(quilltest::requireFont("DejaVuSans.ttf"));
  int n = 0;
  const float *x = nullptr, *y = nullptr;
  const int16_t* l = nullptr;
  // 'O' has runs of off-curve points: each pair gets its midpoint.
  ASSERT_TRUE(tt.glyphs->fileOutlinePoints(tt.glyphs->gidOfUnicode(0x4F), 0, 0, 1, 1, false, &n, &x, &y, &l));
  ASSERT_GT(n, 0);
  EXPECT_EQ(l[0], KXB_START);
  int implied = 0;
  // The range leaves out the first and last point because the body looks at both neighbours.
  for (int i = 1; i + 1 < n; ++i) {
    EXPECT_FALSE(l[i] == KXB_CONTROL && l[i + 1] == KXB_CONTROL) << i;
    // Counts anchors lying halfway between two controls: with controls at x 10 and 30 the anchor
    // has to be at 20. The tolerance allows for float rounding.
    if (l[i] == KXB_ANCHOR && l[i - 1] == KXB_CONTROL && l[i + 1] == KXB_CONTROL &&
        std::fabs((x[i - 1] + x[i + 1]) / 2 - x[i]) < 1e-3 && std::fabs((y[i - 1] + y[i + 1]) / 2 - y[i]) < 1e-3)
      ++implied;
  }
  EXPECT_GT(implied, 0);

  if (!QFile::exists(kLmRoman)) return;
  Opened cff(kLmRoman);
  // The bowl of 'o' has smooth joins between its curves.
  ASSERT_TRUE(cff.glyphs->fileOutlinePoints(cff.glyphs->gidOfUnicode(0x6F), 0, 0, 1, 1, false, &n, &x, &y, &l));
  // At least one anchor must have been relabelled from KXB_ANCHOR to KXB_SOFT during preparation.
  EXPECT_GT(std::count(l, l + n, KXB_SOFT), 0);
}

TEST(GlyphOutlines, FaceFollowsTheFileOnDisk) {
  quilltest::TempDir dir;
  const std::string path = dir.file("font.ttf");
  quilltest::writeFile(path, quilltest::readFile(quilltest::requireFont("DejaVuSans.ttf")));
  Opened o(path);
  const uint32_t a = o.glyphs->gidOfUnicode(0x41);
  // The outline is turned into a string straight away, so it outlives the point arrays, which the
  // next load fills again.
  const std::string sans = ourContours(*o.glyphs, a, false);
  // The file is rewritten under the open face (as a save does).
  quilltest::writeFile(path, quilltest::readFile(quilltest::requireFont("DejaVuSerif-Bold.ttf")));
  // The same services object is asked again with no reload call in between, so it has to notice by
  // itself that the file has changed.
  const std::string after = ourContours(*o.glyphs, a, false);
  EXPECT_NE(after, sans);
  Opened serif(quilltest::requireFont("DejaVuSerif-Bold.ttf"));
  // The index a was looked up in the first font and may mean another character in the second. That
  // does not matter, because both sides ask for the same index.
  EXPECT_EQ(after, ourContours(*serif.glyphs, a, false));
}

// ---- images -------------------------------------------------------------------------

TEST(GlyphImages, RenderedGlyphsHaveInk) {
  struct Case {
    std::string path;
    uint32_t code;
    bool grey;
    const char* file;
  };
  std::vector<Case> cases = {{quilltest::requireFont("DejaVuSans.ttf"), 0x41, true, "glyph_dejavu_A_grey.png"},
                             {quilltest::requireFont("DejaVuSans.ttf"), 0x263A, false, "glyph_dejavu_smiley_mono.png"}};
  if (QFile::exists(kCjk)) cases.push_back({kCjk, 0x9F8D, true, "glyph_cjk_9F8D_grey.png"});
  for (const Case& c : cases) {
    Opened o(c.path);
    double ox = -1, oy = -1;
    // The image is handed over to the caller, hence the unique_ptr.
    std::unique_ptr<QImage> image(
        o.glyphs->renderGlyph(o.glyphs->gidOfUnicode(c.code), 64, 64, 1, 1, c.grey, true, &ox, &oy));
    ASSERT_NE(image, nullptr) << c.file;
    EXPECT_GT(image->width(), 20) << c.file;
    // At least a tenth of the image must be inked, so a 40 by 50 image needs more than 200 pixels.
    // A few stray dots would not pass.
    EXPECT_GT(inkPixels(*image), image->width() * image->height() / 10) << c.file;
    // The vertical origin counts from the top edge of the image down to the baseline, so it is
    // positive for a glyph that stands above the baseline.
    EXPECT_GT(oy, 0) << c.file;
    EXPECT_TRUE(image->save(QString::fromStdString(quilltest::outputDir() + "/" + c.file))) << c.file;
  }
  Opened o(quilltest::requireFont("DejaVuSans.ttf"));
  double ox = 1, oy = 1;
  // A space has no outline to draw, and the result is null, not an empty image. Callers must
  // therefore accept null for a valid glyph as well as for noindex.
  EXPECT_EQ(o.glyphs->renderGlyph(o.glyphs->gidOfUnicode(0x20), 64, 64, 1, 1, true, true, &ox, &oy), nullptr);
  EXPECT_EQ(o.glyphs->renderGlyph(QVYRffGlyphServices::noindex, 64, 64, 1, 1, true, true, &ox, &oy), nullptr);
  EXPECT_EQ(o.glyphs->bitmapImage(36, 12, 12, 1, 1, &ox, &oy, 1), nullptr);  // no strikes
}

// The limit applies to each direction on its own, and what is returned is the part of the glyph
// inside the box, not the whole glyph scaled down.
TEST(GlyphImages, AHugeGlyphIsCutToTheBoxAsked) {
  // 16 units per em, one glyph from (0, -32768) up to (32767, 32767): at 16
  // pixels FreeType alone would render 32,767 x 65,535 pixels. The image
  // keeps to four times the size each way, the em box with a margin of one
  // and a half sizes: x from -24 to 40 and y from -24 to 40 pixels, of
  // which the triangle covers x 0..40.
  quilltest::TempDir dir;
  const std::string path = dir.file("huge.ttf");
  int code = -1;
  const std::string out = quilltest::runPython(R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
fb = FontBuilder(16, isTTF=True)
fb.setupGlyphOrder([".notdef", "huge"])
fb.setupCharacterMap({0x41: "huge"})
pen = TTGlyphPen(None)
# Points are stored as 16-bit steps: the left side goes up in three.
pen.moveTo((0, -32768)); pen.lineTo((0, -1)); pen.lineTo((0, 32766)); pen.lineTo((0, 32767))
pen.lineTo((32767, 32767)); pen.closePath()
fb.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "huge": pen.glyph()})
fb.setupHorizontalMetrics({".notdef": (16, 0), "huge": (16, 0)})
fb.setupHorizontalHeader(ascent=12, descent=-4)
fb.setupNameTable({"familyName": "Huge", "styleName": "Regular"})
fb.setupOS2(); fb.setupPost()
fb.save(sys.argv[1])
)PY",
                                               {path}, &code);
  ASSERT_EQ(code, 0) << out;
  Opened o(path);
  // Both rendering modes are run and must obey the same limits and report the same origin.
  for (bool grey : {true, false}) {
    double ox = -1, oy = -1;
    std::unique_ptr<QImage> image(o.glyphs->renderGlyph(1, 16, 16, 1, 1, grey, true, &ox, &oy));
    ASSERT_NE(image, nullptr) << grey;
    EXPECT_EQ(image->width(), 40) << grey;
    EXPECT_EQ(image->height(), 64) << grey;
    // One unit is one pixel here. The slanted side runs from (0, -32768) to (32767, 32767), so at
    // the bottom of the box, y -24, it is already about 16,372 pixels to the right. The whole cut
    // is inside the shape and all 2,560 pixels carry ink.
    EXPECT_EQ(inkPixels(*image), 40 * 64) << grey;
    EXPECT_EQ(ox, 0) << grey;
    // The top edge of the cut lies 40 pixels above the baseline, and its left edge at x 0, where
    // the outline starts.
    EXPECT_EQ(oy, 40) << grey;
  }
  // Through the document's glyph image as the viewers ask for it.
  std::unique_ptr<QImage> viewed(o.doc->glyphImage(0, 1, 16, 16, 1, 1, 0x4, nullptr, nullptr));
  ASSERT_NE(viewed, nullptr);
  EXPECT_LE(viewed->width(), 64);
  EXPECT_LE(viewed->height(), 64);
}

// A strike is used only when its size matches exactly; there is no scaling from the nearest one.
TEST(GlyphImages, EmbeddedBitmapsOnlyAtTheirStrikeSize) {
  const std::vector<std::string> fonts = {"/usr/share/fonts/opentype/terminus/terminus-normal.otb"};
  if (!QFile::exists(QString::fromStdString(fonts.front()))) GTEST_SKIP() << fonts.front();
  // The document opens it under a font file suffix.
  quilltest::TempDir dir;
  const std::string copy = dir.file("terminus.ttf");
  ASSERT_TRUE(quilltest::writeFile(copy, quilltest::readFile(fonts.front())));
  Opened o(copy);
  ASSERT_NE(o.doc->fontNode(0), nullptr);
  int exitCode = -1;
  // The strike size and the glyph index of A are read from the font itself, so the test does not
  // depend on the installed version of it.
  std::string sizes = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf=TTFont(sys.argv[1])\n"
      "print(f['EBLC'].strikes[0].bitmapSizeTable.ppemY, f.getGlyphID(f.getBestCmap()[0x41]))",
      {fonts.front()}, &exitCode);
  ASSERT_EQ(exitCode, 0) << sizes;
  int ppem = 0;
  unsigned a = 0;
  ASSERT_EQ(std::sscanf(sizes.c_str(), "%d %u", &ppem, &a), 2);
  double ox = 0, oy = 0;
  std::unique_ptr<QImage> image(o.glyphs->bitmapImage(a, ppem, ppem, 1, 1, &ox, &oy, 1));
  ASSERT_NE(image, nullptr);
  EXPECT_GT(inkPixels(*image), 4);
  image->save(QString::fromStdString(quilltest::outputDir() + "/glyph_terminus_A_bitmap.png"));
  EXPECT_EQ(o.glyphs->bitmapImage(a, ppem + 1, ppem + 1, 1, 1, &ox, &oy, 1), nullptr);
  // A strike's ppem is one byte: a size 256 larger is not that strike.
  EXPECT_EQ(o.glyphs->bitmapImage(a, ppem + 256, ppem + 256, 1, 1, &ox, &oy, 1), nullptr);
  EXPECT_EQ(o.glyphs->bitmapImage(a, ppem, ppem, 1, 1, &ox, &oy, 5), nullptr);  // no bloc
}

TEST(GlyphImages, IndexFormat4StrikesDrawAsTheirFormat1Originals) {
  const std::string font = "/usr/share/fonts/opentype/terminus/terminus-bold-oblique.otb";
  if (!QFile::exists(QString::fromStdString(font))) GTEST_SKIP() << font;
  // fontTools rewrites every index subtable (all format 1 there) in format 4.
  quilltest::TempDir dir;
  const std::string original = dir.file("original.ttf"), sparse = dir.file("format4.ttf");
  ASSERT_TRUE(quilltest::writeFile(original, quilltest::readFile(font)));
  int exitCode = -1;
  // Reading strikeData first makes fontTools load the bitmaps while the old index subtables still
  // say where they are. Only then may the subtables be replaced; saving writes data and index
  // anew.
  const std::string made = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nfrom fontTools.ttLib.tables import E_B_L_C_ as L\n"
      "f = TTFont(sys.argv[1])\nf['EBDT'].strikeData\n"
      "for s in f['EBLC'].strikes:\n"
      "    subs = []\n"
      "    for ist in s.indexSubTables:\n"
      "        t = L.eblc_sub_table_classes[4](None, f)\n"
      "        t.indexFormat, t.imageFormat, t.names = 4, ist.imageFormat, ist.names\n"
      "        subs.append(t)\n"
      "    s.indexSubTables = subs\n"
      "f.save(sys.argv[2])\n"
      "print(f['EBLC'].strikes[0].bitmapSizeTable.ppemY, f.getGlyphID(f.getBestCmap()[0x41]))",
      {font, sparse}, &exitCode);
  ASSERT_EQ(exitCode, 0) << made;
  int ppem = 0;
  unsigned a = 0;
  ASSERT_EQ(std::sscanf(made.c_str(), "%d %u", &ppem, &a), 2);
  // Starts before the fonts are opened, so messages from loading are captured too. The capture
  // ends ahead of the ASSERT checks below, where a failing one would leave the test with stdout
  // still redirected.
  testing::internal::CaptureStdout();
  Opened before(original), after(sparse);
  double ox = 0, oy = 0, ox4 = 0, oy4 = 0;
  std::unique_ptr<QImage> image(before.glyphs->bitmapImage(a, ppem, ppem, 1, 1, &ox, &oy, 1));
  std::unique_ptr<QImage> image4(after.glyphs->bitmapImage(a, ppem, ppem, 1, 1, &ox4, &oy4, 1));
  const std::string log = testing::internal::GetCapturedStdout();
  // The images could match even if the reader complained on the way, so the log must be free of
  // error lines as well.
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image4, nullptr);
  EXPECT_GT(inkPixels(*image4), 4);
  // QImage compares by content, so this covers size and pixels. The origins are returned
  // separately and need their own checks below.
  EXPECT_EQ(*image4, *image);
  EXPECT_EQ(ox4, ox);
  EXPECT_EQ(oy4, oy);
}

TEST(GlyphImages, CompositeBitmapImagesAreNotReadAsPixels) {
  const std::string font = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";
  if (!QFile::exists(QString::fromStdString(font))) GTEST_SKIP() << font;
  // The last strike's constant-size images (index format 2, image format 5)
  // relabelled as composites (image format 8, small metrics first), the last
  // of them 255 pixels wide at 8 bits: the bytes of a composite name its
  // components, and a row of that width would run past the last image,
  // which ends the data table.
  quilltest::TempDir dir;
  const std::string patched = dir.file("composite.ttf");
  int exitCode = -1;
  // Each size record of EBLC takes 48 bytes after an 8-byte header, and at points to the last one;
  // byte 45 is its vertical ppem and byte 46 its bit depth. The assertion stops the script if the
  // font does not have the formats that the patch relies on.
  const std::string made = quilltest::runPython(
      "import struct, sys\nfrom fontTools.ttLib import TTFont\n"
      "data = bytearray(open(sys.argv[1], 'rb').read())\n"
      "t = TTFont(sys.argv[1]).reader.tables['EBLC']\n"
      "at = t.offset + 8 + 48 * (struct.unpack('>I', data[t.offset + 4:t.offset + 8])[0] - 1)\n"
      "array, _, count = struct.unpack('>III', data[at:at + 12])\n"
      "data[at + 46] = 8\n"
      "first, last, extra = struct.unpack('>HHI', data[t.offset + array + 8 * (count - 1):][:8])\n"
      "sub = t.offset + array + extra\n"
      "assert struct.unpack('>HH', data[sub:sub + 4]) == (2, 5)\n"
      "data[sub + 2:sub + 4] = struct.pack('>H', 8)\n"
      "d = TTFont(sys.argv[1]).reader.tables['EBDT']\n"
      "end = d.offset + d.length\n"
      "data[end - 64:end - 62] = bytes([32, 255])\n"
      "open(sys.argv[2], 'wb').write(data)\n"
      "print(data[at + 45], last)",
      {font, patched}, &exitCode);
  ASSERT_EQ(exitCode, 0) << made;
  int ppem = 0;
  unsigned last = 0;
  ASSERT_EQ(std::sscanf(made.c_str(), "%d %u", &ppem, &last), 2);
  testing::internal::CaptureStdout();
  Opened o(patched);
  double ox = 0, oy = 0;
  // Read as plain pixels, the patched metrics ask for 32 rows of 255 bytes, 8,160 in all, while
  // only 64 bytes remain from there to the end of the table. The image format has to be refused
  // before any row is read.
  std::unique_ptr<QImage> image(o.glyphs->bitmapImage(last, ppem, ppem, 1, 1, &ox, &oy, 1));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(image, nullptr) << log;
}

}  // namespace

namespace {

// ---- the document's glyph interface --------------------------------------------------

TEST(DocumentGlyphInterface, IdentityPathsAndFlags) {
  QVYRffOTF doc(QString::fromStdString(quilltest::requireFont("DejaVuSans.ttf")), 3);
  // Everything below goes through the base class pointer, as a viewer would use it, so the
  // document's overrides are what is being tested.
  QVYRffFont* font = &doc;
  const uint32_t n = font->numGlyphs(0);
  ASSERT_GT(n, 100u);
  // A single font file gives -1, the same as the interface default, and not 0 or 1. A collection
  // gives its number of fonts.
  EXPECT_EQ(font->ttcFontCount(), -1);
  // Character index and glyph index are the same here. The last glyph maps to itself, and the
  // first index past it gives noindex.
  EXPECT_EQ(font->charIndexOfGid(n - 1, 0), n - 1);
  EXPECT_EQ(font->charIndexOfGid(n, 0), QVYRffFont::noindex);
  EXPECT_EQ(font->gidOfCharIndex(QVYRffFont::noindex, 0), QVYRffFont::noindex);
  EXPECT_TRUE(QVYRffFont::hasGid(font, 0, 0));
  EXPECT_EQ(font->fontFlags(0), 0x10001u);
  EXPECT_EQ(font->glyphPath(0, 3), "/OTF/glyf/List#3");
  EXPECT_TRUE(font->glyphPath(0, QVYRffFont::noindex).isEmpty());
  // These are the document's own glyph services, reached through the font node, and not a
  // separately built object as in the tests above.
  const uint32_t a = doc.fontNode(0)->glyphServices()->gidOfUnicode(0x41);
  // Mind the argument order: glyphName and charIndexOfGid take the glyph first and the font
  // second, while glyphPath and glyphImage take the font first.
  EXPECT_EQ(font->glyphName(a, 0), "A");

  struct Case {
    const char* path;
    uint32_t fontIndex, glyphIndex;
  };
  const uint32_t none = QVYRffFont::noindex;
  // Fonts in a collection path count from 1, so OTF3 is font 2, and OTF0 names no font although
  // its glyph number is still read. A plain OTF path means font 0. Anything after the glyph number
  // is ignored, and a number that follows something other than List is not a glyph.
  for (const Case& c : {Case{"/OTF/glyf/List#3", 0, 3}, Case{"/TTC/OTF0/glyf/List#3", none, 3},
                        Case{"/TTC/OTF3/glyf/List#12/xMin", 2, 12}, Case{"/OTF/CFF /GlyphInfo#5", 0, none},
                        Case{"/TTC/OTF2/CFF /List#7", 1, 7}, Case{"/other", none, none}}) {
    // Starting from 77 shows that noindex is really written when a part of the path is missing.
    uint32_t fi = 77, gi = 77;
    font->parseGlyphPath(c.path, &fi, &gi);
    EXPECT_EQ(fi, c.fontIndex) << c.path;
    EXPECT_EQ(gi, c.glyphIndex) << c.path;
  }

  double ox = 0, oy = 0;
  std::unique_ptr<QImage> image(font->glyphImage(0, a, 48, 48, 1, 1, 0x4 | 0x10000, &ox, &oy));
  ASSERT_NE(image, nullptr);  // no strikes: FreeType renders it
  EXPECT_GT(inkPixels(*image), 50);

  // The character layout file of the document names the glyphs of its fonts.
  quilltest::TempDir dir;
  writeText(dir.file("a.cha"), "Version 002.000\nStarttable\nGlyInd;PSName\n3;Aacute\nEndtable\n");
  // Imported through the document, the layout reaches its fonts without a setCharLayout call by
  // the user.
  ASSERT_TRUE(doc.importCharLayout(dir.file("a.cha").c_str()));
  EXPECT_EQ(font->glyphName(3, 0), "Aacute");
  doc.clearCharLayout();
  // Once the layout is cleared the glyph gets its ordinary name back; the check only needs that to
  // differ from the imported one.
  EXPECT_NE(font->glyphName(3, 0), "Aacute");
}

// The counterpart of the test above for a collection with CFF outlines.
TEST(DocumentGlyphInterface, CffCollectionFlagsAndPaths) {
  if (!QFile::exists(kCjk)) GTEST_SKIP() << kCjk;
  QVYRffOTF doc(QString::fromLatin1(kCjk), 1);
  QVYRffFont* font = &doc;
  EXPECT_EQ(font->ttcFontCount(), 10);
  EXPECT_EQ(font->fontFlags(1), 0x10012u);
  // The font index 1 is written as OTF2, and the table part has the CFF tag with its trailing
  // space. This is the same path that parseGlyphPath turns back into font 1 and glyph 7 in the
  // test above.
  EXPECT_EQ(font->glyphPath(1, 7), "/TTC/OTF2/CFF /List#7");
  // In a CID-keyed font the name comes from the charset's CID number, so there is no PostScript
  // name to expect.
  EXPECT_EQ(font->glyphName(34, 1), "CID34");
}

}  // namespace

}  // namespace glyphservices_test
