// The GDEF table node: parses its bytes into the editing record and shows it
// read-only; a save gives back the bytes as loaded.
#include "document/gdefnode.h"

#include <cstdlib>

#include "document/childkeep.h"
#include "document/layoutlistnodes.h"
#include "nodes/qvyrff.h"
#include "nodes/templates.h"
#include "nodes/validator.h"
#include "nodes/value.h"

using layoutnode::readOnlyValue;
using tablenode::intOf;
using tablenode::setValue;

QVYRffGDEFNode::QVYRffGDEFNode(QVYRffNode* parent, int access) : QVYRffOTFExtTable(parent, "GDEF", access) {}

// The children hold pointers into the record, so they are deleted before it is freed. The
// qualified call names this class's freeIntern, the one that would run in a destructor anyway.
QVYRffGDEFNode::~QVYRffGDEFNode() {
  freeRawRecord();
  QVYRffNode::deleteChildren();
  QVYRffGDEFNode::freeIntern();
}

SfntStatus QVYRffGDEFNode::parseExtern(const uint8_t* data, uint32_t size) {
  GdefTable* parsed = nullptr;
  // Parsing goes into a local first: when it fails, the record and the children bound to it are
  // left untouched.
  if (const SfntStatus status = SfntExtIntGdef(data, size, &parsed)) return status;
  // The kept copy replaces whatever was parsed before (freeIntern runs).
  const SfntStatus copied = QVYRffOTFExtTable::parseExtern(data, size);
  // Stored only after the base call, because freeIntern runs inside that call and would free a
  // record that was already in place. The new record is kept even when copying the bytes failed,
  // so that the node still owns it and frees it later.
  record = parsed;
  return copied;
}

SfntStatus QVYRffGDEFNode::buildExtern(uint8_t** data, uint32_t* size) {
  return QVYRffOTFExtTable::buildExtern(data, size);
}

// Nulls the record pointers of the children but leaves the nodes themselves alive, so that
// updateChildren can bind them to a new record. A child added in updateChildren has to be added
// here as well, or it would keep a pointer into freed memory.
void QVYRffGDEFNode::detachChildren() {
  if (auto* c = child<QVYRffGDEFHeader>("Header")) c->setIntern(nullptr);
  for (const char* name : {"GlyphClassDef", "MarkAttachClassDef"})
    if (auto* c = child<QVYRffGDEFGlyphClassList>(name)) c->setIntern(nullptr);
  if (auto* c = child<QVYRffGDEFAttachList>("AttachList")) c->setIntern(nullptr);
  if (auto* c = child<QVYRffGDEFLigCaretList>("LigCaretList")) c->setIntern(nullptr);
  if (auto* c = child<QVYRffLayoutIndexListList>("MarkGlyphSetsDef")) c->setIntern(nullptr);
}

// Detaching comes before the free, since the children point straight into the record. The base
// class then drops its own share, even when no record was parsed.
void QVYRffGDEFNode::freeIntern() {
  if (record) {
    detachChildren();
    SfntFreeGdef(&record);
  }
  QVYRffOTFExtTable::freeIntern();
}

void QVYRffGDEFNode::updateChildren() {
  loadIntern();
  markChildrenStale();
  // Without a record no child is refreshed, so all those marked stale are removed below. The class
  // lists and the glyph sets get the address of their own part of the record, while the header,
  // AttachList and LigCaretList get the whole table and pick out their part themselves.
  if (record) {
    tablenode::keepOrCreate<QVYRffGDEFHeader>(this, "Header", record);
    layoutnode::keepOrCreateNamed<QVYRffGDEFGlyphClassList>(this, "GlyphClassDef", &record->GlyphClassDef);
    tablenode::keepOrCreate<QVYRffGDEFAttachList>(this, "AttachList", record);
    tablenode::keepOrCreate<QVYRffGDEFLigCaretList>(this, "LigCaretList", record);
    layoutnode::keepOrCreateNamed<QVYRffGDEFGlyphClassList>(this, "MarkAttachClassDef", &record->MarkAttachClassDef);
    layoutnode::keepOrCreateNamed<QVYRffLayoutIndexListList>(this, "MarkGlyphSetsDef", &record->MarkGlyphSetsDef);
  }
  deleteStaleChildren();
}

void QVYRffGDEFNode::freeRawRecord() { freeGdefTable(&raw); }

// The raw form is built anew on each call and the previous one is freed first, so a pointer from
// an earlier call must not be used after the next. The node keeps ownership and frees the last one
// in its destructor.
GdefTableRaw* QVYRffGDEFNode::rawRecord() {
  freeRawRecord();
  ensureLoaded();
  uint8_t* data = nullptr;
  uint32_t size = 0;
  // Without bytes there is nothing to fill from, and the caller gets raw as the free above left
  // it.
  if (externData(&data, &size) != SFNT_OK) return raw;
  fillGdefTable(data, size, &raw);
  releaseExternData(&data);
  return raw;
}

// ---- header -----------------------------------------------------------------------

QVYRffGDEFHeader::QVYRffGDEFHeader(void* table, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(table, parent, "Header", access) {}

QVYRffGDEFHeader::~QVYRffGDEFHeader() = default;

void QVYRffGDEFHeader::setIntern(void* table) {
  internRecord = table;
  invalidateChildren();
}

// A refused edit may still show in the value node, so the children are loaded again from the
// record, which still has the old version. Other changes pass on to the base class.
void QVYRffGDEFHeader::notifyFormatChange(const char* path) {
  if (!layoutnode::refuseReadOnlyEdit(this, path)) return QVYRffOTFTabStruct::notifyFormatChange(path);
  updateChildren();
}

void QVYRffGDEFHeader::updateChildren() {
  markChildrenStale();
  // The version is shown as one 32-bit number, major part in the upper half: version 1.2 is
  // 0x00010002 and appears as 65538.
  if (auto* t = static_cast<GdefTable*>(intern()))
    setChildInteger("version", QVYRValidator::ULong, int(t->Version), false, 1);
  deleteStaleChildren();
}

void QVYRffGDEFHeader::commit() {
  auto* t = static_cast<GdefTable*>(intern());
  if (!t) return;
  if (auto* v = child<QVYRffValue>("version")) QVYRff::moveValue(&t->Version, v, 4);
}

// ---- classes ----------------------------------------------------------------------

QVYRffGDEFGlyphClassList::QVYRffGDEFGlyphClassList(void* pairs, QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(parent, name, access) {
  capabilityBits = 0;
  columns = {"GID", "ClassValue"};
  // A virtual call in a constructor reaches this class's own setIntern, so the rows are bound and
  // the columns made before the constructor returns.
  setIntern(pairs);
}

QVYRffGDEFGlyphClassList::~QVYRffGDEFGlyphClassList() = default;

void QVYRffGDEFGlyphClassList::setIntern(void* record) {
  pairs = static_cast<GlyphClassPairList*>(record);
  bind(record, pairs && pairs->entries ? layoutnode::rowsOf(pairs->count) : 0);
  createColumns();
}

void QVYRffGDEFGlyphClassList::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGDEFGlyphClassList::createColumns() {
  readOnlyValue(this, "GID");
  readOnlyValue(this, "ClassValue");
}

// A row outside the list also returns true, and the columns then keep the values they had.
bool QVYRffGDEFGlyphClassList::loadRow(int row) {
  if (pairs && pairs->entries && row >= 0 && uint32_t(row) < pairs->count) {
    setValue(this, "GID", pairs->entries[row].GID);
    setValue(this, "ClassValue", pairs->entries[row].Class);
  }
  return true;
}

void QVYRffGDEFGlyphClassList::storeRow() {
  if (!pairs || !pairs->entries || current < 0 || uint32_t(current) >= pairs->count) return;
  // The editing values are wider than the record's fields, so both are narrowed to 16 bits on the
  // way back.
  pairs->entries[current].GID = uint16_t(intOf(this, "GID"));
  pairs->entries[current].Class = uint16_t(intOf(this, "ClassValue"));
}

// ---- attachment points ----------------------------------------------------------------

QVYRffGDEFAttachList::QVYRffGDEFAttachList(void* table, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "AttachList", access) {
  capabilityBits = 0;
  columns = {"GID", "AttachPoint"};
  setIntern(table);
}

QVYRffGDEFAttachList::~QVYRffGDEFAttachList() = default;

void QVYRffGDEFAttachList::setIntern(void* record) {
  table = static_cast<GdefTable*>(record);
  // The nested list may still point at a row of the previous table, so it is unbound before the
  // new one is taken; loadRow binds it again.
  if (auto* kid = child<QVYRffLayoutIndexList>("AttachPoint")) kid->setIntern(nullptr);
  bind(record, table && table->AttachList ? table->AttachCount : 0);
  createColumns();
}

void QVYRffGDEFAttachList::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGDEFAttachList::createColumns() {
  readOnlyValue(this, "GID");
  QVYRff::ensureNode<QVYRffLayoutIndexList>(child("AttachPoint"), this, "AttachPoint");
}

bool QVYRffGDEFAttachList::loadRow(int row) {
  if (!table || !table->AttachList || row < 0 || row >= table->AttachCount) return true;
  setValue(this, "GID", table->AttachList[row].GID);
  // One nested node serves all rows: going from row 0 to row 3 points it at the AttachPoint list
  // of entry 3 instead of entry 0. Its own values therefore have to be stored before the cursor
  // leaves the row.
  if (auto* kid = child<QVYRffLayoutIndexList>("AttachPoint")) kid->setIntern(&table->AttachList[row].AttachPoint);
  return true;
}

void QVYRffGDEFAttachList::storeRow() {
  if (!table || !table->AttachList || current < 0 || current >= table->AttachCount) return;
  table->AttachList[current].GID = uint16_t(intOf(this, "GID"));
  // The nested list writes its values into the row it is bound to, which is still the current one
  // at this point.
  if (QVYRffNode* kid = child("AttachPoint")) kid->commitIfLoaded();
}

// ---- ligature carets -------------------------------------------------------------------

QVYRffGDEFLigCaretList::QVYRffGDEFLigCaretList(void* table, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "LigCaretList", access) {
  capabilityBits = 0;
  columns = {"GID", "LigGlyph"};
  setIntern(table);
}

QVYRffGDEFLigCaretList::~QVYRffGDEFLigCaretList() = default;

void QVYRffGDEFLigCaretList::setIntern(void* record) {
  table = static_cast<GdefTable*>(record);
  // Same order as in the attachment list: the nested carets let go of the old ligature before the
  // table is exchanged.
  if (auto* kid = child<QVYRffGDEFLigCaretValueList>("LigGlyph")) kid->setIntern(nullptr);
  bind(record, table && table->LigCaretList ? table->LigCaretCount : 0);
  createColumns();
}

void QVYRffGDEFLigCaretList::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGDEFLigCaretList::createColumns() {
  readOnlyValue(this, "GID");
  QVYRff::ensureNode<QVYRffGDEFLigCaretValueList>(child("LigGlyph"), this);
}

bool QVYRffGDEFLigCaretList::loadRow(int row) {
  if (!table || !table->LigCaretList || row < 0 || row >= table->LigCaretCount) return true;
  setValue(this, "GID", table->LigCaretList[row].GID);
  // The nested list gets the whole ligature entry, not just its carets, because it needs
  // CaretCount along with the Carets array.
  if (auto* kid = child<QVYRffGDEFLigCaretValueList>("LigGlyph")) kid->setIntern(&table->LigCaretList[row]);
  return true;
}

void QVYRffGDEFLigCaretList::storeRow() {
  if (!table || !table->LigCaretList || current < 0 || current >= table->LigCaretCount) return;
  table->LigCaretList[current].GID = uint16_t(intOf(this, "GID"));
  // Storing runs down the levels: this row commits its caret list, whose storeRow in turn commits
  // the device table of its current caret.
  if (QVYRffNode* kid = child("LigGlyph")) kid->commitIfLoaded();
}

QVYRffGDEFLigCaretValueList::QVYRffGDEFLigCaretValueList(void* ligature, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "LigGlyph", access) {
  capabilityBits = 0;
  columns = {"CaretValueFormat", "CaretCoordinate", "DeviceTable", "CaretValuePoint"};
  setIntern(ligature);
}

QVYRffGDEFLigCaretValueList::~QVYRffGDEFLigCaretValueList() = default;

// The bound record is a single ligature, so this runs each time the outer list loads a valid row,
// and with null when the outer list is bound anew. The device table is unbound first, as it points
// into a caret of the previous ligature.
void QVYRffGDEFLigCaretValueList::setIntern(void* record) {
  ligature = static_cast<GdefLigCaretRecord*>(record);
  if (auto* kid = child<QVYRffLayoutDeviceTable>("DeviceTable")) kid->setIntern(nullptr);
  bind(record, ligature && ligature->Carets ? ligature->CaretCount : 0);
  createColumns();
}

void QVYRffGDEFLigCaretValueList::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGDEFLigCaretValueList::createColumns() {
  readOnlyValue(this, "CaretValueFormat");
  // Coordinates are signed, unlike the other columns: a caret at -20 would read as 65516 if taken
  // as an unsigned 16-bit value.
  readOnlyValue(this, "CaretCoordinate", QVYRValidator::Short);
  QVYRff::ensureNode<QVYRffLayoutDeviceTable>(child("DeviceTable"), this, "DeviceTable");
  readOnlyValue(this, "CaretValuePoint");
}

// All four columns are filled whatever CaretValueFormat says, so fields that the row's format does
// not use are shown as the record holds them.
bool QVYRffGDEFLigCaretValueList::loadRow(int row) {
  if (!ligature || !ligature->Carets || row < 0 || row >= ligature->CaretCount) return true;
  GdefCaretRecord& c = ligature->Carets[row];
  setValue(this, "CaretValueFormat", c.CaretValueFormat);
  setValue(this, "CaretCoordinate", c.CaretCoordinate);
  if (auto* kid = child<QVYRffLayoutDeviceTable>("DeviceTable")) kid->setIntern(&c.DeviceTable);
  setValue(this, "CaretValuePoint", c.CaretValuePoint);
  return true;
}

void QVYRffGDEFLigCaretValueList::storeRow() {
  if (!ligature || !ligature->Carets || current < 0 || current >= ligature->CaretCount) return;
  GdefCaretRecord& c = ligature->Carets[current];
  c.CaretValueFormat = uint16_t(intOf(this, "CaretValueFormat"));
  // Narrowing to int16_t keeps the sign, so a coordinate of -20 comes back as -20.
  c.CaretCoordinate = int16_t(intOf(this, "CaretCoordinate"));
  if (QVYRffNode* kid = child("DeviceTable")) kid->commitIfLoaded();
  c.CaretValuePoint = uint16_t(intOf(this, "CaretValuePoint"));
}
