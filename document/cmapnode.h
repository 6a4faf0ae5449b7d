// The 'cmap' table in the node tree: the table node with its header, the row
// cursor over the encoding subtables and, nested in each subtable row, the
// row cursor over that subtable's code-to-glyph mappings. Every edit below
// the table rebuilds its bytes at the next commit and parses them anew.
#pragma once

#include <QPointer>

#include <cstdint>

#include "document/recordtabnode.h"
#include "document/tabnode.h"
#include "fontlib/cmap.h"

class QVYRffCmapHeaderStruct;
class QVYRffCmapSubList;
class QVYRffCmapCodeList;

struct QVYRffCmapNodeCodec {
  using Table = CmapTable;
  static constexpr const char* childNames[] = {"Header", "List"};
  static SfntStatus parse(QVYRffNode* node, const uint8_t* data, uint32_t size, Table** out);
  static SfntStatus build(QVYRffNode* node, Table* table, uint8_t** data, uint32_t* size);
  static void release(Table** table);
};

class QVYRffCmapNode : public QVYRffRecordTabNode<QVYRffCmapNodeCodec, QVYRffCmapHeaderStruct, QVYRffCmapSubList> {
  Q_OBJECT

 public:
  QVYRffCmapNode(QVYRffNode* parent, int access = 0);
  void notifyFormatChange(const char* path) override;

  CmapTable* cmapTable() const { return table; }
};

class QVYRffCmapHeaderStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffCmapHeaderStruct(void* table, QVYRffNode* parent, int access = 0);
  void updateChildren() override;
  void commit() override;
};

// One row per encoding subtable.
class QVYRffCmapSubList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffCmapSubList(void* table, QVYRffNode* parent, int access = 0);

  void setIntern(void* table) override;
  CmapTable* table() const { return static_cast<CmapTable*>(intern()); }
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void notifyFormatChange(const char* path) override;
  void removeRange(unsigned first, unsigned last) override;
  void copyRange(QVYRClipboard* clip, unsigned first, unsigned last) override;
  void pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void createItem() override;
  void fixup(int level) override;

  // A copy of the current row's mappings (array new, the caller's), or null.
  CmapMapping* currentMappings(int* count);
  // Byte width of a code of the current row's format (4 without a row).
  int codeWidth();
  // 3 when the current row is of format 14, else 0.
  int varSelectorWidth();

 private:
  // After the subtable array was replaced: no nested list may keep a
  // pointer into the old one.
  void detachMappings();
  QPointer<QVYRffCmapCodeList> mappingList;
};

// One row per mapping of the subtable of the current subtable row.
class QVYRffCmapCodeList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffCmapCodeList(void* subtable, QVYRffNode* parent, int access = 0);

  void setIntern(void* subtable) override;
  CmapSubtable* subtable() const { return static_cast<CmapSubtable*>(intern()); }
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void removeRange(unsigned first, unsigned last) override;
  void copyRange(QVYRClipboard* clip, unsigned first, unsigned last) override;
  void pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void createItem() override;
  void fixup(int level) override;

  // The bound subtable's mapping array while it has rows, else null.
  CmapMapping* mappings(int* count);

 private:
  // The table that holds the bound subtable (through the subtable list).
  CmapTable* owningTable() const;
  // The glyph a default entry of a format-14 subtable stands for.
  uint16_t defaultGlyph(uint32_t code) const;
  void afterResize();
};
