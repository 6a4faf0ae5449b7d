// The "Positioning" node of a GPOS subtable row, one class per lookup type
// and format. Single and pair adjustments show their value records spread
// into columns ("XPlc" ... "YAdvDev", with "1" and "2" for the two records of
// a pair) and pack the edited placements and advances back into the
// subtable when they commit; cursive and mark attachments show their anchors
// and write edited coordinates back; context rules are a read-only view.
#pragma once

#include <QList>

#include "document/layoutlistnodes.h"
#include "document/tabnode.h"
#include "fontlib/gpos.h"
#include "fontlib/layoutlists.h"

// A list whose rows hold one or two value records: a key column before the
// columns of each record's set ValueFormat bits. Keys and device offsets
// are read-only.
class QVYRffGPOSValueList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  // The column names of a row: key1, the columns of valueFormat1 (suffix
  // "1" when there is a second record), then key2 and those of
  // valueFormat2 when key2 is given.
  static QList<QByteArray> columnsFor(const char* key1, uint16_t valueFormat1, const char* key2 = nullptr,
                                      uint16_t valueFormat2 = 0);

  void notifyFormatChange(const char* path) override;
  void createColumns() override;

 protected:
  QVYRffGPOSValueList(QVYRffNode* parent, const char* name, int access);
  // Sets the columns; the value children are made anew when they change, so
  // that they stay in column order.
  void useColumns(const QList<QByteArray>& names);
  void loadValues(const ValueRecord& v, const char* suffix);
  void storeValues(ValueRecord* v, const char* suffix);
};

class QVYRffGPOSLut1GIDValueList : public QVYRffGPOSValueList {
  Q_OBJECT

 public:
  QVYRffGPOSLut1GIDValueList(void* list, QVYRffNode* parent, int access = 0);
  ~QVYRffGPOSLut1GIDValueList() override;

  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* list) override;
  void* intern() const override { return list; }

 private:
  GPOSLut1GIDValueList* list = nullptr;
};

// Single adjustment, formats 1 and 2 (the record is the lookup's
// SubTableStruct). In format 1 every covered glyph shares one value record,
// which is edited through row 0 only.
class QVYRffGPOSLut1Struct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffGPOSLut1Struct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGPOSLut1Struct() override;

  void updateChildren() override;
  void commit() override;
  void notifyFormatChange(const char* path) override;
  void setIntern(void* record) override;

 private:
  // Both formats seen alike.
  struct FormatView {
    CoverageTable* Coverage;
    uint16_t ValueFormat;
    uint16_t ValueCount;
    PackedValueRecord* Value;
  };
  void detachList();

  FormatView view{};
  GPOSLut1GIDValueList* list = nullptr;
};

class QVYRffGPOSLut2Fmt1PairList : public QVYRffGPOSValueList {
  Q_OBJECT

 public:
  QVYRffGPOSLut2Fmt1PairList(void* list, QVYRffNode* parent, int access = 0);
  ~QVYRffGPOSLut2Fmt1PairList() override;

  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* list) override;
  void* intern() const override { return list; }

 private:
  GPOSLut2PairList* list = nullptr;
};

class QVYRffGPOSLut2Fmt2PairList : public QVYRffGPOSValueList {
  Q_OBJECT

 public:
  QVYRffGPOSLut2Fmt2PairList(void* list, QVYRffNode* parent, int access = 0);
  ~QVYRffGPOSLut2Fmt2PairList() override;

  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* list) override;
  void* intern() const override { return list; }

 private:
  GPOSLut2PairList* list = nullptr;
};

// Pair adjustment by glyph pairs.
class QVYRffGPOSLut2Fmt1Struct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffGPOSLut2Fmt1Struct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGPOSLut2Fmt1Struct() override;

  void updateChildren() override;
  void commit() override;
  void setIntern(void* record) override;

 private:
  GPOSLut2PairList* list = nullptr;
};

// Pair adjustment by class pairs, first class major.
class QVYRffGPOSLut2Fmt2Struct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffGPOSLut2Fmt2Struct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGPOSLut2Fmt2Struct() override;

  void updateChildren() override;
  void commit() override;
  void setIntern(void* record) override;

 private:
  void freeLists();

  GPOSLut2PairList* list = nullptr;
  LayoutIndexListList classes1{};
  LayoutIndexListList classes2{};
  LayoutIndexList coverage{};
};

// ---- anchors and attachment arrays -------------------------------------------------------

// One anchor of the cursive list's current row ("EntryAnchor" or
// "ExitAnchor"): its format, the writable coordinates, the device deltas of a
// format 3 anchor and the contour point of a format 2 anchor.
class QVYRffGPOSAnchorStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffGPOSAnchorStruct(void* entry, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffGPOSAnchorStruct() override;

  void updateChildren() override;
  void commit() override;
  void notifyFormatChange(const char* path) override;
  void setIntern(void* entry) override;
};

// The anchors of one base, mark-2 or ligature component row: one row per
// anchor with its "Class". The record is a GPOSLigComponent (count and
// entries).
class QVYRffGPOSAnchorList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGPOSAnchorList(void* list, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffGPOSAnchorList() override;

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* list) override;
  void* intern() const override { return anchors; }

 private:
  GPOSLigComponent* anchors = nullptr;
};

// The components of the ligature array's current row.
class QVYRffGPOSLigCompList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGPOSLigCompList(void* ligature, QVYRffNode* parent, int access = 0);
  ~QVYRffGPOSLigCompList() override;

  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* ligature) override;
  void* intern() const override { return ligature; }

 private:
  GPOSLigArrayEntry* ligature = nullptr;
};

// "MarkArray" or "Mark1Array": the marks of a mark-to-base, mark-to-ligature
// (through a view sharing its mark records) or mark-to-mark subtable.
class QVYRffGPOSMarkArray : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGPOSMarkArray(void* record, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffGPOSMarkArray() override;

  void notifyFormatChange(const char* path) override;
  void commit() override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return subtable; }

 private:
  MarkBasePosFormat1Subtable* subtable = nullptr;
  GPOSMarkArrayList* list = nullptr;
};

// "BaseArray" or "Mark2Array" with the anchors of each glyph per class.
class QVYRffGPOSBaseOrMark2Array : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGPOSBaseOrMark2Array(void* record, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffGPOSBaseOrMark2Array() override;

  void notifyFormatChange(const char* path) override;
  void commit() override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return subtable; }

 private:
  const char* anchorColumn() const;

  MarkBasePosFormat1Subtable* subtable = nullptr;
  GPOSBaseArrayList* list = nullptr;
  GPOSLigComponent rowAnchors{};  // over the current row's anchors
};

class QVYRffGPOSLigatureArray : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGPOSLigatureArray(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGPOSLigatureArray() override;

  void notifyFormatChange(const char* path) override;
  void commit() override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return subtable; }

 private:
  MarkLigPosFormat1Subtable* subtable = nullptr;
  GPOSLigArrayList* list = nullptr;
};

// ---- cursive, attachment and context subtables ---------------------------------------------

// Cursive attachment: "GID", "EntryAnchor" and "ExitAnchor" per record; an
// anchor child exists only while the row has that anchor.
class QVYRffGPOSLut3List : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGPOSLut3List(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGPOSLut3List() override;

  void notifyFormatChange(const char* path) override;
  void commit() override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return subtable; }

 private:
  // Copies the coordinates of one row into its EntryExitRecord.
  void storeAnchors(int row);

  CursivePosFormat1Subtable* subtable = nullptr;
  GPOSLut3List* list = nullptr;
};

// Mark-to-base: "MarkArray" and "BaseArray".
class QVYRffGPOSLut4Struct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffGPOSLut4Struct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGPOSLut4Struct() override;

  void updateChildren() override;
  void commit() override;
  void setIntern(void* record) override;
};

// Mark-to-ligature: "MarkArray" over a view of the subtable's marks, and
// "LigatureArray".
class QVYRffGPOSLut5Struct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffGPOSLut5Struct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGPOSLut5Struct() override;

  void updateChildren() override;
  void commit() override;
  void setIntern(void* record) override;

 private:
  // Shares MarkCoverage and the mark records with the subtable, so that the
  // mark array's write-back lands in the subtable.
  MarkBasePosFormat1Subtable markArrayView{};
};

// Mark-to-mark: "Mark1Array" and "Mark2Array".
class QVYRffGPOSLut6Struct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffGPOSLut6Struct(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGPOSLut6Struct() override;

  void updateChildren() override;
  void commit() override;
  void setIntern(void* record) override;
};

// Context positioning format 2, read-only.
class QVYRffGPOSLut7Fmt2Struct : public QVYRffLayoutClassContextOf<kContextGpos, false> {
  Q_OBJECT

 public:
  using QVYRffLayoutClassContextOf::QVYRffLayoutClassContextOf;
};

// Chained context positioning format 2, read-only.
class QVYRffGPOSLut8Fmt2Struct : public QVYRffLayoutClassContextOf<kContextGpos, true> {
  Q_OBJECT

 public:
  using QVYRffLayoutClassContextOf::QVYRffLayoutClassContextOf;
};
