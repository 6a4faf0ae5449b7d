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

// Hands the library's status back unchanged. The library call takes the output pointer before the
// size, the reverse of this signature.
SfntStatus QVYRffVheaNodeCodec::parse(QVYRffNode*, const uint8_t* data, uint32_t size, Table** out) {
  return SfntExtIntVhea(data, out, size);
}

// The reverse of parse: builds the table's bytes from the record and passes on the library's
// status.
SfntStatus QVYRffVheaNodeCodec::build(QVYRffNode*, Table* table, uint8_t** data, uint32_t* size) {
  return SfntIntExtVhea(table, data, size);
}

void QVYRffVheaNodeCodec::release(Table** table) { SfntFreeVhea(table); }

QVYRffVheaNode::QVYRffVheaNode(QVYRffNode* parent, int access)
    : QVYRffRecordTabNode(parent, "vhea", SFNT_TAG('v', 'h', 'e', 'a'), true, access) {}

QVYRffVheaStruct::QVYRffVheaStruct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "Struct", access) {
  // The base constructor already received the record. Inside a constructor this virtual call
  // cannot reach an override in a class derived from this one.
  setIntern(record);
}

QVYRffVheaStruct::~QVYRffVheaStruct() = default;

// The value children come from kVheaFields, the same list commit uses, so a row added there is
// both shown and written back. With a null record no field is loaded and the stale children are
// removed.
void QVYRffVheaStruct::updateChildren() {
  markChildrenStale();
  // Signedness follows the field's row: the 16-bit pattern 0x8000 is -32768 as ascender but 32768
  // as numberOfLongVerMetrics.
  if (internRecord) loadFields(this, internRecord, kVheaFields, std::size(kVheaFields));
  deleteStaleChildren();
}

// Writes the values into the parsed record only. The table's stored bytes are a separate form,
// made from that record by the codec's build.
void QVYRffVheaStruct::commit() {
  if (internRecord) commitFields(this, internRecord, kVheaFields, std::size(kVheaFields));
}
