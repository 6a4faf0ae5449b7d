// The graphics editor scene and function: scene rectangles, event dispatch
// by mask, function ids, close answers, action groups, scene lengths in a
// zoomed view, ground items and the order of destruction; the function's
// mask arithmetic, undo texts and neutral values.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "glyphmodel/editorfunction.h"
#include "glyphmodel/editoritems.h"
#include "glyphmodel/editorscene.h"
#include "tests/nodes/apptesting.h"

namespace editorscene_test {

namespace {

// Runs at static initialisation, so the environment is registered before the tests start;
// googletest takes ownership of the object.
auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

// An item that counts the keys QGraphicsScene's handler gives it.
class KeyTarget : public QGraphicsRectItem {
 public:
  // Without the focusable flag QGraphicsScene::setFocusItem would refuse the item and no key could
  // reach it.
  KeyTarget() : QGraphicsRectItem(0, 0, 1, 1) { setFlag(ItemIsFocusable); }
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// Records what reaches it; its handlers accept or not as told.
class Probe : public QVYRGraphicsEditorFunction {
 public:
  // Starts without a scene, so a later addFunction calls the overrides below; the other
  // constructor attaches within the base constructor instead.
  explicit Probe(std::vector<std::string>* log, const std::string& name, bool accept = false, int answer = 0)
      : QVYRGraphicsEditorFunction(nullptr), log(log), name(name), accepting(accept), answer(answer) {}
  Probe(QVYRGraphicsEditorScene* scene, std::vector<std::string>* log, const std::string& name)
      : QVYRGraphicsEditorFunction(scene, nullptr), log(log), name(name) {}
  // The log is borrowed and written to even here, so a test must declare it before the scene that
  // deletes the probe.
  ~Probe() override { log->push_back(name + " deleted"); }
  void keyPressEvent(QKeyEvent* event) override {
    log->push_back(name + " key");
    // Set in both directions, because Qt creates events already accepted: a probe that merely did
    // nothing would stop the event.
    event->setAccepted(accepting);
  }
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
    log->push_back(name + " press");
    event->setAccepted(accepting);
  }
  int queryClose(QWidget*, bool) override {
    log->push_back(name + " asked");
    return answer;
  }
  void attachToScene(bool remove) override { log->push_back(name + (remove ? " detach" : " attach")); }
  void updateMainWindow(QVYRGraphicsEditorMainWindow*, bool remove) override {
    log->push_back(name + (remove ? " out" : " in"));
  }
  // Keeps the reported areas in order, so a test can check both how many changes were told and
  // what each covered.
  void itemChanged(QVYRGraphicsEditorItem*, const QRectF& oldRect) override { changed.push_back(oldRect); }

  std::vector<std::string>* log;
  std::string name;
  bool accepting = false;
  int answer = 0;
  std::vector<QRectF> changed;
};

// A function that keeps the base handlers.
class Plain : public QVYRGraphicsEditorFunction {
 public:
  using QVYRGraphicsEditorFunction::QVYRGraphicsEditorFunction;
};

class Rect : public QVYRGraphicsEditorItem {
 public:
  explicit Rect(const QRectF& r) : box(r) {}
  void moveTo(const QRectF& r) {
    // Must come before the box changes: Qt needs the old bounding rectangle to keep its item index
    // and repaint areas right.
    prepareGeometryChange();
    box = r;
  }
  QRectF boundingRect() const override { return box; }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
  QRectF box;
};

class Ground : public QVYRGraphicsEditorGroundItem {
 public:
  Ground(std::vector<std::string>* log, const std::string& name) : log(log), name(name) {}
  // Lets a test see when the scene deletes its ground items compared with its functions.
  ~Ground() override { log->push_back(name + " deleted"); }
  void paint(QPainter*, const QRectF&, QVYRGraphicsEditorView*) override { log->push_back(name + " painted"); }
  std::vector<std::string>* log;
  std::string name;
};

void press(QVYRGraphicsEditorScene& scene) {
  // The event keeps the default scene position (0,0), so an item must cover the origin to be hit.
  QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
  // A selectable item takes a press of the left button; with no button set it would ignore the
  // event and not become the grabber.
  event.setButton(Qt::LeftButton);
  QCoreApplication::sendEvent(&scene, &event);
}

void key(QVYRGraphicsEditorScene& scene) {
  QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QCoreApplication::sendEvent(&scene, &event);
}

}  // namespace

TEST(EditorScene, SceneRectangles) {
  QVYRGraphicsEditorScene scene;
  EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 1, 1));
  // A null rectangle stands for the area of the items; with no items the unit rectangle stays.
  scene.updateSceneRect(QRectF());
  EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 1, 1));
  auto* item = new QGraphicsRectItem(QRectF(10, 10, 100, 50));
  // The default pen is 1 wide and adds half of that on each side, which would give (9.5, 9.5, 101,
  // 51) instead of the plain rectangle.
  item->setPen(Qt::NoPen);
  scene.addItem(item);
  scene.updateSceneRect(QRectF());
  EXPECT_EQ(scene.sceneRect(), QRectF(10, 10, 100, 50));
  // A given rectangle is united, not taken as it is: (0,0)-(5,5) with (10,10)-(110,60) gives 110
  // by 60 from the origin.
  scene.updateSceneRect(QRectF(0, 0, 5, 5));
  EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 110, 60));
  // The result still starts at the origin, although the item alone begins at (10,10).
  scene.fitSceneRect();
  EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 110, 60));
}

TEST(EditorScene, EventsReachFunctionsByMaskUntilOneAccepts) {
  std::vector<std::string> log;
  QVYRGraphicsEditorScene scene;
  // A key press stopped by a function that does not override its handler.
  auto* plain = new Plain(nullptr);
  plain->setEventMask(0x10);
  auto* second = new Probe(&log, "second");
  // Holds both the key press bit 0x10 and the mouse press bit 0x04. It comes after the plain
  // function, so it shows whether a key got past that one.
  second->setEventMask(0x14);
  scene.addFunction(plain);
  scene.addFunction(second);
  // A shown, active view makes the scene active, so items can take focus.
  QGraphicsView view(&scene);
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  auto* keyed = new KeyTarget;
  scene.addItem(keyed);
  scene.setFocusItem(keyed);
  ASSERT_EQ(scene.focusItem(), keyed);
  // Adding the probe has already logged its attach.
  log.clear();
  key(scene);
  // The base handler leaves the event accepted, so neither the second function nor the focused
  // item sees the key.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(keyed->keys, 0);

  // A mouse press passes a function without the bit, reaches one that
  // leaves it, and stops at one that accepts; QGraphicsScene still gets it
  // (an item under the press is grabbed).
  auto* third = new Probe(&log, "third", true);
  third->setEventMask(0x04);
  auto* fourth = new Probe(&log, "fourth", true);
  fourth->setEventMask(0x04);
  scene.addFunction(third);
  scene.addFunction(fourth);
  log.clear();
  auto* target = new QGraphicsRectItem(QRectF(-5, -5, 10, 10));
  // An item that is neither selectable nor movable ignores a press, and then there would be no
  // grabber to check.
  target->setFlag(QGraphicsItem::ItemIsSelectable);
  scene.addItem(target);
  press(scene);
  EXPECT_EQ(log, (std::vector<std::string>{"second press", "third press"}));
  EXPECT_EQ(scene.mouseGrabberItem(), target);

  // Keys nobody accepts go on to QGraphicsScene's handler: the focused item gets them.
  log.clear();
  // With an empty mask the plain function no longer stops the key. The third and fourth have just
  // 0x04, so the second alone hears it, and it does not accept.
  plain->setEventMask(0);
  second->setEventMask(0x10);
  // A press can move the focus, so it is set again before the key is sent.
  scene.setFocusItem(keyed);
  key(scene);
  EXPECT_EQ(log, (std::vector<std::string>{"second key"}));
  EXPECT_EQ(keyed->keys, 1);
}

TEST(EditorScene, IdsAttachDetachAndCloseAnswers) {
  std::vector<std::string> log;
  QVYRGraphicsEditorScene scene;
  QSignalSpy changes(&scene, &QVYRGraphicsEditorScene::functionChanged);
  auto* a = new Probe(&log, "a", false, 0x4000);
  auto* b = new Probe(&log, "b", false, 0);
  auto* c = new Probe(&log, "c", false, 0x4000);
  scene.addFunction(a);
  scene.addFunction(b);
  EXPECT_EQ(a->id(), 1);
  EXPECT_EQ(b->id(), 2);
  EXPECT_EQ(a->parent(), &scene);
  // Removal hands the function back undeleted, with id, scene and parent reset, so it can be added
  // again.
  scene.removeFunction(a);
  EXPECT_EQ(a->id(), 0);
  EXPECT_EQ(a->scene(), nullptr);
  EXPECT_EQ(a->parent(), nullptr);
  scene.addFunction(a);
  // Ids are not reused: 1 is free again, yet the function gets the next number.
  EXPECT_EQ(a->id(), 3);
  scene.addFunction(c);
  // Add a, add b, remove a, add a, add c: index 2 is the removal, and its second argument tells
  // so.
  ASSERT_EQ(changes.count(), 5);
  EXPECT_TRUE(changes[2][1].toBool());  // the detach
  EXPECT_EQ(scene.functions(), (QList<QVYRGraphicsEditorFunction*>{b, a, c}));

  struct Case {
    // In the order of the function list, which is b, a, c since a was added again, not in the
    // order of creation.
    std::vector<int> answers;
    int result;
    std::vector<std::string> asked;
  };
  // Asking goes on after 0 and 0x4000 and stops at 0x8000 or 0x10000, which becomes the result. In
  // the third case a replaces the 0x4000 of b and c is not asked.
  const Case cases[] = {
      {{0, 0x4000, 0x4000}, 0x4000, {"b asked", "a asked", "c asked"}},
      {{0x8000, 0x4000, 0}, 0x8000, {"b asked"}},
      {{0x4000, 0x10000, 0}, 0x10000, {"b asked", "a asked"}},
  };
  for (const Case& k : cases) {
    b->answer = k.answers[0];
    a->answer = k.answers[1];
    c->answer = k.answers[2];
    log.clear();
    EXPECT_EQ(scene.queryClose(nullptr, false), k.result);
    EXPECT_EQ(log, k.asked);
  }
  QVYRGraphicsEditorScene empty;
  EXPECT_EQ(empty.queryClose(nullptr, true), 0);
  // Moving to another scene leaves the first one.
  empty.addFunction(c);
  EXPECT_EQ(c->scene(), &empty);
  // Each scene counts its own ids, so the first function here gets 1.
  EXPECT_EQ(c->id(), 1);
  EXPECT_EQ(scene.functions().size(), 2);
  scene.removeFunction(c);  // not this scene's: nothing
  EXPECT_EQ(c->scene(), &empty);
}

TEST(EditorScene, GroupTogglingAndSceneLengths) {
  QVYRGraphicsEditorScene scene;
  QActionGroup group(nullptr);
  // An exclusive group would uncheck the others by itself and keep the checked action checked when
  // triggered again. Switched off, the result comes from toggleGroupAction, which also allows none
  // to be checked.
  group.setExclusive(false);
  QAction* a = group.addAction("A");
  QAction* b = group.addAction("B");
  a->setCheckable(true);
  b->setCheckable(true);
  QObject::connect(&group, &QActionGroup::triggered, &scene, &QVYRGraphicsEditorScene::toggleGroupAction);
  a->trigger();
  b->trigger();
  EXPECT_FALSE(a->isChecked());
  EXPECT_TRUE(b->isChecked());
  b->trigger();
  EXPECT_FALSE(a->isChecked());
  EXPECT_FALSE(b->isChecked());

  QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
  EXPECT_EQ(scene.sceneLength(&event, 0), 0.0);
  // The event has no widget, hence no view and no zoom, and the length comes back unchanged.
  EXPECT_EQ(scene.sceneLength(&event, 7), 7.0);
  QGraphicsView view(&scene);
  view.scale(2, 2);
  // Qt events name the viewport, not the view, as their widget. At scale 2, 10 pixels are 5 scene
  // units.
  event.setWidget(view.viewport());
  EXPECT_EQ(scene.viewOf(&event), &view);
  EXPECT_DOUBLE_EQ(scene.sceneLength(&event, 10), 5.0);
  // Declared after the scene and so destroyed before it; a scene deletes the functions it still
  // holds, which must not happen to one on the stack.
  Plain fn(&scene, nullptr);
  EXPECT_DOUBLE_EQ(fn.sceneLength(&event, 10), 5.0);
}

TEST(EditorScene, ItemsGroundItemsAndDestructionOrder) {
  std::vector<std::string> log;
  auto* scene = new QVYRGraphicsEditorScene;
  auto* watcher = new Probe(&log, "f1");
  auto* other = new Probe(&log, "f2");
  scene->addFunction(watcher);
  scene->addFunction(other);
  log.clear();
  QObject::connect(scene, &QVYRGraphicsEditorScene::functionChanged,
                   [&](QVYRGraphicsEditorFunction* fn, bool remove) {
                     // The cast and the name need a whole Probe, so the signal has to come before
                     // the function is deleted.
                     if (remove) log.push_back(static_cast<Probe*>(fn)->name + " leaving");
                   });

  // An item's change from (0,0,10,10) to (20,0,10,10) reports both areas.
  auto* item = new Rect(QRectF(0, 0, 10, 10));
  scene->addEditorItem(item);
  ASSERT_EQ(watcher->changed.size(), 1u);
  // Has to precede the move, since the old area can't be found afterwards.
  item->beginChange();
  item->moveTo(QRectF(20, 0, 10, 10));
  item->endChange();
  ASSERT_EQ(watcher->changed.size(), 2u);
  EXPECT_EQ(watcher->changed[1], QRectF(0, 0, 30, 10));
  // The change also widens the scene rectangle, from the unit rectangle to the united area.
  EXPECT_EQ(scene->sceneRect(), QRectF(0, 0, 30, 10));
  // Quietly: nobody hears of it.
  item->beginChange();
  item->endChangeQuietly();
  EXPECT_EQ(watcher->changed.size(), 2u);

  auto* back = new Ground(&log, "back");
  auto* front = new Ground(&log, "front");
  scene->addBackgroundItem(back);
  scene->addForegroundItem(front);
  scene->addForegroundItem(back);  // moves: once, at the end of the other list
  EXPECT_TRUE(scene->backgroundItems().isEmpty());
  EXPECT_EQ(scene->foregroundItems(), (QList<QVYRGraphicsEditorGroundItem*>{front, back}));
  scene->addBackgroundItem(back);
  QSignalSpy ground(scene, &QVYRGraphicsEditorScene::groundChanged);
  back->update();
  EXPECT_EQ(ground.count(), 1);
  // A disabled item stays in its list but is skipped when painting, so the foreground call logs
  // nothing.
  front->setEnabled(false);
  scene->paintForeground(nullptr, nullptr, QRectF());
  scene->paintBackground(nullptr, nullptr, QRectF());
  EXPECT_EQ(log, (std::vector<std::string>{"back painted"}));
  Ground loose(&log, "loose");
  loose.update();  // no scene: nothing
  EXPECT_EQ(ground.count(), 1);

  log.clear();
  delete scene;
  // Each function is announced, detached and deleted before the next one's turn. Ground items
  // follow, background before foreground, the disabled one included.
  EXPECT_EQ(log, (std::vector<std::string>{"f1 leaving", "f1 detach", "f1 deleted", "f2 leaving", "f2 detach",
                                           "f2 deleted", "back deleted", "front deleted"}));
}

TEST(EditorFunction, MaskUndoTextNeutralValuesAndAttachOrder) {
  Plain fn(nullptr);
  EXPECT_TRUE(fn.setEventMask(0x14));
  // The result tells whether the mask changed, so setting the same value again gives false.
  EXPECT_FALSE(fn.setEventMask(0x14));
  EXPECT_TRUE(fn.setEventMaskBits(true, 0x02));
  EXPECT_EQ(fn.eventMask(), 0x16);
  // Clears the given bits and leaves the others: 0x16 without 0x10 is 0x06, which still wants
  // mouse moves and presses but no keys.
  EXPECT_TRUE(fn.setEventMaskBits(false, 0x10));
  EXPECT_EQ(fn.eventMask(), 0x06);
  EXPECT_TRUE(fn.wantsMouseMove());
  EXPECT_TRUE(fn.wantsMousePress());
  EXPECT_FALSE(fn.wantsKeyPress());

  // The placeholder gets no text here, and the spaces left around it are trimmed.
  EXPECT_EQ(fn.undoText(" Undo %1 "), "Undo");
  EXPECT_EQ(fn.redoText("Redo %1"), "Redo");
  EXPECT_EQ(fn.executable(), -1);
  EXPECT_FALSE(fn.hasChanges());
  fn.undoChanges();
  fn.redoChanges();
  QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
  EXPECT_EQ(fn.sceneLength(&event, 7), 7.0);
  EXPECT_EQ(fn.undoStore(), nullptr);
  EXPECT_EQ(fn.redoStore(), nullptr);
  EXPECT_EQ(fn.sceneNumber(), 0);
  // Without a scene these two calls have nobody to tell; the test is that they return.
  fn.notifyFunctionChanged();
  fn.notifyItemChanged(nullptr, QRectF());

  // Built with a scene, a subclass's attach and window overrides do not run;
  // attached later they do.
  std::vector<std::string> log;
  QVYRGraphicsEditorScene scene;
  QSignalSpy changes(&scene, &QVYRGraphicsEditorScene::functionChanged);
  // While the base constructor runs the object is not yet a Probe, so virtual calls reach the base
  // versions, and the log member is not set either.
  auto* early = new Probe(&scene, &log, "early");
  EXPECT_EQ(early->id(), 1);
  EXPECT_EQ(early->scene(), &scene);
  EXPECT_TRUE(log.empty());
  auto* late = new Probe(&log, "late");
  scene.addFunction(late);
  EXPECT_EQ(log, (std::vector<std::string>{"late attach"}));
  scene.updateMainWindow(nullptr, false);
  // The window update reaches the functions in the order they were added, including the one whose
  // attach went unlogged.
  EXPECT_EQ(log, (std::vector<std::string>{"late attach", "early in", "late in"}));
  late->notifyFunctionChanged();
  // Two attachments and one explicit notice; the window update emits nothing.
  EXPECT_EQ(changes.count(), 3);
  // An attached function hands out its scene's store, where one without a scene gave null.
  EXPECT_EQ(late->undoStore(), scene.undoStore());
  EXPECT_NE(scene.undoStore(), scene.redoStore());
}

}  // namespace editorscene_test
