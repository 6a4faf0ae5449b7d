// The grid-view window.
#include "app/gridwindow.h"

#include <QMenuBar>
#include <QStatusBar>

#include "app/dumper.h"
#include "nodes/ffwidget.h"
#include "nodes/squeezetree.h"
#include "nodes/application.h"
#include "nodes/file.h"
#include "nodes/selection.h"

QVYRffMainWindow::QVYRffMainWindow(QWidget* parent, Qt::WindowFlags f) : QMainWindow(parent, f) {
  grid = new QVYRffWidget(nullptr);
  grid->setAttribute(Qt::WA_DeleteOnClose);
  setCentralWidget(grid);
  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  grid->addEditActions(edit);
  QMenu* view = menuBar()->addMenu(tr("&View"));
  grid->addViewActions(view);
  connect(grid, &QVYRffWidget::aboutToShowContextMenu, this, &QVYRffMainWindow::showPasteMatch);
  // Closing the grid deletes it, because of the attribute set above, and its destruction then
  // closes the window around it.
  connect(grid, &QObject::destroyed, this, &QWidget::close);
}

QVYRffMainWindow::~QVYRffMainWindow() = default;

void QVYRffMainWindow::disconnectOwner() {
  // The owner is looked up through the grid, so this must run before the grid takes another node.
  // Afterwards the old file could no longer be found and its reports would still reach this
  // window.
  if (QObject* owner = grid->xnode().owner()) disconnect(owner, nullptr, this, nullptr);
}

void QVYRffMainWindow::connectOwner() {
  if (auto* file = qobject_cast<QVYRffFile*>(grid->xnode().owner()))
    connect(file, qOverload<const char*>(&QVYRffFile::formatChanged), this, &QVYRffMainWindow::watchFormat);
  setWindowTitle(grid->QWidget::windowTitle());
}

void QVYRffMainWindow::setNode(QVYRffNode* node, int firstRow, int depth, unsigned rows, unsigned limit) {
  disconnectOwner();
  grid->setNode(node, firstRow, depth, rows, limit);
  connectOwner();
}

void QVYRffMainWindow::bindNode(QVYRffNode* node, int firstRow, QVYRffSqueezeInTree* tree,
                                const QVYRffSelection* selection) {
  disconnectOwner();
  grid->bindNode(node, firstRow, tree, selection);
  connectOwner();
}

void QVYRffMainWindow::watchFormat(const char* path) {
  // The message stays for 60000 milliseconds, one minute.
  statusBar()->showMessage(tr("Format has been changed at \"%1\".").arg(QString::fromUtf8(path ? path : "")), 60000);
}

// Rows are tested before the node, since a row selection is shown with its path: row 2 of "/a"
// reads "/a#2" and rows 2 to 5 read "/a#[2-5]".
QString QVYRffMainWindow::pasteMatchText(const QVYRffSelection& s, const char* clipboardName, bool clipboardEmpty) {
  const QString clip = clipboardEmpty ? tr("clipboard is empty")
                                      : tr("clipboard = \"%1\"").arg(QString::fromUtf8(clipboardName ? clipboardName : ""));
  const QString path = QString::fromUtf8(s.nodepath());
  QString selection;
  if (s.hasRows() && s.first() == s.last())
    selection = tr("selection = \"%1#%2\"").arg(path).arg(s.first());
  else if (s.hasRows())
    selection = tr("selection = \"%1#[%2-%3]\"").arg(path).arg(s.first()).arg(s.last());
  else if (s.hasNode())
    selection = tr("selection = \"%1\"").arg(path);
  else
    selection = tr("selection is empty");
  // Both texts go in with one arg call, so a "%1" or "%2" inside a path or clipboard name is not
  // replaced in turn.
  return tr("Paste Info : %1, %2.").arg(selection, clip);
}

void QVYRffMainWindow::showPasteMatch() {
  QVYRApplication* app = QVYRApplication::application();
  QVYRClipboard* clip = app ? app->clipboard() : nullptr;
  // A missing application or clipboard is treated as an empty clipboard, and lastName is then not
  // called.
  const bool empty = !clip || clip->isEmpty();
  statusBar()->showMessage(pasteMatchText(*grid->selection(), empty ? nullptr : clip->lastName(), empty), 600000);
}

namespace {

QWidget* makeGridWindow(QVYRffNode* node, const char* path, QVYRffSqueezeInTree* tree,
                        const QVYRffSelection* selection) {
  auto* window = new QVYRffMainWindow(nullptr);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // A path selects binding with a new squeeze tree made from the given one. Without a path, tree
  // and selection are ignored and the node is set with zero for its row, depth and limit
  // arguments. The window is returned without being shown and deletes itself on close.
  if (path)
    window->bindNode(node, 0, new QVYRffSqueezeInTree(window, path, tree), selection);
  else
    window->setNode(node, 0, 0, 0, 0);
  return window;
}

QWidget* makeDumpWindow(QVYRffNode* node) {
  auto* window = new QVYRffDumper(nullptr);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setNode(node);
  return window;
}

}  // namespace

// QVYRffWidget receives the two functions as a pair and can create these windows through them
// without knowing their classes.
void registerGridWindows() {
  QVYRffGridWindows makers;
  makers.grid = makeGridWindow;
  makers.dump = makeDumpWindow;
  QVYRffWidget::setGridWindows(makers);
}
