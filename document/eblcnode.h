// The embedded bitmap location table ('EBLC', or 'bloc') in the node tree,
// for browsing only: the header, one row per strike with its line metrics,
// and per strike one row per glyph image with its metrics. Parsing links the
// glyph entries to the image bytes of the font's bitmap data table.
#pragma once

#include <cstdint>

#include "document/tabnode.h"
#include "fontlib/eblc.h"

class QVYRffEBLCNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffEBLCNode(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffEBLCNode() override;

  const void* intern() const override { return record; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  void freeIntern() override;
  void updateChildren() override;

  // Points the glyph entries at the image bytes of the bitmap data table
  // ("EBDT" for "EBLC", "bdat" for "bloc"), which is parsed when it is not.
  void linkBitmapData();
  // The link to a given bitmap data record (null: every entry unlinked).
  void linkBitmapData(const SfntEbdt* data);
  // Forgets every image reference: the bitmap data they point into is gone.
  void unlinkBitmapData();
  // The name of the bitmap data table node that belongs to this one.
  const char* bitmapDataName() const;

  SfntEblc* location() const { return record; }

 private:
  SfntEblc* record = nullptr;
};

class QVYRffEBLCHeader : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffEBLCHeader(void* record, QVYRffNode* parent, int access = 0);
  void updateChildren() override;
  void commit() override;
};

// The 12 bytes of one line metrics record ("hori" or "vert").
class QVYRffEBLCSBLineMetrics : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffEBLCSBLineMetrics(void* record, QVYRffNode* parent, const char* name, int access = 0);
  void updateChildren() override;
  void commit() override;
};

// The metrics of one glyph entry.
class QVYRffEBLCGlyphMetrics : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffEBLCGlyphMetrics(void* entry, QVYRffNode* parent, int access = 0);
  void updateChildren() override;
  void commit() override {}
};

class QVYRffEBLCBitmapSizeTable : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffEBLCBitmapSizeTable(void* record, QVYRffNode* parent, int access = 0);
  void setIntern(void* record) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
};

class QVYRffEBLCStrikeList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffEBLCStrikeList(void* glyphs, QVYRffNode* parent, int access = 0);
  void setIntern(void* glyphs) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
};
