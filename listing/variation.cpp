// The 'fvar', 'gvar', 'cvar' and 'trak' listings: each table read into its
// host-order record within its own bytes, then listed. The variation tables
// are read on their published layouts; an instance coordinate, a shared tuple
// and a region coordinate list as sign-extended hexadecimal.
#include "listing/variation.h"

#include <cstdlib>
#include <cstring>

#include "fontlib/basics.h"
#include "fontlib/reader.h"
#include "listing/parsers.h"

namespace {

// Reads four font tables and writes a text listing of each. A dump function finds its table, has
// the matching read function check sizes and offsets and fill a record, opens the listing file,
// prints the fields, frees the record and closes the file. The read functions hand the record to
// the caller through *out as soon as it exists, before its arrays are filled, so a failure part
// way leaves something the matching free function can release. The free functions depend on new
// memory being zeroed: an array that was not reached is then a null pointer.
template <typename T>
T* variationZeroed(uint64_t count) {
  // An empty array still gets room for one element, so callers can take a null result as lack of
  // memory even when the count is 0.
  return static_cast<T*>(vyrmallocSized((count ? count : 1) * sizeof(T)));
}

// count F2Dot14 values at `at`, or null with *status set.
int16_t* readShortFracs(SfntReader& r, uint64_t at, uint32_t count, int* status) {
  // The range is checked before allocating, so a count that does not fit the table costs no
  // memory.
  if (!r.hasArray(at, count, 2)) {
    *status = SFNT_ERR_BAD_DATA;
    return nullptr;
  }
  int16_t* values = variationZeroed<int16_t>(count);
  if (!values) {
    *status = SFNT_ERR_NO_MEMORY;
    return nullptr;
  }
  for (uint32_t k = 0; k < count; ++k) values[k] = r.s16(at + 2ull * k);
  return values;
}

// The name line of an axis or instance: the text of the first name record
// with the ID, "(unknown)" when there is none.
void variationNameLine(TTDumpFile& f, SfntFont* font, const char* label, uint16_t nameID) {
  char text[TTDUMP_NAME_TEXT_SIZE];
  ttdumpNameString(font, nameID, text);
  // An empty string here stands for a name ID without a usable name record.
  if (text[0]) f.line("%s%6d (%s)", label, nameID, text);
  else f.line("%s%6d (unknown)", label, nameID);
}

// One tuple of F2Dot14 values in the tuple-line form, sign-extended.
void shortFracLines(TTDumpFile& f, uint32_t number, const int16_t* values, uint32_t count) {
  // The number is the index of the tuple and repeats on each of its lines; it does not count axes.
  // The widening keeps the sign: -1.0 is stored as C000 and prints as ffffc000, while 1.0 prints
  // as 4000.
  for (uint32_t k = 0; k < count; ++k)
    f.line("   coordinate[%3d] (hex): %6x (shortFrac)", number, unsigned(int32_t(values[k])));
}

}  // namespace

// ---- fvar -------------------------------------------------------------------

int ttdumpReadFvar(const uint8_t* data, FvarTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  // The fixed header takes 16 bytes; the reads up to offset 14 below rely on this.
  if (!r.has(0, 16)) return SFNT_ERR_BAD_DATA;
  const uint16_t offset = r.u16(4), axisCount = r.u16(8), axisSize = r.u16(10);
  const uint16_t instanceCount = r.u16(12), instanceSize = r.u16(14);
  // An axis record holds 20 bytes; an instance its name ID, flags and one
  // Fixed per axis.
  if (axisCount && axisSize < 20) return SFNT_ERR_BAD_DATA;
  // Two axes need at least 4 + 4 * 2 = 12 bytes per instance. The size is not looked at when there
  // are no instances.
  if (instanceCount && instanceSize < 4 + 4ull * axisCount) return SFNT_ERR_BAD_DATA;
  // The instances follow the last axis record directly, with the stored record size as the stride:
  // offset 16 with two axes of 20 bytes puts them at 56. The 64-bit product cannot overflow with
  // 16-bit factors.
  const uint64_t instancesAt = offset + uint64_t(axisCount) * axisSize;
  // Both arrays are checked whole here, which is why the loops below read without further tests.
  if (!r.hasArray(offset, axisCount, axisSize) || !r.hasArray(instancesAt, instanceCount, instanceSize))
    return SFNT_ERR_BAD_DATA;
  FvarTable* t = variationZeroed<FvarTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  t->version = r.s32(0);
  t->offsetToData = offset;
  t->countSizePairs = r.u16(6);
  t->axisCount = axisCount;
  t->axisSize = axisSize;
  // The count is set before the instance array is allocated, so ttdumpFreeFvar has to test the
  // array pointer as well as the count.
  t->instanceCount = instanceCount;
  t->instanceSize = instanceSize;
  t->axes = variationZeroed<FvarAxis>(axisCount);
  t->instances = variationZeroed<FvarInstance>(instanceCount);
  if (!t->axes || !t->instances) return SFNT_ERR_NO_MEMORY;
  for (uint32_t a = 0; a < axisCount; ++a) {
    // Stepping by the stored size skips extra bytes at the end of records longer than 20 bytes.
    const uint64_t at = offset + uint64_t(a) * axisSize;
    FvarAxis& axis = t->axes[a];
    r.bytes(at, axis.tag, 4);
    axis.minValue = r.s32(at + 4);
    axis.defaultValue = r.s32(at + 8);
    axis.maxValue = r.s32(at + 12);
    axis.flags = r.u16(at + 16);
    axis.nameID = r.u16(at + 18);
  }
  for (uint32_t i = 0; i < instanceCount; ++i) {
    const uint64_t at = instancesAt + uint64_t(i) * instanceSize;
    FvarInstance& inst = t->instances[i];
    inst.nameID = r.u16(at);
    inst.flags = r.u16(at + 2);
    inst.coordinates = variationZeroed<int32_t>(axisCount);
    // Instances not reached yet keep null coordinates, which the free function can pass to free.
    if (!inst.coordinates) return SFNT_ERR_NO_MEMORY;
    for (uint32_t a = 0; a < axisCount; ++a) inst.coordinates[a] = r.s32(at + 4 + 4ull * a);
    // The PostScript name ID is an optional last field, recognised only by the record size. With
    // two axes, a record of 12 bytes has none and one of 14 bytes has it.
    inst.hasPostScriptNameID = instanceSize >= 6 + 4ull * axisCount;
    if (inst.hasPostScriptNameID) inst.postScriptNameID = r.u16(at + 4 + 4ull * axisCount);
  }
  return SFNT_OK;
}

// Accepts a null pointer, a null record and a partly filled one, and clears the caller's pointer
// so that a second call does nothing.
void ttdumpFreeFvar(FvarTable** fvar) {
  if (!fvar || !*fvar) return;
  FvarTable* t = *fvar;
  // The coordinates go first, since they can be reached only through the instance array.
  for (uint32_t i = 0; t->instances && i < t->instanceCount; ++i) std::free(t->instances[i].coordinates);
  std::free(t->instances);
  std::free(t->axes);
  std::free(t);
  *fvar = nullptr;
}

// The table is read before the listing file is opened, so a bad table is reported without opening
// any output.
int ttdumpFvar(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('f', 'v', 'a', 'r'));
  if (!e) return TTDUMP_ERR_NO_FVAR;
  FvarTable* t = nullptr;
  if (const int status = ttdumpReadFvar(e->data, &t, e->length)) {
    // A failed read may already have stored a record in t, so it is freed on this path too.
    ttdumpFreeFvar(&t);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeFvar(&t);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   **** 'fvar' - font variations table ****");
  f.offsetAndLength(e);
  f.line("   Font variations table header");
  f.line("   ----------------------------");
  f.newlines();
  f.line("   Version:             %6.4f", ttdumpFixed(t->version));
  f.line("   OffsetToData:   %6d", t->offsetToData);
  f.line("   CountSizePairs: %6d", t->countSizePairs);
  f.line("   AxisCount:      %6d", t->axisCount);
  f.line("   AxisSize:       %6d", t->axisSize);
  f.line("   TupleCount:     %6d", t->tupleCount);
  f.line("   TupleSize:      %6d", t->tupleSize);
  f.line("   InstanceCount:  %6d", t->instanceCount);
  f.line("   InstanceSize:   %6d", t->instanceSize);
  f.newlines(2);
  if (t->axisCount) {
    f.line("   Font variations axis records");
    f.line("   ----------------------------");
    f.newlines();
    for (uint32_t a = 0; a < t->axisCount; ++a) {
      const FvarAxis& axis = t->axes[a];
      f.line("   %3d. Record:", a + 1);
      f.line("   ------------");
      f.newlines();
      f.line("   AxisTag:          %c%c%c%c", axis.tag[0], axis.tag[1], axis.tag[2], axis.tag[3]);
      f.line("   MinValue:            %6.4f", ttdumpFixed(axis.minValue));
      f.line("   DefaultValue:        %6.4f", ttdumpFixed(axis.defaultValue));
      f.line("   MaxValue:            %6.4f", ttdumpFixed(axis.maxValue));
      f.line("   Flags (hex):    %6x", axis.flags);
      variationNameLine(f, font, "   NameID:         ", axis.nameID);
      f.newlines();
    }
  }
  f.newlines(2);
  if (t->instanceCount) {
    f.line("   Font instance array");
    f.line("   -------------------");
    f.newlines();
    for (uint32_t i = 0; i < t->instanceCount; ++i) {
      const FvarInstance& inst = t->instances[i];
      f.line("   %3d FontInstance", i + 1);
      f.line("   ----------------");
      f.newlines();
      variationNameLine(f, font, "   NameID:    ", inst.nameID);
      f.line("   Flags (hex): %6x", inst.flags);
      // The line is left out when the record was too short for the field, so it is not mistaken
      // for a stored ID of 0.
      if (inst.hasPostScriptNameID) variationNameLine(f, font, "   PSNameID:  ", inst.postScriptNameID);
      f.line("   Entry:    Coordinate (hex):");
      f.line("   --------------------------");
      f.newlines();
      // Axes count from 0 here, although the records above are numbered from 1. The coordinate is
      // the raw 16.16 value: 400.0 prints as 1900000.
      for (uint32_t a = 0; a < t->axisCount; ++a) f.line("  %6d        %6x (Fixed)", a, unsigned(inst.coordinates[a]));
    }
  }
  ttdumpFreeFvar(&t);
  f.newlines();
  // The result of closing becomes the result of the listing, so a failure reported there reaches
  // the caller.
  return f.close();
}

// ---- gvar -------------------------------------------------------------------

int ttdumpReadGvar(const uint8_t* data, GvarTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  // The header takes 20 bytes and the glyph offset array starts right behind it.
  if (!r.has(0, 20)) return SFNT_ERR_BAD_DATA;
  const uint16_t axisCount = r.u16(4), sharedCount = r.u16(6), glyphCount = r.u16(12), flags = r.u16(14);
  const uint32_t sharedAt = r.u32(8);
  // There is one offset more than there are glyphs, so that the last glyph has an end. Bit 0 of
  // the flags selects 32-bit offsets: three glyphs need four offsets, 8 bytes in the short form
  // and 16 in the long one.
  const uint64_t offsetCount = uint64_t(glyphCount) + 1, offsetSize = flags & 1 ? 4 : 2;
  if (!r.hasArray(20, offsetCount, offsetSize)) return SFNT_ERR_BAD_DATA;
  // The shared tuples lie at their own offset from the table start, one value per axis for each
  // tuple.
  if (!r.hasArray(sharedAt, uint64_t(sharedCount) * axisCount, 2)) return SFNT_ERR_BAD_DATA;
  GvarTable* t = variationZeroed<GvarTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  t->version = r.s32(0);
  t->axisCount = axisCount;
  t->sharedTupleCount = sharedCount;
  t->sharedTuplesOffset = sharedAt;
  t->glyphCount = glyphCount;
  t->flags = flags;
  // This value is only listed. The glyph data it leads to is not read here, so it is not compared
  // with the table length.
  t->dataArrayOffset = r.u32(16);
  // readShortFracs sets the status only on failure, so it must start as success.
  int status = SFNT_OK;
  // The largest product, 65535 * 65535 = 4294836225, still fits in 32 bits.
  t->sharedTuples = readShortFracs(r, sharedAt, uint32_t(sharedCount) * axisCount, &status);
  if (status) return status;
  t->offsets = variationZeroed<uint32_t>(offsetCount);
  if (!t->offsets) return SFNT_ERR_NO_MEMORY;
  // Short offsets are stored halved, so 16 becomes byte offset 32 and the largest, 65535, becomes
  // 131070. Doubling here lets the listing treat both forms alike.
  for (uint64_t k = 0; k < offsetCount; ++k)
    t->offsets[k] = offsetSize == 4 ? r.u32(20 + 4 * k) : 2u * r.u16(20 + 2 * k);
  return SFNT_OK;
}

// After a failed read either array may still be null, which free accepts.
void ttdumpFreeGvar(GvarTable** gvar) {
  if (!gvar || !*gvar) return;
  std::free((*gvar)->sharedTuples);
  std::free((*gvar)->offsets);
  std::free(*gvar);
  *gvar = nullptr;
}

int ttdumpGvar(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('g', 'v', 'a', 'r'));
  if (!e) return TTDUMP_ERR_NO_GVAR;
  GvarTable* t = nullptr;
  if (const int status = ttdumpReadGvar(e->data, &t, e->length)) {
    ttdumpFreeGvar(&t);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeGvar(&t);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   *** 'gvar' - glyph variations table ****");
  f.offsetAndLength(e);
  f.line("   Glyph variations table header");
  f.line("   -----------------------------");
  f.newlines();
  f.line("   Version:              %6.4f", ttdumpFixed(t->version));
  f.line("   Flags (hex):     %6x", t->flags);
  f.line("   GlyphCount:      %6d", t->glyphCount);
  f.line("   AxisCount:       %6d", t->axisCount);
  f.line("   SharedTupleCount:   %6d", t->sharedTupleCount);
  f.line("   SharedTuplesOffset: %6u", t->sharedTuplesOffset);
  f.line("   DataArrayOffset:    %6u", t->dataArrayOffset);
  f.newlines();
  // Without axes the tuples have no values, so the heading is dropped along with them.
  if (t->sharedTupleCount && t->axisCount) {
    f.line("   Shared tuple array");
    f.line("   ------------------");
    f.newlines();
    for (uint32_t k = 0; k < t->sharedTupleCount; ++k) {
      if (k) f.newlines();
      // The tuples lie one after another in a flat array; with two axes, tuple 3 starts at element
      // 6.
      shortFracLines(f, k, t->sharedTuples + uint64_t(k) * t->axisCount, t->axisCount);
    }
    f.newlines();
  }
  f.line("   Entry:    Offset:");
  f.line("   -----------------");
  f.newlines();
  // The loop runs to glyphCount inclusive to show the closing offset. Two equal neighbours mean
  // that the glyph has no variation data.
  for (uint32_t k = 0; k <= t->glyphCount; ++k) f.line("  %6d        %6u", k, t->offsets[k]);
  ttdumpFreeGvar(&t);
  f.newlines();
  return f.close();
}

// ---- cvar -------------------------------------------------------------------

int ttdumpReadCvar(const uint8_t* data, CvarTable** out, uint32_t length, uint16_t axisCount) {
  // The axis count comes from the caller because this table does not store it, and the length of
  // each header with embedded tuples depends on it. A wrong count would shift every header after
  // the first such one.
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, 8)) return SFNT_ERR_BAD_DATA;
  // The low 12 bits are the number of headers and the top 4 are flags: 8003 hexadecimal means
  // three headers with the top flag set.
  const uint32_t count = r.u16(4) & 0x0FFF;
  // Every header holds at least its two words.
  if (!r.hasArray(8, count, 4)) return SFNT_ERR_BAD_DATA;
  CvarTable* t = variationZeroed<CvarTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  t->version = r.s32(0);
  // The whole word is kept, flags included, so whoever uses it as a count must mask it again, as
  // ttdumpFreeCvar and ttdumpCvar do.
  t->tupleVariationCount = r.u16(4);
  t->dataOffset = r.u16(6);
  t->axisCount = axisCount;
  t->variations = variationZeroed<CvarVariation>(count);
  if (!t->variations) return SFNT_ERR_NO_MEMORY;
  // The headers vary in length, so a running position replaces a fixed stride. With two axes, a
  // header with both kinds of embedded tuple takes 4 + 4 + 8 = 16 bytes.
  uint64_t at = 8;
  int status = SFNT_OK;
  for (uint32_t k = 0; k < count; ++k) {
    CvarVariation& v = t->variations[k];
    // The check before the loop allowed only 4 bytes per header. Embedded tuples in earlier
    // headers may have used up that room, so each header is checked again.
    if (!r.has(at, 4)) return SFNT_ERR_BAD_DATA;
    v.variationDataSize = r.u16(at);
    v.tupleIndex = r.u16(at + 2);
    at += 4;
    // This bit marks an embedded peak tuple. Without it the pointer stays null, which the listing
    // takes as absent.
    if (v.tupleIndex & 0x8000) {
      v.peak = readShortFracs(r, at, axisCount, &status);
      if (status) return status;
      at += 2ull * axisCount;
    }
    // This bit marks an intermediate region, stored as the whole start tuple followed by the whole
    // end tuple, both behind any peak.
    if (v.tupleIndex & 0x4000) {
      v.intermediateStart = readShortFracs(r, at, axisCount, &status);
      if (status) return status;
      v.intermediateEnd = readShortFracs(r, at + 2ull * axisCount, axisCount, &status);
      if (status) return status;
      at += 4ull * axisCount;
    }
  }
  return SFNT_OK;
}

void ttdumpFreeCvar(CvarTable** cvar) {
  if (!cvar || !*cvar) return;
  CvarTable* t = *cvar;
  // The count must be masked exactly as in the read function; with the flag bits left in, the loop
  // would run past the end of the array.
  for (uint32_t k = 0; t->variations && k < (t->tupleVariationCount & 0x0FFFu); ++k) {
    std::free(t->variations[k].peak);
    std::free(t->variations[k].intermediateStart);
    std::free(t->variations[k].intermediateEnd);
  }
  std::free(t->variations);
  std::free(t);
  *cvar = nullptr;
}

int ttdumpCvar(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('c', 'v', 'a', 'r'));
  if (!e) return TTDUMP_ERR_NO_CVAR;
  // The tuples have one value per axis of the font's 'fvar'.
  const TDEntry* fvar = ttdumpFindTable(font, SFNT_TAG('f', 'v', 'a', 'r'));
  if (!fvar) return TTDUMP_ERR_NO_FVAR;
  SfntReader fr(fvar->data, fvar->length);
  // Only the axis count at offset 8 is needed, so the first 10 bytes suffice and the rest of
  // 'fvar' is not checked.
  if (!fr.has(0, 10)) return SFNT_ERR_BAD_DATA;
  CvarTable* t = nullptr;
  if (const int status = ttdumpReadCvar(e->data, &t, e->length, fr.u16(8))) {
    ttdumpFreeCvar(&t);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeCvar(&t);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   **** 'cvar' - CVT variations table *****");
  f.offsetAndLength(e);
  f.line(" CVT variations table header");
  f.line(" ---------------------------");
  f.newlines();
  const uint32_t count = t->tupleVariationCount & 0x0FFF;
  f.line("   Version:         %6.4f", ttdumpFixed(t->version));
  // The flags keep their place in the word: 8003 hexadecimal lists as flags 8000 here and as a
  // count of 3 below.
  f.line("   Flags (hex):     %6x", t->tupleVariationCount & 0xF000u);
  f.line("   DataOffset:      %6d", t->dataOffset);
  f.line("   VariationCount:  %6d", count);
  f.newlines();
  f.line(" CVT variation array");
  f.line(" -------------------");
  f.newlines();
  if (count) {
    f.line("   VariationCount:    tupleSize:   TupleIndex:");
    f.line("   -------------------------------------------");
    for (uint32_t k = 0; k < count; ++k) {
      const CvarVariation& v = t->variations[k];
      // The tuple index is listed in decimal with its flag bits, so an embedded peak alone shows
      // as 32768.
      f.line("   %6d           %6d          %6d", k, v.variationDataSize, v.tupleIndex);
      if (v.peak) shortFracLines(f, k, v.peak, t->axisCount);
      if (v.intermediateStart) shortFracLines(f, k, v.intermediateStart, t->axisCount);
      if (v.intermediateEnd) shortFracLines(f, k, v.intermediateEnd, t->axisCount);
    }
    f.newlines();
  }
  ttdumpFreeCvar(&t);
  f.newlines();
  return f.close();
}

// ---- trak -------------------------------------------------------------------

namespace {

// Releases a partly filled record as well: tracks that were not reached have null values.
void freeTrakData(TrakData* d) {
  if (!d) return;
  for (uint32_t k = 0; d->tracks && k < d->nTracks; ++k) std::free(d->tracks[k].values);
  std::free(d->tracks);
  std::free(d->sizes);
  std::free(d);
}

// The position given is that of the track data header, but the size table and value offsets inside
// it count from the start of the whole table, so they are used without adding it.
int readTrakData(SfntReader& r, uint64_t at, TrakData** out) {
  if (!r.has(at, 8)) return SFNT_ERR_BAD_DATA;
  const uint16_t nTracks = r.u16(at), nSizes = r.u16(at + 2);
  const uint32_t sizesAt = r.u32(at + 4);
  if (!r.hasArray(at + 8, nTracks, 8) || !r.hasArray(sizesAt, nSizes, 4)) return SFNT_ERR_BAD_DATA;
  TrakData* d = variationZeroed<TrakData>(1);
  if (!d) return SFNT_ERR_NO_MEMORY;
  *out = d;
  d->sizeTableOffset = sizesAt;
  d->tracks = variationZeroed<TrakEntry>(nTracks);
  d->sizes = variationZeroed<int32_t>(nSizes);
  if (!d->tracks || !d->sizes) return SFNT_ERR_NO_MEMORY;
  // The counts are stored only once both arrays exist, so the free function never sees a track
  // count without its array.
  d->nTracks = nTracks;
  d->nSizes = nSizes;
  for (uint32_t s = 0; s < nSizes; ++s) d->sizes[s] = r.s32(sizesAt + 4ull * s);
  for (uint32_t k = 0; k < nTracks; ++k) {
    // A track entry takes 8 bytes, behind the 8-byte header: a Fixed track value, a name index and
    // the offset of its values.
    const uint64_t e = at + 8 + 8ull * k;
    TrakEntry& track = d->tracks[k];
    track.track = r.s32(e);
    track.nameIndex = r.u16(e + 4);
    track.offset = r.u16(e + 6);
    int status = SFNT_OK;
    // Each track has one value per point size, and its range is checked here because the offset is
    // known only now. Tracks that share an offset get separate copies, so each can be freed on its
    // own.
    track.values = readShortFracs(r, track.offset, nSizes, &status);
    if (status) return status;
  }
  return SFNT_OK;
}

void listTrakData(TTDumpFile& f, SfntFont* font, const TrakData& d) {
  f.newlines();
  f.line("   NTracks:         %6d", d.nTracks);
  f.line("   NSizes:          %6d", d.nSizes);
  f.line("   SizeTableOffset: %6u", d.sizeTableOffset);
  f.newlines();
  for (uint32_t k = 0; k < d.nTracks; ++k) {
    const TrakEntry& t = d.tracks[k];
    // The preset text remains for name indexes outside the range tested below.
    char text[TTDUMP_NAME_TEXT_SIZE] = "unknown";
    // Name IDs 256 to 32767 are the font's own.
    if (t.nameIndex >= 256 && t.nameIndex <= 32767) ttdumpNameString(font, t.nameIndex, text);
    f.line("   %3d. Track", k + 1);
    f.line("   ----------");
    f.newlines();
    f.line("   Track:          %6.4f", ttdumpFixed(t.track));
    f.line("   NameIndex:  %6d ('%s')", t.nameIndex, text);
    f.line("   Offset:     %6d", t.offset);
    f.newlines();
    f.line("   PointSize:    Value:");
    f.line("   --------------------");
    f.newlines();
    // Sizes and values are paired by index. The point size is shown without its fraction.
    for (uint32_t s = 0; s < d.nSizes; ++s) f.line("    %6.0f      %6d", ttdumpFixed(d.sizes[s]), t.values[s]);
    f.newlines(2);
  }
}

}  // namespace

int ttdumpReadTrak(const uint8_t* data, TrakTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, 12)) return SFNT_ERR_BAD_DATA;
  TrakTable* t = variationZeroed<TrakTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  t->version = r.s32(0);
  t->format = r.u16(4);
  t->horizOffset = r.u16(6);
  t->vertOffset = r.u16(8);
  t->reserved = r.u16(10);
  // Each direction is read straight into the table record, so if the vertical data fails, the
  // horizontal data already read is still released by ttdumpFreeTrak.
  if (t->horizOffset)
    if (const int status = readTrakData(r, t->horizOffset, &t->horizontal)) return status;
  if (t->vertOffset)
    if (const int status = readTrakData(r, t->vertOffset, &t->vertical)) return status;
  return SFNT_OK;
}

void ttdumpFreeTrak(TrakTable** trak) {
  if (!trak || !*trak) return;
  freeTrakData((*trak)->horizontal);
  freeTrakData((*trak)->vertical);
  std::free(*trak);
  *trak = nullptr;
}

int ttdumpTrak(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('t', 'r', 'a', 'k'));
  if (!e) return TTDUMP_ERR_NO_TRAK;
  TrakTable* t = nullptr;
  if (const int status = ttdumpReadTrak(e->data, &t, e->length)) {
    ttdumpFreeTrak(&t);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeTrak(&t);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   ***** 'trak' - track kerning table *****");
  f.offsetAndLength(e);
  f.line("   Track kerning table header");
  f.line("   --------------------------");
  f.newlines();
  f.line("   Version:          %6.4f", ttdumpFixed(t->version));
  f.line("   Format:       %6d", t->format);
  f.line("   HorizOffset:  %6d", t->horizOffset);
  f.line("   VertOffset:   %6d", t->vertOffset);
  f.line("   Reserved:     %6d", t->reserved);
  f.newlines();
  // A direction whose offset was 0 has a null pointer and gets no section.
  if (t->horizontal) {
    f.line("   TrackData table for horizontal text");
    f.line("   -----------------------------------");
    listTrakData(f, font, *t->horizontal);
  }
  if (t->vertical) {
    f.line("   TrackData table for vertical text");
    f.line("   ---------------------------------");
    listTrakData(f, font, *t->vertical);
  }
  ttdumpFreeTrak(&t);
  f.newlines();
  return f.close();
}
