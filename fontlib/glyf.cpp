// TrueType glyph descriptions: parsing one glyph into a record, and bounded
// readers and editors on a glyph's raw bytes.
#include "fontlib/glyf.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

namespace {

// Parses TrueType glyph descriptions into records and also answers questions about, or edits, a
// glyph's raw bytes in place. A negative contour count marks a composite glyph and decides which
// parser, record type and walk applies. The raw-byte functions rest on componentFits, which checks
// a whole component before it is followed, and on findInstructions, which locates the instruction
// field for both kinds of glyph. The statistics walk at the end uses the same component functions
// to descend through nested composites under limits on depth and visits.
constexpr uint32_t kHeaderSize = 10;

// Size of a component record with these flags.
uint32_t componentSize(uint16_t flags) {
  // Flags, glyph index and two arguments take 8 bytes with word arguments and 6 with byte ones;
  // the scale adds to that, so words with a 2x2 matrix make 16. When several scale flags are set
  // the first tested wins, and parseComposite must test them in the same order to stay aligned.
  uint32_t size = (flags & SFNT_COMP_ARGS_ARE_WORDS) ? 8 : 6;
  if (flags & SFNT_COMP_HAVE_SCALE)
    size += 2;
  else if (flags & SFNT_COMP_HAVE_XY_SCALE)
    size += 4;
  else if (flags & SFNT_COMP_HAVE_2X2)
    size += 8;
  return size;
}

// Size of the component record at c (flags word first); c must have 2 bytes.
uint32_t componentSizeAt(const uint8_t* c) { return componentSize(SfntGetUShort(c)); }

// True when a whole component record starts at offset of the glyph.
bool componentFits(SfntReader& glyph, uint64_t offset) {
  // The first test makes the flags readable, the second uses them to check the rest of the record.
  return glyph.has(offset, 4) && glyph.has(offset, componentSize(glyph.u16(offset)));
}

bool hasHeader(const uint8_t* glyph, uint32_t length) { return SfntReader(glyph, length).has(0, kHeaderSize); }

bool isComposite(const uint8_t* glyph, uint32_t length) { return hasHeader(glyph, length) && SfntGetShort(glyph) < 0; }

// Walks the component chain of a composite glyph. Returns false when it runs
// past the glyph's end; *end gets the offset behind the last component.
bool walkComponents(SfntReader& glyph, uint32_t* count, bool* anyInstructions, uint64_t* end) {
  uint64_t offset = kHeaderSize;
  uint32_t n = 0;
  bool instr = false;
  for (;;) {
    // Each step moves on by at least 6 bytes, so a chain whose flags always promise more still
    // ends here. The outputs are not written in that case.
    if (!componentFits(glyph, offset)) return false;
    const uint16_t flags = glyph.u16(offset);
    ++n;
    // One component with the flag is enough, whichever it is; the instructions themselves come
    // once, behind the last component.
    instr |= (flags & SFNT_COMP_HAVE_INSTRUCTIONS) != 0;
    offset += componentSize(flags);
    if (!(flags & SFNT_COMP_MORE_COMPONENTS)) break;
  }
  *count = n;
  *anyInstructions = instr;
  *end = offset;
  return true;
}

// Where a glyph's instruction length field lies. 0: the glyph has no
// instruction field (a composite without flag 0x0100), 1: found, -1: the
// glyph's structure or its instructions run past length.
int findInstructions(const uint8_t* bytes, uint32_t length, uint64_t* field, uint16_t* count) {
  SfntReader glyph(bytes, length);
  if (!glyph.has(0, kHeaderSize)) return -1;
  const int16_t nc = glyph.s16(0);
  uint64_t at;
  if (nc >= 0) {
    // The field follows the 10 byte header and one 16-bit end point per contour, so with 2
    // contours it lies at 14.
    at = kHeaderSize + 2ull * uint64_t(nc);
  } else {
    uint32_t n;
    bool any;
    if (!walkComponents(glyph, &n, &any, &at)) return -1;
    if (!any) return 0;
  }
  if (!glyph.has(at, 2)) return -1;
  const uint16_t c = glyph.u16(at);
  // Field and count are given out only when the instruction bytes fit as well, so callers may use
  // them unchecked after a result of 1.
  if (!glyph.has(at + 2, c)) return -1;
  *field = at;
  *count = c;
  return 1;
}

// The end of a simple glyph's own bytes behind its instructions at 'at'
// (flags and coordinates), without the padding a font may keep behind them;
// 0 when they run past the glyph.
uint64_t simpleGlyphEnd(const uint8_t* bytes, uint32_t length, uint64_t at) {
  SfntReader r(bytes, length);
  const int16_t nc = r.s16(0);
  if (nc <= 0) return at;
  // The last contour's end point is the highest point index, so adding 1 gives the number of
  // points.
  const uint32_t numPoints = uint32_t(r.u16(kHeaderSize + 2ull * uint32_t(nc - 1))) + 1;
  uint64_t xBytes = 0, yBytes = 0;
  r.seek(at);
  for (uint32_t i = 0; i < numPoints && r.ok();) {
    const uint8_t f = r.next8();
    uint32_t times = 1;
    if (f & SFNT_PT_REPEAT) times += r.next8();
    // A repeat count running past the last point is cut off, as in parseSimple, so both agree on
    // where the coordinates begin.
    times = std::min(times, numPoints - i);
    i += times;
    // A short offset takes 1 byte, an unchanged one none, any other 2. A flag with the short bit
    // repeated 3 times covers 4 points and so adds 4 bytes.
    xBytes += uint64_t(times) * ((f & SFNT_PT_X_SHORT) ? 1 : (f & SFNT_PT_X_SAME) ? 0 : 2);
    yBytes += uint64_t(times) * ((f & SFNT_PT_Y_SHORT) ? 1 : (f & SFNT_PT_Y_SAME) ? 0 : 2);
  }
  // The reader now stands behind the flags, where all x offsets and then all y offsets follow, so
  // adding both sums gives the end.
  const uint64_t end = r.pos() + xBytes + yBytes;
  return r.ok() && end <= length ? end : 0;
}

// Copies count instruction bytes at 'at' of the glyph (the caller checked them).
bool copyInstructions(SfntInstructionList* list, SfntReader& glyph, uint64_t at, uint16_t count) {
  list->numberOfInstructions = count;
  list->lines = nullptr;
  list->bytes = nullptr;
  if (count == 0) return true;
  list->bytes = static_cast<uint8_t*>(vyrmalloc(count));
  if (!list->bytes) {
    // The count is taken back so that the list never claims bytes it does not have.
    list->numberOfInstructions = 0;
    return false;
  }
  glyph.bytes(at, list->bytes, count);
  return true;
}

template <typename T>
T* allocArray(uint32_t n) {
  // The product is formed in 64 bits and then narrowed; callers keep n at 65535 or below.
  return static_cast<T*>(vyrmalloc(int32_t(uint64_t(n) * sizeof(T))));
}

SfntStatus parseSimple(SfntGlyfGlyph* glyph, SfntReader& r) {
  const uint32_t nc = uint32_t(glyph->numberOfContours);
  uint64_t pos = kHeaderSize;
  // Covers the end points and the instruction length behind them, so the reads up to instrLength
  // need no check of their own.
  if (!r.has(pos, 2ull * nc + 2)) return SFNT_ERR_BAD_DATA;
  const uint32_t lastPoint = nc ? r.u16(pos + 2ull * (nc - 1)) : 0;
  const uint32_t numPoints = nc ? lastPoint + 1 : 0;
  // The count is stored in 16 bits: an end point of 65535 would mean 65536 points, which would be
  // stored as 0.
  if (numPoints > 0xFFFF) return SFNT_ERR_BAD_DATA;
  const uint16_t instrLength = r.u16(pos + 2ull * nc);
  const uint64_t instrAt = pos + 2ull * nc + 2;
  if (!r.has(instrAt, instrLength)) return SFNT_ERR_BAD_DATA;

  auto* simple = allocArray<SfntGlyfSimple>(1);
  if (!simple) return SFNT_ERR_NO_MEMORY;
  glyph->data = simple;  // freed with the record from here on
  simple->numberOfContours = uint16_t(nc);
  if (nc) {
    if (!(simple->Contours = allocArray<SfntGlyfContour>(nc))) return SFNT_ERR_NO_MEMORY;
    uint16_t first = 0;
    for (uint32_t i = 0; i < nc; ++i) {
      const uint16_t last = r.u16(pos + 2ull * i);
      // Only end points are in the table, so each contour starts one past the previous end: ends 3
      // and 7 give 0 to 3 and 4 to 7.
      simple->Contours[i] = {first, last};
      first = uint16_t(last + 1);
    }
  }
  if (!copyInstructions(&simple->Instructions, r, instrAt, instrLength)) return SFNT_ERR_NO_MEMORY;
  if (numPoints == 0) return SFNT_OK;

  SfntGlyfPoint* pts = allocArray<SfntGlyfPoint>(numPoints);
  if (!pts) return SFNT_ERR_NO_MEMORY;
  simple->Points = pts;
  simple->numberOfPoints = uint16_t(numPoints);

  // Flags, x offsets and y offsets are three separate runs in the table, so three loops share one
  // reader position and must stay in this order.
  r.seek(instrAt + instrLength);
  for (uint32_t i = 0; i < numPoints && r.ok();) {
    const uint8_t f = r.next8();
    pts[i++].flags = f;
    if (f & SFNT_PT_REPEAT) {
      uint32_t repeat = r.next8();
      // The repeat byte counts further points, not the total: 2 gives three points with this flag.
      // The point limit keeps a too large repeat inside the array.
      for (; repeat > 0 && i < numPoints; --repeat) pts[i++].flags = f;
    }
  }
  for (uint32_t i = 0; i < numPoints && r.ok(); ++i) {
    const uint8_t f = pts[i].flags;
    // The same bit has two meanings. With a short offset it is the sign, so byte 5 gives 5 when
    // set and -5 when clear; without one it means no change, and nothing is read. The values stay
    // offsets from the previous point and are not summed.
    if (f & SFNT_PT_X_SHORT) {
      const int16_t v = r.next8();
      pts[i].xoff = (f & SFNT_PT_X_SAME) ? v : int16_t(-v);
    } else if (!(f & SFNT_PT_X_SAME)) {
      pts[i].xoff = r.nextS16();
    }
  }
  for (uint32_t i = 0; i < numPoints && r.ok(); ++i) {
    const uint8_t f = pts[i].flags;
    if (f & SFNT_PT_Y_SHORT) {
      const int16_t v = r.next8();
      pts[i].yoff = (f & SFNT_PT_Y_SAME) ? v : int16_t(-v);
    } else if (!(f & SFNT_PT_Y_SAME)) {
      pts[i].yoff = r.nextS16();
    }
  }
  // Reads past the end of the glyph surface only here; SfntExtIntGlyfGlyph then frees the points
  // already stored.
  return r.status();
}

SfntStatus parseComposite(SfntGlyfGlyph* glyph, SfntReader& r) {
  uint32_t count;
  bool anyInstructions;
  uint64_t end;
  // This first walk checks and counts the components, so the array can be sized exactly and the
  // second walk below can read without checks.
  if (!walkComponents(r, &count, &anyInstructions, &end)) return SFNT_ERR_BAD_DATA;
  if (count > 0xFFFF) return SFNT_ERR_BAD_DATA;
  uint16_t instrLength = 0;
  if (anyInstructions) {
    if (!r.has(end, 2)) return SFNT_ERR_BAD_DATA;
    instrLength = r.u16(end);
    if (!r.has(end + 2, instrLength)) return SFNT_ERR_BAD_DATA;
  }

  auto* composite = allocArray<SfntGlyfComposite>(1);
  if (!composite) return SFNT_ERR_NO_MEMORY;
  glyph->data = composite;
  if (!(composite->Components = allocArray<SfntGlyfComponent>(count))) return SFNT_ERR_NO_MEMORY;
  // Set after the allocation, so a record without components claims none.
  composite->numberOfParts = uint16_t(count);

  uint64_t p = kHeaderSize;
  for (uint32_t i = 0; i < count; ++i) {
    SfntGlyfComponent& c = composite->Components[i];
    c.flags = r.u16(p);
    c.glyphindex = r.u16(p + 2);
    uint64_t q = p + 4;
    // Word arguments are read as signed in any case. Byte arguments are signed only as x and y
    // offsets; otherwise they are point numbers, so 0xFF is -1 in the first case and 255 in the
    // second.
    if (c.flags & SFNT_COMP_ARGS_ARE_WORDS) {
      c.argument1 = r.s16(q);
      c.argument2 = r.s16(q + 2);
      q += 4;
    } else if (c.flags & SFNT_COMP_ARGS_ARE_XY) {
      c.argument1 = r.s8(q);
      c.argument2 = r.s8(q + 1);
      q += 2;
    } else {
      c.argument1 = r.u8(q);
      c.argument2 = r.u8(q + 1);
      q += 2;
    }
    c.scale01 = c.scale10 = 0;
    if (c.flags & SFNT_COMP_HAVE_SCALE) {
      c.xscale = c.yscale = r.s16(q);
    } else if (c.flags & SFNT_COMP_HAVE_XY_SCALE) {
      c.xscale = r.s16(q);
      c.yscale = r.s16(q + 2);
    } else if (c.flags & SFNT_COMP_HAVE_2X2) {
      c.xscale = r.s16(q);
      c.scale01 = r.s16(q + 2);
      c.scale10 = r.s16(q + 4);
      c.yscale = r.s16(q + 6);
    } else {
      // Without a scale the component keeps its size: 0x4000 is 1.0 in the 2.14 fixed-point format
      // of the scale fields.
      c.xscale = c.yscale = 0x4000;
    }
    p += componentSize(c.flags);
  }
  // Without instructions the length is 0 and copyInstructions returns before using the position.
  if (!copyInstructions(&composite->Instructions, r, end + 2, instrLength)) return SFNT_ERR_NO_MEMORY;
  return SFNT_OK;
}

}  // namespace

// ---- glyph record ------------------------------------------------------------

void SfntFreeGlyfGlyph(SfntGlyfGlyph* glyph) {
  if (!glyph) return;
  if (glyph->data) {
    // The sign of numberOfContours tells which record type data points to, so it must not change
    // sign while data is set.
    if (glyph->numberOfContours >= 0) {
      auto* s = static_cast<SfntGlyfSimple*>(glyph->data);
      std::free(s->Contours);
      std::free(s->Points);
      SfntFreeInstructionList(&s->Instructions);
    } else {
      auto* c = static_cast<SfntGlyfComposite*>(glyph->data);
      std::free(c->Components);
      SfntFreeInstructionList(&c->Instructions);
    }
    std::free(glyph->data);
  }
  // Clearing the whole record makes a second call harmless and leaves the same state as an empty
  // glyph.
  std::memset(glyph, 0, sizeof *glyph);
}

SfntStatus SfntExtIntGlyfGlyph(SfntGlyfGlyph* glyph, const uint8_t* bytes, uint32_t length) {
  if (!glyph) return SFNT_ERR_BAD_DATA;
  // Earlier contents are overwritten without being freed, so a record in use must go through
  // SfntFreeGlyfGlyph first.
  std::memset(glyph, 0, sizeof *glyph);
  // A glyph without bytes, such as a space, is valid: the record stays all zero, with data null.
  if (!bytes || length == 0) return SFNT_OK;
  SfntReader r(bytes, length);
  if (!r.has(0, kHeaderSize)) return SFNT_ERR_BAD_DATA;
  glyph->numberOfContours = r.s16(0);
  glyph->xMin = r.s16(2);
  glyph->yMin = r.s16(4);
  glyph->xMax = r.s16(6);
  glyph->yMax = r.s16(8);
  SfntStatus st = glyph->numberOfContours < 0 ? parseComposite(glyph, r) : parseSimple(glyph, r);
  // Both parsers may stop with data partly filled; freeing here means a failed call leaves a
  // cleared record.
  if (SfntFailed(st)) SfntFreeGlyfGlyph(glyph);
  return st;
}

SfntStatus SfntNewGlyfGlyph(const uint8_t* bytes, uint32_t length, SfntGlyfGlyph** out) {
  if (!out) return SFNT_ERR_BAD_DATA;
  *out = nullptr;
  auto* glyph = allocArray<SfntGlyfGlyph>(1);
  if (!glyph) return SFNT_ERR_NO_MEMORY;
  SfntStatus st = SfntExtIntGlyfGlyph(glyph, bytes, length);
  if (SfntFailed(st)) {
    // Only the record itself is left to free, as the failed parse has already released its
    // contents.
    std::free(glyph);
    return st;
  }
  *out = glyph;
  return st;
}

void SfntDeleteGlyfGlyph(SfntGlyfGlyph** glyph) {
  if (!glyph || !*glyph) return;
  SfntFreeGlyfGlyph(*glyph);
  std::free(*glyph);
  *glyph = nullptr;
}

// ---- readers on one glyph's bytes ----------------------------------------------

int16_t SfntGetShort(const uint8_t* p) { return p ? int16_t(SfntGetUShort(p)) : 0; }

void SfntGetGlyphBBox(const uint8_t* glyph, uint32_t length, int32_t* xMin, int32_t* yMin, int32_t* xMax,
                      int32_t* yMax) {
  // A glyph shorter than its header reports a box of zeros rather than an error, and outputs
  // passed as null are skipped.
  const bool have = hasHeader(glyph, length);
  if (xMin) *xMin = have ? SfntGetShort(glyph + 2) : 0;
  if (yMin) *yMin = have ? SfntGetShort(glyph + 4) : 0;
  if (xMax) *xMax = have ? SfntGetShort(glyph + 6) : 0;
  if (yMax) *yMax = have ? SfntGetShort(glyph + 8) : 0;
}

uint32_t SfntGetPointCount(const uint8_t* bytes, uint32_t length) {
  SfntReader glyph(bytes, length);
  if (!glyph.has(0, kHeaderSize)) return 0;
  const int16_t nc = glyph.s16(0);
  if (nc <= 0) return 0;
  const uint64_t last = kHeaderSize + 2ull * uint64_t(nc - 1);
  if (!glyph.has(last, 2)) return 0;
  // Takes the last contour's end point alone, without checking flags or coordinates. The result
  // can be 65536, which parseSimple would refuse.
  return uint32_t(glyph.u16(last)) + 1;
}

const uint8_t* SfntGetGlyphInstructions(const uint8_t* glyph, uint32_t length, uint16_t* count) {
  uint64_t field = 0;
  uint16_t n = 0;
  const bool found = findInstructions(glyph, length, &field, &n) == 1 && n > 0;
  if (count) *count = found ? n : 0;
  // Points into the caller's glyph bytes, so it is valid only as long as they are and must not be
  // freed.
  return found ? glyph + field + 2 : nullptr;
}

const uint8_t* SfntGetComponent(const uint8_t* glyph, uint32_t length, uint32_t index) {
  if (!isComposite(glyph, length)) return nullptr;
  SfntReader r(glyph, length);
  uint64_t offset = kHeaderSize;
  for (uint32_t k = 0;; ++k) {
    // Checked before the index is compared, so a component returned here is known to lie wholly
    // inside the glyph.
    if (!componentFits(r, offset)) return nullptr;
    if (k == index) return glyph + offset;
    const uint16_t flags = r.u16(offset);
    if (!(flags & SFNT_COMP_MORE_COMPONENTS)) return nullptr;
    offset += componentSize(flags);
  }
}

const uint8_t* SfntNextComponent(const uint8_t* glyph, uint32_t length, const uint8_t* component) {
  // The component must point into this same glyph buffer; anything ahead of the first component is
  // refused before the offset is formed.
  if (!isComposite(glyph, length) || !component || component < glyph + kHeaderSize) return nullptr;
  SfntReader r(glyph, length);
  const uint64_t offset = uint64_t(component - glyph);
  if (!componentFits(r, offset)) return nullptr;
  const uint16_t flags = r.u16(offset);
  if (!(flags & SFNT_COMP_MORE_COMPONENTS)) return nullptr;
  const uint64_t next = offset + componentSize(flags);
  // Null stands both for the regular end of the chain and for a next component that is cut off, so
  // loops over this function simply stop there.
  return componentFits(r, next) ? glyph + next : nullptr;
}

// Like the two functions below, this takes no length: the pointer should come from
// SfntGetComponent or SfntNextComponent, which have checked the record.
uint16_t SfntGetComponentGlyph(const uint8_t* component) { return component ? SfntGetUShort(component + 2) : 0; }

uint16_t SfntComponentFlags(const uint8_t* component) { return component ? SfntGetUShort(component) : 0; }

uint32_t SfntComponentSize(const uint8_t* component) { return component ? componentSizeAt(component) : 0; }

uint32_t SfntComponentCount(const uint8_t* glyph, uint32_t length) {
  uint32_t n = 0;
  // Counts the whole components ahead of the end or of the first cut-off one, where walkComponents
  // would reject the glyph.
  for (const uint8_t* c = SfntGetComponent(glyph, length, 0); c; c = SfntNextComponent(glyph, length, c)) ++n;
  return n;
}

const uint8_t* SfntFindComponent(const uint8_t* glyph, uint32_t length, uint16_t glyphIndex) {
  // When a glyph is used more than once, the first component in table order is returned.
  for (const uint8_t* c = SfntGetComponent(glyph, length, 0); c; c = SfntNextComponent(glyph, length, c))
    if (SfntGetComponentGlyph(c) == glyphIndex) return c;
  return nullptr;
}

SfntStatus SfntSetComponentGlyph(uint8_t* glyph, uint32_t length, uint32_t index, uint16_t glyphIndex) {
  const uint8_t* c = SfntGetComponent(glyph, length, index);
  if (!c) return SFNT_ERR_BAD_DATA;
  // The found pointer is const, so its offset is applied to the writable glyph; 2 skips the flags
  // word.
  SfntPutUShort(glyphIndex, glyph + (c - glyph) + 2);
  return SFNT_OK;
}

SfntStatus SfntSetGlyfComponentGid(uint8_t* glyph, uint32_t length, uint32_t index, uint16_t gid) {
  if (!glyph || length < kHeaderSize || SfntGetShort(glyph) >= 0) return SFNT_ERR_BAD_DATA;
  return SfntSetComponentGlyph(glyph, length, index, gid);
}

SfntStatus SfntStripGlyphInstructions(uint8_t* glyph, uint32_t* length) {
  if (!glyph || !length || *length == 0) return SFNT_OK;
  const uint32_t len = *length;
  uint64_t field = 0;
  uint16_t n = 0;
  const int found = findInstructions(glyph, len, &field, &n);
  if (found < 0) return SFNT_ERR_BAD_DATA;
  // Glyphs with nothing to strip are left byte for byte as they were, including padding and a
  // length field of 0.
  if (found == 0 || n == 0) return SFNT_OK;
  const bool composite = SfntGetShort(glyph) < 0;
  // A simple glyph keeps its length field (now 0); a composite loses it
  // together with flag 0x0100.
  const uint64_t behind = field + 2 + n;
  // In a simple glyph with its field at 12 and 5 instruction bytes, the bytes from 19 move to 14.
  // A composite closes the gap from the field itself, 2 bytes more.
  const uint64_t to = composite ? field : field + 2;
  // Only the glyph's own bytes move: the padding the source kept behind them
  // is dropped, since the writer pads each glyph anew.
  const uint64_t end = composite ? behind : simpleGlyphEnd(glyph, len, behind);
  // Catches the 0 that simpleGlyphEnd returns for an overrun, before any byte of the glyph has
  // been changed.
  if (end < behind) return SFNT_ERR_BAD_DATA;
  // Source and target may overlap, which rules out memcpy. For a composite nothing lies between
  // behind and end, so no bytes move.
  std::memmove(glyph + to, glyph + behind, size_t(end - behind));
  uint32_t newLength = uint32_t(end - (behind - to));
  if (composite) {
    // The flag is cleared in every component, since one left over would make findInstructions look
    // for a field that is gone.
    for (uint8_t* c = const_cast<uint8_t*>(SfntGetComponent(glyph, newLength, 0)); c;
         c = const_cast<uint8_t*>(SfntNextComponent(glyph, newLength, c)))
      SfntPutUShort(uint16_t(SfntGetUShort(c) & ~SFNT_COMP_HAVE_INSTRUCTIONS), c);
  } else {
    SfntPutUShort(0, glyph + field);
  }
  // The padding byte has room: at least one instruction byte was removed, so newLength is below
  // the old length.
  if (newLength & 1) glyph[newLength++] = 0;
  *length = newLength;
  return SFNT_OK;
}

const uint8_t* SfntGetGlyphData(const uint8_t* glyf, uint32_t glyfLength, const uint32_t* offsets, uint32_t count,
                                uint16_t glyphIndex, uint32_t* glyphLength) {
  if (glyphLength) *glyphLength = 0;
  // The offsets include one for the end of the last glyph, so count offsets describe count - 1
  // glyphs.
  if (!glyf || !offsets || count < 2 || glyphIndex >= count - 1) return nullptr;
  const uint32_t start = offsets[glyphIndex], end = offsets[glyphIndex + 1];
  // Entries of 10 bytes or less, empty ones included, count as no glyph: offsets 0, 0, 40 give
  // null for glyph 0 and 40 bytes for glyph 1.
  if (start > end || end - start <= kHeaderSize || !SfntReader(glyf, glyfLength).has(start, end - start))
    return nullptr;
  if (glyphLength) *glyphLength = end - start;
  return glyf + start;
}

// ---- statistics walk ---------------------------------------------------------------

namespace {

// State shared by all levels of one walk. The contour, point and budget pointers lead to the
// caller's values and may be null; path holds the composites from the top glyph down to the
// current one.
struct StatWalk {
  const uint8_t* glyf;
  uint32_t glyfLength;
  const uint32_t* offsets;
  uint32_t count;
  uint8_t* marks;
  int32_t* contours;
  int32_t* points;
  uint16_t path[SFNT_GLYF_MAX_DEPTH + 1];
  int pathLength;
  int32_t visits;
  bool truncated;
  int64_t* budget;
};

void raiseMark(uint8_t* marks, uint16_t gid) {
  // Stops at 255 so that the byte cannot wrap to 0 and look unmarked. The array needs an entry for
  // each glyph.
  if (marks && marks[gid] < 0xFF) ++marks[gid];
}

// Adds the glyph's contours and points (all levels) and returns its nesting
// depth: 0 for a simple glyph, 1 + the deepest component for a composite.
int walkGlyph(StatWalk& w, uint16_t gid, const uint8_t* bytes, uint32_t length, int32_t* components) {
  const int16_t nc = SfntGetShort(bytes);
  if (nc >= 0) {
    if (w.contours) *w.contours += nc;
    if (w.points) *w.points += int32_t(SfntGetPointCount(bytes, length));
    return 0;
  }
  // Nested calls pass null here, so only the top glyph's direct components are counted; for a
  // simple top glyph the value stays as it was.
  if (components) *components = 0;
  raiseMark(w.marks, gid);
  // A child is entered only while pathLength is below SFNT_GLYF_MAX_DEPTH, so this index stays
  // inside path.
  w.path[w.pathLength++] = gid;
  int deepest = 0;
  for (const uint8_t* c = SfntGetComponent(bytes, length, 0); c; c = SfntNextComponent(bytes, length, c)) {
    const uint16_t child = SfntGetComponentGlyph(c);
    bool cycle = false;
    // Only the current chain is searched, so a glyph used twice side by side is walked twice and
    // is not taken for a cycle.
    for (int i = 0; i < w.pathLength && !cycle; ++i) cycle = w.path[i] == child;
    if (cycle) {
      // This extra mark is not taken back: a glyph that contains itself goes from 0 to 1 on entry,
      // to 2 here and back to 1 on leaving, so it stays marked.
      if (child < w.count - 1) raiseMark(w.marks, child);
      w.truncated = true;
      continue;
    }
    if (components) ++*components;
    // Every component read counts against the limits, those past the
    // nesting depth too: a fan of composites that reach the depth under each
    // other took sixteen reads at the depth for every one counted.
    if (++w.visits > SFNT_GLYF_MAX_VISITS || (w.budget && --*w.budget < 0) || w.pathLength >= SFNT_GLYF_MAX_DEPTH) {
      // The budget is lowered before it is tested: 3 admits three components and the fourth,
      // taking it to -1, is skipped. The loop goes on, so the remaining components are still
      // counted.
      w.truncated = true;
      continue;
    }
    uint32_t childLength = 0;
    const uint8_t* childBytes = SfntGetGlyphData(w.glyf, w.glyfLength, w.offsets, w.count, child, &childLength);
    // A component without data adds no contours or depth and does not set truncated, though it was
    // counted as a component.
    if (!childBytes) continue;
    const int d = walkGlyph(w, child, childBytes, childLength, nullptr);
    if (d > deepest) deepest = d;
  }
  --w.pathLength;
  if (w.marks && w.marks[gid] > 0) --w.marks[gid];
  // A composite of simple glyphs gives 1, and one that contains such a composite gives 2.
  return deepest + 1;
}

}  // namespace

// Instructions, contours, points and depth are added to what the caller passes in, so sums over
// many glyphs must start from 0, while the box is overwritten. Without glyph data the result is
// null and no output is touched.
const uint8_t* SfntGlyphStatistics(const uint8_t* glyf, uint32_t glyfLength, const uint32_t* offsets,
                                   uint32_t count, uint16_t glyphIndex, uint8_t* marks, int32_t* xMin,
                                   int32_t* yMin, int32_t* xMax, int32_t* yMax, int32_t* instructions,
                                   int32_t* contours, int32_t* points, int32_t* components, int32_t* depth,
                                   bool* truncated, int64_t* visitBudget) {
  uint32_t length = 0;
  const uint8_t* bytes = SfntGetGlyphData(glyf, glyfLength, offsets, count, glyphIndex, &length);
  if (!bytes) return nullptr;
  SfntGetGlyphBBox(bytes, length, xMin, yMin, xMax, yMax);
  if (instructions) {
    uint16_t n = 0;
    // Only the top glyph's own instructions are counted, not those of its components.
    SfntGetGlyphInstructions(bytes, length, &n);
    *instructions += n;
  }
  StatWalk w{glyf, glyfLength, offsets, count, marks, contours, points, {}, 0, 0, false, visitBudget};
  const int d = walkGlyph(w, glyphIndex, bytes, length, components);
  if (SfntGetShort(bytes) < 0 && depth) *depth += d;
  // The flag is raised but never lowered, so one variable can collect the outcome of many calls.
  if (truncated && w.truncated) *truncated = true;
  return bytes;
}
