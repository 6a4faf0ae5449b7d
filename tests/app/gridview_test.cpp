// The grid view on a small font-like tree: nested grids, cells, selection
// rules and keys, edits through cells, format changes, virtual layout of
// long lists, the grid-view window, and grabs of two views.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QStatusBar>
#include <QTest>

#include "nodes/dockwidget.h"
#include "nodes/ffwidget.h"
#include "nodes/gridcells.h"
#include "app/gridwindow.h"
#include "nodes/squeezetree.h"
#include "tests/nodes/gridtree.h"
#include "tests/support/testsupport.h"

namespace gridview_test {

namespace {

auto* const environment = ::testing::AddGlobalTestEnvironment(new quilltest::ApplicationEnvironment);

using gridtest::Tree;

constexpr unsigned none = QVYRff::noindex;

// Every grid of a nest below (and including) root, breadth first.
QList<QVYRffWidget*> visibleGrids(QVYRffWidget* root) {
  QList<QVYRffWidget*> out{root};
  for (QVYRffWidget* g : root->findChildren<QVYRffWidget*>())
    if (g->isVisibleTo(root)) out.append(g);
  return out;
}

QVYRffWidget* gridShowing(QVYRffWidget* root, const std::string& path) {
  for (QVYRffWidget* g : visibleGrids(root))
    if (g->xnode().path() == path) return g;
  return nullptr;
}

QVYRffLabel* labelWithPath(QVYRffWidget* root, const QByteArray& path, int kind) {
  for (QVYRffLabel* l : root->findChildren<QVYRffLabel*>())
    if (l->isVisibleTo(root) && l->fullPath() == path && l->kind() == kind) return l;
  return nullptr;
}

void commit(QVYRffLineEdit* edit, const QString& text) {
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

class GridView : public ::testing::Test {
 protected:
  GridView() {
    registerGridWindows();
    grid.resize(900, 500);
    grid.show();
  }
  Tree t;
  QVYRffWidget grid;
};

TEST_F(GridView, ShowsAListNestedInARecordAndSqueezesItOut) {
  grid.setNode(t.font, 0, 3, 10, 10);
  QVYRffWidget* table = gridShowing(&grid, "/font/hmtx");
  ASSERT_NE(table, nullptr);
  QVYRffWidget* list = gridShowing(&grid, "/font/hmtx/List");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->parentWidget(), table);
  EXPECT_FALSE(table->isRoot());
  EXPECT_EQ(list->selection(), grid.selection());
  // Nested grids sit one indent to the right of their parent's columns.
  EXPECT_EQ(table->x(), grid.currentColumns()[0].x + 16);

  QVYRffLineEdit* cell = grid.findLineEdit("/font/hmtx/List#3/advanceWidth");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(), "503");
  EXPECT_TRUE(labelWithPath(&grid, "/font/hmtx/List#3", QVYRffLabel::RowIndex));
  // The whole nest counts in the root's height: header, hmtx (header, List
  // line, list header and 20 rows), numGlyphs.
  EXPECT_EQ(grid.totalHeightValue(), grid.rowPitchValue() * (1 + 1 + (1 + 1 + 21) + 1));

  // A click on the toggle squeezes the table out again and drops a
  // selection inside it.
  grid.setSelection("/font/hmtx/List", 2, 2);
  QVYRffLabel* toggle = labelWithPath(&grid, "/font/hmtx", QVYRffLabel::SqueezeToggle);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->text(), "+");
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_EQ(gridShowing(&grid, "/font/hmtx"), nullptr);
  EXPECT_EQ(grid.cellsInUse(QVYRffWidget::NestedGrid), 0);
  EXPECT_FALSE(grid.selection()->hasNode());
  EXPECT_EQ(grid.totalHeightValue(), grid.rowPitchValue() * 3);

  // Squeezing in never drops a selection elsewhere in the nest.
  grid.setSelection("/font/numGlyphs", none, none);
  grid.toggleSqueezeIn("/font/hmtx", false);
  ASSERT_NE(gridShowing(&grid, "/font/hmtx"), nullptr);
  EXPECT_STREQ(grid.selection()->nodepath(), "/font/numGlyphs");
  grid.toggleSqueezeIn("/font/hmtx", false);

  // Showing the node again restores the squeeze state the grid kept for it.
  grid.setNode(t.head, 0, 0, 0, 0);
  grid.setNode(t.font, 0, 3, 10, 10);
  EXPECT_EQ(gridShowing(&grid, "/font/hmtx"), nullptr);
}

TEST_F(GridView, RowCellsOfAListSqueezeInTheirSubRecords) {
  grid.setNode(t.records, 0, 0, 0, 0);
  QVYRffLabel* toggle = labelWithPath(&grid, "/Records#3/Sub", QVYRffLabel::SqueezeToggle);
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->isEnabled());
  grid.toggleSqueezeIn("/Records#3/Sub", false);
  QVYRffWidget* sub = gridShowing(&grid, "/Records#3/Sub");
  ASSERT_NE(sub, nullptr);
  QVYRffLineEdit* x = grid.findLineEdit("/Records#3/Sub/x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->text(), "3");
  // The nested grid lies directly under row 3 (the header and rows 0 to 3
  // above it), and row 4 follows its three lines.
  const int pitch = grid.rowPitchValue();
  EXPECT_EQ(sub->y(), 5 * pitch);
  QVYRffLabel* row4 = labelWithPath(&grid, "/Records#4", QVYRffLabel::RowIndex);
  ASSERT_NE(row4, nullptr);
  EXPECT_EQ(row4->y(), 5 * pitch + 3 * pitch);
}

TEST_F(GridView, PooledCellsAreTakenAgainByKeyAndClippedAwayCellsAreNeverMade) {
  using W = QVYRffWidget;
  grid.setNode(t.head, 0, 0, 0, 0);
  bool created = true;
  QVYRffLabel* first = grid.takeChildLabel(W::DataLabel, 1, &created);
  EXPECT_FALSE(created);
  EXPECT_EQ(first, grid.cellPool(W::DataLabel, true).value(1));

  const int made = grid.cellsMade();
  const unsigned unused = 100000;
  QVYRffLabel* fresh = grid.takeChildLabel(W::DataLabel, unused, &created);
  EXPECT_TRUE(created);
  EXPECT_EQ(fresh->parent(), &grid);
  EXPECT_EQ(grid.cellsMade(), made + 1);
  EXPECT_EQ(grid.takeChildLabel(W::DataLabel, unused, &created), fresh);
  EXPECT_FALSE(created);

  // Below the bottom, above the top, without width: nothing is taken.
  const unsigned key = 200000;
  EXPECT_EQ(grid.placeChildLabel(W::DataLabel, key, 0, grid.height() + 50, 40, 20), nullptr);
  EXPECT_EQ(grid.placeChildLineEdit(W::ValueEdit, key, 0, -100, 40, 20), nullptr);
  EXPECT_EQ(grid.placeChildGrid(W::NestedGrid, key, 0, 10, 0, 20), nullptr);
  EXPECT_EQ(grid.cellsMade(), made + 1);
  for (int kind = 0; kind < 4; ++kind) EXPECT_FALSE(grid.cellPool(kind, true).contains(key)) << kind;
  // A cell cut by the top edge is moved down and shortened.
  QVYRffLabel* cut = grid.placeChildLabel(W::DataLabel, key, 5, -4, 40, 20);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->pos(), QPoint(5, 0));
  EXPECT_EQ(cut->size(), QSize(40, 16));

  // Only a cell of the wanted class is retired.
  QVYRffLineEdit* flags = grid.findLineEdit("/head/flags");
  ASSERT_NE(flags, nullptr);
  W::retireChildLabel(flags);
  EXPECT_TRUE(flags->isVisible());
  W::retireChildLineEdit(flags);
  EXPECT_FALSE(flags->isVisible());
  EXPECT_TRUE(flags->xnode().isNull());

  // A nested grid taken again waits for its new node before laying out.
  grid.setNode(t.font, 0, 3, 10, 10);
  QVYRffWidget* nested = grid.takeChildGrid(W::NestedGrid, 1, &created);
  EXPECT_FALSE(created);
  EXPECT_TRUE(nested->isLayoutPending());
  EXPECT_FALSE(nested->isRoot());
  grid.setNode(t.head, 0, 0, 0, 0);  // the pass retires it
  EXPECT_FALSE(nested->isVisible());
  EXPECT_TRUE(nested->xnode().isNull());
  EXPECT_FALSE(nested->isLayoutPending());
}

TEST_F(GridView, ANestedGridSelectsInTheSelectionOfItsNest) {
  grid.setNode(t.font, 0, 3, 10, 10);
  QVYRffWidget* list = gridShowing(&grid, "/font/hmtx/List");
  ASSERT_NE(list, nullptr);
  QSignalSpy changes(&grid, &QVYRffWidget::selectionChanged);
  list->selectRows(2, 4);
  EXPECT_EQ(list->selection(), grid.selection());
  EXPECT_STREQ(grid.selection()->nodepath(), "/font/hmtx/List");
  EXPECT_EQ(grid.selection()->last(), 4u);
  EXPECT_EQ(changes.count(), 1);  // surfaces at the root
  list->setSelection(QVYRffSelection("/font/numGlyphs"));
  EXPECT_STREQ(grid.selection()->nodepath(), "/font/numGlyphs");
  EXPECT_FALSE(grid.selection()->hasRows());
}

TEST_F(GridView, FocusInAndOutAreSignalled) {
  grid.setNode(t.head, 0, 0, 0, 0);
  QApplication::setActiveWindow(&grid);
  QSignalSpy focus(&grid, &QVYRffWidget::focusChanged);
  grid.setFocus();
  ASSERT_EQ(focus.count(), 1);
  EXPECT_TRUE(focus.last().at(0).toBool());
  EXPECT_TRUE(grid.hasFocus());
  grid.findLineEdit("/head/flags")->setFocus();
  ASSERT_EQ(focus.count(), 2);
  EXPECT_FALSE(focus.last().at(0).toBool());
}

TEST_F(GridView, HiddenColumnsAreLeftOut) {
  grid.hideColumn("leftSideBearing");
  grid.setNode(t.hmtx->list, 0, 0, 0, 0);
  QList<QByteArray> entries;
  for (const QVYRffGridColumn& c : grid.currentColumns()) entries.append(c.entry);
  EXPECT_EQ(entries, (QList<QByteArray>{"#i#", "advanceWidth", "#c#"}));
  EXPECT_TRUE(grid.findLineEdit("/font/hmtx/List#0/advanceWidth"));
  EXPECT_FALSE(grid.findLineEdit("/font/hmtx/List#0/leftSideBearing"));
}

TEST_F(GridView, ADockedGridDocksAtTheSidesWithoutComments) {
  QMainWindow main;
  auto* dock = new QVYRffDockWidget(QStringLiteral("Metrics"), &main);
  main.addDockWidget(Qt::RightDockWidgetArea, dock);
  main.resize(900, 600);
  main.show();
  EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  EXPECT_FALSE(dock->isAreaAllowed(Qt::TopDockWidgetArea));
  EXPECT_FALSE(dock->isAreaAllowed(Qt::BottomDockWidgetArea));
  EXPECT_EQ(dock->widget(), dock->gridView());
  EXPECT_EQ(dock->windowTitle(), "Metrics");

  dock->setNode(t.hmtx->list);
  QVYRffWidget* g = dock->gridView();
  EXPECT_EQ(g->xnode().path(), "/font/hmtx/List");
  ASSERT_FALSE(g->currentColumns().isEmpty());
  for (const QVYRffGridColumn& c : g->currentColumns()) EXPECT_NE(c.entry, "#c#");
  for (QVYRffLabel* l : g->findChildren<QVYRffLabel*>())
    EXPECT_FALSE(l->isVisibleTo(g) && l->kind() == QVYRffLabel::Information);
  EXPECT_TRUE(g->findLineEdit("/font/hmtx/List#0/leftSideBearing"));
}

TEST_F(GridView, LabelsAndEditFields) {
  grid.setNode(t.records, 0, 0, 0, 0);
  QVYRffLabel label(&grid);
  label.setStructHeader(4);
  EXPECT_EQ(label.text(), "void");
  label.setColumnHeader("#i#");
  EXPECT_EQ(label.text(), "#");
  label.setColumnHeader("#c#");
  EXPECT_EQ(label.text(), "Comment");
  label.setRowIndex(12);
  EXPECT_EQ(label.fullPath(), "/Records#12");
  EXPECT_STREQ(label.nodePath(), "/Records");
  EXPECT_FALSE(label.isSelected());
  grid.selectRows(10, 13);
  EXPECT_TRUE(label.isSelected());

  label.setSqueezeToggle("#3/Sub");
  EXPECT_EQ(label.fullPath(), "/Records#3/Sub");
  EXPECT_EQ(label.text(), "+");
  EXPECT_TRUE(label.isEnabled());
  label.setSqueezeToggle("#30/Sub");  // no such row
  EXPECT_EQ(label.text(), "-");
  EXPECT_FALSE(label.isEnabled());
  label.setSqueezeToggle("Extra");
  EXPECT_EQ(label.fullPath(), "/Records/Extra");

  // Font text is shown as it is, never as markup.
  grid.setNode(t.head, 0, 0, 0, 0);
  for (QVYRffLabel* l : grid.findChildren<QVYRffLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText);
  QVYRffLineEdit* note = grid.findLineEdit("/head/note");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), "<b>not bold</b>");

  // Numbers take the value font once bound to a number, text keeps its font.
  QVYRffLineEdit edit(&grid);
  const QFont inherited = edit.font();
  edit.setNode(t.head->child("note"));
  EXPECT_EQ(edit.font(), inherited);
  edit.setNode(t.head->child("unitsPerEm"));
  EXPECT_EQ(edit.font(), QVYRffGrid::valueFont);
  edit.setNode(t.head->child("note"));
  EXPECT_EQ(edit.font(), QVYRffGrid::textFont);
  edit.retire();
  EXPECT_TRUE(edit.xnode().isNull());
  EXPECT_FALSE(edit.isVisible());
}

TEST_F(GridView, DoubleClickOnAHeaderOpensTheNodeInAWindow) {
  grid.setNode(t.head, 0, 0, 0, 0);
  auto windows = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<QVYRffMainWindow*>(w) && w->isVisible();
    return n;
  };
  const int before = windows();
  QTest::mouseDClick(labelWithPath(&grid, "/head/flags", QVYRffLabel::NodeName), Qt::LeftButton);
  EXPECT_EQ(windows(), before);
  QVYRffLabel* header = nullptr;
  for (QVYRffLabel* l : grid.findChildren<QVYRffLabel*>())
    if (l->isVisibleTo(&grid) && l->kind() == QVYRffLabel::Header) header = l;
  ASSERT_NE(header, nullptr);
  QTest::mouseDClick(header, Qt::LeftButton);
  EXPECT_EQ(windows(), before + 1);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QVYRffMainWindow*>(w)) w->close();
}

TEST_F(GridView, ClicksSelectAndDeselectRowsAndFields) {
  grid.setNode(t.hmtx->list, 0, 0, 0, 0);
  QSignalSpy changes(&grid, &QVYRffWidget::selectionChanged);
  grid.updateSelection("/font/hmtx/List#3", false, false, false);
  EXPECT_EQ(grid.selection()->first(), 3u);
  grid.updateSelection("/font/hmtx/List#3", false, false, false);  // second click
  EXPECT_FALSE(grid.selection()->hasNode());
  EXPECT_EQ(changes.count(), 2);

  grid.selectRows(5, 8);
  grid.updateSelection("/font/hmtx/List#2", false, false, true);  // context menu click
  EXPECT_EQ(grid.selection()->first(), 5u);
  EXPECT_EQ(grid.selection()->last(), 8u);
  grid.updateSelection("/font/hmtx/List#11", true, false, false);  // shift click
  EXPECT_EQ(grid.selection()->last(), 11u);

  grid.setNode(t.head, 0, 0, 0, 0);
  EXPECT_FALSE(grid.selection()->hasNode());  // a new node drops the selection
  QVYRffLabel* name = labelWithPath(&grid, "/head/flags", QVYRffLabel::NodeName);
  ASSERT_NE(name, nullptr);
  QTest::mouseClick(name, Qt::LeftButton);
  EXPECT_STREQ(grid.selection()->nodepath(), "/head/flags");
  EXPECT_TRUE(name->isSelected());
  QTest::mouseClick(name, Qt::LeftButton);
  EXPECT_FALSE(grid.selection()->hasNode());
}

TEST_F(GridView, UpAndDownKeysMoveAndExtendTheSelection) {
  grid.setNode(t.hmtx->list, 0, 0, 0, 0);
  struct Case {
    unsigned first, last;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    unsigned wantFirst, wantLast;
  };
  const std::vector<Case> cases = {
      {5, 8, Qt::Key_Up, Qt::ShiftModifier, 4, 5},   {5, 8, Qt::Key_Down, Qt::ShiftModifier, 5, 9},
      {5, 8, Qt::Key_Up, Qt::NoModifier, 4, 4},      {5, 8, Qt::Key_Down, Qt::NoModifier, 9, 9},
      {0, 0, Qt::Key_Up, Qt::NoModifier, 0, 0},      {19, 19, Qt::Key_Down, Qt::NoModifier, 19, 19},
  };
  for (const Case& c : cases) {
    grid.selectRows(c.first, c.last);
    QKeyEvent event(QEvent::KeyPress, c.key, c.mods);
    EXPECT_TRUE(grid.handleKey(&event)) << c.first;
    EXPECT_EQ(grid.selection()->first(), c.wantFirst) << c.first << " " << c.key;
    EXPECT_EQ(grid.selection()->last(), c.wantLast) << c.first << " " << c.key;
  }
  QKeyEvent other(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  EXPECT_FALSE(grid.handleKey(&other));

  // Fields of a record: Down moves to the next child, and a focused edit
  // field hands the focus on to the field of the next line.
  grid.setNode(t.head, 0, 0, 0, 0);
  QApplication::setActiveWindow(&grid);
  QVYRffLineEdit* flags = grid.findLineEdit("/head/flags");
  ASSERT_NE(flags, nullptr);
  flags->setFocus();
  EXPECT_STREQ(grid.selection()->nodepath(), "/head/flags");  // focus selects the field
  QTest::keyClick(flags, Qt::Key_Down);
  const char* next = grid.selection()->nodepath();
  EXPECT_STRNE(next, "/head/flags");
  QVYRffLineEdit* nextEdit = grid.findLineEdit(next);
  ASSERT_NE(nextEdit, nullptr);
  EXPECT_EQ(grid.window()->focusWidget(), nextEdit);
  QTest::keyClick(nextEdit, Qt::Key_Up);
  EXPECT_STREQ(grid.selection()->nodepath(), "/head/flags");
}

TEST_F(GridView, AnEditInACellReachesTheNode) {
  grid.setNode(t.head, 0, 0, 0, 0);
  QVYRffLineEdit* units = grid.findLineEdit("/head/unitsPerEm");
  ASSERT_NE(units, nullptr);
  commit(units, "1000");
  EXPECT_EQ(qobject_cast<QVYRffValue*>(t.head->child("unitsPerEm"))->intValue(), 1000);
  EXPECT_TRUE(t.file->isChanged());

  grid.setNode(t.font, 0, 3, 5, 10);
  QVYRffLineEdit* width = grid.findLineEdit("/font/hmtx/List#2/advanceWidth");
  ASSERT_NE(width, nullptr);
  commit(width, "777");
  t.file->commit();
  EXPECT_EQ(t.hmtx->records[2].advanceWidth, 777);
  EXPECT_EQ(width->text(), "777");
  // A rejected value leaves the node as it was.
  commit(width, "70000");
  t.file->commit();
  EXPECT_EQ(t.hmtx->records[2].advanceWidth, 777);
}

TEST_F(GridView, AFormatChangeOfTheShownListLaysItOutAgain) {
  QVYRffMainWindow window;
  window.setNode(t.records, 0, 0, 0, 0);
  window.resize(900, 600);
  window.show();
  QVYRffWidget* g = window.gridView();
  const int pitch = g->rowPitchValue();
  EXPECT_EQ(g->totalHeightValue(), pitch * 7);
  g->selectRows(2, 2);
  t.records->setRowCount(9);
  t.records->notifyFormatChange("/Records");
  EXPECT_EQ(g->totalHeightValue(), pitch * 10);
  EXPECT_FALSE(g->selection()->hasNode());
  EXPECT_TRUE(labelWithPath(g, "/Records#8", QVYRffLabel::RowIndex));
  EXPECT_EQ(window.statusBar()->currentMessage(), "Format has been changed at \"/Records\".");

  // A change of a value below the list leaves the layout and selection alone.
  g->selectRows(1, 1);
  t.records->notifyFormatChange("/Records#1/value");
  EXPECT_TRUE(g->selection()->hasNode());

  // A change of a list shown in a nested grid lays out the whole nest.
  g->setNode(t.file, 0, 0, 0, 0);
  g->toggleSqueezeIn("/Records", false);
  ASSERT_NE(gridShowing(g, "/Records"), nullptr);
  const int before = g->totalHeightValue();
  t.records->setRowCount(4);
  t.records->notifyFormatChange("/Records");
  EXPECT_EQ(g->totalHeightValue(), before - 5 * pitch);
}

TEST_F(GridView, LongListsStayVirtual) {
  Tree big(65535);
  grid.setNode(big.hmtx->list, 0, 0, 0, 0);
  const int pitch = grid.rowPitchValue();
  EXPECT_EQ(grid.totalHeightValue(), pitch * 65536);
  QScrollBar* bar = grid.verticalBar();
  ASSERT_TRUE(bar->isVisibleTo(&grid));
  const int perPage = grid.visibleHeightValue() / pitch + 2;
  grid.selectRows(7, 7);
  QSignalSpy changes(&grid, &QVYRffWidget::selectionChanged);
  for (int v : {bar->maximum(), 0, bar->maximum() / 2, 1, bar->maximum()}) bar->setValue(v);
  EXPECT_EQ(changes.count(), 0);  // scrolling keeps the selection quietly
  EXPECT_EQ(grid.selection()->first(), 7u);
  EXPECT_TRUE(grid.findLineEdit("/font/hmtx/List#65534/advanceWidth"));
  EXPECT_LE(grid.cellsInUse(QVYRffWidget::ValueEdit), 2 * perPage);
  const int made = grid.cellsMade();
  for (int v = 0; v <= bar->maximum(); v += bar->pageStep() * 97) bar->setValue(v);
  EXPECT_EQ(grid.cellsMade(), made);  // released cells are taken again
  for (QWidget* w : grid.findChildren<QWidget*>()) EXPECT_LE(w->height(), grid.height());

  // The mouse wheel over the grid scrolls it, a notch down by the system's
  // lines per notch, and back up again. (Qt hands a real wheel event over a
  // cell on to the grid; a sent one goes only where it is sent.)
  bar->setValue(0);
  auto wheel = [&](int notches) {
    const QPointF at(grid.width() / 2.0, grid.height() / 2.0);
    QWheelEvent event(at, grid.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&grid, &event);
  };
  wheel(-1);
  EXPECT_EQ(bar->value(), QApplication::wheelScrollLines());
  const std::string below = "/font/hmtx/List#" + std::to_string(bar->value() + 1) + "/advanceWidth";
  EXPECT_TRUE(grid.findLineEdit(below.c_str()));
  wheel(1);
  EXPECT_EQ(bar->value(), 0);
  wheel(1);
  EXPECT_EQ(bar->value(), 0) << "the first row stays first";

  // Scrolling to a row far down shows it and gives its edit field the focus.
  grid.setSelection("/font/hmtx/List", 40000, 40000);
  grid.ensureVisible("/font/hmtx/List", 40000);
  EXPECT_TRUE(grid.findLineEdit("/font/hmtx/List#40000/advanceWidth"));
}

TEST_F(GridView, ActionsFollowTheNodeAndSelection) {
  grid.setNode(t.file, 0, 0, 0, 0);
  grid.enableDisableActions();
  EXPECT_FALSE(grid.action(QVYRffWidget::UpAction)->isEnabled());
  grid.setNode(t.head, 0, 0, 0, 0);
  EXPECT_TRUE(grid.action(QVYRffWidget::UpAction)->isEnabled());
  EXPECT_TRUE(grid.action(QVYRffWidget::SortAction)->isEnabled());
  const QList<QAction*> menu = grid.contextMenu()->actions();
  ASSERT_EQ(menu.size(), 10);
  EXPECT_EQ(menu[0]->text(), "cut");
  EXPECT_TRUE(menu[4]->isSeparator());
  EXPECT_TRUE(menu[7]->isSeparator());
  EXPECT_EQ(menu[9]->text(), "dump");

  // Up opens the parent in a window of its own; dump shows the node's dump.
  QVYRffXNode top(t.file);
  QPointer<QWidget> up = grid.openNewFFWindow(top);
  ASSERT_TRUE(up);
  auto* upWindow = qobject_cast<QVYRffMainWindow*>(up.data());
  ASSERT_NE(upWindow, nullptr);
  EXPECT_EQ(upWindow->gridView()->xnode().path(), "/");
  QPointer<QWidget> dump = grid.openNewDumpWindow(grid.xnode());
  ASSERT_TRUE(dump);
  EXPECT_TRUE(dump->findChild<QWidget*>());
  // Closing the file closes every window on it.
  delete t.file;
  t.file = nullptr;
  // The grid goes first, then the window it leaves empty.
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(up);
  EXPECT_FALSE(dump);
  t.file = new gridtest::GridFile(QStringLiteral("/tmp/x.ttf"));
}

TEST_F(GridView, OwnNodeInANewWindowCopiesSqueezeStateAndSelection) {
  grid.setNode(t.font, 0, 3, 10, 10);
  grid.setSelection("/font/hmtx/List", 3, 5);
  QPointer<QWidget> w = grid.openNewFFWindow(grid.xnode());
  auto* window = qobject_cast<QVYRffMainWindow*>(w.data());
  ASSERT_NE(window, nullptr);
  QVYRffWidget* copy = window->gridView();
  EXPECT_NE(gridShowing(copy, "/font/hmtx/List"), nullptr);
  EXPECT_STREQ(copy->selection()->nodepath(), "/font/hmtx/List");
  EXPECT_EQ(copy->selection()->last(), 5u);
  // The context menu tells what a paste would combine; the menu bar does not.
  window->statusBar()->clearMessage();
  QMenu* edit = window->menuBar()->actions().first()->menu();
  emit edit->aboutToShow();
  EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
  emit copy->contextMenu()->aboutToShow();
  EXPECT_EQ(window->statusBar()->currentMessage(),
            "Paste Info : selection = \"/font/hmtx/List#[3-5]\", clipboard is empty.");
  // The copy is independent of the source grid's tree.
  copy->toggleSqueezeIn("/font/hmtx", false);
  EXPECT_EQ(gridShowing(copy, "/font/hmtx"), nullptr);
  EXPECT_NE(gridShowing(&grid, "/font/hmtx"), nullptr);

  delete window;
}

TEST(GridWindow, PasteInformationTexts) {
  struct Case {
    QVYRffSelection selection;
    const char* clip;
    const char* text;
  };
  const std::vector<Case> cases = {
      {QVYRffSelection("/OTF/hmtx/List", 3, 7), nullptr,
       "Paste Info : selection = \"/OTF/hmtx/List#[3-7]\", clipboard is empty."},
      {QVYRffSelection("/OTF/hmtx/List", 3), nullptr,
       "Paste Info : selection = \"/OTF/hmtx/List#3\", clipboard is empty."},
      {QVYRffSelection("/OTF/head"), "/OTF/head", "Paste Info : selection = \"/OTF/head\", clipboard = \"/OTF/head\"."},
      {QVYRffSelection(), "x", "Paste Info : selection is empty, clipboard = \"x\"."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QVYRffMainWindow::pasteMatchText(c.selection, c.clip, c.clip == nullptr), c.text);
}

TEST_F(GridView, GrabsOfARecordAndAList) {
  const QString dir = QString::fromStdString(quilltest::outputDir());
  grid.resize(760, 260);
  grid.setNode(t.head, 0, 0, 0, 0);
  grid.setSelection("/head/flags", none, none);
  EXPECT_TRUE(grid.grab().save(dir + "/grid_record.png"));
  Tree big(65535);
  grid.resize(520, 300);
  grid.setNode(big.hmtx->list, 0, 0, 0, 0);
  grid.selectRows(2, 3);
  grid.verticalBar()->setValue(1000);
  grid.selectRows(1002, 1003);
  EXPECT_TRUE(grid.grab().save(dir + "/grid_list.png"));
  grid.resize(760, 400);
  grid.setNode(t.file, 0, 3, 3, 10);
  EXPECT_TRUE(grid.grab().save(dir + "/grid_nested.png"));
}

}  // namespace

}  // namespace gridview_test
