// GSUB and GPOS: the parts the two tables share. Parsing of the header,
// script, feature and lookup lists, coverage, class and device tables,
// anchors and value records; extension resolution; the free routines.
#include "fontlib/layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fontlib/gpos.h"
#include "fontlib/gsub.h"
#include "fontlib/layoutparse.h"
#include "fontlib/layoutwrite.h"

// ---- value records ------------------------------------------------------------------

namespace {

// Turns the bytes of a GSUB or GPOS table into a LayoutTable tree, changes that tree in place,
// frees it, and writes its shared pieces back as bytes. SfntExtIntGsub and SfntExtIntGpos both
// enter parseLayout, which walks the script, feature and lookup lists with one LayoutParser; that
// parser carries the failure state, so a nested routine may fail quietly and the caller learns of
// it through dead(). A parse that fails frees the partial tree and hands out null. On the writing
// side LayoutWriter queues device tables and shared tables while records are laid down, and
// flushDevices and flushShared must run later to place them and fill in the offsets.
int popcount8(uint16_t bits) {
  int n = 0;
  for (uint16_t b = 1; b <= 0x80; b <<= 1)
    if (bits & b) ++n;
  return n;
}

// Slots first, then (8-byte aligned) the four device cells.
uint64_t deviceCellsAt(uint16_t valueFormat) { return (uint64_t(ValueFormatFieldCount(valueFormat)) * 2 + 7) & ~7ull; }

}  // namespace

// Only the low byte counts, since its eight bits are the eight fields a value record can hold.
// Format 0x0045 has bits 0, 2 and 6 set, so it gives 3.
int ValueFormatFieldCount(uint16_t valueFormat) { return popcount8(valueFormat & 0xFF); }

// The block holds one 16-bit slot per set format bit and, if any device bit is set, four
// DeviceTable pointers after them. With 8-byte pointers, format 0x0045 takes 6 bytes of slots,
// starts the pointers at 8 and needs 40 bytes in all. The format is not stored in the block, so
// every later call on the record must be given the same one.
PackedValueRecord NewPackedValueRecord(uint16_t valueFormat) {
  uint64_t bytes = uint64_t(ValueFormatFieldCount(valueFormat)) * 2;
  if (valueFormat & VALUE_DEVICE_BITS) bytes = deviceCellsAt(valueFormat) + 4 * sizeof(DeviceTable*);
  return static_cast<PackedValueRecord>(vyrmalloc(int32_t(bytes)));
}

// Null means the format has no device fields, or there is no record. Otherwise the result points
// into the record's own block, so it must not be freed by itself and dies with the record.
DeviceTable** ValueRecordDevices(PackedValueRecord record, uint16_t valueFormat) {
  if (!record || !(valueFormat & VALUE_DEVICE_BITS)) return nullptr;
  return reinterpret_cast<DeviceTable**>(reinterpret_cast<uint8_t*>(record) + deviceCellsAt(valueFormat));
}

// The device tables belong to the record and go first, because the cells that lead to them lie
// inside the block released last. A different format from the one used at allocation would look
// for the cells at the wrong place.
void FreePackedValueRecord(PackedValueRecord* cell, uint16_t valueFormat) {
  if (!cell || !*cell) return;
  if (DeviceTable** devices = ValueRecordDevices(*cell, valueFormat))
    for (int i = 0; i < 4; ++i) freeDeviceTable(&devices[i]);
  release(*cell);
}

// Fills the slots of a record that NewPackedValueRecord has already made for this format. Fields
// whose bit is clear are dropped: format 0x0005 with XPlacement 10 and XAdvance -20 stores 10 in
// slot 0 and 0xFFEC in slot 1. The device words are copied as plain numbers; the pointer cells
// behind the slots are not touched.
void PackValueRecord(PackedValueRecord* cell, uint16_t valueFormat, const ValueRecord* source) {
  if (!cell || !*cell || !source) return;
  const uint16_t fields[8] = {uint16_t(source->XPlacement), uint16_t(source->YPlacement), uint16_t(source->XAdvance),
                              uint16_t(source->YAdvance),   source->XPlaDevice,           source->YPlaDevice,
                              source->XAdvDevice,           source->YAdvDevice};
  int slot = 0;
  // The slot number moves on only for a set bit, which is what keeps the record packed; bit order
  // is also the field order in the font.
  for (int bit = 0; bit < 8; ++bit)
    if (valueFormat & (1u << bit)) (*cell)[slot++] = fields[bit];
}

// The reverse of PackValueRecord. A field missing from the format comes back as 0, and so does the
// whole destination when the cell holds no record.
void UnpackValueRecord(ValueRecord* destination, uint16_t valueFormat, const PackedValueRecord* cell) {
  if (!destination || !cell) return;
  // Cleared before the null test below, so that a missing record reads as all zeros and not as
  // whatever the caller had there.
  std::memset(destination, 0, sizeof *destination);
  if (!*cell) return;
  uint16_t fields[8] = {};
  int slot = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (valueFormat & (1u << bit)) fields[bit] = (*cell)[slot++];
  destination->XPlacement = int16_t(fields[0]);
  destination->YPlacement = int16_t(fields[1]);
  destination->XAdvance = int16_t(fields[2]);
  destination->YAdvance = int16_t(fields[3]);
  destination->XPlaDevice = fields[4];
  destination->YPlaDevice = fields[5];
  destination->XAdvDevice = fields[6];
  destination->YAdvDevice = fields[7];
}

// Reads one record at *at and moves *at past it; on a null return *at stays where it was. Device
// offsets in the record are measured from base, the start of the enclosing table, and not from the
// record itself. Running out of memory is marked in the parser, so the caller need not tell the
// causes of a null apart.
PackedValueRecord LayoutParser::valueRecord(uint64_t* at, uint16_t valueFormat, uint64_t base) {
  const int n = ValueFormatFieldCount(valueFormat);
  if (!r.needArray(*at, uint64_t(n), 2) || dead()) return nullptr;
  // An upper bound on what NewPackedValueRecord will take: 40 covers four 8-byte pointers and the
  // padding in front of them. It is charged against the parser's budget before the allocation, so
  // that many records claimed by a small font cannot use up memory without limit.
  uint64_t bytes = uint64_t(n) * 2 + ((valueFormat & VALUE_DEVICE_BITS) ? 40 : 0);
  if (bytes > budget) {
    r.fail();
    return nullptr;
  }
  budget -= bytes;
  PackedValueRecord v = NewPackedValueRecord(valueFormat);
  if (!v) {
    noMemory = true;
    return nullptr;
  }
  int slot = 0;
  DeviceTable** devices = ValueRecordDevices(v, valueFormat);
  for (int bit = 0; bit < 8; ++bit) {
    if (!(valueFormat & (1u << bit))) continue;
    const uint16_t word = r.u16(*at + 2 * uint64_t(slot));
    v[slot++] = word;
    // A word of 0 means no device table for this field, and its cell is left alone. The cells are
    // fixed by field, not packed: bit 6 uses cell 2 even when bits 4 and 5 are clear.
    if (bit >= 4 && word != 0) {
      DeviceTable* d = make<DeviceTable>();
      // Stored before it is filled, so that FreePackedValueRecord finds the table even if reading
      // its contents fails.
      devices[bit - 4] = d;
      if (d) fillDeviceTable(*this, base + word, d);
    }
  }
  *at += uint64_t(n) * 2;
  return v;
}

// ---- coverage, classes, devices, anchors -----------------------------------------------

SfntStatus ExtIntCoverageTable(LayoutParser& p, uint64_t at, CoverageTable* coverage) {
  coverage->CoverageFormat = p.r.u16(at);
  if (coverage->CoverageFormat == 1) {
    auto* c = p.make<CoverageFormat1Table>();
    if (!c) return SFNT_ERR_NO_MEMORY;
    // Body is attached before the array is read, so that freeCoverageTable can reach it after a
    // failure further on.
    coverage->Body = c;
    c->GlyphCount = p.r.u16(at + 2);
    c->GlyphArray = p.words(at + 4, c->GlyphCount);
    if (!c->GlyphArray) c->GlyphCount = 0;  // a refused read leaves no glyphs behind the count
  } else if (coverage->CoverageFormat == 2) {
    auto* c = p.make<CoverageFormat2Table>();
    if (!c) return SFNT_ERR_NO_MEMORY;
    coverage->Body = c;
    c->RangeCount = p.r.u16(at + 2);
    // The count comes from the font, so the room for that many 6-byte records is checked before
    // anything is allocated for them.
    if (p.r.needArray(at + 4, c->RangeCount, 6)) {
      c->RangeRecord = p.alloc<RangeRecord>(c->RangeCount);
      if (c->RangeRecord)
        for (uint32_t i = 0; i < c->RangeCount; ++i) {
          const uint64_t rec = at + 4 + 6ull * i;
          c->RangeRecord[i] = {p.r.u16(rec), p.r.u16(rec + 2), p.r.u16(rec + 4)};
        }
    }
    if (!c->RangeRecord) c->RangeCount = 0;
  }
  return p.noMemory ? SFNT_ERR_NO_MEMORY : SFNT_OK;
}

// Null only when the table itself cannot be made. A table whose contents failed to read is still
// returned, so the parser's state has to be looked at as well.
CoverageTable* newCoverage(LayoutParser& p, uint64_t at) {
  CoverageTable* c = p.make<CoverageTable>();
  if (c) ExtIntCoverageTable(p, at, c);
  return c;
}

int coverageCount(const CoverageTable* coverage) {
  int n = 0;
  GetNumberOfCoverageValues(coverage, &n);
  return n;
}

// Counts glyphs from the ranges themselves and does not use StartCoverageIndex. Ranges 10..12 and
// 20..25 give 3 + 6 = 9; overlapping ranges count their shared glyphs twice. A missing table or
// body gives 0.
void GetNumberOfCoverageValues(const CoverageTable* coverage, int* count) {
  *count = 0;
  if (!coverage) return;
  if (coverage->CoverageFormat == 1) {
    const auto* c = static_cast<const CoverageFormat1Table*>(coverage->Body);
    if (c && c->GlyphArray) *count = c->GlyphCount;
  } else if (coverage->CoverageFormat == 2) {
    const auto* c = static_cast<const CoverageFormat2Table*>(coverage->Body);
    if (!c || !c->RangeRecord) return;
    int64_t n = 0;
    // A range with its end before its start adds nothing. The sum stops growing once it reaches
    // the limit and is then cut to it, so a font with many wide ranges cannot push callers into
    // huge arrays.
    for (int i = 0; i < c->RangeCount && n < SFNT_LAYOUT_MAX_RANGE_GLYPHS; ++i)
      if (c->RangeRecord[i].End >= c->RangeRecord[i].Start) n += c->RangeRecord[i].End - c->RangeRecord[i].Start + 1;
    *count = int(std::min<int64_t>(n, SFNT_LAYOUT_MAX_RANGE_GLYPHS));
  } else {
    std::printf("GetNumberOfCoverageValues: bad CoverageFormat !\n");
  }
}

// Maps a coverage index to its glyph, with -1 for a failure of any kind. Its ranges are counted as
// in GetNumberOfCoverageValues, so the indices from 0 up to that count are the valid ones. Format
// 2 walks the ranges from the start on each call.
void GetSingleCoverageValue(const CoverageTable* coverage, int index, int* gid) {
  *gid = -1;
  if (!coverage) return;
  if (coverage->CoverageFormat == 1) {
    const auto* c = static_cast<const CoverageFormat1Table*>(coverage->Body);
    const int count = c && c->GlyphArray ? c->GlyphCount : 0;
    if (index < 0 || index >= count) {
      std::printf("GetSingleCoverageValue: bad coverage index (format 1) %d GlyphCount %d !\n", index, count);
      return;
    }
    *gid = c->GlyphArray[index];
  } else if (coverage->CoverageFormat == 2) {
    const auto* c = static_cast<const CoverageFormat2Table*>(coverage->Body);
    int64_t position = 0;
    for (int i = 0; c && c->RangeRecord && index >= 0 && index < SFNT_LAYOUT_MAX_RANGE_GLYPHS && i < c->RangeCount;
         ++i) {
      const RangeRecord& range = c->RangeRecord[i];
      if (range.End < range.Start) continue;
      const int64_t size = range.End - range.Start + 1;
      // position is the number of glyphs in the ranges already passed. For ranges 10..12 and
      // 20..25 and index 5, the first range leaves position at 3, and 5 < 3 + 6 picks the second:
      // 20 + (5 - 3) = 22.
      if (index < position + size) {
        *gid = int(range.Start + (index - position));
        return;
      }
      position += size;
    }
    std::printf("GetSingleCoverageValue: bad coverage index (format 2)!\n");
  } else {
    std::printf("GetSingleCoverageValue: bad CoverageFormat !\n");
  }
}

// *out is written only when a table has been made. With a dead parser or an unknown format it
// keeps its old value, so the caller must set it to null beforehand. An unknown format is printed
// but does not stop the parse.
void ExtIntClassDefTab(LayoutParser& p, uint64_t at, ClassDefTab** out) {
  const uint16_t format = p.r.u16(at);
  if (p.dead()) return;
  if (format != 1 && format != 2) {
    std::printf("<ExtIntClassDefTab> Bad Class %d\n", format);
    return;
  }
  ClassDefTab* c = p.make<ClassDefTab>();
  if (!c) return;
  *out = c;
  c->ClassFormat = format;
  if (format == 1) {
    c->StartGlyph = p.r.u16(at + 2);
    c->GlyphCount = p.r.u16(at + 4);
    c->ClassValueArray = p.words(at + 6, c->GlyphCount);
    // The count must not outlive its array: loops elsewhere trust it, and the writer would
    // otherwise announce values that it cannot supply.
    if (!c->ClassValueArray) c->GlyphCount = 0;
  } else {
    c->ClassRangeCount = p.r.u16(at + 2);
    if (p.r.needArray(at + 4, c->ClassRangeCount, 6)) {
      c->ClassRangeRecord = p.alloc<ClassRangeRecord>(c->ClassRangeCount);
      if (c->ClassRangeRecord)
        for (uint32_t i = 0; i < c->ClassRangeCount; ++i) {
          const uint64_t rec = at + 4 + 6ull * i;
          c->ClassRangeRecord[i] = {p.r.u16(rec), p.r.u16(rec + 2), p.r.u16(rec + 4)};
        }
    }
    if (!c->ClassRangeRecord) c->ClassRangeCount = 0;
  }
}

// Gives the number of 16-bit words that hold the deltas for a run of sizes. Formats 1, 2 and 3
// pack 8, 4 and 2 deltas into a word, rounded up: 7 sizes in format 2 take (7 + 3) / 4 = 2 words.
// Reader and writer both call this, so that they agree on the length of a device table.
int ExtIntDeviceTable(int sizes, uint16_t deltaFormat, SfntStatus* status) {
  *status = SFNT_OK;
  const int n = sizes & 0xFFFF;
  switch (deltaFormat) {
    case 0: return 0;
    case 1: return (n + 7) / 8;
    case 2: return (n + 3) / 4;
    case 3: return (n + 1) / 2;
    default:
      std::printf("<ExtIntDeviceTable> unexpected DeltaFormat: %d\n", deltaFormat);
      *status = SFNT_ERR_BAD_DATA;
      return 0;
  }
}

// Reads the three header words and then as many delta words as they call for. A bad DeltaFormat
// comes back only as the return value and does not mark the parser dead; the header fields stay
// filled and no deltas are read.
SfntStatus fillDeviceTable(LayoutParser& p, uint64_t at, DeviceTable* device) {
  device->StartSize = p.r.u16(at);
  device->EndSize = p.r.u16(at + 2);
  device->DeltaFormat = p.r.u16(at + 4);
  // Sizes from a failed read must not be used to work out a length.
  if (p.dead()) return p.status();
  SfntStatus status = SFNT_OK;
  const int words = ExtIntDeviceTable(int(device->EndSize) - int(device->StartSize) + 1, device->DeltaFormat, &status);
  if (status != SFNT_OK) return status;
  device->DeltaValue = p.words(at + 6, uint64_t(words));
  return p.status();
}

// Accepts formats 1 to 3 and fills an anchor the caller owns. An unsupported format is told apart
// from a failed read: the first returns SFNT_ERR_UNSUPPORTED, the second the parser's own status.
SfntStatus get_anchor_table_values_new(LayoutParser& p, uint64_t at, AnchorTable* anchor) {
  anchor->AnchorFormat = p.r.u16(at);
  if (anchor->AnchorFormat < 1 || anchor->AnchorFormat > 3) {
    if (p.dead()) return p.status();
    std::printf("get_anchor_table_values_new: AnchorFormat !=1/2 NOT YET IMPLEMENTED, found %d\n",
                anchor->AnchorFormat);
    return SFNT_ERR_UNSUPPORTED;
  }
  anchor->XCoordinate = p.r.s16(at + 2);
  anchor->YCoordinate = p.r.s16(at + 4);
  if (anchor->AnchorFormat == 2) anchor->AnchorPoint = p.r.u16(at + 6);
  if (anchor->AnchorFormat == 3) {
    anchor->XDeviceTableOffset = p.r.u16(at + 6);
    anchor->YDeviceTableOffset = p.r.u16(at + 8);
    // Both device tables are made even if an offset is 0; one with offset 0 is not filled.
    // devicePresent later takes a table whose start and end size are both 0 as absent. The offsets
    // count from the start of the anchor.
    anchor->XDeviceTable = p.make<DeviceTable>();
    anchor->YDeviceTable = p.make<DeviceTable>();
    if (anchor->XDeviceTable && anchor->XDeviceTableOffset)
      fillDeviceTable(p, at + anchor->XDeviceTableOffset, anchor->XDeviceTable);
    if (anchor->YDeviceTable && anchor->YDeviceTableOffset)
      fillDeviceTable(p, at + anchor->YDeviceTableOffset, anchor->YDeviceTable);
  }
  return p.status();
}

// ---- script and feature lists ----------------------------------------------------------

namespace {

// Declared early because parseLayout needs both to clear away a tree it could not finish.
void freeLayout(LayoutTable** cell, SfntStatus (*freeSubtable)(SubTableStruct*, uint16_t));
SfntStatus freeGposQuiet(SubTableStruct* slot, uint16_t lookupType);

SfntStatus fillLangSysTable(LayoutParser& p, uint64_t at, LangSysTable* langSys) {
  langSys->LookupOrder = p.r.u16(at);
  langSys->ReqFeatureIndex = p.r.u16(at + 2);
  langSys->FeatureCount = p.r.u16(at + 4);
  langSys->FeatureIndex = p.words(at + 6, langSys->FeatureCount);
  return p.status();
}

// Reads the whole record array first and then follows the offsets, which are relative to this
// script table. Each record is 6 bytes, a 4-byte tag and a 2-byte offset, hence the offset at + 8
// for the first one.
SfntStatus fillScriptTable(LayoutParser& p, uint64_t at, ScriptTable* script) {
  script->DefaultLangSysOffset = p.r.u16(at);
  script->LangSysCount = p.r.u16(at + 2);
  if (!p.r.needArray(at + 4, script->LangSysCount, 6)) return p.status();
  script->LangSysRecord = p.alloc<LangSysRecord>(script->LangSysCount);
  if (p.dead()) return p.status();
  for (uint32_t i = 0; i < script->LangSysCount; ++i) {
    script->LangSysRecord[i].LangSysTag = p.r.u32(at + 4 + 6ull * i);
    script->LangSysRecord[i].LangSysOffset = p.r.u16(at + 8 + 6ull * i);
  }
  for (uint32_t i = 0; i < script->LangSysCount && !p.dead(); ++i)
    fillLangSysTable(p, at + script->LangSysRecord[i].LangSysOffset, &script->LangSysRecord[i].LangSys);
  // The default language system is optional, and offset 0 says there is none; followed, it would
  // read the script table's own header.
  if (script->DefaultLangSysOffset != 0) fillLangSysTable(p, at + script->DefaultLangSysOffset, &script->DefaultLangSys);
  return p.status();
}

// Same two passes as fillScriptTable, with the records starting 2 bytes in. For i = 2 the tag is
// at + 14 and the offset at + 18; script offsets count from the start of the list.
SfntStatus fillScriptList(LayoutParser& p, uint64_t at, ScriptList* list) {
  list->ScriptCount = p.r.u16(at);
  if (!p.r.needArray(at + 2, list->ScriptCount, 6)) return p.status();
  list->ScriptRecord = p.alloc<ScriptRecord>(list->ScriptCount);
  if (p.dead()) return p.status();
  for (uint32_t i = 0; i < list->ScriptCount; ++i) {
    list->ScriptRecord[i].ScriptTag = p.r.u32(at + 2 + 6ull * i);
    list->ScriptRecord[i].ScriptOffset = p.r.u16(at + 6 + 6ull * i);
  }
  for (uint32_t i = 0; i < list->ScriptCount && !p.dead(); ++i)
    fillScriptTable(p, at + list->ScriptRecord[i].ScriptOffset, &list->ScriptRecord[i].Script);
  return p.status();
}

// The parameters carry no mark of their kind, so the feature's tag decides how they are read: cv01
// to cv99, size, or ss01 to ss20. Under another tag they are left all zero, although
// FeatureParamsOffset keeps the value from the font. FeatureTag and FeatureParamsOffset must
// therefore be set before the call.
SfntStatus fillFeatureParams(LayoutParser& p, uint64_t at, FeatureRecord* feature) {
  FeatureParamsTable* params = &feature->FeatureParams;
  std::memset(params, 0, sizeof *params);
  if (feature->FeatureParamsOffset == 0) return SFNT_OK;
  char tag[5];
  SfntTagToString(feature->FeatureTag, tag);
  int number = 0;
  if (scanTagNumber(tag, 'c', 'v', &number) && number >= 1 && number <= 99) {
    params->Format = p.r.u16(at);
    params->FeatUILabelNameID = p.r.u16(at + 2);
    params->FeatUITooltipTextNameID = p.r.u16(at + 4);
    params->SampleTextNameID = p.r.u16(at + 6);
    params->NumNamedParameters = p.r.u16(at + 8);
    params->FirstParamUILabelNameID = p.r.u16(at + 10);
    params->CharCount = p.r.u16(at + 12);
    if (!p.r.needArray(at + 14, params->CharCount, 3)) return p.status();
    params->Character = p.alloc<uint32_t>(params->CharCount);
    if (!params->Character) {
      params->CharCount = 0;
      return p.status();
    }
    // The characters are stored as 24-bit values, so they are widened one by one instead of being
    // read as words.
    for (uint32_t i = 0; i < params->CharCount; ++i) params->Character[i] = p.r.u24(at + 14 + 3ull * i);
  } else if (feature->FeatureTag == SFNT_TAG('s', 'i', 'z', 'e')) {
    params->DesignSize = p.r.u16(at);
    params->SubFamilyID = p.r.u16(at + 2);
    params->SubFamilyNameID = p.r.u16(at + 4);
    params->MinSize = p.r.u16(at + 6);
    params->MaxSize = p.r.u16(at + 8);
  } else if (scanTagNumber(tag, 's', 's', &number) && number >= 1 && number <= 20) {
    params->Version = p.r.u16(at);
    params->UINameID = p.r.u16(at + 2);
  }
  return p.status();
}

SfntStatus fillFeatureTable(LayoutParser& p, uint64_t at, FeatureRecord* feature) {
  feature->FeatureParamsOffset = p.r.u16(at);
  feature->LookupIndexCount = p.r.u16(at + 2);
  feature->LookupListIndex = p.words(at + 4, feature->LookupIndexCount);
  // With a parameter offset of 0 the sum is just the feature table again; fillFeatureParams tests
  // the stored offset, not the address, and reads nothing.
  return fillFeatureParams(p, at + feature->FeatureParamsOffset, feature);
}

// Unlike the script list, this reads a record and its table in the same pass, since
// fillFeatureTable needs the tag that was just stored in the record.
SfntStatus fillFeatureList(LayoutParser& p, uint64_t at, FeatureList* list) {
  list->FeatureCount = p.r.u16(at);
  if (!p.r.needArray(at + 2, list->FeatureCount, 6)) return p.status();
  list->FeatureRecord = p.alloc<FeatureRecord>(list->FeatureCount);
  for (uint32_t i = 0; i < list->FeatureCount && !p.dead(); ++i) {
    FeatureRecord* f = &list->FeatureRecord[i];
    f->FeatureTag = p.r.u32(at + 2 + 6ull * i);
    f->FeatureOffset = p.r.u16(at + 6 + 6ull * i);
    fillFeatureTable(p, at + f->FeatureOffset, f);
  }
  return p.status();
}

// ---- lookups -----------------------------------------------------------------------------

SfntStatus fillLookupTableAny(LayoutParser& p, uint64_t at, LookupTable* lookup, bool gpos) {
  lookup->LookupType = p.r.u16(at);
  lookup->LookupFlag = p.r.u16(at + 2);
  lookup->SubTableCount = p.r.u16(at + 4);
  if (!p.r.needArray(at + 6, lookup->SubTableCount, 2)) return p.status();
  lookup->SubTables = p.alloc<SubTableStruct>(lookup->SubTableCount);
  if (p.dead()) return p.status();
  for (uint32_t i = 0; i < lookup->SubTableCount; ++i) lookup->SubTables[i].SubTableOffset = p.r.u16(at + 6 + 2ull * i);
  lookup->MarkFilteringSet = 0;
  // The filtering set follows the offset array and exists only when the flag is set: with 3
  // subtables it is at + 12.
  if (lookup->LookupFlag & LOOKUP_FLAG_USE_MARK_FILTERING_SET)
    lookup->MarkFilteringSet = p.r.u16(at + 6 + 2ull * lookup->SubTableCount);
  const uint16_t last = gpos ? GPOS_EXTENSION_TYPE : GSUB_EXTENSION_TYPE;
  for (uint32_t i = 0; i < lookup->SubTableCount && !p.dead(); ++i) {
    SubTableStruct* slot = &lookup->SubTables[i];
    const uint64_t sub = at + slot->SubTableOffset;
    // An unknown type does not fail the table. Its slots keep their offsets but stay without
    // contents, and the lookup keeps its place, because features refer to lookups by index.
    if (lookup->LookupType < LOOKUP_TYPE_FIRST || lookup->LookupType > last) {
      if (gpos)
        std::printf("<fillLookupTableGpos> unknown Lookup Type: %d !\n", lookup->LookupType);
      else
        std::printf("<fillLookupTable> GSUB unknown Lookup Type: %d !\n", lookup->LookupType);
      continue;
    }
    if (gpos)
      fillGposSubtable(p, lookup->LookupType, sub, slot);
    else
      fillGsubSubtable(p, lookup->LookupType, sub, slot);
  }
  return p.status();
}

SfntStatus fillLookupListAny(LayoutParser& p, uint64_t at, LookupList* list, bool gpos) {
  list->LookupCount = p.r.u16(at);
  list->LookupOffsets = p.words(at + 2, list->LookupCount);
  list->Lookup = p.alloc<LookupTable>(list->LookupCount);
  // Testing dead() before each round also guards the two arrays, which may be null after a refused
  // read or allocation.
  for (uint32_t i = 0; i < list->LookupCount && !p.dead(); ++i)
    fillLookupTableAny(p, at + list->LookupOffsets[i], &list->Lookup[i], gpos);
  return p.status();
}

// Every failure leaves *out null, so a caller frees only what it received with SFNT_OK. The
// results of the list readers are not looked at; the parser remembers the first trouble and the
// dead() tests skip the later steps.
SfntStatus parseLayout(const uint8_t* data, LayoutTable** out, uint32_t length, bool gpos) {
  if (!out) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  LayoutParser p(data, length);
  auto* table = static_cast<LayoutTable*>(vyrmalloc(sizeof(LayoutTable)));
  if (!table) return SFNT_ERR_NO_MEMORY;
  table->Version = p.r.u32(0);
  table->ScriptListOffset = p.r.u16(4);
  table->FeatureListOffset = p.r.u16(6);
  table->LookupListOffset = p.r.u16(8);
  // A list offset of 0 is an absent (empty) list; followed, it would read
  // the header as a list.
  if (!p.dead() && table->ScriptListOffset) fillScriptList(p, table->ScriptListOffset, &table->ScriptList);
  if (!p.dead() && table->FeatureListOffset) fillFeatureList(p, table->FeatureListOffset, &table->FeatureList);
  if (!p.dead() && table->LookupListOffset)
    fillLookupListAny(p, table->LookupListOffset, &table->LookupList, gpos);
  // Only version 1.1 and later minors of version 1 have this fourth offset, 32 bits wide at byte
  // 10. It makes the header 14 bytes long, so a smaller offset would point back into the header.
  if (!p.dead() && (table->Version >> 16) == 1 && (table->Version & 0xFFFF) >= 1 && p.r.has(10, 4)) {
    const uint32_t at = p.r.u32(10);
    // An offset that leads nowhere keeps no variations: the table is
    // written with a null one.
    if (at >= 14 && at < length && length - at <= uint32_t(INT32_MAX)) {
      // The variations are kept as raw bytes from their offset to the end of the table, since no
      // length is stored for them.
      table->FeatureVariationsLength = length - at;
      table->FeatureVariations = static_cast<uint8_t*>(vyrmallocUninit(int32_t(table->FeatureVariationsLength)));
      if (table->FeatureVariations) {
        std::memcpy(table->FeatureVariations, data + at, table->FeatureVariationsLength);
        // The raw bytes name features and lookups by index, so the list sizes those indices were
        // made for are kept with them.
        table->FeatureVariationsFeatureCount = table->FeatureList.FeatureCount;
        table->FeatureVariationsLookupCount = table->LookupList.LookupCount;
      } else {
        table->FeatureVariationsLength = 0;
        p.noMemory = true;
      }
    }
  }
  if (p.dead()) {
    const SfntStatus status = p.status();
    // The tree may be half built here. freeLayout copes with null arrays behind nonzero counts,
    // and GPOS uses the free routine that passes true as its last argument.
    freeLayout(&table, gpos ? freeGposQuiet : freeGsubSubtable);
    return status;
  }
  *out = table;
  return SFNT_OK;
}

}  // namespace

// Both entry points differ only in the flag that picks the subtable parsers, the extension type
// and the free routine. The tree must later go to the matching free function, SfntFreeGsub or
// SfntFreeGpos.
SfntStatus SfntExtIntGsub(const uint8_t* data, LayoutTable** out, uint32_t length) {
  return parseLayout(data, out, length, false);
}

SfntStatus SfntExtIntGpos(const uint8_t* data, LayoutTable** out, uint32_t length) {
  return parseLayout(data, out, length, true);
}

// ---- extension resolution ------------------------------------------------------------------

namespace {

// The wrapped slot and its lookup type, whichever table the record belongs to;
// both records start with ExtensionLookupType and end with the wrapped slot.
void extensionOf(const SubTableStruct& slot, uint16_t extensionType, uint16_t* wrappedType, SubTableStruct** wrapped) {
  *wrappedType = 0;
  *wrapped = nullptr;
  // The slot's format field is named SubstFormat for GPOS as well. With an empty slot or another
  // format, type 0 and null are returned.
  if (!slot.Subtable || slot.SubstFormat != 1) return;
  if (extensionType == GSUB_EXTENSION_TYPE) {
    auto* e = static_cast<ExtensionSubstFormat1Subtable*>(slot.Subtable);
    *wrappedType = e->ExtensionLookupType;
    *wrapped = e->ExtensionSubTable;
  } else {
    auto* e = static_cast<ExtensionPosFormat1Subtable*>(slot.Subtable);
    *wrappedType = e->ExtensionLookupType;
    *wrapped = e->ExtensionSubTable;
  }
}

}  // namespace

// Replaces each extension lookup by the lookup it wraps, in place, so that later code meets only
// the real types. The first subtable decides the lookup's type, and StoredAsExtension records how
// it was stored. A mismatch among the subtables gives SFNT_ERR_UNSUPPORTED, but the remaining
// lookups are still resolved.
SfntStatus SfntResolveExtensionLookups(LookupList* list, uint16_t extensionType) {
  if (!list || !list->Lookup) return SFNT_OK;
  if (extensionType != GSUB_EXTENSION_TYPE && extensionType != GPOS_EXTENSION_TYPE) return SFNT_OK;
  SfntStatus status = SFNT_OK;
  for (uint32_t l = 0; l < list->LookupCount; ++l) {
    LookupTable* lookup = &list->Lookup[l];
    if (lookup->LookupType != extensionType) continue;
    uint16_t type = extensionType;
    if (lookup->SubTableCount > 0 && lookup->SubTables) {
      SubTableStruct* wrapped = nullptr;
      extensionOf(lookup->SubTables[0], extensionType, &type, &wrapped);
    }
    lookup->LookupType = type;
    lookup->StoredAsExtension = 1;
    for (uint32_t s = 0; s < lookup->SubTableCount && lookup->SubTables; ++s) {
      SubTableStruct* slot = &lookup->SubTables[s];
      uint16_t wrappedType = 0;
      SubTableStruct* wrapped = nullptr;
      extensionOf(*slot, extensionType, &wrappedType, &wrapped);
      // Taken out before the slot is cleared; it is the only pointer to the extension record that
      // has to be released below.
      void* extension = slot->Subtable;
      *slot = SubTableStruct{};
      if (wrapped) {
        *slot = *wrapped;
        slot->SubTableOffset = 0;
        // If subtable 0 wraps type 4 and subtable 1 wraps type 6, the lookup becomes type 4 and
        // slot 1 is marked as a stray of type 6. freeLayout needs that mark to free the slot as
        // what it really is.
        if (wrappedType != type) {
          // Keep the subtable rather than hand it on under another type.
          std::printf("<SfntResolveExtensionLookups> lookup %u subtable %u wraps lookup type %d, not %d: "
                      "the table cannot be written\n",
                      l, s, wrappedType, type);
          slot->StrayLookupType = wrappedType;
          status = SFNT_ERR_UNSUPPORTED;
        }
        // The slot's contents were moved by a plain copy and now belong to the lookup, so only the
        // empty shell is released, not what it points to.
        release(wrapped);
      }
      release(extension);
    }
  }
  return status;
}

// Lets a caller find the mismatches later from the tree alone, without having kept the status of
// SfntResolveExtensionLookups.
bool SfntLayoutHasStraySubtables(const LayoutTable* table) {
  if (!table || !table->LookupList.Lookup) return false;
  for (uint32_t l = 0; l < table->LookupList.LookupCount; ++l) {
    const LookupTable& lookup = table->LookupList.Lookup[l];
    for (uint32_t s = 0; s < lookup.SubTableCount && lookup.SubTables; ++s)
      if (lookup.SubTables[s].StrayLookupType) return true;
  }
  return false;
}

// ---- freeing ------------------------------------------------------------------------------------

SfntStatus freeCoverageTable(CoverageTable* coverage) {
  if (!coverage || !coverage->Body) return SFNT_OK;
  if (coverage->CoverageFormat == 1) {
    auto* c = static_cast<CoverageFormat1Table*>(coverage->Body);
    release(c->GlyphArray);
  } else if (coverage->CoverageFormat == 2) {
    auto* c = static_cast<CoverageFormat2Table*>(coverage->Body);
    release(c->RangeRecord);
  } else {
    std::fprintf(stderr, "freeCoverageTable: unknown format %d\n", coverage->CoverageFormat);
    return SFNT_OK;
  }
  release(coverage->Body);
  return SFNT_OK;
}

// Frees only the array that belongs to classFormat, and the ClassDefTab itself remains. The format
// must be the one the table was read with, or the array in use is not the one released.
SfntStatus freeClassDefTab(ClassDefTab* classDef, uint16_t classFormat) {
  if (!classDef) return SFNT_OK;
  if (classFormat == 1) {
    release(classDef->ClassValueArray);
    classDef->GlyphCount = 0;
  } else if (classFormat == 2) {
    release(classDef->ClassRangeRecord);
    classDef->ClassRangeCount = 0;
  }
  return SFNT_OK;
}

// Takes the address of the pointer because the table itself goes too, deltas first.
void freeDeviceTable(DeviceTable** device) {
  if (!device || !*device) return;
  release((*device)->DeltaValue);
  release(*device);
}

// The AnchorTable stays with its owner; only the two device tables hanging from it are released.
void freeAnchorTable(AnchorTable* anchor) {
  if (!anchor) return;
  freeDeviceTable(&anchor->XDeviceTable);
  freeDeviceTable(&anchor->YDeviceTable);
}

namespace {

void freeLangSys(LangSysTable* langSys) { release(langSys->FeatureIndex); }

// Works from the leaves up, because each array is reached through the one above it. freeSubtable
// supplies the part that differs between GSUB and GPOS.
void freeLayout(LayoutTable** cell, SfntStatus (*freeSubtable)(SubTableStruct*, uint16_t)) {
  if (!cell || !*cell) return;
  LayoutTable* t = *cell;
  ScriptList& scripts = t->ScriptList;
  // The array is tested along with the count: a parse that broke off can leave a count from the
  // font with no array behind it.
  for (uint32_t i = 0; i < scripts.ScriptCount && scripts.ScriptRecord; ++i) {
    ScriptTable& s = scripts.ScriptRecord[i].Script;
    for (uint32_t j = 0; j < s.LangSysCount && s.LangSysRecord; ++j) freeLangSys(&s.LangSysRecord[j].LangSys);
    freeLangSys(&s.DefaultLangSys);
    release(s.LangSysRecord);
  }
  release(scripts.ScriptRecord);
  FeatureList& features = t->FeatureList;
  for (uint32_t i = 0; i < features.FeatureCount && features.FeatureRecord; ++i) {
    FeatureRecord& f = features.FeatureRecord[i];
    release(f.LookupListIndex);
    release(f.FeatureParams.Character);
    f.FeatureParams.CharCount = 0;
  }
  release(features.FeatureRecord);
  LookupList& lookups = t->LookupList;
  release(lookups.LookupOffsets);
  for (uint32_t i = 0; i < lookups.LookupCount && lookups.Lookup; ++i) {
    LookupTable& lookup = lookups.Lookup[i];
    for (uint32_t s = 0; s < lookup.SubTableCount && lookup.SubTables; ++s) {
      SubTableStruct* slot = &lookup.SubTables[s];
      // A stray subtable does not have the type of its lookup, and freeing it under that type
      // would read its memory as the wrong structure.
      freeSubtable(slot, slot->StrayLookupType ? slot->StrayLookupType : lookup.LookupType);
    }
    release(lookup.SubTables);
  }
  release(lookups.Lookup);
  release(t->FeatureVariations);
  t->FeatureVariationsLength = 0;
  release(*cell);
}

SfntStatus freeGposQuiet(SubTableStruct* slot, uint16_t lookupType) { return freeGposSlot(slot, lookupType, true); }

}  // namespace

void SfntFreeGsub(LayoutTable** table) { freeLayout(table, freeGsubSubtable); }
void SfntFreeGpos(LayoutTable** table) { freeLayout(table, freeGposSubtable); }

// ---- writing: shared pieces ------------------------------------------------------------------------

uint64_t LayoutWriter::flushDevices(uint64_t pos, SfntStatus* status) {
  for (const PendingDevice& d : devices) {
    pos = tableAt(*this, d.field, d.base, pos, nullptr, status, [&d](LayoutWriter& to, uint64_t at, SfntStatus* s) {
      return IntExtDeviceTable(to, at, d.device, s);
    });
    if (*status) break;
  }
  devices.clear();
  return pos;
}

// Takes a table already turned into bytes and remembers the offset field that has to point at it.
// Nothing is written until flushShared, so storeBack, when given, must still be valid then.
void LayoutWriter::deferTable(uint64_t field, uint64_t base, std::vector<uint8_t> bytes, uint16_t* storeBack) {
  sharedTables.push_back(std::move(bytes));
  sharedRefs.push_back({field, base, sharedTables.size() - 1, storeBack});
}

uint64_t LayoutWriter::flushShared(uint64_t pos, SfntStatus* status) {
  // Distinct tables in the order of their first reference; equal bytes share
  // one place (a sorted index keeps this linear in the number of tables).
  std::vector<size_t> order(sharedTables.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorting brings equal tables next to each other, and the stable sort keeps the one deferred
  // first at the head of its run.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sharedTables[a] < sharedTables[b]; });
  std::vector<size_t> canonical(sharedTables.size());
  // Each table takes over the canonical index of its equal neighbour. For tables A, B, A the order
  // is 0, 2, 1 and canonical becomes 0, 1, 0, so the third reference will point at the first A.
  for (size_t k = 0; k < order.size(); ++k)
    canonical[order[k]] = k > 0 && sharedTables[order[k]] == sharedTables[order[k - 1]] ? canonical[order[k - 1]] : order[k];
  // UINT64_MAX marks a table that has no place yet; the first reference to it writes the bytes,
  // later ones only set their offset.
  std::vector<uint64_t> placed(sharedTables.size(), UINT64_MAX);
  for (const SharedRef& r : sharedRefs) {
    const size_t t = canonical[r.table];
    if (placed[t] == UINT64_MAX) {
      placed[t] = pos;
      const std::vector<uint8_t>& bytes = sharedTables[t];
      // The copy below does not enlarge the buffer, so the room has to be made first.
      if (!room(pos + bytes.size())) break;
      std::copy(bytes.begin(), bytes.end(), buf.begin() + ptrdiff_t(pos));
      pos += bytes.size();
    }
    if (!offset(r.field, r.base, placed[t], status, r.storeBack)) break;
  }
  sharedTables.clear();
  sharedRefs.clear();
  return pos;
}

// Returns the position after the table. A null table, a missing body or an unknown format writes
// nothing and sets SFNT_ERR_UNSUPPORTED. StartCoverageIndex is written as stored and not worked
// out again, so code that edits the ranges must keep it right.
uint64_t IntExtCoverageTable(LayoutWriter& w, uint64_t pos, const CoverageTable* coverage, SfntStatus* status) {
  *status = SFNT_OK;
  if (coverage && coverage->CoverageFormat == 1 && coverage->Body) {
    const auto* c = static_cast<const CoverageFormat1Table*>(coverage->Body);
    pos = w.put16(pos, 1);
    pos = w.put16(pos, c->GlyphCount);
    return w.words(pos, c->GlyphArray, c->GlyphCount);
  }
  if (coverage && coverage->CoverageFormat == 2 && coverage->Body) {
    const auto* c = static_cast<const CoverageFormat2Table*>(coverage->Body);
    pos = w.put16(pos, 2);
    pos = w.put16(pos, c->RangeCount);
    for (uint32_t i = 0; i < c->RangeCount && c->RangeRecord; ++i) {
      pos = w.put16(pos, c->RangeRecord[i].Start);
      pos = w.put16(pos, c->RangeRecord[i].End);
      pos = w.put16(pos, c->RangeRecord[i].StartCoverageIndex);
    }
    return pos;
  }
  std::printf("IntExtCoverageTable> ERROR, unsupported CoverageFormat %d\n", coverage ? coverage->CoverageFormat : 0);
  *status = SFNT_ERR_UNSUPPORTED;
  return pos;
}

// declaredFormat must equal the table's own ClassFormat, as only the array of that format is
// filled. A mismatch is refused with status 1 before a byte is written.
uint64_t IntExtClassDefTab(LayoutWriter& w, uint64_t pos, uint16_t declaredFormat, const ClassDefTab* classDef,
                           SfntStatus* status) {
  *status = SFNT_OK;
  if ((declaredFormat != 1 && declaredFormat != 2) || !classDef) {
    *status = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  if (classDef->ClassFormat != declaredFormat) {
    std::printf("<IntExtClassDefTab> Error: format %d != ClassFormat %d !\n", declaredFormat, classDef->ClassFormat);
    *status = 1;
    return pos;
  }
  pos = w.put16(pos, declaredFormat);
  if (declaredFormat == 1) {
    pos = w.put16(pos, classDef->StartGlyph);
    pos = w.put16(pos, classDef->GlyphCount);
    return w.words(pos, classDef->ClassValueArray, classDef->GlyphCount);
  }
  pos = w.put16(pos, classDef->ClassRangeCount);
  for (uint32_t i = 0; i < classDef->ClassRangeCount && classDef->ClassRangeRecord; ++i) {
    pos = w.put16(pos, classDef->ClassRangeRecord[i].Start);
    pos = w.put16(pos, classDef->ClassRangeRecord[i].End);
    pos = w.put16(pos, classDef->ClassRangeRecord[i].Class);
  }
  return pos;
}

// Writes 4 bytes per record but not the count, which is up to the caller. Null records write
// nothing.
uint64_t IntExtSubstLookupRecord(LayoutWriter& w, uint64_t pos, const SubstLookupRecord* records, uint32_t count) {
  for (uint32_t i = 0; i < count && records; ++i) {
    pos = w.put16(pos, records[i].SequenceIndex);
    pos = w.put16(pos, records[i].LookupListIndex);
  }
  return pos;
}

// The device must not be null. DeltaFormat is judged only after the three header words have gone
// out, so on an error the returned position lies behind an incomplete table.
uint64_t IntExtDeviceTable(LayoutWriter& w, uint64_t pos, const DeviceTable* device, SfntStatus* status) {
  *status = SFNT_OK;
  pos = w.put16(pos, device->StartSize);
  pos = w.put16(pos, device->EndSize);
  pos = w.put16(pos, device->DeltaFormat);
  const int words = ExtIntDeviceTable(int(device->EndSize) - int(device->StartSize) + 1, device->DeltaFormat, status);
  if (*status) return pos;
  return w.words(pos, device->DeltaValue, uint64_t(words));
}

namespace {
// Tells a real device table from the unfilled one that a format 3 anchor gets for an offset of 0.
bool devicePresent(const DeviceTable* d) { return d && (d->StartSize != 0 || d->EndSize != 0); }
}  // namespace

// Writes the anchor with its device tables right behind it and stores the new offsets back into
// the anchor, which is why it is not const. For an X device of sizes 10 to 13 in format 1, the X
// table starts at offset 10, takes 8 bytes, and the Y table starts at 18.
uint64_t IntExtAnchorTable(LayoutWriter& w, uint64_t pos, AnchorTable* anchor, SfntStatus* status) {
  *status = SFNT_OK;
  const uint64_t start = pos;
  pos = w.put16(pos, anchor->AnchorFormat);
  pos = w.put16(pos, uint16_t(anchor->XCoordinate));
  pos = w.put16(pos, uint16_t(anchor->YCoordinate));
  if (anchor->AnchorFormat == 1) return pos;
  if (anchor->AnchorFormat == 2) return w.put16(pos, anchor->AnchorPoint);
  if (anchor->AnchorFormat != 3) {
    *status = SFNT_ERR_UNSUPPORTED;
    return pos;
  }
  const uint64_t xField = pos, yField = pos + 2;
  pos += 4;
  // Makes the two offset fields part of the buffer now, because they are filled in later and only
  // for a device that is present.
  w.room(pos);
  anchor->XDeviceTableOffset = 0;
  anchor->YDeviceTableOffset = 0;
  if (devicePresent(anchor->XDeviceTable)) {
    if (!w.offset(xField, start, pos, status, &anchor->XDeviceTableOffset)) return pos;
    pos = IntExtDeviceTable(w, pos, anchor->XDeviceTable, status);
    if (*status) return pos;
  }
  if (devicePresent(anchor->YDeviceTable)) {
    if (!w.offset(yField, start, pos, status, &anchor->YDeviceTableOffset)) return pos;
    pos = IntExtDeviceTable(w, pos, anchor->YDeviceTable, status);
  }
  return pos;
}

// Writes one slot per set format bit, also for a null record, which becomes zeros: the reader
// works out the record's size from the format alone. Device tables are only queued, so
// flushDevices has to follow or their offsets remain 0.
uint64_t IntExtValueRecord(LayoutWriter& w, uint64_t pos, uint16_t valueFormat, PackedValueRecord record,
                           uint64_t base) {
  DeviceTable** devices = ValueRecordDevices(record, valueFormat);
  int slot = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (!(valueFormat & (1u << bit))) continue;
    uint16_t v = record ? record[slot] : 0;
    ++slot;
    if (bit >= 4) {
      // A device offset points at the table the record carries; without one it is 0.
      const DeviceTable* d = devices ? devices[bit - 4] : nullptr;
      // The stored word is the offset from the old font and serves here only as a sign that a
      // device was there. For format 0x0044 the advance goes to pos, 0 goes to pos + 2, and the
      // table in cell 2 is queued for that second field.
      if (v != 0 && d) w.devices.push_back({pos, base, d});
      v = 0;
    }
    pos = w.put16(pos, v);
  }
  return pos;
}
