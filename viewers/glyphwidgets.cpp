// The empty glyph widgets: layouts and colours they have before a font.
#include "viewers/glyphwidgets.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

QVYRffFontWidget::QVYRffFontWidget(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
  auto* layout = new QHBoxLayout(this);
  cells = new QWidget(this);
  cells->setObjectName(QStringLiteral("cells"));
  scroll = new QScrollBar(Qt::Vertical, this);
  scroll->setObjectName(QStringLiteral("rows"));
  scroll->setFocusPolicy(Qt::StrongFocus);
  scroll->setSingleStep(1);
  layout->addWidget(cells, 1);
  layout->addWidget(scroll);
  setFocusProxy(scroll);
}

QVYRffCodeWidget::QVYRffCodeWidget(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
  panels = new QVBoxLayout(this);
  panels->setContentsMargins(0, 0, 0, 0);
  panels->setSpacing(3);
}

QVYRffCharWidget::QVYRffCharWidget(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Active, QPalette::Window, Qt::white);
  colours.setColor(QPalette::Inactive, QPalette::Window, Qt::white);
  setPalette(colours);
}
