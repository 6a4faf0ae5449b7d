// Times the GPOS/GSUB viewer walking every lookup of a font through its
// lookup combo with the "Image" page shown (by default font 0 of the Noto
// CJK collection), twice: the first walk meets every node cold, the second
// finds them loaded. Each step is selectLookup, which includes the lookup
// view's own setLookup, followed by the drawing. The slowest cold step is
// then split: the same setLookup on a separate view of the same class,
// shown at the same size, on a freshly opened copy of the font, is the
// view's own share. Target: under 50 ms per lookup beyond the view.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/otf.h"
#include "nodes/list.h"
#include "viewers/contextdisplay.h"
#include "viewers/gposadjustdisplay.h"
#include "viewers/gposattachdisplay.h"
#include "viewers/gsubdisplay.h"
#include "viewers/layoutdisplay.h"

namespace {

double msSince(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

std::unique_ptr<OTFLookupDisplay> viewOfClass(const QString& name) {
  if (name == "OTFGPOSDisplay1") return std::make_unique<OTFGPOSDisplay1>();
  if (name == "OTFGPOSDisplay3") return std::make_unique<OTFGPOSDisplay3>();
  if (name == "OTFGPOSDisplay4") return std::make_unique<OTFGPOSDisplay4>();
  if (name == "OTFGSUBDisplay4") return std::make_unique<OTFGSUBDisplay4>();
  if (name == "OTFContextualDisplay") return std::make_unique<OTFContextualDisplay>();
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                : QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
  const uint fontIndex = argc > 2 ? uint(std::atoi(argv[2])) : 0;

  QElapsedTimer t;
  t.start();
  QVYRffOTF doc(path, 1);
  const double openMs = msSince(t);
  OTFLayoutDisplay viewer;
  viewer.resize(760, 720);
  viewer.show();
  t.restart();
  viewer.setOTF(&doc, fontIndex);
  QCoreApplication::processEvents();
  std::printf("%s font %u: file opened in %.1f ms, viewer filled and shown in %.1f ms\n", qPrintable(path),
              fontIndex, openMs, msSince(t));

  struct Slowest {
    double ms = 0;
    std::string list;
    int lookup = -1;
    QString view;
  } slowest;
  for (int item = 0; item < viewer.m_layout_combo->count(); ++item) {
    viewer.selectLayout(item);
    viewer.selectScript(0);
    viewer.selectFeature(0);
    const int lookups = viewer.m_lookup_combo->count();
    const double n = std::max(lookups, 1);
    for (const char* walk : {"cold", "warm"}) {
      double select = 0, maxSelect = 0, draw = 0;
      for (int row = 0; row < lookups; ++row) {
        t.restart();
        viewer.selectLookup(row);
        const double s = msSince(t);
        t.restart();
        QCoreApplication::processEvents();
        draw += msSince(t);
        select += s;
        maxSelect = std::max(maxSelect, s);
        if (s > slowest.ms) {
          const QWidget* view = viewer.lookupView();
          slowest = {s, viewer.lookupListRef.path(), viewer.currentLookup(),
                     view ? QString(view->metaObject()->className()) : QString()};
        }
      }
      std::printf("%s %s walk: %d lookups; selectLookup mean %.2f ms, max %.2f ms; drawing mean %.2f ms\n",
                  qPrintable(viewer.tableTag), walk, lookups, select / n, maxSelect, draw / n);
    }
  }

  double own = 0;
  QVYRffOTF fresh(path, 1);
  std::unique_ptr<OTFLookupDisplay> view = viewOfClass(slowest.view);
  auto* list = qobject_cast<QVYRffList*>(fresh.findNode(slowest.list.c_str()));
  if (view && list && list->selectRow(slowest.lookup)) {
    view->resize(viewer.lookupView()->size());
    view->show();
    QCoreApplication::processEvents();
    t.restart();
    view->setLookup(list);
    own = msSince(t);
  }
  // On the fresh copy the view meets colder nodes (glyph names) than in
  // the walk, so its share can exceed the whole step: the viewer's share
  // then shows as 0.
  std::printf("slowest step: %s lookup %d (%s) %.2f ms; the view's own setLookup on a fresh copy %.2f ms; "
              "beyond the view %.2f ms (target 50 ms)\n",
              slowest.list.c_str(), slowest.lookup, qPrintable(slowest.view), slowest.ms, own,
              std::max(0.0, slowest.ms - own));
  return 0;
}
