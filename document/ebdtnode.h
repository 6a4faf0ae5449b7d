// The embedded bitmap data table ('EBDT', or 'bdat') in the node tree: its
// version and one read-only row per data byte. Its record is what the
// location table's glyph entries point into; glyph metrics edited there are
// written into the record, and a changed table is built from it.
#pragma once

#include <cstdint>

#include "document/tabnode.h"
#include "fontlib/eblc.h"

class QVYRffEBDTNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffEBDTNode(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffEBDTNode() override;

  const void* intern() const override { return record; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  // The version and the data of the record; the stored bytes while the
  // record has no data.
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;
  void updateChildren() override;

  SfntEbdt* bitmapData() const { return record; }

 private:
  SfntEbdt* record = nullptr;
};

class QVYRffEBDTHeader : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffEBDTHeader(void* record, QVYRffNode* parent, int access = 0);
  void updateChildren() override;
  void commit() override;
};

class QVYRffEBDTData : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffEBDTData(void* record, QVYRffNode* parent, int access = 0);
  void setIntern(void* record) override;
  void createColumns() override;
  bool loadRow(int row) override;
  // The rows are read-only and store nothing: the byte a row last loaded
  // must not go back over a glyph metric edited into the record since.
};
