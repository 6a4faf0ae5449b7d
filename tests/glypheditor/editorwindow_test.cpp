// The graphics editor main window on the offscreen platform with two test
// functions that fit actions, menus, tool bars, a dock, a line edit, an
// action group and a status label into it: object names, sharing and
// pruning, kept and released actions, single connections, the close
// protocol with its settings, moving to another scene, the scene rectangle
// display, and a grab of the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

#include <string>
#include <vector>

#include "glypheditor/editormainwindow.h"
#include "glypheditor/scenerectdisplay.h"
#include "glyphmodel/editorfunction.h"
#include "glyphmodel/editorscene.h"
#include "glyphmodel/editorview.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"

namespace editorwindow_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// A tool with one action in a menu path and a tool bar, optionally a dock,
// a line edit, an action group and a status label.
class Tool : public QVYRGraphicsEditorFunction {
  Q_OBJECT

 public:
  Tool(const QString& text, const QStringList& menu, bool keep, int answer = 0)
      : QVYRGraphicsEditorFunction(nullptr), text(text), menuPath(menu), keepAction(keep), answer(answer) {}

  void attachToScene(bool remove) override {
    // Made with the function's id, which it has only once attached.
    if (!remove && !action) action = createAction(this, text, SLOT(activate(bool)), 0x01, false, keepAction);
  }
  void updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) override {
    QMainWindow* w = window;
    if (!action) return;
    updateMenuAction(findOrCreateMenu(w, menuPath, remove), action, remove);
    updateToolBarAction(findOrCreateToolBar(w, "Tools", remove), action, remove);
    if (withDock) {
      if (auto* dock = findOrCreateDockWidget<QDockWidget>(w, text + " Panel", remove))
        dock->setWidget(new QLabel("Settings of " + text));
    }
    if (withExtras) {
      if (QLineEdit* e = updateToolBarLineEdit(findOrCreateToolBar(w, "Tools", remove), "gidEdit", remove))
        e->setText("36");
      updateStatusLabel(w, "positionLabel", SIGNAL(positionChanged(QString)), true, remove);
      updateGroupAction("modes", action, remove);
    }
    if (!remove && !keepAction) action = findAction(this, text);
    if (remove && !keepAction) action = nullptr;
  }
  int queryClose(QWidget*, bool) override {
    ++asked;
    return answer;
  }

  QString text;
  QStringList menuPath;
  bool keepAction;
  int answer;
  bool withDock = false, withExtras = false;
  QAction* action = nullptr;
  int activations = 0, asked = 0;

 signals:
  void positionChanged(const QString& text);

 public slots:
  void activate(bool) { ++activations; }
};

}  // namespace

TEST(FunctionFittings, NamesSharingPruningAndReferences) {
  QVYRGraphicsEditorScene scene;
  QVYRGraphicsEditorMainWindow window(&scene);
  EXPECT_EQ(window.iconSize(), QSize(24, 24));
  // Two plain functions first, so the mirror tool gets id 3.
  scene.addFunction(new QVYRGraphicsEditorFunction(nullptr));
  scene.addFunction(new QVYRGraphicsEditorFunction(nullptr));
  auto* mirror = new Tool("Mirror", {"&Transformation", "&Flip"}, true);
  auto* rotate = new Tool("Rotate", {"&Transformation", "&Flip"}, false);
  scene.addFunction(mirror);
  scene.addFunction(rotate);
  ASSERT_NE(mirror->action, nullptr);
  EXPECT_EQ(mirror->action->objectName(), "Mirror.0.3");
  EXPECT_EQ(rotate->action->objectName(), "Rotate.0.4");

  auto menus = [&] { return window.menuBar()->findChildren<QMenu*>("&Transformation.0.0"); };
  ASSERT_EQ(menus().size(), 1);
  QMenu* flip = menus()[0]->findChild<QMenu*>("&Flip.0.0");
  ASSERT_NE(flip, nullptr);
  EXPECT_EQ(flip->actions().size(), 2);
  EXPECT_EQ(window.findChildren<QToolBar*>("Tools.0.0").size(), 1);
  // Kept: one reference of its own, one for the menu, one for the tool bar.
  EXPECT_TRUE(mirror->isActionReferenced(mirror->action));

  // The mirror tool leaves: the menu stays for the other tool, its kept
  // action survives.
  QPointer<QAction> kept = mirror->action;
  scene.removeFunction(mirror);
  ASSERT_EQ(menus().size(), 1);
  EXPECT_EQ(flip->actions().size(), 1);
  EXPECT_FALSE(kept.isNull());
  // The other tool leaves: its unkept action goes, then the empty submenu
  // and its empty parent, and the empty tool bar.
  QPointer<QAction> unkept = rotate->action;
  scene.removeFunction(rotate);
  EXPECT_TRUE(unkept.isNull());
  EXPECT_TRUE(menus().isEmpty());
  EXPECT_TRUE(window.findChildren<QToolBar*>("Tools.0.0").isEmpty());
  delete mirror;
  delete rotate;
}

TEST(FunctionFittings, ActionsDocksGroupsLabelsAndSingleConnections) {
  QVYRGraphicsEditorScene scene;
  QVYRGraphicsEditorMainWindow window(&scene);
  auto* tool = new Tool("Mirror", {"&Edit"}, true);
  tool->withDock = true;
  tool->withExtras = true;
  scene.addFunction(tool);
  QAction* a = tool->action;
  ASSERT_NE(a, nullptr);
  // Flags 0x01: checkable, unchecked, enabled, through toggled(bool).
  EXPECT_TRUE(a->isCheckable());
  EXPECT_FALSE(a->isChecked());
  EXPECT_TRUE(a->isEnabled());
  // Attached once more: the same action and dock, one connection each.
  QDockWidget* dock = window.findChild<QDockWidget*>("Mirror Panel.0.1");
  ASSERT_NE(dock, nullptr);
  int dockSignals = 0;
  QObject::connect(dock, &QDockWidget::visibilityChanged, [&] { ++dockSignals; });
  tool->notifyFunctionChanged();
  EXPECT_EQ(tool->createAction(tool, "Mirror", SLOT(activate(bool)), 0x01, false, true), a);
  EXPECT_EQ(window.findChild<QDockWidget*>("Mirror Panel.0.1"), dock);
  EXPECT_EQ(window.findChildren<QDockWidget*>().size(), 1);
  a->toggle();
  EXPECT_EQ(tool->activations, 1);
  emit dock->visibilityChanged(true);
  EXPECT_EQ(dockSignals, 0);  // the dock's old connections were cut
  EXPECT_EQ(window.dockWidgetArea(dock), Qt::RightDockWidgetArea);

  // createAction with remove gives the action unchanged, or null.
  a->setText("Changed");
  EXPECT_EQ(tool->createAction(tool, "Mirror", SLOT(activate(bool)), 0x04, true, true), a);
  EXPECT_EQ(a->text(), "Changed");
  EXPECT_TRUE(a->isEnabled());
  EXPECT_EQ(tool->createAction(tool, "Nothing", nullptr, 0, true, true), nullptr);
  // Flags 0x05: disabled, checkable, unchecked; 0x02 alone: plain.
  QAction* b = tool->createAction(tool, "Other", SLOT(activate(bool)), 0x05, false, false);
  EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(b->isCheckable());
  EXPECT_FALSE(b->isChecked());
  QAction* c = tool->createAction(tool, "Third", SLOT(activate(bool)), 0x02, false, false);
  EXPECT_FALSE(c->isCheckable());
  c->trigger();
  EXPECT_EQ(tool->activations, 2);
  // Adding to a menu that holds it already changes nothing.
  QMenu* edit = tool->findMenu(&window, {"&Edit"});
  ASSERT_NE(edit, nullptr);
  tool->updateWidgetAction(edit, a, false);
  EXPECT_EQ(edit->actions().size(), 1);

  // The line edit, the label and the group.
  auto* line = window.findChild<QLineEdit*>("gidEdit.0.1");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "36");
  auto* label = window.statusBar()->findChild<QLabel*>("positionLabel.0.1");
  ASSERT_NE(label, nullptr);
  emit tool->positionChanged("(10, 20)");
  EXPECT_EQ(label->text(), "(10, 20)");
  auto* group = scene.findChild<QActionGroup*>("modes");
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->isExclusive());
  EXPECT_TRUE(group->actions().contains(a));
  tool->updateGroupAction("", a, false);
  EXPECT_EQ(scene.findChildren<QActionGroup*>().size(), 1);
  tool->updateGroupAction("fresh", nullptr, true);
  ASSERT_NE(scene.findChild<QActionGroup*>("fresh"), nullptr);

  // A grab to look at: menu, tool bar with its line edit, dock and label.
  a->setText("Mirror");
  auto* view = new QVYRGraphicsEditorView(&scene);
  scene.addBackgroundItem(new QVYRSceneRectDisplay);
  scene.setSceneRect(0, 0, 200, 150);
  window.setCentralWidget(view);
  window.resize(640, 420);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.grab().save(QString::fromStdString(quilltest::outputDir() + "/graphics-editor-window.png"));

  // Detached: the dock, the label, the line edit and the group's hold go.
  scene.removeFunction(tool);
  EXPECT_EQ(window.findChild<QDockWidget*>("Mirror Panel.0.1"), nullptr);
  EXPECT_EQ(window.statusBar()->findChild<QLabel*>("positionLabel.0.1"), nullptr);
  EXPECT_EQ(window.findChild<QLineEdit*>("gidEdit.0.1"), nullptr);
  EXPECT_FALSE(group->actions().contains(a));
  EXPECT_EQ(a->parent(), tool);
  delete tool;
}

TEST(EditorMainWindow, CloseProtocolAndSettings) {
  const QString geometry = "/display/glyph/editor/geometry", state = "/display/glyph/editor/state";
  for (int answer : {0, 0x4000}) {
    SCOPED_TRACE(answer);
    vyrSettings().setValue(geometry, QVariant());
    vyrSettings().setValue(state, QVariant());
    QVYRGraphicsEditorScene scene;
    QVYRGraphicsEditorMainWindow window(&scene);
    auto* tool = new Tool("Mirror", {"&Edit"}, true, answer);
    scene.addFunction(tool);
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(tool->asked, 1);
    EXPECT_FALSE(vyrSettings().value(geometry).toByteArray().isEmpty());
    EXPECT_FALSE(vyrSettings().value(state).toByteArray().isEmpty());
  }

  QVYRGraphicsEditorScene scene;
  QVYRGraphicsEditorMainWindow window(&scene);
  auto* refusing = new Tool("Mirror", {"&Edit"}, true, 0x10000);
  auto* second = new Tool("Rotate", {"&Edit"}, true, 0);
  scene.addFunction(refusing);
  scene.addFunction(second);
  window.show();
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(refusing->asked, 1);
  EXPECT_EQ(second->asked, 0);
  EXPECT_EQ(window.presetCloseAnswer(), 0);
  EXPECT_FALSE(window.close());
  EXPECT_EQ(refusing->asked, 2);
  // A preset answer asks nobody.
  window.setCloseAnswer(0x8000);
  EXPECT_TRUE(window.close());
  EXPECT_EQ(refusing->asked, 2);

  // Settings read back before showing.
  QVYRGraphicsEditorMainWindow other;
  other.readSettings();
  EXPECT_EQ(other.queryClose(false), 0);
}

TEST(EditorMainWindow, SetSceneMovesTheFittings) {
  QVYRGraphicsEditorScene first, second;
  auto* a = new Tool("Mirror", {"&Edit"}, true);
  auto* b = new Tool("Rotate", {"&View"}, true);
  first.addFunction(a);
  second.addFunction(b);
  QVYRGraphicsEditorMainWindow window(&first);
  auto titles = [&] {
    QStringList t;
    for (QAction* menu : window.menuBar()->actions()) t << menu->text();
    return t;
  };
  EXPECT_EQ(titles(), QStringList{"&Edit"});
  window.setScene(&second);
  EXPECT_EQ(titles(), QStringList{"&View"});
  EXPECT_EQ(window.scene(), &second);
  // A function attached to the old scene afterwards does not reach the window.
  auto* late = new Tool("Scale", {"&Tools"}, true);
  first.addFunction(late);
  EXPECT_EQ(titles(), QStringList{"&View"});
  window.setScene(nullptr);
  EXPECT_TRUE(titles().isEmpty());
}

TEST(SceneRectDisplay, WhitePageOnPaleBlue) {
  QVYRGraphicsEditorScene scene;
  scene.setSceneRect(0, 0, 100, 100);
  auto* display = new QVYRSceneRectDisplay;
  QImage image(300, 300, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  display->paint(&p, QRectF(0, 0, 300, 300), nullptr);  // no scene yet: nothing
  EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
  scene.addBackgroundItem(display);
  p.translate(100, 100);
  display->paint(&p, QRectF(-100, -100, 300, 300), nullptr);
  p.end();
  const QRgb pale = QColor(Qt::blue).lighter(190).rgb();
  EXPECT_EQ(image.pixel(150, 150), qRgb(255, 255, 255));  // inside
  EXPECT_EQ(image.pixel(250, 250), pale);                 // outside
  EXPECT_EQ(image.pixel(20, 150), pale);

  // Through a view: disabled, the display is not painted.
  QVYRGraphicsEditorView view(&scene);
  view.resize(200, 200);
  auto count = [&](bool enabled, QRgb colour) {
    display->setEnabled(enabled);
    QImage out(200, 200, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter r(&out);
    view.render(&r);
    r.end();
    int n = 0;
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) n += out.pixel(x, y) == colour;
    return n;
  };
  EXPECT_EQ(count(false, pale), 0);
  EXPECT_GT(count(true, pale), 100);
  EXPECT_GT(count(true, qRgb(255, 255, 255)), 100);
}

}  // namespace editorwindow_test

#include "editorwindow_test.moc"
