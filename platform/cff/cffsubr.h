// The CFF writer's subroutiniser. Charstrings are split into tokens (a
// number, an operator, a hint or counter mask with its mask bytes), so a
// subroutine never separates a mask from its operator nor splits a number;
// repeated token runs across the glyphs are found with a suffix array over
// the token sequence (prefix doubling with radix sorts, n log n) and its LCP
// intervals. A few rounds of shortest-path parses (of the glyphs and of the
// candidates' own bodies, which gives nested subroutines) price the
// candidates at the call cost their use count earns them and keep those
// that save bytes. Subroutines nest at most kCffMaxSubrNesting deep. A
// subroutine used by the glyphs of one font DICT only is a local one of that
// DICT, any other a global one; in a font with one Private DICT the two
// INDEXes share the subroutines, so that both give their one-byte numbers.
// Executing a subroutinised charstring pushes and pops the same operands as
// the flat one, with one more (the subroutine number) for a moment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kCffMaxSubrNesting = 10;

struct CffSubrResult {
  std::vector<std::vector<uint8_t>> charstrings;               // one per glyph
  std::vector<std::vector<uint8_t>> globalSubrs;               // each ends in return or endchar
  std::vector<std::vector<std::vector<uint8_t>>> localSubrs;   // per font DICT
};

struct CffSubrStats {
  size_t globalSubrs = 0, localSubrs = 0;
  uint64_t subrBytes = 0;            // bodies of both kinds
  uint64_t before = 0, after = 0;    // charstring bytes (subroutines included after)
  int nesting = 0;                   // deepest call chain
};

// glyphs[i] points at flat charstring i (length lengths[i]), of font DICT
// fds[i] (below fdCount; fds may be null with fdCount 1). False when a
// charstring cannot be split into tokens or already calls subroutines (the
// caller writes them flat then).
bool cffSubroutinise(const uint8_t* const* glyphs, const uint32_t* lengths, const uint8_t* fds, size_t count,
                     int fdCount, CffSubrResult* out, CffSubrStats* stats = nullptr);
// The bias of a subroutine INDEX of count entries.
int32_t cffSubrBias(size_t count);
