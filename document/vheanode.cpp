// vhea table node and its struct.
#include "document/vheanode.h"

#include <iterator>

#include "document/childkeep.h"
#include "document/recordfields.h"
#include "fontlib/basics.h"
#include "nodes/validator.h"

namespace {

using V = QVYRValidator;

// Every 16-bit field but the count is signed, advanceHeightMax too.
const QVYRffField kVheaFields[] = {
    QVYRFF_FIELD(VheaTable, version, V::Fixed, true, 1),
    QVYRFF_FIELD(VheaTable, ascender, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, descender, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, lineGap, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, advanceHeightMax, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, minTopSideBearing, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, minBottomSideBearing, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, yMaxExtent, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, caretSlopeRise, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, caretSlopeRun, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, caretOffset, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, reserved0, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, reserved1, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, reserved2, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, reserved3, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, metricDataFormat, V::Short, false, 2),
    QVYRFF_FIELD(VheaTable, numberOfLongVerMetrics, V::UShort, false, 1),
};

}  // namespace

QVYRffVheaNode::QVYRffVheaNode(QVYRffNode* parent, int access) : QVYRffOTFTabNode(parent, "vhea", access) {
  tableTag = SFNT_TAG('v', 'h', 'e', 'a');
  addCapabilities(Removable);
}

QVYRffVheaNode::~QVYRffVheaNode() { deleteChildren(); }

SfntStatus QVYRffVheaNode::parseExtern(const uint8_t* data, uint32_t size) {
  freeIntern();
  const SfntStatus status = SfntExtIntVhea(data, &record, size);
  if (status != SFNT_OK) record = nullptr;
  return status;
}

SfntStatus QVYRffVheaNode::buildExtern(uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  if (!record) return SFNT_OK;
  return SfntIntExtVhea(record, data, size);
}

void QVYRffVheaNode::freeIntern() { SfntFreeVhea(&record); }

void QVYRffVheaNode::updateChildren() {
  loadIntern();
  markChildrenStale();
  if (record) tablenode::keepOrCreate<QVYRffVheaStruct>(this, "Struct", record);
  deleteStaleChildren();
}

QVYRffVheaStruct::QVYRffVheaStruct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "Struct", access) {
  setIntern(record);
}

QVYRffVheaStruct::~QVYRffVheaStruct() = default;

void QVYRffVheaStruct::updateChildren() {
  markChildrenStale();
  if (internRecord) loadFields(this, internRecord, kVheaFields, std::size(kVheaFields));
  deleteStaleChildren();
}

void QVYRffVheaStruct::commit() {
  if (internRecord) commitFields(this, internRecord, kVheaFields, std::size(kVheaFields));
}
