// What the GSUB and GPOS list builders share: zero-filled arrays and list
// headers, and the glyphs of a coverage in enumeration order.
#pragma once

#include <cstdint>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/layoutlists.h"

namespace layoutlists {

// Zero-filled array of n elements; null (and 7002, or 7006 when n cannot be
// held) on failure. n == 0 gives null and no failure.
template <class T>
T* newListArray(uint64_t n, SfntStatus* st) {
  if (n == 0) return nullptr;
  if (n > (uint64_t(1) << 31) / sizeof(T)) {
    *st = SFNT_ERR_BAD_DATA;
    return nullptr;
  }
  T* p = static_cast<T*>(vyrmalloc(int32_t(n * sizeof(T))));
  if (!p) *st = SFNT_ERR_NO_MEMORY;
  return p;
}

// The GIDs of a coverage in enumeration order, once (a per-index query
// would walk the ranges for every entry).
inline std::vector<uint16_t> coverageGlyphs(const CoverageTable* coverage) {
  std::vector<uint16_t> out;
  ForEachCoverageGlyph(coverage, [&](int g, int) { out.push_back(uint16_t(g)); });
  return out;
}

// An entry beyond the glyphs of its coverage gets 0xFFFF.
inline uint16_t glyphAt(const std::vector<uint16_t>& glyphs, uint64_t i) { return i < glyphs.size() ? glyphs[i] : 0xFFFF; }

// Allocates the list header; T's members are zero.
template <class T>
T* newHeader(SfntStatus* st) {
  return newListArray<T>(1, st);
}

}  // namespace layoutlists
