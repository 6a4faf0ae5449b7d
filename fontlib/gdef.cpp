// GDEF: reading the table into its raw record (class definitions, attachment
// points, ligature carets, mark glyph sets) through the bounded layout
// reader, converting it into the GID-keyed editing record, and freeing both.
#include "fontlib/gdef.h"

#include <cstdio>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/layoutparse.h"

namespace {

// Reads a GDEF table in two stages: fillGdefTable follows the offsets into a raw record that
// mirrors the table, and SfntExtIntGdef copies that into an editing record keyed by glyph and
// drops the raw one. The fill functions share one LayoutParser whose failure state outlasts the
// failing call, so they test p.dead() before relying on what was read and often ignore each
// other's return values. New memory is attached to its parent at once, which lets the two free
// functions clean up after a stop at any point.
SfntStatus fillAttachPoint(LayoutParser& p, uint64_t at, AttachPointTable* point) {
  point->PointCount = p.r.u16(at);
  point->PointIndex = p.words(at + 2, point->PointCount);
  return p.status();
}

SfntStatus fillCaretValueTable(LayoutParser& p, uint64_t at, CaretValueTable* caret) {
  caret->CaretValueFormat = p.r.u16(at);
  // The format is looked at only after a successful read, as the switch would otherwise act on a
  // value that is not from the table.
  if (p.dead()) return p.status();
  std::printf("    <fillCaretValueTable> format is %d\n", caret->CaretValueFormat);
  switch (caret->CaretValueFormat) {
    case 1: caret->Coordinate = p.r.s16(at + 2); break;
    case 2: caret->CaretValuePoint = p.r.u16(at + 2); break;
    case 3:
      caret->Coordinate = p.r.s16(at + 2);
      caret->DeviceTableOffset = p.r.u16(at + 4);
      // The device table offset counts from the start of this caret value, not of the GDEF table:
      // a caret at 100 with offset 6 has its device table at 106. A failure inside shows in the
      // parser state, which fillLigGlyph checks, and not in the status returned here.
      fillDeviceTable(p, at + caret->DeviceTableOffset, &caret->DeviceTable);
      break;
    default: std::printf("unknown caret value format: %d\n", caret->CaretValueFormat); break;
  }
  return SFNT_OK;
}

SfntStatus fillLigGlyph(LayoutParser& p, uint64_t at, LigGlyphTable* lig) {
  lig->CaretCount = p.r.u16(at);
  if (p.dead()) return p.status();
  std::printf("<fillLigGlyph>CaretCount %d\n", lig->CaretCount);
  lig->CaretValueOffsets = p.words(at + 2, lig->CaretCount);
  lig->CaretValue = p.alloc<CaretValueTable>(lig->CaretCount);
  // Both arrays must exist before the loops below index them; a failed read or allocation ends
  // here with the count set and the arrays possibly null, which freeGdefTable allows for.
  if (p.dead()) return p.status();
  for (uint32_t i = 0; i < lig->CaretCount; ++i)
    std::printf("Offset CaretValueOff # %d is %d\n", int(i), lig->CaretValueOffsets[i]);
  for (uint32_t i = 0; i < lig->CaretCount && !p.dead(); ++i)
    fillCaretValueTable(p, at + lig->CaretValueOffsets[i], &lig->CaretValue[i]);
  return p.status();
}

SfntStatus fillLigCaretList(LayoutParser& p, uint64_t at, LigCaretListTable** out) {
  auto* l = p.make<LigCaretListTable>();
  *out = l;
  if (!l) return p.status();
  l->CoverageOffset = p.r.u16(at);
  l->LigGlyphCount = p.r.u16(at + 2);
  // An empty list stops before its coverage is read, so Coverage stays unset although
  // CoverageOffset holds a value.
  if (l->LigGlyphCount == 0 || p.dead()) return p.status();
  l->Coverage = newCoverage(p, at + l->CoverageOffset);
  l->LigGlyphOffsets = p.words(at + 4, l->LigGlyphCount);
  l->LigGlyph = p.alloc<LigGlyphTable>(l->LigGlyphCount);
  for (uint32_t i = 0; i < l->LigGlyphCount && !p.dead(); ++i)
    fillLigGlyph(p, at + l->LigGlyphOffsets[i], &l->LigGlyph[i]);
  return p.status();
}

SfntStatus fillMarkGlyphSetsDef(LayoutParser& p, uint64_t at, MarkGlyphSetsDefTable** out) {
  auto* m = p.make<MarkGlyphSetsDefTable>();
  *out = m;
  if (!m) return p.status();
  m->MarkSetTableFormat = p.r.u16(at);
  m->MarkSetCount = p.r.u16(at + 2);
  // The offset array is checked against the table before either allocation, so a large
  // MarkSetCount without the bytes behind it costs no memory.
  if (!p.r.needArray(at + 4, m->MarkSetCount, 4)) return p.status();
  m->CoverageOffsets = p.alloc<uint32_t>(m->MarkSetCount);
  m->Coverage = p.alloc<CoverageTable>(m->MarkSetCount);
  for (uint32_t i = 0; i < m->MarkSetCount && !p.dead(); ++i) {
    // These offsets are 32 bits wide, unlike the 16-bit ones elsewhere in GDEF, and count from the
    // start of the mark glyph sets table: set 3 has its offset at at + 16.
    m->CoverageOffsets[i] = p.r.u32(at + 4 + 4ull * i);
    if (ExtIntCoverageTable(p, at + m->CoverageOffsets[i], &m->Coverage[i]) != SFNT_OK) break;
  }
  return p.status();
}

void classDefAt(LayoutParser& p, uint16_t offset, uint16_t* format, ClassDefTab** classDef) {
  // Offset 0 means the table has no such class definition; following it would read the GDEF header
  // as one.
  if (offset == 0) return;
  *format = p.r.u16(offset);
  ExtIntClassDefTab(p, offset, classDef);
}

}  // namespace

void freeMarkGlyphSetsDef(MarkGlyphSetsDefTable** sets) {
  if (!sets || !*sets) return;
  MarkGlyphSetsDefTable* m = *sets;
  // The count may be set while the array is missing, after a read that failed in between, so the
  // pointer is tested along with the index.
  for (uint32_t i = 0; i < m->MarkSetCount && m->Coverage; ++i) freeCoverageTable(&m->Coverage[i]);
  release(m->Coverage);
  release(m->CoverageOffsets);
  release(*sets);
}

void freeGdefTable(GdefTableRaw** table) {
  if (!table || !*table) return;
  GdefTableRaw* t = *table;
  // The format is taken from the class definition itself, with 0 for a missing one, rather than
  // from the GlyphClassFormat copy in the record.
  freeClassDefTab(t->GlyphClassDef, t->GlyphClassDef ? t->GlyphClassDef->ClassFormat : 0);
  release(t->GlyphClassDef);
  freeCoverageRecord(t->AttachCoverage);
  release(t->AttachPointOffsets);
  // Inner arrays go before the array that holds their pointers; the same order is kept for the
  // carets and ligature glyphs below.
  for (uint32_t i = 0; i < t->AttachGlyphCount && t->AttachPoint; ++i) release(t->AttachPoint[i].PointIndex);
  release(t->AttachPoint);
  if (LigCaretListTable* l = t->LigCaretList) {
    freeCoverageRecord(l->Coverage);
    release(l->LigGlyphOffsets);
    for (uint32_t i = 0; i < l->LigGlyphCount && l->LigGlyph; ++i) {
      LigGlyphTable& g = l->LigGlyph[i];
      // Runs for carets of every format, though only format 3 reads a device table, so DeltaValue
      // must be null in the others.
      for (uint32_t c = 0; c < g.CaretCount && g.CaretValue; ++c) release(g.CaretValue[c].DeviceTable.DeltaValue);
      release(g.CaretValue);
      release(g.CaretValueOffsets);
    }
    release(l->LigGlyph);
    release(t->LigCaretList);
  }
  freeClassDefTab(t->MarkAttachClassDef, t->MarkAttachClassDef ? t->MarkAttachClassDef->ClassFormat : 0);
  release(t->MarkAttachClassDef);
  freeMarkGlyphSetsDef(&t->MarkGlyphSetsDef);
  release(*table);
}

SfntStatus fillGdefTable(const uint8_t* data, uint32_t length, GdefTableRaw** out) {
  if (!out) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  LayoutParser p(data, length);
  auto* t = static_cast<GdefTableRaw*>(vyrmalloc(sizeof(GdefTableRaw)));
  if (!t) return SFNT_ERR_NO_MEMORY;
  t->Version = p.r.u32(0);
  t->GlyphClassDefOffset = p.r.u16(4);
  t->AttachListOffset = p.r.u16(6);
  t->LigCaretListOffset = p.r.u16(8);
  t->MarkAttachClassDefOffset = p.r.u16(10);
  // Only versions above 1.1 have this header field. For older ones it keeps what the allocation
  // left there, and the test before fillMarkGlyphSetsDef relies on that being 0.
  if (t->Version > 0x00010001) t->MarkGlyphSetsDefOffset = p.r.u16(12);
  if (!p.dead()) classDefAt(p, t->GlyphClassDefOffset, &t->GlyphClassFormat, &t->GlyphClassDef);
  if (!p.dead() && t->AttachListOffset) {
    const uint64_t at = t->AttachListOffset;
    t->AttachCoverageOffset = p.r.u16(at);
    t->AttachGlyphCount = p.r.u16(at + 2);
    t->AttachPointOffsets = p.words(at + 4, t->AttachGlyphCount);
    t->AttachPoint = p.alloc<AttachPointTable>(t->AttachGlyphCount);
    // Attachment point offsets count from the start of the attachment list: a list at 40 with
    // offset 12 has its point table at 52.
    for (uint32_t i = 0; i < t->AttachGlyphCount && !p.dead(); ++i)
      fillAttachPoint(p, at + t->AttachPointOffsets[i], &t->AttachPoint[i]);
    if (!p.dead()) t->AttachCoverage = newCoverage(p, at + t->AttachCoverageOffset);
  }
  if (!p.dead() && t->LigCaretListOffset) fillLigCaretList(p, t->LigCaretListOffset, &t->LigCaretList);
  if (!p.dead()) classDefAt(p, t->MarkAttachClassDefOffset, &t->MarkAttachClassFormat, &t->MarkAttachClassDef);
  if (!p.dead() && t->MarkGlyphSetsDefOffset) fillMarkGlyphSetsDef(p, t->MarkGlyphSetsDefOffset, &t->MarkGlyphSetsDef);
  // The one place where a failure of the steps above is turned into a status; the partial record
  // is freed and *out stays null.
  if (p.dead()) {
    const SfntStatus st = p.status();
    freeGdefTable(&t);
    return st;
  }
  *out = t;
  return SFNT_OK;
}

// Also used on a half-built record by SfntExtIntGdef, hence the pointer test beside each count.
void SfntFreeGdef(GdefTable** table) {
  if (!table || !*table) return;
  GdefTable* t = *table;
  GlyphClassPairListFree(&t->GlyphClassDef);
  for (uint32_t i = 0; i < t->AttachCount && t->AttachList; ++i) LayoutIndexListFree(&t->AttachList[i].AttachPoint);
  release(t->AttachList);
  for (uint32_t i = 0; i < t->LigCaretCount && t->LigCaretList; ++i) {
    GdefLigCaretRecord& r = t->LigCaretList[i];
    for (uint32_t c = 0; c < r.CaretCount && r.Carets; ++c) DeviceDeltaListFree(&r.Carets[c].DeviceTable);
    release(r.Carets);
  }
  release(t->LigCaretList);
  GlyphClassPairListFree(&t->MarkAttachClassDef);
  LayoutIndexListListFree(&t->MarkGlyphSetsDef);
  release(*table);
}

SfntStatus SfntExtIntGdef(const uint8_t* data, uint32_t length, GdefTable** out) {
  if (!out) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  GdefTableRaw* raw = nullptr;
  SfntStatus st = fillGdefTable(data, length, &raw);
  if (st) return st;
  auto* t = static_cast<GdefTable*>(vyrmalloc(sizeof(GdefTable)));
  if (!t) {
    freeGdefTable(&raw);
    return SFNT_ERR_NO_MEMORY;
  }
  t->Version = raw->Version;
  // The raw class definition is read but not taken over, since the raw record is freed further
  // down.
  st = GlyphClassPairListAlloc(raw->GlyphClassDef, raw->GlyphClassDef ? raw->GlyphClassFormat : 0, &t->GlyphClassDef);
  if (!st && raw->AttachGlyphCount) {
    t->AttachList = static_cast<GdefAttachRecord*>(vyrmalloc(int32_t(sizeof(GdefAttachRecord) * raw->AttachGlyphCount)));
    if (!t->AttachList) st = SFNT_ERR_NO_MEMORY;
    // The GIDs in coverage order, enumerated once; a short coverage leaves 0xFFFF.
    std::vector<uint16_t> glyphs;
    ForEachCoverageGlyph(raw->AttachCoverage, [&](int g, int) { glyphs.push_back(uint16_t(g)); });
    for (uint32_t i = 0; !st && i < raw->AttachGlyphCount; ++i) {
      // The count grows before the record is filled, so if an allocation below fails SfntFreeGdef
      // still visits this record.
      GdefAttachRecord& r = t->AttachList[t->AttachCount++];
      r.GID = i < glyphs.size() ? glyphs[i] : 0xFFFF;
      const AttachPointTable& a = raw->AttachPoint[i];
      if (a.PointCount) {
        r.AttachPoint.items = static_cast<uint16_t*>(vyrmalloc(int32_t(2 * a.PointCount)));
        if (!r.AttachPoint.items) {
          st = SFNT_ERR_NO_MEMORY;
          break;
        }
        for (uint32_t k = 0; k < a.PointCount; ++k) r.AttachPoint.items[k] = a.PointIndex[k];
        // Set only after the array is allocated and copied, so a count never stands without its
        // items.
        r.AttachPoint.count = a.PointCount;
      }
    }
  }
  const LigCaretListTable* carets = raw->LigCaretList;
  if (!st && carets && carets->LigGlyphCount) {
    t->LigCaretList =
        static_cast<GdefLigCaretRecord*>(vyrmalloc(int32_t(sizeof(GdefLigCaretRecord) * carets->LigGlyphCount)));
    if (!t->LigCaretList) st = SFNT_ERR_NO_MEMORY;
    std::vector<uint16_t> glyphs;
    ForEachCoverageGlyph(carets->Coverage, [&](int g, int) { glyphs.push_back(uint16_t(g)); });
    for (uint32_t d = 0; !st && d < carets->LigGlyphCount; ++d) {
      GdefLigCaretRecord& r = t->LigCaretList[t->LigCaretCount++];
      const LigGlyphTable& g = carets->LigGlyph[d];
      r.GID = d < glyphs.size() ? glyphs[d] : 0xFFFF;
      // A ligature glyph without carets keeps its record and GID, so the list stays in step with
      // the coverage order.
      if (!g.CaretCount) continue;
      r.Carets = static_cast<GdefCaretRecord*>(vyrmalloc(int32_t(sizeof(GdefCaretRecord) * g.CaretCount)));
      if (!r.Carets) {
        st = SFNT_ERR_NO_MEMORY;
        break;
      }
      // Set before the carets are filled, so that a device list failing midway leaves the earlier
      // ones reachable for SfntFreeGdef.
      r.CaretCount = g.CaretCount;
      for (uint32_t c = 0; !st && c < g.CaretCount; ++c) {
        const CaretValueTable& v = g.CaretValue[c];
        GdefCaretRecord& out2 = r.Carets[c];
        out2.CaretValueFormat = v.CaretValueFormat;
        // Fields a format does not use get fixed values: a format 2 caret on point 7 becomes
        // coordinate 0 and point 7, a format 1 caret at 250 becomes 250 and 0xFFFF.
        out2.CaretCoordinate = (v.CaretValueFormat == 1 || v.CaretValueFormat == 3) ? v.Coordinate : 0;
        out2.CaretValuePoint = v.CaretValueFormat == 2 ? v.CaretValuePoint : 0xFFFF;
        if (v.CaretValueFormat == 3) st = DeviceDeltaListAlloc(&v.DeviceTable, &out2.DeviceTable);
      }
    }
  }
  if (!st)
    st = GlyphClassPairListAlloc(raw->MarkAttachClassDef, raw->MarkAttachClassDef ? raw->MarkAttachClassFormat : 0,
                                 &t->MarkAttachClassDef);
  if (!st && raw->MarkGlyphSetsDef)
    st = CoverageIndexListListAlloc(raw->MarkGlyphSetsDef->MarkSetCount, raw->MarkGlyphSetsDef->Coverage,
                                    &t->MarkGlyphSetsDef);
  // The raw record goes before the status is examined, so success and failure both release it;
  // nothing below may use raw or carets.
  freeGdefTable(&raw);
  if (st) {
    SfntFreeGdef(&t);
    return st;
  }
  *out = t;
  return SFNT_OK;
}
