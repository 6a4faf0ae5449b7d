// The "Positioning" node of a GPOS subtable row, one class per lookup type
// and format. Single and pair adjustments show their value records spread
// into columns ("XPlc" ... "YAdvDev", with "1" and "2" for the two records of
// a pair) and pack the edited placements and advances back into the
// subtable when they commit.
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

namespace gposnodes {

// The factories of the subtable dispatch.
QVYRffNode* makeSingle(QObject* previous, QVYRffNode* parent, SubTableStruct* slot);
QVYRffNode* makePair1(QObject* previous, QVYRffNode* parent, SubTableStruct* slot);
QVYRffNode* makePair2(QObject* previous, QVYRffNode* parent, SubTableStruct* slot);

}  // namespace gposnodes
