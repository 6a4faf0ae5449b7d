// The glyph editor's tool set in the program's glyph editor window: the
// catalogue of actions, menus, tool bars, groups and mode ranges, the icons,
// activation with mode clamping and the panels that follow it, and the edit
// tool's steps, clipboard, navigation and glyph id field, checked against
// fontTools on the saved fonts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QWidgetAction>

#include <map>
#include <string>
#include <vector>

#include "app/editortree.h"
#include "app/quillcharwindow.h"
#include "app/quillmainwindow.h"
#include "app/treeitem.h"
#include "document/glyphfont.h"
#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "glypheditor/characterfunction.h"
#include "glypheditor/simpletool.h"
#include "glypheditor/tools/edittools.h"
#include "glyphmodel/characterscene.h"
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

// The resource name of an action's icon, "-" without one, "?" for another picture.
std::string iconName(const QAction* a) {
  if (a->icon().isNull()) return "-";
  static std::map<qint64, std::string> known;
  const QImage shown = a->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
  for (const char* name : kIcons)
    if (shown == QImage(QString(":/%1.png").arg(name)).convertToFormat(QImage::Format_ARGB32)) return name;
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
    return qobject_cast<QVYRffFuncCharEdit*>(e->scene()->functions().value(4));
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
  int index;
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
      {4, "QVYRffFuncCharEdit",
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
      {10, "QVYRffFuncCharItalic", {{"Italization", "", "italic", true}}, kTransformation, "Character", "T", 2, 4},
      {12, "QVYRffFuncCharHl", {{"Hidden Lines", "", "hl", true}}, kTransformation, "Character", "T", 2, 4},
      {13, "QVYRffFuncCharCn", {{"Contouring", "", "cn", true}}, kTransformation, "Character", "T", 2, 4},
      {14, "QVYRffFuncCharTDiscon", {{"T-Disconnector", "", "tdiscon", true}}, kTransformation, "Character", "T", 1, 1},
      {15, "QVYRffFuncCharSenseOfRotation", {{"Sense of &Rotation", "", "senserotation", true}}, kTransformation,
       "Character", "T", 2, 4},
      {16, "QVYRffFuncCharContourSequence", {{"Sort Contours", "", "resequence", true}}, kTransformation,
       "Character", "T", 2, 3},
      {17, "QVYRffFuncCharMerge", {{"Merge", "", "merge", true}}, kTransformation, "Character", "T", 0, 4},
      {18, "QVYRffFuncCharHinting", {{"Character Hinting", "", "hinting", true}}, kTransformation, "Character", "T",
       0, 4},
      {19, "QVYRffFuncCharReview", {{"Review Changes", "", "review", true}}, kTransformation, "Character", "T", 0, 4},
      {22, "QVYRffFuncCharMetrics", {{"Character Metrics", "", "-", true}}, {}, "", "", 0, 4},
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
    for (const Row& r : rows) {
      ASSERT_STREQ(tools[r.index]->metaObject()->className(), r.tool);
      for (const Act& a : r.actions) {
        if (!r.menu.isEmpty()) menus[r.menu].push_back(describe(a));
        if (*r.bar) bars[r.bar].push_back(describe(a));
      }
      auto* simple = qobject_cast<QVYRffFuncCharSimpleTool*>(tools[r.index]);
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
  auto* cn = qobject_cast<QVYRffFuncCharSimpleTool*>(e->scene()->functions()[13]);
  auto* tdiscon = qobject_cast<QVYRffFuncCharSimpleTool*>(e->scene()->functions()[14]);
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

}  // namespace chartools_test
