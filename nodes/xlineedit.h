// A line edit bound to a value node through its own value mediator, for
// windows that show single values outside a grid. A click in the field
// drops input that was not written yet, so the node's value shows again.
#pragma once

#include <QLineEdit>

#include "nodes/mediator.h"

class QVYRffXNode;

class QVYRffXLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit QVYRffXLineEdit(QWidget* parent = nullptr);
  ~QVYRffXLineEdit() override;

  QVYRffValueMediator& mediator() { return valueMediator; }
  // Binds the field to the node the reference stands for and shows its value.
  void setNode(const QVYRffXNode& reference);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QVYRffValueMediator valueMediator;
};
