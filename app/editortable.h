// The two tables of a table editor: a struct table lists the children of a
// node (type, name, value or title, comment), a list table lists every row of
// a list node (row number, one column per list column, information). Edited
// cells are written through the value's path into the file node and show what
// the node stored; changes reported by the file reach the affected cell.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTableWidget>
#include <QTableWidgetItem>

#include "app/editor.h"
#include "nodes/qvyrff.h"
#include "nodes/selection.h"

class QVYRffFile;
class QVYRffNode;
class QVYRffValue;

// One cell of an editor table.
class QVYRffTableEditorItem : public QTableWidgetItem, public QVYRff {
 public:
  // What a cell shows.
  enum Kind : int { RowNumber = 1, ValueCell = 2, Comment = 3, Title = 4, MissingTitle = 5, TypeName = 6, Name = 7 };

  QVYRffTableEditorItem(const QString& text, int itemType, int kind, int valueType, int base, int length);

  int valueType() const { return typeCode; }
  int numberBase() const { return base; }
  int valueLength() const { return length; }
  int kind() const { return cellKind; }

 private:
  int typeCode;
  int base;
  int length;
  int cellKind;
};

class QVYRffEditorTable : public QTableWidget, public QVYRffWidgetInterface {
  Q_OBJECT

 public:
  explicit QVYRffEditorTable(QVYRffTableEditor* editor);

  virtual void makeTable() = 0;

  void setValueCell(int row, int column, QVYRffValue* value);
  void ensureValueCell(int row, int column, QVYRffValue* value);
  void setTextCell(int row, int column, const QString& text, int kind);
  // The first selected range's top and bottom rows; noindex for both when
  // nothing is selected.
  void selectedRows(unsigned& first, unsigned& last) const;

  QVYRffTableEditor* editor() const { return owner.data(); }

 signals:
  void selectNode(QVYRffFile* file, const char* path);
  void takeNode(QVYRffFile* file, const char* path);
  void focusChanged(bool in);

 public slots:
  void changeFormat(int row, int column) override = 0;
  void watchFormat(const char* path) override = 0;
  void tellNode(int row, int column) override = 0;
  void editSelChanged() override;

 protected:
  using QVYRffWidgetInterface::tellNode;
  // Connects the table's own signals and the file's change reports.
  void connectSignals();
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  QVYRffNode* editedNode() const;
  // Clears the table for a rebuild and returns the edited node; without
  // one the table is left empty (no rows, no columns) and has the focus.
  QVYRffNode* startRebuild();
  QVYRffFile* fileNode() const;
  QByteArray editedPath() const;
  // Writes text at path through the file node, reads the stored text back
  // and shows it in the cell when it differs from what was typed.
  void storeCell(int row, int column, const QByteArray& path);
  // The remainder of path below the edited node ("" for the node itself),
  // or a null array when path is neither the node nor below it. Paths are
  // compared component by component, never as plain text prefixes.
  QByteArray pathBelow(const char* path) const;
  // Whether path names the edited node or one of its ancestors.
  bool isAtOrAbove(const char* path) const;

 private:
  QPointer<QVYRffTableEditor> owner;
};

class QVYRffEditorStructTable : public QVYRffEditorTable {
  Q_OBJECT

 public:
  explicit QVYRffEditorStructTable(QVYRffTableEditor* editor);
  void makeTable() override;

 public slots:
  void changeFormat(int row, int column) override;
  void watchFormat(const char* path) override;
  void tellNode(int row, int column) override;
};

class QVYRffEditorListTable : public QVYRffEditorTable {
  Q_OBJECT

 public:
  explicit QVYRffEditorListTable(QVYRffTableEditor* editor);
  void makeTable() override;

 public slots:
  void changeFormat(int row, int column) override;
  void watchFormat(const char* path) override;
  void tellNode(int row, int column) override;
};
