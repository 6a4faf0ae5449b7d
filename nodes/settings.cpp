// Settings store access and the save-or-restore helpers for window layout
// and single widget values.
#include "nodes/settings.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMainWindow>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QWidget>

// Wraps one lazily created QSettings object and moves widget state into or out of it. Access goes
// through settings(), so the store is opened on first use and again on the first use after
// close(). The sync functions share a save flag: true writes the widget's current state, false
// applies the stored one.
QVYRSettings::QVYRSettings() = default;

QVYRSettings::~QVYRSettings() { close(); }

QVYRSettings& QVYRSettings::instance() {
  static QVYRSettings theSettings;
  return theSettings;
}

QSettings* QVYRSettings::settings() {
  // The organisation and application names are read at this moment, so they must be set on
  // QCoreApplication before the first access to the store.
  if (!store)
    store = new QSettings(QSettings::NativeFormat, QSettings::UserScope,
                          QCoreApplication::organizationName(), QCoreApplication::applicationName());
  return store;
}

bool QVYRSettings::contains(const QString& key) { return settings()->contains(key); }

QVariant QVYRSettings::value(const QString& key, const QVariant& defaultValue) {
  return settings()->value(key, defaultValue);
}

void QVYRSettings::setValue(const QString& key, const QVariant& value) {
  settings()->setValue(key, value);
}

void QVYRSettings::syncGeometry(const QString& key, QWidget* widget, bool save) {
  QSettings* s = settings();
  if (!widget || !(widget->windowFlags() & Qt::Window)) return;
  if (save)
    s->setValue(key, widget->saveGeometry());
  else if (s->contains(key))
    widget->restoreGeometry(s->value(key).toByteArray());
}

void QVYRSettings::syncState(const QString& key, QMainWindow* window, bool save) {
  QSettings* s = settings();
  if (!window) return;
  if (save)
    s->setValue(key, window->saveState(1));
  else if (s->contains(key))
    window->restoreState(s->value(key).toByteArray(), 1);
}

void QVYRSettings::syncSplitter(const QString& key, QSplitter* splitter, bool save) {
  QSettings* s = settings();
  if (!splitter) return;
  // The splitter's present pane count decides how many keys are used. On restoring, surplus stored
  // keys are ignored and a pane without a key keeps its current size.
  const QList<int> sizes = splitter->sizes();
  if (save) {
    for (int i = 0; i < sizes.size(); ++i) s->setValue(QString("%1#%2").arg(key).arg(i), sizes[i]);
    return;
  }
  QList<int> restored;
  for (int i = 0; i < sizes.size(); ++i)
    restored.append(s->value(QString("%1#%2").arg(key).arg(i), sizes[i]).toInt());
  splitter->setSizes(restored);
}

void QVYRSettings::close() {
  // Deleting null does nothing, so close() may run twice or before the first access. Without the
  // reset below, settings() would hand out the deleted object.
  delete store;
  store = nullptr;
}

void syncSpinBoxSetting(QVYRSettings& settings, const QString& key, QSpinBox* box, bool save) {
  if (!box) return;
  if (save)
    settings.setValue(key, box->value());
  else
    box->setValue(settings.value(key, box->value()).toInt());
}

void syncButtonSetting(QVYRSettings& settings, const QString& key, QAbstractButton* button, bool save) {
  if (!button) return;
  if (save)
    settings.setValue(key, button->isChecked());
  else
    button->setChecked(settings.value(key, button->isChecked()).toBool());
}

void syncTabWidgetSetting(QVYRSettings& settings, const QString& key, QTabWidget* tabs, bool save) {
  if (!tabs) return;
  if (save)
    settings.setValue(key, tabs->currentIndex());
  else
    tabs->setCurrentIndex(settings.value(key, tabs->currentIndex()).toInt());
}
