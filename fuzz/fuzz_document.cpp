// Opens the fuzzer's bytes as a font document (offscreen Qt), as a user who
// browses every node would: builds every node with its children and the
// first and last rows of every list (each row's children visited with the
// row selected and again after it was deselected), rebuilds every parsed
// table, asks the glyph interface about a few glyphs, writes the text dump
// and the XML dump (lists shortened), and pastes a block cut from the input
// into each kind of list it met.
#include <stdlib.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "document/otf.h"
#include "document/tabnode.h"
#include "fontlib/basics.h"
#include "fontlib/cmap.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/dump.h"
#include "nodes/list.h"
#include "nodes/prompt.h"
#include "outlinemodel/glyphoutline.h"

namespace {

// Nothing may block: every question is answered "no", every dialog cancelled.
class Refusal : public QVYRPrompt {
 public:
  QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QStringList getOpenFileNames(QWidget*, const QString&, const QString&, const QString&, QString*) override {
    return {};
  }
  QString getFilteredOpenFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override {
    return {};
  }
  QString getFilteredSaveFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override {
    return {};
  }
  int execDialog(QDialog*) override { return 0; }
  QMessageBox::StandardButton question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons,
                                       QMessageBox::StandardButton) override {
    return QMessageBox::No;
  }
  void information(QWidget*, const QString&, const QString&) override {}
  void warning(QWidget*, const QString&, const QString&) override {}
};

// Plain storage: the folder name outlives the exit handler that removes it.
char g_dir[4096];

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* tmp = getenv("TMPDIR");
  snprintf(g_dir, sizeof g_dir, "%s/fuzz_document-XXXXXX", tmp && *tmp ? tmp : "/tmp");
  if (!mkdtemp(g_dir)) abort();
  atexit([] {
    for (const char* file : {"/in.otf", "/in.ttc", "/dump.txt", "/dump.xml"}) unlink((std::string(g_dir) + file).c_str());
    rmdir(g_dir);
  });
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Settings go to a private folder, never to the user's own.
  static QTemporaryDir settings;
  setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
  QStandardPaths::setTestModeEnabled(true);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  static int argc = 1;
  static char name[] = "fuzz_document";
  static char* argv[] = {name, nullptr};
  new QVYRApplication(argc, argv);
  static Refusal refusal;
  QVYRPrompt::setInstance(&refusal);
  // Messages go to standard output; keep the fuzzer's log short.
  if (!freopen("/dev/null", "w", stdout)) abort();
}

bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = fwrite(data, 1, size, f) == size;
  return fclose(f) == 0 && ok;
}

// Walks the tree. Bounded so that one input costs a bounded time: a font
// with 65,535 glyphs has lists of that many rows, of which only the first
// and last are shown.
struct Walk {
  int budget = 4000;
  QList<QPointer<QVYRffList>> lists;  // one of each class, for the pastes
  QSet<QByteArray> listKinds;
  QList<QPointer<QVYRffOTFTabNode>> tables;

  void visit(QVYRffNode* node, int depth) {
    if (!node || --budget < 0 || depth > 24) return;
    if (auto* table = qobject_cast<QVYRffOTFTabNode*>(node)) tables.append(table);
    auto* list = qobject_cast<QVYRffList*>(node);
    if (list) {
      const QByteArray kind = list->metaObject()->className();
      if (!listKinds.contains(kind)) {
        listKinds.insert(kind);
        lists.append(list);
      }
    }
    QPointer<QVYRffNode> alive(node);
    const int rows = list ? (list->ensureLoaded(), list->count()) : 0;
    for (int row : {0, rows - 1}) {
      if (list && (row < 0 || !list->selectRow(row))) continue;
      if (!alive) return;
      visitChildren(node, depth);
      // The children once more without a row, as a browser may show them.
      if (list && alive) {
        list->deselectRow();
        visitChildren(node, depth);
      }
      if (!list || rows < 2) break;
    }
    if (list && alive) list->deselectRow();
  }

  void visitChildren(QVYRffNode* node, int depth) {
    QPointer<QVYRffNode> alive(node);
    const QList<QVYRffNode*> kids = node->children(QVYRffNode::LoadFirst | QVYRffNode::IfLoaded);
    QList<QPointer<QVYRffNode>> guarded;
    for (QVYRffNode* k : kids) guarded.append(k);
    for (const QPointer<QVYRffNode>& k : guarded)
      if (k && alive) visit(k, depth + 1);
  }
};

void askGlyphs(QVYRffOTF& doc) {
  const int fonts = doc.ttcFontCount() < 0 ? 1 : doc.ttcFontCount();
  for (int f = 0; f < fonts; ++f) {
    const uint32_t n = doc.numGlyphs(uint32_t(f));
    doc.fontTitle(uint32_t(f));
    doc.fontName(uint32_t(f), 1);
    double m[11];
    int flags = 0;
    doc.fontMetrics(uint32_t(f), &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7], &m[8], &m[9], &m[10],
                    &flags);
    for (uint32_t gid : {0u, 1u, n ? n - 1 : 0u}) {
      if (gid >= n) continue;
      doc.glyphName(gid, uint32_t(f));
      doc.glyphMetrics(uint32_t(f), gid, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7]);
      delete doc.glyphOutline(uint32_t(f), gid, 0, 0, 1, 1, 0);
      delete doc.glyphOutline(uint32_t(f), gid, 16, 16, 1, 1, 0);
      for (unsigned imageFlags : {0x0u, 0x4u, 0x10004u}) {
        double x = 0, y = 0;
        delete doc.glyphImage(uint32_t(f), gid, 16, 16, 1, 1, imageFlags, &x, &y);
      }
    }
    for (uint32_t e = 0; e < doc.numberOfEncodings(uint32_t(f)) && e < 4; ++e) {
      int count = 0, codeWidth = 0, selectorWidth = 0, gidWidth = 0;
      CmapMapping* records = nullptr;
      bool isCmap = false;
      doc.encodingName(uint32_t(f), e);
      if (doc.encodingMapping(uint32_t(f), e, &count, &records, &codeWidth, &selectorWidth, &gidWidth, &isCmap))
        delete[] records;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUp();
  if (size < 12) return 0;
  // The file kind goes by the suffix: a collection header makes a .ttc.
  const bool collection = std::memcmp(data, "ttcf", 4) == 0;
  const std::string path = std::string(g_dir) + (collection ? "/in.ttc" : "/in.otf");
  if (!writeFile(path, data, size)) abort();
  // The clipboard block is the input's tail: the font's last bytes.
  const size_t blockSize = size / 8 < 64 ? size / 8 : 64;
  const QByteArray block(reinterpret_cast<const char*>(data + size - blockSize), qsizetype(blockSize));

  {
    QVYRffOTF doc(QString::fromLocal8Bit(path.c_str()), 3);
    Walk walk;
    walk.visit(&doc, 0);
    for (const QPointer<QVYRffOTFTabNode>& table : walk.tables) {
      if (!table || !table->intern()) continue;
      uint8_t* bytes = nullptr;
      uint32_t length = 0;
      if (table->buildExtern(&bytes, &length) == SFNT_OK) std::free(bytes);
    }
    askGlyphs(doc);
    const std::string dump = std::string(g_dir) + "/dump.txt";
    doc.dumpText(dump.c_str());
    unlink(dump.c_str());
    // The XML dump as the dump window writes it, into its file as it is
    // made; lists shortened to their first and last rows, as the walk
    // visits them.
    {
      QFile xml(QString::fromLocal8Bit((std::string(g_dir) + "/dump.xml").c_str()));
      if (xml.open(QIODevice::WriteOnly | QIODevice::Truncate)) QVYRffDump::writeXmlDocument(&doc, &xml, 8);
      xml.remove();
    }
    QVYRClipboard clip;
    for (const QPointer<QVYRffList>& list : walk.lists) {
      if (!list) continue;
      const QByteArray at = list->path();
      clip.clear();
      clip.setEntry(block.constData(), int(block.size()), at.constData());
      list->pasteSelection(&clip, QVYRffSelection(at.constData()), 1, false);
    }
  }
  unlink(path.c_str());
  return 0;
}
