// The BASE table node: parses into the editing record, writes it back with
// the BASE writer on save and parses the written bytes again, so that the
// tree shows the table as stored.
#include "document/basenode.h"

#include <cstdlib>

#include "document/childkeep.h"
#include "document/layoutlistnodes.h"
#include "fontlib/basics.h"
#include "nodes/clipboard.h"
#include "nodes/qvyrff.h"
#include "nodes/templates.h"
#include "nodes/validator.h"
#include "nodes/value.h"

using tablenode::intOf;
using tablenode::setValue;

namespace basenode {
namespace {

// The axis as the item whose child 0 is its script list.
RecArray* axisAccessor(void* item, int32_t childIndex, RecArray* desc, int32_t mode) {
  // The item is the axis itself, and its script array is its only child, so an index other than 0
  // has no descriptor and gives null.
  auto* axis = static_cast<BaseAxisList*>(item);
  if (childIndex != 0) return nullptr;
  // In store mode the descriptor is the source: its count and data pointer are written into the
  // axis, which is how a resized or replaced script array becomes the axis's own. Otherwise the
  // descriptor is filled from the axis.
  if (mode & RECARRAY_STORE) {
    // ScriptCount has 16 bits. A count of 65536 would be stored as 0 and lose the rows, so it is
    // refused before either field of the axis changes.
    if (desc->count > 0xFFFF) return nullptr;
    axis->ScriptCount = uint16_t(desc->count);
    axis->Scripts = static_cast<BaseScriptEntry*>(desc->data);
    return desc;
  }
  return BaseAxisListDescriptor(axis, desc);
}

// An existing child is kept, because createColumns runs on every setIntern and must not add a
// second column of the same name.
void writable(QVYRffNode* list, const char* name, int type) {
  if (!list->child(name)) new QVYRffValue(list, type, 0, false, name, 2);
}

// Baseline values and extents hold the same four coordinate fields under different column names,
// so the caller passes the names. All four are shown whatever the format is.
void loadCoord(QVYRffNode* list, const BaseCoordEntry& c, const char* format, const char* coord, const char* glyph,
               const char* point) {
  setValue(list, format, c.BaseCoordFormat);
  setValue(list, coord, c.Coordinate);
  setValue(list, glyph, c.ReferenceGlyph);
  setValue(list, point, c.BaseCoordPoint);
}

// The counterpart of loadCoord, to be called with the same names. The casts keep the low 16 bits,
// and only Coordinate is signed: 65535 entered there is stored as -1, while in the other three
// fields it stays 65535.
void storeCoord(QVYRffNode* list, BaseCoordEntry* c, const char* format, const char* coord, const char* glyph,
                const char* point) {
  c->BaseCoordFormat = uint16_t(intOf(list, format));
  c->Coordinate = int16_t(intOf(list, coord));
  c->ReferenceGlyph = uint16_t(intOf(list, glyph));
  c->BaseCoordPoint = uint16_t(intOf(list, point));
}

}  // namespace
}  // namespace basenode

// ---- table node ----------------------------------------------------------------------

QVYRffBASENode::QVYRffBASENode(QVYRffNode* parent, int access) : QVYRffOTFTabNode(parent, "BASE", access) {
  tableTag = SfntStringToTag("BASE");
  addCapabilities(Removable);
}

// The children hold pointers into record, so they are deleted before freeIntern releases it.
QVYRffBASENode::~QVYRffBASENode() {
  freeRawRecord();
  QVYRffNode::deleteChildren();
  QVYRffBASENode::freeIntern();
}

// The old record is released first, because the parser puts its result into the same pointer.
SfntStatus QVYRffBASENode::parseExtern(const uint8_t* data, uint32_t size) {
  freeIntern();
  return SfntExtIntBase(data, size, &record);
}

SfntStatus QVYRffBASENode::buildExtern(uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  // Without a parsed record there is nothing for the BASE writer to work from, so the base class
  // supplies the bytes.
  if (!record) return QVYRffOTFTabNode::buildExtern(data, size);
  return SfntIntExtBase(record, data, size);
}

// Clears the pointers the children hold into record without deleting the nodes. An axis list given
// null passes null on to its value and extents lists, so the whole subtree lets go.
void QVYRffBASENode::detachChildren() {
  if (auto* c = child<QVYRffBASEHeaderStruct>("Header")) c->setIntern(nullptr);
  for (const char* name : {"HorizAxis", "VertAxis"})
    if (auto* c = child<QVYRffBASEAxisList>(name)) c->setIntern(nullptr);
}

// Detaching comes before freeing. In the other order the lists would for a moment point into
// released memory, and binding them to null still runs their code.
void QVYRffBASENode::freeIntern() {
  if (record) {
    detachChildren();
    SfntFreeBase(&record);
  }
}

// loadIntern comes first because the children are bound to addresses inside record. Children that
// are not kept or made between the two stale calls are deleted, so without a record none remain.
// The axes are members of the record, so both nodes exist even when an axis has no scripts and
// shows zero rows.
void QVYRffBASENode::updateChildren() {
  loadIntern();
  markChildrenStale();
  if (record) {
    tablenode::keepOrCreate<QVYRffBASEHeaderStruct>(this, "Header", record);
    layoutnode::keepOrCreateNamed<QVYRffBASEAxisList>(this, "HorizAxis", &record->HorizAxis);
    layoutnode::keepOrCreateNamed<QVYRffBASEAxisList>(this, "VertAxis", &record->VertAxis);
  }
  deleteStaleChildren();
}

void QVYRffBASENode::notifyFormatChange(const char* path) {
  QVYRffOTFTabNode::notifyFormatChange(path);
  // After the changed table is stored, it is parsed again from its bytes.
  setCommitMode(1);
}

void QVYRffBASENode::freeRawRecord() { freeBaseTable(&raw); }

// Each call releases the previous result, so a pointer from an earlier call must not be used after
// it. Pending edits are committed before the bytes are requested, otherwise the result would lack
// them.
BaseTableRaw* QVYRffBASENode::rawRecord() {
  freeRawRecord();
  ensureLoaded();
  commitIfLoaded();
  uint8_t* data = nullptr;
  uint32_t size = 0;
  if (externData(&data, &size) != SFNT_OK) return raw;
  fillBaseTable(data, size, &raw);
  releaseExternData(&data);
  return raw;
}

// ---- header ------------------------------------------------------------------------------

QVYRffBASEHeaderStruct::QVYRffBASEHeaderStruct(void* table, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(table, parent, "Header", access) {}

QVYRffBASEHeaderStruct::~QVYRffBASEHeaderStruct() = default;

// The Version child still shows the former table's value, so it is invalidated and read again from
// the new pointer.
void QVYRffBASEHeaderStruct::setIntern(void* table) {
  internRecord = table;
  invalidateChildren();
}

// A refused edit is not passed on to the base class. The children are rebuilt from the record
// instead, which puts the stored value back on display.
void QVYRffBASEHeaderStruct::notifyFormatChange(const char* path) {
  if (!layoutnode::refuseReadOnlyEdit(this, path)) return QVYRffOTFTabStruct::notifyFormatChange(path);
  updateChildren();
}

void QVYRffBASEHeaderStruct::updateChildren() {
  markChildrenStale();
  if (auto* t = static_cast<BaseTable*>(intern()))
    setChildInteger("Version", QVYRValidator::Fixed, int(t->Version), false, 1);
  deleteStaleChildren();
}

void QVYRffBASEHeaderStruct::commit() {
  auto* t = static_cast<BaseTable*>(intern());
  if (!t) return;
  if (auto* v = child<QVYRffValue>("Version")) QVYRff::moveValue(&t->Version, v, 4);
}

// ---- row operations ------------------------------------------------------------------------

QVYRffBASEList::QVYRffBASEList(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(parent, name, access) {
  capabilityBits = Removable | Copyable | Growable;
}

// The routine gets the holding item, the child index and the accessor instead of the array,
// because removal changes the count and possibly the pointer, and both must be written back to the
// holder. rebind then takes over the new count.
void QVYRffBASEList::removeRange(unsigned first, unsigned last) {
  if (!holder()) return;
  removeRecords(first, last, holder(), childIndex(), holderAccessor());
  rebind();
}

void QVYRffBASEList::copyRange(QVYRClipboard* clip, unsigned first, unsigned last) {
  if (!holder()) return;
  // Edits of the current row stay in the column values until they are committed, so without this
  // step the clipboard would get the old row. The source array does not change, so no rebind
  // follows.
  commitIfLoaded();
  copyRecords(clip, first, last, holder(), childIndex(), holderAccessor());
}

void QVYRffBASEList::pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) {
  if (!holder()) return;
  // Pasting needs an array of parent items, but the list has just one holder. It is wrapped as an
  // array of one element, so parent index 0 stands for the holder.
  RecArray top;
  RecArraySet(1, holder(), holderSize(), holderAccessor(), nullptr, nullptr, &top);
  pasteRecords(clip, sel, &top, 0, holderAccessor(), childIndex());
  rebind();
}

void QVYRffBASEList::createItem() {
  if (!holder()) return;
  createInitialRecord(holder(), childIndex(), holderAccessor());
  rebind();
}

// The order matters: the rows are fixed up first, then afterFixup aligns what depends on them, and
// rebind picks up arrays that either step replaced. The base class runs last and so meets nodes
// bound to the current arrays.
void QVYRffBASEList::fixup(int mode) {
  if (!holder()) return;
  fixupRecords(mode, holder(), childIndex(), holderAccessor());
  afterFixup(mode);
  rebind();
  QVYRffOTFTabList::fixup(mode);
}

// ---- axis -------------------------------------------------------------------------------

QVYRffBASEAxisList::QVYRffBASEAxisList(void* axis, QVYRffNode* parent, const char* name, int access)
    : QVYRffBASEList(parent, name, access) {
  // These names must equal those of the children made in createColumns. The last two are nested
  // lists, not plain values.
  columns = {"BaseScriptTag", "DefaultBaselineTag", "BaseValues", "MinMax"};
  setIntern(axis);
}

QVYRffBASEAxisList::~QVYRffBASEAxisList() = default;

// The axis list needs its own accessor, where the item is an axis. The two nested lists use
// BaseAxisListAccessor with a script entry as the item, where child 0 is the values and child 1
// the extents.
RecArrayAccessor QVYRffBASEAxisList::holderAccessor() const { return basenode::axisAccessor; }

void QVYRffBASEAxisList::setIntern(void* record) {
  axis = static_cast<BaseAxisList*>(record);
  // The nested lists may point at an entry of the former script array, so they are cleared before
  // the new one is bound. loadRow gives them a script again.
  if (auto* c = child<QVYRffBASEValueList>("BaseValues")) c->setIntern(nullptr);
  if (auto* c = child<QVYRffBASEExtentsList>("MinMax")) c->setIntern(nullptr);
  bind(record, axis && axis->Scripts ? axis->ScriptCount : 0);
  createColumns();
}

SfntStatus QVYRffBASEAxisList::realignValues(BaseScriptEntry* script) {
  if (!axis || !script) return SFNT_ERR_BAD_DATA;
  // Aligning one script needs the tags of the whole axis, so the union is built from the axis each
  // time. It starts zeroed because it is freed on every path, also after a failed allocation, and
  // the first error is the one returned.
  BaseTagUnion tags{};
  SfntStatus status = BaseTagUnionAlloc(axis, &tags);
  if (!status) status = BaseValueListRealign(script, axis, &tags);
  BaseTagUnionFree(&tags);
  return status;
}

// Modes below FixupFields leave the alignment alone. From there on all scripts of the axis are
// aligned in one call; a failure is reported, and the fix-up still goes on.
void QVYRffBASEAxisList::afterFixup(int mode) {
  if (mode < FixupFields || !axis) return;
  if (const SfntStatus status = BaseAxisListRealign(axis))
    tablenode::message(tr("[ERROR] Fixup list node \"%1\" to format level failed with error code %2.")
                           .arg(QString::fromStdString(pathWithoutIndex()))
                           .arg(status));
}

void QVYRffBASEAxisList::createColumns() {
  basenode::writable(this, "BaseScriptTag", QVYRValidator::Char4);
  basenode::writable(this, "DefaultBaselineTag", QVYRValidator::Char4);
  QVYRff::ensureNode<QVYRffBASEValueList>(child("BaseValues"), this);
  QVYRff::ensureNode<QVYRffBASEExtentsList>(child("MinMax"), this);
}

bool QVYRffBASEAxisList::loadRow(int row) {
  // A row outside the array changes nothing and still counts as loaded.
  if (!axis || !axis->Scripts || row < 0 || row >= axis->ScriptCount) return true;
  BaseScriptEntry& s = axis->Scripts[row];
  // Tags pass through the value nodes as 32-bit integers: "latn" is 0x6C61746E. A first byte of
  // 0x80 or more gives a negative int, and the cast in storeRow restores the same bits.
  setValue(this, "BaseScriptTag", int(s.BaseScriptTag));
  setValue(this, "DefaultBaselineTag", int(s.DefaultBaselineTag));
  // Both nested lists get the script entry and not their array, since the entry holds the counts
  // they need and receives the new pointer when an array is replaced.
  if (auto* c = child<QVYRffBASEValueList>("BaseValues")) c->setIntern(&s);
  if (auto* c = child<QVYRffBASEExtentsList>("MinMax")) c->setIntern(&s);
  return true;
}

void QVYRffBASEAxisList::storeRow() {
  if (!axis || !axis->Scripts || current < 0 || current >= axis->ScriptCount) return;
  BaseScriptEntry& s = axis->Scripts[current];
  s.BaseScriptTag = uint32_t(intOf(this, "BaseScriptTag"));
  s.DefaultBaselineTag = uint32_t(intOf(this, "DefaultBaselineTag"));
  // The nested lists are still bound to this script here. Their edits must be stored before
  // another row is loaded, which points them at a different entry.
  for (const char* name : {"BaseValues", "MinMax"})
    if (QVYRffNode* c = child(name)) c->commitIfLoaded();
}

// ---- values -----------------------------------------------------------------------------

QVYRffBASEValueList::QVYRffBASEValueList(void* script, QVYRffNode* parent, int access)
    : QVYRffBASEList(parent, "BaseValues", access) {
  columns = {"BaselineTag", "BaseCoordFormat", "Coordinate", "ReferenceGlyph", "BaseCoordPoint"};
  setIntern(script);
}

QVYRffBASEValueList::~QVYRffBASEValueList() = default;

void QVYRffBASEValueList::setIntern(void* record) {
  script = static_cast<BaseScriptEntry*>(record);
  bind(record, script && script->BaseValues ? script->ValueCount : 0);
  createColumns();
}

void QVYRffBASEValueList::afterFixup(int mode) {
  if (mode < FixupFields) return;
  // The tag union spans all scripts of the axis, which this list cannot see, so the parent axis
  // does the work for this one script.
  if (auto* axis = qobject_cast<QVYRffBASEAxisList*>(parentNode())) axis->realignValues(script);
}

void QVYRffBASEValueList::createColumns() {
  basenode::writable(this, "BaselineTag", QVYRValidator::Char4);
  basenode::writable(this, "BaseCoordFormat", QVYRValidator::UShort);
  basenode::writable(this, "Coordinate", QVYRValidator::Short);
  basenode::writable(this, "ReferenceGlyph", QVYRValidator::UShort);
  basenode::writable(this, "BaseCoordPoint", QVYRValidator::UShort);
}

bool QVYRffBASEValueList::loadRow(int row) {
  if (!script || !script->BaseValues || row < 0 || row >= script->ValueCount) return true;
  BaseValueEntry& v = script->BaseValues[row];
  setValue(this, "BaselineTag", int(v.BaselineTag));
  basenode::loadCoord(this, v.Coord, "BaseCoordFormat", "Coordinate", "ReferenceGlyph", "BaseCoordPoint");
  return true;
}

void QVYRffBASEValueList::storeRow() {
  if (!script || !script->BaseValues || current < 0 || current >= script->ValueCount) return;
  BaseValueEntry& v = script->BaseValues[current];
  v.BaselineTag = uint32_t(intOf(this, "BaselineTag"));
  basenode::storeCoord(this, &v.Coord, "BaseCoordFormat", "Coordinate", "ReferenceGlyph", "BaseCoordPoint");
}

// ---- extents ----------------------------------------------------------------------------

QVYRffBASEExtentsList::QVYRffBASEExtentsList(void* script, QVYRffNode* parent, int access)
    : QVYRffBASEList(parent, "MinMax", access) {
  columns = {"BaseLangSysTag", "FeatureTableTag", "MinFormat", "MinCoord", "MinGlyph",
             "MinPoint",       "MaxFormat",       "MaxCoord",  "MaxGlyph", "MaxPoint"};
  setIntern(script);
}

QVYRffBASEExtentsList::~QVYRffBASEExtentsList() = default;

void QVYRffBASEExtentsList::setIntern(void* record) {
  script = static_cast<BaseScriptEntry*>(record);
  // A missing array counts as zero rows whatever ExtentCount says, so loadRow is not led to a null
  // pointer.
  bind(record, script && script->MinMax ? script->ExtentCount : 0);
  createColumns();
}

void QVYRffBASEExtentsList::createColumns() {
  basenode::writable(this, "BaseLangSysTag", QVYRValidator::Char4);
  basenode::writable(this, "FeatureTableTag", QVYRValidator::Char4);
  // The names are put together from the side and the field, "Min" and "Format" giving "MinFormat".
  // They must match the full names in columns, loadRow and storeRow.
  for (const char* side : {"Min", "Max"}) {
    const QByteArray s(side);
    basenode::writable(this, s + "Format", QVYRValidator::UShort);
    basenode::writable(this, s + "Coord", QVYRValidator::Short);
    basenode::writable(this, s + "Glyph", QVYRValidator::UShort);
    basenode::writable(this, s + "Point", QVYRValidator::UShort);
  }
}

bool QVYRffBASEExtentsList::loadRow(int row) {
  if (!script || !script->MinMax || row < 0 || row >= script->ExtentCount) return true;
  BaseExtentEntry& e = script->MinMax[row];
  setValue(this, "BaseLangSysTag", int(e.BaseLangSysTag));
  setValue(this, "FeatureTableTag", int(e.FeatureTableTag));
  basenode::loadCoord(this, e.Min, "MinFormat", "MinCoord", "MinGlyph", "MinPoint");
  basenode::loadCoord(this, e.Max, "MaxFormat", "MaxCoord", "MaxGlyph", "MaxPoint");
  return true;
}

void QVYRffBASEExtentsList::storeRow() {
  if (!script || !script->MinMax || current < 0 || current >= script->ExtentCount) return;
  BaseExtentEntry& e = script->MinMax[current];
  e.BaseLangSysTag = uint32_t(intOf(this, "BaseLangSysTag"));
  e.FeatureTableTag = uint32_t(intOf(this, "FeatureTableTag"));
  basenode::storeCoord(this, &e.Min, "MinFormat", "MinCoord", "MinGlyph", "MinPoint");
  basenode::storeCoord(this, &e.Max, "MaxFormat", "MaxCoord", "MaxGlyph", "MaxPoint");
}
