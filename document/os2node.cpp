// OS/2 table node and its struct, with the fields of each version.
#include "document/os2node.h"

#include <cstring>

#include "document/childkeep.h"
#include "document/recordfields.h"
#include "fontlib/basics.h"
#include "nodes/validator.h"

namespace {

using V = QVYRValidator;

// The panose bytes sit in a nested struct, so the offset is the sum of the struct's place in
// Os2Table and the member's place in Os2Panose. The node name keeps the prefix, as in
// "panose.bWeight".
#define OS2_PANOSE(member) \
  QVYRffField { "panose." #member, V::Char, true, 2, offsetof(Os2Table, panose) + offsetof(Os2Panose, member), 1 }

// A field and the table versions that hold it.
struct Os2Field {
  // A new table field needs only an entry in kOs2Fields, since loading and committing both walk
  // that list. The version range is inclusive at both ends.
  QVYRffField field;
  uint16_t firstVersion;
  uint16_t lastVersion;
};

// Upper bound of the fields added after version 0. Raising it makes all of these fields appear for
// the higher version too, so it must agree with what the table writer puts out.
constexpr uint16_t kLastKnownVersion = 5;

// Version 0 is the base of every version; a version past the last known one
// is written with the base fields only, so it shows only those.
const Os2Field kOs2Fields[] = {
    {QVYRFF_FIELD(Os2Table, version, V::UShort, true, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, xAvgCharWidth, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, usWeightClass, V::UShort, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, usWidthClass, V::UShort, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, fsType, V::Short, true, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, ySubscriptXSize, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, ySubscriptYSize, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, ySubscriptXOffset, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, ySubscriptYOffset, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, ySuperscriptXSize, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, ySuperscriptYSize, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, ySuperscriptXOffset, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, ySuperscriptYOffset, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, yStrikeoutSize, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, yStrikeoutPosition, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, sFamilyClass, V::Short, true, 2), 0, 0xFFFF},
    {OS2_PANOSE(bFamilyType), 0, 0xFFFF},
    {OS2_PANOSE(bSerifStyle), 0, 0xFFFF},
    {OS2_PANOSE(bWeight), 0, 0xFFFF},
    {OS2_PANOSE(bProportion), 0, 0xFFFF},
    {OS2_PANOSE(bContrast), 0, 0xFFFF},
    {OS2_PANOSE(bStrokeVariation), 0, 0xFFFF},
    {OS2_PANOSE(bArmStyle), 0, 0xFFFF},
    {OS2_PANOSE(bLetterform), 0, 0xFFFF},
    {OS2_PANOSE(bMidline), 0, 0xFFFF},
    {OS2_PANOSE(bXHeight), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, ulUnicodeRange1, V::ULong, true, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, ulUnicodeRange2, V::ULong, true, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, ulUnicodeRange3, V::ULong, true, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, ulUnicodeRange4, V::ULong, true, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, achVendID, V::FixedString, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, fsSelection, V::UShort, true, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, usFirstCharIndex, V::UShort, true, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, usLastCharIndex, V::UShort, true, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, sTypoAscender, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, sTypoDescender, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, sTypoLineGap, V::Short, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, usWinAscent, V::UShort, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, usWinDescent, V::UShort, false, 2), 0, 0xFFFF},
    {QVYRFF_FIELD(Os2Table, ulCodePageRange1, V::ULong, true, 2), 1, kLastKnownVersion},
    {QVYRFF_FIELD(Os2Table, ulCodePageRange2, V::ULong, true, 2), 1, kLastKnownVersion},
    {QVYRFF_FIELD(Os2Table, sxHeight, V::Short, false, 2), 2, kLastKnownVersion},
    {QVYRFF_FIELD(Os2Table, sCapHeight, V::Short, false, 2), 2, kLastKnownVersion},
    {QVYRFF_FIELD(Os2Table, usDefaultChar, V::UShort, true, 2), 2, kLastKnownVersion},
    {QVYRFF_FIELD(Os2Table, usBreakChar, V::UShort, true, 2), 2, kLastKnownVersion},
    {QVYRFF_FIELD(Os2Table, usMaxContext, V::UShort, false, 2), 2, kLastKnownVersion},
    {QVYRFF_FIELD(Os2Table, usLowerOpticalPointSize, V::UShort, false, 2), 5, kLastKnownVersion},
    {QVYRFF_FIELD(Os2Table, usUpperOpticalPointSize, V::UShort, false, 2), 5, kLastKnownVersion},
};

// The range 0 to 0xFFFF marks a base field. Version 3 holds the base, the code page ranges and the
// fields from version 2, but not the optical sizes; version 6 holds the base alone.
bool holds(const Os2Field& f, uint16_t version) {
  return (f.firstVersion == 0 && f.lastVersion == 0xFFFF) ||
         (version >= f.firstVersion && version <= f.lastVersion);
}

}  // namespace

SfntStatus QVYRffOS2NodeCodec::parse(QVYRffNode*, const uint8_t* data, uint32_t size, Table** out) {
  return SfntExtIntOs2(data, out, size);
}

SfntStatus QVYRffOS2NodeCodec::build(QVYRffNode*, Table* table, uint8_t** data, uint32_t* size) {
  return SfntIntExtOs2(table, data, size);
}

void QVYRffOS2NodeCodec::release(Table** table) { SfntFreeOs2(table); }

// The node is called "OS2" because a slash separates the parts of a node path:
// "OS2/Struct/version" could not be looked up if the name held the tag's own slash.
QVYRffOS2Node::QVYRffOS2Node(QVYRffNode* parent, int access)
    : QVYRffRecordTabNode(parent, "OS2", SFNT_TAG('O', 'S', '/', '2'), true, access) {}

QVYRffOS2Struct::QVYRffOS2Struct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "Struct", access) {
  setIntern(record);
}

QVYRffOS2Struct::~QVYRffOS2Struct() = default;

// Loads a child for each field the record's version holds and deletes the rest. Going from version
// 2 to 1 removes sxHeight and its neighbours from the tree; without a record all children go.
void QVYRffOS2Struct::updateChildren() {
  markChildrenStale();
  if (auto* os2 = static_cast<Os2Table*>(internRecord)) {
    for (const Os2Field& f : kOs2Fields)
      if (holds(f, os2->version)) loadField(this, os2, f.field);
  }
  deleteStaleChildren();
}

// Stores the children into the record. A field outside the version just stored is skipped, so
// after a change from 2 to 1 the record keeps its sxHeight even while the old child still exists.
void QVYRffOS2Struct::commit() {
  auto* os2 = static_cast<Os2Table*>(internRecord);
  if (!os2) return;
  // The version first: it decides which of the other children belong to
  // the table from now on.
  commitField(this, os2, kOs2Fields[0].field);
  // The version is compared by address because it was stored above. That step takes entry 0 of
  // kOs2Fields, so the version field has to stay first in the list.
  for (const Os2Field& f : kOs2Fields)
    if (&f != &kOs2Fields[0] && holds(f, os2->version)) commitField(this, os2, f.field);
}

// Only "version" changes which fields exist; a change of any other field, or a path without a last
// component, goes straight to the base class.
void QVYRffOS2Struct::notifyFormatChange(const char* path) {
  const char* last = QVYRff::lastPathComponent(path);
  if (!last || std::strcmp(last, "version") != 0) {
    QVYRffOTFTabStruct::notifyFormatChange(path);
    return;
  }
  // A new version: the record takes the values, and the children are made
  // anew for the fields of that version.
  commitIfLoaded();
  // Must come after the commit: the children hold the typed version and other unsaved values,
  // which would be lost if they were dropped first.
  invalidateChildren();
  // Listeners are told of the whole struct, since fields may have come or gone. The parameter
  // hides the method of the same name, hence this->path().
  const QByteArray own = this->path();
  QVYRffOTFTabStruct::notifyFormatChange(own.constData());
}
