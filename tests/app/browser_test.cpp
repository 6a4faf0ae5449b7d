// The node browser with real fonts: opening, the lazy tree, dumps, the save,
// save-as and close roads with scripted answers, the action enabling of the
// main window and the tree items' refresh.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileOpenEvent>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>

#include <sys/stat.h>

#include <deque>

#include "app/fileopenfilter.h"
#include "app/browsermain.h"
#include "app/browserwidget.h"
#include "app/dumper.h"
#include "app/editortree.h"
#include "nodes/ffwidget.h"
#include "app/treeitem.h"
#include "document/otf.h"
#include "nodes/browserapp.h"
#include "nodes/filekind.h"
#include "nodes/logview.h"
#include "nodes/node.h"
#include "nodes/prompt.h"
#include "nodes/validator.h"
#include "tests/nodes/apptesting.h"
#include "tests/nodes/gridtree.h"
#include "tests/support/testsupport.h"

namespace browser_test {

namespace {

// The font program as far as the browser needs it.
class FontBrowserApp : public QVYRffBrowserApplication {
 public:
  using QVYRffBrowserApplication::QVYRffBrowserApplication;
  // Stands in for the open dialog. A test sets it before fileOpen(), and an empty list plays the
  // user who cancels.
  QStringList openNames;
  // The same for Save As, where an empty string is the cancel. It keeps its value between calls,
  // so a test that saves twice must set it anew.
  QString saveName;

  bool canOpen(const QString& path) override {
    // The suffix is compared in lower case, so "A.TTF" passes, but readability is asked of the
    // path as it was given. A name that fits is not enough: a missing .ttf file gives false.
    const QString s = path.toLower();
    return (s.endsWith(".ttf") || s.endsWith(".otf") || s.endsWith(".ttc")) && QFileInfo(path).isReadable();
  }
  QStringList chooseOpenFiles() override { return openNames; }
  QString chooseSaveFile(QVYRffFile*) override { return saveName; }
  QVYRffNode* openFile(const QString& path) override {
    auto* doc = new QVYRffOTF(path);
    // A path that yields no child nodes counts as not opened. The document is deleted here because
    // the caller gets only null and could not free it.
    if (doc->children(3).isEmpty()) {
      delete doc;
      return nullptr;
    }
    return doc;
  }
  void makeWindow() {
    auto* w = new QVYRffBrowserMainWindow;
    setMainWindow(w);
    w->resize(900, 600);
  }
  void dropWindow() {
    // The window stays registered until its destructor has run. After that the application gets
    // null, so that it does not go on pointing to the dead window, since it outlives every test's
    // window.
    delete mainWindow();
    setMainWindow(nullptr);
  }
};

// Scripted answers; every question is recorded.
class ScriptedPrompt : public QVYRPrompt {
 public:
  // Taken from the front, one for each question, so the order of the answers must be the order in
  // which the questions come.
  std::deque<QMessageBox::StandardButton> answers;
  // One entry for each question in the form "title|text", for example "File Close|Save changes to
  // file ...". Its size tells how often the user would have been asked.
  QStringList asked;
  QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                       QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
    asked << title + "|" + text;
    // A question the test did not foresee is answered Cancel, so it can neither save nor discard
    // anything.
    if (answers.empty()) return QMessageBox::Cancel;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

// One application serves all tests, as Qt allows only one at a time. It is null until the
// environment's SetUp() has run, so nothing may use it during static initialisation.
FontBrowserApp* app = nullptr;

class BrowserEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    app = quilltest::newApplication<FontBrowserApp>();
    QCoreApplication::setApplicationName("Quill");
  }
  void TearDown() override {
    delete app;
    app = nullptr;
  }
};
// Registration happens during static initialisation, before the tests run, and GoogleTest takes
// ownership of the object. The variable only gives the call a place at namespace scope.
auto* const env = ::testing::AddGlobalTestEnvironment(new BrowserEnv);

// Gives each test its own folder, log, script and window, while the application is shared.
// Whatever is hooked into the application or the prompt must therefore be unhooked in TearDown(),
// before these members are destroyed.
class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script and the log go in before the window is made, so that they already catch what its
    // construction may ask or report.
    QVYRPrompt::setInstance(&prompt);
    app->setMessageTextEdit(&log);
    app->makeWindow();
    window = qobject_cast<QVYRffBrowserMainWindow*>(app->mainWindow());
    widget = window->browser()->browserWidget();
    sans = copyFont("DejaVuSans.ttf");
    serif = copyFont("DejaVuSerif.ttf");
  }
  void TearDown() override {
    // Leave nothing to ask about.
    for (QVYRffFile* f : window->fileNodes()) f->resetChangedFlag();
    // Answers a test did not use up are dropped, so a question raised during teardown would get
    // Cancel and not a stale Yes.
    prompt.answers.clear();
    app->removeMessageTextEdit(&log);
    // The window goes while the scripted prompt is still installed. The other way round, a
    // question asked while closing could open a real message box and block the run.
    app->dropWindow();
    QVYRPrompt::setInstance(nullptr);
  }
  QString copyFont(const char* name) {
    const QString target = QString::fromStdString(dir.path()) + "/" + name;
    QFile::copy(QString::fromStdString(quilltest::requireFont(name)), target);
    // QFile::copy() takes the source's permissions along, so a font installed read-only would give
    // a copy that cannot be saved. The owner's write bit is therefore set explicitly.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
  }
  QVYRffEditorTreeWidget* treeOf(QVYRffFile* f) {
    QVYRffEditor* s = widget->selectorOf(f);
    // Null when the file has no selector or when the selector shows something other than the tree,
    // so callers check the result before using it.
    return s ? qobject_cast<QVYRffEditorTreeWidget*>(s->widget()) : nullptr;
  }
  // The log is never cleared during a test, so a search also finds messages of earlier steps.
  QString messages() const { return log.toPlainText(); }

  quilltest::TempDir dir;
  ScriptedPrompt prompt;
  QTextEdit log;
  QVYRffBrowserMainWindow* window = nullptr;
  QVYRffBrowserWidget* widget = nullptr;
  QString sans, serif;
};

TEST_F(Browser, OpensLazilyDumpsSavesSavesAsAndCloses) {
  app->openNames = {sans, serif};
  window->fileOpen();
  const QList<QVYRffFile*> files = window->fileNodes();
  ASSERT_EQ(files.size(), 2);
  QVYRffFile* a = files[0];
  QVYRffFile* b = files[1];
  EXPECT_EQ(a->filePath(), sans);
  EXPECT_EQ(widget->editors("BrowserSelector").size(), 2);
  // The newest selector is current; opening a path again only focuses.
  EXPECT_EQ(QVYRffEditor::currentEditor->file(), b);
  // Spells the same file differently: with the folder /tmp/abc the path becomes
  // /tmp/abc/../abc/DejaVuSans.ttf. The browser must see that this is the open file a, focus it
  // and add no third one.
  widget->openPath(QDir(dir.path().c_str()).relativeFilePath(sans).prepend(QString::fromStdString(dir.path()) + "/../" + QFileInfo(dir.path().c_str()).fileName() + "/"));
  EXPECT_EQ(window->fileNodes().size(), 2);
  EXPECT_EQ(QVYRffEditor::currentEditor->file(), a);

  // Tables are parsed only when their branch is opened.
  QVYRffNode* head = a->findNode("/OTF/head", 3);
  ASSERT_NE(head, nullptr);
  // Looking a node up by its path does not load it. The glyf node is the control: it must still be
  // unloaded after head has been expanded.
  EXPECT_FALSE(head->isLoaded());
  EXPECT_FALSE(a->findNode("/OTF/glyf", 3)->isLoaded());
  QVYRffEditorTreeWidget* tree = treeOf(a);
  ASSERT_NE(tree, nullptr);
  QVYRffTWItem* headItem = tree->findItem("/OTF/head");
  ASSERT_NE(headItem, nullptr);
  EXPECT_EQ(headItem->childCount(), 0);
  // The item has no children yet, so it is the expansion itself that loads the node and fills the
  // branch.
  headItem->setExpanded(true);
  EXPECT_TRUE(head->isLoaded());
  EXPECT_GT(headItem->childCount(), 0);
  EXPECT_FALSE(a->findNode("/OTF/glyf", 3)->isLoaded());

  // Choosing the node in the tree makes the browser editor a grid of it;
  // the other selector loses its choice.
  tree->clearSelection();
  headItem->setSelected(true);
  QVYRffEditor* ed = widget->browserEditor();
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->nodePath(), QByteArray("/OTF/head"));
  EXPECT_TRUE(qobject_cast<QVYRffWidget*>(ed->widget()));
  EXPECT_TRUE(treeOf(b)->selectedItems().isEmpty());

  // Text dump, then XML.
  window->viewAction(window->action("textDump"));
  // The editor's widget is fetched again after each view action, because the action can put
  // another kind of widget there: a dumper after textDump, a grid after nestedTables.
  auto* dumper = qobject_cast<QVYRffDumper*>(widget->browserEditor()->widget());
  ASSERT_NE(dumper, nullptr);
  const QString text = dumper->m_logview->lines().join("\n");
  EXPECT_TRUE(text.contains("'head' - font header")) << text.left(400).toStdString();
  // Ticking the box is enough to dump again: the same dumper's log now holds other lines, without
  // a new view action.
  dumper->m_xml_checkbox->setChecked(true);
  const QString xml = dumper->m_logview->lines().join("\n");
  EXPECT_NE(xml, text);
  EXPECT_TRUE(xml.contains("<")) << xml.left(400).toStdString();
  window->viewAction(window->action("nestedTables"));
  EXPECT_TRUE(qobject_cast<QVYRffWidget*>(widget->browserEditor()->widget()));

  // Edit and save the first file.
  a->setChangedFlag();
  // Focus decides which file is the current one, and the save, save-as and close calls act on that
  // file. Without this line they could hit the other font.
  widget->selectorOf(a)->setFocus();
  window->enableDisableActions();
  EXPECT_TRUE(window->action("save")->isEnabled());
  EXPECT_FALSE(window->action("saveAll")->isEnabled());  // only the current file is changed
  EXPECT_TRUE(window->action("closeAll")->isEnabled());
  window->fileSave();
  EXPECT_FALSE(a->isChanged());
  int rc = -1;
  // An independent reader checks the saved file. TTFont parses tables on demand, so f['head'] is
  // there to force the parsing of head, and rc starts at -1 so that a run that never set it fails
  // too.
  quilltest::runPython("import sys\nfrom fontTools.ttLib import TTFont\nf=TTFont(sys.argv[1]); f['head']; print(f['maxp'].numGlyphs)",
                       {sans.toStdString()}, &rc);
  EXPECT_EQ(rc, 0);

  // Save the second file under a new name.
  const QString renamed = QString::fromStdString(dir.path()) + "/Renamed.ttf";
  widget->selectorOf(b)->setFocus();
  // First the cancelled dialog, then the same call with a name. After the second call the open
  // file itself goes on under the new path.
  app->saveName = QString();
  window->fileSaveAs();
  EXPECT_TRUE(messages().contains("[NOTE] Save as cancelled by user."));
  app->saveName = renamed;
  window->fileSaveAs();
  EXPECT_EQ(b->filePath(), renamed);
  EXPECT_TRUE(QFileInfo::exists(renamed));

  // Close both: a changed file asks; Cancel keeps it, No closes it.
  b->setChangedFlag();
  prompt.answers = {QMessageBox::Cancel};
  window->fileClose();
  EXPECT_EQ(window->fileNodes().size(), 2);
  ASSERT_EQ(prompt.asked.size(), 1);
  EXPECT_EQ(prompt.asked[0], "File Close|Save changes to file \"" + renamed + "\"?");
  prompt.answers = {QMessageBox::No};
  // The cancelled close left b current and still changed, so the same call asks again. The next
  // close then takes a, which was saved and has no changes, so the count of questions stays at 2.
  window->fileClose();
  EXPECT_EQ(window->fileNodes(), QList<QVYRffFile*>{a});
  window->fileClose();
  EXPECT_TRUE(window->fileNodes().isEmpty());
  EXPECT_EQ(window->windowTitle(), "Quill:");
  EXPECT_EQ(prompt.asked.size(), 2);
}

TEST_F(Browser, SaveAsOntoAnOpenFileNeedsThatFileClosed) {
  app->openNames = {sans, serif};
  window->fileOpen();
  QVYRffFile* a = window->fileNodes()[0];
  QVYRffFile* b = window->fileNodes()[1];
  b->setChangedFlag();
  widget->selectorOf(a)->setFocus();
  app->saveName = serif;
  // The other file's close is refused: nothing is written over it.
  const auto before = quilltest::readFile(serif.toStdString());
  // This answers the question about b's unsaved changes, which comes up because the save target is
  // b's own path. The refusal must leave a's path, both open files and the bytes on disk as they
  // were.
  prompt.answers = {QMessageBox::Cancel};
  window->fileSaveAs();
  EXPECT_EQ(a->filePath(), sans);
  EXPECT_EQ(window->fileNodes().size(), 2);
  EXPECT_EQ(quilltest::readFile(serif.toStdString()), before);
  EXPECT_TRUE(messages().contains("is still open")) << messages().toStdString();
  // Answered No, the other file closes and the save goes on.
  widget->selectorOf(a)->setFocus();
  // b is still marked as changed, so it is asked about again. No drops its edits and closes it,
  // which frees the path for a.
  prompt.answers = {QMessageBox::No};
  window->fileSaveAs();
  EXPECT_EQ(window->fileNodes(), QList<QVYRffFile*>{a});
  EXPECT_EQ(a->filePath(), serif);
}

TEST_F(Browser, FailedSaveOnCloseKeepsTheFileOpen) {
  app->openNames = {sans};
  window->fileOpen();
  QVYRffFile* a = window->fileNodes()[0];
  a->findNode("/OTF/head", 3)->ensureLoaded();
  a->setChangedFlag();
  // The file's folder goes away, so the save cannot write.
  const QString moved = QString::fromStdString(dir.path()) + "-gone";
  // Renaming the folder makes the write fail for root too, whom permission bits would not stop.
  ASSERT_TRUE(QDir().rename(QString::fromStdString(dir.path()), moved));
  prompt.answers = {QMessageBox::Yes};
  const bool closed = window->browser()->closeAllFiles();
  // The folder moves back before the checks, so the fixture's path is valid again whatever they
  // find. The result of the close was kept in a variable for that reason.
  QDir().rename(moved, QString::fromStdString(dir.path()));
  EXPECT_FALSE(closed);
  EXPECT_EQ(window->fileNodes(), QList<QVYRffFile*>{a});
  EXPECT_TRUE(messages().contains("was not saved")) << messages().toStdString();
  // The answer was Yes, yet a failed save ends the closing of all files in the same way as a
  // cancel, with the same note.
  EXPECT_TRUE(messages().contains("[NOTE] Close all canceled by user."));
}

// A file made read-only by someone else after it was opened: Save All and
// the save of a close refuse it, leave its bytes and mode, keep the edits.
TEST_F(Browser, SaveAllAndCloseRefuseAFileMadeReadOnly) {
  // The write test is global state. The destructor puts it back even when an ASSERT leaves the
  // test early, so the tests that follow are not affected.
  struct OwnerWriteTest {
    OwnerWriteTest() {
      // Looks at the owner's permission bit in the file mode, not at what the running user could
      // actually do.
      QVYRff::setWriteTest([](const QString& p) { return QFileInfo(p).permission(QFileDevice::WriteOwner); });
    }
    ~OwnerWriteTest() { QVYRff::setWriteTest(nullptr); }
  } ownerOnly;  // the tests run as root, whom the file system lets write anything
  app->openNames = {sans, serif};
  window->fileOpen();
  QVYRffFile* a = window->fileNodes()[0];
  a->findNode("/OTF/head", 3)->ensureLoaded();
  a->setChangedFlag();
  ASSERT_TRUE(QFile(sans).setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  const auto before = quilltest::readFile(sans.toStdString());

  // The focus goes to the other file, so Save All has to reach a changed file that is not the
  // current one.
  widget->selectorOf(window->fileNodes()[1])->setFocus();
  window->fileSaveAll();
  EXPECT_TRUE(a->isChanged());
  EXPECT_TRUE(messages().contains("[ERROR] File \"" + sans + "\" access denied.")) << messages().toStdString();

  widget->selectorOf(a)->setFocus();
  prompt.answers = {QMessageBox::Yes};
  window->fileClose();
  EXPECT_EQ(window->fileNodes().size(), 2);
  EXPECT_TRUE(a->isChanged());
  EXPECT_TRUE(messages().contains("was not saved")) << messages().toStdString();
  EXPECT_EQ(quilltest::readFile(sans.toStdString()), before);
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(sans).constData(), &st), 0);
  // The mask removes the file type bits and keeps the permission, set-id and sticky bits. What
  // remains must be the 0444 set above.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  // Two files are the two fonts. A third would be a leftover of the refused saves, and hidden
  // files are listed so that one with a leading dot counts too.
  EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files | QDir::Hidden).size(), 2);
  QFile(sans).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(Browser, ActionsFollowTheOpenFiles) {
  EXPECT_TRUE(window->action("open")->isEnabled());
  EXPECT_FALSE(window->action("close")->isEnabled());
  EXPECT_TRUE(window->action("nestedTables")->isChecked());
  EXPECT_TRUE(window->action("bestFitting")->isChecked());
  app->openNames = {sans};
  window->fileOpen();
  EXPECT_TRUE(window->action("close")->isEnabled());
  // With a single file open only Close is offered; the first test shows Close All enabled with
  // two.
  EXPECT_FALSE(window->action("closeAll")->isEnabled());
  app->openNames = {};
  window->fileOpen();
  EXPECT_TRUE(messages().contains("[NOTE] Open file canceled by user."));
}

TEST_F(Browser, NumberModesRebuildTheEditor) {
  app->openNames = {sans};
  window->fileOpen();
  QVYRffFile* a = window->fileNodes()[0];
  widget->createEditor(a, "/OTF/head");
  QWidget* before = widget->browserEditor()->widget();
  window->action("hex")->trigger();
  EXPECT_EQ(QVYRValidator::displayMode, 2);
  // The display mode is static and outlives the window, so going back to 0 here also keeps hex
  // numbers out of the tests that follow.
  window->action("bestFitting")->trigger();
  EXPECT_EQ(QVYRValidator::displayMode, 0);
  EXPECT_EQ(widget->browserEditor()->widget(), before);  // the same grid, shown anew
}

TEST_F(Browser, DropOpensOnlyFontFilesInOrder) {
  const QString text = QString::fromStdString(dir.path()) + "/notes.txt";
  quilltest::writeFile(text.toStdString(), {'x'});
  QMimeData data;
  // Serif comes before Sans, the reverse of alphabetical order, so sorting the paths would show.
  // The text file between them must be skipped without ending the drop.
  data.setUrls({QUrl::fromLocalFile(serif), QUrl::fromLocalFile(text), QUrl::fromLocalFile(sans)});
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  ASSERT_EQ(window->fileNodes().size(), 2);
  EXPECT_EQ(window->fileNodes()[0]->filePath(), serif);
  EXPECT_EQ(window->fileNodes()[1]->filePath(), sans);
  QMimeData other;
  // The second address ends in .ttf but is not a local file, so nothing in this data can be opened
  // and the drag must be refused.
  other.setUrls({QUrl::fromLocalFile(text), QUrl("http://example.org/a.ttf")});
  QDragEnterEvent refused(QPoint(1, 1), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(Browser, FileOpenEventsOpenOnlyWhatTheApplicationCanOpen) {
  QVYRffFileOpenFilter filter(app);
  const QString text = QString::fromStdString(dir.path()) + "/notes.txt";
  quilltest::writeFile(text.toStdString(), {'x'});
  QFileOpenEvent refused(text);
  // sendEvent() delivers at once and passes through the application's event filters first, so the
  // result can be checked on the next line.
  QApplication::sendEvent(app, &refused);
  EXPECT_TRUE(window->fileNodes().isEmpty());
  QFileOpenEvent font(sans);
  QApplication::sendEvent(app, &font);
  ASSERT_EQ(window->fileNodes().size(), 1);
  EXPECT_EQ(window->fileNodes()[0]->filePath(), sans);
  app->removeEventFilter(&filter);
}

TEST_F(Browser, TextDumpLeavesNoTemporaryFile) {
  app->openNames = {sans};
  window->fileOpen();
  // A temp folder of the test's own: other tests running beside this one
  // write to the system's.
  QTemporaryDir own;
  ASSERT_TRUE(own.isValid());
  // qgetenv() gives a null array for an unset variable and an empty one for a variable set to
  // nothing. The restore below relies on this to unset the variable or write it back.
  const QByteArray saved = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(own.path()));
  const QStringList before = QDir::temp().entryList(QDir::Files);
  {
    // The dump's file lives as long as the window shows it.
    QVYRffDumper dumper;
    // Plain text is chosen before the node is set, so that the first dump is already the text one.
    dumper.m_xml_checkbox->setChecked(false);
    dumper.setNode(window->fileNodes()[0]->findNode("/OTF/maxp", 3));
    EXPECT_GT(dumper.m_logview->lineCount(), 1);
    EXPECT_EQ(QDir::temp().entryList(QDir::Files).size(), before.size() + 1);
  }
  // Listed after the dumper is destroyed but before TMPDIR is restored, because QDir::temp()
  // follows the variable and would then list another folder.
  const QStringList after = QDir::temp().entryList(QDir::Files);
  if (saved.isNull()) {
    qunsetenv("TMPDIR");
  } else {
    qputenv("TMPDIR", saved);
  }
  EXPECT_EQ(after, before);
}

TEST_F(Browser, GrabWithHeadExpanded) {
  // Nothing is changed or saved here, so the font is opened where it lies and not as a copy.
  app->openNames = {QString::fromStdString(quilltest::requireFont("DejaVuSans.ttf"))};
  window->fileOpen();
  QVYRffFile* a = window->fileNodes()[0];
  treeOf(a)->findItem("/OTF/head")->setExpanded(true);
  widget->createEditor(a, "/OTF/head");
  window->show();
  // Lets the pending layout and paint events run, so that the grab shows the finished window.
  QApplication::processEvents();
  const QString png = QString::fromStdString(quilltest::outputDir()) + "/browser_head.png";
  EXPECT_TRUE(window->grab().save(png));
  window->hide();
}

// The browser's Text Dump of the font node and of head, and the grid view's
// dump window of head, show the table listings; grabs for people to look at.
TEST_F(Browser, TextDumpsShowTheFontAndHeadListings) {
  app->openNames = {sans};
  window->fileOpen();
  QVYRffFile* a = window->fileNodes()[0];
  QVYRffEditorTreeWidget* tree = treeOf(a);
  ASSERT_NE(tree, nullptr);
  const QString out = QString::fromStdString(quilltest::outputDir());
  window->show();
  const struct {
    const char* path;
    const char* shows;
    const char* png;
  } dumps[] = {{"/OTF", "*********** Table Directory ************", "/listing_font_dump.png"},
               {"/OTF/head", "UnitsPerEm:              2048", "/listing_head_dump.png"}};
  for (const auto& d : dumps) {
    QVYRffTWItem* item = tree->findItem(d.path);
    ASSERT_NE(item, nullptr) << d.path;
    tree->clearSelection();
    // The text dump shows the node selected in the tree, so the selection must be in place before
    // the action is called.
    item->setSelected(true);
    window->viewAction(window->action("textDump"));
    auto* dumper = qobject_cast<QVYRffDumper*>(widget->browserEditor()->widget());
    ASSERT_NE(dumper, nullptr);
    dumper->m_xml_checkbox->setChecked(false);
    const QString text = dumper->m_logview->lines().join("\n");
    EXPECT_TRUE(text.contains("True Type Table Listing")) << d.path;
    EXPECT_TRUE(text.contains(QString::fromLatin1(d.shows))) << d.path << text.left(600).toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(out + d.png));
  }
  // head is still selected from the last round of the loop, so the grid that comes back is that of
  // head.
  window->viewAction(window->action("nestedTables"));
  auto* grid = qobject_cast<QVYRffWidget*>(widget->browserEditor()->widget());
  ASSERT_NE(grid, nullptr);
  // The guarded pointer turns null if the window is destroyed by someone else, and deleting null
  // at the end does nothing.
  QPointer<QWidget> dump = grid->openNewDumpWindow(grid->xnode());
  auto* dumpWindow = qobject_cast<QVYRffDumper*>(dump.data());
  ASSERT_NE(dumpWindow, nullptr);
  const QString text = dumpWindow->m_logview->lines().join("\n");
  EXPECT_TRUE(text.contains("********* 'head' - font header *********")) << text.left(600).toStdString();
  EXPECT_TRUE(text.contains("   MagicNumber:         5F0F3CF5"));
  QApplication::processEvents();
  EXPECT_TRUE(dumpWindow->grab().save(out + "/listing_grid_dump.png"));
  delete dump.data();
  window->hide();
}

// A small node tree for the tree item: a root with three children.
TEST(TreeItem, RefreshKeepsExpansionAndMovesSelectionToParent) {
  using Node = gridtest::Keeping<QVYRffNode>;
  Node root(nullptr, "");
  auto* font = new Node(&root, "OTF");
  auto* t1 = new Node(font, "aaaa");
  new Node(t1, "x");
  auto* t2 = new Node(font, "bbbb");
  new Node(t2, "y");
  new Node(font, "cccc");
  new Node(font, "");
  // The two branches are loaded before the items are built, so their items get children and can be
  // expanded. An unloaded node behaves differently, as eeee shows at the end.
  for (QVYRffNode* n : {static_cast<QVYRffNode*>(t1), static_cast<QVYRffNode*>(t2)}) n->ensureLoaded();
  QTreeWidget view;
  auto* top = new QVYRffTWItem(&view, &root);
  ASSERT_EQ(top->childCount(), 1);
  auto* fontItem = top->childItems()[0];
  ASSERT_EQ(fontItem->childCount(), 3);  // the unnamed child gets no item
  QVYRffTWItem* i1 = fontItem->childByPath("/OTF/aaaa");
  QVYRffTWItem* i2 = fontItem->childByPath("/OTF/bbbb");
  ASSERT_TRUE(i1 && i2);
  i1->setExpanded(true);
  i2->setExpanded(false);
  i2->setSelected(true);
  int changes = 0;
  // Connected after bbbb was selected, so only changes caused by the updates below are counted.
  QObject::connect(&view, &QTreeWidget::itemSelectionChanged, [&] { ++changes; });
  ASSERT_TRUE(i1->isExpanded());
  // The node goes first and its item is still in the view until update() compares the items with
  // the nodes. From then on i2 must not be used.
  delete t2;
  top->update(&root);
  EXPECT_EQ(fontItem->childCount(), 2);
  // The same pointer as before: update() keeps the item of a surviving node and does not rebuild
  // it, which is what preserves its expansion.
  EXPECT_EQ(fontItem->childByPath("/OTF/aaaa"), i1);
  EXPECT_TRUE(i1->isExpanded());
  EXPECT_EQ(top->firstSelectedItem(), fontItem);
  EXPECT_GE(changes, 1);
  auto* t4 = new Node(font, "dddd");
  new Node(t4, "z");
  // Loaded before the update, so its item is filled and expanded at once. It lands at index 2,
  // after aaaa and cccc.
  t4->ensureLoaded();
  top->update(&root);
  QVYRffTWItem* i4 = fontItem->childByPath("/OTF/dddd");
  ASSERT_NE(i4, nullptr);
  EXPECT_EQ(fontItem->child(2), i4);
  EXPECT_TRUE(i4->isExpanded());  // a branch for a new node starts expanded
  // A table not built yet waits for its first expansion.
  auto* t5 = new Node(font, "eeee");
  new Node(t5, "w");
  top->update(&root);
  QVYRffTWItem* i5 = fontItem->childByPath("/OTF/eeee");
  ASSERT_NE(i5, nullptr);
  EXPECT_TRUE(i5->isPending());
  EXPECT_FALSE(t5->isLoaded());
  // Fills the pending item directly, without an expansion in the view; its one child is w.
  i5->fill(t5);
  EXPECT_EQ(i5->childCount(), 1);
}

}  // namespace

}  // namespace browser_test
