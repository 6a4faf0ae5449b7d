// Mediators between line edits and value nodes.
#include "nodes/mediator.h"

#include <QPalette>
#include <QSignalBlocker>

#include <algorithm>

#include "nodes/node.h"
#include "nodes/value.h"

// ---- base

QVYRffMediator::QVYRffMediator(QObject* parent) : QObject(parent) {
  connect(&ref, qOverload<const char*>(&QVYRffXNode::formatChanged), this, &QVYRffMediator::watchFormat);
}

QVYRffMediator::~QVYRffMediator() = default;

// Assigning into ref instead of replacing the object keeps the signal connections made in the
// constructors.
void QVYRffMediator::setNode(const QVYRffXNode& reference) { ref = reference; }

// Returns true only when the flag really changed, which lets the value mediator skip needless
// recolouring.
bool QVYRffMediator::setEdited(bool on) {
  const unsigned before = stateBits;
  stateBits = on ? stateBits | Edited : stateBits & ~Edited;
  return before != stateBits;
}

bool QVYRffMediator::setStaged(bool on) {
  const unsigned before = stateBits;
  stateBits = on ? stateBits | Staged : stateBits & ~Staged;
  return before != stateBits;
}

void QVYRffMediator::attachWidget(QObject* widget) {
  setWidget(widget);
  updateWidget();
}

void QVYRffMediator::attachNode(const QVYRffXNode& reference) {
  setNode(reference);
  updateWidget();
}

void QVYRffMediator::attach(QObject* owner, const char* path, QObject* widget) {
  QVYRffXNode reference;
  reference.set(owner, path);
  setNode(reference);
  // A null widget keeps the one already attached, unlike attachWidget, which passes null on and so
  // detaches it.
  if (widget) setWidget(widget);
  updateWidget();
}

void QVYRffMediator::attach(QVYRffNode* node, QObject* widget) {
  setNode(QVYRffXNode(node));
  if (widget) setWidget(widget);
  updateWidget();
}

// ---- value mediator

QVYRffValueMediator::QVYRffValueMediator(QObject* parent) : QVYRffMediator(parent) {
  // A closed file leaves the widget disabled, showing "none".
  connect(&ref, &QVYRffXNode::droppedOwner, this, &QVYRffValueMediator::updateWidget);
}

QVYRffValueMediator::~QVYRffValueMediator() = default;

void QVYRffValueMediator::setWidget(QObject* widget) {
  // Anything other than a line edit becomes null here and merely detaches the old one.
  QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
  if (edit == lineEdit) return;
  if (lineEdit) {
    disconnect(lineEdit, nullptr, this, nullptr);
    disconnect(this, nullptr, lineEdit, nullptr);
  }
  lineEdit = edit;
  if (!edit) return;
  connect(edit, &QLineEdit::editingFinished, this, &QVYRffValueMediator::changeFormat);
  // textEdited is emitted for typing but not for setText, so showText can restore a text without
  // coming back into checkInput.
  connect(edit, &QLineEdit::textEdited, this, &QVYRffValueMediator::checkInput);
}

void QVYRffValueMediator::showText(const QString& text, bool keepCursor, bool store) {
  if (!lineEdit) return;
  if (keepCursor) {
    // Keeps the distance from the cursor to the end of the text. If "x" was typed into "1234" to
    // give "12x34", the cursor is at 3, and restoring gives 3 + 4 - 5 = 2, where it stood before.
    const int pos = int(std::max<qsizetype>(0, lineEdit->cursorPosition() + text.size() - lineEdit->text().size()));
    lineEdit->setText(text);
    lineEdit->setCursorPosition(pos);
  } else {
    lineEdit->setText(text);
  }
  // Read back from the widget, since a line edit may alter or shorten what it is given.
  if (store) lastGoodText = lineEdit->text();
}

void QVYRffValueMediator::updateWidget() {
  // The format is copied, so checking input does not depend on the value node staying alive.
  if (QVYRffValue* v = ref.value())
    valueType = *v->format();
  else
    valueType = QVYRValidator(nullptr, QVYRValidator::FreeText, QVYRValidator::Decimal, 4);
  if (!lineEdit) return;
  const QSignalBlocker blocker(lineEdit);
  const bool freeText = valueType.type() == QVYRValidator::FreeText;
  lineEdit->setAlignment(freeText ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
  lineEdit->setEnabled(!ref.isReadOnly());
  // A value that does not exist shows the translated "none" (the text the
  // reference reads stays the same in every language).
  const QString text = ref.valueText();
  showText(ref.value() || text != QLatin1String("none") ? text : tr("none"), false, true);
  // A refresh discards whatever was typed or staged, so both marks are cleared; the second also
  // makes the field writable again.
  setEdited(false);
  setStaged(false);
  if (freeText)
    lineEdit->home(false);
  else
    lineEdit->end(false);
}

void QVYRffValueMediator::checkInput(const QString& text) {
  QString probe = text;
  int pos = lineEdit ? lineEdit->cursorPosition() : int(text.size());
  // Only Invalid is undone. Intermediate text passes, so a half-typed value can be completed, and
  // it becomes the text to fall back on.
  if (valueType.validate(probe, pos) == QValidator::Invalid)
    showText(lastGoodText, true, false);
  else if (lineEdit)
    lastGoodText = lineEdit->text();
  setEdited(true);
}

void QVYRffValueMediator::changeFormat() {
  // Staged text is written only through commitStaged; merely leaving the field must not apply it.
  if (isStaged() || !lineEdit) return;
  ref.setText(lineEdit->text());
  // Shows what the reference reads after the write, which may differ from the text typed.
  showText(ref.valueText(), false, true);
  setEdited(false);
}

void QVYRffValueMediator::watchFormat(const char* path) {
  // A change reported for a parent path also concerns this value; other paths are ignored.
  if (!isPathPrefix(path, ref.path().c_str())) return;
  if (isStaged())
    commitStaged(false);
  else
    updateWidget();
}

// Shows a proposed text without writing it. A text equal to the present value is no proposal: it
// drops an earlier one and returns false.
bool QVYRffValueMediator::stageText(const QString& text) {
  if (ref.isValue() && text != ref.valueText()) {
    showText(text, false, true);
    setStaged(true);
    return true;
  }
  commitStaged(false);
  return false;
}

bool QVYRffValueMediator::stageInt(int v) { return stageText(valueType.intText(v)); }

void QVYRffValueMediator::commitStaged(bool apply) {
  if (!isStaged()) return;
  if (apply) {
    // Has to be cleared first, because changeFormat returns at once while the text is staged.
    setStaged(false);
    changeFormat();
  } else {
    updateWidget();
  }
}

void QVYRffValueMediator::setTextColor(const QColor& color) {
  if (!lineEdit) return;
  QPalette palette = lineEdit->palette();
  // The disabled colour group is left alone, so a disabled field keeps its usual look.
  palette.setColor(QPalette::Active, QPalette::Text, color);
  palette.setColor(QPalette::Inactive, QPalette::Text, color);
  lineEdit->setPalette(palette);
}

bool QVYRffValueMediator::setEdited(bool on) {
  if (!QVYRffMediator::setEdited(on)) return false;
  setTextColor(on ? Qt::red : Qt::black);
  return true;
}

bool QVYRffValueMediator::setStaged(bool on) {
  if (!QVYRffMediator::setStaged(on)) return false;
  // Typing is locked while a proposal waits for commitStaged.
  if (lineEdit) lineEdit->setReadOnly(on);
  setTextColor(on ? Qt::red : Qt::black);
  return true;
}
