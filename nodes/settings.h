// The one access point to the workbench's settings store (QSettings with the
// program's organisation and application names). Keys are slash paths such
// as "/browser/geometry"; windows save and restore their layout through it.
#pragma once

#include <QString>
#include <QVariant>

class QMainWindow;
class QSettings;
class QSplitter;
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
