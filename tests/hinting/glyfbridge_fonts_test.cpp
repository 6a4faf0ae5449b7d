// The glyf bridge on real fonts: every simple glyph drawn as fontTools reads
// its coordinates, composites placed with the component transform as
// fontTools decomposes them, and glyph data made by the glyph encoder in
// a copy of the font that FreeType renders like the original.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fontlib/glyf.h"
#include "fontlib/loca.h"
#include "hinting/install.h"
#include "outline/glyfbridge.h"
#include "outline/kxbpath.h"
#include "tests/hinting/glyffont.h"
#include "tests/support/testsupport.h"

namespace glyfbridge_fonts_test {

namespace {

using hintingtest::GlyfFont;
using hintingtest::tag;

// fontTools' coordinates of every glyph (composites decomposed); a glyph
// whose components are placed by matching points or with scaled offsets is
// marked X and not compared.
const char kOracle[] = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
glyf = f['glyf']
for gid, name in enumerate(f.getGlyphOrder()):
    g = glyf[name]
    if g.isComposite() and any(hasattr(c, 'firstPt') or (c.flags & 0x800) for c in g.components):
        print(gid, 'X'); continue
    c, ends, flags = g.getCoordinates(glyf)
    print(gid, 'C' if g.isComposite() else 'S', ' '.join(map(str, ends)), ';',
          ' '.join('%r,%r,%d' % (x, y, fl & 1) for (x, y), fl in zip(c, flags)))
)";

// The parameter is a font's file name, so the suite runs once for each font listed at the
// instantiation below.
class GlyfFonts : public ::testing::TestWithParam<const char*> {};

// Reads the script's output one glyph a line: the id, the kind, the contour ends up to a lone ";",
// then one x,y,on triple a point. Each glyph is then drawn through the bridge and held against
// that line point by point.
TEST_P(GlyfFonts, DrawnAsFontToolsReadsThem) {
  const std::string path = quilltest::requireFont(GetParam());
  GlyfFont font(path);
  ASSERT_TRUE(font.ok());
  int code = -1;
  std::istringstream oracle(quilltest::runPython(kOracle, {path}, &code));
  ASSERT_EQ(code, 0);
  int simple = 0, composite = 0, skipped = 0, points = 0;
  std::string line;
  while (std::getline(oracle, line)) {
    std::istringstream in(line);
    int gid = -1;
    std::string kind;
    in >> gid >> kind;
    if (kind == "X") {
      ++skipped;
      continue;
    }
    std::vector<int> ends;
    // The ";" ends this loop and is swallowed by it, so the point loop starts on the first triple.
    // A glyph without contours has the ";" straight after its kind and leaves both lists empty.
    std::string w;
    while (in >> w && w != ";") ends.push_back(std::stoi(w));
    struct Pt {
      double x, y;
      bool on;
    };
    std::vector<Pt> want;
    while (in >> w) {
      Pt p{};
      // %d needs an int to write to, so the flag is read here and turned into the bool afterwards.
      int on = 0;
      std::sscanf(w.c_str(), "%lf,%lf,%d", &p.x, &p.y, &on);
      p.on = on != 0;
      want.push_back(p);
    }
    // Only simple glyphs are thinned out by the sweep; a composite is compared whatever it
    // answers.
    if (!quilltest::inSweep(size_t(gid), size_t(font.count()), 1500) && kind == "S") continue;
    KxbPtr b;
    kxb_set_kind(b.get(), KXB_KIND_QQ);
    kxb_path_begin(b.get());
    font.draw(b.get(), gid);
    kxb_path_end(b.get());
    hintingtest::keepLeftEdge(b.get());
    // No result of the drawing calls above is looked at, so the status is checked here before the
    // points are used.
    ASSERT_EQ(kxb_get_status(b.get()), 0) << gid;
    // Each contour comes back with its closing point: 13 at an on-curve
    // start, 14 at an off-curve one.
    std::vector<Pt> got;
    std::vector<int16_t> labels;
    size_t start = 0;
    // The ends are inclusive point indices. With ends 3 and 7 the contours are points 0 to 3 and 4
    // to 7, and each gains a copy of its start, so ten points are expected. The first label is 12
    // even when the start is off the curve; only the closing label tells the two apart.
    for (int e : ends) {
      for (size_t i = start; i <= size_t(e); ++i) {
        got.push_back(want[i]);
        labels.push_back(int16_t(i == start ? 12 : want[i].on ? 13 : 14));
      }
      got.push_back(want[start]);
      labels.push_back(int16_t(want[start].on ? 13 : 14));
      start = size_t(e) + 1;
    }
    // This has to be fatal: the loop below indexes the drawn arrays by the expected count and
    // would run past their end if fewer points came back.
    ASSERT_EQ(b->point_count, int32_t(got.size())) << gid;
    // Simple glyphs must match exactly; composites get a small allowance because their coordinates
    // have been through a component transform.
    const double tol = kind == "S" ? 0 : 0.01;
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(b->labels[i], labels[i]) << gid << " point " << i;
      ASSERT_NEAR(b->x[i], got[i].x, tol) << gid << " point " << i;
      ASSERT_NEAR(b->y[i], got[i].y, tol) << gid << " point " << i;
    }
    points += int(got.size());
    (kind == "S" ? simple : composite)++;
  }
  std::printf("%s: %d simple, %d composite glyphs (%d points), %d composites placed by points not compared\n",
              GetParam(), simple, composite, points, skipped);
  // Without this, an oracle that printed few or no lines would let the test pass with next to
  // nothing compared.
  EXPECT_GT(simple, 100);
}

INSTANTIATE_TEST_SUITE_P(Fonts, GlyfFonts, ::testing::Values("DejaVuSans.ttf", "LiberationSans-Regular.ttf"));

// Replaces the simple glyphs of a copy with the given data, after checking
// that fontTools reads each as the original's points and contour ends.
const char kRebuild[] = R"(
import sys, struct
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph
f = TTFont(sys.argv[1])
glyf = f['glyf']
order = f.getGlyphOrder()
blob = open(sys.argv[2], 'rb').read()
pos = replaced = bad = 0
while pos < len(blob):
    gid, n = struct.unpack('>HI', blob[pos:pos + 6]); pos += 6
    g = Glyph(blob[pos:pos + n]); pos += n
    g.expand(glyf)
    old = glyf[order[gid]]
    oc, oe, of = old.getCoordinates(glyf)
    nc, ne, nf = g.getCoordinates(glyf)
    if list(oc) != list(nc) or list(oe) != list(ne) or [x & 1 for x in of] != [x & 1 for x in nf] \
            or len(g.program.getBytecode()) != 0:
        bad += 1; print('differs', gid)
    if (old.xMin, old.yMin, old.xMax, old.yMax) != (g.xMin, g.yMin, g.xMax, g.yMax):
        print('box', gid)
    glyf[order[gid]] = g
    replaced += 1
f.save(sys.argv[3])
print('replaced', replaced, 'bad', bad)
)";

TEST(GlyfData, CopyWithEncodedGlyphsRendersLikeTheOriginal) {
  hinting_install();
  const std::string path = quilltest::requireFont("LiberationSans-Regular.ttf");
  GlyfFont font(path);
  ASSERT_TRUE(font.ok());
  std::vector<uint8_t> blob;
  int encoded = 0;
  for (int gid = 0; gid < font.count(); ++gid) {
    // Composites are not encoded. They stay in the copy as they were and draw on the replaced
    // components, so the rendering below exercises the new data through them too.
    if (!font.simple(gid)) continue;
    KxbPtr b;
    kxb_set_kind(b.get(), KXB_KIND_QQ);
    kxb_path_begin(b.get());
    font.draw(b.get(), gid);
    kxb_path_end(b.get());
    hintingtest::keepLeftEdge(b.get());
    uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(kxb_glyf_data(b.get(), &data, &length), 0) << gid;
    // Six big-endian bytes, as the script's '>HI' unpacks them: glyph 300 with 70000 bytes of data
    // gives 01 2C, then 00 01 11 70. The script finds the next record by this length alone.
    const uint8_t head[6] = {uint8_t(gid >> 8), uint8_t(gid), uint8_t(length >> 24), uint8_t(length >> 16),
                             uint8_t(length >> 8), uint8_t(length)};
    blob.insert(blob.end(), head, head + 6);
    blob.insert(blob.end(), data, data + length);
    // The encoder hands over a buffer for each glyph, released here once its bytes are in the
    // blob.
    std::free(data);
    ++encoded;
  }
  const std::string dir = quilltest::outputDir(), blobFile = dir + "/glyfdata.bin",
                    copy = dir + "/LiberationSans-encoded.ttf";
  ASSERT_TRUE(quilltest::writeFile(blobFile, blob));
  int code = -1;
  const std::string out = quilltest::runPython(kRebuild, {path, blobFile, copy}, &code);
  ASSERT_EQ(code, 0) << out;
  // Matching the count as well as "bad 0" shows that the script read back as many records as were
  // written.
  EXPECT_NE(out.find("replaced " + std::to_string(encoded) + " bad 0"), std::string::npos) << out;

  // FreeType without hinting: every glyph's bitmap as the original's, but
  // for glyphs whose stored box leaves out some of their points (FreeType
  // places the outline by the stored xMin, the copy stores the points' box).
  std::vector<int> boxDiffers;
  // The script prints "box 57" for such a glyph; four characters on, atoi reads 57 and stops at
  // the line's end.
  for (size_t at = out.find("box "); at != std::string::npos; at = out.find("box ", at + 1))
    boxDiffers.push_back(std::atoi(out.c_str() + at + 4));
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face a = nullptr, c = nullptr;
  ASSERT_EQ(FT_New_Face(lib, path.c_str(), 0, &a), 0);
  ASSERT_EQ(FT_New_Face(lib, copy.c_str(), 0, &c), 0);
  int compared = 0, differ = 0;
  for (FT_Face f : {a, c}) FT_Set_Pixel_Sizes(f, 0, 48);
  for (int gid = 0; gid < int(a->num_glyphs); ++gid) {
    if (std::find(boxDiffers.begin(), boxDiffers.end(), gid) != boxDiffers.end()) continue;
    std::vector<uint8_t> pix[2];
    int dims[2][3];
    int k = 0;
    for (FT_Face f : {a, c}) {
      // Hinting must be off: the script requires the new glyphs to have no instructions, so hinted
      // bitmaps could differ though the outlines agree.
      ASSERT_EQ(FT_Load_Glyph(f, FT_UInt(gid), FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0) << gid;
      const FT_Bitmap& bm = f->glyph->bitmap;
      dims[k][0] = int(bm.width), dims[k][1] = int(bm.rows), dims[k][2] = f->glyph->bitmap_left;
      // Just the width bytes of each row are taken, so padding up to the pitch cannot count as a
      // difference.
      for (unsigned r = 0; r < bm.rows; ++r)
        pix[k].insert(pix[k].end(), bm.buffer + r * size_t(std::abs(bm.pitch)),
                      bm.buffer + r * size_t(std::abs(bm.pitch)) + bm.width);
      ++k;
    }
    ++compared;
    // The sizes are compared too, since equal bytes can have different shapes: twelve pixels may
    // be 3 by 4 or 2 by 6. The left offset catches a glyph that is merely shifted.
    if (pix[0] != pix[1] || std::memcmp(dims[0], dims[1], sizeof dims[0]) != 0) {
      ++differ;
      ADD_FAILURE() << "glyph " << gid << " renders differently";
    }
  }
  // The faces go before the library, which would otherwise destroy them itself and leave these
  // pointers dangling.
  FT_Done_Face(a);
  FT_Done_Face(c);
  FT_Done_FreeType(lib);
  std::printf("LiberationSans-Regular: %d simple glyphs encoded, %d glyphs rendered, %d differ; %zu with a stored box "
              "short of their points not rendered\n",
              encoded, compared, differ, boxDiffers.size());
  // Glyphs left out of the rendering are capped, so that a wrong box in many encoded glyphs fails
  // here instead of shrinking the comparison.
  EXPECT_LE(boxDiffers.size(), 3u);
  EXPECT_EQ(differ, 0);
}

}  // namespace

}  // namespace glyfbridge_fonts_test
