// The node browser's main window and its editors, as far as the browser
// application base needs them: the open file nodes and the update of the
// File, Edit and View actions.
#pragma once

#include <QList>
#include <QMainWindow>

class QVYRffFile;

// An editor of the browser; the application base only passes it on.
class QVYRffEditor : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
};

class QVYRffBrowserMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit QVYRffBrowserMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~QVYRffBrowserMainWindow() override;

  // The file node of every open file, in the order of its editor.
  QList<QVYRffFile*> fileNodes() const { return files; }
  void addFileNode(QVYRffFile* file) { files.append(file); }
  void removeFileNode(QVYRffFile* file) { files.removeAll(file); }

 signals:
  void actionsUpdated();

 public slots:
  // Enables the File, Edit and View actions from the current editor.
  void enableDisableActions();

 private:
  QList<QVYRffFile*> files;
};
