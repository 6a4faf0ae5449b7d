// Nodes of the layout tables as the font node creates them. GSUB and GPOS
// show their parsed record: the header, the script and feature lists, and the
// lookup list whose subtable list picks one node class per lookup type and
// format.
#pragma once

#include <cstdint>

#include "document/tabnode.h"
#include "fontlib/layout.h"
#include "fontlib/layoutlists.h"

// "GSUB" or "GPOS": owns the parsed record from the first browse until it is
// freed, and a copy of the bytes it was parsed from.
class QVYRffLayoutTableNode : public QVYRffOTFExtTable {
  Q_OBJECT

 public:
  QVYRffLayoutTableNode(QVYRffNode* parent, const char* name, int access = 0);
  ~QVYRffLayoutTableNode() override;

  bool isGPOS() const { return gpos; }
  LayoutTable* table() const { return record; }

  void updateChildren() override;
  const void* intern() const override { return record; }
  SfntStatus parseExtern(const uint8_t* data, uint32_t size) override;
  SfntStatus buildExtern(uint8_t** data, uint32_t* size) override;
  void freeIntern() override;

 private:
  // The children let go of the record before it is released.
  void detachChildren();

  LayoutTable* record = nullptr;
  bool gpos = false;
};

class QVYRffLayoutHeaderStruct : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffLayoutHeaderStruct(void* table, QVYRffNode* parent, int access = 0);
  ~QVYRffLayoutHeaderStruct() override;

  void notifyFormatChange(const char* path) override;
  void updateChildren() override;
  void commit() override;
};

class QVYRffLayoutLangSysList;
class QVYRffLayoutDefLangSysList;
class QVYRffLayoutIndexList;

class QVYRffLayoutScriptList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffLayoutScriptList(void* list, QVYRffNode* parent, int access = 0);
  ~QVYRffLayoutScriptList() override;

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* list) override;
  void* intern() const override { return scripts; }

 private:
  ScriptList* scripts = nullptr;
};

// The default language system of one script: one row, or none when the
// script has no default.
class QVYRffLayoutDefLangSysList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffLayoutDefLangSysList(void* langSys, QVYRffNode* parent, int access = 0);
  ~QVYRffLayoutDefLangSysList() override;

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* langSys) override;
  void* intern() const override { return langSys; }

 private:
  LangSysTable* langSys = nullptr;
  LayoutIndexList indices{};
};

// The language-system records of one script.
class QVYRffLayoutLangSysList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffLayoutLangSysList(void* script, QVYRffNode* parent, int access = 0);
  ~QVYRffLayoutLangSysList() override;

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* script) override;
  void* intern() const override { return script; }

 private:
  ScriptTable* script = nullptr;
  LayoutIndexList indices{};
};

class QVYRffLayoutFeatureList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffLayoutFeatureList(void* list, QVYRffNode* parent, int access = 0);
  ~QVYRffLayoutFeatureList() override;

  // Which FeatureParams a tag shows: 1 'size', 2 a stylistic set, 0 none.
  static int paramsKind(uint32_t tag);

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* list) override;
  void* intern() const override { return features; }

 private:
  FeatureList* features = nullptr;
  LayoutIndexList indices{};
};

// FeatureParams of the optical size feature: all five values editable.
class QVYRffLayoutFeatureParams_size : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffLayoutFeatureParams_size(void* params, QVYRffNode* parent, int access = 0);
  ~QVYRffLayoutFeatureParams_size() override;

  void updateChildren() override;
  void commit() override;
};

// FeatureParams of a stylistic set: the name ID is editable.
class QVYRffLayoutFeatureParams_ssNN : public QVYRffOTFTabStruct {
  Q_OBJECT

 public:
  QVYRffLayoutFeatureParams_ssNN(void* params, QVYRffNode* parent, int access = 0);
  ~QVYRffLayoutFeatureParams_ssNN() override;

  void notifyFormatChange(const char* path) override;
  void updateChildren() override;
  void commit() override;
};

class QVYRffLayoutSubtableList;

class QVYRffLayoutLookupList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffLayoutLookupList(void* list, QVYRffNode* parent, int access = 0);
  ~QVYRffLayoutLookupList() override;

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* list) override;
  void* intern() const override { return lookups; }

 private:
  LookupList* lookups = nullptr;
};

// The subtables of one lookup. For the current row it makes the one node
// that shows that lookup type and format ("Positioning" or "Substitution"),
// or warns that the tree cannot show it.
class QVYRffLayoutSubtableList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffLayoutSubtableList(void* lookup, QVYRffNode* parent, int access = 0);
  ~QVYRffLayoutSubtableList() override;

  // Makes (or keeps, when previous is of the right class) the node of a
  // subtable; null when the class is not there.
  using Factory = QVYRffNode* (*)(QObject* previous, QVYRffNode* parent, SubTableStruct* slot);
  struct Dispatch {
    uint16_t lookupType;
    uint16_t format;
    const char* className;
    Factory make;  // null: the class is not in the tree yet; the row shows no child
  };
  // The row of the dispatch table for a lookup type and format, null when
  // there is none; typeKnown tells whether the lookup type has rows at all.
  static const Dispatch* dispatchFor(bool positioning, uint16_t lookupType, uint16_t format, bool* typeKnown);

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* lookup) override;
  void* intern() const override { return lookup; }

  bool isPositioning() const { return positioning; }
  QVYRffNode* subtableNode() const;

 private:
  const char* formatColumn() const { return positioning ? "PosFormat" : "SubstFormat"; }
  const char* subtableColumn() const { return positioning ? "Positioning" : "Substitution"; }
  void dispatch(int row);

  LookupTable* lookup = nullptr;
  bool positioning = true;
  int lastType = -1;
  int lastFormat = -1;
};
