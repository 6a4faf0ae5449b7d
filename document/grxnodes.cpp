// Glyph-data table nodes as created by the font node, and the glyph
// repository that the 'CFF ' or 'glyf' node holds.
#include "document/grxnodes.h"

#include <QObject>

#include <algorithm>
#include <new>

#include "document/cffinfo.h"
#include "document/glyphservices.h"
#include "document/grxcharset.h"
#include "document/grxrepository.h"
#include "document/mainnode.h"
#include "fontlib/basics.h"
#include "fontlib/cmap.h"
#include "fontlib/loca.h"
#include "fontlib/sfnt.h"
#include "outlinemodel/glyphoutline.h"
#include "nodes/application.h"

QVYRffGRXNode::QVYRffGRXNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFExtTable(parent, name, access) {}

QVYRffGRXNode::~QVYRffGRXNode() = default;

namespace {

// Unedited glyphs come from the font file through FreeType, at one pixel
// per font unit and without hinting: their points are in font units.
bool readFileOutline(void* context, int gid, GrxOutline* outline) {
  auto* font = static_cast<QVYRffOTFMainNode*>(context);
  QVYRffGlyphServices* services = font ? font->glyphServices() : nullptr;
  if (!services) return false;
  int count = 0;
  const float *x = nullptr, *y = nullptr;
  const int16_t* labels = nullptr;
  if (!services->fileOutlinePoints(uint32_t(gid), 0, 0, 1.0, 1.0, false, &count, &x, &y, &labels)) return false;
  outline->x.assign(x, x + count);
  outline->y.assign(y, y + count);
  outline->labels.assign(labels, labels + count);
  return true;
}

const uint8_t* storedTable(QVYRffOTFMainNode* font, uint32_t tag, uint32_t* length) {
  TDEntry* e = nullptr;
  *length = 0;
  if (font->findTable(tag, &e) != SFNT_OK || !e || !e->data) return nullptr;
  *length = e->length;
  return e->data;
}

}  // namespace

GrxRepository* QVYRffGRXNode::repository() {
  if (repo) return repo.get();
  QVYRffOTFMainNode* font = otfMainNode(this);
  if (!font) return nullptr;
  auto r = std::make_unique<GrxRepository>();
  const bool trueType = tag() == SFNT_TAG('g', 'l', 'y', 'f');
  if (trueType) {
    r->sourceKind = GRX_SOURCE_TRUETYPE;
  } else {
    const GrxCffCharset* charset = font->glyphServices()->cffCharset();
    r->sourceKind = charset && charset->cidKeyed ? GRX_SOURCE_CID : GRX_SOURCE_CFF;
  }
  const int count = std::max(font->numGlyphs(), 0);
  r->originalCount = count;
  r->glyphs.resize(size_t(count));
  uint32_t length = 0;
  const uint8_t* head = storedTable(font, SFNT_TAG('h', 'e', 'a', 'd'), &length);
  if (head && length >= 54) {
    if (const uint16_t em = SfntGetUShort(head + 18)) r->unitsPerEm = em;
  }
  r->reader = readFileOutline;
  r->readerContext = font;
  if (trueType) {
    // The stored glyph bytes answer component questions.
    const int16_t format = head && length >= 54 ? int16_t(SfntGetUShort(head + 50)) : int16_t(-1);
    uint32_t glyfLength = 0, locaLength = 0;
    const uint8_t* glyf = storedTable(font, SFNT_TAG('g', 'l', 'y', 'f'), &glyfLength);
    const uint8_t* locaBytes = storedTable(font, SFNT_TAG('l', 'o', 'c', 'a'), &locaLength);
    SfntLoca loca{};
    if (glyf && locaBytes && SfntExtIntLoca(&loca, locaBytes, locaLength, format) == SFNT_OK) {
      r->glyf.assign(glyf, glyf + glyfLength);
      r->offsets.assign(loca.offsets, loca.offsets + loca.count);
    }
    SfntFreeLoca(&loca);
  }
  repo = std::move(r);
  return repo.get();
}

bool QVYRffGRXNode::setOutline(uint32_t index, QVYROutline* outline) {
  // Only loaded nodes take part in a save, which must see the edits.
  ensureLoaded();
  GrxRepository* r = repository();
  int status = 1;
  if (r && outline && outline->buffer()) {
    GrxOutline copy;
    copy.x.assign(outline->x(), outline->x() + outline->count());
    copy.y.assign(outline->y(), outline->y() + outline->count());
    copy.labels.assign(outline->labels(), outline->labels() + outline->count());
    copy.advanceWidth = outline->advanceWidth();
    copy.leftSideBearing = outline->leftSideBearing();
    copy.advanceHeight = outline->advanceHeight();
    copy.topSideBearing = outline->topSideBearing();
    kxb_copy(copy.buffer.get(), outline->buffer());
    status = grxIndexSetKxb(r, int(index), copy);
  }
  if (status == -1) return true;
  if (status) {
    QVYRApplication::message(tr("[ERROR] grxIndexSetKxb() failed with error code %1.").arg(status), true);
    return false;
  }
  const char* list = tag() == SFNT_TAG('g', 'l', 'y', 'f') ? "/List#" : "/GlyphInfo#";
  notifyFormatChange((path() + list + QByteArray::number(index)).constData());
  return true;
}

bool QVYRffGRXNode::revertGlyph(uint32_t index) {
  GrxRepository* r = repository();
  const int status = r ? grxIndexRevertGlyph(r, int(index)) : 1;
  if (status) {
    QVYRApplication::message(tr("[ERROR] grxIndexRevertGlyph() failed with error code %1.").arg(status), true);
    return false;
  }
  const char* list = tag() == SFNT_TAG('g', 'l', 'y', 'f') ? "/List#" : "/GlyphInfo#";
  notifyFormatChange((path() + list + QByteArray::number(index)).constData());
  return true;
}

uint32_t QVYRffGRXNode::glyphChanged(uint32_t index, int incr) {
  GrxRepository* r = repository();
  if (!r) return noindex;
  const int64_t n = int64_t(r->glyphs.size());
  const int64_t original = r->originalCount;
  // Changed glyphs: the edited ones and those beyond the font as read.
  if (incr == 0) return index != noindex && !grxIndexIsUnchanged(r, int(index)) && index < n ? index : noindex;
  if (incr > 0) {
    const int64_t start = index == noindex ? 0 : int64_t(index) + 1;
    if (start >= n) return noindex;
    int64_t best = std::max(start, original);
    auto it = r->edited.lower_bound(int(start));
    if (it != r->edited.end()) best = std::min<int64_t>(best, *it);
    return best < n ? uint32_t(best) : noindex;
  }
  if (index == 0 || n == 0) return noindex;
  const int64_t start = index == noindex ? n - 1 : std::min<int64_t>(int64_t(index) - 1, n - 1);
  int64_t best = start >= original ? start : -1;
  auto it = r->edited.upper_bound(int(start));
  if (it != r->edited.begin()) best = std::max<int64_t>(best, *std::prev(it));
  return best >= 0 ? uint32_t(best) : noindex;
}

GrxHintRecord* QVYRffGRXNode::glyphHints(uint32_t) { return nullptr; }

bool QVYRffGRXNode::outlinePoints(uint32_t index, int capacity, int16_t* count, const float** x, const float** y,
                                  const int16_t** labels, uint32_t* autohintFlag) {
  *count = 0;
  *x = *y = nullptr;
  *labels = nullptr;
  *autohintFlag = 0;
  GrxRepository* r = repository();
  GrxOutline outline;
  if (!r || !grxIndexOutline(r, int(index), &outline)) return false;
  *autohintFlag = kxb_get_autohint_flag(outline.buffer.get());
  const int n = outline.count();
  // Point counts travel as 16-bit numbers.
  if (capacity < 0 || n > capacity || n >= 0x8000) return false;
  pointsX = std::move(outline.x);
  pointsY = std::move(outline.y);
  pointLabels = std::move(outline.labels);
  *count = int16_t(n);
  *x = pointsX.data();
  *y = pointsY.data();
  *labels = pointLabels.data();
  return true;
}

bool QVYRffGRXNode::cidMapping(int* count, CmapMapping** mappings, int* codeWidth, int* gidWidth) {
  *count = 0;
  *mappings = nullptr;
  *codeWidth = 2;
  *gidWidth = 2;
  GrxRepository* r = repository();
  if (!r || r->sourceKind != GRX_SOURCE_CID || r->glyphs.empty()) return false;
  const size_t n = r->glyphs.size();
  auto* records = new (std::nothrow) CmapMapping[n];
  if (!records) return false;
  int filled = 0;
  for (size_t i = 0; i < n; ++i) {
    const int cid = cidOfGlyph(uint32_t(i));
    if (cid == -1) continue;
    records[filled].code = uint32_t(cid);
    records[filled].varSelector = 0;
    records[filled].gid = uint16_t(i);
    ++filled;
  }
  *count = filled;
  *mappings = records;
  return true;
}

int QVYRffGRXNode::cidOfGlyph(uint32_t gid) {
  GrxRepository* r = repository();
  if (!r || r->sourceKind != GRX_SOURCE_CID) return int(gid);
  QVYRffOTFMainNode* font = otfMainNode(this);
  return font ? font->glyphServices()->cidOfGlyph(gid) : -1;
}

bool QVYRffGRXNode::internToExtern() {
  if (repo && !repo->edited.empty()) {
    // The table writer for edited outlines is not there: refuse rather than
    // write the old glyphs as if the edits were saved.
    QVYRApplication::message(
        tr("[ERROR] Edited glyph outlines of '%1' cannot be written.").arg(QString::fromUtf8(name())), true);
    setStatus(2);
    return false;
  }
  // Reverted edits leave the node marked without its bytes parsed.
  if (!intern()) loadIntern();
  return QVYRffOTFExtTable::internToExtern();
}

void QVYRffGRXNode::updateChildren() {
  loadIntern();
  markChildrenStale();
  if (tag() == SFNT_TAG('C', 'F', 'F', ' ') && kept) keepCffFontInfo(this, kept->bytes, kept->length);
  deleteStaleChildren();
}

void QVYRffGRXNode::commit() {
  const bool wasChanged = isChanged();
  QVYRffOTFExtTable::commit();
  // Written: the repository is made again from the file as saved.
  if (wasChanged && !isChanged()) repo.reset();
}

QVYRffGRXLocaNode::QVYRffGRXLocaNode(QVYRffNode* parent, int access) : QVYRffOTFExtTable(parent, "loca", access) {}

QVYRffGRXLocaNode::~QVYRffGRXLocaNode() = default;

QVYRffCvtNode::QVYRffCvtNode(QVYRffNode* parent, int access) : QVYRffOTFExtTable(parent, "cvt ", access) {}

QVYRffCvtNode::~QVYRffCvtNode() = default;

QVYRffProgramNode::QVYRffProgramNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFExtTable(parent, name, access) {}

QVYRffProgramNode::~QVYRffProgramNode() = default;
