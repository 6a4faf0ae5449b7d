// The font viewer on a large font with its document open: from construction
// to the first page painted, choosing a large 'cmap' subtable, and the
// variation-sequence subtable with a selector range. Targets: first page
// under 150 ms, each choice under 50 ms.
//
//   bench_fontviewer [font]   (default: Noto Sans CJK's first font)
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/quietstdout.h"
#include "document/otf.h"
#include "viewers/fontdisplay.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void line(const char* what, double ms, double target) {
  std::printf("  %-44s %8.2f ms  (target < %.0f: %s)\n", what, ms, target, ms < target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  std::unique_ptr<QVYRffOTF> doc;
  {
    QuietStdout quiet;
    doc = std::make_unique<QVYRffOTF>(QString::fromStdString(path), 1);
  }
  if (!doc->numGlyphs(0)) {
    std::printf("%s: cannot be read\n", path.c_str());
    return 1;
  }
  std::printf("%s, font 0, %u glyphs\n", path.c_str(), doc->numGlyphs(0));
  double first = 0, choose = 0, ranged = 0;
  uint32_t most = 0;
  {
    // The viewer's messages stay out of the figures.
    QuietStdout quiet;
    auto start = Clock::now();
    OTFFontDisplay viewer;
    viewer.setOTF(doc.get(), 0);
    viewer.resize(1000, 700);
    viewer.show();
    viewer.repaint();
    first = msSince(start);

    // The largest subtable and the variation-sequence one, by their sizes.
    int largest = -1, sequences = -1;
    for (int i = 1; i < viewer.m_code_combo->count(); ++i) {
      viewer.m_code_combo->setCurrentIndex(i);
      if (viewer.m_fontwidget->varselWidth() != 0) sequences = i;
      if (viewer.m_fontwidget->isCmap() && viewer.m_fontwidget->shownCount() > most) {
        most = viewer.m_fontwidget->shownCount();
        largest = i;
      }
    }
    viewer.m_code_combo->setCurrentIndex(0);
    start = Clock::now();
    viewer.m_code_combo->setCurrentIndex(largest);
    viewer.repaint();
    choose = msSince(start);
    if (sequences > 0) {
      viewer.m_code_combo->setCurrentIndex(0);
      start = Clock::now();
      viewer.m_code_combo->setCurrentIndex(sequences);
      viewer.setVarselSelection(QStringLiteral("0xfe00-0xfe01"));
      viewer.repaint();
      ranged = msSince(start);
    }
  }
  line("construction to the first page painted", first, 150);
  std::printf("  largest subtable: %u codes\n", most);
  line("choosing the largest subtable", choose, 50);
  line("variation sequences with selectors fe00-fe01", ranged, 50);
  return 0;
}
