// Glyph-data table nodes as created by the font node, and the glyph
// repository that the 'CFF ' or 'glyf' node holds.
#include "document/grxnodes.h"

#include <QObject>

#include <algorithm>
#include <new>
#include <vector>

#include "document/cffinfo.h"
#include "document/grx.h"
#include "document/grxautohint.h"
#include "document/grxcffwrite.h"
#include "document/grxglyf.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "fontlib/basics.h"
#include "fontlib/cmap.h"
#include "fontlib/hmtx.h"
#include "fontlib/loca.h"
#include "fontlib/maxpstats.h"
#include "fontlib/sfnt.h"
#include "fontlib/vhea.h"
#include "fontlib/vmtx.h"
#include "outlinemodel/glyphoutline.h"
#include "nodes/application.h"
#include "nodes/xnode.h"

QVYRffGRXNode::QVYRffGRXNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFExtTable(parent, name, access) {}

QVYRffGRXNode::~QVYRffGRXNode() = default;

namespace {

const uint8_t* storedTable(QVYRffOTFMainNode* font, uint32_t tag, uint32_t* length) {
  TDEntry* e = nullptr;
  *length = 0;
  if (font->findTable(tag, &e) != SFNT_OK || !e || !e->data) return nullptr;
  *length = e->length;
  return e->data;
}

}  // namespace

void QVYRffGRXNode::RepositoryFree::operator()(GRX* r) const { grxFreeTable(&r); }

GRX* QVYRffGRXNode::repository() {
  if (repo || repoFailed) return repo.get();
  QVYRffOTFMainNode* font = otfMainNode(this);
  if (!font) return nullptr;
  uint32_t length = 0;
  GRX* r = nullptr;
  int status = 0;
  const char* routine = "grxReadCffTable";
  if (tag() == SFNT_TAG('g', 'l', 'y', 'f')) {
    routine = "grxReadGlyfTable";
    uint32_t headLength = 0, locaLength = 0;
    const uint8_t* head = storedTable(font, SFNT_TAG('h', 'e', 'a', 'd'), &headLength);
    const uint8_t* glyf = storedTable(font, SFNT_TAG('g', 'l', 'y', 'f'), &length);
    const uint8_t* loca = storedTable(font, SFNT_TAG('l', 'o', 'c', 'a'), &locaLength);
    const int16_t format = head && headLength >= 54 ? int16_t(SfntGetUShort(head + 50)) : int16_t(-1);
    const uint16_t em = head && headLength >= 54 ? SfntGetUShort(head + 18) : uint16_t(0);
    status = grxReadGlyfTable(glyf, length, loca, locaLength, format, em, &r);
  } else {
    const uint8_t* cff = storedTable(font, SFNT_TAG('C', 'F', 'F', ' '), &length);
    status = grxReadCffTable(cff, length, &r);
  }
  if (status) {
    grxFreeTable(&r);
    repoFailed = true;
    QVYRApplication::message(tr("[ERROR] %1() failed with error code %2.").arg(QLatin1String(routine)).arg(status),
                             true);
    return nullptr;
  }
  // The glyphs' horizontal metrics as the font stores them.
  const SfntFontInfo* info = font->sfntFont() ? font->sfntFont()->info : nullptr;
  uint32_t hmtxLength = 0;
  const uint8_t* hmtx = storedTable(font, SFNT_TAG('h', 'm', 't', 'x'), &hmtxLength);
  const int32_t n = grxGlyphCount(r);
  HmtxMetric* metrics = nullptr;
  if (info && hmtx && n > 0 && n <= 0xFFFF &&
      SfntExtIntHmtx(hmtx, uint16_t(n), info->numberLongMetrics, &metrics, hmtxLength) == SFNT_OK && metrics) {
    std::vector<GRXMetric> records(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) records[size_t(i)] = GRXMetric{metrics[i].advanceWidth, metrics[i].leftSideBearing};
    grxSetHorizontalMetrics(r, 0, records.data(), n);
  }
  SfntFreeHmtx(&metrics);
  // And the vertical ones, in a font with 'vhea' and 'vmtx'.
  uint32_t vheaLength = 0, vmtxLength = 0;
  const uint8_t* vheaData = storedTable(font, SFNT_TAG('v', 'h', 'e', 'a'), &vheaLength);
  const uint8_t* vmtxData = storedTable(font, SFNT_TAG('v', 'm', 't', 'x'), &vmtxLength);
  VheaTable* vhea = nullptr;
  VmtxTable* vmtx = nullptr;
  if (vheaData && vmtxData && n > 0 && n <= 0xFFFF && SfntExtIntVhea(vheaData, &vhea, vheaLength) == SFNT_OK &&
      SfntExtIntVmtx(vmtxData, &vmtx, uint16_t(n), vhea->numberOfLongVerMetrics, vmtxLength) == SFNT_OK) {
    const int32_t longCount = vhea->numberOfLongVerMetrics;
    std::vector<GRXMetric> records(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      // Glyphs past the long metrics keep the last advance.
      const uint16_t advance = longCount > 0 ? vmtx->advanceHeight[std::min(i, longCount - 1)] : 0;
      const int16_t bearing = i < longCount ? vmtx->topSideBearing[i] : vmtx->extraTopSideBearing[i - longCount];
      records[size_t(i)] = GRXMetric{advance, bearing};
    }
    grxSetVerticalMetrics(r, 0, records.data(), n);
  }
  SfntFreeVmtx(&vmtx);
  SfntFreeVhea(&vhea);
  repo.reset(r);
  return r;
}

bool QVYRffGRXNode::setOutline(uint32_t index, QVYROutline* outline) {
  // Only loaded nodes take part in a save, which must see the edits.
  ensureLoaded();
  GRX* r = repository();
  int status = 1;
  if (r && outline && outline->isValid() && index < uint32_t(grxGlyphCount(r))) {
    KxbPtr copy;
    status = copy ? 0 : 2;
    const int n = outline->pointCount();
    if (!status && n > kxb_get_point_capacity(copy.get())) status = kxb_grow(copy.get(), 1, n);
    if (!status)
      status = kxb_set_points(copy.get(), n, outline->labels(), outline->xCoordinates(), outline->yCoordinates());
    if (!status) {
      kxb_set_flags(copy.get(), kxb_get_flags(outline->buffer()) & ~uint32_t(KXB_BUILD_STATE));
      kxb_set_kind(copy.get(), grxTargetOutlineKind(r));
      kxb_set_units_per_em(copy.get(), grxTargetUnitsPerEm(r));
      kxb_set_metrics(copy.get(), int32_t(index), outline->advanceWidth(), outline->leftSideBearing(),
                      outline->advanceHeight(), outline->topSideBearing());
      status = grxIndexSetKxb(r, int32_t(index), copy.get(), 1);
    }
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
  GRX* r = repository();
  const int status = r ? grxIndexRevertGlyph(r, index > 0x7FFFFFFFu ? -1 : int32_t(index)) : 1;
  if (status == -1) return true;
  if (status) {
    QVYRApplication::message(tr("[ERROR] grxIndexRevertGlyph() failed with error code %1.").arg(status), true);
    return false;
  }
  const char* list = tag() == SFNT_TAG('g', 'l', 'y', 'f') ? "/List#" : "/GlyphInfo#";
  notifyFormatChange((path() + list + QByteArray::number(index)).constData());
  return true;
}

uint32_t QVYRffGRXNode::glyphChanged(uint32_t index, int incr) {
  GRX* r = repository();
  if (!r) return noindex;
  const int32_t from = index > 0x7FFFFFFFu ? -1 : int32_t(index);
  if (incr == 0 && from < 0) return noindex;
  const int32_t found = grxIndexChanged(r, from, incr);
  return found < 0 ? noindex : uint32_t(found);
}

bool QVYRffGRXNode::outlinePoints(uint32_t index, int capacity, int16_t* count, const float** x, const float** y,
                                  const int16_t** labels, uint32_t* autohintFlag) {
  *count = 0;
  *x = *y = nullptr;
  *labels = nullptr;
  *autohintFlag = 0;
  GRX* r = repository();
  if (!r || index >= uint32_t(grxGlyphCount(r))) return false;
  kxb* outline = grxIndexOutline(r, int32_t(index), 0);
  if (!outline) return false;
  *autohintFlag = kxb_get_autohint_flag(outline);
  const int n = kxb_get_point_count(outline);
  // Point counts travel as 16-bit numbers.
  const bool fits = capacity >= 0 && n <= capacity && n < 0x8000;
  if (fits) {
    pointsX.assign(kxb_get_x(outline), kxb_get_x(outline) + n);
    pointsY.assign(kxb_get_y(outline), kxb_get_y(outline) + n);
    pointLabels.assign(kxb_get_labels(outline), kxb_get_labels(outline) + n);
    *count = int16_t(n);
    *x = pointsX.data();
    *y = pointsY.data();
    *labels = pointLabels.data();
  }
  grxIndexReleaseOutline(r, int32_t(index), &outline);
  return fits;
}

bool QVYRffGRXNode::cidMapping(int* count, CmapMapping** mappings, int* codeWidth, int* gidWidth) {
  *count = 0;
  *mappings = nullptr;
  *codeWidth = 2;
  *gidWidth = 2;
  GRX* r = repository();
  if (!r || grxTargetKind(r) != GRX_SOURCE_CID || grxGlyphCount(r) == 0) return false;
  const size_t n = size_t(grxGlyphCount(r));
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
  GRX* r = repository();
  if (!r || grxTargetKind(r) != GRX_SOURCE_CID) return int(gid);
  return gid > 0x7FFFFFFFu ? -1 : grxIndexCid(r, int32_t(gid));
}

bool QVYRffGRXNode::internToExtern() {
  if (repo && grxIndexChanged(repo.get(), -1, 1) >= 0) {
    return tag() == SFNT_TAG('g', 'l', 'y', 'f') ? writeGlyfLoca() : writeCff();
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

namespace {

// After a glyph table was written the records that sum up the glyphs follow
// them: maxp's point, contour and component maxima (glyf only), head's box
// and the extremes of hhea and vhea. Values without a glyph behind them stay.
void updateGlyphSummaries(QVYRffOTFMainNode* font, GRX* repository, bool glyf) {
  if (!font || !repository) return;
  int32_t values[MAXPSTAT_COUNT], gids[MAXPSTAT_COUNT];
  if (grxStatistics(repository, 0, values, gids)) return;
  auto apply = [&](const char* path, std::initializer_list<int> which) {
    QVYRffXNode ref(font);
    ref.descend(path);
    if (!ref.isValid()) return;
    for (int i : which) {
      if (gids[i] < 0) continue;
      const char* name = i == MAXPSTAT_MAX_COMPONENTS ? "maxComponentElements" : MaxpStatisticsName(i);
      bool ok = false;
      const int now = ref.valueInt(name, &ok);
      if (ok && now != values[i]) ref.setValueInt(name, values[i], true);
    }
  };
  if (glyf)
    apply("maxp/Struct", {MAXPSTAT_MAX_POINTS, MAXPSTAT_MAX_CONTOURS, MAXPSTAT_MAX_COMPOSITE_POINTS,
                          MAXPSTAT_MAX_COMPOSITE_CONTOURS, MAXPSTAT_MAX_COMPONENTS});
  apply("head/Struct", {MAXPSTAT_X_MIN, MAXPSTAT_Y_MIN, MAXPSTAT_X_MAX, MAXPSTAT_Y_MAX});
  apply("hhea/Struct", {MAXPSTAT_ADVANCE_WIDTH_MAX, MAXPSTAT_MIN_LEFT_SIDE_BEARING, MAXPSTAT_MIN_RIGHT_SIDE_BEARING,
                        MAXPSTAT_X_MAX_EXTENT});
  if (font->child("vhea"))
    apply("vhea/Struct", {MAXPSTAT_ADVANCE_HEIGHT_MAX, MAXPSTAT_MIN_TOP_SIDE_BEARING,
                          MAXPSTAT_MIN_BOTTOM_SIDE_BEARING, MAXPSTAT_Y_MAX_EXTENT});
}

}  // namespace

bool QVYRffGRXNode::writeCff() {
  QVYRffOTF* doc = otfFileRoot(this);
  const uint32_t options = doc && doc->hasOption("grxautohint") ? GRX_OPT_AUTOHINT : 0;
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  const int status = grxWriteCffTable(repo.get(), options, &bytes, &length);
  if (status || !bytes || replaceExternTable(SFNT_TAG('C', 'F', 'F', ' '), bytes, length)) {
    if (status) QVYRApplication::message(tr("[ERROR] grxWriteCffTable() failed with error code %1.").arg(status), true);
    std::free(bytes);
    setStatus(2);
    return false;
  }
  updateGlyphSummaries(otfMainNode(this), repo.get(), false);
  return true;
}

bool QVYRffGRXNode::writeGlyfLoca() {
  QVYRffOTFMainNode* font = otfMainNode(this);
  QVYRffOTF* doc = otfFileRoot(this);
  const uint32_t options = doc && doc->hasOption("grxautohint") ? GRX_OPT_AUTOHINT : 0;
  uint8_t *glyf = nullptr, *loca = nullptr;
  uint32_t glyfLength = 0, locaLength = 0;
  int16_t format = -1;
  uint16_t em = 0;
  const int status = grxWriteGlyfTable(repo.get(), options, &glyf, &glyfLength, &loca, &locaLength, &format, &em);
  if (status || !font) {
    QVYRApplication::message(tr("[ERROR] grxWriteGlyfTable() failed with error code %1.").arg(status), true);
    std::free(glyf);
    std::free(loca);
    setStatus(2);
    return false;
  }
  // A glyf table of empty glyphs is still a table: one padding byte.
  if (glyfLength == 0) {
    std::free(glyf);
    glyf = static_cast<uint8_t*>(std::calloc(1, 4));
    glyfLength = glyf ? 4 : 0;
  }
  if (!glyf || replaceExternTable(SFNT_TAG('g', 'l', 'y', 'f'), glyf, glyfLength)) {
    std::free(glyf);
    std::free(loca);
    setStatus(2);
    return false;
  }
  if (replaceExternTable(SFNT_TAG('l', 'o', 'c', 'a'), loca, locaLength)) {
    std::free(loca);
    setStatus(2);
    return false;
  }
  if (auto* locaNode = qobject_cast<QVYRffOTFTabNode*>(font->child("loca"))) locaNode->discardIntern();
  // head's indexToLocFormat follows the loca written; head is saved after
  // glyf and loca.
  QVYRffXNode ref(font);
  ref.descend("head/Struct");
  if (ref.valueInt("indexToLocFormat") != format) ref.setValueInt("indexToLocFormat", format, true);
  updateGlyphSummaries(font, repo.get(), true);
  return true;
}

void QVYRffGRXNode::commit() {
  const bool wasChanged = isChanged();
  QVYRffOTFExtTable::commit();
  // Written: the repository is made again from the file as saved.
  if (wasChanged && !isChanged()) {
    repo.reset();
    repoFailed = false;
  }
}

QVYRffGRXLocaNode::QVYRffGRXLocaNode(QVYRffNode* parent, int access) : QVYRffOTFExtTable(parent, "loca", access) {}

QVYRffGRXLocaNode::~QVYRffGRXLocaNode() = default;

QVYRffCvtNode::QVYRffCvtNode(QVYRffNode* parent, int access) : QVYRffOTFExtTable(parent, "cvt ", access) {}

QVYRffCvtNode::~QVYRffCvtNode() = default;

QVYRffProgramNode::QVYRffProgramNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFExtTable(parent, name, access) {}

QVYRffProgramNode::~QVYRffProgramNode() = default;
