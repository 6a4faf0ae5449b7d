/*
 * Ties edit widgets to nodes through value mediators owned by the display. A path is looked up
 * below the display's node at the moment of the call, so that node has to be set first; when the
 * lookup finds nothing, the edit still gets a mediator, just without a node. The combo box turns
 * Qt's index signals into ones that also carry its id.
 */
#include "nodes/ffdisplay.h"

#include "nodes/mediator.h"
#include "nodes/node.h"

QVYRffDisplay::QVYRffDisplay(QWidget* parent, Qt::WindowFlags flags) : QVYRDisplay(parent, flags) {}

// The reference member goes before the display part, so it never outlives it.
QVYRffDisplay::~QVYRffDisplay() = default;

QVYRffValueMediator* QVYRffDisplay::connectValuePath(const char* path, QObject* edit) {
  return connectValueNode(node.child(path), edit);
}

QVYRffValueMediator* QVYRffDisplay::connectValueNode(QVYRffXNode reference, QObject* edit) {
  return bindNodeEditor(this, reference.node(), edit);
}

QVYRffValueMediator* bindNodeEditor(QObject* display, QVYRffNode* node, QObject* edit) {
  auto* mediator = new QVYRffValueMediator(display);
  if (node)
    mediator->attach(node, edit);
  else
    mediator->attachWidget(edit);
  return mediator;
}

QVYRIDComboBox::QVYRIDComboBox(QWidget* parent) : QComboBox(parent) {
  // The new two-argument signals hide the inherited ones of the same name, hence the explicit
  // QComboBox:: overloads.
  connect(this, qOverload<int>(&QComboBox::activated), this, &QVYRIDComboBox::emitExtendedActivatedSignal);
  connect(this, qOverload<int>(&QComboBox::highlighted), this, &QVYRIDComboBox::emitExtendedHighlightedSignal);
}

void QVYRIDComboBox::emitExtendedActivatedSignal(int index) { emit activated(boxId, index); }

void QVYRIDComboBox::emitExtendedHighlightedSignal(int index) { emit highlighted(boxId, index); }
