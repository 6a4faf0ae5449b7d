// The PCL 5 table (PCLT) in the node tree: the table node "PCLT" with one
// struct child "Struct" of its fields in file order, the 8-byte character
// complement shown byte by byte.
#pragma once

#include "document/recordtabnode.h"
#include "document/tabnode.h"
#include "fontlib/pclt.h"

class QVYRffPCLTStruct;

struct QVYRffPCLTNodeCodec {
  using Table = PcltTable;
  static constexpr const char* childNames[] = {"Struct"};
  static SfntStatus parse(QVYRffNode* node, const uint8_t* data, uint32_t size, Table** out);
  static SfntStatus build(QVYRffNode* node, Table* table, uint8_t** data, uint32_t* size);
  static void release(Table** table);
};

class QVYRffPCLTNode : public QVYRffRecordTabNode<QVYRffPCLTNodeCodec, QVYRffPCLTStruct> {
  Q_OBJECT

 public:
  explicit QVYRffPCLTNode(QVYRffNode* parent, int access = 0);
};

class QVYRffPCLTStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffPCLTStruct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffPCLTStruct() override;

  void updateChildren() override;
  void commit() override;
};
