// The one way the workbench asks the user something modal: file dialogs,
// questions and message boxes. The default asks through the toolkit's
// dialogs; tests install a scripted prompt so that nothing blocks.
#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

class QVYRPrompt {
 public:
  virtual ~QVYRPrompt();

  // A chosen file name, or an empty string when the user cancelled.
  virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                  const QString& filter);
  virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                  const QString& filter);
  // File dialogs whose filter choice matters: *selectedFilter comes in as the
  // filter shown first and goes back as the one the user left selected
  // (untouched when cancelled). The list is empty when the user cancelled.
  virtual QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter, QString* selectedFilter);
  virtual QString getFilteredOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                          const QString& filter, QString* selectedFilter);
  virtual QString getFilteredSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                          const QString& filter, QString* selectedFilter);
  // Runs a dialog modally and returns its result code.
  virtual int execDialog(QDialog* dialog);
  // The button the user pressed.
  virtual QMessageBox::StandardButton question(
      QWidget* parent, const QString& title, const QString& text,
      QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
  virtual void information(QWidget* parent, const QString& title, const QString& text);
  virtual void warning(QWidget* parent, const QString& title, const QString& text);
  // A colour with its alpha channel; a cancelled question answers initial
  // and sets *ok (when given) to false.
  virtual QRgb getRgba(QRgb initial, bool* ok, QWidget* parent = nullptr);
  // The system's alert sound, for a check that found something wrong.
  virtual void beep();

  // The prompt in use: the one installed last, or the toolkit's dialogs.
  static QVYRPrompt& instance();
  // Installs a prompt (not owned); null goes back to the toolkit's dialogs.
  static void setInstance(QVYRPrompt* prompt);
};
