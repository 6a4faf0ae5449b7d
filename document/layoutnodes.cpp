// Layout table nodes as created by the font node: GSUB and GPOS with their
// header, script, language-system, feature and lookup nodes and the dispatch
// of subtables to node classes.
#include "document/layoutnodes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "document/childkeep.h"
#include "document/gposnodes.h"
#include "document/gsubnodes.h"
#include "document/layoutlistnodes.h"
#include "fontlib/basics.h"
#include "fontlib/gpos.h"
#include "fontlib/gsub.h"
#include "nodes/application.h"
#include "nodes/qvyrff.h"
#include "nodes/templates.h"
#include "nodes/validator.h"
#include "nodes/value.h"

using tablenode::intOf;
using tablenode::message;
using tablenode::setValue;
using layoutnode::readOnlyValue;




// ---- GSUB and GPOS table node ---------------------------------------------------------

namespace {

// The first reservation of the writer's buffer; the buffer grows past it.
constexpr int32_t kWriteCapacity = 1000000;

// Moves a value child back into a record field of size bytes.
void moveBack(QVYRffNode* node, const char* name, void* field, int size) {
  // Does nothing when the node has no child of that name, so the field then keeps its value. The
  // size must be the width of the field in bytes, 4 for a Version of the header and 2 for a count,
  // since the target is passed as a bare pointer.
  if (auto* v = node->child<QVYRffValue>(name)) QVYRff::moveValue(field, v, size);
}

}  // namespace

// The name alone decides which table this is: one that contains "GPOS" selects the GPOS parser,
// writer and free routine, and any other name, or a null one, selects those of GSUB.
QVYRffLayoutTableNode::QVYRffLayoutTableNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFExtTable(parent, name, access), gpos(name && std::strstr(name, "GPOS")) {}

QVYRffLayoutTableNode::~QVYRffLayoutTableNode() {
  // The children hold pointers into the parsed record, so they have to go before freeIntern
  // releases it.
  QVYRffNode::deleteChildren();
  QVYRffLayoutTableNode::freeIntern();
}

// Parses into a local first, so a table that cannot be parsed returns its error with the previous
// record and the kept bytes still in place.
SfntStatus QVYRffLayoutTableNode::parseExtern(const uint8_t* data, uint32_t size) {
  LayoutTable* parsed = nullptr;
  const SfntStatus status = gpos ? SfntExtIntGpos(data, &parsed, size) : SfntExtIntGsub(data, &parsed, size);
  if (status) return status;
  // A lookup whose extension wraps several lookup types keeps its stray
  // subtables; the writer then refuses the table, which is reported on save.
  SfntResolveExtensionLookups(&parsed->LookupList, gpos ? GPOS_EXTENSION_TYPE : GSUB_EXTENSION_TYPE);
  // The kept copy replaces whatever was parsed before (freeIntern runs).
  const SfntStatus copied = QVYRffOTFExtTable::parseExtern(data, size);
  // Set only after the base call, because the freeIntern that runs inside it frees whatever record
  // points to. Assigned earlier, the new table would be freed at once; in this order it is the old
  // one that goes. The new record is kept even if the base call returns an error, which is passed
  // on.
  record = parsed;
  return copied;
}

// Writes the parsed record back to table bytes. On success the caller receives the writer's
// buffer; on failure *data stays null, *size stays 0 and a status other than SFNT_OK is returned.
SfntStatus QVYRffLayoutTableNode::buildExtern(uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  // Without a parsed record there are no edits in the tree to write, so the base class supplies
  // the table.
  if (!record) return QVYRffOTFExtTable::buildExtern(data, size);
  auto write = gpos ? SfntIntExtGposExtended : SfntIntExtGsubExtended;
  const SfntStatus refused = SFNT_ERR_BAD_DATA;
  uint8_t* buffer = nullptr;
  // Goes in as the capacity to reserve and comes back as the number of bytes written, which is why
  // it is set again before a second attempt.
  int32_t length = kWriteCapacity;
  SfntStatus status = write(0, record, &buffer, &length);
  // The first attempt writes the lookups as they are. Only an offset overflow leads to a second
  // one, with a fresh buffer and mode 2; other errors would not be cured by extension lookups and
  // drop through to the messages below.
  if (status == SFNT_ERR_OFFSET_OVERFLOW) {
    std::free(buffer);
    buffer = nullptr;
    message(tr("[NOTE] Writing extension %1 lookups to avoid offset overflow.").arg(QString::fromUtf8(name())));
    length = kWriteCapacity;
    // Only the lookups that must become extension lookups do.
    status = write(2, record, &buffer, &length);
  }
  // All three conditions are needed: a writer that reports SFNT_OK but gives no buffer or no bytes
  // must not pass as a saved table. Such a result ends below as SFNT_ERR_BAD_DATA.
  if (status == SFNT_OK && buffer && length > 0) {
    *data = buffer;
    *size = uint32_t(length);
    // The buffer is not freed on this path, as it now belongs to the caller.
    return SFNT_OK;
  }
  std::free(buffer);
  // An extra explanation ahead of the general message. It applies when the counts noted with the
  // FeatureVariations no longer match the lists: with 12 lookups noted and 13 now in the list, a
  // lookup number stored there may mean a different lookup.
  if (status == SFNT_ERR_UNSUPPORTED && record->FeatureVariations &&
      (record->FeatureVariationsFeatureCount != record->FeatureList.FeatureCount ||
       record->FeatureVariationsLookupCount != record->LookupList.LookupCount))
    message(tr("[ERROR] The FeatureVariations of '%1' name features and lookups by number, and their numbers changed: "
               "the table cannot be written with them.")
                .arg(QString::fromUtf8(name())));
  // The table is not saved with its edits dropped: the save stops and the
  // edits stay in the tree.
  message(tr("[ERROR] Failed to save '%1' table, %2() error code %3.")
              .arg(QString::fromUtf8(name()), QString::fromLatin1(gpos ? "SfntIntExtGposExtended" : "SfntIntExtGsubExtended"))
              .arg(status ? status : refused));
  // Status can still be SFNT_OK here when the output was empty, so it is replaced by the error
  // code; the caller must not take this path for a success.
  return status ? status : refused;
}

// Clears the record pointers of the four children while the nodes themselves stay, so the tree can
// be bound to a new record later. The names and classes must match those in updateChildren; a
// child added there that points into the record needs a line here too.
void QVYRffLayoutTableNode::detachChildren() {
  if (auto* c = child<QVYRffLayoutHeaderStruct>("Header")) c->setIntern(nullptr);
  if (auto* c = child<QVYRffLayoutScriptList>("ScriptList")) c->setIntern(nullptr);
  if (auto* c = child<QVYRffLayoutFeatureList>("FeatureList")) c->setIntern(nullptr);
  if (auto* c = child<QVYRffLayoutLookupList>("LookupList")) c->setIntern(nullptr);
}

void QVYRffLayoutTableNode::freeIntern() {
  if (record) {
    // Must come before the free call: the children point at the table and at the lists embedded in
    // it, and would otherwise be left with dangling pointers.
    detachChildren();
    // The free routine has to match the parser that parseExtern chose, so both go by the same
    // flag.
    gpos ? SfntFreeGpos(&record) : SfntFreeGsub(&record);
  }
  QVYRffOTFExtTable::freeIntern();
}

// Binds the four children to the current record, reusing those that exist. If there is still no
// record after loadIntern, none of them is kept and deleteStaleChildren removes them all.
void QVYRffLayoutTableNode::updateChildren() {
  loadIntern();
  markChildrenStale();
  if (record) {
    // The header gets the whole table because it shows fields from several of its parts. The other
    // three get the address of a list embedded in the table, so these pointers are valid only as
    // long as the record itself.
    tablenode::keepOrCreate<QVYRffLayoutHeaderStruct>(this, "Header", record);
    tablenode::keepOrCreate<QVYRffLayoutScriptList>(this, "ScriptList", &record->ScriptList);
    tablenode::keepOrCreate<QVYRffLayoutFeatureList>(this, "FeatureList", &record->FeatureList);
    tablenode::keepOrCreate<QVYRffLayoutLookupList>(this, "LookupList", &record->LookupList);
  }
  deleteStaleChildren();
}

// ---- header ---------------------------------------------------------------------

QVYRffLayoutHeaderStruct::QVYRffLayoutHeaderStruct(void* table, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(table, parent, "Header", access) {}

QVYRffLayoutHeaderStruct::~QVYRffLayoutHeaderStruct() = default;

// A refused edit has already changed what the child shows, so the children are set again from the
// record. Other changes take the normal way through the base class.
void QVYRffLayoutHeaderStruct::notifyFormatChange(const char* path) {
  if (!layoutnode::refuseReadOnlyEdit(this, path)) return QVYRffOTFTabStruct::notifyFormatChange(path);
  updateChildren();
}

// Children not set again between the two stale calls are deleted. With a null table that is all of
// them, which is how a detached header becomes empty at its next update.
void QVYRffLayoutHeaderStruct::updateChildren() {
  markChildrenStale();
  if (auto* t = static_cast<LayoutTable*>(intern())) {
    setChildInteger("Version", QVYRValidator::Fixed, int(t->Version), false, 1);
    setChildInteger("ScriptCount", QVYRValidator::UShort, t->ScriptList.ScriptCount, false, 1);
    setChildInteger("FeatureCount", QVYRValidator::UShort, t->FeatureList.FeatureCount, false, 1);
    setChildInteger("LookupCount", QVYRValidator::UShort, t->LookupList.LookupCount, false, 1);
  }
  deleteStaleChildren();
}

// Writes the shown values back into the table, the counts into the lists they belong to. After
// detachChildren the table pointer is null and there is nothing to write to.
void QVYRffLayoutHeaderStruct::commit() {
  auto* t = static_cast<LayoutTable*>(intern());
  if (!t) return;
  moveBack(this, "Version", &t->Version, 4);
  moveBack(this, "ScriptCount", &t->ScriptList.ScriptCount, 2);
  moveBack(this, "FeatureCount", &t->FeatureList.FeatureCount, 2);
  moveBack(this, "LookupCount", &t->LookupList.LookupCount, 2);
}

// ---- scripts and language systems -------------------------------------------------------

QVYRffLayoutScriptList::QVYRffLayoutScriptList(void* list, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "ScriptList", access) {
  capabilityBits = 0;
  columns = {"ScriptTag", "DefaultLangSys", "LangSysCount", "LangSysList"};
  // Called last because it binds the rows and creates the column children. Within a constructor
  // the call resolves to this class's own version, so the object needs nothing from a derived
  // class.
  setIntern(list);
}

QVYRffLayoutScriptList::~QVYRffLayoutScriptList() = default;

// Rebinds the node to another script list, or to none. The two nested lists point into a row of
// the old list, so they are detached first and get their new record when a row is loaded.
void QVYRffLayoutScriptList::setIntern(void* list) {
  scripts = static_cast<ScriptList*>(list);
  if (auto* c = child<QVYRffLayoutDefLangSysList>("DefaultLangSys")) c->setIntern(nullptr);
  if (auto* c = child<QVYRffLayoutLangSysList>("LangSysList")) c->setIntern(nullptr);
  // A missing record array counts as zero rows whatever ScriptCount says, so no row can be
  // selected that has no data behind it.
  bind(list, scripts && scripts->ScriptRecord ? scripts->ScriptCount : 0);
  createColumns();
}

void QVYRffLayoutScriptList::notifyFormatChange(const char* path) {
  if (!layoutnode::refuseReadOnlyEdit(this, path)) return QVYRffOTFTabList::notifyFormatChange(path);
  // Reloading the row puts the stored values back over the refused input. With no row selected
  // there is nothing to show again.
  if (currentRow() >= 0) loadRow(currentRow());
}

// Runs at every setIntern, not just once, so it passes the existing children to ensureNode and
// relies on readOnlyValue to make a column only the first time.
void QVYRffLayoutScriptList::createColumns() {
  readOnlyValue(this, "ScriptTag", QVYRValidator::Char4);
  QVYRff::ensureNode<QVYRffLayoutDefLangSysList>(child("DefaultLangSys"), this);
  readOnlyValue(this, "LangSysCount");
  QVYRff::ensureNode<QVYRffLayoutLangSysList>(child("LangSysList"), this);
}

// Fills the columns from one script record and points the two nested lists into it. A row outside
// the list leaves the columns as they are and still returns true.
bool QVYRffLayoutScriptList::loadRow(int row) {
  if (!scripts || !scripts->ScriptRecord || row < 0 || row >= scripts->ScriptCount) return true;
  ScriptRecord& r = scripts->ScriptRecord[row];
  // The tag travels as a plain 32-bit integer with its first letter in the top byte, so 'latn' is
  // 0x6C61746E. The cast to int here and the one back to uint32_t in storeRow keep the same bits.
  setValue(this, "ScriptTag", int(r.ScriptTag));
  // A script may have no default language system. The offset tells: if it is zero, the nested list
  // gets a null record and shows no row, instead of showing an embedded struct that was not filled
  // from the font.
  if (auto* d = child<QVYRffLayoutDefLangSysList>("DefaultLangSys"))
    d->setIntern(r.Script.DefaultLangSysOffset ? &r.Script.DefaultLangSys : nullptr);
  setValue(this, "LangSysCount", r.Script.LangSysCount);
  if (auto* l = child<QVYRffLayoutLangSysList>("LangSysList")) l->setIntern(&r.Script);
  return true;
}

// Writes the columns of the current row back. The nested lists hold rows of their own, so they are
// asked to commit theirs into the same script record.
void QVYRffLayoutScriptList::storeRow() {
  if (!scripts || !scripts->ScriptRecord || current < 0 || current >= scripts->ScriptCount) return;
  ScriptRecord& r = scripts->ScriptRecord[current];
  r.ScriptTag = uint32_t(intOf(this, "ScriptTag"));
  if (QVYRffNode* d = child("DefaultLangSys")) d->commitIfLoaded();
  r.Script.LangSysCount = uint16_t(intOf(this, "LangSysCount"));
  if (QVYRffNode* l = child("LangSysList")) l->commitIfLoaded();
}

QVYRffLayoutDefLangSysList::QVYRffLayoutDefLangSysList(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "DefaultLangSys", access) {
  capabilityBits = 0;
  // LookupOrder is named among the columns but never shown.
  columns = {"LookupOrder", "ReqFeatureIndex", "FeatureCount", "FeatureIndex"};
  setIntern(record);
}

QVYRffLayoutDefLangSysList::~QVYRffLayoutDefLangSysList() = default;

// Presents a single struct as a list of one row, or of no row when the script has no default
// language system.
void QVYRffLayoutDefLangSysList::setIntern(void* record) {
  langSys = static_cast<LangSysTable*>(record);
  // The view still refers to the array of the previous language system, so it is emptied, and the
  // child that was given its address is detached.
  indices = LayoutIndexList{};
  if (auto* c = child<QVYRffLayoutIndexList>("FeatureIndex")) c->setIntern(nullptr);
  bind(record, langSys ? 1 : 0);
  createColumns();
}

void QVYRffLayoutDefLangSysList::notifyFormatChange(const char* path) {
  if (!layoutnode::refuseReadOnlyEdit(this, path)) return QVYRffOTFTabList::notifyFormatChange(path);
  if (currentRow() >= 0) loadRow(currentRow());
}

void QVYRffLayoutDefLangSysList::createColumns() {
  readOnlyValue(this, "ReqFeatureIndex");
  readOnlyValue(this, "FeatureCount");
  QVYRff::ensureNode<QVYRffLayoutIndexList>(child("FeatureIndex"), this, "FeatureIndex");
}

bool QVYRffLayoutDefLangSysList::loadRow(int row) {
  if (!langSys || row != 0) return true;
  // Only the count and the array pointer are taken over; the array stays with the language system.
  // The view is a member because the child keeps its address after this method returns, which a
  // local variable would not survive.
  indices.count = langSys->FeatureCount;
  indices.items = langSys->FeatureIndex;
  setValue(this, "ReqFeatureIndex", langSys->ReqFeatureIndex);
  setValue(this, "FeatureCount", langSys->FeatureCount);
  if (auto* c = child<QVYRffLayoutIndexList>("FeatureIndex")) c->setIntern(&indices);
  return true;
}

void QVYRffLayoutDefLangSysList::storeRow() {
  if (!langSys || current != 0) return;
  // The way through int loses nothing for 16-bit values: 0xFFFF, which the format uses for "no
  // required feature", is shown as 65535 and stored as 0xFFFF again.
  langSys->ReqFeatureIndex = uint16_t(intOf(this, "ReqFeatureIndex"));
  langSys->FeatureCount = uint16_t(intOf(this, "FeatureCount"));
  if (QVYRffNode* c = child("FeatureIndex")) c->commitIfLoaded();
}

QVYRffLayoutLangSysList::QVYRffLayoutLangSysList(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "LangSysList", access) {
  capabilityBits = 0;
  columns = {"LangSysTag", "LookupOrder", "ReqFeatureIndex", "FeatureCount", "FeatureIndex"};
  setIntern(record);
}

QVYRffLayoutLangSysList::~QVYRffLayoutLangSysList() = default;

// Takes the whole script table, not just its record array, because the number of rows is stored
// beside the array.
void QVYRffLayoutLangSysList::setIntern(void* record) {
  script = static_cast<ScriptTable*>(record);
  indices = LayoutIndexList{};
  if (auto* c = child<QVYRffLayoutIndexList>("FeatureIndex")) c->setIntern(nullptr);
  bind(record, script && script->LangSysRecord ? script->LangSysCount : 0);
  createColumns();
}

void QVYRffLayoutLangSysList::notifyFormatChange(const char* path) {
  if (!layoutnode::refuseReadOnlyEdit(this, path)) return QVYRffOTFTabList::notifyFormatChange(path);
  if (currentRow() >= 0) loadRow(currentRow());
}

void QVYRffLayoutLangSysList::createColumns() {
  readOnlyValue(this, "LangSysTag", QVYRValidator::Char4);
  readOnlyValue(this, "ReqFeatureIndex");
  readOnlyValue(this, "FeatureCount");
  QVYRff::ensureNode<QVYRffLayoutIndexList>(child("FeatureIndex"), this, "FeatureIndex");
}

bool QVYRffLayoutLangSysList::loadRow(int row) {
  if (!script || !script->LangSysRecord || row < 0 || row >= script->LangSysCount) return true;
  LangSysRecord& r = script->LangSysRecord[row];
  // One view serves all rows, so it has to be pointed at the row's own feature indices each time,
  // before the child is bound to it below.
  indices.count = r.LangSys.FeatureCount;
  indices.items = r.LangSys.FeatureIndex;
  setValue(this, "LangSysTag", int(r.LangSysTag));
  setValue(this, "ReqFeatureIndex", r.LangSys.ReqFeatureIndex);
  setValue(this, "FeatureCount", r.LangSys.FeatureCount);
  if (auto* c = child<QVYRffLayoutIndexList>("FeatureIndex")) c->setIntern(&indices);
  return true;
}

// Stores only into the row that is current, and checks it against the count first, since the list
// may be unbound or empty.
void QVYRffLayoutLangSysList::storeRow() {
  if (!script || !script->LangSysRecord || current < 0 || current >= script->LangSysCount) return;
  LangSysRecord& r = script->LangSysRecord[current];
  r.LangSysTag = uint32_t(intOf(this, "LangSysTag"));
  r.LangSys.ReqFeatureIndex = uint16_t(intOf(this, "ReqFeatureIndex"));
  r.LangSys.FeatureCount = uint16_t(intOf(this, "FeatureCount"));
  if (QVYRffNode* c = child("FeatureIndex")) c->commitIfLoaded();
}

// ---- features ------------------------------------------------------------------------

QVYRffLayoutFeatureList::QVYRffLayoutFeatureList(void* list, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "FeatureList", access) {
  capabilityBits = 0;
  columns = {"FeatureTag", "FeatureParams", "LookupCount", "LookupIndex"};
  setIntern(list);
}

QVYRffLayoutFeatureList::~QVYRffLayoutFeatureList() = default;

// Tells which layout the parameters of a feature have: 1 for 'size', 2 for the stylistic sets
// 'ss01' to 'ss20', 0 for features whose parameters cannot be shown. So 'ss07' reads as 7 and
// gives 2, while 'ss21' reads as 21 and gives 0.
int QVYRffLayoutFeatureList::paramsKind(uint32_t tag) {
  if (tag == SFNT_TAG('s', 'i', 'z', 'e')) return 1;
  char text[5];
  // Unpacks the tag from its top byte down with shifts of 24, 16, 8 and 0. The terminator set
  // below is needed because sscanf reads a C string.
  for (int i = 0; i < 4; ++i) text[i] = char(tag >> (24 - 8 * i));
  text[4] = '\0';
  int number = 0;
  // As the pattern reads numbers: 'ss1 ' is set 1 as well.
  if (std::sscanf(text, "ss%d", &number) == 1 && number >= 1 && number <= 20) return 2;
  return 0;
}

void QVYRffLayoutFeatureList::setIntern(void* list) {
  features = static_cast<FeatureList*>(list);
  indices = LayoutIndexList{};
  if (auto* c = child<QVYRffLayoutIndexList>("LookupIndex")) c->setIntern(nullptr);
  // Deleted, not detached like the index list: its class depends on the tag of the row, so the
  // node may not fit the next one. Deleting null is harmless when the row had no parameters.
  delete child("FeatureParams");
  bind(list, features && features->FeatureRecord ? features->FeatureCount : 0);
  createColumns();
}

void QVYRffLayoutFeatureList::notifyFormatChange(const char* path) {
  if (!layoutnode::refuseReadOnlyEdit(this, path)) return QVYRffOTFTabList::notifyFormatChange(path);
  if (currentRow() >= 0) loadRow(currentRow());
}

// FeatureParams is left out on purpose: only some features have it, so loadRow creates or deletes
// that child row by row.
void QVYRffLayoutFeatureList::createColumns() {
  readOnlyValue(this, "FeatureTag", QVYRValidator::Char4);
  readOnlyValue(this, "LookupCount");
  QVYRff::ensureNode<QVYRffLayoutIndexList>(child("LookupIndex"), this, "LookupIndex");
}

bool QVYRffLayoutFeatureList::loadRow(int row) {
  if (!features || !features->FeatureRecord || row < 0 || row >= features->FeatureCount) return true;
  FeatureRecord& r = features->FeatureRecord[row];
  indices.count = r.LookupIndexCount;
  indices.items = r.LookupListIndex;
  setValue(this, "FeatureTag", int(r.FeatureTag));
  // The offset decides whether the feature has parameters at all; the tag then decides how to read
  // them. A 'size' feature with offset 0 therefore gets no FeatureParams child.
  if (r.FeatureParamsOffset) {
    switch (paramsKind(r.FeatureTag)) {
      case 1:
        QVYRff::ensureNode<QVYRffLayoutFeatureParams_size>(child("FeatureParams"), this, &r.FeatureParams);
        break;
      case 2:
        QVYRff::ensureNode<QVYRffLayoutFeatureParams_ssNN>(child("FeatureParams"), this, &r.FeatureParams);
        break;
      default: {
        // Parameters of an unknown kind lose only their node. The record is not changed here, and
        // the user is told that they cannot be shown. The message takes its tag text from the
        // FeatureTag child, so that child has to be set before this point.
        delete child("FeatureParams");
        auto* tag = child<QVYRffValue>("FeatureTag");
        message(tr("[WARNING] %1 feature in '%2' table, FeatureParams offset %3 != NULL, not supported.")
                    .arg(tag ? tag->text() : QStringLiteral("???"),
                         QString::fromLatin1(path().contains("GPOS") ? "GPOS" : "GSUB"))
                    .arg(r.FeatureParamsOffset));
        break;
      }
    }
  } else {
    delete child("FeatureParams");
  }
  setValue(this, "LookupCount", r.LookupIndexCount);
  if (auto* c = child<QVYRffLayoutIndexList>("LookupIndex")) c->setIntern(&indices);
  return true;
}

void QVYRffLayoutFeatureList::storeRow() {
  if (!features || !features->FeatureRecord || current < 0 || current >= features->FeatureCount) return;
  FeatureRecord& r = features->FeatureRecord[current];
  r.FeatureTag = uint32_t(intOf(this, "FeatureTag"));
  r.LookupIndexCount = uint16_t(intOf(this, "LookupCount"));
  // Rows without a parameter node skip this, so parameters that could not be shown are not written
  // to.
  if (QVYRffNode* c = child("FeatureParams")) c->commitIfLoaded();
  if (QVYRffNode* c = child("LookupIndex")) c->commitIfLoaded();
}

QVYRffLayoutFeatureParams_size::QVYRffLayoutFeatureParams_size(void* params, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(params, parent, "FeatureParams", access) {}

QVYRffLayoutFeatureParams_size::~QVYRffLayoutFeatureParams_size() = default;

// Shows the five fields used by the 'size' feature. The sizes are in tenths of a point, so a
// DesignSize of 100 means 10 points.
void QVYRffLayoutFeatureParams_size::updateChildren() {
  markChildrenStale();
  if (auto* p = static_cast<FeatureParamsTable*>(intern())) {
    setChildInteger("DesignSize", QVYRValidator::UShort, p->DesignSize, false, 2);
    setChildInteger("SubFamilyID", QVYRValidator::UShort, p->SubFamilyID, false, 2);
    setChildInteger("SubFamilyNameID", QVYRValidator::UShort, p->SubFamilyNameID, false, 2);
    setChildInteger("MinSize", QVYRValidator::UShort, p->MinSize, false, 2);
    setChildInteger("MaxSize", QVYRValidator::UShort, p->MaxSize, false, 2);
  }
  deleteStaleChildren();
}

void QVYRffLayoutFeatureParams_size::commit() {
  auto* p = static_cast<FeatureParamsTable*>(intern());
  if (!p) return;
  moveBack(this, "DesignSize", &p->DesignSize, 2);
  moveBack(this, "SubFamilyID", &p->SubFamilyID, 2);
  moveBack(this, "SubFamilyNameID", &p->SubFamilyNameID, 2);
  moveBack(this, "MinSize", &p->MinSize, 2);
  moveBack(this, "MaxSize", &p->MaxSize, 2);
}

QVYRffLayoutFeatureParams_ssNN::QVYRffLayoutFeatureParams_ssNN(void* params, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(params, parent, "FeatureParams", access) {}

QVYRffLayoutFeatureParams_ssNN::~QVYRffLayoutFeatureParams_ssNN() = default;

void QVYRffLayoutFeatureParams_ssNN::notifyFormatChange(const char* path) {
  if (!layoutnode::refuseReadOnlyEdit(this, path)) return QVYRffOTFTabStruct::notifyFormatChange(path);
  updateChildren();
}

// Works on the same FeatureParamsTable struct as the 'size' node but on other fields of it.
// Nothing in this class checks the tag; loadRow of the feature list chooses the right node through
// paramsKind.
void QVYRffLayoutFeatureParams_ssNN::updateChildren() {
  markChildrenStale();
  if (auto* p = static_cast<FeatureParamsTable*>(intern())) {
    setChildInteger("Version", QVYRValidator::UShort, p->Version, false, 1);
    setChildInteger("UINameID", QVYRValidator::UShort, p->UINameID, false, 2);
  }
  deleteStaleChildren();
}

void QVYRffLayoutFeatureParams_ssNN::commit() {
  auto* p = static_cast<FeatureParamsTable*>(intern());
  if (!p) return;
  moveBack(this, "Version", &p->Version, 2);
  moveBack(this, "UINameID", &p->UINameID, 2);
}

// ---- lookups -------------------------------------------------------------------------

QVYRffLayoutLookupList::QVYRffLayoutLookupList(void* list, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "LookupList", access) {
  capabilityBits = 0;
  columns = {"LookupType", "LookupFlag", "SubTableCount", "SubTable", "MarkFilteringSet"};
  setIntern(list);
}

QVYRffLayoutLookupList::~QVYRffLayoutLookupList() = default;

// The subtable list points at one lookup of the old list, so it is detached before the rows are
// bound anew.
void QVYRffLayoutLookupList::setIntern(void* list) {
  lookups = static_cast<LookupList*>(list);
  if (auto* c = child<QVYRffLayoutSubtableList>("SubTable")) c->setIntern(nullptr);
  bind(list, lookups && lookups->Lookup ? lookups->LookupCount : 0);
  createColumns();
}

void QVYRffLayoutLookupList::notifyFormatChange(const char* path) {
  if (!layoutnode::refuseReadOnlyEdit(this, path)) return QVYRffOTFTabList::notifyFormatChange(path);
  if (currentRow() >= 0) loadRow(currentRow());
}

void QVYRffLayoutLookupList::createColumns() {
  readOnlyValue(this, "LookupType");
  // Shown in hexadecimal because the value is a set of bits: 0x0010, for example, says that the
  // lookup uses a mark filtering set.
  readOnlyValue(this, "LookupFlag", QVYRValidator::UShort, true);
  readOnlyValue(this, "SubTableCount");
  QVYRff::ensureNode<QVYRffLayoutSubtableList>(child("SubTable"), this);
  readOnlyValue(this, "MarkFilteringSet");
}

bool QVYRffLayoutLookupList::loadRow(int row) {
  if (!lookups || !lookups->Lookup || row < 0 || row >= lookups->LookupCount) return true;
  LookupTable& l = lookups->Lookup[row];
  setValue(this, "LookupType", l.LookupType);
  setValue(this, "LookupFlag", l.LookupFlag);
  setValue(this, "SubTableCount", l.SubTableCount);
  // Passes on the lookup itself, because the subtable list needs its type as well as its subtables
  // to choose a node class.
  if (auto* c = child<QVYRffLayoutSubtableList>("SubTable")) c->setIntern(&l);
  // Shown for every lookup, but the value has a meaning only where LookupFlag has bit 0x0010 set.
  setValue(this, "MarkFilteringSet", l.MarkFilteringSet);
  return true;
}

void QVYRffLayoutLookupList::storeRow() {
  if (!lookups || !lookups->Lookup || current < 0 || current >= lookups->LookupCount) return;
  LookupTable& l = lookups->Lookup[current];
  l.LookupType = uint16_t(intOf(this, "LookupType"));
  l.LookupFlag = uint16_t(intOf(this, "LookupFlag"));
  l.SubTableCount = uint16_t(intOf(this, "SubTableCount"));
  if (QVYRffNode* c = child("SubTable")) c->commitIfLoaded();
  l.MarkFilteringSet = uint16_t(intOf(this, "MarkFilteringSet"));
}

// ---- subtables -------------------------------------------------------------------------

namespace {

// The node's constructor takes an untyped pointer, so the record type R is lost on the way. The
// name is what tells the node which table it shows and must therefore fit R.
template <class R>
QVYRffNode* makeChainFormat3(QObject* previous, QVYRffNode* parent, SubTableStruct* slot, const char* name) {
  return QVYRff::ensureNode<QVYRffLayoutChainContextFmt3Struct>(previous, parent, name, static_cast<R*>(slot->Subtable));
}

// The dispatch rows store factories with exactly these three parameters, so the name the shared
// node needs is fixed in a small wrapper for each table and record type.
QVYRffNode* makePosChain3(QObject* previous, QVYRffNode* parent, SubTableStruct* slot) {
  return makeChainFormat3<ChainContextPosFormat3Subtable>(previous, parent, slot, "Positioning");
}

QVYRffNode* makeSubstChain3(QObject* previous, QVYRffNode* parent, SubTableStruct* slot) {
  return makeChainFormat3<ChainContextSubstFormat3Subtable>(previous, parent, slot, "Substitution");
}

// Context format 3 has the chained record's fields (no backtrack, no
// lookahead) and is shown by the same node.
QVYRffNode* makePosContext3(QObject* previous, QVYRffNode* parent, SubTableStruct* slot) {
  return makeChainFormat3<ContextPosFormat3Subtable>(previous, parent, slot, "Positioning");
}

QVYRffNode* makeSubstContext3(QObject* previous, QVYRffNode* parent, SubTableStruct* slot) {
  return makeChainFormat3<ContextSubstFormat3Subtable>(previous, parent, slot, "Substitution");
}

// A factory of the dispatch: the node of class N over the slot's subtable
// record R, or over the slot itself where the node reads both formats.
template <class N, class R = SubTableStruct>
QVYRffNode* make(QObject* previous, QVYRffNode* parent, SubTableStruct* slot) {
  // Nodes that take the slot can look at the format themselves, as the ones for single lookups do
  // with formats 1 and 2. For the others the row's format has already settled the type of the
  // record, which makes the cast valid; a wrong R in a row would not be caught by the compiler.
  if constexpr (std::is_same_v<R, SubTableStruct>)
    return QVYRff::ensureNode<N>(previous, parent, slot);
  else
    return QVYRff::ensureNode<N>(previous, parent, static_cast<R*>(slot->Subtable));
}

using Dispatch = QVYRffLayoutSubtableList::Dispatch;

// Every lookup type and format the tree can show. A row without a factory
// names a class that comes with the subtable nodes of its lookup type; until
// then such a row shows its format and no child.
const Dispatch kPositioning[] = {
    {GPOS_SINGLE_TYPE, 1, "QVYRffGPOSLut1Struct", make<QVYRffGPOSLut1Struct>},
    {GPOS_SINGLE_TYPE, 2, "QVYRffGPOSLut1Struct", make<QVYRffGPOSLut1Struct>},
    {GPOS_PAIR_TYPE, 1, "QVYRffGPOSLut2Fmt1Struct", make<QVYRffGPOSLut2Fmt1Struct, PairPosFormat1Subtable>},
    {GPOS_PAIR_TYPE, 2, "QVYRffGPOSLut2Fmt2Struct", make<QVYRffGPOSLut2Fmt2Struct, PairPosFormat2Subtable>},
    {GPOS_CURSIVE_TYPE, 1, "QVYRffGPOSLut3List", make<QVYRffGPOSLut3List, CursivePosFormat1Subtable>},
    {GPOS_MARK_TO_BASE_TYPE, 1, "QVYRffGPOSLut4Struct", make<QVYRffGPOSLut4Struct, MarkBasePosFormat1Subtable>},
    {GPOS_MARK_TO_LIGATURE_TYPE, 1, "QVYRffGPOSLut5Struct", make<QVYRffGPOSLut5Struct, MarkLigPosFormat1Subtable>},
    {GPOS_MARK_TO_MARK_TYPE, 1, "QVYRffGPOSLut6Struct", make<QVYRffGPOSLut6Struct, MarkBasePosFormat1Subtable>},
    {GPOS_CONTEXT_TYPE, 2, "QVYRffGPOSLut7Fmt2Struct", make<QVYRffGPOSLut7Fmt2Struct, ContextPosFormat2Subtable>},
    {GPOS_CONTEXT_TYPE, 3, "QVYRffLayoutChainContextFmt3Struct", makePosContext3},
    {GPOS_CHAINED_CONTEXT_TYPE, 2, "QVYRffGPOSLut8Fmt2Struct",
     make<QVYRffGPOSLut8Fmt2Struct, ChainContextPosFormat2Subtable>},
    {GPOS_CHAINED_CONTEXT_TYPE, 3, "QVYRffLayoutChainContextFmt3Struct", makePosChain3},
};

// The context types have rows for formats 2 and 3 only, so format 1 is reported as an unsupported
// format of a known type. The extension type has no row, since parseExtern resolves such lookups
// before the tree sees them.
const Dispatch kSubstitution[] = {
    {GSUB_SINGLE_TYPE, 1, "QVYRffGSUBLut1GIDSUBList", make<QVYRffGSUBLut1GIDSUBList>},
    {GSUB_SINGLE_TYPE, 2, "QVYRffGSUBLut1GIDSUBList", make<QVYRffGSUBLut1GIDSUBList>},
    {GSUB_MULTIPLE_TYPE, 1, "QVYRffGSUBLut2GIDMULList", make<QVYRffGSUBLut2GIDMULList, MultipleSubstFormat1Subtable>},
    {GSUB_ALTERNATE_TYPE, 1, "QVYRffGSUBLut3GIDALTList", make<QVYRffGSUBLut3GIDALTList, AlternateSubstFormat1Subtable>},
    {GSUB_LIGATURE_TYPE, 1, "QVYRffGSUBLut4LigatureList",
     make<QVYRffGSUBLut4LigatureList, LigatureSubstFormat1Subtable>},
    {GSUB_CONTEXT_TYPE, 2, "QVYRffGSUBLut5Fmt2Struct", make<QVYRffGSUBLut5Fmt2Struct, ContextSubstFormat2Subtable>},
    {GSUB_CONTEXT_TYPE, 3, "QVYRffLayoutChainContextFmt3Struct", makeSubstContext3},
    {GSUB_CHAINING_CONTEXT_TYPE, 2, "QVYRffGSUBLut6Fmt2Struct",
     make<QVYRffGSUBLut6Fmt2Struct, ChainContextSubstFormat2Subtable>},
    {GSUB_CHAINING_CONTEXT_TYPE, 3, "QVYRffLayoutChainContextFmt3Struct", makeSubstChain3},
};

}  // namespace

// Looks up the row for a type and format. A null result has two meanings, which typeKnown
// separates: for GSUB context format 1 it is true, for a type without any row it is false. The
// caller may pass null if it does not need to know.
const Dispatch* QVYRffLayoutSubtableList::dispatchFor(bool positioning, uint16_t type, uint16_t format,
                                                      bool* typeKnown) {
  bool known = false;
  const Dispatch* found = nullptr;
  // Generic because the two tables are arrays of different length, and a range-for needs the
  // length in the type. The loop runs to the end, so if a type and format were listed twice, the
  // later row would win.
  auto search = [&](const auto& table) {
    for (const Dispatch& d : table) {
      if (d.lookupType != type) continue;
      known = true;
      if (d.format == format) found = &d;
    }
  };
  if (positioning)
    search(kPositioning);
  else
    search(kSubstitution);
  if (typeKnown) *typeKnown = known;
  return found;
}

// The parent's path tells whether this is GPOS or GSUB; without a parent GPOS is assumed. It is
// read in the initializer list, so the flag is set before setIntern runs below.
QVYRffLayoutSubtableList::QVYRffLayoutSubtableList(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "SubTable", access),
      positioning(!parent || parent->path().contains("GPOS")) {
  capabilityBits = 0;
  columns = {formatColumn(), subtableColumn()};
  setIntern(record);
}

QVYRffLayoutSubtableList::~QVYRffLayoutSubtableList() = default;

QVYRffNode* QVYRffLayoutSubtableList::subtableNode() const { return child(subtableColumn()); }

void QVYRffLayoutSubtableList::setIntern(void* record) {
  lookup = static_cast<LookupTable*>(record);
  // The subtable node keeps its class across lookups of one kind; its record
  // is rebound when a row is loaded.
  if (QVYRffNode* sub = subtableNode()) {
    // The two base classes each have their own setIntern, so the node has to be cast to the one it
    // derives from before its record can be cleared.
    if (auto* s = qobject_cast<QVYRffOTFTabStruct*>(sub))
      s->setIntern(nullptr);
    else if (auto* l = qobject_cast<QVYRffOTFTabList*>(sub))
      l->setIntern(nullptr);
  }
  bind(record, lookup && lookup->SubTables ? lookup->SubTableCount : 0);
  createColumns();
}

void QVYRffLayoutSubtableList::notifyFormatChange(const char* path) {
  if (!layoutnode::refuseReadOnlyEdit(this, path)) return QVYRffOTFTabList::notifyFormatChange(path);
  // Restores just the format column. Loading the whole row would run dispatch again, which rebinds
  // the subtable node and repeats any warning about it.
  if (currentRow() >= 0) setValue(this, formatColumn(), lookup->SubTables[currentRow()].SubstFormat);
}

// The subtable child is not made here because its class is known only once a row is loaded;
// dispatch takes care of it.
void QVYRffLayoutSubtableList::createColumns() { readOnlyValue(this, formatColumn()); }

bool QVYRffLayoutSubtableList::loadRow(int row) {
  if (!lookup || !lookup->SubTables || row < 0 || row >= lookup->SubTableCount) return true;
  setValue(this, formatColumn(), lookup->SubTables[row].SubstFormat);
  dispatch(row);
  return true;
}

// Gives the row the subtable node that fits its type and format, or none. The row must be valid,
// which loadRow checks before the call. All paths that end without a node delete the previous one,
// so a subtable of an earlier row does not stay visible.
void QVYRffLayoutSubtableList::dispatch(int row) {
  SubTableStruct& slot = lookup->SubTables[row];
  const int type = lookup->LookupType;
  // SubstFormat holds the format for both tables, so it is also the positioning format of a GPOS
  // subtable.
  const int format = slot.SubstFormat;
  QVYRffNode* previous = subtableNode();
  // A node is reused only between rows of the same type and format. From single format 1 to format
  // 2 it is made anew even though both use the same class. The pointer must be cleared after the
  // delete, as it is passed on below.
  if (previous && (type != lastType || format != lastFormat)) {
    delete previous;
    previous = nullptr;
  }
  bool typeKnown = false;
  const Dispatch* d = dispatchFor(positioning, uint16_t(type), uint16_t(format), &typeKnown);
  if (!typeKnown) {
    delete previous;
    message((positioning ? tr("[WARNING] 'GPOS' lookup type %1 not supported.")
                         : tr("[WARNING] 'GSUB' lookup type %1 not supported."))
                .arg(type));
  } else if (!d) {
    delete previous;
    message((positioning ? tr("[WARNING] 'GPOS' positioning format %1 not supported for lookup type %2.")
                         : tr("[WARNING] 'GSUB' substitution format %1 not supported for lookup type %2."))
                .arg(format)
                .arg(type));
  } else if (d->make && slot.Subtable) {
    // Hands over the previous node, if one is left, so that the factory can bind it to this
    // subtable instead of building a new one.
    d->make(previous, this, &slot);
  } else {
    // The class of this kind is not in the tree yet, or the subtable was not
    // read: no child.
    delete previous;
  }
  // Remembered even when no node was made, so that the next call compares with the row loaded
  // last. setIntern leaves both values alone, which lets a node be reused from one lookup to the
  // next.
  lastType = type;
  lastFormat = format;
}

// Stores the format and lets the subtable node write its own values, if there is one. Rows whose
// kind is not supported have no node, so only their format is written.
void QVYRffLayoutSubtableList::storeRow() {
  if (!lookup || !lookup->SubTables || current < 0 || current >= lookup->SubTableCount) return;
  lookup->SubTables[current].SubstFormat = uint16_t(intOf(this, formatColumn()));
  if (QVYRffNode* sub = subtableNode()) sub->commitIfLoaded();
}
