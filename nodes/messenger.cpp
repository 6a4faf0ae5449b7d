// Messages window: the form, its log view and its saved geometry.
#include "nodes/messenger.h"

#include <QCoreApplication>

#include "nodes/settings.h"

QVYRMessenger::QVYRMessenger(QWidget* parent, Qt::WindowFlags flags) : QVYRDisplay(parent, flags) {
  // setupUi creates the log view, the buttons and the edit field, so it has to run before they are
  // handed to setControls below.
  setupUi(this);
  setWindowTitle(QCoreApplication::applicationName() + " - " + tr("Messages"));
  readSettings();
  m_logview->setControls(m_button_clear, m_button_save, m_button_find, m_edit_find,
                         m_label_status, tr("Save Log Messages"));
}

QVYRMessenger::~QVYRMessenger() = default;

void QVYRMessenger::syncSettings(bool save) {
  QVYRSettings::instance().syncGeometry("/display/messenger", this, save);
}

void QVYRMessenger::clear() { m_logview->clearText(); }

void QVYRMessenger::addLine(const QString& text) { m_logview->addLine(text); }

void QVYRMessenger::addString(const QString& text) { m_logview->addString(text); }

void QVYRMessenger::activate() {
  hide();
  // The mask clears just the minimised bit and the OR adds the active one, so other state bits,
  // such as maximised, pass through this step.
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  readSettings();
  raise();
  show();
}
