// The small read-only list and struct nodes every layout table node reuses
// below its subtables: glyph and index lists, lists of such lists, the lookup
// records and rules of context subtables, device deltas, and the struct of a
// chained context subtable of format 3 with its expanded coverages.
#pragma once

#include "document/tabnode.h"
#include "fontlib/layoutlists.h"

class QVYRffValue;

// A list of 16-bit glyph IDs, class numbers or indices (LayoutIndexList).
// The column name follows the node name: "GID", "Class", "PointIndex" or
// "Index".
class QVYRffLayoutIndexList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffLayoutIndexList(void* record, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffLayoutIndexList() override;

  // The column an index list of that name shows; parentPath decides between
  // class numbers and glyphs for the sequences of a rule.
  static const char* columnFor(const char* name, const char* parentPath);

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return list; }
  const char* columnName() const { return column; }

 private:
  LayoutIndexList* list = nullptr;
  const char* column = "Index";
};

// One row per inner list (a class of a class definition, a mark glyph set,
// the coverage of one glyph position); the column is an index list.
class QVYRffLayoutIndexListList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffLayoutIndexListList(void* record, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffLayoutIndexListList() override;

  static const char* columnFor(const char* name);

  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return list; }

 private:
  LayoutIndexListList* list = nullptr;
  const char* column = "Coverage";
};

// The lookup records of a context rule.
class QVYRffLayoutContextLookupList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffLayoutContextLookupList(void* record, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffLayoutContextLookupList() override;

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return list; }

 private:
  LookupRecordList* list = nullptr;
};

class QVYRffLayoutContextRule : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffLayoutContextRule(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffLayoutContextRule() override;

  void updateChildren() override;
  void commit() override;
};

class QVYRffLayoutContextRuleList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffLayoutContextRuleList(void* record, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffLayoutContextRuleList() override;

  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return list; }

 private:
  ContextRuleList* list = nullptr;
};

class QVYRffLayoutChainContextRule : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffLayoutChainContextRule(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffLayoutChainContextRule() override;

  void updateChildren() override;
  void commit() override;
};

class QVYRffLayoutChainContextRuleList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffLayoutChainContextRuleList(void* record, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffLayoutChainContextRuleList() override;

  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return list; }

 private:
  ChainContextRuleList* list = nullptr;
};

// The ppem sizes and deltas of one device table.
class QVYRffLayoutDeviceTable : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffLayoutDeviceTable(void* record, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffLayoutDeviceTable() override;

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return list; }

 private:
  DeviceDeltaList* list = nullptr;
};

// A chained context subtable of format 3, GSUB ("Substitution") or GPOS
// ("Positioning"). Its coverages are expanded into glyph lists it owns; the
// expansion is a copy, so edits below never reach the subtable itself.
class QVYRffLayoutChainContextFmt3Struct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffLayoutChainContextFmt3Struct(void* subtable, QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffLayoutChainContextFmt3Struct() override;

  void updateChildren() override;
  void commit() override;
  void setIntern(void* subtable) override;

  bool isSubstitution() const { return substitution; }
  const ChainContextFmt3& expansion() const { return expanded; }

 private:
  bool substitution = false;
  ChainContextFmt3 expanded{};
};

namespace layoutnode {

// True (with a message) when path names a read-only value child of owner:
// the layout nodes refuse edits of identifiers, counts and offsets, and the
// caller shows the record's value again instead of passing the change on.
bool refuseReadOnlyEdit(QVYRffNode* owner, const char* path);

// Makes a read-only value column once (USHORT, decimal unless hex).
void readOnlyValue(QVYRffNode* list, const char* name, int type = 10, bool hex = false);

// "[ERROR] <routine>() failed with error code <status> <note>." for an
// editing list that could not be built.
void reportAllocFailure(const char* routine, SfntStatus status);

}  // namespace layoutnode
