// Table-node framework: lazy parsing, write-back on commit, whole tables on
// the clipboard, the listing by tag, kept raw bytes, and the row-range
// operations of table lists.
#include "document/tabnode.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdlib>
#include <cstring>

#include "document/childkeep.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "fontlib/basics.h"
#include "listing/ttdump.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/selection.h"
#include "nodes/value.h"

namespace {

QString tagString(uint32_t tag) {
  // Room for the four characters and a terminator. The QString copies them before the buffer goes
  // out of scope.
  char buffer[8];
  return QString::fromLatin1(SfntTagToString(tag, buffer));
}

}  // namespace

// ---- table node --------------------------------------------------------------

QVYRffOTFTabNode::QVYRffOTFTabNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffNode(parent, name, access) {
  addCapabilities(Copyable);
}

QVYRffOTFTabNode::~QVYRffOTFTabNode() = default;

const void* QVYRffOTFTabNode::intern() const { return nullptr; }

// The base class keeps no record, so it accepts the bytes and leaves intern() null.
SfntStatus QVYRffOTFTabNode::parseExtern(const uint8_t*, uint32_t) { return SFNT_OK; }

// Success without bytes; internToExtern treats that as an empty table and does not save it.
SfntStatus QVYRffOTFTabNode::buildExtern(uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  return SFNT_OK;
}

void QVYRffOTFTabNode::freeIntern() {}

// Parses on first use. As a failed parse leaves intern() null, a later call tries again.
void QVYRffOTFTabNode::loadIntern() {
  if (!intern()) externToIntern();
}

void QVYRffOTFTabNode::externToIntern() {
  // The old record goes first, with the children's pointers into it, before new bytes are parsed.
  freeIntern();
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  // No message is needed for the other case: externTableData has reported it and set the status
  // itself.
  if (externTableData(tableTag, &data, &size) == SFNT_OK) {
    const SfntStatus status = parseExtern(data, size);
    if (status) {
      QVYRApplication::message(tr("[ERROR] Extern to intern conversion of '%1' table failed with error code %2.")
                                   .arg(QString::fromUtf8(name()))
                                   .arg(status),
                               true);
      setStatus(Status::Failed);
    } else {
      QVYRApplication::message(
          tr("[NOTE] Extern to intern conversion of '%1' table successfully done.").arg(QString::fromUtf8(name())),
          true);
    }
  }
  // Runs after failures too, because the children were built from the record freed above.
  invalidateChildren();
}

// Builds the table's bytes and hands them to the font. The block from buildExtern belongs to this
// method until replaceExternTable succeeds; on the failing paths it is freed here. False means the
// font still holds the old table.
bool QVYRffOTFTabNode::internToExtern() {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  const SfntStatus status = buildExtern(&data, &size);
  if (status) {
    QVYRApplication::message(tr("[ERROR] Intern to extern conversion of '%1' table failed with error code %2.")
                                 .arg(QString::fromUtf8(name()))
                                 .arg(status),
                             true);
    setStatus(Status::Failed);
    std::free(data);
    return false;
  }
  QVYRApplication::message(
      tr("[NOTE] Intern to extern conversion of '%1' table successfully done.").arg(QString::fromUtf8(name())), true);
  // A build can succeed and still give nothing, for instance when no record was loaded. Storing
  // that would replace a real table with an empty one, so it counts as a failure.
  if (!data || !size) {
    QVYRApplication::message(tr("[ERROR] Cannot save empty '%1' table.").arg(QString::fromUtf8(name())), true);
    setStatus(Status::Failed);
    std::free(data);
    return false;
  }
  if (replaceExternTable(tableTag, data, size)) {
    // The font did not take the bytes.
    std::free(data);
    return false;
  }
  return true;
}

SfntStatus QVYRffOTFTabNode::externTableData(uint32_t wanted, const uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  QVYRffOTFMainNode* font = otfMainNode(this);
  TDEntry* entry = nullptr;
  // A node without a font above it gets the same code as a missing table. On success the caller
  // receives the font's own bytes, not a copy, and must not free them.
  const SfntStatus status = font ? font->findTable(wanted, &entry) : kTableNotFound;
  if (status == SFNT_OK) {
    *data = entry->data;
    *size = entry->length;
    return SFNT_OK;
  }
  QVYRApplication::message(tr("[ERROR] External '%1' table data access failed with error code %2.")
                               .arg(QString::fromUtf8(name()))
                               .arg(status),
                           true);
  setStatus(Status::Failed);
  return status;
}

SfntStatus QVYRffOTFTabNode::externData(uint8_t** data, uint32_t* size) {
  // The result has two kinds of owner: a changed node gives a newly built block, an unchanged one
  // gives the font's bytes. Callers hand it back to releaseExternData, which tells the two apart.
  if (isChanged()) return buildExtern(data, size);
  const uint8_t* stored = nullptr;
  const SfntStatus status = externTableData(tableTag, &stored, size);
  *data = const_cast<uint8_t*>(stored);
  return status;
}

void QVYRffOTFTabNode::releaseExternData(uint8_t** data) {
  if (!data || !*data) return;
  QVYRffOTFMainNode* font = otfMainNode(this);
  TDEntry* entry = nullptr;
  // The same address as the font's entry means the bytes were borrowed, so they stay. Any other
  // block came from buildExtern and is freed. The font must not replace the table between
  // externData and this call.
  if (font && font->findTable(tableTag, &entry) == SFNT_OK && entry->data == *data) return;
  std::free(*data);
  *data = nullptr;
}

SfntStatus QVYRffOTFTabNode::replaceExternTable(uint32_t tagToReplace, uint8_t* data, uint32_t size,
                                                bool allowEmpty) {
  QVYRffOTFMainNode* font = otfMainNode(this);
  SfntStatus status = SFNT_ERR_BAD_DATA;
  // The font file's writer sums and writes every table in whole 32-bit
  // words: a table whose length is no multiple of 4 goes in as a copy with
  // zero padding, and the caller's block is released once the copy is in.
  uint8_t* padded = nullptr;
  // With size 10 the copy has 12 bytes, the last two zero, while the table entry still records
  // length 10.
  if (data && size % 4 != 0) {
    const size_t room = size_t(SfntRound4(size));
    padded = static_cast<uint8_t*>(std::calloc(room, 1));
    if (padded) std::memcpy(padded, data, size);
    else status = SFNT_ERR_NO_MEMORY;
  }
  uint8_t* bytes = padded ? padded : data;
  // The last condition stops a table whose padded copy could not be allocated. allowEmpty lets
  // size 0 through, but data must be non-null even then.
  if (font && font->sfntFont() && data && (size || allowEmpty) && (padded || size % 4 == 0)) {
    // The old entry is unlinked, not released, until the new one is in, so
    // that a failure puts the table back as it was.
    TDEntry* present = nullptr;
    const bool had = font->findTable(tagToReplace, &present) == SFNT_OK;
    // The entry is copied by value before the unlink, since present points into the font's table
    // list and cannot be relied on afterwards.
    const TDEntry old = had ? *present : TDEntry{nullptr, 0, 0, 0, 0};
    if (had) SfntUnlinkTable(font->sfntFont(), tagToReplace);
    // In a collection the old bytes may still be another font's table.
    status = font->addTable(TDEntry{bytes, tagToReplace, 0, 0, size});
    // Another row may name the same bytes and keep the buffer.
    if (status == SFNT_OK)
      font->releaseTableBytes(old.data);
    else if (had && font->addTable(old) != SFNT_OK)
      font->releaseTableBytes(old.data);
  }
  // Keeps one ownership rule for the caller, padded or not. On success the caller's block is gone
  // or belongs to the font; on failure it is still the caller's to free, and only the copy is
  // released here.
  if (padded) {
    if (status == SFNT_OK)
      std::free(data);
    else
      std::free(padded);
  }
  if (status) {
    QVYRApplication::message(tr("[ERROR] Adding or replacing external '%1' table failed with error code %2.")
                                 .arg(tagString(tagToReplace))
                                 .arg(status),
                             true);
    setStatus(Status::Failed);
  }
  return status;
}

// Throws the edits away. The record goes and the changed mark is cleared, so a commit writes
// nothing and the next load parses the font's bytes again.
void QVYRffOTFTabNode::discardIntern() {
  freeIntern();
  invalidateChildren();
  setChanged(false);
}

bool QVYRffOTFTabNode::dumpText(const char* fileName) {
  SfntStatus status = SFNT_ERR_BAD_DATA;
  if (SfntFont* font = otfSfntFont(this)) {
    status = SfntStatus(ttdump(font, fileName));
    // ttdump writes the file first; the table's own listing is then appended to it. The second
    // step is skipped when the first fails.
    if (!status) status = appendTableListing(font, fileName);
  }
  if (status) {
    QVYRApplication::message(tr("[ERROR] Node \"%1\" : ttdump(...,\"%2\") failed with error code %3.")
                                 .arg(QString::fromUtf8(path()), QString::fromLocal8Bit(fileName))
                                 .arg(status),
                             true);
    return false;
  }
  return true;
}

namespace {

bool isLayoutTag(uint32_t tag) {
  return tag == SFNT_TAG('G', 'D', 'E', 'F') || tag == SFNT_TAG('G', 'P', 'O', 'S') ||
         tag == SFNT_TAG('G', 'S', 'U', 'B');
}

}  // namespace

SfntStatus QVYRffOTFTabNode::appendTableListing(SfntFont* font, const char* fileName) {
  if (tableTag == SFNT_TAG('E', 'B', 'D', 'T')) {
    bool ok = false;
    const int glyphs = otfNumGlyphs(this, &ok);
    // The bitmap listing needs the glyph count, so it has a call of its own; 0 is passed when the
    // count cannot be read.
    return SfntStatus(ttdumpEBDT(font, fileName, 0, ok ? glyphs : 0));
  }
  if (const TTDumpRoutine routine = ttdumpFindRoutine(tableTag)) {
    if (!isLayoutTag(tableTag)) return SfntStatus(routine(font, fileName));
    // Layout listings print glyph names, which must exist before the routine runs. The status is
    // held in a local so that the names are freed after a failed listing too.
    buildListingGlyphNames(otfMainNode(this));
    const SfntStatus status = SfntStatus(routine(font, fileName));
    freeListingGlyphNames();
    return status;
  }
  // A table without a listing routine gets a note in the file. The result is success even if the
  // file cannot be opened.
  QFile out(QFile::decodeName(fileName));
  if (out.open(QIODevice::WriteOnly | QIODevice::Append))
    out.write(tr("[NOTE] ttdump( %1 ) not yet implemented").arg(QString::fromUtf8(path())).toUtf8());
  return SFNT_OK;
}

bool QVYRffOTFTabNode::importData(const char* p, const char* format) {
  // Tables have no import format of their own; the request goes up with its path unchanged, and a
  // node without a parent refuses it.
  return parentNode() ? parentNode()->importData(p, format) : false;
}

bool QVYRffOTFTabNode::exportData(const char* p, const char* format) {
  return parentNode() ? parentNode()->exportData(p, format) : false;
}

void QVYRffOTFTabNode::updateChildren() {
  loadIntern();
  // Nothing is marked as kept between these two calls, so existing children are deleted. Derived
  // classes keep or create theirs in between.
  markChildrenStale();
  deleteStaleChildren();
}

void QVYRffOTFTabNode::commit() {
  // The base commit comes first: edits still held in child nodes must reach the record before
  // internToExtern builds from it.
  QVYRffNode::commit();
  if (!isChanged()) return;
  const bool written = internToExtern();
  if (!written) {
    // The document stops the save rather than write the old bytes as if the
    // edits were saved; the edits stay in the node.
    if (QVYRffOTF* doc = otfFileRoot(this)) doc->noteTableCommitFailure(this);
    return;
  }
  // The node keeps its structure and its edits until the file is written:
  // after a failed write it still shows every edit, and the next save
  // builds them again.
  if (QVYRffOTF* doc = otfFileRoot(this); doc && doc->noteTableWritten(this)) return;
  // Reached when there is no document or it does not take the table over; the node then settles
  // its state at once.
  finishCommit();
}

void QVYRffOTFTabNode::finishCommit() {
  // A mode of 0 or 1 drops the record after the commit, so that the next load parses the bytes
  // just written; a higher mode keeps it. The mode returns to 2 below, so a lower one lasts for a
  // single commit.
  if (commitModeValue <= 1) {
    freeIntern();
    invalidateChildren();
    notifyFormatChange(path().constData());
  }
  commitModeValue = 2;
  // Comes last, so the node ends up unchanged whatever the notification above set off.
  setChanged(false);
}

void QVYRffOTFTabNode::deleteChildren() {
  // The children go before the record they point into. The next load then parses the table again.
  QVYRffNode::deleteChildren();
  freeIntern();
}

void QVYRffOTFTabNode::copyToClipboard(QVYRClipboard* clip) {
  if (!clip) return;
  ensureLoaded();
  uint8_t* data = nullptr;
  uint32_t size = 0;
  const SfntStatus status = externData(&data, &size);
  if (status) {
    QVYRApplication::message(tr("[ERROR] Intern to extern conversion of '%1' table failed with error code %2.")
                                 .arg(QString::fromUtf8(name()))
                                 .arg(status),
                             true);
    return;
  }
  // An unloaded record builds successfully but yields no bytes, so a good status alone is not
  // enough.
  if (!data) {
    QVYRApplication::message(tr("[ERROR] Cannot copy empty '%1' table to clipboard.").arg(QString::fromUtf8(name())),
                             true);
    return;
  }
  // The entry carries the node's path, which canPaste later compares with the target's.
  clip->setEntry(data, int(size), path().constData(), QVYRClipboard::kAppend);
  // Must follow setEntry, which reads the block. It frees a built block and leaves the font's own
  // bytes alone.
  releaseExternData(&data);
}

// ---- kept raw bytes -------------------------------------------------------------

QVYRffOTFExtTable::QVYRffOTFExtTable(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabNode(parent, name, access) {
  // Short names are filled with spaces, as tags need four characters: "cvt" gives the tag 'cvt '.
  // Longer names are cut after four, and a null name gives four spaces.
  char four[5] = "    ";
  for (int i = 0; i < 4 && name && name[i]; ++i) four[i] = name[i];
  tableTag = SfntStringToTag(four);
  addCapabilities(Removable);
}

QVYRffOTFExtTable::QVYRffOTFExtTable(QVYRffNode* parent, const char* name, uint32_t tag, int access)
    : QVYRffOTFExtTable(parent, name, access) {
  // Replaces the tag just taken from the name, which is wrong for names with "%XX" escapes.
  tableTag = tag;
}

QVYRffOTFExtTable::~QVYRffOTFExtTable() { QVYRffOTFExtTable::freeIntern(); }

SfntStatus QVYRffOTFExtTable::parseExtern(const uint8_t* data, uint32_t size) {
  freeIntern();
  auto* record = static_cast<QVYRffKeptBytes*>(std::malloc(sizeof(QVYRffKeptBytes)));
  // malloc may return null for size 0, which would look like a lack of memory; one byte avoids
  // that for an empty table.
  auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (!record || !bytes) {
    std::free(record);
    std::free(bytes);
    return SFNT_ERR_NO_MEMORY;
  }
  if (size) std::memcpy(bytes, data, size);
  record->bytes = bytes;
  record->length = size;
  // Set last, when record and bytes are both complete, so freeIntern never meets a half-made
  // record.
  kept = record;
  return SFNT_OK;
}

SfntStatus QVYRffOTFExtTable::buildExtern(uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  if (!kept) return SFNT_OK;
  // The block is rounded up to whole words with zeros, but the reported size is the true length: 5
  // kept bytes give an 8-byte block and size 5. An empty table still gets 4 bytes, so data is
  // non-null.
  const uint64_t padded = SfntRound4(kept->length);
  auto* block = static_cast<uint8_t*>(std::calloc(padded ? padded : 4, 1));
  if (!block) return SFNT_ERR_NO_MEMORY;
  if (kept->length) std::memcpy(block, kept->bytes, kept->length);
  *data = block;
  *size = kept->length;
  return SFNT_OK;
}

// Clearing kept makes a second call harmless. Pointers borrowed from these bytes, such as the
// instruction list of QVYRffProgramNode, are stale afterwards and must be set again.
void QVYRffOTFExtTable::freeIntern() {
  if (!kept) return;
  std::free(kept->bytes);
  std::free(kept);
  kept = nullptr;
}

// ---- struct over one record -------------------------------------------------------

QVYRffOTFTabStruct::QVYRffOTFTabStruct(void* intern, QVYRffNode* parent, const char* name, int access)
    : QVYRffStruct(parent, name, access), internRecord(intern) {}

QVYRffOTFTabStruct::~QVYRffOTFTabStruct() = default;

// Binds the struct to another record without freeing the old one, which belongs to the table. The
// children still show the old record's values, so they are rebuilt on the next load.
void QVYRffOTFTabStruct::setIntern(void* record) {
  internRecord = record;
  invalidateChildren();
}

bool QVYRffOTFTabStruct::dumpText(const char* fileName) {
  // A listing covers the whole table, so the request climbs until it reaches the table node.
  return parentNode() ? parentNode()->dumpText(fileName) : false;
}

bool QVYRffOTFTabStruct::importData(const char* p, const char* format) {
  return parentNode() ? parentNode()->importData(p, format) : false;
}

bool QVYRffOTFTabStruct::exportData(const char* p, const char* format) {
  return parentNode() ? parentNode()->exportData(p, format) : false;
}

// ---- list over a record array ---------------------------------------------------

QVYRffOTFTabList::QVYRffOTFTabList(void* intern, QVYRffNode* parent, const char* name, int access)
    : QVYRffList(parent, name, access), internArray(intern) {
  addCapabilities(Removable | Copyable | Growable);
}

QVYRffOTFTabList::QVYRffOTFTabList(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(nullptr, parent, name, access) {}

QVYRffOTFTabList::~QVYRffOTFTabList() = default;

// Stores the pointer alone; the row count stays as it was. Use bind to change both together.
void QVYRffOTFTabList::setIntern(void* array) { internArray = array; }

namespace {

// Detaches a node below a list from the list's row: a list shows no rows, a
// struct no record, and the same goes for what they hold.
void detachFromRow(QVYRffNode* node) {
  if (auto* list = qobject_cast<QVYRffOTFTabList*>(node)) {
    // The count is cleared separately because the base setIntern leaves it alone, and rows over a
    // null array must not be loaded. Value nodes match neither branch and keep their contents.
    list->setIntern(nullptr);
    list->setRowCount(0);
  } else if (auto* record = qobject_cast<QVYRffOTFTabStruct*>(node)) {
    record->setIntern(nullptr);
    for (QVYRffNode* c : record->children(QVYRffNode::Always)) detachFromRow(c);
  }
}

}  // namespace

void QVYRffOTFTabList::releaseRow() {
  // For use when the current row goes away: the nodes below would otherwise keep pointers into it.
  for (QVYRffNode* c : children(Always)) detachFromRow(c);
}

void QVYRffOTFTabList::bind(void* array, int count) {
  // The array is in place before the count changes, so whatever setRowCount or ensureColumns loads
  // reads from the new one.
  internArray = array;
  setRowCount(count);
  ensureColumns();
}

bool QVYRffOTFTabList::canPaste(QVYRClipboard* clip, const QVYRffSelection&) {
  if (!clip || clip->isEmpty() || isReadOnly()) return false;
  // Both paths lose their place in a collection, and the comparison ignores row indices. Data
  // copied from "/TTC/OTF2/x/List" can therefore be pasted into "/OTF/x/List", but not into a
  // different list.
  const QByteArray own = normalizeFontPath(path().constData());
  const QByteArray other = normalizeFontPath(clip->lastName());
  return QVYRff::isSamePathIgnoringIndices(own.constData(), other.constData());
}

bool QVYRffOTFTabList::dumpText(const char* fileName) {
  return parentNode() ? parentNode()->dumpText(fileName) : false;
}

bool QVYRffOTFTabList::importData(const char* p, const char* format) {
  return parentNode() ? parentNode()->importData(p, format) : false;
}

bool QVYRffOTFTabList::exportData(const char* p, const char* format) {
  return parentNode() ? parentNode()->exportData(p, format) : false;
}

void QVYRffOTFTabList::clipboardData(QVYRClipboard* clip, uint8_t** bytes, int* size) {
  *bytes = nullptr;
  *size = 0;
  if (clip) clip->lastData(bytes, size);
}

void QVYRffOTFTabList::refuseClipboard(QVYRClipboard* clip) {
  // A null or unnamed clipboard is reported with an empty name.
  const char* entryName = clip ? clip->lastName() : nullptr;
  QVYRApplication::message(tr("[ERROR] Clipboard data \"%1\" do not match target \"%2\".")
                               .arg(QString::fromUtf8(entryName ? entryName : ""), QString::fromUtf8(path())),
                           true);
}

uint8_t* QVYRffOTFTabList::recordBlock(QVYRClipboard* clip, int minSize, uint32_t head, uint32_t recordSize,
                                       uint32_t firstAt, int* size, uint32_t* first, uint32_t* count) {
  uint8_t* bytes = nullptr;
  clipboardData(clip, &bytes, size);
  // The block is returned only if its size fits the expected layout of head and records; the same
  // check fills first and count. Otherwise the user gets a message and the caller gets null.
  if (tablenode::recordsBeforeData(bytes, *size, minSize, head, recordSize, firstAt, first, count)) return bytes;
  refuseClipboard(clip);
  return nullptr;
}

void QVYRffOTFTabList::refuseInvalidPaste() {
  QVYRApplication::message(tr("[ERROR] Invalid internal data when pasting clipboard data."), true);
}

void* QVYRffOTFTabList::allocItems(uint64_t size, int type) {
  // The type chooses between two heaps that must not be mixed: a block has to go back through
  // freeItems with the type it was made with.
  if (type != CHeap && type != ArrayHeap) {
    QVYRApplication::message(tr("[ERROR] Unknown memory allocation type %1.").arg(type), true);
    return nullptr;
  }
  // Refuses blocks above 2 GiB less one byte, the largest size an int can hold.
  if (size > 0x7FFFFFFFull) return nullptr;
  // Both kinds start out zeroed and report failure as null. At least one byte is allocated, so a
  // null result always means failure.
  if (type == ArrayHeap) return new (std::nothrow) uint8_t[size ? size : 1]();
  return std::calloc(size ? size : 1, 1);
}

void QVYRffOTFTabList::freeItems(void* block, int type) {
  if (type == CHeap) {
    std::free(block);
  } else if (type == ArrayHeap) {
    delete[] static_cast<uint8_t*>(block);
  } else {
    QVYRApplication::message(tr("[ERROR] Unknown memory allocation type %1.").arg(type), true);
  }
}

// Works on a block of h head bytes, items of e bytes and t trailing bytes. The remaining parts are
// copied to a new block, and the old one is freed once that is complete, so a failure changes
// nothing. count must lie outside the block, because it is written after the old block is freed.
bool QVYRffOTFTabList::removeItems(uint32_t* count, void** block, uint32_t e, uint32_t h, uint32_t t, int type,
                                   uint32_t first, uint32_t last) {
  QString reason;
  if (!count || !block || !*block || first >= *count || last < first) {
    reason = tr("Invalid internal data");
  } else {
    const uint32_t n = *count;
    // With 10 items, removing 4 to 6 leaves 7. A last item at or past the end cuts everything from
    // first on: 4 to 99 leaves 4. Testing for this first also keeps the subtraction from wrapping.
    const uint32_t newCount = last >= n ? first : n - (last - first + 1);
    auto* fresh = static_cast<uint8_t*>(allocItems(uint64_t(h) + uint64_t(e) * newCount + t, type));
    if (!fresh) {
      reason = tr("Out of memory");
    } else {
      const auto* old = static_cast<const uint8_t*>(*block);
      uint8_t* out = fresh;
      std::memcpy(out, old, h);
      out += h;
      std::memcpy(out, old + h, size_t(e) * first);
      out += size_t(e) * first;
      // The number of items behind the gap. In the example above it is 7 - 4 = 3, copied from old
      // item 10 - 3 = 7; when the end is cut off it is 0.
      const uint32_t tail = newCount - first;
      std::memcpy(out, old + h + size_t(e) * (n - tail), size_t(e) * tail);
      out += size_t(e) * tail;
      std::memcpy(out, old + h + size_t(e) * n, t);
      // The old block is read up to the line above, so it cannot be freed earlier.
      freeItems(*block, type);
      *block = fresh;
      *count = newCount;
      return true;
    }
  }
  QVYRApplication::message(tr("[ERROR] %1 while removing items %2 to %3 from list node \"%4\".")
                               .arg(reason)
                               .arg(first)
                               .arg(last)
                               .arg(QString::fromUtf8(path())),
                           true);
  return false;
}

bool QVYRffOTFTabList::copyItemsToClipboard(QVYRClipboard* clip, uint32_t count, const void* block, uint32_t e,
                                            uint32_t h, uint32_t first, uint32_t last) {
  if (clip && block && first < count && last >= first) {
    // Clamped before the size is worked out, so last - first + 1 cannot overflow or reach past the
    // block.
    if (last >= count) last = count - 1;
    const uint64_t size = uint64_t(e) * (last - first + 1);
    // The clipboard takes the size as an int. Items of 8 bytes behind a 4-byte head, 2 to 4, are
    // the 24 bytes from offset 20; the head itself is not copied.
    if (size <= 0x7FFFFFFFull) {
      clip->setEntry(static_cast<const uint8_t*>(block) + h + size_t(e) * first, int(size), path().constData(),
                     QVYRClipboard::kAppend);
      return true;
    }
  }
  QVYRApplication::message(tr("[ERROR] Failed to copy items %1 to %2 from list node \"%3\" to clipboard.")
                               .arg(first)
                               .arg(last)
                               .arg(QString::fromUtf8(path())),
                           true);
  return false;
}

bool QVYRffOTFTabList::pasteClipboardItems(uint32_t* count, void** block, uint32_t e, uint32_t h, uint32_t t,
                                           int type, const QVYRffSelection& sel, QVYRClipboard* clip,
                                           uint32_t entryIndex) {
  uint8_t* bytes = nullptr;
  int size = 0;
  if (clip) clip->data(&bytes, &size, entryIndex);
  // A missing clipboard or entry leaves bytes null and size 0, which insertItems refuses with its
  // own message.
  return insertItems(count, block, e, h, t, type, sel, bytes, size > 0 ? uint32_t(size) : 0);
}

bool QVYRffOTFTabList::insertItems(uint32_t* count, void** block, uint32_t e, uint32_t h, uint32_t t, int type,
                                   const QVYRffSelection& sel, const void* bytes, uint32_t size) {
  QString reason;
  // A null block is fine for an empty list, as the first items create it; with a count above 0 it
  // contradicts itself.
  if (!count || !block || (!*block && *count > 0)) {
    reason = tr("Invalid internal data");
  } else if (!bytes || size == 0 || e == 0 || size % e) {
    reason = tr("Invalid clipboard data");
  } else {
    const uint32_t n = *count;
    const uint32_t k = size / e;
    // Added in 64 bits, so a total that does not fit the 32-bit count is noticed and refused as
    // out of memory.
    const uint64_t newCount = uint64_t(n) + k;
    auto* fresh = newCount <= 0xFFFFFFFFull
                      ? static_cast<uint8_t*>(allocItems(uint64_t(h) + uint64_t(e) * newCount + t, type))
                      : nullptr;
    if (!fresh) {
      reason = tr("Out of memory");
    } else {
      // Items go in before the first selected row; a selection past the end appends.
      uint32_t p = sel.first();
      if (p > n) p = n;
      const auto* old = static_cast<const uint8_t*>(*block);
      uint8_t* out = fresh;
      // Without an old block the head and trailing bytes keep the zeros from allocItems, and n is
      // 0, so only the new items are copied.
      if (old) std::memcpy(out, old, h);
      out += h;
      if (old) std::memcpy(out, old + h, size_t(e) * p);
      out += size_t(e) * p;
      std::memcpy(out, bytes, size);
      out += size;
      if (old) std::memcpy(out, old + h + size_t(e) * p, size_t(e) * (n - p));
      out += size_t(e) * (n - p);
      if (old) std::memcpy(out, old + h + size_t(e) * n, t);
      if (old) freeItems(*block, type);
      *block = fresh;
      *count = uint32_t(newCount);
      return true;
    }
  }
  QVYRApplication::message(tr("[ERROR] %1 while pasting new items to list node \"%2\".")
                               .arg(reason, QString::fromUtf8(path())),
                           true);
  return false;
}

// Makes a block with a zeroed head, one zeroed item and trailing bytes. The item count is not
// touched here; the caller has to set it to 1.
bool QVYRffOTFTabList::createInitialItem(void** block, uint32_t e, uint32_t h, uint32_t t, int type) {
  void* fresh = block ? allocItems(uint64_t(e) + h + t, type) : nullptr;
  if (!fresh) {
    QVYRApplication::message(
        tr("[ERROR] Out of memory while creating initial item for list node \"%1\".").arg(QString::fromUtf8(path())),
        true);
    return false;
  }
  // An earlier block is freed only now, so a failed allocation leaves it in place. It must come
  // from the heap that type names.
  if (*block) freeItems(*block, type);
  *block = fresh;
  return true;
}

// ---- free functions ----------------------------------------------------------------

QByteArray normalizeFontPath(const char* p) {
  // Puts a font in a collection and a single font on the same footing: "/TTC/OTF3/post" and
  // "/OTF/post" both give "/OTF/post". The anchor limits the change to the start of the path, and
  // a null path gives an empty result.
  static const QRegularExpression fontPart(QStringLiteral("^(/OTF|/TTC/OTF[0-9]+)"));
  QString text = QString::fromUtf8(p ? p : "");
  text.replace(fontPart, QStringLiteral("/OTF"));
  return text.toUtf8();
}

