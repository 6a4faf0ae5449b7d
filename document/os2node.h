// The OS/2 metrics table in the node tree: the table node "OS2" (its tag
// stays 'OS/2') with one struct child "Struct" showing the fields of the
// table's version. Typing a new "version" re-lays the fields at once; fields
// the new version lacks leave the tree but keep their values in the record.
#pragma once

#include "document/recordtabnode.h"
#include "document/tabnode.h"
#include "fontlib/os2.h"

class QVYRffOS2Struct;

struct QVYRffOS2NodeCodec {
  using Table = Os2Table;
  static constexpr const char* childNames[] = {"Struct"};
  static SfntStatus parse(QVYRffNode* node, const uint8_t* data, uint32_t size, Table** out);
  static SfntStatus build(QVYRffNode* node, Table* table, uint8_t** data, uint32_t* size);
  static void release(Table** table);
};

class QVYRffOS2Node : public QVYRffRecordTabNode<QVYRffOS2NodeCodec, QVYRffOS2Struct> {
  Q_OBJECT

 public:
  explicit QVYRffOS2Node(QVYRffNode* parent, int access = 0);
};

class QVYRffOS2Struct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffOS2Struct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffOS2Struct() override;

  void updateChildren() override;
  void commit() override;
  void notifyFormatChange(const char* path) override;
};
