// hmtx table node and list, and the metric-table bases they share with vmtx.
#include "document/hmtxnode.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "document/grxnodes.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "document/recordfields.h"
#include "fontlib/basics.h"
#include "grx/grx.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/selection.h"
#include "nodes/validator.h"
#include "nodes/value.h"

namespace {

// Size of one row in the entry array and on the clipboard alike. A paste divides by it to get its
// row count, so 12 bytes are 3 rows.
constexpr uint32_t kEntrySize = sizeof(QVYRffMetricEntry);
static_assert(kEntrySize == 4, "metric entries are copied as 4-byte rows");
// The repository takes the entry array as its metric records.
static_assert(sizeof(GRXMetric) == kEntrySize && offsetof(GRXMetric, bearing) == offsetof(QVYRffMetricEntry, leftSideBearing),
              "metric entries are the repository's metric records");

// Whether the glyph has a changed version in the font's glyph repository.
bool glyphHasChangedVersion(QVYRffOTFMainNode* font, int row) {
  // A row number is the glyph index. Without a document there is no repository to ask, and the
  // glyph counts as unchanged.
  QVYRffOTF* doc = font->document();
  return doc && doc->glyphChanged(font->fontIndex(), uint32_t(row), 0) != QVYRffFont::noindex;
}

}  // namespace

// Walks back over the trailing run of equal advances and keeps one entry of it. Advances 500, 600,
// 600, 600 stop at i = 1 and give 2; if all are equal, i reaches 0 and the result is 1. The last
// entry matches itself, so i drops at least once and the result never exceeds count.
uint16_t metricLongMetricsCount(const QVYRffMetricEntry* entries, uint32_t count) {
  if (!entries || count == 0) return 0;
  uint32_t i = count;
  const uint16_t last = entries[i - 1].advanceWidth;
  while (i > 0 && entries[i - 1].advanceWidth == last) --i;
  return uint16_t(i + 1);
}

// ---- metric table node --------------------------------------------------------

QVYRffMetricTableNode::QVYRffMetricTableNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabNode(parent, name, access) {
  addCapabilities(Removable);
}

QVYRffMetricTableNode::~QVYRffMetricTableNode() {
  // The list child holds the address of entryArray, so it must go before the array is freed and
  // before this object's members end.
  QVYRffNode::deleteChildren();
  std::free(entryArray);
}

// A count outside 1 to 65535 becomes 0 and still returns true; false means only that the node is
// in no font. The header path is virtual, so hmtx and vmtx share this code.
bool QVYRffMetricTableNode::counts(uint16_t* numGlyphs, uint16_t* n) {
  QVYRffOTFMainNode* font = otfMainNode(this);
  if (!font) return false;
  const int glyphs = otfNumGlyphs(this);
  const int longMetrics = font->valueInt(longMetricsPath());
  *numGlyphs = glyphs > 0 && glyphs <= 0xFFFF ? uint16_t(glyphs) : 0;
  *n = longMetrics > 0 && longMetrics <= 0xFFFF ? uint16_t(longMetrics) : 0;
  return true;
}

SfntStatus QVYRffMetricTableNode::parseExtern(const uint8_t* data, uint32_t size) {
  // Dropped before anything can fail, so a failed parse leaves the node empty and not with rows of
  // older data.
  freeIntern();
  uint16_t numGlyphs = 0, n = 0;
  if (!counts(&numGlyphs, &n)) return SFNT_ERR_BAD_DATA;
  QVYRffMetricEntry* array = nullptr;
  const SfntStatus status = entriesFromExtern(data, size, numGlyphs, n, &array);
  if (status != SFNT_OK) return status;
  entryArray = array;
  // Each glyph gets a full entry, so the count is numGlyphs even when the file stores fewer long
  // metrics.
  entries = numGlyphs;
  return SFNT_OK;
}

SfntStatus QVYRffMetricTableNode::buildExtern(uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  if (!entryArray) return SFNT_OK;
  // Both counts are read afresh because they may have changed since the parse. The long count must
  // already match the rows, which notifyFormatChange of the list sees to.
  uint16_t numGlyphs = 0, n = 0;
  if (!counts(&numGlyphs, &n)) return SFNT_ERR_BAD_DATA;
  // The entries must cover the glyph count; never read past them.
  if (numGlyphs > entries) return SFNT_ERR_BAD_DATA;
  return entriesToExtern(entryArray, numGlyphs, n, data, size);
}

// The list's holder stays valid, as it points at the member and not at the array. It now reads
// null, so the list reports no rows.
void QVYRffMetricTableNode::freeIntern() {
  std::free(entryArray);
  entryArray = nullptr;
  entries = 0;
}

void QVYRffMetricTableNode::updateChildren() {
  loadIntern();
  markChildrenStale();
  if (entryArray) attachList();
  deleteStaleChildren();
}

// Reinstalling the current array must not free it, hence the comparison. The list's row count is
// not touched here; replaceEntries updates it afterwards.
void QVYRffMetricTableNode::installEntries(QVYRffMetricEntry* array, uint32_t count) {
  if (array != entryArray) std::free(entryArray);
  entryArray = array;
  entries = array ? count : 0;
}

// ---- metric entry list --------------------------------------------------------

QVYRffMetricEntryList::QVYRffMetricEntryList(void* holder, QVYRffNode* parent, const char* advanceName,
                                             const char* bearingName, int access)
    : QVYRffOTFTabList(holder, parent, "List", access), advanceColumn(advanceName), bearingColumn(bearingName) {
  // The row count is the glyph count: rows are copied and pasted over, never
  // removed or added here.
  capabilityBits = Copyable;
  // The column names are kept as bare pointers and also serve to find the value children, so they
  // must outlive the list. The hmtx list passes string literals.
  columns.append(advanceColumn);
  columns.append(bearingColumn);
  setIntern(holder);
}

QVYRffMetricEntryList::~QVYRffMetricEntryList() = default;

QVYRffMetricTableNode* QVYRffMetricEntryList::table() const {
  return qobject_cast<QVYRffMetricTableNode*>(parentNode());
}

// The holder is the address of the table node's pointer, so the list follows a replaced or freed
// array without being bound again.
QVYRffMetricEntry* QVYRffMetricEntryList::entryArray() const {
  auto** holder = static_cast<QVYRffMetricEntry**>(internArray);
  return holder ? *holder : nullptr;
}

uint32_t QVYRffMetricEntryList::entryCount() const {
  QVYRffMetricTableNode* t = table();
  return t && entryArray() ? t->entryCount() : 0;
}

void QVYRffMetricEntryList::setIntern(void* holder) {
  // Must come before entryCount, which looks through this holder and would otherwise count by the
  // previous one.
  internArray = holder;
  bind(holder, int(entryCount()));
}

void QVYRffMetricEntryList::createColumns() {
  if (!child(advanceColumn)) new QVYRffValue(this, QVYRValidator::UFWord, 0, false, advanceColumn, 2);
  if (!child(bearingColumn)) new QVYRffValue(this, QVYRValidator::FWord, 0, false, bearingColumn, 2);
}

bool QVYRffMetricEntryList::loadRow(int row) {
  QVYRffMetricEntry* array = entryArray();
  if (!array || row < 0 || uint32_t(row) >= entryCount()) return false;
  auto* advance = child<QVYRffValue>(advanceColumn);
  auto* bearing = child<QVYRffValue>(bearingColumn);
  if (!advance || !bearing) return false;
  advance->assignInt(array[row].advanceWidth);
  bearing->assignInt(array[row].leftSideBearing);
  // Set anew for each loaded row, since neighbouring rows can differ: 2 lets the row be typed in,
  // 1 makes it read only.
  const int access = isRowWritable(row) ? 2 : 1;
  advance->setAccess(access);
  bearing->setAccess(access);
  return true;
}

void QVYRffMetricEntryList::storeRow() {
  QVYRffMetricEntry* array = entryArray();
  // The cursor may stand past the end after the array was freed or replaced by a shorter one; such
  // a row is not stored.
  if (!array || current < 0 || uint32_t(current) >= entryCount()) return;
  QVYRffMetricEntry& e = array[current];
  QVYRff::moveValue(&e.leftSideBearing, child<QVYRffValue>(bearingColumn), 2);
  QVYRff::moveValue(&e.advanceWidth, child<QVYRffValue>(advanceColumn), 2);
}

void QVYRffMetricEntryList::copyRange(QVYRClipboard* clip, unsigned first, unsigned last) {
  if (!entryArray() || last < first) return;
  copyItemsToClipboard(clip, entryCount(), entryArray(), kEntrySize, 0, first, last);
}

void QVYRffMetricEntryList::pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) {
  QVYRffMetricEntry* array = entryArray();
  if (!clip || clip->isEmpty() || !array) return;
  const char* entryName = clip->lastName();
  const QByteArray own = path();
  // Rows of another kind of list go to the base class. Indices are ignored, so rows copied at one
  // position can be pasted at another.
  if (!isSamePathIgnoringIndices(normalizeFontPath(entryName).constData(), normalizeFontPath(own).constData())) {
    QVYRffOTFTabList::pasteClipboard(clip, sel);
    return;
  }
  const QString listPath = QString::fromStdString(pathWithoutIndex());
  uint8_t* bytes = nullptr;
  int size = 0;
  clip->lastData(&bytes, &size);
  if (!bytes || size <= 0 || size % int(kEntrySize) != 0) {
    QVYRApplication::message(tr("[ERROR] Clipboard entry \"%1\" of %2 bytes holds no whole rows of list node \"%3\".")
                                 .arg(QString::fromUtf8(entryName))
                                 .arg(size)
                                 .arg(listPath),
                             true);
    return;
  }
  const uint32_t k = uint32_t(size) / kEntrySize;
  // The selection gives only the starting row; its length does not limit the paste. Without a
  // selection the paste starts at row 0.
  const uint32_t first = sel.hasRows() ? sel.first() : 0;
  const uint32_t count = entryCount();
  // Testing first against count keeps the subtraction from wrapping. With 10 rows and first = 8,
  // two rows fit and three are refused.
  if (first >= count || k > count - first) {
    QVYRApplication::message(tr("[ERROR] Cannot paste %1 rows at row %2 of list node \"%3\" of %4 rows.")
                                 .arg(k)
                                 .arg(first)
                                 .arg(listPath)
                                 .arg(count),
                             true);
    return;
  }
  // All target rows are checked before any is written, so a single read-only row refuses the whole
  // paste and leaves the array as it was.
  for (uint32_t row = first; row < first + k; ++row) {
    if (!isRowWritable(int(row))) {
      QVYRApplication::message(
          tr("[ERROR] Cannot paste to read-only row %1 of list node \"%2\".").arg(row).arg(listPath), true);
      return;
    }
  }
  std::memcpy(array + first, bytes, size_t(k) * kEntrySize);
  // The cursor's values are older than the pasted rows: drop them unstored.
  setRowCount(int(count));
  invalidateChildren();
}

uint16_t QVYRffMetricEntryList::longMetricsCount() const {
  return metricLongMetricsCount(entryArray(), entryCount());
}

void QVYRffMetricEntryList::notifyFormatChange(const char* changedPath) {
  QVYRffOTFMainNode* font = otfMainNode(this);
  QVYRffMetricTableNode* t = table();
  if (!font || !t) {
    QVYRffOTFTabList::notifyFormatChange(changedPath);
    return;
  }
  // The count below is taken from the array, so a typed value must be stored first. With advances
  // 500, 600, 600 and the last one typed to 700, the count rises from 2 to 3; without this step it
  // would stay 2.
  commitIfLoaded();
  font->setValueInt(t->longMetricsPath(), longMetricsCount(), true);
  // The glyph repository keeps its own copy of every glyph's metrics, which
  // the glyph editor, the viewers and the checker read: the row typed
  // reaches it at once. A repository not read yet takes all rows when it is.
  const int row = currentRow();
  QVYRffGRXNode* glyphs = font->glyphTableNode();
  if (row >= 0 && uint32_t(row) < entryCount() && glyphs && glyphs->repository())
    copyToRepository(glyphs->repository(), row, reinterpret_cast<const GRXMetric*>(entryArray()));
  // Where a change can affect more than the typed cell, the row is reloaded and the path of the
  // whole list is announced in place of the cell's.
  if (reloadsAfterChange()) {
    invalidateChildren();
    const QByteArray own = QByteArray::fromStdString(pathWithoutIndex());
    QVYRffOTFTabList::notifyFormatChange(own.constData());
  } else {
    QVYRffOTFTabList::notifyFormatChange(changedPath);
  }
}

void QVYRffMetricEntryList::replaceEntries(QVYRffMetricEntry* array, uint32_t count) {
  QVYRffMetricTableNode* t = table();
  // Returns before taking the array, which then still belongs to the caller. Past this point the
  // table node owns it and frees it with std::free.
  if (!t || !internArray) return;
  t->installEntries(array, count);
  // Cursor values of the old rows must be gone before notifyFormatChange runs, because it commits
  // a loaded row and would write them over the new entries.
  setRowCount(int(entryCount()));
  invalidateChildren();
  const QByteArray own = QByteArray::fromStdString(pathWithoutIndex());
  notifyFormatChange(own.constData());
}

// ---- hmtx ----------------------------------------------------------------------

QVYRffHmtxNode::QVYRffHmtxNode(QVYRffNode* parent, int access) : QVYRffMetricTableNode(parent, "hmtx", access) {
  tableTag = SFNT_TAG('h', 'm', 't', 'x');
}

QVYRffHmtxNode::~QVYRffHmtxNode() = default;

SfntStatus QVYRffHmtxNode::entriesFromExtern(const uint8_t* data, uint32_t size, uint16_t numGlyphs, uint16_t n,
                                             QVYRffMetricEntry** out) {
  // With 5 glyphs and n = 3 the file holds three advance and bearing pairs and then two bare
  // bearings; the last two rows take the advance of row 2.
  return SfntExtIntHmtx(data, numGlyphs, n, out, size);
}

SfntStatus QVYRffHmtxNode::entriesToExtern(const QVYRffMetricEntry* array, uint16_t numGlyphs, uint16_t n,
                                           uint8_t** out, uint32_t* size) {
  return SfntIntExtHmtx(array, numGlyphs, n, out, size);
}

void QVYRffHmtxNode::attachList() {
  // An existing list is reused, so references to it stay good. Binding it again refreshes its row
  // count, and keepChild saves it from the sweep that ends updateChildren.
  if (auto* kept = child<QVYRffHmtxEntryList>("List")) {
    kept->setIntern(&entryArray);
    keepChild(kept);
  } else {
    new QVYRffHmtxEntryList(&entryArray, this, 0);
  }
}

QVYRffHmtxEntryList::QVYRffHmtxEntryList(void* holder, QVYRffNode* parent, int access)
    : QVYRffMetricEntryList(holder, parent, "advanceWidth", "leftSideBearing", access) {}

QVYRffHmtxEntryList::~QVYRffHmtxEntryList() = default;

// Fonts without CFF outlines leave every row from 0 up writable. The upper bound is not tested
// here; loadRow and pasteClipboard check it before they ask.
bool QVYRffHmtxEntryList::isRowWritable(int row) {
  if (row < 0) return false;
  QVYRffOTFMainNode* font = otfMainNode(this);
  if (!font || !(font->outlineFormat() & QVYRffOTFMainNode::CffOutlines)) return true;
  return glyphHasChangedVersion(font, row);
}

// Takes the start of the whole array, not a pointer to the row: the repository picks the entry by
// glyph index, and 1 limits the copy to that glyph.
void QVYRffHmtxEntryList::copyToRepository(GRX* repository, int row, const GRXMetric* entries) {
  grxIndexSetHorizontalMetrics(repository, row, entries, 1);
}

// Uses the same CFF test as isRowWritable. There a row's access hangs on the glyph's changed
// version, and reloading lets loadRow work it out again.
bool QVYRffHmtxEntryList::reloadsAfterChange() {
  QVYRffOTFMainNode* font = otfMainNode(this);
  return font && (font->outlineFormat() & QVYRffOTFMainNode::CffOutlines);
}
