// Times filling a glyph combo with every glyph name of a 65,535-glyph CJK
// font (the names cached once, then the combo filled from them), as the
// viewers' glyph choices do; the fill is one batch of items.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "document/mainnode.h"
#include "document/otf.h"
#include "viewers/selectionhelpers.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const char* path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  QVYRffOTF doc(QString::fromLocal8Bit(path), 1);
  QVYRffOTFMainNode* font = doc.fontNode(0);
  if (!font) {
    std::fprintf(stderr, "cannot open %s\n", path);
    return 1;
  }
  const int n = font->numGlyphs();
  GlyphList glyphs(size_t(n > 0 ? n : 0));
  for (size_t g = 0; g < glyphs.size(); ++g) glyphs[g] = uint32_t(g);

  QComboBox combo;
  QElapsedTimer t;
  t.start();
  fillGlyphCombo(&combo, glyphs, font, nullptr, false, false);
  const double first = t.nsecsElapsed() / 1e6;
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    t.restart();
    fillGlyphCombo(&combo, glyphs, font, nullptr, false, true);
    best = std::min(best, t.nsecsElapsed() / 1e6);
  }
  std::printf("font: %s, font 0 (%d glyphs)\n", path, n);
  std::printf("fillGlyphCombo, first (names built):   %8.2f ms\n", first);
  std::printf("fillGlyphCombo, refill with reselect:  %8.2f ms (best of 5; target < 250 ms)\n", best);
  std::printf("items: %d, last: %s\n", combo.count(), qPrintable(combo.itemText(combo.count() - 1)));
  return 0;
}
