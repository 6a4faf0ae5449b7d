// The 'mort' listing: the header, each chain with its feature entries and
// subtables; contextual subtables through the state-table listing,
// noncontextual ones through the lookup listing with glyph identification.
// Chains and subtables that reach outside the table make it bad data.
#include "listing/mort.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "listing/parsers.h"

namespace {

// Turns a glyph metamorphosis table into a tree of chains, feature entries and subtables, then
// prints that tree as text. ttdumpMort drives the work: it finds the table, has ttdumpReadMort
// build the whole tree, and opens the listing only after parsing has succeeded. The reader narrows
// its view at each level, from table to chain to subtable, so lengths and offsets are checked
// against the part that contains them. The tree is handed to the caller before it is filled, which
// is why a failed read still has to go through ttdumpFreeMort.
template <typename T>
T* mortZeroed(uint64_t count) {
  // At least one element is requested, so a chain without features still gets a pointer and passes
  // the null check meant for exhausted memory.
  return static_cast<T*>(vyrmallocSized((count ? count : 1) * sizeof(T)));
}

// The type comes from three coverage bits, so 5 to 7 are the values that reach the default.
const char* subtableTypeName(uint16_t type) {
  switch (type) {
    case 0: return "Indic-style rearrangement";
    case 1: return "Contextual glyph substitution";
    case 2: return "Ligature substitution";
    case 3: return "unknown type";
    case 4: return "Non-Contextual glyph substitution";
    default: return "unknown";
  }
}

// One subtable at `at`, its length already checked to lie in r.
int readSubtable(const SfntReader& table, uint64_t at, MortSubtable& s) {
  SfntReader r = table.sub(at, s.length);
  if (s.type == 1) {
    // The state table's offsets count from here, just past the 8-byte subtable header. A
    // substitution offset of 40 therefore means byte 48 of the subtable, and its four words need a
    // subtable of at least 56 bytes.
    SfntReader state = r.from(8);
    s.substitutionOffset = state.u16(8);
    // The offset word was read without a has() check beforehand, so a subtable too short to hold
    // it is caught here.
    if (!state.ok()) return SFNT_ERR_BAD_DATA;
    if (const int status = ttdumpReadStateTable(state, &s.stateTable, s.substitutionOffset)) return status;
    if (!state.has(s.substitutionOffset, 8)) return SFNT_ERR_BAD_DATA;
    s.substitution = mortZeroed<uint16_t>(4);
    if (!s.substitution) return SFNT_ERR_NO_MEMORY;
    for (int k = 0; k < 4; ++k) s.substitution[k] = state.u16(s.substitutionOffset + 2ull * k);
  } else if (s.type == 4) {
    if (!r.has(8, 2)) return SFNT_ERR_BAD_DATA;
    // The lookup data follows the format word at byte 8, hence a start of 10.
    uint64_t cursor = 10;
    return ttdumpReadLookupTable(r, &cursor, r.u16(8), 0, &s.lookup);
  }
  return SFNT_OK;
}

}  // namespace

// Works front to back with two cursors, chainAt over the chains and subAt over the subtables of
// one chain, and moves each by a declared length only after checking it. *out stays untouched if
// the header check, the chain count or the first allocation fails, so callers must start with a
// null pointer.
int ttdumpReadMort(const uint8_t* data, MortTable** out, uint32_t length) {
  if (!out) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, 8)) return SFNT_ERR_BAD_DATA;
  const uint32_t nChains = r.u32(4);
  // Every chain needs its 12-byte header.
  if (nChains > (uint64_t(length) - 8) / 12) return SFNT_ERR_BAD_DATA;
  MortTable* t = mortZeroed<MortTable>(1);
  if (!t) return SFNT_ERR_NO_MEMORY;
  *out = t;
  t->version = r.s32(0);
  // The count is already bounded by the table size: 32 bytes can claim at most (32 - 8) / 12 = 2
  // chains.
  t->chains = mortZeroed<MortChain>(nChains);
  if (!t->chains) return SFNT_ERR_NO_MEMORY;
  // Set only once the array exists, since ttdumpFreeMort takes it as its loop limit.
  t->nChains = nChains;
  uint64_t chainAt = 8;
  for (uint32_t c = 0; c < nChains; ++c) {
    MortChain& chain = t->chains[c];
    if (!r.has(chainAt, 12)) return SFNT_ERR_BAD_DATA;
    chain.defaultFlags = r.u32(chainAt);
    chain.chainLength = r.u32(chainAt + 4);
    const uint16_t nFeatures = r.u16(chainAt + 8), nSubtables = r.u16(chainAt + 10);
    // A length below 12 would not cover the chain's own header, and a length of zero would leave
    // chainAt standing still.
    if (chain.chainLength < 12 || !r.has(chainAt, chain.chainLength)) return SFNT_ERR_BAD_DATA;
    const SfntReader body = r.sub(chainAt, chain.chainLength);
    if (!body.hasArray(12, nFeatures, 12)) return SFNT_ERR_BAD_DATA;
    chain.features = mortZeroed<MortFeatureEntry>(nFeatures);
    chain.subtables = mortZeroed<MortSubtable>(nSubtables);
    if (!chain.features || !chain.subtables) return SFNT_ERR_NO_MEMORY;
    chain.nFeatureEntries = nFeatures;
    SfntReader b = body;
    for (uint32_t k = 0; k < nFeatures; ++k) {
      const uint64_t at = 12 + 12ull * k;
      chain.features[k] = {b.u16(at), b.u16(at + 2), b.u32(at + 4), b.u32(at + 8)};
    }
    // With two features the subtables begin 12 + 24 = 36 bytes into the chain.
    uint64_t subAt = 12 + 12ull * nFeatures;
    for (uint32_t k = 0; k < nSubtables; ++k) {
      if (!b.has(subAt, 8)) return SFNT_ERR_BAD_DATA;
      MortSubtable& s = chain.subtables[k];
      // The entry is counted before readSubtable runs, so whatever a failing read has attached to
      // it is still released.
      chain.nSubtables = uint16_t(k + 1);  // what the free routine walks
      s.length = b.u16(subAt);
      s.coverage = b.u16(subAt + 2);
      s.subFeatureFlags = b.u32(subAt + 4);
      // Coverage 0x8004, for instance, gives type 4 with the vertical bit set.
      s.type = s.coverage & 7;
      if (s.length < 8 || !b.has(subAt, s.length)) return SFNT_ERR_BAD_DATA;
      if (const int status = readSubtable(b, subAt, s)) return status;
      subAt += s.length;
    }
    // Matters only for a chain without subtables; otherwise the loop has ended on this same
    // number.
    chain.nSubtables = nSubtables;
    // The next chain is found by the declared length, so bytes left over after the last subtable
    // are skipped.
    chainAt += chain.chainLength;
  }
  return SFNT_OK;
}

// Works from the leaves up, because the inner arrays can be reached only through the structs that
// hold them. Null and already cleared pointers are accepted.
void ttdumpFreeMort(MortTable** mort) {
  if (!mort || !*mort) return;
  MortTable* t = *mort;
  for (uint32_t c = 0; t->chains && c < t->nChains; ++c) {
    MortChain& chain = t->chains[c];
    std::free(chain.features);
    for (uint32_t k = 0; chain.subtables && k < chain.nSubtables; ++k) {
      MortSubtable& s = chain.subtables[k];
      ttdumpFreeLookupTable(&s.lookup);
      ttdumpFreeStateTable(&s.stateTable);
      std::free(s.substitution);
    }
    std::free(chain.subtables);
  }
  std::free(t->chains);
  std::free(t);
  *mort = nullptr;
}

int ttdumpMort(SfntFont* font, const char* fileName) {
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('m', 'o', 'r', 't'));
  if (!e) return TTDUMP_ERR_NO_MORT;
  MortTable* mort = nullptr;
  if (const int status = ttdumpReadMort(e->data, &mort, e->length)) {
    ttdumpFreeMort(&mort);
    return status;
  }
  TTDumpFile f(font);
  if (f.open(fileName)) {
    ttdumpFreeMort(&mort);
    return TTDUMP_ERR_OPEN;
  }
  f.banner("   *** 'mort' - glyph metamorphosis     ***");
  f.offsetAndLength(e);
  f.line("   Glyph metamorphosis header");
  f.line("   --------------------------");
  f.newlines();
  f.line("   Version:          %6.4f", ttdumpFixed(mort->version));
  f.line("   NChains:     %6d", mort->nChains);
  f.newlines();
  for (uint32_t c = 0; c < mort->nChains; ++c) {
    const MortChain& chain = mort->chains[c];
    f.line("   %3d. Chain", c + 1);
    f.line("   ----------------------------------------");
    f.newlines();
    f.line("   Chain header");
    f.line("   ------------");
    f.newlines();
    f.line("   DefaultFlags:    %6d", chain.defaultFlags);
    f.line("   ChainLength:     %6d", chain.chainLength);
    f.line("   NFeatureEntries: %6d", chain.nFeatureEntries);
    f.line("   NSubtables:      %6d", chain.nSubtables);
    f.newlines();
    f.line("   Feature array");
    f.line("   -------------");
    f.newlines();
    for (uint32_t k = 0; k < chain.nFeatureEntries; ++k) {
      const MortFeatureEntry& fe = chain.features[k];
      f.line("   %3d. Feature", k + 1);
      f.line("   ------------");
      f.newlines();
      ttdumpFeatureName(f, fe.featureType, fe.featureSetting);
      f.line("   EnableFlags:    %8x", fe.enableFlags);
      f.line("   DisableFlags:   %8x", fe.disableFlags);
      f.newlines();
    }
    for (uint32_t k = 0; k < chain.nSubtables; ++k) {
      const MortSubtable& s = chain.subtables[k];
      f.line("   %3d. Metamorphosis subtable", k + 1);
      f.line("   ---------------------------");
      f.newlines();
      f.line("   Subtable header");
      f.line("   ---------------");
      f.newlines();
      f.line("      Length:          %8d", s.length);
      f.line("      Coverage:        %8x", s.coverage);
      f.line("      SubFeatureFlags: %8x", s.subFeatureFlags);
      f.newlines();
      f.line(s.coverage & 0x8000 ? "   - Subtable of vertical text !" : "   - Subtable of horizontal text !");
      f.line(s.coverage & 0x4000 ? "   - Glyph array in descending order !" : "   - Glyph array in ascending order !");
      f.line("   - Subtable Format: %d", s.coverage & 7);
      f.line("   - (%s)", subtableTypeName(s.type));
      f.newlines();
      // A type 1 subtable without a state table falls through to the last branch and is listed as
      // not implemented.
      if (s.type == 1 && s.stateTable) {
        ttdumpStateTable(f, *s.stateTable);
        f.line("   Substitution Table");
        f.line("   ------------------");
        f.newlines();
        f.line("   NewState:      %6d", s.substitution[0]);
        f.line("   Flags:         %6x", s.substitution[1]);
        f.line("   MarkOffset:    %6d", s.substitution[2]);
        f.line("   CurrentOffset: %6d", s.substitution[3]);
        f.newlines();
      } else if (s.type == 4) {
        ttdumpMortLookupTable(font, &f, fileName, s.lookup, 0);
      } else {
        f.line("      Subtable Format %6d not implemented yet", s.type);
        f.newlines();
      }
    }
  }
  ttdumpFreeMort(&mort);
  f.newlines(2);
  return f.close();
}
