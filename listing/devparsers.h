// The listing's readers of the device tables: 'VDMX' (one group per ratio),
// 'LTSH' (one yPels byte per glyph) and 'hdmx' (one width per glyph and
// device record, the glyph count given by the caller). Each takes the
// table's length: counts and offsets the table cannot hold give 7006 with
// nothing allocated; after 7002 the partial record is in *out for its free
// routine.
#pragma once

#include <cstdint>

struct VdmxEntry {
  uint16_t yPelHeight;
  int16_t yMax;
  int16_t yMin;
};

struct VdmxGroup {
  uint16_t recs;
  uint8_t startsz;
  uint8_t endsz;
  VdmxEntry* entries;  // recs entries, owned
};

struct VdmxTable {
  uint16_t version;
  uint16_t numRecs;
  uint16_t numRatios;
  uint8_t* ratios;     // numRatios records of bCharSet, xRatio, yStartRatio, yEndRatio
  uint16_t* offsets;   // numRatios group offsets from the table's start
  VdmxGroup* groups;   // numRatios groups, the group of ratio i read at offsets[i]
};

struct LtshTable {
  uint16_t version;
  uint16_t numGlyphs;
  uint8_t* yPels;  // numGlyphs bytes, owned
};

struct HdmxDeviceRecord {
  uint8_t pixelSize;
  uint8_t maxWidth;
  uint8_t* widths;  // numGlyphs bytes, owned
};

struct HdmxTable {
  uint16_t version;
  uint16_t numRecords;
  uint16_t numGlyphs;
  uint32_t sizeDeviceRecord;
  HdmxDeviceRecord* records;  // numRecords records, owned
};

// Groups of shared offsets are copied once per ratio; all copies together
// stay within this multiple of the table's length, or the table gives 7006.
constexpr uint64_t TTDUMP_VDMX_GROUP_BYTES_PER_TABLE_BYTE = 16;

int ttdumpReadVDMX(const uint8_t* data, VdmxTable** out, uint32_t length);
void ttdumpFreeVDMX(VdmxTable** vdmx);
int ttdumpReadLTSH(const uint8_t* data, LtshTable** out, uint32_t length);
void ttdumpFreeLTSH(LtshTable** ltsh);
int ttdumpReadHdmx(const uint8_t* data, HdmxTable** out, uint16_t numGlyphs, uint32_t length);
void ttdumpFreeHdmx(HdmxTable** hdmx);
