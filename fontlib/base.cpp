// BASE: reading through the bounded layout reader, conversion into the
// editing record, the tag union and realignment, the record-array views,
// and writing with the offset writer in depth-first block order.
#include "fontlib/base.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/layoutparse.h"
#include "fontlib/offsetwriter.h"

// ---- reading --------------------------------------------------------------------------------

namespace {

// Reads the BaseCoord at absolute offset at and hangs its value, and for format 3 its device
// table, on coord. Failures are kept in the parser, so callers here may ignore the returned status
// and test p.dead() instead.
SfntStatus fillBaseCoordFormatx(LayoutParser& p, uint64_t at, BaseCoordTable* coord) {
  coord->BaseCoordFormat = p.r.u16(at);
  if (p.dead()) return p.status();
  // An unknown format is reported but is no failure: Value stays null, convertCoord then copies
  // nothing but the format, and the rest of the table still loads.
  if (coord->BaseCoordFormat < 1 || coord->BaseCoordFormat > 3) {
    std::printf("fillBaseCoordFormatx: UNKNOWN FORMAT for BaseCoordFormat %d\n", coord->BaseCoordFormat);
    return SFNT_OK;
  }
  BaseCoordValue* v = p.make<BaseCoordValue>();
  if (!v) return p.status();
  coord->Value = v;
  v->Coordinate = p.r.s16(at + 2);
  if (coord->BaseCoordFormat == 2) {
    v->ReferenceGlyph = p.r.u16(at + 4);
    v->BaseCoordPoint = p.r.u16(at + 6);
  } else if (coord->BaseCoordFormat == 3) {
    // The device offset counts from the start of this BaseCoord, not from the table that points to
    // it. Zero means that there is no device table, and Device stays null.
    v->DeviceTableOffset = p.r.u16(at + 4);
    if (v->DeviceTableOffset) {
      coord->Device = p.make<DeviceTable>();
      if (coord->Device) fillDeviceTable(p, at + v->DeviceTableOffset, coord->Device);
    }
  }
  return p.status();
}

// Resolves an offset that counts from base, the table holding it. Offset 0 means an absent
// coordinate: the coordinate keeps format 0 and a null Value, provided its memory came zeroed.
void coordAt(LayoutParser& p, uint64_t base, uint16_t offset, BaseCoordTable* coord) {
  coord->BaseCoordOffset = offset;
  if (offset) fillBaseCoordFormatx(p, base + offset, coord);
}

// Reads a MinMax table, whose coordinate offsets count from its own start. The tag records are
// read in a first pass and their coordinates in a second. Records are 8 bytes, a tag and two
// offsets, from byte 6: record 1 has its tag at 14 and its offsets at 18 and 20.
void fillMinMax(LayoutParser& p, uint64_t at, MinMaxTable* m) {
  coordAt(p, at, p.r.u16(at), &m->MinCoord);
  coordAt(p, at, p.r.u16(at + 2), &m->MaxCoord);
  m->FeatMinMaxCount = p.r.u16(at + 4);
  // The count is stored before the array is checked. A refused array therefore leaves a count
  // without records, which freeMinMax allows for but convertAxis does not, so conversion must not
  // run after such a failure.
  if (!p.r.needArray(at + 6, m->FeatMinMaxCount, 8)) return;
  m->FeatMinMaxRecords = p.alloc<FeatMinMaxRecord>(m->FeatMinMaxCount);
  for (uint32_t i = 0; i < m->FeatMinMaxCount && !p.dead(); ++i) {
    FeatMinMaxRecord& r = m->FeatMinMaxRecords[i];
    const uint64_t rec = at + 6 + 8ull * i;
    r.FeatureTableTag = p.r.u32(rec);
    r.MinCoord.BaseCoordOffset = p.r.u16(rec + 4);
    r.MaxCoord.BaseCoordOffset = p.r.u16(rec + 6);
  }
  for (uint32_t i = 0; i < m->FeatMinMaxCount && !p.dead(); ++i) {
    FeatMinMaxRecord& r = m->FeatMinMaxRecords[i];
    coordAt(p, at, r.MinCoord.BaseCoordOffset, &r.MinCoord);
    coordAt(p, at, r.MaxCoord.BaseCoordOffset, &r.MaxCoord);
  }
}

// Reads one script: header, language records, baseline values, then the extents. Two bases are in
// play: MinMax offsets count from the script table (at), baseline coordinate offsets from its
// BaseValues table (v). Mixing them would read coordinates from the wrong place.
SfntStatus fillBaseScriptTable(LayoutParser& p, uint64_t at, BaseScriptTable* s) {
  s->BaseValuesOffset = p.r.u16(at);
  s->DefaultMinMaxOffset = p.r.u16(at + 2);
  s->BaseLangSysCount = p.r.u16(at + 4);
  if (!p.r.needArray(at + 6, s->BaseLangSysCount, 6)) return p.status();
  s->BaseLangSysRecords = p.alloc<BaseLangSysRecord>(s->BaseLangSysCount);
  // Language records are 6 bytes, a tag and an offset, behind the 6-byte header. The offset of
  // record 0 is thus at byte 10, that of record 1 at 16. The MinMax tables they lead to are read
  // in the last loop.
  for (uint32_t i = 0; i < s->BaseLangSysCount && !p.dead(); ++i) {
    s->BaseLangSysRecords[i].BaseLangSysTag = p.r.u32(at + 6 + 6ull * i);
    s->BaseLangSysRecords[i].MinMaxOffset = p.r.u16(at + 10 + 6ull * i);
  }
  if (s->BaseValuesOffset && !p.dead()) {
    const uint64_t v = at + s->BaseValuesOffset;
    s->DefaultIndex = p.r.u16(v);
    s->BaseCoordCount = p.r.u16(v + 2);
    if (p.r.needArray(v + 4, s->BaseCoordCount, 2)) {
      s->BaseCoords = p.alloc<BaseCoordTable>(s->BaseCoordCount);
      for (uint32_t i = 0; i < s->BaseCoordCount && !p.dead(); ++i) {
        // A zero offset is reported and the slot kept, because the position of a value in this
        // array is what ties it to its baseline tag. Dropping the slot would shift the later
        // values onto wrong tags.
        const uint16_t off = p.r.u16(v + 4 + 2ull * i);
        if (!off)
          std::printf("fillBaseScriptTable: missing baseline value at index %u (i.e. offset is 0)\n", i);
        coordAt(p, v, off, &s->BaseCoords[i]);
      }
    }
  }
  if (s->DefaultMinMaxOffset && !p.dead()) fillMinMax(p, at + s->DefaultMinMaxOffset, &s->DefaultMinMax);
  for (uint32_t i = 0; i < s->BaseLangSysCount && !p.dead(); ++i)
    if (s->BaseLangSysRecords[i].MinMaxOffset)
      fillMinMax(p, at + s->BaseLangSysRecords[i].MinMaxOffset, &s->BaseLangSysRecords[i].MinMax);
  return p.status();
}

// Reads an axis: the baseline tag list first, then the script list. Both offsets count from the
// axis table, while the script offsets count from the script list (l). An axis may lack either
// list; its count and array then stay as allocated.
SfntStatus fillBaseAxisTable(LayoutParser& p, uint64_t at, BaseAxisTable* a) {
  a->BaseTagListOffset = p.r.u16(at);
  a->BaseScriptListOffset = p.r.u16(at + 2);
  if (a->BaseTagListOffset && !p.dead()) {
    const uint64_t t = at + a->BaseTagListOffset;
    a->BaseTagCount = p.r.u16(t);
    if (p.r.needArray(t + 2, a->BaseTagCount, 4)) {
      a->BaselineTags = p.alloc<uint32_t>(a->BaseTagCount);
      for (uint32_t i = 0; a->BaselineTags && i < a->BaseTagCount; ++i) a->BaselineTags[i] = p.r.u32(t + 2 + 4ull * i);
    }
  }
  if (a->BaseScriptListOffset && !p.dead()) {
    const uint64_t l = at + a->BaseScriptListOffset;
    a->BaseScriptCount = p.r.u16(l);
    if (!p.r.needArray(l + 2, a->BaseScriptCount, 6)) return p.status();
    a->BaseScripts = p.alloc<BaseScriptRecord>(a->BaseScriptCount);
    for (uint32_t i = 0; i < a->BaseScriptCount && !p.dead(); ++i) {
      a->BaseScripts[i].BaseScriptTag = p.r.u32(l + 2 + 6ull * i);
      a->BaseScripts[i].BaseScriptOffset = p.r.u16(l + 6 + 6ull * i);
    }
    for (uint32_t i = 0; i < a->BaseScriptCount && !p.dead(); ++i)
      fillBaseScriptTable(p, l + a->BaseScripts[i].BaseScriptOffset, &a->BaseScripts[i].BaseScript);
  }
  return p.status();
}

void freeCoord(BaseCoordTable* c) {
  release(c->Value);
  freeDeviceTable(&c->Device);
}

// The loop tests the array as well as the count, since a parse that stopped early can leave a
// count with no array behind it. Coordinates go before the records that contain them.
void freeMinMax(MinMaxTable* m) {
  freeCoord(&m->MinCoord);
  freeCoord(&m->MaxCoord);
  for (uint32_t i = 0; i < m->FeatMinMaxCount && m->FeatMinMaxRecords; ++i) {
    freeCoord(&m->FeatMinMaxRecords[i].MinCoord);
    freeCoord(&m->FeatMinMaxRecords[i].MaxCoord);
  }
  release(m->FeatMinMaxRecords);
}

// Frees from the inside out: coordinates and extents hang off the script records, so releasing
// BaseScripts first would lose the pointers to them. As in freeMinMax, a count without an array is
// skipped.
void freeAxis(BaseAxisTable* a) {
  release(a->BaselineTags);
  for (uint32_t i = 0; i < a->BaseScriptCount && a->BaseScripts; ++i) {
    BaseScriptTable& s = a->BaseScripts[i].BaseScript;
    for (uint32_t k = 0; k < s.BaseCoordCount && s.BaseCoords; ++k) freeCoord(&s.BaseCoords[k]);
    release(s.BaseCoords);
    freeMinMax(&s.DefaultMinMax);
    for (uint32_t k = 0; k < s.BaseLangSysCount && s.BaseLangSysRecords; ++k) freeMinMax(&s.BaseLangSysRecords[k].MinMax);
    release(s.BaseLangSysRecords);
  }
  release(a->BaseScripts);
}

}  // namespace

// Takes a null or a partly filled table, which is how fillBaseTable cleans up after a failed
// parse. That depends on vyrmalloc returning zeroed memory, as fields the parse did not reach are
// read here.
void freeBaseTable(BaseTableRaw** table) {
  if (!table || !*table) return;
  freeAxis(&(*table)->HorizAxis);
  freeAxis(&(*table)->VertAxis);
  release(*table);
}

// Parses the file's bytes into the raw record, offsets included. *out is null until the whole
// parse has succeeded, and the caller then frees the result with freeBaseTable.
SfntStatus fillBaseTable(const uint8_t* data, uint32_t length, BaseTableRaw** out) {
  if (!out) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  LayoutParser p(data, length);
  auto* t = static_cast<BaseTableRaw*>(vyrmalloc(sizeof(BaseTableRaw)));
  if (!t) return SFNT_ERR_NO_MEMORY;
  t->Version = p.r.u32(0);
  t->HorizAxisOffset = p.r.u16(4);
  t->VertAxisOffset = p.r.u16(6);
  if (!p.dead() && t->HorizAxisOffset) fillBaseAxisTable(p, t->HorizAxisOffset, &t->HorizAxis);
  if (!p.dead() && t->VertAxisOffset) fillBaseAxisTable(p, t->VertAxisOffset, &t->VertAxis);
  // The statuses returned by the axis readers were dropped above; the parser remembers a failure
  // at any depth, so this one test covers both axes.
  if (p.dead()) {
    const SfntStatus st = p.status();
    freeBaseTable(&t);
    return st;
  }
  *out = t;
  return SFNT_OK;
}

// ---- the editing record --------------------------------------------------------------------

namespace {

// Copies a raw coordinate into the editing record. A device table becomes a separate list of
// deltas per ppem, so the entry holds nothing of the raw table, which SfntExtIntBase frees right
// after conversion.
SfntStatus convertCoord(const BaseCoordTable& c, BaseCoordEntry* e) {
  e->BaseCoordFormat = c.BaseCoordFormat;
  if (!c.Value) return SFNT_OK;
  e->Coordinate = c.Value->Coordinate;
  if (c.BaseCoordFormat == 2) {
    e->ReferenceGlyph = c.Value->ReferenceGlyph;
    e->BaseCoordPoint = c.Value->BaseCoordPoint;
  }
  if (c.BaseCoordFormat == 3 && c.Device) return DeviceDeltaListAlloc(c.Device, &e->Device);
  return SFNT_OK;
}

void freeCoordEntry(BaseCoordEntry* e) { DeviceDeltaListFree(&e->Device); }

// Counts are reset along with the arrays, so the emptied entry reads as having no values and no
// extents. Both counts are raised entry by entry in convertAxis, which lets this clean up a script
// whose conversion stopped half way.
void freeScriptEntry(BaseScriptEntry* s) {
  for (uint32_t k = 0; k < s->ValueCount && s->BaseValues; ++k) freeCoordEntry(&s->BaseValues[k].Coord);
  release(s->BaseValues);
  s->ValueCount = 0;
  for (uint32_t k = 0; k < s->ExtentCount && s->MinMax; ++k) {
    freeCoordEntry(&s->MinMax[k].Min);
    freeCoordEntry(&s->MinMax[k].Max);
  }
  release(s->MinMax);
  s->ExtentCount = 0;
}

void freeAxisList(BaseAxisList* a) {
  for (uint32_t i = 0; i < a->ScriptCount && a->Scripts; ++i) freeScriptEntry(&a->Scripts[i]);
  release(a->Scripts);
  a->ScriptCount = 0;
  release(a->Tags);
  a->TagCount = 0;
  a->Present = 0;
}

// Allocates n entries, or does nothing when n is 0 or an earlier step has failed, so a null result
// is an error only if *st is set. The limit of 0xFFFF matches the 16-bit counts of the record: 300
// languages with 250 features make 300 * 251 = 75300 extent rows and are refused.
template <class T>
T* newArray(uint64_t n, SfntStatus* st) {
  if (n == 0 || *st) return nullptr;
  if (n > 0xFFFF) {
    *st = SFNT_ERR_BAD_DATA;
    return nullptr;
  }
  T* p = static_cast<T*>(vyrmalloc(int32_t(n * sizeof(T))));
  if (!p) *st = SFNT_ERR_NO_MEMORY;
  return p;
}

// Turns positions into tags: a script's default index and the place of each value are looked up in
// the axis's tag list. With tags "ideo", "romn" and default index 1, the script gets default tag
// "romn". After an error the output is left partly filled for the caller to free.
SfntStatus convertAxis(const BaseAxisTable& raw, bool present, BaseAxisList* out) {
  SfntStatus st = SFNT_OK;
  out->Present = present ? 1 : 0;
  out->Tags = newArray<uint32_t>(raw.BaselineTags ? raw.BaseTagCount : 0, &st);
  if (st) return st;
  if (out->Tags) {
    std::copy(raw.BaselineTags, raw.BaselineTags + raw.BaseTagCount, out->Tags);
    out->TagCount = raw.BaseTagCount;
  }
  out->Scripts = newArray<BaseScriptEntry>(raw.BaseScriptCount, &st);
  if (st) return st;
  // The full count is set before the entries are filled, so freeing after a failure visits them
  // all. Entries not reached must be zeroed for that to work.
  out->ScriptCount = raw.BaseScriptCount;
  for (uint32_t i = 0; i < raw.BaseScriptCount && !st; ++i) {
    const BaseScriptRecord& rec = raw.BaseScripts[i];
    const BaseScriptTable& s = rec.BaseScript;
    BaseScriptEntry& e = out->Scripts[i];
    e.BaseScriptTag = rec.BaseScriptTag;
    // A script without BaseValues has neither values nor a default baseline.
    e.DefaultBaselineTag =
        s.BaseValuesOffset && s.DefaultIndex < raw.BaseTagCount ? raw.BaselineTags[s.DefaultIndex] : 0;
    e.BaseValues = newArray<BaseValueEntry>(s.BaseCoordCount, &st);
    if (st) break;
    for (uint32_t k = 0; k < s.BaseCoordCount && !st; ++k) {
      // The entry is counted before it is converted, so whatever a failed conversion left in it is
      // still freed.
      BaseValueEntry& v = e.BaseValues[e.ValueCount++];
      // Value k belongs to tag k. Values beyond the end of the tag list get tag 0.
      v.BaselineTag = k < raw.BaseTagCount ? raw.BaselineTags[k] : 0;
      st = convertCoord(s.BaseCoords[k], &v.Coord);
    }
    // Extents: the default MinMax, then each language's.
    uint64_t n = 0;
    // A default MinMax with its own extents, or with nothing at all (an empty
    // table the file holds), has its row of language 0 and feature 0.
    auto defaultRow = [](const MinMaxTable& m) {
      return m.MinCoord.BaseCoordOffset || m.MaxCoord.BaseCoordOffset || m.FeatMinMaxCount == 0;
    };
    // This count must match the add calls below row for row, as add does not check the array's
    // end. A default MinMax with two features and no extents of its own gives 2 rows, a language
    // with two features gives 3: the array has 5.
    if (s.DefaultMinMaxOffset) {
      n += defaultRow(s.DefaultMinMax) ? 1 : 0;
      n += s.DefaultMinMax.FeatMinMaxCount;
    }
    // A language gets its own row even without extents. The writer finds languages through their
    // rows, so without it a language with an empty MinMax would vanish on saving.
    for (uint32_t k = 0; k < s.BaseLangSysCount; ++k) n += 1 + s.BaseLangSysRecords[k].MinMax.FeatMinMaxCount;
    e.MinMax = newArray<BaseExtentEntry>(n, &st);
    // Appends one row. Once st is set it does nothing, which also covers a failed allocation just
    // above, where MinMax is null.
    auto add = [&](uint32_t lang, uint32_t feature, const BaseCoordTable& mn, const BaseCoordTable& mx) {
      if (st) return;
      BaseExtentEntry& x = e.MinMax[e.ExtentCount++];
      x.BaseLangSysTag = lang;
      x.FeatureTableTag = feature;
      st = convertCoord(mn, &x.Min);
      if (!st) st = convertCoord(mx, &x.Max);
    };
    if (s.DefaultMinMaxOffset) {
      const MinMaxTable& m = s.DefaultMinMax;
      if (defaultRow(m)) add(0, 0, m.MinCoord, m.MaxCoord);
      for (uint32_t f = 0; f < m.FeatMinMaxCount; ++f)
        add(0, m.FeatMinMaxRecords[f].FeatureTableTag, m.FeatMinMaxRecords[f].MinCoord, m.FeatMinMaxRecords[f].MaxCoord);
    }
    for (uint32_t k = 0; k < s.BaseLangSysCount; ++k) {
      const BaseLangSysRecord& l = s.BaseLangSysRecords[k];
      add(l.BaseLangSysTag, 0, l.MinMax.MinCoord, l.MinMax.MaxCoord);
      for (uint32_t f = 0; f < l.MinMax.FeatMinMaxCount; ++f)
        add(l.BaseLangSysTag, l.MinMax.FeatMinMaxRecords[f].FeatureTableTag, l.MinMax.FeatMinMaxRecords[f].MinCoord,
            l.MinMax.FeatMinMaxRecords[f].MaxCoord);
    }
  }
  return st;
}

}  // namespace

void SfntFreeBase(BaseTable** table) {
  if (!table || !*table) return;
  freeAxisList(&(*table)->HorizAxis);
  freeAxisList(&(*table)->VertAxis);
  release(*table);
}

// Loads a BASE table for editing in two steps: parse into a raw record, then convert. The raw
// record is freed on success and failure alike, and a half-converted result is freed before the
// error returns. *out is set on success alone; the caller releases it with SfntFreeBase.
SfntStatus SfntExtIntBase(const uint8_t* data, uint32_t length, BaseTable** out) {
  if (!out) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  auto* t = static_cast<BaseTable*>(vyrmalloc(sizeof(BaseTable)));
  if (!t) return SFNT_ERR_NO_MEMORY;
  BaseTableRaw* raw = nullptr;
  SfntStatus st = fillBaseTable(data, length, &raw);
  if (!st) {
    t->Version = raw->Version;
    st = convertAxis(raw->HorizAxis, raw->HorizAxisOffset != 0, &t->HorizAxis);
    if (!st) st = convertAxis(raw->VertAxis, raw->VertAxisOffset != 0, &t->VertAxis);
  }
  freeBaseTable(&raw);
  if (st) {
    SfntFreeBase(&t);
    return st;
  }
  *out = t;
  return SFNT_OK;
}

// ---- tag union and realignment -------------------------------------------------------------

namespace {
// A script read without BaseValues (and not given any since): it stays so.
bool withoutValues(const BaseScriptEntry& s) { return s.ValueCount == 0 && s.DefaultBaselineTag == 0; }
}  // namespace

void BaseTagUnionFree(BaseTagUnion* tags) {
  if (!tags) return;
  release(tags->tags);
  tags->count = 0;
}

// Collects the tags of the axis's own list, the scripts' defaults and their values, sorted and
// without repeats. Tags "romn", "ideo" and a script default of "hang" give "hang", "ideo", "romn".
// No tags at all is a success with a null array. The caller releases the result with
// BaseTagUnionFree.
SfntStatus BaseTagUnionAlloc(const BaseAxisList* axis, BaseTagUnion* out) {
  *out = BaseTagUnion{};
  if (!axis) return SFNT_ERR_BAD_DATA;
  if (axis->ScriptCount && !axis->Scripts) return SFNT_ERR_BAD_DATA;
  std::vector<uint32_t> tags;
  if (axis->TagCount && axis->Tags) tags.assign(axis->Tags, axis->Tags + axis->TagCount);
  for (uint32_t i = 0; i < axis->ScriptCount; ++i) {
    const BaseScriptEntry& s = axis->Scripts[i];
    if (s.ValueCount && !s.BaseValues) return SFNT_ERR_BAD_DATA;
    // A script without values has default tag 0. Adding that would put a baseline of tag 0 into
    // the union, and so into the scripts that are realigned to it.
    if (!withoutValues(s)) tags.push_back(s.DefaultBaselineTag);
    for (uint32_t k = 0; k < s.ValueCount; ++k) tags.push_back(s.BaseValues[k].BaselineTag);
  }
  std::sort(tags.begin(), tags.end(), [](uint32_t a, uint32_t b) { return SfntCompareTags(a, b, 0) < 0; });
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  if (tags.size() > 0xFFFF) return SFNT_ERR_BAD_DATA;
  if (tags.empty()) return SFNT_OK;
  out->tags = static_cast<uint32_t*>(vyrmalloc(int32_t(4 * tags.size())));
  if (!out->tags) return SFNT_ERR_NO_MEMORY;
  std::copy(tags.begin(), tags.end(), out->tags);
  out->count = uint16_t(tags.size());
  return SFNT_OK;
}

// Gives the script one value per union tag, in union order, which lets a single tag list serve the
// scripts of an axis. With union "hang", "ideo", "romn", a script holding just "romn" gets "hang"
// and "ideo" at coordinate 0 in front of it. Without tags the union is computed from axis. The
// errors return before the script is touched.
SfntStatus BaseValueListRealign(BaseScriptEntry* script, const BaseAxisList* axis, const BaseTagUnion* tags) {
  if (!script || (script->ValueCount && !script->BaseValues)) return SFNT_ERR_BAD_DATA;
  BaseTagUnion own{};
  if (!tags) {
    const SfntStatus st = BaseTagUnionAlloc(axis, &own);
    if (st) return st;
    tags = &own;
  }
  BaseValueEntry* fresh = nullptr;
  if (tags->count) {
    fresh = static_cast<BaseValueEntry*>(vyrmalloc(int32_t(sizeof(BaseValueEntry) * tags->count)));
    if (!fresh) {
      BaseTagUnionFree(&own);
      return SFNT_ERR_NO_MEMORY;
    }
  }
  // The first entry of each tag, found through one sorted index (a search
  // per union tag would be quadratic in what a file can hold).
  std::vector<std::pair<uint32_t, uint32_t>> firstOf;
  for (uint32_t k = 0; k < script->ValueCount; ++k) firstOf.push_back({script->BaseValues[k].BaselineTag, k});
  // The stable sort keeps equal tags in their original order, so the search below lands on the
  // first of them. The order by plain number serves this search alone; the result follows the
  // order of the union.
  std::stable_sort(firstOf.begin(), firstOf.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<bool> moved(script->ValueCount, false);
  for (uint32_t u = 0; u < tags->count; ++u) {
    bool found = false;
    const auto it = std::lower_bound(firstOf.begin(), firstOf.end(), std::make_pair(tags->tags[u], 0u),
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (it != firstOf.end() && it->first == tags->tags[u] && !moved[it->second]) {
      // The copy takes over the old entry's device list, so the entry is marked as moved and must
      // not be freed below. The mark also keeps a tag listed twice in tags from giving two entries
      // the same list.
      fresh[u] = script->BaseValues[it->second];
      moved[it->second] = true;
      found = true;
    }
    if (!found) {
      fresh[u] = BaseValueEntry{};
      fresh[u].BaselineTag = tags->tags[u];
      fresh[u].Coord.BaseCoordFormat = 1;
    }
  }
  // Values left behind, such as a second value with the same tag, still own their device lists and
  // are freed here, before their array goes.
  for (uint32_t k = 0; k < script->ValueCount; ++k)
    if (!moved[k]) freeCoordEntry(&script->BaseValues[k].Coord);
  release(script->BaseValues);
  script->BaseValues = fresh;
  script->ValueCount = tags->count;
  BaseTagUnionFree(&own);
  return SFNT_OK;
}

// Computes one union and applies it to the scripts of the axis, leaving those without values as
// they are. If a script fails, the ones before it stay realigned.
SfntStatus BaseAxisListRealign(BaseAxisList* axis) {
  BaseTagUnion tags{};
  SfntStatus st = BaseTagUnionAlloc(axis, &tags);
  for (uint32_t i = 0; !st && i < axis->ScriptCount; ++i)
    if (!withoutValues(axis->Scripts[i])) st = BaseValueListRealign(&axis->Scripts[i], axis, &tags);
  BaseTagUnionFree(&tags);
  return st;
}

// ---- record-array views ----------------------------------------------------------------------

namespace {

// Compares by the first tag, then by the second when the first are equal.
int compareTags2(uint32_t a1, uint32_t a2, uint32_t b1, uint32_t b2) {
  const int c = SfntCompareTags(a1, b1, 0);
  return c ? c : SfntCompareTags(a2, b2, 0);
}
int compareScripts(const void* a, const void* b) {
  auto* x = static_cast<const BaseScriptEntry*>(a);
  auto* y = static_cast<const BaseScriptEntry*>(b);
  return compareTags2(x->BaseScriptTag, x->DefaultBaselineTag, y->BaseScriptTag, y->DefaultBaselineTag);
}
int compareValues(const void* a, const void* b) {
  return SfntCompareTags(static_cast<const BaseValueEntry*>(a)->BaselineTag,
                         static_cast<const BaseValueEntry*>(b)->BaselineTag, 0);
}
// Orders rows by language and then by feature, the same order in which the writer groups them into
// MinMax tables.
int compareExtents(const void* a, const void* b) {
  auto* x = static_cast<const BaseExtentEntry*>(a);
  auto* y = static_cast<const BaseExtentEntry*>(b);
  return compareTags2(x->BaseLangSysTag, x->FeatureTableTag, y->BaseLangSysTag, y->FeatureTableTag);
}
// The default tag matters beyond display: with it withoutValues is false, so a new script without
// any values yet is still realigned and written with BaseValues.
void initScript(void* item) {
  auto* s = static_cast<BaseScriptEntry*>(item);
  s->BaseScriptTag = SfntStringToTag("latn");
  s->DefaultBaselineTag = SfntStringToTag("romn");
}
void initValue(void* item) {
  auto* v = static_cast<BaseValueEntry*>(item);
  v->BaselineTag = SfntStringToTag("romn");
  v->Coord.BaseCoordFormat = 1;
}
// Format 1 makes both extents present from the start. With format 0 the writer would take them for
// absent and leave them out.
void initExtent(void* item) {
  auto* e = static_cast<BaseExtentEntry*>(item);
  e->Min.BaseCoordFormat = 1;
  e->Max.BaseCoordFormat = 1;
}

// Works in two directions. With RECARRAY_STORE the count and pointer of desc go back into the
// list; otherwise desc is set to describe the list in place. A count that does not fit 16 bits
// gives null and leaves the list unchanged.
RecArray* deviceChild(DeviceDeltaList* list, RecArray* desc, int32_t mode) {
  if (mode & RECARRAY_STORE) {
    if (desc->count > 0xFFFF) return nullptr;
    list->count = uint16_t(desc->count);
    list->entries = static_cast<DeviceDelta*>(desc->data);
    return desc;
  }
  return RecArraySet(list->count, list->entries, sizeof(DeviceDelta), nullptr, nullptr, nullptr, desc);
}

}  // namespace

// Exposes a script's two child arrays, values as index 0 and extents as index 1; any other index
// gives null. These accessors lead down to the device lists, which is what gives the writer a deep
// copy through RecArrayCopy.
RecArray* BaseAxisListAccessor(void* item, int32_t childIndex, RecArray* desc, int32_t mode) {
  auto* s = static_cast<BaseScriptEntry*>(item);
  if (childIndex == 0) {
    if (mode & RECARRAY_STORE) {
      if (desc->count > 0xFFFF) return nullptr;
      s->ValueCount = uint16_t(desc->count);
      s->BaseValues = static_cast<BaseValueEntry*>(desc->data);
      return desc;
    }
    return RecArraySet(s->ValueCount, s->BaseValues, sizeof(BaseValueEntry), BaseValueListAccessor, compareValues,
                       initValue, desc);
  }
  if (childIndex == 1) {
    if (mode & RECARRAY_STORE) {
      if (desc->count > 0xFFFF) return nullptr;
      s->ExtentCount = uint16_t(desc->count);
      s->MinMax = static_cast<BaseExtentEntry*>(desc->data);
      return desc;
    }
    return RecArraySet(s->ExtentCount, s->MinMax, sizeof(BaseExtentEntry), BaseExtentListAccessor, compareExtents,
                       initExtent, desc);
  }
  return nullptr;
}

RecArray* BaseValueListAccessor(void* item, int32_t childIndex, RecArray* desc, int32_t mode) {
  if (childIndex != 0) return nullptr;
  return deviceChild(&static_cast<BaseValueEntry*>(item)->Coord.Device, desc, mode);
}

RecArray* BaseExtentListAccessor(void* item, int32_t childIndex, RecArray* desc, int32_t mode) {
  auto* e = static_cast<BaseExtentEntry*>(item);
  if (childIndex == 0) return deviceChild(&e->Min.Device, desc, mode);
  if (childIndex == 1) return deviceChild(&e->Max.Device, desc, mode);
  return nullptr;
}

RecArray* BaseAxisListDescriptor(BaseAxisList* axis, RecArray* out) {
  return RecArraySet(axis->ScriptCount, axis->Scripts, sizeof(BaseScriptEntry), BaseAxisListAccessor, compareScripts,
                     initScript, out);
}

// ---- writing -----------------------------------------------------------------------------------

namespace {

// Builds the table as numbered blocks joined by links, which the offset writer resolves at the
// end. The first error stays in st for SfntIntExtBase to check; the offset writer itself is
// created and deleted there.
struct BaseWriter {
  OffsetWriter* w;
  SfntStatus st = SFNT_OK;

  // Names the next block without creating it. The caller must link to it before asking again, and
  // the order of these calls sets the order of the blocks.
  int32_t next() { return int32_t(OffsetWriterNextBlock(w)); }
  // The holder is passed twice because offsets in BASE count from the table that contains them.
  // Position is the byte place of the 16-bit field in that table, which must already have been put
  // or reserved.
  void link(int32_t holder, uint32_t position, int32_t target) { OffsetWriterAddLink(w, holder, target, holder, position, 1); }

  // Device table from per-ppem deltas: the smallest DeltaFormat that holds them.
  // Each piece goes to the block it is given (a link to a block creates it,
  // so the caller names the block before linking to it).
  void device(const DeviceDeltaList& d, int32_t b) {
    if (!d.count) {
      OffsetWriterReserve(w, b, 0);
      return;
    }
    // The delta bounds start at 0, so ppem sizes between lo and hi that have no entry are covered
    // too: they are written as delta 0.
    int lo = d.entries[0].ppem, hi = lo, minDelta = 0, maxDelta = 0;
    for (uint32_t i = 0; i < d.count; ++i) {
      lo = std::min<int>(lo, d.entries[i].ppem);
      hi = std::max<int>(hi, d.entries[i].ppem);
      minDelta = std::min<int>(minDelta, d.entries[i].delta);
      maxDelta = std::max<int>(maxDelta, d.entries[i].delta);
    }
    // A signed field of 2 bits holds -2 to 1, one of 4 bits -8 to 7; anything wider takes 8 bits.
    // A single delta of 2 is therefore enough to move the whole table to format 2.
    const int format = (minDelta >= -2 && maxDelta <= 1) ? 1 : (minDelta >= -8 && maxDelta <= 7) ? 2 : 3;
    const int bits = format == 1 ? 2 : format == 2 ? 4 : 8;
    // Rounds up to whole 16-bit words: sizes 11 to 15 at 4 bits need 20 bits, (20 + 15) / 16 = 2
    // words.
    std::vector<uint16_t> words(size_t((hi - lo + 1) * bits + 15) / 16, 0);
    for (uint32_t i = 0; i < d.count; ++i) {
      const int k = d.entries[i].ppem - lo;
      // Deltas fill each word from its high bits down. At 4 bits, the size lo + 5 has k = 5: word
      // 1, second of four fields, shift 16 - 4 * 2 = 8. A delta of -3 becomes 0xD there and is
      // ORed in as 0x0D00, so a ppem should appear once in the list.
      const int shift = 16 - bits * (k % (16 / bits) + 1);
      words[size_t(k / (16 / bits))] |= uint16_t((unsigned(d.entries[i].delta) & ((1u << bits) - 1)) << shift);
    }
    OffsetWriterPutUShort(w, b, uint16_t(lo));
    OffsetWriterPutUShort(w, b, uint16_t(hi));
    OffsetWriterPutUShort(w, b, uint16_t(format));
    for (uint16_t v : words) OffsetWriterPutUShort(w, b, v);
  }

  // A BaseCoord in the next block; an absent one (allowed) leaves it empty.
  void coord(int32_t holder, uint32_t position, const BaseCoordEntry& c, bool absentAllowed) {
    const int32_t b = next();
    link(holder, position, b);
    if (c.BaseCoordFormat == 0 && absentAllowed) {
      OffsetWriterReserve(w, b, 0);
      return;
    }
    // Format 0 also ends here when the coordinate is required, as baseline values are. The block
    // has already been linked, so it is made empty and the error goes to st.
    if (c.BaseCoordFormat < 1 || c.BaseCoordFormat > 3) {
      st = SFNT_ERR_BAD_DATA;
      OffsetWriterReserve(w, b, 0);
      return;
    }
    OffsetWriterPutUShort(w, b, c.BaseCoordFormat);
    OffsetWriterPutUShort(w, b, uint16_t(c.Coordinate));
    if (c.BaseCoordFormat == 2) {
      OffsetWriterPutUShort(w, b, c.ReferenceGlyph);
      OffsetWriterPutUShort(w, b, c.BaseCoordPoint);
    } else if (c.BaseCoordFormat == 3) {
      // Holds the place of the device offset at byte 4, the position linked next. The device table
      // takes the block right after its coordinate.
      OffsetWriterPutUShort(w, b, 0);
      const int32_t d = next();
      link(b, 4, d);
      device(c.Device, d);
    }
  }

  // Writes the rows of one language as a MinMax table in block m. They must come sorted with
  // feature 0 first: that row supplies the language's own extents, the others become feature
  // records. Rows for 0, "kern" and "smcp" give a count of 2.
  void minMax(const std::vector<const BaseExtentEntry*>& entries, int32_t m) {
    if (entries.empty()) {
      OffsetWriterReserve(w, m, 0);
      return;
    }
    size_t z = 0;
    while (z < entries.size() && entries[z]->FeatureTableTag == 0) ++z;
    OffsetWriterReserve(w, m, 4);
    OffsetWriterPutUShort(w, m, uint16_t(entries.size() - (z ? 1 : 0)));
    const size_t first = z ? 1 : 0;
    // Puts down the whole fixed part before any coordinate, because the links below refer to byte
    // positions inside it.
    for (size_t g = first; g < entries.size(); ++g) {
      OffsetWriterPutULong(w, m, entries[g]->FeatureTableTag);
      OffsetWriterReserve(w, m, 4);
    }
    // Stands in for the language's own extents when it has feature rows alone. Its format 0 makes
    // coord leave an empty block.
    static const BaseCoordEntry absent{};
    coord(m, 0, z ? entries[0]->Min : absent, true);
    coord(m, 2, z ? entries[0]->Max : absent, true);
    for (size_t g = first; g < entries.size(); ++g) {
      // Records start at byte 6 and take 8 bytes, the offsets following the tag. The second record
      // is at 14, with its minimum at 18 and its maximum at 20.
      const uint32_t rec = 6 + 8 * uint32_t(g - first);
      coord(m, rec + 4, entries[g]->Min, true);
      coord(m, rec + 6, entries[g]->Max, true);
    }
  }

  // Writes one script into block b. Its values must already be realigned to tags, since they are
  // written by position alone. The extents are sorted through pointers, so the entries themselves
  // do not move.
  void script(const BaseScriptEntry& s, const BaseTagUnion& tags, int32_t b) {
    std::vector<const BaseExtentEntry*> extents;
    for (uint32_t k = 0; k < s.ExtentCount; ++k) extents.push_back(&s.MinMax[k]);
    std::stable_sort(extents.begin(), extents.end(), [](const BaseExtentEntry* a, const BaseExtentEntry* b) {
      return compareTags2(a->BaseLangSysTag, a->FeatureTableTag, b->BaseLangSysTag, b->FeatureTableTag) < 0;
    });
    std::vector<uint32_t> langs;
    // Equal languages are neighbours after the sort, so comparing with the last one kept is
    // enough. Language 0 is left out of the records because its rows form the default MinMax.
    for (const BaseExtentEntry* e : extents)
      if (e->BaseLangSysTag && (langs.empty() || langs.back() != e->BaseLangSysTag)) langs.push_back(e->BaseLangSysTag);
    OffsetWriterReserve(w, b, 4);
    OffsetWriterPutUShort(w, b, uint16_t(langs.size()));
    for (uint32_t tag : langs) {
      OffsetWriterPutULong(w, b, tag);
      OffsetWriterPutUShort(w, b, 0);
    }
    // BaseValues, unless the script has none.
    if (!withoutValues(s)) {
      const int32_t v = next();
      link(b, 0, v);
      uint16_t defaultIndex = 0;
      // Turns the default tag back into its position: "romn" in "hang", "ideo", "romn" is index 2.
      for (uint32_t u = 0; u < tags.count; ++u)
        if (tags.tags[u] == s.DefaultBaselineTag) defaultIndex = uint16_t(u);
      OffsetWriterPutUShort(w, v, defaultIndex);
      OffsetWriterPutUShort(w, v, s.ValueCount);
      OffsetWriterReserve(w, v, 2u * s.ValueCount);
      for (uint32_t k = 0; k < s.ValueCount; ++k) coord(v, 4 + 2 * k, s.BaseValues[k].Coord, false);
    }
    // The default MinMax, then each language's.
    auto entriesOf = [&](uint32_t lang) {
      std::vector<const BaseExtentEntry*> out;
      for (const BaseExtentEntry* e : extents)
        if (e->BaseLangSysTag == lang) out.push_back(e);
      return out;
    };
    // The default MinMax gets its block even when there are no rows of language 0; minMax then
    // leaves that block empty.
    const int32_t d = next();
    link(b, 2, d);
    minMax(entriesOf(0), d);
    for (size_t h = 0; h < langs.size(); ++h) {
      const int32_t m = next();
      // The 6-byte header and the tag come before the first record's offset, hence 10, and records
      // are 6 bytes apart: the second language links at 16.
      link(b, uint32_t(10 + 6 * h), m);
      minMax(entriesOf(langs[h]), m);
    }
  }

  void axis(const BaseAxisList& original, int32_t holder, uint32_t position) {
    // Every script gets a value per union tag, each with a 16-bit offset
    // from its BaseValues, and the scripts follow each other behind 16-bit
    // offsets from the BaseScriptList: refuse at once what cannot fit
    // rather than build it.
    BaseTagUnion probe{};
    st = BaseTagUnionAlloc(&original, &probe);
    const uint32_t unionCount = probe.count;
    // Counts a script at its smallest: 6 bytes of header, 4 of BaseValues header, then per tag a
    // 2-byte offset and a 4-byte coordinate of format 1. With 3 tags that is 28 bytes.
    const uint64_t perScript = 10 + 6ull * unionCount;
    BaseTagUnionFree(&probe);
    if (st) return;
    // The last coordinate of a BaseValues table starts no earlier than byte 4 + 2n + 4(n - 1) =
    // 6n, and 6 * 10922 = 65532 is the last that fits 16 bits. For scripts the start of the last
    // one counts: at 28 bytes, 2341 scripts pass (2340 * 28 = 65520) and 2342 do not.
    if ((original.ScriptCount && unionCount > 10922) ||
        (original.ScriptCount > 1 && uint64_t(original.ScriptCount - 1) * perScript > 0xFFFF)) {
      st = SFNT_ERR_BAD_DATA;
      return;
    }
    // An axis the file did not have and that got no script stays absent.
    if (!original.Present && original.ScriptCount == 0) return;
    // Write a realigned deep copy; the edited record stays as it is.
    BaseAxisList copy{};
    // The tag list is borrowed so that the union includes it. It has to be detached again before
    // freeAxisList, which would otherwise free the caller's tags.
    copy.TagCount = original.TagCount;
    copy.Tags = original.Tags;
    RecArray src, dst;
    BaseAxisListDescriptor(const_cast<BaseAxisList*>(&original), &src);
    RecArrayInit(sizeof(BaseScriptEntry), BaseAxisListAccessor, compareScripts, initScript, &dst);
    if (RecArrayCopy(&dst, &src, RECARRAY_STORAGE) != RECARRAY_OK) {
      st = SFNT_ERR_NO_MEMORY;
      return;
    }
    // From here the copy owns the duplicated scripts, and the single freeAxisList at the end
    // releases them whether or not writing succeeds.
    copy.ScriptCount = uint16_t(dst.count);
    copy.Scripts = static_cast<BaseScriptEntry*>(dst.data);
    BaseTagUnion tags{};
    if (!st) st = BaseAxisListRealign(&copy);
    // Realigning keeps its union to itself, so it is computed again here. The set is the same,
    // because the copied scripts now hold exactly the union's tags or have no values.
    if (!st) st = BaseTagUnionAlloc(&copy, &tags);
    if (!st) {
      const int32_t a = next();
      link(holder, position, a);
      OffsetWriterReserve(w, a, 4);
      const int32_t t = next();
      link(a, 0, t);
      OffsetWriterPutUShort(w, t, tags.count);
      for (uint32_t u = 0; u < tags.count; ++u) OffsetWriterPutULong(w, t, tags.tags[u]);
      const int32_t s = next();
      link(a, 2, s);
      OffsetWriterPutUShort(w, s, copy.ScriptCount);
      // The complete record array goes in first, with zeros where the offsets belong. The offset
      // of script i is at 6 + 6 * i, behind the 2-byte count and its own 4-byte tag.
      for (uint32_t i = 0; i < copy.ScriptCount; ++i) {
        OffsetWriterPutULong(w, s, copy.Scripts[i].BaseScriptTag);
        OffsetWriterPutUShort(w, s, 0);
      }
      for (uint32_t i = 0; i < copy.ScriptCount && !st; ++i) {
        const int32_t b = next();
        link(s, 6 + 6 * i, b);
        script(copy.Scripts[i], tags, b);
      }
    }
    BaseTagUnionFree(&tags);
    copy.Tags = nullptr;  // the original's
    copy.TagCount = 0;
    freeAxisList(&copy);
  }
};

}  // namespace

// Serializes the editing record without changing it. On success the caller owns the buffer in
// *out; on failure *out is null and *length 0.
SfntStatus SfntIntExtBase(const BaseTable* table, uint8_t** out, uint32_t* length) {
  if (!table || !out || !length) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  *length = 0;
  BaseWriter bw{OffsetWriterNew()};
  if (!bw.w) return SFNT_ERR_NO_MEMORY;
  OffsetWriterPutULong(bw.w, 0, table->Version);
  // Block 0 is the header: the version, then the two axis offsets at bytes 4 and 6. An axis that
  // is not written adds no link, so its field keeps the reserved bytes.
  OffsetWriterReserve(bw.w, 0, 4);
  bw.axis(table->HorizAxis, 0, 4);
  if (!bw.st) bw.axis(table->VertAxis, 0, 6);
  // The builder's own error comes first, then any failure the offset writer has recorded. Links
  // are resolved before the data is taken, since the offsets are not final until then.
  SfntStatus st = bw.st;
  if (!st) st = OffsetWriterStatus(bw.w);
  if (!st) st = OffsetWriterResolve(bw.w);
  if (!st) st = OffsetWriterTakeData(bw.w, -1, out, length);
  if (st) {
    std::free(*out);
    *out = nullptr;
    *length = 0;
  }
  OffsetWriterDelete(&bw.w);
  return st;
}
