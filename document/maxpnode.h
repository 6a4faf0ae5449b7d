// The maximum profile (maxp) in the node tree: the table node "maxp" with one
// struct child "Struct". A 6-byte table (version 0.5) shows version and glyph
// count only, a long one all fifteen fields. "numGlyphs" is read only: it
// follows the glyph repository.
#pragma once

#include "document/recordtabnode.h"
#include "document/tabnode.h"
#include "fontlib/maxp.h"

class QVYRffMaxpStruct;

struct QVYRffMaxpNodeCodec {
  using Table = MaxpTable;
  static constexpr const char* childNames[] = {"Struct"};
  static SfntStatus parse(QVYRffNode* node, const uint8_t* data, uint32_t size, Table** out);
  static SfntStatus build(QVYRffNode* node, Table* table, uint8_t** data, uint32_t* size);
  static void release(Table** table);
};

class QVYRffMaxpNode : public QVYRffRecordTabNode<QVYRffMaxpNodeCodec, QVYRffMaxpStruct> {
  Q_OBJECT

 public:
  explicit QVYRffMaxpNode(QVYRffNode* parent, int access = 0);
};

class QVYRffMaxpStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffMaxpStruct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffMaxpStruct() override;

  void updateChildren() override;
  void commit() override;
};
