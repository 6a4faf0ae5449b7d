// The value line edit: keystroke filtering, red marking and fallback.
#include "nodes/lineedit.h"

#include <QPalette>

#include "nodes/validator.h"

QVYRLineEdit::QVYRLineEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::editingFinished, this, &QVYRLineEdit::finishInput);
  connect(this, &QLineEdit::textEdited, this, qOverload<const QString&>(&QVYRLineEdit::checkInput));
}

// Touches the palette only when the state changes, and returns whether it did.
bool QVYRLineEdit::setModified(bool m) {
  if (m == modified) return false;
  modified = m;
  QPalette p = palette();
  p.setColor(QPalette::Active, QPalette::Text, m ? QColor(Qt::red) : QColor(Qt::black));
  setPalette(p);
  return true;
}

void QVYRLineEdit::showText(const QString& t, bool keepCursor, bool storeAccepted, bool storeReset) {
  if (keepCursor) {
    // Keeps the cursor's distance from the end of the text: cursor 3 of 5 characters becomes 5 of
    // 7. It must be computed before setText() replaces the old length.
    const qsizetype pos = cursorPosition() + t.size() - text().size();
    setText(t);
    setCursorPosition(int(pos < 0 ? 0 : pos));
  } else {
    setText(t);
  }
  if (storeAccepted) accepted = text();
  if (storeReset) reset = text();
}

void QVYRLineEdit::resetText(const QString& t) {
  showText(t, false, true, true);
  setModified(false);
}

void QVYRLineEdit::resetText() { setModified(false); }

// Takes a copy because validate() may alter its argument. Callers must have checked that
// valueFormat is set.
bool QVYRLineEdit::isAcceptable(QString t) const {
  int pos = 0;
  return valueFormat->validate(t, pos) == QValidator::Acceptable;
}

void QVYRLineEdit::checkInput(const QString& t) {
  QString checked = t;
  int pos = cursorPosition();
  if (!valueFormat || valueFormat->validate(checked, pos) != QValidator::Invalid) {
    accepted = text();
  } else {
    // Restores the last accepted text with the cursor where it was: "12" edited to "1x2" has 1
    // character after the cursor, so it returns to 2 - 1 = 1.
    const qsizetype after = t.size() - cursorPosition();
    setText(accepted);
    const qsizetype pos2 = accepted.size() - after;
    setCursorPosition(int(pos2 < 0 ? 0 : pos2));
  }
  setModified(true);
  emit textEdited(tagValue, text());
}

void QVYRLineEdit::finishInput() {
  if (valueFormat) {
    if (!isAcceptable(text())) {
      // reset must itself be acceptable before it can replace a rejected entry.
      if (!isAcceptable(reset)) reset = valueFormat->normalize(reset);
      showText(reset, true, true, false);
    }
    showText(valueFormat->normalize(text()), true, true, true);
  }
  emit editingFinished(tagValue);
}
