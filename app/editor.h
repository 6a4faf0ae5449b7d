// The editors that host the browser's views: the editor base with its file,
// node path, edit type, widget and edit parent; the power editor that shows
// a node as nested tables or, for edit type 1, as a tree of nodes.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTreeWidget>

#include "nodes/file.h"
#include "nodes/qvyrff.h"
#include "nodes/selection.h"

class QVYRffFile;
class QVYRffNode;
class QVYRffTWItem;

class QVYRffEditor : public QObject, public QVYRff {
  Q_OBJECT

 public:
  explicit QVYRffEditor(QVYRffFile* file = nullptr, const char* nodePath = nullptr, QObject* parent = nullptr,
                        const char* name = nullptr);
  ~QVYRffEditor() override;

  // The editor that last took the keyboard focus.
  static QVYRffEditor* current;

  virtual QVYRffNode* node();
  virtual QByteArray nodePath();
  QVYRffFile* file() const { return fileNode.data(); }
  int editType() const { return widgetKind; }
  QWidget* widget() const { return editWidget.data(); }
  QObject* editParent() const { return parentObject.data(); }
  virtual QVYRffSelection selection();
  bool isCurrent() const { return current == this; }
  bool isTableEditType() const { return widgetKind >= 4 && widgetKind <= 6; }
  bool isToolEditor();
  bool isShown() const { return shown; }

 signals:
  void selectNode(QVYRffFile* file, const char* path);
  void takeNode(QVYRffFile* file, const char* path);
  void editTitleChanged(const QString& title);
  void widgetChanged(QWidget* widget);

 public slots:
  virtual void makeWidget() {}
  virtual void setEditType(int type);
  virtual void show();
  virtual void hide();
  virtual void setFocus();
  virtual void clearFocus();
  virtual void setGeometry(const QRect& rect);
  virtual void setEditTitle(const QString& title);
  virtual void updateFocus(bool in);
  virtual void setNoSelection() {}
  virtual void setNodeSelected(const char*) {}
  virtual void importFile();
  virtual void exportFile();
  virtual void print();
  virtual void copy();
  virtual void cut();
  virtual void paste();
  virtual void create();
  virtual void fixup(int mode);
  void setEditParent(QObject* parent, int mode);
  void forgetParent();
  void forgetWidget();

 protected:
  void placeWidget(QObject* container, QWidget* widget);
  void deleteWidget();
  void beginWidgetChange();
  void endWidgetChange();
  void setWidget(QWidget* widget) { editWidget = widget; }
  void setStoredType(int type) { widgetKind = type; }
  void setPath(const QByteArray& path) { editPath = path; }

 private:
  QPointer<QVYRffFile> fileNode;
  QByteArray editPath;
  int widgetKind = 0;
  QPointer<QWidget> editWidget;
  QPointer<QObject> parentObject;
  QWidget* changingWidget = nullptr;
  bool shown = false;
  QString title;
};

// The tree of a file's nodes shown by a tree editor.
class QVYRffEditorTreeWidget : public QTreeWidget {
  Q_OBJECT

 public:
  QVYRffEditorTreeWidget(QVYRffEditor* editor, QWidget* parent);
  void setNode(QVYRffNode* node);
  QVYRffTWItem* itemOfPath(const QByteArray& path) const;
  QByteArray selectedPath() const;

 signals:
  void focusChanged(bool in);

 public slots:
  void watchFormat(const char* path);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QVYRffEditor* owner;
};

// Shows the node as nested tables (edit type 2) or as a node tree (type 1).
class QVYRffPowerEdit : public QVYRffEditor {
  Q_OBJECT

 public:
  using QVYRffEditor::QVYRffEditor;
  QVYRffSelection selection() override;

 public slots:
  void makeWidget() override;
  void setNoSelection() override;
  void setNodeSelected(const char* path) override;
};
