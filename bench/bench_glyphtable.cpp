// The glyph table node: the CID mapping of a CJK face (a walk over the
// charset, no charstring is played), DejaVuSans's 'glyf' list shown after
// opening, and saving DejaVuSans with 100 edited glyphs through the document
// beside fontTools saving the same edits.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/quietstdout.h"
#include "bench/runcapture.h"
#include "document/grxnodes.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "fontlib/cmap.h"
#include "grx/grx.h"
#include "hinting/install.h"
#include "nodes/application.h"
#include "nodes/list.h"
#include "outlinemodel/glyphoutline.h"

namespace {

constexpr int kEdited = 100;
constexpr int kFirst = 36;  // "A" onwards
constexpr int kShift = 10;

// fontTools: open the font, move every point of the same glyphs by the same
// amount, save; prints the milliseconds of that work.
const char* kFontToolsSave = R"PY(
import sys, time
from fontTools.ttLib import TTFont
t = time.perf_counter()
f = TTFont(sys.argv[1])
glyf = f['glyf']
order = f.getGlyphOrder()
for gid in range(int(sys.argv[3]), int(sys.argv[3]) + int(sys.argv[4])):
    g = glyf[order[gid]]
    if g.isComposite() or g.numberOfContours == 0:
        g.expand(glyf)
    if g.numberOfContours > 0:
        g.coordinates.translate((int(sys.argv[5]), 0))
        g.recalcBounds(glyf)
f.save(sys.argv[2])
print('%.1f' % ((time.perf_counter() - t) * 1000))
)PY";

double bestOf(int rounds, const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer t;
    t.start();
    run();
    best = std::min(best, t.nsecsElapsed() / 1e6);
  }
  return best;
}

void cidMappingFigures(const char* cjk) {
  if (!QFile::exists(QString::fromLocal8Bit(cjk))) {
    std::printf("cidMapping: %s not found\n", cjk);
    return;
  }
  QuietStdout quiet;
  QVYRffOTF doc(QString::fromLocal8Bit(cjk), 1);
  QVYRffGRXNode* node = doc.fontNode(0)->glyphTableNode();
  QElapsedTimer t;
  t.start();
  node->loadRepository();
  const double parseMs = t.nsecsElapsed() / 1e6;
  int count = 0;
  const double ms = bestOf(5, [&] {
    int codeWidth = 0, gidWidth = 0;
    CmapMapping* records = nullptr;
    node->cidMapping(&count, &records, &codeWidth, &gidWidth);
    delete[] records;
  });
  std::fprintf(stderr, "cidMapping of face 0 (%d CIDs): %.2f ms (target 20 ms); table read first: %.1f ms\n", count,
               ms, parseMs);

  // The "GlyphInfo" list gets its 65,535 rows from the glyph count; a row's
  // box plays that glyph's charstring when the row is loaded.
  t.restart();
  auto* list = qobject_cast<QVYRffList*>(doc.fontNode(0)->findNode("CFF /GlyphInfo", 3));
  if (!list) return;
  list->ensureLoaded();
  const double showMs = t.nsecsElapsed() / 1e6;
  t.restart();
  list->selectRow(0x4E00 % list->count());
  const double rowMs = t.nsecsElapsed() / 1e6;
  std::fprintf(stderr, "\"GlyphInfo\" of face 0 shown with %d rows: %.2f ms; one row loaded: %.3f ms\n", list->count(),
               showMs, rowMs);
}

// Opening the font and showing its 'glyf' list: the glyph table node reads
// 'loca' and copies 'glyf', the list gets its row count; a glyph is parsed
// only when its row is loaded.
void glyphListFigures(const char* dejavu) {
  if (!QFile::exists(QString::fromLocal8Bit(dejavu))) return;
  QuietStdout quiet;
  double ms = 1e30;
  int rows = 0;
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer t;
    t.start();
    QVYRffOTF doc(QString::fromLocal8Bit(dejavu), 1);
    auto* list = qobject_cast<QVYRffList*>(doc.findNode("/OTF/glyf/List", 3));
    if (!list) return;
    list->ensureLoaded();
    rows = list->count();
    ms = std::min(ms, t.nsecsElapsed() / 1e6);
  }
  std::fprintf(stderr, "DejaVuSans opened and its 'glyf' list of %d rows shown: %.2f ms (target 50 ms)\n", rows, ms);
}

void saveFigures(const char* dejavu) {
  QTemporaryDir dir;
  const QString source = QString::fromLocal8Bit(dejavu);
  const QString ours = dir.filePath(QStringLiteral("ours.ttf")), theirs = dir.filePath(QStringLiteral("theirs.ttf"));
  if (!QFile::copy(source, ours)) {
    std::printf("save: %s not found\n", dejavu);
    return;
  }
  double openMs = 0, editMs = 0, saveMs = 0;
  {
    std::unique_ptr<QuietStdout> quiet(getenv("BENCH_VERBOSE") ? nullptr : new QuietStdout);
    QElapsedTimer t;
    t.start();
    QVYRffOTF doc(ours, 3);
    doc.fontNode(0)->glyphTableNode()->loadRepository();
    openMs = t.nsecsElapsed() / 1e6;
    t.restart();
    int edited = 0;
    for (uint32_t gid = kFirst; gid < uint32_t(kFirst + kEdited); ++gid) {
      std::unique_ptr<QVYROutline> o(doc.glyphOutline(0, gid, 0, 0, 1, 1, 0));
      if (!o || o->pointCount() == 0) continue;
      o->translate(kShift, 0);
      edited += doc.setOutline(0, gid, o.get()) ? 1 : 0;
    }
    editMs = t.nsecsElapsed() / 1e6;

    t.restart();
    doc.commit();
    saveMs = t.nsecsElapsed() / 1e6;
    if (doc.status() == QVYRffNode::Status::Failed || edited < kEdited / 2) {
      std::fprintf(stderr, "save failed (%d glyphs edited)\n", edited);
      return;
    }
  }
  const std::string script = dir.filePath(QStringLiteral("save.py")).toStdString();
  QFile file(QString::fromStdString(script));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(kFontToolsSave);
  file.close();
  double fontTools = 1e30;
  for (int i = 0; i < 3; ++i) {
    const std::string out =
        runCapture({"/usr/bin/python3", script, dejavu, theirs.toStdString(), std::to_string(kFirst),
                    std::to_string(kEdited), std::to_string(kShift)});
    fontTools = std::min(fontTools, std::atof(out.c_str()));
  }
  const double total = openMs + editMs + saveMs;
  std::fprintf(stderr,
               "DejaVuSans, %d glyphs edited: open %.1f ms, edits %.1f ms, save %.1f ms, all %.1f ms; "
               "fontTools open, edit and save %.1f ms: %.1fx (target 10x)\n",
               kEdited, openMs, editMs, saveMs, total, fontTools, fontTools / total);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QVYRApplication::quietMessages();
  hinting_install();
  cidMappingFigures(argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
  glyphListFigures(argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  saveFigures(argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  return 0;
}
