// Glyph-data table nodes: the glyph table node of 'CFF ' or 'glyf' (the
// repository's reading and writing, the tables that follow a change of the
// glyph list) and the 'loca' view over the repository. The node's glyph
// operations, its glyph ranges on the clipboard and the glyph lists lie in
// grxglyphops.cpp.
#include "document/grxnodes.h"

#include <QObject>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
#include "fontlib/gvar.h"
#include "fontlib/loca.h"
#include "fontlib/maxpstats.h"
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

constexpr uint32_t kGlyfTag = SFNT_TAG('g', 'l', 'y', 'f');
constexpr uint32_t kGvarTag = SFNT_TAG('g', 'v', 'a', 'r');
constexpr uint32_t kLocaTag = SFNT_TAG('l', 'o', 'c', 'a');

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

// A child of the class over the repository: kept and given it again, or made.
template <class T>
void keepChildOf(QVYRffNode* parent, const char* name, GRX* repository) {
  if (auto* c = parent->child<T>(name)) {
    c->setIntern(repository);
    parent->keepChild(c);
  } else {
    new T(repository, parent, 0);
  }
}

// Repository metric records as a C-heap entry array a metric list takes over.
QVYRffMetricEntry* entryArray(const GRXMetric* records, int32_t count) {
  auto* array = static_cast<QVYRffMetricEntry*>(std::calloc(size_t(count > 0 ? count : 1), sizeof(QVYRffMetricEntry)));
  if (!array) return nullptr;
  for (int32_t i = 0; i < count; ++i) array[i] = QVYRffMetricEntry{records[i].advance, records[i].bearing};
  return array;
}

}  // namespace

// ---- glyph table node: framework ----------------------------------------------------

QVYRffGRXNode::QVYRffGRXNode(QVYRffNode* parent, const char* name, int access)
    : QVYRffOTFTabNode(parent, name, access) {
  char four[5] = "    ";
  for (int i = 0; i < 4 && name && name[i]; ++i) four[i] = name[i];
  tableTag = SfntStringToTag(four);
  // Like every table node, the table can be taken out of its font.
  addCapabilities(Removable);
}

QVYRffGRXNode::~QVYRffGRXNode() { QVYRffGRXNode::freeIntern(); }

bool QVYRffGRXNode::isGlyf() const { return tableTag == kGlyfTag; }

SfntStatus QVYRffGRXNode::parseExtern(const uint8_t* data, uint32_t size) {
  freeIntern();
  SfntOwner<GRX, grxFreeTable> r;
  // The font's own table bytes are read in place (16 MB in a large CJK
  // font), held until the repository goes; other bytes are copied.
  QVYRffOTFMainNode* font = otfMainNode(this);
  TDEntry* entry = nullptr;
  const bool stored = font && font->findTable(tableTag, &entry) == SFNT_OK && entry->data == data &&
                      entry->length == size;
  const int status = stored ? grxReadHeldCffTable(data, size, r.out()) : grxReadCffTable(data, size, r.out());
  if (status) return SfntStatus(uint16_t(status));
  repo = std::move(r);
  return SFNT_OK;
}

SfntStatus QVYRffGRXNode::buildExtern(uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  // A 'glyf' repository is written with its 'loca' by writeGlyfLoca.
  if (isGlyf() || !repo) return SFNT_OK;
  return SfntStatus(uint16_t(grxWriteCffTable(repo.get(), writeOptions(this, noindex), data, size)));
}

void QVYRffGRXNode::freeIntern() {
  repo.reset();
  readTried = false;
  dictionaryEdited = false;
}

void QVYRffGRXNode::externToIntern() {
  if (tableTag == SFNT_TAG('C', 'F', 'F', ' '))
    QVYRffOTFTabNode::externToIntern();
  else if (isGlyf())
    readGlyfLoca();
  // The glyphs' metrics are the font's 'hmtx' and 'vmtx' rows.
  if (repo) loadMetrics();
}

bool QVYRffGRXNode::internToExtern() {
  // Nothing to write: the stored table stands (a write of a CFF table would
  // only grow it).
  const uint32_t options = writeOptions(this, noindex);
  if (!repo || (!(options & GRX_OPT_AUTOHINT) && !dictionaryEdited && !differsFromTable())) return true;
  // The rows typed since: the defaults of a missing table are in place.
  loadMetricRows(false);
  followLeftEdges();
  if (isGlyf()) return writeGlyfLoca();
  if (tableTag != SFNT_TAG('C', 'F', 'F', ' ')) return true;
  if (!QVYRffOTFTabNode::internToExtern()) return false;
  updateGlyphSummaries(otfMainNode(this), repo.get(), false);
  return true;
}

void QVYRffGRXNode::followLeftEdges() {
  QVYRffOTFMainNode* font = otfMainNode(this);
  GRX* r = repo.get();
  const GRXSource* target = grxTarget(r);
  if (!font || !target || !font->findNode("hmtx/List")) return;
  QVYRffXNode rows(font);
  rows.descend("hmtx/List");
  const int32_t n = std::min<int32_t>(grxGlyphCount(r), rows.rowCount());
  for (int32_t i = 0; i < n; ++i) {
    const GRXGlyph* e = grxGlyph(r, i);
    if (e->edited) continue;  // its bearing came with the edit
    int32_t before[4], now[4];
    bool follow = false;
    if (e->source == target) {
      // A composite of the target keeps its bearing's place at its left
      // edge when its components moved that edge.
      const uint8_t* data = nullptr;
      uint32_t length = 0;
      GRXGlyfSource* s = grxIndexGlyfSource(r, i);
      if (!s || !grxIndexIsComposite(r, i) || grxGlyfSourceGlyphData(s, e->key, &data, &length, nullptr) ||
          length < 10 || !grxIndexGlyfComposedBox(r, i, now))
        continue;
      SfntGetGlyphBBox(data, length, &before[0], &before[1], &before[2], &before[3]);
      follow = now[0] != before[0] && e->lsb == before[0];
    } else {
      // A glyph from another font stands at its own coordinates here.
      int32_t contours = 0, points = 0;
      if (isGlyf()) {
        follow = grxGlyfEntryBox(r, i, &now[0], &now[1], &now[2], &now[3]) == 0 && now[2] > now[0];
      } else {
        grxIndexOutlineStatistics(r, i, &contours, &points, &now[0], &now[1], &now[2], &now[3]);
        follow = points > 0;
      }
      follow = follow && now[0] != e->lsb;
    }
    if (follow) rows.setValueInt(int(i), "leftSideBearing", now[0], true);
  }
}

bool QVYRffGRXNode::differsFromTable() {
  const GRXSource* target = grxTarget(repo.get());
  const int32_t n = grxGlyphCount(repo.get());
  if (!target || n != grxSourceGlyphCount(target)) return true;
  for (int32_t i = 0; i < n; ++i) {
    const GRXGlyph* e = grxGlyph(repo.get(), i);
    if (e->edited || e->source != target || e->key != i || e->name || e->fd != -1) return true;
  }
  return false;
}

void QVYRffGRXNode::updateChildren() {
  if (updating) return;
  updating = true;
  loadIntern();
  markChildrenStale();
  if (repo && grxTargetKind(repo.get()) == GRX_SOURCE_GLYF) {
    keepChildOf<QVYRffGRXGlyfList>(this, "List", repo.get());
  } else if (repo && grxTargetKind(repo.get()) == GRX_SOURCE_CFF) {
    keepChildOf<QVYRffCffT1FontInfoStruct>(this, "FontInfo", repo.get());
    keepChildOf<QVYRffCffT1GlyphInfoList>(this, "GlyphInfo", repo.get());
    keepChildOf<QVYRffCffEncodingList>(this, "Encoding", repo.get());
  } else if (repo && grxTargetKind(repo.get()) == GRX_SOURCE_CID) {
    keepChildOf<QVYRffCffCIDFontInfoStruct>(this, "FontInfo", repo.get());
    keepChildOf<QVYRffCffCIDGlyphInfoList>(this, "GlyphInfo", repo.get());
  }
  deleteStaleChildren();
  updating = false;
}

GRX* QVYRffGRXNode::loadRepository() {
  // Parsed on its own, without the children: a failed reading is tried
  // again only when the children are built again.
  if (!repo && !updating && !readTried) {
    updating = true;
    loadIntern();
    updating = false;
    readTried = true;
  }
  return repo.get();
}

void QVYRffGRXNode::readGlyfLoca() {
  freeIntern();
  const uint8_t *glyf = nullptr, *loca = nullptr;
  uint32_t glyfLength = 0, locaLength = 0;
  if (externTableData(kGlyfTag, &glyf, &glyfLength) == SFNT_OK &&
      externTableData(kLocaTag, &loca, &locaLength) == SFNT_OK) {
    SfntOwner<GRX, grxFreeTable> r;
    const int status = grxReadGlyfTable(glyf, glyfLength, loca, locaLength, locaFormat(), unitsPerEm(), r.out());
    if (status == 0) {
      repo = std::move(r);
      repo->variedOutlines = variesOutlines() ? 1 : 0;
      QVYRApplication::message(tr("[NOTE] Extern to intern conversion of 'glyf' and 'loca' tables successfully done."),
                               true);
    } else {
      QVYRApplication::message(
          tr("[ERROR] Extern to intern conversion of 'glyf' and 'loca' tables failed with eror code %1.").arg(status),
          true);
      setStatus(Status::Failed);
    }
  }
  invalidateChildren();
  // The 'loca' rows show this repository from now on.
  if (QVYRffOTFMainNode* font = otfMainNode(this))
    if (auto* loca = font->child<QVYRffGRXLocaNode>("loca")) loca->invalidateChildren();
}

bool QVYRffGRXNode::variesOutlines() {
  QVYRffOTFMainNode* font = otfMainNode(this);
  TDEntry* entry = nullptr;
  return font && font->findTable(kGvarTag, &entry) == SFNT_OK;
}

QString QVYRffGRXNode::glyphLabel(uint32_t index) {
  QVYRffOTFMainNode* font = otfMainNode(this);
  const char* name = font ? font->glyphName(index) : nullptr;
  return name && *name ? tr("glyph %1 (%2)").arg(index).arg(QString::fromUtf8(name)) : tr("glyph %1").arg(index);
}

void QVYRffGRXNode::followVariations(uint32_t options) {
  QVYRffOTFMainNode* font = otfMainNode(this);
  GRX* r = repo.get();
  TDEntry* entry = nullptr;
  if (!font || !r || font->findTable(kGvarTag, &entry) != SFNT_OK) return;
  if (const int32_t kept = grxAutohintKeptOutCount(r, options))
    QVYRApplication::message(tr("[NOTE] %1 glyphs were written without autohinting, which would have changed the "
                                "points that the font's variations ('gvar') address.")
                                 .arg(kept),
                             true);
  const uint8_t* gvar = entry->data;
  const uint32_t gvarLength = entry->length;
  // The glyphs as written, against the glyphs the variations were made for.
  TDEntry* glyfEntry = nullptr;
  TDEntry* locaEntry = nullptr;
  SfntLoca written{};
  const SfntStatus read = font->findTable(kGlyfTag, &glyfEntry) != SFNT_OK || font->findTable(kLocaTag, &locaEntry) != SFNT_OK
                              ? SfntStatus(SFNT_ERR_BAD_DATA)
                              : SfntExtIntLoca(&written, locaEntry->data, locaEntry->length, locaFormat());
  if (read != SFNT_OK && read != SFNT_WARN_LOCA_SIZE) {
    SfntFreeLoca(&written);
    QVYRApplication::message(
        tr("[WARNING] The glyphs just written cannot be read back: 'gvar' was left as it was."), true);
    return;
  }
  const int32_t n = grxGlyphCount(r);
  std::vector<int32_t> from(size_t(std::max(n, 0)), -1);
  bool same = SfntGvarGlyphCount(gvar, gvarLength) == uint32_t(n);
  bool readable = true;
  QStringList emptied;
  for (int32_t i = 0; i < n && readable; ++i) {
    const GRXGlyph* e = grxGlyph(r, i);
    GRXGlyfSource* s = grxIndexGlyfSource(r, i);
    // Glyphs from other fonts bring no variations of this one.
    if (!e || !s || !grxIsTarget(r, e->source) || e->key < 0) {
      same = false;
      continue;
    }
    const uint8_t* deltas = nullptr;
    uint32_t deltaLength = 0;
    if (SfntGvarGlyphData(gvar, gvarLength, uint32_t(e->key), &deltas, &deltaLength) != SFNT_OK) {
      readable = false;
      break;
    }
    const uint8_t* before = nullptr;
    uint32_t beforeLength = 0;
    grxGlyfSourceGlyphData(s, e->key, &before, &beforeLength, nullptr);
    const uint8_t* now = nullptr;
    uint32_t nowLength = 0;
    if (uint32_t(i) + 1 < written.count) {
      const uint32_t a = written.offsets[i], b = written.offsets[i + 1];
      if (a <= b && b <= glyfEntry->length && b > a) {
        now = glyfEntry->data + a;
        nowLength = b - a;
      }
    }
    if (deltaLength > 0 && !SfntGlyfSamePointNumbers(now, nowLength, before, beforeLength)) {
      emptied << glyphLabel(uint32_t(i));
      same = false;
      continue;
    }
    from[size_t(i)] = e->key;
    if (e->key != i) same = false;
  }
  SfntFreeLoca(&written);
  if (!readable) {
    QVYRApplication::message(tr("[WARNING] 'gvar' cannot be read: it was left as it was, and the font's variations "
                                "may not fit the glyphs written."),
                             true);
    return;
  }
  if (same) return;
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  if (SfntGvarRebuild(gvar, gvarLength, uint32_t(n), from.data(), &bytes, &length) != SFNT_OK ||
      replaceExternTable(kGvarTag, bytes, length, true) != SFNT_OK) {
    std::free(bytes);
    QVYRApplication::message(tr("[ERROR] 'gvar' could not be written for the glyphs written: it was left as it was."),
                             true);
    return;
  }
  if (QVYRffNode* node = font->child("gvar"))
    if (auto* table = qobject_cast<QVYRffOTFTabNode*>(node)) table->discardIntern();
  if (!emptied.isEmpty()) {
    // A long list is cut short in the message.
    constexpr int kNamed = 20;
    QString names = QStringList(emptied.mid(0, kNamed)).join(QStringLiteral(", "));
    if (emptied.size() > kNamed) names += tr(" and %1 more").arg(emptied.size() - kNamed);
    QVYRApplication::message(
        tr("[WARNING] The points of these glyphs changed, and 'gvar' holds no variations for them any more (they no "
           "longer vary): %1.")
            .arg(names),
        true);
  }
}

bool QVYRffGRXNode::writeGlyfLoca() {
  const uint32_t options = writeOptions(this, noindex);
  repo->variedOutlines = variesOutlines() ? 1 : 0;
  uint8_t *glyf = nullptr, *loca = nullptr;
  uint32_t glyfLength = 0, locaLength = 0;
  int16_t format = -1;
  uint16_t em = 0;
  // The write and the statistics after it encode each edited glyph once.
  GRXEncodeScope scope(repo.get());
  const int status = grxWriteGlyfTable(repo.get(), options, &glyf, &glyfLength, &loca, &locaLength, &format, &em);
  if (status) {
    std::free(glyf);
    std::free(loca);
    QVYRApplication::message(
        tr("[ERROR] Intern to extern conversion of 'glyf' and 'loca' tables failed with error code %1.").arg(status),
        true);
    setStatus(Status::Failed);
    return false;
  }
  QVYRApplication::message(tr("[NOTE] Intern to extern conversion of 'glyf' and 'loca' tables successfully done."),
                           true);
  const bool hasGlyf = glyf && glyfLength > 0, hasLoca = loca && locaLength > 0;
  if (!hasLoca) {
    std::free(glyf);
    std::free(loca);
    if (hasGlyf)
      QVYRApplication::message(
          tr("[ERROR] Cannot save 'glyf' and 'loca' tables because '%1' table is empty.").arg(QStringLiteral("loca")),
          true);
    else
      QVYRApplication::message(tr("[ERROR] Cannot save 'glyf' and 'loca' tables because both tables are empty."),
                               true);
    setStatus(Status::Failed);
    return false;
  }
  // Glyphs that are all empty make a 'glyf' table of no bytes, which is
  // legal beside its 'loca'.
  if (!hasGlyf) {
    std::free(glyf);
    glyf = static_cast<uint8_t*>(std::calloc(4, 1));
    glyfLength = 0;
  }
  QVYRffOTFMainNode* font = otfMainNode(this);
  // The old 'glyf' comes back when the new 'loca' is not taken.
  const uint8_t* oldGlyf = nullptr;
  uint32_t oldGlyfLength = 0;
  TDEntry* entry = nullptr;
  uint8_t* keptGlyf = nullptr;
  if (font && font->findTable(kGlyfTag, &entry) == SFNT_OK) {
    oldGlyf = entry->data;
    oldGlyfLength = entry->length;
    keptGlyf = static_cast<uint8_t*>(std::malloc(oldGlyfLength ? oldGlyfLength : 1));
    if (keptGlyf && oldGlyfLength) std::memcpy(keptGlyf, oldGlyf, oldGlyfLength);
  }
  if (!glyf || replaceExternTable(kGlyfTag, glyf, glyfLength, true)) {
    std::free(glyf);
    std::free(loca);
    std::free(keptGlyf);
    setStatus(Status::Failed);
    return false;
  }
  if (replaceExternTable(kLocaTag, loca, locaLength)) {
    std::free(loca);
    if (keptGlyf && replaceExternTable(kGlyfTag, keptGlyf, oldGlyfLength, true) == SFNT_OK) keptGlyf = nullptr;
    std::free(keptGlyf);
    setStatus(Status::Failed);
    return false;
  }
  std::free(keptGlyf);
  // head is saved after glyf and loca.
  setLocaFormat(format);
  setUnitsPerEm(em);
  followVariations(options);
  updateGlyphSummaries(font, repo.get(), true);
  // Autohinted glyph programs run only when maxp covers them and the control
  // values they read exist.
  if (!(options & GRX_OPT_NOHINTS) && ((options & GRX_OPT_AUTOHINT) || grxAnyAutohintFlag(repo.get())) &&
      !coverGlyphPrograms(font, repo.get()))
    QVYRApplication::message(
        tr("[WARNING] The 'maxp' limits or 'cvt ' values that the autohinted glyph programs need could not be set."),
        true);
  return true;
}

void QVYRffGRXNode::notifyFormatChange(const char* changedPath) {
  const char* last = changedPath ? QVYRff::lastPathComponent(changedPath) : nullptr;
  QVYRffOTFMainNode* font = otfMainNode(this);
  if (last && (std::strcmp(last, "GlyphInfo") == 0 || std::strcmp(last, "List") == 0) && font && repo) {
    font->invalidateCaches();
    font->setValueInt("maxp/Struct/numGlyphs", grxGlyphCount(repo.get()), true);
    GRXMetric* records = nullptr;
    int32_t count = 0;
    if (auto* h = qobject_cast<QVYRffHmtxEntryList*>(font->findNode("hmtx/List"))) {
      if (grxHorizontalMetrics(repo.get(), &records, &count) == 0)
        if (QVYRffMetricEntry* array = entryArray(records, count)) h->replaceEntries(array, uint32_t(count));
      std::free(records);
      records = nullptr;
    }
    if (auto* v = qobject_cast<QVYRffVmtxEntryList*>(font->findNode("vmtx/List"))) {
      if (grxVerticalMetrics(repo.get(), &records, &count) == 0)
        if (QVYRffMetricEntry* array = entryArray(records, count)) v->replaceEntries(array, uint32_t(count));
      std::free(records);
      records = nullptr;
    }
    if (QVYRffNode* loca = font->child("loca")) {
      loca->invalidateChildren();
      const QByteArray locaList = QByteArray::fromStdString(loca->pathWithoutIndex()) + "/List";
      QVYRffNode::notifyFormatChange(locaList.constData());
    }
  }
  if (warnNotRenumbered && last && (std::strcmp(last, "GlyphInfo") == 0 || std::strcmp(last, "List") == 0)) {
    warnNotRenumbered = false;
    QVYRApplication::message(
        tr("[WARNING] Glyph indices in 'cmap', in the layout tables and in 'kern' of '%1' were not renumbered.")
            .arg(QString::fromUtf8(otfMainNodePath(this))),
        true);
  }
  // Edits of the top-dictionary copy are not seen in the glyph entries.
  if (changedPath && (std::strstr(changedPath, "/FontInfo/") || std::strstr(changedPath, "/FontInfo#")))
    dictionaryEdited = true;
  QVYRffNode::notifyFormatChange(changedPath);
  setCommitMode(1);
}

// ---- 'loca' view ----------------------------------------------------------------------------

QVYRffGRXLocaNode::QVYRffGRXLocaNode(QVYRffNode* parent, int access) : QVYRffOTFTabNode(parent, "loca", access) {
  tableTag = kLocaTag;
  addCapabilities(Removable);
}

QVYRffGRXLocaNode::~QVYRffGRXLocaNode() { QVYRffGRXLocaNode::freeIntern(); }

GRX* QVYRffGRXLocaNode::currentRepository() {
  QVYRffOTFMainNode* font = otfMainNode(this);
  if (!font) return nullptr;
  auto* glyphs = font->child<QVYRffGRXNode>("CFF ");
  if (!glyphs) glyphs = font->child<QVYRffGRXNode>("glyf");
  return glyphs ? glyphs->repository() : nullptr;
}

void QVYRffGRXLocaNode::externToIntern() {
  freeIntern();
  repo = currentRepository();
  invalidateChildren();
}

bool QVYRffGRXLocaNode::internToExtern() { return true; }

SfntStatus QVYRffGRXLocaNode::parseExtern(const uint8_t*, uint32_t) { return SFNT_ERR_BAD_DATA; }

SfntStatus QVYRffGRXLocaNode::buildExtern(uint8_t** data, uint32_t* size) {
  *data = nullptr;
  *size = 0;
  return SFNT_ERR_BAD_DATA;
}

void QVYRffGRXLocaNode::freeIntern() { repo = nullptr; }

void QVYRffGRXLocaNode::updateChildren() {
  // The glyph table node may have parsed, freed or parsed again since the
  // last look: the repository is taken anew at every rebuild.
  externToIntern();
  markChildrenStale();
  if (repo) {
    if (auto* list = child<QVYRffGRXLocaList>("List")) {
      list->setIntern(repo);
      keepChild(list);
    } else {
      new QVYRffGRXLocaList(repo, this, 0);
    }
  }
  deleteStaleChildren();
}

QVYRffGRXLocaList::QVYRffGRXLocaList(GRX* repository, QVYRffNode* parent, int access)
    : QVYRffOTFTabList(parent, "List", access) {
  capabilityBits = 0;
  columns = {"Offset", "Length"};
  setIntern(repository);
}

QVYRffGRXLocaList::~QVYRffGRXLocaList() = default;

void QVYRffGRXLocaList::setIntern(void* repository) {
  repo = static_cast<GRX*>(repository);
  setRowCount(grxGlyphCount(repo));
  ensureColumns();
}

void QVYRffGRXLocaList::createColumns() {
  if (!child("Offset")) new QVYRffValue(this, QVYRValidator::ULong, 0, false, "Offset", 1);
  if (!child("Length")) new QVYRffValue(this, QVYRValidator::ULong, 0, false, "Length", 1);
}

bool QVYRffGRXLocaList::loadRow(int row) {
  // Only the repository the glyph table node holds now is read: the one
  // this list was given may have been freed by a save since.
  auto* node = qobject_cast<QVYRffGRXLocaNode*>(parentNode());
  GRX* live = node ? node->currentRepository() : nullptr;
  if (live != repo || row < 0 || row >= grxGlyphCount(live)) return false;
  QVYRffGRXNode::writeOptions(this, uint32_t(row));
  offset = length = 0;
  grxIndexGlyfLength(live, row, &offset, &length);
  if (auto* v = child<QVYRffValue>("Offset")) v->assignInt(int(offset));
  if (auto* v = child<QVYRffValue>("Length")) v->assignInt(int(length));
  return true;
}

void QVYRffGRXLocaList::storeRow() {
  if (auto* v = child<QVYRffValue>("Offset")) offset = uint32_t(v->intValue());
  if (auto* v = child<QVYRffValue>("Length")) length = uint32_t(v->intValue());
}
