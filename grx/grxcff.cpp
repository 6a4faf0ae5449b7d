// The CFF bridge of the glyph repository: context life cycle, glyph
// selection through the bounds callbacks, outlines and stems played from the
// reader, units per em from the FontMatrix, and the top-dictionary copy.
#include "grx/grxcff.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"
#include "fontlib/largeblock.h"
#include "outline/kxbpath.h"
#include "platform/cff/cffread.h"
#include "platform/cff/cffwrite.h"

namespace {

// Serves the reader and writer as allocate, resize and free in one: size 0 frees and returns null,
// a non-null ptr is resized, a null ptr gets a new block. New blocks are cleared, but the bytes a
// resize adds are not.
void* manage(CffMemory*, void* ptr, size_t size) {
  if (size == 0) {
    std::free(ptr);
    return nullptr;
  }
  // If the resize fails, null is returned and the old block stays allocated, as realloc leaves it.
  if (ptr) return std::realloc(ptr, size);
  // The reader's per-glyph arrays of a CJK font pass 2 MB: the large
  // allocator faults them in on huge pages.
  void* block = SfntAllocLarge(size);
  if (block) std::memset(block, 0, size);
  return block;
}

// Copies a string for the top-dictionary copy. A null source is an absent entry and gives null
// without touching ok; a failed allocation sets ok to false. Since ok is never set back to true
// here, a caller can make a run of copies and test it once afterwards.
char* duplicate(const char* s, bool* ok) {
  if (!s) return nullptr;
  const size_t n = std::strlen(s);
  char* d = static_cast<char*>(std::malloc(n + 1));
  if (!d) {
    *ok = false;
    return nullptr;
  }
  std::memcpy(d, s, n + 1);
  return d;
}

// ---- outline callbacks: the glyph into a kxb that is building a path ----------------

kxb* outlineOf(CffGlyphCallbacks* cb) { return static_cast<kxb*>(cb->direct); }

int outlineBegin(CffGlyphCallbacks* cb, CffGlyphInfo* info) {
  cb->info = info;
  return CFF_BEGIN_CONTINUE;
}
// Changes the advance only: glyph number and left side bearing are read back and passed in again.
// The bearing is settled in outlineEnd, when the points are known.
void outlineWidth(CffGlyphCallbacks* cb, double w) {
  kxb* b = outlineOf(cb);
  kxb_set_hmetrics(b, kxb_get_char_number(b), w, kxb_get_lsb(b));
}
void outlineMove(CffGlyphCallbacks* cb, double x, double y) { kxb_path_moveto(outlineOf(cb), float(x), float(y)); }
void outlineLine(CffGlyphCallbacks* cb, double x, double y) { kxb_path_lineto(outlineOf(cb), float(x), float(y)); }
void outlineCurve(CffGlyphCallbacks* cb, double x1, double y1, double x2, double y2, double x3, double y3) {
  kxb_path_curveto(outlineOf(cb), float(x1), float(y1), float(x2), float(y2), float(x3), float(y3));
}
// A flex is drawn as its two curves whatever its depth, the unnamed first value. The end point of
// the first curve (x3, y3) is the start of the second.
void outlineFlex(CffGlyphCallbacks* cb, double, double x1, double y1, double x2, double y2, double x3, double y3,
                 double x4, double y4, double x5, double y5, double x6, double y6) {
  outlineCurve(cb, x1, y1, x2, y2, x3, y3);
  outlineCurve(cb, x4, y4, x5, y5, x6, y6);
}
// An outline carries no hints, so stems are ignored here. outlineGenop and outlineSeac below do
// nothing either and serve the stem table as well.
void outlineStem(CffGlyphCallbacks*, int, double, double) {}
void outlineGenop(CffGlyphCallbacks*, int, const double*, int) {}
void outlineSeac(CffGlyphCallbacks*, double, double, int, int) {}
void outlineEnd(CffGlyphCallbacks* cb) {
  cb->info = nullptr;
  kxb* b = outlineOf(cb);
  // The header is updated before xmin is read below, so that the left side bearing is taken from
  // the finished outline. A glyph without points, such as a space, keeps the bearing it had.
  kxb_update_header(b, 0, 0);
  if (kxb_get_point_count(b) > 0) kxb_set_hmetrics(b, kxb_get_char_number(b), kxb_get_advance_width(b), kxb_get_xmin(b));
}

// The entries are positional and must follow the member order of CffGlyphCallbacks. The table is a
// template: it is copied into cff->glyph, and direct is then set to the outline being built.
const CffGlyphCallbacks kOutlineCallbacks = {
  nullptr,      nullptr,     nullptr,      outlineBegin, outlineWidth, outlineMove, outlineLine,
  outlineCurve, outlineStem, outlineFlex,  outlineGenop, outlineSeac,  outlineEnd,
};

// ---- stem callbacks -------------------------------------------------------------------

struct StemPass {
  GRXStems* stems;
  // False only counts the edges; true also stores them in the arrays of stems.
  bool fill;
  uint32_t hRoom, vRoom;  // edges allocated for the filling pass
};

int stemBegin(CffGlyphCallbacks* cb, CffGlyphInfo* info) {
  cb->info = info;
  return CFF_BEGIN_CONTINUE;
}
// Counts or stores one stem. The counts are of edges, two per stem, so three horizontal stems give
// hCount 6. Counter-mask and edge stems are skipped in both passes, which keeps the two counts
// alike.
void stemStem(CffGlyphCallbacks* cb, int flags, double e0, double e1) {
  if (flags & (CFF_STEM_CNTR | CFF_STEM_EDGE)) return;
  auto* pass = static_cast<StemPass*>(cb->direct);
  GRXStems* s = pass->stems;
  const bool vertical = flags & CFF_STEM_VERT;
  uint32_t& count = vertical ? s->vCount : s->hCount;
  if (pass->fill) {
    // Keeps the filling pass inside the arrays sized by the counting pass. With room for 4, stems
    // are stored at 0 and 2; at count 4 a further one would need 6 and is dropped without raising
    // the count.
    if (count + 2 > (vertical ? pass->vRoom : pass->hRoom)) return;
    float* edges = vertical ? s->v : s->h;
    edges[count] = float(e0);
    edges[count + 1] = float(e1);
  }
  count += 2;
}
void stemEnd(CffGlyphCallbacks* cb) { cb->info = nullptr; }
void nothingWidth(CffGlyphCallbacks*, double) {}
void nothingPoint(CffGlyphCallbacks*, double, double) {}
void nothingCurve(CffGlyphCallbacks*, double, double, double, double, double, double) {}
void nothingFlex(CffGlyphCallbacks*, double, double, double, double, double, double, double, double, double, double,
                 double, double, double) {}

const CffGlyphCallbacks kStemCallbacks = {
  nullptr,      nullptr,  nullptr,     stemBegin,    nothingWidth, nothingPoint, nothingPoint,
  nothingCurve, stemStem, nothingFlex, outlineGenop, outlineSeac,  stemEnd,
};

// Plays the glyph once through the stem callbacks. The counting pass expects both counts to be
// zero on entry; the filling pass expects the counts of the pass before and arrays of that size.
int stemPass(GRXCff* cff, int32_t gid, GRXStems* stems, bool fill) {
  // The old counts are saved as the room before the next line resets them; in the other order the
  // room would be 0 and no edge would be stored.
  StemPass pass{stems, fill, stems->hCount, stems->vCount};
  if (fill) stems->hCount = stems->vCount = 0;
  // The bounds callbacks in cff->glyph are about to be replaced, so the selection is dropped and
  // the next grxCffSelectGlyph installs them again and replays its glyph.
  grxCffForgetGlyph(cff);
  cff->glyph = kStemCallbacks;
  cff->glyph.direct = &pass;
  const int status = cffReaderGetGlyphByTag(cff->reader, uint16_t(gid), &cff->glyph);
  // pass lives on this stack frame, so its address must not stay in the context.
  cff->glyph.direct = nullptr;
  return status;
}

// Placeholder for when no glyph is selected, so that callers need no null check. It is one static
// record, reset on each call and shared by all contexts: nobody may free it or keep values in it.
CffGlyphInfo* staticGlyphInfo(GRXCff* cff) {
  static CffGlyphInfo info;
  cffInitGlyphInfo(&info);
  if (grxCffIsCid(cff)) info.flags |= CFF_GLYPH_CID;
  else info.name = "void";
  return &info;
}

// Units per em as the length of the second row of the inverted matrix, rounded to the nearest
// integer. For a = d = 0.001 and b = c = 0, det is 0.000001, the root is 1000 and the result 1000.
// Without a full matrix the result is 1000, the CFF default; a matrix that cannot be inverted
// gives 0.
int32_t matrixUnits(const CffRealArray6& m) {
  if (m.count != 6) return 1000;
  const double a = m.array[0], b = m.array[1], c = m.array[2], d = m.array[3];
  const double det = a * d - b * c;
  if (det == 0) return 0;
  const double v = std::sqrt((c * c + a * a) / (det * det)) + 0.5;
  // Written as a negated "less than" so that NaN fails it too; converting NaN or a value too large
  // to int32_t would be undefined.
  if (!(v < 2147483647.0)) return 0;
  return int32_t(v);
}

}  // namespace

// ---- context ------------------------------------------------------------------------------

int grxCffNew(const uint8_t* bytes, uint32_t length, GRXCff** out) {
  if (!out) return 1;
  *out = nullptr;
  // Zeroed memory lets grxCffFree take down a context that got only part of the way: what was not
  // reached is still null or 0.
  auto* cff = static_cast<GRXCff*>(std::calloc(1, sizeof(GRXCff)));
  if (!cff) return 1;
  // The reader and writer are given the addresses of memory and streams inside the context, so the
  // context must stay where it is and not be copied.
  cff->memory.ctx = cff;
  cff->memory.manage = manage;
  cffMemStreamsInit(&cff->streams, bytes, length);
  // Glyph 0 is a valid selection, so "none" has to be set explicitly to -1.
  cff->currentGlyph = -1;
  int status = 0;
  cff->reader = cffReaderNew(&cff->memory, &cff->streams.callbacks, CFF_READER_VERSION);
  if (!cff->reader) status = 2;
  if (!status) {
    cff->writer = cffWriterNew(&cff->memory, &cff->streams.callbacks, CFF_WRITER_VERSION);
    if (!cff->writer) status = 3;
  }
  if (!status) {
    const int s = cffReaderBeginFont(cff->reader, 0, 0, &cff->readerTop);
    if (s) {
      std::printf("[ERROR] %s\n", cffReaderErrorText(s));
      status = 4;
    } else {
      // Records that the font has to be ended before the reader is freed, which also matters when
      // the copy below fails.
      cff->fontBegun = 1;
    }
  }
  if (!status && grxCffCopyTopDict(cff->readerTop, &cff->top)) status = 5;
  if (status) {
    grxCffFree(&cff);
    return status;
  }
  *out = cff;
  return 0;
}

void grxCffFree(GRXCff** pcff) {
  if (!pcff || !*pcff) return;
  GRXCff* cff = *pcff;
  // The order runs against that of grxCffNew: the font is ended before its reader is freed, and
  // the streams and the context go last because reader and writer work through callbacks held in
  // them.
  grxCffFreeTopDict(&cff->top);
  if (cff->reader) {
    if (cff->fontBegun) cffReaderEndFont(cff->reader);
    cffReaderFree(cff->reader);
  }
  cffWriterFree(cff->writer);
  // The source bytes are borrowed: only owned bytes go.
  cffMemStreamsFree(&cff->streams);
  std::free(cff);
  *pcff = nullptr;
}

int grxCffIsCid(GRXCff* cff) { return cff && cff->top && (cff->top->flags & CFF_TOP_CID) ? 1 : 0; }

int32_t grxCffGlyphCount(GRXCff* cff) {
  if (!cff || !cff->top || cff->top->glyphCount < 0) return 0;
  return cff->top->glyphCount;
}

// A name-keyed font counts as one font dictionary, as does a missing context, so a loop over the
// dictionaries runs at least once for them.
int32_t grxCffFdCount(GRXCff* cff) {
  if (!cff || !cff->top) return 1;
  return grxCffIsCid(cff) ? cff->top->FDArray.count : 1;
}

CffFontDict* grxCffFontDict(GRXCff* cff, int32_t fd) {
  if (!cff || !cff->top || fd < 0 || fd >= cff->top->FDArray.count) return nullptr;
  return &cff->top->FDArray.array[fd];
}

// Returns 0 when the dictionary does not exist or its matrix cannot be inverted;
// grxCffUnitsPerEmOr1000 turns that 0 into 1000.
int32_t grxCffUnitsPerEm(GRXCff* cff, int32_t fd) {
  const CffFontDict* d = grxCffFontDict(cff, fd);
  if (!d) return 0;
  // A CID font whose FD gives no matrix is scaled by the top dictionary's.
  if (d->FontMatrix.count != 6 && grxCffIsCid(cff) && cff->top->FontMatrix.count == 6)
    return matrixUnits(cff->top->FontMatrix);
  return matrixUnits(d->FontMatrix);
}

int32_t grxCffUnitsPerEmOr1000(GRXCff* cff, int32_t fd) {
  const int32_t u = grxCffUnitsPerEm(cff, fd);
  return u > 0 ? u : 1000;
}

int grxCffSelectGlyph(GRXCff* cff, int32_t gid) {
  if (!cff || !cff->reader) return CFF_ERR_NO_FONT;
  // The glyph is already selected and its bounds are in place, so its program is not played again.
  if (cff->currentGlyph >= 0 && uint16_t(cff->currentGlyph) == uint16_t(gid)) return 0;
  cff->glyph = cffBoundsCallbacks;
  cff->glyph.direct = &cff->bounds;
  // The bounds record is reused for each glyph, so its flags are cleared before the next one is
  // played.
  cff->bounds.flags = 0;
  if (gid < 0 || gid > 0xFFFF) {
    cff->currentGlyph = -1;
    return CFF_ERR_BAD_GLYPH;
  }
  const int status = cffReaderGetGlyphByTag(cff->reader, uint16_t(gid), &cff->glyph);
  // After a failure nothing is selected, and the glyph queries fall back to their placeholders
  // instead of describing the previous glyph.
  cff->currentGlyph = status ? -1 : gid;
  return status;
}

void grxCffForgetGlyph(GRXCff* cff) {
  if (cff) cff->currentGlyph = -1;
}

// Describes the selected glyph and does not return null: without a selection, or when the reader
// has no record, the static placeholder is returned.
CffGlyphInfo* grxCffGlyphInfo(GRXCff* cff) {
  if (cff && cff->currentGlyph >= 0) {
    if (CffGlyphInfo* info = cffReaderGlyphInfo(cff->reader, uint16_t(cff->currentGlyph))) return info;
  }
  return staticGlyphInfo(cff);
}

namespace {

// A CID glyph's name is made up in a static buffer, CID 34 becoming "CID34". The next such call
// overwrites it, so a caller that needs two names must copy the first.
const char* nameOfInfo(const CffGlyphInfo* info) {
  static char buffer[24];
  if (info->flags & CFF_GLYPH_CID) {
    std::snprintf(buffer, sizeof buffer, "CID%d", int(info->cid));
    return buffer;
  }
  return info->name ? info->name : "null";
}

// A name-keyed glyph can have a CID too, when its name starts like the ones nameOfInfo makes:
// "CID34" gives 34. Other names give -1.
int32_t cidOfInfo(const CffGlyphInfo* info) {
  if (info->flags & CFF_GLYPH_CID) return info->cid;
  int cid = -1;
  if (info->name && std::sscanf(info->name, "CID%d", &cid) == 1) return cid;
  return -1;
}

}  // namespace

const char* grxCffGlyphName(GRXCff* cff) { return nameOfInfo(grxCffGlyphInfo(cff)); }
int32_t grxCffGlyphCid(GRXCff* cff) { return cidOfInfo(grxCffGlyphInfo(cff)); }

int32_t grxCffGlyphFd(GRXCff* cff) {
  const CffGlyphInfo* info = grxCffGlyphInfo(cff);
  return info->flags & CFF_GLYPH_CID ? info->fd : 0;
}

// Without a selection the caller gets an empty box. It is cleared on each call because the pointer
// is writable and shared.
CffBounds* grxCffGlyphBounds(GRXCff* cff) {
  static CffBounds none;
  if (cff && cff->currentGlyph >= 0) return &cff->bounds;
  std::memset(&none, 0, sizeof none);
  return &none;
}

const CffGlyphInfo* grxCffStoredGlyphInfo(GRXCff* cff, int32_t gid) {
  if (!cff || !cff->reader || gid < 0 || gid >= grxCffGlyphCount(cff)) return nullptr;
  return cffReaderGlyphInfo(cff->reader, uint16_t(gid));
}

// Needs no selection and leaves the current one alone. Unlike grxCffGlyphCid it gives -1 for a
// name-keyed font even if a glyph's name reads as a CID.
int32_t grxCffCidOfGlyph(GRXCff* cff, int32_t gid) {
  if (!grxCffIsCid(cff)) return -1;
  const CffGlyphInfo* info = grxCffStoredGlyphInfo(cff, gid);
  return info ? cidOfInfo(info) : -1;
}

const char* grxCffNameOfGlyph(GRXCff* cff, int32_t gid) {
  // This changes the context's selection. If it fails, the name returned is the placeholder's.
  grxCffSelectGlyph(cff, gid);
  return grxCffGlyphName(cff);
}

// With flag 0 the call succeeds and leaves *info null. Otherwise the caller owns the record, which
// comes from calloc.
int grxCffAllocGlyphInfo(CffGlyphInfo** info, int flag) {
  if (!info) return 1;
  *info = nullptr;
  if (!flag) return 0;
  *info = static_cast<CffGlyphInfo*>(std::calloc(1, sizeof(CffGlyphInfo)));
  if (!*info) return 1;
  cffInitGlyphInfo(*info);
  return 0;
}

CffReader* grxCffReader(GRXCff* cff) { return cff ? cff->reader : nullptr; }
CffWriter* grxCffWriter(GRXCff* cff) { return cff ? cff->writer : nullptr; }
CffStreamBuffer* grxCffSourceBuffer(GRXCff* cff) { return cff ? &cff->streams.source : nullptr; }
CffStreamBuffer* grxCffDestinationBuffer(GRXCff* cff) { return cff ? &cff->streams.destination : nullptr; }
CffGlyphCallbacks* grxCffGlyphCallbacks(GRXCff* cff) { return cff ? &cff->glyph : nullptr; }
void grxCffSetGlyphCallbacks(GRXCff* cff, const CffGlyphCallbacks* callbacks) {
  if (cff && callbacks) cff->glyph = *callbacks;
}
CffTopDict* grxCffTopDict(GRXCff* cff) { return cff ? cff->top : nullptr; }

int32_t grxCffIntArrayCount(const CffIntArray16* a) { return a ? a->count : 0; }
int32_t grxCffIntArrayValue(const CffIntArray16* a, int32_t i) {
  // The index is held below 16 as well as below count, so a larger count cannot lead past the
  // array.
  return a && i >= 0 && i < a->count && i < 16 ? a->array[i] : 0;
}
int32_t grxCffRealArrayCount(const int32_t* count) { return count ? *count : 0; }
// Count and values come separately so that one accessor serves real arrays of different
// capacities.
float grxCffRealArrayValue(const int32_t* count, const float* values, int32_t i) {
  return count && values && i >= 0 && i < *count ? values[i] : 0.0f;
}
int32_t grxCffFdArrayCount(const CffTopDict* top) { return top ? top->FDArray.count : 0; }
CffFontDict* grxCffFdArrayDict(const CffTopDict* top, int32_t i) {
  return top && i >= 0 && i < top->FDArray.count ? &top->FDArray.array[i] : nullptr;
}

// ---- top-dictionary copy ----------------------------------------------------------------

void grxCffFreeTopDict(CffTopDict** ptop) {
  if (!ptop || !*ptop) return;
  CffTopDict* t = *ptop;
  // Each string the copy owns must be listed here. A string member added to CffTopDict also needs
  // its duplicate in grxCffCopyTopDict, or two dictionaries would share one pointer.
  for (char* s : {t->version, t->Notice, t->Copyright, t->FullName, t->FamilyName, t->Weight, t->PostScript,
                  t->BaseFontName, t->CIDFontName, t->Registry, t->Ordering})
    std::free(s);
  for (int32_t i = 0; t->FDArray.array && i < t->FDArray.count; ++i) std::free(t->FDArray.array[i].FontName);
  std::free(t->FDArray.array);
  std::free(t);
  *ptop = nullptr;
}

int grxCffCopyTopDict(const CffTopDict* from, CffTopDict** to) {
  if (!from || !to) return 1;
  *to = nullptr;
  auto* t = static_cast<CffTopDict*>(std::calloc(1, sizeof(CffTopDict)));
  if (!t) return 1;
  // A count without an array is taken as 0, so the copy's count and array agree.
  const int32_t fdCount = from->FDArray.count > 0 && from->FDArray.array ? from->FDArray.count : 0;
  if (fdCount > 0) {
    t->FDArray.array = static_cast<CffFontDict*>(std::calloc(size_t(fdCount), sizeof(CffFontDict)));
    if (!t->FDArray.array) {
      std::free(t);
      return 2;
    }
    t->FDArray.count = fdCount;
  }
  cffInitTopDict(t);
  // Numbers, boxes, matrix, XUID, CID fields and flags; then the strings.
  CffFontDict* fds = t->FDArray.array;
  *t = *from;
  // The assignment above brought in the source's pointers. The copy gets its own array back here
  // and drops the borrowed strings below, since grxCffFreeTopDict must free only what the copy
  // owns.
  t->FDArray.array = fds;
  t->FDArray.count = fdCount;
  t->version = t->Notice = t->Copyright = t->FullName = t->FamilyName = t->Weight = nullptr;
  t->PostScript = t->BaseFontName = t->CIDFontName = t->Registry = t->Ordering = nullptr;
  bool ok = true;
  t->version = duplicate(from->version, &ok);
  t->Notice = duplicate(from->Notice, &ok);
  t->Copyright = duplicate(from->Copyright, &ok);
  t->FullName = duplicate(from->FullName, &ok);
  t->FamilyName = duplicate(from->FamilyName, &ok);
  t->Weight = duplicate(from->Weight, &ok);
  t->PostScript = duplicate(from->PostScript, &ok);
  t->BaseFontName = duplicate(from->BaseFontName, &ok);
  t->CIDFontName = duplicate(from->CIDFontName, &ok);
  t->Registry = duplicate(from->Registry, &ok);
  t->Ordering = duplicate(from->Ordering, &ok);
  // One test covers all eleven strings: by now each is either a copy of its own or null, so the
  // partial dictionary can be freed as usual.
  if (!ok) {
    grxCffFreeTopDict(&t);
    return 3;
  }
  for (int32_t i = 0; i < fdCount; ++i) {
    const CffFontDict& f = from->FDArray.array[i];
    CffFontDict& d = fds[i];
    // The array was zeroed, so if a name fails here the entries not yet reached hold null and can
    // be freed with the rest.
    d.FontName = duplicate(f.FontName, &ok);
    d.PaintType = f.PaintType;
    d.FontMatrix = f.FontMatrix;
    d.Private = f.Private;
    if (!ok) {
      grxCffFreeTopDict(&t);
      return 4;
    }
  }
  *to = t;
  return 0;
}

// ---- outlines and stems -----------------------------------------------------------------

int grxCffReadOutline(GRXCff* cff, int32_t gid, kxb* outline) {
  if (!cff || !cff->reader) return CFF_ERR_NO_FONT;
  if (gid < 0 || gid > 0xFFFF) return CFF_ERR_BAD_GLYPH;
  // As in stemPass, the callbacks are replaced, so a selected glyph must be selected again
  // afterwards.
  grxCffForgetGlyph(cff);
  cff->glyph = kOutlineCallbacks;
  cff->glyph.direct = outline;
  const int status = cffReaderGetGlyphByTag(cff->reader, uint16_t(gid), &cff->glyph);
  // The outline belongs to the caller and may be gone by the next play.
  cff->glyph.direct = nullptr;
  return status;
}

GRXStems* grxStemsNew() { return static_cast<GRXStems*>(std::calloc(1, sizeof(GRXStems))); }

void grxStemsDelete(GRXStems** s) {
  if (!s || !*s) return;
  std::free((*s)->h);
  std::free((*s)->v);
  std::free(*s);
  *s = nullptr;
}

uint32_t grxStemsHCount(const GRXStems* s) { return s ? s->hCount : 0; }
uint32_t grxStemsVCount(const GRXStems* s) { return s ? s->vCount : 0; }
const float* grxStemsH(const GRXStems* s) { return s ? s->h : nullptr; }
const float* grxStemsV(const GRXStems* s) { return s ? s->v : nullptr; }

void grxStemsPrint(const GRXStems* s) {
  if (!s) return;
  if (s->hCount) {
    std::printf("h[%u] =", s->hCount);
    for (uint32_t i = 0; i < s->hCount; ++i) std::printf(" %.3f", double(s->h[i]));
    std::printf("\n");
  }
  if (s->vCount) {
    std::printf("v[%u] =", s->vCount);
    for (uint32_t i = 0; i < s->vCount; ++i) std::printf(" %.3f", double(s->v[i]));
    std::printf("\n");
  }
}

int grxCffHasStems(GRXCff* cff, int32_t gid) {
  if (!cff || !cff->reader || gid < 0 || gid > 0xFFFF) return 0;
  // Counting needs no arrays, so a zeroed record on the stack will do. The current selection is
  // lost, and the reader's status is not looked at: the answer rests on the stems that were
  // played.
  GRXStems counts{};
  stemPass(cff, gid, &counts, false);
  return counts.hCount > 0 || counts.vCount > 0 ? 1 : 0;
}

int grxCffGlyphStems(GRXCff* cff, int32_t gid, GRXStems** out) {
  if (!out) return -1;
  *out = nullptr;
  if (!cff || !cff->reader) return CFF_ERR_NO_FONT;
  if (gid < 0 || gid > 0xFFFF) return CFF_ERR_BAD_GLYPH;
  GRXStems* s = grxStemsNew();
  if (!s) return -1;
  // The glyph is played twice, first to learn the sizes and then to fill the arrays. Two
  // horizontal stems and one vertical give hCount 4 and vCount 2, hence 4 and 2 floats.
  int status = stemPass(cff, gid, s, false);
  if (!status) {
    // A direction without stems keeps a null array with count 0, so null means failure only where
    // the count is above 0.
    if (s->hCount) s->h = static_cast<float*>(std::calloc(s->hCount, sizeof(float)));
    if (s->vCount) s->v = static_cast<float*>(std::calloc(s->vCount, sizeof(float)));
    if ((s->hCount && !s->h) || (s->vCount && !s->v)) {
      grxStemsDelete(&s);
      return -1;
    }
    status = stemPass(cff, gid, s, true);
  }
  // Reached after a failure of either pass; the caller then gets no half-filled record, and *out
  // stays null.
  if (status) {
    grxStemsDelete(&s);
    return status;
  }
  *out = s;
  return 0;
}

void grxCffEncoding(GRXCff* cff, int32_t table[256]) {
  // The table is filled first, so a missing context or a CID font also leaves it fully set.
  for (int i = 0; i < 256; ++i) table[i] = -1;
  if (!cff || grxCffIsCid(cff)) return;
  // Codes come from the encoding alone: no glyph program needs playing.
  const int32_t n = grxCffGlyphCount(cff);
  for (int32_t g = 0; g < n; ++g) {
    const CffGlyphInfo* info = cffReaderGlyphInfo(cff->reader, uint16_t(g));
    if (!info) continue;
    // A glyph can have several codes, chained from the record inside its info. Codes above 255 do
    // not fit the table and are skipped; if two glyphs claim one code, the higher glyph index
    // wins.
    for (const CffCode* c = &info->codes; c; c = c->next)
      if (c->code < 256) table[c->code] = g;
  }
}
