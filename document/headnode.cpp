// head table node and its struct.
#include "document/headnode.h"

#include <cstring>
#include <iterator>

#include "document/mainnode.h"
#include "document/childkeep.h"
#include "document/recordfields.h"
#include "fontlib/basics.h"
#include "nodes/validator.h"

namespace {

using V = QVYRValidator;

// Dates keep all 64 bits of the stored LONGDATETIME.
const QVYRffField kHeadFields[] = {
    QVYRFF_FIELD(HeadTable, version, V::Fixed, true, 1),
    QVYRFF_FIELD(HeadTable, fontRevision, V::Fixed, false, 2),
    QVYRFF_FIELD(HeadTable, checkSumAdjustment, V::ULong, true, 1),
    QVYRFF_FIELD(HeadTable, magicNumber, V::ULong, true, 1),
    QVYRFF_FIELD(HeadTable, flags, V::UShort, true, 2),
    QVYRFF_FIELD(HeadTable, unitsPerEm, V::UShort, false, 2),
    QVYRFF_FIELD(HeadTable, created, V::LongDateTime, false, 2),
    QVYRFF_FIELD(HeadTable, modified, V::LongDateTime, false, 2),
    QVYRFF_FIELD(HeadTable, xMin, V::FWord, false, 2),
    QVYRFF_FIELD(HeadTable, yMin, V::FWord, false, 2),
    QVYRFF_FIELD(HeadTable, xMax, V::FWord, false, 2),
    QVYRFF_FIELD(HeadTable, yMax, V::FWord, false, 2),
    QVYRFF_FIELD(HeadTable, macStyle, V::UShort, true, 2),
    QVYRFF_FIELD(HeadTable, lowestRecPPEM, V::UShort, false, 2),
    QVYRFF_FIELD(HeadTable, fontDirectionHint, V::Short, false, 2),
    QVYRFF_FIELD(HeadTable, indexToLocFormat, V::Short, false, 1),
    QVYRFF_FIELD(HeadTable, glyphDataFormat, V::Short, false, 1),
};

}  // namespace

// The node argument goes unused because head is read from its own bytes alone, unlike hmtx, whose
// parse needs counts held elsewhere in the font. Mind the argument order: the reader takes the
// output pointer before the size.
SfntStatus QVYRffHeadNodeCodec::parse(QVYRffNode*, const uint8_t* data, uint32_t size, Table** out) {
  return SfntExtIntHead(data, out, size);
}

SfntStatus QVYRffHeadNodeCodec::build(QVYRffNode*, Table* table, uint8_t** data, uint32_t* size) {
  return SfntIntExtHead(table, data, size);
}

void QVYRffHeadNodeCodec::release(Table** table) { SfntFreeHead(table); }

QVYRffHeadNode::QVYRffHeadNode(QVYRffNode* parent, int access)
    : QVYRffRecordTabNode(parent, "head", SFNT_TAG('h', 'e', 'a', 'd'), false, access) {}

QVYRffHeadStruct::QVYRffHeadStruct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "Struct", access) {
  // The record is borrowed: this struct reads and writes its fields but never frees it, which is
  // the job of the codec's release.
  setIntern(record);
}

QVYRffHeadStruct::~QVYRffHeadStruct() = default;

// Children still marked when the sweep runs are deleted. With a null record nothing is loaded, so
// a struct that lost its record also loses its field children.
void QVYRffHeadStruct::updateChildren() {
  markChildrenStale();
  if (internRecord) loadFields(this, internRecord, kHeadFields, std::size(kHeadFields));
  deleteStaleChildren();
}

// Writes back through the same field table that updateChildren loads from, so one entry there
// serves both directions. Until this runs, build sees the old values, since it reads the record
// and not the children.
void QVYRffHeadStruct::commit() {
  if (internRecord) commitFields(this, internRecord, kHeadFields, std::size(kHeadFields));
}

void QVYRffHeadStruct::notifyFormatChange(const char* path) {
  const char* last = QVYRff::lastPathComponent(path);
  // Only the last component counts, so "head/Struct/modified" matches. The flag is set before the
  // base class handles the change; outside a font there is nothing to flag and only the base
  // handling runs.
  if (last && std::strcmp(last, "modified") == 0) {
    if (QVYRffOTFMainNode* font = otfMainNode(this)) font->setModifiedByUser(true);
  }
  QVYRffOTFTabStruct::notifyFormatChange(path);
}
