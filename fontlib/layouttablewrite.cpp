// GSUB and GPOS: writing the whole table. The header, script and feature
// lists, the lookups with their subtables and extension records, and the
// layouts and extension choices a writer tries until the offsets fit.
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

namespace {

uint64_t IntExtFeatureParams(LayoutWriter& w, uint64_t pos, uint32_t tag, const FeatureParamsTable* p) {
  char text[5];
  SfntTagToString(tag, text);
  int number = 0;
  if (scanTagNumber(text, 'c', 'v', &number) && number >= 1 && number <= 99) {
    for (uint16_t v : {p->Format, p->FeatUILabelNameID, p->FeatUITooltipTextNameID, p->SampleTextNameID,
                       p->NumNamedParameters, p->FirstParamUILabelNameID, p->CharCount})
      pos = w.put16(pos, v);
    for (uint32_t i = 0; i < p->CharCount && p->Character; ++i) {
      if (w.room(pos + 3)) {
        w.buf[size_t(pos)] = uint8_t(p->Character[i] >> 16);
        w.buf[size_t(pos) + 1] = uint8_t(p->Character[i] >> 8);
        w.buf[size_t(pos) + 2] = uint8_t(p->Character[i]);
      }
      pos += 3;
    }
  } else if (tag == SFNT_TAG('s', 'i', 'z', 'e')) {
    for (uint16_t v : {p->DesignSize, p->SubFamilyID, p->SubFamilyNameID, p->MinSize, p->MaxSize}) pos = w.put16(pos, v);
  } else if (scanTagNumber(text, 's', 's', &number) && number >= 1 && number <= 20) {
    pos = w.put16(pos, p->Version);
    pos = w.put16(pos, p->UINameID);
  }
  return pos;
}

uint64_t writeLangSys(LayoutWriter& w, uint64_t pos, const LangSysTable& l) {
  pos = w.put16(pos, l.LookupOrder);
  pos = w.put16(pos, l.ReqFeatureIndex);
  pos = w.put16(pos, l.FeatureCount);
  return w.words(pos, l.FeatureIndex, l.FeatureCount);
}

// How one writer call lays out the table.
struct LayoutShape {
  bool gpos;
  bool interleaved;  // the older GPOS layout (see writeTable)
  // Per lookup, 1 where it is written as an extension lookup (its
  // subtables behind 32-bit offsets, after all other lookups' subtables);
  // null for none.
  const std::vector<uint8_t>* asExtension;
  bool near;         // subtables right behind their (non-extension) lookup
  uint16_t extType;
  const char* who;   // the writer's name in messages
  bool ext(uint32_t lookup) const {
    return asExtension && lookup < asExtension->size() && (*asExtension)[lookup];
  }
};

// The ScriptList right behind the header (at), its scripts and their
// language systems.
uint64_t writeScriptList(LayoutWriter& w, ScriptList& scripts, uint64_t at, SfntStatus* st) {
  uint64_t pos = w.put16(at, scripts.ScriptCount);
  for (uint32_t i = 0; i < scripts.ScriptCount; ++i) {
    pos = w.put32(pos, scripts.ScriptRecord[i].ScriptTag);
    pos = w.put16(pos, scripts.ScriptRecord[i].ScriptOffset);
  }
  for (uint32_t i = 0; i < scripts.ScriptCount; ++i) {
    ScriptRecord& sr = scripts.ScriptRecord[i];
    ScriptTable& s = sr.Script;
    const uint64_t start = pos;
    if (!w.offset(at + 2 + 6ull * i + 4, at, start, st, &sr.ScriptOffset)) return pos;
    pos = w.put16(start, s.DefaultLangSysOffset);
    pos = w.put16(pos, s.LangSysCount);
    for (uint32_t j = 0; j < s.LangSysCount; ++j) {
      pos = w.put32(pos, s.LangSysRecord[j].LangSysTag);
      pos = w.put16(pos, s.LangSysRecord[j].LangSysOffset);
    }
    // 22 bytes per record, the last 16 of them unused and zero.
    pos = start + 4 + 22ull * s.LangSysCount;
    w.room(pos);
    for (uint32_t j = 0; j < s.LangSysCount; ++j) {
      if (!w.offset(start + 4 + 6ull * j + 4, start, pos, st, &s.LangSysRecord[j].LangSysOffset)) return pos;
      pos = writeLangSys(w, pos, s.LangSysRecord[j].LangSys);
    }
    if (s.DefaultLangSysOffset != 0) {
      if (!w.offset(start, start, pos, st, &s.DefaultLangSysOffset)) return pos;
      pos = writeLangSys(w, pos, s.DefaultLangSys);
    }
  }
  return pos;
}

// The FeatureList at pos, its offset patched into the header.
uint64_t writeFeatureList(LayoutWriter& w, LayoutTable* t, uint64_t pos, bool interleaved, SfntStatus* st) {
  FeatureList& features = t->FeatureList;
  const uint64_t featureList = pos;
  if (!w.offset(6, 0, featureList, st, &t->FeatureListOffset)) return pos;
  pos = w.put16(pos, features.FeatureCount);
  for (uint32_t i = 0; i < features.FeatureCount; ++i) {
    pos = w.put32(pos, features.FeatureRecord[i].FeatureTag);
    pos = w.put16(pos, features.FeatureRecord[i].FeatureOffset);
  }
  for (uint32_t i = 0; i < features.FeatureCount; ++i) {
    FeatureRecord& f = features.FeatureRecord[i];
    const uint64_t start = pos;
    if (!w.offset(featureList + 2 + 6ull * i + 4, featureList, start, st, &f.FeatureOffset)) return pos;
    pos = w.put16(start, f.FeatureParamsOffset);
    pos = w.put16(pos, f.LookupIndexCount);
    pos = w.words(pos, f.LookupListIndex, f.LookupIndexCount);
    if (f.FeatureParamsOffset != 0 && !interleaved) {
      if (!w.offset(start, start, pos, st, &f.FeatureParamsOffset)) return pos;
      pos = IntExtFeatureParams(w, pos, f.FeatureTag, &f.FeatureParams);
    }
  }
  return pos;
}

// The bytes of all lookup tables (without their subtables), or the status
// that refuses a lookup of the extension type.
SfntStatus lookupTablesSize(const LookupList& lookups, const LayoutShape& shape, uint64_t* sizes) {
  *sizes = 0;
  for (uint32_t i = 0; i < lookups.LookupCount; ++i) {
    const LookupTable& l = lookups.Lookup[i];
    if (shape.interleaved && l.LookupType == shape.extType) {
      std::printf("<SfntIntExtGpos> ERROR: cannot convert LookupType %d\n", l.LookupType);
      return SFNT_ERR_UNSUPPORTED;
    }
    if (!shape.ext(i) && l.LookupType == shape.extType) return SFNT_ERR_OFFSET_OVERFLOW;
    *sizes += 6 + 2ull * l.SubTableCount + ((l.LookupFlag & LOOKUP_FLAG_USE_MARK_FILTERING_SET) ? 2 : 0) +
              (shape.ext(i) ? 8ull * l.SubTableCount : 0);
  }
  return SFNT_OK;
}

// The slot and lookup type a subtable is written as: a stored extension
// lookup's record names and holds the wrapped subtable.
SfntStatus unwrapExtension(const LayoutShape& shape, SubTableStruct** slot, uint16_t* type) {
  if (*type != shape.extType) return SFNT_OK;
  if ((*slot)->SubstFormat != 1 || !(*slot)->Subtable) {
    std::printf("<%s> unexpected: pSubTabStr->SubstFormat != 1 (got %d)\n", shape.who, (*slot)->SubstFormat);
    return SFNT_ERR_UNSUPPORTED;
  }
  SubTableStruct* wrapped = nullptr;
  if (shape.gpos) {
    auto* e = static_cast<ExtensionPosFormat1Subtable*>((*slot)->Subtable);
    *type = e->ExtensionLookupType;
    wrapped = e->ExtensionSubTable;
  } else {
    auto* e = static_cast<ExtensionSubstFormat1Subtable*>((*slot)->Subtable);
    *type = e->ExtensionLookupType;
    wrapped = e->ExtensionSubTable;
  }
  if (!wrapped || *type == shape.extType) {
    std::printf("<%s> ERROR: cannot convert extended LookupType %d\n", shape.who, *type);
    return SFNT_ERR_UNSUPPORTED;
  }
  *slot = wrapped;
  return SFNT_OK;
}

// One subtable at subPos. Where the writer's order overflows an offset
// inside it, it is written again with its tables first, over zeroed bytes.
uint64_t writeSubtableAt(LayoutWriter& w, uint64_t subPos, const LayoutShape& shape, uint16_t type,
                         SubTableStruct* slot, SfntStatus* st) {
  auto writeSubtable = [&] {
    return shape.gpos ? writeGposSubtable(w, subPos, type, slot, st) : writeGsubSubtable(w, subPos, type, slot, st);
  };
  const size_t devicesBefore = w.devices.size(), sharedBefore = w.sharedRefs.size();
  uint64_t next = writeSubtable();
  if (*st == SFNT_ERR_OFFSET_OVERFLOW) {
    if (w.buf.size() > subPos) w.buf.resize(size_t(subPos));
    w.devices.resize(devicesBefore);
    w.sharedRefs.resize(sharedBefore);
    *st = SFNT_OK;
    w.tablesFirst = true;
    next = writeSubtable();
    w.tablesFirst = false;
  }
  return next;
}

// Lookup i's table at pos and its subtables from *subPos on (moved past
// them and the lookup's shared tables); returns the position after the
// lookup table. An extension lookup gets its extension records here and
// its subtables later (writeExtensionSubtables), behind all others.
uint64_t writeLookup(LayoutWriter& w, LookupList& lookups, uint32_t i, uint64_t lookupList, uint64_t pos,
                     uint64_t* subPos, const LayoutShape& shape, SfntStatus* st) {
  LookupTable& l = lookups.Lookup[i];
  const uint64_t start = pos;
  if (!w.offset(lookupList + 2 + 2ull * i, lookupList, start, st, &lookups.LookupOffsets[i])) return pos;
  const bool markSet = (l.LookupFlag & LOOKUP_FLAG_USE_MARK_FILTERING_SET) && !shape.interleaved;
  const bool ext = shape.ext(i);
  pos = w.put16(pos, ext ? shape.extType : l.LookupType);
  pos = w.put16(pos, l.LookupFlag);
  pos = w.put16(pos, l.SubTableCount);
  const uint64_t offsets = pos;
  for (uint32_t k = 0; k < l.SubTableCount; ++k) pos = w.put16(pos, l.SubTables[k].SubTableOffset);
  if (markSet) pos = w.put16(pos, l.MarkFilteringSet);
  const uint64_t extStart = pos;
  if (ext) {
    pos += 8ull * l.SubTableCount;
    for (uint32_t k = 0; k < l.SubTableCount; ++k) {
      SubTableStruct* slot = &l.SubTables[k];
      uint16_t type = l.LookupType;
      if ((*st = unwrapExtension(shape, &slot, &type))) return pos;
      const uint64_t e = extStart + 8ull * k;
      w.put16(e, 1);
      w.put16(e + 2, type);
      w.put16(offsets + 2ull * k, uint32_t(e - start));
    }
    w.room(pos);
    return pos;
  }
  if (shape.near) *subPos = pos;
  for (uint32_t k = 0; k < l.SubTableCount; ++k) {
    SubTableStruct* slot = &l.SubTables[k];
    uint16_t type = l.LookupType;
    if ((*st = unwrapExtension(shape, &slot, &type))) return pos;
    if (!w.offset(offsets + 2ull * k, start, *subPos, st)) return pos;
    const uint64_t next = writeSubtableAt(w, *subPos, shape, type, slot, st);
    if (*st) return pos;
    *subPos = next;
  }
  // The lookup's shared tables follow its last subtable.
  if (w.share && !w.shareAcross) *subPos = w.flushShared(*subPos, st);
  return pos;
}

// The subtables of extension lookup i, whose table starts at start, from
// *subPos on, each extension record pointing at its subtable.
void writeExtensionSubtables(LayoutWriter& w, LookupList& lookups, uint32_t i, uint64_t start, uint64_t* subPos,
                             const LayoutShape& shape, SfntStatus* st) {
  LookupTable& l = lookups.Lookup[i];
  const bool markSet = (l.LookupFlag & LOOKUP_FLAG_USE_MARK_FILTERING_SET) && !shape.interleaved;
  const uint64_t extStart = start + 6 + 2ull * l.SubTableCount + (markSet ? 2 : 0);
  for (uint32_t k = 0; k < l.SubTableCount; ++k) {
    SubTableStruct* slot = &l.SubTables[k];
    uint16_t type = l.LookupType;
    if ((*st = unwrapExtension(shape, &slot, &type))) return;
    const uint64_t e = extStart + 8ull * k;
    if (*subPos - e > UINT32_MAX) {
      *st = SFNT_ERR_OFFSET_OVERFLOW;
      return;
    }
    w.put32(e + 4, uint32_t(*subPos - e));
    const uint64_t next = writeSubtableAt(w, *subPos, shape, type, slot, st);
    if (*st) return;
    *subPos = next;
  }
  if (w.share) *subPos = w.flushShared(*subPos, st);
}

// The body of both writers; 'end' receives the table length.
// 'interleaved' is the older GPOS layout: each lookup table followed at once
// by its own subtables, with neither FeatureParams nor MarkFilteringSet.
SfntStatus writeTable(LayoutWriter& w, int extension, LayoutTable* t, bool gpos, bool interleaved, uint64_t* end,
                      const std::vector<uint8_t>* asExtension = nullptr, std::vector<uint64_t>* extensionBytes = nullptr) {
  LayoutShape shape;
  shape.gpos = gpos;
  shape.interleaved = interleaved;
  // Option 1 without a set of lookups: every lookup an extension lookup.
  const std::vector<uint8_t> every(extension == 1 ? t->LookupList.LookupCount : 0, 1);
  shape.asExtension = interleaved || extension != 1 ? nullptr : asExtension ? asExtension : &every;
  shape.near = interleaved || (w.nearLookups && (extension != 1 || asExtension));
  shape.extType = gpos ? GPOS_EXTENSION_TYPE : GSUB_EXTENSION_TYPE;
  shape.who = gpos ? "SfntIntExtGposExtended" : "SfntIntExtGsubExtended";
  if (SfntLayoutHasStraySubtables(t)) {
    std::printf("<%s> ERROR: an extension lookup wraps subtables of several lookup types\n", shape.who);
    return SFNT_ERR_UNSUPPORTED;
  }
  // A table of version 1.1 keeps its header of 14 bytes and its
  // FeatureVariations, which name features and lookups by number.
  const bool variations = (t->Version >> 16) == 1 && (t->Version & 0xFFFF) >= 1;
  if (variations && t->FeatureVariations &&
      (t->FeatureVariationsFeatureCount != t->FeatureList.FeatureCount ||
       t->FeatureVariationsLookupCount != t->LookupList.LookupCount)) {
    std::printf("<%s> ERROR: the FeatureVariations refer to %u features and %u lookups, the table now holds %u and "
                "%u\n",
                shape.who, unsigned(t->FeatureVariationsFeatureCount), unsigned(t->FeatureVariationsLookupCount),
                unsigned(t->FeatureList.FeatureCount), unsigned(t->LookupList.LookupCount));
    return SFNT_ERR_UNSUPPORTED;
  }
  const uint16_t header = variations ? 14 : 10;
  SfntStatus st = SFNT_OK;
  w.put32(0, variations ? 0x00010001u : t->Version);
  t->ScriptListOffset = header;
  w.put16(4, header);
  w.put16(6, t->FeatureListOffset);
  w.put16(8, t->LookupListOffset);
  if (variations) w.put32(10, 0);

  uint64_t pos = writeScriptList(w, t->ScriptList, header, &st);
  if (st) return st;
  pos = writeFeatureList(w, t, pos, interleaved, &st);
  if (st) return st;

  LookupList& lookups = t->LookupList;
  const uint64_t lookupList = pos;
  if (!w.offset(8, 0, lookupList, &st, &t->LookupListOffset)) return st;
  pos = w.put16(pos, lookups.LookupCount);
  pos = w.words(pos, lookups.LookupOffsets, lookups.LookupCount);
  uint64_t sizes = 0;
  if ((st = lookupTablesSize(lookups, shape, &sizes))) return st;
  uint64_t subPos = shape.near ? pos : pos + sizes;
  w.room(subPos);
  std::vector<uint64_t> starts(lookups.LookupCount);
  for (uint32_t i = 0; i < lookups.LookupCount; ++i) {
    starts[i] = pos;
    pos = writeLookup(w, lookups, i, lookupList, pos, &subPos, shape, &st);
    if (st) return st;
    if (shape.near) pos = subPos = std::max(pos, subPos);
  }
  if (w.share && w.shareAcross) {
    subPos = w.flushShared(subPos, &st);
    if (st) return st;
  }
  if (extensionBytes) extensionBytes->assign(lookups.LookupCount, 0);
  for (uint32_t i = 0; i < lookups.LookupCount; ++i) {
    if (!shape.ext(i)) continue;
    const uint64_t before = subPos;
    writeExtensionSubtables(w, lookups, i, starts[i], &subPos, shape, &st);
    if (st) return st;
    if (extensionBytes) (*extensionBytes)[i] = subPos - before;
  }
  if (variations && t->FeatureVariations && t->FeatureVariationsLength) {
    // Behind everything else, at an even offset; a 32-bit offset reaches it.
    subPos = (subPos + 1) & ~uint64_t(1);
    if (subPos > 0xFFFFFFFFull) return SFNT_ERR_OFFSET_OVERFLOW;
    w.put32(10, uint32_t(subPos));
    if (!w.room(subPos + t->FeatureVariationsLength)) return SFNT_ERR_BAD_DATA;
    std::memcpy(w.buf.data() + subPos, t->FeatureVariations, t->FeatureVariationsLength);
    subPos += t->FeatureVariationsLength;
  }
  if (w.tooLarge) return SFNT_ERR_BAD_DATA;
  *end = subPos;
  return SFNT_OK;
}

// The layouts with shared tables a writer tries in turn: the subtables
// behind all lookup tables, then right behind their own lookup, each
// lookup's shared tables after its last subtable; then the shared tables
// of all lookups together behind all subtables, where lookups share equal
// tables with each other (what a table fitting 16-bit offsets only through
// that sharing needs).
struct SharedLayout {
  bool nearLookups, across;
};
constexpr SharedLayout kSharedLayouts[] = {{false, false}, {true, false}, {false, true}};

// Option 2: the fewest extension lookups that make the table fit, found
// by size. The lookups the font stored as extension lookups stay so; then
// the largest others (by their subtables' bytes) become extension lookups
// until the rest could fit 16-bit offsets, and one, two, four... more while
// an offset still overflows. Each set is tried in the layouts with shared
// tables above. False when no set short of all lookups fits.
bool writeWithFewestExtensions(LayoutTable* table, bool gpos, LayoutWriter* out, uint64_t* end) {
  LookupList& lookups = table->LookupList;
  const uint16_t extType = gpos ? GPOS_EXTENSION_TYPE : GSUB_EXTENSION_TYPE;
  std::vector<uint64_t> bytes;
  {
    LayoutWriter measure;
    measure.share = true;
    uint64_t measured = 0;
    if (writeTable(measure, 1, table, gpos, false, &measured, nullptr, &bytes) != SFNT_OK) return false;
  }
  std::vector<uint8_t> set(lookups.LookupCount, 0);
  std::vector<uint32_t> order;
  uint64_t rest = 0;
  for (uint32_t i = 0; i < lookups.LookupCount; ++i) {
    const LookupTable& l = lookups.Lookup[i];
    set[i] = l.StoredAsExtension || l.LookupType == extType;
    if (set[i]) continue;
    order.push_back(i);
    rest += bytes[i];
  }
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return bytes[a] > bytes[b]; });
  size_t taken = 0, step = 0;
  for (;;) {
    for (const SharedLayout& layout : kSharedLayouts) {
      LayoutWriter w;
      w.share = true;
      w.nearLookups = layout.nearLookups;
      w.shareAcross = layout.across;
      uint64_t e = 0;
      if (writeTable(w, 1, table, gpos, false, &e, &set) == SFNT_OK) {
        *out = std::move(w);
        *end = e;
        return true;
      }
    }
    if (taken >= order.size()) return false;
    if (step == 0) {
      // The first guess: the largest until the rest could fit.
      while (taken < order.size() && (taken == 0 || rest > 0xFFFF)) {
        rest -= bytes[order[taken]];
        set[order[taken++]] = 1;
      }
      step = 1;
    } else {
      for (size_t k = 0; k < step && taken < order.size(); ++k) set[order[taken++]] = 1;
      step *= 2;
    }
  }
}

SfntStatus writeLayout(int extension, LayoutTable* table, uint8_t** buffer, int32_t* size, bool gpos,
                       bool interleaved = false) {
  if (!buffer || !size) return SFNT_ERR_BAD_DATA;
  *buffer = nullptr;
  if (!table) return SFNT_ERR_BAD_DATA;
  LayoutWriter w;
  // The caller's capacity is a first reservation; the table grows past it.
  if (*size > 0) w.buf.reserve(size_t(*size));
  uint64_t end = 0;
  SfntStatus st = SFNT_ERR_OFFSET_OVERFLOW;
  if (extension == 2 && !interleaved && writeWithFewestExtensions(table, gpos, &w, &end)) {
    st = SFNT_OK;
  } else {
    // Option 2 that finds no smaller set writes every lookup as an extension.
    if (extension == 2) extension = 1;
    st = writeTable(w, extension, table, gpos, interleaved, &end);
  }
  // Before any extension: the same layout with the coverage, class
  // definition and device tables of each lookup written once, as the file
  // most likely stored them; then also with each lookup's subtables right
  // behind it, so that no lookup's first subtable lies behind all earlier
  // lookups' subtables; last with the tables shared across lookups.
  for (const SharedLayout& layout : kSharedLayouts) {
    if (st != SFNT_ERR_OFFSET_OVERFLOW || extension != 0 || interleaved) break;
    LayoutWriter shared;
    shared.share = true;
    shared.nearLookups = layout.nearLookups;
    shared.shareAcross = layout.across;
    st = writeTable(shared, extension, table, gpos, interleaved, &end);
    w = std::move(shared);
  }
  // Where the table fits as it is, or with extension lookups (it did not
  // fit without them), the shared tables keep it near the size the file
  // had: that layout is taken when it is smaller; where it overflows an
  // offset of its own, the table is written as before.
  if (!interleaved && st == SFNT_OK && !w.share) {
    LayoutWriter shared;
    shared.share = true;
    uint64_t sharedEnd = 0;
    if (writeTable(shared, extension, table, gpos, interleaved, &sharedEnd) == SFNT_OK && sharedEnd < end) {
      w = std::move(shared);
      end = sharedEnd;
    } else {
      // The record's offsets are those of the layout written.
      st = writeTable(w, extension, table, gpos, interleaved, &end);
    }
  }
  if (st) return st;
  const uint64_t rounded = SfntRound4(end);
  auto* out = static_cast<uint8_t*>(vyrmalloc(int32_t(rounded)));
  if (!out) {
    *size = 0;
    return SFNT_ERR_NO_MEMORY;
  }
  if (end) std::memcpy(out, w.buf.data(), size_t(end));
  *buffer = out;
  *size = int32_t(rounded);
  if (!gpos) std::printf("Laenge der erzeugten GSUB: %d\n", *size);
  return SFNT_OK;
}

}  // namespace

SfntStatus SfntIntExtGsubExtended(int extension, LayoutTable* table, uint8_t** buffer, int32_t* size) {
  return writeLayout(extension, table, buffer, size, false);
}

SfntStatus SfntIntExtGposExtended(int extension, LayoutTable* table, uint8_t** buffer, int32_t* size) {
  return writeLayout(extension, table, buffer, size, true);
}

SfntStatus SfntIntExtGpos(LayoutTable* table, uint8_t** buffer, int32_t* size) {
  return writeLayout(0, table, buffer, size, true, true);
}

SfntStatus SfntIntExtLayoutWithRetry(bool gpos, LayoutTable* table, uint8_t** buffer, int32_t* size,
                                     bool* usedExtensions) {
  if (usedExtensions) *usedExtensions = false;
  *size = 1000000;
  SfntStatus st = writeLayout(0, table, buffer, size, gpos);
  if (st != SFNT_ERR_OFFSET_OVERFLOW) return st;
  std::free(*buffer);
  *buffer = nullptr;
  if (usedExtensions) *usedExtensions = true;
  *size = 1000000;
  return writeLayout(2, table, buffer, size, gpos);
}
