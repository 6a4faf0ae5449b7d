// The panel base and the dock base of the tools.
#include "glypheditor/functionwidgets.h"

#include <cstdio>

// Gives tool panels a compact size hint and keeps their docks to the left and right sides of the
// window.
QVYRGraphicsEditorFunctionWidget::QVYRGraphicsEditorFunctionWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags) {}

QSize QVYRGraphicsEditorFunctionWidget::sizeHint() const {
  // A panel without a layout has no minimum to report and falls back to QWidget's own hint.
  if (QLayout* l = layout()) return l->minimumSize();
  return QWidget::sizeHint();
}

QVYRGraphicsEditorDockWidgetBase::QVYRGraphicsEditorDockWidgetBase(const QString& title, QWidget* parent,
                                                                   Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags) {
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
}

void QVYRGraphicsEditorDockWidgetBase::locationUpdate(Qt::DockWidgetArea area) {
  std::printf("locationUpdate( %08x )\n", unsigned(area));
  std::fflush(stdout);
}
