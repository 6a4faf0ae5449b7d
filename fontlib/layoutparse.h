// Inside the GSUB and GPOS parsers: the parse state shared by layout.cpp,
// gsub.cpp and gpos.cpp. Every read goes through one bounded reader over the
// whole table; a read past the end or a failed allocation marks the state
// dead, and the top-level parse then discards the tree (7006 or 7002).
#pragma once

#include <cstdint>
#include <cstdio>

#include "fontlib/basics.h"
#include "fontlib/layout.h"
#include "fontlib/reader.h"

struct LayoutParser {
  SfntReader r;
  bool noMemory = false;
  // Bytes the tree may still take. Shared offsets and records without bytes
  // of their own (class pairs of empty value formats) could otherwise make a
  // small table unfold into far more memory than its size.
  uint64_t budget = 0;

  LayoutParser(const uint8_t* data, uint32_t length)
      : r(data, length), budget(uint64_t(length) * 64 + (uint64_t(16) << 20)) {}

  bool dead() const { return noMemory || r.failed(); }
  SfntStatus status() const { return noMemory ? SfntStatus(SFNT_ERR_NO_MEMORY) : r.status(); }

  // Zero-filled array of count elements; null for a count of 0. A failure
  // marks the state (out of memory, or over the budget as bad data).
  template <class T>
  T* alloc(uint64_t count) {
    if (count == 0 || dead()) return nullptr;
    const uint64_t bytes = count * sizeof(T);
    if (count > (uint64_t(1) << 31) / sizeof(T) || bytes > budget) {
      r.fail();
      return nullptr;
    }
    budget -= bytes;
    T* p = static_cast<T*>(vyrmalloc(int32_t(bytes)));
    if (!p) noMemory = true;
    return p;
  }
  // One record, always made.
  template <class T>
  T* make() {
    return alloc<T>(1);
  }
  // Reads count 16-bit words at 'at' into a new array (null for 0 words).
  uint16_t* words(uint64_t at, uint64_t count) {
    if (!r.needArray(at, count, 2)) return nullptr;
    uint16_t* a = alloc<uint16_t>(count);
    if (!a) return nullptr;
    for (uint64_t i = 0; i < count; ++i) a[i] = r.u16(at + 2 * i);
    return a;
  }
  // A packed value record of the format read at *at (moved past it), with
  // the device tables it points to, relative to 'base'.
  PackedValueRecord valueRecord(uint64_t* at, uint16_t valueFormat, uint64_t base);
};

// Makes the subtable record of a slot; null when the parse is dead.
template <class Sub>
Sub* newSubtable(LayoutParser& p, SubTableStruct* slot) {
  auto* s = p.make<Sub>();
  if (s) slot->Subtable = s;
  return s;
}

// An extension subtable (GSUB 7, GPOS 9) of either table: the lookup type
// of the subtable it stands for and a 32-bit offset to it, parsed by fill
// into a slot of its own. Another format, or a type outside 1..lastType,
// is left unread with the given message.
template <class Ext>
SfntStatus parseExtension(LayoutParser& p, uint64_t at, SubTableStruct* slot, uint16_t lastType,
                          const char* formatMessage, const char* typeMessage,
                          SfntStatus (*fill)(LayoutParser&, uint16_t, uint64_t, SubTableStruct*)) {
  if (slot->SubstFormat != 1) {
    std::printf(formatMessage, slot->SubstFormat);
    return SFNT_OK;
  }
  auto* s = newSubtable<Ext>(p, slot);
  if (!s) return p.status();
  s->ExtensionLookupType = p.r.u16(at + 2);
  s->ExtensionOffset = p.r.u32(at + 4);
  if (p.dead()) return p.status();
  if (s->ExtensionLookupType < LOOKUP_TYPE_FIRST || s->ExtensionLookupType > lastType) {
    std::printf(typeMessage, s->ExtensionLookupType);
    return SFNT_OK;
  }
  s->ExtensionSubTable = p.make<SubTableStruct>();
  if (!s->ExtensionSubTable) return p.status();
  return fill(p, s->ExtensionLookupType, at + s->ExtensionOffset, s->ExtensionSubTable);
}

// Releases an owned array or record through free_and_null.
template <class T>
inline void release(T*& p) {
  void* v = p;
  free_and_null(&v);
  p = static_cast<T*>(v);
}

// What an extension subtable owns: the slot it stands for, freed by
// freeSlot(slot, lookupType) unless it claims to be an extension itself.
template <class Ext, class FreeSlot>
void freeExtension(Ext* s, uint16_t extensionType, FreeSlot freeSlot) {
  if (s->ExtensionSubTable && s->ExtensionLookupType != extensionType)
    freeSlot(s->ExtensionSubTable, s->ExtensionLookupType);
  release(s->ExtensionSubTable);
}

// Shared readers (layout.cpp).
SfntStatus ExtIntCoverageTable(LayoutParser& p, uint64_t at, CoverageTable* coverage);
void ExtIntClassDefTab(LayoutParser& p, uint64_t at, ClassDefTab** out);
SfntStatus fillDeviceTable(LayoutParser& p, uint64_t at, DeviceTable* device);
SfntStatus get_anchor_table_values_new(LayoutParser& p, uint64_t at, AnchorTable* anchor);
// Makes a CoverageTable record and fills it from 'at'.
CoverageTable* newCoverage(LayoutParser& p, uint64_t at);
int coverageCount(const CoverageTable* coverage);

// Helpers of the GSUB and GPOS subtable parsers.
// The coverage index of a set is looked up only for the message a missing
// glyph gives; counting once replaces a walk per index.
inline void checkCoverageIndex(const CoverageTable* coverage, int covered, uint32_t index) {
  if (int64_t(index) < covered) return;
  int gid = 0;
  GetSingleCoverageValue(coverage, int(index), &gid);
}

// Reads count classes at *at (moved past them); no array for a count of 0.
inline uint16_t* classList(LayoutParser& p, uint64_t* at, uint32_t count) {
  uint16_t* a = p.words(*at, count);
  *at += 2ull * count;
  return a;
}

// Reads count lookup records (sequence index, lookup index) at 'at' into a
// new array; nothing for a count of 0 or records past the table.
inline void lookupRecords(LayoutParser& p, uint64_t at, uint16_t count, SubstLookupRecord** out) {
  if (!p.r.needArray(at, count, 4)) return;
  *out = p.alloc<SubstLookupRecord>(count);
  for (uint32_t i = 0; *out && i < count; ++i) (*out)[i] = {p.r.u16(at + 4ull * i), p.r.u16(at + 4ull * i + 2)};
}

inline void optionalClassDef(LayoutParser& p, uint64_t at, uint16_t offset, uint16_t* format, ClassDefTab** classDef) {
  *format = 0;
  if (offset == 0) return;
  ExtIntClassDefTab(p, at + offset, classDef);
  if (*classDef) *format = (*classDef)->ClassFormat;
}

// Format 3 coverage arrays: count at *at, then the offsets; each coverage
// from the subtable start.
inline void coverageSequence(LayoutParser& p, uint64_t sub, uint64_t* at, uint16_t* count, uint16_t** offsets,
                      CoverageTable** coverages) {
  *count = p.r.u16(*at);
  *at += 2;
  *offsets = classList(p, at, *count);
  *coverages = p.alloc<CoverageTable>(*count);
  for (uint32_t i = 0; i < *count && !p.dead(); ++i) ExtIntCoverageTable(p, sub + (*offsets)[i], &(*coverages)[i]);
}

inline void freeCoverageRecord(CoverageTable*& coverage) {
  freeCoverageTable(coverage);
  release(coverage);
}

inline void freeClassDefRecord(ClassDefTab*& classDef, uint16_t format) {
  freeClassDefTab(classDef, format);
  release(classDef);
}

inline void freeCoverageArray(uint16_t count, uint16_t*& offsets, CoverageTable*& coverages) {
  release(offsets);
  for (uint32_t i = 0; i < count && coverages; ++i) freeCoverageTable(&coverages[i]);
  release(coverages);
}

// Subtable parsers by lookup type (gsub.cpp, gpos.cpp); 'at' is the
// subtable's start.
SfntStatus fillGsubSubtable(LayoutParser& p, uint16_t lookupType, uint64_t at, SubTableStruct* slot);
SfntStatus fillGposSubtable(LayoutParser& p, uint16_t lookupType, uint64_t at, SubTableStruct* slot);
// freeGposSubtable, without the message for a single or pair adjustment
// slot of another format (a parse that failed leaves unread slots behind).
SfntStatus freeGposSlot(SubTableStruct* slot, uint16_t lookupType, bool quiet);

// "cv%d" / "ss%d" as scanf reads them: optional blanks and sign, digits,
// anything after them ignored.
inline bool scanTagNumber(const char* tag, char a, char b, int* number) {
  if (tag[0] != a || tag[1] != b) return false;
  int n = 0;
  return std::sscanf(tag + 2, "%d", &n) == 1 && (*number = n, true);
}
