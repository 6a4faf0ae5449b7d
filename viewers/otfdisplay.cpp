// The viewers' base: its type, and a least size no smaller than its layout's.
#include "viewers/otfdisplay.h"

#include <QEvent>
#include <QLayout>

OTFDisplay::OTFDisplay(QWidget* parent, Qt::WindowFlags flags) : QVYRffDisplay(parent, flags) {}

OTFDisplay::~OTFDisplay() = default;

bool OTFDisplay::event(QEvent* event) {
  const bool handled = QVYRffDisplay::event(event);
  // The layout has just been set up again. A least width the form set on a
  // window keeps the layout from raising it (without one, the layout set it
  // already): raise it here instead, so no text loses its end. Inside
  // another widget the parent's layout gives the least size.
  if (event->type() == QEvent::LayoutRequest && isWindow() && layout()) {
    const int least = layout()->totalMinimumSize().width();
    if (least > minimumWidth()) setMinimumWidth(least);
  }
  return handled;
}
