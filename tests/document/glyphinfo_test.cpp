// The document's glyph interface for identity, encodings, names and metrics,
// and the character layout and glyph-name list files, on a three-glyph font
// made by fontTools (formats 0, 4, 12 and 14, 'post' names) and on DejaVu.
#include <QFile>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "document/cmapnode.h"
#include "document/glyphfont.h"
#include "document/grxnodes.h"
#include "fontlib/cmap.h"
#include "nodes/dictionary.h"
#include "nodes/filekind.h"
#include "nodes/list.h"
#include "tests/document/document_fixture.h"

namespace glyphinfo_test {

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);
constexpr uint32_t kNone = QVYRffFont::noindex;

// .notdef, a and b; cmap rows: 0 (0/3 format 4), 1 (0/5 format 14),
// 2 (1/0 format 0), 3 (3/1 format 4), 4 (3/10 format 12).
const char* kTinyFont = R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder([".notdef", "a", "b"])
fb.setupCharacterMap({0x61: "a", 0x1F600: "b"})
def box(x0, y0, x1, y1):
    p = TTGlyphPen(None)
    p.moveTo((x0, y0)); p.lineTo((x0, y1)); p.lineTo((x1, y1)); p.lineTo((x1, y0)); p.closePath()
    return p.glyph()
fb.setupGlyf({".notdef": box(50, -10, 450, 700), "a": box(20, 0, 300, 500), "b": box(0, 0, 10, 10)})
fb.setupHorizontalMetrics({".notdef": (500, 50), "a": (400, 20), "b": (100, 0)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Tiny", "styleName": "Regular", "fullName": "Tiny Regular"})
fb.setupOS2(sTypoAscender=780, sTypoDescender=-220, usWinAscent=900, usWinDescent=250)
fb.setupPost()
t0 = CmapSubtable.newSubtable(0); t0.platformID, t0.platEncID, t0.language = 1, 0, 0; t0.cmap = {0x61: "a"}
t14 = CmapSubtable.newSubtable(14); t14.platformID, t14.platEncID, t14.language = 0, 5, 0
t14.cmap = {}; t14.uvsDict = {0xFE00: [(0x61, None), (0x62, "b")]}
cmap = fb.font["cmap"]
cmap.tables.extend([t0, t14])
cmap.tables.sort(key=lambda t: (t.platformID, t.platEncID, t.language))
fb.save(sys.argv[1])
)PY";

struct TinyFont {
  quilltest::TempDir dir;
  std::string path = dir.file("tiny.ttf");
  std::unique_ptr<QVYRffOTF> doc;
  TinyFont() {
    int code = -1;
    const std::string out = quilltest::runPython(kTinyFont, {path}, &code);
    EXPECT_EQ(code, 0) << out;
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 3);
  }
  QVYRffFont* font() { return doc.get(); }
};

std::string readText(const std::string& path) {
  const std::vector<uint8_t> bytes = quilltest::readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

void writeText(const std::string& path, const std::string& text) {
  ASSERT_TRUE(quilltest::writeFile(path, std::vector<uint8_t>(text.begin(), text.end())));
}

// Runs f and returns the errors and warnings that the message function wrote
// (to standard output without an application object); notes are left out.
template <class F>
std::string messagesOf(F&& f) {
  testing::internal::CaptureStdout();
  f();
  const std::string out = testing::internal::GetCapturedStdout();
  std::string kept;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    end = end == std::string::npos ? out.size() : end + 1;
    if (out.compare(at, 7, "[NOTE] ") != 0) kept += out.substr(at, end - at);
    at = end;
  }
  return kept;
}

// A dictionary that tells which node it was asked about.
class EchoDictionary : public QVYRffNodeDictionary {
 public:
  EchoDictionary() { QVYRff::nodeDictionary = this; }
  ~EchoDictionary() override { QVYRff::nodeDictionary = nullptr; }
  QString nodeTitle(QVYRffNode* node) override { return "title of " + describe(node); }
  QString nodeInformation(QVYRffNode* node) override { return "information of " + describe(node); }

 private:
  static QString describe(QVYRffNode* node) {
    if (!node) return "nothing";
    QString text = QString::fromUtf8(node->path());
    if (auto* list = qobject_cast<QVYRffList*>(node)) text += QString(" row %1").arg(list->currentRow());
    return text;
  }
};

// ---- encodings --------------------------------------------------------------------

TEST(GlyphInfoEncodings, CountDefaultAndNames) {
  TinyFont tiny;
  QVYRffFont* f = tiny.font();
  EXPECT_EQ(f->numberOfEncodings(0), 5u);
  EXPECT_EQ(f->defaultEncoding(0), 4u);  // the 3/10 format 12 subtable
  EchoDictionary dictionary;
  EXPECT_EQ(f->encodingName(0, kNone), "Glyph Index (GID)");
  EXPECT_EQ(f->encodingName(0, 2), "information of /OTF/cmap/List#2 row 2");
  EXPECT_EQ(f->encodingName(0, 5), "information of nothing");
  EXPECT_EQ(f->encodingName(0, 0x80000000u), "information of nothing");

  // Without a font node every answer is the interface's default.
  QVYRffOTF empty(QString::fromStdString(tiny.dir.file("missing.ttf")), 3);
  EXPECT_EQ(empty.numberOfEncodings(0), 0u);
  EXPECT_EQ(empty.defaultEncoding(0), kNone);
  EXPECT_EQ(empty.encodingName(0, 1), "Unknown Glyph Encoding");
  EXPECT_EQ(empty.encodingName(0, kNone), "Glyph Index (GID)");
}

TEST(GlyphInfoEncodings, MappingsAndWidthsByFormat) {
  TinyFont tiny;
  struct Case {
    uint32_t encoding;
    int codeWidth, selectorWidth, gidWidth;
    std::vector<std::vector<uint32_t>> records;  // code, selector, GID
  };
  const std::vector<Case> cases = {
      {0, 2, 0, 2, {{0x61, 0, 1}}},
      // The default entry of a variation sequence takes the glyph the
      // Unicode subtable gives its code.
      {1, 3, 3, 2, {{0x61, 0xFE00, 1}, {0x62, 0xFE00, 2}}},
      {2, 1, 0, 1, {{0x61, 0, 1}}},
      {3, 2, 0, 2, {{0x61, 0, 1}}},
      {4, 4, 0, 2, {{0x61, 0, 1}, {0x1F600, 0, 2}}},
  };
  for (const Case& c : cases) {
    int count = -1, codeWidth = -1, selectorWidth = -1, gidWidth = -1;
    CmapMapping* records = nullptr;
    bool isCmap = false;
    ASSERT_TRUE(tiny.font()->encodingMapping(0, c.encoding, &count, &records, &codeWidth, &selectorWidth, &gidWidth,
                                             &isCmap))
        << c.encoding;
    std::unique_ptr<CmapMapping[]> owned(records);
    // Codes without glyph are left out (format 0 lists all 256); selectors
    // only count where the width says so.
    std::vector<std::vector<uint32_t>> got;
    for (int i = 0; i < count; ++i)
      if (records[i].gid != 0)
        got.push_back({records[i].code, selectorWidth ? records[i].varSelector : 0, records[i].gid});
    EXPECT_EQ(got, c.records) << c.encoding;
    EXPECT_EQ(std::vector<int>({codeWidth, selectorWidth, gidWidth}),
              std::vector<int>({c.codeWidth, c.selectorWidth, c.gidWidth}))
        << c.encoding;
    EXPECT_TRUE(isCmap);
  }
}

TEST(GlyphInfoEncodings, RefusalsKeepTheDefaults) {
  TinyFont tiny;
  QVYRffOTF empty(QString::fromStdString(tiny.dir.file("missing.ttf")), 3);
  struct Case {
    QVYRffFont* font;
    uint32_t encoding;
    const char* message;
  };
  const std::vector<Case> cases = {
      {tiny.font(), kNone, ""},
      {&empty, 0, ""},
      {tiny.font(), 7, "[ERROR] 'cmap' table not found.\n"},
      {tiny.font(), 0xFFFFFFF0u, "[ERROR] 'cmap' table not found.\n"},
  };
  for (const Case& c : cases) {
    int count = 9, codeWidth = 9, selectorWidth = 9, gidWidth = 9;
    CmapMapping dummy;
    CmapMapping* records = &dummy;
    bool isCmap = false;
    bool result = true;
    const std::string log = messagesOf([&] {
      result = c.font->encodingMapping(0, c.encoding, &count, &records, &codeWidth, &selectorWidth, &gidWidth, &isCmap);
    });
    EXPECT_FALSE(result) << c.encoding;
    EXPECT_EQ(log, c.message) << c.encoding;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(records, nullptr);
    EXPECT_EQ(std::vector<int>({codeWidth, selectorWidth, gidWidth}), std::vector<int>({4, 0, 2}));
    EXPECT_TRUE(isCmap);
  }
}

// ---- names and titles ----------------------------------------------------------------

TEST(GlyphInfoNames, FontNameTitleAndGlyphList) {
  TinyFont tiny;
  QVYRffFont* f = tiny.font();
  EXPECT_EQ(f->fontName(0, 1), "Tiny Regular");
  EXPECT_EQ(f->fontName(0, 0), "tiny.ttf");
  EXPECT_EQ(f->fontName(0, 2), "tiny.ttf");
  // A single font answers for any font index; the title counts from 1.
  EXPECT_EQ(f->fontTitle(0), "OTF1");
  EXPECT_EQ(f->fontTitle(4), "OTF5");

  // The 'glyf' table shows its glyph list.
  QVYRffXNode ref;
  EXPECT_EQ(messagesOf([&] { ref = f->glyphListNode(0); }), "");
  EXPECT_EQ(ref.path(), "/OTF/glyf/List");
  EXPECT_TRUE(ref.isList());

  QVYRffOTF empty(QString::fromStdString(tiny.dir.file("missing.ttf")), 3);
  EXPECT_EQ(messagesOf([&] { ref = empty.glyphListNode(0); }), "[ERROR] Unknown font format or missing glyph list.\n");
  EXPECT_TRUE(ref.isNull());
  EXPECT_EQ(empty.fontName(1, 1), "Font-1-1");
}

TEST(GlyphInfoNames, FullNameFallsBackToAnyPlatform) {
  // Only a Macintosh full name: it is taken; without any, the file name.
  quilltest::TempDir dir;
  const std::string path = dir.file("mac.ttf");
  int code = -1;
  std::string out = quilltest::runPython(
      std::string(kTinyFont) +
          "from fontTools.ttLib import TTFont\n"
          "f = TTFont(sys.argv[1])\n"
          "f['name'].names = [n for n in f['name'].names if n.nameID != 4 or n.platformID == 1]\n"
          "f['name'].setName('Mac Full', 4, 1, 0, 0)\n"
          "f.save(sys.argv[1])\n"
          "f['name'].names = [n for n in f['name'].names if n.nameID != 4]\n"
          "f.save(sys.argv[2])\n",
      {path, dir.file("none.ttf")}, &code);
  ASSERT_EQ(code, 0) << out;
  QVYRffOTF mac(QString::fromStdString(path), 3);
  EXPECT_EQ(mac.fontName(0, 1), "Mac Full");
  QVYRffOTF none(QString::fromStdString(dir.file("none.ttf")), 3);
  EXPECT_EQ(none.fontName(0, 1), "none.ttf");
}

TEST(GlyphInfoNames, EditsOfCmapAndPostRenameAndRemapGlyphs) {
  TinyFont tiny;
  QVYRffOTFMainNode* font = tiny.doc->fontNode(0);
  ASSERT_EQ(font->unicodeOfGid(1), 0x61u);
  ASSERT_STREQ(font->glyphName(1), "a");
  // The BMP subtable (3/1, row 3) maps U+0061 to glyph 2 now.
  auto* gid = qobject_cast<QVYRffValue*>(tiny.doc->findNode("/OTF/cmap/List#3/GlyphMapping#0/GID"));
  ASSERT_NE(gid, nullptr);
  gid->setText("2");
  EXPECT_EQ(font->unicodeOfGid(2), 0x61u);
  EXPECT_EQ(font->unicodeOfGid(1), 0u);
  EXPECT_EQ(font->bmpUnicodeSubtable(), 3u);
  EXPECT_EQ(font->fullUnicodeSubtable(), 4u);

  auto* name = qobject_cast<QVYRffValue*>(tiny.doc->findNode("/OTF/post/List#1/names"));
  ASSERT_NE(name, nullptr);
  name->setText("alpha");
  EXPECT_STREQ(font->glyphName(1), "alpha");
  EXPECT_EQ(tiny.font()->glyphName(1, 0), "alpha");
}

// ---- metrics -------------------------------------------------------------------------

// A glyph table node whose "List" shows glyph boxes, as the glyph repository's
// list will.
struct Box {
  double xMin, yMin, xMax, yMax;
};

// Columns: "xMin", "yMin", "xMax", "yMax" in 'glyf/List', "left", "bottom",
// "right", "top" in 'CFF /GlyphInfo'.
class BoxList : public QVYRffOTFTabList {
 public:
  BoxList(std::vector<Box>* boxes, QVYRffNode* parent, const char* name, std::vector<const char*> columnNames,
          int valueType)
      : QVYRffOTFTabList(boxes, parent, name, 0), names(std::move(columnNames)), type(valueType) {
    bind(boxes, int(boxes->size()));
  }
  void createColumns() override {
    for (const char* name : names)
      if (!child(name)) new QVYRffValue(this, type, 0, false, name, 2);
  }
  bool loadRow(int row) override {
    auto* boxes = static_cast<std::vector<Box>*>(intern());
    if (row < 0 || row >= int(boxes->size())) return false;
    const Box& b = (*boxes)[size_t(row)];
    const double values[4] = {b.xMin, b.yMin, b.xMax, b.yMax};
    for (int i = 0; i < 4; ++i) {
      auto* v = child<QVYRffValue>(names[size_t(i)]);
      if (type == QVYRValidator::Double)
        v->assignDouble(values[i]);
      else
        v->assignInt(int(values[i]));
    }
    return true;
  }
  void storeRow() override {}
  std::vector<const char*> names;
  int type;
};

class BoxGlyphNode : public QVYRffGRXNode {
 public:
  BoxGlyphNode(QVYRffNode* parent, bool cff, std::vector<Box> b)
      : QVYRffGRXNode(parent, cff ? "CFF " : "glyf", 0), isCff(cff), boxes(std::move(b)) {}
  void updateChildren() override {
    markChildrenStale();
    if (auto* list = child<QVYRffOTFTabList>(isCff ? "GlyphInfo" : "List"))
      keepChild(list);
    else if (isCff)
      new BoxList(&boxes, this, "GlyphInfo", {"left", "bottom", "right", "top"}, QVYRValidator::Double);
    else
      new BoxList(&boxes, this, "List", {"xMin", "yMin", "xMax", "yMax"}, QVYRValidator::Short);
    deleteStaleChildren();
  }
  bool isCff;
  std::vector<Box> boxes;
};

TEST(GlyphInfoMetrics, FontMetricsFromTheTables) {
  TinyFont tiny;
  double v[11];
  int flags = 0;
  v[0] = 0;
  ASSERT_TRUE(tiny.font()->fontMetrics(0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                                       &v[10], &flags));
  // em, box of head, hhea ascender/descender, OS/2 typo and win values.
  EXPECT_EQ(std::vector<double>(v, v + 11),
            std::vector<double>({1000, 0, -10, 450, 700, 800, -200, 780, -220, 900, 250}));
  EXPECT_EQ(flags, 0x10001);

  // Without font node: the caller's em stays, the rest is the default for
  // an em of 1000.
  QVYRffOTF empty(QString::fromStdString(tiny.dir.file("missing.ttf")), 3);
  v[0] = 2048;
  flags = 5;
  ASSERT_TRUE(empty.fontMetrics(0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                                &flags));
  EXPECT_EQ(std::vector<double>(v, v + 11),
            std::vector<double>({2048, 0, -250, 1000, 750, 500, -200, 500, -200, 500, 200}));
  EXPECT_EQ(flags, 0);
}

TEST(GlyphInfoMetrics, FontMetricsWithoutOs2OrHead) {
  quilltest::TempDir dir;
  int code = -1;
  std::string out = quilltest::runPython(std::string(kTinyFont) +
                                             "from fontTools.ttLib import TTFont\n"
                                             "f = TTFont(sys.argv[1])\n"
                                             "del f['OS/2']\n"
                                             "f.save(sys.argv[1])\n",
                                         {dir.file("noos2.ttf")}, &code);
  ASSERT_EQ(code, 0) << out;
  QVYRffOTF doc(QString::fromStdString(dir.file("noos2.ttf")), 3);
  double v[11] = {};
  ASSERT_TRUE(doc.fontMetrics(0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                              nullptr));
  EXPECT_EQ(std::vector<double>(v, v + 11), std::vector<double>({1000, 0, -10, 450, 700, 800, -200, 0, 0, 0, 0}));

  // A font shown without 'head' keeps the default em rather than 0.
  TinyFont tiny;
  QVYRffOTFMainNode* font = tiny.doc->fontNode(0);
  font->ensureLoaded();
  delete font->child("head");
  v[0] = 0;
  ASSERT_TRUE(tiny.font()->fontMetrics(0, &v[0], &v[1], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(v[0], 1000);
  EXPECT_EQ(v[1], 0);
}

TEST(GlyphInfoMetrics, GlyphMetricsFromBoxAndMetricRows) {
  TinyFont tiny;
  QVYRffFont* f = tiny.font();
  auto metrics = [&](uint32_t gid) {
    std::vector<double> m(8, -1);
    EXPECT_TRUE(f->glyphMetrics(0, gid, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7]));
    return m;
  };
  // The 'glyf' glyph list gives the box as the glyph would be written.
  EXPECT_EQ(metrics(0), std::vector<double>({50, 50, 0, 0, 50, -10, 450, 700}));
  EXPECT_EQ(metrics(kNone), std::vector<double>(8, 0));

  // With a glyph list the box counts; no 'vmtx' leaves tsb and bsb at 0.
  QVYRffOTFMainNode* font = tiny.doc->fontNode(0);
  font->ensureLoaded();
  delete font->child("glyf");
  new BoxGlyphNode(font, false, {{50, -10, 450, 700}, {20, 0, 300, 500}});
  EXPECT_EQ(metrics(0), std::vector<double>({50, 50, 0, 0, 50, -10, 450, 700}));
  EXPECT_EQ(metrics(1), std::vector<double>({20, 100, 0, 0, 20, 0, 300, 500}));
  // A row beyond the list: no box, the hmtx row still counts.
  EXPECT_EQ(metrics(2), std::vector<double>({0, 100, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(metrics(kNone), std::vector<double>(8, 0));

  // Without 'glyf' rows the 'CFF ' glyph list gives the box, which need not
  // be whole numbers.
  new BoxGlyphNode(font, true, {{0, 0, 1, 1}, {0, 0, 1, 1}, {-5.5, -20, 60.25, 80}});
  EXPECT_EQ(metrics(2), std::vector<double>({0, 34.25, 0, 0, -5.5, -20, 60.25, 80}));
  EXPECT_EQ(metrics(1), std::vector<double>({20, 100, 0, 0, 20, 0, 300, 500}));

  // Null outputs are skipped.
  EXPECT_TRUE(f->glyphMetrics(0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

  // The glyph list now refers to a list: no message.
  QVYRffXNode ref;
  EXPECT_EQ(messagesOf([&] { ref = f->glyphListNode(0); }), "");
  EXPECT_EQ(ref.rowCount(), 2);
}

// ---- character layout and glyph-name list files ----------------------------------------

TEST(CharacterLayoutFiles, ExportsHaveExactlyTheirLines) {
  TinyFont tiny;
  const std::string cha = tiny.dir.file("out.cha"), n2g = tiny.dir.file("name2gid.txt");
  ASSERT_TRUE(tiny.doc->exportData(cha.c_str(), "cha"));
  EXPECT_EQ(readText(cha), "Version 002.000\nStarttable\nGlyInd;UNINum;PSName\n0;;.notdef\n1;x0061;a\n2;x1f600;b\n"
                           "Endtable\n");
  ASSERT_TRUE(tiny.doc->fontNode(0)->exportData(n2g.c_str(), "n2g"));
  EXPECT_EQ(readText(n2g), "0; .notdef\n1; a\n2; b\n");
  EXPECT_FALSE(tiny.doc->exportData(n2g.c_str(), "txt"));
  EXPECT_FALSE(tiny.doc->exportData(n2g.c_str(), nullptr));
}

TEST(CharacterLayoutFiles, ImportRenamesGlyphsThroughDocumentAndFontNode) {
  TinyFont tiny;
  QVYRffFont* f = tiny.font();
  const std::string cha = tiny.dir.file("names.cha");
  ASSERT_TRUE(tiny.doc->exportData(cha.c_str(), "cha"));
  std::string text = readText(cha);
  text.replace(text.find(";a\n"), 3, ";alpha\n");
  writeText(cha, text);

  ASSERT_TRUE(tiny.doc->importData(cha.c_str(), "cha"));
  EXPECT_EQ(f->glyphName(1, 0), "alpha");
  EXPECT_EQ(f->glyphName(2, 0), "b");
  // The export now writes the imported names: the round trip holds.
  ASSERT_TRUE(tiny.doc->exportData(tiny.dir.file("again.cha").c_str(), "cha"));
  EXPECT_EQ(readText(tiny.dir.file("again.cha")), text);

  // Of several rows of one GID the first non-empty name counts; rows of GIDs
  // beyond the font do no harm.
  writeText(tiny.dir.file("rows.cha"),
            "Version 002.000\nStarttable\nGlyInd;PSName\n2;\n2;first\n2;second\n70000;far\nEndtable\n");
  ASSERT_TRUE(tiny.doc->importData(tiny.dir.file("rows.cha").c_str(), "cha"));
  EXPECT_EQ(f->glyphName(2, 0), "first");
  EXPECT_EQ(f->glyphName(1, 0), "a");

  // A file without "GlyInd" warns, counts as imported and names nothing.
  writeText(tiny.dir.file("nokey.cha"), "Version 002.000\nStarttable\nUNINum;PSName\nx0061;A\nEndtable\n");
  const std::string nokey = tiny.dir.file("nokey.cha");
  bool imported = false;
  EXPECT_EQ(messagesOf([&] { imported = tiny.doc->fontNode(0)->importData(nokey.c_str(), "cha"); }),
            "[WARNING] Missing key \"GlyInd\" in character layout file \"" + nokey + "\"\n");
  EXPECT_TRUE(imported);
  EXPECT_EQ(f->glyphName(1, 0), "a");

  // A failed import clears the names of the one before.
  ASSERT_TRUE(tiny.doc->importData(cha.c_str(), "cha"));
  EXPECT_EQ(f->glyphName(1, 0), "alpha");
  EXPECT_FALSE(tiny.doc->importData(tiny.dir.file("missing.cha").c_str(), "cha"));
  EXPECT_EQ(f->glyphName(1, 0), "a");

  // Other formats are not imported.
  EXPECT_FALSE(tiny.doc->importData(cha.c_str(), "n2g"));
  EXPECT_FALSE(tiny.doc->fontNode(0)->importData(cha.c_str(), nullptr));
}

TEST(CharacterLayoutFiles, FailedExportsReportFalseAndKeepTheTarget) {
  TinyFont tiny;
  // No such folder.
  EXPECT_FALSE(tiny.doc->exportData(tiny.dir.file("no/such/x.cha").c_str(), "cha"));
  EXPECT_FALSE(tiny.doc->exportData(tiny.dir.file("no/such/x.txt").c_str(), "n2g"));
  EXPECT_FALSE(tiny.doc->exportData("", "cha"));
  // A folder that is a file, and a target that is a folder (left as it is).
  writeText(tiny.dir.file("plain"), "plain\n");
  EXPECT_FALSE(tiny.doc->exportData(tiny.dir.file("plain/x.cha").c_str(), "cha"));
  EXPECT_EQ(readText(tiny.dir.file("plain")), "plain\n");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(tiny.dir.file("folder.cha"))));
  EXPECT_FALSE(tiny.doc->exportData(tiny.dir.file("folder.cha").c_str(), "cha"));
  EXPECT_FALSE(tiny.doc->exportData(tiny.dir.file("folder.cha").c_str(), "n2g"));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(tiny.dir.file("folder.cha"))).isDir());

  // A folder that cannot be written: the file in it stays as it was.
  const std::string locked = tiny.dir.file("locked");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(locked)));
  const std::string target = locked + "/x.cha";
  writeText(target, "old\n");
  QFile::setPermissions(QString::fromStdString(locked), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // Root may write into any folder: the write test looks at the owner's
  // permission bit instead, so the refusal is checked whoever runs the tests.
  QVYRff::setWriteTest([](const QString& p) { return QFileInfo(p).permission(QFileDevice::WriteOwner); });
  EXPECT_FALSE(tiny.doc->exportData(target.c_str(), "cha"));
  EXPECT_FALSE(tiny.doc->exportData(target.c_str(), "n2g"));
  EXPECT_EQ(readText(target), "old\n");
  QVYRff::setWriteTest(nullptr);
  QFile::setPermissions(QString::fromStdString(locked),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

}  // namespace glyphinfo_test
