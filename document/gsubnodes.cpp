// GSUB subtable nodes: each expands its subtable into an editing list it
// owns and shows it row by row; values are read-only, so what goes back into
// the lists on a row change is what was loaded.
#include "document/gsubnodes.h"

#include <climits>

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

namespace gsubnodes {
namespace {

// The rows of a covered array: its count, cut to the coverage with a warning.
int coveredRows(QVYRffNode* node, const LayoutIndexList& coverage, uint16_t count) {
  // A row indexes both the coverage and the subtable's array, so the smaller count wins. With 5
  // entries and 3 covered glyphs the result is 3 and a warning; with 8 covered glyphs it is 5, and
  // the surplus is ignored silently.
  if (coverage.count >= count) return count;
  tablenode::message(QObject::tr("[WARNING] Node %1 : coverage table too short (only %2 of %3 required GIDs).")
                         .arg(QString::fromUtf8(node->path()))
                         .arg(coverage.count)
                         .arg(count));
  return coverage.count;
}

}  // namespace
}  // namespace gsubnodes

using gsubnodes::coveredRows;

// ---- single ---------------------------------------------------------------------

QVYRffGSUBLut1GIDSUBList::QVYRffGSUBLut1GIDSUBList(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "Substitution", access) {
  capabilityBits = 0;
  columns = {"GID", "SUB"};
  // Loads the record and creates the columns. Called from a constructor, this runs the version of
  // this class, not one overridden further down.
  setIntern(record);
}

// Only the expanded list is owned here; the record behind slot stays untouched.
QVYRffGSUBLut1GIDSUBList::~QVYRffGSUBLut1GIDSUBList() { GSUBLut1GIDSUBListFree(&list); }

// Replaces the expanded list by that of another record. A null record skips the allocation, so the
// row count below depends on the free call having reset list to null.
void QVYRffGSUBLut1GIDSUBList::setIntern(void* record) {
  slot = static_cast<SubTableStruct*>(record);
  GSUBLut1GIDSUBListFree(&list);
  if (slot) {
    if (const SfntStatus status = GSUBLut1GIDSUBListAlloc(slot, &list))
      layoutnode::reportAllocFailure("GSUBLut1GIDSUBListAlloc", status);
  }
  // Bound even after a failed allocation, so that the node moves to the new record; without
  // entries it shows no rows.
  bind(record, list && list->entries ? rowsOf(list->count) : 0);
  createColumns();
}

void QVYRffGSUBLut1GIDSUBList::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGSUBLut1GIDSUBList::createColumns() {
  readOnlyValue(this, "GID");
  readOnlyValue(this, "SUB");
}

// A row outside the list leaves the values as they are and still returns true, so the result does
// not tell whether anything was loaded.
bool QVYRffGSUBLut1GIDSUBList::loadRow(int row) {
  if (list && list->entries && row >= 0 && uint32_t(row) < list->count) {
    setValue(this, "GID", list->entries[row].GID);
    setValue(this, "SUB", list->entries[row].substitute);
  }
  return true;
}

// Writes the current row back into the expanded list, not into the subtable. The guard covers the
// state without a current row as well as a list that is gone or shorter.
void QVYRffGSUBLut1GIDSUBList::storeRow() {
  if (!list || !list->entries || current < 0 || uint32_t(current) >= list->count) return;
  list->entries[current].GID = uint16_t(intOf(this, "GID"));
  list->entries[current].substitute = uint16_t(intOf(this, "SUB"));
}

// ---- multiple -------------------------------------------------------------------

QVYRffGSUBLut2GIDMULList::QVYRffGSUBLut2GIDMULList(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "Substitution", access) {
  capabilityBits = 0;
  columns = {"GID", "Sequence"};
  setIntern(record);
}

QVYRffGSUBLut2GIDMULList::~QVYRffGSUBLut2GIDMULList() {
  // The child holds a pointer to the member sequence, and members are destroyed before the base
  // class destructor runs. The children therefore have to go first, while sequence still exists.
  QVYRffNode::deleteChildren();
  LayoutIndexListFree(&coverage);
}

// Moves the node to another subtable in a fixed order: detach the child, free the old coverage,
// expand the new one, then bind the rows. If a step fails or the record is null, the node is bound
// with no rows.
void QVYRffGSUBLut2GIDMULList::setIntern(void* record) {
  subtable = static_cast<MultipleSubstFormat1Subtable*>(record);
  // Through sequence the child still refers to the glyph array of the previous subtable, so it has
  // to let go before the node changes records.
  if (auto* kid = child<QVYRffLayoutIndexList>("Sequence")) kid->setIntern(nullptr);
  LayoutIndexListFree(&coverage);
  int n = 0;
  if (subtable && subtable->Sequence) {
    if (const SfntStatus status = CoverageIndexListAlloc(&subtable->Coverage, &coverage))
      layoutnode::reportAllocFailure("CoverageIndexListAlloc", status);
    else
      n = coveredRows(this, coverage, subtable->SequenceCount);
  }
  // This row count is what loadRow and storeRow check against before they index coverage.items and
  // Sequence, so it must not exceed either array.
  bind(record, n);
  createColumns();
}

void QVYRffGSUBLut2GIDMULList::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGSUBLut2GIDMULList::createColumns() {
  readOnlyValue(this, "GID");
  // Runs on each setIntern, so the child that may already exist is looked up and handed over.
  QVYRff::ensureNode<QVYRffLayoutIndexList>(child("Sequence"), this, "Sequence");
}

bool QVYRffGSUBLut2GIDMULList::loadRow(int row) {
  if (!subtable || row < 0 || row >= count()) return true;
  setValue(this, "GID", coverage.items[row]);
  // The child shows the subtable's own substitutes, not a copy.
  if (auto* kid = child<QVYRffLayoutIndexList>("Sequence")) {
    // sequence is a member because the child keeps its address after this call. Its items belong
    // to the subtable, so it must never be passed to LayoutIndexListFree, unlike coverage.
    sequence.count = subtable->Sequence[row].GlyphCount;
    sequence.items = subtable->Sequence[row].Substitute;
    sequence.lookup = nullptr;
    kid->setIntern(&sequence);
  }
  return true;
}

void QVYRffGSUBLut2GIDMULList::storeRow() {
  if (!subtable || current < 0 || current >= count()) return;
  // The GID goes into the node's expanded coverage; the subtable's own Coverage table is not
  // changed.
  coverage.items[current] = uint16_t(intOf(this, "GID"));
  if (QVYRffNode* kid = child("Sequence")) kid->commitIfLoaded();
}

// ---- alternate ------------------------------------------------------------------

QVYRffGSUBLut3GIDALTList::QVYRffGSUBLut3GIDALTList(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "Substitution", access) {
  capabilityBits = 0;
  columns = {"GID", "Alternate"};
  setIntern(record);
}

QVYRffGSUBLut3GIDALTList::~QVYRffGSUBLut3GIDALTList() {
  // The child points to the member alternates, so it is deleted before the members are.
  QVYRffNode::deleteChildren();
  LayoutIndexListFree(&coverage);
}

// Follows the same order as the multiple substitution list: the child lets go, the old coverage is
// freed, and the rows are counted anew from the new subtable.
void QVYRffGSUBLut3GIDALTList::setIntern(void* record) {
  subtable = static_cast<AlternateSubstFormat1Subtable*>(record);
  if (auto* kid = child<QVYRffLayoutIndexList>("Alternate")) kid->setIntern(nullptr);
  LayoutIndexListFree(&coverage);
  int n = 0;
  // Coverage is a pointer in this subtable, not an embedded struct, so it needs its own null check
  // before it is expanded.
  if (subtable && subtable->AlternateSet && subtable->Coverage) {
    if (const SfntStatus status = CoverageIndexListAlloc(subtable->Coverage, &coverage))
      layoutnode::reportAllocFailure("CoverageIndexListAlloc", status);
    else
      n = coveredRows(this, coverage, subtable->AlternateSetCount);
  }
  bind(record, n);
  createColumns();
}

void QVYRffGSUBLut3GIDALTList::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGSUBLut3GIDALTList::createColumns() {
  readOnlyValue(this, "GID");
  QVYRff::ensureNode<QVYRffLayoutIndexList>(child("Alternate"), this, "Alternate");
}

// Row i pairs covered glyph i with AlternateSet i. An invalid row returns early and leaves the
// previous row's values and child in place.
bool QVYRffGSUBLut3GIDALTList::loadRow(int row) {
  if (!subtable || row < 0 || row >= count()) return true;
  setValue(this, "GID", coverage.items[row]);
  if (auto* kid = child<QVYRffLayoutIndexList>("Alternate")) {
    // Borrows the set's glyph array without copying: a set with GlyphCount 3 gives the child three
    // items that lie in the subtable. The next loadRow points the same member at another set.
    alternates.count = subtable->AlternateSet[row].GlyphCount;
    alternates.items = subtable->AlternateSet[row].Alternate;
    alternates.lookup = nullptr;
    kid->setIntern(&alternates);
  }
  return true;
}

// Stores the GID in the expanded coverage, then lets the child commit its own values, which it
// reaches through alternates.
void QVYRffGSUBLut3GIDALTList::storeRow() {
  if (!subtable || current < 0 || current >= count()) return;
  coverage.items[current] = uint16_t(intOf(this, "GID"));
  if (QVYRffNode* kid = child("Alternate")) kid->commitIfLoaded();
}

// ---- ligature -------------------------------------------------------------------

QVYRffGSUBLut4LigatureList::QVYRffGSUBLut4LigatureList(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "Substitution", access) {
  capabilityBits = 0;
  columns = {"LigGlyph", "Component"};
  setIntern(record);
}

QVYRffGSUBLut4LigatureList::~QVYRffGSUBLut4LigatureList() {
  // The child refers to a component list inside list, so it must be gone before list is freed.
  QVYRffNode::deleteChildren();
  GSUBLut4LigatureListFree(&list);
}

void QVYRffGSUBLut4LigatureList::setIntern(void* record) {
  subtable = static_cast<LigatureSubstFormat1Subtable*>(record);
  // Here the child points into the entries freed on the next line; without this step it would be
  // left with a dangling pointer.
  if (auto* kid = child<QVYRffLayoutIndexList>("Component")) kid->setIntern(nullptr);
  GSUBLut4LigatureListFree(&list);
  if (subtable) {
    if (const SfntStatus status = GSUBLut4LigatureListAlloc(subtable, &list))
      layoutnode::reportAllocFailure("GSUBLut4LigatureListAlloc", status);
  }
  // There is one entry per ligature, not per covered glyph, so the count comes from the expanded
  // list and needs no comparison with the coverage. A covered glyph that starts two ligatures
  // gives two rows.
  bind(record, list && list->entries ? rowsOf(list->count) : 0);
  createColumns();
}

void QVYRffGSUBLut4LigatureList::notifyFormatChange(const char* path) { layoutnode::refuseOrPass(this, path); }

void QVYRffGSUBLut4LigatureList::createColumns() {
  readOnlyValue(this, "LigGlyph");
  QVYRff::ensureNode<QVYRffLayoutIndexList>(child("Component"), this, "Component");
}

bool QVYRffGSUBLut4LigatureList::loadRow(int row) {
  if (!list || !list->entries || row < 0 || uint32_t(row) >= list->count) return true;
  setValue(this, "LigGlyph", list->entries[row].LigGlyph);
  // The child gets the address of the entry's own component list, so no borrowed member is needed.
  // That address holds only as long as list is neither freed nor rebuilt.
  if (auto* kid = child<QVYRffLayoutIndexList>("Component")) kid->setIntern(&list->entries[row].components);
  return true;
}

// Changes go to the expanded entry, not to the subtable. The ligature glyph is written first, then
// the child commits the components of the same row.
void QVYRffGSUBLut4LigatureList::storeRow() {
  if (!list || !list->entries || current < 0 || uint32_t(current) >= list->count) return;
  list->entries[current].LigGlyph = uint16_t(intOf(this, "LigGlyph"));
  if (QVYRffNode* kid = child("Component")) kid->commitIfLoaded();
}
