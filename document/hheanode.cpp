// hhea table node and its struct.
#include "document/hheanode.h"

#include <iterator>

#include "document/childkeep.h"
#include "document/recordfields.h"
#include "fontlib/basics.h"
#include "nodes/validator.h"

namespace {

using V = QVYRValidator;

// The words at offsets 22 to 30 carry the names under which they were
// always shown; their values are whatever the font holds there.
const QVYRffField kHheaFields[] = {
    QVYRFF_FIELD(HheaTable, version, V::Fixed, true, 1),
    QVYRFF_FIELD(HheaTable, ascender, V::FWord, false, 2),
    QVYRFF_FIELD(HheaTable, descender, V::FWord, false, 2),
    QVYRFF_FIELD(HheaTable, lineGap, V::FWord, false, 2),
    QVYRFF_FIELD(HheaTable, advanceWidthMax, V::UFWord, false, 2),
    QVYRFF_FIELD(HheaTable, minLeftSideBearing, V::FWord, false, 2),
    QVYRFF_FIELD(HheaTable, minRightSideBearing, V::FWord, false, 2),
    QVYRFF_FIELD(HheaTable, xMaxExtent, V::FWord, false, 2),
    QVYRFF_FIELD(HheaTable, caretSlopeRise, V::Short, false, 2),
    QVYRFF_FIELD(HheaTable, caretSlopeRun, V::Short, false, 2),
    QVYRFF_FIELD(HheaTable, maxInterCharExpansion, V::FWord, false, 2),
    QVYRFF_FIELD(HheaTable, maxInterCharCompression, V::FWord, false, 2),
    QVYRFF_FIELD(HheaTable, spaceCharMax, V::FWord, false, 2),
    QVYRFF_FIELD(HheaTable, spaceCharMin, V::FWord, false, 2),
    QVYRFF_FIELD(HheaTable, slopRatio, V::UShort, false, 2),
    QVYRFF_FIELD(HheaTable, metricDataFormat, V::Short, false, 2),
    QVYRFF_FIELD(HheaTable, numberLongMetrics, V::UShort, false, 1),
};

}  // namespace

// The record parsed here supplies numberLongMetrics, which the hmtx node needs before it can split
// its own bytes into rows. hhea itself depends on no other table, so the node argument goes
// unused.
SfntStatus QVYRffHheaNodeCodec::parse(QVYRffNode*, const uint8_t* data, uint32_t size, Table** out) {
  return SfntExtIntHhea(data, out, size);
}

SfntStatus QVYRffHheaNodeCodec::build(QVYRffNode*, Table* table, uint8_t** data, uint32_t* size) {
  return SfntIntExtHhea(table, data, size);
}

void QVYRffHheaNodeCodec::release(Table** table) { SfntFreeHhea(table); }

QVYRffHheaNode::QVYRffHheaNode(QVYRffNode* parent, int access)
    : QVYRffRecordTabNode(parent, "hhea", SFNT_TAG('h', 'h', 'e', 'a'), false, access) {}

// The child name "Struct" is part of the path "hhea/Struct/numberLongMetrics", by which the hmtx
// node reads the count and its list writes it. Renaming this child or that field breaks the link
// without a compile error.
QVYRffHheaStruct::QVYRffHheaStruct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "Struct", access) {
  setIntern(record);
}

QVYRffHheaStruct::~QVYRffHheaStruct() = default;

// Marks first, loads second, sweeps last: fields that loading does not renew are deleted, and with
// a null record that means all of them.
void QVYRffHheaStruct::updateChildren() {
  markChildrenStale();
  if (internRecord) loadFields(this, internRecord, kHheaFields, std::size(kHheaFields));
  deleteStaleChildren();
}

// Moves the child values into the record, the only thing build gets to see. This covers
// numberLongMetrics too: a count set by the hmtx list has to reach the record before hhea is
// written.
void QVYRffHheaStruct::commit() {
  if (internRecord) commitFields(this, internRecord, kHheaFields, std::size(kHheaFields));
}
