// The 'GDEF' table node and its read-only subtree: the header, the glyph and
// mark attachment classes, the attachment points, the ligature carets and
// the mark glyph sets. GDEF is saved with the bytes it was loaded from.
#pragma once

#include "document/tabnode.h"
#include "fontlib/gdef.h"

class QVYRffGDEFNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffGDEFNode(QVYRffNode* parent, int access = 0);
  ~QVYRffGDEFNode() override;

  void updateChildren() override;
  const void* intern() const override { return record; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;

  // The table as read from the node's current bytes, for the feature export.
  // Owned by the node and valid until the next call; null when the bytes
  // cannot be read.
  GdefTableRaw* rawRecord();
  // The same for the feature export: parsed afresh and kept until the next call.
  GdefTableRaw* exportTable() { return rawRecord(); }

 private:
  void freeRawRecord();
  void detachChildren();

  GdefTable* record = nullptr;
  GdefTableRaw* raw = nullptr;
};

class QVYRffGDEFHeader : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffGDEFHeader(void* table, QVYRffNode* parent, int access = 0);
  ~QVYRffGDEFHeader() override;

  void notifyFormatChange(const char* path) override;
  void updateChildren() override;
  void commit() override;
  void setIntern(void* table) override;
};

// "GlyphClassDef" or "MarkAttachClassDef": one row per glyph with a class.
class QVYRffGDEFGlyphClassList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGDEFGlyphClassList(void* pairs, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffGDEFGlyphClassList() override;

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* pairs) override;
  void* intern() const override { return pairs; }

 private:
  GlyphClassPairList* pairs = nullptr;
};

// The attachment points per glyph; the record is the GdefTable (AttachCount
// and AttachList).
class QVYRffGDEFAttachList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGDEFAttachList(void* table, QVYRffNode* parent, int access = 0);
  ~QVYRffGDEFAttachList() override;

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* table) override;
  void* intern() const override { return table; }

 private:
  GdefTable* table = nullptr;
};

// The ligature carets per glyph; the record is the GdefTable (LigCaretCount
// and LigCaretList).
class QVYRffGDEFLigCaretList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGDEFLigCaretList(void* table, QVYRffNode* parent, int access = 0);
  ~QVYRffGDEFLigCaretList() override;

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* table) override;
  void* intern() const override { return table; }

 private:
  GdefTable* table = nullptr;
};

// The carets of one ligature ("LigGlyph").
class QVYRffGDEFLigCaretValueList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGDEFLigCaretValueList(void* ligature, QVYRffNode* parent, int access = 0);
  ~QVYRffGDEFLigCaretValueList() override;

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* ligature) override;
  void* intern() const override { return ligature; }

 private:
  GdefLigCaretRecord* ligature = nullptr;
};
