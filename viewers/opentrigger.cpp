/*
 * Forwards a button's click to the application's open action, so both run the same command; a
 * missing part leaves the button unconnected.
 */
#include "viewers/opentrigger.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>

#include "nodes/browserapp.h"

void connectToTrigger(QAbstractButton* button) {
  if (!button) return;
  auto* app = qobject_cast<QVYRffBrowserApplication*>(QCoreApplication::instance());
  QAction* open = app ? app->openAction() : nullptr;
  if (!open) return;
  QObject::connect(button, &QAbstractButton::clicked, open, &QAction::trigger);
}
