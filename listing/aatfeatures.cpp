// The 'bsln', 'fdsc' and 'feat' listings: baselines with their distance
// deltas, font descriptors, and feature names with their settings and
// feature set records. Counts and offsets outside the table are bad data.
#include <cstdlib>

#include "fontlib/basics.h"
#include "listing/aattables.h"
#include "listing/parsers.h"

namespace {

// Lists three AAT tables in the same steps: find the table, read it into an owned record, print
// the record, free it and close the file. The read routines publish the record as soon as it is
// allocated, so the listing can pass its pointer to the free routine whether the read succeeded,
// stopped halfway or made nothing. Reading comes before the output file is opened, so a table that
// fails its checks leaves no listing behind. The feature listing also asks the font for the text
// of its name indices.
template <typename T>
T* featuresZeroed(uint64_t count) {
  // A table with no descriptors, settings or pairs still gets a block, because the callers take
  // null to mean out of memory.
  return static_cast<T*>(vyrmallocSized((count ? count : 1) * sizeof(T)));
}

const char* bslnFormatName(uint16_t format) {
  static const char* const names[4] = {"Distance-based, no mapping", "Distance-based, with mapping",
                                       "Control point-based, no mapping", "Control point-based, with mapping"};
  // The format is an unchecked word from the font, so it is compared with the array size before it
  // is used as an index.
  return format < 4 ? names[format] : "unknown";
}

const char* baselineName(uint32_t baseline) {
  switch (baseline) {
    case 0: return "Roman baseline";
    case 1: return "Ideographic centered baseline";
    case 2: return "Ideographic low baseline";
    case 3: return "Hanging baseline";
    case 4: return "Math baseline";
    case 16: return "Centered vertical baseline";
    case 17: return "Offset vertical baseline";
    // The limit of 32 matches the number of delta slots. A default baseline is a full 16-bit word
    // and can lie beyond them: 5 is reported as unassigned, 40 as unknown.
    default: return baseline < 32 ? "Currently unassigned horizontal baseline" : "unknown";
  }
}

// The font's name of a name index 256..32767; "invalid" for the others.
struct FeatNameText {
  // The text stays "invalid" unless the constructor accepts the index. Callers use a temporary
  // object inside the f.line call; it lasts until that call ends, so the buffer is still there
  // when the line is formatted.
  char text[TTDUMP_NAME_TEXT_SIZE] = "invalid";
  FeatNameText(SfntFont* font, int32_t nameIndex) {
    // The index arrives signed, so -1 fails the lower bound here instead of turning into 65535 in
    // the cast.
    if (nameIndex >= 256 && nameIndex <= 32767) ttdumpNameString(font, uint16_t(nameIndex), text);
  }
};

}  // namespace

// ---- bsln ---------------------------------------------------------------------

int ttdumpReadBsln(const uint8_t* data, BslnTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, 8)) return SFNT_ERR_BAD_DATA;
  const uint16_t format = r.u16(4);
  // In formats 0 and 1 the 32 deltas of 2 bytes follow the 8-byte header directly, so such a table
  // needs at least 72 bytes. Other formats are accepted with the header alone.
  if (format <= 1 && !r.has(8, 64)) return SFNT_ERR_BAD_DATA;
  BslnTable* t = featuresZeroed<BslnTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  t->version = r.s32(0);
  t->format = format;
  t->defaultBaseline = r.u16(6);
  // Delta k lies at 8 + 2k, so the last one, k = 31, is read at 70 and ends at byte 72, the end of
  // the range checked above.
  if (format <= 1)
    for (int k = 0; k < 32; ++k) t->deltas[k] = r.s16(8 + 2 * k);
  return SFNT_OK;
}

void ttdumpFreeBsln(BslnTable** bsln) {
  if (!bsln || !*bsln) return;
  // ttdumpReadBsln does not fill the lookup, so this call depends on the record having started out
  // with null arrays.
  ttdumpFreeLookupTable(&(*bsln)->lookup);
  std::free(*bsln);
  *bsln = nullptr;
}

int ttdumpBsln(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('b', 's', 'l', 'n'));
  if (!e) return TTDUMP_ERR_NO_BSLN;
  // Must start as null: the read can fail before it sets the pointer, and the free routine below
  // then has to see that there is nothing to release.
  BslnTable* t = nullptr;
  if (const int status = ttdumpReadBsln(e->data, &t, e->length)) {
    ttdumpFreeBsln(&t);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeBsln(&t);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   ******** 'bsln' - basline table ********");
  f.offsetAndLength(e);
  f.line("   Baseline table header");
  f.line("   ---------------------");
  f.newlines();
  f.line("   Version:        %6.2f", ttdumpFixed(t->version));
  f.line("   Format:         %6d ('%s')", t->format, bslnFormatName(t->format));
  f.newlines();
  f.line("   Default Baseline");
  f.line("   ----------------");
  f.newlines();
  f.line("   %6d  (%s)", t->defaultBaseline, baselineName(t->defaultBaseline));
  f.newlines(2);
  f.line("   Distance-based data");
  f.line("   -------------------");
  f.newlines();
  if (t->format == 0) {
    f.line("   Delta array (Format0Parts)");
    f.line("   --------------------------");
    f.newlines();
    f.line("   Deltas[i]:    Value:    Basline description:");
    f.line("   --------------------------------------------");
    f.newlines();
    // The slot number is the baseline code itself, so slot 3 holds the delta of the hanging
    // baseline.
    for (int k = 0; k < 32; ++k) f.line("   %4d          %5d      %s", k, t->deltas[k], baselineName(k));
    f.newlines();
  } else {
    f.newlines();
    f.line("   Basline Table Format %d not implemeted yet !", t->format);
    f.newlines();
  }
  ttdumpFreeBsln(&t);
  return f.close();
}

// ---- fdsc ---------------------------------------------------------------------

int ttdumpReadFdsc(const uint8_t* data, FdscTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  // The count at byte 4 is read only after the header is known to fit, and is checked before it
  // sizes an allocation. A count of 3 needs 24 bytes after the header, so a length of at least 32.
  if (!r.has(0, 8) || !r.hasArray(8, r.u32(4), 8)) return SFNT_ERR_BAD_DATA;
  FdscTable* t = featuresZeroed<FdscTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  t->version = r.s32(0);
  const uint32_t count = r.u32(4);
  t->descriptors = featuresZeroed<FdscDescriptor>(count);
  if (!t->descriptors) return SFNT_ERR_NO_MEMORY;
  // Stored after the allocation, so the record does not claim descriptors it has no array for.
  t->descriptorCount = count;
  // Each descriptor is a 4-byte tag and a 4-byte value: for k = 2 they are read at 24 and 28. The
  // 8ull factor makes the offset 64 bits wide, so a large k cannot wrap it.
  for (uint32_t k = 0; k < count; ++k) t->descriptors[k] = {r.u32(8 + 8ull * k), r.s32(12 + 8ull * k)};
  return SFNT_OK;
}

void ttdumpFreeFdsc(FdscTable** fdsc) {
  if (!fdsc || !*fdsc) return;
  std::free((*fdsc)->descriptors);
  std::free(*fdsc);
  *fdsc = nullptr;
}

int ttdumpFdsc(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('f', 'd', 's', 'c'));
  if (!e) return TTDUMP_ERR_NO_FDSC;
  FdscTable* t = nullptr;
  if (const int status = ttdumpReadFdsc(e->data, &t, e->length)) {
    ttdumpFreeFdsc(&t);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeFdsc(&t);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   *** 'fdsc' - Font Descriptors Table ****");
  f.offsetAndLength(e);
  f.line("   Font descriptors table header");
  f.line("   -----------------------------");
  f.newlines();
  f.line("   Version:         %6.2f", ttdumpFixed(t->version));
  f.line("   descriptorCount: %6d", t->descriptorCount);
  f.newlines();
  f.line("   Font descriptor array");
  f.line("   ---------------------");
  f.newlines();
  f.line("   Tag:        Value:");
  f.line("   ------------------");
  f.newlines();
  for (uint32_t k = 0; k < t->descriptorCount; ++k) {
    const uint32_t tag = t->descriptors[k].tag;
    // Prints the tag from its highest byte down, which is the order of its letters: 0x77676874
    // comes out as wght.
    f.line("   %c%c%c%c        %6.2f", char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag),
           ttdumpFixed(t->descriptors[k].value));
  }
  ttdumpFreeFdsc(&t);
  f.newlines(2);
  return f.close();
}

// ---- feat ---------------------------------------------------------------------

int ttdumpReadFeat(const uint8_t* data, FeatTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, 12)) return SFNT_ERR_BAD_DATA;
  // Both counts are tested against the table before the arrays are allocated. The name records are
  // 12 bytes each and start at byte 12, right after the header.
  const uint16_t nameCount = r.u16(4), setCount = r.u16(6);
  const uint32_t setOffset = r.u32(8);
  // Every feature set record holds at least 8 bytes.
  if (!r.hasArray(12, nameCount, 12) || !r.hasArray(setOffset, setCount, 8)) return SFNT_ERR_BAD_DATA;
  FeatTable* t = featuresZeroed<FeatTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  t->version = r.s32(0);
  t->featureSetOffset = setOffset;
  t->featureNames = featuresZeroed<FeatFeatureName>(nameCount);
  t->featureSets = featuresZeroed<FeatFeatureSet>(setCount);
  // If just one of the two arrays was made, it stays in the record for ttdumpFreeFeat; both counts
  // are still unset at this point.
  if (!t->featureNames || !t->featureSets) return SFNT_ERR_NO_MEMORY;
  for (uint32_t k = 0; k < nameCount; ++k) {
    const uint64_t at = 12 + 12ull * k;
    FeatFeatureName& n = t->featureNames[k];
    // The record is counted before its settings exist, so a failure further down still releases
    // the settings of this and the earlier records. That needs the settings pointer to be null
    // until it is assigned.
    t->featureNameCount = uint16_t(k + 1);  // what the free routine walks
    n.feature = r.u16(at);
    n.settingTable = r.u32(at + 4);
    n.featureFlags = r.u16(at + 8);
    n.nameIndex = r.s16(at + 10);
    const uint16_t nSettings = r.u16(at + 2);
    // settingTable counts from the start of the table, not from this record. Each setting is a
    // 2-byte number and a 2-byte name index.
    if (!r.hasArray(n.settingTable, nSettings, 4)) return SFNT_ERR_BAD_DATA;
    n.settings = featuresZeroed<FeatSettingName>(nSettings);
    if (!n.settings) return SFNT_ERR_NO_MEMORY;
    n.nSettings = nSettings;
    for (uint32_t s = 0; s < nSettings; ++s)
      n.settings[s] = {r.u16(n.settingTable + 4ull * s), r.s16(n.settingTable + 4ull * s + 2)};
  }
  t->featureNameCount = nameCount;
  // A running position is needed because the records differ in size, so record k cannot be found
  // by multiplication.
  uint64_t at = setOffset;
  for (uint32_t k = 0; k < setCount; ++k) {
    FeatFeatureSet& set = t->featureSets[k];
    t->featureSetCount = uint16_t(k + 1);
    // The check before the loop assumed 8 bytes for each record. Every 12-byte record pushes the
    // following ones 4 bytes further, so the bounds have to be tested again here.
    if (!r.has(at, 8)) return SFNT_ERR_BAD_DATA;
    const uint16_t pairCount = r.u16(at);
    set.nameIndex = r.s16(at + 2);
    // This word also decides the record size. In a table of 500 bytes, 100 is taken as the offset
    // and the next record starts 8 bytes on; 0xFFFFFFFF cannot be an offset, so the real one is
    // read from the next 4 bytes and the next record starts 12 bytes on.
    set.offset = r.u32(at + 4);
    // An offset word that cannot be one announces a 12-byte record.
    if (int32_t(set.offset) < 0 || set.offset > length) {
      if (!r.has(at + 8, 4)) return SFNT_ERR_BAD_DATA;
      set.offset = r.u32(at + 8);
      at += 12;
    } else {
      at += 8;
    }
    // Covers the offset from either record size. The 12-byte form replaced it with a word that has
    // not been tested yet.
    if (!r.hasArray(set.offset, pairCount, 4)) return SFNT_ERR_BAD_DATA;
    set.pairs = featuresZeroed<FeatPair>(pairCount);
    if (!set.pairs) return SFNT_ERR_NO_MEMORY;
    set.pairCount = pairCount;
    for (uint32_t p = 0; p < pairCount; ++p) set.pairs[p] = {r.u16(set.offset + 4ull * p), r.u16(set.offset + 4ull * p + 2)};
  }
  t->featureSetCount = setCount;
  return SFNT_OK;
}

void ttdumpFreeFeat(FeatTable** feat) {
  if (!feat || !*feat) return;
  FeatTable* t = *feat;
  // The settings and pairs are reached only through the outer arrays, so they are freed first. The
  // counts are those the read had reached, which limits the walk to records it had begun.
  for (uint32_t k = 0; t->featureNames && k < t->featureNameCount; ++k) std::free(t->featureNames[k].settings);
  for (uint32_t k = 0; t->featureSets && k < t->featureSetCount; ++k) std::free(t->featureSets[k].pairs);
  std::free(t->featureNames);
  std::free(t->featureSets);
  std::free(t);
  *feat = nullptr;
}

int ttdumpFeat(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('f', 'e', 'a', 't'));
  if (!e) return TTDUMP_ERR_NO_FEAT;
  FeatTable* t = nullptr;
  if (const int status = ttdumpReadFeat(e->data, &t, e->length)) {
    ttdumpFreeFeat(&t);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeFeat(&t);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   ****** 'feat' - feature name table *****");
  f.offsetAndLength(e);
  f.line("   Feature name table header");
  f.line("   -------------------------");
  f.newlines();
  f.line("   Version:            %6.2f", ttdumpFixed(t->version));
  f.line("   FeatureNameCount:   %6d", t->featureNameCount);
  f.line("   FeatureSetCount:    %6d", t->featureSetCount);
  f.line("   FeatureSetOffset:   %6d", t->featureSetOffset);
  f.newlines(2);
  f.line("   Feature name array and Setting name array");
  f.line("   -----------------------------------------");
  f.newlines();
  for (uint32_t k = 0; k < t->featureNameCount; ++k) {
    const FeatFeatureName& n = t->featureNames[k];
    f.line("   %3d. Feature:", k + 1);
    f.line("   -------------");
    f.newlines();
    f.line("   Feature :     %6d", n.feature);
    f.line("   NSettings:    %6d", n.nSettings);
    f.line("   SettingTable: %6d", n.settingTable);
    // Bit 0x8000 is the only flag given a name; the whole word is printed in hex either way, so
    // other bits remain visible.
    if (n.featureFlags & 0x8000) f.line("   Flags (hex):  %6x ('Exclusive settings')", n.featureFlags);
    else f.line("   Flags (hex):  %6x", n.featureFlags);
    // The index is printed signed beside its text, so an index of -1 shows as -1 ('invalid').
    f.line("   NameIndex:    %6d ('%s')", n.nameIndex, FeatNameText(font, n.nameIndex).text);
    for (uint32_t s = 0; s < n.nSettings; ++s) {
      f.newlines();
      f.line("      Setting:   %6d", n.settings[s].setting);
      f.line("      NameIndex: %6d ('%s')", n.settings[s].nameIndex, FeatNameText(font, n.settings[s].nameIndex).text);
    }
    f.newlines(2);
  }
  f.line("   Feature set records");
  f.line("   -------------------");
  f.newlines();
  for (uint32_t k = 0; k < t->featureSetCount; ++k) {
    const FeatFeatureSet& set = t->featureSets[k];
    f.line("   %3d. Record:", k + 1);
    f.line("   ------------");
    f.newlines();
    f.line("   PairCount:    %6d", set.pairCount);
    f.line("   NameIndex:    %6d ('%s')", set.nameIndex, FeatNameText(font, set.nameIndex).text);
    f.newlines();
    for (uint32_t p = 0; p < set.pairCount; ++p) {
      // Turns the pair of numbers into the two lines of names from the shared tables: type 3 with
      // setting 1 prints Letter Case and AllCaps.
      ttdumpFeatureName(f, set.pairs[p].featureType, set.pairs[p].featureSetting);
      f.newlines();
    }
    f.newlines();
  }
  // The record is not used past this point, so it can go before the close, whose status becomes
  // the result of the listing.
  ttdumpFreeFeat(&t);
  f.newlines();
  return f.close();
}
