// The horizontal header (hhea) in the node tree: the table node "hhea" with
// one struct child "Struct". Its "numberLongMetrics" is read only: the hmtx
// list keeps it equal to the long metrics its rows need.
#pragma once

#include "document/tabnode.h"
#include "fontlib/hhea.h"

class QVYRffHheaNode : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  explicit QVYRffHheaNode(QVYRffNode* parent, int access = 0);
  ~QVYRffHheaNode() override;

  const void* intern() const override { return record; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;
  void updateChildren() override;

 private:
  HheaTable* record = nullptr;
};

class QVYRffHheaStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffHheaStruct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffHheaStruct() override;

  void updateChildren() override;
  void commit() override;
};
