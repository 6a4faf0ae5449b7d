// The PCL 5 table (PCLT) in the node tree: the table node "PCLT" with one
// struct child "Struct" of its fields in file order, the 8-byte character
// complement shown byte by byte.
#pragma once

#include "document/tabnode.h"
#include "fontlib/pclt.h"

class QVYRffPCLTNode : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  explicit QVYRffPCLTNode(QVYRffNode* parent, int access = 0);
  ~QVYRffPCLTNode() override;

  const void* intern() const override { return record; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;
  void updateChildren() override;

 private:
  PcltTable* record = nullptr;
};

class QVYRffPCLTStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffPCLTStruct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffPCLTStruct() override;

  void updateChildren() override;
  void commit() override;
};
