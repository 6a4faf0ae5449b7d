// The 'post' node classes: the table node that fits the glyph name list to
// the font when the version becomes 2.0, its header, and the name list whose
// index and name columns follow each other.
#include "document/postnode.h"

#include <QRegularExpression>

#include <algorithm>

#include "document/childkeep.h"
#include "fontlib/basics.h"
#include "nodes/clipboard.h"
#include "nodes/validator.h"
#include "nodes/value.h"

using tablenode::message;

namespace {

// Passes the change up to the font node that node sits under. A node outside a font has no cached
// names to drop, so nothing happens.
void dropGlyphNames(QVYRffNode* node) {
  if (QVYRffOTFMainNode* font = otfMainNode(node)) font->invalidateGlyphNames();
}

}  // namespace

// ---- table node ------------------------------------------------------------------

QVYRffPostNode::QVYRffPostNode(QVYRffNode* parent, int access) : QVYRffOTFTabNode(parent, "post", access) {
  tableTag = SFNT_TAG('p', 'o', 's', 't');
  addCapabilities(Removable);
}

QVYRffPostNode::~QVYRffPostNode() {
  // The children go first because the header and the name list point into the record. The
  // qualified call bypasses QVYRffOTFTabNode::deleteChildren, which would free the record as well;
  // freeIntern then finds no child to detach.
  QVYRffNode::deleteChildren();
  freeIntern();
}

SfntStatus QVYRffPostNode::parseExtern(const uint8_t* data, uint32_t size) {
  freeIntern();
  // The result goes into a local first, so post is set on success alone. A failed parse leaves
  // post null, and the next loadIntern tries again.
  SfntPost* parsed = nullptr;
  const SfntStatus status = SfntExtIntPost(data, size, &parsed);
  if (status != SFNT_OK) {
    SfntFreePost(&parsed);
    return status;
  }
  post = parsed;
  return SFNT_OK;
}

SfntStatus QVYRffPostNode::buildExtern(uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  // No record counts as success with no bytes. internToExtern tells this apart from a real table
  // by the null data and refuses to save it.
  if (!post) return SFNT_OK;
  return SfntIntExtPost(post, data, size);
}

void QVYRffPostNode::freeIntern() {
  // Header and List hold raw pointers into the record, so both are detached before it is freed.
  // The nodes themselves stay; updateChildren binds them to the next record or deletes them as
  // stale.
  if (auto* header = child<QVYRffPostHeaderStruct>("Header")) header->setIntern(nullptr);
  if (auto* list = child<QVYRffPostNameList>("List")) list->setIntern(nullptr);
  SfntFreePost(&post);
}

void QVYRffPostNode::updateChildren() {
  loadIntern();
  markChildrenStale();
  if (post) {
    tablenode::keepOrCreate<QVYRffPostHeaderStruct>(this, "Header", post);
    // A version other than 2.0 has no name list here. After a change away from 2.0 an existing
    // "List" stays marked stale and is deleted below.
    if (SfntPostGetVersion(post) == SFNT_POST_V2)
      tablenode::keepOrCreate<QVYRffPostNameList>(this, "List", SfntPostGetNames(post));
  }
  deleteStaleChildren();
}

// Handles a change of the version field itself; other changes go straight to the base class. The
// pattern has no anchors, so a full path that contains "post/Header/formatType" matches too.
void QVYRffPostNode::notifyFormatChange(const char* p) {
  static const QRegularExpression formatPath(QStringLiteral("post/Header/formatType"));
  if (!p || !formatPath.match(QString::fromUtf8(p)).hasMatch()) {
    QVYRffOTFTabNode::notifyFormatChange(p);
    return;
  }
  // The edited version sits in the header's value node until a commit moves it into the record,
  // and the test below reads the record. The commit may also free the record, hence the new check
  // of post.
  commitIfLoaded();
  if (post && SfntPostGetVersion(post) == SFNT_POST_V2) {
    // Without a readable glyph count the list is left as it is rather
    // than emptied.
    const int glyphs = tablenode::glyphCount(this);
    SfntPostNames* names = SfntPostGetNames(post);
    const int n = SfntPostNamesCount(names);
    if (glyphs > 0 && glyphs != n) {
      // Both directions work at the end of the list. With 90 names and 100 glyphs the call is (90,
      // +10) and appends ten rows; with 100 names and 90 glyphs it is (90, -10) and cuts rows 90
      // to 99.
      const SfntStatus status = SfntPostNamesResize(names, std::min(glyphs, n), glyphs - n);
      if (status != SFNT_OK) message(tr("[ERROR] 'post' table name list fitting error %1.").arg(status));
    }
  }
  // "List" may have to appear or vanish with the new version, so the children are rebuilt. The
  // base class then gets the path of the whole table instead of the field's.
  invalidateChildren();
  dropGlyphNames(this);
  QVYRffOTFTabNode::notifyFormatChange(path().constData());
}

// ---- header ---------------------------------------------------------------------

QVYRffPostHeaderStruct::QVYRffPostHeaderStruct(void* table, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(table, parent, "Header", access) {}

void QVYRffPostHeaderStruct::updateChildren() {
  // Without a record no value is set again, so the old values stay marked and are deleted at the
  // end.
  markChildrenStale();
  if (auto* p = static_cast<SfntPost*>(intern())) {
    // The version is shown in hexadecimal and read only (access 1); the fields after it are
    // editable (access 2).
    setChildInteger("formatType", QVYRValidator::Fixed, int(p->formatType), true, 1);
    setChildInteger("italicAngle", QVYRValidator::Fixed, p->italicAngle, false, 2);
    setChildInteger("underlinePosition", QVYRValidator::FWord, p->underlinePosition, false, 2);
    setChildInteger("underlineThickness", QVYRValidator::FWord, p->underlineThickness, false, 2);
    setChildInteger("isFixedPitch", QVYRValidator::ULong, int(p->isFixedPitch), false, 2);
    setChildInteger("minMemType42", QVYRValidator::ULong, int(p->minMemType42), false, 2);
    setChildInteger("maxMemType42", QVYRValidator::ULong, int(p->maxMemType42), false, 2);
    setChildInteger("minMemType1", QVYRValidator::ULong, int(p->minMemType1), false, 2);
    setChildInteger("maxMemType1", QVYRValidator::ULong, int(p->maxMemType1), false, 2);
  }
  deleteStaleChildren();
}

void QVYRffPostHeaderStruct::commit() {
  auto* p = static_cast<SfntPost*>(intern());
  // A header whose children were not loaded holds no edits, so the record already has the current
  // values.
  if (!p || !isLoaded()) return;
  // The last argument is the field's width in the record: 4 bytes for Fixed and ULong values, 2
  // for FWord. It must match the member, or neighbouring fields are overwritten.
  QVYRff::moveValue(&p->formatType, child<QVYRffValue>("formatType"), 4);
  QVYRff::moveValue(&p->italicAngle, child<QVYRffValue>("italicAngle"), 4);
  QVYRff::moveValue(&p->underlinePosition, child<QVYRffValue>("underlinePosition"), 2);
  QVYRff::moveValue(&p->underlineThickness, child<QVYRffValue>("underlineThickness"), 2);
  QVYRff::moveValue(&p->isFixedPitch, child<QVYRffValue>("isFixedPitch"), 4);
  QVYRff::moveValue(&p->minMemType42, child<QVYRffValue>("minMemType42"), 4);
  QVYRff::moveValue(&p->maxMemType42, child<QVYRffValue>("maxMemType42"), 4);
  QVYRff::moveValue(&p->minMemType1, child<QVYRffValue>("minMemType1"), 4);
  QVYRff::moveValue(&p->maxMemType1, child<QVYRffValue>("maxMemType1"), 4);
}

// ---- name list ------------------------------------------------------------------

QVYRffPostNameList::QVYRffPostNameList(void* names, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(names, parent, "List", access) {
  capabilityBits = 0;  // glyph names come and go with their glyphs only
  columns = {"glyphNameIndex", "names"};
  // The base constructor only stores the pointer. This call also sets the row count and makes the
  // columns through bind.
  setIntern(names);
}

void QVYRffPostNameList::setIntern(void* list) {
  // Detaching passes null here as well, so SfntPostNamesCount has to accept a null list.
  bind(list, SfntPostNamesCount(static_cast<SfntPostNames*>(list)));
}

void QVYRffPostNameList::createColumns() {
  // Columns that exist already are kept, so binding the list again makes no duplicates. The parent
  // passed to the constructor takes the new node.
  if (!child("glyphNameIndex")) new QVYRffValue(this, QVYRValidator::UShort, 0, false, "glyphNameIndex", 2);
  if (!child("names")) new QVYRffValue(this, QString(), "names", 2);
}

bool QVYRffPostNameList::loadRow(int row) {
  SfntPostNames* list = names();
  if (!list || row < 0 || row >= SfntPostNamesCount(list)) return false;
  const int index = SfntPostNamesGetIndex(list, row);
  child<QVYRffValue>("glyphNameIndex")->assignInt(index);
  // The name is looked up by the row's name index, not by the row number; ".notdef" stands in when
  // the index has no name.
  child<QVYRffValue>("names")->assignText(QString::fromLatin1(SfntPostNameString(list, index, ".notdef")));
  return true;
}

void QVYRffPostNameList::storeRow() {
  SfntPostNames* list = names();
  // A cursor outside the list, such as before the first row is chosen or after rows were removed,
  // stores nothing.
  if (!list || current < 0 || current >= SfntPostNamesCount(list)) return;
  // The array must stay alive for the call below, which takes a pointer into it.
  const QByteArray text = child<QVYRffValue>("names")->text().toLatin1();
  SfntPostNamesSetName(list, current, child<QVYRffValue>("glyphNameIndex")->intValue(), text.constData());
}

void QVYRffPostNameList::dropCachedNames() { dropGlyphNames(this); }

void QVYRffPostNameList::notifyFormatChange(const char* p) {
  SfntPostNames* list = names();
  const int row = currentRow();
  if (list && row >= 0 && row < SfntPostNamesCount(list)) {
    if (p && QVYRff::isEqual(QVYRff::lastPathComponent(p), "names")) {
      // The new name is stored first and the index read back afterwards, because the name list
      // settles which index the name gets.
      storeRow();
      child<QVYRffValue>("glyphNameIndex")->setIntValue(SfntPostNamesGetIndex(list, row));
    } else if (p && QVYRff::isEqual(QVYRff::lastPathComponent(p), "glyphNameIndex")) {
      const int index = child<QVYRffValue>("glyphNameIndex")->intValue();
      // A null name makes the index alone decide, so the old text in the "names" column cannot
      // override the index just typed.
      SfntPostNamesSetName(list, row, index, nullptr);
      child<QVYRffValue>("names")->setText(QString::fromLatin1(SfntPostNameString(list, index, ".notdef")));
      // An index that names nothing was stored as 0: the column shows that.
      child<QVYRffValue>("glyphNameIndex")->setIntValue(SfntPostNamesGetIndex(list, row));
    }
    dropCachedNames();
  }
  QVYRffOTFTabList::notifyFormatChange(p);
}

void QVYRffPostNameList::fixup(int level) {
  SfntPostNames* list = names();
  // Compaction can change the indices behind the names. If it fails, the error is reported and the
  // steps below still run.
  if (level >= FixupAll && list) {
    const SfntStatus status = SfntPostNamesCompact(list);
    if (status != SFNT_OK)
      message(tr("[ERROR] Fix up node \"%1\" failed with error code %2.").arg(QString::fromUtf8(path())).arg(status));
  }
  if (level >= FixupCounts) setRowCount(SfntPostNamesCount(list));
  dropCachedNames();
}

bool QVYRffPostNameList::pasteNames(QVYRClipboard* clip, uint32_t position, uint32_t count, uint32_t entry) {
  SfntPostNames* list = names();
  if (!list) return true;
  if (count > 0xFFFFu) return false;
  uint8_t* block = nullptr;
  int size = 0;
  if (clip) clip->data(&block, &size, entry);
  // A position past the end means append: with 50 names, position 80 becomes 50.
  const int first = int(std::min<uint32_t>(position, uint32_t(SfntPostNamesCount(list))));
  const SfntStatus status =
      SfntPostNamesInsertBlock(list, first, int(count), block, size > 0 ? uint32_t(size) : 0);
  // The row count is taken from the list itself, also after a failed insert, so the cursor matches
  // what is really stored.
  setRowCount(SfntPostNamesCount(list));
  notifyFormatChange(path().constData());
  return status == SFNT_OK;
}

bool QVYRffPostNameList::removeNames(uint32_t first, uint32_t last) {
  SfntPostNames* list = names();
  // A negative count is raised to 0 before the cast; as unsigned it would become a huge count and
  // pass the range test.
  const uint32_t n = uint32_t(std::max(SfntPostNamesCount(list), 0));
  if (!list || first >= n || last < first) return true;
  last = std::min(last, n - 1);
  // Resize takes a negative count for removal. With 10 names, first 7 and last 20, last becomes 9
  // and the call is (7, -3).
  const SfntStatus status = SfntPostNamesResize(list, int(first), -int(last - first + 1));
  setRowCount(SfntPostNamesCount(list));
  notifyFormatChange(path().constData());
  return status == SFNT_OK;
}
