// The glyph repository's record: sources, glyph entries, numbering and sort
// state, outlines loaded from the sources on demand, glyph information,
// metrics and edited outlines.
#include "grx/grx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fontlib/glyf.h"
#include "fontlib/largeblock.h"
#include "fontlib/sfnt.h"
#include "grx/grxcff.h"
#include "grx/grxshared.h"
#include "outline/kxbblob.h"
#include "outline/kxbconvert.h"
#include "outline/kxbpath.h"
#include "outline/kxs.h"

namespace {

// Keeps a table of glyph entries that point into a table of sources, and answers questions from
// the entry, its source or its outline, loading an outline when the cheaper ways do not suffice.
// The first source is the target, whose outline kind, units per em and numbering rules govern the
// rest. An edited outline on an entry takes precedence over the source's data. Outlines handed out
// go back through grxIndexReleaseOutline, which tells an entry's own outline from a loaded copy.
// Calls that alter numbers or order refresh the sort state through grxUpdateSortState.
bool validIndex(const GRX* g, int32_t index) { return g && index >= 0 && uint32_t(index) < g->glyphCount; }

// Frees what the entry owns, its name and edited outline. The source is shared with other entries
// and stays.
void releaseEntry(GRXGlyph* e) {
  std::free(e->name);
  e->name = nullptr;
  kxb_delete(&e->edited);
}

// Each kind of data has its own way to be freed, so kind must match what data really points to.
// The GRXSource element itself belongs to the sources array.
void releaseSource(GRXSource* s) {
  switch (s->kind) {
    case GRX_SOURCE_KXS: {
      auto* k = static_cast<kxs*>(s->data);
      kxs_delete(&k);
      break;
    }
    case GRX_SOURCE_BLOBS: {
      auto* b = static_cast<GRXBlobs*>(s->data);
      // The bytes are a separate allocation and go before the record that points to them.
      if (b) std::free(b->bytes);
      std::free(b);
      break;
    }
    case GRX_SOURCE_GLYF: {
      auto* gs = static_cast<GRXGlyfSource*>(s->data);
      grxGlyfSourceFree(&gs);
      break;
    }
    case GRX_SOURCE_CFF:
    case GRX_SOURCE_CID: {
      auto* c = static_cast<GRXCff*>(s->data);
      grxCffFree(&c);
      break;
    }
    default: std::free(s->data); break;
  }
  s->data = nullptr;
}

// Low byte first whatever the host's order: 0x12345678 is stored as 78 56 34 12.
void putU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
void putU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
uint16_t getU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

void grxInitGlyph(GRXGlyph* e, GRXSource* source, int32_t key) {
  std::memset(e, 0, sizeof *e);
  e->reserved = -1;
  e->key = key;
  e->source = source;
  // -1 marks the FD as not set, which makes infoStart leave it open; 0 would be a real FD.
  e->fd = -1;
}

// ---- lifecycle and structure ----------------------------------------------------------

GRX* grxNew() {
  auto* g = static_cast<GRX*>(std::calloc(1, sizeof(GRX)));
  if (!g) return nullptr;
  // 0 is a valid glyph index, so the zeros from calloc cannot mean "none".
  g->currentGlyph = -1;
  for (int32_t& slot : g->encoding) slot = -1;
  return g;
}

void grxFree(GRX** pg) {
  if (!pg || !*pg) return;
  GRX* g = *pg;
  for (uint32_t i = 0; i < g->glyphCount; ++i) releaseEntry(&g->glyphs[i]);
  for (uint32_t i = 0; i < g->sourceCount; ++i) releaseSource(&g->sources[i]);
  std::free(g->glyphs);
  std::free(g->sources);
  std::free(g->writeInfos);
  // A borrowed scratch buffer belongs to someone else and is left alone.
  if (!g->scratchBorrowed) std::free(g->scratch);
  std::free(g);
  *pg = nullptr;
}

// On success g owns data, and grxFree releases it according to kind; on failure, answered with 1,
// it stays with the caller. The array is allocated anew each time, so GRXSource pointers fetched
// earlier, grxTarget's included, are dead afterwards.
int grxAddSource(GRX* g, void* data, uint32_t kind) {
  if (!g) return 1;
  auto* grown = static_cast<GRXSource*>(std::malloc(sizeof(GRXSource) * (size_t(g->sourceCount) + 1)));
  if (!grown) return 1;
  if (g->sourceCount) std::memcpy(grown, g->sources, sizeof(GRXSource) * g->sourceCount);
  // Every entry's source moves to the same element of the new array.
  for (uint32_t i = 0; i < g->glyphCount; ++i) {
    GRXSource* s = g->glyphs[i].source;
    // Rebased by offset while the old array still exists: an entry at sources + 2 goes to grown +
    // 2. A null source stays null.
    if (s && s >= g->sources && s < g->sources + g->sourceCount) g->glyphs[i].source = grown + (s - g->sources);
  }
  grown[g->sourceCount] = GRXSource{kind, data};
  std::free(g->sources);
  g->sources = grown;
  ++g->sourceCount;
  return 0;
}

// Opens a gap of count entries at index, or closes one when count is negative: index 2 and count
// -3 among 10 entries move entries 5 to 9 down to 2 to 6. Closing frees no names or outlines, so
// grxRemoveGlyphs releases them first. New entries are only zeroed, not set up as grxInitGlyph
// does, and the sort state is left to the caller.
int grxInsertGlyphs(GRX* g, int32_t index, int32_t count) {
  if (!g || index < 0 || uint32_t(index) > g->glyphCount) return 1;
  if (count == 0) return 0;
  if (count < 0) {
    // Widened before negating, because the smallest int32_t has no positive counterpart.
    const uint32_t n = uint32_t(-int64_t(count));
    if (uint64_t(index) + n > g->glyphCount) return 1;
    std::memmove(g->glyphs + index, g->glyphs + index + n, sizeof(GRXGlyph) * (g->glyphCount - index - n));
    g->glyphCount -= n;
    return 0;
  }
  const uint64_t need = uint64_t(g->glyphCount) + uint64_t(count);
  // Glyph indices are int32_t across this interface, so the count must fit one.
  if (need > 0x7FFFFFFF) return 1;
  // Capacity doubles from 16, so a need of 100 gives 128, and repeated small inserts seldom copy
  // the table.
  if (need > g->glyphCapacity) {
    uint64_t cap = g->glyphCapacity ? g->glyphCapacity : 16;
    while (cap < need) cap *= 2;
    // A CJK font's records fill megabytes at once: a block from the large
    // allocator faults them in on huge pages.
    auto* grown = static_cast<GRXGlyph*>(SfntAllocLarge(sizeof(GRXGlyph) * size_t(cap)));
    if (!grown) return 1;
    if (g->glyphCount) std::memcpy(grown, g->glyphs, sizeof(GRXGlyph) * g->glyphCount);
    // The table is released with std::free here and in grxFree, so SfntAllocLarge must return
    // memory that free accepts.
    std::free(g->glyphs);
    g->glyphs = grown;
    g->glyphCapacity = uint32_t(cap);
  }
  // Source and destination may overlap, hence memmove.
  std::memmove(g->glyphs + index + count, g->glyphs + index, sizeof(GRXGlyph) * (g->glyphCount - uint32_t(index)));
  std::memset(g->glyphs + index, 0, sizeof(GRXGlyph) * size_t(count));
  g->glyphCount = uint32_t(need);
  return 0;
}

// Cuts an inclusive range to the glyphs there are and returns its length: 3 to 99 of 10 becomes 3
// to 9, length 7. A first outside the table is not moved but makes the range empty. The -1 and 0
// then stored would still drive a loop from first to last, so callers must test for a result of 0.
int32_t grxNormaliseRange(int32_t count, int32_t* first, int32_t* last) {
  if (count <= 0 || *first < 0 || *first >= count || *last < *first) {
    *first = -1;
    *last = 0;
    return 0;
  }
  if (*last > count - 1) *last = count - 1;
  return *last - *first + 1;
}

int grxRemoveGlyphs(GRX* g, int32_t first, int32_t last) {
  if (!g) return 1;
  const int32_t n = grxNormaliseRange(int32_t(g->glyphCount), &first, &last);
  if (n == 0) return 0;
  // Must precede the removal, which overwrites these entries and with them the only pointers to
  // their names and outlines.
  for (int32_t i = first; i <= last; ++i) releaseEntry(&g->glyphs[i]);
  // An empty range was answered above as success, so n is at least 1 and the negative count closes
  // the gap.
  if (grxInsertGlyphs(g, first, -n)) return 1;
  grxUpdateSortState(g);
  return 0;
}

uint32_t grxGlyphEntrySize() { return GRX_ENTRY_SIZE; }

// Writes a record at fixed offsets and in fixed byte order, so it does not depend on the host's
// struct layout or pointer size.
int grxGlyphEntryWrite(GRX* g, int32_t index, uint8_t out[GRX_ENTRY_SIZE]) {
  if (!validIndex(g, index) || !out) return 1;
  const GRXGlyph& e = g->glyphs[index];
  std::memset(out, 0, GRX_ENTRY_SIZE);
  // Pointers (name, outline, source, the info's name and codes) stay zero.
  putU32(out + 4, uint32_t(e.reserved));
  putU32(out + 12, uint32_t(e.key));
  putU32(out + 20, uint32_t(e.fd));
  // The four metrics take bytes 24 to 31, where grxGlyphEntryMetrics reads them back; the two must
  // change together.
  putU16(out + 24, e.advanceWidth);
  putU16(out + 26, uint16_t(e.lsb));
  putU16(out + 28, e.advanceHeight);
  putU16(out + 30, uint16_t(e.tsb));
  // The writer's info as it stands outside a write: flags, tag, CID and FD
  // zero, no code.
  putU32(out + 48, CFF_NO_CODE);
  return 0;
}

// Reads from a block of consecutive records without any bounds check, so block must hold more than
// i of them. Null outputs are skipped.
void grxGlyphEntryMetrics(const uint8_t* block, int32_t i, uint16_t* advanceWidth, int16_t* lsb,
                          uint16_t* advanceHeight, int16_t* tsb) {
  const uint8_t* r = block + size_t(i) * GRX_ENTRY_SIZE + 24;
  // Bearings go through int16_t to regain their sign: 0xFFF6 reads as -10.
  if (advanceWidth) *advanceWidth = getU16(r);
  if (lsb) *lsb = int16_t(getU16(r + 2));
  if (advanceHeight) *advanceHeight = getU16(r + 4);
  if (tsb) *tsb = int16_t(getU16(r + 6));
}

// ---- queries --------------------------------------------------------------------------------

int32_t grxGlyphCount(GRX* g) { return g ? int32_t(g->glyphCount) : 0; }
// The pointer is good only until entries are inserted or removed, which may shift or reallocate
// the table.
GRXGlyph* grxGlyph(GRX* g, int32_t index) { return validIndex(g, index) ? &g->glyphs[index] : nullptr; }
int32_t grxIndexSourceKey(GRX* g, int32_t index) { return validIndex(g, index) ? g->glyphs[index].key : -1; }
GRXSource* grxIndexSource(GRX* g, int32_t index) { return validIndex(g, index) ? g->glyphs[index].source : nullptr; }
int32_t grxIndexSourceKind(GRX* g, int32_t index) {
  const GRXSource* s = grxIndexSource(g, index);
  return s ? int32_t(s->kind) : -1;
}
const char* grxIndexName(GRX* g, int32_t index) { return validIndex(g, index) ? g->glyphs[index].name : nullptr; }
kxb* grxIndexEditedOutline(GRX* g, int32_t index) { return validIndex(g, index) ? g->glyphs[index].edited : nullptr; }
int32_t* grxEncoding(GRX* g) { return g ? g->encoding : nullptr; }
// The source added first is the target for good, as sources are only appended. The pointer changes
// with the next grxAddSource.
GRXSource* grxTarget(GRX* g) { return g && g->sourceCount ? &g->sources[0] : nullptr; }
int32_t grxTargetKind(GRX* g) {
  const GRXSource* t = grxTarget(g);
  return t ? int32_t(t->kind) : -1;
}
int32_t grxTargetOutlineKind(GRX* g) { return grxSourceOutlineKind(grxTarget(g)); }
int32_t grxTargetUnitsPerEm(GRX* g) { return grxSourceUnitsPerEm(grxTarget(g), 0); }
int grxIsTarget(GRX* g, const GRXSource* s) { return g && s && s == grxTarget(g) ? 1 : 0; }
// Checks the kind before casting, so a target of another kind answers null.
kxs* grxTargetKxs(GRX* g) {
  const GRXSource* t = grxTarget(g);
  return t && t->kind == GRX_SOURCE_KXS ? static_cast<kxs*>(t->data) : nullptr;
}
GRXCff* grxTargetCff(GRX* g) {
  const GRXSource* t = grxTarget(g);
  return t && (t->kind == GRX_SOURCE_CFF || t->kind == GRX_SOURCE_CID) ? static_cast<GRXCff*>(t->data) : nullptr;
}

// Blob sources fall to the default, because each blob states its own kind; grxIndexOutlineKind
// reads it from the header.
int32_t grxSourceOutlineKind(const GRXSource* s) {
  if (!s) return 0;
  switch (s->kind) {
    case GRX_SOURCE_KXS: return kxs_get_outline_kind(static_cast<kxs*>(s->data));
    case GRX_SOURCE_GLYF: return KXB_KIND_QQ;
    case GRX_SOURCE_CFF:
    case GRX_SOURCE_CID: return KXB_KIND_BE;
    default: return 0;
  }
}

// fd matters to CFF and CID sources only, where a negative one counts as 0. Blob sources get the
// default 1000 here, their real units being in each blob's header.
int32_t grxSourceUnitsPerEm(const GRXSource* s, int32_t fd) {
  if (!s) return 1000;
  switch (s->kind) {
    case GRX_SOURCE_KXS: {
      const int32_t u = kxs_units_per_em(static_cast<kxs*>(s->data));
      return u > 0 ? u : 15000;
    }
    case GRX_SOURCE_GLYF: return grxGlyfSourceUnitsPerEm(static_cast<GRXGlyfSource*>(s->data));
    case GRX_SOURCE_CFF:
    case GRX_SOURCE_CID: return grxCffUnitsPerEmOr1000(static_cast<GRXCff*>(s->data), fd < 0 ? 0 : fd);
    default: return 1000;
  }
}

int32_t grxSourceGlyphCount(const GRXSource* s) {
  if (!s) return 0;
  switch (s->kind) {
    case GRX_SOURCE_KXS: return kxs_char_count(static_cast<kxs*>(s->data));
    case GRX_SOURCE_BLOBS: {
      const auto* b = static_cast<const GRXBlobs*>(s->data);
      return b ? kxb_blob_count(b->bytes, b->length) : 0;
    }
    case GRX_SOURCE_GLYF: return grxGlyfSourceGlyphCount(static_cast<GRXGlyfSource*>(s->data));
    case GRX_SOURCE_CFF:
    case GRX_SOURCE_CID: return grxCffGlyphCount(static_cast<GRXCff*>(s->data));
    default: return 0;
  }
}

// Turns a key into a position within the source, or -1 when it is not there. In glyf and CFF
// tables the key is the position itself, so only the range is tested: key 5 of 5 glyphs gives -1.
int32_t grxSourceIndex(const GRXSource* s, int32_t key) {
  if (!s) return -1;
  switch (s->kind) {
    case GRX_SOURCE_KXS: return kxs_char_index(static_cast<kxs*>(s->data), key);
    case GRX_SOURCE_BLOBS: {
      const auto* b = static_cast<const GRXBlobs*>(s->data);
      return b ? kxb_blob_index(b->bytes, b->length, key) : -1;
    }
    case GRX_SOURCE_GLYF:
    case GRX_SOURCE_CFF:
    case GRX_SOURCE_CID: return key >= 0 && key < grxSourceGlyphCount(s) ? key : -1;
    default: return -1;
  }
}

namespace {

// Units per em and kind from a blob's header.
bool blobHeader(const GRXGlyph& e, int32_t* upm, uint32_t* flags, double* advance) {
  const auto* b = static_cast<const GRXBlobs*>(e.source->data);
  if (!b) return false;
  int64_t len = b->length;
  int32_t n = 0, number = 0, u = 0;
  uint32_t f = 0;
  double adv = 0, lsb = 0, ah = 0, tsb = 0;
  if (kxb_blob_info(&n, &f, &number, &u, &adv, &lsb, &ah, &tsb, 1, e.key, b->bytes, &len)) return false;
  if (upm) *upm = u;
  if (flags) *flags = f;
  if (advance) *advance = adv;
  return true;
}

}  // namespace

int32_t grxIndexUnitsPerEm(GRX* g, int32_t index) {
  const GRXGlyph* e = grxGlyph(g, index);
  if (!e || !e->source) return 1000;
  if (e->source->kind == GRX_SOURCE_BLOBS) {
    int32_t u = 0;
    // A missing header or units that are not positive fall back to 1000, so callers may divide by
    // the result.
    if (blobHeader(*e, &u, nullptr, nullptr) && u > 0) return u;
    return 1000;
  }
  return grxSourceUnitsPerEm(e->source, 0);
}

int32_t grxIndexOutlineKind(GRX* g, int32_t index) {
  const GRXGlyph* e = grxGlyph(g, index);
  if (!e || !e->source) return 0;
  if (e->source->kind == GRX_SOURCE_BLOBS) {
    uint32_t f = 0;
    return blobHeader(*e, nullptr, &f, nullptr) ? int32_t(f & KXB_KIND_MASK) : 0;
  }
  return grxSourceOutlineKind(e->source);
}

// The factor from source units to target units: a source of 2000 to the em and a target of 1000
// give 0.5. For CFF sources the units of FD 0 are taken.
double grxSourceScale(GRX* g, const GRXSource* s) {
  if (!g || !s || grxIsTarget(g, s)) return 1.0;
  const int32_t u = grxSourceUnitsPerEm(s, 0);
  return u > 0 ? double(grxTargetUnitsPerEm(g)) / u : 1.0;
}

// KXS and blob targets number their glyphs through grxIndexNumber, while in table targets a
// glyph's place is its number.
int32_t grxIndexNumberOrIndex(GRX* g, int32_t index) {
  const GRXGlyph* e = grxGlyph(g, index);
  if (!e) return -1;
  const int32_t kind = grxTargetKind(g);
  if (kind == GRX_SOURCE_KXS || kind == GRX_SOURCE_BLOBS) return grxIndexNumber(e);
  // The range test relies on the GLYF, CFF and CID kinds lying next to each other in the
  // enumeration.
  if (kind >= GRX_SOURCE_GLYF && kind <= GRX_SOURCE_CID) return index;
  return -1;
}

// ---- outlines -------------------------------------------------------------------------------

void grxIndexEmptyOutline(GRX* g, int32_t index, kxb* b) {
  if (!g || !b) return;
  const int32_t kind = grxTargetKind(g);
  if (kind == GRX_SOURCE_KXS || kind == GRX_SOURCE_BLOBS) {
    if (kind == GRX_SOURCE_KXS) {
      // KXS targets set up the whole outline themselves, including the glyph's number.
      kxs_prepare_kxb(grxTargetKxs(g), b, grxIndexNumberOrIndex(g, index));
      return;
    }
  }
  if (kind <= GRX_SOURCE_NONE) return;
  if (kxb_alloc(b)) return;
  if (kind == GRX_SOURCE_GLYF) kxb_set_flags(b, KXB_KIND_QQ);
  else if (kind == GRX_SOURCE_CFF || kind == GRX_SOURCE_CID) kxb_set_flags(b, KXB_KIND_BE);
  else kxb_set_flags(b, uint32_t(grxTargetOutlineKind(g)));
  kxb_set_selection(b, nullptr, 0);
  kxb_set_points(b, 0, nullptr, nullptr, nullptr);
  kxb_set_units_per_em(b, grxTargetUnitsPerEm(g));
  // Number -1 and zero metrics: an empty outline of the other targets carries nothing of the
  // entry.
  kxb_set_metrics(b, -1, 0, 0, 0, 0);
}

namespace {

// Fills b in the source's own units and kind; grxIndexStoredOutline converts it afterwards. Any
// result but 0 means failure.
int loadFromSource(GRX* g, int32_t index, kxb* b) {
  GRXGlyph& e = g->glyphs[index];
  if (!e.source) return 1;
  int status = 0;
  switch (e.source->kind) {
    case GRX_SOURCE_KXS:
      if (e.key == -1) return 1;
      status = kxs_read_char(static_cast<kxs*>(e.source->data), b, e.key, 0);
      break;
    case GRX_SOURCE_BLOBS: {
      const auto* blobs = static_cast<const GRXBlobs*>(e.source->data);
      if (!blobs) return 1;
      int64_t len = blobs->length;
      status = kxb_read_blob(b, 1, e.key, blobs->bytes, &len);
      break;
    }
    case GRX_SOURCE_GLYF:
      // kxb_path_begin and kxb_path_end bracket the drawing, also when it fails, so the outline is
      // not left in its building state.
      kxb_path_begin(b);
      kxb_set_kind(b, KXB_KIND_QQ);
      kxb_set_units_per_em(b, grxIndexUnitsPerEm(g, index));
      status = grxGlyfSourceDraw(static_cast<GRXGlyfSource*>(e.source->data), e.key, b);
      kxb_path_end(b);
      break;
    case GRX_SOURCE_CFF:
    case GRX_SOURCE_CID: {
      auto* cff = static_cast<GRXCff*>(e.source->data);
      kxb_path_begin(b);
      kxb_set_kind(b, KXB_KIND_BE);
      const CffGlyphInfo* info = grxCffStoredGlyphInfo(cff, e.key);
      // In a CID font each FD can have units per em of its own, so they are looked up per glyph;
      // other fonts use FD 0.
      const int32_t fd = info && (info->flags & CFF_GLYPH_CID) ? info->fd : 0;
      kxb_set_units_per_em(b, grxCffUnitsPerEmOr1000(cff, fd));
      status = grxCffReadOutline(cff, e.key, b);
      kxb_path_end(b);
      break;
    }
    default: return 0;
  }
  // Errors met while building stay in the outline itself, so its status is asked for even when the
  // reader reports success.
  return status ? status : kxb_get_status(b);
}

}  // namespace

// Returns the entry's edited outline itself when there is one, otherwise a fresh copy from the
// source. Either way the caller hands it back through grxIndexReleaseOutline with the same index.
// prepare has no effect on an edited outline.
kxb* grxIndexOutline(GRX* g, int32_t index, int prepare) {
  if (!validIndex(g, index)) return nullptr;
  GRXGlyph& e = g->glyphs[index];
  if (e.edited) return e.edited;
  return grxIndexStoredOutline(g, index, prepare);
}

// Loads from the source even when the entry has been edited. Null means a bad index or no memory;
// a glyph that cannot be read comes back as an empty outline instead.
kxb* grxIndexStoredOutline(GRX* g, int32_t index, int prepare) {
  if (!validIndex(g, index)) return nullptr;
  GRXGlyph& e = g->glyphs[index];
  kxb* b = kxb_new();
  if (!b) return nullptr;
  int status = loadFromSource(g, index, b);
  // A blob target has no kind or units of its own: its glyphs keep those of
  // their blob headers.
  if (!status && grxTargetKind(g) != int32_t(GRX_SOURCE_BLOBS))
    status = kxb_convert(b, grxTargetUnitsPerEm(g), grxTargetOutlineKind(g));
  // Glyphs of OpenType tables stand where their coordinates put them (the
  // origin at 0): the bearing is the outline's own left edge, whatever the
  // metrics table says, so that writing the glyph moves no point.
  if (!status && e.source &&
      (e.source->kind == GRX_SOURCE_GLYF || e.source->kind == GRX_SOURCE_CFF || e.source->kind == GRX_SOURCE_CID))
    status = kxb_set_metrics(b, kxb_get_char_number(b), e.advanceWidth,
                             kxb_get_point_count(b) > 0 ? kxb_get_xmin(b) : e.lsb, e.advanceHeight, e.tsb);
  // Follows the conversion, because the outline's final kind decides which preparation it gets.
  if (!status && prepare) {
    if (kxb_get_kind(b) == KXB_KIND_QQ) status = kxb_qq_cleanup(b);
    else if (kxb_get_kind(b) == KXB_KIND_BE) status = kxb_build_contour_dir(b);
  }
  if (status) {
    kxb_alloc(b);  // clears the sticky building status
    grxIndexEmptyOutline(g, index, b);
  }
  return b;
}

void grxIndexReleaseOutline(GRX* g, int32_t index, kxb** outline) {
  if (!outline || !*outline) return;
  // An edited outline belongs to its entry and must survive the release; other outlines were
  // loaded for the caller and are deleted.
  if (validIndex(g, index) && g->glyphs[index].edited == *outline) return;
  kxb_delete(outline);
}

// ---- an outline's box as written --------------------------------------------------------------

double grxGlyfWrittenBearing(const kxb* b) { return std::floor(kxb_get_lsb(b)); }

// The box is xMin, yMin, xMax, yMax. With written set it is moved to where the glyph stands in the
// font data, starting at the bearing; otherwise it stays at the outline's own coordinates. An
// outline without points gives zeros and false.
bool grxOutlineBox(kxb* b, bool written, double box[4]) {
  box[0] = box[1] = box[2] = box[3] = 0;
  if (!b || kxb_get_point_count(b) <= 0) return false;
  const double x0 = kxb_get_xmin(b);
  if (kxb_get_kind(b) == KXB_KIND_BE) {
    // The curves with their extrema, played as the CFF writer plays them.
    CffBounds bounds{};
    CffGlyphInfo info;
    cffInitGlyphInfo(&info);
    CffGlyphCallbacks cb = cffBoundsCallbacks;
    cb.direct = &bounds;
    grxEmitOutline(b, nullptr, &info, &cb);
    if (!(bounds.flags & 1)) return false;
    // The played curves already start at the bearing, so the unwritten box is moved back: with
    // xmin 100 and lsb 80, a left edge of 80 gets 20 added.
    const double back = written ? 0.0 : x0 - kxb_get_lsb(b);
    box[0] = bounds.left + back;
    box[1] = bounds.bottom;
    box[2] = bounds.right + back;
    box[3] = bounds.top;
    return true;
  }
  box[1] = kxb_get_ymin(b);
  box[3] = kxb_get_ymax(b);
  if (!written) {
    box[0] = x0;
    box[2] = kxb_get_xmax(b);
  } else if (kxb_get_kind(b) == KXB_KIND_QQ) {
    // Both edges are rounded before the width is taken. With xmin 10.4, xmax 50.6 and lsb 12.7 the
    // left is 12 and the right 51 + 12 - 10 = 53.
    const double l = grxGlyfWrittenBearing(b);
    box[0] = l;
    box[2] = std::round(kxb_get_xmax(b)) + l - std::round(x0);
    box[1] = std::round(box[1]);
    box[3] = std::round(box[3]);
  } else {
    const double l = kxb_get_lsb(b);
    box[0] = l;
    box[2] = kxb_get_xmax(b) + l - x0;
  }
  return true;
}

// Rounds the left edge of the written box down, so -0.5 gives -1. Without a box the outline's lsb
// is taken.
int32_t grxOutlineBearing(kxb* b) {
  double box[4];
  if (!grxOutlineBox(b, true, box)) return int32_t(std::floor(kxb_get_lsb(b)));
  return int32_t(std::floor(box[0]));
}

// ---- glyph information ----------------------------------------------------------------------

namespace {

// Where a glyph information call puts its answers (each may be null).
struct GlyphInfoOut {
  int32_t* key;
  GRXSource** source;
  const char** name;
  int32_t *cid, *fd, *advance, *xMin, *yMin, *xMax, *yMax;
};

// A glyph information call: what it has found so far and what it still needs.
struct GlyphInfoQuery {
  int32_t key = -1, cid = -1, fd = -1;
  GRXSource* source = nullptr;
  const char* name = nullptr;
  double advance = 0, box[4] = {0, 0, 0, 0};  // xMin, yMin, xMax, yMax
  // infoStart sets these flags and each step clears the ones it answers; what is still set sends
  // grxIndexGlyphInfo to the outline.
  bool needName = false, needCid = false, needFd = false, needAdvance = false, needBox = false;
};

void infoWrite(const GlyphInfoQuery& q, const GlyphInfoOut& out) {
  if (out.key) *out.key = q.key;
  if (out.source) *out.source = q.source;
  if (out.name) *out.name = q.name;
  if (out.cid) *out.cid = q.cid;
  if (out.fd) *out.fd = q.fd;
  // Adding 0.5 before the cut rounds a positive advance: 499.6 gives 500.
  if (out.advance) *out.advance = int32_t(q.advance + 0.5);
  // Minima go down and maxima up, so the whole-number box encloses the glyph: -10.3 to 20.2
  // becomes -11 to 21.
  if (out.xMin) *out.xMin = int32_t(std::floor(q.box[0]));
  if (out.yMin) *out.yMin = int32_t(std::floor(q.box[1]));
  if (out.xMax) *out.xMax = int32_t(std::ceil(q.box[2]));
  if (out.yMax) *out.yMax = int32_t(std::ceil(q.box[3]));
}

// The entry's own answers, and which answers asked for it leaves open:
// false when none.
bool infoStart(const GRXGlyph& e, const GlyphInfoOut& out, GlyphInfoQuery& q) {
  q.key = e.key;
  q.source = e.source;
  q.name = e.name;
  q.fd = e.fd;
  // "CID123" gives 123; with another name cid stays -1.
  if (e.name) std::sscanf(e.name, "CID%d", &q.cid);
  q.needName = out.name && !q.name;
  q.needCid = out.cid && q.cid == -1;
  q.needFd = out.fd && q.fd == -1;
  // Left open whenever asked for, although the entry has a width, since which width counts depends
  // on source and target.
  q.needAdvance = out.advance != nullptr;
  q.needBox = out.xMin || out.yMin || out.xMax || out.yMax;
  return q.needName || q.needCid || q.needFd || q.needAdvance || q.needBox;
}

// Names, CIDs and FDs of a CFF glyph come from the charset and FDSelect alone.
void infoNameFromCff(GRX* g, const GRXGlyph& e, GlyphInfoQuery& q) {
  auto* cff = static_cast<GRXCff*>(e.source->data);
  const CffGlyphInfo* info = grxCffStoredGlyphInfo(cff, e.key);
  CffGlyphInfo none;
  // A glyph without stored info gets a local record, so the steps below need no null test.
  if (!info) {
    cffInitGlyphInfo(&none);
    if (grxCffIsCid(cff)) none.flags |= CFF_GLYPH_CID;
    else none.name = "void";
    info = &none;
  }
  // The name handed out lives in this one buffer, so a caller must copy it before asking for
  // another CID glyph's name.
  static char cidName[24];
  if (q.needName) {
    if (info->flags & CFF_GLYPH_CID) {
      std::snprintf(cidName, sizeof cidName, "CID%d", int(info->cid));
      q.name = cidName;
    } else {
      q.name = info->name ? info->name : "null";
    }
    q.needName = false;
  }
  // A name on the entry has already had its say in infoStart, so the charset is consulted only for
  // unnamed entries.
  if (q.needCid && !e.name) {
    if (info->flags & CFF_GLYPH_CID) q.cid = info->cid;
    else if (info->name) std::sscanf(info->name, "CID%d", &q.cid);
  }
  // An FD counts within its own font. For a glyph of another source it stays open and ends as 0 in
  // grxIndexGlyphInfo.
  if (q.needFd && grxIsTarget(g, e.source)) {
    q.fd = info->flags & CFF_GLYPH_CID ? info->fd : 0;
    q.needFd = false;
  }
}

// Name, CID and FD from the source: true when the name is to come from the
// outline (IK and blob sources).
bool infoNameFromSource(GRX* g, int32_t index, const GRXGlyph& e, uint32_t skind, GlyphInfoQuery& q) {
  // Only a missing name is worth loading the outline for; a missing CID or FD alone is not.
  if (skind == GRX_SOURCE_KXS || skind == GRX_SOURCE_BLOBS) return q.needName;
  if (skind == GRX_SOURCE_GLYF) {
    static char gidName[24];
    if (q.needName) {
      // The number is the glyph's index in the repository, not its key in the source: index 7
      // gives "GID7".
      std::snprintf(gidName, sizeof gidName, "GID%d", int(index));
      q.name = gidName;
      q.needName = false;
    }
  } else if (skind == GRX_SOURCE_CFF || skind == GRX_SOURCE_CID) {
    infoNameFromCff(g, e, q);
  }
  return false;
}

// The box of the glyph data as they would be written, when the glyph has
// glyf data of its own.
void infoGlyfEntryBox(GRX* g, int32_t index, GlyphInfoQuery& q) {
  int32_t b[4];
  // On failure needBox stays set, and a later step supplies the box.
  if (grxGlyfEntryBox(g, index, &b[0], &b[1], &b[2], &b[3]) != 0) return;
  for (int k = 0; k < 4; ++k) q.box[k] = b[k];
  q.needBox = false;
}

void infoGlyfAdvance(const GRXGlyph& e, GlyphInfoQuery& q) {
  if (!q.needAdvance) return;
  q.advance = e.advanceWidth;
  q.needAdvance = false;
}

// The advance and box of a CFF glyph from its charstring's bounds, in the
// target's units per em.
void infoMeasureCff(const GRXGlyph& e, int32_t tupm, GlyphInfoQuery& q) {
  auto* cff = static_cast<GRXCff*>(e.source->data);
  // A glyph that cannot be selected leaves everything open, so the outline is loaded instead.
  if (grxCffSelectGlyph(cff, e.key) != 0) return;
  const CffBounds* bb = grxCffGlyphBounds(cff);
  const int32_t gupm = grxCffUnitsPerEmOr1000(cff, grxCffGlyphFd(cff));
  // Bounds are in the units of the glyph's own FD: 2000 there and a target of 1000 give 0.5.
  const double f = gupm > 0 ? double(tupm) / gupm : 1.0;
  q.advance = bb->hAdv * f;
  q.needAdvance = false;
  if (!q.needBox) return;
  q.box[0] = bb->left * f;
  q.box[1] = bb->bottom * f;
  q.box[2] = bb->right * f;
  q.box[3] = bb->top * f;
  if (tupm != gupm) {
    // Scaling can leave the left edge between units, so the box slides to the whole unit below
    // with its width kept: 10.6 to 50.2 becomes 10 to 49.6.
    const double shift = std::floor(q.box[0]) - q.box[0];
    q.box[0] += shift;
    q.box[2] += shift;
  }
  q.needBox = false;
}

// Advance and box while no outline is at hand, where the source tells them.
void infoMeasureUnloaded(GRX* g, int32_t index, const GRXGlyph& e, uint32_t skind, int32_t tkind,
                         GlyphInfoQuery& q) {
  const int32_t tupm = grxTargetUnitsPerEm(g);
  if (tkind == GRX_SOURCE_GLYF) {
    infoGlyfAdvance(e, q);
    if (q.needBox) infoGlyfEntryBox(g, index, q);
  } else if (skind == GRX_SOURCE_BLOBS && !q.needBox) {
    int32_t u = 0;
    double adv = 0;
    if (blobHeader(e, &u, nullptr, &adv)) {
      // An advance of 1200 at 2000 units becomes 600 for a target of 1000.
      q.advance = u > 0 ? adv * tupm / u : adv;
      q.needAdvance = false;
    }
  } else if (skind == GRX_SOURCE_GLYF) {
    infoGlyfAdvance(e, q);
    // The source's box holds only if the glyph needs no conversion of kind or units; otherwise it
    // must be measured on the converted outline.
    if (q.needBox && grxTargetOutlineKind(g) == KXB_KIND_QQ && grxIndexUnitsPerEm(g, index) == tupm)
      infoGlyfEntryBox(g, index, q);
  } else if ((skind == GRX_SOURCE_CFF || skind == GRX_SOURCE_CID) &&
             !(q.needBox && grxTargetOutlineKind(g) != KXB_KIND_BE)) {
    infoMeasureCff(e, tupm, q);
  }
}

}  // namespace

// Collects the answers asked for from the cheapest place that has them: entry, source tables, then
// the outline. Null outputs cost no work. A bad index returns 1 with -1 for key, cid and fd, null
// pointers and zero measures.
int grxIndexGlyphInfo(GRX* g, int32_t index, int32_t* key, GRXSource** source, const char** name, int32_t* cid,
                      int32_t* fd, int32_t* advance, int32_t* xMin, int32_t* yMin, int32_t* xMax, int32_t* yMax) {
  const GlyphInfoOut out{key, source, name, cid, fd, advance, xMin, yMin, xMax, yMax};
  GlyphInfoQuery q;
  if (!validIndex(g, index)) {
    infoWrite(q, out);
    return 1;
  }
  GRXGlyph& e = g->glyphs[index];
  if (!infoStart(e, out, q)) {
    infoWrite(q, out);
    return 0;
  }
  kxb* outline = e.edited;
  bool loaded = false;
  // Loads at most once. loaded separates an outline fetched here, which is released at the end,
  // from the entry's own edited one.
  auto load = [&]() {
    if (!outline) {
      outline = grxIndexOutline(g, index, 0);
      loaded = outline != nullptr;
    }
  };
  const uint32_t skind = e.source ? e.source->kind : GRX_SOURCE_NONE;
  if ((q.needName || q.needCid || q.needFd) && infoNameFromSource(g, index, e, skind, q)) load();
  const int32_t tkind = grxTargetKind(g);
  // The box of the glyph data as they would be written, edited or not.
  if (tkind == GRX_SOURCE_GLYF && q.needBox) infoGlyfEntryBox(g, index, q);
  if ((q.needAdvance || q.needBox) && !outline) infoMeasureUnloaded(g, index, e, skind, tkind, q);
  // What is still open, from the outline.
  if (q.needName || q.needAdvance || q.needBox) load();
  if (outline) {
    if (q.needName) q.name = kxb_char_name(outline);
    if (q.needAdvance) q.advance = kxb_get_advance_width(outline);
    if (q.needBox) grxOutlineBox(outline, true, q.box);
  }
  // What nobody could tell counts as FD 0.
  if (q.needFd) q.fd = 0;
  infoWrite(q, out);
  if (loaded) grxIndexReleaseOutline(g, index, &outline);
  return 0;
}

int grxIndexSetNameAndFd(GRX* g, int32_t index, const char* name, int32_t fd) {
  if (!validIndex(g, index)) return 1;
  GRXGlyph& e = g->glyphs[index];
  const char* current = nullptr;
  int32_t currentFd = -1;
  // Compares with the name and FD the glyph answers to now, which may come from its source. A name
  // equal to the source's is therefore not stored on the entry.
  grxIndexGlyphInfo(g, index, nullptr, nullptr, &current, nullptr, &currentFd, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
  bool changed = false;
  if (!name || !current || std::strcmp(name, current) != 0) {
    char* copy = nullptr;
    if (name) {
      // Copied before the old name is freed, so running out of memory leaves the entry as it was.
      copy = static_cast<char*>(std::malloc(std::strlen(name) + 1));
      if (!copy) return 1;
      std::strcpy(copy, name);
    }
    std::free(e.name);
    e.name = copy;
    changed = true;
  }
  // -1 takes this path in any case and clears the FD set on the entry.
  if (fd != currentFd || fd == -1 || currentFd == -1) {
    changed = changed || e.fd != fd;
    e.fd = fd;
  }
  // A name can carry the glyph's number, as grxIndexNumber shows, so a new one may change the
  // order.
  if (changed) grxUpdateSortState(g);
  return 0;
}

// ---- metrics ----------------------------------------------------------------------------------

namespace {

int setMetrics(GRX* g, int32_t start, const GRXMetric* records, int32_t count, bool vertical) {
  if (!g || !records || start < 0 || count < 0) return 1;
  // Added in 64 bits so that start + count cannot overflow, then cut to the glyph count.
  const int64_t end = std::min<int64_t>(g->glyphCount, int64_t(start) + count);
  for (int64_t i = start; i < end; ++i) {
    GRXGlyph& e = g->glyphs[i];
    if (vertical) {
      e.advanceHeight = records[i].advance;
      e.tsb = records[i].bearing;
    } else {
      e.advanceWidth = records[i].advance;
      e.lsb = records[i].bearing;
    }
  }
  return 0;
}

// The caller owns the array and releases it with std::free. An empty repository succeeds with a
// null array and count 0.
int getMetrics(GRX* g, GRXMetric** records, int32_t* count, bool vertical) {
  if (!records || !count) return 1;
  *records = nullptr;
  *count = 0;
  if (!g || g->glyphCount == 0) return 0;
  auto* r = static_cast<GRXMetric*>(std::calloc(g->glyphCount, sizeof(GRXMetric)));
  if (!r) return 1;
  for (uint32_t i = 0; i < g->glyphCount; ++i) {
    const GRXGlyph& e = g->glyphs[i];
    r[i] = vertical ? GRXMetric{e.advanceHeight, e.tsb} : GRXMetric{e.advanceWidth, e.lsb};
  }
  *records = r;
  *count = int32_t(g->glyphCount);
  return 0;
}

}  // namespace

int grxIndexSetHorizontalMetrics(GRX* g, int32_t start, const GRXMetric* r, int32_t n) {
  return setMetrics(g, start, r, n, false);
}
int grxIndexSetVerticalMetrics(GRX* g, int32_t start, const GRXMetric* r, int32_t n) {
  return setMetrics(g, start, r, n, true);
}
int grxHorizontalMetrics(GRX* g, GRXMetric** r, int32_t* n) { return getMetrics(g, r, n, false); }
int grxVerticalMetrics(GRX* g, GRXMetric** r, int32_t* n) { return getMetrics(g, r, n, true); }

// Bit 1 of which sets the horizontal metrics and bit 2 the vertical ones; both are computed from
// the glyph's measured box.
int grxDefaultMetrics(GRX* g, int which) {
  if (!g) return 1;
  // Nothing asked: no glyph is played for its box.
  if (!(which & 3)) return 0;
  for (uint32_t i = 0; i < g->glyphCount; ++i) {
    GRXSource* source = nullptr;
    int32_t fd = -1, advance = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    grxIndexGlyphInfo(g, int32_t(i), nullptr, &source, nullptr, nullptr, &fd, &advance, &x0, &y0, &x1, &y1);
    GRXGlyph& e = g->glyphs[i];
    GRXCff* cff = source && (source->kind == GRX_SOURCE_CFF || source->kind == GRX_SOURCE_CID)
                      ? static_cast<GRXCff*>(source->data)
                      : nullptr;
    const CffTopDict* top = grxCffTopDict(cff);
    const CffFontDict* dict = grxCffFontDict(cff, fd < 0 ? 0 : fd);
    if (top && dict) {
      int32_t height = 1000;
      // The em height is the inverse of the matrix's vertical scale: 0.0005 gives 2000. Without a
      // positive scale it stays 1000.
      if (dict->FontMatrix.count > 3 && dict->FontMatrix.array[3] > 0)
        height = int32_t(std::floor(1.0 / dict->FontMatrix.array[3] + 0.5));
      if (which & 1) {
        e.advanceWidth = uint16_t(advance);
        e.lsb = int16_t(x0);
      }
      if (which & 2) {
        e.advanceHeight = uint16_t(height);
        // The distance from the font's top edge to the glyph's: 880 and 700 give 180.
        e.tsb = int16_t(int32_t(top->FontBBox[3]) - y1);
      }
    } else {
      if (which & 1) {
        e.advanceWidth = 2048;
        // Centres the box in a width of 2048: x from 0 to 1000 gives (0 - 1000 + 2048) / 2 = 524
        // on either side.
        e.lsb = int16_t(int16_t(x0 - x1 + 2048) / 2);
      }
      if (which & 2) {
        e.advanceHeight = 2048;
        e.tsb = int16_t(int16_t(y0 - y1 + 2048) / 2);
      }
    }
  }
  return 0;
}

// ---- numbering and order ----------------------------------------------------------------

int32_t grxIndexNumber(const GRXGlyph* e) {
  if (!e) return -1;
  long n = 0;
  if (e->name && std::sscanf(e->name, "VYR%ld", &n) == 1 && n > 0 && n <= 0x7FFFFFFF) return int32_t(n);
  if (!e->source || (e->source->kind != GRX_SOURCE_KXS && e->source->kind != GRX_SOURCE_BLOBS)) return -1;
  if (e->edited && kxb_get_char_number(e->edited) > 0) return kxb_get_char_number(e->edited);
  if (e->key > 0) return e->key;
  return -1;
}

// Entries without a number sort after all numbered ones and count as equal to each other.
int grxCompareNumbers(const GRXGlyph* a, const GRXGlyph* b) {
  const int32_t na = grxIndexNumber(a), nb = grxIndexNumber(b);
  if (na == -1) return nb == -1 ? 0 : 1;
  if (nb == -1) return -1;
  return na < nb ? -1 : na > nb ? 1 : 0;
}

// Breaks ties between equal numbers: unedited before edited, then the lower source kind. Two
// edited entries stay equal.
int grxCompareEntries(const GRXGlyph* a, const GRXGlyph* b) {
  const int c = grxCompareNumbers(a, b);
  if (c) return c;
  if (!a->edited && b->edited) return -1;
  if (a->edited && !b->edited) return 1;
  if (a->edited && b->edited) return 0;
  const uint32_t ka = a->source ? a->source->kind : 0, kb = b->source ? b->source->kind : 0;
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

// Judges neighbours only: 3, 5, 5 is sorted but not unique, and 3, 7, 5 is neither. Two neighbours
// without numbers count as duplicates. Table targets get no bits, since their glyphs are found by
// index.
void grxUpdateSortState(GRX* g) {
  if (!g) return;
  g->sortState = 0;
  const int32_t kind = grxTargetKind(g);
  if (kind != GRX_SOURCE_KXS && kind != GRX_SOURCE_BLOBS) return;
  bool sorted = true, unique = true;
  for (uint32_t i = 1; i < g->glyphCount; ++i) {
    const int c = grxCompareNumbers(&g->glyphs[i - 1], &g->glyphs[i]);
    if (c != -1) unique = false;
    if (c == 1) {
      sorted = false;
      // A falling pair has cleared both flags, so the remaining entries cannot change the result.
      break;
    }
  }
  if (sorted) g->sortState |= GRX_SORTED;
  if (unique) g->sortState |= GRX_UNIQUE;
  grxSortState(g);
}

void grxSortState(GRX* g) {
  if (!g) return;
  const bool s = g->sortState & GRX_SORTED, u = g->sortState & GRX_UNIQUE;
  if (s && u) std::printf("*** GRX sorted and unique, binary search possible. ***\n");
  else if (s) std::printf("*** GRX sorted but not unique, linear search required. ***\n");
  else if (u) std::printf("*** GRX unique but not sorted, linear search required. ***\n");
  else std::printf("*** GRX neither unique nor sorted, linear search required. ***\n");
}

// With mode set all of bits must be present, otherwise one of them is enough.
int grxTestSortState(GRX* g, uint32_t bits, int mode) {
  if (!g) return 0;
  return mode ? (g->sortState & bits) == bits : (g->sortState & bits) != 0;
}

// ---- edits -----------------------------------------------------------------------------------

int grxIndexSetKxb(GRX* g, int32_t index, kxb* outline, int takeNumber) {
  if (!validIndex(g, index) || !outline) return GRX_EDIT_BAD_ARGUMENT;
  GRXGlyph& e = g->glyphs[index];
  // Read before the edit goes in, because an edited outline can itself supply the number.
  const int32_t before = grxIndexNumber(&e);
  int status = 0;
  if (!e.edited) {
    e.edited = kxb_duplicate(outline);
    if (!e.edited) return GRX_EDIT_NO_MEMORY;
    status = kxb_update_header(e.edited, 0, 1);
  } else if (kxb_compare(e.edited, outline, takeNumber) == 0) {
    status = GRX_EDIT_UNCHANGED;
  } else {
    status = kxb_copy(e.edited, outline);
    if (!status) status = kxb_update_header(e.edited, 0, 1);
  }
  if (status > 0) return status;
  // Without takeNumber the glyph keeps its earlier number even when the given outline carries
  // another.
  if (!takeNumber && kxb_get_char_number(e.edited) != before) status = kxb_set_char_number(e.edited, before);
  if (grxIndexNumber(&e) != before) grxUpdateSortState(g);
  return status;
}

// Tests index itself for direction 0, else finds the next changed glyph above or below it; -1
// means none. A negative index starts the search at the first or last glyph.
int32_t grxIndexChanged(GRX* g, int32_t index, int direction) {
  if (!g || g->glyphCount == 0) return -1;
  const int32_t kind = grxTargetKind(g);
  const GRXSource* target = grxTarget(g);
  const int32_t targetCount = grxSourceGlyphCount(target);
  auto changed = [&](int32_t i) {
    const GRXGlyph& e = g->glyphs[i];
    if (kind == GRX_SOURCE_KXS || kind == GRX_SOURCE_BLOBS) return e.edited || e.source != target;
    // In a table target a foreign glyph past the target's own count is not reported unless edited,
    // as it replaces none of the table's glyphs.
    if (kind >= GRX_SOURCE_GLYF && kind <= GRX_SOURCE_CID) return e.edited || (e.source != target && i < targetCount);
    return false;
  };
  const int32_t n = int32_t(g->glyphCount);
  if (direction == 0) return index >= 0 && index < n && changed(index) ? index : -1;
  if (direction > 0) {
    for (int32_t i = index < 0 ? 0 : index + 1; i < n; ++i)
      if (changed(i)) return i;
    return -1;
  }
  // An index past the end is pulled in: 20 with 10 glyphs starts at 9.
  for (int32_t i = index < 0 ? n - 1 : std::min(index, n) - 1; i >= 0; --i)
    if (changed(i)) return i;
  return -1;
}

// Points the entry back to the target's own glyph and drops the edit. Name, FD and metrics stay as
// they are.
int grxIndexRevertGlyph(GRX* g, int32_t index) {
  if (!validIndex(g, index)) return GRX_EDIT_BAD_ARGUMENT;
  const int32_t kind = grxTargetKind(g);
  if (kind < GRX_SOURCE_KXS || kind > GRX_SOURCE_CID) return GRX_EDIT_BAD_ARGUMENT;
  if (grxIndexChanged(g, index, 0) != index) return GRX_EDIT_UNCHANGED;
  GRXGlyph& e = g->glyphs[index];
  if (kind == GRX_SOURCE_KXS || kind == GRX_SOURCE_BLOBS) {
    // The number may sit in the edited outline, so it is read before that is deleted.
    const int32_t number = grxIndexNumber(&e);
    kxb_delete(&e.edited);
    e.key = number;
  } else {
    // A glyph past the end of the target's table has no original to return to.
    if (index >= grxSourceGlyphCount(grxTarget(g))) return GRX_EDIT_BAD_ARGUMENT;
    kxb_delete(&e.edited);
    e.key = index;
  }
  e.source = grxTarget(g);
  return 0;
}

int grxIndexIsUnchanged(GRX* g, int32_t index) {
  const GRXGlyph* e = grxGlyph(g, index);
  if (!e || e->edited || !grxIsTarget(g, e->source)) return 0;
  const int32_t kind = grxTargetKind(g);
  // A table glyph moved to another index (glyphs removed or pasted before
  // it) is not the table's glyph at this index.
  if (kind >= int32_t(GRX_SOURCE_GLYF) && kind <= int32_t(GRX_SOURCE_CID) && e->key != index) return 0;
  // The target must really hold the glyph: KXS and blob targets are searched by number, tables by
  // index.
  const int32_t key = kind == GRX_SOURCE_KXS || kind == GRX_SOURCE_BLOBS ? grxIndexNumber(e) : index;
  return grxSourceIndex(e->source, key) >= 0 ? 1 : 0;
}

// Returns the index after the last name cleared, with the range cut to the table: 3 to 99 of 10
// glyphs gives 10. An empty range gives 0.
int32_t grxClearNames(GRX* g, int32_t first, int32_t last) {
  if (!g || grxNormaliseRange(int32_t(g->glyphCount), &first, &last) == 0) return 0;
  for (int32_t i = first; i <= last; ++i) {
    std::free(g->glyphs[i].name);
    g->glyphs[i].name = nullptr;
  }
  return last + 1;
}
