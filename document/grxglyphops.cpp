// The glyph table node's glyph operations: the document's calls on one
// glyph (outline, hints, points, CID mapping), glyph ranges removed, copied
// and pasted with their metrics and 'post' names, and the glyph lists that
// hand their ranges to the node.
#include "document/grxnodes.h"

#include <QObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "document/cffnodes.h"
#include "document/glyfnodes.h"
#include "grx/grx.h"
#include "grx/grxautohint.h"
#include "grx/grxcff.h"
#include "grx/grxcffwrite.h"
#include "grx/grxglyf.h"
#include "document/hintprograms.h"
#include "document/hmtxnode.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "document/postnode.h"
#include "document/vmtxnode.h"
#include "fontlib/basics.h"
#include "fontlib/cmap.h"
#include "fontlib/loca.h"
#include "fontlib/post.h"
#include "fontlib/sfnt.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/list.h"
#include "nodes/selection.h"
#include "nodes/validator.h"
#include "nodes/value.h"
#include "nodes/xnode.h"
#include "outlinemodel/glyphoutline.h"

namespace {

// The point count travels as a 16-bit number.
constexpr uint32_t kPointBufferCapacity = 0x7FFF;

// The metric records of a 'hmtx' or 'vmtx' list as repository records.
bool listMetrics(QVYRffOTFTabList* list, std::vector<GRXMetric>* out) {
  list->commitIfLoaded();  // the row on show may hold typed values
  auto** holder = static_cast<QVYRffMetricEntry**>(list->intern());
  // intern() is read as the address of the list's record pointer, so both levels are tested before
  // use.
  const QVYRffMetricEntry* entries = holder ? *holder : nullptr;
  // Without records out is left alone and the caller skips the table.
  if (!entries || list->count() <= 0) return false;
  out->resize(size_t(list->count()));
  for (size_t i = 0; i < out->size(); ++i) (*out)[i] = GRXMetric{entries[i].advanceWidth, entries[i].leftSideBearing};
  return true;
}

}  // namespace

// ---- glyph table node: the document's operations -----------------------------------------

int32_t QVYRffGRXNode::targetKind() { return grxTargetKind(loadRepository()); }

// For index 5 a glyf node gives its path followed by "/List#5", any other "/GlyphInfo#5".
QByteArray QVYRffGRXNode::rowPath(uint32_t index) {
  return path() + (isGlyf() ? "/List#" : "/GlyphInfo#") + QByteArray::number(index);
}

// Stores an edited outline for one glyph. The argument is copied, brought to the target's outline
// kind and units, and passed to grxIndexSetKxb; each step runs only while status is 0. An edit
// equal to what is stored returns true without a change notice.
bool QVYRffGRXNode::setOutline(uint32_t index, QVYROutline* outline) {
  // Only loaded nodes take part in a save, which must see the change.
  ensureLoaded();
  GRX* r = loadRepository();
  int status = GRX_EDIT_BAD_ARGUMENT;
  if (r && outline && outline->isValid() && index < uint32_t(grxGlyphCount(r))) {
    // The repository keeps a copy in its own outline kind and units.
    KxbPtr copy;
    status = copy ? 0 : GRX_EDIT_NO_MEMORY;
    const int n = outline->pointCount();
    // The buffer must have room for all points before kxb_set_points copies them in.
    if (!status && n > kxb_get_point_capacity(copy.get())) status = kxb_grow(copy.get(), 1, n);
    if (!status)
      status = kxb_set_points(copy.get(), n, outline->labels(), outline->xCoordinates(), outline->yCoordinates());
    if (!status) {
      // The flags of the outline are carried over, except the ones in KXB_BUILD_STATE.
      kxb_set_flags(copy.get(), kxb_get_flags(outline->buffer()) & ~uint32_t(KXB_BUILD_STATE));
      kxb_set_kind(copy.get(), grxTargetOutlineKind(r));
      kxb_set_units_per_em(copy.get(), grxTargetUnitsPerEm(r));
      kxb_set_metrics(copy.get(), int32_t(index), outline->advanceWidth(), outline->leftSideBearing(),
                      outline->advanceHeight(), outline->topSideBearing());
      // The stored edit carries an updated header: so must the copy that is
      // compared with it.
      status = kxb_update_header(copy.get(), 0, 1);
      if (!status) status = grxIndexSetKxb(r, int32_t(index), copy.get(), 1);
    }
  }
  // Unchanged is a success, but nothing on show has to be refreshed, so glyphDataChanged is
  // skipped.
  if (status == GRX_EDIT_UNCHANGED) return true;
  if (status) {
    QVYRApplication::message(tr("[ERROR] grxIndexSetKxb() failed with error code %1.").arg(status), true);
    return false;
  }
  glyphDataChanged(index);
  return true;
}

// Drops the edit of one glyph. As in setOutline, GRX_EDIT_UNCHANGED counts as success without a
// change notice, and other nonzero statuses are shown to the user.
bool QVYRffGRXNode::revertGlyph(uint32_t index) {
  // Only loaded nodes take part in a save, which must see the change.
  ensureLoaded();
  GRX* r = loadRepository();
  // An index above the signed range is passed as -1 rather than cast to some other negative
  // number.
  const int status = r ? grxIndexRevertGlyph(r, index > 0x7FFFFFFFu ? -1 : int32_t(index)) : GRX_EDIT_BAD_ARGUMENT;
  if (status == GRX_EDIT_UNCHANGED) return true;
  if (status) {
    QVYRApplication::message(tr("[ERROR] grxIndexRevertGlyph() failed with error code %1.").arg(status), true);
    return false;
  }
  glyphDataChanged(index);
  return true;
}

// Called after an edit or a revert has been stored, so that views of the glyph's row read the new
// data.
void QVYRffGRXNode::glyphDataChanged(uint32_t index) {
  notifyFormatChange(rowPath(index).constData());
  // A 'loca' row on show has the glyph's old offset and length.
  QVYRffOTFMainNode* font = otfMainNode(this);
  auto* loca = font ? font->child<QVYRffGRXLocaNode>("loca") : nullptr;
  auto* rows = loca ? loca->child<QVYRffGRXLocaList>("List") : nullptr;
  // Deselecting drops the stale row, and only when it is this glyph's.
  if (rows && rows->currentRow() == int(index)) rows->deselectRow();
}

// Passes the search to grxIndexChanged and turns a negative answer into noindex. An index above
// the signed range becomes -1, which is accepted as a start for a nonzero step but refused for
// step 0, where there is no glyph to ask about.
uint32_t QVYRffGRXNode::glyphChanged(uint32_t index, int step) {
  GRX* r = loadRepository();
  if (!r) return noindex;
  const int32_t from = index > 0x7FFFFFFFu ? -1 : int32_t(index);
  if (step == 0 && from < 0) return noindex;
  const int32_t found = grxIndexChanged(r, from, step);
  return found < 0 ? noindex : uint32_t(found);
}

// On success the stems are handed to the caller and not deleted here. On failure whatever
// grxIndexStems may have left is deleted and the caller gets null.
GRXStems* QVYRffGRXNode::glyphHints(uint32_t index) {
  GRX* r = loadRepository();
  GRXStems* stems = nullptr;
  if (!r || index >= uint32_t(grxGlyphCount(r)) || grxIndexStems(r, int32_t(index), &stems)) {
    grxStemsDelete(&stems);
    return nullptr;
  }
  return stems;
}

// Copies a glyph's points into arrays that must hold capacity entries each. The count and flag are
// cleared first, so they are defined on each return. When the points do not fit, the result is
// false with count 0, but the autohint flag is still reported.
bool QVYRffGRXNode::glyphPoints(uint32_t index, uint32_t capacity, int16_t* count, float* x, float* y,
                                int16_t* labels, int32_t* autohintFlag) {
  *count = 0;
  *autohintFlag = 0;
  GRX* r = loadRepository();
  if (!r || index >= uint32_t(grxGlyphCount(r))) return false;
  kxb* outline = grxIndexOutline(r, int32_t(index), 1);
  if (!outline) return false;
  const int32_t n = kxb_get_point_count(outline);
  // The count is returned in 16 bits, so 33000 points are refused even if the capacity were 40000.
  const bool fits = n >= 0 && uint32_t(n) <= capacity && n <= 0x7FFF;
  if (fits) {
    *count = int16_t(n);
    // An outline without points is a valid result and needs no copy.
    if (n > 0) {
      std::memcpy(x, kxb_get_x(outline), sizeof(float) * size_t(n));
      std::memcpy(y, kxb_get_y(outline), sizeof(float) * size_t(n));
      std::memcpy(labels, kxb_get_labels(outline), sizeof(int16_t) * size_t(n));
    }
  }
  *autohintFlag = int32_t(kxb_get_autohint_flag(outline));
  // The outline is released whether or not it fitted, and only after its points and flag have been
  // copied out.
  grxIndexReleaseOutline(r, int32_t(index), &outline);
  return fits;
}

// Offers glyphPoints without arrays from the caller. The pointers lead into buffers of this node,
// so the next call overwrites what they show; a caller that needs two glyphs at once must copy the
// first. On failure all three are null.
bool QVYRffGRXNode::outlinePoints(uint32_t index, int16_t* count, const float** x, const float** y,
                                  const int16_t** labels, uint32_t* autohintFlag) {
  // The size is the same on each call, so the buffers are allocated once and then reused.
  pointsX.resize(kPointBufferCapacity);
  pointsY.resize(kPointBufferCapacity);
  pointLabels.resize(kPointBufferCapacity);
  int32_t flag = 0;
  const bool result =
      glyphPoints(index, kPointBufferCapacity, count, pointsX.data(), pointsY.data(), pointLabels.data(), &flag);
  *x = result ? pointsX.data() : nullptr;
  *y = result ? pointsY.data() : nullptr;
  *labels = result ? pointLabels.data() : nullptr;
  *autohintFlag = uint32_t(flag);
  return result;
}

uint32_t QVYRffGRXNode::cidOrIndex(uint32_t index) {
  GRX* r = loadRepository();
  if (!r || grxTargetKind(r) != GRX_SOURCE_CID) return index;
  // A negative CID from the repository comes out as a large unsigned number: -1 becomes
  // 0xFFFFFFFF.
  return index > 0x7FFFFFFFu ? noindex : uint32_t(grxIndexCid(r, int32_t(index)));
}

// Builds one record for each glyph that has a CID, from CID to glyph index. On success the caller
// owns the array, which was made with new[] and needs delete[]. On failure count is 0 and the
// array null.
bool QVYRffGRXNode::cidMapping(int* count, CmapMapping** mappings, int* codeWidth, int* gidWidth) {
  *count = 0;
  *mappings = nullptr;
  *codeWidth = 2;
  *gidWidth = 2;
  GRX* r = loadRepository();
  if (!r || grxTargetKind(r) != GRX_SOURCE_CID || grxGlyphCount(r) == 0) return false;
  const int32_t n = grxGlyphCount(r);
  // Sized for all glyphs, though fewer records may be filled; count tells how many are valid.
  auto* records = new (std::nothrow) CmapMapping[size_t(n)];
  if (!records) return false;
  int filled = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t cid = -1;
    // Glyphs without a CID leave no gap: CIDs 0, none and 7 give two records, 0 to glyph 0 and 7
    // to glyph 2.
    if (grxIndexGlyphInfo(r, i, nullptr, nullptr, nullptr, &cid, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr) ||
        cid == -1)
      continue;
    records[filled].code = uint32_t(cid);
    records[filled].varSelector = 0;
    records[filled].gid = uint16_t(i);
    ++filled;
  }
  *count = filled;
  *mappings = records;
  return true;
}

QVYRffList* QVYRffGRXNode::glyphList() {
  ensureLoaded();
  // Null when the child is missing or is not a list.
  return qobject_cast<QVYRffList*>(child(isGlyf() ? "List" : "GlyphInfo"));
}

// ---- glyph table node: glyph ranges --------------------------------------------------------

bool QVYRffGRXNode::removeGlyphs(uint32_t first, uint32_t last) {
  // Only loaded nodes take part in a save, which must see the change.
  ensureLoaded();
  GRX* r = loadRepository();
  if (!r) return false;
  // Taken before the removal, both to clamp first and to see afterwards whether glyphs really
  // went.
  const int32_t n = grxGlyphCount(r);
  // Indices past the list clamp to its end (the repository works on 32-bit
  // signed indices).
  const int32_t from = int32_t(std::min<uint32_t>(first, uint32_t(n)));
  const int32_t to = int32_t(std::min<uint32_t>(last, 0x7FFFFFFFu));
  // A failed removal returns before the 'post' names are touched, so names and glyphs stay in
  // step.
  if (grxRemoveGlyphs(r, from, to)) return false;
  if (grxGlyphCount(r) != n) warnNotRenumbered = true;
  // Names go after the glyphs, and their result becomes the result of the whole removal.
  return removePostNames(first, last);
}

// Puts a range of glyphs on the clipboard as numbered entries under one name. A CFF copy has
// three: glyph records, CFF table and names. A glyf copy has five: glyph records, loca, glyf,
// units per em and names. pasteGlyphs reads them by these numbers and checks the count, so both
// sides must change together.
bool QVYRffGRXNode::copyGlyphs(QVYRClipboard* clip, uint32_t first, uint32_t last) {
  GRX* r = loadRepository();
  // A range past the last glyph is refused here, not clamped as in removeGlyphs.
  if (!r || !clip || first > last || last >= uint32_t(grxGlyphCount(r))) return false;
  // A composite keeps its component records unless the file's options say
  // otherwise: the glyph copy renumbers them for a TrueType target and asks
  // for outlines ("grxnocomposite") for any other.
  uint32_t options = GRX_OPT_NEWFONT | GRX_OPT_LONGLOCA;
  if (QVYRffFile* f = file()) {
    if (f->hasOption("grxnohints")) options |= GRX_OPT_NOHINTS;
    if (f->hasOption("grxnocomposite")) options |= GRX_OPT_NOCOMPOSITE;
  }
  // Both ends are included: 10 to 14 is five glyphs.
  const int32_t n = int32_t(last - first + 1);
  std::vector<int32_t> indices(static_cast<size_t>(n));
  std::vector<uint8_t> entries(static_cast<size_t>(n) * GRX_ENTRY_SIZE);
  for (int32_t i = 0; i < n; ++i) {
    indices[size_t(i)] = int32_t(first) + i;
    // The records have a fixed size, from which pasteGlyphs works out the number of glyphs.
    grxGlyphEntryWrite(r, int32_t(first) + i, entries.data() + size_t(i) * GRX_ENTRY_SIZE);
  }
  if (!isGlyf()) {
    if (tableTag != SFNT_TAG('C', 'F', 'F', ' ')) return false;
    uint8_t* cff = nullptr;
    uint32_t length = 0;
    const int status = grxWriteCff(r, n, indices.data(), options, &cff, &length);
    // Nothing is put on the clipboard unless the table was written, so a failed copy adds no
    // partial set of entries.
    const bool copied = status == 0 && cff && length > 0;
    if (copied) {
      const QByteArray name = path() + "/GlyphInfo";
      clip->setEntry(entries.data(), int(entries.size()), name.constData(), 0);
      clip->setEntry(cff, int(length), name.constData(), 1);
      copyPostNames(clip, first, last, name.constData(), 2);
    }
    // Runs on failure as well; cff starts as null, which free accepts.
    std::free(cff);
    return copied;
  }
  uint8_t *glyf = nullptr, *loca = nullptr;
  uint32_t glyfLength = 0, locaLength = 0;
  uint16_t em = 0;
  const int status =
      grxWriteGlyfLoca(r, n, indices.data(), options, &glyf, &glyfLength, &loca, &locaLength, nullptr, &em);
  // A range of empty glyphs has no glyf bytes, so a null glyf is fine when its length is 0. The
  // loca is still required.
  const bool copied = status == 0 && loca && locaLength > 0 && (glyf || glyfLength == 0);
  if (copied) {
    const QByteArray name = path() + "/List";
    // Low byte first, whatever the machine: 1000 is stored as E8 03, and pasteGlyphs joins the
    // bytes in the same order.
    const uint8_t emBytes[2] = {uint8_t(em & 0xFF), uint8_t(em >> 8)};
    clip->setEntry(entries.data(), int(entries.size()), name.constData(), 0);
    clip->setEntry(loca, int(locaLength), name.constData(), 1);
    clip->setEntry(glyf, int(glyfLength), name.constData(), 2);
    clip->setEntry(emBytes, 2, name.constData(), 3);
    copyPostNames(clip, first, last, name.constData(), 4);
  }
  std::free(glyf);
  std::free(loca);
  return copied;
}

// Inserts the glyphs that copyGlyphs wrote. The clipboard's last entry name selects the format,
// not the kind of this table, so CFF glyphs can be offered to a glyf table and the reverse. The
// names follow only after the repository has accepted the glyphs.
bool QVYRffGRXNode::pasteGlyphs(QVYRClipboard* clip, const QVYRffSelection& sel) {
  if (!clip) return false;
  ensureLoaded();
  GRX* r = loadRepository();
  uint8_t* entries = nullptr;
  int entriesSize = 0;
  clip->data(&entries, &entriesSize, 0);
  // A size that is not a whole number of records counts as no glyphs.
  const int32_t n = entries && entriesSize > 0 && entriesSize % int(GRX_ENTRY_SIZE) == 0
                        ? entriesSize / int32_t(GRX_ENTRY_SIZE)
                        : 0;
  const char* newest = clip->lastName();
  const QString clipName = QString::fromUtf8(newest ? newest : "");
  // Matched at the end of the name only, so the copy may come from another font or file.
  static const QRegularExpression cffClip(QStringLiteral("CFF /GlyphInfo$"));
  static const QRegularExpression glyfClip(QStringLiteral("glyf/List$"));
  const uint32_t position = sel.first();
  // A position above the signed range becomes -1, which is treated further down as the end of the
  // list.
  const int32_t at = position > 0x7FFFFFFFu ? -1 : int32_t(position);
  const int32_t before = grxGlyphCount(r);
  int status = GRX_EDIT_BAD_ARGUMENT;
  uint32_t namesEntry = 0;
  if (cffClip.match(clipName).hasMatch()) {
    if (!r || clip->count() != 3) return false;
    uint8_t* cff = nullptr;
    int cffSize = 0;
    clip->data(&cff, &cffSize, 1);
    status = grxPasteCff(r, at, cff, uint32_t(std::max(cffSize, 0)), entries, n);
    namesEntry = 2;
  } else if (glyfClip.match(clipName).hasMatch()) {
    if (!r || clip->count() != 5) return false;
    uint8_t *loca = nullptr, *glyf = nullptr, *emBytes = nullptr;
    int locaSize = 0, glyfSize = 0, emSize = 0;
    clip->data(&loca, &locaSize, 1);
    clip->data(&glyf, &glyfSize, 2);
    clip->data(&emBytes, &emSize, 3);
    // Zero stands for units that are missing or not two bytes long.
    const uint16_t em = emBytes && emSize == 2 ? uint16_t(emBytes[0] | (emBytes[1] << 8)) : 0;
    // The 1 is the long loca format, which matches GRX_OPT_LONGLOCA in copyGlyphs.
    status = grxPasteGlyf(r, at, glyf, uint32_t(std::max(glyfSize, 0)), loca, uint32_t(std::max(locaSize, 0)), 1,
                          em, entries, n);
    namesEntry = 4;
  } else {
    return false;
  }
  // Only this status gets a message of its own; other failures just return false.
  if (status == GRX_PASTE_TOO_MANY)
    QVYRApplication::message(
        tr("[ERROR] Cannot paste %1 glyphs into '%2': a font holds at most 65535 glyphs.")
            .arg(n)
            .arg(QString::fromUtf8(name())),
        true);
  if (status) return false;
  if (grxGlyphCount(r) != before) warnNotRenumbered = true;
  // The names need the real insert position: in a font of 100 glyphs, a position of -1 or above
  // 100 gives 100.
  const uint32_t placed = at < 0 || at > before ? uint32_t(before) : uint32_t(at);
  namePastedGlyphs(clip, placed, uint32_t(n), namesEntry);
  pastePostNames(clip, placed, uint32_t(n), namesEntry);
  return true;
}

bool QVYRffGRXNode::loadMetrics() { return loadMetricRows(true); }

// Copies the rows of the metrics tables into the repository, from glyph 0 on. Returns false only
// without a font node; having no repository or no metrics lists is not an error.
bool QVYRffGRXNode::loadMetricRows(bool defaults) {
  QVYRffOTFMainNode* font = otfMainNode(this);
  if (!font) return false;
  auto* h = qobject_cast<QVYRffOTFTabList*>(font->findNode("hmtx/List"));
  auto* v = qobject_cast<QVYRffOTFTabList*>(font->findNode("vmtx/List"));
  if (!repo) return true;
  // The mask names the directions without a table: 0x1 for a missing hmtx, 0x2 for a missing vmtx.
  // With hmtx alone it is 0x2. Defaults are set first, so rows that exist are written after them.
  if (defaults) grxDefaultMetrics(repo.get(), (h ? 0 : 0x1) | (v ? 0 : 0x2));
  std::vector<GRXMetric> records;
  if (h && listMetrics(h, &records)) grxIndexSetHorizontalMetrics(repo.get(), 0, records.data(), int32_t(records.size()));
  if (v && listMetrics(v, &records)) grxIndexSetVerticalMetrics(repo.get(), 0, records.data(), int32_t(records.size()));
  return true;
}

// ---- glyph table node: supporting operations ---------------------------------------------

uint32_t QVYRffGRXNode::writeOptions(QVYRffNode* node, uint32_t glyphIndex) {
  QVYRffOTF* doc = node ? otfFileRoot(node) : nullptr;
  if (!doc) return 0;
  // Preparation runs for a single glyph as well as for a whole table, but only the whole table,
  // asked for with noindex, gets GRX_OPT_AUTOHINT in return.
  doc->prepareAutohinting(otfFontIndex(node), glyphIndex);
  return glyphIndex == noindex && doc->hasOption("grxautohint") ? uint32_t(GRX_OPT_AUTOHINT) : 0u;
}

uint16_t QVYRffGRXNode::unitsPerEm() {
  QVYRffOTFMainNode* font = otfMainNode(this);
  // 0 means that no font node was found.
  return font ? uint16_t(font->valueInt("head/Struct/unitsPerEm")) : 0;
}

int16_t QVYRffGRXNode::locaFormat() {
  QVYRffOTFMainNode* font = otfMainNode(this);
  bool ok = false;
  const int format = font ? font->valueInt("head/Struct/indexToLocFormat", &ok) : -1;
  // -1 stands for an unknown format, when the font or its head value cannot be read.
  return ok ? int16_t(format) : int16_t(-1);
}

void QVYRffGRXNode::setUnitsPerEm(uint16_t em) {
  QVYRffOTFMainNode* font = otfMainNode(this);
  bool ok = false;
  // ok is tested last because valueInt fills it in. An equal value is not written again, and
  // nothing is written when the field could not be read.
  if (font && font->valueInt("head/Struct/unitsPerEm", &ok) != em && ok)
    font->setValueInt("head/Struct/unitsPerEm", em, true);
}

void QVYRffGRXNode::setLocaFormat(int16_t format) {
  QVYRffOTFMainNode* font = otfMainNode(this);
  bool ok = false;
  // Same order as in setUnitsPerEm: read, compare, then test ok.
  if (font && font->valueInt("head/Struct/indexToLocFormat", &ok) != format && ok)
    font->setValueInt("head/Struct/indexToLocFormat", format, true);
}

QVYRffPostNameList* QVYRffGRXNode::postNameList() {
  QVYRffOTFMainNode* font = otfMainNode(this);
  return font ? qobject_cast<QVYRffPostNameList*>(font->findNode("post/List")) : nullptr;
}

// Writes one clipboard entry with the names of the range, from the 'post' table if it has them and
// otherwise from the repository.
void QVYRffGRXNode::copyPostNames(QVYRClipboard* clip, uint32_t first, uint32_t last, const char* entryName,
                                  uint32_t entry) {
  QVYRffPostNameList* list = postNameList();
  const SfntPostNames* names = list ? list->names() : nullptr;
  if (names) {
    const uint32_t size = SfntPostNamesBlockSize(names, int(first), int(last));
    // The entry is first made with its size only, then fetched back, so the names are written
    // straight into the clipboard's memory.
    clip->setEntry(nullptr, int(size), entryName, entry);
    uint8_t* block = nullptr;
    int stored = 0;
    clip->data(&block, &stored, entry);
    if (block && stored > 0) SfntPostNamesToBlock(names, int(first), int(last), block, uint32_t(stored));
    return;
  }
  // A font without 'post' names (CFF fonts as a rule) gives the names its
  // glyphs have in the repository.
  QByteArray block;
  for (uint32_t i = first; i <= last && i < uint32_t(grxGlyphCount(repo.get())); ++i) {
    const char* name = nullptr;
    grxIndexGlyphInfo(repo.get(), int32_t(i), nullptr, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr);
    // Each name is a length byte followed by its characters, hence the cut at 255. "A.sc" takes
    // five bytes. A glyph without a name still adds a 0 byte, which keeps the k-th string with the
    // k-th glyph.
    const QByteArray text = QByteArray(name ? name : "").left(255);
    block.append(char(text.size()));
    block.append(text);
  }
  clip->setEntry(block.constData(), int(block.size()), entryName, entry);
}

// Gives pasted glyphs their copied names in a name-keyed CFF target; other targets are left alone.
// It must run after the paste, because position and count refer to the glyphs already in place.
void QVYRffGRXNode::namePastedGlyphs(QVYRClipboard* clip, uint32_t position, uint32_t count, uint32_t entry) {
  if (grxTargetKind(repo.get()) != GRX_SOURCE_CFF) return;
  uint8_t* block = nullptr;
  int size = 0;
  clip->data(&block, &size, entry);
  if (!block || size <= 0) return;
  // A CFF holds one glyph of a name: a name taken gets the first free
  // ".n" suffix.
  QSet<QByteArray> taken;
  const int32_t n = grxGlyphCount(repo.get());
  for (int32_t i = 0; i < n; ++i) {
    // The pasted glyphs themselves are passed over, or the names they arrived with would count as
    // taken.
    if (uint32_t(i) >= position && uint32_t(i) < position + count) continue;
    const char* name = nullptr;
    grxIndexGlyphInfo(repo.get(), i, nullptr, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr);
    if (name) taken.insert(QByteArray(name));
  }
  for (uint32_t k = 0; k < count; ++k) {
    const char* text = SfntBlockStringAt(int(k), block, uint32_t(size));
    // A glyph copied without a name keeps what the paste gave it.
    if (!text || !*text) continue;
    QByteArray name(text);
    // The suffix is added to the copied text, not to the last attempt: with "A" and "A.1" taken
    // the result is "A.2", not "A.1.2".
    for (int suffix = 1; taken.contains(name); ++suffix) name = QByteArray(text) + "." + QByteArray::number(suffix);
    // Recorded at once, so two glyphs of the same name within one paste also end up different.
    taken.insert(name);
    // The call sets name and fd together, so the glyph's present fd is passed back to keep it.
    grxIndexSetNameAndFd(repo.get(), int32_t(position + k), name.constData(), grxGlyph(repo.get(), int32_t(position + k))->fd);
  }
}

bool QVYRffGRXNode::pastePostNames(QVYRClipboard* clip, uint32_t position, uint32_t count, uint32_t entry) {
  QVYRffPostNameList* list = postNameList();
  // A font without a 'post' name list has nothing to update, which counts as success.
  return list ? list->pasteNames(clip, position, count, entry) : true;
}

bool QVYRffGRXNode::removePostNames(uint32_t first, uint32_t last) {
  QVYRffPostNameList* list = postNameList();
  // As for pasting, a missing name list is no failure, so removeGlyphs can still succeed.
  return list ? list->removeNames(first, last) : true;
}

// ---- glyph lists ----------------------------------------------------------------------------

QVYRffGRXGlyphList::QVYRffGRXGlyphList(QVYRffNode* parent, const char* name, int access, const char* otherList)
    : QVYRffOTFTabList(parent, name, access), otherList(otherList) {
  addCapabilities(Removable | Copyable | Growable);
}

// Null when the parent is not a glyph table node, which is why the calls below test it.
QVYRffGRXNode* QVYRffGRXGlyphList::glyphTableNode() const { return qobject_cast<QVYRffGRXNode*>(parentNode()); }

// Besides what the base list takes, this accepts glyphs copied from the other kind of glyph list,
// recognised by the ending of the clipboard name in otherList. A read-only list refuses those.
bool QVYRffGRXGlyphList::canPaste(QVYRClipboard* clip, const QVYRffSelection& sel) {
  if (QVYRffOTFTabList::canPaste(clip, sel)) return true;
  const char* name = clip && !clip->isEmpty() ? clip->lastName() : nullptr;
  return name && !isReadOnly() && QString::fromUtf8(name).endsWith(QLatin1String(otherList));
}

void QVYRffGRXGlyphList::pasteClipboard(QVYRClipboard* clip, const QVYRffSelection& sel) {
  if (QVYRffGRXNode* node = glyphTableNode()) node->pasteGlyphs(clip, sel);
}

void QVYRffGRXGlyphList::fixup(int mode) {
  // The row count is taken from the repository before the base fixup runs, so that step already
  // sees the right number of rows.
  if (mode >= FixupCounts) setRowCount(grxGlyphCount(repo));
  QVYRffNode::fixup(mode);
}

// The node does the work, because removing glyphs also involves the repository and the 'post'
// names, not just these rows.
void QVYRffGRXGlyphList::removeRange(unsigned first, unsigned last) {
  if (QVYRffGRXNode* node = glyphTableNode()) node->removeGlyphs(first, last);
}

void QVYRffGRXGlyphList::copyRange(QVYRClipboard* clip, unsigned first, unsigned last) {
  if (QVYRffGRXNode* node = glyphTableNode()) node->copyGlyphs(clip, first, last);
}
