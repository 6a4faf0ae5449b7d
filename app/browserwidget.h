// The browser's working area: one selector editor per open file on the left,
// the browser editor for the chosen node on the right, and the roads that
// open, close and save files. QVYRffBrowser carries it as an editor.
#pragma once

#include <QList>
#include <QWidget>

#include "app/dumper.h"
#include "app/editor.h"

class QVYRffFile;

class QVYRffBrowserWidget : public QWidget, public QVYRff {
  Q_OBJECT

 public:
  QVYRffBrowserWidget(QVYRffEditor* owner, const char* name);
  ~QVYRffBrowserWidget() override;

  virtual QList<QVYRffEditor*>& editors(const char* name);
  QList<QVYRffFile*> fileNodes();
  bool closeAllForQuit();
  void setEditType(int type);
  QVYRffEditor* selectorOf(QVYRffFile* file);
  QVYRffEditor* editorOfPath(const QString& path);
  QVYRffEditor* browserEditor() const { return browser; }
  QWidget* editorArea() const { return editorPane; }
  QWidget* selectorArea() const { return selectorPane; }
  int nodeEditType() const { return nodeType; }
  int toolEditType() const { return toolType; }

 signals:
  void editCaptionChanged(const QString& title);
  void fileNodesChanged();

 public slots:
  void open();
  void openPath(QString path);
  void close();
  void closeAll();
  void save();
  void saveAs();
  void saveAll();
  void importFile();
  void exportFile();
  void print();
  void copy();
  void cut();
  void paste();
  void create();
  void fixup(int level);
  void selectParent();
  void createEditor(QVYRffFile* file, const char* path);
  void cloneEditor();
  void detachEditor();
  void createOrCloneEditor(QVYRffFile* file, const char* path);
  void createTool(QVYRffFile* file, const char* path);
  void updateEditor();

 private:
  void makeLayout();
  bool mayCloseFile(QVYRffFile* file);
  bool maybeSave(QVYRffFile* file);
  // Saves the file; false (with a message) when it stays changed.
  bool saveFile(QVYRffFile* file);
  void dropEditor();
  void syncSelector();
  void makeBrowserEditor(QVYRffFile* file, const char* path, int type);

  QVYRffEditor* owner;
  QWidget* editorPane = nullptr;
  QWidget* selectorPane = nullptr;
  QVYRffEditor* browser = nullptr;
  int nodeType = 1;
  int toolType = 4;
  QList<QVYRffEditor*> editorList;
};

class QVYRffBrowser : public QVYRffEditor {
  Q_OBJECT

 public:
  QVYRffBrowser(QVYRffFile* file, const char* nodePath, QObject* parent, const char* name);
  ~QVYRffBrowser() override;

  QVYRffBrowserWidget* browserWidget() { return qobject_cast<QVYRffBrowserWidget*>(widget()); }
  // Closes every file; true when no file editor is left current (the user
  // kept none open).
  bool closeAllFiles();
  // The selector editor of the file; null when it has none.
  QVYRffEditor* selectorEditor(QVYRffFile* file);
  // The file nodes of all selectors, in opening order.
  QList<QVYRffFile*> fileNodes();

 public slots:
  void setEditType(int type) override;
  void makeWidget() override;
  void open();
  void openPath(QString path);
  void close();
  void closeAll();
  void save();
  void saveAs();
  void saveAll();
  void selectParent();
  void importFile() override;
  void exportFile() override;
  void print() override;
  void copy() override;
  void cut() override;
  void paste() override;
  void create() override;
  void fixup(int level) override;
};
