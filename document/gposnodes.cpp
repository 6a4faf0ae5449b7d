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

QByteArray columnName(int bit, const char* suffix) { return QByteArray(kValueColumns[bit]) + suffix; }

void fieldsOf(const ValueRecord& v, int out[8]) {
  const int f[8] = {v.XPlacement, v.YPlacement, v.XAdvance,   v.YAdvance,
                    v.XPlaDevice, v.YPlaDevice, v.XAdvDevice, v.YAdvDevice};
  std::memcpy(out, f, sizeof f);
}

// Moves a value child back into a record field of size bytes.
void moveBack(QVYRffNode* node, const char* name, void* field, int size) {
  if (auto* v = node->child<QVYRffValue>(name)) QVYRff::moveValue(field, v, size);
}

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

QList<QByteArray> QVYRffGPOSValueList::columnsFor(const char* key1, uint16_t format1, const char* key2,
                                                  uint16_t format2) {
  QList<QByteArray> names{key1};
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

void QVYRffGPOSValueList::useColumns(const QList<QByteArray>& names) {
  if (names == columns) return;
  // A node reused for another ValueFormat: its columns are made anew.
  QVYRffNode::deleteChildren();
  columns = names;
}

void QVYRffGPOSValueList::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGPOSValueList::createColumns() {
  for (const QByteArray& name : columns) {
    if (child(name.constData())) continue;
    const bool device = name.contains("Dev");
    bool value = false;
    for (const char* v : kValueColumns) value = value || name.startsWith(v);
    if (value && !device)
      new QVYRffValue(this, QVYRValidator::Short, 0, false, name.constData(), 2);
    else
      readOnlyValue(this, name.constData(), QVYRValidator::UShort, device);
  }
}

void QVYRffGPOSValueList::loadValues(const ValueRecord& v, const char* suffix) {
  int fields[8];
  fieldsOf(v, fields);
  for (int bit = 0; bit < 8; ++bit)
    if (auto* value = child<QVYRffValue>(columnName(bit, suffix).constData())) value->assignInt(fields[bit]);
}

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

void QVYRffGPOSLut1GIDValueList::setIntern(void* record) {
  list = static_cast<GPOSLut1GIDValueList*>(record);
  useColumns(columnsFor("GID", list ? list->ValueFormat : 0));
  bind(record, list && list->entries ? rowsOf(list->count) : 0);
  createColumns();
}

bool QVYRffGPOSLut1GIDValueList::loadRow(int row) {
  if (!list || !list->entries || row < 0 || uint32_t(row) >= list->count) return true;
  // Format 1 shares one record: it is edited through row 0 only.
  const int access = list->SubstFormat == 2 || row == 0 ? 2 : 1;
  for (int bit = 0; bit < 4; ++bit)
    if (QVYRffNode* v = child(kValueColumns[bit])) v->setAccess(access);
  setValue(this, "GID", list->entries[row].GID);
  loadValues(list->entries[row].value, "");
  return true;
}

void QVYRffGPOSLut1GIDValueList::storeRow() {
  if (!list || !list->entries || current < 0 || uint32_t(current) >= list->count) return;
  list->entries[current].GID = uint16_t(intOf(this, "GID"));
  storeValues(&list->entries[current].value, "");
}

QVYRffGPOSLut1Struct::QVYRffGPOSLut1Struct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(nullptr, parent, "Positioning", access) {
  setIntern(record);
}

QVYRffGPOSLut1Struct::~QVYRffGPOSLut1Struct() {
  QVYRffNode::deleteChildren();
  GPOSLut1GIDValueListFree(&list);
}

void QVYRffGPOSLut1Struct::detachList() {
  if (auto* kid = child<QVYRffGPOSLut1GIDValueList>("GIDValues")) kid->setIntern(nullptr);
  GPOSLut1GIDValueListFree(&list);
}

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

void QVYRffGPOSLut1Struct::updateChildren() {
  markChildrenStale();
  if (auto* slot = static_cast<SubTableStruct*>(intern())) {
    // Every rebuild shows the subtable as it now is.
    detachList();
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

void QVYRffGPOSLut1Struct::commit() {
  if (!intern()) return;
  if (view.Coverage) moveBack(this, "CoverageFormat", &view.Coverage->CoverageFormat, 2);
  moveBack(this, "ValueFormat", &view.ValueFormat, 2);
  if (QVYRffNode* kid = child("GIDValues")) kid->commitIfLoaded();
  if (!list || !list->entries || !view.Value) return;
  for (uint32_t i = 0; i < view.ValueCount && i < list->count; ++i)
    PackValueRecord(&view.Value[i], view.ValueFormat, &list->entries[i].value);
}

void QVYRffGPOSLut1Struct::notifyFormatChange(const char* path) {
  auto* slot = static_cast<SubTableStruct*>(intern());
  if (!slot || slot->SubstFormat != 1) return QVYRffOTFTabStruct::notifyFormatChange(path);
  // The edited row 0 is the record every row shares: pack it, show it on
  // every row and report the whole list as changed.
  commit();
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

void QVYRffGPOSLut2Fmt1PairList::setIntern(void* record) {
  list = static_cast<GPOSLut2PairList*>(record);
  useColumns(columnsFor("GID1", list ? list->ValueFormat1 : 0, "GID2", list ? list->ValueFormat2 : 0));
  bind(record, list && list->entries ? rowsOf(list->count) : 0);
  createColumns();
}

bool QVYRffGPOSLut2Fmt1PairList::loadRow(int row) {
  if (!list || !list->entries || row < 0 || uint32_t(row) >= list->count) return true;
  const GPOSLut2Pair& p = list->entries[row];
  setValue(this, "GID1", p.firstKey);
  loadValues(p.Value1, "1");
  setValue(this, "GID2", p.secondKey);
  loadValues(p.Value2, "2");
  return true;
}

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

QVYRffGPOSLut2Fmt1Struct::~QVYRffGPOSLut2Fmt1Struct() {
  QVYRffNode::deleteChildren();
  GPOSLut2PairListFree(&list);
}

void QVYRffGPOSLut2Fmt1Struct::setIntern(void* record) {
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
    setChildInteger("GIDPairCount", QVYRValidator::ULong, list && list->entries ? rowsOf(list->count) : 0, false, 1);
    tablenode::keepOrCreate<QVYRffGPOSLut2Fmt1PairList>(this, "GIDPairValues", list);
  }
  deleteStaleChildren();
}

void QVYRffGPOSLut2Fmt1Struct::commit() {
  auto* s = static_cast<PairPosFormat1Subtable*>(intern());
  if (!s) return;
  if (s->Coverage) moveBack(this, "CoverageFormat", &s->Coverage->CoverageFormat, 2);
  moveBack(this, "ValueFormat1", &s->ValueFormat1, 2);
  moveBack(this, "ValueFormat2", &s->ValueFormat2, 2);
  if (QVYRffNode* kid = child("GIDPairValues")) kid->commitIfLoaded();
  if (!list || !list->entries || !s->PairSet) return;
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

QVYRffGPOSLut2Fmt2Struct::~QVYRffGPOSLut2Fmt2Struct() {
  QVYRffNode::deleteChildren();
  freeLists();
}

void QVYRffGPOSLut2Fmt2Struct::freeLists() {
  GPOSLut2PairListFree(&list);
  LayoutIndexListListFree(&classes1);
  LayoutIndexListListFree(&classes2);
  LayoutIndexListFree(&coverage);
}

void QVYRffGPOSLut2Fmt2Struct::setIntern(void* record) {
  if (auto* kid = child<QVYRffGPOSLut2Fmt2PairList>("ClassPairValues")) kid->setIntern(nullptr);
  for (const char* name : {"ClassDef1", "ClassDef2"})
    if (auto* kid = child<QVYRffLayoutIndexListList>(name)) kid->setIntern(nullptr);
  if (auto* kid = child<QVYRffLayoutIndexList>("Coverage")) kid->setIntern(nullptr);
  freeLists();
  internRecord = record;
  if (auto* s = static_cast<PairPosFormat2Subtable*>(record)) {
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
    keepOrCreateNamed<QVYRffLayoutIndexList>(this, "Coverage", &coverage);
    setChildInteger("ValueFormat1", QVYRValidator::UShort, s->ValueFormat1, false, 1);
    setChildInteger("ValueFormat2", QVYRValidator::UShort, s->ValueFormat2, false, 1);
    setChildInteger("ClassFormat1", QVYRValidator::UShort, s->ClassFormat1, false, 1);
    setChildInteger("ClassFormat2", QVYRValidator::UShort, s->ClassFormat2, false, 1);
    setChildInteger("Class1Count", QVYRValidator::UShort, s->Class1Count, false, 1);
    keepOrCreateNamed<QVYRffLayoutIndexListList>(this, "ClassDef1", &classes1);
    setChildInteger("Class2Count", QVYRValidator::UShort, s->Class2Count, false, 1);
    keepOrCreateNamed<QVYRffLayoutIndexListList>(this, "ClassDef2", &classes2);
    setChildInteger("ClassPairCount", QVYRValidator::ULong, list && list->entries ? rowsOf(list->count) : 0, false, 1);
    tablenode::keepOrCreate<QVYRffGPOSLut2Fmt2PairList>(this, "ClassPairValues", list);
  }
  deleteStaleChildren();
}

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
  uint32_t r = 0;
  for (uint32_t c1 = 0; c1 < s->Class1Count && r < list->count; ++c1) {
    Class2Record* row = s->Class1Record[c1];
    for (uint32_t c2 = 0; row && c2 < s->Class2Count && r < list->count; ++c2, ++r) {
      PackValueRecord(&row[c2].Value1, s->ValueFormat1, &list->entries[r].Value1);
      PackValueRecord(&row[c2].Value2, s->ValueFormat2, &list->entries[r].Value2);
    }
  }
}

// ---- dispatch -------------------------------------------------------------------------

namespace gposnodes {

QVYRffNode* makeSingle(QObject* previous, QVYRffNode* parent, SubTableStruct* slot) {
  return QVYRff::ensureNode<QVYRffGPOSLut1Struct>(previous, parent, slot);
}

QVYRffNode* makePair1(QObject* previous, QVYRffNode* parent, SubTableStruct* slot) {
  return QVYRff::ensureNode<QVYRffGPOSLut2Fmt1Struct>(previous, parent,
                                                      static_cast<PairPosFormat1Subtable*>(slot->Subtable));
}

QVYRffNode* makePair2(QObject* previous, QVYRffNode* parent, SubTableStruct* slot) {
  return QVYRff::ensureNode<QVYRffGPOSLut2Fmt2Struct>(previous, parent,
                                                      static_cast<PairPosFormat2Subtable*>(slot->Subtable));
}

}  // namespace gposnodes
