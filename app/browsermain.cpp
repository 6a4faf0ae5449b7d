// Browser main window: menus, action enabling, number modes, geometry, drops.
#include "app/browsermain.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>

#include "nodes/application.h"
#include "nodes/browserapp.h"
#include "nodes/display.h"
#include "nodes/file.h"
#include "nodes/node.h"
#include "nodes/settings.h"
#include "nodes/validator.h"

namespace {
// Gives null when the running application object is not a QVYRApplication, so the callers test the
// result before they use it.
QVYRApplication* shellApp() { return qobject_cast<QVYRApplication*>(QCoreApplication::instance()); }
}  // namespace

QVYRffBrowserMainWindow::QVYRffBrowserMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QVYRffBrowserWindow(parent, flags) {
  // The default comes first and the stored geometry replaces it only when its key exists, so a
  // first start still gets a sensible place on the screen.
  setDefaultGeometry();
  QVYRSettings& settings = QVYRSettings::instance();
  if (settings.contains(QStringLiteral("/browser/geometry")))
    settings.syncGeometry(QStringLiteral("/browser/geometry"), this, false);
  setEditTitle(QString());
  setAcceptDrops(true);
  makeActions();

  auto* central = new QWidget;
  new QHBoxLayout(central);
  setCentralWidget(central);

  browserEditor = new QVYRffBrowser(nullptr, nullptr, nullptr, "browser");
  // Matches the check mark that makeActions puts on nestedAct, which by itself tells the browser
  // nothing.
  browserEditor->setEditType(QVYRffEditor::EditNestedTables);
  browserEditor->setEditParent(this, QVYRffEditor::PlaceInCentralWidget);
  browserEditor->show();

  if (QVYRApplication* app = shellApp()) app->setMessageStatusBar(statusBar());
  connect(browserEditor, &QVYRffEditor::editTitleChanged, this, &QVYRffBrowserMainWindow::setEditTitle);
}

QVYRffBrowserMainWindow::~QVYRffBrowserMainWindow() {
  // Another window may have registered its own status bar since; the registration is taken back
  // only while it is still this window's bar.
  if (QVYRApplication* app = shellApp())
    if (app->messageStatusBar() == statusBar()) app->removeMessageStatusBar(statusBar());
  // Cuts the title connection first, so that an editTitleChanged sent while the browser is being
  // deleted can't call into a window under destruction.
  disconnect(browserEditor, nullptr, this, nullptr);
  delete browserEditor;
  browserEditor = nullptr;
}

// Leaves a margin of title bar heights round the available screen area, then cuts width and height
// to 1024 by 768 round the middle. With h 30 and an area of 1920 by 1040 at 0,0 the margins leave
// 1800 by 890 at 60,90; d is then 388 and 61, which gives 1024 by 768 at 448,151.
void QVYRffBrowserMainWindow::setDefaultGeometry() {
  int h = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, nullptr);
  // A style may report no title bar height; 16 keeps the margins from vanishing or turning
  // negative.
  if (h <= 0) h = 16;
  QRect r(0, 0, 1024, 768);
  if (QScreen* screen = QGuiApplication::primaryScreen()) r = screen->availableGeometry();
  r.adjust(2 * h, 3 * h, -2 * h, -2 * h);
  if (r.width() > 1024) {
    // Integer halving drops an odd pixel: a width of 1801 gives d 388 and ends at 1025.
    const int d = (r.width() - 1024) / 2;
    r.adjust(d, 0, -d, 0);
  }
  if (r.height() > 768) {
    const int d = (r.height() - 768) / 2;
    r.adjust(0, d, 0, -d);
  }
  setGeometry(r);
}

void QVYRffBrowserMainWindow::makeActions() {
  // The texts are marked where they stand so that the translation files carry
  // them; the actions are found by their object names, whatever the language.
  auto make = [this](const char* name, const char* text, const char* key, bool enabled,
                     void (QVYRffBrowserMainWindow::*slot)()) {
    auto* a = new QAction(tr(text), this);
    a->setObjectName(QLatin1String(name));
    if (key) a->setShortcut(QKeySequence(tr(key)));
    a->setEnabled(enabled);
    // The slot is null for the messages action, which is connected to the application below, and
    // for the checkable actions, which report through their groups.
    if (slot) connect(a, &QAction::triggered, this, slot);
    return a;
  };
  using W = QVYRffBrowserMainWindow;
  openAct = make("open", QT_TR_NOOP("&Open..."), QT_TR_NOOP("Ctrl+O"), true, &W::fileOpen);
  closeAct = make("close", QT_TR_NOOP("&Close"), QT_TR_NOOP("Ctrl+W"), false, &W::fileClose);
  closeAllAct = make("closeAll", QT_TR_NOOP("Clos&e All"), QT_TR_NOOP("Ctrl+E"), false, &W::fileCloseAll);
  saveAct = make("save", QT_TR_NOOP("&Save"), QT_TR_NOOP("Ctrl+S"), false, &W::fileSave);
  saveAsAct = make("saveAs", QT_TR_NOOP("Save &As..."), QT_TR_NOOP("Ctrl+A"), false, &W::fileSaveAs);
  saveAllAct = make("saveAll", QT_TR_NOOP("Save A&ll"), QT_TR_NOOP("Ctrl+L"), false, &W::fileSaveAll);
  importAct = make("import", QT_TR_NOOP("&Import..."), nullptr, false, &W::fileImport);
  exportAct = make("export", QT_TR_NOOP("E&xport..."), nullptr, false, &W::fileExport);
  printAct = make("print", QT_TR_NOOP("&Print..."), QT_TR_NOOP("Ctrl+P"), false, &W::filePrint);
  prefsAct = make("preferences", QT_TR_NOOP("Pre&ferences"), nullptr, true, &W::filePreferences);
  messagesAct = make("messages", QT_TR_NOOP("&Messages"), nullptr, true, nullptr);
  if (QVYRApplication* app = shellApp()) connect(messagesAct, &QAction::triggered, app, &QVYRApplication::showMessenger);
  quitAct = make("quit", QT_TR_NOOP("&Quit"), QT_TR_NOOP("Ctrl+Q"), true, &W::fileQuit);
  cutAct = make("cut", QT_TR_NOOP("C&ut"), QT_TR_NOOP("Ctrl+X"), false, &W::editCut);
  copyAct = make("copy", QT_TR_NOOP("Co&py"), QT_TR_NOOP("Ctrl+C"), false, &W::editCopy);
  pasteAct = make("paste", QT_TR_NOOP("Pas&te"), QT_TR_NOOP("Ctrl+V"), false, &W::editPaste);
  growAct = make("grow", QT_TR_NOOP("&Grow"), QT_TR_NOOP("Ctrl+G"), false, &W::editGrow);
  sortAct = make("sort", QT_TR_NOOP("Sort"), nullptr, true, &W::editSort);
  fixupAct = make("fixup", QT_TR_NOOP("Fixup"), nullptr, true, &W::editFixup);

  // Action groups are exclusive by default, so one view and one number mode is checked at a time.
  viewGroup = new QActionGroup(this);
  numberGroup = new QActionGroup(this);
  auto checkable = [&](QActionGroup* group, const char* name, const char* text, const char* key) {
    QAction* a = make(name, text, key, true, nullptr);
    a->setCheckable(true);
    group->addAction(a);
    return a;
  };
  nestedAct = checkable(viewGroup, "nestedTables", QT_TR_NOOP("&Nested Tables"), QT_TR_NOOP("Ctrl+N"));
  dumpAct = checkable(viewGroup, "textDump", QT_TR_NOOP("&Text Dump"), QT_TR_NOOP("Ctrl+T"));
  hexAct = checkable(numberGroup, "hex", QT_TR_NOOP("&hex"), QT_TR_NOOP("Ctrl+H"));
  decAct = checkable(numberGroup, "dec", QT_TR_NOOP("&dec"), QT_TR_NOOP("Ctrl+D"));
  bestAct = checkable(numberGroup, "bestFitting", QT_TR_NOOP("best &fitting"), QT_TR_NOOP("Ctrl+B"));
  // toggle() sets the check mark but does not emit triggered, so neither viewAction nor numbAction
  // runs here, where browserEditor is still null.
  nestedAct->toggle();
  bestAct->toggle();

  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(openAct);
  file->addSeparator();
  file->addActions({closeAct, closeAllAct});
  file->addSeparator();
  file->addActions({saveAct, saveAsAct, saveAllAct});
  file->addSeparator();
  file->addActions({importAct, exportAct});
  file->addSeparator();
  file->addAction(printAct);
  file->addSeparator();
  file->addActions({prefsAct, messagesAct});
  file->addSeparator();
  file->addAction(quitAct);
  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->addActions({cutAct, copyAct, pasteAct, growAct});
  edit->addSeparator();
  edit->addActions({sortAct, fixupAct});
  edit->addSeparator();
  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->addActions({nestedAct, dumpAct});
  view->addSeparator();
  view->addActions({hexAct, decAct, bestAct});

  connect(viewGroup, &QActionGroup::triggered, this, &QVYRffBrowserMainWindow::viewAction);
  connect(numberGroup, &QActionGroup::triggered, this, &QVYRffBrowserMainWindow::numbAction);
}

QAction* QVYRffBrowserMainWindow::action(const QString& name) const {
  // The actions are direct children of the window because make gives them this as parent; an
  // object of the same name deeper in the widget tree is not found. An unknown name gives null.
  return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void QVYRffBrowserMainWindow::openPath(const QString& path) {
  if (browserEditor) browserEditor->openPath(path);
}

QList<QVYRffFile*> QVYRffBrowserMainWindow::fileNodes() const {
  QList<QVYRffFile*> files = browserEditor ? browserEditor->fileNodes() : QList<QVYRffFile*>();
  // These are plain pointers that nothing clears by itself: a file registered with addFileNode has
  // to be taken out with removeFileNode before it is deleted.
  files += extraFiles;
  return files;
}

QVYRffFile* QVYRffBrowserMainWindow::currentFile() const {
  return QVYRffEditor::currentEditor ? QVYRffEditor::currentEditor->file() : nullptr;
}

void QVYRffBrowserMainWindow::setEditTitle(const QString& title) {
  setWindowTitle(QCoreApplication::applicationName() + QLatin1Char(':') + title);
}

// Defines one slot per line that passes the command to the browser editor and does nothing while
// there is none. The names differ in places: editGrow calls create(), viewBack calls
// selectParent(), and editSort and editFixup share fixup() with different levels.
#define QVYR_CALL(slot, call) \
  void QVYRffBrowserMainWindow::slot() { \
    if (browserEditor) browserEditor->call; \
  }
QVYR_CALL(fileOpen, open())
QVYR_CALL(fileSave, save())
QVYR_CALL(fileSaveAs, saveAs())
QVYR_CALL(fileSaveAll, saveAll())
QVYR_CALL(fileClose, close())
QVYR_CALL(fileCloseAll, closeAll())
QVYR_CALL(fileImport, importFile())
QVYR_CALL(fileExport, exportFile())
QVYR_CALL(filePrint, print())
QVYR_CALL(editCut, cut())
QVYR_CALL(editCopy, copy())
QVYR_CALL(editPaste, paste())
QVYR_CALL(editGrow, create())
QVYR_CALL(editSort, fixup(QVYRffNode::FixupSort))
QVYR_CALL(editFixup, fixup(QVYRffNode::FixupAll))
QVYR_CALL(viewBack, selectParent())
#undef QVYR_CALL

void QVYRffBrowserMainWindow::filePreferences() {
  if (QVYRApplication* app = shellApp()) app->doPreferencesDialog();
}

void QVYRffBrowserMainWindow::fileQuit() {
  // A file the user declines to close stops the quit before the geometry is written and before the
  // event loop is told to end.
  if (browserEditor && !browserEditor->closeAllFiles()) return;
  QVYRSettings::instance().syncGeometry(QStringLiteral("/browser/geometry"), this, true);
  QCoreApplication::quit();
}

void QVYRffBrowserMainWindow::viewAction(QAction* a) {
  if (!browserEditor) return;
  if (a == dumpAct) browserEditor->setEditType(QVYRffEditor::EditTextDump);
  else if (a == nestedAct) browserEditor->setEditType(QVYRffEditor::EditNestedTables);
}

void QVYRffBrowserMainWindow::numbAction(QAction* a) {
  // Best fitting is the fallback: an action other than decAct and hexAct selects it.
  int mode = QVYRValidator::BestFitting;
  if (a == decAct) mode = QVYRValidator::AllDecimal;
  else if (a == hexAct) mode = QVYRValidator::AllHexadecimal;
  if (mode != QVYRValidator::displayMode) QVYRValidator::chooseDisplayMode(mode);
  // Runs even when the mode stays the same, and makes the shown editor build its widget anew so
  // that it takes up the current mode.
  if (browserEditor) browserEditor->makeWidget();
}

// Recomputes the state of the actions from the current editor, its file and its selection. It
// keeps no state of its own, so it can be called after any change; the browser's editors reach it
// through the application when a node is selected or a file's changed flag flips.
void QVYRffBrowserMainWindow::enableDisableActions() {
  const QList<QVYRffFile*> files = fileNodes();
  QVYRffEditor* editor = QVYRffEditor::currentEditor;
  QVYRffFile* file = editor ? editor->file() : nullptr;
  const QVYRffSelection sel = editor ? editor->selection() : QVYRffSelection();
  for (QAction* a : {openAct, quitAct, sortAct, fixupAct}) a->setEnabled(true);
  closeAct->setEnabled(file != nullptr);
  saveAsAct->setEnabled(file != nullptr);
  saveAct->setEnabled(file && file->isChanged());
  // With a single open file Close does the same job, so Close All needs at least two.
  closeAllAct->setEnabled(files.size() > 1);
  // Save All looks at the files other than the current one, which Save covers. If only the current
  // file has changes, Save is enabled and Save All is not; if another one has, Save All is
  // enabled.
  bool otherChanged = false;
  for (QVYRffFile* f : files)
    if (f != file && f->isChanged()) otherChanged = true;
  saveAllAct->setEnabled(otherChanged);
  // Stays null without a file or a selected node, which sends the node commands to the branch that
  // disables them all.
  QVYRffNode* node = file && sel.hasNode() ? file->findNode(sel.nodepath(), 3) : nullptr;
  QVYRApplication* app = shellApp();
  if (node && app) {
    QVYRClipboard* clip = app->clipboard();
    copyAct->setEnabled(node->canCopy(clip, sel));
    // Cutting is a copy followed by a removal, so the node has to allow both.
    cutAct->setEnabled(node->canCopy(clip, sel) && node->canRemove(clip, sel));
    pasteAct->setEnabled(node->canPaste(clip, sel));
    growAct->setEnabled(node->canGrow(sel));
    importAct->setEnabled(true);
    exportAct->setEnabled(true);
  } else {
    for (QAction* a : {copyAct, cutAct, pasteAct, growAct, importAct, exportAct}) a->setEnabled(false);
  }
  printAct->setEnabled(editor && editor->isToolEditor());
  emit actionsUpdated();
}

void QVYRffBrowserMainWindow::closeEvent(QCloseEvent* event) {
  // The files are closed before the window is. If one stays open the event is ignored, the window
  // remains and the geometry is not written.
  if (!browserEditor || !browserEditor->closeAllFiles()) {
    event->ignore();
    return;
  }
  event->accept();
  QVYRSettings::instance().syncGeometry(QStringLiteral("/browser/geometry"), this, true);
  QMainWindow::closeEvent(event);
}

void QVYRffBrowserMainWindow::writeDisplaySettings() {
  // findChildren searches the whole widget tree, so displays nested inside the browser's editors
  // are stored too.
  for (QVYRDisplay* d : findChildren<QVYRDisplay*>()) d->syncSettings(true);
}

void QVYRffBrowserMainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    // Coming back to the window returns the keyboard focus to the current editor's widget; leaving
    // it is the moment when the display settings are stored.
    if (isActiveWindow()) {
      if (QVYRffEditor* editor = QVYRffEditor::currentEditor; editor && editor->widget()) editor->widget()->setFocus();
    } else {
      writeDisplaySettings();
    }
  }
  QMainWindow::changeEvent(event);
}

void QVYRffBrowserMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  QVYRApplication* app = shellApp();
  bool accepted = false;
  if (app && event->mimeData())
    for (const QUrl& url : event->mimeData()->urls())
      if (app->canOpen(url.toLocalFile())) {
        // One file that can be opened is enough to accept the whole drag; dropEvent tests each
        // file again and passes over the others.
        accepted = true;
        break;
      }
  if (accepted) event->acceptProposedAction();
  else event->ignore();
}

void QVYRffBrowserMainWindow::dropEvent(QDropEvent* event) {
  QVYRApplication* app = shellApp();
  if (!app || !event->mimeData()) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    const QString name = url.toLocalFile();
    // A URL that is not a local file gives an empty name and is skipped.
    if (!name.isEmpty() && app->canOpen(name)) openPath(name);
  }
}
