// Display base: settings that follow the window's activation, nested displays.
#include "nodes/display.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QEvent>

// Saves settings when the window loses activation and carries reads and writes to nested displays.
// readSettings and writeSettings both end in the virtual syncSettings, so an override must call
// the base version if nested displays are to follow.
QVYRDisplay::QVYRDisplay(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

QVYRDisplay::~QVYRDisplay() = default;

namespace {
void collectDisplays(QObject* object, QList<QVYRDisplay*>& displays) {
  for (QObject* child : object->children()) {
    if (auto* display = qobject_cast<QVYRDisplay*>(child)) displays.append(display);
    collectDisplays(child, displays);
  }
}
}  // namespace

void QVYRDisplay::syncSettings(bool save) {
  QList<QVYRDisplay*> displays;
  collectDisplays(this, displays);
  for (QVYRDisplay* display : displays) display->syncSettings(save);
}

void QVYRDisplay::readSettings() { syncSettings(false); }

void QVYRDisplay::writeSettings() { syncSettings(true); }

void QVYRDisplay::changeEvent(QEvent* event) {
  // The event also arrives when the window becomes active; only the loss saves.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) writeSettings();
  QWidget::changeEvent(event);
}

void setSliderRange(QAbstractSlider* slider, int count) {
  if (!slider) return;
  // Blocked before setMaximum, which can already change the value by clamping it.
  slider->blockSignals(true);
  slider->setMaximum(count > 0 ? count - 1 : 0);
  slider->setValue(0);
  slider->setEnabled(count > 1);
  slider->blockSignals(false);
}

bool selectComboText(QComboBox* combo, const QString& text, int defaultIndex) {
  if (!combo) return false;
  int index = -1;
  // Searching from the end makes the last of several equal texts win; an empty text goes straight
  // to the default index.
  if (!text.isEmpty())
    for (int i = combo->count() - 1; i >= 0 && index < 0; --i)
      if (combo->itemText(i) == text) index = i;
  const bool found = index >= 0;
  if (!found) index = defaultIndex;
  if (index >= 0 && index < combo->count()) combo->setCurrentIndex(index);
  return found;
}
