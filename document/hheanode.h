// The horizontal header (hhea) in the node tree: the table node "hhea" with
// one struct child "Struct". Its "numberLongMetrics" is read only: the hmtx
// list keeps it equal to the long metrics its rows need.
#pragma once

#include "document/recordtabnode.h"
#include "document/tabnode.h"
#include "fontlib/hhea.h"

class QVYRffHheaStruct;

struct QVYRffHheaNodeCodec {
  using Table = HheaTable;
  static constexpr const char* childNames[] = {"Struct"};
  static SfntStatus parse(QVYRffNode* node, const uint8_t* data, uint32_t size, Table** out);
  static SfntStatus build(QVYRffNode* node, Table* table, uint8_t** data, uint32_t* size);
  static void release(Table** table);
};

class QVYRffHheaNode : public QVYRffRecordTabNode<QVYRffHheaNodeCodec, QVYRffHheaStruct> {
  Q_OBJECT

 public:
  explicit QVYRffHheaNode(QVYRffNode* parent, int access = 0);
};

class QVYRffHheaStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffHheaStruct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffHheaStruct() override;

  void updateChildren() override;
  void commit() override;
};
