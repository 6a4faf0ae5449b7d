// The "Substitution" node of a GSUB subtable row, one class per lookup type
// and format: single, multiple, alternate and ligature substitutions as row
// lists, and the class-based context rules as structs. All of them are a
// browsing view (every value read-only); the lookup preview applies their
// editing lists.
#pragma once

#include "document/layoutlistnodes.h"
#include "document/tabnode.h"
#include "fontlib/gsub.h"
#include "fontlib/layoutlists.h"

// Single substitution, formats 1 and 2: "GID" and "SUB" per covered glyph.
// The record is the lookup's SubTableStruct itself.
class QVYRffGSUBLut1GIDSUBList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGSUBLut1GIDSUBList(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGSUBLut1GIDSUBList() override;

  GSUBLut1GIDSUBList* gidSubList() const { return list; }

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return slot; }

 private:
  SubTableStruct* slot = nullptr;
  GSUBLut1GIDSUBList* list = nullptr;
};

// Multiple substitution: "GID" and its "Sequence" of substitutes.
class QVYRffGSUBLut2GIDMULList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGSUBLut2GIDMULList(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGSUBLut2GIDMULList() override;

  // Row i belongs to Sequence i of intern().
  const LayoutIndexList* coverageList() const { return &coverage; }

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return subtable; }

 private:
  MultipleSubstFormat1Subtable* subtable = nullptr;
  LayoutIndexList coverage{};
  LayoutIndexList sequence{};  // over the current row's Sequence of the subtable
};

// Alternate substitution: "GID" and its "Alternate" glyphs.
class QVYRffGSUBLut3GIDALTList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGSUBLut3GIDALTList(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGSUBLut3GIDALTList() override;

  const LayoutIndexList* coverageList() const { return &coverage; }

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return subtable; }

 private:
  AlternateSubstFormat1Subtable* subtable = nullptr;
  LayoutIndexList coverage{};
  LayoutIndexList alternates{};  // over the current row's AlternateSet of the subtable
};

// Ligature substitution: one row per ligature, "LigGlyph" and the full
// "Component" list starting with the covered first glyph.
class QVYRffGSUBLut4LigatureList : public QVYRffOTFTabList {
  Q_OBJECT

 public:
  QVYRffGSUBLut4LigatureList(void* record, QVYRffNode* parent, int access = 0);
  ~QVYRffGSUBLut4LigatureList() override;

  GSUBLut4LigatureList* ligatureList() const { return list; }

  void notifyFormatChange(const char* path) override;
  void createColumns() override;
  bool loadRow(int row) override;
  void storeRow() override;
  void setIntern(void* record) override;
  void* intern() const override { return subtable; }

 private:
  LigatureSubstFormat1Subtable* subtable = nullptr;
  GSUBLut4LigatureList* list = nullptr;
};

// Context substitution format 2: "Coverage", "InputClassDef", "ClassRules".
class QVYRffGSUBLut5Fmt2Struct : public QVYRffLayoutClassContextOf<kContextGsub, false> {
  Q_OBJECT

 public:
  using QVYRffLayoutClassContextOf::QVYRffLayoutClassContextOf;
};

// Chaining context substitution format 2: "Coverage", the backtrack, input
// and lookahead class lists, "ClassRules".
class QVYRffGSUBLut6Fmt2Struct : public QVYRffLayoutClassContextOf<kContextGsub, true> {
  Q_OBJECT

 public:
  using QVYRffLayoutClassContextOf::QVYRffLayoutClassContextOf;
};
