// Times the review tool's state word, computed at every change of the edited
// glyph, in a glyph editor that is never painted: NotoSansCJK-Regular.ttc font
// 0 (65,535 glyphs) by default, edits on glyphs 5 and 65,000, the editor on
// 30,000. Also times a whole change of the edited item with the review panel
// open. Usage: bench_review [font file [font index]].
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "document/otf.h"
#include "glypheditor/charactermainwindow.h"
#include "glypheditor/tools/review.h"
#include "glyphmodel/characterscene.h"
#include "nodes/application.h"
#include "outlinemodel/glyphoutline.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir settingsDir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  QVYRApplication app(argc, argv);
  app.setMessageStream(nullptr);
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const int face = argc > 2 ? std::atoi(argv[2]) : 0;

  // Edits stay in memory: the font file is never written.
  QVYRffOTF doc(QString::fromStdString(path), 3);
  QVYRffCharacterMainWindow window;
  window.resize(1000, 760);
  window.setFontInfo(&doc, uint(face));
  window.setCharInfo(5);
  QVYRffCharacterItem* item = window.characterItem();
  if (!item) {
    std::printf("no glyph editor on %s\n", path.c_str());
    return 1;
  }
  auto* review = new QVYRffFuncCharReview(item);
  window.scene()->addFunction(review);
  for (const uint32_t gid : {5u, 65000u}) {
    review->loadGlyph(gid);
    QVYROutline* o = review->beginEdit(QStringLiteral("bench"));
    if (!o || item->glyphId() != gid) {
      std::printf("cannot edit glyph %u\n", gid);
      return 1;
    }
    review->endEdit(o);
  }
  review->loadGlyph(30000);

  const int rounds = 2000;
  int state = 0;
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < rounds; ++i) state |= review->reviewState();
  const double perState = t.nsecsElapsed() / 1e6 / rounds;

  review->toolAction()->trigger();  // the panel follows every change
  const int changes = 200;
  t.start();
  for (int i = 0; i < changes; ++i) {
    item->beginChange();
    item->endChange();
  }
  const double perChange = t.nsecsElapsed() / 1e6 / changes;

  std::printf("font %d: %u glyphs, editor on %u, review state 0x%02X\n", face, doc.numGlyphs(uint32_t(face)),
              item->glyphId(), state);
  std::printf("reviewState: %.4f ms per call over %d calls (target < 1 ms)\n", perState, rounds);
  std::printf("change of the edited item with the review panel open: %.4f ms over %d changes\n", perChange,
              changes);
  return 0;
}
