// The one access point to the workbench's settings store (QSettings with the
// program's organisation and application names). Keys are slash paths such
// as "/browser/geometry"; windows save and restore their layout through it.
#pragma once

#include <QString>
#include <QVariant>

class QAbstractButton;
class QMainWindow;
class QSettings;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QWidget;

class QVYRSettings {
 public:
  QVYRSettings();
  ~QVYRSettings();
  QVYRSettings(const QVYRSettings&) = delete;
  QVYRSettings& operator=(const QVYRSettings&) = delete;

  // The program-wide instance.
  static QVYRSettings& instance();

  bool contains(const QString& key);
  QVariant value(const QString& key, const QVariant& defaultValue = QVariant());
  void setValue(const QString& key, const QVariant& value);

  // Save (save true) or restore a window's geometry; widgets that are not
  // windows are left alone.
  void syncGeometry(const QString& key, QWidget* widget, bool save);
  // Save or restore a main window's tool bar and dock state (version 1).
  void syncState(const QString& key, QMainWindow* window, bool save);
  // Save or restore splitter pane sizes, one key "key#i" per pane.
  void syncSplitter(const QString& key, QSplitter* splitter, bool save);

  // Writes pending changes and drops the store; the next access makes a new one.
  void close();

 private:
  QSettings* settings();
  QSettings* store = nullptr;
};

// Shorthand for the program-wide instance.
inline QVYRSettings& vyrSettings() { return QVYRSettings::instance(); }

// One widget value under a key: save writes it; reading sets the widget to
// the stored value and leaves it as it is when the key is missing. A null
// widget is left alone.
// The spin box's value.
void syncSpinBoxSetting(QVYRSettings& settings, const QString& key, QSpinBox* box, bool save);
// The button's on or off state.
void syncButtonSetting(QVYRSettings& settings, const QString& key, QAbstractButton* button, bool save);
// The index of the tab widget's current page.
void syncTabWidgetSetting(QVYRSettings& settings, const QString& key, QTabWidget* tabs, bool save);
