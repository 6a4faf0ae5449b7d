// Times the glyph copy on a copy of the Noto CJK collection: font 1's glyph
// 100 supersedes font 0's glyph 100, which ends with the font statistics of
// all 65,535 glyphs of font 0 written into its tables. Beside it, the font
// statistics of font 0 alone, which the copy should not exceed by half.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "bench/quietstdout.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "fontlib/maxpstats.h"
#include "nodes/xnode.h"
#include "viewers/glyfcopy.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString font = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                : QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("copy.ttc"));
  if (!dir.isValid() || !QFile::copy(font, path)) {
    std::fprintf(stderr, "cannot copy %s\n", font.toLocal8Bit().constData());
    return 1;
  }
  QuietStdout* quiet = new QuietStdout;
  QVYRffOTF doc(path, 3);
  QVYRffXNode file(&doc);
  // Both glyph tables read before the clock starts, as in a window that
  // shows the two fonts.
  doc.fontNode(0)->glyphRepository();
  doc.fontNode(1)->glyphRepository();
  QElapsedTimer t;
  t.start();
  const QString result = copyGlyph(file, 1, file, 0, 100, 100, 0, false, true);
  const double copy = t.nsecsElapsed() / 1e9;
  int32_t values[MAXPSTAT_COUNT], sources[MAXPSTAT_COUNT];
  t.restart();
  const bool computed = doc.fontNode(0)->computeMaxpStatistics(values, sources);
  const double statistics = t.nsecsElapsed() / 1e9;
  delete quiet;

  std::printf("font: %s, font 1 GID 100 supersedes font 0 GID 100\n", font.toLocal8Bit().constData());
  std::printf("glyph copy with the statistics update: %8.3f s  (target < 2 s; %s)\n", copy,
              result.isEmpty() ? "succeeded" : result.toLocal8Bit().constData());
  std::printf("computeMaxpStatistics of font 0:       %8.3f s  (%s)\n", statistics, computed ? "computed" : "failed");
  std::printf("copy / statistics:                     %8.2f    (target <= 1.5)\n",
              statistics > 0 ? copy / statistics : 0);
  return result.isEmpty() && computed ? 0 : 1;
}
