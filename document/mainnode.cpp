// The font node: table nodes by tag, table paste and removal on the font
// record, the directory fix-up and listing; and the free functions that find
// the font of a node.
#include "document/mainnode.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "document/cmapnode.h"
#include "document/dirnodes.h"
#include "document/glyphservices.h"
#include "document/grxnodes.h"
#include "document/namenode.h"
#include "document/otf.h"
#include "document/tabfactory.h"
#include "document/tabnode.h"
#include "fontlib/basics.h"
#include "fontlib/cmap.h"
#include "fontlib/maxpstats.h"
#include "fontlib/name.h"
#include "grx/grx.h"
#include "grx/grxautohint.h"
#include "listing/ttdump.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/filekind.h"
#include "nodes/value.h"
#include "platform/cff/cffread.h"

// Goes through setSfntFont() so that a new node starts in the same state as one given another
// record later: children due for a rebuild and the outline format undetermined. No services exist
// at this point, so that part is skipped.
QVYRffOTFMainNode::QVYRffOTFMainNode(SfntFont* font, QVYRffNode* parent, const char* name, int access)
    : QVYRffNode(parent, name, access) {
  setSfntFont(font);
}

QVYRffOTFMainNode::~QVYRffOTFMainNode() = default;

// Made on first request and kept from then on. That is why the invalidating methods test the
// pointer first: before the first request there is nothing cached in it to drop. Without a
// document the services get a null character layout.
QVYRffGlyphServices* QVYRffOTFMainNode::glyphServices() {
  if (!services) {
    QVYRffOTF* doc = document();
    services = std::make_unique<QVYRffGlyphServices>(this, doc ? doc->charLayout() : nullptr);
  }
  return services.get();
}

void QVYRffOTFMainNode::invalidateUnicodeMap() {
  unicodeMapValid = false;
  if (services) services->invalidateUnicodeMap();
}

void QVYRffOTFMainNode::invalidateGlyphNames() {
  glyphNamesValid = false;
  if (services) services->invalidateGlyphNames();
}

void QVYRffOTFMainNode::invalidateCaches() {
  invalidateGlyphNames();
  invalidateUnicodeMap();
  // The CFF charset is read again as well.
  if (services) services->invalidateCaches();
}

// Services that already exist close their face and drop their caches, so that later answers are
// worked out from the new record. The child nodes and the outline flags depend on the record too,
// and are reset whether or not services exist.
void QVYRffOTFMainNode::setSfntFont(SfntFont* font) {
  fontRecord = font;
  if (services) {
    services->closeFace();
    services->invalidateCaches();
  }
  invalidateChildren();
  resetOutlineFormat();
}

// A status other than SFNT_OK means the caller must leave the table alone. A node whose root is no
// document has nothing to prepare, and the change may go ahead.
SfntStatus QVYRffOTFMainNode::prepareTableChange(uint32_t tag) {
  QVYRffOTF* doc = document();
  return doc ? doc->ensureOwnTable(fontRecord, tag) : SfntStatus(SFNT_OK);
}

void QVYRffOTFMainNode::releaseTableBytes(uint8_t* data) {
  // Bytes that another row of this font, or another font of the collection,
  // still names stay with it.
  if (QVYRffOTF* doc = document())
    doc->releaseTableBytes(fontRecord, data);
  else
    SfntReleaseTableData(fontRecord, data);
}

// On failure the bytes named by the entry stay with the caller, as pasteClipboard() shows by
// freeing its copy. The preparation comes first, so its failure returns before a row is added.
SfntStatus QVYRffOTFMainNode::addTable(const TDEntry& entry) {
  if (!fontRecord || !fontRecord->header) return SFNT_ERR_BAD_DATA;
  if (const SfntStatus status = prepareTableChange(entry.tag)) return status;
  return SfntAddTable(fontRecord, &entry);
}

// Keeps two failures apart: kTableNotFound when the directory has no such row, and SFNT_ERR_READ,
// with a message, when the row is there but its bytes are not. The output is written on success
// only, and points at the directory's own entry, so copy the entry before unlinking it.
SfntStatus QVYRffOTFMainNode::findTable(uint32_t tag, TDEntry** entry) {
  if (!fontRecord || !fontRecord->header) return SFNT_ERR_BAD_DATA;
  TDEntry* found = nullptr;
  if (!SfntFindTable(fontRecord, tag, &found)) {
    if (!SfntFindRow(fontRecord, tag, nullptr)) return kTableNotFound;
    // The table is listed, but its bytes could not be read from the file.
    QVYRApplication::message(tr("[ERROR] Table '%1' could not be read from \"%2\": the file changed on disk "
                                "after it was opened, or cannot be read.")
                                 .arg(QString::fromLatin1(tableNodeName(tag)))
                                 .arg(QFile::decodeName(fontRecord->path)),
                             true);
    return SFNT_ERR_READ;
  }
  if (entry) *entry = found;
  return SFNT_OK;
}

void QVYRffOTFMainNode::removeTable(uint32_t tag) {
  if (!fontRecord || !fontRecord->header) return;
  // Bytes another font of a collection still holds stay with it. The row
  // goes whether or not its bytes were read.
  TDEntry* e = nullptr;
  if (!SfntFindRow(fontRecord, tag, &e)) return;
  // The pointer is taken before the unlinking, since the entry goes with its row. The release
  // comes last: it keeps bytes that a row still names, and this row must no longer count as one.
  uint8_t* data = e->data;
  SfntUnlinkTable(fontRecord, tag);
  releaseTableBytes(data);
}

void QVYRffOTFMainNode::refreshDirectory() {
  if (!fontRecord || !fontRecord->header || !fontRecord->header->entries) return;
  // The sums are taken over every table's bytes.
  SfntLoadAllTables(fontRecord);
  TDHeader* h = fontRecord->header;
  // Table data starts after the 12-byte sfnt header and one 16-byte record per table, and each
  // table starts on a multiple of four. With 10 tables the first is at 12 + 160 = 172; if it is 54
  // bytes long it takes up 56, and the second is at 228. The tables lie in row order.
  uint64_t offset = 12 + 16ull * h->numTables;
  for (uint32_t i = 0; i < h->numTables; ++i) {
    TDEntry& e = h->entries[i];
    e.checkSum = SfntCalcTableChecksum(e.data, e.length);
    e.offset = uint32_t(offset);
    offset += SfntRound4(e.length);
  }
}

// Zero flags stand for "not determined yet", so the work in updateOutlineFormat() is put off until
// somebody asks.
uint32_t QVYRffOTFMainNode::outlineFormat() {
  if (!outlineFlags) updateOutlineFormat();
  return outlineFlags;
}

void QVYRffOTFMainNode::updateOutlineFormat() {
  ensureLoaded();
  // The kind of the repository's target tells. Before the repository is read
  // (nothing edited yet) the stored table does, without reading its glyphs:
  // a CFF table's top DICT says whether it is CID-keyed.
  QVYRffGRXNode* glyphs = glyphTableNode();
  // The stored table is asked only while no repository exists. Once there is one, its target kind
  // decides, as it may differ from what is stored.
  if (glyphs && !glyphs->repository() && glyphs->tag() == SFNT_TAG('C', 'F', 'F', ' ')) {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    const int cid = glyphs->externTableData(&data, &length) == SFNT_OK ? cffPeekCidKeyed(data, length) : -1;
    // A negative result means that the table could not be fetched or its top DICT not read. The
    // flags are then left to the repository below.
    if (cid >= 0) {
      outlineFlags = cid ? CffOutlines | CidKeyed : CffOutlines;
      return;
    }
  } else if (glyphs && !glyphs->repository() && glyphs->tag() == SFNT_TAG('g', 'l', 'y', 'f')) {
    outlineFlags = TrueTypeOutlines;
    return;
  }
  // This call comes after the cheaper tests because it may have to read the glyphs.
  if (GRX* r = glyphRepository()) {
    switch (grxTargetKind(r)) {
      case GRX_SOURCE_GLYF: outlineFlags = TrueTypeOutlines; break;
      case GRX_SOURCE_CFF: outlineFlags = CffOutlines; break;
      case GRX_SOURCE_CID: outlineFlags = CffOutlines | CidKeyed; break;
      default: outlineFlags = NoOutlines; break;
    }
    return;
  }
  // Reached only without a repository; the mere presence of a 'glyf' node then decides.
  outlineFlags = child("glyf") ? TrueTypeOutlines : NoOutlines;
}

// The value node comes first so that an edited count is seen before it is written back to the
// table bytes.
int QVYRffOTFMainNode::numGlyphs() {
  if (auto* v = qobject_cast<QVYRffValue*>(findNode("maxp/Struct/numGlyphs"))) return v->intValue();
  // Without a parsed maxp the stored bytes tell.
  TDEntry* maxp = nullptr;
  // The count is the 16-bit value after the 4-byte version, so at least 6 bytes are needed. Bytes
  // 01 00 at offset 4 give 256 glyphs. A missing or shorter table gives 0.
  if (findTable(SFNT_TAG('m', 'a', 'x', 'p'), &maxp) == SFNT_OK && maxp->length >= 6)
    return SfntGetUShort(maxp->data + 4);
  return 0;
}

// Node names count from 1 and the index from 0: "OTF3" gives 2. A plain "OTF" has no number to
// scan and gives 0, the index of a single font.
uint32_t QVYRffOTFMainNode::fontIndex() const {
  unsigned n = 0;
  if (std::sscanf(name(), "OTF%u", &n) == 1 && n > 0) return n - 1;
  return 0;
}

// Null when the root of the tree is not a QVYRffOTF; the callers here test for that.
QVYRffOTF* QVYRffOTFMainNode::document() const { return qobject_cast<QVYRffOTF*>(rootNode()); }

void QVYRffOTFMainNode::updateChildren() {
  // Children are marked first, then each one still wanted is kept or made anew, and
  // deleteStaleChildren() removes the rest. Nodes that are kept survive a rebuild, so pointers to
  // them stay good. Without a font record nothing is kept.
  markChildrenStale();
  if (fontRecord && fontRecord->header) {
    TDHeader* h = fontRecord->header;
    if (auto* header = child<QVYRffOTFDirHeader>("TDHeader")) {
      header->setHeader(h);
      header->invalidateChildren();
      keepChild(header);
    } else {
      // A child of this name but of another class would clash with the new node. When there is
      // none, deleting null does nothing.
      delete child("TDHeader");
      new QVYRffOTFDirHeader(h, this, 0);
    }
    if (auto* list = child<QVYRffOTFTDList>("TDEntry")) {
      list->setFont(fontRecord);
      keepChild(list);
    } else {
      delete child("TDEntry");
      new QVYRffOTFTDList(fontRecord, this, 0);
    }
    // One node per tag: a tag the directory lists more than once (the rows
    // are in tag order) is reported once, with its count, per directory read.
    const bool report = reportedHeader != h;
    reportedHeader = h;
    // The step is the length of the run of equal tags. For rows cmap, cmap, glyf the first pass
    // finds a run of 2 and makes one node from row 0, and the next pass starts at row 2. This
    // relies on equal tags being neighbours. A header without entries ends the loop at once.
    for (uint32_t i = 0, same = 1; h->entries && i < h->numTables; i += same) {
      same = 1;
      while (i + same < h->numTables && h->entries[i + same].tag == h->entries[i].tag) ++same;
      createTableNode(h->entries[i]);
      if (same > 1 && report)
        QVYRApplication::message(tr("[WARNING] Table '%1' is listed %2 times in the directory; the first is shown.")
                                     .arg(QString::fromLatin1(tableNodeName(h->entries[i].tag)))
                                     .arg(same),
                                 true);
    }
  }
  deleteStaleChildren();
}

// A table node that already exists under this name is kept together with its parsed record. A new
// one gets this node as its parent.
void QVYRffOTFMainNode::createTableNode(const TDEntry& entry) {
  const QByteArray name = tableNodeName(entry.tag);
  if (auto* kept = child<QVYRffOTFTabNode>(name.constData())) {
    keepChild(kept);
    return;
  }
  delete child(name.constData());
  createTableNodeOf(entry.tag, this);
}

// Brings the loaded nodes in line with the record after its tables changed underneath them. A
// table node with unsaved changes keeps its parsed record, since discarding it would lose the
// edit; the others drop theirs. An unloaded node has nothing to refresh.
void QVYRffOTFMainNode::refetchTables() {
  if (!isLoaded()) return;
  if (auto* list = child<QVYRffOTFTDList>("TDEntry")) list->setFont(fontRecord);
  if (auto* header = child<QVYRffOTFDirHeader>("TDHeader")) header->invalidateChildren();
  for (QVYRffNode* c : children(IfLoaded))
    if (auto* table = qobject_cast<QVYRffOTFTabNode*>(c); table && !table->isChanged()) table->discardIntern();
}

// Accepts an entry only when its parent path, once normalized, equals this node's own. So a whole
// table copied from a font node fits here, while something copied from deeper inside a table does
// not.
bool QVYRffOTFMainNode::canPaste(QVYRClipboard* clip, const QVYRffSelection&) {
  if (!clip || clip->isEmpty() || isReadOnly()) return false;
  const QByteArray parent = QVYRff::parentPath(clip->lastName(), true);
  return normalizeFontPath(parent.constData()) == normalizeFontPath(path().constData());
}

void QVYRffOTFMainNode::pasteClipboard(QVYRClipboard* clip, const QVYRffSelection&) {
  if (!clip || clip->isEmpty()) return;
  const QByteArray entryName(clip->lastName());
  const char* last = QVYRff::lastPathComponent(entryName.constData());
  auto* existing = qobject_cast<QVYRffOTFTabNode*>(findNode((path() + "/" + last).constData()));
  uint8_t* bytes = nullptr;
  int size = 0;
  clip->lastData(&bytes, &size);
  const uint32_t tag = tagOfTablePath(entryName.constData());
  // Entries whose path names no table directly below a font, and empty data, are ignored without a
  // message.
  if (!tag || size <= 0 || !bytes) return;
  // The buffer is rounded up to whole 32-bit words and calloc() zeroes the tail: 54 bytes of data
  // get a 56-byte buffer ending in two zeros. The entry still records the true length, 54.
  auto* copy = static_cast<uint8_t*>(std::calloc(SfntRound4(uint32_t(size)), 1));
  if (!copy) {
    QVYRApplication::message(
        tr("[ERROR] Not enough memory to paste clipboard data \"%1\".").arg(QString::fromUtf8(entryName)), true);
    return;
  }
  std::memcpy(copy, bytes, size_t(size));
  // The old table stays in the directory until the new one is in.
  TDEntry* present = nullptr;
  const bool had = findTable(tag, &present) == SFNT_OK;
  // Copied by value because unlinking changes the rows that the pointer refers to. Only the row is
  // taken out; the bytes stay allocated, so that the same entry can be put back if adding the new
  // table fails.
  const TDEntry old = had ? *present : TDEntry{nullptr, 0, 0, 0, 0};
  if (had) SfntUnlinkTable(fontRecord, tag);
  const SfntStatus status = addTable(TDEntry{copy, tag, 0, 0, uint32_t(size)});
  if (status) {
    QVYRApplication::message(tr("[ERROR] SfntAddTable() failed with error code %1.").arg(status), true);
    std::free(copy);
    // If the old entry cannot be put back either, no row of this font names its bytes any more,
    // and they are released here so as not to leak.
    if (had && addTable(old) != SFNT_OK) releaseTableBytes(old.data);
    return;
  }
  // Done only after the new table is in, because until then the old bytes are needed for putting
  // the row back.
  releaseTableBytes(old.data);
  // The parsed record belongs to the old bytes. Once it is dropped, the node has to parse the
  // pasted ones.
  if (existing) existing->discardIntern();
}

// For a table it is the directory row that is removed, not the node. The node disappears when the
// format change on this node's own path makes the children be rebuilt, which happens only with
// notify set and a mode of at least FixupCounts. Other children are left to the base class.
void QVYRffOTFMainNode::removeChild(const char* childPath, int mode, bool notify) {
  const char* last = QVYRff::lastPathComponent(childPath);
  auto* table = last ? child<QVYRffOTFTabNode>(last) : nullptr;
  if (!table) {
    QVYRffNode::removeChild(childPath, mode, notify);
    return;
  }
  removeTable(table->tag());
  fixup(mode);
  if (notify && mode >= FixupCounts) notifyFormatChange(path().constData());
}

void QVYRffOTFMainNode::fixup(int mode) {
  // The directory is put right before the base class carries on, so checksums and offsets already
  // match the current tables.
  if (mode >= FixupCounts) refreshDirectory();
  QVYRffNode::fixup(mode);
}

// A change of this node itself may mean other tables, so children and caches all go. A change
// somewhere below "cmap/List" costs only the Unicode map; the glyph names stay valid. The base
// class is told in both cases.
void QVYRffOTFMainNode::notifyFormatChange(const char* changedPath) {
  if (changedPath && path() == changedPath) {
    invalidateChildren();
    invalidateCaches();
  }
  if (changedPath && std::strstr(changedPath, "cmap/List")) invalidateUnicodeMap();
  QVYRffNode::notifyFormatChange(changedPath);
}

bool QVYRffOTFMainNode::dumpText(const char* fileName) {
  // Starting with an error makes a node without a font record end in the message below. The
  // directory is dumped only after the main dump has succeeded.
  int status = SFNT_ERR_BAD_DATA;
  if (fontRecord) {
    status = ttdump(fontRecord, fileName);
    if (!status) status = ttdumpTableDirectory(fontRecord, fileName);
  }
  if (status) {
    QVYRApplication::message(tr("[ERROR] Node \"%1\" : ttdump(...,\"%2\") failed with error code %3.")
                                 .arg(QString::fromUtf8(path()), QString::fromLocal8Bit(fileName))
                                 .arg(status),
                             true);
    return false;
  }
  return true;
}

bool QVYRffOTFMainNode::importData(const char* p, const char* format) {
  // The character layout table belongs to the document (in a collection the
  // parent node is the collection node, which imports nothing).
  if (!format || std::strcmp(format, "cha") != 0) return false;
  QVYRffOTF* doc = document();
  return doc ? doc->importData(p, format) : false;
}

bool QVYRffOTFMainNode::exportData(const char* p, const char* format) {
  if (!p || !format) return false;
  if (std::strcmp(format, "cha") == 0) return exportCharLayout(p);
  if (std::strcmp(format, "n2g") == 0) return exportGlyphNameList(p);
  return false;
}

// ---- naming and encodings -------------------------------------------------------

QVYRffCmapNode* QVYRffOTFMainNode::cmapNode() {
  // Table nodes exist only once the children have been built, so a lookup without this could miss
  // a table that the font has.
  ensureLoaded();
  return child<QVYRffCmapNode>("cmap");
}

CmapTable* QVYRffOTFMainNode::cmapTable() { return glyphServices()->cmapTable(); }

const char* QVYRffOTFMainNode::glyphName(uint32_t gid) { return glyphServices()->glyphName(gid); }

void QVYRffOTFMainNode::glyphNameDescription(QString& text, uint32_t gid, unsigned flags) {
  // The text is appended to, not replaced. The test for a positive count must come before the
  // cast, as a negative count would turn into a huge unsigned limit and let any glyph index pass.
  const int count = numGlyphs();
  if (gid == QVYRff::noindex || count <= 0 || gid >= uint32_t(count)) {
    text += QLatin1String(".unknown.");
    return;
  }
  text += glyphServices()->glyphNameDescription(gid, flags != 0);
}

QVYRffNode* QVYRffOTFMainNode::bitmapLocationNode(int kind) {
  ensureLoaded();
  // Kind 1 takes either table and prefers 'EBLC'; kinds 3 and 5 insist on one of them and give
  // null when it is absent.
  switch (kind) {
    case 1:
      if (QVYRffNode* table = child("EBLC")) return table;
      return child("bloc");
    case 3:
      return child("EBLC");
    case 5:
      return child("bloc");
    default:
      return nullptr;
  }
}
uint32_t QVYRffOTFMainNode::unicodeOfGid(uint32_t gid) { return glyphServices()->unicodeOfGid(gid); }
uint32_t QVYRffOTFMainNode::bmpUnicodeSubtable() { return glyphServices()->bmpUnicodeSubtable(); }
uint32_t QVYRffOTFMainNode::fullUnicodeSubtable() { return glyphServices()->fullUnicodeSubtable(); }
bool QVYRffOTFMainNode::exportCharLayout(const char* p) { return glyphServices()->exportCharLayout(p); }
bool QVYRffOTFMainNode::exportGlyphNameList(const char* p) { return glyphServices()->exportGlyphNameList(p); }

// The layout belongs to the document, so the fonts of one collection share it.
bool QVYRffOTFMainNode::hasCharacterLayout() {
  QVYRffOTF* doc = document();
  return doc && doc->charLayout()->hasNames();
}

const char* QVYRffOTFMainNode::layoutGlyphName(uint32_t gid) {
  QVYRffOTF* doc = document();
  return doc ? doc->charLayout()->glyphName(gid) : nullptr;
}

QString QVYRffOTFMainNode::fontName(int kind) {
  QVYRffOTF* doc = document();
  QString result = doc ? doc->fileName() : QString();
  // Only kind 1 asks for a name from the 'name' table. The file name is already in place as the
  // answer for the other kinds and for each failure below.
  if (kind != 1) return result;
  auto* list = qobject_cast<QVYRffNameRecordList*>(findNode("name/List"));
  const NameTable* table = list ? list->table() : nullptr;
  if (!table) return result;
  // The narrow search with 3, 1 and 1033 goes first. Only if it gives a negative row is it
  // repeated with -1 in those three places and the same last key, 4. If that fails as well, the
  // file name stands.
  int row = NameTableFindRecord(table, 0, 3, 1, 1033, 4);
  if (row < 0) row = NameTableFindRecord(table, 0, -1, -1, -1, 4);
  if (row >= 0) result = list->rowText(row, "nameString");
  return result;
}

bool QVYRffOTFMainNode::cmapEncodingMapping(uint32_t subtable, int* count, CmapMapping** mappings, int* codeWidth,
                                            int* selectorWidth, int* gidWidth) {
  // The outputs are set before anything can fail, so a caller that ignores the result still sees
  // no mappings and sensible widths. On success the array belongs to the caller, who frees it with
  // delete[].
  if (count) *count = 0;
  if (mappings) *mappings = nullptr;
  if (codeWidth) *codeWidth = 4;
  if (selectorWidth) *selectorWidth = 0;
  if (gidWidth) *gidWidth = 2;
  // Rows are addressed with a signed index: a larger one names no row.
  QVYRffCmapSubList* list = nullptr;
  if (subtable <= 0x7FFFFFFFu) {
    const QByteArray rowPath = "cmap/List#" + QByteArray::number(subtable);
    list = qobject_cast<QVYRffCmapSubList*>(findNode(rowPath.constData()));
  }
  // Finding the list is not enough: for a row that does not exist it may stand on another one,
  // whose mappings would then be returned as those of the requested subtable.
  if (!list || list->currentRow() != int(subtable)) {
    QVYRApplication::message(tr("[ERROR] 'cmap' table not found."), true);
    return false;
  }
  int n = 0;
  CmapMapping* copy = list->currentMappings(&n);
  if (!copy) {
    QVYRApplication::message(tr("[ERROR] Failed to load cmap subtable %1.").arg(subtable), true);
    return false;
  }
  // A default entry of a variation sequence stands for the glyph that the
  // Unicode subtable gives its code; the copy names that glyph.
  CmapTable* t = list->table();
  if (t && t->subtables && t->subtables[subtable].format == 14) {
    // Only this copy is changed, not the table. If the Unicode subtable maps the code to glyph 36,
    // the default entry becomes 36; without a Unicode subtable it becomes glyph 0.
    const int32_t base = SfntCmapFindUvsBase(t, int32_t(subtable));
    for (int i = 0; i < n; ++i)
      if (copy[i].gid == SFNT_CMAP_DEFAULT_GID) copy[i].gid = base >= 0 ? SfntCmapCodeToGid(t, base, copy[i].code) : 0;
  }
  if (count) *count = n;
  if (mappings)
    *mappings = copy;
  else
    delete[] copy;
  if (codeWidth) *codeWidth = list->codeWidth();
  if (selectorWidth) *selectorWidth = list->varSelectorWidth();
  // Format 0 stores its glyph indices as single bytes.
  if (gidWidth) *gidWidth = list->valueInt("format") == 0 ? 1 : 2;
  return true;
}

bool QVYRffOTFMainNode::cidEncodingMapping(int* count, CmapMapping** mappings, int* codeWidth, int* gidWidth) {
  // The CIDs come from the glyph repository; without a glyph table the
  // outputs stay as they were.
  QVYRffGRXNode* glyphs = glyphTableNode();
  if (!glyphs) return false;
  int n = 0, codeBytes = 2, gidBytes = 2;
  CmapMapping* records = nullptr;
  glyphs->cidMapping(&n, &records, &codeBytes, &gidBytes);
  // Count and widths are passed on even when no records came back; the result tells the two cases
  // apart. The records belong to the caller, or are freed here when nobody wants them.
  if (count) *count = n;
  if (codeWidth) *codeWidth = codeBytes;
  if (gidWidth) *gidWidth = gidBytes;
  if (mappings)
    *mappings = records;
  else
    delete[] records;
  return records != nullptr;
}

namespace {

// The current length of a program table ('fpgm', 'prep') of the font: as its
// node would write it, 0 without the table.
uint32_t programLength(QVYRffOTFMainNode* font, const char* name) {
  auto* table = qobject_cast<QVYRffOTFTabNode*>(font->child(name));
  if (!table) return 0;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  // A nonzero status is a failure, and whatever size was set by then must not count.
  if (table->externData(&data, &size)) size = 0;
  table->releaseExternData(&data);
  return size;
}

}  // namespace

bool QVYRffOTFMainNode::computeMaxpStatistics(int32_t* statistics, int32_t* sources) {
  GRX* repository = glyphRepository();
  if (!repository || !statistics || !sources) return false;
  QVYRffOTF* doc = document();
  const uint32_t mode = doc && doc->hasOption("grxautohint") ? uint32_t(GRX_OPT_AUTOHINT) : 0u;
  // Everything is worked out in local arrays and copied at the end, so a false result leaves the
  // caller's arrays untouched. Both of those need room for MAXPSTAT_COUNT values.
  int32_t values[MAXPSTAT_COUNT], gids[MAXPSTAT_COUNT];
  if (grxStatistics(repository, mode, values, gids)) return false;
  // The font programs count as instructions too.
  const std::pair<const char*, int32_t> programs[] = {{"fpgm", MAXPSTAT_GID_FPGM}, {"prep", MAXPSTAT_GID_PREP}};
  for (const auto& [name, source] : programs) {
    const uint32_t length = programLength(this, name);
    // Compared in 64 bits because one side is signed and the other unsigned. With a glyph maximum
    // of 120, 'fpgm' of 300 bytes and 'prep' of 200, the value becomes 300 and its source
    // MAXPSTAT_GID_FPGM. On a tie the earlier source stays.
    if (int64_t(values[MAXPSTAT_MAX_SIZE_OF_INSTRUCTIONS]) < int64_t(length)) {
      values[MAXPSTAT_MAX_SIZE_OF_INSTRUCTIONS] = int32_t(std::min<uint32_t>(length, INT32_MAX));
      gids[MAXPSTAT_MAX_SIZE_OF_INSTRUCTIONS] = source;
    }
  }
  std::memcpy(statistics, values, sizeof values);
  std::memcpy(sources, gids, sizeof gids);
  return true;
}

// ---- free functions ------------------------------------------------------------

bool isOTFFile(QVYRffNode* node) {
  if (!node) return false;
  const int kind = node->fileType();
  return kind == FileKind::Sfnt || kind == FileKind::Collection;
}

QVYRffOTF* otfFileRoot(QVYRffNode* node) {
  return isOTFFile(node) ? qobject_cast<QVYRffOTF*>(node->rootNode()) : nullptr;
}

// A font node at or above the given node wins, and fontIndex is then ignored: from a node below
// "OTF1", asking for index 2 still gives the font of "OTF1". The index counts only for nodes
// outside a font, such as the document itself.
QVYRffOTFMainNode* otfMainNode(QVYRffNode* node, uint32_t fontIndex) {
  QVYRffOTF* root = otfFileRoot(node);
  if (!root) return nullptr;
  for (QVYRffNode* n = node; n; n = n->parentNode())
    if (auto* font = qobject_cast<QVYRffOTFMainNode*>(n)) return font;
  return root->fontNode(fontIndex);
}

QVYRffXNode otfMainNodeRef(const QVYRffXNode& ref, uint32_t fontIndex) {
  return QVYRffXNode(otfMainNode(qobject_cast<QVYRffNode*>(ref.owner()), fontIndex));
}

QVYRffNode* otfFindNode(const char* p, QVYRffNode* node, uint32_t fontIndex) {
  QVYRffOTFMainNode* font = otfMainNode(node, fontIndex);
  return font ? font->findNode(p) : nullptr;
}

QByteArray otfMainNodePath(QVYRffNode* node, uint32_t fontIndex) {
  QVYRffOTFMainNode* font = otfMainNode(node, fontIndex);
  return font ? font->path() : QByteArray("");
}

// Without a font the path part is empty and the result is just "/" and the name.
QByteArray otfChildPath(const char* name, QVYRffNode* node, uint32_t fontIndex) {
  return otfMainNodePath(node, fontIndex) + "/" + name;
}

SfntFont* otfSfntFont(QVYRffNode* node, uint32_t fontIndex) {
  QVYRffOTFMainNode* font = otfMainNode(node, fontIndex);
  return font ? font->sfntFont() : nullptr;
}

// The flag separates "no font here" from a font with no glyphs, as both return 0.
int otfNumGlyphs(QVYRffNode* node, bool* ok, uint32_t fontIndex) {
  QVYRffOTFMainNode* font = otfMainNode(node, fontIndex);
  if (ok) *ok = font != nullptr;
  return font ? font->numGlyphs() : 0;
}

uint32_t otfFontIndex(QVYRffNode* node) {
  QVYRffOTFMainNode* font = otfMainNode(node, 0);
  return font ? font->fontIndex() : 0;
}

bool otfIsTrueType(QVYRffNode* node, uint32_t fontIndex) {
  QVYRffOTFMainNode* font = otfMainNode(node, fontIndex);
  return font && (font->outlineFormat() & QVYRffOTFMainNode::TrueTypeOutlines);
}

bool otfIsCFF(QVYRffNode* node, uint32_t fontIndex) {
  QVYRffOTFMainNode* font = otfMainNode(node, fontIndex);
  return font && (font->outlineFormat() & QVYRffOTFMainNode::CffOutlines);
}

// A CID-keyed font has both bits set and so passes otfIsCFF() too. Ask this first where the two
// need different handling.
bool otfIsCID(QVYRffNode* node, uint32_t fontIndex) {
  QVYRffOTFMainNode* font = otfMainNode(node, fontIndex);
  return font && (font->outlineFormat() & QVYRffOTFMainNode::CidKeyed);
}

// Takes paths of exactly one component below a font: "OTF/cmap" and "TTC/OTF2/cmap" match, with or
// without leading slashes. "OTF/cmap/List" goes deeper and gives 0, which callers read as "no
// table".
uint32_t tagOfTablePath(const char* p) {
  static const QRegularExpression tablePath(QStringLiteral("^(/*OTF/|/*TTC/OTF[0-9]+/)([^/]+)$"));
  const QRegularExpressionMatch m = tablePath.match(QString::fromLatin1(p ? p : ""));
  if (!m.hasMatch()) return 0;
  return tableNameTag(m.captured(2).toLatin1());
}

void buildListingGlyphNames(QVYRffOTFMainNode* font) {
  // The block of 65536 names of 32 bytes, 2 MiB, is allocated once and reused. Each call rewrites
  // all the entries, so no name of a previously listed font remains. If the allocation fails the
  // pointer stays null.
  if (!listingGlyphNames) {
    listingGlyphNames = static_cast<char(*)[32]>(std::calloc(65536, 32));
    if (!listingGlyphNames) return;
  }
  // The font's own (CFF or 'post') name where it has one that fits the
  // table's 31 characters, else the glyph's number.
  QVYRffGlyphServices* services = font ? font->glyphServices() : nullptr;
  const int glyphs = font ? font->numGlyphs() : 0;
  for (int i = 0; i < 65536; ++i) {
    const char* name = services && i < glyphs ? services->tableGlyphName(uint32_t(i)) : nullptr;
    if (name && *name && std::strlen(name) < 32)
      std::memcpy(listingGlyphNames[i], name, std::strlen(name) + 1);
    else
      std::snprintf(listingGlyphNames[i], 32, "GID%d", i);
  }
}

void freeListingGlyphNames() {
  std::free(listingGlyphNames);
  // With the pointer cleared, a second call frees nothing and the next build allocates afresh.
  listingGlyphNames = nullptr;
}

QImage* glyphBitmapToImage(int width, int height, const uint8_t* bits, int bitDepth, int bitsPerPixel,
                           int bitsPerRow, int rowDirection, double scaleX, double scaleY) {
  // The caller owns the image that is returned; null means unusable dimensions or packing. A pixel
  // may be wider than its depth, but not narrower.
  if (!bits || width <= 0 || height <= 0 || bitDepth < 1 || bitDepth > 8 || bitsPerPixel < bitDepth) return nullptr;
  auto* image = new QImage(width, height, QImage::Format_Indexed8);
  static const QList<QRgb> palette = [] {
    QList<QRgb> table(256);
    // The palette runs from white at 0 to black at 255, so the stored pixel values can be read as
    // ink coverage.
    for (int i = 0; i < 256; ++i) table[i] = qRgb(255 - i, 255 - i, 255 - i);
    return table;
  }();
  image->setColorTable(palette);
  const unsigned maxValue = (1u << bitDepth) - 1;
  // A negative direction means that the source rows run from bottom to top. Reading then starts at
  // the last row and steps back, while the image is still filled from the top.
  int source = rowDirection >= 0 ? 0 : height - 1;
  const int step = rowDirection >= 0 ? 1 : -1;
  // Whole-byte rows of 8-bit or 1-bit pixels (what FreeType renders) are
  // read a row at a time; other packings bit by bit.
  const bool byteRows = bitsPerRow % 8 == 0 && bitsPerPixel == bitDepth && (bitDepth == 8 || bitDepth == 1);
  for (int y = 0; y < height; ++y, source += step) {
    uchar* line = image->scanLine(y);
    if (byteRows) {
      const uint8_t* row = bits + int64_t(bitsPerRow / 8) * source;
      // 8-bit pixels are already palette indices. 1-bit pixels are packed with the leftmost in the
      // highest bit: pixel 10 is in byte 1, shifted down by 7 - 2 = 5.
      if (bitDepth == 8)
        std::memcpy(line, row, size_t(width));
      else
        for (int k = 0; k < width; ++k) line[k] = ((row[k >> 3] >> (7 - (k & 7))) & 1u) ? 255 : 0;
      continue;
    }
    for (int k = 0; k < width; ++k) {
      // The value sits in the low bits of its pixel, so it is located from the pixel's last bit.
      // With 8 bits per pixel and a depth of 4, pixel 1 of row 0 ends at bit 15 and its value is
      // read from bits 12 to 15, highest first.
      const int64_t lastBit = int64_t(bitsPerRow) * source + int64_t(bitsPerPixel) * (k + 1) - 1;
      unsigned value = 0;
      for (int b = 0; b < bitDepth; ++b) {
        const int64_t bit = lastBit - (bitDepth - 1) + b;
        const unsigned on = (bits[bit >> 3] >> (7 - (bit & 7))) & 1u;
        value = (value << 1) | on;
      }
      // Stretches the value over the whole palette: at depth 2 the maximum is 3, and a value of 2
      // becomes 2 * 255 / 3 = 170.
      line[k] = uchar(value * 255 / maxValue);
    }
  }
  if (scaleX == 1.0 && scaleY == 1.0) return image;
  const int w = int(std::round(width * scaleX));
  const int h = int(std::round(height * scaleY));
  // The fast transformation does not smooth, so pixels are repeated or dropped rather than
  // blended. The unscaled image is deleted once the scaled one has been made, leaving the caller a
  // single image to free.
  auto* scaled = new QImage(image->scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  delete image;
  return scaled;
}

int prepareFontAutohinting(QVYRffNode* node, uint32_t glyphIndex) {
  QVYRffOTFMainNode* font = otfMainNode(node);
  QVYRffOTF* doc = font ? font->document() : nullptr;
  if (!doc) return 0;
  doc->prepareAutohinting(font->fontIndex(), glyphIndex);
  // The preparation runs for a single glyph as well, but only a request for the whole font
  // (noindex) with the "grxautohint" option on gives 2. Everything else, including a node without
  // a font or document, gives 0.
  return glyphIndex == QVYRffGRXNode::noindex && doc->hasOption("grxautohint") ? 2 : 0;
}
