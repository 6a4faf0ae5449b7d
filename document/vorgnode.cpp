// VORG table node, header and list.
#include "document/vorgnode.h"

#include <cstdlib>
#include <iterator>

#include "document/mainnode.h"
#include "document/childkeep.h"
#include "document/recordfields.h"
#include "fontlib/basics.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/validator.h"
#include "nodes/value.h"

namespace {

using V = QVYRValidator;

// The size of an entry in memory; clipboard data is measured in the same unit.
constexpr uint32_t kVorgEntrySize = sizeof(VorgMetric);
// The largest count that the 16-bit numVertOriginYMetrics can hold.
constexpr uint32_t kMaxRows = 0xFFFF;

// The count is the list's: it is shown but never moved back from the
// header, so that the record's count always matches its entries.
const QVYRffField kHeaderFields[] = {
    QVYRFF_FIELD(VorgTable, majorVersion, V::UShort, false, 2),
    QVYRFF_FIELD(VorgTable, minorVersion, V::UShort, false, 2),
    QVYRFF_FIELD(VorgTable, defaultVerticalOrigin, V::Short, false, 2),
    QVYRFF_FIELD(VorgTable, numVertOriginYMetrics, V::UShort, false, 1),
};
// Covers the leading rows of kHeaderFields, so the count has to stay last in that array; a new
// editable field goes before it and raises this number.
constexpr size_t kEditableHeaderFields = 3;

}  // namespace

QVYRffVORGNode::QVYRffVORGNode(QVYRffNode* parent, int access) : QVYRffOTFExtTable(parent, "VORG", access) {
  tableTag = SFNT_TAG('V', 'O', 'R', 'G');
}

// The header and the list were given the record pointer, so they are deleted here, before the base
// class destructors run.
QVYRffVORGNode::~QVYRffVORGNode() { deleteChildren(); }

// The old record is released first, because the parser overwrites the pointer. After an error
// record is null, which buildExtern and updateChildren treat as having no table.
SfntStatus QVYRffVORGNode::parseExtern(const uint8_t* data, uint32_t size) {
  freeIntern();
  const SfntStatus status = SfntExtIntVorg(data, &record, size);
  if (status != SFNT_OK) record = nullptr;
  return status;
}

SfntStatus QVYRffVORGNode::buildExtern(uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  // Without a record the result is success with null data and size 0, not an error.
  if (!record) return SFNT_OK;
  return SfntIntExtVorg(record, data, size);
}

void QVYRffVORGNode::freeIntern() { SfntFreeVorg(&record); }

// Loads the record first, then marks the children stale, keeps or creates the two that belong to
// it, and deletes what is still stale. With no record neither is kept, so both go.
void QVYRffVORGNode::updateChildren() {
  loadIntern();
  markChildrenStale();
  if (record) {
    tablenode::keepOrCreate<QVYRffVORGHeader>(this, "Header", record);
    tablenode::keepOrCreate<QVYRffVORGList>(this, "vertOriginYMetrics", record);
  }
  deleteStaleChildren();
}

// ---- header ----------------------------------------------------------------------

QVYRffVORGHeader::QVYRffVORGHeader(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "Header", access) {
  setIntern(record);
}

QVYRffVORGHeader::~QVYRffVORGHeader() = default;

void QVYRffVORGHeader::updateChildren() {
  markChildrenStale();
  if (internRecord) loadFields(this, internRecord, kHeaderFields, std::size(kHeaderFields));
  deleteStaleChildren();
}

// Passes only the first kEditableHeaderFields descriptors, so a count shown in the tree does not
// reach the record from here.
void QVYRffVORGHeader::commit() {
  if (internRecord) commitFields(this, internRecord, kHeaderFields, kEditableHeaderFields);
}

// ---- list ------------------------------------------------------------------------

QVYRffVORGList::QVYRffVORGList(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(record, parent, "vertOriginYMetrics", access) {
  columns.append("GID");
  columns.append("Y");
  // A virtual call from the base constructor would not reach this class's setIntern, so the row
  // count is bound here, once the columns are named.
  setIntern(record);
}

QVYRffVORGList::~QVYRffVORGList() = default;

// The row count is 0 when the array is null, whatever count the record holds; the other methods
// make the same test before they index the array.
void QVYRffVORGList::setIntern(void* record) {
  auto* vorg = static_cast<VorgTable*>(record);
  bind(record, vorg && vorg->vertOriginYMetrics ? int(vorg->numVertOriginYMetrics) : 0);
}

// Creates only the columns that are absent, so it can be called again. The glyph index is unsigned
// and the origin signed, hence the two validators.
void QVYRffVORGList::createColumns() {
  if (!child("GID")) new QVYRffValue(this, V::UShort, 0, false, "GID", 2);
  if (!child("Y")) new QVYRffValue(this, V::Short, 0, false, "Y", 2);
}

// Returns false, with both column values untouched, when the row is out of range or a column does
// not exist.
bool QVYRffVORGList::loadRow(int row) {
  VorgTable* vorg = table();
  if (!vorg || !vorg->vertOriginYMetrics || row < 0 || row >= int(vorg->numVertOriginYMetrics)) return false;
  auto* gid = child<QVYRffValue>("GID");
  auto* y = child<QVYRffValue>("Y");
  if (!gid || !y) return false;
  gid->assignInt(vorg->vertOriginYMetrics[row].glyphIndex);
  y->assignInt(vorg->vertOriginYMetrics[row].vertOriginY);
  return true;
}

// Writes the column values to the row at current. The range is tested again because the entries
// may have become fewer, or the cursor may stand on no row.
void QVYRffVORGList::storeRow() {
  VorgTable* vorg = table();
  if (!vorg || !vorg->vertOriginYMetrics || current < 0 || current >= int(vorg->numVertOriginYMetrics)) return;
  VorgMetric& m = vorg->vertOriginYMetrics[current];
  QVYRff::moveValue(&m.glyphIndex, child<QVYRffValue>("GID"), 2);
  QVYRff::moveValue(&m.vertOriginY, child<QVYRffValue>("Y"), 2);
}

// Works on a local 32-bit count and an untyped block pointer, as removeItems expects, and writes
// both back only when it succeeds, since the block may have changed with the count.
void QVYRffVORGList::removeRange(unsigned first, unsigned last) {
  VorgTable* vorg = table();
  if (!vorg) return;
  uint32_t count = vorg->numVertOriginYMetrics;
  void* block = vorg->vertOriginYMetrics;
  if (!removeItems(&count, &block, kVorgEntrySize, 0, 0, CHeap, first, last)) return;
  vorg->vertOriginYMetrics = static_cast<VorgMetric*>(block);
  vorg->numVertOriginYMetrics = uint16_t(count);
  // The cursor's row moved: drop it unstored.
  setRowCount(int(count));
}

void QVYRffVORGList::copyRange(QVYRClipboard* clip, unsigned first, unsigned last) {
  VorgTable* vorg = table();
  if (!vorg) return;
  copyItemsToClipboard(clip, vorg->numVertOriginYMetrics, vorg->vertOriginYMetrics, kVorgEntrySize, 0, first, last);
}

void QVYRffVORGList::pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) {
  VorgTable* vorg = table();
  if (!vorg || !clip || clip->isEmpty()) return;
  // The newest entry: the one whose name made the paste possible.
  const unsigned index = unsigned(clip->count() - 1);
  int size = 0;
  // Called with a null buffer because only the size is wanted, for the row limit test that
  // follows.
  clip->data(static_cast<uint8_t**>(nullptr), &size, index);
  // The limit is tested before anything changes, because the new count is cut to 16 bits below:
  // 65530 rows plus 10 would be stored as 4. The sum is taken in 64 bits so that it cannot wrap. A
  // size that is not a whole number of entries skips this test and goes on to pasteClipboardItems.
  if (size > 0 && uint32_t(size) % kVorgEntrySize == 0 &&
      uint64_t(vorg->numVertOriginYMetrics) + uint32_t(size) / kVorgEntrySize > kMaxRows) {
    QVYRApplication::message(tr("[ERROR] Pasting %1 rows to list node \"%2\" would make more than %3 rows.")
                                 .arg(uint32_t(size) / kVorgEntrySize)
                                 .arg(QString::fromStdString(pathWithoutIndex()))
                                 .arg(kMaxRows),
                             true);
    return;
  }
  uint32_t count = vorg->numVertOriginYMetrics;
  void* block = vorg->vertOriginYMetrics;
  if (!pasteClipboardItems(&count, &block, kVorgEntrySize, 0, 0, CHeap, sel, clip, index)) return;
  vorg->vertOriginYMetrics = static_cast<VorgMetric*>(block);
  vorg->numVertOriginYMetrics = uint16_t(count);
  // The cursor's row moved: drop it unstored.
  setRowCount(int(count));
}

// The count is set to 1, not raised, so this serves a list that has no rows yet.
void QVYRffVORGList::createItem() {
  VorgTable* vorg = table();
  if (!vorg) return;
  void* block = vorg->vertOriginYMetrics;
  if (!createInitialItem(&block, kVorgEntrySize, 0, 0, CHeap)) return;
  vorg->vertOriginYMetrics = static_cast<VorgMetric*>(block);
  vorg->numVertOriginYMetrics = 1;
  setRowCount(1);
}

// The modes are compared as ordered levels, so a mode that reaches several of them runs those
// steps in turn: sort, drop repeated glyphs, then refresh the row count.
void QVYRffVORGList::fixup(int mode) {
  VorgTable* vorg = table();
  if (vorg && vorg->vertOriginYMetrics) {
    if (mode >= FixupSort && vorg->numVertOriginYMetrics > 1)
      std::qsort(vorg->vertOriginYMetrics, vorg->numVertOriginYMetrics, kVorgEntrySize, SfntVorgCompare);
    if (mode >= FixupSortUnique) {
      // This can lower the record's count. A failure is reported with its code, and the fix-up
      // still goes on to the row count.
      const SfntStatus status = SfntVorgUnique(vorg);
      if (status != SFNT_OK)
        QVYRApplication::message(tr("[ERROR] Fix up node \"%1\" failed with error code %2.")
                                     .arg(QString::fromStdString(pathWithoutIndex()))
                                     .arg(status),
                                 true);
    }
  }
  // Reads the count from the record again, so that the list follows any entries dropped above.
  if (mode >= FixupCounts) setRowCount(vorg && vorg->vertOriginYMetrics ? int(vorg->numVertOriginYMetrics) : 0);
}

// When the change concerns this list itself, the new row count is set on the header's value in the
// tree. That value is for display, since the header's commit leaves the count out. The base class
// is told of every change, whichever path it names.
void QVYRffVORGList::notifyFormatChange(const char* changedPath) {
  if (isSamePath(changedPath, pathWithoutIndex().c_str())) {
    if (QVYRffOTFMainNode* font = otfMainNode(this))
      font->setValueInt("VORG/Header/numVertOriginYMetrics", count(), true);
  }
  QVYRffOTFTabList::notifyFormatChange(changedPath);
}
