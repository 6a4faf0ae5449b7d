// 'CFF ' dictionary nodes over the repository's top-dictionary copy, and the
// CFF glyph and encoding lists over the repository.
#include "document/cffnodes.h"


#include <algorithm>
#include <cstring>
#include <type_traits>

#include "document/grxnodes.h"
#include "document/mainnode.h"
#include "grx/grx.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/templates.h"
#include "nodes/validator.h"
#include "nodes/value.h"
#include "nodes/xnode.h"
#include "platform/cff/cffkit.h"

namespace {

constexpr int kWritable = 2;
constexpr int kReadOnly = 1;

QString textOf(const char* s) { return QString::fromLatin1(s ? s : ""); }

QVYRffValue* valueOf(QVYRffNode* node, const char* name) { return node->child<QVYRffValue>(name); }

// The values of a {count, values} record; the count is bounded by the
// record's room.
int32_t countOf(const void* record, int32_t room) {
  // A null record or a negative count gives 0, and a count of 20 in a record with room for 14
  // gives 14, so the loops over rows stay inside the array.
  const int32_t n = record ? *static_cast<const int32_t*>(record) : 0;
  return n < 0 ? 0 : std::min(n, room);
}
// The values begin right behind the 32-bit count. This and floatValues hold only for records laid
// out as a count followed directly by elements of four bytes.
int32_t* longValues(void* record) { return reinterpret_cast<int32_t*>(static_cast<char*>(record) + 4); }
float* floatValues(void* record) { return reinterpret_cast<float*>(static_cast<char*>(record) + 4); }

// Room of the float arrays by the names the dictionaries give them.
int32_t floatRoom(const char* name) {
  // The room is found by the node's name, so the names given to keepPart and ensureNode must match
  // these. Any other name gets the six entries of a matrix, and a larger array under a new name
  // would be cut to six.
  if (!std::strcmp(name, "BlueValues") || !std::strcmp(name, "FamilyBlues")) return 14;
  if (!std::strcmp(name, "OtherBlues") || !std::strcmp(name, "FamilyOtherBlues")) return 10;
  if (!std::strcmp(name, "StemSnapH") || !std::strcmp(name, "StemSnapV")) return 12;
  return 6;  // FontMatrix
}

// An array or dictionary child kept over its record part, or made.
template <class T>
void keepPart(QVYRffNode* parent, const char* name, void* record) {
  // A child that exists is pointed at the record's current address and kept, which spares it from
  // the deletion of stale children at the end of the update.
  if (auto* c = parent->child<T>(name)) {
    c->setIntern(record);
    parent->keepChild(c);
  } else if constexpr (std::is_constructible_v<T, void*, QVYRffNode*, const char*, int>) {
    // The number arrays take a name because one class serves several fields. The Private
    // dictionary and the FDArray fix their own names, so their constructors have no such parameter
    // and the other branch is compiled.
    new T(record, parent, name, 0);
  } else {
    new T(record, parent, 0);
  }
}

void commitChild(QVYRffNode* parent, const char* name) {
  // For an array child this writes the row being edited into the record; the other rows were
  // stored when they were left.
  if (QVYRffNode* c = parent->child(name)) c->commitIfLoaded();
}

void moveText(char** field, QVYRffNode* node, const char* name) {
  if (QVYRffValue* v = valueOf(node, name)) QVYRff::moveValue(field, v);
}

// The field's address carries no type, so the size of 4 is right only for 32-bit integers and
// floats. A missing value node leaves the field as it is.
void moveNumber(void* field, QVYRffNode* node, const char* name) {
  if (QVYRffValue* v = valueOf(node, name)) QVYRff::moveValue(field, v, 4);
}

// The Private dictionary's fields in order: float arrays, floats, more
// float arrays, integers, floats.
void privateChildren(QVYRffNode* node, CffPrivateDict* p) {
  // The arrays become nodes that work directly on the record's memory. The single numbers are
  // copied into value nodes and return to the record only through commit, which must therefore use
  // the same names.
  keepPart<QVYRffCffFloatArray>(node, "BlueValues", &p->BlueValues);
  keepPart<QVYRffCffFloatArray>(node, "OtherBlues", &p->OtherBlues);
  keepPart<QVYRffCffFloatArray>(node, "FamilyBlues", &p->FamilyBlues);
  keepPart<QVYRffCffFloatArray>(node, "FamilyOtherBlues", &p->FamilyOtherBlues);
  node->setChildDouble("BlueScale", QVYRValidator::Float, p->BlueScale, kWritable);
  node->setChildDouble("BlueShift", QVYRValidator::Float, p->BlueShift, kWritable);
  node->setChildDouble("BlueFuzz", QVYRValidator::Float, p->BlueFuzz, kWritable);
  node->setChildDouble("StdHW", QVYRValidator::Float, p->StdHW, kWritable);
  node->setChildDouble("StdVW", QVYRValidator::Float, p->StdVW, kWritable);
  keepPart<QVYRffCffFloatArray>(node, "StemSnapH", &p->StemSnapH);
  keepPart<QVYRffCffFloatArray>(node, "StemSnapV", &p->StemSnapV);
  node->setChildInteger("ForceBold", QVYRValidator::Long, p->ForceBold, false, kWritable);
  node->setChildInteger("LanguageGroup", QVYRValidator::Long, p->LanguageGroup, false, kWritable);
  node->setChildDouble("ExpansionFactor", QVYRValidator::Float, p->ExpansionFactor, kWritable);
  node->setChildDouble("initialRandomSeed", QVYRValidator::Float, p->initialRandomSeed, kWritable);
}

// The top dictionary's fields shared by both kinds, up to FSType.
void topTexts(QVYRffNode* node, CffTopDict* t, bool cid) {
  // The texts are separate from topFields because a name-keyed font shows FontName between the two
  // groups, while a CID-keyed one has CIDFontName at the end of this group.
  node->setChildString("version", textOf(t->version), kWritable);
  node->setChildString("Notice", textOf(t->Notice), kWritable);
  node->setChildString("Copyright", textOf(t->Copyright), kWritable);
  if (cid) node->setChildString("CIDFontName", textOf(t->CIDFontName), kWritable);
}

void topFields(QVYRffNode* node, CffTopDict* t) {
  node->setChildString("FullName", textOf(t->FullName), kWritable);
  node->setChildString("FamilyName", textOf(t->FamilyName), kWritable);
  node->setChildString("Weight", textOf(t->Weight), kWritable);
  node->setChildInteger("isFixedPitch", QVYRValidator::Long, t->isFixedPitch, false, kWritable);
  node->setChildDouble("ItalicAngle", QVYRValidator::Float, t->ItalicAngle, kWritable);
  node->setChildDouble("UnderlinePosition", QVYRValidator::Float, t->UnderlinePosition, kWritable);
  node->setChildDouble("UnderlineThickness", QVYRValidator::Float, t->UnderlineThickness, kWritable);
  node->setChildInteger("UniqueID", QVYRValidator::Long, t->UniqueID, false, kWritable);
  // The box is shown as four single values. The dotted names and their indexes must agree with
  // those in commitTop, or an edit of one side would land in another.
  node->setChildDouble("FontBBox.left", QVYRValidator::Float, t->FontBBox[0], kWritable);
  node->setChildDouble("FontBBox.bottom", QVYRValidator::Float, t->FontBBox[1], kWritable);
  node->setChildDouble("FontBBox.right", QVYRValidator::Float, t->FontBBox[2], kWritable);
  node->setChildDouble("FontBBox.top", QVYRValidator::Float, t->FontBBox[3], kWritable);
  node->setChildDouble("StrokeWidth", QVYRValidator::Float, t->StrokeWidth, kWritable);
  node->setChildInteger("FSType", QVYRValidator::Long, t->FSType, false, kWritable);
}

// Writes back what topTexts and topFields have shown. The cid argument must be the one used for
// showing, since only CID-keyed fonts have a CIDFontName child.
void commitTop(QVYRffNode* node, CffTopDict* t, bool cid) {
  moveText(&t->version, node, "version");
  moveText(&t->Notice, node, "Notice");
  moveText(&t->Copyright, node, "Copyright");
  if (cid) moveText(&t->CIDFontName, node, "CIDFontName");
  moveText(&t->FullName, node, "FullName");
  moveText(&t->FamilyName, node, "FamilyName");
  moveText(&t->Weight, node, "Weight");
  moveNumber(&t->isFixedPitch, node, "isFixedPitch");
  moveNumber(&t->ItalicAngle, node, "ItalicAngle");
  moveNumber(&t->UnderlinePosition, node, "UnderlinePosition");
  moveNumber(&t->UnderlineThickness, node, "UnderlineThickness");
  moveNumber(&t->UniqueID, node, "UniqueID");
  moveNumber(&t->FontBBox[0], node, "FontBBox.left");
  moveNumber(&t->FontBBox[1], node, "FontBBox.bottom");
  moveNumber(&t->FontBBox[2], node, "FontBBox.right");
  moveNumber(&t->FontBBox[3], node, "FontBBox.top");
  moveNumber(&t->StrokeWidth, node, "StrokeWidth");
  moveNumber(&t->FSType, node, "FSType");
}

}  // namespace

// ---- number arrays ----------------------------------------------------------------------

QVYRffCffLongArray::QVYRffCffLongArray(void* record, QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(parent, name, access) {
  // No capability is set, so the rows can be edited but not removed, copied or added. The number
  // of values stays the one in the record.
  capabilityBits = 0;
  columns = {"Value"};
  setIntern(record);
}

void QVYRffCffLongArray::setIntern(void* record) {
  internArray = record;
  // 16 is the room of the array, and loadRow and storeRow must use the same limit so that a row
  // that is shown can also be stored.
  setRowCount(countOf(record, 16));
  ensureColumns();
}

void QVYRffCffLongArray::createColumns() {
  if (!child("Value")) new QVYRffValue(this, QVYRValidator::Long, 0, false, "Value", kWritable);
}

bool QVYRffCffLongArray::loadRow(int row) {
  if (QVYRffValue* v = valueOf(this, "Value"); v && row < countOf(internArray, 16))
    v->assignInt(longValues(internArray)[row]);
  return true;
}

void QVYRffCffLongArray::storeRow() {
  // A negative current means that no row is loaded. The count is taken from the record again, so a
  // row that no longer exists is not written.
  if (current < 0 || current >= countOf(internArray, 16)) return;
  if (QVYRffValue* v = valueOf(this, "Value")) longValues(internArray)[current] = v->intValue();
}

QVYRffCffFloatArray::QVYRffCffFloatArray(void* record, QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(parent, name, access) {
  capabilityBits = 0;
  columns = {"Value"};
  setIntern(record);
}

void QVYRffCffFloatArray::setIntern(void* record) {
  internArray = record;
  // The room depends on name(), so the base constructor must have set the name before the
  // constructor calls this method.
  setRowCount(countOf(record, floatRoom(name())));
  ensureColumns();
}

void QVYRffCffFloatArray::createColumns() {
  if (!child("Value")) new QVYRffValue(this, QVYRValidator::Float, 0.0, "Value", kWritable);
}

bool QVYRffCffFloatArray::loadRow(int row) {
  if (QVYRffValue* v = valueOf(this, "Value"); v && row < countOf(internArray, floatRoom(name())))
    v->assignDouble(floatValues(internArray)[row]);
  return true;
}

void QVYRffCffFloatArray::storeRow() {
  if (current < 0 || current >= countOf(internArray, floatRoom(name()))) return;
  // The record keeps single precision, so the number shown after the next load can differ slightly
  // from the one typed.
  if (QVYRffValue* v = valueOf(this, "Value")) floatValues(internArray)[current] = float(v->doubleValue());
}

// ---- Private dictionary and FDArray ---------------------------------------------------------

QVYRffCffPrivateDict::QVYRffCffPrivateDict(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "Private", access) {
  setIntern(record);
}

void QVYRffCffPrivateDict::updateChildren() {
  markChildrenStale();
  if (auto* p = static_cast<CffPrivateDict*>(intern())) privateChildren(this, p);
  deleteStaleChildren();
}

void QVYRffCffPrivateDict::commit() {
  auto* p = static_cast<CffPrivateDict*>(intern());
  // If the children were never loaded, there are no edits to bring back and the record already
  // holds the valid values.
  if (!p || !isLoaded()) return;
  for (const char* a : {"BlueValues", "OtherBlues", "FamilyBlues", "FamilyOtherBlues"}) commitChild(this, a);
  moveNumber(&p->BlueScale, this, "BlueScale");
  moveNumber(&p->BlueShift, this, "BlueShift");
  moveNumber(&p->BlueFuzz, this, "BlueFuzz");
  moveNumber(&p->StdHW, this, "StdHW");
  moveNumber(&p->StdVW, this, "StdVW");
  commitChild(this, "StemSnapH");
  commitChild(this, "StemSnapV");
  moveNumber(&p->ForceBold, this, "ForceBold");
  moveNumber(&p->LanguageGroup, this, "LanguageGroup");
  moveNumber(&p->ExpansionFactor, this, "ExpansionFactor");
  moveNumber(&p->initialRandomSeed, this, "initialRandomSeed");
}

QVYRffCffFDArray::QVYRffCffFDArray(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "FDArray", access) {
  capabilityBits = 0;
  columns = {"FontName", "PaintType", "FontMatrix", "Private"};
  setIntern(record);
}

namespace {

// Laid over the FDArray member of the top dictionary, so its layout must stay the same as that
// member's. Unlike in the number arrays, the elements lie behind a pointer and not behind the
// count itself.
struct FDArrayRecord {
  int32_t count;
  CffFontDict* array;
};

// Gives null for a missing record, a missing array or a row out of range. The callers take null as
// nothing to do, so this is the one place where the bounds are checked.
CffFontDict* fontDict(void* record, int row) {
  auto* fds = static_cast<FDArrayRecord*>(record);
  return fds && fds->array && row >= 0 && row < fds->count ? &fds->array[row] : nullptr;
}

}  // namespace

void QVYRffCffFDArray::setIntern(void* record) {
  internArray = record;
  auto* fds = static_cast<FDArrayRecord*>(record);
  setRowCount(fds && fds->array && fds->count > 0 ? fds->count : 0);
  ensureColumns();
}

void QVYRffCffFDArray::createColumns() {
  if (!child("FontName")) new QVYRffValue(this, QString(), "FontName", kWritable);
  if (!child("PaintType")) new QVYRffValue(this, QVYRValidator::Long, 0, false, "PaintType", kWritable);
  // The arguments after the parent go to the constructor: the float array needs its name, by which
  // floatRoom allows six values, while the Private dictionary names itself.
  QVYRff::ensureNode<QVYRffCffFloatArray>(child("FontMatrix"), this, "FontMatrix");
  QVYRff::ensureNode<QVYRffCffPrivateDict>(child("Private"), this);
}

bool QVYRffCffFDArray::loadRow(int row) {
  CffFontDict* fd = fontDict(internArray, row);
  if (!fd) return true;
  if (QVYRffValue* v = valueOf(this, "FontName")) v->assignText(textOf(fd->FontName));
  if (QVYRffValue* v = valueOf(this, "PaintType")) v->assignInt(fd->PaintType);
  // One FontMatrix node and one Private node serve all rows and are pointed at the font dictionary
  // of the row being loaded.
  if (auto* m = child<QVYRffCffFloatArray>("FontMatrix")) m->setIntern(&fd->FontMatrix);
  if (auto* p = child<QVYRffCffPrivateDict>("Private")) p->setIntern(&fd->Private);
  return true;
}

void QVYRffCffFDArray::storeRow() {
  CffFontDict* fd = fontDict(internArray, current);
  if (!fd) return;
  moveText(&fd->FontName, this, "FontName");
  moveNumber(&fd->PaintType, this, "PaintType");
  // The nested nodes still point at this row's dictionary, so their edits are stored here, before
  // loadRow moves them to another one.
  commitChild(this, "FontMatrix");
  commitChild(this, "Private");
}

// ---- FontInfo ----------------------------------------------------------------------------

QVYRffCffT1FontInfoStruct::QVYRffCffT1FontInfoStruct(GRX* repository, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(nullptr, parent, "FontInfo", access) {
  setIntern(repository);
}

void QVYRffCffT1FontInfoStruct::setIntern(void* repository) {
  top = grxTopDict(static_cast<GRX*>(repository));
  // In a name-keyed font the first FDArray entry holds the font name, paint type, matrix and
  // Private dictionary, which are shown together with the top dictionary's own fields.
  fd0 = top && top->FDArray.count > 0 ? top->FDArray.array : nullptr;
  // A font without a FontMatrix has the default one, which is what the
  // rows show and what an edit changes.
  if (fd0 && fd0->FontMatrix.count == 0) {
    // The default scales 1000 units to one em, so a coordinate of 500 becomes 0.5. It is written
    // into the repository's record during binding, because the matrix node shows as many rows as
    // the count says and would otherwise be empty.
    const float identity[6] = {0.001f, 0, 0, 0.001f, 0, 0};
    fd0->FontMatrix.count = 6;
    std::copy(identity, identity + 6, fd0->FontMatrix.array);
  }
  // The node counts as bound only when both dictionaries exist. With either missing,
  // updateChildren leaves no children and commit does nothing.
  QVYRffOTFTabStruct::setIntern(top && fd0 ? repository : nullptr);
}

void QVYRffCffT1FontInfoStruct::updateChildren() {
  markChildrenStale();
  if (intern() && top && fd0) {
    // The children are made in the order in which they are meant to appear, with FontName between
    // the two shared groups.
    topTexts(this, top, false);
    setChildString("FontName", textOf(fd0->FontName), kWritable);
    topFields(this, top);
    setChildInteger("PaintType", QVYRValidator::Long, fd0->PaintType, false, kWritable);
    keepPart<QVYRffCffLongArray>(this, "XUID", &top->XUID);
    keepPart<QVYRffCffFloatArray>(this, "FontMatrix", &fd0->FontMatrix);
    keepPart<QVYRffCffPrivateDict>(this, "Private", &fd0->Private);
  }
  deleteStaleChildren();
}

void QVYRffCffT1FontInfoStruct::commit() {
  // top and fd0 point into the repository's copy, and the edits are written there directly. This
  // method does not build any table bytes.
  if (!intern() || !top || !fd0 || !isLoaded()) return;
  commitTop(this, top, false);
  moveText(&fd0->FontName, this, "FontName");
  moveNumber(&fd0->PaintType, this, "PaintType");
  commitChild(this, "XUID");
  commitChild(this, "FontMatrix");
  commitChild(this, "Private");
}

QVYRffCffCIDFontInfoStruct::QVYRffCffCIDFontInfoStruct(GRX* repository, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(nullptr, parent, "FontInfo", access) {
  setIntern(repository);
}

void QVYRffCffCIDFontInfoStruct::setIntern(void* repository) {
  top = grxTopDict(static_cast<GRX*>(repository));
  // Here the top dictionary alone is enough. With an empty FDArray the node still shows its
  // fields, and the FDArray list has zero rows.
  QVYRffOTFTabStruct::setIntern(top ? repository : nullptr);
}

void QVYRffCffCIDFontInfoStruct::updateChildren() {
  markChildrenStale();
  if (intern() && top) {
    topTexts(this, top, true);
    topFields(this, top);
    setChildString("Registry", textOf(top->Registry), kWritable);
    setChildString("Ordering", textOf(top->Ordering), kWritable);
    setChildInteger("Supplement", QVYRValidator::Long, top->Supplement, false, kWritable);
    setChildDouble("CIDFontVersion", QVYRValidator::Float, top->CIDFontVersion, kWritable);
    setChildInteger("CIDFontRevision", QVYRValidator::Long, top->CIDFontRevision, false, kWritable);
    setChildInteger("CIDCount", QVYRValidator::Long, top->CIDCount, false, kReadOnly);
    setChildInteger("UIDBase", QVYRValidator::Long, top->UIDBase, false, kWritable);
    keepPart<QVYRffCffLongArray>(this, "XUID", &top->XUID);
    // The list gets the address of the member holding count and pointer, not the array, so that it
    // can read both.
    keepPart<QVYRffCffFDArray>(this, "FDArray", &top->FDArray);
  }
  deleteStaleChildren();
}

void QVYRffCffCIDFontInfoStruct::commit() {
  if (!intern() || !top || !isLoaded()) return;
  commitTop(this, top, true);
  moveText(&top->Registry, this, "Registry");
  moveText(&top->Ordering, this, "Ordering");
  moveNumber(&top->Supplement, this, "Supplement");
  moveNumber(&top->CIDFontVersion, this, "CIDFontVersion");
  moveNumber(&top->CIDFontRevision, this, "CIDFontRevision");
  moveNumber(&top->CIDCount, this, "CIDCount");
  moveNumber(&top->UIDBase, this, "UIDBase");
  commitChild(this, "XUID");
  commitChild(this, "FDArray");
}

// ---- glyph lists ----------------------------------------------------------------------------

QVYRffCffGlyphInfoList::QVYRffCffGlyphInfoList(GRX* repository, QVYRffNode* parent, bool cid, int access)
    : QVYRffGRXGlyphList(parent, "GlyphInfo", access, "glyf/List"), cidKeyed(cid) {
  // cidKeyed is already set in the initializer list, which setIntern at the end relies on: it
  // leads to createColumns, which adds the iFD column only for CID-keyed fonts.
  if (cid)
    columns = {"id", "iFD", "hAdv", "left", "bottom", "right", "top"};
  else
    columns = {"id", "hAdv", "left", "bottom", "right", "top"};
  setIntern(repository);
}

QVYRffCffT1GlyphInfoList::QVYRffCffT1GlyphInfoList(GRX* repository, QVYRffNode* parent, int access)
    : QVYRffCffGlyphInfoList(repository, parent, false, access) {}

QVYRffCffCIDGlyphInfoList::QVYRffCffCIDGlyphInfoList(GRX* repository, QVYRffNode* parent, int access)
    : QVYRffCffGlyphInfoList(repository, parent, true, access) {}

void QVYRffCffGlyphInfoList::setIntern(void* repository) {
  repo = static_cast<GRX*>(repository);
  // The parent is asked for the metrics before any row is loaded, since loadRow reads the advance
  // through the repository.
  if (auto* node = qobject_cast<QVYRffGRXNode*>(parentNode())) node->loadMetrics();
  setRowCount(grxGlyphCount(repo));
  ensureColumns();
}

void QVYRffCffGlyphInfoList::createColumns() {
  if (!child("id")) new QVYRffValue(this, QString(), "id", kWritable);
  // Only the name and the font dictionary index can be edited. The advance and the box are
  // read-only, and storeRow leaves them out.
  if (cidKeyed && !child("iFD")) new QVYRffValue(this, QVYRValidator::Byte, 0, false, "iFD", kWritable);
  for (const char* name : {"hAdv", "left", "bottom", "right", "top"})
    if (!child(name)) new QVYRffValue(this, QVYRValidator::Long, 0, false, name, kReadOnly);
}

bool QVYRffCffGlyphInfoList::loadRow(int row) {
  const char* name = nullptr;
  // The fields are reset for each row, so that a value the repository does not supply shows as
  // zero instead of keeping the previous glyph's number.
  fd = -1;
  advance = left = bottom = right = top = 0;
  // Only what the row shows is asked for: the box plays the glyph's
  // charstring, the name comes from the charset.
  grxIndexGlyphInfo(repo, row, nullptr, nullptr, &name, nullptr, cidKeyed ? &fd : nullptr, &advance, &left, &bottom,
                    &right, &top);
  if (QVYRffValue* v = valueOf(this, "id")) v->assignText(textOf(name));
  if (QVYRffValue* v = valueOf(this, "iFD")) v->assignInt(fd < 0 ? 0 : fd);
  // The numbers are matched to the column names by position. The index moves on only when a column
  // exists, so the pairing relies on createColumns having made all five.
  const int32_t values[] = {advance, left, bottom, right, top};
  int i = 0;
  for (const char* n : {"hAdv", "left", "bottom", "right", "top"})
    if (QVYRffValue* v = valueOf(this, n)) v->assignInt(values[i++]);
  return true;
}

void QVYRffCffGlyphInfoList::storeRow() {
  if (!repo || current < 0 || current >= grxGlyphCount(repo)) return;
  QVYRffValue* id = valueOf(this, "id");
  QVYRffValue* fdValue = cidKeyed ? valueOf(this, "iFD") : nullptr;
  const QByteArray name = id ? id->text().toLatin1() : QByteArray();
  // -1 stands for no font dictionary index, as in name-keyed fonts, which have no iFD column.
  const int32_t newFd = fdValue ? fdValue->intValue() : -1;
  const char* old = nullptr;
  grxIndexGlyphInfo(repo, current, nullptr, nullptr, &old, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
  // The old name is copied, so it remains usable for comparison, for display and for writing back
  // while further calls go to the repository.
  const QByteArray oldName(old ? old : "");
  // The search below asks for the name of up to every glyph, so it runs only when the name has
  // really changed.
  if (id && name != oldName) {
    // A CFF holds one glyph of a name (and glyph 0 alone is ".notdef"):
    // a name another glyph has is refused and the old one shown again.
    bool taken = false;
    const int32_t n = grxGlyphCount(repo);
    for (int32_t i = 0; i < n && !taken; ++i) {
      // The glyph's own entry is skipped, so that only another glyph can make the name count as
      // taken.
      if (i == current) continue;
      const char* other = nullptr;
      grxIndexGlyphInfo(repo, i, nullptr, nullptr, &other, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
      taken = other && name == other;
    }
    // An empty name is refused in the same way as a taken one.
    if (taken || name.isEmpty()) {
      QVYRApplication::message(
          tr("[ERROR] Glyph %1 cannot be named \"%2\": another glyph of the font has that name.")
              .arg(current)
              .arg(QString::fromLatin1(name)),
          true);
      id->assignText(QString::fromLatin1(oldName));
      // Only the name is refused. A font dictionary index changed in the same row is still stored,
      // together with the old name.
      grxIndexSetNameAndFd(repo, current, oldName.constData(), newFd);
      return;
    }
  }
  grxIndexSetNameAndFd(repo, current, id ? name.constData() : nullptr, newFd);
}

void QVYRffCffGlyphInfoList::notifyFormatChange(const char* changedPath) {
  if (changedPath && QVYRff::isEqual(QVYRff::lastPathComponent(changedPath), "id")) {
    // The new name must be in the repository before the others are told, because the font's glyph
    // names and the encoding rows are read from there again.
    commitIfLoaded();
    if (QVYRffOTFMainNode* font = otfMainNode(this)) font->invalidateGlyphNames();
    // The encoding list shows glyph names, so a renamed glyph changes its rows too. The path of
    // the sibling node "Encoding" is built from the parent and reported there as changed;
    // CID-keyed fonts skip this step.
    if (!cidKeyed && parentNode()) {
      QVYRffXNode encoding(parentNode());
      encoding.descend("Encoding");
      // The string is held in a variable so that the pointer from c_str stays valid during the
      // whole notification.
      const std::string p = encoding.path();
      parentNode()->notifyFormatChange(p.c_str());
    }
  }
  QVYRffOTFTabList::notifyFormatChange(changedPath);
}

// ---- encoding list ---------------------------------------------------------------------------

QVYRffCffEncodingList::QVYRffCffEncodingList(GRX* repository, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "Encoding", access) {
  capabilityBits = 0;
  columns = {"id"};
  setIntern(repository);
}

void QVYRffCffEncodingList::setIntern(void* repository) {
  repo = static_cast<GRX*>(repository);
  // There is one row for each of the 256 character codes, however many glyphs the font has, and
  // none without a repository.
  setRowCount(repo ? 256 : 0);
  ensureColumns();
}

void QVYRffCffEncodingList::createColumns() {
  if (!child("id")) new QVYRffValue(this, QString(), "id", kReadOnly);
}

bool QVYRffCffEncodingList::loadRow(int code) {
  const int32_t* codes = grxEncoding(repo);
  // The row is the character code and the table gives its glyph index: if entry 65 holds 34, row
  // 65 shows the name of glyph 34. A missing table or a code out of range is treated like -1, an
  // unencoded code.
  const int32_t glyph = codes && code >= 0 && code < 256 ? codes[code] : -1;
  // Stays in place for codes without a glyph. For the others the repository is asked for the name
  // alone.
  const char* name = ".notdef";
  if (glyph != -1)
    grxIndexGlyphInfo(repo, glyph, nullptr, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr);
  if (QVYRffValue* v = valueOf(this, "id")) v->assignText(textOf(name));
  return true;
}

// The only column is read-only, so a row has nothing to store. Names are changed in the glyph
// list, whose notifyFormatChange reports the change for this node.
void QVYRffCffEncodingList::storeRow() {}
