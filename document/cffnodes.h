// The 'CFF ' table in the node tree below its glyph table node: "FontInfo"
// over the repository's copy of the top dictionary (with the Private
// dictionaries, the FDArray of a CID-keyed font and the number arrays),
// edited in place and written by the CFF writer; "GlyphInfo", one row per
// glyph with its name (and FD index) and its advance and box; "Encoding",
// the 256 codes of a name-keyed font.
#pragma once

#include <cstdint>

#include "document/grxnodes.h"
#include "document/tabnode.h"

struct GRX;
struct CffTopDict;
struct CffFontDict;
class QVYRClipboard;

// Rows of a {count, int32 values} record.
class QVYRffCffLongArray : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffCffLongArray(void* record, QVYRffNode* parent, const char* name, int access = 0);
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
};

// Rows of a {count, float values} record.
class QVYRffCffFloatArray : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffCffFloatArray(void* record, QVYRffNode* parent, const char* name, int access = 0);
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
};

class QVYRffCffPrivateDict : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffCffPrivateDict(void* record, QVYRffNode* parent, int access = 0);
  void updateChildren() override;
  void commit() override;
};

// One row per font dictionary of a CID-keyed font.
class QVYRffCffFDArray : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffCffFDArray(void* record, QVYRffNode* parent, int access = 0);
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
};

class QVYRffCffT1FontInfoStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffCffT1FontInfoStruct(GRX* repository, QVYRffNode* parent, int access = 0);
  void updateChildren() override;
  void commit() override;
  void setIntern(void* repository) override;

 private:
  CffTopDict* top = nullptr;
  CffFontDict* fd0 = nullptr;
};

class QVYRffCffCIDFontInfoStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffCffCIDFontInfoStruct(GRX* repository, QVYRffNode* parent, int access = 0);
  void updateChildren() override;
  void commit() override;
  void setIntern(void* repository) override;

 private:
  CffTopDict* top = nullptr;
};

// "GlyphInfo" of either kind: name (and FD index) editable, advance and box
// read-only; range operations go to the glyph table node.
class QVYRffCffGlyphInfoList : public QVYRffGRXGlyphList {
  Q_OBJECT

 public:
  QVYRffCffGlyphInfoList(GRX* repository, QVYRffNode* parent, bool cid, int access = 0);

  void createColumns() override;
  void notifyFormatChange(const char* path) override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* repository) override;

 private:
  bool cidKeyed;
  int32_t fd = -1, advance = 0, left = 0, bottom = 0, right = 0, top = 0;
};

class QVYRffCffT1GlyphInfoList : public QVYRffCffGlyphInfoList {
  Q_OBJECT

 public:
  QVYRffCffT1GlyphInfoList(GRX* repository, QVYRffNode* parent, int access = 0);
};

class QVYRffCffCIDGlyphInfoList : public QVYRffCffGlyphInfoList {
  Q_OBJECT

 public:
  QVYRffCffCIDGlyphInfoList(GRX* repository, QVYRffNode* parent, int access = 0);
};

// The 256 codes of a name-keyed font's encoding, read-only.
class QVYRffCffEncodingList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffCffEncodingList(GRX* repository, QVYRffNode* parent, int access = 0);
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* repository) override;
  void* intern() const override { return repo; }

 private:
  GRX* repo = nullptr;
};
