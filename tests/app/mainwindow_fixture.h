// The shared fixture of the main window tests: the program as the main
// window needs it, a main window with fonts copied into a temporary folder,
// and the windows its tools open.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPointer>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QCheckBox>
#include <QTest>
#include <QSet>
#include <QTextEdit>
#include <QXmlStreamReader>

#include "app/browserwidget.h"
#include "app/editor.h"
#include "app/quillcharwindow.h"
#include "glypheditor/characterfunction.h"
#include "glypheditor/scenerectdisplay.h"
#include "glypheditor/tools/displaytools.h"
#include "glypheditor/tools/mirror.h"
#include "glypheditor/tools/selecttools.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/undostore.h"
#include "document/glyphfont.h"
#include "hinting/install.h"
#include "outlinemodel/glyphoutline.h"
#include "app/quillmainwindow.h"
#include "app/editortree.h"
#include "app/treeitem.h"
#include "dictionary/otfnodedict.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/browserapp.h"
#include "nodes/display.h"
#include "nodes/ffwidget.h"
#include "nodes/file.h"
#include "nodes/gridcells.h"
#include "nodes/prompt.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"
#include "viewers/bitmapdisplay.h"
#include "viewers/checker.h"
#include "viewers/fontdisplay.h"
#include "viewers/glyfcopytool.h"
#include "viewers/glyfdisplay.h"
#include "viewers/kerndisplay.h"
#include "viewers/layoutdisplay.h"
#include "viewers/opentrigger.h"
#include "viewers/viewerhelpers.h"
#include "viewers/charwidget.h"
#include "viewers/charselector.h"
#include "nodes/validator.h"


namespace mainwindow_test {

// The program as far as the main window needs it: fonts open as documents.
class ToolsApp : public QVYRffBrowserApplication {
 public:
  using QVYRffBrowserApplication::QVYRffBrowserApplication;
  int openDialogs = 0;
  QStringList chooseOpenFiles() override {
    ++openDialogs;
    return {};
  }
  // The access word of the files opened next (0: what the file system allows).
  int openAccess = 0;
  // The caller gets a new document. One without children is deleted here and reported as null, so
  // the caller sees a failure instead of an empty document.
  QVYRffNode* openFile(const QString& path) override {
    auto* doc = new QVYRffOTF(path, openAccess);
    if (doc->childCount() == 0) {
      delete doc;
      return nullptr;
    }
    return doc;
  }
  QString saveName;
  QString chooseSaveFile(QVYRffFile*) override { return saveName; }
  // Nothing here deletes an earlier window, so a test that wants a fresh one calls dropWindow()
  // first and stores the result in the fixture's window, which TearDown() uses.
  QuillMainWindow* makeWindow() {
    auto* w = new QuillMainWindow;
    setMainWindow(w);
    return w;
  }
  void dropWindow() {
    delete mainWindow();
    setMainWindow(nullptr);
  }
};

extern ToolsApp* app;

// A display inside the main window that counts the times it writes.
class CountingDisplay : public QVYRDisplay {
 public:
  using QVYRDisplay::QVYRDisplay;
  void syncSettings(bool save) override {
    if (save) ++writes;
    QVYRDisplay::syncSettings(save);
  }
  int writes = 0;
};

// A file node that is no font.
class PlainFile : public QVYRffFile {
 public:
  PlainFile() : QVYRffFile(QStringLiteral("/tmp/plain.txt")) {}
};

inline QList<OTFGlyfDisplay*> glyphViewers() {
  // A window closed with WA_DeleteOnClose is deleted by a posted event. Delivering those first
  // keeps closed windows out of the list; hidden ones stay in, since topLevelWidgets() does not
  // look at visibility.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<OTFGlyfDisplay*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<OTFGlyfDisplay*>(w)) found.append(v);
  return found;
}

inline QList<OTFFontDisplay*> fontViewers() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<OTFFontDisplay*> viewers;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<OTFFontDisplay*>(w)) viewers.append(v);
  return viewers;
}

inline QList<OTFChecker*> checkers() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<OTFChecker*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* c = qobject_cast<OTFChecker*>(w)) found.append(c);
  return found;
}

inline QList<QuillCharacterMainWindow*> glyphEditors() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<QuillCharacterMainWindow*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* e = qobject_cast<QuillCharacterMainWindow*>(w)) found.append(e);
  return found;
}

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is attached before the window is built, so messages from its construction reach
    // notes() too.
    app->setMessageTextEdit(&log);
    window = app->makeWindow();
    window->resize(900, 600);
  }
  void TearDown() override {
    for (QVYRffFile* f : window->fileNodes()) f->resetChangedFlag();
    // Glyph editors holding undo data ask before they close with their file.
    quilltest::ScriptedPrompt prompt;
    prompt.dialogResult = QMessageBox::YesToAll;
    app->dropWindow();
    // The tool windows have no parent, so deleting the main window does not take them along as
    // children. Those still open are deleted here, before the next test counts windows.
    for (OTFFontDisplay* v : fontViewers()) delete v;
    for (OTFGlyfDisplay* v : glyphViewers()) delete v;
    for (OTFChecker* c : checkers()) delete c;
    for (QuillCharacterMainWindow* e : glyphEditors()) delete e;
    // The application outlives the test but log does not, so it is detached while it still exists.
    app->removeMessageTextEdit(&log);
  }
  QVYRffFile* open(const char* fontName) {
    const QString target = QString::fromStdString(dir.path()) + "/" + fontName;
    // QFile::copy() does not overwrite: opening the same font twice in one test uses the first
    // copy again, with whatever was saved to it.
    QFile::copy(QString::fromStdString(quilltest::requireFont(fontName)), target);
    // The copy takes over the permissions of its source, so a read-only font would otherwise
    // refuse to be saved.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    window->openPath(target);
    for (QVYRffFile* f : window->fileNodes())
      if (f->filePath() == target) return f;
    return nullptr;
  }
  // Chooses the node at path in the file's selector tree.
  void choose(QVYRffFile* file, const QByteArray& path) {
    QVYRffEditor* selector = window->browser()->selectorEditor(file);
    ASSERT_NE(selector, nullptr);
    auto* tree = qobject_cast<QVYRffEditorTreeWidget*>(selector->widget());
    ASSERT_NE(tree, nullptr);
    // Ancestors are expanded from the top down before the path is looked up. For /TTC/OTF3/cmap
    // the slashes at 4 and 9 give /TTC and /TTC/OTF3; starting at 1 skips the leading slash, whose
    // prefix would be empty.
    for (int i = 1; i < path.size(); ++i)
      if (path[i] == '/')
        if (QVYRffTWItem* item = tree->findItem(path.left(i))) item->setExpanded(true);
    // A failed ASSERT returns from choose() and marks the test as failed, but the calling test
    // runs on.
    ASSERT_NE(tree->findItem(path), nullptr) << path.constData();
    selector->setNodeSelected(path.constData());
    selector->setFocus();
    ASSERT_EQ(QByteArray(selector->selection().nodepath()), path);
  }
  // Actions are found by object name, which does not depend on the menu text shown. An unknown
  // name fails the test and gives null.
  QAction* tool(const char* name) {
    for (QAction* a : toolsMenu()->actions())
      if (a->objectName() == QLatin1String(name)) return a;
    ADD_FAILURE() << "no tool " << name;
    return nullptr;
  }
  QMenu* toolsMenu() {
    // Tools is taken as the last menu of the bar; a menu added after it would be searched instead.
    const QList<QAction*> menus = window->menuBar()->actions();
    return menus.isEmpty() ? nullptr : menus.last()->menu();
  }
  // Messages written since the last call, without the notes of tables
  // read as a glyph editor opens.
  QStringList notes() {
    const QString text = log.toPlainText();
    QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return l.startsWith("[NOTE] Extern to intern"); });
    // Clearing makes the next call start from here; tests call notes() and drop the result to
    // discard earlier messages before the step they check.
    log.clear();
    return lines;
  }

  // GoogleTest builds a new fixture for each test, so fonts copied or saved here are not seen by
  // the next one.
  quilltest::TempDir dir;
  QTextEdit log;
  // Owned through the application: dropWindow() deletes it, not the fixture.
  QuillMainWindow* window = nullptr;
};

}  // namespace mainwindow_test
