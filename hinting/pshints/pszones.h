// Zone and point preparation of the PostScript hint generator: the points
// with the flag words and codes the byte stream carries, and the stem and
// zone expressions of the hint table as horizontal and vertical pairs.
#pragma once

#include <cstdint>

#include "outline/ikchar.h"

constexpr int PS_MAX_PAIRS = 251;

// Pairs of two 16-bit values: point positions or, in the second place of a
// zone pair, a zone code.
struct ps_pair_list {
  int16_t count;
  uint16_t pairs[PS_MAX_PAIRS][2];
};

// The zone code of a zone index (0 cap height, 1 x height, 2 baseline, 3
// descender), or 0 for another index.
uint16_t ps_zone_code(int index);

// Copies the record's points and reads its hint table (when use_hints):
// 0, or 4345 (nothing more read) when a direction has more than 251 pairs.
int16_t fogl2intbs(const ik_char* ch, int16_t* labels, float* x, float* y, uint16_t* flags, int32_t* codes,
                   int use_hints, ps_pair_list* hpairs, ps_pair_list* vpairs);
