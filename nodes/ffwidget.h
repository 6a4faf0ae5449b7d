// The grid view of one node of a file's node tree: a header line and one
// line per child (Type, Name, Value, Comment) or per list row (index, the
// list's columns, comment), with sub-nodes squeezed in as nested grids. One
// selection is shared by a whole nest; edit and view actions act on it.
// Only lines that are at least partly visible get cell widgets, taken from
// a pool that is reused from one layout pass to the next.
#pragma once

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include "nodes/gridmetrics.h"
#include "nodes/qvyrff.h"
#include "nodes/selection.h"
#include "nodes/xnode.h"

class QAction;
class QMenu;
class QScrollBar;
class QVYRffLabel;
class QVYRffLineEdit;
class QVYRffNode;
class QVYRffSqueezeInTree;

using QVYRffPathPtr = const char*;

// The windows a grid opens (a grid window of its own, a dump window) belong
// to the program above this library, which says how to make them. Each maker
// returns a window deleted on close, not yet shown, or null. A grid window
// made with a path shows node through a copy of tree's squeeze-ins at that
// path and shares selection; without a path it shows node from its first row.
struct QVYRffGridWindows {
  QWidget* (*grid)(QVYRffNode* node, const char* path, QVYRffSqueezeInTree* tree,
                   const QVYRffSelection* selection) = nullptr;
  QWidget* (*dump)(QVYRffNode* node) = nullptr;
};

class QVYRffWidget : public QFrame, public QVYRff {
  Q_OBJECT

 public:
  enum CellKind { NestedGrid = 0, DataLabel = 1, HeaderLabel = 2, ValueEdit = 3 };
  enum ActionIndex { CutAction = 0, CopyAction, PasteAction, GrowAction, SortAction, FixupAction, UpAction, DumpAction };

  explicit QVYRffWidget(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
  ~QVYRffWidget() override;

  void setNode(QVYRffNode* node, int firstRow, int depth, unsigned rows, unsigned limit);
  void bindNode(QVYRffNode* node, int firstRow, QVYRffSqueezeInTree* tree, const QVYRffSelection* selection);

  QVYRffSelection* selection() const;
  QVYRffXNode& xnode() { return nodeRef; }
  const QVYRffXNode& xnode() const { return nodeRef; }
  bool isRoot() const { return rootGrid == this; }
  QVYRffWidget* root() const { return rootGrid; }
  QVYRffSqueezeInTree* squeezeTree() const { return tree; }
  void hideColumn(const char* name);
  void setSelection(const char* path, unsigned first, unsigned last);
  void setSelection(const QVYRffSelection& s);
  void selectRows(unsigned first, unsigned last);
  void extendSelection(unsigned row);
  void clearSelectionUnder(const char* path);
  bool handleKey(QKeyEvent* event);
  void ensureVisible(const char* path, unsigned row);
  void popupContextMenu(const QPoint& globalPos);
  void addEditActions(QWidget* target);
  void addViewActions(QWidget* target);
  // Until the program sets its makers, the grid opens no windows.
  static void setGridWindows(const QVYRffGridWindows& makers);
  QVYRffLineEdit* findLineEdit(const char* path);
  // While pending, resize events leave the layout alone: set at
  // construction and when a pooled nested grid is taken again, cleared when
  // the grid is given a node or handles a change notification.
  void setLayoutPending(bool on) { layoutPending = on; }
  bool isLayoutPending() const { return layoutPending; }
  // Hides the grid and takes its node away.
  void retire();
  QAction* action(int which) const { return actions[which]; }
  QMenu* contextMenu() const { return menu; }

  // Geometry of the current pass, for the windows and for tests.
  int rowPitchValue() const { return rowPitch; }
  int totalWidthValue() const { return totalWidth; }
  int totalHeightValue() const { return totalHeight; }
  int visibleWidthValue() const { return visibleWidth; }
  int visibleHeightValue() const { return visibleHeight; }
  int xOriginValue() const { return xOrigin; }
  int yOriginValue() const { return yOrigin; }
  QScrollBar* horizontalBar() const { return hbar; }
  QScrollBar* verticalBar() const { return vbar; }
  const QList<QVYRffGridRow>& currentBands() const { return bands; }
  const QList<QVYRffGridRow>& currentSqueezedBands() const { return squeezedBands; }
  const QList<QVYRffGridColumn>& currentColumns() const { return columns; }
  // Cells in use by kind, and cells made since construction (in use, spare
  // or released).
  int cellsInUse(int kind) const { return int(pool[kind][0].size()); }
  int cellsMade() const { return madeCells; }

  // Cell pools, one per CellKind, each keyed by the cell's number in the
  // current layout pass.
  QHash<unsigned, QWidget*>& cellPool(int kind, bool current) { return pool[kind][current ? 0 : 1]; }
  void beginCellPass();
  void endCellPass();
  // A new child with this grid as parent, recorded under key in the pool.
  QVYRffLabel* newChildLabel(int kind, unsigned key);
  QVYRffLineEdit* newChildLineEdit(int kind, unsigned key);
  QVYRffWidget* newChildGrid(int kind, unsigned key);
  // The child recorded under key, or a fresh one; created (when given) tells
  // whether the cell was not in use under key before.
  QVYRffLabel* takeChildLabel(int kind, unsigned key, bool* created);
  QVYRffLineEdit* takeChildLineEdit(int kind, unsigned key, bool* created);
  QVYRffWidget* takeChildGrid(int kind, unsigned key, bool* created);
  // Hide a cell of that class and unbind it; anything else is left alone.
  static void retireChildLabel(QObject* cell);
  static void retireChildLineEdit(QObject* cell);
  static void retireChildGrid(QObject* cell);
  bool clipCell(int& x, int& y, int& w, int& h) const;
  void placeCell(QWidget* widget, int x, int y, int w, int h);
  // The child under key, placed at the rectangle clipped to the grid; null,
  // and no child taken, when nothing of the rectangle is visible.
  QVYRffLabel* placeChildLabel(int kind, unsigned key, int x, int y, int w, int h);
  QVYRffLineEdit* placeChildLineEdit(int kind, unsigned key, int x, int y, int w, int h);
  QVYRffWidget* placeChildGrid(int kind, unsigned key, int x, int y, int w, int h);

  QSize sizeHint() const override;

 signals:
  void nodeChanged();
  void selectionChanged();
  void focusChanged(bool in);
  void testsignal();
  void aboutToShowContextMenu();

 public slots:
  void watchFormat(const char* path);
  void toggleSqueezeIn(QVYRffPathPtr path, bool newWindow);
  void forgetSqueezeIn();
  void updateSelection(QVYRffPathPtr path, bool extend, bool fromFocus, bool keep);
  QWidget* openNewFFWindow(QVYRffXNode& ref);
  QWidget* openNewDumpWindow(QVYRffXNode& ref);
  void setX0(int v);
  void setY0(int v);
  void test();
  void editCut();
  void editCopy();
  void editPaste();
  void editGrow();
  void editSort();
  void editFixup();
  void viewUp();
  void viewDump();
  void enableDisableActions();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  static QVYRffGridWindows gridWindows;
  void selectRow(unsigned row, bool extend, bool fromFocus, bool keep);
  void selectField(const char* name, bool extend, bool keep);
  void repaintRoot();
  void fullLayout(bool withColumns);

  // Layout passes.
  void resetGeometry();
  void updateTotalWidth();
  void updateTotalHeight();
  void updateVisibleArea();
  void updateScrollBars();
  int horizontalBarHeight() const;
  int verticalBarWidth() const;
  void scrollToX(int x);
  void makeColumns();
  void makeBands();
  void makeStructBands();
  bool addStructBand(QVYRffNode* node, int& y, int bottom);
  void makeListBands();
  void placeCells();
  void placeStructCells();
  void placeListCells();
  void placeSqueezedBands(unsigned& gridNumber);
  QVYRffSqueezeInTree* squeezeChild(const QByteArray& name, unsigned index);
  QVYRffNode* shownNode();
  QByteArray nodePathBytes() const { return QByteArray::fromStdString(nodeRef.path()); }
  QWidget* takeCell(int kind, unsigned key, bool* created);

  QScrollBar* hbar = nullptr;
  QScrollBar* vbar = nullptr;
  QSize lastSize;
  bool layoutPending = true;
  int visibleWidth = 0;
  int visibleHeight = 0;
  int columnSpacing = 2;
  int xOrigin = 0;
  int totalWidth = QVYRffGrid::noExtent;
  int indent = 16;
  int rowSpacing = 2;
  int yOrigin = 0;
  int totalHeight = QVYRffGrid::noExtent;
  int rowPitch = 0;
  QList<QVYRffGridRow> bands;
  QList<QVYRffGridRow> squeezedBands;
  QList<QVYRffGridColumn> columns;
  QVYRffSqueezeInTree* tree = nullptr;
  QStringList* hiddenColumns = nullptr;
  // [kind][0] current, [kind][1] previous.
  QHash<unsigned, QWidget*> pool[4][2];
  // Released cells waiting to be taken again, so that scrolling back and
  // forth never piles up hidden widgets.
  QList<QWidget*> spare[4];
  int madeCells = 0;
  int depth = 0;
  QVYRffWidget* parentGrid = nullptr;
  QVYRffWidget* rootGrid = nullptr;
  QVYRffXNode nodeRef;
  QVYRffSelection* sel = nullptr;
  QAction* actions[8] = {};
  QMenu* menu = nullptr;
};
