// The vertical header (vhea) in the node tree: the table node "vhea" with
// one struct child "Struct". Its "numberOfLongVerMetrics" is read only: the vmtx
// list keeps it equal to the long metrics its rows need.
#pragma once

#include "document/recordtabnode.h"
#include "document/tabnode.h"
#include "fontlib/vhea.h"

class QVYRffVheaStruct;

struct QVYRffVheaNodeCodec {
  using Table = VheaTable;
  static constexpr const char* childNames[] = {"Struct"};
  static SfntStatus parse(QVYRffNode* node, const uint8_t* data, uint32_t size, Table** out);
  static SfntStatus build(QVYRffNode* node, Table* table, uint8_t** data, uint32_t* size);
  static void release(Table** table);
};

class QVYRffVheaNode : public QVYRffRecordTabNode<QVYRffVheaNodeCodec, QVYRffVheaStruct> {
  Q_OBJECT

 public:
  explicit QVYRffVheaNode(QVYRffNode* parent, int access = 0);
};

class QVYRffVheaStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffVheaStruct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffVheaStruct() override;

  void updateChildren() override;
  void commit() override;
};
