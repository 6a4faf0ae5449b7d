// The stem finder of the PostScript hint generator: horizontal stems from
// point pairs and point-to-zone pairs with ghost stems at the alignment
// heights, vertical stems from point pairs, both sorted, and every point
// record marked with the stem it lies on.
#pragma once

#include <cstdint>

#include "hinting/pshints/psstream.h"
#include "hinting/pshints/pszones.h"

constexpr int PS_MAX_STEMS = 251;

// Stems of one direction: lower edge and width (>= 0), 1000-unit em.
struct ps_stem_list {
  int16_t count;
  int16_t position[PS_MAX_STEMS];
  int16_t width[PS_MAX_STEMS];
};

// The glyph's metrics: 0, point count, advance width, lsb, x extent, y min,
// y max.
struct ps_stem_metrics {
  int16_t values[7];
};
// The alignment heights: cap height, x height, descender, em (1000),
// baseline (0).
struct ps_stem_zones {
  int16_t cap_height, x_height, descender, em, baseline;
};

// Sort key of a stem: lower edge first; at one edge narrower first for an
// edge at or above 0, wider first below it.
int64_t ps_stem_key(int16_t position, int16_t width);
int cmpint32(const void* a, const void* b);

// Fills both stem lists and the records' hstem and vstem: 0, or 4345 when a
// direction would hold more than 251 stems.
int16_t psstemfind(ps_point* records, const ps_stem_metrics* metrics, const ps_stem_zones* zones,
                   int ignore_baselines, const ps_pair_list* hpairs, const ps_pair_list* vpairs,
                   ps_stem_list* hstems_out, ps_stem_list* vstems_out);
