// The small read-only list and struct nodes every layout table node reuses
// below its subtables: glyph and index lists, lists of such lists, the lookup
// records and rules of context subtables, device deltas, the structs of the
// class-based context subtables of both tables, and the struct of a chained
// context subtable of format 3 with its expanded coverages.
#pragma once

#include <type_traits>

#include "document/tabnode.h"
#include "fontlib/layoutcontext.h"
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

// The class-based context subtables of format 2 (GSUB 5 and 6, GPOS 7 and
// 8): the coverage, the class definitions expanded into one glyph list per
// class (class 0 first, with every other glyph below the font's glyph
// count), and the rules with their class set index first. A browsing view:
// every value below is read-only.
class QVYRffLayoutClassContextStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  ~QVYRffLayoutClassContextStruct() override;

  void updateChildren() override;
  void commit() override;
  void setIntern(void* subtable) override;

  const LayoutIndexList& coverageList() const { return coverage; }

 protected:
  // What a subclass reads from its subtable record.
  struct Parts {
    const CoverageTable* coverage;
    const ClassDefTab* classDef[3];  // chained: backtrack, input, lookahead
    uint16_t classFormat[3];
  };
  QVYRffLayoutClassContextStruct(QVYRffNode* parent, const char* name, bool chained, int access);
  virtual Parts partsOf(const void* subtable) const = 0;
  // Builds the rule list (rules or chainRules); the routine's name for the
  // failure message.
  virtual SfntStatus makeRules(const void* subtable) = 0;
  virtual const char* rulesRoutine() const = 0;

  ContextRuleList rules{};
  ChainContextRuleList chainRules{};

 private:
  void freeLists();
  int classListCount() const { return chained ? 3 : 1; }

  bool chained;
  LayoutIndexList coverage{};
  LayoutIndexListList classes[3]{};
};

// The class-based context subtable of one layout table, plain (GSUB 5, GPOS
// 7) or chained (GSUB 6, GPOS 8), written once for both tables through the
// records and rule routines ContextFamily names. The node classes of the two
// tables derive from it and add only their names.
template <ContextTable T, bool Chained>
class QVYRffLayoutClassContextOf : public QVYRffLayoutClassContextStruct {
 public:
  using Family = ContextFamily<T>;
  using Subtable = std::conditional_t<Chained, typename Family::Chain, typename Family::Context>;

  QVYRffLayoutClassContextOf(void* record, QVYRffNode* parent, int access = 0)
      : QVYRffLayoutClassContextStruct(parent, pickName<T>("Substitution", "Positioning"), Chained, access) {
    setIntern(record);
  }

 protected:
  Parts partsOf(const void* subtable) const override {
    auto* s = static_cast<const Subtable*>(subtable);
    if constexpr (Chained)
      return {s->Coverage,
              {s->BacktrackClassDef, s->InputClassDef, s->LookaheadClassDef},
              {s->BacktrackClassFormat, s->InputClassFormat, s->LookaheadClassFormat}};
    else
      return {s->Coverage, {s->ClassDef, nullptr, nullptr}, {s->ClassFormat, 0, 0}};
  }
  SfntStatus makeRules(const void* subtable) override {
    auto* s = static_cast<const Subtable*>(subtable);
    if constexpr (Chained)
      return pickName<T>(GSUBLut6Fmt2ChainContextRuleListAlloc, GPOSLut8Fmt2ChainContextRuleListAlloc)(s, &chainRules);
    else
      return pickName<T>(GSUBLut5Fmt2ContextRuleListAlloc, GPOSLut7Fmt2ContextRuleListAlloc)(s, &rules);
  }
  const char* rulesRoutine() const override {
    return Chained ? pickName<T>("GSUBLut6Fmt2ChainContextRuleListAlloc", "GPOSLut8Fmt2ChainContextRuleListAlloc")
                   : pickName<T>("GSUBLut5Fmt2ContextRuleListAlloc", "GPOSLut7Fmt2ContextRuleListAlloc");
  }
};

namespace layoutnode {

// True (with a message) when path names a read-only value child of owner:
// the layout nodes refuse edits of identifiers, counts and offsets, and the
// caller shows the record's value again instead of passing the change on.
bool refuseReadOnlyEdit(QVYRffNode* owner, const char* path);

// Inside markChildrenStale/deleteStaleChildren: keeps the child of that name
// and class, attached to record, or makes a new one of that name.
template <class T, class R>
T* keepOrCreateNamed(QVYRffNode* parent, const char* name, R* record) {
  if (T* kid = parent->child<T>(name)) {
    kid->setIntern(record);
    parent->keepChild(kid);
    return kid;
  }
  return new T(record, parent, name, 0);
}

// A list's row count from a 32-bit count.
inline int rowsOf(uint32_t count) { return count > 0x7FFFFFFFu ? 0x7FFFFFFF : int(count); }

// Makes a read-only value column once (USHORT, decimal unless hex).
void readOnlyValue(QVYRffNode* list, const char* name, int type = 10, bool hex = false);

// "[ERROR] <routine>() failed with error code <status> <note>." for an
// editing list that could not be built; the note for 7002 is "(out of
// memory)", or "out of memory" where bracketed is false.
void reportAllocFailure(const char* routine, SfntStatus status, bool bracketed = true);

// Shows the stored value of the refused column again; the other columns
// keep what was typed into them and not yet stored.
void reloadRefused(QVYRffList* list, const char* path);

// Refuses an edit of a read-only value child of list and shows the row's
// stored value again; other changes go on to the parent. Every layout list
// node routes its notifyFormatChange through it.
template <class L>
void refuseOrPass(L* list, const char* path) {
  if (!refuseReadOnlyEdit(list, path)) return list->QVYRffOTFTabList::notifyFormatChange(path);
  if (list->currentRow() >= 0) reloadRefused(list, path);
}

}  // namespace layoutnode
