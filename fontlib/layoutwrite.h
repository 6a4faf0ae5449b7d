// Inside the GSUB and GPOS writers: the output buffer, written at absolute
// positions in one forward pass with offsets patched into bytes already
// written, and the writers of the pieces both tables share (coverage, class
// definitions, lookup records, device tables, anchors, value records).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "fontlib/layout.h"

struct LayoutWriter {
  std::vector<uint8_t> buf;
  bool tooLarge = false;  // the table would pass 2 GiB

  // Device tables behind value records wait here until the writer of the
  // record's parent places them (their offsets count from that parent).
  struct PendingDevice {
    uint64_t field;  // position of the offset field
    uint64_t base;   // start of the table the offset counts from
    const DeviceTable* device;
  };
  std::vector<PendingDevice> devices;

  // Tables first: a subtable written again after its offsets overflowed
  // puts its coverage before its pair sets, as fonts store it.
  bool tablesFirst = false;
  // Shared tables: coverage, class definition and device tables wait until
  // the end of their lookup, where each distinct one is written once and
  // every offset to it patched (offsets count from before it, so it must
  // come after every subtable that points at it).
  bool share = false;
  // Each lookup's subtables right behind the lookup table instead of all
  // subtables behind all lookup tables.
  bool nearLookups = false;
  // The shared tables of all lookups without extension wait until the end
  // of those lookups' subtables, so that lookups with equal coverage or
  // class definitions share them too.
  bool shareAcross = false;
  struct SharedRef {
    uint64_t field;       // position of the offset field
    uint64_t base;        // start of the table the offset counts from
    size_t table;         // index into sharedTables
    uint16_t* storeBack;  // the record's offset field, or null
  };
  std::vector<std::vector<uint8_t>> sharedTables;
  std::vector<SharedRef> sharedRefs;
  // Queues the table 'bytes' for the offset at field; false when sharing is off.
  void deferTable(uint64_t field, uint64_t base, std::vector<uint8_t> bytes, uint16_t* storeBack);
  // Writes the queued tables of the lookup at pos, each distinct one once,
  // and patches their offsets; returns the position after them.
  uint64_t flushShared(uint64_t pos, SfntStatus* status);

  bool room(uint64_t end) {
    if (end > (uint64_t(1) << 31)) {
      tooLarge = true;
      return false;
    }
    if (end > buf.size()) buf.resize(size_t(end), 0);
    return true;
  }
  uint64_t put16(uint64_t pos, uint32_t v) {
    if (room(pos + 2)) {
      buf[size_t(pos)] = uint8_t(v >> 8);
      buf[size_t(pos) + 1] = uint8_t(v);
    }
    return pos + 2;
  }
  uint64_t put32(uint64_t pos, uint32_t v) { return put16(put16(pos, v >> 16), v & 0xFFFF); }
  uint64_t words(uint64_t pos, const uint16_t* values, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) pos = put16(pos, values ? values[i] : 0);
    return pos;
  }
  // offset := target - base, written at field; 7023 in *status when it does
  // not fit 16 bits. Returns false on failure.
  bool offset(uint64_t field, uint64_t base, uint64_t target, SfntStatus* status, uint16_t* storeBack = nullptr) {
    const uint64_t d = target - base;
    if (target < base || d > 0xFFFF) {
      *status = SFNT_ERR_OFFSET_OVERFLOW;
      return false;
    }
    put16(field, uint32_t(d));
    if (storeBack) *storeBack = uint16_t(d);
    return true;
  }
  // Writes the waiting device tables at pos; returns the position after them.
  uint64_t flushDevices(uint64_t pos, SfntStatus* status);
};

uint64_t IntExtCoverageTable(LayoutWriter& w, uint64_t pos, const CoverageTable* coverage, SfntStatus* status);
uint64_t IntExtClassDefTab(LayoutWriter& w, uint64_t pos, uint16_t declaredFormat, const ClassDefTab* classDef,
                           SfntStatus* status);
uint64_t IntExtSubstLookupRecord(LayoutWriter& w, uint64_t pos, const SubstLookupRecord* records, uint32_t count);
uint64_t IntExtDeviceTable(LayoutWriter& w, uint64_t pos, const DeviceTable* device, SfntStatus* status);
uint64_t IntExtAnchorTable(LayoutWriter& w, uint64_t pos, AnchorTable* anchor, SfntStatus* status);
// Writes the slots of a packed value record; the device tables it carries
// are queued with offsets counted from base.
uint64_t IntExtValueRecord(LayoutWriter& w, uint64_t pos, uint16_t valueFormat, PackedValueRecord record,
                           uint64_t base);

// Helpers of the GSUB and GPOS subtable writers.
// A table behind the offset at field (from base): written at pos by
// write(writer, pos, status), or, when the writer shares tables, queued
// for the end of the lookup. Returns the position after what was written.
template <class Write>
uint64_t tableAt(LayoutWriter& w, uint64_t field, uint64_t base, uint64_t pos, uint16_t* storeBack, SfntStatus* st,
                 Write write) {
  if (w.share && !w.tablesFirst) {
    LayoutWriter alone;
    const uint64_t end = write(alone, 0, st);
    if (*st) return pos;
    alone.buf.resize(size_t(end));
    w.deferTable(field, base, std::move(alone.buf), storeBack);
    return pos;
  }
  if (!w.offset(field, base, pos, st, storeBack)) return pos;
  return write(w, pos, st);
}

// Coverage at pos with its offset field patched; returns the position after it.
inline uint64_t coverageAt(LayoutWriter& w, uint64_t field, uint64_t base, uint64_t pos, const CoverageTable* coverage,
                    uint16_t* storeBack, SfntStatus* st) {
  return tableAt(w, field, base, pos, storeBack, st, [coverage](LayoutWriter& to, uint64_t at, SfntStatus* s) {
    return IntExtCoverageTable(to, at, coverage, s);
  });
}

inline uint64_t classDefAt(LayoutWriter& w, uint64_t field, uint64_t base, uint64_t pos, uint16_t format,
                           const ClassDefTab* classDef, uint16_t* storeBack, SfntStatus* st) {
  return tableAt(w, field, base, pos, storeBack, st, [format, classDef](LayoutWriter& to, uint64_t at, SfntStatus* s) {
    return IntExtClassDefTab(to, at, format, classDef, s);
  });
}

inline uint64_t optionalClassDefAt(LayoutWriter& w, uint64_t field, uint64_t start, uint64_t pos, uint16_t format,
                            const ClassDefTab* classDef, uint16_t* storeBack, SfntStatus* st) {
  if (pos - start > 0xFFFF) {
    *st = SFNT_ERR_OFFSET_OVERFLOW;
    return pos;
  }
  if (format == 0) {
    w.put16(field, 0);
    *storeBack = 0;
    return pos;
  }
  return classDefAt(w, field, start, pos, format, classDef, storeBack, st);
}

// Subtable writers by lookup type (gsub.cpp, gpos.cpp): the subtable goes
// to pos; returns the position after it, status in *status.
uint64_t writeGsubSubtable(LayoutWriter& w, uint64_t pos, uint16_t lookupType, SubTableStruct* slot, SfntStatus* status);
uint64_t writeGposSubtable(LayoutWriter& w, uint64_t pos, uint16_t lookupType, SubTableStruct* slot, SfntStatus* status);

// Chained context format 3 of both tables: counts and coverage offsets, then
// every coverage on its own.
template <class Sub>
uint64_t writeChainFormat3(LayoutWriter& w, uint64_t pos, Sub* s, uint16_t lookupCount, const SubstLookupRecord* records,
                           SfntStatus* st) {
  const uint64_t start = pos;
  pos = w.put16(pos, 3);
  const uint64_t back = pos + 2;
  pos = w.put16(pos, s->BacktrackGlyphCount);
  pos = w.words(pos, s->BacktrackCoverageOffsets, s->BacktrackGlyphCount);
  const uint64_t input = pos + 2;
  pos = w.put16(pos, s->InputGlyphCount);
  pos = w.words(pos, s->InputCoverageOffsets, s->InputGlyphCount);
  const uint64_t ahead = pos + 2;
  pos = w.put16(pos, s->LookaheadGlyphCount);
  pos = w.words(pos, s->LookaheadCoverageOffsets, s->LookaheadGlyphCount);
  pos = w.put16(pos, lookupCount);
  pos = IntExtSubstLookupRecord(w, pos, records, lookupCount);
  const struct {
    uint64_t field;
    uint16_t count;
    uint16_t* offsets;
    CoverageTable* coverages;
  } parts[] = {{back, s->BacktrackGlyphCount, s->BacktrackCoverageOffsets, s->BacktrackCoverage},
               {input, s->InputGlyphCount, s->InputCoverageOffsets, s->InputCoverage},
               {ahead, s->LookaheadGlyphCount, s->LookaheadCoverageOffsets, s->LookaheadCoverage}};
  for (const auto& part : parts)
    for (uint32_t i = 0; i < part.count && part.coverages; ++i) {
      pos = coverageAt(w, part.field + 2ull * i, start, pos, &part.coverages[i], part.offsets ? &part.offsets[i] : nullptr,
                       st);
      if (*st) return pos;
    }
  return pos;
}
