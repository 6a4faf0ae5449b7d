// The graphics editor main window: fittings follow the scene's functions,
// the close protocol and the window's settings.
#include "glypheditor/editormainwindow.h"

#include <QCloseEvent>

#include "glyphmodel/editorfunction.h"
#include "glyphmodel/editorscene.h"
#include "nodes/settings.h"

namespace {
// syncSettings uses both keys for reading and for writing, so renaming one leaves layouts already
// stored under the old name unread.
const QString kGeometryKey = QStringLiteral("/display/glyph/editor/geometry");
const QString kStateKey = QStringLiteral("/display/glyph/editor/state");
}  // namespace

QVYRGraphicsEditorMainWindow::QVYRGraphicsEditorMainWindow(QVYRGraphicsEditorScene* scene, QWidget* parent,
                                                           Qt::WindowFlags flags)
    : QMainWindow(parent, flags) {
  setIconSize(QSize(24, 24));
  setScene(scene);
  closeAnswer = 0;
}

QVYRGraphicsEditorMainWindow::~QVYRGraphicsEditorMainWindow() {
  // A scene that outlives the window, or dies with its children, no longer
  // reaches it.
  if (scene_) disconnect(scene_, nullptr, this, nullptr);
}

// Swaps scenes in a fixed order: the old scene takes its fittings out while still connected, then
// the new one is connected and puts its own in. Passing the current scene runs the whole cycle
// again, and null leaves the window without a scene.
void QVYRGraphicsEditorMainWindow::setScene(QVYRGraphicsEditorScene* scene) {
  if (scene_) {
    scene_->updateMainWindow(this, true);
    disconnect(scene_, nullptr, this, nullptr);
    scene_ = nullptr;
  }
  if (!scene) return;
  scene_ = scene;
  connect(scene, &QVYRGraphicsEditorScene::functionChanged, this,
          &QVYRGraphicsEditorMainWindow::updateFunctionWidgets);
  scene->updateMainWindow(this, false);
}

void QVYRGraphicsEditorMainWindow::updateFunctionWidgets(QVYRGraphicsEditorFunction* fn, bool remove) {
  if (fn) fn->updateMainWindow(this, remove);
}

// The answer stays in closeAnswer, so a close that follows a query with a nonzero answer does not
// ask again; 0 doubles as "not asked yet".
int QVYRGraphicsEditorMainWindow::queryClose(bool several) {
  closeAnswer = 0;
  if (scene_) closeAnswer = scene_->queryClose(this, several);
  return closeAnswer;
}

void QVYRGraphicsEditorMainWindow::closeEvent(QCloseEvent* event) {
  int answer = closeAnswer;
  if (answer == 0) answer = queryClose(false);
  if (answer == NothingToAsk || answer == Proceed || answer == ProceedForAll) {
    event->accept();
    writeSettings();
    QMainWindow::closeEvent(event);
  } else {
    event->ignore();
    // A refusal is forgotten, otherwise the next attempt would be refused again without asking.
    closeAnswer = 0;
  }
}

void QVYRGraphicsEditorMainWindow::syncSettings(bool write) {
  vyrSettings().syncGeometry(kGeometryKey, this, write);
  vyrSettings().syncState(kStateKey, this, write);
}

void QVYRGraphicsEditorMainWindow::readSettings() { syncSettings(false); }
void QVYRGraphicsEditorMainWindow::writeSettings() { syncSettings(true); }
