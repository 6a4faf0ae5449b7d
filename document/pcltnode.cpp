// PCLT table node and its struct.
#include "document/pcltnode.h"

#include <iterator>

#include "document/childkeep.h"
#include "document/recordfields.h"
#include "fontlib/basics.h"
#include "nodes/validator.h"

namespace {

using V = QVYRValidator;

// One row list serves both directions: updateChildren hands it to loadFields and commit hands it
// to commitFields, so a row added, removed or retyped here changes what is shown and what is
// stored together.
const QVYRffField kPcltFields[] = {
    QVYRFF_FIELD(PcltTable, Version, V::Fixed, true, 1),
    QVYRFF_FIELD(PcltTable, FontNumber, V::ULong, true, 2),
    QVYRFF_FIELD(PcltTable, Pitch, V::UShort, false, 2),
    QVYRFF_FIELD(PcltTable, xHeight, V::UShort, false, 2),
    QVYRFF_FIELD(PcltTable, Style, V::UShort, false, 2),
    QVYRFF_FIELD(PcltTable, TypeFamily, V::UShort, true, 2),
    QVYRFF_FIELD(PcltTable, CapHeight, V::UShort, false, 2),
    QVYRFF_FIELD(PcltTable, SymbolSet, V::UShort, false, 2),
    QVYRFF_FIELD(PcltTable, Typeface, V::FixedString, false, 2),
    QVYRFF_FIELD(PcltTable, CharacterComplement1, V::Char1, true, 2),
    QVYRFF_FIELD(PcltTable, CharacterComplement2, V::Char1, true, 2),
    QVYRFF_FIELD(PcltTable, CharacterComplement3, V::Char1, true, 2),
    QVYRFF_FIELD(PcltTable, CharacterComplement4, V::Char1, true, 2),
    QVYRFF_FIELD(PcltTable, CharacterComplement5, V::Char1, true, 2),
    QVYRFF_FIELD(PcltTable, CharacterComplement6, V::Char1, true, 2),
    QVYRFF_FIELD(PcltTable, CharacterComplement7, V::Char1, true, 2),
    QVYRFF_FIELD(PcltTable, CharacterComplement8, V::Char1, true, 2),
    QVYRFF_FIELD(PcltTable, FileName, V::FixedString, false, 2),
    QVYRFF_FIELD(PcltTable, StrokeWeight, V::Char1, true, 2),
    QVYRFF_FIELD(PcltTable, WidthType, V::Char1, true, 2),
    QVYRFF_FIELD(PcltTable, SerifStyle, V::Char1, true, 2),
    QVYRFF_FIELD(PcltTable, Reserved, V::Char1, true, 2),
};

}  // namespace

// The status goes back to the caller unchanged. Mind the argument order: the output pointer comes
// before the size here, while build passes the table first.
SfntStatus QVYRffPCLTNodeCodec::parse(QVYRffNode*, const uint8_t* data, uint32_t size, Table** out) {
  return SfntExtIntPclt(data, out, size);
}

SfntStatus QVYRffPCLTNodeCodec::build(QVYRffNode*, Table* table, uint8_t** data, uint32_t* size) {
  return SfntIntExtPclt(table, data, size);
}

void QVYRffPCLTNodeCodec::release(Table** table) { SfntFreePclt(table); }

QVYRffPCLTNode::QVYRffPCLTNode(QVYRffNode* parent, int access)
    : QVYRffRecordTabNode(parent, "PCLT", SFNT_TAG('P', 'C', 'L', 'T'), true, access) {}

QVYRffPCLTStruct::QVYRffPCLTStruct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "Struct", access) {
  // Virtual calls reach this class's overrides only from this constructor body on; during the base
  // constructor they would still stop at the base.
  setIntern(record);
}

QVYRffPCLTStruct::~QVYRffPCLTStruct() = default;

// Mark and sweep: the marking must come before loadFields and the deletion after it. With a null
// record nothing is loaded, so children marked stale are simply removed.
void QVYRffPCLTStruct::updateChildren() {
  markChildrenStale();
  if (internRecord) loadFields(this, internRecord, kPcltFields, std::size(kPcltFields));
  deleteStaleChildren();
}

// Stores the field values in the record only; turning the record into table bytes is the codec's
// build. Without a record this does nothing.
void QVYRffPCLTStruct::commit() {
  if (internRecord) commitFields(this, internRecord, kPcltFields, std::size(kPcltFields));
}
