// A node over an array of records that works as a row cursor: one value
// child per column shows the current row; choosing another row stores the
// edited row back and loads the new one, so a table of any length costs one
// set of value nodes. Paths reach a row's field as List#12/advanceWidth.
// The range operations (remove, copy, paste, grow) of the browser's edit
// actions run on record arrays through the application clipboard.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "fontlib/recarray.h"
#include "nodes/node.h"

class QTextStream;
class QVYRClipboard;

class QVYRffList : public QVYRffNode, public QVYRffRows {
  Q_OBJECT

 public:
  QVYRffList(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffList() override;

  // Row cursor.
  bool isRowLoaded() const override { return loaded && current != -1; }
  virtual QList<QByteArray>& columnNames() { return columns; }
  // Leaves the list without a row, then sets the number of rows.
  virtual int setRowCount(int n);
  // Fills the column children from row of the bound array without notifying.
  virtual bool loadRow(int row);
  // Writes the column children back into the current row of the array.
  virtual void storeRow();
  // The current row is left without another taking its place (deselection,
  // a new row count): children that show parts of the row let go of them,
  // so that no walk reaches a row's record through a list without a row.
  virtual void releaseRow();
  virtual void removeRange(unsigned first, unsigned last);
  virtual void copyRange(QVYRClipboard* clip, unsigned first, unsigned last);
  // Makes the first row of an empty array.
  virtual void createItem();

  bool canRemove(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  bool canCopy(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  bool canPaste(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void removeSelection(const QVYRffSelection& sel, int mode, bool notify) override;
  void copySelection(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void dumpXml(QTextStream& out, unsigned maxRows, const char* attributeName,
               const char* attributeValue) override;
  void updateChildren() override;
  void commit() override;
  void computePath() override;
  void grow(const QVYRffSelection& sel) override;

  // Stores the row shown, then shows row (-1: none). True when a row is shown.
  bool selectRow(int row) override;
  bool selectNextRow();
  bool selectFirstRow() { return selectRow(0); }
  void deselectRow() override { selectRow(-1); }
  bool isLastRow() const { return loaded && unsigned(current) + 1u == unsigned(rows); }
  int count() const { return rows; }
  // The current row while one is shown, else -1.
  int currentRow() const override { return isRowLoaded() ? current : -1; }
  // The text of the value at relativePath in row; the row stays selected.
  QString rowText(int row, const char* relativePath);

  // Record operations on child childIndex of item, reached through accessor.
  void removeRecords(unsigned first, unsigned last, void* item, int childIndex, RecArrayAccessor accessor);
  void copyRecords(QVYRClipboard* clip, unsigned first, unsigned last, void* item, int childIndex,
                   RecArrayAccessor accessor);
  void createInitialRecord(void* item, int childIndex, RecArrayAccessor accessor);
  // 1, 2: recount; 3: sort and recount; 4 and more: sort, drop duplicates, recount.
  void fixupRecords(int mode, void* item, int childIndex, RecArrayAccessor accessor);

 protected:
  // Runs createColumns once, inside an update of the children index, so that
  // the columns are listed in the order they were made; fills columnNames
  // from them when the subclass did not.
  void ensureColumns();

  QList<QByteArray> columns;
  int rows = 0;
  int current = -1;
};
