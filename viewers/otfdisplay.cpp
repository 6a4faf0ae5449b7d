// The viewers' base: its type, and a least size no smaller than its layout's.
#include "viewers/otfdisplay.h"

#include <QEvent>
#include <QLayout>

OTFDisplay::OTFDisplay(QWidget* parent, Qt::WindowFlags flags) : QVYRffDisplay(parent, flags) {}

OTFDisplay::~OTFDisplay() = default;

bool OTFDisplay::event(QEvent* event) {
  const bool handled = QVYRffDisplay::event(event);
  // The layout has just been set up again. A least size the form set keeps
  // the layout from raising it (without one, the layout set it already):
  // raise it here instead.
  if (event->type() == QEvent::LayoutRequest && layout()) {
    const QSize least = minimumSize().expandedTo(layout()->totalMinimumSize());
    if (least != minimumSize()) setMinimumSize(least);
  }
  return handled;
}
