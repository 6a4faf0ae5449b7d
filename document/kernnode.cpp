// The 'kern' node classes: the table node, its header, the subtable list
// with its clipboard block of whole subtables, and the pair list of one
// format 0 subtable.
#include "document/kernnode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "document/childkeep.h"
#include "fontlib/basics.h"
#include "nodes/clipboard.h"
#include "nodes/validator.h"
#include "nodes/value.h"

using tablenode::message;

// Presents a KernTable as two nested row cursors: the subtable list, and below it the pair list of
// the subtable row being shown. Loading a row copies its record into child value nodes and, in a
// version 0 table, points the pair list at that record; storing a row writes the editable parts
// back. The pair list therefore holds a pointer into the subtable array, and the list lets go of
// it before that array is freed or sorted. Edits build a new block first and swap it in once
// allocation has succeeded, so a failed edit leaves the old data. Pairs are copied as raw bytes,
// which is why their sizes are asserted here.
static_assert(sizeof(KernPair) == 6 && sizeof(KernFormat0) == 8, "pairs travel as 6-byte records");

namespace {

using tablenode::get;
using tablenode::countOutsideRange;
using tablenode::moveOutsideRange;
using tablenode::intOf;
using tablenode::put;
using tablenode::setValue;

constexpr uint32_t kPairSize = 6;
constexpr uint32_t kFormat0Head = 8;
// One clipboard record: version at byte 0, length at 4, format at 8, coverage at 10, tupleIndex at
// 12 and the body's offset at 16. Bytes 2-3 and 14-15 are unused and stay zero. copyRange() and
// pasteClipboard() must agree on this layout.
constexpr uint32_t kKernSubtableRecord = 20;

// Bytes of a subtable's length that belong to its header and are not part of the body block. A
// version 0 length of 14 thus leaves 8 body bytes.
uint32_t subtableHeader(uint16_t version) { return version == 0 ? 6 : 8; }

}  // namespace

// ---- table node ------------------------------------------------------------------

SfntStatus QVYRffKernNodeCodec::parse(QVYRffNode*, const uint8_t* data, uint32_t size, Table** out) {
  return SfntExtIntKern(data, out, size);
}

SfntStatus QVYRffKernNodeCodec::build(QVYRffNode*, Table* table, uint8_t** data, uint32_t* size) {
  return SfntIntExtKern(table, data, size);
}

void QVYRffKernNodeCodec::release(Table** table) { SfntFreeKern(table); }

QVYRffKernNode::QVYRffKernNode(QVYRffNode* parent, int access)
    : QVYRffRecordTabNode(parent, "kern", SFNT_TAG('k', 'e', 'r', 'n'), true, access) {}

// ---- header ---------------------------------------------------------------------

QVYRffKernHeaderStruct::QVYRffKernHeaderStruct(void* table, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(table, parent, "Header", access) {}

void QVYRffKernHeaderStruct::updateChildren() {
  markChildrenStale();
  if (auto* t = static_cast<KernTable*>(intern())) {
    if (t->version == 0) {
      setChildInteger("version", QVYRValidator::UShort, t->version, true, 1);
      setChildInteger("nTables", QVYRValidator::UShort, int(t->nTables), false, 1);
    } else if (t->version == 1) {
      // Packs major and minor into one 16.16 number: 1 and 0 give 0x00010000. The cast keeps the
      // shift unsigned.
      setChildInteger("version", QVYRValidator::Fixed, int(uint32_t(t->version) << 16 | t->minorVersion), true, 1);
      setChildInteger("nTables", QVYRValidator::ULong, int(t->nTables), false, 1);
    } else {
      message(tr("[NOTE] 'kern' table version %1 not supported.").arg(t->version));
    }
  }
  deleteStaleChildren();
}

// ---- subtable list ----------------------------------------------------------------

QVYRffKernSubList::QVYRffKernSubList(void* table, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(table, parent, "List", access) {
  // A virtual call made while the base constructor runs cannot reach this class's override, so the
  // columns and the row count are set up here.
  setIntern(table);
}

// A null array is acceptable while the count is zero, which lets a paste fill an empty table; a
// null array with a nonzero count is refused.
bool QVYRffKernSubList::usable() const {
  const KernTable* t = table();
  return t && (t->subtables || t->nTables == 0);
}

// The pair list points at an element of the subtable array. Call this before the array is freed,
// replaced or reordered, or the pair list would go on working on a dead or different record.
void QVYRffKernSubList::detachPairs() {
  if (pairList) pairList->setIntern(nullptr);
}

// Rebinds the list to another table. The pairs are detached first because they belong to the old
// table's array. A null record or an unsupported version gets no columns and zero rows, whatever
// nTables says.
void QVYRffKernSubList::setIntern(void* record) {
  detachPairs();
  auto* t = static_cast<KernTable*>(record);
  if (t && t->version == 0)
    columns = {"version", "length", "format", "coverage", "KerningPairs"};
  else if (t && t->version == 1)
    columns = {"length", "format", "coverage", "tupleIndex"};
  else
    columns.clear();
  bind(record, t && (t->version == 0 || t->version == 1) ? int(t->nTables) : 0);
  createColumns();
}

void QVYRffKernSubList::createColumns() {
  const KernTable* t = table();
  const int version = t ? t->version : -1;
  auto* length = child<QVYRffValue>("length");
  // Stays false for an unsupported version, so columns left from an earlier table are dropped
  // before the return below. Both versions have length, format and coverage; what tells them apart
  // is version, KerningPairs, tupleIndex and the type of length.
  bool fits = false;
  if (version == 0)
    fits = child("version") && length && child("format") && child("coverage") && child("KerningPairs") &&
           !child("tupleIndex") && length->type() == QVYRValidator::UShort;
  else if (version == 1)
    fits = length && child("format") && child("coverage") && child("tupleIndex") && !child("version") &&
           !child("KerningPairs") && length->type() == QVYRValidator::ULong;
  // An empty list with a usable column set has nothing to change.
  if (!fits && entry && entry->size() != 0) {
    deleteChildren();
    pairList = nullptr;
  }
  if (version != 0 && version != 1) return;
  // From here on a column is created only if it is missing, so repeated calls keep the existing
  // nodes. The two versions differ in the width of length, 16 against 32 bits.
  if (version == 0 && !child("version")) new QVYRffValue(this, QVYRValidator::UShort, 0, true, "version", 1);
  if (!child("length"))
    new QVYRffValue(this, version == 0 ? QVYRValidator::UShort : QVYRValidator::ULong, 0, false, "length", 1);
  if (!child("format")) new QVYRffValue(this, QVYRValidator::Byte, 0, false, "format", 1);
  if (!child("coverage")) new QVYRffValue(this, QVYRValidator::UShort, 0, true, "coverage", 2);
  if (version == 1 && !child("tupleIndex")) new QVYRffValue(this, QVYRValidator::UShort, 0, true, "tupleIndex", 1);
  // The pair list starts without a subtable; loadRow() gives it one.
  if (version == 0 && !child("KerningPairs")) pairList = new QVYRffKernPairList(nullptr, this, 0);
  if (version == 0 && !pairList) pairList = child<QVYRffKernPairList>("KerningPairs");
}

// A missing table or an unsupported version counts as success with nothing loaded, while a null
// array or a row outside the table returns false.
bool QVYRffKernSubList::loadRow(int row) {
  KernTable* t = table();
  if (!t || (t->version != 0 && t->version != 1)) return true;
  if (!t->subtables || row < 0 || uint32_t(row) >= t->nTables) return false;
  KernSubtable& s = t->subtables[row];
  if (t->version == 0) setValue(this, "version", s.version);
  setValue(this, "length", int(s.length));
  setValue(this, "format", s.format);
  setValue(this, "coverage", s.coverage);
  if (t->version == 1) setValue(this, "tupleIndex", s.tupleIndex);
  // The address of the array element is handed over, not a copy, so pair edits reach the table
  // directly. A subtable of another format shows zero pairs.
  if (t->version == 0 && pairList) pairList->setIntern(&s);
  return true;
}

// Of the subtable's own columns only coverage goes back into the record. The pair list then
// commits its current row into the body of the same subtable.
void QVYRffKernSubList::storeRow() {
  KernTable* t = table();
  if (!t || !t->subtables || current < 0 || uint32_t(current) >= t->nTables) return;
  t->subtables[current].coverage = uint16_t(intOf(this, "coverage"));
  if (pairList) pairList->commitIfLoaded();
}

// A notice for the list's own path, not for a column below it, copies the row count into the
// header's nTables so that both agree. The base class gets the notice in either case.
void QVYRffKernSubList::notifyFormatChange(const char* p) {
  if (p && QVYRff::isEqual(p, path().constData()) && otfMainNode(this))
    tablenode::setFontInt(this, "kern/Header/nTables", count());
  QVYRffOTFTabList::notifyFormatChange(p);
}

void QVYRffKernSubList::removeRange(unsigned first, unsigned last) {
  KernTable* t = table();
  if (!usable() || first >= t->nTables) {
    message(tr("[ERROR] Cannot remove kern subtable range [%1 - %2].").arg(first).arg(last));
    return;
  }
  const uint32_t n = t->nTables;
  const uint32_t newCount = countOutsideRange(n, first, last);
  // At least one element is requested, because calloc for zero bytes may return null and would
  // then look like lack of memory when the last subtable is removed.
  auto* fresh = static_cast<KernSubtable*>(std::calloc(newCount ? newCount : 1, sizeof(KernSubtable)));
  if (!fresh) {
    message(tr("[ERROR] Not enough memory to remove kern subtables."));
    return;
  }
  // Nothing has changed up to this point, so the failures above leave the table and the attached
  // pairs as they were.
  detachPairs();
  // Kept records move with their body pointers; the callback frees the bodies of the removed ones.
  // The old array can then be freed on its own.
  moveOutsideRange(t->subtables, n, first, last, fresh, [](KernSubtable& s) { std::free(s.body); });
  std::free(t->subtables);
  t->subtables = fresh;
  t->nTables = newCount;
}

// Writes the version, then n fixed records, then the bodies in record order. Two subtables with
// bodies of 8 and 14 bytes give 2 + 40 + 22 = 64 bytes, with offsets 42 and 50. A last beyond the
// end is clamped; a reversed range copies nothing.
void QVYRffKernSubList::copyRange(QVYRClipboard* clip, unsigned first, unsigned last) {
  KernTable* t = table();
  if (!clip || !usable() || first >= t->nTables || last < first) return;
  if (last >= t->nTables) last = t->nTables - 1;
  const uint32_t n = last - first + 1;
  // Summed in 64 bits so that large bodies cannot wrap the total before it is compared with the
  // int limit of the clipboard call.
  uint64_t size = 2 + uint64_t(kKernSubtableRecord) * n;
  for (uint32_t i = first; i <= last; ++i) size += SfntKernSubtableBodySize(&t->subtables[i], t->version);
  if (size > uint64_t(std::numeric_limits<int>::max())) {
    message(tr("[ERROR] Not enough memory to copy kern subtables."));
    return;
  }
  QByteArray block(qsizetype(size), '\0');
  auto* out = reinterpret_cast<uint8_t*>(block.data());
  put<uint16_t>(out, t->version);
  uint32_t offset = 2 + kKernSubtableRecord * n;
  for (uint32_t i = 0; i < n; ++i) {
    const KernSubtable& s = t->subtables[first + i];
    uint8_t* r = out + 2 + kKernSubtableRecord * i;
    const uint32_t dataSize = SfntKernSubtableBodySize(&s, t->version);
    put<uint16_t>(r + 0, s.version);
    put<uint32_t>(r + 4, s.length);
    put<uint16_t>(r + 8, s.format);
    put<uint16_t>(r + 10, s.coverage);
    put<uint16_t>(r + 12, s.tupleIndex);
    // Offsets count from the start of the block, version field included. They advance by dataSize
    // even where a body pointer is null, leaving zeros there, so later offsets still match.
    put<uint32_t>(r + 16, offset);
    if (dataSize && s.body) std::memcpy(out + offset, s.body, dataSize);
    offset += dataSize;
  }
  clip->setEntry(block.constData(), int(size), path().constData(), QVYRClipboard::kAppend);
}

// Works in two passes: the whole block is checked first, then the bodies are copied into a new
// array. The table is not touched until each copy has succeeded.
void QVYRffKernSubList::pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) {
  KernTable* t = table();
  if (!usable()) {
    refuseInvalidPaste();
    return;
  }
  int size = 0;
  uint32_t first = 0, n = 0;
  uint8_t* bytes = recordBlock(clip, 23, 2, kKernSubtableRecord, 16, &size, &first, &n);
  if (!bytes) return;
  auto refuse = [&] { refuseClipboard(clip); };
  const uint16_t version = get<uint16_t>(bytes);
  // Every data block lies inside the block and has the size its record and
  // the table's version give it, so that no body is read past its end.
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* r = bytes + 2 + kKernSubtableRecord * i;
    const uint32_t at = get<uint32_t>(r + 16);
    // Body sizes are not stored: a body runs to the next record's offset, the last one to the end
    // of the block. Offsets 42 and 50 in 64 bytes mean sizes 8 and 14.
    const uint32_t end = i + 1 < n ? get<uint32_t>(r + kKernSubtableRecord + 16) : uint32_t(size);
    // Offsets must not fall back or leave the block; this also keeps end - at from wrapping below
    // zero.
    if (at < first || at > end || end > uint32_t(size)) return refuse();
    const uint32_t dataSize = end - at;
    if (get<uint16_t>(r + 8) == 0) {
      // The minimum size is tested first so that the pair count can be read. The size must then
      // match exactly: one pair needs 8 + 6 = 14 bytes. The record's length is not consulted for
      // format 0.
      if (dataSize < kFormat0Head || kFormat0Head + kPairSize * uint32_t(get<uint16_t>(bytes + at)) != dataSize)
        return refuse();
    } else {
      // Other formats are measured by their length: 30 in version 0 needs 24 body bytes. A length
      // no larger than the header requires an empty body.
      const uint32_t length = get<uint32_t>(r + 4);
      const uint32_t header = subtableHeader(version);
      if (dataSize != (length > header ? length - header : 0)) return refuse();
    }
  }
  // Versions cannot be mixed, since header size and the place of the format inside coverage differ
  // between them.
  if (version != t->version) {
    message(tr("[ERROR] Cannot copy version %1 subtables to version %2 kern table").arg(version).arg(t->version));
    return;
  }
  // Version 0 has a 16-bit nTables, so 65535 subtables is the most it can count.
  if (t->version == 0 && uint64_t(t->nTables) + n > 0xFFFFu) {
    message(tr("[ERROR] Too many kern subtables to paste into \"%1\".").arg(QString::fromUtf8(path())));
    return;
  }
  const uint32_t oldCount = t->nTables;
  // New subtables go in front of the first selected row, or at the end when nothing is selected.
  const uint32_t at = sel.hasRows() ? std::min<uint32_t>(sel.first(), oldCount) : oldCount;
  // Zeroed memory matters here: bodies not yet allocated stay null, so the cleanup after a failure
  // can free all n slots without knowing how far the loop got.
  auto* fresh = static_cast<KernSubtable*>(std::calloc(uint64_t(oldCount) + n, sizeof(KernSubtable)));
  bool failed = !fresh;
  for (uint32_t i = 0; i < n && !failed; ++i) {
    const uint8_t* r = bytes + 2 + kKernSubtableRecord * i;
    const uint32_t from = get<uint32_t>(r + 16);
    const uint32_t end = i + 1 < n ? get<uint32_t>(r + kKernSubtableRecord + 16) : uint32_t(size);
    KernSubtable& s = fresh[at + i];
    s.version = get<uint16_t>(r + 0);
    s.length = get<uint32_t>(r + 4);
    s.format = get<uint16_t>(r + 8);
    s.coverage = get<uint16_t>(r + 10);
    s.tupleIndex = get<uint16_t>(r + 12);
    s.body = static_cast<uint8_t*>(std::malloc(end - from ? end - from : 1));
    if (!s.body) {
      failed = true;
      break;
    }
    if (end > from) std::memcpy(s.body, bytes + from, end - from);
  }
  if (failed) {
    if (fresh)
      for (uint32_t i = 0; i < n; ++i) std::free(fresh[at + i].body);
    std::free(fresh);
    message(tr("[ERROR] Not enough memory to paste kern subtables."));
    return;
  }
  detachPairs();
  // The old records are copied around the gap with their body pointers, so the new array now owns
  // those bodies and only the old array itself is freed.
  for (uint32_t i = 0; i < at; ++i) fresh[i] = t->subtables[i];
  for (uint32_t i = at; i < oldCount; ++i) fresh[i + n] = t->subtables[i];
  std::free(t->subtables);
  t->subtables = fresh;
  t->nTables = oldCount + n;
}

// Replaces whatever the table holds with a single subtable; existing subtables and their bodies
// are freed. Both blocks are allocated before that, so running out of memory keeps the old
// contents.
void QVYRffKernSubList::createItem() {
  KernTable* t = table();
  if (!t) {
    message(tr("[ERROR] Invalid data pointer when creating initial kern subtable."));
    return;
  }
  // The zeroed record has format 0, and the zeroed 8-byte body is a head that counts no pairs.
  auto* s = static_cast<KernSubtable*>(std::calloc(1, sizeof(KernSubtable)));
  auto* body = static_cast<uint8_t*>(std::calloc(1, kFormat0Head));
  if (!s || !body) {
    std::free(s);
    std::free(body);
    message(tr("[ERROR] Not enough memory to create initial kern subtable."));
    return;
  }
  detachPairs();
  for (uint32_t i = 0; t->subtables && i < t->nTables; ++i) std::free(t->subtables[i].body);
  std::free(t->subtables);
  s->length = t->version == 0 ? 14 : 22;
  s->coverage = t->version == 0 ? 1 : 0;
  s->body = body;
  t->subtables = s;
  t->nTables = 1;
}

void QVYRffKernSubList::fixup(int level) {
  KernTable* t = table();
  if (t && t->subtables && t->nTables > 0) {
    const bool v0 = t->version == 0;
    if (level >= FixupFields)
      for (uint32_t i = 0; i < t->nTables; ++i) {
        KernSubtable& s = t->subtables[i];
        // Writes the format into coverage: the high byte in version 0, the low byte in version 1,
        // keeping the other byte. Format 2 turns 0x0001 into 0x0201 in version 0, and 0x8000 into
        // 0x8002 in version 1.
        s.coverage = v0 ? uint16_t((s.format & 0xFF) << 8 | (s.coverage & 0xFF))
                        : uint16_t((s.coverage & 0xFF00) | (s.format & 0xFF));
      }
    auto compare = v0 ? SfntKernSubtableCompareV0 : SfntKernSubtableCompareV1;
    if (level >= FixupSort && t->nTables > 1) {
      // Sorting moves records between slots, so an attached pair list would end up on another
      // subtable.
      detachPairs();
      std::stable_sort(t->subtables, t->subtables + t->nTables,
                       [compare](const KernSubtable& a, const KernSubtable& b) { return compare(&a, &b) < 0; });
    }
    if (level >= FixupSortUnique && t->nTables > 1) {
      // Each record is compared with the last one kept, so duplicates are found only when sorting
      // has made them neighbours. The first of equals stays, and the body of a dropped one is
      // freed.
      uint32_t kept = 1;
      for (uint32_t i = 1; i < t->nTables; ++i) {
        KernSubtable& s = t->subtables[i];
        if (compare(&s, &t->subtables[kept - 1]) == 0)
          std::free(s.body);
        else
          t->subtables[kept++] = s;
      }
      t->nTables = kept;
    }
  }
  // Stands outside the null check so that a missing table or array also resets the row count, to
  // zero.
  if (level >= FixupCounts) setRowCount(t && t->subtables ? int(t->nTables) : 0);
}

// ---- pair list --------------------------------------------------------------------

QVYRffKernPairList::QVYRffKernPairList(void* subtable, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(subtable, parent, "KerningPairs", access) {
  columns = {"left", "right", "value"};
  setIntern(subtable);
}

void QVYRffKernPairList::setIntern(void* sub) {
  // Stored before the row count is worked out, because pairCount() reads the subtable being set
  // here.
  internArray = sub;
  bind(sub, int(pairCount()));
}

void QVYRffKernPairList::createColumns() {
  if (!child("left")) new QVYRffValue(this, QVYRValidator::UShort, 0, false, "left", 2);
  if (!child("right")) new QVYRffValue(this, QVYRValidator::UShort, 0, false, "right", 2);
  if (!child("value")) new QVYRffValue(this, QVYRValidator::FWord, 0, false, "value", 2);
}

uint32_t QVYRffKernPairList::pairCount() const {
  const KernFormat0* head = SfntKernFormat0(subtable());
  return head ? head->nPairs : 0;
}

void QVYRffKernPairList::setPairCount(uint32_t n) {
  KernFormat0* head = SfntKernFormat0(subtable());
  if (!head) return;
  head->nPairs = uint16_t(n);
  if (n == 0) {
    head->searchRange = 0;
    head->entrySelector = 0xFFFF;
    head->rangeShift = 0;
    return;
  }
  // Finds the largest power of two not above n. For 10 pairs p is 8 and e is 3, giving searchRange
  // 48, entrySelector 3 and rangeShift 12.
  uint32_t p = 1, e = 0;
  while (p * 2 <= n) {
    p *= 2;
    ++e;
  }
  head->searchRange = uint16_t(kPairSize * p);
  head->entrySelector = uint16_t(e);
  head->rangeShift = uint16_t(kPairSize * (n - p));
}

uint32_t QVYRffKernPairList::pairLimit() const {
  // A version 0 subtable's length is 16 bits: 14 + 6 * n must fit in it.
  auto* list = qobject_cast<QVYRffKernSubList*>(parentNode());
  const KernTable* t = list ? list->table() : nullptr;
  // (65535 - 14) / 6 is 10920 pairs, a length of 65534. Otherwise the limit is what the 16-bit
  // nPairs can count.
  return t && t->version == 0 ? (0xFFFFu - 14) / kPairSize : 0xFFFFu;
}

bool QVYRffKernPairList::loadRow(int row) {
  const KernPair* pairs = SfntKernPairs(subtable());
  if (!pairs || row < 0 || uint32_t(row) >= pairCount()) return false;
  setValue(this, "left", pairs[row].left);
  setValue(this, "right", pairs[row].right);
  setValue(this, "value", pairs[row].value);
  return true;
}

// Writes straight into the subtable's body block. The order of the pairs is not restored here;
// fixup() does that.
void QVYRffKernPairList::storeRow() {
  KernPair* pairs = SfntKernPairs(subtable());
  if (!pairs || current < 0 || uint32_t(current) >= pairCount()) return;
  pairs[current].left = uint16_t(intOf(this, "left"));
  pairs[current].right = uint16_t(intOf(this, "right"));
  pairs[current].value = int16_t(intOf(this, "value"));
}

void QVYRffKernPairList::notifyFormatChange(const char* p) {
  if (p && QVYRff::isEqual(p, path().constData()) && otfMainNode(this)) {
    QVYRffValue* version = tablenode::fontValue(this, "kern/Header/version");
    // The fixed part is the subtable header, 6 or 8 bytes, plus the 8-byte format 0 head. Ten
    // pairs in version 0 give a length of 74.
    const int extra = version && version->intValue() == 0 ? 14 : 16;
    if (auto* length = parentNode() ? parentNode()->child<QVYRffValue>("length") : nullptr)
      length->setIntValue(int(kPairSize) * count() + extra);
  }
  QVYRffOTFTabList::notifyFormatChange(p);
}

void QVYRffKernPairList::removeRange(unsigned first, unsigned last) {
  KernSubtable* s = subtable();
  const uint32_t n = pairCount();
  if (!SfntKernFormat0(s) || first >= n) {
    message(tr("[ERROR] Cannot remove kerning pair range [%1 - %2].").arg(first).arg(last));
    return;
  }
  // The range includes last: removing 2 to 4 from 10 pairs leaves 2 + 10 - 4 - 1 = 7. A last at or
  // past the end removes everything from first on.
  const uint32_t newCount = last < n ? first + n - last - 1 : first;
  auto* block = static_cast<uint8_t*>(std::malloc(kFormat0Head + kPairSize * newCount));
  if (!block) {
    message(tr("[ERROR] No memory to remove kerning pairs."));
    return;
  }
  // The head is copied along with the leading pairs and still carries the old count.
  // setPairCount() corrects it and must run after the new block is in place, since it writes
  // through the subtable.
  std::memcpy(block, s->body, kFormat0Head + kPairSize * first);
  if (newCount > first)
    std::memcpy(block + kFormat0Head + kPairSize * first, s->body + kFormat0Head + kPairSize * (uint64_t(last) + 1),
                kPairSize * (newCount - first));
  std::free(s->body);
  s->body = block;
  setPairCount(newCount);
}

void QVYRffKernPairList::copyRange(QVYRClipboard* clip, unsigned first, unsigned last) {
  KernSubtable* s = subtable();
  if (!s) return;
  copyItemsToClipboard(clip, pairCount(), s->body, kPairSize, kFormat0Head, first, last);
}

void QVYRffKernPairList::pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) {
  KernSubtable* s = subtable();
  if (!SfntKernFormat0(s)) {
    refuseInvalidPaste();
    return;
  }
  uint8_t* bytes = nullptr;
  int size = 0;
  clipboardData(clip, &bytes, &size);
  // The clipboard has to hold whole pairs: 18 bytes are three pairs, 20 bytes are refused.
  if (!bytes || size <= 0 || size % int(kPairSize) != 0) {
    refuseClipboard(clip);
    return;
  }
  const uint32_t n = pairCount();
  const uint32_t m = uint32_t(size) / kPairSize;
  if (uint64_t(n) + m > pairLimit()) {
    message(tr("[ERROR] Too many kerning pairs for one subtable of \"%1\": %2 of at most %3.")
                .arg(QString::fromUtf8(path()))
                .arg(uint64_t(n) + m)
                .arg(pairLimit()));
    return;
  }
  const uint32_t at = sel.hasRows() ? std::min<uint32_t>(sel.first(), n) : n;
  auto* block = static_cast<uint8_t*>(std::malloc(kFormat0Head + kPairSize * (uint64_t(n) + m)));
  if (!block) {
    message(tr("[ERROR] No memory to paste clipboard data."));
    return;
  }
  // Three copies make the new body: the head with the pairs before the insertion point, the pasted
  // pairs, then the rest. Pasted pairs are not merged or sorted here.
  std::memcpy(block, s->body, kFormat0Head + kPairSize * at);
  std::memcpy(block + kFormat0Head + kPairSize * at, bytes, kPairSize * m);
  std::memcpy(block + kFormat0Head + kPairSize * (uint64_t(at) + m), s->body + kFormat0Head + kPairSize * at,
              kPairSize * (n - at));
  std::free(s->body);
  s->body = block;
  setPairCount(n + m);
}

// Needs a format 0 subtable. Its old body is dropped, and one pair of zeros takes its place.
void QVYRffKernPairList::createItem() {
  KernSubtable* s = subtable();
  if (!s || s->format != 0) {
    message(tr("[ERROR] Invalid data pointer when creating initial kerning pair."));
    return;
  }
  auto* block = static_cast<uint8_t*>(std::calloc(1, kFormat0Head + kPairSize));
  if (!block) {
    message(tr("[ERROR] Not enough memory to create initial kerning pair."));
    return;
  }
  std::free(s->body);
  s->body = block;
  setPairCount(1);
}

void QVYRffKernPairList::fixup(int level) {
  KernPair* pairs = SfntKernPairs(subtable());
  const uint32_t n = pairCount();
  if (pairs && n > 1) {
    if (level >= FixupSort)
      std::stable_sort(pairs, pairs + n, [](const KernPair& a, const KernPair& b) {
        return a.left != b.left ? a.left < b.left : a.right < b.right;
      });
    if (level >= FixupSortUnique) {
      uint32_t kept = 1;
      for (uint32_t i = 1; i < n; ++i)
        if (pairs[i].left != pairs[kept - 1].left || pairs[i].right != pairs[kept - 1].right) pairs[kept++] = pairs[i];
      // Updates the count and the search fields; the block keeps its size, with unused room after
      // the last pair.
      setPairCount(kept);
    }
  }
  if (level >= FixupCounts) setRowCount(int(pairCount()));
}
