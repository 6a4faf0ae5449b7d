// The empty 'cmap' code panel: the layout it has before a font.
#include "viewers/glyphwidgets.h"

#include <QVBoxLayout>

QVYRffCodeWidget::QVYRffCodeWidget(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
  panels = new QVBoxLayout(this);
  panels->setContentsMargins(0, 0, 0, 0);
  panels->setSpacing(3);
}
