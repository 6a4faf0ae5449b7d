// The vertical header (vhea) in the node tree: the table node "vhea" with
// one struct child "Struct". Its "numberOfLongVerMetrics" is read only: the vmtx
// list keeps it equal to the long metrics its rows need.
#pragma once

#include "document/tabnode.h"
#include "fontlib/vhea.h"

class QVYRffVheaNode : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  explicit QVYRffVheaNode(QVYRffNode* parent, int access = 0);
  ~QVYRffVheaNode() override;

  const void* intern() const override { return record; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;
  void updateChildren() override;

 private:
  VheaTable* record = nullptr;
};

class QVYRffVheaStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffVheaStruct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffVheaStruct() override;

  void updateChildren() override;
  void commit() override;
};
