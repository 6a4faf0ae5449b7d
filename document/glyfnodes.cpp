// The 'glyf' glyph list and the read-only nodes of one glyph's data.
#include "document/glyfnodes.h"


#include "document/grxnodes.h"
#include "document/mainnode.h"
#include "grx/grx.h"
#include "grx/grxglyf.h"
#include "listing/glyflist.h"
#include "listing/ttdump.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/templates.h"
#include "nodes/validator.h"
#include "nodes/value.h"

namespace {

QVYRffValue* valueChild(QVYRffNode* node, const char* name) { return node->child<QVYRffValue>(name); }

// A missing child is skipped without a message, so a row can be loaded whichever of its columns
// exist.
void assign(QVYRffNode* node, const char* name, int value) {
  if (QVYRffValue* v = valueChild(node, name)) v->assignInt(value);
}

// A list child of a glyph-data struct given its part of the record, made
// when it does not exist.
template <class T>
void keepList(QVYRffNode* parent, const char* name, void* record) {
  // An existing list is pointed at the new record and kept, so the same node object lives on from
  // glyph to glyph. Callers run this between markChildrenStale() and deleteStaleChildren(); a list
  // not kept in between would go with the stale children.
  if (auto* list = parent->child<T>(name)) {
    list->setIntern(record);
    parent->keepChild(list);
  } else {
    new T(record, parent, 1);
  }
}

}  // namespace

// ---- the glyph list ---------------------------------------------------------------------

QVYRffGRXGlyfList::QVYRffGRXGlyfList(GRX* repository, QVYRffNode* parent, int access)
    : QVYRffGRXGlyphList(parent, "List", access, "CFF /GlyphInfo") {
  // The names must be set before setIntern() below, which ends in ensureColumns(). "glyphData" is
  // listed here but not made by createColumns(): its node class depends on the glyph, so loadRow()
  // makes it.
  columns = {"numberOfContours", "xMin", "yMin", "xMax", "yMax", "glyphData"};
  // Puts the glyph record into the same empty state that loadRow() falls back on when a row has no
  // glyph to show.
  SfntExtIntGlyfGlyph(&glyph, nullptr, 0);
  setIntern(repository);
}

QVYRffGRXGlyfList::~QVYRffGRXGlyfList() { releaseGlyph(); }

// The list owns the glyph record. Either sign of a loaded glyph is enough to free it: a glyph can
// be loaded and have no data, which the index alone shows. The index is reset so that no row
// counts as loaded.
void QVYRffGRXGlyfList::releaseGlyph() {
  if (loadedGlyph != noindex || glyph.data) SfntFreeGlyfGlyph(&glyph);
  loadedGlyph = noindex;
}

void QVYRffGRXGlyfList::setIntern(void* repository) {
  repo = static_cast<GRX*>(repository);
  // The metrics are loaded before the row count is set. Under a parent of another class this step
  // is skipped and the rows are still set up.
  if (auto* node = qobject_cast<QVYRffGRXNode*>(parentNode())) node->loadMetrics();
  setRowCount(grxGlyphCount(repo));
  ensureColumns();
}

void QVYRffGRXGlyfList::createColumns() {
  // The test for an existing child lets this run again without making a column twice.
  if (!child("numberOfContours")) new QVYRffValue(this, QVYRValidator::Short, 0, false, "numberOfContours", 1);
  for (const char* name : {"xMin", "yMin", "xMax", "yMax"})
    if (!child(name)) new QVYRffValue(this, QVYRValidator::FWord, 0, false, name, 1);
}

// Loads the glyph in three steps: let go of the old one, fill the record from the repository, then
// show its header and fit the "glyphData" child to its kind. The result is true even when no glyph
// could be read; the row then shows the empty record.
bool QVYRffGRXGlyfList::loadRow(int row) {
  // The data nodes let go of the glyph before it goes.
  releaseRow();
  QVYRffGRXNode::writeOptions(this, uint32_t(row));
  // The glyph as the writer would write it now: an edited glyph shows its
  // new header and data.
  if (repo && row >= 0 && row < grxGlyphCount(repo) && grxIndexGlyfHeader(repo, row, &glyph) == 0)
    loadedGlyph = uint32_t(row);
  else
    SfntExtIntGlyfGlyph(&glyph, nullptr, 0);
  // Assigned after the fallback as well, so a row without a glyph does not keep showing the header
  // of the row before it.
  assign(this, "numberOfContours", glyph.numberOfContours);
  assign(this, "xMin", glyph.xMin);
  assign(this, "yMin", glyph.yMin);
  assign(this, "xMax", glyph.xMax);
  assign(this, "yMax", glyph.yMax);
  QObject* previous = child("glyphData");
  // Without data there is nothing for a data node to point into, so the one left from the previous
  // row is deleted, not kept empty.
  if (!glyph.data) {
    delete previous;
    // The sign of the contour count tells the two glyph formats apart: -1 leads to the composite
    // struct, 3 to the simple one. The record type cast in updateChildren() relies on this choice.
    glyphData = nullptr;
  } else if (glyph.numberOfContours < 0) {
    glyphData = QVYRff::ensureNode<QVYRffGlyfCompositeStruct>(previous, this, glyph.data);
  } else {
    glyphData = QVYRff::ensureNode<QVYRffGlyfSimpleStruct>(previous, this, glyph.data);
  }
  return true;
}

// The header columns are not written back; only the data node gets a chance to commit.
void QVYRffGRXGlyfList::storeRow() {
  // The glyph stays while its row is current: its data nodes point into it.
  if (auto* data = child("glyphData")) data->commitIfLoaded();
}

void QVYRffGRXGlyfList::releaseRow() {
  // The base class goes first, while the glyph memory is still there. Freed in the other order,
  // the data nodes would for a moment point into released memory.
  QVYRffGRXGlyphList::releaseRow();
  releaseGlyph();
}

bool QVYRffGRXGlyfList::dumpText(const char* fileName) {
  SfntFont* font = otfSfntFont(this);
  const int row = currentRow();
  // Only an unchanged glyph is dumped from the loaded font, which does not hold later edits. An
  // edited glyph, no current row or no font leads to the parent's dump instead.
  if (row >= 0 && font && grxIndexIsUnchanged(repo, row)) {
    int status = ttdump(font, fileName);
    // The glyph is dumped only after the general dump to the same file returned 0; status keeps
    // the first failure.
    if (!status) status = ttdumpGlyph(font, fileName, uint32_t(row));
    if (!status) return true;
    QVYRApplication::message(tr("[ERROR] Node \"%1\" : ttdumpGlyph(...,\"%2\",%3) failed with error code %4.")
                                 .arg(QString::fromUtf8(path()), QString::fromLocal8Bit(fileName))
                                 .arg(row)
                                 .arg(status),
                             true);
    return false;
  }
  return parentNode() ? parentNode()->dumpText(fileName) : false;
}

// ---- glyph data structs -------------------------------------------------------------

QVYRffGlyfSimpleStruct::QVYRffGlyfSimpleStruct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "glyphData", access) {
  setIntern(record);
}

QVYRffGlyfSimpleStruct::~QVYRffGlyfSimpleStruct() = default;

// A dump request climbs from the data lists through this struct to the glyph list, which dumps its
// current row. Without a parent the answer is false.
bool QVYRffGlyfSimpleStruct::dumpText(const char* fileName) {
  return parentNode() ? parentNode()->dumpText(fileName) : false;
}

void QVYRffGlyfSimpleStruct::updateChildren() {
  // Children are marked first, then the ones that still apply are set again, and the rest are
  // deleted at the end. With a null record nothing is set again, so the old children are not left
  // pointing into a glyph that is gone.
  markChildrenStale();
  if (auto* s = static_cast<SfntGlyfSimple*>(intern())) {
    setChildInteger("numberOfContours", QVYRValidator::UShort, s->numberOfContours, false, 1);
    setChildInteger("numberOfPoints", QVYRValidator::UShort, s->numberOfPoints, false, 1);
    setChildInteger("numberOfInstructions", QVYRValidator::UShort, int(s->Instructions.numberOfInstructions), false,
                    1);
    // Contours and points get the whole struct, because their counts lie beside the arrays in it.
    // The instructions have a record of their own, which lets the same list class serve both glyph
    // kinds.
    keepList<QVYRffGlyfContourList>(this, "Contours", s);
    keepList<QVYRffGlyfPointList>(this, "Points", s);
    keepList<QVYRffInstructionList>(this, "Instructions", &s->Instructions);
  }
  deleteStaleChildren();
}

QVYRffGlyfCompositeStruct::QVYRffGlyfCompositeStruct(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "glyphData", access) {
  setIntern(record);
}

QVYRffGlyfCompositeStruct::~QVYRffGlyfCompositeStruct() = default;

bool QVYRffGlyfCompositeStruct::dumpText(const char* fileName) {
  return parentNode() ? parentNode()->dumpText(fileName) : false;
}

// Works like the simple struct's method, but reads the record as a composite. It must only be
// given the data of a glyph with a negative contour count.
void QVYRffGlyfCompositeStruct::updateChildren() {
  markChildrenStale();
  if (auto* c = static_cast<SfntGlyfComposite*>(intern())) {
    setChildInteger("numberOfParts", QVYRValidator::UShort, c->numberOfParts, false, 1);
    setChildInteger("numberOfInstructions", QVYRValidator::UShort, int(c->Instructions.numberOfInstructions), false,
                    1);
    keepList<QVYRffGlyfCompositeList>(this, "Components", c);
    keepList<QVYRffInstructionList>(this, "Instructions", &c->Instructions);
  }
  deleteStaleChildren();
}

// ---- glyph data lists -----------------------------------------------------------------

QVYRffGlyfDataList::QVYRffGlyfDataList(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabList(parent, name, access) {
  // Set after the base constructor has run, so it replaces the base's value for every list derived
  // from this class.
  capabilityBits = 0;
}

bool QVYRffGlyfDataList::dumpText(const char* fileName) {
  return parentNode() ? parentNode()->dumpText(fileName) : false;
}

void QVYRffGlyfDataList::column(const char* name, int type, bool hex) {
  if (!child(name)) new QVYRffValue(this, type, 0, hex, name, 1);
}

QVYRffGlyfContourList::QVYRffGlyfContourList(void* record, QVYRffNode* parent, int access)
    : QVYRffGlyfDataList(parent, "Contours", access) {
  columns = {"first", "last"};
  setIntern(record);
}

void QVYRffGlyfContourList::createColumns() {
  column("first", QVYRValidator::UShort, false);
  column("last", QVYRValidator::UShort, false);
}

// The list only borrows the record, which must outlive it or be replaced through another call
// here.
void QVYRffGlyfContourList::setIntern(void* record) {
  internArray = record;
  auto* s = static_cast<SfntGlyfSimple*>(record);
  // A null array gives 0 rows even if the count says 3. loadRow() checks the row against the count
  // alone, so this is what keeps it off a null array.
  setRowCount(s && s->Contours ? s->numberOfContours : 0);
  ensureColumns();
}

bool QVYRffGlyfContourList::loadRow(int row) {
  auto* s = static_cast<SfntGlyfSimple*>(internArray);
  // A row out of range leaves the columns as they were and still reports success.
  if (!s || row < 0 || row >= int(s->numberOfContours)) return true;
  assign(this, "first", s->Contours[row].first);
  assign(this, "last", s->Contours[row].last);
  return true;
}

QVYRffGlyfPointList::QVYRffGlyfPointList(void* record, QVYRffNode* parent, int access)
    : QVYRffGlyfDataList(parent, "Points", access) {
  columns = {"flags", "xoff", "yoff"};
  setIntern(record);
}

void QVYRffGlyfPointList::createColumns() {
  column("flags", QVYRValidator::Char, true);
  column("xoff", QVYRValidator::Short, false);
  column("yoff", QVYRValidator::Short, false);
}

void QVYRffGlyfPointList::setIntern(void* record) {
  internArray = record;
  auto* s = static_cast<SfntGlyfSimple*>(record);
  setRowCount(s && s->Points ? s->numberOfPoints : 0);
  ensureColumns();
}

bool QVYRffGlyfPointList::loadRow(int row) {
  auto* s = static_cast<SfntGlyfSimple*>(internArray);
  if (!s || row < 0 || row >= int(s->numberOfPoints)) return true;
  assign(this, "flags", s->Points[row].flags);
  assign(this, "xoff", s->Points[row].xoff);
  assign(this, "yoff", s->Points[row].yoff);
  return true;
}

QVYRffGlyfCompositeList::QVYRffGlyfCompositeList(void* record, QVYRffNode* parent, int access)
    : QVYRffGlyfDataList(parent, "Components", access) {
  columns = {"flags", "glyphindex", "argument1", "argument2", "xscale", "scale01", "scale10", "yscale"};
  setIntern(record);
}

void QVYRffGlyfCompositeList::createColumns() {
  column("flags", QVYRValidator::UShort, true);
  column("glyphindex", QVYRValidator::UShort, false);
  // In a TrueType component the flags decide whether the two arguments are an offset or a pair of
  // point numbers. The columns show the stored values without telling the two apart.
  column("argument1", QVYRValidator::Short, true);
  column("argument2", QVYRValidator::Short, true);
  // F2Dot14 is a signed 16-bit number with 14 fraction bits: 0x4000 stands for 1.0 and 0x2000 for
  // 0.5.
  for (const char* name : {"xscale", "scale01", "scale10", "yscale"}) column(name, QVYRValidator::F2Dot14, false);
}

void QVYRffGlyfCompositeList::setIntern(void* record) {
  internArray = record;
  auto* c = static_cast<SfntGlyfComposite*>(record);
  setRowCount(c && c->Components ? c->numberOfParts : 0);
  ensureColumns();
}

bool QVYRffGlyfCompositeList::loadRow(int row) {
  auto* c = static_cast<SfntGlyfComposite*>(internArray);
  if (!c || row < 0 || row >= int(c->numberOfParts)) return true;
  const SfntGlyfComponent& p = c->Components[row];
  assign(this, "flags", p.flags);
  assign(this, "glyphindex", p.glyphindex);
  assign(this, "argument1", p.argument1);
  assign(this, "argument2", p.argument2);
  assign(this, "xscale", p.xscale);
  assign(this, "scale01", p.scale01);
  assign(this, "scale10", p.scale10);
  assign(this, "yscale", p.yscale);
  return true;
}

QVYRffInstructionList::QVYRffInstructionList(void* record, QVYRffNode* parent, int access)
    : QVYRffGlyfDataList(parent, "Instructions", access) {
  columns = {"opcode"};
  setIntern(record);
}

void QVYRffInstructionList::createColumns() { column("opcode", QVYRValidator::Byte, true); }

void QVYRffInstructionList::setIntern(void* record) {
  internArray = record;
  auto* list = static_cast<SfntInstructionList*>(record);
  // Rows count bytes, not whole instructions. The TrueType sequence B0 05, which pushes one byte,
  // gives two rows, and the second is the pushed value.
  setRowCount(list && list->bytes ? int(list->numberOfInstructions) : 0);
  ensureColumns();
}

bool QVYRffInstructionList::loadRow(int row) {
  auto* list = static_cast<SfntInstructionList*>(internArray);
  // The negative test comes before the cast, since -1 as uint32_t would be 4294967295.
  if (!list || !list->bytes || row < 0 || uint32_t(row) >= list->numberOfInstructions) return true;
  assign(this, "opcode", list->bytes[row]);
  return true;
}

// The text for the whole program is made on the first request and kept in the record, one line per
// byte, so later rows only index into it. No record, no current row and a failed conversion all
// give an empty string; only the failure is also reported.
QString QVYRffInstructionList::mnemonic() {
  auto* list = static_cast<SfntInstructionList*>(internArray);
  const int row = currentRow();
  if (!list || row < 0 || uint32_t(row) >= list->numberOfInstructions) return QString();
  if (!list->lines) {
    const SfntStatus status = SfntMakeInstructionMnemonics(list);
    if (status != SFNT_OK || !list->lines) {
      QVYRApplication::message(tr("[ERROR] SfntMakeInstructionMnemonics() failed with error code %1.").arg(status),
                               true);
      return QString();
    }
  }
  // fromLatin1() copies the text, so the result stays valid after the record is freed.
  return QString::fromLatin1(list->lines[row]);
}
