// The 'BASE' table node: the header, and per axis the scripts with their
// baseline values and extents, all editable, with row removal, copying,
// pasting, growing and fix-up through the record-array routines. A saved
// change writes the table anew and the tree then shows it as written.
#pragma once

#include "document/tabnode.h"
#include "fontlib/base.h"

class QVYRffBASENode : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  QVYRffBASENode(QVYRffNode* parent, int access = 0);
  ~QVYRffBASENode() override;

  void updateChildren() override;
  void notifyFormatChange(const char* path) override;
  const void* intern() const override { return record; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;

  // The table as read from the node's current bytes (built anew while there
  // are unsaved edits). Owned by the node and valid until the next call;
  // null when the bytes cannot be read.
  BaseTableRaw* rawRecord();
  // The same for the feature export: parsed afresh and kept until the next call.
  BaseTableRaw* exportTable() { return rawRecord(); }

 private:
  void freeRawRecord();
  void detachChildren();

  BaseTable* record = nullptr;
  BaseTableRaw* raw = nullptr;
};

class QVYRffBASEHeaderStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffBASEHeaderStruct(void* table, QVYRffNode* parent, int access = 0);
  ~QVYRffBASEHeaderStruct() override;

  void notifyFormatChange(const char* path) override;
  void updateChildren() override;
  void commit() override;
  void setIntern(void* table) override;
};

// The row operations of the three BASE lists: the list is child childIndex of
// one item reached through an accessor.
class QVYRffBASEList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  void removeRange(unsigned first, unsigned last) override;
  void copyRange(QVYRClipboard* clip, unsigned first, unsigned last) override;
  void pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void createItem() override;
  void fixup(int mode) override;

 protected:
  QVYRffBASEList(QVYRffNode* parent, const char* name, int access);
  // The item holding the list, its accessor and the list's child index.
  virtual void* holder() const = 0;
  virtual RecArrayAccessor holderAccessor() const = 0;
  virtual int holderSize() const = 0;
  virtual int childIndex() const = 0;
  // After the fix-up of the rows: what the list adds (realignment).
  virtual void afterFixup(int) {}
  // Shows the list anew after its array changed.
  void rebind() { setIntern(intern()); }
};

// "HorizAxis" or "VertAxis": one row per script.
class QVYRffBASEAxisList : public QVYRffBASEList {
  Q_OBJECT

 public:
  QVYRffBASEAxisList(void* axis, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffBASEAxisList() override;

  // Aligns a script's values to the tag union of this axis.
  SfntStatus realignValues(BaseScriptEntry* script);

  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* axis) override;
  void* intern() const override { return axis; }

 protected:
  void* holder() const override { return axis; }
  RecArrayAccessor holderAccessor() const override;
  int holderSize() const override { return int(sizeof(BaseAxisList)); }
  int childIndex() const override { return 0; }
  void afterFixup(int mode) override;

 private:
  BaseAxisList* axis = nullptr;
};

// The baseline values of one script.
class QVYRffBASEValueList : public QVYRffBASEList {
  Q_OBJECT

 public:
  QVYRffBASEValueList(void* script, QVYRffNode* parent, int access = 0);
  ~QVYRffBASEValueList() override;

  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* script) override;
  void* intern() const override { return script; }

 protected:
  void* holder() const override { return script; }
  RecArrayAccessor holderAccessor() const override { return BaseAxisListAccessor; }
  int holderSize() const override { return int(sizeof(BaseScriptEntry)); }
  int childIndex() const override { return 0; }
  void afterFixup(int mode) override;

 private:
  BaseScriptEntry* script = nullptr;
};

// The extents ("MinMax") of one script.
class QVYRffBASEExtentsList : public QVYRffBASEList {
  Q_OBJECT

 public:
  QVYRffBASEExtentsList(void* script, QVYRffNode* parent, int access = 0);
  ~QVYRffBASEExtentsList() override;

  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* script) override;
  void* intern() const override { return script; }

 protected:
  void* holder() const override { return script; }
  RecArrayAccessor holderAccessor() const override { return BaseAxisListAccessor; }
  int holderSize() const override { return int(sizeof(BaseScriptEntry)); }
  int childIndex() const override { return 1; }

 private:
  BaseScriptEntry* script = nullptr;
};
