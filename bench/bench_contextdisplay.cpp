// Times the contextual lookup view switching between the class rules of a
// chaining lookup whose backtrack and lookahead positions are class 0: a
// copy of DejaVuSans.ttf (made by fontTools) whose GSUB lookup 3 has every
// backtrack and lookahead class set to 0, so that each such position lists
// about 6,000 glyphs. Each switch rebuilds the combos and both rows; the
// view is shown, and the time includes the layout pass that follows.
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "bench/quietstdout.h"
#include "bench/runcapture.h"
#include "document/otf.h"
#include "nodes/ffdisplay.h"
#include "nodes/list.h"
#include "viewers/contextdisplay.h"

namespace {

const char* const kClassZeroScript = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
lookup = font['GSUB'].table.LookupList.Lookup[3]
for st in lookup.SubTable:
    for cs in st.ChainSubClassSet or []:
        for rule in (cs.ChainSubClassRule if cs else []):
            rule.Backtrack = [0] * len(rule.Backtrack)
            rule.LookAhead = [0] * len(rule.LookAhead)
font.save(sys.argv[2])
print(len(font.getGlyphOrder()))
)";

int comboItems(QWidget* group) {
  int items = 0;
  for (QVYRIDComboBox* box : group->findChildren<QVYRIDComboBox*>())
    if (!box->isHidden()) items += box->count();
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string source = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  QTemporaryDir dir;
  const std::string font = dir.filePath("classzero.ttf").toStdString();
  const std::string glyphs = runCapture({"/usr/bin/python3", "-c", kClassZeroScript, source, font});
  if (glyphs.empty()) {
    std::fprintf(stderr, "fontTools could not make the class-zero copy of %s\n", source.c_str());
    return 1;
  }
  // The tables are converted on first use, with their notes.
  std::optional<QuietStdout> quiet(std::in_place);
  QVYRffOTF doc(QString::fromStdString(font), 1);
  auto* lookups = qobject_cast<QVYRffList*>(doc.findNode("/OTF/GSUB/LookupList"));
  if (!lookups || !lookups->selectRow(3)) {
    quiet.reset();
    std::fprintf(stderr, "no GSUB lookup 3 in %s\n", font.c_str());
    return 1;
  }

  OTFContextualDisplay view;
  view.resize(900, 600);
  view.show();
  QElapsedTimer t;
  t.start();
  view.setLookup(lookups);
  QCoreApplication::processEvents();
  quiet.reset();
  std::printf("font: %s (%d glyphs), GSUB lookup 3 with class 0 backtrack and lookahead\n", source.c_str(),
              std::atoi(glyphs.c_str()));
  std::printf("setLookup (context 0, tables read on first use): %8.1f ms\n", t.nsecsElapsed() / 1e6);

  const int contexts = int(view.contexts.size());
  double slowest = 0, total = 0;
  int switches = 0;
  for (int round = 0; round < 3; ++round) {
    for (int n = 0; n < contexts; ++n) {
      const int next = (n + 1) % contexts;
      t.restart();
      view.m_text_scroll->setValue(next);
      QCoreApplication::processEvents();
      const double ms = t.nsecsElapsed() / 1e6;
      slowest = std::max(slowest, ms);
      total += ms;
      ++switches;
      if (round == 0)
        std::printf("  to context %d: %8.1f ms (%d combo items: backtrack %d, input %d, lookahead %d)\n", next, ms,
                    comboItems(view.m_backtrack_groupbox) + comboItems(view.m_input_groupbox) +
                        comboItems(view.m_lookahead_groupbox),
                    comboItems(view.m_backtrack_groupbox), comboItems(view.m_input_groupbox),
                    comboItems(view.m_lookahead_groupbox));
    }
  }
  std::printf("%d context switches: mean %.1f ms, slowest %.1f ms (target: under 100 ms)\n", switches,
              switches ? total / switches : 0.0, slowest);

  // Opening the list of a class-0 position and closing it again.
  view.m_text_scroll->setValue(0);
  QCoreApplication::processEvents();
  if (auto* box = view.m_lookahead_groupbox->findChild<QVYRIDComboBox*>("combo0")) {
    t.restart();
    box->showPopup();
    QCoreApplication::processEvents();
    box->hidePopup();
    QCoreApplication::processEvents();
    std::printf("open and close the list of %d glyphs: %8.1f ms\n", box->count(), t.nsecsElapsed() / 1e6);
  }
  return 0;
}
