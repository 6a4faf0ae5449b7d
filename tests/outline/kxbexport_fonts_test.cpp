// EPS and SVG exports of real glyphs against independent renderers:
// Ghostscript's bounding box and rendering of the EPS files, xmllint on both
// SVG forms and rsvg-convert's rendering of the editable form, each compared
// with FreeType's rendering of the font's own glyph.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "outline/kxbexport.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace kxbexport_fonts_test {

namespace {

using outlinetest::testFont;

std::string run(const std::string& cmd, int* status = nullptr) {
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int s = pclose(p);
  if (status) *status = s;
  return out;
}

// A grey image, 0 black; ink is below half.
struct Grey {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  bool ink(int x, int y) const { return grey(x, y) < 128; }
  int grey(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[size_t(y) * w + x] : 255; }
};

// A bitmap page rendered at `factor` times 72 dpi, averaged down to grey.
Grey readPbmShrunk(const std::string& path, int factor) {
  std::ifstream in(path, std::ios::binary);
  std::string magic, line;
  in >> magic;
  while (in >> std::ws && in.peek() == '#') std::getline(in, line);
  int w = 0, h = 0;
  in >> w >> h;
  in.get();
  const int stride = (w + 7) / 8;
  std::vector<uint8_t> bits(size_t(stride) * h);
  in.read(reinterpret_cast<char*>(bits.data()), std::streamsize(bits.size()));
  Grey g;
  g.w = w / factor;
  g.h = h / factor;
  std::vector<int> sum(size_t(g.w) * g.h, 0);
  for (int y = 0; y < g.h * factor; ++y)
    for (int x = 0; x < g.w * factor; ++x)
      if (bits[size_t(y) * stride + x / 8] & (0x80 >> (x % 8))) ++sum[size_t(y / factor) * g.w + x / factor];
  g.px.resize(sum.size());
  for (size_t i = 0; i < sum.size(); ++i) g.px[i] = uint8_t(255 - sum[i] * 255 / (factor * factor));
  return g;
}

// FreeType's rendering of a glyph at ppem (26.6 char size) shifted by
// (dx, dy) pixels: ink as a set over page pixels through `toPage`.
struct FtInk {
  std::vector<std::pair<int, int>> pixels;  // page coordinates of ink
};

class FtRender {
 public:
  explicit FtRender(const std::string& path) {
    FT_Init_FreeType(&lib_);
    FT_New_Face(lib_, path.c_str(), 0, &face_);
  }
  ~FtRender() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  // Bitmap of glyph gid; left and top as FreeType gives them.
  bool render(unsigned gid, double ppem, double dx, double dy, Grey& out, int& left, int& top) {
    FT_Set_Char_Size(face_, 0, FT_F26Dot6(std::lround(ppem * 64)), 72, 72);
    FT_Vector delta{FT_Pos(std::lround(dx * 64)), FT_Pos(std::lround(dy * 64))};
    FT_Set_Transform(face_, nullptr, &delta);
    if (FT_Load_Glyph(face_, gid, FT_LOAD_NO_HINTING | FT_LOAD_RENDER)) return false;
    const FT_Bitmap& bm = face_->glyph->bitmap;
    out.w = int(bm.width);
    out.h = int(bm.rows);
    out.px.assign(size_t(out.w) * out.h, 255);
    for (int r = 0; r < out.h; ++r)
      for (int c = 0; c < out.w; ++c) out.px[size_t(r) * out.w + c] = uint8_t(255 - bm.buffer[r * bm.pitch + c]);
    left = face_->glyph->bitmap_left;
    top = face_->glyph->bitmap_top;
    return true;
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

// Differing pixels between FreeType's bitmap (placed at page offset ox, oy)
// and a page, over both or (clip) over the page alone; returns {differing,
// FreeType ink}. A pixel differs when its coverage differs by more than a
// quarter: renderers round edge coverage differently (Ghostscript fills a
// few hundredths of a pixel wide), which flips pixels of half coverage
// without any difference of shape.
std::pair<long, long> compare(const Grey& ft, int ox, int oy, const Grey& page, bool clip = false) {
  long diff = 0, ink = 0;
  const int x0 = clip ? 0 : std::min(0, ox), y0 = clip ? 0 : std::min(0, oy);
  const int x1 = clip ? page.w : std::max(page.w, ox + ft.w), y1 = clip ? page.h : std::max(page.h, oy + ft.h);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      ink += ft.ink(x - ox, y - oy);
      diff += std::abs(ft.grey(x - ox, y - oy) - page.grey(x, y)) > 64;
    }
  return {diff, ink};
}

std::vector<unsigned> sampleGlyphs(FtGlyphSource& src, int want, bool offStartFirst) {
  std::vector<unsigned> out, offStart;
  const int n = src.glyphCount();
  KxbPtr b;
  for (int g = 1; g < n && offStartFirst; ++g) {
    if (src.load(unsigned(g), b.get()) || b->point_count == 0) continue;
    bool off = false;
    for (int i = 0; i + 1 < b->point_count; ++i)
      if (b->labels[i + 1] == KXB_START && b->labels[i] == KXB_CONTROL) off = true;
    if (b->labels[b->point_count - 1] == KXB_CONTROL) off = true;
    if (off && offStartFirst && offStart.size() < 20) offStart.push_back(unsigned(g));
  }
  out = offStart;
  const int step = std::max(1, n / want);
  for (int g = 1; g < n && int(out.size()) < want; g += step) {
    if (src.load(unsigned(g), b.get()) || b->point_count == 0) continue;
    out.push_back(unsigned(g));
  }
  return out;
}

struct EpsCase {
  const char* font;
};

class EpsFonts : public ::testing::TestWithParam<const char*> {};

TEST_P(EpsFonts, GhostscriptAgreesWithFreeType) {
  const std::string path = testFont(GetParam());
  FtGlyphSource src;
  ASSERT_TRUE(src.open(path));
  FtRender ft(path);
  const std::string dir = quilltest::outputDir() + "/kxbexport_fonts_" + std::to_string(src.kind());
  ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
  const std::vector<unsigned> glyphs = sampleGlyphs(src, 100, false);
  std::string files;
  struct Info {
    unsigned gid;
    int box[4];
    double shift;
    bool onExtreme[4];
  };
  std::vector<Info> infos;
  const double s = 425.19684f / float(src.unitsPerEm());
  for (unsigned gid : glyphs) {
    KxbPtr b;
    ASSERT_EQ(src.load(gid, b.get()), 0);
    const std::string eps = dir + "/g" + std::to_string(gid) + ".eps";
    ASSERT_EQ(kxb_export_eps(b.get(), "test", "glyph", eps.c_str()), 0) << gid;
    Info info{gid, {}, s * (b->lsb - kxb_get_xmin(b.get())), {}};
    std::ifstream in(eps);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("%%BoundingBox:  ", 0) == 0)
        std::sscanf(line.c_str() + 16, "%d %d %d %d", &info.box[0], &info.box[1], &info.box[2], &info.box[3]);
    // Which sides of the box an on-curve point reaches.
    const double ext[4] = {kxb_get_xmin(b.get()), kxb_get_ymin(b.get()), kxb_get_xmax(b.get()), kxb_get_ymax(b.get())};
    for (int i = 0; i < b->point_count; ++i) {
      if (b->labels[i] == KXB_CONTROL) continue;
      info.onExtreme[0] |= b->x[i] == ext[0];
      info.onExtreme[1] |= b->y[i] == ext[1];
      info.onExtreme[2] |= b->x[i] == ext[2];
      info.onExtreme[3] |= b->y[i] == ext[3];
    }
    infos.push_back(info);
    files += " '" + eps + "'";
  }
  // One Ghostscript run for all boxes, one for all renderings.
  int status = 0;
  // Boxes are reported from the cropped page's corner.
  std::istringstream boxes(run("gs -q -dNOPAUSE -dBATCH -dSAFER -dEPSCrop -sDEVICE=bbox" + files + " 2>&1", &status));
  ASSERT_EQ(status, 0);
  // Rendered as bitmaps at eight times 72 dpi and averaged down: the
  // coverage of Ghostscript's own anti-aliasing is too coarse to compare.
  run("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pbmraw -r576 -dEPSCrop -sOutputFile='" + dir + "/p%03d.pbm'" + files +
          " 2>&1",
      &status);
  ASSERT_EQ(status, 0);
  size_t k = 0;
  long worstDiff = 0, worstInk = 1;
  for (std::string line; std::getline(boxes, line);) {
    if (line.rfind("%%HiResBoundingBox:", 0) != 0) continue;
    ASSERT_LT(k, infos.size());
    const Info& info = infos[k++];
    double h[4];
    std::sscanf(line.c_str() + 19, "%lf %lf %lf %lf", &h[0], &h[1], &h[2], &h[3]);
    for (int i = 0; i < 4; ++i) h[i] += info.box[i % 2];
    if (h[2] <= h[0]) continue;  // nothing painted (a glyph of hairlines)
    // The bbox device measures in its own raster (hundredths of a point).
    EXPECT_GE(h[0], info.box[0] - 0.02) << info.gid;
    EXPECT_GE(h[1], info.box[1] - 0.02) << info.gid;
    EXPECT_LE(h[2], info.box[2] + 0.02) << info.gid;
    EXPECT_LE(h[3], info.box[3] + 0.02) << info.gid;
    for (int side = 0; side < 4; ++side)
      if (info.onExtreme[side]) { EXPECT_NEAR(h[side], info.box[side], 1.0) << info.gid << " side " << side; }

    char name[32];
    std::snprintf(name, sizeof name, "/p%03zu.pbm", k);
    const Grey page = readPbmShrunk(dir + name, 8);
    std::remove((dir + name).c_str());
    ASSERT_EQ(page.w, info.box[2] - info.box[0]) << info.gid;
    Grey g;
    int left = 0, top = 0;
    ASSERT_TRUE(ft.render(info.gid, 425.19684, info.shift, 0, g, left, top));
    const auto [diff, ink] = compare(g, left - info.box[0], info.box[3] - top, page);
    if (ink == 0) continue;
    EXPECT_LT(double(diff) / double(ink), 0.01) << GetParam() << " glyph " << info.gid << " " << diff << "/" << ink;
    if (double(diff) / ink > double(worstDiff) / worstInk) worstDiff = diff, worstInk = ink;
  }
  EXPECT_EQ(k, infos.size());
  std::printf("%s: %zu EPS glyphs, worst %ld of %ld ink pixels differ\n", GetParam(), k, worstDiff, worstInk);
}

INSTANTIATE_TEST_SUITE_P(Fonts, EpsFonts, ::testing::Values("DejaVuSans.ttf", "lmroman10-regular.otf"));

TEST(SvgFonts, XmllintAndRsvgAgreeWithFreeType) {
  if (run("command -v rsvg-convert").empty()) GTEST_SKIP() << "rsvg-convert is not installed (run scripts/setup.sh)";
  const std::string path = testFont("DejaVuSans.ttf");
  FtGlyphSource src;
  ASSERT_TRUE(src.open(path));
  FtRender ft(path);
  const std::string dir = quilltest::outputDir() + "/kxbexport_svg";
  ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
  const std::vector<unsigned> glyphs = sampleGlyphs(src, 200, true);
  const int upm = src.unitsPerEm(), ascent = src.ascender();
  const int P = 400;
  const double s = double(P) / upm;
  std::string files, drawings;
  for (unsigned gid : glyphs) {
    KxbPtr b;
    ASSERT_EQ(src.load(gid, b.get()), 0);
    for (int form : {1, 2}) {
      const std::string svg = dir + "/g" + std::to_string(gid) + "_" + std::to_string(form) + ".svg";
      ASSERT_EQ(kxb_export_svg(b.get(), form, ascent, src.descender(), src.familyName().c_str(),
                               src.glyphName(gid).c_str(), svg.c_str()),
                0);
      files += " '" + svg + "'";
      if (form == 2) drawings += svg + "\n";
    }
  }
  {
    // rsvg-convert starts slowly: four at a time.
    std::ofstream(dir + "/list") << drawings;
    int status = 0;
    const std::string size = std::to_string(P);
    const std::string out = run("xargs -P 4 -I{} rsvg-convert -w " + size + " -h " + size + " -o {}.png {} < '" +
                                    dir + "/list' 2>&1",
                                &status);
    ASSERT_EQ(status, 0) << out;
  }
  long worstDiff = 0, worstInk = 1;
  for (unsigned gid : glyphs) {
    const std::string png = dir + "/g" + std::to_string(gid) + "_2.svg.png";
    QImage img(QString::fromStdString(png));
    ASSERT_FALSE(img.isNull()) << gid;
    // Ink over a transparent page: the alpha channel carries the coverage.
    Grey page;
    page.w = img.width();
    page.h = img.height();
    page.px.resize(size_t(page.w) * page.h);
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < page.h; ++y)
      for (int x = 0; x < page.w; ++x) page.px[size_t(y) * page.w + x] = uint8_t(255 - qAlpha(argb.pixel(x, y)));
    // FreeType's grid shifted so that its pixel rows meet the drawing's.
    const double as = ascent * s, dy = std::ceil(as) - as;
    Grey g;
    int left = 0, top = 0;
    ASSERT_TRUE(ft.render(gid, P, 0, dy, g, left, top));
    // The drawing shows one em: parts beyond it are clipped.
    const auto [diff, ink] = compare(g, left, int(std::ceil(as)) - top, page, true);
    if (ink == 0) continue;
    EXPECT_LT(double(diff) / double(ink), 0.01) << "glyph " << gid << " " << diff << "/" << ink;
    if (double(diff) / ink > double(worstDiff) / worstInk) worstDiff = diff, worstInk = ink;
  }
  int status = 0;
  const std::string out = run("xmllint --noout" + files + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  std::printf("SVG: %zu glyphs in two forms well formed, rsvg worst %ld of %ld ink pixels differ\n", glyphs.size(),
              worstDiff, worstInk);
}

}  // namespace

}  // namespace kxbexport_fonts_test
