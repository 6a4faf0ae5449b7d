// The maximum profile (maxp) in the node tree: the table node "maxp" with one
// struct child "Struct". A 6-byte table (version 0.5) shows version and glyph
// count only, a long one all fifteen fields. "numGlyphs" is read only: it
// follows the glyph repository.
#pragma once

#include "document/tabnode.h"
#include "fontlib/maxp.h"

class QVYRffMaxpNode : public QVYRffOTFTabNode {
  Q_OBJECT

 public:
  explicit QVYRffMaxpNode(QVYRffNode* parent, int access = 0);
  ~QVYRffMaxpNode() override;

  const void* intern() const override { return record; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;
  void updateChildren() override;

 private:
  MaxpTable* record = nullptr;
};

class QVYRffMaxpStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffMaxpStruct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffMaxpStruct() override;

  void updateChildren() override;
  void commit() override;
};
