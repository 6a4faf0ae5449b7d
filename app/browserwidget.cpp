// Browser widget: selectors, browser editor, dock editors and file roads.
#include "app/browserwidget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>

#include "nodes/application.h"
#include "nodes/browserapp.h"
#include "nodes/display.h"
#include "nodes/file.h"
#include "nodes/node.h"
#include "nodes/prompt.h"
#include "app/browsermain.h"
#include "app/gridwindow.h"
#include "glypheditor/charactermainwindow.h"

namespace {

void note(const QString& text) { QVYRApplication::message(text, true); }

}  // namespace

QVYRffBrowserWidget::QVYRffBrowserWidget(QVYRffEditor* ownerEditor, const char* name)
    : QWidget(nullptr), owner(ownerEditor) {
  // The browser's grids open grid and dump windows of their own.
  registerGridWindows();
  setObjectName(QString::fromLatin1(name ? name : ""));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  QPalette pal = palette();
  // Set on this widget's palette, so the child widgets that inherit it show disabled text in the
  // same grey.
  pal.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  setPalette(pal);
  makeLayout();
  // Without an owner the widget does not report its file changes to the application.
  if (owner)
    if (QVYRffBrowserApplication* app = browserApp())
      connect(this, &QVYRffBrowserWidget::fileNodesChanged, app, &QVYRffBrowserApplication::fileNodesChanged);
}

QVYRffBrowserWidget::~QVYRffBrowserWidget() {
  // The browser owns the files it shows: they go after their editors, and
  // editors go before the widgets they show.
  QList<QPointer<QVYRffFile>> files;
  // The files are found through their selectors, so the list has to be made before the editors are
  // deleted. The QPointer turns null if a file goes away in the meantime, and deleting null does
  // nothing.
  for (QVYRffFile* f : fileNodes()) files.append(f);
  const QList<QVYRffEditor*> all = findChildren<QVYRffEditor*>();
  // An editor that sends signals while it is deleted must not reach the slots of this widget,
  // which is itself being destroyed.
  for (QVYRffEditor* e : all) e->disconnect(this);
  qDeleteAll(all);
  for (const QPointer<QVYRffFile>& f : files) delete f.data();
}

void QVYRffBrowserWidget::makeLayout() {
  auto makePane = [] {
    auto* pane = new QWidget(nullptr);
    auto* box = new QVBoxLayout(pane);
    box->setAlignment(Qt::AlignTop);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(2);
    return pane;
  };
  selectorPane = makePane();
  editorPane = makePane();
  auto* splitter = new QSplitter(Qt::Horizontal, nullptr);
  // Neither pane can be dragged down to nothing.
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(selectorPane);
  splitter->addWidget(editorPane);
  // Extra width goes mostly to the editor pane, which has the larger stretch factor.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 3);
  layout()->addWidget(splitter);
}

// Finds the editors below this widget by object name: "BrowserSelector", "BrowserEditor" or
// "DockEditor", or all of them for null. The result is a reference to one shared list that the
// next call overwrites, so a caller that loops over it takes a copy first, above all when the loop
// deletes editors or calls back into this class.
QList<QVYRffEditor*>& QVYRffBrowserWidget::editors(const char* name) {
  editorList = findChildren<QVYRffEditor*>(name ? QString::fromLatin1(name) : QString());
  return editorList;
}

QList<QVYRffFile*> QVYRffBrowserWidget::fileNodes() {
  QList<QVYRffFile*> files;
  for (QVYRffEditor* e : QList<QVYRffEditor*>(editors("BrowserSelector")))
    if (auto* f = qobject_cast<QVYRffFile*>(e->node())) files.append(f);
  return files;
}

bool QVYRffBrowserWidget::closeAllForQuit() {
  closeAll();
  // closeAll leaves an editor of a file current when the user refuses, so no current editor, or
  // only the owner, means that the closing went through.
  return !QVYRffEditor::currentEditor || QVYRffEditor::currentEditor == owner;
}

QVYRffEditor* QVYRffBrowserWidget::selectorOf(QVYRffFile* file) {
  for (QVYRffEditor* e : QList<QVYRffEditor*>(editors("BrowserSelector")))
    if (file && e->file() == file) return e;
  return nullptr;
}

// Compares the paths as plain text. openPath and saveAs therefore turn a name into an absolute
// path before they ask.
QVYRffEditor* QVYRffBrowserWidget::editorOfPath(const QString& path) {
  for (QVYRffEditor* e : QList<QVYRffEditor*>(editors(nullptr)))
    if (e->file() && e->file()->filePath() == path) return e;
  return nullptr;
}

// ---- open

void QVYRffBrowserWidget::open() {
  QVYRffBrowserApplication* app = browserApp();
  const QStringList names = app ? app->chooseOpenFiles() : QStringList();
  // An empty list stands for a canceled dialog and for a missing application alike.
  if (names.isEmpty()) {
    note(tr("[NOTE] Open file canceled by user."));
    if (browser) browser->setFocus();
    return;
  }
  for (const QString& name : names) openPath(name);
}

// Opens a file and gives it a selector in the left pane. A file that is already open only gets the
// focus, so one path has one document. A failed open and a refused read-only warning both end with
// a null file and no selector.
void QVYRffBrowserWidget::openPath(QString path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  if (QVYRffEditor* e = editorOfPath(absolute)) {
    e->setFocus();
    return;
  }
  QVYRffBrowserApplication* app = browserApp();
  auto* file = app ? qobject_cast<QVYRffFile*>(app->openFile(absolute)) : nullptr;
  if (file && !(file->access() & QVYRffNode::Writable)) {
    const auto answer = QVYRPrompt::instance().question(
        nullptr, tr("Read Only Warning"),
        tr("File \"%1\" is read only. Any changes will be discarded on close.").arg(file->filePath()),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) {
      note(tr("[NOTE] Open file without write permission canceled by user."));
      // Nothing is connected to the file yet and no editor shows it, so it can simply be deleted.
      delete file;
      file = nullptr;
    }
  }
  if (!file) {
    if (browser) browser->setFocus();
    return;
  }
  if (app) connect(file, &QVYRffFile::changedFlagChanged, app, &QVYRffBrowserApplication::enableDisableActions);
  // From here on the object name "BrowserSelector" makes fileNodes and selectorOf find the file.
  auto* selector = new QVYRffDrawWindow(file, "/", this, "BrowserSelector");
  if (app) connect(selector, &QVYRffEditor::selectNode, app, &QVYRffBrowserApplication::enableDisableActions);
  connect(selector, &QVYRffEditor::selectNode, this, &QVYRffBrowserWidget::createEditor);
  connect(selector, &QVYRffEditor::editTitleChanged, this, &QVYRffBrowserWidget::editCaptionChanged);
  // Connects the new selector with each older one in both directions, so that a selection in one
  // clears the others. With A and B open, a new C is tied to A and to B. The selector itself is
  // skipped, or its own selection would be cleared at once.
  for (QVYRffEditor* other : QList<QVYRffEditor*>(editors("BrowserSelector"))) {
    if (other == selector) continue;
    connect(selector, &QVYRffEditor::selectNode, other, &QVYRffEditor::setNoSelection);
    connect(other, &QVYRffEditor::selectNode, selector, &QVYRffEditor::setNoSelection);
  }
  selector->setEditType(QVYRffEditor::EditTables);
  selector->setEditParent(selectorPane, QVYRffEditor::PlaceInContainer);
  // The connections above are in place by now, so a selectNode sent for the root reaches
  // createEditor, which hands "/" to createTool.
  selector->setNodeSelected("/");
  selector->setFocus();
  selector->show();
  emit fileNodesChanged();
}

// ---- close

bool QVYRffBrowserWidget::saveFile(QVYRffFile* file) {
  // Success is read from the changed flag after the commit: a file that still counts as changed
  // was not written.
  file->commitIfLoaded();
  if (file->isChanged()) {
    note(tr("[ERROR] File \"%1\" was not saved; it stays open.").arg(file->filePath()));
    return false;
  }
  return true;
}

// True means that closing may go on: there is no file, nothing has changed, the save worked, or
// the user answered No, in which case the edits are lost with the file.
bool QVYRffBrowserWidget::maybeSave(QVYRffFile* file) {
  if (!file || !file->isChanged()) return true;
  const auto answer = QVYRPrompt::instance().question(
      this, tr("File Close"), tr("Save changes to file \"%1\"?").arg(file->filePath()),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  // A save that fails keeps the document open rather than dropping the edits.
  if (answer == QMessageBox::Yes) return saveFile(file);
  return true;
}

bool QVYRffBrowserWidget::mayCloseFile(QVYRffFile* file) {
  // The glyph editors of the file are asked first, one after the other; one
  // answer "for all" closes the rest without asking, any refusal keeps the
  // file and the windows not closed yet.
  int answer = QVYRGraphicsEditorMainWindow::NothingToAsk;
  const auto goesOn = [](int a) {
    return a == QVYRGraphicsEditorMainWindow::NothingToAsk || a == QVYRGraphicsEditorMainWindow::Proceed ||
           a == QVYRGraphicsEditorMainWindow::ProceedForAll;
  };
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* editorWindow = qobject_cast<QVYRffCharacterMainWindow*>(top);
    if (!editorWindow || !file || editorWindow->fontFile() != file) continue;
    // After one "for all" the later windows get that answer set in advance and are not queried.
    if (answer == QVYRGraphicsEditorMainWindow::ProceedForAll)
      editorWindow->setCloseAnswer(QVYRGraphicsEditorMainWindow::ProceedForAll);
    else
      answer = editorWindow->queryClose(true);
    if (!goesOn(answer)) {
      // Takes back the answer of the refusing window, so that nothing is left over for its next
      // close.
      editorWindow->setCloseAnswer(QVYRGraphicsEditorMainWindow::NothingToAsk);
      break;
    }
    // The window is closed right here; without this the later deletion of the file would call its
    // close a second time.
    disconnect(file, &QObject::destroyed, editorWindow, &QWidget::close);
    // Sets the answer before close() even where there was nothing to ask, so the window does not
    // have to find one itself.
    if (answer == QVYRGraphicsEditorMainWindow::NothingToAsk)
      editorWindow->setCloseAnswer(QVYRGraphicsEditorMainWindow::Proceed);
    editorWindow->close();
  }
  // A refusal in a glyph editor ends the matter before the question about the file itself is put.
  if (!goesOn(answer)) return false;
  return maybeSave(file);
}

void QVYRffBrowserWidget::close() {
  QVYRffEditor* editor = QVYRffEditor::currentEditor;
  QVYRffFile* file = editor ? editor->file() : nullptr;
  QWidget* focus = QApplication::focusWidget();
  // Done before the file's changed flag is read, so an input field that commits its text on losing
  // the focus is still counted.
  if (focus) focus->clearFocus();
  if (!file || !mayCloseFile(file)) {
    // The close was refused: the editor gets its focus state back, and then the widget that had
    // the focus, unless that is the editor's own widget.
    if (editor) editor->updateFocus(true);
    if (focus && (!editor || focus != editor->widget())) focus->setFocus();
    return;
  }
  // Deletes the selector, the browser editor and the dock editors of this file. They go before the
  // file because they show its nodes, and the member pointer is cleared when the browser editor is
  // among them.
  for (QVYRffEditor* e : QList<QVYRffEditor*>(editors(nullptr))) {
    if (e->file() != file) continue;
    e->clearFocus();
    if (e == browser) browser = nullptr;
    delete e;
  }
  delete file;
  const QList<QVYRffEditor*> selectors = editors("BrowserSelector");
  if (selectors.isEmpty()) {
    emit editCaptionChanged(QString());
  } else {
    // Another open file takes over, with its root selected; without one the caption is emptied.
    selectors.first()->setFocus();
    selectors.first()->setNodeSelected("/");
  }
  emit fileNodesChanged();
}

// Closes the current editor's file again and again until no editor but the owner is current. If
// the same editor is still current after close(), the user refused, and the loop must end there or
// it would ask forever.
void QVYRffBrowserWidget::closeAll() {
  for (;;) {
    QVYRffEditor* editor = QVYRffEditor::currentEditor;
    if (!editor || editor == owner) return;
    close();
    if (QVYRffEditor::currentEditor == editor) {
      note(tr("[NOTE] Close all canceled by user."));
      return;
    }
  }
}

// ---- save

void QVYRffBrowserWidget::save() {
  if (QVYRffEditor* editor = QVYRffEditor::currentEditor; editor && editor->file()) saveFile(editor->file());
}

void QVYRffBrowserWidget::saveAs() {
  QVYRffEditor* editor = QVYRffEditor::currentEditor;
  QVYRffFile* file = editor ? editor->file() : nullptr;
  if (!file) return;
  QVYRffBrowserApplication* app = browserApp();
  const QString name = app ? app->chooseSaveFile(file) : QString();
  if (name.isEmpty()) {
    note(tr("[NOTE] Save as cancelled by user."));
    return;
  }
  const QString absolute = QFileInfo(name).absoluteFilePath();
  if (QVYRffEditor* other = editorOfPath(absolute); other && other->file() != file) {
    // close() works on the current editor, so the other file's editor has to get the focus first.
    other->setFocus();
    close();
    // Writing over a file that is still open would leave two documents on
    // one path: the save goes on only when the other file was closed.
    if (editorOfPath(absolute) && editorOfPath(absolute)->file() != file) {
      note(tr("[NOTE] Save as canceled: file \"%1\" is still open.").arg(absolute));
      if (QVYRffEditor* back = selectorOf(file)) back->setFocus();
      return;
    }
    if (QVYRffEditor* back = selectorOf(file)) back->setFocus();
  }
  file->setFilePath(absolute);
  emit fileNodesChanged();
}

void QVYRffBrowserWidget::saveAll() {
  // A failed save does not stop the loop: saveFile reports that file and the next one is tried.
  for (QVYRffEditor* e : QList<QVYRffEditor*>(editors("BrowserSelector")))
    if (auto* f = qobject_cast<QVYRffFile*>(e->node()); f && f->isChanged()) saveFile(f);
}

// ---- commands

void QVYRffBrowserWidget::importFile() {
  QVYRffEditor* e = QVYRffEditor::currentEditor;
  if (QVYRffBrowserApplication* app = browserApp(); e && app) app->importFile(e->file(), e->selection());
}

void QVYRffBrowserWidget::exportFile() {
  QVYRffEditor* e = QVYRffEditor::currentEditor;
  if (QVYRffBrowserApplication* app = browserApp(); e && app) app->exportFile(e->file(), e->selection());
}

void QVYRffBrowserWidget::print() {
  // Goes to the editor in the right pane, whichever editor is current; copy, cut and paste go to
  // the current one.
  if (browser) browser->print();
}

void QVYRffBrowserWidget::copy() {
  if (QVYRffEditor::currentEditor) QVYRffEditor::currentEditor->copy();
}
void QVYRffBrowserWidget::cut() {
  if (QVYRffEditor::currentEditor) QVYRffEditor::currentEditor->cut();
}
void QVYRffBrowserWidget::paste() {
  if (QVYRffEditor::currentEditor) QVYRffEditor::currentEditor->paste();
}
void QVYRffBrowserWidget::create() {
  if (QVYRffEditor::currentEditor) QVYRffEditor::currentEditor->create();
}
void QVYRffBrowserWidget::fixup(int level) {
  if (QVYRffEditor::currentEditor) QVYRffEditor::currentEditor->fixup(level);
}

// ---- browser editor

void QVYRffBrowserWidget::dropEditor() {
  if (!browser) return;
  // The display settings are stored first, while the editor still has its widget.
  if (auto* display = qobject_cast<QVYRDisplay*>(browser->widget())) display->syncSettings(true);
  browser->hide();
  browser->setEditParent(nullptr, QVYRffEditor::PlaceInContainer);
  browser->updateFocus(false);
  // The shared pointer must not go on naming an editor that is about to be deleted.
  if (QVYRffEditor::currentEditor == browser) QVYRffEditor::currentEditor = nullptr;
  browser->disconnect();
  disconnect(browser, nullptr, this, nullptr);
  // Deletion waits for the event loop because this can run inside a signal of the same editor:
  // takeNode leads through createOrCloneEditor and makeBrowserEditor to here. The member is
  // cleared at once, so a new editor can take its place.
  browser->deleteLater();
  browser = nullptr;
}

void QVYRffBrowserWidget::makeBrowserEditor(QVYRffFile* file, const char* path, int type) {
  // Read before dropEditor, which clears both browser and the current editor; it decides whether
  // the new editor takes the focus.
  const bool wasCurrent = browser && browser->isCurrent();
  dropEditor();
  // A tool view needs a file and a path. Without them the pane stays empty, and the return comes
  // before the wait cursor is set, so each cursor set is also restored.
  if (type == toolType && (!file || !path)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  browser = new QVYRffDrawWindow(file, path, this, "BrowserEditor");
  if (QVYRffBrowserApplication* app = browserApp())
    connect(browser, &QVYRffEditor::selectNode, app, &QVYRffBrowserApplication::enableDisableActions);
  connect(browser, &QVYRffEditor::takeNode, this, &QVYRffBrowserWidget::createOrCloneEditor);
  connect(browser, &QVYRffEditor::editTitleChanged, this, &QVYRffBrowserWidget::editCaptionChanged);
  browser->setEditType(type);
  browser->setEditParent(editorPane, QVYRffEditor::PlaceInContainer);
  if (wasCurrent) browser->setFocus();
  browser->show();
  syncSelector();
  QApplication::restoreOverrideCursor();
}

void QVYRffBrowserWidget::createEditor(QVYRffFile* file, const char* path) {
  // The root has no node view of its own: it and a null path are shown with the tool type, other
  // paths with the node type.
  if (!path || qstrcmp(path, "/") == 0) {
    createTool(file, path);
    return;
  }
  makeBrowserEditor(file, path, nodeType);
}

void QVYRffBrowserWidget::createTool(QVYRffFile* file, const char* path) { makeBrowserEditor(file, path, toolType); }

void QVYRffBrowserWidget::createOrCloneEditor(QVYRffFile* file, const char* path) {
  // Taking the node that is already shown opens a second view of it. With "/x" shown, taking "/x"
  // clones the editor. Another path keeps the tool type if the editor shows tables, and otherwise
  // goes through createEditor.
  if (browser && file && path && file == browser->file() && browser->nodePath() == path)
    cloneEditor();
  else if (browser && browser->isTableEditType())
    createTool(file, path);
  else
    createEditor(file, path);
}

void QVYRffBrowserWidget::cloneEditor() {
  QVYRffBrowserApplication* app = browserApp();
  if (!browser || !app) return;
  const QRect rect = browser->widget() ? browser->widget()->geometry() : QRect();
  const QByteArray path = browser->nodePath();
  auto* dock = new QVYRffDrawWindow(browser->file(), path.constData(), this, "DockEditor");
  dock->setEditType(browser->editType());
  dock->setEditParent(app->mainWindow(), QVYRffEditor::PlaceAsWindow);
  // Same size as the original, moved 20 to the right and 30 down, so that a widget at 0,0 gives a
  // clone at 20,30.
  if (rect.isValid()) dock->setGeometry(rect.translated(20, 30));
  dock->show();
}

void QVYRffBrowserWidget::detachEditor() {
  if (!browser) return;
  // Works as a switch: an editor in the pane loses its parent, and a detached one goes back into
  // the pane.
  browser->setEditParent(browser->editParent() == editorPane ? nullptr : editorPane, QVYRffEditor::PlaceInContainer);
}

void QVYRffBrowserWidget::updateEditor() {
  if (browser) browser->makeWidget();
}

void QVYRffBrowserWidget::setEditType(int type) {
  // Types 4 to 6 are the tool types, the rest are node types, and the last choice of each kind is
  // remembered separately. With toolType 4, choosing 5 stores 5 and changes the shown editor;
  // choosing 5 again selects the root in the selector instead.
  if (type >= 4 && type <= 6) {
    if (type != toolType) {
      toolType = type;
      if (browser) browser->setEditType(type);
    } else if (browser) {
      if (QVYRffEditor* s = selectorOf(browser->file())) s->setNodeSelected("/");
    }
  } else if (type != nodeType) {
    nodeType = type;
    // An editor that shows tables is left as it is; the new node type then applies from the next
    // createEditor on.
    if (browser && !browser->isTableEditType()) browser->setEditType(type);
  }
  syncSelector();
}

void QVYRffBrowserWidget::selectParent() {
  if (!browser) return;
  QVYRffFile* file = browser->file();
  if (browser->isTableEditType()) {
    // Tables have one level above them, the root, and at the root there is nowhere to go.
    if (browser->nodePath() != "/") createEditor(file, "/");
    return;
  }
  const QVYRffSelection sel = browser->selection();
  // The selected node counts before the editor's own path, so the step up starts from where the
  // user is.
  const QByteArray path = sel.hasNode() ? QByteArray(sel.nodepath()) : browser->nodePath();
  const QByteArray parent = QVYRff::parentPath(path.constData(), false);
  if (!parent.isEmpty() && file) createEditor(file, parent.constData());
}

void QVYRffBrowserWidget::syncSelector() {
  if (!browser) return;
  QVYRffEditor* selector = selectorOf(browser->file());
  if (!selector) return;
  const QByteArray path = browser->nodePath();
  // Without the block, a selectNode sent by this selection would run createEditor, which builds a
  // new editor and comes back here. The earlier blocking state is put back, not simply switched
  // off.
  const bool blocked = selector->blockSignals(true);
  selector->setNodeSelected(path.constData());
  selector->blockSignals(blocked);
  const QVYRffSelection sel = selector->selection();
  // The selector gets the focus only if it really took the path; a node that it does not hold
  // leaves the focus to the browser editor.
  if (sel.hasNode() && path == sel.nodepath())
    selector->setFocus();
  else
    browser->setFocus();
}

// ---- browser editor object

QVYRffBrowser::QVYRffBrowser(QVYRffFile* file, const char* nodePath, QObject* parent, const char* name)
    : QVYRffEditor(file, nodePath, parent, name) {
  // Passing this as the owner tells the widget which current editor counts as "no file left" in
  // closeAll.
  auto* w = new QVYRffBrowserWidget(this, "browserwidget");
  connect(w, &QVYRffBrowserWidget::editCaptionChanged, this, &QVYRffEditor::setEditTitle);
  setWidget(w);
}

QVYRffBrowser::~QVYRffBrowser() = default;

bool QVYRffBrowser::closeAllFiles() {
  QVYRffBrowserWidget* w = browserWidget();
  if (!w) return true;
  w->closeAll();
  // True when closeAll got through: an editor other than this one that is still current belongs to
  // a file that stayed open.
  return !currentEditor || currentEditor == this;
}

QVYRffEditor* QVYRffBrowser::selectorEditor(QVYRffFile* file) {
  return browserWidget() ? browserWidget()->selectorOf(file) : nullptr;
}
QList<QVYRffFile*> QVYRffBrowser::fileNodes() {
  return browserWidget() ? browserWidget()->fileNodes() : QList<QVYRffFile*>();
}

void QVYRffBrowser::setEditType(int type) {
  setEditTypeValue(type);
  if (browserWidget()) browserWidget()->setEditType(type);
}

void QVYRffBrowser::makeWidget() {
  // The widget holds the open files, so it is kept and only the editor inside it is rebuilt.
  if (browserWidget()) browserWidget()->updateEditor();
}

// The slot argument carries the whole signature and call the matching arguments, so slots with
// parameters fit the same macro. Without a browser widget the command does nothing.
#define QVYR_FORWARD(slot, call) \
  void QVYRffBrowser::slot {     \
    if (auto* w = browserWidget()) w->call; \
  }
QVYR_FORWARD(open(), open())
QVYR_FORWARD(openPath(QString path), openPath(path))
QVYR_FORWARD(close(), close())
QVYR_FORWARD(closeAll(), closeAll())
QVYR_FORWARD(save(), save())
QVYR_FORWARD(saveAs(), saveAs())
QVYR_FORWARD(saveAll(), saveAll())
QVYR_FORWARD(selectParent(), selectParent())
QVYR_FORWARD(importFile(), importFile())
QVYR_FORWARD(exportFile(), exportFile())
QVYR_FORWARD(print(), print())
QVYR_FORWARD(copy(), copy())
QVYR_FORWARD(cut(), cut())
QVYR_FORWARD(paste(), paste())
QVYR_FORWARD(create(), create())
QVYR_FORWARD(fixup(int level), fixup(level))
#undef QVYR_FORWARD
