// GPOS subtable nodes. The adjustment structs own the editing lists of their
// subtable and pack the rows back into its value records on commit; only
// placements and advances are editable, keys, counts, formats and device
// offsets go back as they were read.
#include "document/gposnodes.h"

#include <climits>
#include <cstring>

#include "document/childkeep.h"
#include "nodes/application.h"
#include "nodes/qvyrff.h"
#include "nodes/templates.h"
#include "nodes/validator.h"
#include "nodes/value.h"

using layoutnode::readOnlyValue;
using layoutnode::rowsOf;
using tablenode::intOf;
using tablenode::setValue;

namespace gposnodes {
namespace {

// The columns of the value record bits 0x0001 to 0x0080.
const char* const kValueColumns[8] = {"XPlc", "YPlc", "XAdv", "YAdv", "XPlcDev", "YPlcDev", "XAdvDev", "YAdvDev"};

// Joins a base column name with its suffix, so bit 2 with suffix "1" gives "XAdv1" and with an
// empty suffix "XAdv". Creating, loading and storing a column all go through the same spelling,
// because the child nodes are found by name.
QByteArray columnName(int bit, const char* suffix) { return QByteArray(kValueColumns[bit]) + suffix; }

// Lays the record out in the order of kValueColumns, so that index n holds the field of value
// format bit n. Placements and advances are signed while device offsets are unsigned; int holds
// both without loss.
void fieldsOf(const ValueRecord& v, int out[8]) {
  const int f[8] = {v.XPlacement, v.YPlacement, v.XAdvance,   v.YAdvance,
                    v.XPlaDevice, v.YPlaDevice, v.XAdvDevice, v.YAdvDevice};
  std::memcpy(out, f, sizeof f);
}

// Moves a value child back into a record field of size bytes.
void moveBack(QVYRffNode* node, const char* name, void* field, int size) {
  // A child that does not exist leaves the field as it was, so a commit before the children are
  // built changes nothing here.
  if (auto* v = node->child<QVYRffValue>(name)) QVYRff::moveValue(field, v, size);
}

// A subtable may come without a coverage table; its format is then shown as 0.
uint16_t coverageFormat(const CoverageTable* c) { return c ? c->CoverageFormat : 0; }

}  // namespace
}  // namespace gposnodes

using gposnodes::columnName;
using gposnodes::coverageFormat;
using gposnodes::fieldsOf;
using gposnodes::kValueColumns;
using gposnodes::moveBack;

// ---- value columns ----------------------------------------------------------------

QVYRffGPOSValueList::QVYRffGPOSValueList(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(parent, name, access) {
  capabilityBits = 0;
}

// Builds the column names in row order: the first key, one column for each set bit of format1,
// then the same for the second key. A single adjustment with format 0x0005 gives GID, XPlc, XAdv.
// A pair with formats 0x0004 and 0x0001 gives GID1, XAdv1, GID2, XPlc2. The digits keep the two
// records of a pair apart where both have the same bit set.
QList<QByteArray> QVYRffGPOSValueList::columnsFor(const char* key1, uint16_t format1, const char* key2,
                                                  uint16_t format2) {
  QList<QByteArray> names{key1};
  // Without a second key there is one record per row, so its columns carry no digit. Callers of
  // loadValues and storeValues must pass the same suffix, or no column is found.
  const char* suffix = key2 ? "1" : "";
  for (int bit = 0; bit < 8; ++bit)
    if (format1 & (1u << bit)) names.append(columnName(bit, suffix));
  if (key2) {
    names.append(key2);
    for (int bit = 0; bit < 8; ++bit)
      if (format2 & (1u << bit)) names.append(columnName(bit, "2"));
  }
  return names;
}

// Must run before createColumns, which makes children from the stored names. With equal names the
// existing children are kept, so switching to another list of the same format does not rebuild
// them.
void QVYRffGPOSValueList::useColumns(const QList<QByteArray>& names) {
  if (names == columns) return;
  // A node reused for another ValueFormat: its columns are made anew.
  QVYRffNode::deleteChildren();
  columns = names;
}

void QVYRffGPOSValueList::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

// Adds a child for each column that does not have one yet, so it can be called again after every
// bind. Placements and advances become editable signed values; keys and device offsets become
// read-only unsigned ones.
void QVYRffGPOSValueList::createColumns() {
  for (const QByteArray& name : columns) {
    if (child(name.constData())) continue;
    const bool device = name.contains("Dev");
    bool value = false;
    // The test is by prefix so that suffixed names such as "XAdv2" match. It also matches
    // "XAdvDev2", which is why the device check is needed beside it; keys such as "GID1" or
    // "Class2" match neither.
    for (const char* v : kValueColumns) value = value || name.startsWith(v);
    if (value && !device)
      new QVYRffValue(this, QVYRValidator::Short, 0, false, name.constData(), 2);
    else
      readOnlyValue(this, name.constData(), QVYRValidator::UShort, device);
  }
}

// Shows one value record in the columns of the given suffix. Fields whose format bit is clear have
// no column and are passed over.
void QVYRffGPOSValueList::loadValues(const ValueRecord& v, const char* suffix) {
  int fields[8];
  fieldsOf(v, fields);
  for (int bit = 0; bit < 8; ++bit)
    if (auto* value = child<QVYRffValue>(columnName(bit, suffix).constData())) value->assignInt(fields[bit]);
}

// The reverse of loadValues. The record is updated in place: a field without a column gets its old
// value back, so what the format does not cover survives the round trip.
void QVYRffGPOSValueList::storeValues(ValueRecord* v, const char* suffix) {
  auto field = [&](int bit, int old) {
    auto* value = child<QVYRffValue>(columnName(bit, suffix).constData());
    return value ? value->intValue() : old;
  };
  v->XPlacement = int16_t(field(0, v->XPlacement));
  v->YPlacement = int16_t(field(1, v->YPlacement));
  v->XAdvance = int16_t(field(2, v->XAdvance));
  v->YAdvance = int16_t(field(3, v->YAdvance));
  v->XPlaDevice = uint16_t(field(4, v->XPlaDevice));
  v->YPlaDevice = uint16_t(field(5, v->YPlaDevice));
  v->XAdvDevice = uint16_t(field(6, v->XAdvDevice));
  v->YAdvDevice = uint16_t(field(7, v->YAdvDevice));
}

// ---- single adjustment ----------------------------------------------------------------

QVYRffGPOSLut1GIDValueList::QVYRffGPOSLut1GIDValueList(void* list, QVYRffNode* parent, int access)
    : QVYRffGPOSValueList(parent, "GIDValues", access) {
  setIntern(list);
}

QVYRffGPOSLut1GIDValueList::~QVYRffGPOSLut1GIDValueList() = default;

// The order matters: the format decides the column names, bind sets the record and row count, and
// createColumns then fills in missing children. With a null list the names shrink to "GID", so any
// value columns of the former list are deleted and no rows remain.
void QVYRffGPOSLut1GIDValueList::setIntern(void* record) {
  list = static_cast<GPOSLut1GIDValueList*>(record);
  useColumns(columnsFor("GID", list ? list->ValueFormat : 0));
  bind(record, list && list->entries ? rowsOf(list->count) : 0);
  createColumns();
}

// Fills the columns from one list entry. A row outside the list, or a missing list, leaves the
// columns as they are and still counts as loaded.
bool QVYRffGPOSLut1GIDValueList::loadRow(int row) {
  if (!list || !list->entries || row < 0 || uint32_t(row) >= list->count) return true;
  // Format 1 shares one record: it is edited through row 0 only.
  const int access = list->SubstFormat == 2 || row == 0 ? 2 : 1;
  // Bits 0 to 3 are the placements and advances. Device columns are left out because they stay
  // read-only on every row. The access is set at each load since the same child nodes serve all
  // rows.
  for (int bit = 0; bit < 4; ++bit)
    if (QVYRffNode* v = child(kValueColumns[bit])) v->setAccess(access);
  setValue(this, "GID", list->entries[row].GID);
  loadValues(list->entries[row].value, "");
  return true;
}

// Takes the columns back into the entry of the current row. This changes the editing list; the
// subtable gets the values when the owning struct commits and packs them.
void QVYRffGPOSLut1GIDValueList::storeRow() {
  if (!list || !list->entries || current < 0 || uint32_t(current) >= list->count) return;
  list->entries[current].GID = uint16_t(intOf(this, "GID"));
  storeValues(&list->entries[current].value, "");
}

QVYRffGPOSLut1Struct::QVYRffGPOSLut1Struct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(nullptr, parent, "Positioning", access) {
  setIntern(record);
}

// The value list node points into the editing list, so the children go first and the list is freed
// after them.
QVYRffGPOSLut1Struct::~QVYRffGPOSLut1Struct() {
  QVYRffNode::deleteChildren();
  GPOSLut1GIDValueListFree(&list);
}

// Frees the editing list once the child node has let go of it. In the other order the node would
// hold a pointer to freed rows.
void QVYRffGPOSLut1Struct::detachList() {
  if (auto* kid = child<QVYRffGPOSLut1GIDValueList>("GIDValues")) kid->setIntern(nullptr);
  GPOSLut1GIDValueListFree(&list);
}

// Reduces both single adjustment formats to one view of coverage, value format, record count and
// records, so the rest of the struct need not tell them apart. Format 1 has one record for all
// glyphs, hence the count of 1; format 2 brings its own count. An empty slot or another format
// leaves the view empty, and commit then packs nothing. The editing list is made later, in
// updateChildren.
void QVYRffGPOSLut1Struct::setIntern(void* record) {
  detachList();
  internRecord = record;
  view = FormatView{};
  if (auto* slot = static_cast<SubTableStruct*>(record); slot && slot->Subtable) {
    if (slot->SubstFormat == 1) {
      auto* s = static_cast<SinglePosFormat1Subtable*>(slot->Subtable);
      view = {s->Coverage, s->ValueFormat, 1, s->Value};
    } else if (slot->SubstFormat == 2) {
      auto* s = static_cast<SinglePosFormat2Subtable*>(slot->Subtable);
      view = {s->Coverage, s->ValueFormat, s->ValueCount, s->Value};
    }
  }
  invalidateChildren();
}

// Rebuilds the editing list from the subtable each time, unlike the pair structs, which make
// theirs in setIntern. Edits still in the list are lost here, so they must be committed before the
// children are invalidated.
void QVYRffGPOSLut1Struct::updateChildren() {
  markChildrenStale();
  // With a null record nothing is renewed between the two stale calls, so no child is left showing
  // the former subtable.
  if (auto* slot = static_cast<SubTableStruct*>(intern())) {
    // Every rebuild shows the subtable as it now is.
    detachList();
    // A failed allocation is reported and the rebuild goes on; the count is then shown as 0 unless
    // the list has entries.
    if (const SfntStatus status = GPOSLut1GIDValueListAlloc(slot, &list))
      layoutnode::reportAllocFailure("GPOSLut1GIDValueListAlloc", status);
    setChildInteger("CoverageFormat", QVYRValidator::UShort, coverageFormat(view.Coverage), false, 1);
    setChildInteger("ValueFormat", QVYRValidator::UShort, view.ValueFormat, false, 1);
    setChildInteger("GIDValueCount", QVYRValidator::UShort, list && list->entries ? int(list->count & 0xFFFF) : 0,
                    false, 1);
    tablenode::keepOrCreate<QVYRffGPOSLut1GIDValueList>(this, "GIDValues", list);
  }
  deleteStaleChildren();
}

// Writes the edits in two steps: the list node stores its current row into the editing list, then
// the list is packed into the value records of the subtable. The value format goes back into the
// view, whose copy steers the packing.
void QVYRffGPOSLut1Struct::commit() {
  if (!intern()) return;
  if (view.Coverage) moveBack(this, "CoverageFormat", &view.Coverage->CoverageFormat, 2);
  moveBack(this, "ValueFormat", &view.ValueFormat, 2);
  // Has to come before the packing loop, since the row being edited is still held in the column
  // nodes until then.
  if (QVYRffNode* kid = child("GIDValues")) kid->commitIfLoaded();
  if (!list || !list->entries || !view.Value) return;
  // Both counts limit the loop. In format 1 the list may have 40 rows for 40 glyphs, but the view
  // counts one record, so only row 0 is packed; in format 2 row i goes to record i.
  for (uint32_t i = 0; i < view.ValueCount && i < list->count; ++i)
    PackValueRecord(&view.Value[i], view.ValueFormat, &list->entries[i].value);
}

void QVYRffGPOSLut1Struct::notifyFormatChange(const char* path) {
  auto* slot = static_cast<SubTableStruct*>(intern());
  // In format 2 each row has a record of its own, so the change concerns that row alone and is
  // passed on as it came.
  if (!slot || slot->SubstFormat != 1) return QVYRffOTFTabStruct::notifyFormatChange(path);
  // The edited row 0 is the record every row shares: pack it, show it on
  // every row and report the whole list as changed.
  commit();
  // Makes the next updateChildren expand the shared record over all rows again. This works only
  // after the commit above, because that rebuild discards the editing list.
  invalidateChildren();
  const QByteArray listPath = this->path() + "/GIDValues";
  QVYRffOTFTabStruct::notifyFormatChange(listPath.constData());
}

// ---- pair adjustment ------------------------------------------------------------------

QVYRffGPOSLut2Fmt1PairList::QVYRffGPOSLut2Fmt1PairList(void* list, QVYRffNode* parent, int access)
    : QVYRffGPOSValueList(parent, "GIDPairValues", access) {
  setIntern(list);
}

QVYRffGPOSLut2Fmt1PairList::~QVYRffGPOSLut2Fmt1PairList() = default;

// Same order as in the single adjustment list, with two value formats. If both are 0 the rows have
// just the two glyph columns.
void QVYRffGPOSLut2Fmt1PairList::setIntern(void* record) {
  list = static_cast<GPOSLut2PairList*>(record);
  useColumns(columnsFor("GID1", list ? list->ValueFormat1 : 0, "GID2", list ? list->ValueFormat2 : 0));
  bind(record, list && list->entries ? rowsOf(list->count) : 0);
  createColumns();
}

// One row is one glyph pair with both of its value records. The suffixes "1" and "2" choose the
// columns belonging to each glyph.
bool QVYRffGPOSLut2Fmt1PairList::loadRow(int row) {
  if (!list || !list->entries || row < 0 || uint32_t(row) >= list->count) return true;
  const GPOSLut2Pair& p = list->entries[row];
  setValue(this, "GID1", p.firstKey);
  loadValues(p.Value1, "1");
  setValue(this, "GID2", p.secondKey);
  loadValues(p.Value2, "2");
  return true;
}

// The row goes back into the pair list; QVYRffGPOSLut2Fmt1Struct::commit later walks that list to
// reach the pair sets.
void QVYRffGPOSLut2Fmt1PairList::storeRow() {
  if (!list || !list->entries || current < 0 || uint32_t(current) >= list->count) return;
  GPOSLut2Pair& p = list->entries[current];
  p.firstKey = uint16_t(intOf(this, "GID1"));
  storeValues(&p.Value1, "1");
  p.secondKey = uint16_t(intOf(this, "GID2"));
  storeValues(&p.Value2, "2");
}

QVYRffGPOSLut2Fmt2PairList::QVYRffGPOSLut2Fmt2PairList(void* list, QVYRffNode* parent, int access)
    : QVYRffGPOSValueList(parent, "ClassPairValues", access) {
  setIntern(list);
}

QVYRffGPOSLut2Fmt2PairList::~QVYRffGPOSLut2Fmt2PairList() = default;

// Works like the glyph pair list, but the keys of a row are class numbers, so a row stands for all
// glyph pairs of those two classes.
void QVYRffGPOSLut2Fmt2PairList::setIntern(void* record) {
  list = static_cast<GPOSLut2PairList*>(record);
  useColumns(columnsFor("Class1", list ? list->ValueFormat1 : 0, "Class2", list ? list->ValueFormat2 : 0));
  bind(record, list && list->entries ? rowsOf(list->count) : 0);
  createColumns();
}

bool QVYRffGPOSLut2Fmt2PairList::loadRow(int row) {
  if (!list || !list->entries || row < 0 || uint32_t(row) >= list->count) return true;
  const GPOSLut2Pair& p = list->entries[row];
  setValue(this, "Class1", p.firstKey);
  loadValues(p.Value1, "1");
  setValue(this, "Class2", p.secondKey);
  loadValues(p.Value2, "2");
  return true;
}

// Stores the class pair shown in the columns. The class keys come from read-only columns and so
// return unchanged.
void QVYRffGPOSLut2Fmt2PairList::storeRow() {
  if (!list || !list->entries || current < 0 || uint32_t(current) >= list->count) return;
  GPOSLut2Pair& p = list->entries[current];
  p.firstKey = uint16_t(intOf(this, "Class1"));
  storeValues(&p.Value1, "1");
  p.secondKey = uint16_t(intOf(this, "Class2"));
  storeValues(&p.Value2, "2");
}

QVYRffGPOSLut2Fmt1Struct::QVYRffGPOSLut2Fmt1Struct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(nullptr, parent, "Positioning", access) {
  setIntern(record);
}

// The pair list node refers to the editing list and has to be gone before it is freed.
QVYRffGPOSLut2Fmt1Struct::~QVYRffGPOSLut2Fmt1Struct() {
  QVYRffNode::deleteChildren();
  GPOSLut2PairListFree(&list);
}

// Makes the flat pair list for the new subtable. It is built here once and not in updateChildren,
// so edits held in it outlive a rebuild of the children.
void QVYRffGPOSLut2Fmt1Struct::setIntern(void* record) {
  // The child drops its pointer before the list behind it is freed; updateChildren hands it the
  // new list.
  if (auto* kid = child<QVYRffGPOSLut2Fmt1PairList>("GIDPairValues")) kid->setIntern(nullptr);
  GPOSLut2PairListFree(&list);
  internRecord = record;
  if (record) {
    if (const SfntStatus status = GPOSLut2PairListAlloc(record, 1, &list))
      layoutnode::reportAllocFailure("GPOSLut2PairListAlloc", status, false);
  }
  invalidateChildren();
}

void QVYRffGPOSLut2Fmt1Struct::updateChildren() {
  markChildrenStale();
  if (auto* s = static_cast<PairPosFormat1Subtable*>(intern())) {
    setChildInteger("CoverageFormat", QVYRValidator::UShort, coverageFormat(s->Coverage), false, 1);
    setChildInteger("ValueFormat1", QVYRValidator::UShort, s->ValueFormat1, false, 1);
    setChildInteger("ValueFormat2", QVYRValidator::UShort, s->ValueFormat2, false, 1);
    // The count covers all pair sets together and so needs the wide type: 300 sets of 300 pairs
    // make 90000 rows, more than 16 bits can hold.
    setChildInteger("GIDPairCount", QVYRValidator::ULong, list && list->entries ? rowsOf(list->count) : 0, false, 1);
    tablenode::keepOrCreate<QVYRffGPOSLut2Fmt1PairList>(this, "GIDPairValues", list);
  }
  deleteStaleChildren();
}

// Carries the flat list back into the nested pair sets. It depends on the list being in the order
// of the sets and, within a set, of its records.
void QVYRffGPOSLut2Fmt1Struct::commit() {
  auto* s = static_cast<PairPosFormat1Subtable*>(intern());
  if (!s) return;
  if (s->Coverage) moveBack(this, "CoverageFormat", &s->Coverage->CoverageFormat, 2);
  moveBack(this, "ValueFormat1", &s->ValueFormat1, 2);
  moveBack(this, "ValueFormat2", &s->ValueFormat2, 2);
  // Brings the row still held in the columns into the list, so that the loops below pack it with
  // the others.
  if (QVYRffNode* kid = child("GIDPairValues")) kid->commitIfLoaded();
  if (!list || !list->entries || !s->PairSet) return;
  // r counts rows across all sets and is not reset. With sets of 2 and 3 pairs, rows 0 and 1 go to
  // the first set and rows 2 to 4 to the second. A set without records takes no rows, and the walk
  // ends early if the list is shorter than the sets.
  uint32_t r = 0;
  for (uint32_t j = 0; j < s->PairSetCount && r < list->count; ++j) {
    PairSetTable& set = s->PairSet[j];
    for (uint32_t k = 0; set.PairValueRecord && k < set.PairValueCount && r < list->count; ++k, ++r) {
      PackValueRecord(set.PairValueRecord[k].Value1, s->ValueFormat1, &list->entries[r].Value1);
      PackValueRecord(set.PairValueRecord[k].Value2, s->ValueFormat2, &list->entries[r].Value2);
    }
  }
}

QVYRffGPOSLut2Fmt2Struct::QVYRffGPOSLut2Fmt2Struct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(nullptr, parent, "Positioning", access) {
  setIntern(record);
}

// The children hold the addresses of the list members of this struct, so they are deleted before
// the lists are freed.
QVYRffGPOSLut2Fmt2Struct::~QVYRffGPOSLut2Fmt2Struct() {
  QVYRffNode::deleteChildren();
  freeLists();
}

// Frees everything derived from the current subtable. Callers must first detach or delete the
// child nodes that point at these lists.
void QVYRffGPOSLut2Fmt2Struct::freeLists() {
  GPOSLut2PairListFree(&list);
  LayoutIndexListListFree(&classes1);
  LayoutIndexListListFree(&classes2);
  LayoutIndexListFree(&coverage);
}

// Replaces the subtable together with the four lists derived from it: class pairs, the glyphs of
// both class definitions, and the coverage. As in the glyph pair struct they are made once here,
// so a later rebuild of the children keeps the edits in them.
void QVYRffGPOSLut2Fmt2Struct::setIntern(void* record) {
  // All four children let go of their lists before freeLists runs.
  if (auto* kid = child<QVYRffGPOSLut2Fmt2PairList>("ClassPairValues")) kid->setIntern(nullptr);
  for (const char* name : {"ClassDef1", "ClassDef2"})
    if (auto* kid = child<QVYRffLayoutIndexListList>(name)) kid->setIntern(nullptr);
  if (auto* kid = child<QVYRffLayoutIndexList>("Coverage")) kid->setIntern(nullptr);
  freeLists();
  internRecord = record;
  if (auto* s = static_cast<PairPosFormat2Subtable*>(record)) {
    // The allocations are reported one by one and a failure does not stop the next group, so the
    // subtable can still be shown in part. Only the second class list is skipped when the first
    // one fails.
    SfntStatus status = GPOSLut2PairListAlloc(s, 2, &list);
    if (status) layoutnode::reportAllocFailure("GPOSLut2PairListAlloc", status, false);
    const uint32_t glyphs = uint32_t(tablenode::glyphCount(this));
    status = GlyphClassDefinitionLayoutIndexListListAlloc(s->ClassDef1, s->ClassFormat1, glyphs, &classes1);
    if (!status) status = GlyphClassDefinitionLayoutIndexListListAlloc(s->ClassDef2, s->ClassFormat2, glyphs, &classes2);
    if (status) layoutnode::reportAllocFailure("GlyphClassDefinitionLayoutIndexListListAlloc", status, false);
    status = CoverageIndexListAlloc(s->Coverage, &coverage);
    if (status) layoutnode::reportAllocFailure("CoverageIndexListAlloc", status, false);
  }
  invalidateChildren();
}

void QVYRffGPOSLut2Fmt2Struct::updateChildren() {
  markChildrenStale();
  if (auto* s = static_cast<PairPosFormat2Subtable*>(intern())) {
    using layoutnode::keepOrCreateNamed;
    setChildInteger("CoverageFormat", QVYRValidator::UShort, coverageFormat(s->Coverage), false, 1);
    // The node gets the address of the member, not the list itself. That address stays the same
    // when setIntern replaces the list, which is why setIntern detaches the node explicitly.
    keepOrCreateNamed<QVYRffLayoutIndexList>(this, "Coverage", &coverage);
    setChildInteger("ValueFormat1", QVYRValidator::UShort, s->ValueFormat1, false, 1);
    setChildInteger("ValueFormat2", QVYRValidator::UShort, s->ValueFormat2, false, 1);
    setChildInteger("ClassFormat1", QVYRValidator::UShort, s->ClassFormat1, false, 1);
    setChildInteger("ClassFormat2", QVYRValidator::UShort, s->ClassFormat2, false, 1);
    setChildInteger("Class1Count", QVYRValidator::UShort, s->Class1Count, false, 1);
    keepOrCreateNamed<QVYRffLayoutIndexListList>(this, "ClassDef1", &classes1);
    setChildInteger("Class2Count", QVYRValidator::UShort, s->Class2Count, false, 1);
    keepOrCreateNamed<QVYRffLayoutIndexListList>(this, "ClassDef2", &classes2);
    // Each class count fits 16 bits but their product may not: 300 by 300 classes give 90000
    // pairs, hence the wide type.
    setChildInteger("ClassPairCount", QVYRValidator::ULong, list && list->entries ? rowsOf(list->count) : 0, false, 1);
    tablenode::keepOrCreate<QVYRffGPOSLut2Fmt2PairList>(this, "ClassPairValues", list);
  }
  deleteStaleChildren();
}

// Moves the plain fields back, lets each list node store what it holds, and then packs the class
// pairs. ClassPairValues must be committed before the loops, as the current row reaches the list
// only then.
void QVYRffGPOSLut2Fmt2Struct::commit() {
  auto* s = static_cast<PairPosFormat2Subtable*>(intern());
  if (!s) return;
  if (s->Coverage) moveBack(this, "CoverageFormat", &s->Coverage->CoverageFormat, 2);
  if (QVYRffNode* kid = child("Coverage")) kid->commitIfLoaded();
  moveBack(this, "ValueFormat1", &s->ValueFormat1, 2);
  moveBack(this, "ValueFormat2", &s->ValueFormat2, 2);
  moveBack(this, "ClassFormat1", &s->ClassFormat1, 2);
  moveBack(this, "ClassFormat2", &s->ClassFormat2, 2);
  moveBack(this, "Class1Count", &s->Class1Count, 2);
  if (QVYRffNode* kid = child("ClassDef1")) kid->commitIfLoaded();
  moveBack(this, "Class2Count", &s->Class2Count, 2);
  for (const char* name : {"ClassDef2", "ClassPairValues"})
    if (QVYRffNode* kid = child(name)) kid->commitIfLoaded();
  if (!list || !list->entries || !s->Class1Record) return;
  // Rows run through all second classes for each first class. With 3 first and 4 second classes,
  // the pair (1, 2) is row 1 * 4 + 2 = 6. A null row of records takes no list rows, so r stays
  // where it is for the next one.
  uint32_t r = 0;
  for (uint32_t c1 = 0; c1 < s->Class1Count && r < list->count; ++c1) {
    Class2Record* row = s->Class1Record[c1];
    for (uint32_t c2 = 0; row && c2 < s->Class2Count && r < list->count; ++c2, ++r) {
      PackValueRecord(&row[c2].Value1, s->ValueFormat1, &list->entries[r].Value1);
      PackValueRecord(&row[c2].Value2, s->ValueFormat2, &list->entries[r].Value2);
    }
  }
}

// ---- anchors ------------------------------------------------------------------------------

namespace gposnodes {
namespace {

// Creates the column once; a later call finds the child and leaves it with its value and access.
void coordinate(QVYRffNode* list, const char* name) {
  if (!list->child(name)) new QVYRffValue(list, QVYRValidator::Short, 0, false, name, 2);
}

// The columns of an anchor in a list row, after its key columns.
void anchorColumns(QVYRffNode* list) {
  // Device tables are made here without data. loadAnchor then gives them the deltas of the row, or
  // removes them if the row has none.
  coordinate(list, "XCoord");
  coordinate(list, "YCoord");
  QVYRff::ensureNode<QVYRffLayoutDeviceTable>(list->child("XDevTab"), list, "XDevTab");
  QVYRff::ensureNode<QVYRffLayoutDeviceTable>(list->child("YDevTab"), list, "YDevTab");
  readOnlyValue(list, "AnchPnt");
}

// The device children exist while the row's anchor has format 3.
void settleDevices(QVYRffNode* list, AnchorEntry& a) {
  // The nodes get pointers to the deltas inside the row's own entry, so they must be detached or
  // pointed elsewhere before that list is freed. Moving from a format 1 row to a format 3 row
  // creates them again; deleting a child that is not there does nothing.
  if (a.AnchorFormat == 3) {
    QVYRff::ensureNode<QVYRffLayoutDeviceTable>(list->child("XDevTab"), list, "XDevTab", &a.XDeltas);
    QVYRff::ensureNode<QVYRffLayoutDeviceTable>(list->child("YDevTab"), list, "YDevTab", &a.YDeltas);
  } else {
    delete list->child("XDevTab");
    delete list->child("YDevTab");
  }
}

// An absent anchor (format 0) is written as no anchor at all, so its
// coordinates cannot be edited.
int coordinateAccess(const AnchorEntry& a) { return a.AnchorFormat == 0 ? 1 : 2; }

// Shows one anchor in the shared columns. Device children and access are settled anew for each
// row, because neighbouring rows can differ in anchor format.
void loadAnchor(QVYRffNode* list, AnchorEntry& a) {
  settleDevices(list, a);
  for (const char* name : {"XCoord", "YCoord"})
    if (QVYRffNode* v = list->child(name)) v->setAccess(coordinateAccess(a));
  setValue(list, "XCoord", a.XCoordinate);
  setValue(list, "YCoord", a.YCoordinate);
  setValue(list, "AnchPnt", a.AnchorPoint);
}

// Takes the columns into the anchor entry. The device nodes work on the deltas of that same entry,
// so they are told to commit while the entry is still the current one.
void storeAnchor(QVYRffNode* list, AnchorEntry* a) {
  a->XCoordinate = int16_t(intOf(list, "XCoord"));
  a->YCoordinate = int16_t(intOf(list, "YCoord"));
  for (const char* name : {"XDevTab", "YDevTab"})
    if (QVYRffNode* d = list->child(name)) d->commitIfLoaded();
  a->AnchorPoint = uint16_t(intOf(list, "AnchPnt"));
}

// Format, classes, GIDs and device tables never go back; an absent anchor
// stays absent.
void writeAnchor(const AnchorEntry& a, AnchorTable* t) {
  // Both sides are checked: the entry may stand for an anchor the subtable lacks, and the target
  // may itself be absent. Coordinates are copied only where both have a format.
  if (a.AnchorFormat == 0 || t->AnchorFormat == 0) return;
  t->XCoordinate = a.XCoordinate;
  t->YCoordinate = a.YCoordinate;
  t->AnchorPoint = a.AnchorPoint;
}

}  // namespace
}  // namespace gposnodes

using gposnodes::anchorColumns;
using gposnodes::loadAnchor;
using gposnodes::storeAnchor;
using gposnodes::writeAnchor;

QVYRffGPOSAnchorStruct::QVYRffGPOSAnchorStruct(void* entry, QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabStruct(nullptr, parent, name, access) {
  setIntern(entry);
}

QVYRffGPOSAnchorStruct::~QVYRffGPOSAnchorStruct() = default;

// The entry belongs to the list of the parent; this node just points at it and frees nothing.
void QVYRffGPOSAnchorStruct::setIntern(void* entry) {
  internRecord = entry;
  invalidateChildren();
}

void QVYRffGPOSAnchorStruct::updateChildren() {
  markChildrenStale();
  if (auto* a = static_cast<AnchorEntry*>(intern())) {
    const int access = gposnodes::coordinateAccess(*a);
    setChildInteger("AnchorFormat", QVYRValidator::UShort, a->AnchorFormat, false, 1);
    setChildInteger("XCoord", QVYRValidator::Short, a->XCoordinate, false, access);
    setChildInteger("YCoord", QVYRValidator::Short, a->YCoordinate, false, access);
    // For other formats the two device children are not renewed, so they are removed as stale
    // below.
    if (a->AnchorFormat == 3) {
      layoutnode::keepOrCreateNamed<QVYRffLayoutDeviceTable>(this, "XDevTab", &a->XDeltas);
      layoutnode::keepOrCreateNamed<QVYRffLayoutDeviceTable>(this, "YDevTab", &a->YDeltas);
    }
    setChildInteger("AnchPnt", QVYRValidator::UShort, a->AnchorPoint, false, 1);
  }
  deleteStaleChildren();
}

// Writes into the anchor entry of the parent's row, not into the subtable. The parent passes the
// coordinates on when it stores that row.
void QVYRffGPOSAnchorStruct::commit() {
  auto* a = static_cast<AnchorEntry*>(intern());
  if (!a) return;
  moveBack(this, "AnchorFormat", &a->AnchorFormat, 2);
  moveBack(this, "XCoord", &a->XCoordinate, 2);
  moveBack(this, "YCoord", &a->YCoordinate, 2);
  for (const char* name : {"XDevTab", "YDevTab"})
    if (QVYRffNode* d = child(name)) d->commitIfLoaded();
  moveBack(this, "AnchPnt", &a->AnchorPoint, 2);
}

void QVYRffGPOSAnchorStruct::notifyFormatChange(const char* path) {
  // A refused edit is undone on screen by reading all children again from the entry.
  if (layoutnode::refuseReadOnlyEdit(this, path)) {
    updateChildren();
    return;
  }
  // Taken into the row's anchor at once, so that a refused edit after it
  // shows the anchor without losing this one.
  commit();
  QVYRffOTFTabStruct::notifyFormatChange(path);
}

QVYRffGPOSAnchorList::QVYRffGPOSAnchorList(void* list, QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(parent, name, access) {
  capabilityBits = 0;
  columns = {"Class", "XCoord", "YCoord", "XDevTab", "YDevTab", "AnchPnt"};
  setIntern(list);
}

QVYRffGPOSAnchorList::~QVYRffGPOSAnchorList() = default;

// The record is a count with an array of anchors, owned by the caller. Ligature components pass
// theirs directly, and base and mark2 rows pass a small struct that refers to their anchors.
void QVYRffGPOSAnchorList::setIntern(void* record) {
  anchors = static_cast<GPOSLigComponent*>(record);
  // The device nodes still point at the deltas of a row in the former array, which may be about to
  // be freed.
  for (const char* name : {"XDevTab", "YDevTab"})
    if (auto* d = child<QVYRffLayoutDeviceTable>(name)) d->setIntern(nullptr);
  bind(record, anchors && anchors->anchors ? rowsOf(anchors->anchorCount) : 0);
  createColumns();
}

void QVYRffGPOSAnchorList::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGPOSAnchorList::createColumns() {
  readOnlyValue(this, "Class");
  anchorColumns(this);
}

// The entry is taken by plain reference because the device nodes keep pointers into it for as long
// as the row is shown.
bool QVYRffGPOSAnchorList::loadRow(int row) {
  if (!anchors || !anchors->anchors || row < 0 || uint32_t(row) >= anchors->anchorCount) return true;
  AnchorEntry& a = anchors->anchors[row];
  setValue(this, "Class", a.key);
  loadAnchor(this, a);
  return true;
}

// The key of an anchor is its mark class. It comes from a read-only column, so the arrays can rely
// on it afterwards to find the target record.
void QVYRffGPOSAnchorList::storeRow() {
  if (!anchors || !anchors->anchors || current < 0 || uint32_t(current) >= anchors->anchorCount) return;
  AnchorEntry& a = anchors->anchors[current];
  a.key = uint16_t(intOf(this, "Class"));
  storeAnchor(this, &a);
}

QVYRffGPOSLigCompList::QVYRffGPOSLigCompList(void* ligature, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "Component", access) {
  capabilityBits = 0;
  columns = {"LigatureAnchor"};
  setIntern(ligature);
}

QVYRffGPOSLigCompList::~QVYRffGPOSLigCompList() = default;

// One row is one component of the ligature. The nested anchor list is detached first, since its
// rows belong to a component of the former ligature, and it gets new data when a row is loaded.
void QVYRffGPOSLigCompList::setIntern(void* record) {
  ligature = static_cast<GPOSLigArrayEntry*>(record);
  if (auto* kid = child<QVYRffGPOSAnchorList>("LigatureAnchor")) kid->setIntern(nullptr);
  bind(record, ligature && ligature->components ? rowsOf(ligature->componentCount) : 0);
  createColumns();
}

void QVYRffGPOSLigCompList::createColumns() {
  QVYRff::ensureNode<QVYRffGPOSAnchorList>(child("LigatureAnchor"), this, "LigatureAnchor");
}

bool QVYRffGPOSLigCompList::loadRow(int row) {
  if (!ligature || !ligature->components || row < 0 || uint32_t(row) >= ligature->componentCount) return true;
  // A single anchor list node serves all components: loading a row points it at the anchors of
  // that component.
  if (auto* kid = child<QVYRffGPOSAnchorList>("LigatureAnchor")) kid->setIntern(&ligature->components[row]);
  return true;
}

// The nested list has to store its current anchor while it still points at this component; once
// another row is loaded the columns show different anchors.
void QVYRffGPOSLigCompList::storeRow() {
  if (QVYRffNode* kid = child("LigatureAnchor")) kid->commitIfLoaded();
}

// ---- attachment arrays ----------------------------------------------------------------------
//
// Each array writes a row's coordinates into the subtable when it stores the
// row (on a row change and on commit), so an edit reaches the subtable
// without a pass over every row.

QVYRffGPOSMarkArray::QVYRffGPOSMarkArray(void* record, QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(parent, name, access) {
  capabilityBits = 0;
  columns = {"GID", "Class", "XCoord", "YCoord", "XDevTab", "YDevTab", "AnchPnt"};
  setIntern(record);
}

// The device nodes point into the list entries, so they are deleted before the list.
QVYRffGPOSMarkArray::~QVYRffGPOSMarkArray() {
  QVYRffNode::deleteChildren();
  GPOSMarkArrayListFree(&list);
}

// Reads just the mark coverage and the mark array of the record. That lets mark-to-mark subtables
// share this node, and mark-to-ligature subtables use it through a view with those two parts
// filled in.
void QVYRffGPOSMarkArray::setIntern(void* record) {
  // Detached before the list is freed, because their deltas lie in its entries.
  for (const char* name : {"XDevTab", "YDevTab"})
    if (auto* d = child<QVYRffLayoutDeviceTable>(name)) d->setIntern(nullptr);
  GPOSMarkArrayListFree(&list);
  subtable = static_cast<MarkBasePosFormat1Subtable*>(record);
  if (subtable && subtable->MarkCoverage) {
    if (const SfntStatus status = GPOSMarkArrayListAlloc(subtable->MarkCoverage, &subtable->MAT, &list))
      layoutnode::reportAllocFailure("GPOSMarkArrayListAlloc", status);
  }
  bind(record, list && list->entries ? rowsOf(list->count) : 0);
  createColumns();
}

void QVYRffGPOSMarkArray::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGPOSMarkArray::commit() { QVYRffOTFTabList::commit(); }

void QVYRffGPOSMarkArray::createColumns() {
  readOnlyValue(this, "GID");
  readOnlyValue(this, "Class");
  anchorColumns(this);
}

bool QVYRffGPOSMarkArray::loadRow(int row) {
  if (!list || !list->entries || row < 0 || uint32_t(row) >= list->count) return true;
  AnchorEntry& a = list->entries[row];
  setValue(this, "GID", a.key);
  setValue(this, "Class", a.Class);
  loadAnchor(this, a);
  return true;
}

// Stores the row twice: first into the editing entry, then its coordinates into the mark record
// with the same index.
void QVYRffGPOSMarkArray::storeRow() {
  if (!list || !list->entries || current < 0 || uint32_t(current) >= list->count) return;
  AnchorEntry& a = list->entries[current];
  a.key = uint16_t(intOf(this, "GID"));
  a.Class = uint16_t(intOf(this, "Class"));
  storeAnchor(this, &a);
  // The row was checked against the list, which does not limit it to the mark array; MarkCount is
  // therefore checked separately before the record is touched.
  if (subtable && subtable->MAT.MarkRecord && current < subtable->MAT.MarkCount)
    writeAnchor(a, &subtable->MAT.MarkRecord[current].MarkAnchor);
}

QVYRffGPOSBaseOrMark2Array::QVYRffGPOSBaseOrMark2Array(void* record, QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(parent, name, access) {
  capabilityBits = 0;
  columns = {"GID", anchorColumn()};
  setIntern(record);
}

QVYRffGPOSBaseOrMark2Array::~QVYRffGPOSBaseOrMark2Array() {
  QVYRffNode::deleteChildren();
  GPOSBaseArrayListFree(&list);
}

// The node name chooses the column name, so one class serves both base and mark2 arrays. The
// constructor may call this because the base class has already been given the name.
const char* QVYRffGPOSBaseOrMark2Array::anchorColumn() const {
  return std::strcmp(name(), "Mark2Array") == 0 ? "Mark2Anchor" : "BaseAnchor";
}

void QVYRffGPOSBaseOrMark2Array::setIntern(void* record) {
  // The anchor list points at rowAnchors, and rowAnchors points into the list. They are released
  // in that order: the child first, then the list, then the member is cleared.
  if (auto* kid = child<QVYRffGPOSAnchorList>(anchorColumn())) kid->setIntern(nullptr);
  GPOSBaseArrayListFree(&list);
  rowAnchors = GPOSLigComponent{};
  subtable = static_cast<MarkBasePosFormat1Subtable*>(record);
  if (subtable && subtable->BaseCoverage) {
    if (const SfntStatus status =
            GPOSBaseArrayListAlloc(subtable->BaseCoverage, subtable->ClassCount, &subtable->BAT, &list))
      layoutnode::reportAllocFailure("GPOSBaseArrayListAlloc", status);
  }
  bind(record, list && list->entries ? rowsOf(list->count) : 0);
  createColumns();
}

void QVYRffGPOSBaseOrMark2Array::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGPOSBaseOrMark2Array::commit() { QVYRffOTFTabList::commit(); }

void QVYRffGPOSBaseOrMark2Array::createColumns() {
  readOnlyValue(this, "GID");
  QVYRff::ensureNode<QVYRffGPOSAnchorList>(child(anchorColumn()), this, anchorColumn());
}

bool QVYRffGPOSBaseOrMark2Array::loadRow(int row) {
  if (!list || !list->entries || row < 0 || uint32_t(row) >= list->count) return true;
  GPOSBaseArrayEntry& e = list->entries[row];
  setValue(this, "GID", e.GID);
  // One member is reused for every row. It refers to the anchors of the entry without copying
  // them, so edits in the nested list land in the entry directly.
  rowAnchors = {e.anchorCount, e.anchors};
  if (auto* kid = child<QVYRffGPOSAnchorList>(anchorColumn())) kid->setIntern(&rowAnchors);
  return true;
}

// Commits the nested anchor list into the entry and then writes all anchors of this row to the
// subtable.
void QVYRffGPOSBaseOrMark2Array::storeRow() {
  if (!list || !list->entries || current < 0 || uint32_t(current) >= list->count) return;
  GPOSBaseArrayEntry& e = list->entries[current];
  e.GID = uint16_t(intOf(this, "GID"));
  // Must precede the loop below, which reads the anchors from the entry.
  if (QVYRffNode* kid = child(anchorColumn())) kid->commitIfLoaded();
  if (!subtable || !subtable->BAT.BaseRecord || current >= subtable->BAT.BaseCount) return;
  BaseAnchorRecord* record = subtable->BAT.BaseRecord[current];
  // The target is found by the class in the anchor's key, not by its position c. Entries with the
  // keys 0 and 2 go to records 0 and 2 of the row, and a key not below ClassCount is skipped
  // because the row has no record for it.
  for (uint32_t c = 0; record && c < e.anchorCount; ++c)
    if (e.anchors[c].key < subtable->ClassCount) writeAnchor(e.anchors[c], &record[e.anchors[c].key].BaseAnchor);
}

QVYRffGPOSLigatureArray::QVYRffGPOSLigatureArray(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "LigatureArray", access) {
  capabilityBits = 0;
  columns = {"GID", "Component"};
  setIntern(record);
}

QVYRffGPOSLigatureArray::~QVYRffGPOSLigatureArray() {
  QVYRffNode::deleteChildren();
  GPOSLigArrayListFree(&list);
}

// The component list points at an entry of the old list, so it is detached before that list is
// freed.
void QVYRffGPOSLigatureArray::setIntern(void* record) {
  if (auto* kid = child<QVYRffGPOSLigCompList>("Component")) kid->setIntern(nullptr);
  GPOSLigArrayListFree(&list);
  subtable = static_cast<MarkLigPosFormat1Subtable*>(record);
  if (subtable && subtable->LigatureCoverage) {
    if (const SfntStatus status =
            GPOSLigArrayListAlloc(subtable->LigatureCoverage, subtable->ClassCount, &subtable->LArrT, &list))
      layoutnode::reportAllocFailure("GPOSLigArrayListAlloc", status);
  }
  bind(record, list && list->entries ? rowsOf(list->count) : 0);
  createColumns();
}

void QVYRffGPOSLigatureArray::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGPOSLigatureArray::commit() { QVYRffOTFTabList::commit(); }

void QVYRffGPOSLigatureArray::createColumns() {
  readOnlyValue(this, "GID");
  QVYRff::ensureNode<QVYRffGPOSLigCompList>(child("Component"), this);
}

bool QVYRffGPOSLigatureArray::loadRow(int row) {
  if (!list || !list->entries || row < 0 || uint32_t(row) >= list->count) return true;
  setValue(this, "GID", list->entries[row].GID);
  // The nesting has three levels: ligature, component, and anchor per mark class. Loading a
  // ligature points the component list at its entry, and that list in turn points the anchor list
  // at one component.
  if (auto* kid = child<QVYRffGPOSLigCompList>("Component")) kid->setIntern(&list->entries[row]);
  return true;
}

// Stores one ligature with all its components. The nested lists are committed first; the loops
// then copy every anchor of the entry, whether edited or not.
void QVYRffGPOSLigatureArray::storeRow() {
  if (!list || !list->entries || current < 0 || uint32_t(current) >= list->count) return;
  GPOSLigArrayEntry& e = list->entries[current];
  e.GID = uint16_t(intOf(this, "GID"));
  if (QVYRffNode* kid = child("Component")) kid->commitIfLoaded();
  const LigatureArray& ligatures = subtable->LArrT;
  if (!ligatures.LigatureAttach || current >= ligatures.LigCount) return;
  const LigatureAttachTable& attach = ligatures.LigatureAttach[current];
  // Components are matched by position and limited by both counts, so neither the editing entry
  // nor the attach table is read past its end.
  for (uint32_t j = 0; attach.ComponentRecord && j < e.componentCount && j < attach.ComponentCount; ++j) {
    const ComponentRecord& component = attach.ComponentRecord[j];
    const GPOSLigComponent& anchors = e.components[j];
    // Within a component the anchor's class key is the index. With ClassCount 2, keys 0 and 1 are
    // written and a key of 2 is left out.
    for (uint32_t k = 0; component.LigatureAnchor && k < anchors.anchorCount; ++k)
      if (anchors.anchors[k].key < subtable->ClassCount)
        writeAnchor(anchors.anchors[k], &component.LigatureAnchor[anchors.anchors[k].key]);
  }
}

// ---- cursive --------------------------------------------------------------------------------

QVYRffGPOSLut3List::QVYRffGPOSLut3List(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "Positioning", access) {
  capabilityBits = 0;
  columns = {"GID", "EntryAnchor", "ExitAnchor"};
  setIntern(record);
}

QVYRffGPOSLut3List::~QVYRffGPOSLut3List() {
  QVYRffNode::deleteChildren();
  GPOSLut3ListFree(&list);
}

void QVYRffGPOSLut3List::setIntern(void* record) {
  // The anchor children point into the old list.
  delete child("EntryAnchor");
  delete child("ExitAnchor");
  GPOSLut3ListFree(&list);
  subtable = static_cast<CursivePosFormat1Subtable*>(record);
  if (subtable) {
    if (const SfntStatus status = GPOSLut3ListAlloc(subtable, &list))
      layoutnode::reportAllocFailure("GPOSLut3ListAlloc", status);
  }
  bind(record, list && list->entries ? list->count : 0);
  createColumns();
}

void QVYRffGPOSLut3List::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGPOSLut3List::commit() { QVYRffOTFTabList::commit(); }

// Only the glyph column is permanent. The anchor columns are named in the constructor but created
// by loadRow when the row has that anchor.
void QVYRffGPOSLut3List::createColumns() { readOnlyValue(this, "GID"); }

bool QVYRffGPOSLut3List::loadRow(int row) {
  if (!list || !list->entries || row < 0 || row >= list->count) return true;
  GPOSLut3Entry& e = list->entries[row];
  setValue(this, "GID", e.GID);
  // Building pairs turns the two names into plain pointers, so both elements have one type
  // although the literals differ in length. A row without an entry or exit anchor loses the child
  // of the row before, which would otherwise go on showing that anchor.
  for (auto [name, anchor] : {std::pair{"EntryAnchor", &e.entry}, std::pair{"ExitAnchor", &e.exit}}) {
    if (anchor->AnchorFormat != 0)
      QVYRff::ensureNode<QVYRffGPOSAnchorStruct>(child(name), this, name, anchor);
    else
      delete child(name);
  }
  return true;
}

// The anchor children first put their edits into the list entry; storeAnchors then reads the
// entry, so the order cannot be swapped.
void QVYRffGPOSLut3List::storeRow() {
  if (!list || !list->entries || current < 0 || current >= list->count) return;
  list->entries[current].GID = uint16_t(intOf(this, "GID"));
  for (const char* name : {"EntryAnchor", "ExitAnchor"})
    if (QVYRffNode* kid = child(name)) kid->commitIfLoaded();
  storeAnchors(current);
}

// List row and entry/exit record share one index. Only the coordinates of the two anchors are
// copied; their format, contour point and device tables are not touched.
void QVYRffGPOSLut3List::storeAnchors(int row) {
  if (!subtable || !subtable->EntryExitRecord || row >= subtable->EntryExitCount) return;
  EntryExitRecord& r = subtable->EntryExitRecord[row];
  const GPOSLut3Entry& e = list->entries[row];
  r.EntryAnchor.XCoordinate = e.entry.XCoordinate;
  r.EntryAnchor.YCoordinate = e.entry.YCoordinate;
  r.ExitAnchor.XCoordinate = e.exit.XCoordinate;
  r.ExitAnchor.YCoordinate = e.exit.YCoordinate;
}

// ---- attachment structs ---------------------------------------------------------------------

QVYRffGPOSLut4Struct::QVYRffGPOSLut4Struct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(nullptr, parent, "Positioning", access) {
  setIntern(record);
}

QVYRffGPOSLut4Struct::~QVYRffGPOSLut4Struct() = default;

// With a null record the arrays are cleared at once, so that they stop pointing into the former
// subtable. A new record reaches them through updateChildren.
void QVYRffGPOSLut4Struct::setIntern(void* record) {
  internRecord = record;
  if (!record) {
    if (auto* kid = child<QVYRffGPOSMarkArray>("MarkArray")) kid->setIntern(nullptr);
    if (auto* kid = child<QVYRffGPOSBaseOrMark2Array>("BaseArray")) kid->setIntern(nullptr);
  }
  invalidateChildren();
}

void QVYRffGPOSLut4Struct::updateChildren() {
  markChildrenStale();
  if (auto* s = static_cast<MarkBasePosFormat1Subtable*>(intern())) {
    layoutnode::keepOrCreateNamed<QVYRffGPOSMarkArray>(this, "MarkArray", s);
    layoutnode::keepOrCreateNamed<QVYRffGPOSBaseOrMark2Array>(this, "BaseArray", s);
  }
  deleteStaleChildren();
}

// Nothing is packed here. Each array writes its rows into the subtable as it stores them, so
// committing the row still open in each one is enough.
void QVYRffGPOSLut4Struct::commit() {
  if (!intern()) return;
  for (const char* name : {"MarkArray", "BaseArray"})
    if (QVYRffNode* kid = child(name)) kid->commitIfLoaded();
}

QVYRffGPOSLut5Struct::QVYRffGPOSLut5Struct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(nullptr, parent, "Positioning", access) {
  setIntern(record);
}

// The children are deleted here, before the members go, because the view is a member of this
// struct.
QVYRffGPOSLut5Struct::~QVYRffGPOSLut5Struct() {
  // The mark array points at the view.
  QVYRffNode::deleteChildren();
}

void QVYRffGPOSLut5Struct::setIntern(void* record) {
  internRecord = record;
  if (!record) {
    if (auto* kid = child<QVYRffGPOSMarkArray>("MarkArray")) kid->setIntern(nullptr);
    if (auto* kid = child<QVYRffGPOSLigatureArray>("LigatureArray")) kid->setIntern(nullptr);
  }
  invalidateChildren();
}

void QVYRffGPOSLut5Struct::updateChildren() {
  markChildrenStale();
  if (auto* s = static_cast<MarkLigPosFormat1Subtable*>(intern())) {
    // The mark array node expects a mark-to-base subtable, so the mark part of this one is copied
    // into such a struct and the rest stays zero. The view holds the same MarkRecord pointer, so
    // coordinates stored by the node go straight into the real subtable.
    markArrayView = MarkBasePosFormat1Subtable{};
    markArrayView.MarkCoverage = s->MarkCoverage;
    markArrayView.MAT.MarkCount = s->MAT.MarkCount;
    markArrayView.MAT.MarkRecord = s->MAT.MarkRecord;
    layoutnode::keepOrCreateNamed<QVYRffGPOSMarkArray>(this, "MarkArray", &markArrayView);
    tablenode::keepOrCreate<QVYRffGPOSLigatureArray>(this, "LigatureArray", s);
  }
  deleteStaleChildren();
}

// Needs no copying back from the view: its mark records are those of the subtable itself.
void QVYRffGPOSLut5Struct::commit() {
  if (!intern()) return;
  for (const char* name : {"MarkArray", "LigatureArray"})
    if (QVYRffNode* kid = child(name)) kid->commitIfLoaded();
}

QVYRffGPOSLut6Struct::QVYRffGPOSLut6Struct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(nullptr, parent, "Positioning", access) {
  setIntern(record);
}

QVYRffGPOSLut6Struct::~QVYRffGPOSLut6Struct() = default;

// Follows the mark-to-base struct, with the child names of mark-to-mark positioning.
void QVYRffGPOSLut6Struct::setIntern(void* record) {
  internRecord = record;
  if (!record) {
    if (auto* kid = child<QVYRffGPOSMarkArray>("Mark1Array")) kid->setIntern(nullptr);
    if (auto* kid = child<QVYRffGPOSBaseOrMark2Array>("Mark2Array")) kid->setIntern(nullptr);
  }
  invalidateChildren();
}

void QVYRffGPOSLut6Struct::updateChildren() {
  markChildrenStale();
  // The record is read through the mark-to-base type, with the second mark array in the place of
  // the base array. The child name "Mark2Array" makes the shared node call its anchor column
  // "Mark2Anchor".
  if (auto* s = static_cast<MarkBasePosFormat1Subtable*>(intern())) {
    layoutnode::keepOrCreateNamed<QVYRffGPOSMarkArray>(this, "Mark1Array", s);
    layoutnode::keepOrCreateNamed<QVYRffGPOSBaseOrMark2Array>(this, "Mark2Array", s);
  }
  deleteStaleChildren();
}

// Both arrays write their own coordinates, so this only has them store the row that is open.
void QVYRffGPOSLut6Struct::commit() {
  if (!intern()) return;
  for (const char* name : {"Mark1Array", "Mark2Array"})
    if (QVYRffNode* kid = child(name)) kid->commitIfLoaded();
}
