// The mediated line edit.
#include "nodes/xlineedit.h"

#include <QMouseEvent>

#include "nodes/xnode.h"

QVYRffXLineEdit::QVYRffXLineEdit(QWidget* parent) : QLineEdit(parent) { valueMediator.attachWidget(this); }

QVYRffXLineEdit::~QVYRffXLineEdit() = default;

void QVYRffXLineEdit::setNode(const QVYRffXNode& reference) { valueMediator.attachNode(reference); }

void QVYRffXLineEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  // Both a proposed value and typed text that was never written count as
  // pending input: neither is in the node, so the field shows the node again.
  if (valueMediator.isStaged())
    valueMediator.commitStaged(false);
  else if (valueMediator.isEdited())
    valueMediator.updateWidget();
}
