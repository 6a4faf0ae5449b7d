// The 'cmap' node classes: the table node, its header, the subtable list with
// its clipboard block of whole subtables, and the mapping list of one
// subtable whose columns follow the subtable's format.
#include "document/cmapnode.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "document/childkeep.h"
#include "fontlib/basics.h"
#include "nodes/clipboard.h"
#include "nodes/validator.h"
#include "nodes/value.h"

using tablenode::message;

// Copying and pasting mapping rows hands the mapping array to the shared item helpers with
// kMappingRecord as the row size, and subtable blocks use the same 12 bytes: code at 0,
// varSelector at 4, gid at 8. A changed struct size would make the helpers step through the array
// wrongly.
static_assert(sizeof(CmapMapping) == 12, "mapping rows travel as 12-byte records");

namespace {

using tablenode::get;
using tablenode::countOutsideRange;
using tablenode::moveOutsideRange;
using tablenode::intOf;
using tablenode::put;

// Layout of a subtable record in the clipboard block: platformID at 0, encodingID at 2, format at
// 4, languageID at 8, length at 12, mapping count at 20, capacity at 24 and the offset of the
// mappings from the block's start at 28. copyRange and pasteClipboard must agree on it.
constexpr uint32_t kSubtableRecord = 32;
constexpr uint32_t kMappingRecord = 12;

// The glyph bound for builds: the font's glyph count, or no bound when the
// count cannot be read (a bound of 0 would drop every mapping).
int32_t glyphBound(QVYRffNode* node) {
  const int n = tablenode::glyphCount(node);
  return n > 0 ? n : -1;
}

// Frees what a subtable owns but not the subtable itself, which is an element of the table's
// array.
void releaseSubtable(CmapSubtable& s) {
  SfntCmapFreeMappings(&s.mappings);
  std::free(s.rawBody);
  s.rawBody = nullptr;
}

}  // namespace

// ---- table node ------------------------------------------------------------------

SfntStatus QVYRffCmapNodeCodec::parse(QVYRffNode*, const uint8_t* data, uint32_t size, Table** out) {
  // Left-out glyph indices are a warning to the user, not a failure: the status becomes SFNT_OK so
  // that the table still opens. Other statuses go to the caller unchanged.
  SfntStatus status = SfntExtIntCmap(data, out, int64_t(size));
  if (status == SFNT_WARN_GID_RANGE) {
    tablenode::message(QCoreApplication::translate("QVYRffCmapNode",
                                                   "[WARNING] Left out some 'cmap' table entries with GIDs > 65534."));
    status = SFNT_OK;
  }
  return status;
}

SfntStatus QVYRffCmapNodeCodec::build(QVYRffNode* node, Table* table, uint8_t** data, uint32_t* size) {
  // Set anew for each build, because the font's glyph count may have changed since the table was
  // parsed.
  table->numGlyphs = glyphBound(node);
  return SfntIntExtCmap(table, data, size);
}

void QVYRffCmapNodeCodec::release(Table** table) { SfntFreeCmap(table); }

QVYRffCmapNode::QVYRffCmapNode(QVYRffNode* parent, int access)
    : QVYRffRecordTabNode(parent, "cmap", SFNT_TAG('c', 'm', 'a', 'p'), true, access) {}

void QVYRffCmapNode::notifyFormatChange(const char* path) {
  QVYRffOTFTabNode::notifyFormatChange(path);
  setCommitMode(1);
}

// ---- header ---------------------------------------------------------------------

QVYRffCmapHeaderStruct::QVYRffCmapHeaderStruct(void* table, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(table, parent, "Header", access) {}

// Children not set again between marking and deleting go away, so without a table the header ends
// up empty.
void QVYRffCmapHeaderStruct::updateChildren() {
  markChildrenStale();
  if (auto* t = static_cast<CmapTable*>(intern())) {
    setChildInteger("version", QVYRValidator::UShort, uint16_t(t->version), true, 1);
    setChildInteger("NumTables", QVYRValidator::UShort, t->numTables, false, 1);
  }
  deleteStaleChildren();
}

void QVYRffCmapHeaderStruct::commit() {
  auto* t = static_cast<CmapTable*>(intern());
  if (!t || !isLoaded()) return;
  QVYRff::moveValue(&t->version, child<QVYRffValue>("version"), 2);
  // The subtable count is the array's own: a shown count that lags behind
  // must never become the number of subtables read.
}

// ---- subtable list ----------------------------------------------------------------

QVYRffCmapSubList::QVYRffCmapSubList(void* table, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(table, parent, "List", access) {
  columns = {"platformID", "encodingID", "format", "length", "languageID", "GlyphMapping"};
  setIntern(table);
}

// The mapping list still points into the old table's subtable array, so it is detached before the
// new table is bound. A null table gives a list of no rows.
void QVYRffCmapSubList::setIntern(void* t) {
  detachMappings();
  auto* cmap = static_cast<CmapTable*>(t);
  bind(t, cmap ? cmap->numTables : 0);
}

// The mapping list is bound to one element of the subtable array. Whatever frees, replaces or
// reorders that array must call this first, or the list would read and write through a dangling or
// wrong pointer; loadRow attaches it again.
void QVYRffCmapSubList::detachMappings() {
  if (mappingList) mappingList->setIntern(nullptr);
}

// Creates just the children that are missing, so it can run repeatedly. The mapping list starts
// without a subtable and gets one in loadRow.
void QVYRffCmapSubList::createColumns() {
  if (!child("platformID")) new QVYRffValue(this, QVYRValidator::UShort, 0, false, "platformID", 0);
  if (!child("encodingID")) new QVYRffValue(this, QVYRValidator::UShort, 0, false, "encodingID", 0);
  if (!child("format")) new QVYRffValue(this, QVYRValidator::UShort, 0, false, "format", 0);
  if (!child("length")) new QVYRffValue(this, QVYRValidator::ULong, 0, false, "length", 1);
  if (!child("languageID")) new QVYRffValue(this, QVYRValidator::ULong, 0, false, "languageID", 0);
  mappingList = child<QVYRffCmapCodeList>("GlyphMapping");
  if (!mappingList) mappingList = new QVYRffCmapCodeList(nullptr, this, 0);
}

bool QVYRffCmapSubList::loadRow(int row) {
  CmapTable* t = table();
  if (!t || !t->subtables || row < 0 || row >= t->numTables) return false;
  CmapSubtable& s = t->subtables[row];
  child<QVYRffValue>("platformID")->assignInt(s.platformID);
  child<QVYRffValue>("encodingID")->assignInt(s.encodingID);
  child<QVYRffValue>("format")->assignInt(s.format);
  // Values above 0x7FFFFFFF turn negative in the int child, and the cast to uint32_t in storeRow
  // restores them: 0xFFFFFFFF is held as -1 and stored as 0xFFFFFFFF again.
  child<QVYRffValue>("length")->assignInt(int(s.length));
  child<QVYRffValue>("languageID")->assignInt(int(s.languageID));
  // Binding the mapping list to this row's subtable also rebuilds its columns for the subtable's
  // format.
  if (mappingList) mappingList->setIntern(&s);
  return true;
}

void QVYRffCmapSubList::storeRow() {
  CmapTable* t = table();
  if (!t || !t->subtables || current < 0 || current >= t->numTables) return;
  CmapSubtable& s = t->subtables[current];
  // Bytes held for a format without converter: their count must survive a
  // change of the format, whose header size the build subtracts.
  const uint32_t rawBytes = s.rawBody && s.length >= SfntCmapHeaderSize(s.format) ? s.length - SfntCmapHeaderSize(s.format) : 0;
  s.platformID = uint16_t(intOf(this, "platformID"));
  s.encodingID = uint16_t(intOf(this, "encodingID"));
  s.format = uint16_t(intOf(this, "format"));
  s.length = uint32_t(intOf(this, "length"));
  s.languageID = uint32_t(intOf(this, "languageID"));
  // Overrides the length just taken from the child. If, say, a length of 100 included a 10-byte
  // header, 90 raw bytes are held, and a new format with a 12-byte header gives 102. A length
  // shorter than its header counts as 0 raw bytes instead of wrapping around.
  if (s.rawBody) s.length = rawBytes + SfntCmapHeaderSize(s.format);
  // Comes last because the mapping list's storeRow looks at the subtable's format, which must
  // already be the new one.
  if (mappingList) mappingList->commitIfLoaded();
}

// A change inside a row leads to a new subtable length, while a change of the list itself updates
// the subtable count shown in the header. Changes of "length" are left out of the first case,
// since setting that value below notifies again and would otherwise recurse.
void QVYRffCmapSubList::notifyFormatChange(const char* p) {
  CmapTable* t = table();
  if (p && t && !QVYRff::isEqual(QVYRff::lastPathComponent(p), "length")) {
    // Captures the row number from the path: "cmap/List#3/format" gives 3, and so does a path
    // further down in that row's mappings.
    static const QRegularExpression rowPattern(QStringLiteral("cmap/List#([0-9]+)"));
    const QRegularExpressionMatch m = rowPattern.match(QString::fromUtf8(p));
    if (m.hasMatch()) {
      bool ok = false;
      const int n = m.captured(1).toInt(&ok);
      if (ok) {
        // The edited values must be in the record before the length is computed from it.
        commit();
        t->numGlyphs = glyphBound(this);
        uint32_t length = 0;
        const SfntStatus status = SfntCmapSubtblLength(t, n, &length);
        if (status != SFNT_OK) {
          length = 0;
          message(tr("[ERROR] SfntCmapSubtblLength() failed with error code %1.").arg(status));
        }
        // The shown "length" belongs to the current row only.
        if (n == currentRow())
          if (auto* value = child<QVYRffValue>("length")) value->setIntValue(int(length));
      }
      QVYRffOTFTabList::notifyFormatChange(p);
      return;
    }
  }
  if (p && QVYRff::isEqual(p, path().constData()))
    tablenode::setFontInt(this, "cmap/Header/NumTables", count());
  QVYRffOTFTabList::notifyFormatChange(p);
}

// A last row past the end means everything from first on. Of 5 subtables, removing 1 to 2 leaves
// 3, and removing 1 to 9 leaves 1. The new array is allocated before anything is touched, so
// running out of memory leaves the table as it was.
void QVYRffCmapSubList::removeRange(unsigned first, unsigned last) {
  CmapTable* t = table();
  if (!t || (t->numTables && !t->subtables) || first >= t->numTables) {
    message(tr("[ERROR] Cannot remove cmap subtable range [%1 - %2].").arg(first).arg(last));
    return;
  }
  const uint32_t n = t->numTables;
  const uint32_t newCount = countOutsideRange(n, first, last);
  // Asks for at least one element, because calloc may return null for zero elements and that would
  // look like a lack of memory.
  auto* fresh = static_cast<CmapSubtable*>(std::calloc(newCount ? newCount : 1, sizeof(CmapSubtable)));
  if (!fresh) {
    message(tr("[ERROR] Not enough memory to remove cmap subtables."));
    return;
  }
  detachMappings();
  // A subtable that stays moves with its mappings and bytes.
  moveOutsideRange(t->subtables, n, first, last, fresh, [&](CmapSubtable& s) { releaseSubtable(s); });
  std::free(t->subtables);
  t->subtables = fresh;
  t->numTables = uint16_t(newCount);
}

// Writes one block: the subtable records first, then their mapping arrays in the same order. Two
// subtables with 3 and 2 mappings take 64 + 36 + 24 = 124 bytes, with the mappings at offsets 64
// and 100.
void QVYRffCmapSubList::copyRange(QVYRClipboard* clip, unsigned first, unsigned last) {
  CmapTable* t = table();
  if (!clip || !t || (t->numTables && !t->subtables) || first >= t->numTables || last < first) return;
  if (last >= t->numTables) last = t->numTables - 1u;
  const uint32_t n = last - first + 1;
  // Summed in 64 bits so that large mapping counts cannot wrap. The limit checked below is that of
  // int, the type in which the size goes to the clipboard; it also keeps the 32-bit offsets in
  // range.
  uint64_t size = uint64_t(kSubtableRecord) * n;
  for (uint32_t i = first; i <= last; ++i)
    size += uint64_t(std::max(0, t->subtables[i].mappings.count)) * kMappingRecord;
  if (size > uint64_t(std::numeric_limits<int>::max())) {
    message(tr("[ERROR] Not enough memory to copy cmap subtables."));
    return;
  }
  QByteArray block;
  try {
    // Filled with zeros, so the gaps between the record fields and the last two bytes of each
    // mapping have a defined value.
    block = QByteArray(qsizetype(size), '\0');
  } catch (const std::bad_alloc&) {
    message(tr("[ERROR] Not enough memory to copy cmap subtables."));
    return;
  }
  auto* out = reinterpret_cast<uint8_t*>(block.data());
  uint32_t offset = kSubtableRecord * n;
  for (uint32_t i = 0; i < n; ++i) {
    const CmapSubtable& s = t->subtables[first + i];
    uint8_t* r = out + kSubtableRecord * i;
    const int32_t count = std::max(0, s.mappings.count);
    put<uint16_t>(r + 0, s.platformID);
    put<uint16_t>(r + 2, s.encodingID);
    put<uint16_t>(r + 4, s.format);
    put<uint32_t>(r + 8, s.languageID);
    put<uint32_t>(r + 12, s.length);
    put<uint32_t>(r + 20, uint32_t(count));
    put<uint32_t>(r + 24, s.mappings.capacity);
    put<uint32_t>(r + 28, offset);
    for (int32_t j = 0; j < count; ++j) {
      const CmapMapping& m = s.mappings.items[j];
      uint8_t* mr = out + offset + uint64_t(j) * kMappingRecord;
      put<uint32_t>(mr, m.code);
      put<uint32_t>(mr + 4, m.varSelector);
      put<uint16_t>(mr + 8, m.gid);
    }
    offset += uint32_t(count) * kMappingRecord;
  }
  clip->setEntry(block.constData(), int(size), path().constData(), QVYRClipboard::kAppend);
}

void QVYRffCmapSubList::pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) {
  CmapTable* t = table();
  if (!t || (t->numTables && !t->subtables)) {
    refuseInvalidPaste();
    return;
  }
  // Every record and every mapping array must lie inside the block.
  int size = 0;
  uint32_t first = 0, n = 0;
  // The block stores no subtable count. It follows from the first record's offset at 28, which
  // marks the end of the records: an offset of 64 means 64 / 32 = 2 subtables.
  uint8_t* bytes = recordBlock(clip, int(kSubtableRecord), 0, kSubtableRecord, 28, &size, &first, &n);
  if (!bytes) return;
  auto refuse = [&] { refuseClipboard(clip); };
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* r = bytes + uint64_t(kSubtableRecord) * i;
    const uint32_t count = get<uint32_t>(r + 20);
    const uint32_t at = get<uint32_t>(r + 28);
    // Mappings must start behind the records and end inside the block. The end is computed in 64
    // bits: in 32 bits, an offset of 0xFFFFFFF0 plus 24 bytes would wrap to 8 and pass.
    if (count > SFNT_CMAP_MAX_MAPPINGS || at < first ||
        uint64_t(at) + uint64_t(count) * kMappingRecord > uint64_t(size))
      return refuse();
  }
  // numTables is a 16-bit field, so a larger sum would be cut off when stored.
  if (uint64_t(t->numTables) + n > 0xFFFFu) {
    message(tr("[ERROR] Too many cmap subtables to paste into \"%1\".").arg(QString::fromUtf8(path())));
    return;
  }
  const uint32_t oldCount = t->numTables;
  // Pasted subtables go before the first selected row, or to the end without a selection.
  const uint32_t at = sel.hasRows() ? std::min<uint32_t>(sel.first(), oldCount) : oldCount;
  // Zeroed memory leaves the mapping and raw byte pointers null until filled, so after a failure
  // the clean-up can run over all n new slots, including those not reached.
  auto* fresh = static_cast<CmapSubtable*>(std::calloc(oldCount + n, sizeof(CmapSubtable)));
  bool failed = !fresh;
  for (uint32_t i = 0; i < n && !failed; ++i) {
    const uint8_t* r = bytes + uint64_t(kSubtableRecord) * i;
    CmapSubtable& s = fresh[at + i];
    s.platformID = get<uint16_t>(r + 0);
    s.encodingID = get<uint16_t>(r + 2);
    s.format = get<uint16_t>(r + 4);
    s.languageID = get<uint32_t>(r + 8);
    s.length = get<uint32_t>(r + 12);
    const uint32_t count = get<uint32_t>(r + 20);
    const uint8_t* src = bytes + get<uint32_t>(r + 28);
    if (count == 0) continue;
    s.mappings.items = static_cast<CmapMapping*>(std::malloc(size_t(count) * sizeof(CmapMapping)));
    if (!s.mappings.items) {
      failed = true;
      break;
    }
    for (uint32_t j = 0; j < count; ++j) {
      const uint8_t* mr = src + uint64_t(j) * kMappingRecord;
      s.mappings.items[j] = CmapMapping{get<uint32_t>(mr), get<uint32_t>(mr + 4), get<uint16_t>(mr + 8)};
    }
    s.mappings.count = int32_t(count);
    // The capacity is the number of mappings allocated here, not the one recorded in the block.
    s.mappings.capacity = count;
  }
  if (failed) {
    if (fresh)
      for (uint32_t i = 0; i < n; ++i) SfntCmapFreeMappings(&fresh[at + i].mappings);
    std::free(fresh);
    message(tr("[ERROR] Not enough memory to paste cmap subtables."));
    return;
  }
  // The table is changed from here on, once all allocations have succeeded.
  detachMappings();
  // The struct copies take over the old subtables' mappings and raw bytes, so just the old array
  // is freed afterwards. With 3 old subtables and 2 pasted at 1, old row 0 stays, the new ones
  // take 1 and 2, and old rows 1 and 2 move to 3 and 4.
  for (uint32_t i = 0; i < at; ++i) fresh[i] = t->subtables[i];
  for (uint32_t i = at; i < oldCount; ++i) fresh[i + n] = t->subtables[i];
  std::free(t->subtables);
  t->subtables = fresh;
  t->numTables = uint16_t(oldCount + n);
}

void QVYRffCmapSubList::createItem() {
  CmapTable* t = table();
  if (!t) {
    message(tr("[ERROR] Invalid data pointer when creating initial cmap subtable."));
    return;
  }
  // Allocated before the table is cleared, so a failure leaves the existing subtables in place.
  auto* s = static_cast<CmapSubtable*>(std::calloc(1, sizeof(CmapSubtable)));
  if (!s) {
    message(tr("[ERROR] Not enough memory to create initial cmap subtable."));
    return;
  }
  detachMappings();
  SfntCmapClear(t);
  // Platform 3 with encoding 1 is Windows with Unicode BMP characters, for which format 4 is the
  // usual subtable format.
  s->platformID = 3;
  s->encodingID = 1;
  s->format = 4;
  t->subtables = s;
  t->numTables = 1;
}

void QVYRffCmapSubList::fixup(int level) {
  CmapTable* t = table();
  if (t && t->subtables && t->numTables > 1) {
    // The order the 'cmap' table prescribes for its subtables. The format is no part of the key,
    // so two subtables that differ just in format count as duplicates below.
    auto less = [](const CmapSubtable& a, const CmapSubtable& b) {
      if (a.platformID != b.platformID) return a.platformID < b.platformID;
      if (a.encodingID != b.encodingID) return a.encodingID < b.encodingID;
      return a.languageID < b.languageID;
    };
    if (level >= FixupSort) {
      detachMappings();
      // Stable, so that among duplicates the one that came first is the one kept.
      std::stable_sort(t->subtables, t->subtables + t->numTables, less);
    }
    if (level >= FixupSortUnique) {
      // Compares each subtable with the last one kept, which finds all duplicates only when equal
      // keys are adjacent, as after the sort. (0,3,0), (3,1,0), (3,1,0) becomes two subtables, and
      // the third is released. The array is not shrunk; slots from numTables on hold stale copies
      // and must not be read or freed.
      uint32_t kept = 1;
      for (uint32_t i = 1; i < t->numTables; ++i) {
        CmapSubtable& s = t->subtables[i];
        const CmapSubtable& k = t->subtables[kept - 1];
        if (s.platformID == k.platformID && s.encodingID == k.encodingID && s.languageID == k.languageID)
          releaseSubtable(s);
        else
          t->subtables[kept++] = s;
      }
      t->numTables = uint16_t(kept);
    }
  }
  if (level >= FixupCounts) setRowCount(t ? t->numTables : 0);
}

// Returns a copy that the caller must free with delete[]. Null means that there is no current row
// or no memory; a subtable without mappings gives a non-null array and a count of 0.
CmapMapping* QVYRffCmapSubList::currentMappings(int* count) {
  if (count) *count = 0;
  // Brings pending edits of the row into the record, so that the copy includes them.
  commitIfLoaded();
  CmapTable* t = table();
  const int row = currentRow();
  if (!t || !t->subtables || row < 0 || row >= t->numTables) return nullptr;
  const CmapMappingList& list = t->subtables[row].mappings;
  const int n = std::max(0, list.count);
  auto* copy = new (std::nothrow) CmapMapping[size_t(n ? n : 1)];
  if (!copy) return nullptr;
  if (n) std::memcpy(copy, list.items, size_t(n) * sizeof(CmapMapping));
  if (count) *count = n;
  return copy;
}

// Bytes per character code, matching the types the mapping list gives its "Code" column. It goes
// by the shown format, so an edit counts before it is committed; without a loaded row the widest
// size is used.
int QVYRffCmapSubList::codeWidth() {
  if (!isRowLoaded()) return 4;
  switch (intOf(this, "format")) {
    case 0: return 1;
    case 2: case 4: case 6: return 2;
    case 14: return 3;
    default: return 4;
  }
}

// 0 means that the mappings have no variation selector.
int QVYRffCmapSubList::varSelectorWidth() { return isRowLoaded() && intOf(this, "format") == 14 ? 3 : 0; }

// ---- mapping list -----------------------------------------------------------------

QVYRffCmapCodeList::QVYRffCmapCodeList(void* subtable, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(subtable, parent, "GlyphMapping", access) {
  setIntern(subtable);
}

// The binding must come first, since createColumns reads the format of the subtable bound here. A
// negative count is treated as an empty list.
void QVYRffCmapCodeList::setIntern(void* sub) {
  auto* s = static_cast<CmapSubtable*>(sub);
  bind(sub, s ? std::max(0, s->mappings.count) : 0);
  createColumns();
}

// Adapts the children to the subtable's format. Formats without a case of their own, and a list
// without a subtable, get the widest code type and access 1 instead of 2.
void QVYRffCmapCodeList::createColumns() {
  const CmapSubtable* s = subtable();
  const int format = s ? s->format : -1;
  int codeType = QVYRValidator::ULong, gidType = QVYRValidator::UShort, access = 1;
  switch (format) {
    case 0: codeType = gidType = QVYRValidator::Byte; access = 2; break;
    case 2: case 4: case 6: codeType = QVYRValidator::UShort; access = 2; break;
    case 12: access = 2; break;
    case 14: codeType = QVYRValidator::UInt24; access = 2; break;
    default: break;
  }
  // An existing child is given the new type and access instead of being replaced.
  auto ensure = [&](const char* name, int type, bool hex) {
    if (auto* v = child<QVYRffValue>(name)) {
      v->setType(type);
      v->setAccess(access);
    } else {
      new QVYRffValue(this, type, 0, hex, name, access);
    }
  };
  ensure("Code", codeType, true);
  // Whether this child exists is what loadRow and storeRow test before they touch the selector, so
  // it must go when the format is no longer 14.
  if (format == 14)
    ensure("varSelector", QVYRValidator::UInt24, true);
  else
    delete child("varSelector");
  ensure("GID", gidType, false);
  columns = format == 14 ? QList<QByteArray>{"Code", "varSelector", "GID"} : QList<QByteArray>{"Code", "GID"};
}

// Gives the table only if the bound subtable is an element of its array. defaultGlyph subtracts
// pointers to get the subtable's index, which is valid only then.
CmapTable* QVYRffCmapCodeList::owningTable() const {
  auto* list = qobject_cast<QVYRffCmapSubList*>(parentNode());
  CmapTable* t = list ? list->table() : nullptr;
  const CmapSubtable* s = subtable();
  if (!t || !t->subtables || !s || s < t->subtables || s >= t->subtables + t->numTables) return nullptr;
  return t;
}

// The glyph that the base subtable gives for a code, used for format 14 entries that name no glyph
// of their own. The result is 0 if there is no table or no base subtable.
uint16_t QVYRffCmapCodeList::defaultGlyph(uint32_t code) const {
  CmapTable* t = owningTable();
  if (!t) return 0;
  const int32_t base = SfntCmapFindUvsBase(t, int32_t(subtable() - t->subtables));
  if (base < 0) return 0;
  const CmapMappingList& list = t->subtables[base].mappings;
  if (list.items && list.count > 0) {
    const CmapMapping* begin = list.items;
    const CmapMapping* end = list.items + list.count;
    // The binary search needs the base mappings in ascending code order. A code it does not find
    // is looked up by SfntCmapCodeToGid instead.
    const CmapMapping* at =
        std::lower_bound(begin, end, code, [](const CmapMapping& m, uint32_t c) { return m.code < c; });
    if (at != end && at->code == code) return at->gid;
  }
  return SfntCmapCodeToGid(t, base, code);
}

bool QVYRffCmapCodeList::loadRow(int row) {
  CmapSubtable* s = subtable();
  if (!s || !s->mappings.items || row < 0 || row >= s->mappings.count) return false;
  const CmapMapping& m = s->mappings.items[row];
  child<QVYRffValue>("Code")->assignInt(int(m.code));
  if (auto* vs = child<QVYRffValue>("varSelector")) vs->assignInt(int(m.varSelector));
  uint16_t gid = m.gid;
  // Shows the glyph the entry resolves to instead of the marker value; storeRow turns it back into
  // the marker.
  if (s->format == 14 && gid == SFNT_CMAP_DEFAULT_GID) gid = defaultGlyph(m.code);
  child<QVYRffValue>("GID")->assignInt(gid);
  return true;
}

void QVYRffCmapCodeList::storeRow() {
  CmapSubtable* s = subtable();
  if (!s || !s->mappings.items || current < 0 || current >= s->mappings.count) return;
  CmapMapping& m = s->mappings.items[current];
  // Stored before the glyph, because the default glyph below is that of the new code.
  m.code = uint32_t(intOf(this, "Code"));
  if (child("varSelector")) m.varSelector = uint32_t(intOf(this, "varSelector"));
  const uint16_t gid = uint16_t(intOf(this, "GID"));
  // A default entry stays one while it shows the base subtable's glyph.
  if (s->format == 14 && gid == defaultGlyph(m.code) && (m.gid == SFNT_CMAP_DEFAULT_GID || gid != 0))
    m.gid = SFNT_CMAP_DEFAULT_GID;
  else
    m.gid = gid;
}

// Brings capacity and row count in line with the new mapping count. Callers must have a subtable
// and must have stored the new block and count.
void QVYRffCmapCodeList::afterResize() {
  CmapSubtable* s = subtable();
  s->mappings.capacity = uint32_t(std::max(0, s->mappings.count));
  setRowCount(s->mappings.count);
}

void QVYRffCmapCodeList::removeRange(unsigned first, unsigned last) {
  CmapSubtable* s = subtable();
  uint32_t count = s ? uint32_t(std::max(0, s->mappings.count)) : 0;
  void* block = s ? s->mappings.items : nullptr;
  // Works on local copies of count and block, which are written back only on success. Without a
  // subtable it is called with a count of 0, and the test of s then prevents the write.
  if (!removeItems(&count, &block, kMappingRecord, 0, 0, CHeap, first, last) || !s) return;
  s->mappings.items = static_cast<CmapMapping*>(block);
  s->mappings.count = int32_t(count);
  afterResize();
}

void QVYRffCmapCodeList::copyRange(QVYRClipboard* clip, unsigned first, unsigned last) {
  CmapSubtable* s = subtable();
  copyItemsToClipboard(clip, s ? uint32_t(std::max(0, s->mappings.count)) : 0, s ? s->mappings.items : nullptr,
                       kMappingRecord, 0, first, last);
}

void QVYRffCmapCodeList::pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) {
  CmapSubtable* s = subtable();
  if (!s || !clip || clip->isEmpty()) {
    refuseInvalidPaste();
    return;
  }
  uint32_t count = uint32_t(std::max(0, s->mappings.count));
  void* block = s->mappings.items;
  // The newest entry is the one the paste was allowed for.
  if (!pasteClipboardItems(&count, &block, kMappingRecord, 0, 0, CHeap, sel, clip, uint32_t(clip->count() - 1)))
    return;
  s->mappings.items = static_cast<CmapMapping*>(block);
  s->mappings.count = int32_t(count);
  afterResize();
}

void QVYRffCmapCodeList::createItem() {
  CmapSubtable* s = subtable();
  void* block = s ? s->mappings.items : nullptr;
  if (!s) {
    message(tr("[ERROR] Invalid data pointer when creating initial cmap mapping."));
    return;
  }
  if (!createInitialItem(&block, kMappingRecord, 0, 0, CHeap)) return;
  s->mappings.items = static_cast<CmapMapping*>(block);
  s->mappings.count = 1;
  afterResize();
}

void QVYRffCmapCodeList::fixup(int level) {
  // A fix-up after field edits is handled as a full clean-up, since an edited code can break the
  // order or repeat another entry.
  if (level == FixupFields) level = FixupSortUnique;
  CmapSubtable* s = subtable();
  if (s && s->mappings.items && s->mappings.count > 0) {
    CmapMapping* items = s->mappings.items;
    // Plain sorting keeps duplicates; higher levels leave the ordering to SfntCmapCleanMappings
    // below. Ascending codes are also what the search in defaultGlyph relies on.
    if (level == FixupSort && s->mappings.count > 1)
      std::sort(items, items + s->mappings.count, [](const CmapMapping& a, const CmapMapping& b) {
        if (a.code != b.code) return a.code < b.code;
        if (a.varSelector != b.varSelector) return a.varSelector < b.varSelector;
        return a.gid < b.gid;
      });
    if (level >= FixupSortUnique) {
      const SfntStatus status = SfntCmapCleanMappings(nullptr, &s->mappings, glyphBound(this), s->format);
      if (status != SFNT_OK)
        message(tr("[ERROR] Fix up node \"%1\" failed with error code %2.").arg(QString::fromUtf8(path())).arg(status));
    }
  }
  // Reads the count again, because the clean-up may have dropped mappings.
  if (level >= FixupCounts) setRowCount(s ? std::max(0, s->mappings.count) : 0);
}

// Unlike currentMappings of the subtable list, this returns the subtable's own array: the caller
// must not free it, and it is valid only until the mappings are resized or replaced. An empty list
// gives null.
CmapMapping* QVYRffCmapCodeList::mappings(int* count) {
  const int n = count ? (*count = this->count()) : this->count();
  CmapSubtable* s = subtable();
  return n && s ? s->mappings.items : nullptr;
}
