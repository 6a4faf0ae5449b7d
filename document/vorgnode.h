// Vertical origins (VORG) in the node tree: the table node "VORG" with the
// struct "Header" and the list "vertOriginYMetrics", one row per stored
// glyph. Rows can be removed, copied, pasted and added; a fix-up sorts them
// by glyph index and drops repeated glyphs. The header's count follows the
// rows.
#pragma once

#include "document/tabnode.h"
#include "fontlib/vorg.h"

class QVYRffVORGNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  explicit QVYRffVORGNode(QVYRffNode* parent, int access = 0);
  ~QVYRffVORGNode() override;

  const void* intern() const override { return record; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;
  void updateChildren() override;

 private:
  VorgTable* record = nullptr;
};

class QVYRffVORGHeader : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffVORGHeader(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffVORGHeader() override;

  void updateChildren() override;
  void commit() override;
};

class QVYRffVORGList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffVORGList(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffVORGList() override;

  void setIntern(void* record) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void removeRange(unsigned first, unsigned last) override;
  void copyRange(QVYRClipboard* clip, unsigned first, unsigned last) override;
  void pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) override;
  void createItem() override;
  void fixup(int mode) override;
  void notifyFormatChange(const char* path) override;

 private:
  VorgTable* table() const { return static_cast<VorgTable*>(internArray); }
};
