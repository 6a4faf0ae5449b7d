// The 'name' node classes: the table node, its header, the record list with
// the text codecs of its strings and its clipboard block of records, and the
// merge of another name table.
#include "document/namenode.h"

#include <QtCore5Compat/QTextCodec>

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

namespace {

using tablenode::get;
using tablenode::intOf;
using tablenode::put;

// Layout of one clipboard record: platform, encoding, language, name ID and string length as
// 16-bit values at 0, 2, 4, 6 and 8, then the string's 32-bit offset at 12. Bytes 10 and 11 are
// not set and stay zero.
constexpr uint32_t kRecordSize = 16;
// NameRecord keeps its length in 16 bits, so a longer string could not be described by its record.
constexpr uint32_t kMaxString = 0xFFFF;

// A fresh C-heap copy of bytes (at least one byte, so that an empty string
// still has a buffer).
uint8_t* copyBytes(const void* data, uint32_t length) {
  // Taken with malloc because the record strings are released with std::free. The caller owns the
  // result, and null means that memory ran out, since a length of 0 still asks for one byte.
  auto* out = static_cast<uint8_t*>(std::malloc(length ? length : 1));
  if (out && length) std::memcpy(out, data, length);
  return out;
}

}  // namespace

// ---- codecs ---------------------------------------------------------------------

QVYRffNameCodec QVYRffNameCodec::forRecord(int platformID, int encodingID) {
  // Picks the codec by platform and encoding alone; the language plays no part, which
  // notifyFormatChange() relies on. A pair that matches no branch, or whose codec Qt does not
  // have, leaves found false. Then decode() falls back to Latin-1 and loadRow() locks the string.
  QVYRffNameCodec c;
  // The name is stored only when the lookup succeeds, so a caller can try a second spelling after
  // a failure, as the Shift-JIS branch does.
  auto named = [&c](const char* name) {
    c.codec = QTextCodec::codecForName(name);
    if (c.codec) c.name = name;
    return c.codec != nullptr;
  };
  if (platformID == 0 || (platformID == 3 && (encodingID == 1 || encodingID == 10))) {
    c.utf16 = true;
    c.name = "UTF-16";
  } else if (platformID == 1 && encodingID == 0) {
    named("Apple Roman");
  } else if (platformID == 1 && encodingID == 1) {
    if (!named("Shift-JIS")) named("Shift_JIS");
  } else if (platformID == 1 && encodingID == 2) {
    named("Big5");  // Macintosh Traditional Chinese
  } else if (platformID == 1 && encodingID == 25) {
    named("GB18030");  // Macintosh Simplified Chinese
  } else if (platformID == 3 && encodingID == 3) {
    named("GB18030");
  } else if (platformID == 3 && encodingID == 4) {
    named("Big5");
  }
  c.found = c.utf16 || c.codec;
  return c;
}

// Works on the record's internal form, so UTF-16 is copied without swapping bytes. Null data or a
// length of 0 gives an empty string on each of the three roads.
QString QVYRffNameCodec::decode(const uint8_t* data, uint32_t length) const {
  if (!data || !length) return QString();
  if (utf16) {
    // Half the length, rounded down: 5 bytes give 2 characters and the copy takes 4 bytes, so an
    // odd last byte is never read into the text.
    QString text(qsizetype(length / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, (length / 2) * 2);
    return text;
  }
  if (codec) return codec->toUnicode(reinterpret_cast<const char*>(data), int(length));
  // Undecoded: 8-bit characters up to the first zero byte.
  const uint32_t n = uint32_t(strnlen(reinterpret_cast<const char*>(data), length));
  return QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(n));
}

// Counterpart of decode(), with the same three roads. The result never exceeds 65535 bytes, which
// lets callers narrow its size to uint16_t without loss.
QByteArray QVYRffNameCodec::encode(const QString& text, bool* complete) const {
  QByteArray out;
  bool whole = true;
  if (utf16) {
    out = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // 65535 is odd, so the cut is made at 65534 bytes, which is 32767 UTF-16 units. The general
    // cut further down then has nothing left to do for this form.
    if (out.size() > qsizetype(kMaxString)) out.truncate(kMaxString - 1);  // whole units only
  } else if (codec) {
    whole = codec->canEncode(text);
    // IgnoreHeader keeps the converter from putting a byte order mark in front of the string,
    // which would become part of the stored name.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    out = codec->fromUnicode(text.constData(), int(text.size()), &state);
    if (state.invalidChars) whole = false;
  } else {
    out = text.toLatin1();
  }
  if (out.size() > qsizetype(kMaxString)) out.truncate(kMaxString);
  if (complete) *complete = whole;
  return out;
}

// ---- table node ------------------------------------------------------------------

SfntStatus QVYRffNamingNodeCodec::parse(QVYRffNode*, const uint8_t* data, uint32_t size, Table** out) {
  return SfntExtIntName(data, out, size);
}

SfntStatus QVYRffNamingNodeCodec::build(QVYRffNode*, Table* table, uint8_t** data, uint32_t* size) {
  return SfntIntExtName(table, data, size);
}

void QVYRffNamingNodeCodec::release(Table** table) { SfntFreeName(table); }

QVYRffNamingNode::QVYRffNamingNode(QVYRffNode* parent, int access)
    : QVYRffRecordTabNode(parent, "name", SFNT_TAG('n', 'a', 'm', 'e'), true, access) {}

// Takes the newest clipboard entry and merges it straight into the parsed table. An absent
// clipboard or an empty entry ends the call silently. A failed merge is reported and returns
// before the list is bound again.
void QVYRffNamingNode::mergeExtern(QVYRClipboard* clip, bool replace) {
  uint8_t* bytes = nullptr;
  int size = 0;
  if (clip) clip->lastData(&bytes, &size);
  if (!bytes || size <= 0) return;
  // The rows shown are stored before the records are merged.
  commitIfLoaded();
  // After the commit the parsed table may have to be read again. If there is still none, status
  // keeps SFNT_ERR_BAD_DATA and the message below reports that.
  loadIntern();
  SfntStatus status = SFNT_ERR_BAD_DATA;
  if (table) status = NameTableMergeExtInt(bytes, uint32_t(size), table, replace ? 1 : 0);
  if (status != SFNT_OK) {
    message(tr("[ERROR] NameTableMergeExtInt() failed with error code %1.").arg(status));
    return;
  }
  // The merge can change the record array and its count, so the list is bound to the table anew
  // before the children are invalidated; otherwise its cursor would keep the old row count.
  if (auto* list = child<QVYRffNameRecordList>("List")) list->setIntern(table);
  invalidateChildren();
}

// ---- header ---------------------------------------------------------------------

QVYRffNameHeaderStruct::QVYRffNameHeaderStruct(void* table, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(table, parent, "Header", access) {}

// Children are first marked stale, then set from the table, and those still stale are deleted;
// without a table both go. The values only show the table, because this class's commit() does
// nothing.
void QVYRffNameHeaderStruct::updateChildren() {
  markChildrenStale();
  if (auto* t = static_cast<NameTable*>(intern())) {
    setChildInteger("format", QVYRValidator::UShort, t->format, false, 1);
    setChildInteger("numberOfRecords", QVYRValidator::UShort, t->numberOfRecords, false, 1);
  }
  deleteStaleChildren();
}

// ---- record list -------------------------------------------------------------------

QVYRffNameRecordList::QVYRffNameRecordList(void* table, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(table, parent, "List", access) {
  // The same five names createColumns() makes value nodes for; a new column has to be added in
  // both places as well as in loadRow() and storeRow().
  columns = {"platformID", "encodingID", "languageID", "nameID", "nameString"};
  setIntern(table);
}

// Binds the cursor to the table together with its present record count; a null table gives 0 rows.
// The constructor calls it itself because this override cannot be reached while the base
// constructor runs.
void QVYRffNameRecordList::setIntern(void* t) {
  auto* name = static_cast<NameTable*>(t);
  bind(t, name ? name->numberOfRecords : 0);
}

// Makes only the columns that are missing, so existing value nodes stay. loadRow() and storeRow()
// use these children without testing for null, so they must exist before either one runs.
void QVYRffNameRecordList::createColumns() {
  for (const char* column : {"platformID", "encodingID", "languageID", "nameID"})
    if (!child(column)) new QVYRffValue(this, QVYRValidator::UShort, 0, false, column, 2);
  if (!child("nameString")) new QVYRffValue(this, QString(), "nameString", 2);
}

// True only if three things hold: the record is one of the listed name ID 4 or 6 kinds, the font
// is CFF, and the text equals one of the two CFF names. A name that differs from the CFF table
// therefore stays editable.
bool QVYRffNameRecordList::isLockedName(const NameRecord& r, const QString& text) {
  const bool postScriptName =
      (r.nameID == 4 && r.platformID == 3) ||
      (r.nameID == 6 && ((r.platformID == 1 && r.encodingID == 0 && r.languageID == 0) ||
                         (r.platformID == 3 && r.encodingID == 1 && r.languageID == 0x409)));
  if (!postScriptName || !otfIsCFF(this)) return false;
  for (const char* p : {"CFF /FontInfo/FontName", "CFF /FontInfo/CIDFontName"})
    if (QVYRffValue* v = tablenode::fontValue(this, p))
      if (v->text() == text) return true;
  return false;
}

// Copies one record into the column nodes and decodes its string; a row outside the table returns
// false and leaves the columns as they were. An unknown codec only warns, and the row is still
// shown.
bool QVYRffNameRecordList::loadRow(int row) {
  NameTable* t = table();
  if (!t || !t->records || row < 0 || row >= t->numberOfRecords) return false;
  const NameRecord& r = t->records[row];
  const QVYRffNameCodec codec = QVYRffNameCodec::forRecord(r.platformID, r.encodingID);
  if (!codec.found)
    message(tr("[WARNING] No text codec for platform %1, encoding %2, language %3. Using undecoded data instead.")
                .arg(r.platformID)
                .arg(r.encodingID)
                .arg(r.languageID));
  const QString text = codec.decode(r.nameString, r.nameString ? r.length : 0);
  child<QVYRffValue>("platformID")->assignInt(r.platformID);
  child<QVYRffValue>("encodingID")->assignInt(r.encodingID);
  child<QVYRffValue>("languageID")->assignInt(r.languageID);
  child<QVYRffValue>("nameID")->assignInt(r.nameID);
  auto* string = child<QVYRffValue>("nameString");
  string->assignText(text);
  // Access is set afresh on each load because the same string node serves every row: a locked
  // record must not leave the next one locked.
  string->setAccess(!codec.found || isLockedName(r, text) ? 1 : 0);
  return true;
}

// Returns a C-heap buffer that the caller must free or hand to a record. Characters the codec
// cannot represent cause a warning, not a failure, so the encoded bytes are still returned.
uint8_t* QVYRffNameRecordList::encodeText(const QString& text, const QVYRffNameCodec& codec, int platformID,
                                          int encodingID, int languageID, uint16_t* length) {
  bool complete = true;
  QByteArray bytes;
  if (codec.found) {
    bytes = codec.encode(text, &complete);
    if (!complete)
      message(tr("[WARNING] Cannot fully encode \"%1\" with text codec \"%2\".")
                  .arg(text, QString::fromLatin1(codec.name)));
  } else {
    message(tr("[WARNING] No codec for platform %1, encoding %2, language %3. Using ASCII encoding instead.")
                .arg(platformID)
                .arg(encodingID)
                .arg(languageID));
    bytes = codec.encode(text, nullptr);
  }
  // copyBytes() gives a buffer even for empty text, so null here can only mean failed allocation
  // and an empty name is not mistaken for an error.
  uint8_t* out = copyBytes(bytes.constData(), uint32_t(bytes.size()));
  if (!out) {
    message(tr("[ERROR] Out of memory when allocating name string."));
    *length = 0;
    return nullptr;
  }
  *length = uint16_t(bytes.size());
  return out;
}

// Writes the columns back to the current record. The string is encoded again only when its bytes
// no longer read as the shown text or its Unicode state changed. Changing "AB" from platform 3,
// encoding 1 to platform 1, encoding 0 turns 4 bytes into 2.
void QVYRffNameRecordList::storeRow() {
  NameTable* t = table();
  if (!t || !t->records || current < 0 || current >= t->numberOfRecords) return;
  NameRecord& r = t->records[current];
  // Must be asked before the four IDs are overwritten, since it tells in which form the present
  // bytes are held.
  const bool wasUnicode = NameTableIsUnicode(r.platformID, r.encodingID, r.languageID);
  r.platformID = uint16_t(intOf(this, "platformID"));
  r.encodingID = uint16_t(intOf(this, "encodingID"));
  r.languageID = uint16_t(intOf(this, "languageID"));
  r.nameID = uint16_t(intOf(this, "nameID"));
  const QVYRffNameCodec codec = QVYRffNameCodec::forRecord(r.platformID, r.encodingID);
  const bool isUnicode = NameTableIsUnicode(r.platformID, r.encodingID, r.languageID);
  if (!codec.found) {
    // Kept as they are; held UTF-16 goes back to the file's byte order,
    // which is how a record without codec holds its bytes.
    if (wasUnicode && !isUnicode && r.nameString)
      for (uint32_t i = 0; i + 1 < r.length; i += 2) std::swap(r.nameString[i], r.nameString[i + 1]);
    return;
  }
  const QString text = child<QVYRffValue>("nameString")->text();
  // Bytes that already read as the text stay exactly as they are.
  if (wasUnicode == isUnicode && codec.decode(r.nameString, r.nameString ? r.length : 0) == text) return;
  uint16_t length = 0;
  uint8_t* bytes = encodeText(text, codec, r.platformID, r.encodingID, r.languageID, &length);
  // The new bytes are made before the old ones are freed. If that failed, the record ends with a
  // null string and length 0, which loadRow() shows as empty text.
  std::free(r.nameString);
  r.nameString = bytes;
  r.length = bytes ? length : 0;
  if (!bytes) message(tr("[ERROR] Failed to save name string \"%1\".").arg(text));
}

// Three cases: a change of the list itself updates the header's count, a language change is passed
// on as it is, and anything else, a null path included, stores and reloads the row.
void QVYRffNameRecordList::notifyFormatChange(const char* p) {
  if (p && QVYRff::isEqual(p, path().constData())) {
    tablenode::setFontInt(this, "name/Header/numberOfRecords", count());
    QVYRffOTFTabList::notifyFormatChange(p);
  } else if (p && QVYRff::isEqual(QVYRff::lastPathComponent(p), "languageID")) {
    QVYRffOTFTabList::notifyFormatChange(p);
  } else {
    // The row is stored with the codec that now applies and shown again.
    commit();
    // The base class is told of the whole list, not of the one column, because a new platform or
    // encoding can change how the string reads and whether it may be edited.
    const QByteArray own = path();
    invalidateChildren();
    QVYRffOTFTabList::notifyFormatChange(own.constData());
  }
}

// Removes the inclusive range and compacts the rest into a new array. The cursor's row count is
// not touched here; fixup() sets it at level FixupCounts.
void QVYRffNameRecordList::removeRange(unsigned first, unsigned last) {
  NameTable* t = table();
  if (!t || !t->records || first >= t->numberOfRecords) {
    message(tr("[ERROR] Cannot remove naming range [%1 - %2].").arg(first).arg(last));
    return;
  }
  const uint32_t n = t->numberOfRecords;
  // With 5 records, removing 1 to 2 leaves 5 - (2 - 1 + 1) = 3. A last row at or past the end
  // removes everything from first on, leaving first records. The formula relies on first <= last.
  const uint32_t newCount = last >= n ? first : n - (last - first + 1);
  // Allocated before any string is freed, so a failure leaves the table untouched. At least one
  // record is asked for, because calloc of zero bytes may return null and would look like lack of
  // memory.
  auto* fresh = static_cast<NameRecord*>(std::calloc(newCount ? newCount : 1, sizeof(NameRecord)));
  if (!fresh) {
    message(tr("[ERROR] Not enough memory to resize name table."));
    return;
  }
  // The kept records move with their strings, unchanged.
  uint32_t k = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (i >= first && (last >= n || i <= last))
      std::free(t->records[i].nameString);
    else
      fresh[k++] = t->records[i];
  }
  std::free(t->records);
  t->records = fresh;
  t->numberOfRecords = uint16_t(newCount);
}

// Builds one block: n fixed records first, then their strings packed in the same order, with
// offsets counted from the start of the block. A last row past the end is cut to the final record.
void QVYRffNameRecordList::copyRange(QVYRClipboard* clip, unsigned first, unsigned last) {
  NameTable* t = table();
  if (!clip || !t || !t->records || first >= t->numberOfRecords || last < first) return;
  if (last >= t->numberOfRecords) last = t->numberOfRecords - 1u;
  const uint32_t n = last - first + 1;
  uint64_t size = uint64_t(kRecordSize) * n;
  for (uint32_t i = first; i <= last; ++i) size += t->records[i].nameString ? t->records[i].length : 0;
  QByteArray block(qsizetype(size), '\0');
  auto* out = reinterpret_cast<uint8_t*>(block.data());
  // Strings start right behind the records. Two records with strings of 4 and 6 bytes make a block
  // of 42 bytes with offsets 32 and 36. An empty string gets the offset at which the next one
  // starts.
  uint32_t offset = kRecordSize * n;
  for (uint32_t i = 0; i < n; ++i) {
    const NameRecord& r = t->records[first + i];
    const uint16_t length = r.nameString ? r.length : 0;
    uint8_t* rec = out + kRecordSize * i;
    put<uint16_t>(rec + 0, r.platformID);
    put<uint16_t>(rec + 2, r.encodingID);
    put<uint16_t>(rec + 4, r.languageID);
    put<uint16_t>(rec + 6, r.nameID);
    put<uint16_t>(rec + 8, length);
    put<uint32_t>(rec + 12, offset);
    if (length) std::memcpy(out + offset, r.nameString, length);
    offset += length;
  }
  clip->setEntry(block.constData(), int(size), path().constData(), QVYRClipboard::kAppend);
}

// Works in three steps: check the whole block, build the new array beside the old one, then swap.
// The table changes only when nothing can fail any more, so a refused or failed paste leaves it as
// it was.
void QVYRffNameRecordList::pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) {
  NameTable* t = table();
  if (!t || (t->numberOfRecords && !t->records)) {
    refuseInvalidPaste();
    return;
  }
  // The strings must lie inside the block, one after another.
  int size = 0;
  uint32_t first = 0, n = 0;
  uint8_t* bytes = recordBlock(clip, int(kRecordSize), 0, kRecordSize, 12, &size, &first, &n);
  if (!bytes) return;
  auto refuse = [&] { refuseClipboard(clip); };
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t at = get<uint32_t>(bytes + kRecordSize * i + 12);
    // A string ends where the next one starts, and the last ends with the block; the length field
    // at 8 is not used. The check also ensures that end - from cannot wrap when the strings are
    // copied below.
    const uint32_t end = i + 1 < n ? get<uint32_t>(bytes + kRecordSize * (i + 1) + 12) : uint32_t(size);
    if (at < first || at > end || end > uint32_t(size)) return refuse();
  }
  // numberOfRecords has 16 bits, so 65535 records are the limit. The sum is made in 64 bits so
  // that it cannot wrap before the comparison.
  if (uint64_t(t->numberOfRecords) + n > 0xFFFFu) {
    message(tr("[ERROR] Too many name records to paste into \"%1\".").arg(QString::fromUtf8(path())));
    return;
  }
  const uint32_t oldCount = t->numberOfRecords;
  // New records go in front of the first selected row, or to the end without a selection; a
  // selection past the end is brought back to the end.
  const uint32_t at = sel.hasRows() ? std::min<uint32_t>(sel.first(), oldCount) : oldCount;
  // The zeroed memory matters for the clean-up: if a copy fails halfway, records not yet reached
  // hold null strings, which free() accepts.
  auto* fresh = static_cast<NameRecord*>(std::calloc(oldCount + n, sizeof(NameRecord)));
  bool failed = !fresh;
  for (uint32_t i = 0; i < n && !failed; ++i) {
    const uint8_t* rec = bytes + kRecordSize * i;
    const uint32_t from = get<uint32_t>(rec + 12);
    const uint32_t end = i + 1 < n ? get<uint32_t>(rec + kRecordSize + 12) : uint32_t(size);
    const uint32_t length = std::min(end - from, kMaxString);
    NameRecord& r = fresh[at + i];
    r.platformID = get<uint16_t>(rec + 0);
    r.encodingID = get<uint16_t>(rec + 2);
    r.languageID = get<uint16_t>(rec + 4);
    r.nameID = get<uint16_t>(rec + 6);
    r.length = uint16_t(length);
    r.nameString = copyBytes(bytes + from, length);
    failed = !r.nameString;
  }
  if (failed) {
    if (fresh)
      for (uint32_t i = 0; i < n; ++i) std::free(fresh[at + i].nameString);
    std::free(fresh);
    message(tr("[ERROR] Not enough memory to paste name table records."));
    return;
  }
  // The old records move with their string pointers, so only the old array is freed afterwards.
  // With 3 old records and 2 pasted at row 1, old row 0 stays and old rows 1 and 2 become 3 and 4.
  for (uint32_t i = 0; i < at; ++i) fresh[i] = t->records[i];
  for (uint32_t i = at; i < oldCount; ++i) fresh[i + n] = t->records[i];
  std::free(t->records);
  t->records = fresh;
  t->numberOfRecords = uint16_t(oldCount + n);
}

// Replaces whatever the table holds with a single record for platform 3, encoding 1, language 1033
// and name ID 0. Its text has 13 characters, so the string takes 26 bytes as UTF-16.
void QVYRffNameRecordList::createItem() {
  NameTable* t = table();
  if (!t) {
    message(tr("[ERROR] Invalid data pointer when creating initial name entry."));
    return;
  }
  const QVYRffNameCodec codec = QVYRffNameCodec::forRecord(3, 1);
  const QByteArray text = codec.encode(QStringLiteral("Copyright ..."), nullptr);
  auto* record = static_cast<NameRecord*>(std::calloc(1, sizeof(NameRecord)));
  uint8_t* string = copyBytes(text.constData(), uint32_t(text.size()));
  // Both allocations are checked before the old records are released. Whichever one succeeded is
  // freed again, and the table stays as it was.
  if (!record || !string) {
    std::free(record);
    std::free(string);
    message(tr("[ERROR] Not enough memory to create initial name record."));
    return;
  }
  for (uint32_t i = 0; t->records && i < t->numberOfRecords; ++i) std::free(t->records[i].nameString);
  std::free(t->records);
  record->platformID = 3;
  record->encodingID = 1;
  record->languageID = 1033;
  record->nameID = 0;
  record->length = uint16_t(text.size());
  record->nameString = string;
  t->records = record;
  t->numberOfRecords = 1;
}

// Each step runs from its own level upwards, so a higher level includes the lower ones. Tables
// with fewer than two records skip sorting but still get their row count set.
void QVYRffNameRecordList::fixup(int level) {
  NameTable* t = table();
  if (t && t->records && t->numberOfRecords > 1) {
    auto less = [](const NameRecord& a, const NameRecord& b) { return NameRecordCompare(&a, &b) < 0; };
    // A stable sort keeps equal records in their row order, so the duplicate pass below keeps the
    // one that stood first.
    if (level >= FixupSort) std::stable_sort(t->records, t->records + t->numberOfRecords, less);
    if (level >= FixupSortUnique) {
      // Compares each record with the last one kept, which finds all duplicates only in sorted
      // records. A, A, B ends with kept at 2: the second A loses its string and B moves to index
      // 1.
      uint32_t kept = 1;
      for (uint32_t i = 1; i < t->numberOfRecords; ++i) {
        NameRecord& r = t->records[i];
        if (NameRecordCompare(&r, &t->records[kept - 1]) == 0)
          std::free(r.nameString);
        else
          t->records[kept++] = r;
      }
      t->numberOfRecords = uint16_t(kept);
    }
  }
  if (level >= FixupCounts) setRowCount(t && t->records ? t->numberOfRecords : 0);
}
