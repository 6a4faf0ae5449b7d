// The glyph repository over real TrueType fonts: unedited fonts write their
// glyf bytes again unchanged, every DejaVuSans glyph draws as fontTools
// resolves it, an edited glyph is written with just its points moved (and
// read by fontTools and FreeType), the no-hints and no-composite writes, and
// a glyph range of LiberationSans pasted into NotoSans at another em.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "document/mainnode.h"
#include "document/otf.h"
#include "fontlib/basics.h"
#include "fontlib/owner.h"
#include "fontlib/sfnt.h"
#include "grx/grx.h"
#include "grx/grxautohint.h"
#include "grx/grxglyf.h"
#include "hinting/install.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/document/document_fixture.h"
#include "tests/support/testsupport.h"

namespace grxglyf_fonts_test {

namespace {

using Bytes = std::vector<uint8_t>;
// Each tag is its four ASCII characters packed big-endian, so 'g' 67, 'l' 6C, 'y' 79, 'f' 66 give
// 0x676C7966, the order in which an sfnt table directory stores them.
constexpr uint32_t kGlyf = 0x676C7966, kLoca = 0x6C6F6361, kHead = 0x68656164, kHhea = 0x68686561,
                   kHmtx = 0x686D7478;

// Takes the first table found under the tag and gives an empty vector when there is none. The
// bytes may carry padding at the end, so their size is not the table's stored length.
Bytes table(const std::string& path, uint32_t tag) {
  auto t = quilltest::tablesOf(path, tag);
  return t.empty() ? Bytes() : t[0];
}

// A font file's raw tables next to the repository read from them, so that a test can compare what
// is written with what was there. Members are initialised in declaration order: path and the three
// tables are filled before the constructor body reads head and hands glyf and loca to the reader.
struct Font {
  std::string path;
  Bytes glyf, loca, head;
  SfntOwner<GRX, grxFreeTable> g;
  int status = -1;
  explicit Font(const std::string& p) : path(p), glyf(table(p, kGlyf)), loca(table(p, kLoca)), head(table(p, kHead)) {
    // In head, offset 50 holds the loca format (0 short, 1 long) and offset 18 the units per em.
    // The reader needs both before it can make sense of loca and the coordinates.
    const int16_t format = int16_t(SfntGetUShort(head.data() + 50));
    const uint16_t em = SfntGetUShort(head.data() + 18);
    // GoogleTest allows one stdout capture at a time, so a Font or a Written must not be
    // constructed while a test has its own capture open.
    testing::internal::CaptureStdout();
    status = grxReadGlyfTable(glyf.data(), uint32_t(glyf.size()), loca.data(), uint32_t(loca.size()), format, em, g.out());
    testing::internal::GetCapturedStdout();
    // The stored lengths: tablesOf pads to 4.
    TDEntry* e = nullptr;
    SfntFont* f = nullptr;
    if (SfntRead(&f, p.c_str()) == SFNT_OK) {
      // Cuts the padding off, since the tests compare exact lengths. Shrinking a vector does not
      // reallocate it, so pointers into glyf and loca taken during the read above stay valid.
      if (SfntFindTable(f, kGlyf, &e)) glyf.resize(e->length);
      if (SfntFindTable(f, kLoca, &e)) loca.resize(e->length);
      SfntFree(&f);
    }
    // Metrics from hmtx.
    const Bytes hhea = table(p, kHhea), hmtx = table(p, kHmtx);
    // Offset 34 of hhea is the number of full advance and bearing pairs in hmtx. It must be at
    // least 1 for the clamp below to work.
    const uint16_t longs = SfntGetUShort(hhea.data() + 34);
    std::vector<GRXMetric> m(size_t(grxGlyphCount(g.get())));
    for (size_t i = 0; i < m.size(); ++i) {
      // Glyphs past the last full pair share its advance and have only a bearing of two bytes.
      // With longs = 3, glyph 5 takes its advance from pair 2 at byte 8 and its bearing from byte
      // 4 * 3 + 2 * (5 - 3) = 16.
      const size_t k = std::min<size_t>(i, longs - 1u);
      m[i].advance = SfntGetUShort(hmtx.data() + 4 * k);
      m[i].bearing = int16_t(i < longs ? SfntGetUShort(hmtx.data() + 4 * i + 2)
                                        : SfntGetUShort(hmtx.data() + 4 * longs + 2 * (i - longs)));
    }
    // The glyf table holds no advance widths, so the repository has to be given them separately,
    // one entry for each glyph starting at index 0.
    grxIndexSetHorizontalMetrics(g.get(), 0, m.data(), int32_t(m.size()));
  }
  int16_t format() const { return int16_t(SfntGetUShort(head.data() + 50)); }
};

// The result of one write. It owns the two buffers and releases them with free, so pass it by
// reference: a copy would free the same memory a second time.
struct Written {
  uint8_t *glyf = nullptr, *loca = nullptr;
  uint32_t glyfLength = 0, locaLength = 0;
  int16_t format = -1;
  uint16_t em = 0;
  int status = -1;
  // Without a list the whole repository is written; with one, just the count glyphs it names. The
  // status is kept for the caller, who should check it before using the buffers.
  Written(GRX* g, uint32_t options, int32_t count = 0, const int32_t* list = nullptr) {
    testing::internal::CaptureStdout();
    status = list ? grxWriteGlyfLoca(g, count, list, options, &glyf, &glyfLength, &loca, &locaLength, &format, &em)
                  : grxWriteGlyfTable(g, options, &glyf, &glyfLength, &loca, &locaLength, &format, &em);
    testing::internal::GetCapturedStdout();
  }
  ~Written() {
    std::free(glyf);
    std::free(loca);
  }
  // Decodes loca into byte offsets whatever its format. A long entry is two 16-bit halves, the
  // high one first; a short entry stores half the offset, so a stored 16 means byte 32. There is
  // one more offset than there are glyphs, the last being the end of the data.
  std::vector<uint32_t> offsets() const {
    std::vector<uint32_t> o;
    for (uint32_t k = 0; k + (format ? 4 : 2) <= locaLength; k += format ? 4 : 2)
      o.push_back(format ? (uint32_t(SfntGetUShort(loca + k)) << 16 | SfntGetUShort(loca + k + 2))
                         : 2u * SfntGetUShort(loca + k));
    return o;
  }
};

// The same decoding for a loca read from a file, so that a short and a long table can be compared
// by the offsets they mean. It relies on the padding being cut off, or a padded short table would
// yield an extra offset.
std::vector<uint32_t> offsetsOf(const Bytes& loca, int16_t format) {
  std::vector<uint32_t> o;
  for (size_t k = 0; k + (format ? 4 : 2) <= loca.size(); k += format ? 4 : 2)
    o.push_back(format ? (uint32_t(SfntGetUShort(&loca[k])) << 16 | SfntGetUShort(&loca[k + 2]))
                       : 2u * SfntGetUShort(&loca[k]));
  return o;
}

// Runs the Python script and returns its output lines, one for each glyph in index order. The exit
// code is checked with EXPECT because GoogleTest's ASSERT macros work only in functions that
// return void.
std::vector<std::string> oracle(const std::vector<std::string>& args) {
  std::vector<std::string> all = {quilltest::dataPath("../document/grxglyf_oracle.py")};
  all.insert(all.end(), args.begin(), args.end());
  int code = -1;
  const std::string out = quilltest::runPythonFile(all, &code);
  EXPECT_EQ(code, 0);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Counts fields from 0. As the tests use them, field 1 is "-1" for a composite, field 2 is "0" for
// a glyph without instructions and field 3 is the point list. A line with too few fields gives an
// empty string, just as an empty field does.
std::string field(const std::string& line, int k) {
  std::istringstream in(line);
  std::string f;
  for (int i = 0; i <= k; ++i)
    if (!std::getline(in, f, '\t')) return {};
  return f;
}

// Our points of a glyph in the oracle's form (coordinates rounded).
std::string ourPoints(GRX* g, int32_t i) {
  // The outline is borrowed from the repository and must be released after the last read of its
  // arrays. Each point becomes "label x y", joined by commas, so that two outlines can be compared
  // as plain strings.
  kxb* b = grxIndexOutline(g, i, 0);
  std::string out;
  for (int32_t k = 0; k < kxb_get_point_count(b); ++k) {
    if (k) out += ',';
    out += std::to_string(kxb_get_labels(b)[k]) + ' ' + std::to_string(std::lround(kxb_get_x(b)[k])) + ' ' +
           std::to_string(std::lround(kxb_get_y(b)[k]));
  }
  grxIndexReleaseOutline(g, i, &b);
  return out;
}

// A point list without the on-curve points that lie between two off-curve
// points (within a unit of their midpoint): TrueType implies those, and the
// encoder leaves them out.
std::string withoutImpliedPoints(const std::string& list) {
  // Label 12 starts a contour and 13 is an on-curve point; other labels count as off-curve. The
  // label is kept apart from the on flag because a start's label does not say which kind of point
  // it is.
  struct P {
    int label, x, y;
    bool on;
  };
  std::vector<P> pts;
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    P p{};
    if (std::sscanf(item.c_str(), "%d %d %d", &p.label, &p.x, &p.y) == 3) pts.push_back(p);
  }
  // A contour's start is on-curve when its closing point (the last before
  // the next start) is.
  for (size_t k = 0; k < pts.size(); ++k) {
    // This pass must finish before the next one, which looks at the flags of both neighbours.
    pts[k].on = pts[k].label == 13;
    if (pts[k].label != 12) continue;
    size_t end = k + 1;
    while (end < pts.size() && pts[end].label != 12) ++end;
    // Reads the closing point's label and not its on flag, which this loop has not set yet for
    // later points.
    pts[k].on = pts[end - 1].label == 13;
  }
  std::string out;
  for (size_t k = 0; k < pts.size(); ++k) {
    const P& p = pts[k];
    // Comparing twice the point with the sum of its neighbours avoids halves. Between x = 0 and x
    // = 10, a point at 6 gives |12 - 10| = 2 and is dropped, while one at 7 gives 4 and stays.
    // Contour starts and closing points are never dropped, since a neighbour from the next contour
    // does not count. Neighbours are taken from the full list, not from what is left of it.
    if (p.label == 13 && k > 0 && k + 1 < pts.size() && !pts[k - 1].on && !pts[k + 1].on &&
        pts[k + 1].label != 12 && std::abs(2 * p.x - pts[k - 1].x - pts[k + 1].x) <= 2 &&
        std::abs(2 * p.y - pts[k - 1].y - pts[k + 1].y) <= 2)
      continue;
    // Writes the on flag in place of the label, so the result no longer shows where contours
    // start. Compare it only with another result of this function.
    out += (out.empty() ? "" : ",") + std::to_string(p.on) + ' ' + std::to_string(p.x) + ' ' + std::to_string(p.y);
  }
  return out;
}

// A copy of the font with new glyf and loca (and head's loca format).
std::string fontWith(const std::string& path, const std::string& out, const Written& w) {
  SfntFont* f = nullptr;
  EXPECT_EQ(SfntRead(&f, path.c_str()), SFNT_OK);
  // Replaces a table: the old one is removed first so that the tag does not occur twice. The
  // allocation is rounded up to four bytes, 5 to 8 for example, and calloc leaves the pad bytes
  // zero, while the entry keeps the unpadded length.
  auto add = [&](uint32_t tag, const uint8_t* bytes, uint32_t length) {
    SfntRemoveTable(f, tag);
    auto* copy = static_cast<uint8_t*>(std::calloc(1, (length + 3u) & ~3u));
    std::memcpy(copy, bytes, length);
    TDEntry e{copy, tag, 0, 0, length};
    EXPECT_EQ(SfntAddTable(f, &e), SFNT_OK);
  };
  add(kGlyf, w.glyf, w.glyfLength);
  add(kLoca, w.loca, w.locaLength);
  TDEntry* head = nullptr;
  SfntFindTable(f, kHead, &head);
  // Copies head out before add removes the table that the entry's data points into.
  Bytes h(head->data, head->data + head->length);
  // The loca format is a big-endian 16-bit value of 0 or 1, so the high byte is zero. If it did
  // not match the new loca, readers would split the offsets at the wrong width.
  h[50] = 0;
  h[51] = uint8_t(w.format);
  add(kHead, h.data(), uint32_t(h.size()));
  EXPECT_EQ(SfntWrite(f, out.c_str()), SFNT_OK);
  SfntFree(&f);
  return out;
}

// Takes all DejaVu and Liberation fonts but only a sample of Noto. A directory that is not there
// is skipped without an error, so the caller has to check that enough files were found.
std::vector<std::string> fontFiles() {
  std::vector<std::string> out;
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2"}) {
    if (DIR* d = opendir(dir)) {
      while (dirent* e = readdir(d))
        if (std::strstr(e->d_name, ".ttf")) out.push_back(std::string(dir) + "/" + e->d_name);
      closedir(d);
    }
  }
  std::vector<std::string> noto;
  if (DIR* d = opendir("/usr/share/fonts/truetype/noto")) {
    while (dirent* e = readdir(d))
      if (std::strstr(e->d_name, ".ttf")) noto.push_back(std::string("/usr/share/fonts/truetype/noto/") + e->d_name);
    closedir(d);
  }
  // readdir gives no fixed order, so the list is sorted before sampling to pick the same fonts on
  // each run.
  std::sort(noto.begin(), noto.end());
  // Picks indices 0, 20, 40 and so on up to 220, which is at most twelve fonts.
  for (size_t i = 0; i < noto.size() && i < 12 * 20; i += 20) out.push_back(noto[i]);
  std::sort(out.begin(), out.end());
  return out;
}

// Registered during static initialisation, because GoogleTest wants its environments before
// RUN_ALL_TESTS. GoogleTest owns the object and deletes it.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new doctest::QtEnvironment);

// Runs hinting_install once before any test. The returned address only gives the constant
// something to hold.
const auto* const kAutohinter = [] {
  hinting_install();
  return &kGlyf;
}();

}  // namespace

TEST(GrxGlyfFonts, UneditedFontsWriteTheirGlyfBytesAgain) {
  const auto files = fontFiles();
  // Keeps the test from passing with few or no fonts to read.
  ASSERT_GE(files.size(), 40u);
  for (const std::string& path : files) {
    Font f(path);
    ASSERT_EQ(f.status, 0) << path;
    Written w(f.g.get(), 0);
    ASSERT_EQ(w.status, 0) << path;
    // The sizes must be equal before memcmp, which reads the file's length from both buffers.
    ASSERT_EQ(w.glyfLength, f.glyf.size()) << path;
    EXPECT_EQ(std::memcmp(w.glyf, f.glyf.data(), f.glyf.size()), 0) << path;
    // The writer may choose another loca format than the file has. The bytes then differ by
    // design, and the decoded offsets are what must agree.
    if (w.format == f.format()) {
      ASSERT_EQ(w.locaLength, f.loca.size()) << path;
      EXPECT_EQ(std::memcmp(w.loca, f.loca.data(), f.loca.size()), 0) << path;
    } else {
      EXPECT_EQ(w.offsets(), offsetsOf(f.loca, f.format())) << path;
    }
    // The long format when asked for, whatever the offsets need.
    Written longLoca(f.g.get(), GRX_OPT_LONGLOCA);
    EXPECT_EQ(longLoca.format, 1) << path;
    EXPECT_EQ(longLoca.offsets(), offsetsOf(f.loca, f.format())) << path;
  }
}

TEST(GrxGlyfFonts, EveryDejaVuSansGlyphDrawsAsFontToolsResolvesIt) {
  const std::string path = quilltest::requireFont("DejaVuSans.ttf");
  Font f(path);
  ASSERT_EQ(f.status, 0);
  const auto theirs = oracle({"font", path});
  ASSERT_EQ(theirs.size(), size_t(grxGlyphCount(f.g.get())));
  int bad = 0, composites = 0;
  for (size_t i = 0; i < theirs.size(); ++i) {
    // A glyph counts when either side calls it a composite. The count is checked at the end, so
    // that the test is known to cover component resolution and not just simple outlines.
    if (field(theirs[i], 1) == "-1" || grxIndexIsComposite(f.g.get(), int32_t(i))) ++composites;
    const std::string ours = ourPoints(f.g.get(), int32_t(i));
    // Every mismatch is counted, but only the first three are printed, cut to 300 characters.
    if (ours != field(theirs[i], 3) && ++bad <= 3)
      ADD_FAILURE() << i << "\nours:   " << ours.substr(0, 300) << "\ntheirs: " << theirs[i].substr(0, 300);
  }
  EXPECT_EQ(bad, 0);
  EXPECT_GT(composites, 2000);
}

// Builds a font whose second component has no offset but a pair of point numbers. The box is
// shifted by (300, 20), which takes its point 2 from (100, 100) to (400, 120). The triangle's
// point 1 at (60, 90) has to land there, so the whole triangle moves by (340, 30).
TEST(GrxGlyfFonts, ComponentsPlacedByPointNumbersSitOnTheirPoints) {
  quilltest::TempDir dir;
  const std::string path = dir.file("matched.ttf");
  int code = -1;
  quilltest::runPython(R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder([".notdef", "box", "tri", "both"])
def poly(points):
    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()
    return pen.glyph()
box = poly([(0, 0), (0, 100), (100, 100), (100, 0)])
tri = poly([(10, 10), (60, 90), (110, 10)])
both = Glyph()
both.numberOfContours = -1
a = GlyphComponent(); a.glyphName = "box"; a.x = 300; a.y = 20; a.flags = 0
b = GlyphComponent(); b.glyphName = "tri"; b.firstPt = 2; b.secondPt = 1; b.flags = 0
both.components = [a, b]
fb.setupGlyf({".notdef": poly([(0, 0), (0, 10), (10, 0)]), "box": box, "tri": tri, "both": both})
fb.setupHorizontalMetrics({n: (500, 0) for n in fb.font.getGlyphOrder()})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupCharacterMap({}); fb.setupMaxp(); fb.setupPost(); fb.setupOS2(); fb.setupNameTable({"familyName": "M", "styleName": "R"})
fb.save(sys.argv[1])
)",
                       {path}, &code);
  ASSERT_EQ(code, 0);
  Font f(path);
  ASSERT_EQ(f.status, 0);
  const auto theirs = oracle({"font", path});
  ASSERT_EQ(theirs.size(), 4u);
  // The triangle's apex (its point 1) lies on the box's point 2 (400, 120).
  EXPECT_EQ(ourPoints(f.g.get(), 3), field(theirs[3], 3));
  EXPECT_NE(field(theirs[3], 3).find("13 400 120"), std::string::npos) << theirs[3];
}

TEST(GrxGlyfFonts, AnEditedGlyphIsSavedWithJustItsPointMoved) {
  const std::string original = quilltest::requireFont("DejaVuSans.ttf");
  quilltest::TempDir dir;
  const std::string path = dir.file("font.ttf");
  // Works on a copy, as the commit changes the file and the original is needed for the comparison.
  quilltest::writeFile(path, quilltest::readFile(original));
  testing::internal::CaptureStdout();
  auto doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 3);
  testing::internal::GetCapturedStdout();
  GRX* g = doc->glyphRepository(0);
  ASSERT_NE(g, nullptr);
  const int32_t A = 36;
  kxb* b = grxIndexOutline(g, A, 0);
  // Finds the first of the highest points; a later one of equal height does not replace it.
  int32_t apex = 0;
  for (int32_t k = 1; k < kxb_get_point_count(b); ++k)
    if (kxb_get_y(b)[k] > kxb_get_y(b)[apex]) apex = k;
  const float ax = kxb_get_x(b)[apex], ay = kxb_get_y(b)[apex];
  // Moves every point at the apex's position. A contour's closing point repeats its start, so
  // moving only one of the two would pull the contour apart.
  for (int32_t k = 0; k < kxb_get_point_count(b); ++k)
    if (kxb_get_x(b)[k] == ax && kxb_get_y(b)[k] == ay) {
      kxb_get_x(b)[k] += 40;
      kxb_get_y(b)[k] += 25;
    }
  // Built while b is still held, since its arrays are read here; the release comes after.
  QVYRQSplineOutline outline(kxb_get_point_count(b), kxb_get_x(b), kxb_get_y(b), kxb_get_labels(b),
                             kxb_get_advance_width(b), kxb_get_lsb(b), 0, 0, 2048);
  grxIndexReleaseOutline(g, A, &b);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(doc->setOutline(0, A, &outline));
  doc->commit();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  // The document is closed before the file is read back, so the checks below see only what was
  // saved.
  doc.reset();

  const auto before = oracle({"font", original});
  const auto after = oracle({"font", path});
  ASSERT_EQ(before.size(), after.size());
  Font a(original), c(path);
  int users = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (i == size_t(A)) continue;
    // Composites that use A show its new apex too.
    if (grxIndexUsesGlyph(a.g.get(), int(i), A)) {
      ++users;
      EXPECT_NE(before[i], after[i]) << i;
      continue;
    }
    EXPECT_EQ(before[i], after[i]) << i;
  }
  // Makes sure the branch for dependent composites was really taken.
  EXPECT_GT(users, 5);
  // Glyph A: the same points but the apex, moved; no instructions.
  std::string want = field(before[A], 3);
  // The leading space ties the match to the start of the x value, so that " 70 90" does not match
  // inside "170 90".
  const std::string from = " " + std::to_string(int(ax)) + " " + std::to_string(int(ay));
  const std::string to = " " + std::to_string(int(ax) + 40) + " " + std::to_string(int(ay) + 25);
  for (size_t at = want.find(from); at != std::string::npos; at = want.find(from, at + 1)) want.replace(at, from.size(), to);
  EXPECT_EQ(field(after[A], 3), want);
  EXPECT_EQ(field(after[A], 2), "0");
  // Every other glyph's bytes stay as they were.
  const auto oa = offsetsOf(a.loca, a.format()), oc = offsetsOf(c.loca, c.format());
  ASSERT_EQ(oa.size(), oc.size());
  // (A composite using A keeps its records; its header box follows A.)
  for (size_t i = 0; i + 1 < oa.size(); ++i) {
    if (i == size_t(A)) continue;
    // Offsets after A may shift when its length changes, so glyphs are compared by length and
    // content, each at its own offset.
    ASSERT_EQ(oa[i + 1] - oa[i], oc[i + 1] - oc[i]) << i;
    // A glyph header is ten bytes: the contour count and four box values of two bytes each. For
    // composites using A it is skipped; the min keeps the skip within the glyph's length.
    const size_t from = grxIndexUsesGlyph(a.g.get(), int(i), A) ? std::min<size_t>(10, oa[i + 1] - oa[i]) : 0;
    EXPECT_EQ(std::memcmp(&a.glyf[oa[i] + from], &c.glyf[oc[i] + from], oa[i + 1] - oa[i] - from), 0) << i;
  }
  // FreeType loads it.
  FT_Library ft = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&ft), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(ft, path.c_str(), 0, &face), 0);
  EXPECT_EQ(FT_Load_Glyph(face, A, FT_LOAD_NO_SCALE), 0);
  // The list has one more item than commas. The 2 taken off are the closing points of A's two
  // contours, which FreeType does not repeat.
  EXPECT_EQ(face->glyph->outline.n_points, short(std::count(want.begin(), want.end(), ',') + 1 - 2));
  FT_Done_Face(face);
  FT_Done_FreeType(ft);
}

TEST(GrxGlyfFonts, NoHintsAndNoCompositeWrites) {
  const std::string path = quilltest::requireFont("DejaVuSans.ttf");
  Font f(path);
  ASSERT_EQ(f.status, 0);
  quilltest::TempDir dir;
  const auto before = oracle({"font", path});
  // Each flag is tried alone and then both together, all on the same repository, and each written
  // font gets its own file name.
  for (uint32_t options : {uint32_t(GRX_OPT_NOHINTS), uint32_t(GRX_OPT_NOCOMPOSITE), uint32_t(GRX_OPT_NOHINTS | GRX_OPT_NOCOMPOSITE)}) {
    Written w(f.g.get(), options);
    ASSERT_EQ(w.status, 0) << options;
    const auto after = oracle({"font", fontWith(path, dir.file("o" + std::to_string(options) + ".ttf"), w)});
    ASSERT_EQ(after.size(), before.size());
    int bad = 0;
    for (size_t i = 0; i < after.size(); ++i) {
      // Decomposed glyphs are encoded anew, without implied points, where
      // their components put them (TrueType coordinates are absolute, also
      // where a composite's stored side bearing is not its left edge).
      const std::string want = field(before[i], 3);
      bool same = options & GRX_OPT_NOCOMPOSITE ? withoutImpliedPoints(field(after[i], 3)) == withoutImpliedPoints(want)
                                                : field(after[i], 3) == want;
      // Without hints, every glyph must report "0". Otherwise the value is compared only for
      // glyphs that were simple before; for composites it is left out.
      if (options & GRX_OPT_NOHINTS) same = same && field(after[i], 2) == "0";
      else if (field(before[i], 1) != "-1") same = same && field(after[i], 2) == field(before[i], 2);
      if (options & GRX_OPT_NOCOMPOSITE) same = same && field(after[i], 1) != "-1";
      else same = same && field(after[i], 1) == field(before[i], 1);
      if (!same && ++bad <= 3) {
        const std::string x = withoutImpliedPoints(want), y = withoutImpliedPoints(field(after[i], 3));
        size_t at = 0;
        while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
        // Starts the excerpt 40 characters before the first difference, so that the message shows
        // where the long lists part.
        at = at > 40 ? at - 40 : 0;
        ADD_FAILURE() << options << " glyph " << i << " " << field(before[i], 1) << "/" << field(after[i], 1) << " "
                      << field(before[i], 2) << "/" << field(after[i], 2) << "\nbefore: " << x.substr(at, 200)
                      << "\nafter:  " << y.substr(at, 200);
      }
    }
    EXPECT_EQ(bad, 0) << options;
  }
}

TEST(GrxGlyfFonts, AGlyphRangePastedAtAnotherEm) {
  const std::string lib = quilltest::requireFont("LiberationSans-Regular.ttf");
  const std::string noto = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  Font from(lib), to(noto);
  ASSERT_EQ(from.status, 0);
  ASSERT_EQ(to.status, 0);
  const int32_t range[3] = {36, 37, 38};
  // Writes a small glyf and loca pair holding just the three glyphs, numbered 0 to 2 in the copy.
  // The long format is asked for because the paste below is told format 1.
  Written copy(from.g.get(), GRX_OPT_LONGLOCA, 3, range);
  ASSERT_EQ(copy.status, 0);
  EXPECT_EQ(copy.format, 1);
  EXPECT_EQ(copy.em, 2048);
  uint8_t records[3 * GRX_ENTRY_SIZE];
  // One fixed-size record for each glyph, in the order of the range, goes with the outlines into
  // the paste.
  for (int k = 0; k < 3; ++k) ASSERT_EQ(grxGlyphEntryWrite(from.g.get(), range[k], records + k * GRX_ENTRY_SIZE), 0);
  const int32_t count = grxGlyphCount(to.g.get());
  testing::internal::CaptureStdout();
  // The source em is passed along so that outlines and metrics can be scaled to the target's.
  ASSERT_EQ(grxPasteGlyf(to.g.get(), 10, copy.glyf, copy.glyfLength, copy.loca, copy.locaLength, 1, copy.em, records, 3), 0);
  testing::internal::GetCapturedStdout();
  // The glyphs are inserted at 10 and not written over the old ones, so the count grows by three.
  ASSERT_EQ(grxGlyphCount(to.g.get()), count + 3);
  const double f = 1000.0 / 2048;
  for (int k = 0; k < 3; ++k) {
    const GRXGlyph* src = grxGlyph(from.g.get(), range[k]);
    const GRXGlyph* e = grxGlyph(to.g.get(), 10 + k);
    // Advances round to the nearest unit and bearings round down: an advance of 1000 becomes
    // 488.28 and then 488, a bearing of -3 becomes -1.46 and then -2.
    EXPECT_EQ(e->advanceWidth, int(src->advanceWidth * f + 0.5)) << k;
    EXPECT_EQ(e->lsb, int(std::floor(src->lsb * f))) << k;
    EXPECT_EQ(grxIndexSourceKind(to.g.get(), 10 + k), int32_t(GRX_SOURCE_GLYF));
    EXPECT_FALSE(grxIsTarget(to.g.get(), e->source));
  }
  // Pasted over glyphs the target has: changed, and revertible.
  EXPECT_EQ(grxIndexChanged(to.g.get(), 10, 0), 10);
  EXPECT_EQ(grxIndexChanged(to.g.get(), -1, 1), 10);
  Written w(to.g.get(), 0);
  ASSERT_EQ(w.status, 0);
  quilltest::TempDir dir;
  const std::string glyfPath = dir.file("glyf"), locaPath = dir.file("loca");
  quilltest::writeFile(glyfPath, Bytes(w.glyf, w.glyf + w.glyfLength));
  quilltest::writeFile(locaPath, Bytes(w.loca, w.loca + w.locaLength));
  // The script reads the bare tables here, so it has to be told the loca format that head would
  // otherwise give.
  const auto ours = oracle({"raw", glyfPath, locaPath, std::to_string(w.format)});
  const auto theirs = oracle({"font", lib});
  const auto notos = oracle({"font", noto});
  ASSERT_EQ(ours.size(), size_t(count + 3));
  for (int k = 0; k < 3; ++k) {
    // Liberation's points scaled by 1000/2048, within one unit (implied
    // on-curve points aside, which the encoder leaves out).
    std::string scaled;
    std::istringstream b(field(theirs[size_t(range[k])], 3));
    for (std::string item; std::getline(b, item, ',');) {
      int l, x, y;
      ASSERT_EQ(std::sscanf(item.c_str(), "%d %d %d", &l, &x, &y), 3);
      scaled += (scaled.empty() ? "" : ",") + std::to_string(l) + ' ' + std::to_string(std::lround(x * f)) + ' ' +
                std::to_string(std::lround(y * f));
    }
    std::istringstream pa(withoutImpliedPoints(field(ours[size_t(10 + k)], 3))), pb(withoutImpliedPoints(scaled));
    std::string ia, ib;
    int n = 0, far = 0;
    while (std::getline(pa, ia, ',') && std::getline(pb, ib, ',')) {
      int oa, xa, ya, ob, xb, yb;
      ASSERT_EQ(std::sscanf(ia.c_str(), "%d %d %d", &oa, &xa, &ya), 3);
      ASSERT_EQ(std::sscanf(ib.c_str(), "%d %d %d", &ob, &xb, &yb), 3);
      // After withoutImpliedPoints the first number is the on flag, which must match exactly.
      // Coordinates may differ by one unit, as rounding can fall either way.
      if (oa != ob || std::abs(xa - xb) > 1 || std::abs(ya - yb) > 1) ++far;
      ++n;
    }
    EXPECT_FALSE(std::getline(pa, ia, ',') || std::getline(pb, ib, ',')) << k;
    // Two empty lists would show no differences, so a minimum number of compared points is
    // required.
    EXPECT_GT(n, 3) << k;
    EXPECT_EQ(far, 0) << ours[size_t(10 + k)] << "\n" << scaled;
  }
  // The glyphs after them moved up by three.
  for (int i : {9, 10, 11, 200})
    if (field(notos[size_t(i)], 1) != "-1") EXPECT_EQ(field(ours[size_t(i >= 10 ? i + 3 : i)], 3), field(notos[size_t(i)], 3)) << i;
  // Reverting a pasted glyph takes the target's glyph of that index back.
  EXPECT_EQ(grxIndexRevertGlyph(to.g.get(), 10), 0);
  EXPECT_TRUE(grxIsTarget(to.g.get(), grxGlyph(to.g.get(), 10)->source));
  // A second revert returns -1, since the glyph already comes from the target.
  EXPECT_EQ(grxIndexRevertGlyph(to.g.get(), 10), -1);
}

}  // namespace grxglyf_fonts_test
