// The bitmap location node classes: the table node that keeps the raw bytes
// and the parsed strikes side by side and links them to the bitmap data, the
// header, the strike list with its line metrics, and the glyph entry list of
// each strike with the glyph metrics.
#include "document/eblcnode.h"

#include <cstring>

#include "document/childkeep.h"
#include "document/ebdtnode.h"
#include "document/mainnode.h"
#include "nodes/templates.h"
#include "nodes/validator.h"
#include "nodes/value.h"

using tablenode::message;

namespace {

using tablenode::intOf;
using tablenode::setValue;

// Parses a bitmap location table into strikes and ties each glyph entry to its image bytes, which
// belong to the record of the bitmap data node. The table node binds its header and strike list to
// the parsed record; from there each loaded row rebinds the nested nodes to the current strike and
// glyph. Strike line metrics reach the record through commits, but glyph metric edits are checked
// and written at once, into both the entry and the linked image bytes. Those links must be cut
// before the bitmap data record is freed, which that node does through unlinkBitmapData().
struct ByteField {
  const char* name;
  int type;
  bool hex;
};

// The order is the byte order of a strike's hori and vert arrays: the index here is also the byte
// offset used for loading and committing, so moving a row would show and store the wrong byte.
constexpr ByteField kLineMetrics[12] = {
    {"ascender", QVYRValidator::Char, false},
    {"descender", QVYRValidator::Char, false},
    {"widthMax", QVYRValidator::Byte, false},
    {"caretSlopeNumerator", QVYRValidator::Char, false},
    {"caretSlopeDenominator", QVYRValidator::Char, false},
    {"caretOffset", QVYRValidator::Char, false},
    {"minOriginSB", QVYRValidator::Char, false},
    {"minAdvanceSB", QVYRValidator::Char, false},
    {"maxBeforeBL", QVYRValidator::Char, false},
    {"minAfterBL", QVYRValidator::Char, false},
    {"pad1", QVYRValidator::Char, true},
    {"pad2", QVYRValidator::Char, true},
};

// Indexed like the metric bytes of a glyph entry. An entry with metricsSize 5 carries only the
// first five, up to horiAdvance, and refusal() relies on height and width being at 0 and 1.
constexpr ByteField kGlyphMetrics[8] = {
    {"height", QVYRValidator::Byte, false},
    {"width", QVYRValidator::Byte, false},
    {"horiBearingX", QVYRValidator::Char, false},
    {"horiBearingY", QVYRValidator::Char, false},
    {"horiAdvance", QVYRValidator::Byte, false},
    {"vertBearingX", QVYRValidator::Char, false},
    {"vertBearingY", QVYRValidator::Char, false},
    {"vertAdvance", QVYRValidator::Byte, false},
};

// The field type decides the sign: byte 0xFE becomes -2 for a Char field and 254 for a Byte field.
int byteValue(const ByteField& f, uint8_t b) { return f.type == QVYRValidator::Char ? int(int8_t(b)) : int(b); }

}  // namespace

// ---- table node ------------------------------------------------------------------

QVYRffEBLCNode::QVYRffEBLCNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFExtTable(parent, name, access) {}

QVYRffEBLCNode::~QVYRffEBLCNode() {
  // The children go first because they hold pointers into the record that freeIntern() releases.
  QVYRffNode::deleteChildren();
  freeIntern();
}

const char* QVYRffEBLCNode::bitmapDataName() const { return QVYRff::isEqual(name(), "bloc") ? "bdat" : "EBDT"; }

// The old record is released before parsing, so a failed parse leaves the node without strikes
// instead of showing the previous ones.
SfntStatus QVYRffEBLCNode::parseExtern(const uint8_t* data, uint32_t size) {
  freeIntern();
  SfntEblc* parsed = nullptr;
  SfntStatus status = SfntExtIntEblc(data, &parsed, size);
  if (status != SFNT_OK) {
    SfntFreeEblc(&parsed);
    return status;
  }
  // The raw copy first: the base class releases what freeIntern releases.
  status = QVYRffOTFExtTable::parseExtern(data, size);
  record = parsed;
  linkBitmapData();
  return status;
}

void QVYRffEBLCNode::linkBitmapData() {
  const SfntEbdt* data = nullptr;
  if (QVYRffOTFMainNode* font = otfMainNode(this))
    if (auto* node = font->child<QVYRffEBDTNode>(bitmapDataName())) {
      // Loading may parse the bitmap data right now, and that parse already links this table
      // through the other overload. The call below then repeats the link with the same record.
      node->ensureLoaded();
      data = node->bitmapData();
    }
  linkBitmapData(data);
}

void QVYRffEBLCNode::linkBitmapData(const SfntEbdt* data) {
  if (!record) return;
  // Old pointers are cleared first, so an entry that the update does not set ends up null rather
  // than aimed at a former record.
  unlinkBitmapData();
  const SfntStatus status = SfntEblcFullTableUpdateData(record, data);
  if (status != SFNT_OK) message(tr("[ERROR] SfntEblcFullTableUpdateData() failed with error code %1.").arg(status));
}

// Clears only the image pointers; offsets, sizes and the copied metrics stay, so the glyph rows
// can still be shown. With a null pointer the metrics become read-only at their next rebuild, and
// an edit made before that is turned down.
void QVYRffEBLCNode::unlinkBitmapData() {
  if (!record || !record->strikes) return;
  for (uint32_t i = 0; i < record->count; ++i) {
    SfntEblcGlyphList& list = record->strikes[i].glyphs;
    for (uint32_t k = 0; list.entries && k < list.count; ++k) list.entries[k].data = nullptr;
  }
}

// The child nodes are unbound while the record still exists, which leaves the strike list with no
// rows and no pointer into released memory.
void QVYRffEBLCNode::freeIntern() {
  if (auto* header = child<QVYRffEBLCHeader>("Header")) header->setIntern(nullptr);
  if (auto* list = child<QVYRffEBLCBitmapSizeTable>("bitmapSizeTable")) list->setIntern(nullptr);
  SfntFreeEblc(&record);
  QVYRffOTFExtTable::freeIntern();
}

void QVYRffEBLCNode::updateChildren() {
  loadIntern();
  markChildrenStale();
  if (record) {
    tablenode::keepOrCreate<QVYRffEBLCHeader>(this, "Header", record);
    tablenode::keepOrCreate<QVYRffEBLCBitmapSizeTable>(this, "bitmapSizeTable", record);
  }
  deleteStaleChildren();
}

// ---- structs --------------------------------------------------------------------

QVYRffEBLCHeader::QVYRffEBLCHeader(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(record, parent, "Header", access) {}

void QVYRffEBLCHeader::updateChildren() {
  markChildrenStale();
  if (auto* r = static_cast<SfntEblc*>(intern())) {
    setChildInteger("version", QVYRValidator::Fixed, int(r->version), false, 1);
    setChildInteger("numSizes", QVYRValidator::ULong, int(r->count), false, 1);
  }
  deleteStaleChildren();
}

void QVYRffEBLCHeader::commit() {
  // The strike count stays the array's own.
  auto* r = static_cast<SfntEblc*>(intern());
  if (r && isLoaded()) QVYRff::moveValue(&r->version, child<QVYRffValue>("version"), 4);
}

QVYRffEBLCSBLineMetrics::QVYRffEBLCSBLineMetrics(void* record, QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabStruct(record, parent, name, access) {}

void QVYRffEBLCSBLineMetrics::updateChildren() {
  markChildrenStale();
  if (auto* bytes = static_cast<const uint8_t*>(intern()))
    for (int i = 0; i < 12; ++i)
      setChildInteger(kLineMetrics[i].name, kLineMetrics[i].type, byteValue(kLineMetrics[i], bytes[i]),
                      kLineMetrics[i].hex, 1);
  deleteStaleChildren();
}

void QVYRffEBLCSBLineMetrics::commit() {
  auto* bytes = static_cast<uint8_t*>(intern());
  if (!bytes || !isLoaded()) return;
  // The target is the strike's own hori or vert array, as bound by loadRow(), so the values land
  // directly in the parsed record.
  for (int i = 0; i < 12; ++i) QVYRff::moveValue(bytes + i, child<QVYRffValue>(kLineMetrics[i].name), 1);
}

QVYRffEBLCGlyphMetrics::QVYRffEBLCGlyphMetrics(void* entry, QVYRffNode* parent, int access)
    : QVYRffOTFTabStruct(entry, parent, "metrics", access) {}

void QVYRffEBLCGlyphMetrics::updateChildren() {
  markChildrenStale();
  if (auto* g = static_cast<const SfntEblcGlyph*>(intern())) {
    // Only metrics the glyph's own image bytes carry can be edited.
    const uint32_t own = g->data ? g->metricsSize : 0;
    // With linked data and a metricsSize of 5, values 0 to 4 are editable and 5 to 7 read-only.
    // Without linked data, all eight are read-only.
    for (uint32_t i = 0; i < 8; ++i)
      setChildInteger(kGlyphMetrics[i].name, kGlyphMetrics[i].type, byteValue(kGlyphMetrics[i], g->metrics[i]),
                      false, i < own ? 0 : 1);
  }
  deleteStaleChildren();
}

// Edits are written into the image bytes as they are made (the bitmap data
// table may be committed before this one); nothing is left for the save.
void QVYRffEBLCGlyphMetrics::commit() {}

// Treats a metric edit as all or nothing: the values are gathered in a copy, checked against the
// image size, and only then written to the entry and the image bytes. A refused edit changes
// neither and rebuilds the child values from the entry.
void QVYRffEBLCGlyphMetrics::notifyFormatChange(const char* path) {
  auto* g = static_cast<SfntEblcGlyph*>(intern());
  QVYRffEBDTNode* dataNode = nullptr;
  uint8_t* bytes = g ? imageBytes(&dataNode) : nullptr;
  if (!g) {
    QVYRffOTFTabStruct::notifyFormatChange(path);
    return;
  }
  if (!bytes) {
    // Without its image bytes (the bitmap data table dropped or not parsed)
    // an edit could not be saved: it is not taken.
    message(tr("[ERROR] The bitmap data of glyph %1 is not loaded; its metrics stay as they were.").arg(g->glyphID));
    updateChildren();
    return;
  }
  uint8_t edited[8];
  std::memcpy(edited, g->metrics, 8);
  // imageBytes() has already limited metricsSize to 5 or 8, so this stays within the copy; bytes
  // beyond it keep the entry's values.
  for (uint32_t i = 0; i < g->metricsSize; ++i)
    QVYRff::moveValue(edited + i, child<QVYRffValue>(kGlyphMetrics[i].name), 1);
  const QString refused = refusal(edited);
  if (!refused.isEmpty()) {
    message(refused);
    // The values shown go back to the glyph's.
    updateChildren();
    return;
  }
  // Both copies must change together: the entry feeds the values shown here, the image bytes feed
  // the bitmap data table that is built later.
  std::memcpy(g->metrics, edited, g->metricsSize);
  std::memcpy(bytes, edited, g->metricsSize);
  // Its save builds the table from the record that now holds the edit.
  dataNode->setChanged(true);
  QVYRffOTFTabStruct::notifyFormatChange(path);
}

// Finds where the glyph's metrics lie inside the bitmap data record, or returns null if they
// cannot be written. The table node is found by walking up, since this struct sits below two
// nested lists. The output node is set only on success.
uint8_t* QVYRffEBLCGlyphMetrics::imageBytes(QVYRffEBDTNode** dataNode) {
  auto* g = static_cast<SfntEblcGlyph*>(intern());
  if (!g || !g->data || (g->metricsSize != 5 && g->metricsSize != 8)) return nullptr;
  QVYRffEBLCNode* table = nullptr;
  for (QVYRffNode* n = parentNode(); n && !table; n = n->parentNode()) table = qobject_cast<QVYRffEBLCNode*>(n);
  QVYRffOTFMainNode* font = table ? otfMainNode(table) : nullptr;
  auto* node = font ? font->child<QVYRffEBDTNode>(table->bitmapDataName()) : nullptr;
  SfntEbdt* record = node ? node->bitmapData() : nullptr;
  // The entry must point into this record, its metric bytes within it.
  if (!record || !record->data || g->data != record->data + g->offset ||
      uint64_t(g->offset) + g->metricsSize > record->length)
    return nullptr;
  *dataNode = node;
  return record->data + g->offset;
}

// Tells whether the image still has enough bytes for the edited height and width: an empty text
// accepts the edit, any other text is the message to show. Image formats for which the alignment
// is 0 are accepted unchecked. The entry must be bound, as the pointer is used without a check.
QString QVYRffEBLCGlyphMetrics::refusal(const uint8_t metrics[8]) {
  auto* g = static_cast<SfntEblcGlyph*>(intern());
  const uint32_t align = SfntEbdtImageAlignment(g->imageFormat);
  if (align == 0) return QString();
  // The bit depth is the strike's: the one whose glyph list holds the entry.
  QVYRffEBLCNode* table = nullptr;
  for (QVYRffNode* n = parentNode(); n && !table; n = n->parentNode()) table = qobject_cast<QVYRffEBLCNode*>(n);
  const SfntEblc* record = table ? table->location() : nullptr;
  uint32_t depth = 1;
  for (uint32_t i = 0; record && record->strikes && i < record->count; ++i) {
    const SfntEblcGlyphList& list = record->strikes[i].glyphs;
    // The entry is matched by its address within a strike's array; if no strike holds it, the
    // depth stays 1.
    if (list.entries && g >= list.entries && g < list.entries + list.count) depth = record->strikes[i].bitDepth;
  }
  const uint64_t height = metrics[0], width = metrics[1];
  // Each row is rounded up to a multiple of align bits. Width 10 at depth 1 takes 16 bits with an
  // alignment of 8, so 12 rows need 192 bits or 24 bytes; with an alignment of 1 they need 120
  // bits or 15 bytes.
  const uint64_t rowBits = (width * depth + align - 1) / align * align;
  // The stored size includes the metric bytes, so a size of 29 with 5 of metrics leaves 24 for
  // pixels. The comparison keeps a size smaller than the metrics from wrapping around to a huge
  // unsigned number.
  const uint64_t held = g->size > g->metricsSize ? g->size - g->metricsSize : 0;
  if ((rowBits * height + 7) / 8 <= held) return QString();
  return tr("[ERROR] The bitmap of glyph %1 holds %2 bytes, too few for %3 x %4 pixels.")
      .arg(g->glyphID)
      .arg(held)
      .arg(width)
      .arg(height);
}

// ---- lists ----------------------------------------------------------------------

QVYRffEBLCBitmapSizeTable::QVYRffEBLCBitmapSizeTable(void* record, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(record, parent, "bitmapSizeTable", access) {
  capabilityBits = 0;
  columns = {"colorRef", "hori", "vert", "ppemX", "ppemY", "bitDepth", "flags", "strike"};
  setIntern(record);
}

void QVYRffEBLCBitmapSizeTable::setIntern(void* rec) {
  auto* r = static_cast<SfntEblc*>(rec);
  bind(rec, r && r->strikes ? int(r->count) : 0);
}

void QVYRffEBLCBitmapSizeTable::createColumns() {
  if (!child("colorRef")) new QVYRffValue(this, QVYRValidator::ULong, 0, false, "colorRef", 1);
  // One set of nested nodes serves all strikes; loadRow() points it at the data of the current
  // one.
  QVYRff::ensureNode<QVYRffEBLCSBLineMetrics>(child("hori"), this, "hori");
  QVYRff::ensureNode<QVYRffEBLCSBLineMetrics>(child("vert"), this, "vert");
  if (!child("ppemX")) new QVYRffValue(this, QVYRValidator::Byte, 0, false, "ppemX", 1);
  if (!child("ppemY")) new QVYRffValue(this, QVYRValidator::Byte, 0, false, "ppemY", 1);
  if (!child("bitDepth")) new QVYRffValue(this, QVYRValidator::Byte, 0, false, "bitDepth", 1);
  if (!child("flags")) new QVYRffValue(this, QVYRValidator::Byte, 0, true, "flags", 1);
  QVYRff::ensureNode<QVYRffEBLCStrikeList>(child("strike"), this);
}

bool QVYRffEBLCBitmapSizeTable::loadRow(int row) {
  auto* r = static_cast<SfntEblc*>(intern());
  if (!r || !r->strikes || row < 0 || uint32_t(row) >= r->count) return false;
  SfntEblcStrike& s = r->strikes[row];
  setValue(this, "colorRef", int(s.colorRef));
  setValue(this, "ppemX", s.ppemX);
  setValue(this, "ppemY", s.ppemY);
  setValue(this, "bitDepth", s.bitDepth);
  // The field is signed in the record; going through uint8_t shows 0xFF as 255 instead of -1.
  // storeRow() converts it back.
  setValue(this, "flags", uint8_t(s.flags));
  if (auto* hori = child<QVYRffEBLCSBLineMetrics>("hori")) hori->setIntern(s.hori);
  if (auto* vert = child<QVYRffEBLCSBLineMetrics>("vert")) vert->setIntern(s.vert);
  if (auto* strike = child<QVYRffEBLCStrikeList>("strike")) strike->setIntern(&s.glyphs);
  return true;
}

// The nested nodes commit into whichever strike they are bound to, so a row has to be stored
// before loadRow() binds them to another one.
void QVYRffEBLCBitmapSizeTable::storeRow() {
  auto* r = static_cast<SfntEblc*>(intern());
  if (!r || !r->strikes || current < 0 || uint32_t(current) >= r->count) return;
  SfntEblcStrike& s = r->strikes[current];
  s.colorRef = uint32_t(intOf(this, "colorRef"));
  s.ppemX = uint8_t(intOf(this, "ppemX"));
  s.ppemY = uint8_t(intOf(this, "ppemY"));
  s.bitDepth = uint8_t(intOf(this, "bitDepth"));
  s.flags = int8_t(intOf(this, "flags"));
  for (const char* name : {"hori", "vert", "strike"})
    if (QVYRffNode* kid = child(name)) kid->commitIfLoaded();
}

QVYRffEBLCStrikeList::QVYRffEBLCStrikeList(void* glyphs, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(glyphs, parent, "strike", access) {
  capabilityBits = 0;
  columns = {"GID", "indexFormat", "imageFormat", "imageOffset", "imageSize", "metrics"};
  setIntern(glyphs);
}

// Takes the address of a strike's glyph list structure, not of its entry array; a list without
// entries gives no rows, whatever its count says.
void QVYRffEBLCStrikeList::setIntern(void* glyphs) {
  auto* list = static_cast<SfntEblcGlyphList*>(glyphs);
  bind(glyphs, list && list->entries ? int(list->count) : 0);
}

void QVYRffEBLCStrikeList::createColumns() {
  if (!child("GID")) new QVYRffValue(this, QVYRValidator::UShort, 0, false, "GID", 1);
  if (!child("indexFormat")) new QVYRffValue(this, QVYRValidator::UShort, 0, false, "indexFormat", 1);
  if (!child("imageFormat")) new QVYRffValue(this, QVYRValidator::UShort, 0, false, "imageFormat", 1);
  if (!child("imageOffset")) new QVYRffValue(this, QVYRValidator::ULong, 0, false, "imageOffset", 1);
  if (!child("imageSize")) new QVYRffValue(this, QVYRValidator::ULong, 0, false, "imageSize", 1);
  QVYRff::ensureNode<QVYRffEBLCGlyphMetrics>(child("metrics"), this);
}

bool QVYRffEBLCStrikeList::loadRow(int row) {
  auto* list = static_cast<SfntEblcGlyphList*>(intern());
  if (!list || !list->entries || row < 0 || uint32_t(row) >= list->count) return false;
  SfntEblcGlyph& g = list->entries[row];
  setValue(this, "GID", g.glyphID);
  setValue(this, "indexFormat", g.indexFormat);
  setValue(this, "imageFormat", g.imageFormat);
  setValue(this, "imageOffset", int(g.offset));
  setValue(this, "imageSize", int(g.size));
  // Passes the entry itself and not a copy: edits are written into it, and refusal() finds the
  // strike by comparing this address with the entry arrays.
  if (auto* metrics = child<QVYRffEBLCGlyphMetrics>("metrics")) metrics->setIntern(&g);
  return true;
}

// Metric edits do not depend on this step, as notifyFormatChange() of the metrics node has already
// written the accepted ones.
void QVYRffEBLCStrikeList::storeRow() {
  // Glyph IDs, formats, offsets, sizes and metrics steer how the image bytes
  // are read; they stay as parsed.
}
