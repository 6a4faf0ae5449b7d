// The simple tool: its action, placement, selection-mode range and
// executability.
#include "glypheditor/simpletool.h"

#include "glypheditor/editormainwindow.h"
#include "glyphmodel/characterscene.h"

// Ties a tool to one checkable action and a range of selection modes. setupTool fills the fields
// that attaching, window updates and executable read, so it has to run before them. Activation
// brings the mode into range, and a later change of the character either announces executability
// again or unchecks the action.
QVYRffFuncCharSimpleTool::QVYRffFuncCharSimpleTool(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                                   QObject* parent)
    : QVYRffCharacterFunction(item, scene, parent) {}

QVYRffFuncCharSimpleTool::~QVYRffFuncCharSimpleTool() = default;

void QVYRffFuncCharSimpleTool::setupTool(const QString& text, const QIcon& icon, const QStringList& menu,
                                         const QString& toolBar, const QString& group, int min, int max) {
  menuPath = menu;
  toolBarName = toolBar;
  actionGroupName = group;
  minMode = min;
  maxMode = max;
  if (text.isEmpty()) {
    action = nullptr;
  } else {
    action = createAction(this, text, SLOT(activateFunction(bool)), 0x01, false, true);
    if (action && !icon.isNull()) action->setIcon(icon);
  }
  // The name drops the menu mnemonic, so "&Move" becomes "Move"; dock tools also use it to find
  // their panel.
  name = text.isEmpty() ? tr("Simple Tool") : QString(text).remove(QLatin1Char('&'));
  setEditLabel(name);
}

bool QVYRffFuncCharSimpleTool::isActive() const { return !action || action->isChecked(); }

void QVYRffFuncCharSimpleTool::setActionChecked(bool on) {
  if (action) action->setChecked(on);
}

void QVYRffFuncCharSimpleTool::activateFunction(bool on) {
  if (on) clampSelectionMode(minMode, maxMode);
  // With nothing selected the panel's button stays disabled: the status
  // bar says why.
  if (actsOnSelection()) showSelectionNeeded(on && nothingSelected());
  notifyFunctionChanged();
}

void QVYRffFuncCharSimpleTool::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffCharacterFunction::itemChanged(item, oldRect);
  // Changes of other items end here, as do those met by an inactive tool; a tool without an action
  // counts as active.
  if (!item || item != characterItem() || !isActive()) return;
  if (selectionModeInRange(minMode, maxMode, false)) {
    if (actsOnSelection() && action) showSelectionNeeded(nothingSelected());
    emit executableChanged(executable());
  } else {
    setActionChecked(false);
  }
}

void QVYRffFuncCharSimpleTool::attachToScene(bool remove) {
  QVYRffCharacterFunction::attachToScene(remove);
  updateGroupAction(actionGroupName, action, remove);
}

void QVYRffFuncCharSimpleTool::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  // Without an action there is no dock panel either, as createDockWidget is called below this
  // check.
  if (!action) return;
  QMainWindow* w = window;
  placeActions(w, menuPath, toolBarName, {action}, remove);
  createDockWidget(w, remove);
}

int QVYRffFuncCharSimpleTool::executable() {
  // A tool whose range starts at NoOutline may run with nothing selected; the others also need a
  // selection, or the result is 0.
  const bool needSelection = minMode != QVYROutlineSelection::NoOutline;
  return selectionModeInRange(minMode, maxMode, needSelection) ? executableForSelection() : 0;
}

// -1 has all bits set, so it enables a single execute button as well as every button of a bit-mask
// panel.
int QVYRffFuncCharSimpleTool::executableForSelection() { return -1; }

QDockWidget* QVYRffFuncCharSimpleTool::createDockWidget(QMainWindow*, bool) { return nullptr; }
