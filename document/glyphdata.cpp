// Glyph data through the font document: outlines for the glyph editor and
// the edits it stores back, metrics set from an outline, revert, new glyphs,
// glyph versions and flags and the autohinting guidelines; and the font
// node's outline points, which come from the font file through FreeType for
// unchanged glyphs and from the glyph repository for edited ones.
#include <QRegularExpression>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "document/glyphservices.h"
#include "document/grxnodes.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "document/tabnode.h"
#include "fontlib/cmap.h"
#include "fontlib/hmtx.h"
#include "fontlib/vhea.h"
#include "fontlib/vmtx.h"
#include "grx/grx.h"
#include "grx/grxautohint.h"
#include "grx/grxglyf.h"
#include "nodes/application.h"
#include "nodes/autohintparams.h"
#include "nodes/clipboard.h"
#include "nodes/selection.h"
#include "nodes/xnode.h"
#include "outlinemodel/glyphoutline.h"

// ---- the font node's glyph table and outline points ------------------------------

QVYRffGRXNode* QVYRffOTFMainNode::glyphTableNode() {
  ensureLoaded();
  if (auto* cff = qobject_cast<QVYRffGRXNode*>(child("CFF "))) return cff;
  return qobject_cast<QVYRffGRXNode*>(child("glyf"));
}

GRX* QVYRffOTFMainNode::glyphRepository() {
  QVYRffGRXNode* node = glyphTableNode();
  return node ? node->loadRepository() : nullptr;
}

bool QVYRffOTFMainNode::usesComponent(uint32_t a, uint32_t b) {
  GRX* r = glyphRepository();
  if (!r || a > 0xFFFFu || b > 0xFFFFu) return false;
  return grxIndexUsesGlyph(r, int32_t(a), int32_t(b)) != 0;
}

bool QVYRffOTFMainNode::glyphPoints(uint32_t gid, double pixelWidth, double pixelHeight, double scaleX,
                                    double scaleY, unsigned flags, int* count, const float** x, const float** y,
                                    const int16_t** labels, uint32_t* autohintFlag) {
  *count = 0;
  *x = *y = nullptr;
  *labels = nullptr;
  *autohintFlag = 0;
  GRX* r = glyphRepository();
  if (!r || gid > 0x7FFFFFFFu) return false;
  // An edited glyph is not in the file on disk: its points are in font units.
  if (!grxIndexIsUnchanged(r, int32_t(gid))) return repositoryPoints(gid, count, x, y, labels, autohintFlag);
  return glyphServices()->fileOutlinePoints(gid, int(pixelWidth), int(pixelHeight), scaleX, scaleY,
                                            flags & 0x2, count, x, y, labels);
}

bool QVYRffOTFMainNode::repositoryPoints(uint32_t gid, int* count, const float** x, const float** y,
                                         const int16_t** labels, uint32_t* autohintFlag) {
  *count = 0;
  *x = *y = nullptr;
  *labels = nullptr;
  *autohintFlag = 0;
  QVYRffGRXNode* node = glyphTableNode();
  if (!node) return false;
  // The buffers follow the glyph; only the 16-bit point count limits them.
  int16_t n = 0;
  if (!node->outlinePoints(gid, &n, x, y, labels, autohintFlag)) return false;
  *count = n;
  return true;
}

// ---- the document's glyph data --------------------------------------------------

namespace {

const QString kAutohintGroup = QStringLiteral("/tool/gedt/func");

QVYRAutohintingParameters storedAutohintParameters() {
  QVYRAutohintingParameters params(1000.0);
  params.sync(kAutohintGroup, false);
  return params;
}

// The stored bytes of a table (not its edited rows).
bool storedBytes(QVYRffOTFMainNode* font, const char* name, const uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  auto* node = qobject_cast<QVYRffOTFTabNode*>(font->child(name));
  return node && node->externTableData(data, size) == SFNT_OK && *data;
}

// Guidelines that no key glyph gave are measured from the font's own
// letters (the characters its cmap maps that are letters of their own, not
// accented ones; about 500 spread over them) and its 'OS/2' x and cap
// heights where it sets them. Line metrics are no letter's height: they
// give no guideline.
void measureGuidelinesFromFont(QVYRffOTFMainNode* font) {
  GRX* r = font ? font->glyphRepository() : nullptr;
  if (!r) return;
  bool ok = false;
  const int upm = font->valueInt("head/Struct/unitsPerEm", &ok);
  if (!ok || upm <= 0) return;
  auto height = [&](const char* path) {
    bool found = false;
    const int v = font->valueInt(path, &found);
    return found && v > 0 ? float(double(v) * 15000.0 / upm) : 0.0f;
  };
  const CmapTable* cmap = font->glyphServices()->cmapTable();
  int32_t sub = cmap ? SfntCmapFindUcs4Subtbl(cmap) : -1;
  if (sub < 0 && cmap) sub = SfntCmapFindBmpSubtbl(cmap);
  std::vector<int32_t> letterGids;
  if (sub >= 0) {
    const CmapMappingList& list = cmap->subtables[sub].mappings;
    std::vector<char> seen(size_t(std::max(grxGlyphCount(r), 0)), 0);
    for (int32_t i = 0; i < list.count; ++i) {
      const CmapMapping& m = list.items[i];
      if (m.gid == 0 || m.gid >= seen.size() || seen[m.gid] || m.code > 0x10FFFF) continue;
      if (!QChar::isLetter(char32_t(m.code)) || !QChar::decomposition(char32_t(m.code)).isEmpty()) continue;
      seen[m.gid] = 1;
      letterGids.push_back(m.gid);
    }
  }
  const size_t step = std::max<size_t>(1, letterGids.size() / 500);
  std::vector<GRXLetterExtremes> letters, ascenders;
  GRXLetterExtremes e{};
  for (size_t i = 0; i < letterGids.size(); i += step)
    if (grxLetterExtremes(r, letterGids[i], &e)) letters.push_back(e);
  const uint32_t codes[5] = {'b', 'd', 'h', 'k', 'l'};
  int32_t gids[5] = {-1, -1, -1, -1, -1};
  SfntCmapCodesToGids(cmap, codes, gids, 5);
  for (int32_t gid : gids)
    if (gid > 0 && grxLetterExtremes(r, gid, &e)) ascenders.push_back(e);
  grxMeasureAutohintGuidelines(r->autohint.guidelines, height("OS2/Struct/sxHeight"), height("OS2/Struct/sCapHeight"),
                               letters, ascenders);
}

}  // namespace

QVYRffGRXNode* QVYRffOTF::glyphTableNode(uint32_t fontIndex) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  return font ? font->glyphTableNode() : nullptr;
}

GRX* QVYRffOTF::glyphRepository(uint32_t fontIndex) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  return font ? font->glyphRepository() : nullptr;
}

void QVYRffOTF::prepareAutohinting(uint32_t fontIndex, uint32_t charIndex) {
  if (charIndex == QVYRffFont::noindex) {
    clearOptions();
    if (storedAutohintParameters().flags() & QVYRAutohintingParameters::AutohintOnSave) addOption("grxautohint");
  }
  const bool wanted = charIndex == QVYRffFont::noindex ? hasOption("grxautohint") : (glyphFlags(fontIndex, charIndex) & 4);
  if (!wanted) return;
  const QVYRAutohintingParameters params = storedAutohintParameters();
  grxSetAutohintParameters(glyphRepository(fontIndex), 15000.0, params.flags(), params.stemTolerance(),
                           params.stemLength(), params.bodySize());
  uint32_t codes[11];
  int32_t gids[11];
  float heights[11];
  for (int i = 0; i < 11; ++i) {
    codes[i] = uint32_t(params.unicodes()[size_t(i)]);
    gids[i] = params.gids()[size_t(i)];
  }
  autohintingGuidelines(fontIndex, 15000.0, codes, gids, heights);
  measureGuidelinesFromFont(fontNode(fontIndex));
}

bool QVYRffOTF::autohintingGuidelines(uint32_t fontIndex, double bodySize, const uint32_t codePoints[11],
                                      const int32_t glyphIndices[11], float heights[11]) {
  const bool result = QVYRffFont::autohintingGuidelines(fontIndex, bodySize, codePoints, glyphIndices, heights);
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return result;
  // Glyph indices given win over the code points.
  int32_t gids[11];
  std::memcpy(gids, glyphIndices, sizeof gids);
  SfntCmapCodesToGids(font->glyphServices()->cmapTable(), codePoints, gids, 11);
  if (GRX* r = font->glyphRepository()) grxEvalAutohintingGuidelines(r, bodySize, gids, heights);
  return result;
}

QVYROutline* QVYRffOTF::glyphOutline(uint32_t fontIndex, uint32_t charIndex, double pixelWidth,
                                     double pixelHeight, double scaleX, double scaleY, unsigned flags) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return nullptr;
  double lsb = 0, rsb = 0, tsb = 0, bsb = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  glyphMetrics(fontIndex, charIndex, &lsb, &rsb, &tsb, &bsb, &xMin, &yMin, &xMax, &yMax);
  const double advanceWidth = lsb + xMax - xMin + rsb;
  const double advanceHeight = tsb + yMax - yMin + bsb;
  int count = 0;
  const float *x = nullptr, *y = nullptr;
  const int16_t* labels = nullptr;
  uint32_t autohint = 0;
  if (!font->glyphPoints(charIndex, pixelWidth, pixelHeight, scaleX, scaleY, flags, &count, &x, &y, &labels,
                         &autohint))
    return nullptr;
  const uint32_t format = font->glyphServices()->outlineFormat();
  // Unset (0) units per em read as the kind's default.
  const int em = int(std::lround(std::clamp(pixelHeight * scaleY, 0.0, 65535.0)));
  QVYROutline* outline = nullptr;
  if (format & QVYRffOTFMainNode::CffOutlines)
    outline = new QVYRBezierOutline(count, x, y, labels, advanceWidth, lsb, advanceHeight, tsb, em);
  else if (format & QVYRffOTFMainNode::TrueTypeOutlines)
    outline = new QVYRQSplineOutline(count, x, y, labels, advanceWidth, lsb, advanceHeight, tsb, em);
  if (!outline) return nullptr;
  if (!outline->isValid()) {
    // The constructor reported it; an outline without buffer is of no use.
    delete outline;
    return nullptr;
  }
  kxb_set_autohint_flag(outline->buffer(), autohint ? 1 : 0);
  GRX* repository = font->glyphRepository();
  const bool fromFile = repository && charIndex <= 0x7FFFFFFFu && grxIndexIsUnchanged(repository, int32_t(charIndex));
  // FreeType puts a TrueType glyph's origin at its header's xMin less its
  // 'hmtx' bearing: moved back by as much, its points stand where the glyph
  // has them (also where a stale header box is not its points' box). CFF
  // coordinates and the repository's outlines stand as they are.
  if (fromFile && (format & QVYRffOTFMainNode::TrueTypeOutlines) && xMin != lsb)
    outline->translate(float(xMin - lsb), 0);
  // The outline's bearing is its left edge less its origin: 0 for the
  // font's own glyphs, whose coordinates are absolute, an edit's own origin
  // for an edited glyph.
  if (outline->pointCount() > 0) {
    kxb* edited = fromFile ? nullptr : grxIndexEditedOutline(repository, int32_t(charIndex));
    const double origin = edited ? kxb_get_xmin(edited) - kxb_get_lsb(edited) : 0.0;
    outline->setHMetrics(advanceWidth, outline->xMin() - origin);
  }
  return outline;
}

GRXStems* QVYRffOTF::glyphHints(uint32_t fontIndex, uint32_t charIndex) {
  if (charIndex == QVYRffFont::noindex) return nullptr;
  prepareAutohinting(fontIndex, charIndex);
  QVYRffGRXNode* node = glyphTableNode(fontIndex);
  return node ? node->glyphHints(gidOfCharIndex(charIndex, fontIndex)) : nullptr;
}

namespace {

bool sameOutline(const QVYROutline& a, const QVYROutline& b) {
  const int n = a.pointCount();
  if (n != b.pointCount() || std::fabs(a.advanceWidth() - b.advanceWidth()) > 1e-3 ||
      std::fabs(a.leftSideBearing() - b.leftSideBearing()) > 1e-3 ||
      std::fabs(a.advanceHeight() - b.advanceHeight()) > 1e-3 ||
      std::fabs(a.topSideBearing() - b.topSideBearing()) > 1e-3)
    return false;
  return n == 0 || (std::equal(a.labels(), a.labels() + n, b.labels()) &&
                    std::equal(a.xCoordinates(), a.xCoordinates() + n, b.xCoordinates()) &&
                    std::equal(a.yCoordinates(), a.yCoordinates() + n, b.yCoordinates()));
}

}  // namespace

bool QVYRffOTF::keepsComposite(uint32_t fontIndex, uint32_t charIndex, const QVYROutline& outline) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  GRX* r = font ? font->glyphRepository() : nullptr;
  if (!r || charIndex > 0x7FFFFFFFu || !grxIndexIsUnchanged(r, int32_t(charIndex)) ||
      !grxIndexIsComposite(r, int32_t(charIndex)))
    return false;
  std::unique_ptr<QVYROutline> own(glyphOutline(fontIndex, charIndex, 0, 0, 1, 1, 0));
  return own && sameOutline(*own, outline);
}

bool QVYRffOTF::setOutline(uint32_t fontIndex, uint32_t charIndex, QVYROutline* outline) {
  if (!fontNode(fontIndex)) return QVYRffFont::setOutline(fontIndex, charIndex, outline);
  // A composite handed back as it was given out keeps its component
  // records: stored as drawn it would become one simple glyph, with the
  // implied points of its scaled and moved components made real points.
  if (outline && keepsComposite(fontIndex, charIndex, *outline)) return true;
  QVYRffGRXNode* node = glyphTableNode(fontIndex);
  const bool result = node && node->setOutline(charIndex, outline);
  if (!result)
    QVYRApplication::message(tr("[ERROR] QVYRffOTF::setOutline(fontindex=%1,charindex=%2,outline) failed.")
                                 .arg(fontIndex)
                                 .arg(charIndex),
                             true);
  if (outline) {
    // The 'hmtx' bearing is the left edge of the glyph as its table will
    // hold it (a CFF glyph's curves, not its control points).
    setHorizontalMetrics(fontIndex, charIndex, grxOutlineBearing(outline->buffer()), outline->advanceWidth());
    setVerticalMetrics(fontIndex, charIndex, outline->topSideBearing(), outline->advanceHeight());
  }
  return result;
}

bool QVYRffOTF::setHorizontalMetrics(uint32_t fontIndex, uint32_t charIndex, double lsb, double advanceWidth) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return QVYRffFont::setHorizontalMetrics(fontIndex, charIndex, lsb, advanceWidth);
  QVYRffXNode ref(font);
  ref.descend("hmtx/List");
  if (ref.selectRow(int(charIndex))) {
    ref.setValueInt(int(charIndex), "leftSideBearing", int(std::floor(lsb)), true);
    ref.setValueInt(int(charIndex), "advanceWidth", int(advanceWidth + 0.5), true);
  }
  return charIndex < uint32_t(std::max(ref.rowCount(), 0));
}

bool QVYRffOTF::setVerticalMetrics(uint32_t fontIndex, uint32_t charIndex, double tsb, double advanceHeight) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return QVYRffFont::setVerticalMetrics(fontIndex, charIndex, tsb, advanceHeight);
  QVYRffXNode ref(font);
  ref.descend("vmtx/List");
  if (ref.selectRow(int(charIndex))) {
    ref.setValueInt(int(charIndex), "topSideBearing", int(std::floor(tsb)), true);
    ref.setValueInt(int(charIndex), "advanceHeight", int(advanceHeight + 0.5), true);
  }
  return charIndex < uint32_t(std::max(ref.rowCount(), 0));
}

bool QVYRffOTF::revertGlyph(uint32_t fontIndex, uint32_t charIndex) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return QVYRffFont::revertGlyph(fontIndex, charIndex);
  QVYRffGRXNode* node = font->glyphTableNode();
  if (!node) return false;
  if (!node->revertGlyph(charIndex)) {
    QVYRApplication::message(
        tr("[ERROR] QVYRffOTF::revertGlyph(fontindex=%1,charindex=%2) failed.").arg(fontIndex).arg(charIndex),
        true);
    return false;
  }
  // The metrics come back from the tables as read or last written.
  SfntFont* record = font->sfntFont();
  const SfntFontInfo* info = record ? record->info : nullptr;
  const uint32_t n = info ? info->numGlyphs : 0;
  if (charIndex >= n) {
    QVYRApplication::message(
        tr("[ERROR] Failed to revert metrics entries at GID %1 out of original range 0 - %2.").arg(charIndex).arg(n),
        true);
    return false;
  }
  bool result = true;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  if (font->child("hmtx")) {
    HmtxMetric* metrics = nullptr;
    result = storedBytes(font, "hmtx", &data, &size) &&
             SfntExtIntHmtx(data, uint16_t(n), info->numberLongMetrics, &metrics, size) == SFNT_OK && metrics;
    if (result) {
      QVYRffXNode ref(font);
      ref.descend("hmtx/List");
      ref.setValueInt(int(charIndex), "advanceWidth", metrics[charIndex].advanceWidth, true);
      ref.setValueInt(int(charIndex), "leftSideBearing", metrics[charIndex].leftSideBearing, true);
    }
    SfntFreeHmtx(&metrics);
  }
  if (font->child("vhea") && font->child("vmtx")) {
    VheaTable* vhea = nullptr;
    VmtxTable* vmtx = nullptr;
    result = storedBytes(font, "vhea", &data, &size) && SfntExtIntVhea(data, &vhea, size) == SFNT_OK && vhea;
    const uint16_t longMetrics = vhea ? uint16_t(vhea->numberOfLongVerMetrics) : 0;
    // Every glyph needs a long metric to take its advance from.
    result = result && longMetrics > 0 && storedBytes(font, "vmtx", &data, &size) &&
             SfntExtIntVmtx(data, &vmtx, uint16_t(n), longMetrics, size) == SFNT_OK && vmtx;
    if (result) {
      const uint32_t last = longMetrics - 1u;
      const uint16_t advance = vmtx->advanceHeight[std::min(charIndex, last)];
      const int16_t bearing = charIndex < longMetrics ? vmtx->topSideBearing[charIndex]
                                                       : vmtx->extraTopSideBearing[charIndex - longMetrics];
      QVYRffXNode ref(font);
      ref.descend("vmtx/List");
      ref.setValueInt(int(charIndex), "advanceHeight", advance, true);
      ref.setValueInt(int(charIndex), "topSideBearing", bearing, true);
    }
    SfntFreeVmtx(&vmtx);
    SfntFreeVhea(&vhea);
  }
  return result;
}

bool QVYRffOTF::newGlyph(uint32_t fontIndex) {
  QVYRffOTFMainNode* font = fontNode(fontIndex);
  if (!font) return QVYRffFont::newGlyph(fontIndex);
  QVYRffXNode ref = glyphListNode(fontIndex);
  const int n = std::max(ref.rowCount(), 0);
  // A copy: the reference may move while rows are pasted.
  const std::string listPathText = ref.path();
  const char* listPath = listPathText.c_str();
  if (n > 0) {
    QVYRClipboard clip;
    std::printf("copy selection to local clipboard\n");
    ref.copySelection(&clip, QVYRffSelection(listPath, 0, 0));
    std::printf("paste local clipboard to glyph list\n");
    ref.pasteSelection(&clip, QVYRffSelection(listPath, unsigned(n), unsigned(n)), QVYRffNode::FixupCounts, true);
  } else {
    ref.growSelection(QVYRffSelection(listPath), QVYRffNode::FixupCounts, true);
  }
  if (ref.rowCount() != n + 1) {
    std::fflush(stdout);
    return false;
  }
  std::printf("set up glyph name\n");
  std::fflush(stdout);
  const uint32_t format = font->glyphServices()->outlineFormat();
  if (format & QVYRffOTFMainNode::CffOutlines) {
    if (format & QVYRffOTFMainNode::CidKeyed) {
      static const QRegularExpression cidName(QStringLiteral("^CID([0-9]+)$"));
      const QRegularExpressionMatch m = cidName.match(ref.valueText(n - 1, "id"));
      bool ok = false;
      const int cid = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
      if (ok) ref.setValueText(n, "id", QStringLiteral("CID%1").arg(cid + 1), true);
      if (n > 0) ref.setValueText(n, "iFD", ref.valueText(0, "iFD"), true);
    } else {
      ref.setValueText(n, "id", QStringLiteral("GID%1").arg(n), true);
    }
  }
  return true;
}

int32_t QVYRffOTF::glyphVersionOriginal(uint32_t fontIndex, uint32_t charIndex) {
  if (!fontNode(fontIndex)) return QVYRffFont::glyphVersionOriginal(fontIndex, charIndex);
  return loadSaveVersion();
}

int32_t QVYRffOTF::glyphVersionCurrent(uint32_t fontIndex, uint32_t charIndex) {
  if (!fontNode(fontIndex)) return QVYRffFont::glyphVersionCurrent(fontIndex, charIndex);
  QVYRffGRXNode* node = glyphTableNode(fontIndex);
  if (node && node->glyphChanged(charIndex, 0) != QVYRffFont::noindex) return -1;
  return glyphVersionOriginal(fontIndex, charIndex);
}

uint32_t QVYRffOTF::glyphChanged(uint32_t fontIndex, uint32_t charIndex, int incr) {
  if (!fontNode(fontIndex)) return QVYRffFont::glyphChanged(fontIndex, charIndex, incr);
  QVYRffGRXNode* node = glyphTableNode(fontIndex);
  return node ? node->glyphChanged(charIndex, incr) : QVYRffFont::noindex;
}

uint32_t QVYRffOTF::glyphFlags(uint32_t fontIndex, uint32_t charIndex) {
  if (!fontNode(fontIndex)) return QVYRffFont::glyphFlags(fontIndex, charIndex);
  GRX* r = glyphRepository(fontIndex);
  if (charIndex > 0x7FFFFFFFu || !grxGlyph(r, int32_t(charIndex))) return 0;
  uint32_t flags = 1;
  if (kxb* edited = grxIndexEditedOutline(r, int32_t(charIndex))) {
    flags |= 2;
    if (kxb_get_autohint_flag(edited)) flags |= 4;
  }
  return flags;
}
