// gasp table node, header and range list.
#include "document/gaspnode.h"

#include <algorithm>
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

constexpr uint32_t kRangeSize = sizeof(SfntGaspRange);
// The record keeps its count in 16 bits, so 65535 rows is the most it can state; one more would
// wrap to 0 in the uint16_t casts below.
constexpr uint32_t kMaxGaspRanges = 0xFFFF;

const QVYRffField kGaspHeaderFields[] = {
    QVYRFF_FIELD(SfntGasp, version, V::UShort, false, 1),
    QVYRFF_FIELD(SfntGasp, numRanges, V::UShort, false, 1),
};

}  // namespace

SfntStatus QVYRffGaspNodeCodec::parse(QVYRffNode*, const uint8_t* data, uint32_t size, Table** out) {
  return SfntExtIntGasp(data, out, size);
}

SfntStatus QVYRffGaspNodeCodec::build(QVYRffNode*, Table* table, uint8_t** data, uint32_t* size) {
  return SfntIntExtGasp(table, data, size);
}

void QVYRffGaspNodeCodec::release(Table** table) { SfntFreeGasp(table); }

QVYRffGaspNode::QVYRffGaspNode(QVYRffNode* parent, int access)
    : QVYRffRecordTabNode(parent, "gasp", SFNT_TAG('g', 'a', 's', 'p'), true, access) {}

// ---- header ----------------------------------------------------------------------

QVYRffGaspHeaderStruct::QVYRffGaspHeaderStruct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "Header", access) {
  setIntern(record);
}

QVYRffGaspHeaderStruct::~QVYRffGaspHeaderStruct() = default;

void QVYRffGaspHeaderStruct::updateChildren() {
  markChildrenStale();
  if (internRecord) loadFields(this, internRecord, kGaspHeaderFields, std::size(kGaspHeaderFields));
  deleteStaleChildren();
}

// ---- range list ------------------------------------------------------------------

QVYRffGaspRangeList::QVYRffGaspRangeList(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(record, parent, "List", access) {
  // The same names are used by createColumns for the child values and by loadRow and storeRow to
  // look them up, so a rename has to reach all of them.
  columns.append("rangeMaxPPEM");
  columns.append("rangeGaspBehaviour");
  setIntern(record);
}

QVYRffGaspRangeList::~QVYRffGaspRangeList() = default;

void QVYRffGaspRangeList::setIntern(void* record) {
  auto* gasp = static_cast<SfntGasp*>(record);
  // A null record or a missing range block binds zero rows, whatever numRanges says, so no row is
  // ever read through a null array.
  bind(record, gasp && gasp->ranges ? int(gasp->numRanges) : 0);
}

void QVYRffGaspRangeList::createColumns() {
  // Each column is made only when it is absent, so calling this again keeps the existing value
  // nodes.
  if (!child("rangeMaxPPEM")) new QVYRffValue(this, V::UShort, 0, false, "rangeMaxPPEM", 2);
  if (!child("rangeGaspBehaviour")) new QVYRffValue(this, V::UShort, 0, true, "rangeGaspBehaviour", 2);
}

bool QVYRffGaspRangeList::loadRow(int row) {
  SfntGasp* gasp = table();
  if (!gasp || !gasp->ranges || row < 0 || row >= int(gasp->numRanges)) return false;
  auto* ppem = child<QVYRffValue>("rangeMaxPPEM");
  auto* behaviour = child<QVYRffValue>("rangeGaspBehaviour");
  if (!ppem || !behaviour) return false;
  ppem->assignInt(gasp->ranges[row].rangeMaxPPEM);
  behaviour->assignInt(gasp->ranges[row].rangeGaspBehaviour);
  return true;
}

void QVYRffGaspRangeList::storeRow() {
  SfntGasp* gasp = table();
  // The cursor may stand on no row, or past the end after the count shrank; nothing is stored
  // then.
  if (!gasp || !gasp->ranges || current < 0 || current >= int(gasp->numRanges)) return;
  SfntGaspRange& r = gasp->ranges[current];
  QVYRff::moveValue(&r.rangeMaxPPEM, child<QVYRffValue>("rangeMaxPPEM"), 2);
  QVYRff::moveValue(&r.rangeGaspBehaviour, child<QVYRffValue>("rangeGaspBehaviour"), 2);
}

void QVYRffGaspRangeList::removeRange(unsigned first, unsigned last) {
  SfntGasp* gasp = table();
  if (!gasp) return;
  uint32_t count = gasp->numRanges;
  void* block = gasp->ranges;
  // The helper gets the count and block by address and may change both, so it works on local
  // copies. The record takes them over only on success; the 32-bit local is needed because
  // numRanges is narrower than the count the helper expects.
  if (!removeItems(&count, &block, kRangeSize, 0, 0, CHeap, first, last)) return;
  gasp->ranges = static_cast<SfntGaspRange*>(block);
  gasp->numRanges = uint16_t(count);
  // The cursor's row moved: drop it unstored.
  setRowCount(int(count));
}

void QVYRffGaspRangeList::copyRange(QVYRClipboard* clip, unsigned first, unsigned last) {
  SfntGasp* gasp = table();
  if (!gasp) return;
  copyItemsToClipboard(clip, gasp->numRanges, gasp->ranges, kRangeSize, 0, first, last);
}

void QVYRffGaspRangeList::pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) {
  SfntGasp* gasp = table();
  if (!gasp || !clip || clip->isEmpty()) return;
  // The newest entry: the one whose name made the paste possible.
  const unsigned index = unsigned(clip->count() - 1);
  int size = 0;
  // A null data pointer asks for the entry's size alone, which is enough to count its rows before
  // anything is changed.
  clip->data(static_cast<uint8_t**>(nullptr), &size, index);
  // Only a size that is a whole number of records is judged here; other sizes go on to
  // pasteClipboardItems. With 65530 ranges present and 10 on the clipboard the sum is 65540, above
  // 65535, so the paste is refused with a message and the table stays as it was. The sum is taken
  // in 64 bits so that it cannot wrap.
  if (size > 0 && uint32_t(size) % kRangeSize == 0 &&
      uint64_t(gasp->numRanges) + uint32_t(size) / kRangeSize > kMaxGaspRanges) {
    QVYRApplication::message(tr("[ERROR] Pasting %1 rows to list node \"%2\" would make more than %3 rows.")
                                 .arg(uint32_t(size) / kRangeSize)
                                 .arg(QString::fromStdString(pathWithoutIndex()))
                                 .arg(kMaxGaspRanges),
                             true);
    return;
  }
  uint32_t count = gasp->numRanges;
  void* block = gasp->ranges;
  if (!pasteClipboardItems(&count, &block, kRangeSize, 0, 0, CHeap, sel, clip, index)) return;
  gasp->ranges = static_cast<SfntGaspRange*>(block);
  gasp->numRanges = uint16_t(count);
  setRowCount(int(count));
}

void QVYRffGaspRangeList::createItem() {
  SfntGasp* gasp = table();
  if (!gasp) return;
  void* block = gasp->ranges;
  if (!createInitialItem(&block, kRangeSize, 0, 0, CHeap)) return;
  gasp->ranges = static_cast<SfntGaspRange*>(block);
  // The first range spans every size, since 0xFFFF is the largest limit the field can hold, and
  // starts with no behaviour flags set.
  gasp->ranges[0] = SfntGaspRange{0xFFFF, 0};
  gasp->numRanges = 1;
  setRowCount(1);
}

// The modes are compared with >=, so a higher mode also does the work of the lower ones. Sorting
// and duplicate removal work on the record directly, and the row count is brought in line last.
void QVYRffGaspRangeList::fixup(int mode) {
  SfntGasp* gasp = table();
  if (gasp && gasp->ranges && gasp->numRanges > 0) {
    SfntGaspRange* begin = gasp->ranges;
    SfntGaspRange* end = begin + gasp->numRanges;
    if (mode >= FixupSort && gasp->numRanges > 1)
      std::stable_sort(begin, end, [](const SfntGaspRange& a, const SfntGaspRange& b) {
        return SfntGaspCompareRanges(&a, &b) < 0;
      });
    // std::unique drops only neighbours, so it relies on the sort above having brought equal
    // limits together. The last range is first stretched to 0xFFFF so that the list covers all
    // sizes: sorted limits 8, 8, 20 become 8, 8, 65535 and then 8, 65535, leaving numRanges at 2.
    // Of equal limits the first one stays. The block keeps its size; only the count shrinks.
    if (mode >= FixupSortUnique && gasp->numRanges > 1) {
      end[-1].rangeMaxPPEM = 0xFFFF;
      end = std::unique(begin, end, [](const SfntGaspRange& a, const SfntGaspRange& b) {
        return a.rangeMaxPPEM == b.rangeMaxPPEM;
      });
      gasp->numRanges = uint16_t(end - begin);
    }
  }
  // This runs for an empty or missing list too, giving zero rows. After a sort the cursor's old
  // row may hold another range, so its values must not be stored back.
  if (mode >= FixupCounts) setRowCount(gasp && gasp->ranges ? int(gasp->numRanges) : 0);
}

void QVYRffGaspRangeList::notifyFormatChange(const char* changedPath) {
  // Only a change reported for the list itself, not for a value within a row, updates the header's
  // count. The base class is told in either case.
  if (isSamePath(changedPath, pathWithoutIndex().c_str())) {
    if (QVYRffOTFMainNode* font = otfMainNode(this)) font->setValueInt("gasp/Header/numRanges", count(), true);
  }
  QVYRffOTFTabList::notifyFormatChange(changedPath);
}
