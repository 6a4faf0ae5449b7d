// The node browser's top-level window: File, Edit and View menus passed to
// the browser, the enabling of the actions from the current editor, the
// number display modes, the saved geometry and dropped font files.
#pragma once

#include <QList>
#include <QMainWindow>

#include "app/browserwidget.h"
#include "app/editor.h"
#include "nodes/browserapp.h"

class QAction;
class QActionGroup;
class QVYRffFile;

class QVYRffBrowserMainWindow : public QVYRffBrowserWindow {
  Q_OBJECT

 public:
  explicit QVYRffBrowserMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~QVYRffBrowserMainWindow() override;

  void openPath(const QString& path) override;
  QAction* openAction() const override { return action(QStringLiteral("open")); }
  // The open file nodes in the order of their selectors, then any file
  // registered with addFileNode.
  QList<QVYRffFile*> fileNodes() const override;
  void addFileNode(QVYRffFile* file) { extraFiles.append(file); }
  void removeFileNode(QVYRffFile* file) { extraFiles.removeAll(file); }
  QVYRffFile* currentFile() const;
  QVYRffBrowser* browser() const { return browserEditor; }
  // The action of that object name: open, close, closeAll, save, saveAs,
  // saveAll, import, export, print, preferences, messages, quit, cut, copy,
  // paste, grow, sort, fixup, nestedTables, textDump, hex, dec, bestFitting.
  QAction* action(const QString& name) const;
  void setDefaultGeometry();
  void writeDisplaySettings();

 signals:
  // Emitted after every update of the actions.
  void actionsUpdated();

 public slots:
  void setEditTitle(const QString& title);
  void fileOpen();
  void fileSave();
  void fileSaveAs();
  void fileSaveAll();
  void fileClose();
  void fileCloseAll();
  void fileImport();
  void fileExport();
  void filePrint();
  void filePreferences();
  void fileQuit();
  void editCut();
  void editCopy();
  void editPaste();
  void editGrow();
  void editSort();
  void editFixup();
  void viewAction(QAction* action);
  void viewBack();
  void numbAction(QAction* action);
  void enableDisableActions() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void makeActions();

  QVYRffBrowser* browserEditor = nullptr;
  QAction *openAct = nullptr, *closeAct = nullptr, *closeAllAct = nullptr, *saveAct = nullptr,
          *saveAsAct = nullptr, *saveAllAct = nullptr, *importAct = nullptr, *exportAct = nullptr,
          *printAct = nullptr, *prefsAct = nullptr, *messagesAct = nullptr, *quitAct = nullptr;
  QAction *cutAct = nullptr, *copyAct = nullptr, *pasteAct = nullptr, *growAct = nullptr, *sortAct = nullptr,
          *fixupAct = nullptr;
  QAction *nestedAct = nullptr, *dumpAct = nullptr, *hexAct = nullptr, *decAct = nullptr, *bestAct = nullptr;
  QActionGroup* viewGroup = nullptr;
  QActionGroup* numberGroup = nullptr;
  QList<QVYRffFile*> extraFiles;
};
