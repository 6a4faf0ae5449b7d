// Times building the glyph-name cache and the GID-to-Unicode map of a
// 65,535-glyph CJK font, cold (first use parses 'cmap' and the CFF charset)
// and again after the caches were marked out of date, and the names through
// a character layout file of every glyph; fontTools' glyph order and
// reversed cmap of the same font are timed beside it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const char* path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  QVYRffOTF doc(QString::fromLocal8Bit(path));
  QVYRffOTFMainNode* font = doc.fontNode(0);
  if (!font) {
    std::fprintf(stderr, "cannot open %s\n", path);
    return 1;
  }
  const int n = font->numGlyphs();
  QVYRffGlyphServices glyphs(font);
  QElapsedTimer t;
  t.start();
  glyphs.loadGlyphNames();
  const double namesCold = t.nsecsElapsed() / 1e6;
  t.restart();
  glyphs.buildUnicodeMap();
  const double mapCold = t.nsecsElapsed() / 1e6;
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    glyphs.invalidateCaches();
    t.restart();
    glyphs.loadGlyphNames();
    glyphs.buildUnicodeMap();
    best = std::min(best, t.nsecsElapsed() / 1e6);
  }
  t.restart();
  size_t total = 0;
  for (int g = 0; g < n; ++g) total += std::strlen(glyphs.glyphName(uint32_t(g))) + glyphs.unicodeOfGid(uint32_t(g));
  const double lookups = t.nsecsElapsed() / 1e6;
  std::printf("font: %s (%d glyphs)\n", path, n);
  std::printf("names, first build (CFF charset parse):   %8.2f ms\n", namesCold);
  std::printf("Unicode map, first build (cmap parse):    %8.2f ms\n", mapCold);
  std::printf("names + map rebuilt from parsed tables:   %8.2f ms (best of 5)\n", best);
  std::printf("glyphName + unicodeOfGid for every GID:   %8.2f ms (checksum %zu)\n", lookups, total);

  // The same names through an imported character layout file of every glyph.
  QTemporaryDir dir;
  const QByteArray cha = QFile::encodeName(dir.filePath(QStringLiteral("names.cha")));
  t.restart();
  const bool exported = doc.exportData(cha.constData(), "cha");
  const double exportTime = t.nsecsElapsed() / 1e6;
  t.restart();
  const bool imported = doc.importData(cha.constData(), "cha");
  const double importTime = t.nsecsElapsed() / 1e6;
  QVYRffGlyphServices* named = font->glyphServices();
  t.restart();
  total = 0;
  for (int g = 0; g < n; ++g) total += std::strlen(named->glyphName(uint32_t(g)));
  const double layoutLookups = t.nsecsElapsed() / 1e6;
  t.restart();
  doc.exportData(cha.constData(), "cha");
  const double exportAgain = t.nsecsElapsed() / 1e6;
  std::printf(".cha export of every glyph, first:        %8.2f ms (%s)\n", exportTime, exported ? "ok" : "failed");
  std::printf(".cha export of every glyph, again:        %8.2f ms\n", exportAgain);
  std::printf(".cha import:                              %8.2f ms (%s)\n", importTime, imported ? "ok" : "failed");
  std::printf("glyphName for every GID from the file:    %8.2f ms (checksum %zu)\n", layoutLookups, total);

  const std::string script =
      "/usr/bin/python3 -c \"import sys,time\nfrom fontTools.ttLib import TTFont\nt=time.perf_counter()\n"
      "f=TTFont(sys.argv[1],fontNumber=0)\no=f.getGlyphOrder()\nm=f['cmap'].buildReversed()\n"
      "print('fontTools glyph order + reversed cmap:    %8.2f ms' % ((time.perf_counter()-t)*1000))\" ";
  std::fflush(stdout);
  return std::system((script + "'" + path + "'").c_str()) == 0 ? 0 : 1;
}
