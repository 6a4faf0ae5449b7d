// The glyph repository over a 'CFF ' table: reading the table into a
// repository (copied or held in place), freeing it with its buffer, and
// which standard charsets and encodings its glyph names match.
#include "grx/grx.h"

#include <cstdlib>
#include <cstring>

#include "fontlib/cffcharsets.h"
#include "fontlib/cffencodings.h"
#include "fontlib/sfnt.h"
#include "grx/grxcff.h"

// Builds a repository with one source around a CFF table, frees it again, and reports which
// standard charsets and encodings its glyphs match. The creator takes the bytes as they are and
// leaves them to its caller on failure: one reader gives it a malloc copy, the other holds the
// caller's table and records that in heldSource. grxFreeTable reads that field to choose between
// letting go and freeing, so it looks before the repository goes. The charset and encoding checks
// only read names and codes.
int grxCreateFromCff(GRX** out, const uint8_t* cff, uint32_t length) {
  if (!out) return 1;
  *out = nullptr;
  GRX* g = grxNew();
  if (!g) return 1;
  if (grxAddSource(g, nullptr, GRX_SOURCE_NONE)) {
    grxFree(&g);
    return 1;
  }
  GRXCff* context = nullptr;
  if (grxCffNew(cff, length, &context)) {
    grxFree(&g);
    return 2;
  }
  grxCffEncoding(context, g->encoding);
  g->sources[0].kind = grxCffIsCid(context) ? GRX_SOURCE_CID : GRX_SOURCE_CFF;
  g->sources[0].data = context;
  const int32_t n = grxCffGlyphCount(context);
  if (n > 0) {
    if (grxInsertGlyphs(g, 0, n)) {
      grxFree(&g);
      return 1;
    }
    for (int32_t i = 0; i < n; ++i) grxInitGlyph(&g->glyphs[i], &g->sources[0], i);
  }
  *out = g;
  return 0;
}

int grxReadCffTable(const uint8_t* table, uint32_t length, GRX** out) {
  if (!table || !out || length == 0) return 1;
  *out = nullptr;
  auto* copy = static_cast<uint8_t*>(std::malloc(length));
  if (!copy) return 2;
  std::memcpy(copy, table, length);
  const int status = grxCreateFromCff(out, copy, length);
  // On failure the copy still belongs to this function: grxCreateFromCff drops the repository it
  // began, not the bytes it was given.
  if (status) {
    std::free(copy);
    return status;
  }
  grxUpdateSortState(*out);
  return 0;
}

int grxReadHeldCffTable(const uint8_t* table, uint32_t length, GRX** out) {
  if (!table || !out || length == 0) return 1;
  *out = nullptr;
  // The hold is taken before the CFF context starts to use the table in place. A failure gives it
  // back below; after success grxFreeTable does.
  SfntHoldTableData(table);
  const int status = grxCreateFromCff(out, table, length);
  if (status) {
    SfntLetGoTableData(table);
    return status;
  }
  grxTargetCff(*out)->heldSource = table;
  grxUpdateSortState(*out);
  return 0;
}

void grxFreeTable(GRX** pg) {
  if (!pg || !*pg) return;
  if (GRXCff* cff = grxTargetCff(*pg)) {
    const char* borrowed = nullptr;
    char* owned = nullptr;
    // The stream gives up its pointers before grxFree runs, while the context can still be
    // reached. The borrowed pointer is freed only when no held source is recorded, since a held
    // table is not this repository's to free.
    cffBufferDetach(&cff->streams.source, &borrowed, &owned, nullptr);
    std::free(owned);
    if (cff->heldSource)
      SfntLetGoTableData(cff->heldSource);
    else
      std::free(const_cast<char*>(borrowed));
  }
  grxFree(pg);
}

CffTopDict* grxTopDict(GRX* g) { return grxCffTopDict(grxTargetCff(g)); }

int32_t grxIndexCid(GRX* g, int32_t index) {
  if (!grxGlyph(g, index)) return -1;
  return grxCffCidOfGlyph(grxTargetCff(g), index);
}

int grxCffCharsetKind(GRX* g) {
  if (!g || g->glyphCount == 0) return 0;
  struct Charset {
    int bit;
    uint16_t count;
    const char* (*name)(uint16_t);
  };
  const Charset sets[] = {{1, CffIsoAdobeCount(), CffIsoAdobeName},
                          {2, CffExpertCount(), CffExpertName},
                          {4, CffExpertSubsetCount(), CffExpertSubsetName}};
  int bits = 0;
  for (const Charset& c : sets) {
    // A font with more glyphs than the set cannot match it, but a shorter one can match its
    // beginning. The bits add up: a font of just .notdef and space begins all three charsets and
    // gives 1 + 2 + 4 = 7.
    if (c.count < g->glyphCount) continue;
    bool all = true;
    for (uint32_t i = 0; i < g->glyphCount && all; ++i) {
      const char* name = nullptr;
      grxIndexGlyphInfo(g, int32_t(i), nullptr, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
      const char* want = c.name(uint16_t(i));
      all = name && want && std::strcmp(name, want) == 0;
    }
    if (all) bits |= c.bit;
  }
  return bits;
}

int grxCffEncodingKind(GRX* g) {
  if (!g) return 0;
  const char* names[256];
  for (int code = 0; code < 256; ++code) {
    // A code without a named glyph counts as .notdef, so it agrees only where the standard
    // encoding has .notdef as well.
    names[code] = ".notdef";
    const int32_t gid = g->encoding[code];
    const char* name = nullptr;
    if (gid >= 0)
      grxIndexGlyphInfo(g, gid, nullptr, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
    if (name) {
      // The static buffers of generated names are overwritten: CFF names stay.
      names[code] = name;
    }
  }
  // All 256 codes must agree. A single different name rules an encoding out, and 0 is left when
  // both fail.
  for (int kind : {1, 2}) {
    bool equal = true;
    for (uint32_t code = 0; code < 256 && equal; ++code)
      equal = std::strcmp(names[code], kind == 1 ? CffStandardEncodingName(code) : CffExpertEncodingName(code)) == 0;
    if (equal) return kind;
  }
  return 0;
}
