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
#include <map>
#include <functional>
#include <memory>

#include <unistd.h>

#include "app/quillapplication.h"
#include "document/mainnode.h"
#include "document/namenode.h"
#include "document/otf.h"
#include "fontlib/basics.h"
#include "fontlib/name.h"
#include "fontlib/sfnt.h"
#include "featurefile/feaoutput.h"
#include "featurefile/feacompiler.h"
#include "nodes/file.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "viewers/features.h"

namespace featureexport_test {
namespace {

// Set before the first test and deleted after the last. The import tests further down use the same
// object, so settings made on it carry over from test to test.
QuillApplication* app = nullptr;

class Env : public ::testing::Environment {
 public:
  void SetUp() override { app = quilltest::newApplication<QuillApplication>(); }
  void TearDown() override {
    delete app;
    app = nullptr;
  }
};
// Registered while the program's globals are initialised, before the tests run. GoogleTest owns a
// registered environment and deletes it, so nothing here may do so.
auto* const env = ::testing::AddGlobalTestEnvironment(new Env);

const QString kFea = "Adobe FDK feature file (*.fea)";

}  // namespace

// Hands the filter text to the import fixture, so that both commands are answered with the same
// choice.
QString kFeaFilter() { return kFea; }

namespace {

// Runs the program's export command without a user: the scripted prompt supplies file name, filter
// and dialog result, while a text widget collects the messages. Each test gets its own folder,
// prompt and documents. The import fixture derives from this one and uses the same members.
class FeatureExport : public ::testing::Test {
 protected:
  void SetUp() override {
    app->setMessageTextEdit(&log);
    // The script writes the small fonts the tests open, such as gsubonly.ttf and basegdef.ttf,
    // into the test's folder. It runs again for each test, so a test may change them freely.
    quilltest::runPythonFile({quilltest::dataPath("fea_roundtrip.py"), "fixtures",
                              quilltest::requireFont("DejaVuSans.ttf"), dir.path()});
  }
  void TearDown() override { app->removeMessageTextEdit(&log); }
  QString path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }
  // The fixture keeps the document; callers get a borrowed pointer that is good until the test
  // ends. The result is null when the opened node is not a file.
  QVYRffFile* open(const QString& p) {
    docs.emplace_back(app->openFile(p));
    return qobject_cast<QVYRffFile*>(docs.back().get());
  }
  // Runs the export command on the font with the dialog answered by
  // `answer`; the boxes are recorded as "name:checked/enabled".
  QString exportWith(QVYRffFile* file, const QString& out, int answer,
                     const std::function<void(OTFFeatureExportDialog*)>& touch = nullptr) {
    // Log and boxes are emptied first, so the returned text and the recorded boxes belong to this
    // run alone.
    log.clear();
    boxes.clear();
    prompt.fileNames = {out};
    prompt.filterChoices = {kFea};
    prompt.dialogResult = answer;
    // The hook stays in the prompt after this function returns, yet it refers to the function's
    // arguments. Tests that call the export command directly therefore set onDialog anew before
    // they do so.
    prompt.onDialog = [&](QDialog* d) {
      auto* dialog = qobject_cast<OTFFeatureExportDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      // Two digits follow the name, checked and then enabled: "m_checkbox_GSUB:11" is ticked and
      // can be changed, "m_checkbox_BASE:00" is neither. The order is that in which findChildren
      // returns the boxes, and the tests compare it too.
      for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        boxes << box->objectName() + ":" + (box->isChecked() ? "1" : "0") + (box->isEnabled() ? "1" : "0");
      // Read before touch runs, so okEnabled tells how the dialog opened and not what the test did
      // to it.
      okEnabled = dialog->m_button_box->button(QDialogButtonBox::Ok)->isEnabled();
      if (touch) touch(dialog);
    };
    app->exportFile(file, QVYRffSelection("/OTF"));
    return log.toPlainText();
  }
  // An unreadable file gives the same empty text as an empty one. Tests that care about the
  // difference ask QFile::exists.
  static QString fileText(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  quilltest::TempDir dir;
  quilltest::ScriptedPrompt prompt;
  QTextEdit log;
  // Declared after the folder, the prompt and the log, hence destroyed before them: documents
  // close while all three still exist.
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
  // The hook also saves a picture of the dialog to the output folder. Nothing compares that
  // picture; the title and label are copied out and checked as text.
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
  // The file is complete; what it leaves out is the export's error ('aalt',
  // whose language systems list different lookups, written first, and the
  // ' RQD' feature).
  EXPECT_TRUE(m.contains("[ERROR] Export Features failure : 2 lookups or subtables could not be written (the first: "
                         "GSUB, feature aalt: its scripts and languages cannot be written); see the comments in the "
                         "file."))
      << m.toStdString();
  const QString gsubText = fileText(out);
  // The language systems are those of 'aalt' (no DFLT in DejaVu Sans), so
  // that it keeps its scripts.
  EXPECT_TRUE(QRegularExpression("^(\n\n)+languagesystem grek dflt;\nlanguagesystem hebr dflt;\n"
                                 "languagesystem latn dflt;\n").match(gsubText).hasMatch())
      << gsubText.left(200).toStdString();
  EXPECT_FALSE(gsubText.contains("languagesystem DFLT"));

  // All boxes off disables OK; cancel writes the note and no file.
  QVYRffFile* full = open(QString::fromStdString(quilltest::requireFont("DejaVuSans.ttf")));
  // Starts as true, so it would also hold if no dialog had appeared. The check of the recorded
  // boxes below proves that the hook ran.
  bool offDisables = true;
  const QString cancelled = exportWith(full, path("none.fea"), QDialog::Rejected, [&](OTFFeatureExportDialog* d) {
    for (QCheckBox* box : d->findChildren<QCheckBox*>()) box->setChecked(false);
    offDisables = !d->m_button_box->button(QDialogButtonBox::Ok)->isEnabled();
    // One ticked box is enough to bring OK back, which shows that the button follows the boxes
    // both ways and is not merely switched off for good.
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
  // Both GPOS and GSUB are exported here, yet the statement may stand only once in the file.
  EXPECT_EQ(bothText.count("languagesystem latn dflt;"), 1);
  const int kern = bothText.indexOf("feature kern {");
  const int liga = bothText.indexOf("feature liga {");
  const int gdef = bothText.indexOf("table GDEF {");
  // The positions must rise from the language system through kern and liga to GDEF. A missing
  // block has position -1 and breaks the chain, so these comparisons also prove that the blocks
  // are there.
  EXPECT_GT(kern, bothText.indexOf("languagesystem latn dflt;"));
  EXPECT_LT(bothText.indexOf("languagesystem "), bothText.indexOf("\nlookup "));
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
  // Needed beside the next check: with no BASE block its position would be -1, and any GDEF block
  // would count as coming after it.
  EXPECT_GE(bgText.indexOf("table BASE {"), 0) << bgText.left(300).toStdString();
  EXPECT_GT(bgText.indexOf("table GDEF {"), bgText.indexOf("table BASE {"));
}

// A name ending in ".fea" is a feature file whatever filter the dialog
// shows (its default is the character layout file); the font's own glyph
// names stand in the file ("nonmarkingreturn", not "uni000D"), ".null" in
// the form makeotfexe reads.
TEST_F(FeatureExport, NameDecidesTheFileTypeAndTheFontsNamesStay) {
  QVYRffFile* file = open(QString::fromStdString(quilltest::requireFont("DejaVuSans.ttf")));
  ASSERT_NE(file, nullptr);
  log.clear();
  prompt.fileNames = {path("named.fea")};
  // The filter contradicts the file name on purpose, which is why exportWith, with its fixed
  // filter, is not used here.
  prompt.filterChoices = {"VYR++ character layout file (*.cha)"};
  prompt.dialogResult = QDialog::Accepted;
  prompt.onDialog = nullptr;
  app->exportFile(file, QVYRffSelection("/OTF"));
  const QString m = log.toPlainText();
  EXPECT_TRUE(m.contains("[NOTE] Export Adobe FDK feature file \"" + path("named.fea") + "\".")) << m.toStdString();
  EXPECT_TRUE(fileText(path("named.fea")).contains("lookup GSUB_LOOKUP_00000"));
  const FeaGlyphNames names = featureNamesOfFont(otfMainNode(file, 0));
  // Stops the test before names 1 and 2 are read from a list that might be too short.
  ASSERT_GT(names.count(), 3);
  EXPECT_EQ(names.name(1), "_.null");
  EXPECT_EQ(names.name(2), "nonmarkingreturn");
}

// Whole fonts exported, compiled by the feature compiler and by feaLib, and
// shaped in copies that carry the compiled tables.
TEST_F(FeatureExport, RoundTripShapesAsTheOriginal) {
  // The compiler is a separately installed program; without an executable at this place the test
  // is skipped rather than failed.
  if (access("/usr/libexec/afdko/makeotfexe", X_OK) != 0) GTEST_SKIP() << "afdko-bin is not installed";
  // The lines bring kerning pairs and ligatures, letters followed by combining marks, Greek and
  // Cyrillic, so substitution, kerning and mark placement all have something to act on.
  const char* sample =
      "AVATAR Wolf To Ty fi ffl office\nTe\u0301le\u0301phone a\u0300 q\u0323 n\u0303 A\u030A\n"
      "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03AC\u03B3\u03B9\u03BF\u03C2\n"
      "\u041F\u0440\u0438\u0432\u0435\u0442 \u0439\u0451\n";
  const std::string textFile = dir.file("sample.txt");
  // The length comes from strlen, so the terminating zero does not get into the sample file.
  quilltest::writeFile(textFile, std::vector<uint8_t>(sample, sample + strlen(sample)));
  const std::vector<std::string> fonts = {"DejaVuSans.ttf",          "DejaVuSerif.ttf",
                                          "NotoSans-Regular.ttf",    "LiberationSans-Regular.ttf",
                                          "FreeSerif.otf",           "GentiumPlus-Regular.ttf",
                                          "lmroman10-regular.otf"};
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
    // The feature file refers to glyphs by name. Both compilers get their names from this list,
    // which is made from the same font node, so that each name leads back to the right glyph.
    ASSERT_TRUE(writeFeatureNames(otfMainNode(file, 0), QString::fromStdString(n2g)));
    QDir().mkpath(QString::fromStdString(out));
    // Static because the message callback below captures nothing and can therefore reach no
    // ordinary local variable. For the same reason it has to be cleared by hand for each font.
    static std::string compilerLog;
    compilerLog.clear();
    const int result = runFeatureCompiler(nullptr, out.c_str(), fea.toStdString().c_str(), nullptr, n2g.c_str(),
                                          [](int, const char* text) { compilerLog += std::string(text) + "\n"; });
    std::string firstError;
    // Cuts out the first error from its mark to the end of its line. The callback ends each
    // message with a line feed, so there is one to find.
    const size_t error = compilerLog.find("[ERROR]");
    if (error != std::string::npos) firstError = compilerLog.substr(error, compilerLog.find('\n', error) - error);
    std::printf("%s: makeotfexe %s %s\n", name.c_str(), result == 0 ? "compiled" : "refused", firstError.c_str());
    outcomes += name + (result == 0 ? " compiled\n" : " refused\n");
    const bool shapeStub = result == 0;
    // When the compiler refuses the file, "-" takes the place of the compiled tables. The script
    // still runs and must still answer "equal", so a refusal does not hide a shaping difference.
    EXPECT_EQ(quilltest::runPythonFile({quilltest::dataPath("fea_roundtrip.py"), "shape", font, fea.toStdString(),
                                        shapeStub ? out + "features.otf" : std::string("-"), textFile, n2g}),
              "equal\n");
  }
  // makeotfexe takes them all (FreeSerif's lookups without rules stand as
  // comments: a block without rules made it end by a segmentation fault).
  EXPECT_EQ(outcomes,
            "DejaVuSans.ttf compiled\nDejaVuSerif.ttf compiled\nNotoSans-Regular.ttf compiled\n"
            "LiberationSans-Regular.ttf compiled\nFreeSerif.otf compiled\nGentiumPlus-Regular.ttf compiled\n"
            "lmroman10-regular.otf compiled\n");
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
  // Omissions are printed and tolerated, but the file itself must exist, as everything after this
  // line reads it.
  ASSERT_TRUE(QFile::exists(fea)) << m.toStdString();
  std::printf("CJK feature file: %lld bytes\n", static_cast<long long>(QFileInfo(fea).size()));
  const std::string n2g = dir.file("cjk.n2g");
  ASSERT_TRUE(writeFeatureNames(otfMainNode(file->findNode("/TTC/OTF1", 3), 0), QString::fromStdString(n2g)));
  // What stands before the bar is an option for the shaper: the first line is set from top to
  // bottom, the second with proportional kana turned on.
  const char* sample =
      "--direction=ttb|\u30C6\u30B9\u30C8\u3001\u3002\uFF08\u3042\uFF09\u30FC\u301C\n"
      "--features=palt|\u304B\u306A\u30AB\u30CA\u3063\u3066\u30FC\u3001\u300C\u6F22\u5B57\u300D\n";
  const std::string textFile = dir.file("cjk.txt");
  quilltest::writeFile(textFile, std::vector<uint8_t>(sample, sample + strlen(sample)));
  // The node path counts faces from one and the script from zero, so "OTF1" and "#0" are the same
  // face. The "-" says that there are no tables from the feature compiler.
  EXPECT_EQ(quilltest::runPythonFile({quilltest::dataPath("fea_roundtrip.py"), "shape", cjk + "#0", fea.toStdString(),
                                      "-", textFile, n2g}),
            "equal\n");
}

}  // namespace
}  // namespace featureexport_test

namespace featureimport_test {
namespace {

using featureexport_test::FeatureExport;
using featureexport_test::app;

// The import command with the dialog answered by `answer`.
class FeatureImport : public FeatureExport {
 protected:
  // Works like exportWith, but the dialog comes after the compiler: a file that does not compile
  // leaves dialogs at 0 and boxes empty.
  QString importWith(QVYRffFile* file, const QString& fea, int answer, const char* selection = "/OTF",
                     const std::function<void(OTFFeatureImportDialog*)>& touch = nullptr) {
    log.clear();
    boxes.clear();
    prompt.fileNames = {fea};
    prompt.filterChoices = {featureexport_test::kFeaFilter()};
    prompt.dialogResult = answer;
    dialogs = 0;
    // Unlike the export hook, this one holds its own copy of touch. It counts first, before any
    // check can leave the hook early.
    prompt.onDialog = [&, touch](QDialog* d) {
      ++dialogs;
      auto* dialog = qobject_cast<OTFFeatureImportDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      // The box's text is recorded as well, because it tells whether a table would be added,
      // replaced or merged.
      for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        boxes << box->objectName() + ":" + (box->isChecked() ? "1" : "0") + (box->isEnabled() ? "1" : "0") + ":" +
                     box->text();
      okEnabled = dialog->m_button_box->button(QDialogButtonBox::Ok)->isEnabled();
      if (touch) touch(dialog);
    };
    app->importFile(file, QVYRffSelection(selection));
    return log.toPlainText();
  }
  QString writeFea(const char* name, const std::string& text) {
    quilltest::writeFile(dir.file(name), std::vector<uint8_t>(text.begin(), text.end()));
    return path(name);
  }
  // Returns a copy of the table's bytes, which stays as it was when an import changes the font. An
  // empty result means that the font or the table was not found. The tag must have four
  // characters.
  static std::vector<uint8_t> table(QVYRffFile* file, const char* tag, const char* font = "/OTF") {
    auto* main = qobject_cast<QVYRffOTFMainNode*>(file->findNode(font, 3));
    TDEntry* entry = nullptr;
    if (!main || main->findTable(SFNT_TAG(tag[0], tag[1], tag[2], tag[3]), &entry) != SFNT_OK) return {};
    return std::vector<uint8_t>(entry->data, entry->data + entry->length);
  }
  int dialogs = 0;
};

const char* kLiga = "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nfeature liga { sub f i by fi; } liga;\n";

TEST_F(FeatureImport, AddReplaceCancelAndRejected) {
  // No GSUB yet: added.
  QVYRffFile* bare = open(path("basegdef.ttf"));
  const QString fea = writeFea("liga.fea", kLiga);
  QString m = importWith(bare, fea, QDialog::Accepted, "/OTF", [&](OTFFeatureImportDialog* d) {
    d->adjustSize();
    d->grab().save(QString::fromStdString(quilltest::outputDir()) + "/feature_import_dialog.png");
  });
  // The wording follows the font and the state follows the feature file. The font has BASE and
  // GDEF, so these say "Replace", but the file defines just a ligature, so GSUB alone is ticked
  // and enabled.
  EXPECT_EQ(boxes, QStringList({"m_checkbox_BASE:00:Replace 'BASE' table with imported version.",
                                "m_checkbox_GDEF:00:Replace 'GDEF' table with imported version.",
                                "m_checkbox_GPOS:00:Add imported version of 'GPOS' table.",
                                "m_checkbox_GSUB:11:Add imported version of 'GSUB' table.",
                                "m_checkbox_name:00:Merge imported 'name' table into existing one."}));
  EXPECT_TRUE(m.contains("[NOTE] Adding imported version of 'GSUB' table.\n")) << m.toStdString();
  EXPECT_FALSE(m.contains("[ERROR]")) << m.toStdString();
  EXPECT_FALSE(table(bare, "GSUB").empty());

  // A font with GSUB: the file holds far less than DejaVu's GSUB, which
  // the import says before it replaces it; cancelled, the font keeps it.
  QVYRffFile* sans = open(path("gsubonly.ttf"));
  const std::vector<uint8_t> before = table(sans, "GSUB");
  // Earlier questions are dropped, so the text examined below can only come from this import.
  prompt.asked.clear();
  prompt.answer = QMessageBox::Cancel;
  m = importWith(sans, fea, QDialog::Accepted);
  // Set back to Yes at once, since the imports after this one meet the same question and are meant
  // to go through.
  prompt.answer = QMessageBox::Yes;
  // Picks the one question about lost data. If it was not asked the text is empty and the checks
  // below fail.
  const QString question = prompt.asked.filter("hold less").join("");
  EXPECT_TRUE(question.startsWith("The imported tables hold less than the font's:\n\nGSUB: lookups ")) << question.toStdString();
  EXPECT_TRUE(question.contains("\nGSUB: ligature substitutions ")) << question.toStdString();
  // The class [^\n] keeps the match within one line, so ccmp has to be listed among the missing
  // features and not somewhere later in the question.
  EXPECT_TRUE(question.contains(QRegularExpression("\nGSUB: features missing: [^\n]*ccmp"))) << question.toStdString();
  EXPECT_TRUE(question.endsWith("\n\nReplace the font's tables all the same?")) << question.toStdString();
  EXPECT_TRUE(m.contains("[NOTE] Import feature file canceled by user.\n")) << m.toStdString();
  EXPECT_FALSE(m.contains("Replacing")) << m.toStdString();
  EXPECT_EQ(table(sans, "GSUB"), before);
  // Answered yes: replaced.
  m = importWith(sans, fea, QDialog::Accepted);
  EXPECT_TRUE(boxes.contains("m_checkbox_GSUB:11:Replace 'GSUB' table with imported version.")) << boxes.join("\n").toStdString();
  EXPECT_TRUE(m.contains("[NOTE] Replacing 'GSUB' table with imported version.\n")) << m.toStdString();
  const std::vector<uint8_t> replaced = table(sans, "GSUB");
  EXPECT_NE(replaced, before);

  // Cancel: the note, nothing changed.
  m = importWith(sans, fea, QDialog::Rejected);
  EXPECT_TRUE(m.contains("[NOTE] Import feature file canceled by user.\n")) << m.toStdString();
  EXPECT_FALSE(m.contains("[ERROR]"));
  EXPECT_EQ(table(sans, "GSUB"), replaced);

  // A file the compiler rejects: its lines in the log, the error, no change.
  const QString bad = writeFea("bad.fea", "feature liga { sub f i by nosuchglyph; } liga;\n");
  m = importWith(sans, bad, QDialog::Accepted);
  // The compiler ran before any dialog could open, so a rejected file never gets as far as
  // offering tables.
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(m.contains("HOT [ERROR] Glyph \"nosuchglyph\" not in font.")) << m.toStdString();
  EXPECT_TRUE(m.contains(QString("[ERROR] Hatch Features, feature file \"%1\", line 1: Glyph \"nosuchglyph\" not in "
                                 "font.\n")
                             .arg(bad)))
      << m.toStdString();
  EXPECT_EQ(table(sans, "GSUB"), replaced);
  EXPECT_EQ(table(sans, "GPOS"), std::vector<uint8_t>());
}

// A failed import's message names the file, the line and the compiler's
// reason; a syntax error deep in a file names its line too.
TEST_F(FeatureImport, AFailedImportNamesTheFileTheLineAndTheReason) {
  QVYRffFile* sans = open(path("gsubonly.ttf"));
  const std::vector<uint8_t> before = table(sans, "GSUB");
  const QString syntax = writeFea("syntax.fea", std::string(kLiga) + "\n\nfeature kern { pos a b 10 } kern;\n");
  QString m = importWith(sans, syntax, QDialog::Accepted);
  EXPECT_EQ(dialogs, 0);
  const QString prefix = QString("[ERROR] Hatch Features, feature file \"%1\", line 6: syntax error").arg(syntax);
  EXPECT_TRUE(m.contains(prefix)) << m.toStdString();
  EXPECT_FALSE(m.contains("failed with error code")) << m.toStdString();
  EXPECT_EQ(table(sans, "GSUB"), before);
  // Two errors: the first is named, the other counted.
  const QString two =
      writeFea("two.fea", std::string(kLiga) + "feature ss01 { sub a by nosuch1; } ss01;\n"
                                               "feature ss02 { sub b by nosuch2; } ss02;\n");
  m = importWith(sans, two, QDialog::Accepted);
  EXPECT_TRUE(m.contains(QString("[ERROR] Hatch Features, feature file \"%1\", line 4: Glyph \"nosuch1\" not in font "
                                 "(1 more error in the Messages window).\n")
                             .arg(two)))
      << m.toStdString();
}

// Needs no font and no compiler: the messages are given as text, and only their reading is tested.
TEST(FeatureCompilerFailure, FirstErrorWithFileAndLineFromTheMessages) {
  struct Case {
    QStringList messages;
    QString file, reason;
    int line, more;
  };
  const std::vector<Case> cases = {
      {{"HOT [NOTE] x\n", "HOT [ERROR] Glyph \"c_t\" not in font. [/f/a.fea 3579]\n", "HOT [FATAL] aborting because of errors\n"},
       "/f/a.fea", "Glyph \"c_t\" not in font", 3579, 0},
      {{"HOT [ERROR] syntax error at \"}\" missing \";\" [b c.fea 12]\n"}, "b c.fea",
       "syntax error at \"}\" missing \";\"", 12, 0},
      {{"HOT [FATAL] could not read name to gid info from file \"/t/n.txt\"\n"}, "",
       "could not read name to gid info from file \"/t/n.txt\"", 0, 0},
      {{"HOT [ERROR] one [a.fea 1]\nHOT [ERROR] two [a.fea 2]\n", "HOT [FATAL] aborting because of errors\n"},
       "a.fea", "one", 1, 1},
      {{"HOT [WARNING] w [a.fea 1]\n", "HOT [FATAL] aborting because of errors\n"}, "", "", 0, 0},
  };
  for (const Case& c : cases) {
    const FeatureCompilerFailure got = featureCompilerFailure(c.messages);
    SCOPED_TRACE(c.messages.join("|").toStdString());
    EXPECT_EQ(got.file, c.file);
    EXPECT_EQ(got.reason, c.reason);
    EXPECT_EQ(got.line, c.line);
    EXPECT_EQ(got.moreErrors, c.more);
  }
  // Without a reason the run's code is all there is to say.
  EXPECT_EQ(featureCompilerFailureText("x.fea", {"HOT [FATAL] aborting because of errors\n"}, 1),
            "feature file \"x.fea\" failed with error code 1");
  EXPECT_EQ(featureCompilerFailureText("x.fea", {"HOT [FATAL] out of memory\n"}, 1),
            "feature file \"x.fea\": out of memory");
}

// A variable font's layout through export and import: the export lists
// its FeatureVariations and variation device tables, and the import says
// what of them the font would lose before it replaces anything (the
// compiled tables hold no GDEF, so the font's variation store stays).
TEST_F(FeatureImport, VariationDataAreNamedBeforeTheyAreReplaced) {
  const std::string font = dir.file("featvar.ttf");
  // Taken from the script's exit code, so a fixture that could not be made stops the test here and
  // not in a later, less clear check.
  int code = 0;
  quilltest::runPythonFile({quilltest::dataPath("fea_import.py"), "fixture", "featvar", font}, &code);
  ASSERT_EQ(code, 0);
  QVYRffFile* file = open(QString::fromStdString(font));
  const QString fea = path("featvar.fea");
  QString m = exportWith(file, fea, QDialog::Accepted);
  EXPECT_TRUE(m.contains("3 lookups or subtables could not be written (the first: GPOS lookup 0 subtable 0, the "
                         "variation data (XAdvDevice) of \\b \\d (first) are not written)"))
      << m.toStdString();
  // All three tables are copied before the import, GDEF included, so that the cancelled import can
  // be shown to have changed none of them.
  const std::vector<uint8_t> gsub = table(file, "GSUB"), gpos = table(file, "GPOS"), gdef = table(file, "GDEF");
  prompt.asked.clear();
  // The import dialog is accepted and the question about lost data is declined, so the test
  // reaches the question without replacing anything.
  prompt.answer = QMessageBox::Cancel;
  m = importWith(file, fea, QDialog::Accepted);
  prompt.answer = QMessageBox::Yes;
  const QString question = prompt.asked.filter("hold less").join("");
  for (const char* line : {"GPOS: variation device tables 1, imported 0", "GSUB: features missing: rvrn",
                           "GSUB: feature variations (FeatureVariations records) 1, imported 0"})
    EXPECT_TRUE(question.contains(line)) << line << "\n" << question.toStdString();
  EXPECT_TRUE(m.contains("[NOTE] Import feature file canceled by user.\n")) << m.toStdString();
  EXPECT_EQ(table(file, "GSUB"), gsub);
  EXPECT_EQ(table(file, "GPOS"), gpos);
  EXPECT_EQ(table(file, "GDEF"), gdef);
}

// A font opened read-only is refused before the compiler runs.
TEST_F(FeatureImport, ReadOnlyFontIsRefused) {
  // Opened directly and not through the application, so that the access can be given as readable
  // alone.
  QVYRffOTF readOnly(path("gsubonly.ttf"), QVYRffNode::Readable);
  auto* font = qobject_cast<QVYRffOTFMainNode*>(readOnly.findNode("/OTF", 3));
  ASSERT_NE(font, nullptr);
  const std::vector<uint8_t> before = table(qobject_cast<QVYRffFile*>(&readOnly), "GSUB");
  log.clear();
  dialogs = 0;
  prompt.onDialog = [&](QDialog*) { ++dialogs; };
  // The reason comes back as the return value. The log is then searched for "HOT", the mark on the
  // compiler's lines, and its absence shows that the compiler was not started.
  EXPECT_EQ(hatchFeatures(QVYRffXNode(font), 0, writeFea("liga.fea", kLiga)), "the font is read-only");
  EXPECT_EQ(dialogs, 0);
  EXPECT_FALSE(log.toPlainText().contains("HOT")) << log.toPlainText().toStdString();
  EXPECT_EQ(table(qobject_cast<QVYRffFile*>(&readOnly), "GSUB"), before);
}

TEST_F(FeatureImport, StubBoxesAndNameMerge) {
  QVYRffFile* sans = open(path("gsubonly.ttf"));
  auto* font = qobject_cast<QVYRffOTFMainNode*>(sans->findNode("/OTF", 3));
  ASSERT_NE(font, nullptr);
  // Stubs made by the stub writer: a 'name' of no records beside GSUB, and
  // a 'name' alone.
  struct Case {
    std::map<uint32_t, std::vector<uint8_t>> tables;
    QString nameBox;
    bool ok;
  };
  const std::vector<uint8_t> gsub = table(sans, "GSUB");
  const std::vector<uint8_t> emptyName = {0, 0, 0, 0, 0, 6};
  const std::vector<uint8_t> oneName = {0, 0, 0, 1, 0, 18, 0, 3, 0, 1, 4, 9, 1, 0, 0, 2, 0, 0, 0, 'A'};
  // Whether OK is enabled depends on the layout tables and not on 'name'. The first stub has an
  // empty 'name', so that box is off while GSUB enables OK; the second ticks the 'name' box and
  // still leaves OK disabled.
  const std::vector<Case> cases = {
      {{{SFNT_TAG('G', 'S', 'U', 'B'), gsub}, {SFNT_TAG('n', 'a', 'm', 'e'), emptyName}}, "m_checkbox_name:00", true},
      {{{SFNT_TAG('n', 'a', 'm', 'e'), oneName}}, "m_checkbox_name:11", false},
  };
  for (const Case& c : cases) {
    const std::string stubPath = dir.file("stub.otf");
    quilltest::writeFile(stubPath, buildFeatureStub(c.tables));
    // The test owns the stub: chooseImportTables only reads it, and it is freed at the end of each
    // round.
    SfntFont* stub = nullptr;
    SfntRead(&stub, stubPath.c_str());
    ASSERT_NE(stub, nullptr);
    boxes.clear();
    prompt.dialogResult = QDialog::Rejected;
    prompt.onDialog = [&](QDialog* d) {
      auto* dialog = qobject_cast<OTFFeatureImportDialog*>(d);
      for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        boxes << box->objectName() + ":" + (box->isChecked() ? "1" : "0") + (box->isEnabled() ? "1" : "0");
      // Recorded before the boxes are unticked below, since it is compared with the state in which
      // the dialog opened.
      okEnabled = dialog->m_button_box->button(QDialogButtonBox::Ok)->isEnabled();
      // Unchecking the layout boxes disables OK whatever the 'name' box says.
      for (QCheckBox* box : {dialog->m_checkbox_BASE, dialog->m_checkbox_GDEF, dialog->m_checkbox_GPOS,
                             dialog->m_checkbox_GSUB})
        box->setChecked(false);
      EXPECT_FALSE(dialog->m_button_box->button(QDialogButtonBox::Ok)->isEnabled());
    };
    // A rejected dialog yields an empty choice, whatever was ticked when it closed.
    EXPECT_TRUE(chooseImportTables(font, stub).empty());
    EXPECT_TRUE(boxes.contains(c.nameBox)) << boxes.join(" ").toStdString();
    EXPECT_EQ(okEnabled, c.ok);
    SfntFree(&stub);
  }

  // The merge: the font's (3;1;1033;1) stays, its (3;1;1033;256) gives way
  // to the imported one.
  quilltest::runPythonFile({quilltest::dataPath("fea_roundtrip.py"), "names256", dir.file("gsubonly.ttf"),
                            dir.file("names256.ttf")});
  QVYRffFile* named = open(path("names256.ttf"));
  const QString fea = writeFea("ss01.fea",
                               "languagesystem DFLT dflt;\nfeature ss01 { featureNames { name \"Imported 256\"; }; "
                               "sub a by ordfeminine; } ss01;\n");
  const QString m = importWith(named, fea, QDialog::Accepted);
  EXPECT_TRUE(m.contains("[NOTE] Merging imported and original versions of 'name' table.\n")) << m.toStdString();
  EXPECT_FALSE(m.contains("[ERROR]")) << m.toStdString();
  auto* naming = qobject_cast<QVYRffNamingNode*>(named->findNode("/OTF/name", 3));
  ASSERT_NE(naming, nullptr);
  NameTable* names = naming->nameTable();
  ASSERT_NE(names, nullptr);
  // The four numbers are platform, encoding, language and name ID. The result is the record's
  // index, negative when there is none.
  const int id1 = NameTableFindRecord(names, 0, 3, 1, 1033, 1);
  const int id256 = NameTableFindRecord(names, 0, 3, 1, 1033, 256);
  EXPECT_GE(id1, 0);
  ASSERT_GE(id256, 0);
  auto* list = qobject_cast<QVYRffNameRecordList*>(named->findNode("/OTF/name/List", 3));
  ASSERT_NE(list, nullptr);
  // The record's index also serves as the row of the list node, which is why a negative one has to
  // stop the test earlier.
  EXPECT_EQ(list->rowText(id256, "nameString"), "Imported 256");
}

TEST_F(FeatureImport, LoopThroughTheProgramAndTemporaryFolders) {
  if (access("/usr/libexec/afdko/makeotfexe", X_OK) != 0) GTEST_SKIP() << "afdko-bin is not installed";
  // Every run's working files in a folder of this test.
  const std::string temp = dir.file("tmp");
  // The folder has to exist before TMPDIR points to it. The variable is set for the whole process
  // and is put back at the end of the test.
  QDir().mkpath(QString::fromStdString(temp));
  const QByteArray savedTemp = qgetenv("TMPDIR");
  qputenv("TMPDIR", QByteArray::fromStdString(temp));
  const char* sample = "AVATAR Wolf To Ty fi ffl office\nTe\u0301le\u0301phone a\u0300 q\u0323 n\u0303\n"
                       "\u041F\u0440\u0438\u0432\u0435\u0442 \u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1\n";
  const std::string textFile = dir.file("sample.txt");
  quilltest::writeFile(textFile, std::vector<uint8_t>(sample, sample + strlen(sample)));
  // Exported, imported into a copy, saved: shapes as the original.
  const std::string liberation = quilltest::requireFont("LiberationSans-Regular.ttf");
  QString m;
  for (const std::string& name : {"LiberationSans-Regular.ttf", "DejaVuSans.ttf", "NotoSans-Regular.ttf"}) {
    SCOPED_TRACE(name);
    const std::string font = quilltest::findFont(name);
    if (font.empty()) continue;
    const QString copyPath = path(name + ".copy.ttf"), fea = path(name + ".fea");
    QFile::copy(QString::fromStdString(font), copyPath);
    // QFile::copy takes over the permissions of the source, and an installed font is often not
    // writable. Owner write access is set before the copy is opened for the import.
    QFile(copyPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QVYRffFile* original = open(QString::fromStdString(font));
    exportWith(original, fea, QDialog::Accepted);
    QVYRffFile* copy = open(copyPath);
    m = importWith(copy, fea, QDialog::Accepted);
    EXPECT_FALSE(m.contains("[ERROR]")) << m.toStdString();
    EXPECT_TRUE(m.contains("[NOTE] Replacing 'GPOS' table with imported version.")) << m.toStdString();
    EXPECT_TRUE(m.contains("[NOTE] Replacing 'GSUB' table with imported version.")) << m.toStdString();
    // Giving the file a new path saves it there, and the saved file is what the script compares
    // with the original font.
    EXPECT_EQ(copy->setFilePath(path(name + ".saved.ttf")), QVYRffNode::Status::Ok);
    EXPECT_EQ(quilltest::runPythonFile({quilltest::dataPath("fea_roundtrip.py"), "compare", font,
                                        dir.file(name + ".saved.ttf"), textFile}),
              "equal\n");
  }

  // One feature with its name replaces GSUB; ss01 then substitutes.
  QFile::copy(QString::fromStdString(liberation), path("ss01.ttf"));
  QFile(path("ss01.ttf")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  QVYRffFile* ss01 = open(path("ss01.ttf"));
  const QString fea = writeFea("one.fea",
                               "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
                               "feature ss01 { featureNames { name \"Round a\"; }; sub a by ordfeminine; } ss01;\n");
  m = importWith(ss01, fea, QDialog::Accepted);
  EXPECT_TRUE(m.contains("[NOTE] Replacing 'GSUB' table with imported version.")) << m.toStdString();
  EXPECT_EQ(ss01->setFilePath(path("ss01saved.ttf")), QVYRffNode::Status::Ok);
  // Shapes "a" with ss01 on, then off, then the ordinal sign itself. The first two must differ and
  // the first must equal the third, which shows that the right glyph was substituted and not just
  // some other one.
  const std::string on = quilltest::runPythonFile(
      {quilltest::dataPath("fea_roundtrip.py"), "hb", dir.file("ss01saved.ttf"), "--features=ss01|a"});
  const std::string off =
      quilltest::runPythonFile({quilltest::dataPath("fea_roundtrip.py"), "hb", dir.file("ss01saved.ttf"), "a"});
  EXPECT_NE(on, off);
  const std::string ordfeminine = quilltest::runPythonFile(
      {quilltest::dataPath("fea_roundtrip.py"), "hb", dir.file("ss01saved.ttf"), "\u00AA"});
  EXPECT_EQ(on, ordfeminine);
  // Name IDs below 256 are reserved for standard names, so the feature's own name must be found
  // from 256 upwards.
  const std::string featureName = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf=TTFont(sys.argv[1])\n"
      "print([n.toUnicode() for n in f['name'].names if n.nameID >= 256])\n",
      {dir.file("ss01saved.ttf")});
  EXPECT_NE(featureName.find("Round a"), std::string::npos) << featureName;

  // The CJK face is refused before the compiler runs, unchanged.
  const std::string cjk = quilltest::findFont("NotoSansCJK-Regular.ttc");
  if (!cjk.empty()) {
    QVYRffFile* big = open(QString::fromStdString(cjk));
    const std::vector<uint8_t> gsub = table(big, "GSUB", "/TTC/OTF1");
    // The feature file is the one exported for Liberation Sans in the loop above. Its content does
    // not matter, as 65,535 glyphs exceed the limit of 65,145 and the refusal comes first.
    m = importWith(big, path("LiberationSans-Regular.ttf.fea"), QDialog::Accepted, "/TTC/OTF1");
    EXPECT_TRUE(m.contains("HOT [ERROR] Font has 65535 glyphs; the feature compiler takes at most 65,145."))
        << m.toStdString();
    EXPECT_EQ(table(big, "GSUB", "/TTC/OTF1"), gsub);
  }

  // Ten imports, failed ones among them: no folder is left, and a failed
  // import never merges a stub of an earlier one.
  const QString bad = writeFea("bad.fea", "feature liga { sub f i by nosuchglyph; } liga;\n");
  for (int i = 0; i < 10; ++i) {
    // Taken anew in each round, because the even rounds import a valid file and may change GSUB.
    // The odd rounds must leave exactly these bytes.
    const std::vector<uint8_t> before = table(ss01, "GSUB");
    m = importWith(ss01, i % 2 ? bad : fea, QDialog::Accepted);
    if (i % 2) {
      EXPECT_TRUE(m.contains("[ERROR] Hatch Features, feature file \"" + bad + "\", line 1: Glyph \"nosuchglyph\" not in font."))
          << m.toStdString();
      EXPECT_EQ(dialogs, 0);
      EXPECT_EQ(table(ss01, "GSUB"), before);
    }
  }
  // Successful and failed imports alike have to clear their working files, including those of the
  // three fonts above, which ran with the same folder.
  EXPECT_TRUE(QDir(QString::fromStdString(temp)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
      << QDir(QString::fromStdString(temp)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(" ").toStdString();
  // qgetenv gives an empty value for a variable that was not set, so in that case it is removed
  // again rather than left defined as empty.
  if (savedTemp.isEmpty())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", savedTemp);
}

}  // namespace
}  // namespace featureimport_test
