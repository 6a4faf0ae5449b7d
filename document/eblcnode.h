// The embedded bitmap location table ('EBLC', or 'bloc') in the node tree:
// the header, one row per strike with its line metrics, and per strike one
// row per glyph image with its metrics. Parsing links the glyph entries to
// the image bytes of the font's bitmap data table; the table itself is
// written back as read, and only the glyph metrics that images carry in the
// bitmap data can be edited.
#pragma once

#include <cstdint>

#include "document/tabnode.h"
#include "fontlib/eblc.h"

class QVYRffEBDTNode;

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

// The metrics of one glyph entry. Metrics that the glyph's image carries
// (small or big glyph metrics in the bitmap data) can be edited: an accepted
// edit is written into the image bytes at once and the bitmap data table is
// built anew on save. Metrics an index subtable shares among its glyphs
// (index formats 2 and 5), and the vertical ones of small metrics, are shown
// read-only.
class QVYRffEBLCGlyphMetrics : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffEBLCGlyphMetrics(void* entry, QVYRffNode* parent, int access = 0);
  void updateChildren() override;
  void commit() override;
  void notifyFormatChange(const char* path) override;

 private:
  // The image bytes of the entry in the bitmap data record the location
  // table is linked to; null when the entry carries no metrics of its own
  // or its bytes do not lie within that record.
  uint8_t* imageBytes(QVYRffEBDTNode** dataNode);
  // The refusal of edited metrics the image cannot hold, empty when they fit.
  QString refusal(const uint8_t metrics[8]);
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
