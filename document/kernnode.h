// The 'kern' table in the node tree: the table node with its header, the row
// cursor over the subtables (columns by table version) and, in a version 0
// table, the row cursor over each format 0 subtable's kerning pairs, whose
// search fields are kept up to date with the pair count.
#pragma once

#include <QPointer>

#include <cstdint>

#include "document/recordtabnode.h"
#include "document/tabnode.h"
#include "fontlib/kern.h"

class QVYRffKernPairList;
class QVYRffKernHeaderStruct;
class QVYRffKernSubList;

struct QVYRffKernNodeCodec {
  using Table = KernTable;
  static constexpr const char* childNames[] = {"Header", "List"};
  static SfntStatus parse(QVYRffNode* node, const uint8_t* data, uint32_t size, Table** out);
  static SfntStatus build(QVYRffNode* node, Table* table, uint8_t** data, uint32_t* size);
  static void release(Table** table);
};

class QVYRffKernNode : public QVYRffRecordTabNode<QVYRffKernNodeCodec, QVYRffKernHeaderStruct, QVYRffKernSubList> {
  Q_OBJECT

 public:
  QVYRffKernNode(QVYRffNode* parent, int access = 0);

  KernTable* kernTable() const { return table; }
};

class QVYRffKernHeaderStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffKernHeaderStruct(void* table, QVYRffNode* parent, int access = 0);
  void updateChildren() override;
  void commit() override {}
};

class QVYRffKernSubList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffKernSubList(void* table, QVYRffNode* parent, int access = 0);

  void setIntern(void* table) override;
  KernTable* table() const { return static_cast<KernTable*>(intern()); }
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void notifyFormatChange(const char* path) override;
  void removeRange(unsigned first, unsigned last) override;
  void copyRange(QVYRClipboard* clip, unsigned first, unsigned last) override;
  void pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void createItem() override;
  void fixup(int level) override;

 private:
  // A record whose subtable array may be used.
  bool usable() const;
  void detachPairs();
  QPointer<QVYRffKernPairList> pairList;
};

class QVYRffKernPairList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffKernPairList(void* subtable, QVYRffNode* parent, int access = 0);

  void setIntern(void* subtable) override;
  KernSubtable* subtable() const { return static_cast<KernSubtable*>(intern()); }
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void notifyFormatChange(const char* path) override;
  void removeRange(unsigned first, unsigned last) override;
  void copyRange(QVYRClipboard* clip, unsigned first, unsigned last) override;
  void pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void createItem() override;
  void fixup(int level) override;

  // Pairs of the attached format 0 subtable, 0 for any other.
  uint32_t pairCount() const;
  // nPairs and the binary search fields for n pairs.
  void setPairCount(uint32_t n);

 private:
  // Most pairs a subtable of this table can hold (its length field).
  uint32_t pairLimit() const;
};
