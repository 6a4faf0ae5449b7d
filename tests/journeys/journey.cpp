// The journeys' shared steps through the running program.
#include "tests/journeys/journey.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QLineEdit>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "app/browserwidget.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/editorfunction.h"
#include "viewers/charwidget.h"
#include "viewers/fontdisplay.h"
#include "viewers/fontwidget.h"
#include "app/editortree.h"
#include "app/quillapplication.h"
#include "app/quillcharwindow.h"
#include "app/quillmainwindow.h"
#include "app/treeitem.h"
#include "app/editor.h"
#include "nodes/file.h"
#include "outlinemodel/glyphoutline.h"

namespace journey {

// The failed assertions here are fatal, so gtest skips the journey's body when the application or
// its main window is missing.
void Journey::SetUp() {
  app = qobject_cast<QuillApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr) << "the journeys run inside the program's entry";
  window = qobject_cast<QuillMainWindow*>(app->mainWindow());
  ASSERT_NE(window, nullptr);
  window->resize(1000, 700);
  // The fixture owns the log while the application outlives it, so TearDown has to unhook it
  // again. errors() reads from this log.
  app->setMessageTextEdit(&log);
  QDir().mkpath(QString::fromStdString(quilltest::outputDir() + "/journeys"));
}

void Journey::TearDown() {
  // Dropped first, so that a failure during the cleanup isn't blamed on the journey's last step.
  trace_.reset();
  // Whatever the journey left open goes without questions.
  for (QVYRffFile* f : window->fileNodes()) f->resetChangedFlag();
  // Set before fileCloseAll, so that a question asked while closing still finds an answer and
  // can't stall the run.
  prompt.answer = QMessageBox::YesToAll;
  prompt.dialogResult = QMessageBox::YesToAll;
  window->fileCloseAll();
  // Windows waiting on deleteLater go now, before the leftovers are listed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Deleting one window may take another in the list with it. Its QPointer then turns null, and
  // deleting null does nothing.
  QList<QPointer<QWidget>> left;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != window && (qobject_cast<QMainWindow*>(w) || QByteArray(w->metaObject()->className()).startsWith("OTF")))
      left.append(w);
  for (const QPointer<QWidget>& w : left) delete w.data();
  app->removeMessageTextEdit(&log);
}

void Journey::step(const std::string& what) {
  // gtest keeps its traces on a stack, and a trace's destructor pops the top one. Without this
  // reset the assignment below would push the new trace first and then pop it while destroying the
  // old, leaving the previous step's text in force. The second step of "german" reads "journey
  // german, step 2: Tools > Font Viewer".
  trace_.reset();
  const std::string text = "journey " + name_ + ", step " + std::to_string(++stepNumber_) + ": " + what;
  trace_ = std::make_unique<testing::ScopedTrace>(__FILE__, __LINE__, text);
}

void Journey::milestone(QWidget* widget, const std::string& name) {
  // A fatal assertion in a helper leaves only the helper: the journey itself goes on after a null
  // widget.
  ASSERT_NE(widget, nullptr) << name;
  QApplication::processEvents();
  const QString path = QString::fromStdString(quilltest::outputDir() + "/journeys/" + name_ + "_" + name + ".png");
  EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

QString Journey::copyFont(const std::string& fontName) {
  const QString target = QString::fromStdString(dir.file(fontName));
  // QFile::copy refuses to overwrite and carries the source's permissions over, hence the removal
  // before it and the owner's write permission set after it.
  QFile::remove(target);
  EXPECT_TRUE(QFile::copy(QString::fromStdString(quilltest::requireFont(fontName)), target)) << fontName;
  QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

QVYRffFile* Journey::openThroughMenu(const QString& path) {
  // The answer must be in place before the trigger, because the dialog is run and answered inside
  // it.
  prompt.fileNames = {path};
  trigger(window, {"&File", "&Open..."});
  for (QVYRffFile* f : window->fileNodes())
    if (f->filePath() == path) return f;
  ADD_FAILURE() << "File > Open did not open " << path.toStdString();
  return nullptr;
}

void Journey::clickInBrowser(QVYRffFile* file, const QByteArray& path) {
  QVYRffEditor* selector = window->browser()->selectorEditor(file);
  ASSERT_NE(selector, nullptr);
  auto* tree = qobject_cast<QVYRffEditorTreeWidget*>(selector->widget());
  ASSERT_NE(tree, nullptr);
  // Opens the ancestors from the top down: for "/TTC/OTF2" the slash at index 4 expands "/TTC".
  // Starting at 1 skips the leading slash, so "/" expands nothing.
  for (int i = 1; i < path.size(); ++i)
    if (path[i] == '/')
      if (QVYRffTWItem* item = tree->findItem(path.left(i))) item->setExpanded(true);
  QVYRffTWItem* item = tree->findItem(path);
  ASSERT_NE(item, nullptr) << path.constData();
  // The click goes to viewport coordinates, so the item has to be scrolled into view before its
  // rectangle is taken.
  tree->scrollToItem(item);
  const QRect at = tree->visualItemRect(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at.center());
  ASSERT_EQ(QByteArray(selector->selection().nodepath()), path);
}

std::string Journey::saveAs(QVYRffFile* file, const std::string& name) {
  const std::string saved = dir.file(name);
  // Selects the file's root node, so that the menu entry acts on this file and not on another one
  // that is open.
  clickInBrowser(file, "/");
  prompt.fileNames = {QString::fromStdString(saved)};
  trigger(window, {"&File", "Save &As..."});
  EXPECT_TRUE(QFile::exists(QString::fromStdString(saved))) << saved;
  return saved;
}

QList<QWidget*> dockWidgets(QMainWindow* window, const QString& title) {
  QList<QWidget*> found;
  for (QDockWidget* d : window->findChildren<QDockWidget*>())
    if (d->windowTitle() == title && d->widget()) found << d->widget();
  return found;
}

QuillCharacterMainWindow* Journey::editGlyphFromFontViewer(QVYRffFile* file, const QByteArray& fontPath,
                                                           uint32_t code, QWidget** shown) {
  clickInBrowser(file, fontPath);
  // Remembers the windows already open, so that a viewer left from an earlier call isn't taken for
  // the new one.
  QList<QPointer<QWidget>> before;
  for (QWidget* w : QApplication::topLevelWidgets()) before.append(w);
  trigger(window, {"&Tools", "Font Viewer"});
  OTFFontDisplay* viewer = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<OTFFontDisplay*>(w))
      if (!before.contains(w)) viewer = v;
  if (!viewer) {
    ADD_FAILURE() << "Tools > Font Viewer opened no viewer";
    return nullptr;
  }
  // Handed out before the steps that can still fail, so a caller may get the viewer along with a
  // null editor.
  if (shown) *shown = viewer;
  viewer->resize(900, 700);
  int unicode = -1;
  for (int i = 0; i < viewer->m_code_combo->count() && unicode < 0; ++i)
    if (viewer->m_code_combo->itemText(i).contains("Unicode")) unicode = i;
  if (unicode < 0) {
    ADD_FAILURE() << "no Unicode subtable";
    return nullptr;
  }
  viewer->m_code_combo->setCurrentIndex(unicode);
  QLineEdit* range = viewer->m_coderange_combo->lineEdit();
  range->clear();
  QTest::keyClicks(range, QStringLiteral("0x%1").arg(code, 0, 16));
  QTest::keyClick(range, Qt::Key_Return);
  QApplication::processEvents();
  // The first cell: the one at the top left.
  QVYRffCharWidget* cell = nullptr;
  // findChildren doesn't order by position, so the smallest y decides, then the smallest x.
  for (QVYRffCharWidget* c : viewer->m_fontwidget->cellContainer()->findChildren<QVYRffCharWidget*>())
    if (c->isVisible() && (!cell || c->y() < cell->y() || (c->y() == cell->y() && c->x() < cell->x()))) cell = c;
  if (!cell) {
    ADD_FAILURE() << "no glyph cell for " << code;
    return nullptr;
  }
  // The new editor is the difference between the lists before and after the double click, and it
  // must be exactly one.
  const QList<QuillCharacterMainWindow*> open = glyphEditors();
  QTest::mouseDClick(cell, Qt::LeftButton, Qt::ShiftModifier, cell->rect().center());
  QList<QuillCharacterMainWindow*> editors = glyphEditors();
  for (QuillCharacterMainWindow* e : open) editors.removeAll(e);
  if (editors.size() != 1) {
    ADD_FAILURE() << "Shift and a double click opened " << editors.size() << " glyph editors";
    return nullptr;
  }
  QuillCharacterMainWindow* editor = editors[0];
  // A larger window, and View > Reset to centre the glyph in it again.
  editor->resize(1000, 760);
  QApplication::processEvents();
  trigger(editor, {"&View", "&Reset"});
  EXPECT_EQ(editor->characterItem()->glyphId(), cell->glyphId());
  return editor;
}

QList<QuillCharacterMainWindow*> Journey::glyphEditors() {
  // An editor closed but still awaiting deletion would otherwise be counted as open.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<QuillCharacterMainWindow*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* e = qobject_cast<QuillCharacterMainWindow*>(w)) found.append(e);
  return found;
}

// The strict comparison keeps the first of equal heights: y values 0, 700, 700, 10 give index 1.
// An outline without points also gives 0, so callers need at least one point.
int Journey::highestPoint(const QVYROutline* outline) {
  int top = 0;
  for (int i = 1; i < outline->pointCount(); ++i)
    if (outline->yCoordinates()[i] > outline->yCoordinates()[top]) top = i;
  return top;
}

// Walks one menu level per path entry, with texts compared including their "&". An exact text
// replaces a prefix match found earlier, while a prefix match never replaces anything.
QAction* Journey::menuAction(QMainWindow* w, const QStringList& path) {
  QList<QAction*> actions = w->menuBar()->actions();
  for (int i = 0; i < path.size(); ++i) {
    QAction* found = nullptr;
    for (QAction* a : actions)
      // "Undo" stands for "Undo mouse move" and the like.
      if (a->text() == path[i] || (!found && a->text().startsWith(path[i] + " "))) found = a;
    if (!found) {
      ADD_FAILURE() << "no menu entry " << path.join(" > ").toStdString();
      return nullptr;
    }
    if (i + 1 == path.size()) return found;
    if (!found->menu()) {
      ADD_FAILURE() << path[i].toStdString() << " is no menu";
      return nullptr;
    }
    actions = found->menu()->actions();
  }
  // Reached only with an empty path.
  return nullptr;
}

void Journey::trigger(QMainWindow* w, const QStringList& path) {
  QAction* a = menuAction(w, path);
  if (!a) return;
  // Qt ignores trigger() on a disabled action, so without this check the step would silently do
  // nothing.
  EXPECT_TRUE(a->isEnabled()) << path.join(" > ").toStdString() << " is disabled";
  a->trigger();
  QApplication::processEvents();
}

std::string Journey::python(const std::string& script, const std::vector<std::string>& args) {
  // Starts as a failure, so a run that sets no exit code doesn't pass.
  int code = -1;
  const std::string out = quilltest::runPython(script, args, &code);
  EXPECT_EQ(code, 0) << out;
  return out;
}

QStringList Journey::errors() {
  QStringList found;
  for (const QString& line : log.toPlainText().split('\n', Qt::SkipEmptyParts))
    if (line.startsWith("[ERROR]")) found << line;
  // Clears the other lines as well. TearDown doesn't look at the log, so a journey has to call
  // this itself to notice errors.
  log.clear();
  return found;
}

Journey::Render Journey::freetype(const std::string& path, int index, unsigned gid, int ppem, int flags) {
  // The error stays -1 if the library can't start. After that each call runs only if the one
  // before succeeded, so the first error is the one returned.
  Render r;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return r;
  FT_Face face = nullptr;
  r.error = FT_New_Face(library, path.c_str(), index, &face);
  if (r.error == 0) r.error = FT_Set_Pixel_Sizes(face, 0, ppem);
  if (r.error == 0) r.error = FT_Load_Glyph(face, gid, FT_LOAD_RENDER | flags);
  if (r.error == 0) {
    const FT_Bitmap& b = face->glyph->bitmap;
    // Counts pixels of at least half coverage, one byte each. Rows are pitch bytes apart, which
    // may be more than the width.
    for (unsigned y = 0; y < b.rows; ++y)
      for (unsigned x = 0; x < b.width; ++x) r.ink += b.buffer[y * b.pitch + x] >= 128;
  }
  // The face goes before the library it belongs to.
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return r;
}

void Journey::drag(QGraphicsView* view, QPoint from, QPoint to, int steps) {
  QWidget* port = view->viewport();
  QTest::mousePress(port, Qt::LeftButton, {}, from);
  // Multiplying before dividing makes the last move land exactly on the target: from (0,0) to
  // (40,20) in 4 steps it passes (10,5), (20,10) and (30,15).
  for (int i = 1; i <= steps; ++i) QTest::mouseMove(port, from + (to - from) * i / steps);
  QTest::mouseRelease(port, Qt::LeftButton, {}, to);
  QApplication::processEvents();
}

}  // namespace journey
