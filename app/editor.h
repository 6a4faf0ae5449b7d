// Node editors: a small object that shows one node of an opened file in a
// widget it owns, keeps the file node and the node's path (never the node,
// which is rebuilt while the user edits), places the widget into its edit
// parent and turns the Edit menu's commands into selection operations.
// Each class of the chain builds one kind of widget and hands every other
// kind to its base: the grid (power editor), then the node tables (table
// editor), which handles whatever reaches it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include "nodes/qvyrff.h"
#include "nodes/selection.h"

class QTreeWidgetItem;
class QVYRffEditorInterface;
class QVYRffFile;
class QVYRffNode;

// What the editor widgets carry: the operations an editor interface may
// forward to its widget. All of them do nothing here.
class QVYRffWidgetInterface : public QVYRff {
 public:
  explicit QVYRffWidgetInterface(QVYRffEditorInterface* editor = nullptr) : editorInterface(editor) {}
  virtual ~QVYRffWidgetInterface() = default;

  virtual void watchFormat(const char*) {}
  virtual void changeFormat(int, int) {}
  virtual void tellNode(int, int) {}
  virtual void tellNode(QTreeWidgetItem*) {}
  virtual void editSelChanged() {}

 protected:
  QVYRffEditorInterface* editorInterface;
};

// The signals every editor reports and the slots it forwards to an attached
// widget interface.
class QVYRffEditorInterface : public QObject, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffEditorInterface(QObject* parent = nullptr, const char* name = nullptr);

  void attachWidgetInterface(QVYRffWidgetInterface* face) { widgetInterface = face; }
  QVYRffWidgetInterface* attachedWidgetInterface() const { return widgetInterface; }

 signals:
  void selectNode(QVYRffFile* file, const char* path);
  void takeNode(QVYRffFile* file, const char* path);
  void focusChanged(bool in);

 public slots:
  void watchFormat(const char* path);
  void changeFormat(int row, int column);
  void tellNode(int row, int column);
  void tellNode(QTreeWidgetItem* item);
  void editSelChanged();

 private:
  QVYRffWidgetInterface* widgetInterface = nullptr;
};

class QVYRffEditor : public QVYRffEditorInterface {
  Q_OBJECT

 public:
  // The kind of widget an editor shows.
  enum EditType : int {
    EditNone = 0,
    EditTables = 1,
    EditNestedTables = 2,
    EditTextDump = 3,
    EditTableViewer = 4,
    EditTableViewer2 = 5,
    EditTableViewer3 = 6,
  };

  explicit QVYRffEditor(QVYRffFile* file = nullptr, const char* nodePath = nullptr, QObject* parent = nullptr,
                        const char* name = nullptr);
  ~QVYRffEditor() override;

  // The editor whose widget last took the keyboard focus; null when none.
  static QVYRffEditor* currentEditor;

  virtual QVYRffNode* node();
  virtual QByteArray nodePath();
  virtual QVYRffFile* file();
  virtual int editType();
  virtual QWidget* widget();
  virtual QObject* editParent();
  virtual QVYRffSelection selection();
  virtual bool isCurrent();
  virtual QString editTitle();
  // Where setEditParent() puts the widget: into the parent widget's layout,
  // into the central widget of the parent main window, or in a window of
  // its own beside the parent main window.
  enum EditParentMode : int { PlaceInContainer = 0, PlaceInCentralWidget = 1, PlaceAsWindow = 2 };
  virtual void setEditParent(QObject* parent, int mode);
  // Adds the widget to the container's layout, giving the container a
  // vertical box layout when it has none.
  virtual void placeWidget(QWidget* container, QWidget* widget);
  // Edit types 4 to 6: the table viewer kinds.
  virtual bool isTableEditType();
  virtual bool isToolEditor();

  bool isVisible() const { return visible; }

 signals:
  void widgetChanged(QWidget* widget);
  void editTitleChanged(const QString& title);

 public slots:
  virtual void show();
  virtual void hide();
  virtual void setFocus();
  virtual void clearFocus();
  virtual void setGeometry(const QRect& rect);
  virtual void setEditTitle(const QString& title);
  virtual void setEditType(int type);
  virtual void makeWidget();
  virtual void updateFocus(bool in);
  virtual void updateEditTitle();
  virtual void setNoSelection();
  virtual void setNodeSelected(const char* path);
  virtual void forgetWidget();
  virtual void forgetParent();
  virtual void importFile();
  virtual void exportFile();
  virtual void print();
  virtual void copy();
  virtual void cut();
  virtual void paste();
  virtual void create();
  virtual void fixup(int mode);

 protected:
  void deleteWidget();
  // Around every rebuild of the widget: hide and remember the old widget,
  // then title, show and report a new one.
  void prepareWidgetChange();
  void finishWidgetChange();

  void setWidget(QWidget* widget) { editWidget = widget; }
  void setWidgetKind(int kind) { widgetKind = kind; }
  int currentWidgetKind() const { return widgetKind; }
  void setEditTypeValue(int type) { editTypeValue = type; }
  void setPath(const QByteArray& path) { editPath = path; }

 private:
  QPointer<QObject> parentObject;
  QPointer<QWidget> editWidget;
  QWidget* previousWidget = nullptr;
  QByteArray editPath;
  QPointer<QVYRffFile> fileNode;
  int editTypeValue = EditNone;
  int widgetKind = EditNone;
  bool visible = false;
};

// The end of the chain: the file tree for a file node, a list table for a
// list, a struct table for any other node; the Edit commands act on the
// table's or tree's selection through the file node.
class QVYRffTableEditor : public QVYRffEditor {
  Q_OBJECT

 public:
  explicit QVYRffTableEditor(QVYRffFile* file = nullptr, const char* nodePath = nullptr, QObject* parent = nullptr,
                             const char* name = nullptr);

  QVYRffSelection selection() override;

 public slots:
  void makeWidget() override;
  void setNoSelection() override;
  void setNodeSelected(const char* path) override;
  void copy() override;
  void cut() override;
  void paste() override;
  void create() override;
  void fixup(int mode) override;

 private:
  // Copies the selection into a cleared clipboard; true when anything was
  // copied.
  bool copyToClipboard(const QVYRffSelection& sel);
};

// Shows the node and its subtree in the grid view (edit type 2); every other
// kind goes to the node tables.
class QVYRffPowerEdit : public QVYRffTableEditor {
  Q_OBJECT

 public:
  explicit QVYRffPowerEdit(QVYRffFile* file = nullptr, const char* nodePath = nullptr, QObject* parent = nullptr,
                           const char* name = nullptr);

  QVYRffSelection selection() override;

 public slots:
  void makeWidget() override;
};
