// The font header (head) in the node tree: the table node "head" with one
// struct child "Struct" whose values are the table's fields in file order.
// An edit of "modified" tells the font that the user chose the date, so that
// saving keeps it instead of stamping the time of the save.
#pragma once

#include "document/tabnode.h"
#include "fontlib/head.h"

class QVYRffHeadNode : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  explicit QVYRffHeadNode(QVYRffNode* parent, int access = 0);
  ~QVYRffHeadNode() override;

  const void* intern() const override { return record; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;
  void updateChildren() override;

 private:
  HeadTable* record = nullptr;
};

class QVYRffHeadStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffHeadStruct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffHeadStruct() override;

  void updateChildren() override;
  void commit() override;
  void notifyFormatChange(const char* path) override;
};
