// Times the whole feature-file export of a font through exportFeatures, as
// the export command runs it: the dialog (answered at once), the tables
// parsed, the glyph names, the writers and the file. The first run parses
// the font's tables; the best of the later runs is the export alone.
// Target for font 0 of the Noto CJK collection: under 2 s.
//
// Then the import of a one-feature file into DejaVu Sans through
// hatchFeatures (glyph names, compiler, stub, dialog, table replaced) beside
// the compiler run alone. Target: at most 1 s more.
//
//   bench_feaexport_entry [font] [runs]
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "document/mainnode.h"
#include "document/otf.h"
#include "featurefile/feacompiler.h"
#include "nodes/prompt.h"
#include "viewers/features.h"

namespace {

// Accepts the table dialog as shown (every table the font has).
class AcceptingPrompt : public QVYRPrompt {
 public:
  AcceptingPrompt() { QVYRPrompt::setInstance(this); }
  ~AcceptingPrompt() override { QVYRPrompt::setInstance(nullptr); }
  int execDialog(QDialog*) override { return QDialog::Accepted; }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const char* path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  QVYRffOTF doc(QString::fromLocal8Bit(path), 1);
  QVYRffOTFMainNode* font = doc.fontNode(0);
  if (!font) {
    std::fprintf(stderr, "cannot open %s\n", path);
    return 1;
  }
  AcceptingPrompt prompt;
  QTemporaryDir dir;
  const QString out = dir.filePath("export.fea");
  QElapsedTimer t;
  double first = 0, best = 1e300;
  QString error;
  for (int run = 0; run <= runs; ++run) {
    t.restart();
    error = exportFeatures(QVYRffXNode(font), 0, out);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (run == 0)
      first = ms;
    else
      best = std::min(best, ms);
  }
  std::printf("feature file export of %s font 0 (%d glyphs): %lld bytes\n", path, font->numGlyphs(),
              static_cast<long long>(QFileInfo(out).size()));
  std::printf("first run %.0f ms (tables parsed), best of %d later runs %.0f ms  %s (under 2000 ms)\n", first, runs,
              best, first < 2000 ? "met" : "MISSED");
  if (!error.isEmpty()) std::printf("export says: %s\n", error.toUtf8().constData());

  // The import beside the compiler alone.
  const QString sans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const QString copy = dir.filePath("DejaVuSans.ttf");
  QFile::copy(sans, copy);
  QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  QVYRffOTF target(copy, QVYRffNode::Readable | QVYRffNode::Writable);
  QVYRffOTFMainNode* targetFont = target.fontNode(0);
  if (!targetFont) return 0;
  const QString fea = dir.filePath("one.fea");
  QFile feaFile(fea);
  if (!feaFile.open(QIODevice::WriteOnly)) return 1;
  feaFile.write("languagesystem DFLT dflt;\nfeature liga { sub f i by fi; sub f l by fl; } liga;\n");
  feaFile.close();
  const QString names = dir.filePath("name2gid.txt");
  writeFeatureNames(targetFont, names);
  QDir().mkpath(dir.filePath("out"));
  const QByteArray outDir = QFile::encodeName(dir.filePath("out") + "/");
  double importBest = 1e300, compilerBest = 1e300;
  QString importError;
  int compilerResult = -1;
  for (int run = 0; run < runs; ++run) {
    t.restart();
    importError = hatchFeatures(QVYRffXNode(targetFont), 0, fea);
    importBest = std::min(importBest, double(t.nsecsElapsed()) / 1e6);
    t.restart();
    compilerResult = runFeatureCompiler(nullptr, outDir.constData(), QFile::encodeName(fea).constData(), nullptr,
                                        QFile::encodeName(names).constData(), [](int, const char*) {});
    compilerBest = std::min(compilerBest, double(t.nsecsElapsed()) / 1e6);
  }
  std::printf("import of one feature into DejaVu Sans: %.0f ms, compiler alone %.0f ms, added %.0f ms  %s (at most "
              "1000 ms)%s\n",
              importBest, compilerBest, importBest - compilerBest, importBest - compilerBest <= 1000 ? "met" : "MISSED",
              importError.isEmpty() && compilerResult == 0 ? "" : "  [a run failed]");
  if (!importError.isEmpty()) std::printf("import says: %s\n", importError.toUtf8().constData());
  return 0;
}
