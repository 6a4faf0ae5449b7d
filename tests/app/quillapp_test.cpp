// The application object's answers to the browser: which paths open, the
// font file dialogs, the documents of opened fonts, .cha and .fea import and
// export with their settings and messages, the preferences dialog and the
// font viewer as the editors' tool display.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QFileDialog>
#include <QFileOpenEvent>
#include <QLineEdit>
#include <QTimer>
#include <QSettings>
#include <QTextEdit>
#include <QWidget>

#include <unistd.h>

#include <memory>

#include "app/browsermain.h"
#include "app/dumper.h"
#include "app/editor.h"
#include "app/quillapplication.h"
#include "app/quillprefs.h"
#include "document/otf.h"
#include "nodes/file.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "viewers/fontdisplay.h"

namespace quillapp_test {

namespace {

// One application object serves all tests of this file, so whatever a test leaves in it, such as
// open files, an installed log or stored settings, is still there for the next test. A test that
// changes such state has to undo it, or the fixture has to reset it.
QuillApplication* app = nullptr;

// Qt allows a single application object per process, so it is made here once and not in the
// fixture. SetUp runs after main has started and before the first test, which means that app is
// still null while static objects are being initialised.
class QuillEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    app = quilltest::newApplication<QuillApplication>();
  }
  void TearDown() override {
    // Deleting here ends the application while main is still running, before static objects are
    // destroyed.
    delete app;
    app = nullptr;
  }
};
// The variable exists for its initialiser, which registers the environment before main runs the
// tests. GoogleTest takes ownership of the pointer, so it must not be deleted here.
auto* const env = ::testing::AddGlobalTestEnvironment(new QuillEnv);

// The two filter texts serve both as the entry shown in the dialog and as the value stored under
// /filter/import and /filter/export, so the tests compare them character for character.
const QString kCha = "VYR++ character layout file (*.cha)";
const QString kFea = "Adobe FDK feature file (*.fea)";
const QString kFontFilters =
    "All fonts (*.otf *.ttf *.ttc);;OpenType fonts (*.otf);;TrueType fonts (*.ttf);;"
    "TrueType font collections (*.ttc);;All files (*)";

using Document = std::unique_ptr<QVYRffNode>;

// The fixture's members are destroyed in reverse order of declaration: the opened documents go
// first, while the log, the prompt and the temporary folder still exist. Keep docs below the
// others for that reason.
class Quill : public ::testing::Test {
 protected:
  void SetUp() override {
    // Messages of the application land in this text widget, which is how the tests read them.
    // TearDown must take it out again.
    app->setMessageTextEdit(&log);
    // The settings outlive a single test. Starting without these keys lets a test conclude from
    // contains() that it wrote the key itself.
    forget({"/directory/font", "/filter/import", "/filter/export", "/directory/cha", "/directory/fea"});
    sans = QString::fromStdString(dir.file("DejaVuSans.ttf"));
    QFile::copy(QString::fromStdString(quilltest::requireFont("DejaVuSans.ttf")), sans);
    // The copy takes over the permissions of the source font, which may be read-only. Setting them
    // gives each test a font it can write to.
    QFile(sans).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  }
  // The application outlives the fixture, so the log has to be unregistered before this widget is
  // destroyed.
  void TearDown() override { app->removeMessageTextEdit(&log); }

  // Closes the shared settings object before a second QSettings on the same store removes the
  // keys, so the two are not at work on it together. QSettings::remove also drops keys below the
  // given one, and a key that is not there does no harm.
  static void forget(const QStringList& keys) {
    vyrSettings().close();
    QSettings store;
    for (const QString& key : keys) store.remove(key);
  }
  static QVariant setting(const char* key) { return vyrSettings().value(key); }
  QString messages() const { return log.toPlainText(); }
  QString path(const char* name) const { return QString::fromStdString(dir.file(name)); }
  // The document is kept in docs until the fixture is destroyed, so the returned pointer is
  // borrowed and must not be deleted. It is null when openFile gave nothing; docs then holds a
  // null entry.
  QVYRffFile* open(const QString& p) {
    docs.emplace_back(app->openFile(p));
    return qobject_cast<QVYRffFile*>(docs.back().get());
  }

  quilltest::TempDir dir;
  quilltest::ScriptedPrompt prompt;
  QTextEdit log;
  QString sans;
  std::vector<Document> docs;
};

// Runs openFile and canOpen over the same paths, because they do not agree on everything:
// broken.ttf passes canOpen and still fails to open, as its damage shows up when it is loaded.
TEST_F(Quill, OpensFontsAndCollectionsOnly) {
  const QString cjk = QString::fromStdString(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  quilltest::writeFile(dir.file("notes.txt"), {'x'});
  // The suffix is right but the sixteen equal bytes are no font, so this file gets past a check of
  // the name and fails on its content.
  quilltest::writeFile(dir.file("broken.ttf"), std::vector<uint8_t>(16, 0xAB));
  // A folder with a font's suffix shows that the name alone does not decide.
  QDir().mkdir(path("folder.ttf"));
  struct Case {
    QString file;
    bool opens;
    // Null stands for no particular text. A file that opens then expects the empty string, which
    // any log contains, and a file that fails expects at least "[ERROR]".
    const char* message;  // a message of openFile, %1 the path
    bool canOpen;
  };
  const Case cases[] = {
      {sans, true, nullptr, true},
      {cjk, true, nullptr, true},
      {path("notes.txt"), false, "[ERROR] Format of file \"%1\" not supported.", false},
      {path("missing.otf"), false, "[ERROR] File \"%1\" does not exist.", false},
      {path("folder.ttf"), false, "[ERROR] File \"%1\" is not a regular file.", false},
      {path("broken.ttf"), false, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    log.clear();
    // Document deletes the node at the end of each pass. That is the caller's task, as the null
    // parent checked below shows.
    Document doc(app->openFile(c.file));
    EXPECT_EQ(doc != nullptr, c.opens);
    if (doc) {
      EXPECT_TRUE(qobject_cast<QVYRffOTF*>(doc.get()));
      EXPECT_EQ(doc->parent(), nullptr);
      EXPECT_GT(doc->childCount(), 0);
    }
    // A load failure reports itself.
    const QString expected = c.message ? QString(c.message).arg(c.file) : QString(c.opens ? "" : "[ERROR]");
    EXPECT_TRUE(messages().contains(expected)) << messages().toStdString();
    // Without this, an error reported by openFile would be counted against canOpen, which is
    // expected to refuse the files of this table without an error message.
    log.clear();
    EXPECT_EQ(app->canOpen(c.file), c.canOpen);
    EXPECT_FALSE(messages().contains("[ERROR]")) << messages().toStdString();
  }
  // A font the user may not read is refused with its own message.
  if (geteuid() != 0) {
    // The superuser can read a file whatever its permission bits say, so this case is left out
    // under that account.
    QFile::copy(sans, path("locked.ttf"));
    // An empty permission set takes away all read and write bits, the owner's too.
    QFile(path("locked.ttf")).setPermissions(QFileDevice::Permissions());
    log.clear();
    EXPECT_FALSE(app->canOpen(path("locked.ttf")));
    EXPECT_TRUE(messages().contains(QString("[ERROR] File \"%1\" access denied.").arg(path("locked.ttf"))));
  }
}

// A QFileOpenEvent is how the desktop hands a file to a running application. sendEvent returns
// what the handler returned, so the result tells whether the file was accepted.
TEST_F(Quill, FileOpenRequestsReachTheBrowser) {
  ASSERT_NE(app->mainWindow(), nullptr);
  const QString text = path("notes.txt");
  quilltest::writeFile(text.toStdString(), {'x'});
  QFileOpenEvent refused(text);
  EXPECT_FALSE(QCoreApplication::sendEvent(app, &refused));
  QFileOpenEvent font(sans);
  EXPECT_TRUE(QCoreApplication::sendEvent(app, &font));
  // A size of one proves two things: the refused text file left no node behind, and no earlier
  // test left a file open in the shared application.
  const QList<QVYRffFile*> files = app->fileNodes();
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(files[0]->filePath(), sans);
  // The browser, not docs, holds this file, so it has to be closed here before the next test uses
  // the same application.
  EXPECT_TRUE(qobject_cast<QVYRffBrowserMainWindow*>(app->mainWindow())->browser()->closeAllFiles());
  EXPECT_TRUE(app->fileNodes().isEmpty());
}

// The scripted prompt records each dialog as title, start folder or file, filter list and selected
// filter, joined by "|". The test compares these records whole, so a change in any of the four
// parts is noticed.
TEST_F(Quill, FontDialogsStartWhereTheLastFontCameFrom) {
  // With no stored folder the dialog is expected to start in the current directory.
  const QString cwd = QDir::current().absolutePath();
  const QString shown = "|" + kFontFilters + "|All fonts (*.otf *.ttf *.ttc)";
  // Cancelled: nothing chosen, nothing stored.
  prompt.fileNames = {QString()};
  EXPECT_TRUE(app->chooseOpenFiles().isEmpty());
  EXPECT_FALSE(vyrSettings().contains("/directory/font"));
  ASSERT_EQ(prompt.asked.size(), 1);
  EXPECT_EQ(prompt.asked[0], "Select one or more files to open|" + cwd + shown);

  QDir().mkdir(path("sub"));
  // The file A.ttf is not created, since choosing a name does not open it. Its folder differs from
  // that of the second choice, which shows that the first file decides what is stored.
  const QString first = path("sub") + "/A.ttf";
  // A newline separates several chosen files within one scripted answer; separate list entries
  // answer separate dialogs.
  prompt.fileNames = {first + "\n" + sans};
  EXPECT_EQ(app->chooseOpenFiles(), QStringList({first, sans}));
  EXPECT_EQ(setting("/directory/font").toString(), path("sub"));
  prompt.fileNames = {QString()};
  app->chooseOpenFiles();
  EXPECT_EQ(prompt.asked.last(), "Select one or more files to open|" + path("sub") + shown);

  // Save As starts at the file itself and stores nothing.
  QVYRffFile* file = open(sans);
  ASSERT_NE(file, nullptr);
  prompt.fileNames = {path("Copy.ttf")};
  // The start is the full path of the file, and the selected filter follows its .ttf suffix
  // instead of being the general one.
  EXPECT_EQ(app->chooseSaveFile(file), path("Copy.ttf"));
  EXPECT_EQ(prompt.asked.last(), "Enter file name to save under|" + sans + "|" + kFontFilters + "|TrueType fonts (*.ttf)");
  EXPECT_EQ(app->chooseSaveFile(nullptr), QString());
  // Without a file the start is empty. As shown itself begins with "|", the expected record reads
  // "under||All fonts" and so on.
  EXPECT_EQ(prompt.asked.last(), "Enter file name to save under|" + shown);
  // Copy.ttf lies one folder above sub, so an unchanged value proves that Save As did not store
  // its folder.
  EXPECT_EQ(setting("/directory/font").toString(), path("sub"));
}

// The toolkit's own save dialog (widgets, as offscreen has no native one):
// the name it proposes keeps the file's suffix, a collection's included.
TEST_F(Quill, SaveAsProposesTheFileWithItsOwnSuffix) {
  // Takes the scripted prompt out of the way, so that chooseSaveFile runs the real dialog.
  QVYRPrompt::setInstance(nullptr);
  const QString cjk = QString::fromStdString(quilltest::requireFont("NotoSansCJK-Regular.ttc"));
  for (const char* name : {"Fonts.ttc", "Face.otf", "Face.ttf", "Fonts2.TTC"}) {
    // Links give the real fonts the names under test. Face.otf points to a TrueType font, so the
    // proposed name has to come from the file name and not from the content, and Fonts2.TTC shows
    // that upper case is kept.
    QFile::link(QString::fromLatin1(name).startsWith(QLatin1String("Fonts")) ? cjk : sans, path(name));
    QVYRffFile* file = open(path(name));
    ASSERT_NE(file, nullptr) << name;
    QString proposed;
    // chooseSaveFile blocks until its dialog closes, so the dialog has to be inspected from inside
    // its own event loop. The timer fires there.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      // The dialog may not be up at the first tick; the next one, 20 ms later, tries again.
      if (!dialog) return;
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      // If the name field cannot be found, this text makes the comparison below fail with a
      // readable reason.
      proposed = edit ? edit->text() : QStringLiteral("(no name field)");
      // Rejecting ends the modal loop, so chooseSaveFile returns an empty name and the test goes
      // on.
      dialog->reject();
    });
    poll.start(20);
    EXPECT_EQ(app->chooseSaveFile(file), QString());
    EXPECT_EQ(proposed, QString::fromLatin1(name));
  }
  QVYRPrompt::setInstance(&prompt);
}

TEST_F(Quill, CancelledImportAndExportChangeNoSetting) {
  QVYRffFile* file = open(sans);
  // One empty answer for the import dialog and one for the export dialog; an empty name counts as
  // cancelling.
  prompt.fileNames = {QString(), QString()};
  app->importFile(file, QVYRffSelection("/OTF"));
  app->exportFile(file, QVYRffSelection("/OTF"));
  EXPECT_TRUE(messages().contains("[NOTE] Import file canceled by user.\n"));
  EXPECT_TRUE(messages().contains("[NOTE] Exort file canceled by user.\n"));
  for (const char* key : {"/filter/import", "/filter/export", "/directory/cha", "/directory/fea"})
    EXPECT_FALSE(vyrSettings().contains(key)) << key;
}

// The stored filter selects which of the two stored folders the dialog starts in. Both folders are
// set in each pass and differ, so a mix-up shows in the record.
TEST_F(Quill, ImportAndExportStartInTheFolderOfTheLastFilter) {
  QVYRffFile* file = open(sans);
  const QString cwd = QDir::current().absolutePath();
  QDir().mkdir(path("cha"));
  QDir().mkdir(path("fea"));
  struct Case {
    QString storedFilter;  // empty: none stored
    QString startDir;
    QString shownFilter;
  };
  // With kFea stored, for example, both dialogs have to start in the fea folder and preselect
  // kFea. With nothing stored, the layout kind and its folder are the default.
  const Case cases[] = {
      {QString(), path("cha"), kCha},
      {kCha, path("cha"), kCha},
      {kFea, path("fea"), kFea},
      // A filter text of another language matches neither kind.
      {"Zeichenlayoutdatei (*.cha)", cwd, "Zeichenlayoutdatei (*.cha)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedFilter.toStdString());
    forget({"/filter/import", "/filter/export"});
    vyrSettings().setValue("/directory/cha", path("cha"));
    vyrSettings().setValue("/directory/fea", path("fea"));
    if (!c.storedFilter.isEmpty()) {
      vyrSettings().setValue("/filter/import", c.storedFilter);
      vyrSettings().setValue("/filter/export", c.storedFilter);
    }
    prompt.fileNames = {QString(), QString()};
    app->importFile(file, QVYRffSelection("/OTF"));
    app->exportFile(file, QVYRffSelection("/OTF"));
    // Guards the index below, which reaches back two entries: import asked first, export second.
    ASSERT_GE(prompt.asked.size(), 2);
    const QString tail = "|" + c.startDir + "|" + kCha + ";;" + kFea + "|" + c.shownFilter;
    EXPECT_EQ(prompt.asked[prompt.asked.size() - 2], "Select file to import" + tail);
    EXPECT_EQ(prompt.asked.last(), "Select file to export" + tail);
  }
}

// Exports the layout tables of a font and imports the same file into the same font. The messages,
// the stored filter and the beginning of the written text are checked.
TEST_F(Quill, CharacterLayoutRoundTripThroughTheFontNode) {
  QVYRffFile* file = open(sans);
  ASSERT_NE(file, nullptr);
  const QString cha = path("sans.cha");
  prompt.fileNames = {cha};
  // The filter the user leaves selected in the dialog, answered along with the file name.
  prompt.filterChoices = {kCha};
  app->exportFile(file, QVYRffSelection("/OTF"));
  EXPECT_TRUE(messages().contains(QString("[NOTE] Export VYR++ character layout file \"%1\".").arg(cha)));
  EXPECT_FALSE(messages().contains("[ERROR]")) << messages().toStdString();
  EXPECT_EQ(setting("/filter/export").toString(), kCha);
  // The folder is stored under the key of the chosen kind, here the one for .cha files.
  EXPECT_EQ(setting("/directory/cha").toString(), dir.path().c_str());
  QFile written(cha);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray text = written.readAll();
  EXPECT_TRUE(text.startsWith("Version 002.000")) << text.left(80).toStdString();
  EXPECT_TRUE(text.contains("Starttable"));

  // Clears the export's messages, so that an error found below must come from the import.
  log.clear();
  prompt.fileNames = {cha};
  prompt.filterChoices = {kCha};
  app->importFile(file, QVYRffSelection("/OTF"));
  EXPECT_TRUE(messages().contains(QString("[NOTE] Import VYR++ character layout file \"%1\".").arg(cha)));
  EXPECT_FALSE(messages().contains("[ERROR]")) << messages().toStdString();
  EXPECT_EQ(setting("/filter/import").toString(), kCha);
}

TEST_F(Quill, CharacterLayoutRefusedByAValueNamesFileAndSelection) {
  QVYRffFile* file = open(sans);
  const QString cha = path("head.cha");
  const char* value = "/OTF/head/Struct/fontRevision";
  // Makes sure the path exists, so the refusals below are due to the kind of node and not to a
  // missing one.
  ASSERT_NE(file->findNode(value, 3), nullptr);
  // Three answers, used in turn by the export, the import and the import without a file.
  prompt.fileNames = {cha, cha, cha};
  prompt.filterChoices = {kCha, kCha, kCha};
  app->exportFile(file, QVYRffSelection(value));
  // A refused export must not leave an empty or partial file behind.
  EXPECT_FALSE(QFileInfo::exists(cha));
  // The import now finds a file, so its failure cannot be blamed on a missing one.
  quilltest::writeFile(cha.toStdString(), {'x'});
  app->importFile(file, QVYRffSelection(value));
  // Without a file there is no target at all.
  app->importFile(nullptr, QVYRffSelection("/OTF"));
  const QString m = messages();
  EXPECT_TRUE(m.contains(
      QString("[ERROR] Failed to import VYR++ character layout file \"%1\" to selection \"%2\".").arg(cha, value)))
      << m.toStdString();
  EXPECT_TRUE(m.contains(
      QString("[ERROR] Failed to export VYR++ character layout file \"%1\" from selection \"%2\".").arg(cha, value)))
      << m.toStdString();
  EXPECT_TRUE(
      m.contains(QString("[ERROR] Failed to import VYR++ character layout file \"%1\" to selection \"/OTF\".").arg(cha)));
}

TEST_F(Quill, FeatureFilterDecidesTheKindAndNeedsAFont) {
  QVYRffFile* file = open(sans);
  // A name whose ending names no kind takes the kind of the filter chosen.
  const QString named = path("layout.txt");
  // This file is not created. The test looks at the kind announced and at the settings stored, not
  // at whether the import succeeds.
  prompt.fileNames = {named};
  prompt.filterChoices = {kFea};
  app->importFile(file, QVYRffSelection("/OTF/head"));
  EXPECT_TRUE(messages().contains(QString("[NOTE] Import Adobe FDK feature file \"%1\".").arg(named)));
  EXPECT_FALSE(messages().contains("character layout")) << messages().toStdString();
  EXPECT_EQ(setting("/filter/import").toString(), kFea);
  EXPECT_EQ(setting("/directory/fea").toString(), dir.path().c_str());
  // The folder goes to the .fea key alone; the other kind's key stays absent.
  EXPECT_FALSE(vyrSettings().contains("/directory/cha"));

  // Outside any font the main node is missing.
  log.clear();
  const QString fea = path("layout.fea");
  prompt.fileNames = {fea, fea};
  prompt.filterChoices = {kFea, kFea};
  // Two ways to have no font: here there is no file at all, and in the export below the file is
  // there but the path names no node in it.
  app->importFile(nullptr, QVYRffSelection("/"));
  app->exportFile(file, QVYRffSelection("/no/such/node"));
  EXPECT_TRUE(messages().contains("[ERROR] Hatch Features, missing OTF main node.\n")) << messages().toStdString();
  EXPECT_TRUE(messages().contains(QString("[NOTE] Export Adobe FDK feature file \"%1\".").arg(fea)));
  EXPECT_TRUE(messages().contains("[ERROR] Export Features failure : missing OTF main node.\n"))
      << messages().toStdString();
  EXPECT_EQ(setting("/filter/export").toString(), kFea);
}

TEST_F(Quill, PreferencesDialogRunsModally) {
  QString shownTitle;
  // The callback runs while the dialog exists. The title is copied out, because the dialog is
  // destroyed before it is checked.
  prompt.onDialog = [&](QDialog* dialog) { shownTitle = dialog->windowTitle(); };
  app->doPreferencesDialog();
  ASSERT_EQ(prompt.asked.size(), 1);
  // For a plain dialog the prompt records the class name instead of a title and filters.
  EXPECT_EQ(prompt.asked[0], "QuillPreferencesDialog");
  EXPECT_TRUE(shownTitle.contains("Preferences")) << shownTitle.toStdString();
  // The dialog is gone afterwards.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<QuillPreferencesDialog*>(w));
}

TEST_F(Quill, NullEditorsHaveNoToolDisplay) {
  // Counting all widgets, not just the top-level ones, also catches a widget that was made and
  // then left without an owner.
  const int before = QApplication::allWidgets().size();
  EXPECT_EQ(app->createToolWidget(nullptr), nullptr);
  EXPECT_EQ(QApplication::allWidgets().size(), before);
  EXPECT_FALSE(app->hasToolDisplay(nullptr));
  EXPECT_FALSE(app->printToolDisplay(nullptr));
  EXPECT_FALSE(app->toolSelection(nullptr).hasNode());
  // There is no result to check; the call just has to cope with null.
  app->setToolNode(nullptr);
  EXPECT_FALSE(app->isToolWidget(nullptr));
}

// The editor's path decides which font of the file the viewer shows, and the tool functions of the
// application then have to find that viewer again through the editor.
TEST_F(Quill, ToolDisplayShowsTheFontOfTheEditorsPath) {
  QVYRffFile* cjk = open(QString::fromStdString(quilltest::requireFont("NotoSansCJK-Regular.ttc")));
  QVYRffFile* single = open(sans);
  ASSERT_NE(cjk, nullptr);
  ASSERT_NE(single, nullptr);
  struct Case {
    QVYRffFile* file;
    const char* path;
    uint fontIndex;
    const char* mainNode;
  };
  // Paths count fonts from one and fontIndex from zero, so OTF2 gives 1 and OTF10 gives 9, which
  // also covers a two-digit number. The bare "/TTC" names no font and falls back to the first.
  const Case cases[] = {
      {cjk, "/TTC/OTF2/head", 1, "/TTC/OTF2"},
      {cjk, "/TTC/OTF10", 9, "/TTC/OTF10"},
      {cjk, "/TTC", 0, "/TTC/OTF1"},
      {single, "/OTF/head", 0, "/OTF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Declared before the editor, so the editor is destroyed first, while its host still exists.
    QWidget host;
    QVYRffDrawWindow editor(c.file, c.path, nullptr, "DockEditor");
    editor.setEditParent(&host, 0);
    // The parent is set first because choosing the type makes the widget, which is expected inside
    // the host and its layout. Type 4 gives the font viewer here, type 1 further down a table.
    editor.setEditType(4);
    auto* viewer = qobject_cast<OTFFontDisplay*>(editor.widget());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->parentWidget(), &host);
    ASSERT_NE(host.layout(), nullptr);
    EXPECT_GE(host.layout()->indexOf(viewer), 0);
    EXPECT_TRUE(app->isToolWidget(viewer));
    EXPECT_FALSE(app->isToolWidget(&host));
    EXPECT_TRUE(app->hasToolDisplay(&editor));
    EXPECT_EQ(viewer->document(), c.file);
    EXPECT_EQ(viewer->fontIndex(), c.fontIndex);
    const QVYRffSelection selection = app->toolSelection(&editor);
    // The selection names the main node of the font shown, even when the editor's path goes
    // deeper, as with "/TTC/OTF2/head".
    EXPECT_STREQ(selection.nodepath(), c.mainNode);
    EXPECT_FALSE(selection.hasRows());

    // The viewer's focus makes its editor current.
    emit viewer->focusChanged(true);
    EXPECT_EQ(QVYRffEditor::currentEditor, &editor);
    log.clear();
    // True means that the viewer took the request, even though the printing itself was cancelled.
    EXPECT_TRUE(app->printToolDisplay(&editor));
    EXPECT_TRUE(messages().contains("[NOTE] Print font canceled by user.")) << messages().toStdString();
  }
  // A table editor prints itself.
  QWidget host;
  QVYRffDrawWindow table(single, "/OTF/head", nullptr, "DockEditor");
  table.setEditParent(&host, 0);
  table.setEditType(1);
  EXPECT_NE(table.widget(), nullptr);
  // Such an editor has no viewer, so the answers are false, false and an empty selection. The
  // false from printToolDisplay tells the caller that nothing was handled.
  EXPECT_FALSE(app->hasToolDisplay(&table));
  EXPECT_FALSE(app->printToolDisplay(&table));
  EXPECT_FALSE(app->toolSelection(&table).hasNode());
}

}  // namespace

}  // namespace quillapp_test
