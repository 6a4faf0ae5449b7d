// The font header (head) in the node tree: the table node "head" with one
// struct child "Struct" whose values are the table's fields in file order.
// An edit of "modified" tells the font that the user chose the date, so that
// saving keeps it instead of stamping the time of the save.
#pragma once

#include "document/recordtabnode.h"
#include "document/tabnode.h"
#include "fontlib/head.h"

class QVYRffHeadStruct;

struct QVYRffHeadNodeCodec {
  using Table = HeadTable;
  static constexpr const char* childNames[] = {"Struct"};
  static SfntStatus parse(QVYRffNode* node, const uint8_t* data, uint32_t size, Table** out);
  static SfntStatus build(QVYRffNode* node, Table* table, uint8_t** data, uint32_t* size);
  static void release(Table** table);
};

class QVYRffHeadNode : public QVYRffRecordTabNode<QVYRffHeadNodeCodec, QVYRffHeadStruct> {
  Q_OBJECT

 public:
  explicit QVYRffHeadNode(QVYRffNode* parent, int access = 0);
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
