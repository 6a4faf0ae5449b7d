// The 'just' listing: the header, then for each direction its class lookup,
// width delta clusters and postcompensation actions. Counts, offsets and
// action lengths that reach outside the table make it bad data.
#include <cstdio>
#include <cstdlib>

#include "fontlib/basics.h"
#include "listing/aattables.h"
#include "listing/parsers.h"

namespace {

// A count of 0 still asks for one element, so callers can take a null result as out of memory and
// not as an empty array. They need the memory zero-filled: after a failed read, freeJustDirection
// looks at pointers and counts that the read never reached.
template <typename T>
T* justZeroed(uint64_t count) {
  return static_cast<T*>(vyrmallocSized((count ? count : 1) * sizeof(T)));
}

// Indexed by the low two bits of the grow and shrink flags, so four entries cover each possible
// value.
const char* const kJustPriorities[4] = {"Kashida priority", "White Space priority", "Inter-character priority",
                                        "Null priority"};

// The type comes straight from the font, so the test keeps the index inside the five names; a type
// of 5 or more is listed as "unknown" and not refused.
const char* justActionName(uint16_t type) {
  static const char* const names[5] = {"Decomposition action", "Unconditional add glyph action",
                                       "Conditional add Glyph action", "Stretch glyph action",
                                       "Ductile glyph action"};
  return type < 5 ? names[type] : "unknown";
}

// Fills one record of the action array that readJustDirection allocated. Its own blocks hang on
// that record at once, so after a failure freeJustDirection still finds them. For types other than
// 0, 1 and 2 both body pointers stay null and the listing shows just class, type and length.
int readJustAction(SfntReader& r, uint64_t at, JustAction& a) {
  if (!r.has(at, 8)) return SFNT_ERR_BAD_DATA;
  a.actionClass = r.u16(at);
  a.actionType = r.u16(at + 2);
  a.actionLength = r.u32(at + 4);
  // The length includes the 8-byte header and the caller steps by it; with a smaller value, such
  // as 0, the next action would overlap this one.
  if (a.actionLength < 8) return SFNT_ERR_BAD_DATA;
  const uint64_t body = at + 8;
  if (a.actionType == 0) {
    // The 12 fixed bytes are checked first because the glyph count used by the second check lies
    // in them, at body + 10. With a count of 3, six more bytes must follow, from body + 12 to body
    // + 17.
    if (!r.has(body, 12) || !r.hasArray(body + 12, r.u16(body + 10), 2)) return SFNT_ERR_BAD_DATA;
    a.decomposition = justZeroed<JustDecomposition>(1);
    if (!a.decomposition) return SFNT_ERR_NO_MEMORY;
    JustDecomposition& d = *a.decomposition;
    d.lowerLimit = r.s32(body);
    d.upperLimit = r.s32(body + 4);
    d.order = r.u16(body + 8);
    d.glyphs = justZeroed<uint16_t>(r.u16(body + 10));
    if (!d.glyphs) return SFNT_ERR_NO_MEMORY;
    d.glyphCount = r.u16(body + 10);
    for (uint32_t k = 0; k < d.glyphCount; ++k) d.glyphs[k] = r.u16(body + 12 + 2ull * k);
  } else if (a.actionType == 1 || a.actionType == 2) {
    // Type 1 carries one 16-bit word and type 2 carries three, so 2 or 6 bytes must follow the
    // header.
    const uint32_t words = a.actionType == 1 ? 1 : 3;
    if (!r.hasArray(body, words, 2)) return SFNT_ERR_BAD_DATA;
    a.addGlyph = justZeroed<uint16_t>(words);
    if (!a.addGlyph) return SFNT_ERR_NO_MEMORY;
    for (uint32_t k = 0; k < words; ++k) a.addGlyph[k] = r.u16(body + 2ull * k);
  }
  return SFNT_OK;
}

// Reads the direction's header and the class lookup right behind it, then follows the two offsets,
// which count from the start of the table and not from this header. The new direction is stored in
// *out before those reads, so on failure the caller can free what was built so far.
int readJustDirection(SfntReader& r, uint64_t at, bool horizontal, JustDirection** out) {
  if (!r.has(at, 8)) return SFNT_ERR_BAD_DATA;
  JustDirection* d = justZeroed<JustDirection>(1);
  if (!d) return SFNT_ERR_NO_MEMORY;
  *out = d;
  d->justClassTableOffset = r.u16(at);
  d->wdcTableOffset = r.u16(at + 2);
  d->pcTableOffset = r.u16(at + 4);
  d->lookupFormat = r.u16(at + 6);
  uint64_t cursor = at + 8;
  if (const int status = ttdumpReadLookupTable(r, &cursor, d->lookupFormat, 0, &d->lookup)) return status;
  // Without a cluster table offset the direction has no clusters.
  if (d->wdcTableOffset) {
    const uint64_t wdc = d->wdcTableOffset;
    // Testing the count against the bytes present bounds the allocation below. A record takes 24
    // bytes: a 4-byte class, four 4-byte limits and two 2-byte flag words. Record 2 therefore
    // starts at wdc + 4 + 48.
    if (!r.has(wdc, 4) || !r.hasArray(wdc + 4, r.u32(wdc), 24)) return SFNT_ERR_BAD_DATA;
    const uint32_t count = r.u32(wdc);
    d->pairs = justZeroed<JustWidthDeltaPair>(count);
    if (!d->pairs) return SFNT_ERR_NO_MEMORY;
    d->pairCount = count;
    for (uint32_t k = 0; k < count; ++k) {
      const uint64_t p = wdc + 4 + 24ull * k;
      JustWidthDeltaPair& pair = d->pairs[k];
      pair.justClass = r.u32(p);
      // Each pair owns a separate limits block. If this allocation fails, pairCount already covers
      // the pairs not yet filled, whose null limits std::free ignores.
      pair.limits = justZeroed<JustWidthDeltaLimits>(1);
      if (!pair.limits) return SFNT_ERR_NO_MEMORY;
      *pair.limits = {r.s32(p + 4), r.s32(p + 8), r.s32(p + 12), r.s32(p + 16), r.u16(p + 20), r.u16(p + 22)};
    }
  }
  if (d->pcTableOffset) {
    const uint64_t pc = d->pcTableOffset;
    if (!r.has(pc, 2)) return SFNT_ERR_BAD_DATA;
    JustPostcomp* p = justZeroed<JustPostcomp>(1);
    if (!p) return SFNT_ERR_NO_MEMORY;
    d->postcomp = p;
    p->lookupFormat = r.u16(pc);
    uint64_t pcCursor = pc + 2;
    if (const int status = ttdumpReadLookupTable(r, &pcCursor, p->lookupFormat, 0, &p->lookup)) return status;
    // The action count has no offset of its own: it stands where ttdumpReadLookupTable left the
    // cursor.
    if (!r.has(pcCursor, 4)) return SFNT_ERR_BAD_DATA;
    const uint32_t count = r.u32(pcCursor);
    // Goes to standard output and not into the listing.
    if (horizontal) std::printf("pPCARecords->actionCount: %d\n", count);
    // Every action holds at least its 8-byte header.
    if (!r.hasArray(pcCursor + 4, count, 8)) return SFNT_ERR_BAD_DATA;
    p->actions = justZeroed<JustAction>(count);
    if (!p->actions) return SFNT_ERR_NO_MEMORY;
    p->actionCount = count;
    uint64_t actionAt = pcCursor + 4;
    // Actions vary in length, so each position depends on the lengths before it: after lengths 12
    // and 20 the third action starts 32 bytes into the array. readJustAction tests each header
    // again, since the check above covers just the minimum size.
    for (uint32_t k = 0; k < count; ++k) {
      if (const int status = readJustAction(r, actionAt, p->actions[k])) return status;
      actionAt += p->actions[k].actionLength;
    }
  }
  return SFNT_OK;
}

// Accepts a direction at whatever stage its read stopped, which is why arrays are tested before
// their counts are used. Inner blocks go before the blocks that hold the pointers to them.
void freeJustDirection(JustDirection* d) {
  if (!d) return;
  ttdumpFreeLookupTable(&d->lookup);
  for (uint32_t k = 0; d->pairs && k < d->pairCount; ++k) std::free(d->pairs[k].limits);
  std::free(d->pairs);
  if (JustPostcomp* p = d->postcomp) {
    ttdumpFreeLookupTable(&p->lookup);
    for (uint32_t k = 0; p->actions && k < p->actionCount; ++k) {
      if (p->actions[k].decomposition) std::free(p->actions[k].decomposition->glyphs);
      std::free(p->actions[k].decomposition);
      std::free(p->actions[k].addGlyph);
    }
    std::free(p->actions);
    std::free(p);
  }
  std::free(d);
}

// Needs a direction that was read with SFNT_OK, since each pair's limits are dereferenced without
// a test. The horizontal flag changes the headings, not the values listed.
void listJustDirection(TTDumpFile& f, const char* fileName, const JustDirection& d, bool horizontal) {
  if (horizontal) {
    f.line("   Horizontal Justification Header");
    f.line("   -------------------------------");
  } else {
    f.line("   Vertical Justification Header");
    f.line("   -----------------------------");
  }
  f.newlines();
  f.line("   JustClassTableOffset:  %6d", d.justClassTableOffset);
  f.line("   WdcTableOffset:        %6d", d.wdcTableOffset);
  f.line("   PcTableOffset:         %6d", d.pcTableOffset);
  f.line("   LookupTable Format:    %6d", d.lookupFormat);
  f.newlines();
  ttdumpAatLookupTable(&f, fileName, d.lookup, 0);
  f.line("   Width Delta Clusters Subtable");
  f.line("   -----------------------------");
  f.newlines();
  f.line("   Number of WidthDeltaClusters:  %6d", d.pairCount);
  f.newlines();
  for (uint32_t k = 0; k < d.pairCount; ++k) {
    const JustWidthDeltaLimits& l = *d.pairs[k].limits;
    if (horizontal) {
      f.line("   %3d. Cluster:", k + 1);
      f.line("   -------------");
    } else {
      f.line("   %4d. Cluster:", k + 1);
      f.line("   --------------");
    }
    f.newlines();
    f.line("   JustClass:          %6d", d.pairs[k].justClass);
    f.line("   BeforeGrowLimit:    %6.2f", ttdumpFixed(l.beforeGrowLimit));
    f.line("   BeforeShrinkLimit:  %6.2f", ttdumpFixed(l.beforeShrinkLimit));
    f.line("   AfterGrowLimit:     %6.2f", ttdumpFixed(l.afterGrowLimit));
    f.line("   AfterShrinkLimit:   %6.2f", ttdumpFixed(l.afterShrinkLimit));
    // The whole word is printed in hex, while the name comes from its two lowest bits: 0x1002 & 3
    // is 2, which gives "1002 (Inter-character priority)".
    f.line("   GrowFlags (hex):    %6x (%s)", l.growFlags, kJustPriorities[l.growFlags & 3]);
    f.line("   ShrinkFlags (hex):  %6x (%s)", l.shrinkFlags, kJustPriorities[l.shrinkFlags & 3]);
  }
  // Null when PcTableOffset is 0; the direction's listing then ends with the clusters.
  if (!d.postcomp) return;
  const JustPostcomp& p = *d.postcomp;
  f.newlines(2);
  f.line("   Postcomensation Subtable");
  f.line("   ------------------------");
  f.newlines();
  ttdumpAatLookupTable(&f, fileName, p.lookup, 0);
  f.line("   Postcompensation Action Records:");
  f.line("   --------------------------------");
  f.newlines();
  f.line("   ActionCount:     %6d", p.actionCount);
  f.newlines();
  for (uint32_t k = 0; k < p.actionCount; ++k) {
    const JustAction& a = p.actions[k];
    f.line("   %4d. Action:", k + 1);
    f.line("   -------------");
    f.newlines();
    f.line("   ActionClass:        %6d", a.actionClass);
    f.line("   ActionType:         %6d (%s)", a.actionType, justActionName(a.actionType));
    // Prints the low 16 bits of the 32-bit length: 65548 is listed as 12.
    f.line("   ActionLength:       %6d", a.actionLength & 0xFFFF);
    if (a.decomposition) {
      const JustDecomposition& dc = *a.decomposition;
      f.line("   LowerLimit:         %6.2f", ttdumpFixed(dc.lowerLimit));
      f.line("   UpperLimit:         %6.2f", ttdumpFixed(dc.upperLimit));
      f.line("   Order:              %6d", dc.order);
      f.line("   DecomposedCount:    %6d", dc.glyphCount);
      f.newlines();
      f.line("   Glyphs Array:");
      f.line("   -------------");
      f.newlines();
      for (uint32_t g = 0; g < dc.glyphCount; ++g) f.line("   %6d", dc.glyphs[g]);
    }
  }
}

}  // namespace

// On failure *out may hold a partly read table, which the caller must pass to ttdumpFreeJust. The
// earliest error returns leave *out untouched, so it has to be null beforehand.
int ttdumpReadJust(const uint8_t* data, JustTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, 10)) return SFNT_ERR_BAD_DATA;
  JustTable* t = justZeroed<JustTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  t->version = r.s32(0);
  t->format = r.u16(4);
  t->horizOffset = r.u16(6);
  t->vertOffset = r.u16(8);
  // An offset of 0 means that the direction is absent; its pointer stays null and ttdumpJust skips
  // its section.
  if (t->horizOffset)
    if (const int status = readJustDirection(r, t->horizOffset, true, &t->horizontal)) return status;
  if (t->vertOffset)
    if (const int status = readJustDirection(r, t->vertOffset, false, &t->vertical)) return status;
  return SFNT_OK;
}

// Resets the caller's pointer, so a second call does nothing.
void ttdumpFreeJust(JustTable** just) {
  if (!just || !*just) return;
  freeJustDirection((*just)->horizontal);
  freeJustDirection((*just)->vertical);
  std::free(*just);
  *just = nullptr;
}

// Reads the whole table before opening the listing, so bad data are reported without a file being
// opened. Once the file is open, the result is that of closing it.
int ttdumpJust(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('j', 'u', 's', 't'));
  if (!e) return TTDUMP_ERR_NO_JUST;
  JustTable* t = nullptr;
  if (const int status = ttdumpReadJust(e->data, &t, e->length)) {
    ttdumpFreeJust(&t);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeJust(&t);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   ***** 'just' - justification table *****");
  f.line("   Justification Table Header");
  f.line("   --------------------------");
  f.newlines();
  f.line("   Version:      %6.2f", ttdumpFixed(t->version));
  f.line("   Format:       %6d", t->format);
  f.line("   horizOffset:  %6d", t->horizOffset);
  f.line("   vertOffset:   %6d", t->vertOffset);
  f.newlines();
  if (t->horizontal) listJustDirection(f, fileName, *t->horizontal, true);
  if (t->vertical) listJustDirection(f, fileName, *t->vertical, false);
  ttdumpFreeJust(&t);
  f.newlines();
  return f.close();
}
