// The grid dock widget.
#include "nodes/dockwidget.h"

#include "nodes/ffwidget.h"

// Puts a grid view inside a dock and passes nodes on to it; the grid is the dock's child and is
// deleted with it.
QVYRffDockWidget::QVYRffDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags) {
  grid = new QVYRffWidget(this);
  setWidget(grid);
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  grid->hideColumn("#c#");
}

QVYRffDockWidget::~QVYRffDockWidget() = default;

void QVYRffDockWidget::setNode(QVYRffNode* node) { grid->setNode(node, 0, 0, 0, 0); }
