// The control value table 'cvt ' in the node tree: the table node with its
// parsed values and the list "List", one editable row per value.
#pragma once

#include "document/tabnode.h"
#include "fontlib/cvt.h"

class QVYRffCvtNode : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  QVYRffCvtNode(QVYRffNode* parent, int access = 0);
  ~QVYRffCvtNode() override;

  void updateChildren() override;
  const void* intern() const override { return cvt; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;

 private:
  SfntCvt* cvt = nullptr;
};

class QVYRffCvtList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffCvtList(SfntCvt* record, QVYRffNode* parent, int access = 0);
  ~QVYRffCvtList() override;

  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return cvt; }

 private:
  SfntCvt* cvt = nullptr;  // the node's
};
