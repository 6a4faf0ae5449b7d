// What every journey shares: the running program's application and main
// window, the scripted prompt that answers its dialogs, steps that name
// themselves in a failure, menu actions found by their texts, clicks in the
// browser tree, milestone grabs and the Python oracles.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTextEdit>

#include <memory>
#include <string>
#include <vector>

#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"

class QAction;
class QGraphicsView;
class QMainWindow;
class QWidget;
class QVYRffFile;
class QVYROutline;
class QuillApplication;
class QuillCharacterMainWindow;
class QuillMainWindow;

class QObject;

namespace journey {

// The widgets of a window's docks of that title.
QList<QWidget*> dockWidgets(QMainWindow* window, const QString& title);

class Journey : public ::testing::Test {
 protected:
  explicit Journey(std::string name) : name_(std::move(name)) {}
  void SetUp() override;
  void TearDown() override;

  // Starts the next step: a failure from here on names the journey and it.
  void step(const std::string& what);
  // A grab of the widget at a milestone, build/test-output/journeys/<journey>_<name>.png.
  void milestone(QWidget* widget, const std::string& name);

  // A writable copy of an installed test font in the journey's folder.
  QString copyFont(const std::string& fontName);
  // File > Open with the dialog answered; the file node opened, or null.
  QVYRffFile* openThroughMenu(const QString& path);
  // A click on the node at path in the file's selector tree (its parents opened).
  void clickInBrowser(QVYRffFile* file, const QByteArray& path);
  // File > Save As on the file, the dialog answered with a new name in the
  // journey's folder; the path written.
  std::string saveAs(QVYRffFile* file, const std::string& name);
  // Tools > Font Viewer on the file's font `fontPath` ("/OTF", "/TTC/OTF2"),
  // a Unicode subtable chosen and `code` typed into the code range field,
  // then Shift and a double click on its cell: the glyph editor opened
  // (null on failure). The viewer is left open for a grab (*viewer).
  QuillCharacterMainWindow* editGlyphFromFontViewer(QVYRffFile* file, const QByteArray& fontPath, uint32_t code,
                                                    QWidget** viewer = nullptr);
  // The panel of a glyph editor tool's dock, by the dock's title.
  template <class Panel>
  static Panel* panel(QMainWindow* editor, const QString& title);
  // The glyph editor windows open now.
  static QList<QuillCharacterMainWindow*> glyphEditors();
  // The last top-level window of that class, or null (a tool a menu opened).
  template <class W>
  static W* topLevel();
  // The outline's highest point (the first of them).
  static int highestPoint(const QVYROutline* outline);

  // The action at a menu path ("&File", "Save &As..."), failing when absent.
  static QAction* menuAction(QMainWindow* window, const QStringList& path);
  static void trigger(QMainWindow* window, const QStringList& path);

  // Runs a Python oracle; fails the step on a nonzero exit.
  std::string python(const std::string& script, const std::vector<std::string>& args);
  // The [ERROR] lines the program wrote since the last call.
  QStringList errors();

  // FreeType's render of glyph gid of face `index` of a font file at ppem
  // (FT_LOAD_RENDER plus the flags given): its error and inked pixels.
  struct Render {
    int error = -1;
    long ink = 0;
  };
  static Render freetype(const std::string& path, int index, unsigned gid, int ppem, int flags = 0);

  // Mouse gestures on a graphics view's viewport.
  static void drag(QGraphicsView* view, QPoint from, QPoint to, int steps = 4);

  std::string name_;
  quilltest::TempDir dir;
  quilltest::ScriptedPrompt prompt;
  QTextEdit log;
  QuillApplication* app = nullptr;
  QuillMainWindow* window = nullptr;

 private:
  std::unique_ptr<testing::ScopedTrace> trace_;
  int stepNumber_ = 0;
};

template <class W>
W* Journey::topLevel() {
  W* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<W*>(w)) found = t;
  return found;
}

template <class Panel>
Panel* Journey::panel(QMainWindow* editor, const QString& title) {
  for (QWidget* d : dockWidgets(editor, title))
    if (auto* p = qobject_cast<Panel*>(d)) return p;
  return nullptr;
}

}  // namespace journey
