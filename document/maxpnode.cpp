// maxp table node and its struct.
#include "document/maxpnode.h"

#include <iterator>

#include "document/childkeep.h"
#include "document/recordfields.h"
#include "fontlib/basics.h"
#include "nodes/validator.h"

namespace {

using V = QVYRValidator;

// The first two fields are those of the short form.
constexpr size_t kShortFormFields = 2;
// The order matters: shownFields() returns a count from the front of this array, so version and
// numGlyphs must stay first, or a short table would show other fields.
const QVYRffField kMaxpFields[] = {
    QVYRFF_FIELD(MaxpTable, version, V::Fixed, true, 1),
    QVYRFF_FIELD(MaxpTable, numGlyphs, V::UShort, false, 1),
    QVYRFF_FIELD(MaxpTable, maxPoints, V::UShort, false, 2),
    QVYRFF_FIELD(MaxpTable, maxContours, V::UShort, false, 2),
    QVYRFF_FIELD(MaxpTable, maxCompositePoints, V::UShort, false, 2),
    QVYRFF_FIELD(MaxpTable, maxCompositeContours, V::UShort, false, 2),
    QVYRFF_FIELD(MaxpTable, maxZones, V::UShort, false, 2),
    QVYRFF_FIELD(MaxpTable, maxTwilightPoints, V::UShort, false, 2),
    QVYRFF_FIELD(MaxpTable, maxStorage, V::UShort, false, 2),
    QVYRFF_FIELD(MaxpTable, maxFunctionDefs, V::UShort, false, 2),
    QVYRFF_FIELD(MaxpTable, maxInstructionDefs, V::UShort, false, 2),
    QVYRFF_FIELD(MaxpTable, maxStackElements, V::UShort, false, 2),
    QVYRFF_FIELD(MaxpTable, maxSizeOfInstructions, V::UShort, false, 2),
    QVYRFF_FIELD(MaxpTable, maxComponentElements, V::UShort, false, 2),
    QVYRFF_FIELD(MaxpTable, maxComponentDepth, V::UShort, false, 2),
};

// The recorded table length decides, not the version field: a length of SFNT_MAXP_SHORT_LENGTH
// gives 2 rows, any other length all 15. The record is dereferenced unchecked, so callers test it
// for null first.
size_t shownFields(const void* record) {
  return static_cast<const MaxpTable*>(record)->tableLength == SFNT_MAXP_SHORT_LENGTH ? kShortFormFields
                                                                                     : std::size(kMaxpFields);
}

}  // namespace

SfntStatus QVYRffMaxpNodeCodec::parse(QVYRffNode*, const uint8_t* data, uint32_t size, Table** out) {
  return SfntExtIntMaxp(data, out, size);
}

// The glyph count passed on is the one held in the record itself, so numGlyphs must be up to date
// before the table is built.
SfntStatus QVYRffMaxpNodeCodec::build(QVYRffNode*, Table* table, uint8_t** data, uint32_t* size) {
  return SfntIntExtMaxp(table, table->numGlyphs, data, size);
}

void QVYRffMaxpNodeCodec::release(Table** table) { SfntFreeMaxp(table); }

QVYRffMaxpNode::QVYRffMaxpNode(QVYRffNode* parent, int access)
    : QVYRffRecordTabNode(parent, "maxp", SFNT_TAG('m', 'a', 'x', 'p'), false, access) {}

// The untyped record must be a MaxpTable, because shownFields() casts it without a check.
QVYRffMaxpStruct::QVYRffMaxpStruct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "Struct", access) {
  setIntern(record);
}

QVYRffMaxpStruct::~QVYRffMaxpStruct() = default;

// Rows are marked stale before loading and swept afterwards, so a record that went from the long
// to the short form loses its 13 extra rows. Without a record nothing is loaded before the sweep.
void QVYRffMaxpStruct::updateChildren() {
  markChildrenStale();
  if (internRecord) loadFields(this, internRecord, kMaxpFields, shownFields(internRecord));
  deleteStaleChildren();
}

// Uses the same row count as updateChildren(), so for a short table only the first two fields are
// handed to commitFields().
void QVYRffMaxpStruct::commit() {
  if (internRecord) commitFields(this, internRecord, kMaxpFields, shownFields(internRecord));
}
