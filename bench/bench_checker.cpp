// Times the consistency checker's Statistics page on the first font of the
// Noto CJK collection: the first Check walks all 65,535 glyphs; a second
// Check without a change reuses the statistics. Beside it, fontTools
// computing the same bounds and extremes (the CFF box of every glyph, the
// 'hhea' and 'vhea' extremes) on the same font.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/quietstdout.h"
#include "bench/runcapture.h"
#include "document/otf.h"
#include "viewers/checkerstatistics.h"

namespace {

const char* const kFontToolsScript = R"PY(
import sys, time
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], fontNumber=0)
t = time.perf_counter()
cff = f['CFF ']
top = cff.cff.topDictIndex[0]
top.recalcFontBBox()
f['hhea'].recalc(f)
f['vhea'].recalc(f)
print('%.3f' % (time.perf_counter() - t))
)PY";

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const bool withFontTools = !(argc > 2 && std::string(argv[2]) == "--no-fonttools");
  QuietStdout* quiet = new QuietStdout;
  QVYRffOTF doc(QString::fromStdString(path), 1);
  OTFCheckerStatistics page;
  page.setOTF(&doc, 0);
  QElapsedTimer t;
  t.start();
  page.checkStatistics();
  const double first = t.nsecsElapsed() / 1e9;
  t.restart();
  page.checkStatistics();
  const double second = t.nsecsElapsed() / 1e6;
  delete quiet;

  std::printf("font: %s, font 0\n", path.c_str());
  std::printf("first Check (every glyph walked):     %8.3f s  (%s)\n", first,
              page.m_message_label->text().toUtf8().constData());
  std::printf("second Check without a change:        %8.3f ms (target < 10 ms; computations %d)\n", second,
              page.computations());
  if (withFontTools) {
    const std::string out = runCapture({"/usr/bin/python3", "-c", kFontToolsScript, path});
    const double reference = std::atof(out.c_str());
    std::printf("fontTools, same bounds and extremes:  %8.3f s\n", reference);
    if (first > 0) std::printf("ratio: %.1f times faster (target at least 10)\n", reference / first);
  }
  return 0;
}
