// The 'glyf' table in the node tree below its glyph table node: the glyph
// list "List" (one row per glyph of the repository, its header as it would be
// written now) and, for the current row, the read-only glyph data: contours,
// points, components and instructions. The instruction list also shows the
// 'fpgm' and 'prep' programs.
#pragma once

#include <cstdint>

#include "document/grxnodes.h"
#include "document/tabnode.h"
#include "fontlib/glyf.h"

struct GRX;
class QVYRClipboard;

class QVYRffGRXGlyfList : public QVYRffGRXGlyphList {
  Q_OBJECT

 public:
  static constexpr uint32_t noindex = 0xFFFFFFFFu;

  QVYRffGRXGlyfList(GRX* repository, QVYRffNode* parent, int access = 0);
  ~QVYRffGRXGlyfList() override;

  bool dumpText(const char* fileName) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void releaseRow() override;
  void setIntern(void* repository) override;

 private:
  void releaseGlyph();

  QVYRffNode* glyphData = nullptr;
  uint32_t loadedGlyph = noindex;
  SfntGlyfGlyph glyph{};
};

// "glyphData" of a simple glyph: counts, "Contours", "Points", "Instructions".
class QVYRffGlyfSimpleStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffGlyfSimpleStruct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGlyfSimpleStruct() override;
  bool dumpText(const char* fileName) override;
  void updateChildren() override;
};

// "glyphData" of a composite glyph: counts, "Components", "Instructions".
class QVYRffGlyfCompositeStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffGlyfCompositeStruct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGlyfCompositeStruct() override;
  bool dumpText(const char* fileName) override;
  void updateChildren() override;
};

// Shared by the read-only lists below: rows over one array of a glyph
// record; a text dump goes to the parent.
class QVYRffGlyfDataList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGlyfDataList(QVYRffNode* parent, const char* name, int access);
  bool dumpText(const char* fileName) override;

 protected:
  // A read-only value child made once.
  void column(const char* name, int type, bool hex);
};

class QVYRffGlyfContourList : public QVYRffGlyfDataList {
  Q_OBJECT

 public:
  // record: the SfntGlyfSimple whose contours are shown.
  QVYRffGlyfContourList(void* record, QVYRffNode* parent, int access = 0);
  void createColumns() override;
  bool loadRow(int row) override;
  void setIntern(void* record) override;
};

class QVYRffGlyfPointList : public QVYRffGlyfDataList {
  Q_OBJECT

 public:
  // record: the SfntGlyfSimple whose points are shown.
  QVYRffGlyfPointList(void* record, QVYRffNode* parent, int access = 0);
  void createColumns() override;
  bool loadRow(int row) override;
  void setIntern(void* record) override;
};

class QVYRffGlyfCompositeList : public QVYRffGlyfDataList {
  Q_OBJECT

 public:
  // record: the SfntGlyfComposite whose components are shown.
  QVYRffGlyfCompositeList(void* record, QVYRffNode* parent, int access = 0);
  void createColumns() override;
  bool loadRow(int row) override;
  void setIntern(void* record) override;
};

// One row per instruction byte ("opcode"), with its meaning on demand.
class QVYRffInstructionList : public QVYRffGlyfDataList {
  Q_OBJECT

 public:
  // record: an SfntInstructionList, whose mnemonic lines this list makes.
  QVYRffInstructionList(void* record, QVYRffNode* parent, int access = 0);
  void createColumns() override;
  bool loadRow(int row) override;
  void setIntern(void* record) override;

  // The meaning of the current row's byte; empty without a current row.
  QString mnemonic();
};
