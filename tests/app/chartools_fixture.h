// The shared fixture of the glyph editor tool tests: the program as the
// glyph editor needs it, a main window with fonts copied into a temporary
// folder, and the catalogue of the tools' actions, menus and tool bars.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QMessageBox>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QDir>
#include <QWidgetAction>
#include <QMouseEvent>
#include <QPainterPath>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QProcess>

#include <sstream>

#include <algorithm>
#include <cmath>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nodes/dockwidget.h"
#include "app/editortree.h"
#include "nodes/ffwidget.h"
#include "app/pointlisttool.h"
#include "app/quillcharwindow.h"
#include "app/quillmainwindow.h"
#include "app/treeitem.h"
#include "document/glyphfont.h"
#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glypheditor/characterfunction.h"
#include "glypheditor/simpletool.h"
#include "glypheditor/tools/charhinting.h"
#include "glypheditor/tools/charmetrics.h"
#include "glypheditor/tools/contouring.h"
#include "glypheditor/tools/contoursequence.h"
#include "glypheditor/tools/displaytools.h"
#include "glypheditor/tools/hiddenlines.h"
#include "glypheditor/tools/italic.h"
#include "glypheditor/tools/merge.h"
#include "glypheditor/tools/mirror.h"
#include "glypheditor/tools/review.h"
#include "glypheditor/tools/selecttools.h"
#include "glypheditor/tools/senseofrotation.h"
#include "glypheditor/tools/tdisconnector.h"
#include "glypheditor/tools/transformtools.h"
#include "glypheditor/tools/viewtools.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/editorview.h"
#include "glyphmodel/undostore.h"
#include "hinting/install.h"
#include "nodes/browserapp.h"
#include "nodes/clipboard.h"
#include "nodes/file.h"
#include "outlinemodel/glyphoutline.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"

namespace chartools_test {

// The program as far as the glyph editor needs it: fonts open as documents
// and are saved under a name the test gives.
class ToolsApp : public QVYRffBrowserApplication {
 public:
  using QVYRffBrowserApplication::QVYRffBrowserApplication;
  QVYRffNode* openFile(const QString& path) override {
    auto* doc = new QVYRffOTF(path);
    // A document without children is treated as a failed open. It is freed here, as null is all
    // the caller gets.
    if (doc->childCount() == 0) {
      delete doc;
      return nullptr;
    }
    return doc;
  }
  // Stands in for the save dialog. saveAs() below sets it for one call and clears it again, so a
  // name from one save cannot serve the next.
  QString saveName;
  QString chooseSaveFile(QVYRffFile*) override { return saveName; }
  // Lets the fixture register its window, or null in teardown. It deletes nothing: the fixture
  // created the window and deletes it itself.
  void takeWindow(QuillMainWindow* w) { setMainWindow(w); }
};

// Created and deleted by the test environment, so it is null before the environment's SetUp() and
// after its TearDown().
extern ToolsApp* app;


// Each name stands for the resource ":/name.png". An icon whose name is missing here is reported
// as "?" by iconName().
inline const char* const kIcons[] = {
    "import",  "export",   "printer", "undo",     "redo",      "delete",        "cut",        "copy",
    "paste",   "new",      "previous", "next",    "preferences", "background",  "edit",       "scroll",
    "zoom",    "zoomin",   "zoomout", "hammer",   "scale",     "rotate",        "affine",     "italic",
    "mirror",  "hl",       "cn",      "tdiscon",  "senserotation", "resequence", "merge",     "hinting",
    "review",  "selpoint", "selcont", "selgroup", "selchar",   "selall",        "quickmode",  "shiftsmooth",
    "switch"};

// An icon's picture as the tool bar gets it. Both sides of a comparison go
// through this one road (the PNG made a QIcon, drawn as a pixmap and read
// back), so the pixel format conversions a processor picks cancel out.
inline QImage iconPicture(const QIcon& icon) {
  // Comparing two QImages needs the same size and a comparable format, so both are fixed here: 24
  // by 24 pixels in ARGB32.
  return icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The resource name of an action's icon, "-" without one, "?" for another picture.
inline std::string iconName(const QAction* a) {
  if (a->icon().isNull()) return "-";
  // Filled on the first call and kept for the whole run. It cannot be built during static
  // initialisation, because pixmaps need a running application.
  static std::map<std::string, QImage> pictures;
  if (pictures.empty())
    for (const char* name : kIcons) pictures[name] = iconPicture(QIcon(QString(":/%1.png").arg(name)));
  // The pictures are compared in the order of the map, so if two resources looked alike, the name
  // that sorts first would be returned.
  const QImage shown = iconPicture(a->icon());
  for (const auto& [name, picture] : pictures)
    if (shown == picture) return name;
  return "?";
}

// Each test gets a fresh main window, log and folder, while the application and its clipboard live
// on. Tests usually call open(), then editor(), then work on the glyph with the helpers below.
class GlyphTools : public ::testing::Test {
 protected:
  void SetUp() override {
    app->setMessageTextEdit(&log);
    window = new QuillMainWindow;
    app->takeWindow(window);
    window->resize(900, 600);
  }
  void TearDown() override {
    // Files without changes give the closing no reason to ask whether to save, so teardown cannot
    // stop at a question.
    for (QVYRffFile* f : window->fileNodes()) f->resetChangedFlag();
    // No event loop runs between tests, so windows marked with deleteLater() would live on. This
    // deletes them now, before the remaining ones are collected.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Guarded pointers, because deleting one editor could take another with it; its entry then
    // turns null and the delete does nothing. Collecting first also keeps the deletions out of the
    // walk over the top-level widgets.
    QList<QPointer<QWidget>> editors;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QuillCharacterMainWindow*>(w)) editors.append(w);
    for (const QPointer<QWidget>& w : editors) delete w.data();
    delete window;
    app->takeWindow(nullptr);
    app->removeMessageTextEdit(&log);
    // The clipboard belongs to the shared application, so a glyph copied in one test could
    // otherwise be pasted in the next.
    if (app->clipboard()) app->clipboard()->clear();
  }
  QVYRffFile* open(const char* fontName) {
    const QString target = QString::fromStdString(dir.path()) + "/" + fontName;
    // An existing target is not overwritten: opening the same font twice in one test finds the
    // first copy, with whatever was saved to it.
    QFile::copy(QString::fromStdString(quilltest::requireFont(fontName)), target);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Keeps what opening prints out of the test output. Each capture must be ended by
    // GetCapturedStdout() before another may begin.
    testing::internal::CaptureStdout();
    window->openPath(target);
    testing::internal::GetCapturedStdout();
    for (QVYRffFile* f : window->fileNodes())
      if (f->filePath() == target) return f;
    // Records the failure but does not stop the test, so the caller gets null and has to cope with
    // it.
    ADD_FAILURE() << "cannot open " << fontName;
    return nullptr;
  }
  // A glyph editor on the glyph with that id of the file's first font.
  QuillCharacterMainWindow* editor(QVYRffFile* file, uint32_t gid) {
    QVYRffFont* font = QVYRffFont::fontOf(file);
    // The window wants a character index and the tests know glyph ids, so the font translates. The
    // result is null when no glyph editor comes back.
    auto* e = qobject_cast<QuillCharacterMainWindow*>(window->createGlyphEditor(file, 0, font->charIndexOfGid(gid, 0)));
    if (e) e->resize(1000, 760);
    // Lets the new size and layout take effect before a test works out mouse positions from the
    // view.
    QApplication::processEvents();
    return e;
  }
  static uint32_t gidOf(QVYRffFile* file, uint32_t code) {
    auto* doc = dynamic_cast<QVYRffOTF*>(file);
    // The 0 for a file that is not an OTF document is also the id of the .notdef glyph, so the
    // result does not tell the two apart.
    return doc ? doc->fontNode(0)->glyphServices()->gidOfUnicode(code) : 0;
  }
  static QVYRffFuncCharEdit* editTool(QuillCharacterMainWindow* e) {
    return e->tool<QVYRffFuncCharEdit>(QuillTool::Edit);
  }
  // Saves the file under a new name through File > Save As.
  std::string saveAs(QVYRffFile* file, const std::string& name) {
    const std::string saved = dir.file(name);
    QVYRffEditor* selector = window->browser()->selectorEditor(file);
    EXPECT_NE(selector, nullptr);
    // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a value,
    // hence the explicit return.
    if (!selector) return saved;
    // Selecting the root and giving its selector the focus makes this the file that Save As acts
    // on, even when a glyph editor was active before.
    selector->setNodeSelected("/");
    selector->setFocus();
    app->saveName = QString::fromStdString(saved);
    window->fileSaveAs();
    app->saveName.clear();
    // The path is returned whether or not the save worked, so the caller finds out by reading the
    // file.
    return saved;
  }
  // Selects the given contours (all when empty) in contour mode.
  static void selectContours(QuillCharacterMainWindow* e, std::vector<int> contours) {
    QVYRffCharacterItem* item = e->characterItem();
    QVYROutline* o = item->outline();
    ASSERT_NE(o, nullptr);
    if (contours.empty())
      for (int c = 0; c < o->contourCount(); ++c) contours.push_back(c);
    item->beginChange();
    // The 2 makes this a selection of contours; selectPoints() below passes 1 for points.
    QVYROutlineSelection s(2);
    for (int c : contours) {
      int first = 0, last = 0;
      ASSERT_TRUE(o->contourRange(c, &first, &last));
      s.addRange((unsigned long)first, (unsigned long)last);
    }
    o->setSelection(s);
    item->endChange();
  }
  // Returns what was reported since the last call, without the notes, and empties the log. An
  // empty list therefore means no warning or error in between.
  QStringList messages() {
    QStringList lines = log.toPlainText().split('\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return l.startsWith("[NOTE]"); });
    log.clear();
    return lines;
  }

  quilltest::TempDir dir;
  QTextEdit log;
  QuillMainWindow* window = nullptr;
};

// Follows the titles down from the menu bar. They must match the action texts with their
// ampersands, as in "&Transformation". A title not found at its level gives null, and so does an
// empty path.
inline QMenu* menuAt(QMainWindow* w, const QStringList& path) {
  QList<QAction*> actions = w->menuBar()->actions();
  QMenu* menu = nullptr;
  for (const QString& title : path) {
    menu = nullptr;
    for (QAction* a : actions)
      if (a->menu() && a->text() == title) menu = a->menu();
    if (!menu) return nullptr;
    actions = menu->actions();
  }
  return menu;
}

inline QToolBar* toolBar(QMainWindow* w, const QString& title) {
  // The search goes through all descendants of the window and returns the first tool bar with that
  // title.
  for (QToolBar* t : w->findChildren<QToolBar*>())
    if (t->windowTitle() == title) return t;
  return nullptr;
}

// One action of the catalogue: text as shown, shortcut, icon, checkable.
struct Act {
  // Written so that describe() gives the same string for this entry and for the real action: an
  // empty shortcut for none, and "-" as the icon for none.
  const char* text;
  const char* shortcut;
  const char* icon;
  bool checkable;
};

// One tool of the catalogue: its place in the window's order, its actions,
// menu path, tool bar, action group and, for simple tools, the mode range.
struct Row {
  // Not unique among the rows: a tool whose actions sit in different places takes several, as
  // Select does.
  QuillTool id;
  const char* tool;
  std::vector<Act> actions;
  // Empty when the actions are in no menu; likewise an empty bar means no tool bar.
  QStringList menu;
  const char* bar;
  const char* group;
  int low, high;  // -1: no simple tool
};

inline const QString kGroup = QStringLiteral("Transformation Actions");
inline const QStringList kTransformation = {QStringLiteral("&Transformation")};

// The rows of the tools built so far.
inline const std::vector<Row>& catalogue() {
  // Built on the first call and shared afterwards. Select All has a row of its own because it sits
  // in the Edit menu, while the four selection modes are found only on a tool bar.
  static const std::vector<Row> rows = {
      {QuillTool::Print, "QVYRffFuncPrint", {{"&Print ...", "", "printer", false}}, {"&File"}, "File", "", -1, -1},
      {QuillTool::Edit, "QVYRffFuncCharEdit",
       {{"Undo", "Ctrl+Z", "undo", false},
        {"Redo", "Ctrl+Y", "redo", false},
        {"&Delete", "Backspace", "delete", false},
        {"Cu&t", "Ctrl+X", "cut", false},
        {"&Copy", "Ctrl+C", "copy", false},
        {"P&aste", "Ctrl+V", "paste", false},
        {"N&ew", "Ctrl++", "new", false},
        {"&Previous", "Ctrl+P", "previous", false},
        {"&Next", "Ctrl+N", "next", false}},
       {"&Edit"}, "Edit", "", -1, -1},
      {QuillTool::View, "QVYRFuncView",
       {{"&Edit", "Ctrl+E", "edit", true}, {"&Scroll by Hand", "Ctrl+S", "scroll", true}, {"&Zoom", "Ctrl+U", "zoom", true}},
       {"&View"}, "View", "", -1, -1},
      {QuillTool::FitInView, "QVYRffFuncCharFitInView", {{"&Reset", "Ctrl+R", "-", false}}, {"&View"}, "", "", -1, -1},
      {QuillTool::Italic, "QVYRffFuncCharItalic", {{"Italization", "", "italic", true}}, kTransformation, "Character", "T", 2, 4},
      {QuillTool::HiddenLines, "QVYRffFuncCharHl", {{"Hidden Lines", "", "hl", true}}, kTransformation, "Character", "T", 2, 4},
      {QuillTool::Contouring, "QVYRffFuncCharCn", {{"Contouring", "", "cn", true}}, kTransformation, "Character", "T", 2, 4},
      {QuillTool::TDisconnector, "QVYRffFuncCharTDiscon", {{"T-Disconnector", "", "tdiscon", true}}, kTransformation, "Character", "T", 1, 1},
      {QuillTool::SenseOfRotation, "QVYRffFuncCharSenseOfRotation", {{"Sense of &Rotation", "", "senserotation", true}}, kTransformation,
       "Character", "T", 2, 4},
      {QuillTool::ContourSequence, "QVYRffFuncCharContourSequence", {{"Sort Contours", "", "resequence", true}}, kTransformation,
       "Character", "T", 2, 3},
      {QuillTool::Merge, "QVYRffFuncCharMerge", {{"Merge", "", "merge", true}}, kTransformation, "Character", "T", 0, 4},
      {QuillTool::Hinting, "QVYRffFuncCharHinting", {{"Character Hinting", "", "hinting", true}}, kTransformation, "Character", "T",
       0, 4},
      {QuillTool::Review, "QVYRffFuncCharReview", {{"Review Changes", "", "review", true}}, kTransformation, "Character", "T", 0, 4},
      {QuillTool::Select, "QVYRffFuncCharSelect",
       {{"Select Points", "", "selpoint", true},
        {"Select Contours", "", "selcont", true},
        {"Select Contour Groups", "", "selgroup", true},
        {"Select Character", "", "selchar", true}},
       {}, "Selection", "", -1, -1},
      {QuillTool::Select, "QVYRffFuncCharSelect", {{"Select All", "Ctrl+A", "selall", false}}, {"&Edit"}, "", "", -1, -1},
      {QuillTool::QuickMode, "QVYRffFuncCharQuickMode",
       {{"Quick Mode", "", "quickmode", true}, {"Shift Smooth", "", "shiftsmooth", true}},
       kTransformation, "Character", "T", -1, -1},
      {QuillTool::Metrics, "QVYRffFuncCharMetrics", {{"Character Metrics", "", "-", true}}, {}, "", "", 0, 4},
  };
  return rows;
}

inline std::string describe(const QAction* a) {
  // Gives, for example, "&Edit | Ctrl+E | edit | checkable". The overload for Act must keep
  // exactly this format, since the strings of the two are meant to be compared. toString() yields
  // the portable form of the shortcut, the same on every platform.
  return a->text().toStdString() + " | " + a->shortcut().toString().toStdString() + " | " + iconName(a) +
         (a->isCheckable() ? " | checkable" : "");
}

inline std::string describe(const Act& a) {
  return std::string(a.text) + " | " + a.shortcut + " | " + a.icon + (a.checkable ? " | checkable" : "");
}

// The texts of a menu's or tool bar's actions that the catalogue knows, in order.
inline std::vector<std::string> known(const QList<QAction*>& actions, const std::vector<Row>& rows) {
  // Actions are recognised by their text alone but described as they really are, so a wrong
  // shortcut or icon shows up in the result and does not make the action vanish from it.
  QSet<QString> texts;
  for (const Row& r : rows)
    for (const Act& a : r.actions) texts.insert(a.text);
  std::vector<std::string> found;
  for (QAction* a : actions)
    if (!a->isSeparator() && !a->menu() && texts.contains(a->text())) found.push_back(describe(a));
  return found;
}

// Mouse events on a glyph editor's view with any buttons and modifiers.
struct Mouse {
  QGraphicsView* view;
  // A graphics view takes its mouse events through its viewport, so they are sent there and
  // positions are in viewport coordinates.
  QWidget* port() const { return view->viewport(); }
  // The exact viewport position of a scene point.
  QPointF at(const QPointF& scene) const { return view->viewportTransform().map(scene); }
  void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers mods) const {
    // button is the one that caused the event and buttons are those held afterwards: left and left
    // for a press, none and left for a move, left and none for a release.
    QMouseEvent e(type, QPointF(pos), port()->mapToGlobal(QPointF(pos)), button, buttons, mods);
    QApplication::sendEvent(port(), &e);
  }
  void press(QPoint p, Qt::KeyboardModifiers m = {}) const {
    send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
  }
  void move(QPoint p, Qt::KeyboardModifiers m = {}) const {
    send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, m);
  }
  void release(QPoint p, Qt::KeyboardModifiers m = {}) const {
    send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
  }
  void click(QPoint p, Qt::KeyboardModifiers m = {}) const {
    press(p, m);
    release(p, m);
  }
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers m = {}, int steps = 4) const {
    press(from, m);
    // Multiplying before dividing keeps rounding errors from adding up and makes the last move end
    // exactly at the target. A drag of 10 pixels in 4 steps moves to 3, 5, 8 and 10.
    for (int i = 1; i <= steps; ++i) move(from + (to - from) * i / steps, m);
    release(to, m);
  }
};

// Receives the keys the window's tools pass on.
class KeyRecorder : public QVYRGraphicsEditorFunction {
 public:
  KeyRecorder() { setEventMask(0x10); }
  void keyPressEvent(QKeyEvent* event) override {
    const int k = event->key();
    // A modifier pressed on its own is not recorded, so Ctrl+A leaves just the A in the list. The
    // event is accepted either way.
    if (k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Meta) keys.append(k);
    event->accept();
  }
  QList<int> keys;
};

inline std::vector<QPointF> points(QVYROutline* o) {
  std::vector<QPointF> p;
  // A copy of the coordinates, which a test can hold against the outline after a tool has changed
  // it.
  for (int i = 0; i < o->pointCount(); ++i) p.emplace_back(o->xCoordinates()[i], o->yCoordinates()[i]);
  return p;
}

inline std::vector<int> selected(QVYROutline* o) {
  std::vector<int> s;
  // Tests every point in turn, so the indices come out in ascending order whatever the order of
  // selection was.
  for (int i = 0; i < o->pointCount(); ++i)
    if (o->selection().contains((unsigned long)i)) s.push_back(i);
  return s;
}

inline void selectPoints(QVYRffCharacterItem* item, const std::vector<int>& which) {
  QVYROutline* o = item->outline();
  // The selection is replaced as a whole between beginChange() and endChange(), as in
  // selectContours(). An empty list thus leaves no point selected, whereas there it means all
  // contours.
  item->beginChange();
  QVYROutlineSelection s(1);
  for (int i : which) s.add((unsigned long)i);
  o->setSelection(s);
  item->endChange();
}

}  // namespace chartools_test
