// Painting a glyph under edit: Noto Sans CJK's most complex glyph (U+9F98)
// at 1,000 pixels an em with its outline, points and point numbers, beside
// filling the glyph's bare outline path on the same image. Prints the median
// time of each and their ratio. Target: painting at most three times the
// bare fill.
//
//   bench_glyph_paint [font]
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/quietstdout.h"
#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glyphmodel/character.h"
#include "outlinemodel/glyphoutline.h"

namespace {

template <class F>
double medianMs(F f, int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    f();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const uint32_t code = 0x9F98;
  std::unique_ptr<QVYRffOTF> doc;
  QVYRffCharacter c;
  QVYROutline* outline = nullptr;
  uint32_t gid = 0;
  {
    QuietStdout quiet;
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 1);
    if (doc->fontNode(0)) {
      gid = doc->fontNode(0)->glyphServices()->gidOfUnicode(code);
      c.setFont(doc.get(), 0);
      c.setGlyph(gid);
      c.setShowFlags(QVYRCharDisplaySettings::ShowOutline | QVYRCharDisplaySettings::ShowPoints |
                     QVYRCharDisplaySettings::ShowNumbers);
      c.setDisplayTransform(100, 980, 1000, 1000);
      outline = c.outline();
    }
  }
  if (!outline) {
    std::fprintf(stderr, "no outline for U+%04X\n", code);
    return 1;
  }
  QImage image(1200, 1200, QImage::Format_ARGB32_Premultiplied);
  const QPainterPath bare = outline->painterPath(c.transform());

  const int runs = 21;
  const double fill = medianMs(
      [&] {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(bare, Qt::black);
      },
      runs);
  const double painted = medianMs(
      [&] {
        image.fill(Qt::white);
        QPainter p(&image);
        c.paint(&p, QPalette());
      },
      runs);
  std::printf("U+%04X gid %u: %d points, %d contours at 1000 px/em\n", code, gid, outline->pointCount(),
              outline->contourCount());
  std::printf("bare path fill           median %8.3f ms\n", fill);
  std::printf("outline, points, numbers median %8.3f ms  (%.2f x the fill; target <= 3)\n", painted,
              painted / fill);
  return 0;
}
