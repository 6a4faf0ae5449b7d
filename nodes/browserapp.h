// The node browser's application base: the decisions only the concrete
// program can take (which files to open, how to open, import and export
// them, whether an editor shows a tool display), with the neutral answers
// the browser gets when the program does not override them, and the
// operations that forward to the program's main window through the
// interface that window implements.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "nodes/application.h"
#include "nodes/qvyrff.h"
#include "nodes/selection.h"

class QAction;
class QObject;
class QWidget;
class QVYRffEditor;
class QVYRffFile;
class QVYRffNode;

// The program's main window as the application base sees it. The browser's
// main window implements it; the base knows nothing more of it.
class QVYRffBrowserWindow : public QMainWindow {
  Q_OBJECT

 public:
  using QMainWindow::QMainWindow;

  // Opens a file in the window's browser.
  virtual void openPath(const QString& path) = 0;
  // The window's "&Open..." action, null when it has none.
  virtual QAction* openAction() const = 0;
  // The file nodes open in the window.
  virtual QList<QVYRffFile*> fileNodes() const = 0;

 public slots:
  // Brings the window's actions up to date.
  virtual void enableDisableActions() = 0;
};

class QVYRffBrowserApplication : public QVYRApplication, public QVYRff {
  Q_OBJECT

 public:
  QVYRffBrowserApplication(int& argc, char** argv);
  // Deletes the main window before the application base closes its sinks.
  ~QVYRffBrowserApplication() override;

  virtual bool isToolWidget(QObject* object);
  // An empty list cancels File Open; an empty name cancels Save As.
  virtual QStringList chooseOpenFiles();
  virtual QString chooseSaveFile(QVYRffFile* file);
  // The new file node, or null when the file was not opened.
  virtual QVYRffNode* openFile(const QString& fileName);
  virtual void importFile(QVYRffFile* file, const QVYRffSelection& selection);
  virtual void exportFile(QVYRffFile* file, const QVYRffSelection& selection);
  virtual bool hasToolDisplay(QVYRffEditor* editor);
  // The node path a tool display stands for: the root of its file.
  virtual QByteArray toolNodePath(QVYRffEditor* editor);
  virtual QWidget* createToolWidget(QVYRffEditor* editor);
  virtual void setToolNode(QVYRffEditor* editor);
  // True when the tool display printed; false lets the editor print its node view.
  virtual bool printToolDisplay(QVYRffEditor* editor);
  virtual QVYRffSelection toolSelection(QVYRffEditor* editor);

  QVYRffBrowserWindow* mainWindow() const { return window; }
  // Opens an 8-bit path (command line, file-open request) in the main
  // window's browser; nothing without a main window.
  void fileOpenPath(const char* path);
  // The main window's "&Open..." action, null without a main window.
  QAction* openAction() const;
  // The file nodes open in the browser; empty without a main window.
  QList<QVYRffFile*> fileNodes() const;

 signals:
  void fileNodesChanged();

 public slots:
  void enableDisableActions();

 protected:
  // Takes ownership of the program's main window.
  void setMainWindow(QVYRffBrowserWindow* mainWindow) { window = mainWindow; }

 private:
  QVYRffBrowserWindow* window = nullptr;
};

// The application object as a browser application; null when there is none
// or it is another kind.
inline QVYRffBrowserApplication* browserApp() {
  return qobject_cast<QVYRffBrowserApplication*>(QCoreApplication::instance());
}
