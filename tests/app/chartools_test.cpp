// The glyph editor's tool set in the program's glyph editor window: the
// catalogue of actions, menus, tool bars, groups and mode ranges, the icons,
// activation with mode clamping and the panels that follow it, the edit
// tool's steps, clipboard, navigation and glyph id field, the selection
// gestures and the quick mode's drags, keys and clicks, checked against
// fontTools on the saved fonts.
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

namespace {

// The program as far as the glyph editor needs it: fonts open as documents
// and are saved under a name the test gives.
class ToolsApp : public QVYRffBrowserApplication {
 public:
  using QVYRffBrowserApplication::QVYRffBrowserApplication;
  QVYRffNode* openFile(const QString& path) override {
    auto* doc = new QVYRffOTF(path);
    if (doc->childCount() == 0) {
      delete doc;
      return nullptr;
    }
    return doc;
  }
  QString saveName;
  QString chooseSaveFile(QVYRffFile*) override { return saveName; }
  void takeWindow(QuillMainWindow* w) { setMainWindow(w); }
};

ToolsApp* app = nullptr;

class ToolsEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    app = quilltest::newApplication<ToolsApp>();
    QCoreApplication::setApplicationName("Quill");
    hinting_install();  // the glyf writer's encoder, as the program installs it
  }
  void TearDown() override {
    delete app;
    app = nullptr;
  }
};
auto* const env = ::testing::AddGlobalTestEnvironment(new ToolsEnv);

const char* const kIcons[] = {
    "import",  "export",   "printer", "undo",     "redo",      "delete",        "cut",        "copy",
    "paste",   "new",      "previous", "next",    "preferences", "background",  "edit",       "scroll",
    "zoom",    "zoomin",   "zoomout", "hammer",   "scale",     "rotate",        "affine",     "italic",
    "mirror",  "hl",       "cn",      "tdiscon",  "senserotation", "resequence", "merge",     "hinting",
    "review",  "selpoint", "selcont", "selgroup", "selchar",   "selall",        "quickmode",  "shiftsmooth",
    "switch"};

// An icon's picture as the tool bar gets it. Both sides of a comparison go
// through this one road (the PNG made a QIcon, drawn as a pixmap and read
// back), so the pixel format conversions a processor picks cancel out.
QImage iconPicture(const QIcon& icon) {
  return icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The resource name of an action's icon, "-" without one, "?" for another picture.
std::string iconName(const QAction* a) {
  if (a->icon().isNull()) return "-";
  static std::map<std::string, QImage> pictures;
  if (pictures.empty())
    for (const char* name : kIcons) pictures[name] = iconPicture(QIcon(QString(":/%1.png").arg(name)));
  const QImage shown = iconPicture(a->icon());
  for (const auto& [name, picture] : pictures)
    if (shown == picture) return name;
  return "?";
}

class GlyphTools : public ::testing::Test {
 protected:
  void SetUp() override {
    app->setMessageTextEdit(&log);
    window = new QuillMainWindow;
    app->takeWindow(window);
    window->resize(900, 600);
  }
  void TearDown() override {
    for (QVYRffFile* f : window->fileNodes()) f->resetChangedFlag();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> editors;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QuillCharacterMainWindow*>(w)) editors.append(w);
    for (const QPointer<QWidget>& w : editors) delete w.data();
    delete window;
    app->takeWindow(nullptr);
    app->removeMessageTextEdit(&log);
    if (app->clipboard()) app->clipboard()->clear();
  }
  QVYRffFile* open(const char* fontName) {
    const QString target = QString::fromStdString(dir.path()) + "/" + fontName;
    QFile::copy(QString::fromStdString(quilltest::requireFont(fontName)), target);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    testing::internal::CaptureStdout();
    window->openPath(target);
    testing::internal::GetCapturedStdout();
    for (QVYRffFile* f : window->fileNodes())
      if (f->filePath() == target) return f;
    ADD_FAILURE() << "cannot open " << fontName;
    return nullptr;
  }
  // A glyph editor on the glyph with that id of the file's first font.
  QuillCharacterMainWindow* editor(QVYRffFile* file, uint32_t gid) {
    QVYRffFont* font = QVYRffFont::fontOf(file);
    auto* e = qobject_cast<QuillCharacterMainWindow*>(window->createGlyphEditor(file, 0, font->charIndexOfGid(gid, 0)));
    if (e) e->resize(1000, 760);
    QApplication::processEvents();
    return e;
  }
  static uint32_t gidOf(QVYRffFile* file, uint32_t code) {
    auto* doc = dynamic_cast<QVYRffOTF*>(file);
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
    if (!selector) return saved;
    selector->setNodeSelected("/");
    selector->setFocus();
    app->saveName = QString::fromStdString(saved);
    window->fileSaveAs();
    app->saveName.clear();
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
    QVYROutlineSelection s(2);
    for (int c : contours) {
      int first = 0, last = 0;
      ASSERT_TRUE(o->contourRange(c, &first, &last));
      s.addRange((unsigned long)first, (unsigned long)last);
    }
    o->setSelection(s);
    item->endChange();
  }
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

QMenu* menuAt(QMainWindow* w, const QStringList& path) {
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

QToolBar* toolBar(QMainWindow* w, const QString& title) {
  for (QToolBar* t : w->findChildren<QToolBar*>())
    if (t->windowTitle() == title) return t;
  return nullptr;
}

// One action of the catalogue: text as shown, shortcut, icon, checkable.
struct Act {
  const char* text;
  const char* shortcut;
  const char* icon;
  bool checkable;
};

// One tool of the catalogue: its place in the window's order, its actions,
// menu path, tool bar, action group and, for simple tools, the mode range.
struct Row {
  QuillTool id;
  const char* tool;
  std::vector<Act> actions;
  QStringList menu;
  const char* bar;
  const char* group;
  int low, high;  // -1: no simple tool
};

const QString kGroup = QStringLiteral("Transformation Actions");
const QStringList kTransformation = {QStringLiteral("&Transformation")};

// The rows of the tools built so far.
const std::vector<Row>& catalogue() {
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

std::string describe(const QAction* a) {
  return a->text().toStdString() + " | " + a->shortcut().toString().toStdString() + " | " + iconName(a) +
         (a->isCheckable() ? " | checkable" : "");
}

std::string describe(const Act& a) {
  return std::string(a.text) + " | " + a.shortcut + " | " + a.icon + (a.checkable ? " | checkable" : "");
}

// The texts of a menu's or tool bar's actions that the catalogue knows, in order.
std::vector<std::string> known(const QList<QAction*>& actions, const std::vector<Row>& rows) {
  QSet<QString> texts;
  for (const Row& r : rows)
    for (const Act& a : r.actions) texts.insert(a.text);
  std::vector<std::string> found;
  for (QAction* a : actions)
    if (!a->isSeparator() && !a->menu() && texts.contains(a->text())) found.push_back(describe(a));
  return found;
}

}  // namespace

TEST_F(GlyphTools, ActionsFollowTheCatalogueMenuByMenuAndToolBarByToolBar) {
  for (const char* fontName : {"DejaVuSans.ttf", "lmroman10-regular.otf"}) {
    SCOPED_TRACE(fontName);
    QVYRffFile* file = open(fontName);
    ASSERT_NE(file, nullptr);
    QuillCharacterMainWindow* e = editor(file, 1);
    ASSERT_NE(e, nullptr);
    const QList<QVYRGraphicsEditorFunction*> tools = e->scene()->functions();
    ASSERT_EQ(tools.size(), 23);
    const std::vector<Row>& rows = catalogue();

    // Menus and tool bars: the catalogue's actions in the order of the tools.
    std::map<QStringList, std::vector<std::string>> menus;
    std::map<QString, std::vector<std::string>> bars;
    QActionGroup* group = e->scene()->findChild<QActionGroup*>(kGroup);
    ASSERT_NE(group, nullptr);
    for (const Row& r : rows) {
      ASSERT_STREQ(e->tool(r.id)->metaObject()->className(), r.tool);
      for (const Act& a : r.actions) {
        if (!r.menu.isEmpty()) menus[r.menu].push_back(describe(a));
        if (*r.bar) bars[r.bar].push_back(describe(a));
        int inGroup = 0;
        for (QAction* g : group->actions()) inGroup += g->text() == a.text;
        EXPECT_EQ(inGroup, *r.group ? 1 : 0) << a.text;
      }
      auto* simple = qobject_cast<QVYRffFuncCharSimpleTool*>(e->tool(r.id));
      EXPECT_EQ(simple != nullptr, r.low >= 0) << r.tool;
      if (simple) {
        EXPECT_EQ(simple->minimumMode(), r.low) << r.tool;
        EXPECT_EQ(simple->maximumMode(), r.high) << r.tool;
        ASSERT_NE(simple->toolAction(), nullptr) << r.tool;
        EXPECT_EQ(describe(simple->toolAction()), describe(r.actions[0]));
        const QActionGroup* g = simple->toolAction()->actionGroup();
        EXPECT_EQ(g ? g->objectName() : QString(), *r.group ? kGroup : QString()) << r.tool;
        if (r.menu.isEmpty()) {  // in no menu and no tool bar
          for (QMenu* m : e->menuBar()->findChildren<QMenu*>())
            EXPECT_FALSE(m->actions().contains(simple->toolAction())) << r.tool;
          for (QToolBar* t : e->findChildren<QToolBar*>())
            EXPECT_FALSE(t->actions().contains(simple->toolAction())) << r.tool;
        }
      }
    }
    for (const auto& [path, expected] : menus) {
      QMenu* menu = menuAt(e, path);
      ASSERT_NE(menu, nullptr) << path.join(" > ").toStdString();
      EXPECT_EQ(known(menu->actions(), rows), expected) << path.join(" > ").toStdString();
    }
    for (const auto& [title, expected] : bars) {
      QToolBar* bar = toolBar(e, title);
      ASSERT_NE(bar, nullptr) << title.toStdString();
      EXPECT_EQ(known(bar->actions(), rows), expected) << title.toStdString();
    }

    // The glyph id field stands between Previous and Next, 120 pixels wide.
    QToolBar* edit = toolBar(e, "Edit");
    ASSERT_NE(edit, nullptr);
    const QList<QAction*> onBar = edit->actions();
    ASSERT_EQ(onBar.size(), 10);
    auto* field = qobject_cast<QLineEdit*>(edit->widgetForAction(onBar[8]));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->objectName().startsWith("gidEdit"));
    EXPECT_EQ(field->width(), 120);
    EXPECT_EQ(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(field->text(), "1");
    EXPECT_EQ(onBar[7]->text(), "&Previous");
    EXPECT_EQ(onBar[9]->text(), "&Next");
    delete e;
  }
}

TEST_F(GlyphTools, EveryIconIsA24PixelPicture) {
  for (const char* name : kIcons) {
    const QImage image(QString(":/%1.png").arg(name));
    EXPECT_FALSE(image.isNull()) << name;
    EXPECT_EQ(image.size(), QSize(24, 24)) << name;
  }
}

TEST_F(GlyphTools, ActivationClampsTheModeAndPanelsFollowTheAction) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  QuillCharacterMainWindow* e = editor(file, 50);  // "O"
  ASSERT_NE(e, nullptr);
  QVYRffCharacterItem* item = e->characterItem();
  auto* cn = e->tool<QVYRffFuncCharSimpleTool>(QuillTool::Contouring);
  auto* tdiscon = e->tool<QVYRffFuncCharSimpleTool>(QuillTool::TDisconnector);
  ASSERT_TRUE(cn && tdiscon);
  auto dock = [&](const char* title) -> QDockWidget* {
    for (QDockWidget* d : e->findChildren<QDockWidget*>())
      if (d->windowTitle() == title) return d;
    return nullptr;
  };

  selectContours(e, {});
  tdiscon->toolAction()->trigger();
  EXPECT_EQ(item->outline()->selection().mode(), 1);
  EXPECT_NE(dock("T-Disconnector"), nullptr);
  cn->toolAction()->trigger();
  EXPECT_EQ(item->outline()->selection().mode(), 2);
  EXPECT_FALSE(tdiscon->toolAction()->isChecked());
  EXPECT_EQ(dock("T-Disconnector"), nullptr);
  EXPECT_NE(dock("Contouring"), nullptr);

  // A change to point mode switches Contouring off with its panel.
  EXPECT_TRUE(cn->setSelectionMode(1, true));
  EXPECT_FALSE(cn->toolAction()->isChecked());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(dock("Contouring"), nullptr);

  // Not executable with an empty selection in contour mode.
  item->beginChange();
  item->outline()->setSelection(QVYROutlineSelection(2));
  item->endChange();
  EXPECT_EQ(cn->executable(), 0);
  selectContours(e, {0});
  EXPECT_NE(cn->executable(), 0);

  // The transformation group never holds two checked actions.
  QActionGroup* group = e->scene()->findChild<QActionGroup*>(kGroup);
  ASSERT_NE(group, nullptr);
  for (QAction* a : group->actions()) {
    a->trigger();
    int checked = 0;
    for (QAction* b : group->actions()) checked += b->isChecked();
    EXPECT_LE(checked, 1) << a->text().toStdString();
  }
}

namespace {

// What fontTools reads of a saved font: per glyph its contour count, and a
// digest of the outlines of every other glyph compared with the original.
const char* const kOutlines = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
def outlines(path):
    f = TTFont(path)
    gs = f.getGlyphSet()
    out = {}
    for name in f.getGlyphOrder():
        p = RecordingPen()
        gs[name].draw(p)
        out[name] = p.value
    return f, out
f, saved = outlines(sys.argv[1])
_, orig = outlines(sys.argv[2])
order = f.getGlyphOrder()
for gid in sys.argv[3:]:
    name = order[int(gid)]
    print(name, sum(1 for op, _ in saved[name] if op in ('closePath', 'endPath')))
changed = [n for n in order if saved[n] != orig[n] and str(order.index(n)) not in sys.argv[3:]]
print('others changed', len(changed), ' '.join(changed[:5]))
)";

std::string readBack(const std::string& saved, const std::string& original, const std::vector<int>& gids) {
  std::vector<std::string> args = {saved, original};
  for (int g : gids) args.push_back(std::to_string(g));
  int code = -1;
  const std::string out = quilltest::runPython(kOutlines, args, &code);
  EXPECT_EQ(code, 0) << out;
  return out;
}

}  // namespace

TEST_F(GlyphTools, DeleteIsOneStepUndoneAndRedoneAndSaved) {
  struct Case {
    const char* font;
    uint32_t gid;
    const char* name;
  };
  // "A" of DejaVuSans through glyf, "a" of Latin Modern through 'CFF '.
  for (const Case& c : {Case{"DejaVuSans.ttf", 36, "A"}, Case{"lmroman10-regular.otf", 0, "a"}}) {
    SCOPED_TRACE(c.font);
    QVYRffFile* file = open(c.font);
    ASSERT_NE(file, nullptr);
    uint32_t gid = c.gid;
    if (gid == 0) gid = gidOf(file, 'a');
    QuillCharacterMainWindow* e = editor(file, gid);
    ASSERT_NE(e, nullptr);
    QVYRffFuncCharEdit* tool = editTool(e);
    ASSERT_NE(tool, nullptr);
    QVYRffCharacterItem* item = e->characterItem();
    const int contours = item->outline()->contourCount();
    ASSERT_EQ(contours, 2);
    EXPECT_FALSE(tool->command(2)->isEnabled());  // nothing selected
    EXPECT_EQ(tool->command(0)->text(), "Undo");
    EXPECT_FALSE(tool->command(0)->isEnabled());

    selectContours(e, {0});
    ASSERT_TRUE(tool->command(2)->isEnabled());
    EXPECT_TRUE(tool->command(3)->isEnabled());
    EXPECT_TRUE(tool->command(4)->isEnabled());
    tool->command(2)->trigger();
    EXPECT_EQ(item->outline()->contourCount(), 1);
    EXPECT_EQ(tool->undoStore()->count(gid), 1);
    EXPECT_EQ(tool->command(0)->text(), "Undo delete selection");
    EXPECT_TRUE(tool->command(0)->isEnabled());
    EXPECT_FALSE(tool->command(1)->isEnabled());

    tool->command(0)->trigger();
    EXPECT_EQ(item->outline()->contourCount(), 2);
    EXPECT_EQ(tool->command(1)->text(), "Redo delete selection");
    tool->command(1)->trigger();
    EXPECT_EQ(item->outline()->contourCount(), 1);
    EXPECT_EQ(tool->undoStore()->count(gid), 1);

    const std::string saved = saveAs(file, std::string("deleted") + (c.gid ? ".ttf" : ".otf"));
    const std::string out = readBack(saved, quilltest::requireFont(c.font), {int(gid)});
    EXPECT_NE(out.find(std::string(c.name) + " 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("others changed 0 "), std::string::npos) << out;
    delete e;
  }
}

TEST_F(GlyphTools, ClipboardCarriesOutlinesBetweenWindowsOfBothKinds) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  QVYRffFile* roman = open("lmroman10-regular.otf");
  ASSERT_TRUE(sans && roman);
  const uint32_t bigO = 50, smallO = gidOf(roman, 'o');
  QuillCharacterMainWindow* quadratic = editor(sans, bigO);
  QuillCharacterMainWindow* cubic = editor(roman, smallO);
  ASSERT_TRUE(quadratic && cubic);
  QVYRffFuncCharEdit* fromTool = editTool(quadratic);
  QVYRffFuncCharEdit* toTool = editTool(cubic);
  QAction* paste = toTool->command(5);
  QAction* pasteBack = fromTool->command(5);
  QVYRClipboard* clipboard = app->clipboard();
  ASSERT_NE(clipboard, nullptr);
  clipboard->clear();
  EXPECT_FALSE(paste->isEnabled());

  // A copy in one window enables Paste in the other at once.
  selectContours(quadratic, {});
  fromTool->command(4)->trigger();
  ASSERT_FALSE(clipboard->isEmpty());
  EXPECT_STREQ(clipboard->lastName(), "QuadraticSplineOutline");
  EXPECT_TRUE(paste->isEnabled());
  paste->trigger();
  EXPECT_EQ(cubic->characterItem()->outline()->contourCount(), 4);
  EXPECT_EQ(toTool->undoStore()->count(smallO), 1);
  EXPECT_EQ(toTool->command(0)->text(), "Undo paste from clipboard");

  // A cubic outline goes into the quadratic glyph.
  selectContours(cubic, {0});
  toTool->command(4)->trigger();
  EXPECT_STREQ(clipboard->lastName(), "BezierOutline");
  EXPECT_TRUE(pasteBack->isEnabled());
  pasteBack->trigger();
  EXPECT_EQ(quadratic->characterItem()->outline()->contourCount(), 3);

  // An entry the quadratic outline does not take leaves its Paste disabled;
  // emptying the clipboard disables both.
  const char blob[4] = {};
  clipboard->setEntry(blob, 4, "IkOutline");
  EXPECT_FALSE(pasteBack->isEnabled());
  EXPECT_TRUE(paste->isEnabled());
  clipboard->clear();
  EXPECT_FALSE(paste->isEnabled());
  EXPECT_FALSE(pasteBack->isEnabled());

  const std::string saved = saveAs(roman, "pasted.otf");
  const std::string out = readBack(saved, quilltest::requireFont("lmroman10-regular.otf"), {int(smallO)});
  EXPECT_NE(out.find("o 4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("others changed 0 "), std::string::npos) << out;
}

TEST_F(GlyphTools, NavigationWrapsAndTheGlyphIdFieldOpensGlyphs) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  QuillCharacterMainWindow* e = editor(sans, 6252);
  ASSERT_NE(e, nullptr);
  QVYRffFuncCharEdit* tool = editTool(e);
  QVYRffCharacterItem* item = e->characterItem();
  ASSERT_EQ(item->glyphId(), 6252u);
  tool->command(8)->trigger();
  EXPECT_EQ(item->glyphId(), 0u);
  tool->command(7)->trigger();
  EXPECT_EQ(item->glyphId(), 6252u);
  messages();

  QLineEdit* field = toolBar(e, "Edit")->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "6252");
  field->clear();
  QTest::keyClicks(field, "36");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(item->glyphId(), 36u);
  EXPECT_EQ(field->text(), "36");
  EXPECT_TRUE(messages().isEmpty());

  field->clear();
  QTest::keyClicks(field, "99999");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(item->glyphId(), 36u);
  const QStringList said = messages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].startsWith("[ERROR] Missing ")) << said[0].toStdString();
  EXPECT_TRUE(said[0].endsWith(" 99999.")) << said[0].toStdString();
  EXPECT_EQ(field->text(), "36");

  // The window with its Edit menu open, one picture.
  e->show();
  QApplication::processEvents();
  QMenu* menu = menuAt(e, {"&Edit"});
  ASSERT_NE(menu, nullptr);
  selectContours(e, {1});
  QPoint at;
  for (QAction* a : e->menuBar()->actions())
    if (a->menu() == menu) at = e->menuBar()->mapTo(e, e->menuBar()->actionGeometry(a).bottomLeft());
  menu->popup(e->mapToGlobal(at));
  QApplication::processEvents();
  QImage picture = e->grab().toImage();
  QPainter painter(&picture);
  painter.drawPixmap(at, menu->grab());
  painter.end();
  const QString path = QString::fromStdString(quilltest::outputDir() + "/chartools_edit_menu.png");
  EXPECT_TRUE(picture.save(path));
  menu->hide();
}

namespace {

// Mouse events on a glyph editor's view with any buttons and modifiers.
struct Mouse {
  QGraphicsView* view;
  QWidget* port() const { return view->viewport(); }
  // The exact viewport position of a scene point.
  QPointF at(const QPointF& scene) const { return view->viewportTransform().map(scene); }
  void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers mods) const {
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
    if (k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Meta) keys.append(k);
    event->accept();
  }
  QList<int> keys;
};

std::vector<QPointF> points(QVYROutline* o) {
  std::vector<QPointF> p;
  for (int i = 0; i < o->pointCount(); ++i) p.emplace_back(o->xCoordinates()[i], o->yCoordinates()[i]);
  return p;
}

std::vector<int> selected(QVYROutline* o) {
  std::vector<int> s;
  for (int i = 0; i < o->pointCount(); ++i)
    if (o->selection().contains((unsigned long)i)) s.push_back(i);
  return s;
}

void selectPoints(QVYRffCharacterItem* item, const std::vector<int>& which) {
  QVYROutline* o = item->outline();
  item->beginChange();
  QVYROutlineSelection s(1);
  for (int i : which) s.add((unsigned long)i);
  o->setSelection(s);
  item->endChange();
}

}  // namespace

TEST_F(GlyphTools, SelectionGesturesAndTheQuickModeDrag) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  const uint32_t gid = gidOf(file, 'H');
  QuillCharacterMainWindow* e = editor(file, gid);
  ASSERT_NE(e, nullptr);
  e->show();
  QApplication::processEvents();
  auto* select = e->tool<QVYRffFuncCharSelect>(QuillTool::Select);
  auto* quick = e->tool<QVYRffFuncCharQuickMode>(QuillTool::QuickMode);
  ASSERT_TRUE(select && quick);
  EXPECT_EQ(select->eventMask(), 0x0D);
  EXPECT_TRUE(quick->quickModeAction()->isChecked());
  EXPECT_EQ(quick->eventMask(), 0x1F);
  QVYRffCharacterItem* item = e->characterItem();
  const int n = item->outline()->pointCount();
  ASSERT_GE(n, 12);
  select->modeAction(1)->trigger();
  ASSERT_EQ(item->outline()->selection().mode(), 1);
  const Mouse mouse{e->characterView()};
  auto scenePos = [&](int i) { return select->pointPosition(i, nullptr); };

  // A click 5 pixels from a point picks it, 6 pixels away nothing.
  const QPointF exact = mouse.at(scenePos(3));
  const QPoint near = exact.toPoint();
  const double ax = std::abs(near.x() - exact.x()), ay = std::abs(near.y() - exact.y());
  const QPoint step = ax >= ay ? QPoint(near.x() >= exact.x() ? -1 : 1, 0) : QPoint(0, near.y() >= exact.y() ? -1 : 1);
  selectPoints(item, {5});
  mouse.click(near + 6 * step);
  EXPECT_EQ(selected(item->outline()), std::vector<int>{});
  mouse.click(near + 5 * step);
  EXPECT_EQ(selected(item->outline()), std::vector<int>{3});
  EXPECT_EQ(select->undoStore()->count(gid), 0);  // selecting is no edit step

  // A press on one of three selected points keeps them; the quick mode
  // drags all three by the same distance in one step.
  selectPoints(item, {1, 2, 3});
  const std::vector<QPointF> before = points(item->outline());
  const QPoint from = mouse.at(scenePos(2)).toPoint();
  mouse.drag(from, from + QPoint(40, 0));
  EXPECT_EQ(selected(item->outline()), (std::vector<int>{1, 2, 3}));
  const QPointF unit0 = select->toFontUnits(mouse.view->mapToScene(from));
  const double dx = select->toFontUnits(mouse.view->mapToScene(from + QPoint(40, 0))).x() - unit0.x();
  EXPECT_GT(dx, 100);
  std::vector<QPointF> after = points(item->outline());
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(after[i].x(), before[i].x() + (i >= 1 && i <= 3 ? dx : 0), 1e-3) << i;
    EXPECT_NEAR(after[i].y(), before[i].y(), 1e-3) << i;
  }
  EXPECT_EQ(select->undoStore()->count(gid), 1);
  EXPECT_EQ(select->undoText("%1"), "mouse move");
  EXPECT_FALSE(quick->isDragging());

  // Undo restores the press positions in one step; a press and release
  // without a move make none.
  select->undoChanges();
  after = points(item->outline());
  for (int i = 0; i < n; ++i) EXPECT_EQ(after[i], before[i]) << i;
  mouse.click(mouse.at(scenePos(2)).toPoint());
  EXPECT_EQ(select->undoStore()->count(gid), 0);

  // Shift holds the move to the dominant axis, decided at every move.
  selectPoints(item, {4});
  const QPointF p4 = points(item->outline())[4];
  const QPoint start = mouse.at(scenePos(4)).toPoint();
  mouse.press(start);
  mouse.move(start + QPoint(30, 10), Qt::ShiftModifier);
  QPointF moved = points(item->outline())[4];
  EXPECT_GT(moved.x(), p4.x() + 50);
  EXPECT_FLOAT_EQ(float(moved.y()), float(p4.y()));
  mouse.move(start + QPoint(10, -30), Qt::ShiftModifier);
  mouse.release(start + QPoint(10, -30), Qt::ShiftModifier);
  moved = points(item->outline())[4];
  EXPECT_FLOAT_EQ(float(moved.x()), float(p4.x()));
  EXPECT_GT(moved.y(), p4.y() + 50);
  EXPECT_EQ(select->undoStore()->count(gid), 1);
  select->undoChanges();

  // A rubber band over the three points of the left stem's foot, dragged
  // either way, selects the same points; the view shows the band meanwhile.
  const std::vector<QPointF> font = points(item->outline());
  std::vector<int> byCorner(n);
  for (int i = 0; i < n; ++i) byCorner[i] = i;
  std::sort(byCorner.begin(), byCorner.end(), [&](int a, int b) {
    return font[a].x() + font[a].y() * 0.3 < font[b].x() + font[b].y() * 0.3;
  });
  std::vector<int> three(byCorner.begin(), byCorner.begin() + 3);
  std::sort(three.begin(), three.end());
  QRectF band;
  for (int i : three) band |= QRectF(mouse.at(scenePos(i)), QSizeF(0.01, 0.01));
  band.adjust(-12, -12, 12, 12);
  int inside = 0;
  for (int i = 0; i < n; ++i) inside += band.contains(mouse.at(scenePos(i)));
  ASSERT_EQ(inside, 3);
  auto* view = qobject_cast<QVYRGraphicsEditorView*>(mouse.view);
  ASSERT_NE(view, nullptr);
  selectPoints(item, {});
  mouse.press(band.topLeft().toPoint());
  mouse.move(band.center().toPoint());
  EXPECT_NE(view->rubberBand(), nullptr);
  EXPECT_TRUE(e->grab().save(QString::fromStdString(quilltest::outputDir() + "/chartools_rubber_band.png")));
  mouse.release(band.bottomRight().toPoint());
  EXPECT_EQ(view->rubberBand(), nullptr);
  EXPECT_EQ(selected(item->outline()), three);
  selectPoints(item, {});
  mouse.drag(band.bottomRight().toPoint(), band.topLeft().toPoint());
  EXPECT_EQ(selected(item->outline()), three);

  // A Shift band over two selected and one unselected point swaps them.
  const int outside = byCorner[n - 1];
  selectPoints(item, {three[0], three[1], outside});
  mouse.drag(band.topLeft().toPoint(), band.bottomRight().toPoint(), Qt::ShiftModifier);
  std::vector<int> swapped = {three[2], outside};
  std::sort(swapped.begin(), swapped.end());
  EXPECT_EQ(selected(item->outline()), swapped);

  // A Ctrl click neither selects nor starts a band (the quick mode takes
  // it for a point's label, undone here).
  const int steps = select->undoStore()->count(gid);
  mouse.press(band.topLeft().toPoint(), Qt::ControlModifier);
  EXPECT_EQ(select->gestureState(), 0u);
  EXPECT_EQ(view->rubberBand(), nullptr);
  mouse.release(band.topLeft().toPoint(), Qt::ControlModifier);
  EXPECT_EQ(selected(item->outline()), swapped);
  if (select->undoStore()->count(gid) > steps) select->undoChanges();
  ASSERT_EQ(item->outline()->pointCount(), n);

  // A double click far from the glyph selects its nearest contour.
  selectPoints(item, {});
  QTest::mouseDClick(mouse.port(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(int(selected(item->outline()).size()), n);

  // The mode actions check one at a time and follow the outline's mode.
  select->modeAction(3)->trigger();
  EXPECT_EQ(item->outline()->selection().mode(), 3);
  for (int m = 1; m <= 4; ++m) EXPECT_EQ(select->modeAction(m)->isChecked(), m == 3) << m;
  select->QVYRffCharacterFunction::setSelectionMode(2, true);
  EXPECT_TRUE(select->modeAction(2)->isChecked());
  EXPECT_FALSE(select->modeAction(3)->isChecked());
  QMenu* edit = menuAt(e, {"&Edit"});
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->actions().contains(select->selectAllAction()));
  EXPECT_FALSE(edit->actions().contains(select->modeAction(1)));
  QToolBar* bar = toolBar(e, "Selection");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->actions(), (QList<QAction*>{select->modeAction(1), select->modeAction(2), select->modeAction(3),
                                             select->modeAction(4)}));
}

TEST_F(GlyphTools, ArrowKeysMoveTheSelectionByOutlineUnits) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  const uint32_t gid = gidOf(file, 'H');
  QuillCharacterMainWindow* e = editor(file, gid);
  ASSERT_NE(e, nullptr);
  auto* recorder = new KeyRecorder;
  e->scene()->addFunction(recorder);
  auto* tool = e->tool<QVYRffCharacterFunction>(QuillTool::QuickMode);
  QVYRffCharacterItem* item = e->characterItem();
  QGraphicsView* view = e->characterView();
  tool->setSelectionMode(1, true);
  selectPoints(item, {});
  QTest::keyClick(view, Qt::Key_Right);
  EXPECT_EQ(recorder->keys, QList<int>{Qt::Key_Right});  // nothing selected: passed on

  // A point on the baseline, where 32-bit coordinates hold tenths closely.
  int foot = 0;
  for (int i = 0; i < item->outline()->pointCount(); ++i)
    if (std::abs(points(item->outline())[i].y()) < std::abs(points(item->outline())[foot].y())) foot = i;
  selectPoints(item, {foot});
  const QPointF p0 = points(item->outline())[foot];
  QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(points(item->outline())[foot], p0 + QPointF(10, 0));
  EXPECT_EQ(tool->undoText("%1"), "key move right");
  for (int i = 0; i < 10; ++i) QTest::keyClick(view, Qt::Key_Up, Qt::AltModifier);
  EXPECT_NEAR(points(item->outline())[foot].y(), p0.y() + 1.0, 1e-4);
  EXPECT_EQ(tool->undoStore()->count(gid), 11);
  EXPECT_EQ(tool->undoText("%1"), "key move up");
  QTest::keyClick(view, Qt::Key_Left, Qt::ControlModifier);
  QTest::keyClick(view, Qt::Key_Down, Qt::KeypadModifier);
  EXPECT_EQ(recorder->keys, (QList<int>{Qt::Key_Right, Qt::Key_Left}));
  EXPECT_NEAR(points(item->outline())[foot].y(), p0.y(), 1e-4);
  QTest::keyClick(view, Qt::Key_Up, Qt::KeypadModifier);

  const std::string saved = saveAs(file, "keys.ttf");
  int code = -1;
  const std::string out = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "for p in sys.argv[1:]:\n"
      "    f = TTFont(p)\n"
      "    print(tuple(f['glyf'][f.getGlyphOrder()[" + std::to_string(gid) + "]].getCoordinates(f['glyf'])[0][" + std::to_string(foot) + "]))\n",
      {quilltest::requireFont("DejaVuSans.ttf"), saved}, &code);
  ASSERT_EQ(code, 0) << out;
  const long x = std::lround(p0.x()), y = std::lround(p0.y());
  EXPECT_EQ(out, "(" + std::to_string(x) + ", " + std::to_string(y) + ")\n(" + std::to_string(x + 10) + ", " +
                     std::to_string(y + 1) + ")\n");
}

TEST_F(GlyphTools, ShiftSmoothKeepsAnchorsSmoothAndQuickModeClicksEditPoints) {
  QVYRffFile* file = open("lmroman10-regular.otf");
  ASSERT_NE(file, nullptr);
  const uint32_t gid = gidOf(file, 'o');
  QuillCharacterMainWindow* e = editor(file, gid);
  ASSERT_NE(e, nullptr);
  auto* quick = e->tool<QVYRffFuncCharQuickMode>(QuillTool::QuickMode);
  ASSERT_NE(quick, nullptr);
  QVYRffCharacterItem* item = e->characterItem();
  const Mouse mouse{e->characterView()};
  selectContours(e, {});

  quick->shiftSmoothAction()->trigger();
  EXPECT_TRUE(quick->shiftSmoothAction()->isChecked());
  EXPECT_FALSE(quick->quickModeAction()->isChecked());
  EXPECT_EQ(item->outline()->selection().mode(), 1);

  // The smooth anchor with the greatest y (the top of the outer bowl).
  QVYROutline* o = item->outline();
  int anchor = -1;
  for (int i = 0; i < o->pointCount(); ++i)
    if ((o->labels()[i] & 0xF) == 15 && (anchor < 0 || o->yCoordinates()[i] > o->yCoordinates()[anchor])) anchor = i;
  ASSERT_GE(anchor, 0);
  const QPointF top(o->xCoordinates()[anchor], o->yCoordinates()[anchor]);
  selectPoints(item, {anchor});
  const QPoint from = mouse.at(quick->pointPosition(anchor, nullptr)).toPoint();
  mouse.drag(from, from + QPoint(25, -15));
  EXPECT_EQ(quick->undoText("%1"), "shift smooth");
  o = item->outline();
  const QPointF moved(o->xCoordinates()[anchor], o->yCoordinates()[anchor]);
  EXPECT_GT(moved.x(), top.x() + 20);
  EXPECT_GT(moved.y(), top.y() + 10);

  const std::string saved = saveAs(file, "smooth.otf");
  int code = -1;
  const std::string out = quilltest::runPython(
      R"(
import sys, math
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
f = TTFont(sys.argv[1])
p = RecordingPen()
f.getGlyphSet()[sys.argv[2]].draw(p)
x, y = float(sys.argv[3]), float(sys.argv[4])
worst = None
for k, (op, pts) in enumerate(p.value):
    if op != 'curveTo' or math.hypot(pts[2][0] - x, pts[2][1] - y) > 1.0:
        continue
    nxt = p.value[k + 1]
    if nxt[0] != 'curveTo':
        continue
    a, b, c = pts[1], pts[2], nxt[1][0]
    u = (a[0] - b[0], a[1] - b[1]); v = (c[0] - b[0], c[1] - b[1])
    worst = abs(u[0] * v[1] - u[1] * v[0]) / (math.hypot(*u) * math.hypot(*v))
print('sine', worst)
)",
      {saved, "o", std::to_string(moved.x()),
       std::to_string(moved.y())},
      &code);
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(out.rfind("sine ", 0), 0u) << out;
  ASSERT_NE(out, "sine None\n") << out;
  EXPECT_LE(std::stod(out.substr(5)), 1e-4) << out;

  // Contour mode switches "Shift Smooth" off, and the tool with it.
  quick->setSelectionMode(2, true);
  EXPECT_FALSE(quick->shiftSmoothAction()->isChecked());
  EXPECT_FALSE(quick->quickModeAction()->isChecked());
  EXPECT_EQ(quick->eventMask(), 0);

  // In quick mode Ctrl+Alt on a segment adds a point, Ctrl on an on-curve
  // point changes its label; each is one step.
  quick->quickModeAction()->trigger();
  quick->setSelectionMode(1, true);
  o = item->outline();
  const int count = o->pointCount();
  int corner = -1;
  for (int i = 0; i < count && corner < 0; ++i)
    if ((o->labels()[i] & 0xF) == 13 || (o->labels()[i] & 0xF) == 15) corner = i;
  ASSERT_GE(corner, 0);
  const int steps = quick->undoStore()->count(gid);
  const int label = o->labels()[corner] & 0xF;
  mouse.click(mouse.at(quick->pointPosition(corner, nullptr)).toPoint(), Qt::ControlModifier);
  EXPECT_NE(item->outline()->labels()[corner] & 0xF, label);
  EXPECT_EQ(quick->undoStore()->count(gid), steps + 1);
  quick->undoChanges();
  EXPECT_EQ(item->outline()->labels()[corner] & 0xF, label);

  // The middle of the curve between two anchors on the outer bowl.
  const QPainterPath path = item->outline()->contourPath(0, item->QVYRffCharacter::transform());
  const QPointF onCurve = item->mapToScene(path.pointAtPercent(0.13));
  auto anchors = [&] {
    int k = 0;
    for (int i = 0; i < item->outline()->pointCount(); ++i) k += (item->outline()->labels()[i] & 0xF) != 14;
    return k;
  };
  const int anchorCount = anchors();
  mouse.click(mouse.at(onCurve).toPoint(), Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(anchors(), anchorCount + 1);  // one anchor, with the controls of the split curve
  EXPECT_EQ(quick->undoText("%1"), "insert point");
  quick->undoChanges();
  EXPECT_EQ(item->outline()->pointCount(), count);
}

namespace {

QAction* toolAction(QObject* tool, const QString& text) {
  for (QAction* a : tool->findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

bool sendKey(QGraphicsScene* scene, QEvent::Type type, int key, Qt::KeyboardModifiers mods = {}) {
  QKeyEvent event(type, key, mods);
  QApplication::sendEvent(scene, &event);
  return event.isAccepted();
}

// The scene point at the centre of a view's viewport.
QPointF shownCentre(QGraphicsView* view) { return view->mapToScene(view->viewport()->rect().center()); }

// The PNG goes through a QPixmap, as the cursor's picture did.
bool sameImage(const QPixmap& a, const char* resource) {
  return a.toImage().convertToFormat(QImage::Format_ARGB32) ==
         QPixmap(QString::fromLatin1(resource)).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST_F(GlyphTools, ViewToolZoomsByKeysClicksAndRectangles) {
  QVYRGraphicsEditorScene scene;
  scene.setSceneRect(-400, -400, 1200, 1200);
  QVYRGraphicsEditorView view(&scene);
  view.setFrameShape(QFrame::NoFrame);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.resize(400, 400);
  view.show();
  QApplication::processEvents();
  auto* tool = new QVYRFuncView;
  scene.addFunction(tool);
  QAction* edit = toolAction(tool, "&Edit");
  QAction* scroll = toolAction(tool, "&Scroll by Hand");
  QAction* zoom = toolAction(tool, "&Zoom");
  ASSERT_TRUE(edit && scroll && zoom);
  EXPECT_TRUE(edit->isChecked());
  EXPECT_EQ(tool->eventMask(), 0x10);

  // Key steps double and halve within 1/64 and 64; the mode word comes back.
  for (auto [key, last] : {std::pair{Qt::Key_U, 64.0}, std::pair{Qt::Key_D, 1.0 / 64}}) {
    view.setZoomFactor(1);
    double expected = 1;
    for (int i = 0; i < 7; ++i) {
      EXPECT_TRUE(sendKey(&scene, QEvent::KeyPress, key));
      expected = std::clamp(key == Qt::Key_U ? expected * 2 : expected / 2, 1.0 / 64, 64.0);
      EXPECT_DOUBLE_EQ(view.currentZoom(), expected) << i;
    }
    EXPECT_DOUBLE_EQ(view.currentZoom(), last);
    EXPECT_EQ(tool->modeWord(), 0u);
  }
  // Other keys and, in edit mode, Shift pass on untouched.
  EXPECT_FALSE(sendKey(&scene, QEvent::KeyPress, Qt::Key_A));
  EXPECT_FALSE(sendKey(&scene, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier));
  EXPECT_EQ(tool->modeWord(), 0u);
  EXPECT_TRUE(edit->isChecked());

  // Scroll by hand drags the view; the modes stay exclusive.
  scroll->trigger();
  EXPECT_EQ(tool->modeWord(), 0x1u);
  EXPECT_EQ(tool->eventMask(), 0x3F);
  EXPECT_EQ(view.dragMode(), QGraphicsView::ScrollHandDrag);
  EXPECT_FALSE(edit->isChecked());
  edit->trigger();
  EXPECT_EQ(tool->modeWord(), 0u);
  EXPECT_EQ(view.dragMode(), QGraphicsView::NoDrag);
  edit->trigger();  // unchecking Edit in edit mode checks it again
  EXPECT_TRUE(edit->isChecked());

  // Zoom mode: the zoom-in cursor, a dragged rectangle, then a click.
  zoom->trigger();
  EXPECT_EQ(tool->modeWord(), 0x2u);
  EXPECT_EQ(tool->eventMask(), 0x3F);
  EXPECT_TRUE(scroll->isChecked() == false && zoom->isChecked() && !edit->isChecked());
  ASSERT_TRUE(view.viewport()->testAttribute(Qt::WA_SetCursor));
  EXPECT_TRUE(sameImage(view.viewport()->cursor().pixmap(), ":/zoomin.png"));
  EXPECT_EQ(view.viewport()->cursor().hotSpot(), QPoint(12, 12));
  view.setZoomFactor(1);
  view.centerOn(200, 200);
  ASSERT_EQ(view.mapToScene(QPoint(0, 0)), QPointF(0, 0));
  const Mouse mouse{&view};
  mouse.press(view.mapFromScene(QPointF(0, 0)));
  EXPECT_EQ(tool->modeWord(), 0xAu);
  EXPECT_NE(view.rubberBand(), nullptr);
  mouse.move(view.mapFromScene(QPointF(60, 30)));
  mouse.release(view.mapFromScene(QPointF(100, 50)));
  EXPECT_EQ(tool->modeWord(), 0x2u);
  EXPECT_EQ(view.rubberBand(), nullptr);
  EXPECT_DOUBLE_EQ(view.currentZoom(), 4);
  EXPECT_NEAR(shownCentre(&view).x(), 50, 0.5);
  EXPECT_NEAR(shownCentre(&view).y(), 25, 0.5);
  const QPoint spot = view.mapFromScene(QPointF(40, 30));
  const QPointF clicked = view.mapToScene(spot);
  mouse.click(spot);
  EXPECT_DOUBLE_EQ(view.currentZoom(), 8);
  EXPECT_NEAR(shownCentre(&view).x(), clicked.x(), 0.25);
  EXPECT_NEAR(shownCentre(&view).y(), clicked.y(), 0.25);

  // Shift turns zooming out on and off; D and U keep it as it was.
  EXPECT_TRUE(sendKey(&scene, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier));
  EXPECT_EQ(tool->modeWord(), 0x6u);
  EXPECT_TRUE(sameImage(view.viewport()->cursor().pixmap(), ":/zoomout.png"));
  EXPECT_TRUE(sendKey(&scene, QEvent::KeyPress, Qt::Key_U, Qt::ShiftModifier));
  EXPECT_DOUBLE_EQ(view.currentZoom(), 16);
  EXPECT_EQ(tool->modeWord(), 0x6u);
  EXPECT_TRUE(sendKey(&scene, QEvent::KeyRelease, Qt::Key_Shift));
  EXPECT_EQ(tool->modeWord(), 0x2u);
  EXPECT_TRUE(sameImage(view.viewport()->cursor().pixmap(), ":/zoomin.png"));

  // Shift held at the Zoom button starts zooming out; its release zooms in.
  edit->trigger();
  EXPECT_FALSE(view.viewport()->testAttribute(Qt::WA_SetCursor));
  view.setFocus();
  QTest::keyPress(view.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::keyboardModifiers(), Qt::ShiftModifier);
  zoom->trigger();
  EXPECT_EQ(tool->modeWord(), 0x6u);
  EXPECT_TRUE(sameImage(view.viewport()->cursor().pixmap(), ":/zoomout.png"));
  QTest::keyRelease(view.windowHandle(), Qt::Key_Shift, Qt::NoModifier);
  EXPECT_EQ(tool->modeWord(), 0x2u);
  scene.removeFunction(tool);
  delete tool;
}

TEST_F(GlyphTools, ViewModesGuardTheSelectionAndEachGlyphIsFittedOnce) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  const uint32_t gid = gidOf(file, 'H');
  QuillCharacterMainWindow* e = editor(file, gid);
  ASSERT_NE(e, nullptr);
  e->show();
  QApplication::processEvents();
  auto* tool = e->tool<QVYRFuncView>(QuillTool::View);
  ASSERT_NE(tool, nullptr);
  QVYRGraphicsEditorView* view = e->characterView();
  QVYRffCharacterItem* item = e->characterItem();
  auto fontBoxCentre = [&] {
    const unsigned saved = item->showFlags();
    item->setShowFlags((saved & ~0x60u) | 0x10u);
    const QPointF c = item->mapToScene(item->charBoxRect()).boundingRect().center();
    item->setShowFlags(saved);
    return c;
  };
  // Fitted on opening at zoom 1.
  EXPECT_DOUBLE_EQ(view->currentZoom(), 1);
  const QPointF fitted = shownCentre(view);
  EXPECT_NEAR(fitted.x(), fontBoxCentre().x(), 1.0);
  EXPECT_NEAR(fitted.y(), fontBoxCentre().y(), 1.0);

  // In scroll and zoom mode clicks on a point never select it.
  auto* select = e->tool<QVYRffFuncCharSelect>(QuillTool::Select);
  ASSERT_NE(select, nullptr);
  select->modeAction(1)->trigger();
  selectPoints(item, {});
  const Mouse mouse{view};
  for (const char* mode : {"&Scroll by Hand", "&Zoom"}) {
    toolAction(tool, mode)->trigger();
    view->setZoomFactor(1);
    view->centerOn(fitted);
    mouse.click(mouse.at(select->pointPosition(3, nullptr)).toPoint());
    EXPECT_TRUE(selected(item->outline()).empty()) << mode;
  }
  // Scrolling by hand moves the view with the mouse.
  toolAction(tool, "&Scroll by Hand")->trigger();
  view->setZoomFactor(1);
  view->centerOn(fitted);
  const QPointF before = shownCentre(view);
  const QPoint from = view->viewport()->rect().center();
  mouse.drag(from, from + QPoint(40, 30));
  const QPointF shift = shownCentre(view) - before;
  EXPECT_NEAR(shift.x(), -40 / view->transform().m11(), 1e-9);
  EXPECT_NEAR(shift.y(), -30 / view->transform().m22(), 1e-9);
  EXPECT_TRUE(selected(item->outline()).empty());
  toolAction(tool, "&Edit")->trigger();
  mouse.click(mouse.at(select->pointPosition(3, nullptr)).toPoint());
  EXPECT_EQ(selected(item->outline()), std::vector<int>{3});

  // In edit mode D and U zoom, other keys reach the later tools.
  auto* recorder = new KeyRecorder;
  e->scene()->addFunction(recorder);
  view->setZoomFactor(1);
  EXPECT_TRUE(sendKey(e->scene(), QEvent::KeyPress, Qt::Key_U));
  EXPECT_DOUBLE_EQ(view->currentZoom(), 2);
  EXPECT_TRUE(sendKey(e->scene(), QEvent::KeyPress, Qt::Key_D));
  EXPECT_DOUBLE_EQ(view->currentZoom(), 1);
  sendKey(e->scene(), QEvent::KeyPress, Qt::Key_F5);
  EXPECT_EQ(recorder->keys, QList<int>{Qt::Key_F5});
  e->scene()->removeFunction(recorder);
  delete recorder;

  // A scroll stays through edits of the same glyph until Reset.
  view->setZoomFactor(2);
  view->centerOn(fitted + QPointF(300, 200));
  const QPointF moved = shownCentre(view);
  selectPoints(item, {1, 2});
  EXPECT_EQ(shownCentre(view), moved);
  EXPECT_DOUBLE_EQ(view->currentZoom(), 2);
  QMenu* menu = menuAt(e, {"&View"});
  ASSERT_NE(menu, nullptr);
  QAction* reset = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "&Reset") reset = a;
  ASSERT_NE(reset, nullptr);
  reset->trigger();
  EXPECT_DOUBLE_EQ(view->currentZoom(), 1);
  EXPECT_NEAR(shownCentre(view).x(), fitted.x(), 1.0);
  EXPECT_NEAR(shownCentre(view).y(), fitted.y(), 1.0);
  reset->trigger();  // again on the fitted glyph
  EXPECT_NEAR(shownCentre(view).x(), fitted.x(), 1.0);

  // The next glyph is fitted once more.
  view->setZoomFactor(4);
  QAction* next = nullptr;
  for (QAction* a : menuAt(e, {"&Edit"})->actions())
    if (a->text() == "&Next") next = a;
  ASSERT_NE(next, nullptr);
  next->trigger();
  QApplication::processEvents();
  EXPECT_NE(item->glyphId(), gid);
  EXPECT_DOUBLE_EQ(view->currentZoom(), 1);
  EXPECT_NEAR(shownCentre(view).x(), fontBoxCentre().x(), 1.0);
  EXPECT_NEAR(shownCentre(view).y(), fontBoxCentre().y(), 1.0);
}

namespace {

void moveMouse(QGraphicsScene* scene, const QPointF& p) {
  QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
  event.setScenePos(p);
  event.setButtons(Qt::NoButton);
  QApplication::sendEvent(scene, &event);
}

// Pixels of the grid's colour.
int gridPixels(const QImage& image, const QRect& within = {}) {
  const QRgb grid = QColor(Qt::blue).lighter(150).rgb();
  const QRect r = within.isNull() ? image.rect() : within;
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += (image.pixel(x, y) | 0xFF000000u) == grid;
  return n;
}

QImage viewPicture(QGraphicsView* view) { return view->viewport()->grab().toImage(); }

}  // namespace

TEST_F(GlyphTools, GridLabelsOnlyWhereAStepIsTallerThanFiftyPoints) {
  // One scene unit is s pixels; 50 points are 66.7 pixels at 96 dpi.
  QGraphicsView view;
  QVYRffGraphicsCoordinateGrid grid;
  for (auto [scale, labelled] : {std::pair{100.0, true}, std::pair{50.0, false}}) {
    QImage image(int(3 * scale) + 1, int(3 * scale) + 1, QImage::Format_ARGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    grid.paint(&painter, QRectF(0, 0, 3, 3), reinterpret_cast<QVYRGraphicsEditorView*>(&view));
    grid.paint(&painter, QRectF(0, 0, 3, 3), nullptr);  // nothing without a view
    painter.end();
    // Away from the lines only the labels have the grid's colour.
    int off = 0, on = 0;
    const QRgb colour = QColor(Qt::blue).lighter(150).rgb();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const bool line = std::fmod(x, scale) < 2 || std::fmod(x, scale) > scale - 2 || std::fmod(y, scale) < 2 ||
                          std::fmod(y, scale) > scale - 2;
        const QRgb px = image.pixel(x, y) | 0xFF000000u;
        if (line)
          on += px == colour;
        else
          off += px != 0xFFFFFFFFu;  // the labels' text, smoothed
      }
    EXPECT_GT(on, 0) << scale;
    EXPECT_EQ(off > 0, labelled) << scale;
    if (labelled)
      EXPECT_TRUE(image.save(QString::fromStdString(quilltest::outputDir() + "/chartools_grid_labels.png")));
  }
}

TEST_F(GlyphTools, CrossHairsGridMeterAndMagnifierAttachToTheEditor) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  QuillCharacterMainWindow* e = editor(file, gidOf(file, 'H'));
  ASSERT_NE(e, nullptr);
  e->show();
  QApplication::processEvents();
  QVYRGraphicsEditorScene* scene = e->scene();
  auto* hairs = new QVYRFuncCrossHairs;
  auto* coords = new QVYRffFuncCoordinates(e->characterItem());
  auto* magnifier = new QVYRffFuncDockView;
  scene->addFunction(hairs);
  scene->addFunction(coords);
  scene->addFunction(magnifier);
  QApplication::processEvents();

  // The switches, all off, in View > Coordinates and the View tool bar.
  QMenu* menu = menuAt(e, {"&View", "C&oordinates"});
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* a : menu->actions()) {
    texts << a->text();
    EXPECT_TRUE(a->isCheckable() && !a->isChecked()) << a->text().toStdString();
    EXPECT_EQ(iconName(a), "switch");
  }
  EXPECT_EQ(texts, QStringList({"Cross Hairs", "&Mouse Meter", "&Grid"}));
  QToolBar* bar = toolBar(e, "View");
  ASSERT_NE(bar, nullptr);
  for (QAction* a : menu->actions()) EXPECT_TRUE(bar->actions().contains(a));
  auto action = [&](const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return static_cast<QAction*>(nullptr);
  };
  EXPECT_EQ(hairs->eventMask(), 0);
  EXPECT_EQ(coords->eventMask(), 0);
  auto label = [&] {
    for (QLabel* l : e->statusBar()->findChildren<QLabel*>())
      if (l->objectName().startsWith("mousePositionLabel")) return l;
    return static_cast<QLabel*>(nullptr);
  };
  ASSERT_NE(label(), nullptr);
  EXPECT_FALSE(label()->isVisible());

  // The mouse meter: scene position, 150 per step, and font units.
  action("&Mouse Meter")->trigger();
  EXPECT_EQ(coords->eventMask(), 0x0F);
  EXPECT_TRUE(label()->isVisible());
  moveMouse(scene, QPointF(12.5, -3.25));
  QVYRffCharacterItem* item = e->characterItem();
  double fx = 0, fy = 0;
  const QPointF local = item->mapFromScene(QPointF(12.5, -3.25));
  item->QVYRffCharacter::transform().toFont(local.x(), local.y(), &fx, &fy);
  double bx = 0, by = 0;  // and back again
  item->QVYRffCharacter::transform().toDevice(fx, fy, &bx, &by);
  EXPECT_NEAR(item->mapToScene(QPointF(bx, by)).x(), 12.5, 1e-6);
  EXPECT_EQ(label()->text(), QString("12.500 -3.250 | 1875.0 -487.5 | %1 %2").arg(fx, 0, 'f', 1).arg(fy, 0, 'f', 1));
  EXPECT_NE(fx, 0);

  // The grid: switched on, off and on again; twice on changes nothing.
  QVYRGraphicsEditorView* view = e->characterView();
  view->setZoomFactor(1);
  const QPointF fitted = shownCentre(view);
  EXPECT_EQ(gridPixels(viewPicture(view)), 0);
  action("&Grid")->trigger();
  ASSERT_TRUE(coords->isGridOn());
  EXPECT_TRUE(scene->backgroundItems().contains(coords->grid()));
  const QImage withGrid = viewPicture(view);
  EXPECT_GT(gridPixels(withGrid), 200);
  coords->showGrid(false);
  EXPECT_EQ(gridPixels(viewPicture(view)), 0);
  coords->showGrid(true);
  coords->showGrid(true);
  EXPECT_TRUE(action("&Grid")->isChecked());
  EXPECT_EQ(viewPicture(view), withGrid);
  e->grab().save(QString::fromStdString(quilltest::outputDir() + "/chartools_grid.png"));
  view->setZoomFactor(1.0 / 16);  // a step of some 35 pixels: no labels
  view->centerOn(fitted);
  e->grab().save(QString::fromStdString(quilltest::outputDir() + "/chartools_grid_unlabelled.png"));
  view->setZoomFactor(1);
  view->centerOn(fitted);

  // The cross hairs follow the mouse in front of the glyph.
  action("Cross Hairs")->trigger();
  EXPECT_EQ(hairs->eventMask(), 0x02);
  ASSERT_TRUE(scene->foregroundItems().contains(hairs->crossHairs()));
  const QPointF centre = shownCentre(view);
  moveMouse(scene, centre);
  EXPECT_EQ(hairs->crossHairs()->pos(), centre);
  const QImage crossed = viewPicture(view);
  const QPoint c = view->mapFromScene(centre);
  EXPECT_EQ(crossed.pixelColor(c.x(), 5), QColor(Qt::black));
  EXPECT_EQ(crossed.pixelColor(5, c.y()), QColor(Qt::black));
  e->grab().save(QString::fromStdString(quilltest::outputDir() + "/chartools_cross_hairs.png"));
  action("Cross Hairs")->trigger();
  EXPECT_NE(viewPicture(view).pixelColor(c.x(), 5), QColor(Qt::black));

  // The magnifier follows the mouse while its panel is shown.
  auto* dock = e->findChild<QVYRffGraphicsEditorDockView*>();
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->windowTitle(), "Magnifying View");
  EXPECT_EQ(e->dockWidgetArea(dock), Qt::RightDockWidgetArea);
  EXPECT_EQ(dock->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  EXPECT_EQ(dock->minimumSize(), QSize(160, 160));
  EXPECT_EQ(dock->maximumSize(), QSize(320, 320));
  QVYRffCharacterView* lens = dock->view();
  ASSERT_NE(lens, nullptr);
  EXPECT_FALSE(lens->isInteractive());
  EXPECT_EQ(lens->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_DOUBLE_EQ(lens->currentZoom(), 10);
  EXPECT_EQ(magnifier->eventMask(), 0x02);
  const QPointF spot = item->mapToScene(item->charBoxRect()).boundingRect().center();
  moveMouse(scene, spot);
  EXPECT_NEAR(shownCentre(lens).x(), spot.x(), 0.2);
  EXPECT_NEAR(shownCentre(lens).y(), spot.y(), 0.2);
  dock->toggleViewAction()->trigger();
  ASSERT_TRUE(dock->isHidden());
  EXPECT_EQ(magnifier->eventMask(), 0);
  moveMouse(scene, spot + QPointF(0.5, 0.5));
  EXPECT_NEAR(shownCentre(lens).x(), spot.x(), 0.2);
  dock->toggleViewAction()->trigger();
  moveMouse(scene, spot + QPointF(0.5, 0.5));
  EXPECT_NEAR(shownCentre(lens).x(), spot.x() + 0.5, 0.2);
  moveMouse(scene, item->mapToScene(item->glyphRect().topLeft()));  // a corner of the H
  e->grab().save(QString::fromStdString(quilltest::outputDir() + "/chartools_magnifier.png"));

  // Detaching takes the grid and the label away.
  const auto* gridItem = coords->grid();
  scene->removeFunction(coords);
  EXPECT_EQ(coords->grid(), nullptr);
  EXPECT_FALSE(scene->backgroundItems().contains(gridItem));
  EXPECT_EQ(label(), nullptr);
  EXPECT_EQ(gridPixels(viewPicture(view)), 0);
  delete coords;
  scene->removeFunction(magnifier);
  EXPECT_EQ(e->findChild<QVYRffGraphicsEditorDockView*>(), nullptr);
  delete magnifier;
}

TEST_F(GlyphTools, PointListDockFollowsTheGlyphAndShowsNoNode) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  QuillCharacterMainWindow* e = editor(file, gidOf(file, 'H'));
  ASSERT_NE(e, nullptr);
  auto* tool = new QVYRffFuncPointList;
  e->scene()->addFunction(tool);
  EXPECT_EQ(tool->eventMask(), 0);
  QVYRffDockWidget* dock = nullptr;
  for (auto* d : e->findChildren<QVYRffDockWidget*>())
    if (d->windowTitle() == "Point List") dock = d;
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(e->dockWidgetArea(dock), Qt::RightDockWidgetArea);
  EXPECT_EQ(tool->currentNode(), nullptr);  // the font document offers none
  EXPECT_FALSE(dock->gridView()->xnode().isValid());
  // The panel takes whatever node the tool announces, and the next glyph's.
  QVYRffNode* someNode = window->fileNodes().first();
  emit tool->pointListNodeChanged(someNode);
  EXPECT_EQ(dock->gridView()->xnode().node(), someNode);
  QAction* next = nullptr;
  for (QAction* a : menuAt(e, {"&Edit"})->actions())
    if (a->text() == "&Next") next = a;
  ASSERT_NE(next, nullptr);
  next->trigger();
  EXPECT_FALSE(dock->gridView()->xnode().isValid());
  e->scene()->removeFunction(tool);
  dock = nullptr;
  for (auto* d : e->findChildren<QVYRffDockWidget*>())
    if (d->windowTitle() == "Point List") dock = d;
  EXPECT_EQ(dock, nullptr);
  delete tool;
}

// ---- the merge tool -------------------------------------------------------------------------

namespace {

// The oracle of the merge table: for each saved font and case "path rule keep
// x y yOffset source", the target glyph "period" of the original font must
// hold its own points followed by the source's moved by the rule, with the
// metrics the rules give, all from fontTools' values.
const char* const kMergeOracle = R"(
import sys
from fontTools.ttLib import TTFont
orig = TTFont(sys.argv[1])
def info(f, n):
    g = f['glyf'][n]
    pts = list(g.getCoordinates(f['glyf'])[0]) if g.numberOfContours > 0 else []
    adw, lsb = f['hmtx'][n]
    xmin = min(p[0] for p in pts) if pts else 0
    xmax = max(p[0] for p in pts) if pts else 0
    return pts, adw, lsb, xmin, xmax, max(g.numberOfContours, 0)
pT, adwT, lsbT, xMinT, xMaxT, cT = info(orig, 'period')
for case in sys.argv[2:]:
    path, rule, keep, x, y, yoff, src = case.split(',')
    rule, keep, x, y, yoff = int(rule), int(keep), int(x), int(y), int(yoff)
    pS, adwS, lsbS, xMinS, xMaxS, cS = info(orig, src)
    dy = y if rule == 6 else yoff
    dx = [xMinT - lsbT - xMinS + lsbS, xMinT - lsbT + adwT - xMinS + lsbS - adwS,
          xMinT - lsbT + adwT - xMinS + lsbS, xMinT - lsbT - xMinS + lsbS - adwS,
          (xMaxT + xMinT - xMaxS - xMinS) / 2.0, (xMinT - lsbT - xMinS + lsbS) + (adwT - adwS) / 2.0, x][rule]
    moved = [(a + dx, b + dy) for a, b in pS]
    allp = pT + moved
    xMinN = min(p[0] for p in allp)
    adwN, lsbN = adwT, xMinN - xMinT + lsbT
    if not keep and rule in (0, 1, 4, 5):
        adwN, lsbN = adwS, xMinN + lsbS - xMinS - dx
    elif not keep and rule in (2, 3):
        adwN = adwT + adwS
        lsbN = xMinN + (adwT if rule == 2 else 0) + lsbS - xMinS - dx
    shift = lsbN - xMinN
    want = [(round(a + shift), round(b)) for a, b in allp]
    f = TTFont(path)
    g = f['glyf']['period']
    got = [tuple(p) for p in g.getCoordinates(f['glyf'])[0]]
    ok = got == want and tuple(f['hmtx']['period']) == (round(adwN), round(lsbN)) and g.numberOfContours == cT + cS
    print(rule, keep, 'ok' if ok else 'bad %s %s want %s %s got %s' % (f['hmtx']['period'], g.numberOfContours, (round(adwN), round(lsbN)), want[-4:], got[-4:]))
)";

// The glyf and the area of contours from the third on of a saved glyph, and
// the area of the source glyph.
const char* const kMergeArea = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import RecordingPen
t = TTFont(sys.argv[1])
gs = t.getGlyphSet()
rec = RecordingPen()
gs[sys.argv[2]].draw(rec)
contours, cur = [], []
for op, args in rec.value:
    cur.append((op, args))
    if op in ('closePath', 'endPath'):
        contours.append(cur)
        cur = []
area = AreaPen()
for c in contours[2:]:
    for op, args in c:
        getattr(area, op)(*args)
s = TTFont(sys.argv[3])
sa = AreaPen(s.getGlyphSet())
s.getGlyphSet()[s.getGlyphOrder()[int(sys.argv[4])]].draw(sa)
print(len(contours), abs(area.value), abs(sa.value))
)";

// A font file that reports its outlines as of the IK kind.
class IkFont : public QVYRffOTF {
 public:
  using QVYRffOTF::QVYRffOTF;
  uint32_t fontFlags(uint32_t fontIndex) override { return (QVYRffOTF::fontFlags(fontIndex) & ~7u) | 4u; }
};

QVYRffMergeParamWidget* mergePanel(QMainWindow* e) {
  for (QDockWidget* d : e->findChildren<QDockWidget*>())
    if (d->windowTitle() == "Merge") return d->findChild<QVYRffMergeParamWidget*>();
  return nullptr;
}

}  // namespace

TEST_F(GlyphTools, MergePlacesTheSourceByEachRuleAndSetsTheMetrics) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  const uint32_t period = gidOf(file, '.'), space = gidOf(file, ' ');
  QuillCharacterMainWindow* e = editor(file, period);
  ASSERT_NE(e, nullptr);
  auto* merge = e->tool<QVYRffFuncCharMerge>(QuillTool::Merge);
  ASSERT_NE(merge, nullptr);
  // Without a source glyph the tool cannot run.
  EXPECT_EQ(merge->currentParameter().gid, 0xFFFFFFFFu);
  EXPECT_EQ(merge->executable(), 0);
  merge->toolAction()->trigger();
  QVYRffMergeParamWidget* panel = mergePanel(e);
  ASSERT_NE(panel, nullptr);
  auto* execute = panel->findChild<QPushButton*>("m_exec_button");
  ASSERT_NE(execute, nullptr);
  QVYRffCharacterItem* item = e->characterItem();

  QVYRffFuncCharMergeParameter p;

  // The panel picks the source: font, glyph id typed into its field, rule.
  auto* gidEdit = panel->findChild<QLineEdit*>("m_gid_edit");
  ASSERT_NE(gidEdit, nullptr);
  gidEdit->setText(QString::number(period));
  emit gidEdit->editingFinished();
  EXPECT_EQ(merge->currentParameter().font.data(), file);
  EXPECT_EQ(merge->currentParameter().gid, period);
  panel->findChild<QRadioButton*>("m_lsbrsb_radio")->click();
  EXPECT_EQ(merge->currentParameter().adjustment, 2);
  EXPECT_TRUE(execute->isEnabled());
  e->show();
  QApplication::processEvents();
  QDockWidget* dock = nullptr;
  for (QDockWidget* d : e->findChildren<QDockWidget*>())
    if (d->windowTitle() == "Merge") dock = d;
  ASSERT_NE(dock, nullptr);
  dock->grab().save(QString::fromStdString(quilltest::outputDir()) + "/chartools-merge-dock.png");

  // Each rule with and without keeping the width, one saved font per step,
  // the step undone before the next.
  struct Case {
    int rule, keep, x, y, yOffset;
    uint32_t source;
  };
  std::vector<Case> cases;
  for (int keep = 0; keep < 2; ++keep)
    for (int rule = 0; rule < 7; ++rule) cases.push_back({rule, keep, 100, 50, rule == 1 ? 30 : 0, period});
  cases.push_back({6, 0, 0, 0, 0, period});
  cases.push_back({2, 0, 0, 0, 0, space});
  std::vector<std::string> args{quilltest::requireFont("DejaVuSans.ttf")};
  const int contours = item->outline()->contourCount();
  for (const Case& c : cases) {
    p.font = file;
    p.gid = c.source;
    p.adjustment = c.rule;
    p.keepWidth = c.keep;
    p.x = c.x;
    p.y = c.y;
    p.yOffset = c.yOffset;
    merge->setParameter(p);
    execute->click();
    EXPECT_EQ(item->outline()->contourCount(), contours * (c.source == period ? 2 : 1)) << c.rule;
    const std::string name = "merge-" + std::to_string(args.size()) + ".ttf";
    const std::string saved = saveAs(file, name);
    args.push_back(saved + "," + std::to_string(c.rule) + "," + std::to_string(c.keep) + "," + std::to_string(c.x) +
                   "," + std::to_string(c.y) + "," + std::to_string(c.yOffset) + "," +
                   (c.source == period ? "period" : "space"));
    // Undo restores the glyph; redo repeats the merge; undo again.
    editTool(e)->undoChanges();
    EXPECT_EQ(item->outline()->contourCount(), contours);
    editTool(e)->redoChanges();
    EXPECT_EQ(item->outline()->contourCount(), contours * (c.source == period ? 2 : 1));
    editTool(e)->undoChanges();
  }
  const std::string out = quilltest::runPython(kMergeOracle, args);
  std::istringstream lines(out);
  int ok = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.find(" ok"), std::string::npos) << line;
    ok += line.find(" ok") != std::string::npos;
  }
  EXPECT_EQ(ok, int(cases.size())) << out;
  EXPECT_EQ(messages(), QStringList());
}

TEST_F(GlyphTools, MergeScalesAcrossFontKindsAndRefusesAnIkSourceInAQuadraticGlyph) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  QVYRffFile* lm = open("lmroman10-regular.otf");
  ASSERT_TRUE(file && lm);
  const uint32_t o = gidOf(file, 'o');
  QuillCharacterMainWindow* e = editor(file, o);
  ASSERT_NE(e, nullptr);
  auto* merge = e->tool<QVYRffFuncCharMerge>(QuillTool::Merge);
  ASSERT_NE(merge, nullptr);
  QVYRffFuncCharMergeParameter p;
  p.font = lm;
  p.gid = gidOf(lm, 'o');
  merge->setParameter(p);
  merge->executeEditOutline();
  EXPECT_EQ(messages(), QStringList());
  const std::string saved = saveAs(file, "lm.ttf");
  std::istringstream r(quilltest::runPython(kMergeArea, {saved, "o", quilltest::requireFont("lmroman10-regular.otf"),
                                                         std::to_string(p.gid)}));
  int count = 0;
  double area = 0, source = 0;
  r >> count >> area >> source;
  EXPECT_EQ(count, 4);
  ASSERT_GT(source, 0);
  EXPECT_NEAR(area / (source * 2.048 * 2.048), 1.0, 0.015);  // the quadratic conversion's error

  // A font of the IK kind cannot be merged into a quadratic glyph: the
  // warning, the message line and no step.
  const QString ikPath = QString::fromStdString(dir.file("ik.ttf"));
  QFile::copy(QString::fromStdString(quilltest::requireFont("DejaVuSans.ttf")), ikPath);
  auto ik = std::make_unique<IkFont>(ikPath);
  const int contours = e->characterItem()->outline()->contourCount();
  const int steps = merge->undoStore()->count(o);
  EXPECT_EQ(steps, 1);
  p.font = ik.get();
  p.gid = o;
  merge->setParameter(p);
  {
    quilltest::ScriptedPrompt prompt;
    merge->executeEditOutline();
    EXPECT_EQ(prompt.asked, QStringList{"[ERROR] Cannot merge IK outline into QSpline outline."});
  }
  EXPECT_EQ(messages(), QStringList{"[ERROR] Cannot merge IK outline into QSpline outline."});
  EXPECT_EQ(e->characterItem()->outline()->contourCount(), contours);
  EXPECT_EQ(merge->undoStore()->count(o), steps);
  // A source glyph that cannot be loaded is reported and makes no step.
  p.font = lm;
  p.gid = 60000;
  merge->setParameter(p);
  merge->executeEditOutline();
  EXPECT_EQ(messages(), QStringList{"[ERROR] Cannot load glyph 60000 for the merge."});
  EXPECT_EQ(e->characterItem()->outline()->contourCount(), contours);
  EXPECT_EQ(merge->undoStore()->count(o), steps);
  // A file closed since the choice reads as no font.
  p.font = ik.get();
  merge->setParameter(p);
  ik.reset();
  EXPECT_EQ(merge->currentParameter().font.data(), nullptr);
  EXPECT_EQ(merge->executable(), 0);

  // The kinds allowed together.
  EXPECT_TRUE(QVYRffFuncCharMerge::mergeAllowed(2, 1));
  EXPECT_TRUE(QVYRffFuncCharMerge::mergeAllowed(1, 2));
  EXPECT_TRUE(QVYRffFuncCharMerge::mergeAllowed(4, 2));
  EXPECT_FALSE(QVYRffFuncCharMerge::mergeAllowed(4, 1));
  EXPECT_FALSE(QVYRffFuncCharMerge::mergeAllowed(0, 0));
}

// ---- the print tool -------------------------------------------------------------------------

namespace {

// Prints through File > Print ... with the dialog's printer pointed at a PDF
// file (a null name cancels); returns what the prompt was asked.
QStringList printFromMenu(QMainWindow* e, const QString& pdf) {
  quilltest::ScriptedPrompt prompt;
  prompt.dialogResult = pdf.isNull() ? QDialog::Rejected : QDialog::Accepted;
  prompt.onDialog = [pdf](QDialog* dialog) {
    auto* print = qobject_cast<QPrintDialog*>(dialog);
    if (!print || pdf.isNull()) return;
    print->printer()->setOutputFormat(QPrinter::PdfFormat);
    print->printer()->setOutputFileName(pdf);
  };
  QAction* action = nullptr;
  for (QAction* a : menuAt(e, {"&File"})->actions())
    if (a->text() == "&Print ...") action = a;
  EXPECT_NE(action, nullptr);
  if (action) action->trigger();
  return prompt.asked;
}

std::string runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return p.readAllStandardOutput().toStdString();
}

// The dark pixels of a PDF's first page rendered by pdftoppm (the page kept
// as a PNG in the test output folder for a look).
int darkPixels(const QString& pdf) {
  const QString stem = QString::fromStdString(quilltest::outputDir()) + "/chartools-print-" +
                       QFileInfo(pdf).completeBaseName();
  runTool("pdftoppm", {"-r", "40", "-png", "-singlefile", pdf, stem});
  QImage page(stem + ".png");
  EXPECT_FALSE(page.isNull()) << stem.toStdString();
  int dark = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
  return dark;
}

}  // namespace

TEST_F(GlyphTools, PrintToolPrintsTheGlyphWithTheEditorsFlagsAndFont) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  QuillCharacterMainWindow* e = editor(file, gidOf(file, 'A'));
  ASSERT_NE(e, nullptr);
  const QString pdf = QString::fromStdString(dir.file("A.pdf"));
  EXPECT_EQ(printFromMenu(e, pdf), QStringList{"QPrintDialog"});
  ASSERT_TRUE(QFile::exists(pdf));
  const std::string metrics = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\ng = f['glyf']['A']\n"
      "print(*f['hmtx']['A'], g.xMin, g.yMin, g.xMax, g.yMax)\n",
      {quilltest::requireFont("DejaVuSans.ttf")});
  const std::string text = runTool("pdftotext", {"-layout", pdf, "-"});
  for (const char* label : {"xMin:", "yMax:", "LSB:", "ADW:"}) EXPECT_NE(text.find(label), std::string::npos) << label;
  std::istringstream values(metrics);
  for (std::string v; values >> v;) EXPECT_NE(text.find(v), std::string::npos) << v << "\n" << text;
  EXPECT_EQ(text.find("TSB:"), std::string::npos);
  const int withOutline = darkPixels(pdf);

  // The editor's show flags travel with the call: without the outline the
  // page loses the glyph's ink.
  QVYRffCharacterItem* item = e->characterItem();
  const unsigned flags = item->showFlags();
  ASSERT_TRUE(flags & QVYRCharDisplaySettings::ShowOutline);
  item->setShowFlags(flags & ~QVYRCharDisplaySettings::ShowOutline);
  const QString bare = QString::fromStdString(dir.file("A-bare.pdf"));
  printFromMenu(e, bare);
  const int without = darkPixels(bare);
  EXPECT_LT(without, withOutline);
  EXPECT_GT(without, 0);  // the header and information block stay
  item->setShowFlags(flags);

  // Cancelled: the note, no file.
  const QString none = QString::fromStdString(dir.file("none.pdf"));
  log.clear();
  printFromMenu(e, QString());
  EXPECT_TRUE(log.toPlainText().contains("[NOTE] Print font canceled by user."));
  EXPECT_FALSE(QFile::exists(none));
  e->close();

  // A glyph of the third face of a collection is printed from that face.
  QVYRffFile* cjk = open("NotoSansCJK-Regular.ttc");
  ASSERT_NE(cjk, nullptr);
  auto* c = qobject_cast<QuillCharacterMainWindow*>(window->createGlyphEditor(cjk, 2, 0));
  ASSERT_NE(c, nullptr);
  c->characterItem()->setGlyph(1000);
  ASSERT_EQ(c->characterItem()->fontIndex(), 2u);
  const QString face = QString::fromStdString(dir.file("face2.pdf"));
  printFromMenu(c, face);
  const std::string cjkText = runTool("pdftotext", {"-layout", face, "-"});
  EXPECT_NE(cjkText.find("NotoSansCJK-Regular.ttc#3"), std::string::npos) << cjkText;
  const std::string vmtx = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1], fontNumber=2, lazy=True)\n"
      "n = f.getGlyphOrder()[1000]\nprint(f['hmtx'][n][0])\n",
      {quilltest::requireFont("NotoSansCJK-Regular.ttc")});
  std::istringstream cjkValues(vmtx);
  for (std::string v; cjkValues >> v;) EXPECT_NE(cjkText.find(v), std::string::npos) << v << "\n" << cjkText;
  c->close();
}

// ---- the review tool and the close question -------------------------------------------------

namespace {

// fontTools' glyf data of every glyph of a saved font against the original.
const char* const kGlyfData = R"(
import sys
from fontTools.ttLib import TTFont
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
ga, gb = a['glyf'], b['glyf']
def data(t, n):
    g = t[n]
    g.expand(t)
    return g.compile(t)
diff = [n for n in a.getGlyphOrder() if data(ga, n) != data(gb, n)]
print('differ', len(diff), ' '.join(diff[:5]))
)";

QVYRffFuncCharReview* reviewTool(QuillCharacterMainWindow* e) {
  for (QVYRGraphicsEditorFunction* fn : e->scene()->functions())
    if (auto* r = qobject_cast<QVYRffFuncCharReview*>(fn)) return r;
  return nullptr;
}

QDockWidget* reviewDock(QMainWindow* e) {
  for (QDockWidget* d : e->findChildren<QDockWidget*>())
    if (d->windowTitle() == "Review Changes") return d;
  return nullptr;
}

}  // namespace

class Review : public GlyphTools {
 protected:
  // One edit step on the shown glyph: its first contour deleted.
  void deleteFirstContour(QuillCharacterMainWindow* e) {
    selectContours(e, {0});
    editTool(e)->command(2)->trigger();
  }
  // The editor moved to a glyph and that glyph edited, for each glyph in turn.
  void editGlyphs(QuillCharacterMainWindow* e, std::initializer_list<uint32_t> gids) {
    for (uint32_t g : gids) {
      reviewTool(e)->loadGlyph(g);
      ASSERT_EQ(e->characterItem()->glyphId(), g);
      deleteFirstContour(e);
    }
  }
  void choose(QVYRffFile* file) {
    QVYRffEditor* selector = window->browser()->selectorEditor(file);
    ASSERT_NE(selector, nullptr);
    selector->setNodeSelected("/");
    selector->setFocus();
  }
  static int openEditors() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<QuillCharacterMainWindow*>(w) != nullptr;
    return n;
  }
};

TEST_F(Review, PanelWalksTheReviewGlyphsAndRevertAllRestoresTheSavedFont) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  QVYRffFont* font = QVYRffFont::fontOf(sans);
  QuillCharacterMainWindow* e = editor(sans, 20);
  ASSERT_NE(e, nullptr);
  QVYRffFuncCharReview* review = reviewTool(e);
  ASSERT_NE(review, nullptr);
  QVYRffCharacterItem* item = e->characterItem();

  // A glyph changed through the glyph interface outside the editor: it can
  // be reverted but holds nothing to clear.
  QuillCharacterMainWindow* other = editor(sans, 60);
  deleteFirstContour(other);
  delete other;
  EXPECT_EQ(review->reviewState(), 0x42);
  EXPECT_EQ(review->queryClose(e, false), 0);  // changes without snapshots never ask

  editGlyphs(e, {5, 40});
  review->loadGlyph(20);
  review->toolAction()->trigger();
  QDockWidget* dock = reviewDock(e);
  ASSERT_NE(dock, nullptr);
  auto* panel = qobject_cast<QVYRffReviewWidget*>(dock->widget());
  ASSERT_NE(panel, nullptr);
  Ui::QVYRffReviewSetup* f = panel->form();
  EXPECT_EQ(dock->windowTitle(), "Review Changes");
  // On 20: Previous, Next, Revert All and Clear All.
  const auto enabled = [&] {
    int bits = 0;
    const QPushButton* buttons[] = {f->m_previous_button, f->m_next_button,  f->m_undo_button,
                                    f->m_redo_button,     f->m_revert_button, f->m_clear_button,
                                    f->m_revertall_button, f->m_clearall_button};
    for (int i = 0; i < 8; ++i) bits |= buttons[i]->isEnabled() << i;
    return bits;
  };
  EXPECT_EQ(enabled(), 0xC3);
  EXPECT_EQ(f->m_undo_button->text(), "Undo");

  f->m_previous_button->click();
  EXPECT_EQ(item->glyphId(), 5u);
  EXPECT_EQ(enabled(), 0x02 | 0x04 | 0x10 | 0x20 | 0x40 | 0x80);
  EXPECT_EQ(f->m_undo_button->text(), "Undo delete selection");
  f->m_next_button->click();
  EXPECT_EQ(item->glyphId(), 40u);
  f->m_next_button->click();
  EXPECT_EQ(item->glyphId(), 60u);  // the outside change is reached too
  EXPECT_EQ(enabled(), 0x01 | 0x10 | 0x40 | 0x80);
  f->m_next_button->click();  // disabled: nothing above, no wrap-around
  EXPECT_EQ(item->glyphId(), 60u);
  EXPECT_EQ(review->nextReviewGlyph(60, true), QVYRffCharacter::noindex);

  // An undone step leaves an empty entry: 40 is still reached and loaded.
  review->loadGlyph(40);
  f->m_undo_button->click();
  EXPECT_EQ(enabled() & 0x3C, 0x08 | 0x20);  // only redo is left
  f->m_redo_button->click();

  review->loadGlyph(20);
  deleteFirstContour(e);
  const QString out = QString::fromStdString(quilltest::outputDir());
  e->resize(1000, 760);
  QApplication::processEvents();
  EXPECT_TRUE(dock->grab().save(out + "/review_dock_enabled.png"));

  f->m_revertall_button->click();
  EXPECT_EQ(font->glyphChanged(0, QVYRffCharacter::noindex, 1), QVYRffCharacter::noindex);
  EXPECT_EQ(f->m_undo_button->text(), "Undo revert to saved");
  const std::string saved = saveAs(sans, "reverted.ttf");
  int code = -1;
  const std::string diff = quilltest::runPython(kGlyfData, {saved, quilltest::requireFont("DejaVuSans.ttf")}, &code);
  EXPECT_EQ(code, 0) << diff;
  EXPECT_EQ(diff, "differ 0 \n");

  // Each reverted glyph's Undo brings its edit back.
  for (uint32_t g : {5u, 20u, 40u}) {
    SCOPED_TRACE(g);
    review->loadGlyph(g);
    EXPECT_EQ(f->m_undo_button->text(), "Undo revert to saved");
    const int contours = item->outline()->contourCount();
    f->m_undo_button->click();
    EXPECT_EQ(item->outline()->contourCount(), contours - 1);
  }
  EXPECT_TRUE(dock->grab().save(out + "/review_dock_after_revert.png"));
  delete e;
}

TEST_F(Review, CloseQuestionFollowsTheSnapshotsAndTheScriptedAnswers) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  ASSERT_NE(sans, nullptr);
  quilltest::ScriptedPrompt prompt;
  prompt.answer = QMessageBox::No;  // the file's own save question: do not save
  QList<int> answers;
  prompt.onDialog = [&](QDialog* d) {
    auto* box = qobject_cast<QMessageBox*>(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Review Changes Request");
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), "Discard Undo Information");
    EXPECT_EQ(box->button(QMessageBox::No)->text(), "Review Changes");
    prompt.asked.removeLast();  // the class name
    prompt.asked.append(box->button(QMessageBox::YesToAll) ? "several" : "one");
    prompt.dialogResult = answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
  };

  // After Clear All nothing is asked although glyphs still differ.
  QPointer<QuillCharacterMainWindow> e = editor(sans, 20);
  editGlyphs(e, {5, 40});
  reviewTool(e)->clearUndoAll();
  EXPECT_EQ(reviewTool(e)->reviewState() & 0xC0, 0x40);
  EXPECT_TRUE(e->close());
  EXPECT_TRUE(prompt.asked.isEmpty());

  // "Review Changes" keeps the window, shows the dock and moves on from a
  // glyph without changes; Escape or the close button count as Cancel.
  e = editor(sans, 20);
  editGlyphs(e, {6, 41});
  reviewTool(e)->loadGlyph(20);
  answers = {QMessageBox::No};
  EXPECT_FALSE(e->close());
  EXPECT_EQ(prompt.asked, QStringList{"one"});
  EXPECT_EQ(e->characterItem()->glyphId(), 40u);  // still differs from the first window's edit
  EXPECT_TRUE(reviewTool(e)->toolAction()->isChecked());
  EXPECT_NE(reviewDock(e), nullptr);
  answers = {QMessageBox::Cancel, QMessageBox::Escape};
  EXPECT_FALSE(e->close());
  EXPECT_FALSE(e->close());
  answers = {QMessageBox::Yes};
  EXPECT_TRUE(e->close());
  EXPECT_EQ(openEditors(), 0);

  // Three editors of one file with undo data.
  const auto threeEditors = [&] {
    for (uint32_t g : {36u, 37u, 38u}) editGlyphs(editor(sans, g), {g});
  };
  threeEditors();
  ASSERT_EQ(openEditors(), 3);
  prompt.asked.clear();
  answers = {QMessageBox::Yes, QMessageBox::Cancel};
  choose(sans);
  window->fileClose();
  EXPECT_EQ(prompt.asked, (QStringList{"several", "several"}));
  EXPECT_EQ(openEditors(), 2);
  EXPECT_EQ(window->fileNodes().size(), 1);

  prompt.asked.clear();
  answers = {QMessageBox::YesToAll};
  choose(sans);
  window->fileClose();
  EXPECT_EQ(prompt.asked.count("several"), 1);
  EXPECT_EQ(openEditors(), 0);
  EXPECT_TRUE(window->fileNodes().isEmpty());
}

}  // namespace chartools_test

namespace chartools_test {

// At the default width of 1280 pixels every tool of the tool bars can be
// reached: its button lies whole inside its tool bar, inside the window,
// or the tool bar shows its overflow button, whose menu holds the rest.
TEST_F(GlyphTools, EveryToolBarActionIsReachableAt1280Pixels) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  QuillCharacterMainWindow* e = editor(file, 1);
  ASSERT_NE(e, nullptr);
  e->resize(1280, 800);
  e->show();
  QApplication::processEvents();
  ASSERT_EQ(e->scene()->functions().size(), 23);
  int actions = 0;
  QStringList unreachable;
  for (QToolBar* bar : e->findChildren<QToolBar*>()) {
    if (!bar->isVisible()) continue;
    const QRect barRect(bar->mapTo(e, QPoint(0, 0)), bar->size());
    EXPECT_TRUE(e->rect().contains(barRect)) << bar->windowTitle().toStdString();
    const auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    const bool overflowShown = overflow && overflow->isVisible();
    for (QAction* a : bar->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      ++actions;
      QWidget* w = bar->widgetForAction(a);
      const bool whole = w && w->isVisible() && bar->rect().contains(w->geometry());
      if (!whole && !overflowShown) unreachable << bar->windowTitle() + ": " + a->text();
    }
  }
  EXPECT_GT(actions, 23);
  EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join("; ").toStdString();
  QDir().mkpath(QString::fromStdString(quilltest::outputDir()));
  e->grab().save(QString::fromStdString(quilltest::outputDir()) + "/glypheditor-1280.png");
}

// With the editor at 1280x800, every tool's panel opened beside the ones
// always there (and the background glyph's) shows all its buttons inside
// the window: the window stays within the screen and no panel is pushed
// below its edge.
TEST_F(GlyphTools, EveryPanelsButtonsLieInsideTheWindowAt1280x800) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  QuillCharacterMainWindow* e = editor(file, gidOf(file, 'O'));
  ASSERT_NE(e, nullptr);
  e->resize(1280, 800);
  e->show();
  QApplication::processEvents();
  for (QAction* a : e->findChildren<QAction*>())
    if (a->text() == "Copy to &Background") a->trigger();
  QApplication::processEvents();
  selectContours(e, {});
  QActionGroup* group = e->scene()->findChild<QActionGroup*>(kGroup);
  ASSERT_NE(group, nullptr);
  const QDir out(QString::fromStdString(quilltest::outputDir()));
  QDir().mkpath(out.path());
  QStringList panels;
  for (QAction* a : group->actions()) {
    if (!a->isCheckable()) continue;
    if (!a->isChecked()) a->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    const QString title = QString(a->text()).remove('&');
    SCOPED_TRACE(title.toStdString());
    EXPECT_LE(e->height(), 800);
    EXPECT_LE(e->width(), 1280);
    const QList<QTabBar*> tabBars = e->findChildren<QTabBar*>();
    for (QDockWidget* d : e->findChildren<QDockWidget*>()) {
      if (d->isHidden() || d->isFloating()) continue;
      const QRect dockRect(d->mapTo(e, QPoint(0, 0)), d->size());
      // A panel behind another is a tab of the dock area, a click away.
      if (!e->rect().intersects(dockRect)) {
        bool tab = false;
        for (QTabBar* bar : tabBars)
          for (int i = 0; i < bar->count() && bar->isVisible(); ++i) tab = tab || bar->tabText(i) == d->windowTitle();
        EXPECT_TRUE(tab) << d->windowTitle().toStdString();
        continue;
      }
      panels << d->windowTitle();
      for (QPushButton* b : d->findChildren<QPushButton*>()) {
        if (b->isHidden()) continue;
        const QRect r(b->mapTo(e, QPoint(0, 0)), b->size());
        EXPECT_TRUE(b->isVisible()) << d->windowTitle().toStdString() << ": " << b->text().toStdString();
        EXPECT_TRUE(e->rect().contains(r)) << d->windowTitle().toStdString() << ": " << b->text().toStdString() << " at "
                                           << r.y() << ".." << r.bottom() << " of " << e->height();
      }
    }
    QString name = title.toLower();
    name.replace(QRegularExpression("[^a-z]+"), "-");
    e->grab().save(out.filePath("glypheditor-1280x800-" + name + ".png"));
  }
  // Each tool's panel came to the front when the tool was switched on.
  for (const char* title : {"Scale", "Rotate", "Affine Transformation", "Italization", "Mirror", "Hidden Lines",
                            "Contouring", "T-Disconnector", "Sense of Rotation", "Sort Contours", "Merge",
                            "Character Hinting", "Review Changes"})
    EXPECT_TRUE(panels.contains(title)) << title;
}

// With nothing selected, a tool that changes the selection says so in the
// status bar: Mirror's click changes nothing and makes no step; the tools
// whose buttons stay disabled, and the scale mode that switches itself
// off, tell why; selecting takes the notice back.
TEST_F(GlyphTools, ToolsWithNothingSelectedSaySoInTheStatusBar) {
  const QString notice = "Nothing is selected: select the points or contours to change first (Ctrl+A selects all).";
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  const uint32_t gid = gidOf(file, 'O');
  QuillCharacterMainWindow* e = editor(file, gid);
  ASSERT_NE(e, nullptr);
  e->show();
  QApplication::processEvents();
  QVYRffCharacterItem* item = e->characterItem();
  selectPoints(item, {});
  const std::vector<QPointF> before = points(item->outline());
  auto status = [&] { return e->statusBar()->currentMessage(); };

  auto* mirror = e->tool<QVYRffFuncCharMirror>(QuillTool::Mirror);
  ASSERT_NE(mirror, nullptr);
  mirror->toolAction()->trigger();
  EXPECT_EQ(status(), notice);
  e->statusBar()->clearMessage();
  QVYRffMirrorDockWidget* dock = e->findChild<QVYRffMirrorDockWidget*>();
  ASSERT_NE(dock, nullptr);
  ASSERT_TRUE(dock->form()->m_exec_button->isEnabled());
  QTest::mouseClick(dock->form()->m_exec_button, Qt::LeftButton);
  EXPECT_EQ(status(), notice);
  EXPECT_EQ(points(item->outline()), before);
  EXPECT_EQ(mirror->undoStore()->count(gid), 0);
  mirror->toolAction()->trigger();
  EXPECT_EQ(status(), "");

  struct Case {
    QuillTool tool;
    int mode;  // the selection mode the tool works in
  };
  for (const Case& c : {Case{QuillTool::Italic, 2}, Case{QuillTool::Contouring, 2}, Case{QuillTool::TDisconnector, 1}}) {
    auto* tool = e->tool<QVYRffFuncCharSimpleTool>(c.tool);
    ASSERT_NE(tool, nullptr);
    SCOPED_TRACE(tool->toolName().toStdString());
    selectPoints(item, {});
    tool->toolAction()->trigger();
    EXPECT_EQ(status(), notice);
    EXPECT_EQ(tool->executable(), 0);
    // Selecting the whole glyph takes the notice back.
    QAction* all = nullptr;
    for (QAction* a : e->findChildren<QAction*>())
      if (a->text() == "Select All") all = a;
    ASSERT_NE(all, nullptr);
    all->trigger();
    EXPECT_EQ(status(), "");
    tool->toolAction()->trigger();
  }

  // The scale mode (disabled while nothing is selected) switches itself
  // off when the selection empties, and says why.
  selectContours(e, {0});
  QAction* scale = nullptr;
  for (QAction* a : e->findChildren<QAction*>())
    if (a->text() == "&Scale Mode") scale = a;
  ASSERT_NE(scale, nullptr);
  scale->trigger();
  EXPECT_TRUE(scale->isChecked());
  EXPECT_EQ(status(), "");
  selectContours(e, {0});
  item->beginChange();
  item->outline()->setSelection(QVYROutlineSelection(2));
  item->endChange();
  EXPECT_FALSE(scale->isChecked());
  EXPECT_FALSE(scale->isEnabled());
  EXPECT_EQ(status(), notice);
  EXPECT_EQ(points(item->outline()), before);
}

// After Save As every window titled by the file shows its new name: the
// glyph editor, the glyph viewer and the viewers of the font's tables.
TEST_F(GlyphTools, WindowTitlesFollowTheFileNameAfterSaveAs) {
  QVYRffFile* file = open("DejaVuSans.ttf");
  ASSERT_NE(file, nullptr);
  const uint32_t gid = gidOf(file, 'A');
  QuillCharacterMainWindow* e = editor(file, gid);
  ASSERT_NE(e, nullptr);
  QVYRffFont* font = QVYRffFont::fontOf(file);
  QList<QPointer<QWidget>> windows{e};
  windows << window->createGlyphViewer(file, 0, font->charIndexOfGid(gid, 0), false);
  windows << window->createKerningViewer(file, 0) << window->createLayoutViewer(file, 0);
  QApplication::processEvents();
  for (const QPointer<QWidget>& w : windows) {
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->windowTitle().contains("DejaVuSans.ttf")) << w->windowTitle().toStdString();
  }
  saveAs(file, "Renamed.ttf");
  QApplication::processEvents();
  for (const QPointer<QWidget>& w : windows) {
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->windowTitle().contains("Renamed.ttf")) << w->windowTitle().toStdString();
    EXPECT_FALSE(w->windowTitle().contains("DejaVuSans.ttf")) << w->windowTitle().toStdString();
  }
  EXPECT_TRUE(window->windowTitle().contains("Renamed.ttf")) << window->windowTitle().toStdString();
  // The editor's title still follows the glyph it shows.
  editTool(e)->loadNextCharacter();
  EXPECT_TRUE(e->QWidget::windowTitle().contains("Renamed.ttf - " + QString::number(gid + 1)))
      << e->QWidget::windowTitle().toStdString();
  for (const QPointer<QWidget>& w : windows)
    if (w && w != e) delete w.data();
}

}  // namespace chartools_test
