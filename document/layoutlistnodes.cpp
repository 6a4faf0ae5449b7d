// Index lists, lists of index lists, context rules, device deltas and the
// chained context format 3 struct of the layout tables. Every value here is
// read-only; rows are written back into the bound lists unchanged.
#include "document/layoutlistnodes.h"

#include <cstring>

#include "document/childkeep.h"
#include "nodes/application.h"
#include "nodes/qvyrff.h"
#include "nodes/templates.h"
#include "nodes/validator.h"
#include "nodes/value.h"

using tablenode::intOf;
using tablenode::setValue;
using layoutnode::keepOrCreateNamed;
using layoutnode::readOnlyValue;

namespace {

// Shows the lists of layout subtables as nested row cursors. A leaf list copies the current row
// into value columns and refuses edits to them; a list of lists or rules instead points one child
// node at the record of the current row. Commits travel the same way down, from struct or list to
// its loaded children. Nodes borrow the records they are bound to, except the two context structs
// near the end, which own lists expanded from a subtable. Those structs must detach or delete
// their children before releasing the lists, because the children point into them.
bool isOneOf(const char* name, std::initializer_list<const char*> names) {
  if (!name) return false;
  for (const char* n : names)
    if (std::strcmp(name, n) == 0) return true;
  return false;
}

QByteArray pathOfParent(QVYRffNode* parent) { return parent ? parent->path() : QByteArray(); }

}  // namespace

// Tells whether a change notice concerns a read-only value directly below owner. The value is
// looked up by the last path component, then its full path is compared, so a value of the same
// name deeper in the tree is not mistaken for it. A null path gives false. On true the refused
// value is still in the node, and the caller has to reload it.
bool layoutnode::refuseReadOnlyEdit(QVYRffNode* owner, const char* path) {
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  auto* value = slash ? owner->child<QVYRffValue>(slash + 1) : nullptr;
  if (!value || !value->isReadOnly() || value->path() != path) return false;
  value->setChanged(false);
  QVYRApplication::message(QObject::tr("[ERROR] Node \"%1\" is read-only.").arg(QString::fromUtf8(path)), true);
  return true;
}

// Restores the one refused column from the record while keeping the other columns as they stand in
// the nodes. loadRow() overwrites the columns, so the others are saved before it and assigned back
// after it. The path must not be null. If it has no slash, no column is singled out and the saved
// values all return.
void layoutnode::reloadRefused(QVYRffList* list, const char* path) {
  const char* slash = std::strrchr(path, '/');
  QList<QPair<QVYRffValue*, int>> kept;
  for (QVYRffNode* c : list->children(QVYRffNode::Always))
    if (auto* v = qobject_cast<QVYRffValue*>(c); v && (!slash || std::strcmp(v->name(), slash + 1) != 0))
      kept.append({v, v->intValue()});
  list->loadRow(list->currentRow());
  for (const auto& [value, v] : kept) value->assignInt(v);
}

// Does nothing if the child exists, so lists can call it on each rebind and keep their nodes.
void layoutnode::readOnlyValue(QVYRffNode* list, const char* name, int type, bool hex) {
  if (!list->child(name)) new QVYRffValue(list, type, 0, hex, name, 1);
}

void layoutnode::reportAllocFailure(const char* routine, SfntStatus status, bool bracketed) {
  QString note;
  // Only lack of memory gets an explanation; for any other status the note stays empty and the
  // number has to do.
  if (status == SFNT_ERR_NO_MEMORY) note = bracketed ? QObject::tr("(out of memory)") : QObject::tr("out of memory");
  QVYRApplication::message(QObject::tr("[ERROR] %1() failed with error code %2 %3.")
                               .arg(QString::fromLatin1(routine))
                               .arg(status)
                               .arg(note),
                           true);
}

// ---- index list -------------------------------------------------------------------

const char* QVYRffLayoutIndexList::columnFor(const char* name, const char* path) {
  if (isOneOf(name, {"Alternate", "Sequence", "Coverage", "ClassGIDList", "MarkGlyphSet", "Component"})) return "GID";
  // The same three names occur in rules over glyphs and in rules over classes, so the path
  // decides: "Input" somewhere below "ClassRules" gets the column "Class", elsewhere "GID". A null
  // path gives "GID".
  if (isOneOf(name, {"Backtrack", "Input", "Lookahead"}))
    return path && std::strstr(path, "ClassRules") ? "Class" : "GID";
  if (isOneOf(name, {"AttachPoint"})) return "PointIndex";
  return "Index";
}

QVYRffLayoutIndexList::QVYRffLayoutIndexList(void* record, QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(parent, name, access) {
  capabilityBits = 0;
  // The temporary path lives until the end of this statement, which is enough, because columnFor()
  // returns a string literal and not a pointer into the path.
  column = columnFor(name, pathOfParent(parent).constData());
  columns = {column};
  setIntern(record);
}

QVYRffLayoutIndexList::~QVYRffLayoutIndexList() = default;

// Rebinds the list to a record it does not own. A null record, or one without an item array, shows
// zero rows whatever its count says.
void QVYRffLayoutIndexList::setIntern(void* record) {
  list = static_cast<LayoutIndexList*>(record);
  bind(record, list && list->items ? list->count : 0);
  createColumns();
}

void QVYRffLayoutIndexList::notifyFormatChange(const char* path) {
  if (!layoutnode::refuseReadOnlyEdit(this, path)) return QVYRffOTFTabList::notifyFormatChange(path);
  // Loads the row again so that the record's value replaces the refused one. The base class is not
  // told about a refused edit.
  if (currentRow() >= 0) loadRow(currentRow());
}

void QVYRffLayoutIndexList::createColumns() { readOnlyValue(this, column); }

// Returns true even when the row is out of range or there is no list; the column then keeps its
// previous value.
bool QVYRffLayoutIndexList::loadRow(int row) {
  if (list && list->items && row >= 0 && row < list->count) setValue(this, column, list->items[row]);
  return true;
}

void QVYRffLayoutIndexList::storeRow() {
  // The bounds are checked again because current can be negative when no row is loaded.
  if (list && list->items && current >= 0 && current < list->count)
    list->items[current] = uint16_t(intOf(this, column));
}

// ---- list of index lists ----------------------------------------------------------

const char* QVYRffLayoutIndexListList::columnFor(const char* name) {
  if (isOneOf(name, {"ClassDef1", "ClassDef2", "BacktrackClassDef", "InputClassDef", "LookaheadClassDef"}))
    return "ClassGIDList";
  if (isOneOf(name, {"MarkGlyphSetsDef"})) return "MarkGlyphSet";
  return "Coverage";
}

QVYRffLayoutIndexListList::QVYRffLayoutIndexListList(void* record, QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(parent, name, access) {
  capabilityBits = 0;
  column = columnFor(name);
  columns = {column};
  setIntern(record);
}

QVYRffLayoutIndexListList::~QVYRffLayoutIndexListList() = default;

void QVYRffLayoutIndexListList::setIntern(void* record) {
  list = static_cast<LayoutIndexListList*>(record);
  // The inner list still points at a row of the old record, which may be about to go away, so it
  // is detached before the new one is bound. loadRow() attaches it again.
  if (auto* inner = child<QVYRffLayoutIndexList>(column)) inner->setIntern(nullptr);
  bind(record, list && list->lists ? list->count : 0);
  createColumns();
}

void QVYRffLayoutIndexListList::createColumns() { QVYRff::ensureNode<QVYRffLayoutIndexList>(child(column), this, column); }

bool QVYRffLayoutIndexListList::loadRow(int row) {
  auto* inner = child<QVYRffLayoutIndexList>(column);
  // Hands the inner list the address of the row's record. That pointer is good as long as the
  // outer lists array lives.
  if (inner && list && list->lists && row >= 0 && row < list->count) inner->setIntern(&list->lists[row]);
  return true;
}

// This level has no values of its own; storing a row means letting the inner list commit the row
// it has loaded.
void QVYRffLayoutIndexListList::storeRow() {
  if (auto* inner = child<QVYRffLayoutIndexList>(column)) inner->commitIfLoaded();
}

// ---- lookup records -------------------------------------------------------------

QVYRffLayoutContextLookupList::QVYRffLayoutContextLookupList(void* record, QVYRffNode* parent, const char* name,
                                                             int access)
    : QVYRffOTFTabList(parent, name, access) {
  capabilityBits = 0;
  columns = {"SequenceIndex", "LookupListIndex"};
  setIntern(record);
}

QVYRffLayoutContextLookupList::~QVYRffLayoutContextLookupList() = default;

void QVYRffLayoutContextLookupList::setIntern(void* record) {
  list = static_cast<LookupRecordList*>(record);
  // A count without an entry array is treated as an empty list, so the row methods have nothing to
  // index.
  bind(record, list && list->entries ? list->count : 0);
  createColumns();
}

void QVYRffLayoutContextLookupList::notifyFormatChange(const char* path) {
  if (!layoutnode::refuseReadOnlyEdit(this, path)) return QVYRffOTFTabList::notifyFormatChange(path);
  // Reloads both columns, which loses nothing since neither accepts edits.
  if (currentRow() >= 0) loadRow(currentRow());
}

void QVYRffLayoutContextLookupList::createColumns() {
  readOnlyValue(this, "SequenceIndex");
  readOnlyValue(this, "LookupListIndex");
}

bool QVYRffLayoutContextLookupList::loadRow(int row) {
  if (list && list->entries && row >= 0 && row < list->count) {
    setValue(this, "SequenceIndex", list->entries[row].SequenceIndex);
    setValue(this, "LookupListIndex", list->entries[row].LookupListIndex);
  }
  return true;
}

void QVYRffLayoutContextLookupList::storeRow() {
  // Both fields are stored together, and only for a row inside the bound list; the casts bring
  // them back to 16 bits.
  if (!list || !list->entries || current < 0 || current >= list->count) return;
  list->entries[current].SequenceIndex = uint16_t(intOf(this, "SequenceIndex"));
  list->entries[current].LookupListIndex = uint16_t(intOf(this, "LookupListIndex"));
}

// ---- context rules --------------------------------------------------------------

QVYRffLayoutContextRule::QVYRffLayoutContextRule(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "ContextRule", access) {}

QVYRffLayoutContextRule::~QVYRffLayoutContextRule() = default;

void QVYRffLayoutContextRule::updateChildren() {
  markChildrenStale();
  // The children get the addresses of members inside the rule, so they are valid only while the
  // rule is. Without a rule no child is kept.
  if (auto* rule = static_cast<ContextRule*>(intern())) {
    keepOrCreateNamed<QVYRffLayoutIndexList>(this, "Input", &rule->input);
    keepOrCreateNamed<QVYRffLayoutContextLookupList>(this, "Lookup", &rule->lookups);
  }
  deleteStaleChildren();
}

// Children that have not been created are skipped, and without a bound rule nothing is committed.
void QVYRffLayoutContextRule::commit() {
  if (!intern()) return;
  for (const char* name : {"Input", "Lookup"})
    if (QVYRffNode* kid = child(name)) kid->commitIfLoaded();
}

QVYRffLayoutContextRuleList::QVYRffLayoutContextRuleList(void* record, QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(parent, name, access) {
  capabilityBits = 0;
  columns = {"ContextRule"};
  setIntern(record);
}

QVYRffLayoutContextRuleList::~QVYRffLayoutContextRuleList() = default;

void QVYRffLayoutContextRuleList::setIntern(void* record) {
  list = static_cast<ContextRuleList*>(record);
  // Lets go of a rule in the old array before the list moves to another one; its own child lists
  // point into that rule.
  if (auto* rule = child<QVYRffLayoutContextRule>("ContextRule")) rule->setIntern(nullptr);
  // The count is unsigned and 32 bits wide, while rows are int. Anything above 2147483647 shows as
  // zero rows instead of turning negative.
  bind(record, list && list->rules && list->count <= 0x7FFFFFFFu ? int(list->count) : 0);
  createColumns();
}

void QVYRffLayoutContextRuleList::createColumns() {
  QVYRff::ensureNode<QVYRffLayoutContextRule>(child("ContextRule"), this);
}

bool QVYRffLayoutContextRuleList::loadRow(int row) {
  auto* rule = child<QVYRffLayoutContextRule>("ContextRule");
  // Moves the single rule node from record to record; one node serves all rows of the list.
  if (rule && list && list->rules && row >= 0 && uint32_t(row) < list->count) rule->setIntern(&list->rules[row]);
  return true;
}

void QVYRffLayoutContextRuleList::storeRow() {
  if (QVYRffNode* rule = child("ContextRule")) rule->commitIfLoaded();
}

QVYRffLayoutChainContextRule::QVYRffLayoutChainContextRule(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "ChainContextRule", access) {}

QVYRffLayoutChainContextRule::~QVYRffLayoutChainContextRule() = default;

void QVYRffLayoutChainContextRule::updateChildren() {
  markChildrenStale();
  if (auto* rule = static_cast<ChainContextRule*>(intern())) {
    // The names matter beyond display: each index list chooses its column from its name and path,
    // so below "ClassRules" the first three show classes and elsewhere glyphs.
    keepOrCreateNamed<QVYRffLayoutIndexList>(this, "Backtrack", &rule->backtrack);
    keepOrCreateNamed<QVYRffLayoutIndexList>(this, "Input", &rule->input);
    keepOrCreateNamed<QVYRffLayoutIndexList>(this, "Lookahead", &rule->lookahead);
    keepOrCreateNamed<QVYRffLayoutContextLookupList>(this, "Lookup", &rule->lookups);
  }
  deleteStaleChildren();
}

void QVYRffLayoutChainContextRule::commit() {
  if (!intern()) return;
  // Uses the same names as updateChildren(); a child added there but not here would miss its
  // commit.
  for (const char* name : {"Backtrack", "Input", "Lookahead", "Lookup"})
    if (QVYRffNode* kid = child(name)) kid->commitIfLoaded();
}

QVYRffLayoutChainContextRuleList::QVYRffLayoutChainContextRuleList(void* record, QVYRffNode* parent, const char* name,
                                                                   int access)
    : QVYRffOTFTabList(parent, name, access) {
  capabilityBits = 0;
  columns = {"ChainContextRule"};
  setIntern(record);
}

QVYRffLayoutChainContextRuleList::~QVYRffLayoutChainContextRuleList() = default;

void QVYRffLayoutChainContextRuleList::setIntern(void* record) {
  list = static_cast<ChainContextRuleList*>(record);
  // As in the plain rule list, the rule node must leave the old array before the new record is
  // bound.
  if (auto* rule = child<QVYRffLayoutChainContextRule>("ChainContextRule")) rule->setIntern(nullptr);
  bind(record, list && list->rules && list->count <= 0x7FFFFFFFu ? int(list->count) : 0);
  createColumns();
}

void QVYRffLayoutChainContextRuleList::createColumns() {
  QVYRff::ensureNode<QVYRffLayoutChainContextRule>(child("ChainContextRule"), this);
}

bool QVYRffLayoutChainContextRuleList::loadRow(int row) {
  auto* rule = child<QVYRffLayoutChainContextRule>("ChainContextRule");
  // A row outside the list leaves the rule node on its previous record, or detached after a
  // rebind.
  if (rule && list && list->rules && row >= 0 && uint32_t(row) < list->count) rule->setIntern(&list->rules[row]);
  return true;
}

void QVYRffLayoutChainContextRuleList::storeRow() {
  if (QVYRffNode* rule = child("ChainContextRule")) rule->commitIfLoaded();
}

// ---- device deltas ---------------------------------------------------------------

QVYRffLayoutDeviceTable::QVYRffLayoutDeviceTable(void* record, QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(parent, name, access) {
  capabilityBits = 0;
  columns = {"Size", "DeltaValue"};
  setIntern(record);
}

QVYRffLayoutDeviceTable::~QVYRffLayoutDeviceTable() = default;

void QVYRffLayoutDeviceTable::setIntern(void* record) {
  list = static_cast<DeviceDeltaList*>(record);
  bind(record, list && list->entries ? list->count : 0);
  createColumns();
}

void QVYRffLayoutDeviceTable::notifyFormatChange(const char* path) {
  if (!layoutnode::refuseReadOnlyEdit(this, path)) return QVYRffOTFTabList::notifyFormatChange(path);
  // Puts the recorded Size and DeltaValue back after a refused edit.
  if (currentRow() >= 0) loadRow(currentRow());
}

void QVYRffLayoutDeviceTable::createColumns() {
  readOnlyValue(this, "Size");
  // Deltas are signed 8-bit numbers, unlike the unsigned Size; storeRow() casts them back
  // accordingly.
  readOnlyValue(this, "DeltaValue", QVYRValidator::Char);
}

bool QVYRffLayoutDeviceTable::loadRow(int row) {
  if (list && list->entries && row >= 0 && row < list->count) {
    setValue(this, "Size", list->entries[row].ppem);
    setValue(this, "DeltaValue", list->entries[row].delta);
  }
  return true;
}

void QVYRffLayoutDeviceTable::storeRow() {
  if (!list || !list->entries || current < 0 || current >= list->count) return;
  list->entries[current].ppem = uint16_t(intOf(this, "Size"));
  list->entries[current].delta = int8_t(intOf(this, "DeltaValue"));
}

// ---- chained context format 3 -------------------------------------------------------

QVYRffLayoutChainContextFmt3Struct::QVYRffLayoutChainContextFmt3Struct(void* subtable, QVYRffNode* parent,
                                                                       const char* name, int access)
    : QVYRffOTFTabStruct(nullptr, parent, name, access), substitution(name && std::strcmp(name, "Substitution") == 0) {
  setIntern(subtable);
}

QVYRffLayoutChainContextFmt3Struct::~QVYRffLayoutChainContextFmt3Struct() {
  // The children point into the expansion. Left to the base destructor, they would be deleted only
  // after it had been freed, so they go first.
  QVYRffNode::deleteChildren();
  ChainContextFmt3Free(&expanded);
}

// Replaces the expansion with one built from the given subtable. The order is fixed: detach the
// children, free the old lists, expand the new subtable, then invalidate the children so that they
// are set up again. A null subtable just releases the old lists.
void QVYRffLayoutChainContextFmt3Struct::setIntern(void* subtable) {
  // The children let go of the old expansion before it is released.
  for (const char* name : {"Backtrack", "Input", "Lookahead"})
    if (auto* kid = child<QVYRffLayoutIndexListList>(name)) kid->setIntern(nullptr);
  if (auto* kid = child<QVYRffLayoutContextLookupList>("Lookup")) kid->setIntern(nullptr);
  internRecord = subtable;
  ChainContextFmt3Free(&expanded);
  if (subtable) {
    const SfntStatus status =
        substitution
            ? GSUBLut6Fmt3ChainContextAlloc(static_cast<const ChainContextSubstFormat3Subtable*>(subtable), &expanded)
            : GPOSLut8Fmt3ChainContextAlloc(static_cast<const ChainContextPosFormat3Subtable*>(subtable), &expanded);
    if (status)
      layoutnode::reportAllocFailure(substitution ? "GSUBLut6Fmt3ChainContextAlloc" : "GPOSLut8Fmt3ChainContextAlloc",
                                     status);
  }
  invalidateChildren();
}

void QVYRffLayoutChainContextFmt3Struct::updateChildren() {
  markChildrenStale();
  // The bound subtable only decides whether there are children; what they show comes from the
  // expansion, not from the subtable's own bytes.
  if (intern()) {
    keepOrCreateNamed<QVYRffLayoutIndexListList>(this, "Backtrack", &expanded.backtrack);
    keepOrCreateNamed<QVYRffLayoutIndexListList>(this, "Input", &expanded.input);
    keepOrCreateNamed<QVYRffLayoutIndexListList>(this, "Lookahead", &expanded.lookahead);
    keepOrCreateNamed<QVYRffLayoutContextLookupList>(this, "Lookup", &expanded.lookups);
  }
  deleteStaleChildren();
}

// The children write into the expanded lists, so a commit here does not touch the subtable itself.
void QVYRffLayoutChainContextFmt3Struct::commit() {
  if (!intern()) return;
  for (const char* name : {"Backtrack", "Input", "Lookahead", "Lookup"})
    if (QVYRffNode* kid = child(name)) kid->commitIfLoaded();
}

// ---- class-based context subtables ---------------------------------------------------

namespace {

// Position in these arrays is the index into classes. InputClassDef is therefore index 0 in a
// plain struct but index 1 in a chained one, and the class definitions delivered by partsOf() have
// to follow the same order.
const char* const kPlainClassLists[] = {"InputClassDef"};
const char* const kChainedClassLists[] = {"BacktrackClassDef", "InputClassDef", "LookaheadClassDef"};

}  // namespace

// No subtable is bound here; the lists are first filled when setIntern() is called.
QVYRffLayoutClassContextStruct::QVYRffLayoutClassContextStruct(QVYRffNode* parent, const char* name, bool chained,
                                                               int access)
    : QVYRffOTFTabStruct(nullptr, parent, name, access), chained(chained) {}

QVYRffLayoutClassContextStruct::~QVYRffLayoutClassContextStruct() {
  // The children must go while the lists they point into still exist; freeLists() comes second for
  // that reason.
  QVYRffNode::deleteChildren();
  freeLists();
}

// Releases both kinds of rule list without asking which one is in use, as setIntern() and the
// destructor call it for either variant.
void QVYRffLayoutClassContextStruct::freeLists() {
  ContextRuleListFree(&rules);
  ChainContextRuleListFree(&chainRules);
  for (LayoutIndexListList& l : classes) LayoutIndexListListFree(&l);
  LayoutIndexListFree(&coverage);
}

void QVYRffLayoutClassContextStruct::setIntern(void* subtable) {
  // The children let go of the old lists before they are released.
  if (auto* kid = child<QVYRffLayoutIndexList>("Coverage")) kid->setIntern(nullptr);
  // The chained names include the one class list of the plain variant, so this loop serves both.
  for (const char* name : kChainedClassLists)
    if (auto* kid = child<QVYRffLayoutIndexListList>(name)) kid->setIntern(nullptr);
  // Both variants call their rule list "ClassRules" but with different types, so the typed lookup
  // is tried once for each.
  if (auto* kid = child<QVYRffLayoutContextRuleList>("ClassRules")) kid->setIntern(nullptr);
  if (auto* kid = child<QVYRffLayoutChainContextRuleList>("ClassRules")) kid->setIntern(nullptr);
  internRecord = subtable;
  freeLists();
  if (subtable) {
    const Parts parts = partsOf(subtable);
    SfntStatus status = CoverageIndexListAlloc(parts.coverage, &coverage);
    if (status) layoutnode::reportAllocFailure("CoverageIndexListAlloc", status);
    // A class list that fails leaves it and the ones after it empty, with
    // one message for the first failure.
    const uint32_t glyphs = uint32_t(tablenode::glyphCount(this));
    // Clears a coverage failure, which would otherwise end the loop below before its first class
    // list.
    status = SFNT_OK;
    for (int i = 0; i < classListCount() && !status; ++i)
      status = GlyphClassDefinitionLayoutIndexListListAlloc(parts.classDef[i], parts.classFormat[i], glyphs, &classes[i]);
    if (status) layoutnode::reportAllocFailure("GlyphClassDefinitionLayoutIndexListListAlloc", status, false);
    // Runs even if coverage or a class list failed above, and reports its own failure under the
    // routine name it belongs to.
    status = makeRules(subtable);
    if (status) layoutnode::reportAllocFailure(rulesRoutine(), status, false);
  }
  invalidateChildren();
}

// Which children exist depends on chained: coverage, three class lists and chained rules, or
// coverage, one class list and plain rules. They are bound to the lists this struct owns.
void QVYRffLayoutClassContextStruct::updateChildren() {
  markChildrenStale();
  if (intern()) {
    keepOrCreateNamed<QVYRffLayoutIndexList>(this, "Coverage", &coverage);
    if (chained) {
      for (int i = 0; i < 3; ++i) keepOrCreateNamed<QVYRffLayoutIndexListList>(this, kChainedClassLists[i], &classes[i]);
      keepOrCreateNamed<QVYRffLayoutChainContextRuleList>(this, "ClassRules", &chainRules);
    } else {
      keepOrCreateNamed<QVYRffLayoutIndexListList>(this, kPlainClassLists[0], &classes[0]);
      keepOrCreateNamed<QVYRffLayoutContextRuleList>(this, "ClassRules", &rules);
    }
  }
  deleteStaleChildren();
}

void QVYRffLayoutClassContextStruct::commit() {
  if (!intern()) return;
  // Names the children of both variants; a plain struct has no BacktrackClassDef or
  // LookaheadClassDef, and the null check passes over them.
  for (const char* name : {"Coverage", "BacktrackClassDef", "InputClassDef", "LookaheadClassDef", "ClassRules"})
    if (QVYRffNode* kid = child(name)) kid->commitIfLoaded();
}
