// Modal questions and file dialogs through the toolkit, replaceable as a whole.
#include "nodes/prompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>

namespace {
// Null means that the toolkit's dialogs are used. The pointer is never deleted here; whoever
// installed the prompt keeps it.
QVYRPrompt* installedPrompt = nullptr;
}  // namespace

QVYRPrompt::~QVYRPrompt() = default;

QString QVYRPrompt::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString QVYRPrompt::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList QVYRPrompt::getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                         const QString& filter, QString* selectedFilter) {
  // selectedFilter may be null when the caller does not care about the filter; the toolkit accepts
  // that.
  return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter);
}

QString QVYRPrompt::getFilteredOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                            const QString& filter, QString* selectedFilter) {
  return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter);
}

QString QVYRPrompt::getFilteredSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                            const QString& filter, QString* selectedFilter) {
  return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}

// A missing dialog answers like a cancelled one, so callers need no separate null check.
int QVYRPrompt::execDialog(QDialog* dialog) { return dialog ? dialog->exec() : QDialog::Rejected; }

QMessageBox::StandardButton QVYRPrompt::question(QWidget* parent, const QString& title,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton) {
  // With NoButton as the default, the toolkit picks a suitable default button itself.
  return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

void QVYRPrompt::information(QWidget* parent, const QString& title, const QString& text) {
  // Blocks until the user closes the box.
  QMessageBox::information(parent, title, text);
}

void QVYRPrompt::warning(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::warning(parent, title, text);
}

QRgb QVYRPrompt::getRgba(QRgb initial, bool* ok, QWidget* parent) {
  // fromRgba keeps the alpha of initial, which a QColor built directly from the QRgb would drop.
  // The option lets the user change the alpha as well.
  const QColor chosen =
      QColorDialog::getColor(QColor::fromRgba(initial), parent, QString(), QColorDialog::ShowAlphaChannel);
  // A cancelled dialog returns an invalid colour; that is the only sign of it, and a caller that
  // passes no ok cannot tell it from choosing initial again.
  if (ok) *ok = chosen.isValid();
  return chosen.isValid() ? chosen.rgba() : initial;
}

void QVYRPrompt::beep() { QApplication::beep(); }

QVYRPrompt& QVYRPrompt::instance() {
  // Made on the first call and kept until the program ends, so the fallback is there whenever no
  // prompt is installed.
  static QVYRPrompt toolkitPrompt;
  // The choice is made anew at each call. Ask for the instance when it is needed, since a kept
  // reference does not follow a later setInstance.
  return installedPrompt ? *installedPrompt : toolkitPrompt;
}

// An installed prompt must outlive its use: install null or another prompt before deleting it, or
// instance() would return a dangling reference.
void QVYRPrompt::setInstance(QVYRPrompt* prompt) { installedPrompt = prompt; }
