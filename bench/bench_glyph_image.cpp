// Glyph images of a hostile glyph: a 16-unit font whose one glyph reaches
// from (0, -32768) to (32767, 32767), asked at 16 x 16 pixels, beside an
// ordinary glyph (DejaVu Sans "A") at the same size. Prints the image size
// and the time per image. Target: the hostile image at most 64 x 64 pixels
// and under 10 ms.
//
//   bench_glyph_image
#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/glyphservices.h"
#include "document/otf.h"

namespace {

const char* const kScript = R"PY(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
fb = FontBuilder(16, isTTF=True)
fb.setupGlyphOrder([".notdef", "huge"])
fb.setupCharacterMap({0x41: "huge"})
pen = TTGlyphPen(None)
pen.moveTo((0, -32768)); pen.lineTo((0, -1)); pen.lineTo((0, 32766)); pen.lineTo((0, 32767))
pen.lineTo((32767, 32767)); pen.closePath()
fb.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "huge": pen.glyph()})
fb.setupHorizontalMetrics({".notdef": (16, 0), "huge": (16, 0)})
fb.setupHorizontalHeader(ascent=12, descent=-4)
fb.setupNameTable({"familyName": "Huge", "styleName": "Regular"})
fb.setupOS2(); fb.setupPost()
fb.save(sys.argv[1])
)PY";

void measure(const char* what, const std::string& path, uint32_t gid) {
  QVYRffOTF doc(QString::fromStdString(path), 3);
  QVYRffGlyphServices glyphs(doc.fontNode(0));
  if (gid == 0) gid = glyphs.gidOfUnicode(0x41);
  for (bool grey : {true, false}) {
    std::vector<double> ms;
    int w = 0, h = 0;
    for (int i = 0; i < 21; ++i) {
      const auto start = std::chrono::steady_clock::now();
      double ox = 0, oy = 0;
      std::unique_ptr<QImage> image(glyphs.renderGlyph(gid, 16, 16, 1, 1, grey, true, &ox, &oy));
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (image) w = image->width(), h = image->height();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-22s %-5s %5d x %-5d pixels  median %.3f ms  max %.3f ms\n", what, grey ? "grey" : "mono", w, h,
                ms[ms.size() / 2], ms.back());
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string huge = dir.filePath("huge.ttf").toStdString();
  const std::string command = "/usr/bin/python3 -c '" + std::string(kScript) + "' " + huge;
  if (std::system(command.c_str()) != 0) {
    std::printf("could not build the font with fontTools\n");
    return 1;
  }
  measure("hostile glyph at 16", huge, 1);
  measure("DejaVu Sans A at 16", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0);
  return 0;
}
