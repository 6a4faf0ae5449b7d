// The glyph definition table ('GDEF'): the record as read (GdefTableRaw,
// with its class definitions, attachment points, ligature carets and mark
// glyph sets) and the editing record the GDEF node shows (GdefTable, keyed
// by GID). GDEF is only read: its bytes are saved as loaded.
#pragma once

#include <cstdint>

#include "fontlib/layout.h"
#include "fontlib/layoutlists.h"

struct AttachPointTable {
  uint16_t PointCount;
  uint16_t* PointIndex;
};

struct CaretValueTable {
  uint16_t CaretValueFormat;
  int16_t Coordinate;        // formats 1 and 3
  uint16_t CaretValuePoint;  // format 2
  uint16_t DeviceTableOffset;
  struct DeviceTable DeviceTable;  // format 3
};

struct LigGlyphTable {
  uint16_t CaretCount;
  uint16_t* CaretValueOffsets;
  CaretValueTable* CaretValue;
};

struct LigCaretListTable {
  uint16_t CoverageOffset;
  CoverageTable* Coverage;
  uint16_t LigGlyphCount;
  uint16_t* LigGlyphOffsets;
  struct LigGlyphTable* LigGlyph;
};

struct MarkGlyphSetsDefTable {
  uint16_t MarkSetTableFormat;
  uint16_t MarkSetCount;
  uint32_t* CoverageOffsets;
  CoverageTable* Coverage;
};

struct GdefTableRaw {
  uint32_t Version;
  uint16_t GlyphClassDefOffset;
  uint16_t GlyphClassFormat;
  ClassDefTab* GlyphClassDef;
  uint16_t AttachListOffset;
  uint16_t AttachCoverageOffset;
  CoverageTable* AttachCoverage;
  uint16_t AttachGlyphCount;
  uint16_t* AttachPointOffsets;
  AttachPointTable* AttachPoint;
  uint16_t LigCaretListOffset;
  LigCaretListTable* LigCaretList;
  uint16_t MarkAttachClassDefOffset;
  uint16_t MarkAttachClassFormat;
  ClassDefTab* MarkAttachClassDef;
  uint16_t MarkGlyphSetsDefOffset;
  MarkGlyphSetsDefTable* MarkGlyphSetsDef;
};

struct GdefAttachRecord {
  uint16_t GID;
  LayoutIndexList AttachPoint;
};

struct GdefCaretRecord {
  uint16_t CaretValueFormat;
  int16_t CaretCoordinate;      // formats 1 and 3, else 0
  DeviceDeltaList DeviceTable;  // format 3, else empty
  uint16_t CaretValuePoint;     // format 2, else 0xFFFF
};

struct GdefLigCaretRecord {
  uint16_t GID;
  uint16_t CaretCount;
  GdefCaretRecord* Carets;
};

struct GdefTable {
  uint32_t Version;
  GlyphClassPairList GlyphClassDef;
  uint16_t AttachCount;
  GdefAttachRecord* AttachList;
  uint16_t LigCaretCount;
  GdefLigCaretRecord* LigCaretList;
  GlyphClassPairList MarkAttachClassDef;
  LayoutIndexListList MarkGlyphSetsDef;
};

// Reads length bytes of a GDEF table. 0, 7002 (no memory) or 7006 (a count
// or offset leading outside the bytes); on failure *out is null.
SfntStatus fillGdefTable(const uint8_t* data, uint32_t length, GdefTableRaw** out);
void freeGdefTable(GdefTableRaw** table);
void freeMarkGlyphSetsDef(MarkGlyphSetsDefTable** sets);
// The editing record of a GDEF table (through a raw record made and
// released on the way); same statuses.
SfntStatus SfntExtIntGdef(const uint8_t* data, uint32_t length, GdefTable** out);
void SfntFreeGdef(GdefTable** table);
