// The CFF reader's glyph ids: the charset (names or CIDs), the encoding's
// codes of a name-keyed font and the FDSelect of a CID-keyed one.
#include "platform/cff/cffreader.h"

namespace cffreader {

namespace {

// Fills the glyph records with their names or CIDs, character codes and font DICT numbers. The
// records and the glyph count must exist first, and the charset of a name-keyed font must be read
// before its encoding, because it builds the SID-to-glyph table that the encoding looks up. A
// glyph's first code sits in its own record; further ones are chained from a fixed pool of 512
// nodes.
void addCode(CffReader* r, uint32_t gid, uint32_t code) {
  CffCode* c = &r->glyphs[gid].codes;
  if (c->code == CFF_NO_CODE) {
    c->code = code;
    return;
  }
  for (;;) {
    // A code the glyph already has is not added again and uses up no pool node.
    if (c->code == code) return;
    if (!c->next) break;
    c = c->next;
  }
  // When the pool is used up, further codes are dropped without an error and reading goes on.
  if (r->codeNodeCount >= 512) return;
  CffCode* n = &r->codeNodes[r->codeNodeCount++];
  n->next = nullptr;
  n->code = code;
  c->next = n;
}

}  // namespace

// The table stores glyph + 1, so 0 can mean that no glyph has this SID while glyph 0 stays
// distinguishable. Unknown SIDs give -1.
int glyphOfSid(const CffReader* r, uint32_t sid) {
  return sid < r->sidToGlyphSize && r->sidToGlyph[sid] ? int(r->sidToGlyph[sid] - 1) : -1;
}

int readCharset(CffReader* r, int64_t offset, bool cid) {
  const uint32_t n = r->glyphCount;
  if (n == 0) return CFF_OK;  // no glyphs, nothing to name
  uint16_t* ids = allocArray<uint16_t>(r->mem, n);
  if (!ids) return CFF_ERR_NO_MEMORY;
  int status = CFF_OK;
  // Offsets 0 to 2 select predefined charsets for name-keyed fonts only. In a CID-keyed font they
  // fall through to the next test and are rejected.
  if (!cid && offset >= 0 && offset <= 2) {
    for (uint32_t g = 0; g < n; ++g) {
      if (offset == 0) ids[g] = g < CffIsoAdobeCount() ? uint16_t(g) : 0;
      else if (offset == 1) ids[g] = CffExpertSid(uint16_t(g));
      else ids[g] = CffExpertSubsetSid(uint16_t(g));
    }
  } else if (offset < 4 || !r->in.has(uint64_t(offset), 1)) {
    status = CFF_ERR_BAD_CHARSET;
  } else {
    SfntReader& in = r->in;
    uint64_t p = uint64_t(offset);
    const uint8_t format = in.u8(p++);
    // Glyph 0 is not stored in the charset, so ids start at glyph 1 and format 0 holds n - 1 of
    // them.
    uint32_t g = 1;
    if (format == 0) {
      if (!in.hasArray(p, n - 1, 2)) status = CFF_ERR_BAD_CHARSET;
      else
        for (; g < n; ++g, p += 2) ids[g] = in.u16(p);
    } else if (format == 1 || format == 2) {
      const int step = format == 1 ? 3 : 4;
      while (g < n) {
        if (!in.has(p, step)) { status = CFF_ERR_BAD_CHARSET; break; }
        const uint32_t first = in.u16(p);
        const uint32_t left = format == 1 ? in.u8(p + 2) : in.u16(p + 2);
        p += step;
        // A range covers left + 1 glyphs: first 34 with left 2 gives 34, 35 and 36. A last range
        // that runs past the glyph count is cut off.
        for (uint32_t k = 0; k <= left && g < n; ++k) ids[g++] = uint16_t(first + k);
      }
    } else {
      status = CFF_ERR_BAD_CHARSET;
    }
  }
  if (status == CFF_OK) {
    ids[0] = 0;
    if (!cid) {
      // SIDs below 391 are the standard strings and the font's own follow, so 10 own strings make
      // a table for SIDs 0 to 400.
      r->sidToGlyphSize = 391 + r->stringCount;
      r->sidToGlyph = allocArray<uint32_t>(r->mem, r->sidToGlyphSize);
      if (!r->sidToGlyph) status = CFF_ERR_NO_MEMORY;
    }
    for (uint32_t g = 0; status == CFF_OK && g < n; ++g) {
      CffGlyphInfo* gi = &r->glyphs[g];
      if (cid) {
        gi->flags = CFF_GLYPH_CID;
        gi->cid = ids[g];
      } else {
        gi->nameId = ids[g];
        gi->name = sidString(r, ids[g]);
        // When several glyphs share a SID, the lowest glyph keeps the table entry; the others
        // still get their name.
        if (ids[g] < r->sidToGlyphSize && !r->sidToGlyph[ids[g]]) r->sidToGlyph[ids[g]] = g + 1;
      }
    }
  }
  release(r->mem, ids);
  return status;
}

int readEncoding(CffReader* r, int64_t offset) {
  r->codeNodes = allocArray<CffCode>(r->mem, 512);
  if (!r->codeNodes) return CFF_ERR_NO_MEMORY;
  if (offset == 0 || offset == 1) {
    for (uint32_t code = 0; code < 256; ++code) {
      const uint16_t sid = offset == 0 ? CffStandardEncodingSid(code) : CffExpertEncodingSid(code);
      const int g = sid ? glyphOfSid(r, sid) : -1;
      // Glyph 0 is left out, so codes without a real glyph are not mapped to it.
      if (g > 0) addCode(r, uint32_t(g), code);
    }
    return CFF_OK;
  }
  SfntReader& in = r->in;
  uint64_t p = uint64_t(offset);
  if (offset < 4 || !in.has(p, 2)) return CFF_ERR_BAD_ENCODING;
  const uint8_t format = in.u8(p++);
  const uint32_t count = in.u8(p++);
  uint32_t g = 1;
  if ((format & 0x7f) == 0) {
    if (!in.has(p, count)) return CFF_ERR_BAD_ENCODING;
    // Codes for glyphs past the count are skipped but still stepped over, so p ends up at the
    // supplement.
    for (uint32_t i = 0; i < count; ++i, ++g)
      if (g < r->glyphCount) addCode(r, g, in.u8(p + i));
    p += count;
  } else if ((format & 0x7f) == 1) {
    if (!in.hasArray(p, count, 2)) return CFF_ERR_BAD_ENCODING;
    for (uint32_t i = 0; i < count; ++i, p += 2) {
      const uint32_t first = in.u8(p), left = in.u8(p + 1);
      // First 65 with left 2 gives codes 65, 66 and 67 to three successive glyphs. The glyph
      // number advances even when a code above 255 is skipped.
      for (uint32_t k = 0; k <= left; ++k, ++g)
        if (g < r->glyphCount && first + k < 256) addCode(r, g, first + k);
    }
  } else {
    return CFF_ERR_BAD_ENCODING;
  }
  // The high bit announces a supplement and the low seven bits hold the format, so 0x81 means
  // ranges plus a supplement. Each supplement entry is a code byte followed by a two-byte SID,
  // which gives a glyph an additional code.
  if (format & 0x80) {
    if (!in.has(p, 1)) return CFF_ERR_BAD_ENCODING;
    const uint32_t sups = in.u8(p++);
    if (!in.hasArray(p, sups, 3)) return CFF_ERR_BAD_ENCODING;
    for (uint32_t i = 0; i < sups; ++i, p += 3) {
      const int sg = glyphOfSid(r, in.u16(p + 1));
      if (sg >= 0) addCode(r, uint32_t(sg), in.u8(p));
    }
  }
  return CFF_OK;
}

int readFdSelect(CffReader* r, int64_t offset) {
  SfntReader& in = r->in;
  if (offset < 4 || !in.has(uint64_t(offset), 1)) return CFF_ERR_BAD_FDSELECT;
  uint64_t p = uint64_t(offset);
  const uint8_t format = in.u8(p++);
  const uint32_t n = r->glyphCount;
  if (format == 0) {
    if (!in.has(p, n)) return CFF_ERR_BAD_FDSELECT;
    for (uint32_t g = 0; g < n; ++g) {
      // Each number is checked against the font DICT count before it is stored, so it can later
      // index the font DICTs.
      if (in.u8(p + g) >= r->fdCount) return CFF_ERR_BAD_FDSELECT;
      r->glyphs[g].fd = in.u8(p + g);
    }
    return CFF_OK;
  }
  if (format != 3 || !in.has(p, 2)) return CFF_ERR_BAD_FDSELECT;
  const uint32_t ranges = in.u16(p);
  p += 2;
  // The two sentinel bytes after the last range are checked here too, because the loop reads the
  // next range's first glyph even for the last range.
  if (ranges == 0 || !in.hasArray(p, ranges, 3) || !in.has(p + uint64_t(ranges) * 3, 2)) return CFF_ERR_BAD_FDSELECT;
  for (uint32_t i = 0; i < ranges; ++i, p += 3) {
    const uint32_t first = in.u16(p);
    const uint8_t fd = in.u8(p + 2);
    const uint32_t next = in.u16(p + 3);  // next range's first or the sentinel
    // Starting at 0 and never going backwards makes the ranges join without gaps. Firsts 0 and 5
    // with sentinel 10 give glyphs 0 to 4 the first range's DICT and 5 to 9 the second's.
    if ((i == 0 && first != 0) || next < first || fd >= r->fdCount) return CFF_ERR_BAD_FDSELECT;
    for (uint32_t g = first; g < next && g < n; ++g) r->glyphs[g].fd = fd;
  }
  const uint32_t sentinel = in.u16(p);
  // A sentinel below the glyph count would leave the last glyphs without an assigned DICT; a
  // larger one is accepted, since the loop stops at the count.
  if (sentinel < n) return CFF_ERR_BAD_FDSELECT;
  return CFF_OK;
}

}  // namespace cffreader
