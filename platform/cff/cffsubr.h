// The CFF writer's subroutiniser: repeated runs of whole charstring
// commands across a font's glyphs become global subroutines. Commands that
// carry hint state (stems, hint and counter masks), a glyph's first command
// (which may carry its width) and endchar stay in the glyphs. Runs are found
// with a suffix array over the command sequence (prefix doubling with radix
// sorts, n log n) and its LCP array; the most profitable are kept and each
// glyph is re-encoded by a shortest-path parse over its commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CffSubrResult {
  std::vector<std::vector<uint8_t>> charstrings;  // one per glyph
  std::vector<std::vector<uint8_t>> subrs;        // global subroutines, each ending in return
};

struct CffSubrStats {
  size_t subrs = 0;
  uint64_t subrBytes = 0;
  uint64_t before = 0, after = 0;  // charstring bytes (subroutines included after)
};

// glyphs[i] points at charstring i (length lengths[i]). False when a
// charstring cannot be parsed (the caller writes them flat then).
bool cffSubroutinise(const uint8_t* const* glyphs, const uint32_t* lengths, size_t count, CffSubrResult* out,
                     CffSubrStats* stats = nullptr);
// The bias of a subroutine INDEX of count entries.
int32_t cffSubrBias(size_t count);
