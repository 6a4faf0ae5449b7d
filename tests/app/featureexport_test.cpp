// Feature-file export from the program's export command: the table dialog
// answered through the scripted prompt (and grabbed to PNG), the file's
// order, cancel and errors; and the round trip of whole fonts through the
// feature compiler and feaLib, checked with hb-shape.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTextEdit>

#include <cstring>
#include <functional>
#include <memory>

#include <unistd.h>

#include "app/quillapplication.h"
#include "document/mainnode.h"
#include "featurefile/feaoutput.h"
#include "featurefile/feacompiler.h"
#include "nodes/file.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "viewers/features.h"

namespace featureexport_test {
namespace {

QuillApplication* app = nullptr;

class Env : public ::testing::Environment {
 public:
  void SetUp() override { app = quilltest::newApplication<QuillApplication>(); }
  void TearDown() override {
    delete app;
    app = nullptr;
  }
};
auto* const env = ::testing::AddGlobalTestEnvironment(new Env);

const QString kFea = "Adobe FDK feature file (*.fea)";

class FeatureExport : public ::testing::Test {
 protected:
  void SetUp() override {
    app->setMessageTextEdit(&log);
    quilltest::runPythonFile({quilltest::dataPath("fea_roundtrip.py"), "fixtures",
                              quilltest::requireFont("DejaVuSans.ttf"), dir.path()});
  }
  void TearDown() override { app->removeMessageTextEdit(&log); }
  QString path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }
  QVYRffFile* open(const QString& p) {
    docs.emplace_back(app->openFile(p));
    return qobject_cast<QVYRffFile*>(docs.back().get());
  }
  // Runs the export command on the font with the dialog answered by
  // `answer`; the boxes are recorded as "name:checked/enabled".
  QString exportWith(QVYRffFile* file, const QString& out, int answer,
                     const std::function<void(OTFFeatureExportDialog*)>& touch = nullptr) {
    log.clear();
    boxes.clear();
    prompt.fileNames = {out};
    prompt.filterChoices = {kFea};
    prompt.dialogResult = answer;
    prompt.onDialog = [&](QDialog* d) {
      auto* dialog = qobject_cast<OTFFeatureExportDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        boxes << box->objectName() + ":" + (box->isChecked() ? "1" : "0") + (box->isEnabled() ? "1" : "0");
      okEnabled = dialog->m_button_box->button(QDialogButtonBox::Ok)->isEnabled();
      if (touch) touch(dialog);
    };
    app->exportFile(file, QVYRffSelection("/OTF"));
    return log.toPlainText();
  }
  static QString fileText(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  quilltest::TempDir dir;
  quilltest::ScriptedPrompt prompt;
  QTextEdit log;
  std::vector<std::unique_ptr<QVYRffNode>> docs;
  QStringList boxes;
  bool okEnabled = false;
};

TEST_F(FeatureExport, DialogAndFileOrder) {
  // GSUB only: one box, checked and enabled; the file starts with the line
  // ends of the GSUB scripts and the language system.
  QVYRffFile* gsubOnly = open(path("gsubonly.ttf"));
  ASSERT_NE(gsubOnly, nullptr);
  const QString out = path("gsub.fea");
  QString shown;
  const QString m = exportWith(gsubOnly, out, QDialog::Accepted, [&](OTFFeatureExportDialog* d) {
    d->adjustSize();
    const QString png = QString::fromStdString(quilltest::outputDir()) + "/feature_export_dialog.png";
    d->grab().save(png);
    shown = d->windowTitle() + "|" + d->label->text();
  });
  EXPECT_EQ(boxes, QStringList({"m_checkbox_BASE:00", "m_checkbox_GDEF:00", "m_checkbox_GPOS:00",
                                "m_checkbox_GSUB:11"}));
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(shown, "Feature Export Dialog|Choose which of the existing layout tables you wish to export:");
  // The file is complete; what it leaves out is the export's error.
  EXPECT_TRUE(m.contains("[ERROR] Export Features failure : 2 lookups or subtables could not be written (the first: "
                         "GSUB, feature ' RQD': the tag has no feature-file form); see the comments in the file."))
      << m.toStdString();
  const QString gsubText = fileText(out);
  EXPECT_TRUE(QRegularExpression("^(\n\n)+languagesystem DFLT dflt;\n").match(gsubText).hasMatch())
      << gsubText.left(200).toStdString();

  // All boxes off disables OK; cancel writes the note and no file.
  QVYRffFile* full = open(QString::fromStdString(quilltest::requireFont("DejaVuSans.ttf")));
  bool offDisables = true;
  const QString cancelled = exportWith(full, path("none.fea"), QDialog::Rejected, [&](OTFFeatureExportDialog* d) {
    for (QCheckBox* box : d->findChildren<QCheckBox*>()) box->setChecked(false);
    offDisables = !d->m_button_box->button(QDialogButtonBox::Ok)->isEnabled();
    d->m_checkbox_GPOS->setChecked(true);
    offDisables = offDisables && d->m_button_box->button(QDialogButtonBox::Ok)->isEnabled();
  });
  EXPECT_TRUE(offDisables);
  EXPECT_EQ(boxes, QStringList({"m_checkbox_BASE:00", "m_checkbox_GDEF:11", "m_checkbox_GPOS:11",
                                "m_checkbox_GSUB:11"}));
  EXPECT_TRUE(cancelled.contains("[NOTE] Export feature file canceled by user.\n")) << cancelled.toStdString();
  EXPECT_FALSE(cancelled.contains("[ERROR]"));
  EXPECT_FALSE(QFile::exists(path("none.fea")));

  // A folder that does not exist.
  const QString missing = path("no/such/folder/x.fea");
  const QString failed = exportWith(full, missing, QDialog::Accepted);
  EXPECT_TRUE(failed.contains(
      QString("[ERROR] Export Features failure : failed to open file \"%1\" for writing.").arg(missing)))
      << failed.toStdString();

  // GPOS and GSUB: the language system once, the GSUB part after the GPOS
  // feature blocks; GDEF last.
  const QString both = path("both.fea");
  exportWith(full, both, QDialog::Accepted);
  const QString bothText = fileText(both);
  EXPECT_EQ(bothText.count("languagesystem DFLT dflt;"), 1);
  const int kern = bothText.indexOf("feature kern {");
  const int liga = bothText.indexOf("feature liga {");
  const int gdef = bothText.indexOf("table GDEF {");
  EXPECT_GT(kern, bothText.indexOf("languagesystem DFLT dflt;"));
  EXPECT_GT(liga, kern);
  EXPECT_GT(gdef, liga);
  // The GSUB lookups stand between the GPOS feature blocks and liga.
  EXPECT_GT(bothText.lastIndexOf("lookup ", liga), kern);

  // BASE and GDEF alone: no language system, BASE before GDEF.
  QVYRffFile* baseGdef = open(path("basegdef.ttf"));
  const QString bg = path("basegdef.fea");
  exportWith(baseGdef, bg, QDialog::Accepted);
  EXPECT_EQ(boxes, QStringList({"m_checkbox_BASE:11", "m_checkbox_GDEF:11", "m_checkbox_GPOS:00",
                                "m_checkbox_GSUB:00"}));
  const QString bgText = fileText(bg);
  EXPECT_FALSE(bgText.contains("languagesystem"));
  EXPECT_GE(bgText.indexOf("table BASE {"), 0) << bgText.left(300).toStdString();
  EXPECT_GT(bgText.indexOf("table GDEF {"), bgText.indexOf("table BASE {"));
}

// Whole fonts exported, compiled by the feature compiler and by feaLib, and
// shaped in copies that carry the compiled tables.
TEST_F(FeatureExport, RoundTripShapesAsTheOriginal) {
  if (access("/usr/libexec/afdko/makeotfexe", X_OK) != 0) GTEST_SKIP() << "afdko-bin is not installed";
  const char* sample =
      "AVATAR Wolf To Ty fi ffl office\nTe\u0301le\u0301phone a\u0300 q\u0323 n\u0303 A\u030A\n"
      "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03AC\u03B3\u03B9\u03BF\u03C2\n"
      "\u041F\u0440\u0438\u0432\u0435\u0442 \u0439\u0451\n";
  const std::string textFile = dir.file("sample.txt");
  quilltest::writeFile(textFile, std::vector<uint8_t>(sample, sample + strlen(sample)));
  const std::vector<std::string> fonts = {"DejaVuSans.ttf", "DejaVuSerif.ttf", "NotoSans-Regular.ttf",
                                          "LiberationSans-Regular.ttf", "FreeSerif.otf", "GentiumPlus-Regular.ttf"};
  std::string outcomes;
  for (const std::string& name : fonts) {
    SCOPED_TRACE(name);
    const std::string font = quilltest::findFont(name);
    if (font.empty()) continue;
    QVYRffFile* file = open(QString::fromStdString(font));
    ASSERT_NE(file, nullptr);
    const QString fea = path(name + ".fea");
    const QString m = exportWith(file, fea, QDialog::Accepted);
    // What the file leaves out is named (DejaVu's ' RQD' feature, marks
    // that an earlier subtable covers already); shaping does not reach it.
    if (m.contains("[ERROR]")) std::printf("%s omissions: %s\n", name.c_str(), m.section("[ERROR]", 1).trimmed().toUtf8().constData());
    EXPECT_TRUE(QFile::exists(fea));
    // The name-to-GID file of the names the export wrote.
    const std::string n2g = dir.file(name + ".n2g"), out = dir.file(name + ".out/");
    ASSERT_TRUE(writeFeatureNames(otfMainNode(file, 0), QString::fromStdString(n2g)));
    QDir().mkpath(QString::fromStdString(out));
    static std::string compilerLog;
    compilerLog.clear();
    const int result = runFeatureCompiler(nullptr, out.c_str(), fea.toStdString().c_str(), nullptr, n2g.c_str(),
                                          [](int, const char* text) { compilerLog += std::string(text) + "\n"; });
    std::string firstError;
    const size_t error = compilerLog.find("[ERROR]");
    if (error != std::string::npos) firstError = compilerLog.substr(error, compilerLog.find('\n', error) - error);
    std::printf("%s: makeotfexe %s %s\n", name.c_str(), result == 0 ? "compiled" : "refused", firstError.c_str());
    outcomes += name + (result == 0 ? " compiled\n" : " refused\n");
    EXPECT_EQ(quilltest::runPythonFile({quilltest::dataPath("fea_roundtrip.py"), "shape", font, fea.toStdString(),
                                        result == 0 ? out + "features.otf" : std::string("-"), textFile, n2g}),
              "equal\n");
  }
  // makeotfexe refuses what feaLib takes in four of them: lookup references
  // in 'aalt', and a mark-to-base lookup whose subtables give one base twice.
  EXPECT_EQ(outcomes,
            "DejaVuSans.ttf refused\nDejaVuSerif.ttf refused\nNotoSans-Regular.ttf refused\n"
            "LiberationSans-Regular.ttf compiled\nFreeSerif.otf refused\nGentiumPlus-Regular.ttf refused\n");
}

// The CJK collection's first face (65,535 glyphs, beyond the feature
// compiler's limit) compiled with feaLib: vertical forms and proportional kana.
TEST_F(FeatureExport, CjkRoundTripThroughFeaLib) {
  const std::string cjk = quilltest::findFont("NotoSansCJK-Regular.ttc");
  if (cjk.empty()) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  QVYRffFile* file = open(QString::fromStdString(cjk));
  ASSERT_NE(file, nullptr);
  const QString fea = path("cjk.fea");
  log.clear();
  prompt.fileNames = {fea};
  prompt.filterChoices = {kFea};
  prompt.dialogResult = QDialog::Accepted;
  prompt.onDialog = nullptr;
  app->exportFile(file, QVYRffSelection("/TTC/OTF1"));
  const QString m = log.toPlainText();
  if (m.contains("[ERROR]")) std::printf("omissions: %s\n", m.section("[ERROR]", 1).trimmed().toUtf8().constData());
  ASSERT_TRUE(QFile::exists(fea)) << m.toStdString();
  std::printf("CJK feature file: %lld bytes\n", static_cast<long long>(QFileInfo(fea).size()));
  const std::string n2g = dir.file("cjk.n2g");
  ASSERT_TRUE(writeFeatureNames(otfMainNode(file->findNode("/TTC/OTF1", 3), 0), QString::fromStdString(n2g)));
  const char* sample =
      "--direction=ttb|\u30C6\u30B9\u30C8\u3001\u3002\uFF08\u3042\uFF09\u30FC\u301C\n"
      "--features=palt|\u304B\u306A\u30AB\u30CA\u3063\u3066\u30FC\u3001\u300C\u6F22\u5B57\u300D\n";
  const std::string textFile = dir.file("cjk.txt");
  quilltest::writeFile(textFile, std::vector<uint8_t>(sample, sample + strlen(sample)));
  EXPECT_EQ(quilltest::runPythonFile({quilltest::dataPath("fea_roundtrip.py"), "shape", cjk + "#0", fea.toStdString(),
                                      "-", textFile, n2g}),
            "equal\n");
}

}  // namespace
}  // namespace featureexport_test
