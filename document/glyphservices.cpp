#include "document/glyphservices.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include FT_BITMAP_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H

#include "document/cmapnode.h"
#include "document/ebdtnode.h"
#include "document/eblcnode.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "document/postnode.h"
#include "fontlib/basics.h"
#include "fontlib/cffcharsets.h"
#include "fontlib/cmap.h"
#include "fontlib/eblc.h"
#include "fontlib/post.h"
#include "grx/grx.h"
#include "grx/grxcff.h"
#include "nodes/application.h"
#include "nodes/filekind.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"

// ---- character layout ------------------------------------------------------

void QVYRffCharLayout::clear() {
  byGid.clear();
  CharLayoutFree(table.get());
  glyIndKey = psNameKey = -1;
}

void QVYRffCharLayout::indexNames() {
  // The name of a GID is the first non-empty PSName text of the first row
  // whose GlyInd value is the GID (columns and rows in file order), as the
  // table lookup finds it; kept per GID so that naming every glyph of a
  // font does not search the table once per glyph.
  byGid.clear();
  const int glyIndType = CharLayoutKeyType(table.get(), glyIndKey);
  if (!hasNames() || !table->pChaColomn || glyIndType == 0 || CharLayoutKeyType(table.get(), psNameKey) != 0) return;
  const CharLayoutColumn* end = table->pChaColomn + std::max<int16_t>(0, table->sNoOfKeys);
  for (const CharLayoutColumn* c = table->pChaColomn; c != end; ++c) {
    if (c->key != glyIndKey || !c->values) continue;
    for (int32_t r = 0; r < table->lNoOfEntries; ++r) {
      const int64_t gid = glyIndType == 1 ? static_cast<const int16_t*>(c->values)[r]
                                          : static_cast<const int32_t*>(c->values)[r];
      if (byGid.count(gid)) continue;
      for (const CharLayoutColumn* d = table->pChaColomn; d != end; ++d) {
        if (d->key != psNameKey || !d->values) continue;
        const char* text = static_cast<char* const*>(d->values)[r];
        if (text && *text) {
          byGid.emplace(gid, text);
          break;
        }
      }
    }
  }
}

bool QVYRffCharLayout::import(const char* path) {
  clear();
  if (CharLayoutRead(path, table.get()) != 0) return false;
  glyIndKey = CharLayoutFindKey(table.get(), "GlyInd");
  psNameKey = CharLayoutFindKey(table.get(), "PSName");
  indexNames();
  const QString file = QString::fromLocal8Bit(path);
  if (glyIndKey < 1)
    QVYRApplication::message(
        QCoreApplication::translate("QVYRffOTF", "[WARNING] Missing key \"GlyInd\" in character layout file \"%1\"")
            .arg(file),
        true);
  if (psNameKey < 1)
    QVYRApplication::message(
        QCoreApplication::translate("QVYRffOTF", "[WARNING] Missing key \"PSName\" in character layout file \"%1\"")
            .arg(file),
        true);
  return true;
}

const char* QVYRffCharLayout::glyphName(uint32_t gid) const {
  if (!hasNames()) return nullptr;
  // GlyInd values are signed: noindex searches for -1, as the table lookup does.
  const auto at = byGid.find(int64_t(int32_t(gid)));
  return at != byGid.end() ? at->second : nullptr;
}

// ---- services ---------------------------------------------------------------

QVYRffGlyphServices::QVYRffGlyphServices(QVYRffOTFMainNode* font, const QVYRffCharLayout* layout)
    : node(font), charLayout(layout) {}

QVYRffGlyphServices::~QVYRffGlyphServices() {
  closeFace();
  freeGlyphNames();
}

uint32_t QVYRffGlyphServices::glyphCount() {
  int n = node ? node->numGlyphs() : 0;
  return n > 0 ? uint32_t(n) : 0;
}

// ---- names --------------------------------------------------------------------

void QVYRffGlyphServices::freeGlyphNames() {
  for (char* s : names) delete[] s;
  names.clear();
  names.shrink_to_fit();
}

static char* copyName(const char* s, size_t len) {
  char* out = new char[len + 1];
  std::memcpy(out, s, len);
  out[len] = 0;
  return out;
}

void QVYRffGlyphServices::loadGlyphNames() {
  freeGlyphNames();
  const uint32_t n = glyphCount();
  namesValid = true;
  if (n == 0 || !node) return;
  // CFF glyphs first: the repository's glyph list names them from the
  // charset, without playing their programs.
  if (GRXCff* cff = cffContext()) {
    names.assign(n, nullptr);
    for (uint32_t g = 0; g < n; ++g) {
      const CffGlyphInfo* info = grxCffStoredGlyphInfo(cff, int32_t(g));
      if (!info) break;
      if (info->flags & CFF_GLYPH_CID) {
        char buf[16];
        int len = std::snprintf(buf, sizeof buf, "CID%u", unsigned(info->cid));
        names[g] = copyName(buf, size_t(len));
      } else if (info->name) {
        names[g] = copyName(info->name, std::strlen(info->name));
      }
    }
    return;
  }
  auto* list = qobject_cast<QVYRffPostNameList*>(node->findNode("post/List"));
  if (!list || !list->names()) return;
  SfntPostNames* pn = list->names();
  names.assign(n, nullptr);
  for (uint32_t g = 0; g < n; ++g) {
    if (const char* s = SfntPostGlyphName(pn, int(g))) names[g] = copyName(s, std::strlen(s));
  }
}

const char* QVYRffGlyphServices::tableGlyphName(uint32_t gid) {
  if (!namesValid) loadGlyphNames();
  return gid < names.size() ? names[gid] : nullptr;
}

const char* QVYRffGlyphServices::glyphName(uint32_t gid) {
  if (gid == noindex) return ".noindex.";
  const char* name = nullptr;
  if (charLayout && charLayout->hasNames()) name = charLayout->glyphName(gid);
  if (!name) name = tableGlyphName(gid);
  if (name) return name;
  uint32_t u = unicodeOfGid(gid);
  if (u > 0xFFFF)
    std::snprintf(nameBuffer, sizeof nameBuffer, "uni%08X", u);
  else if (u & 0xFFFF)
    std::snprintf(nameBuffer, sizeof nameBuffer, "uni%04X", u);
  else
    std::snprintf(nameBuffer, sizeof nameBuffer, "GID%d", int(gid));
  return nameBuffer;
}

QString QVYRffGlyphServices::glyphNameDescription(uint32_t gid, bool details) {
  const char* name = glyphName(gid);
  QString text = QString::fromLatin1(name);
  if (!details) return text;
  if (charLayout && charLayout->hasNames()) {
    const char* fromFile = charLayout->glyphName(gid);
    text += fromFile && fromFile == name ? QCoreApplication::translate("QVYRffOTFMainNode", ", PSName")
                                         : QCoreApplication::translate("QVYRffOTFMainNode", ", PSName missing");
    return text;
  }
  if (name != tableGlyphName(gid)) return text;
  int m = CffStandardCharsetMembership(uint16_t(gid), name);
  static const char* const joined[] = {nullptr,
                                       ", ISOAdobe",
                                       ", Expert",
                                       ", ISOAdobe or Expert",
                                       ", Expert Subset",
                                       ", ISOAdobe or Expert Subset",
                                       ", Expert or Expert Subset",
                                       ", ISOAdobe or Expert or Expert Subset"};
  if (m == 0) {
    text += QCoreApplication::translate("QVYRffOTFMainNode", ", GID %1 out of charset range").arg(gid);
  } else if (m >= 1 && m <= 7) {
    text += QCoreApplication::translate("QVYRffOTFMainNode", joined[m]);
  } else if (m == 8) {
    const uint16_t g = uint16_t(gid);
    if (g < CffIsoAdobeCount())
      text += QCoreApplication::translate("QVYRffOTFMainNode", ", iso=%1").arg(QString::fromLatin1(CffIsoAdobeName(g)));
    if (g < CffExpertCount())
      text += QCoreApplication::translate("QVYRffOTFMainNode", ", exp=%1").arg(QString::fromLatin1(CffExpertName(g)));
    if (g < CffExpertSubsetCount())
      text +=
          QCoreApplication::translate("QVYRffOTFMainNode", ", sub=%1").arg(QString::fromLatin1(CffExpertSubsetName(g)));
  }
  return text;
}

char** QVYRffGlyphServices::newGlyphNameArray(int* count) {
  const uint32_t n = glyphCount();
  *count = int(n);
  if (n == 0) return nullptr;
  auto** block = static_cast<char**>(vyrmalloc(int32_t(uint64_t(n) * sizeof(char*))));
  if (!block) return nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    block[i] = strdup(glyphName(i));
    if (!block[i]) {
      for (uint32_t k = 0; k < i; ++k) std::free(block[k]);
      std::free(block);
      return nullptr;
    }
  }
  return block;
}

void QVYRffGlyphServices::freeGlyphNameArray(char** names, int count) {
  if (!names) return;
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}

// ---- Unicode map ------------------------------------------------------------

CmapTable* QVYRffGlyphServices::cmapTable() {
  if (!node) return nullptr;
  node->ensureLoaded();
  auto* cmap = node->child<QVYRffCmapNode>("cmap");
  if (!cmap || cmap->childCount() == 0) return nullptr;
  return cmap->cmapTable();
}

void QVYRffGlyphServices::buildUnicodeMap() {
  gidToUnicode.clear();
  bmpSubtable = ucs4Subtable = noindex;
  mapValid = true;
  CmapTable* t = cmapTable();
  if (!t) return;
  int32_t bmp = SfntCmapFindBmpSubtbl(t);
  int32_t full = SfntCmapFindUcs4Subtbl(t);
  bmpSubtable = bmp < 0 ? noindex : uint32_t(bmp);
  ucs4Subtable = full < 0 ? noindex : uint32_t(full);
  if (bmp < 0 && full < 0) return;
  const uint32_t n = glyphCount();
  gidToUnicode.assign(n, 0);
  if (bmp >= 0) {
    const CmapMappingList& list = t->subtables[bmp].mappings;
    for (int32_t i = 0; i < list.count; ++i) {
      uint16_t g = list.items[i].gid;
      // A code mapped to glyph 0 is a code without glyph.
      if (g != 0 && g < n && gidToUnicode[g] == 0) gidToUnicode[g] = list.items[i].code & 0xFFFF;
    }
  }
  if (full >= 0) {
    const CmapMappingList& list = t->subtables[full].mappings;
    for (int32_t i = 0; i < list.count; ++i) {
      uint16_t g = list.items[i].gid;
      if (g != 0 && g < n && gidToUnicode[g] == 0 && list.items[i].code > 0xFFFF) gidToUnicode[g] = list.items[i].code;
    }
  }
}

uint32_t QVYRffGlyphServices::unicodeOfGid(uint32_t gid) {
  if (!mapValid) buildUnicodeMap();
  return gid < gidToUnicode.size() ? gidToUnicode[gid] : noindex;
}

const uint32_t* QVYRffGlyphServices::unicodeMap() {
  if (!mapValid) buildUnicodeMap();
  return gidToUnicode.empty() ? nullptr : gidToUnicode.data();
}

uint32_t QVYRffGlyphServices::bmpUnicodeSubtable() {
  if (!mapValid) buildUnicodeMap();
  return bmpSubtable;
}

uint32_t QVYRffGlyphServices::fullUnicodeSubtable() {
  if (!mapValid) buildUnicodeMap();
  return ucs4Subtable;
}

uint32_t QVYRffGlyphServices::gidOfUnicode(uint32_t u) {
  if (!mapValid) buildUnicodeMap();
  CmapTable* t = cmapTable();
  if (!t) return noindex;
  uint32_t sub = noindex;
  if (u > 0xFFFF)
    sub = ucs4Subtable;
  else
    sub = bmpSubtable != noindex ? bmpSubtable : ucs4Subtable;
  if (sub == noindex) return noindex;
  uint16_t g = SfntCmapCodeToGid(t, int32_t(sub), u);
  return g == 0 ? noindex : g;
}

// ---- CFF glyphs through the glyph repository ------------------------------------

GRXCff* QVYRffGlyphServices::cffContext() {
  TDEntry* e = nullptr;
  if (!node || node->findTable(SFNT_TAG('C', 'F', 'F', ' '), &e) != SFNT_OK || !e) return nullptr;
  return grxTargetCff(node->glyphRepository());
}

int QVYRffGlyphServices::cidOfGlyph(uint32_t gid) {
  GRXCff* cff = cffContext();
  if (!cff || !grxCffIsCid(cff)) return int(gid);
  return gid > 0xFFFFu ? -1 : grxCffCidOfGlyph(cff, int32_t(gid));
}

uint32_t QVYRffGlyphServices::outlineFormat() { return node ? node->outlineFormat() : 0; }

// ---- FreeType -----------------------------------------------------------------

// The file's modification time (ms) and size, or 0 and -1 when it is
// missing: one stat call, as every rendered glyph asks for it.
static void fileStamp(const QString& path, qint64* stamp, qint64* size) {
  struct stat info {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) {
    *stamp = 0;
    *size = -1;
    return;
  }
  *stamp = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
  *size = qint64(info.st_size);
}

void QVYRffGlyphServices::closeFace() {
  if (face) FT_Done_Face(face);
  face = nullptr;
  faceNesting.reset();
  faceLoca.clear();
  faceGlyph.clear();
  faceNestingTried = false;
}

bool QVYRffGlyphServices::refusedComposite(uint32_t index) {
  if (!face) return false;
  if (!faceNestingTried) {
    faceNestingTried = true;
    // FreeType finds the glyphs through 'loca' in the format head gives.
    const FT_ULong glyfTag = FT_MAKE_TAG('g', 'l', 'y', 'f'), locaTag = FT_MAKE_TAG('l', 'o', 'c', 'a');
    FT_ULong locaLength = 0, glyfLength = 0;
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    if (!head || FT_Load_Sfnt_Table(face, locaTag, 0, nullptr, &locaLength) ||
        FT_Load_Sfnt_Table(face, glyfTag, 0, nullptr, &glyfLength))
      return false;  // no TrueType outlines
    const bool longOffsets = head->Index_To_Loc_Format != 0;
    std::vector<uint8_t> bytes(locaLength);
    if (locaLength == 0 || FT_Load_Sfnt_Table(face, locaTag, 0, bytes.data(), &locaLength)) return false;
    const size_t count = std::min<size_t>(locaLength / (longOffsets ? 4 : 2), 65536);
    faceLoca.resize(count);
    for (size_t i = 0; i < count; ++i)
      faceLoca[i] = longOffsets ? SfntGetULong(bytes.data() + 4 * i) : 2u * SfntGetUShort(bytes.data() + 2 * i);
    const uint32_t glyphs = count > 0 ? uint32_t(count - 1) : 0;
    faceNesting = std::make_unique<SfntGlyfNesting>(
        glyphs, [this, glyfTag, glyfLength](uint32_t gid, const uint8_t** data, uint32_t* length) {
          *data = nullptr;
          *length = 0;
          const uint32_t a = faceLoca[gid], b = faceLoca[gid + 1];
          if (b <= a || b > glyfLength) return;
          FT_ULong n = b - a;
          faceGlyph.resize(n);
          if (FT_Load_Sfnt_Table(face, glyfTag, FT_Long(a), faceGlyph.data(), &n)) return;
          *data = faceGlyph.data();
          *length = uint32_t(n);
        });
  }
  if (!faceNesting || index >= faceNesting->glyphCount()) return false;
  // FreeType follows a cycle until it runs out of stack: cycles are refused too.
  const int refusal = SfntGlyfNestingRefusal(faceNesting->measure(index), true);
  if (refusal && faceNesting->firstReport(index)) {
    const char* why = refusal == 1   ? "nests its components deeper than 16 levels"
                      : refusal == 2 ? "draws more than 65536 components in all"
                                     : "refers back to itself through its components";
    std::printf("[ERROR] Glyph %u %s: not drawn.\n", index, why);
  }
  return refusal != 0;
}

int QVYRffGlyphServices::openFace() {
  closeFace();
  QVYRffOTF* doc = node ? node->document() : nullptr;
  FT_Library lib = quillFreeTypeLibrary();
  int error = FT_Err_Invalid_Argument;
  if (doc && lib) {
    fileStamp(doc->filePath(), &faceStamp, &faceSize);
    error = FT_New_Face(lib, doc->localPath(), FT_Long(node->fontIndex()), &face);
  }
  if (error) {
    face = nullptr;
    QVYRApplication::message(
        QCoreApplication::translate("QVYRffOTFMainNode", "[ERROR] FT_New_Face() failed with error code %1.").arg(error),
        true);
  }
  return error;
}

FT_Face QVYRffGlyphServices::ftFace() {
  if (face) {
    // A save rewrites the file under the face: open it again then.
    QVYRffOTF* doc = node ? node->document() : nullptr;
    qint64 stamp = 0, size = -1;
    if (doc) fileStamp(doc->filePath(), &stamp, &size);
    if (stamp != faceStamp || size != faceSize) closeFace();
  }
  if (!face) openFace();
  return face;
}

bool QVYRffGlyphServices::growPoints(int64_t count) {
  if (count < 0 || count >= 0x8000) return false;
  if (int64_t(outlineLabels.size()) < count) {
    outlineLabels.resize(size_t(count));
    outlineX.resize(size_t(count));
    outlineY.resize(size_t(count));
  }
  return true;
}

bool QVYRffGlyphServices::loadFreeTypeOutline(uint32_t glyph, int w, int h, double scaleX, double scaleY, bool hinted) {
  outlineCount = 0;
  FT_Face f = ftFace();
  if (w == 0 && f) w = f->units_per_EM;
  if (h == 0) h = w;
  const double sx = scaleX / 64.0, sy = scaleY / 64.0;
  const int cid = cidOfGlyph(glyph);
  const FT_UInt index = FT_UInt(cid < 0 ? 0xFFFFFFFFu : uint32_t(cid));
  int error = f ? FT_Set_Pixel_Sizes(f, FT_UInt(w), FT_UInt(h)) : FT_Err_Invalid_Face_Handle;
  if (error) {
    std::printf("[ERROR] Setting FT pixel sizes to %d,%d failed with error code %d.\n", w, h, error);
    return false;
  }
  if (refusedComposite(index)) return false;
  error = FT_Load_Glyph(f, index, hinted ? FT_LOAD_NO_BITMAP : (FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING));
  if (error) {
    std::printf("[ERROR] Loading FT glyph index %u failed with error code %d.\n", index, error);
    return false;
  }
  const FT_Outline& o = f->glyph->outline;
  const int64_t total = int64_t(o.n_points) + o.n_contours;
  // The buffers grow to the glyph; the count must fit the 16-bit outputs.
  if (o.n_points < 0 || o.n_contours < 0 || !growPoints(total)) return false;
  int64_t out = 0;
  int first = 0;
  for (int c = 0; c < o.n_contours; ++c) {
    int last = o.contours[c];
    if (last < first || last >= o.n_points || out + (last - first + 2) > total) {
      outlineCount = 0;
      return false;
    }
    for (int i = first; i <= last; ++i) {
      outlineLabels[out] = i == first ? KXB_START : ((o.tags[i] & 1) ? KXB_ANCHOR : KXB_CONTROL);
      outlineX[out] = float(o.points[i].x * sx);
      outlineY[out] = float(o.points[i].y * sy);
      ++out;
    }
    outlineLabels[out] = (o.tags[first] & 1) ? KXB_ANCHOR : KXB_CONTROL;
    outlineX[out] = float(o.points[first].x * sx);
    outlineY[out] = float(o.points[first].y * sy);
    ++out;
    first = last + 1;
  }
  outlineCount = int(out);
  return true;
}

bool QVYRffGlyphServices::loadOwnCffOutline(uint32_t glyph, int w, int h, double scaleX, double scaleY) {
  outlineCount = 0;
  GRX* r = node && cffContext() ? node->glyphRepository() : nullptr;
  if (!r || glyph > 0x7FFFFFFFu || int64_t(glyph) >= grxGlyphCount(r)) return false;
  // FreeType's units are the font's head units: the glyph's must be the same.
  FT_Face f = ftFace();
  const int32_t upm = grxTargetUnitsPerEm(r);
  if (!f || upm <= 0 || f->units_per_EM != upm || grxIndexUnitsPerEm(r, int32_t(glyph)) != upm) return false;
  if (w == 0) w = upm;
  if (h == 0) h = w;
  kxb* b = grxIndexOutline(r, int32_t(glyph), 0);
  const int32_t n = b ? kxb_get_point_count(b) : 0;
  // An empty outline (an accented glyph of two parts among them) is
  // FreeType's to draw.
  bool ok = n > 0 && kxb_get_kind(b) == KXB_KIND_BE && growPoints(n);
  if (ok) {
    const double sx = double(w) * scaleX / upm, sy = double(h) * scaleY / upm;
    const float* x = kxb_get_x(b);
    const float* y = kxb_get_y(b);
    std::copy(kxb_get_labels(b), kxb_get_labels(b) + n, outlineLabels.begin());
    for (int32_t i = 0; i < n; ++i) {
      outlineX[size_t(i)] = sx == 1 ? x[i] : float(x[i] * sx);
      outlineY[size_t(i)] = sy == 1 ? y[i] : float(y[i] * sy);
    }
    outlineCount = int(n);
  }
  grxIndexReleaseOutline(r, int32_t(glyph), &b);
  return ok;
}

bool QVYRffGlyphServices::fileOutlinePoints(uint32_t glyph, int w, int h, double scaleX, double scaleY, bool hinted,
                                            int* count, const float** x, const float** y, const int16_t** labels) {
  *count = 0;
  *x = *y = nullptr;
  *labels = nullptr;
  const uint32_t format = outlineFormat();
  const bool trueType = format & QVYRffOTFMainNode::TrueTypeOutlines;
  const bool cff = format & QVYRffOTFMainNode::CffOutlines;
  if (!trueType && !cff) return false;
  // A CFF glyph's own coordinates come from the font's charstrings, which
  // the glyph repository reads exactly (FreeType's load rounds fractions
  // of a unit away); hinted points are FreeType's.
  bool ok = cff && !hinted && loadOwnCffOutline(glyph, w, h, scaleX, scaleY);
  if (!ok) ok = loadFreeTypeOutline(glyph, w, h, scaleX, scaleY, hinted);
  if (ok && outlineCount > 0) {
    int n = outlineCount;
    if (trueType) {
      // Implied points add at most one point per point.
      ok = growPoints(std::min<int64_t>(2 * int64_t(n), 0x7FFF));
      ok = ok &&
           qq_insert_implied_(n, outlineLabels, outlineX, outlineY, int(outlineLabels.size())) == 0 &&
           n < 0x8000;
    } else {
      std::vector<int16_t> directory(2 + 6 * size_t(n));
      int status = 0;
      fkhik_(outlineLabels, outlineX, outlineY, n, directory, int(directory.size()), status);
      if (status == 0) mark_smooth_anchors_(outlineLabels, outlineX, outlineY, directory);
      ok = status == 0;
    }
    outlineCount = ok ? n : 0;
  }
  if (!ok) return false;
  *count = outlineCount;
  *x = outlineX.data();
  *y = outlineY.data();
  *labels = outlineLabels.data();
  return true;
}

namespace {

// Renders the loaded glyph of a face set to w by h pixels. The image may
// reach past the em box by one and a half times its size on every side
// (four times the size each way), in 26.6 pixels from the glyph's origin. A
// glyph inside that box renders as FreeType renders it; a larger one (a
// hostile font can ask for thousands of pixels each way) is cut to the box,
// so that the cost follows the pixels asked for. *out is the slot's bitmap
// or one over *pixels; *left and *top place it.
int renderInBox(FT_GlyphSlot slot, int w, int h, bool grey, FT_Bitmap* out, std::vector<unsigned char>* pixels,
                int* left, int* top) {
  FT_Bitmap_Init(out);
  const FT_Render_Mode mode = grey ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
  FT_BBox box{0, 0, 0, 0};
  const bool outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
  if (outline) FT_Outline_Get_CBox(&slot->outline, &box);
  const FT_Pos xLow = -96 * FT_Pos(w), xHigh = 160 * FT_Pos(w);
  const FT_Pos yLow = -96 * FT_Pos(h), yHigh = 160 * FT_Pos(h);
  const FT_Pos xMin = box.xMin & ~63, yMin = box.yMin & ~63;
  const FT_Pos xMax = (box.xMax + 63) & ~63, yMax = (box.yMax + 63) & ~63;
  if (!outline || (xMin >= xLow && xMax <= xHigh && yMin >= yLow && yMax <= yHigh)) {
    if (const int error = FT_Render_Glyph(slot, mode)) return error;
    *out = slot->bitmap;
    *left = slot->bitmap_left;
    *top = slot->bitmap_top;
    return 0;
  }
  const FT_Pos x0 = std::max(xMin, xLow), x1 = std::min(xMax, xHigh);
  const FT_Pos y0 = std::max(yMin, yLow), y1 = std::min(yMax, yHigh);
  if (x0 >= x1 || y0 >= y1) return 0;  // nothing of the glyph in the box
  out->width = unsigned((x1 - x0) >> 6);
  out->rows = unsigned((y1 - y0) >> 6);
  out->pitch = grey ? int(out->width) : int((out->width + 7) / 8);
  out->pixel_mode = grey ? FT_PIXEL_MODE_GRAY : FT_PIXEL_MODE_MONO;
  out->num_grays = grey ? 256 : 2;
  pixels->assign(size_t(out->pitch) * out->rows, 0);
  out->buffer = pixels->data();
  // The rasteriser clips to the target bitmap: the outline is moved so that
  // the box's lower left corner falls on the bitmap's.
  FT_Outline_Translate(&slot->outline, -x0, -y0);
  const int error = FT_Outline_Get_Bitmap(slot->library, &slot->outline, out);
  FT_Outline_Translate(&slot->outline, x0, y0);
  *left = int(x0 >> 6);
  *top = int(y1 >> 6);
  return error;
}

}  // namespace

QImage* QVYRffGlyphServices::renderGlyph(uint32_t glyph, int w, int h, double scaleX, double scaleY, bool grey,
                                         bool hinted, double* offsetX, double* offsetY) {
  if (offsetX) *offsetX = 0;
  if (offsetY) *offsetY = 0;
  if (glyph == noindex) return nullptr;
  FT_Face f = ftFace();
  FT_Int32 flags = FT_LOAD_NO_BITMAP;
  if (!hinted) flags |= FT_LOAD_NO_HINTING;
  if (!grey) flags |= FT_LOAD_MONOCHROME;
  const int cid = cidOfGlyph(glyph);
  const FT_UInt index = FT_UInt(cid < 0 ? 0xFFFFFFFFu : uint32_t(cid));
  int error = f ? FT_Set_Pixel_Sizes(f, FT_UInt(w), FT_UInt(h)) : FT_Err_Invalid_Face_Handle;
  if (error) {
    QVYRApplication::message(
        QCoreApplication::translate("QVYRffOTFMainNode",
                                    "[ERROR] Setting FT char size to %1,%2 failed with error code %3.")
            .arg(w)
            .arg(h)
            .arg(error),
        true);
    return nullptr;
  }
  if (refusedComposite(index)) return nullptr;
  error = FT_Load_Glyph(f, index, flags);
  FT_Bitmap b;
  std::vector<unsigned char> pixels;
  int left = 0, top = 0;
  if (!error) error = renderInBox(f->glyph, w, h, grey, &b, &pixels, &left, &top);
  if (error) {
    std::printf("[ERROR] Loading FT glyph index %u failed with error code %d.\n", index, error);
    return nullptr;
  }
  QImage* image = nullptr;
  if (b.width > 0 && b.rows > 0 && b.pitch != 0) {
    const int bits = grey ? 8 : 1;
    image = glyphBitmapToImage(int(b.width), int(b.rows), b.buffer, bits, bits, std::abs(b.pitch) * 8,
                               b.pitch < 0 ? -1 : 1, scaleX, scaleY);
  }
  if (offsetX) *offsetX = left * scaleX;
  if (offsetY) *offsetY = top * scaleY;
  return image;
}


QImage* QVYRffGlyphServices::bitmapImage(uint32_t gid, int ppemX, int ppemY, double scaleX, double scaleY,
                                         double* offsetX, double* offsetY, int kind) {
  if (offsetX) *offsetX = 0;
  if (offsetY) *offsetY = 0;
  // Strikes are sized in whole bytes: a larger size names none of them.
  if (!node || gid == noindex || gid > 0xFFFF || ppemX < 0 || ppemX > 0xFF || ppemY < 0 || ppemY > 0xFF)
    return nullptr;
  node->ensureLoaded();
  auto pick = [&](const char* first, const char* other) -> QVYRffNode* {
    QVYRffNode* n = nullptr;
    if (kind == 1 || kind == 3) n = node->child(first);
    if (kind == 5 || (kind == 1 && !n)) n = node->child(other);
    return n;
  };
  QVYRffNode* loc = pick("EBLC", "bloc");
  QVYRffNode* dat = pick("EBDT", "bdat");
  auto* locNode = qobject_cast<QVYRffOTFTabNode*>(loc);
  if (!locNode) return nullptr;
  // Loading the children parses the tables and binds the glyph entries.
  if (locNode->childCount() == 0) return nullptr;
  if (auto* d = qobject_cast<QVYRffOTFTabNode*>(dat)) d->childCount();
  auto* eblc = static_cast<SfntEblc*>(const_cast<void*>(locNode->intern()));
  if (!eblc) return nullptr;
  SfntEblcStrike* strike = nullptr;
  SfntEblcGlyph* entry = SfntEblcFindGlyph(eblc, &strike, uint16_t(gid), uint8_t(ppemX), uint8_t(ppemY));
  if (!entry || !strike) return nullptr;
  if (entry->indexFormat < 1 || entry->indexFormat > 5)
    QVYRApplication::message(
        QCoreApplication::translate("QVYRffOTFMainNode",
                                    "[ERROR] embedded bitmap index format %1 not supported (gid=%2,xem=%3,yem=%4).")
            .arg(entry->indexFormat)
            .arg(gid)
            .arg(ppemX)
            .arg(ppemY),
        true);
  const int height = entry->metrics[0], width = entry->metrics[1];
  const int depth = strike->bitDepth;
  const uint32_t align = SfntEbdtImageAlignment(entry->imageFormat);
  // Offsets count from the end of the data table's header: 0 is its first image.
  // Only images of plain rows are pixels: the bytes of a composite (or of a
  // format without an alignment) name components, and no row width bounds them.
  const uint8_t* data = entry->data && align > 0 ? entry->data + entry->metricsSize : nullptr;
  int rowBits = 0;
  if (data && align > 0) rowBits = int((uint32_t(width * depth) + align - 1) / align * align);
  // The image must lie within the entry's bytes.
  const uint64_t imageBytes = entry->size > entry->metricsSize ? entry->size - entry->metricsSize : 0;
  if (data && (uint64_t(rowBits) * uint64_t(height) + 7) / 8 > imageBytes) data = nullptr;
  QImage* image = glyphBitmapToImage(width, height, data, depth, depth, rowBits, 1, scaleX, scaleY);
  if (offsetX) *offsetX = int8_t(entry->metrics[2]) * scaleX;
  if (offsetY) *offsetY = int8_t(entry->metrics[3]) * scaleY;
  return image;
}

// ---- exports ------------------------------------------------------------------

namespace {

// Both exports go through a temporary file in the target's folder that
// replaces the target only once it is complete: a failed export leaves a
// file of that name as it was. Names are written as the bytes the tables
// hold, so that an exported file reads back to the same names.
bool writeWhole(const char* path, const QByteArray& text) {
  if (!path || !*path) return false;
  // The new file is made in the target's folder and renamed over the
  // target: both must be writable, as the save of a font checks them.
  const QFileInfo target(QFile::decodeName(path));
  if (!QVYRff::fileAccess(target.absolutePath(), FileAccess::Write) ||
      (target.exists() && !QVYRff::fileAccess(target.absoluteFilePath(), FileAccess::Write)))
    return false;
  QSaveFile file(QFile::decodeName(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  if (file.write(text) != text.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace

bool QVYRffGlyphServices::exportCharLayout(const char* path) {
  QByteArray text = "Version 002.000\nStarttable\nGlyInd;UNINum;PSName\n";
  const uint32_t n = glyphCount();
  char code[16];
  for (uint32_t g = 0; g < n; ++g) {
    const uint32_t u = unicodeOfGid(g);
    code[0] = 0;
    if (u != 0) std::snprintf(code, sizeof code, "x%04x", u);
    text += QByteArray::number(g) + ';' + code + ';' + glyphName(g) + '\n';
  }
  text += "Endtable\n";
  return writeWhole(path, text);
}

bool QVYRffGlyphServices::exportGlyphNameList(const char* path) {
  QByteArray text;
  const uint32_t n = glyphCount();
  for (uint32_t g = 0; g < n; ++g) text += QByteArray::number(g) + "; " + glyphName(g) + '\n';
  return writeWhole(path, text);
}
