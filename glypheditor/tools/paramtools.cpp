// What the parameter and dock tools share: their texts, the panels' radio
// and number fields, and the outline steps' failure line and selection.
#include "glypheditor/tools/paramtools.h"

#include <QLineEdit>

#include "nodes/application.h"
#include "nodes/validator.h"

namespace glyphtools {

QString fn(const char* text) { return QCoreApplication::translate("FN", text); }
QStringList transformationMenu() { return {fn("&Transformation")}; }
QString characterToolBar() { return fn("Character"); }
QString transformationGroup() { return fn("Transformation Actions"); }

int checkedChoice(const QList<QAbstractButton*>& buttons) {
  int found = -1, count = 0;
  // The loop runs on after a hit because a second checked button has to turn the result into -1:
  // with buttons 1 and 3 checked, found is 3 but count is 2.
  for (int i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked()) {
      found = i;
      ++count;
    }
  return count == 1 ? found : -1;
}

void showChoice(const QList<QAbstractButton*>& buttons, int value) {
  // A value without a button, such as the -1 of checkedChoice, leaves the buttons as they are.
  if (value < 0 || value >= buttons.size()) return;
  // The exclusive group unchecks the others: none of the toggles announces.
  QList<bool> blocked;
  // Each button's earlier blocking state is kept and put back below, so a button that was already
  // blocked by a caller stays blocked.
  for (QAbstractButton* b : buttons) blocked.append(b->blockSignals(true));
  buttons[value]->setChecked(true);
  for (int i = 0; i < buttons.size(); ++i) buttons[i]->blockSignals(blocked[i]);
}

QVYRValidator* doubleValidator(QObject* parent, QLineEdit* edit) {
  // setValidator does not make the edit the owner of the validator.
  auto* v = new QVYRValidator(parent, 19, 1, 4);
  edit->setValidator(v);
  return v;
}

double readDouble(const QVYRValidator* v, const QLineEdit* edit) { return v->toDouble(edit->text(), nullptr); }

void reportFailure(const char* tool, int status) {
  // The tool name is itself looked up in the "FN" context, so callers pass the untranslated text.
  QVYRApplication::message(QCoreApplication::translate("FN", "[ERROR] %1 failed with error code %2")
                               .arg(QCoreApplication::translate("FN", tool))
                               .arg(status),
                           true);
}

// A fresh selection built from the old mode alone carries none of the old ranges.
void clearSelection(QVYROutline* o) { o->setSelection(QVYROutlineSelection(o->selection().mode())); }

bool nothingToDo(QVYROutline* o) { return !o || o->pointCount() <= 0 || o->selection().rangeCount() == 0; }

}  // namespace glyphtools
