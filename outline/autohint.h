// Autohint drivers: a cubic outline hinted for a CFF font (Type 1 hints with
// hint replacement) and a quadratic outline hinted for a TrueType font (an
// IK character record with hint items and the pair lists they refer to),
// through the autohinter's routines (outline/hintkernel.h).
#pragma once

#include <cstdint>

#include "outline/hintkernel.h"
#include "outline/ikarray.h"
#include "outline/ikchar.h"

// Type 1 hints of one glyph, as the glyph repository writes them into the
// charstring. Edges in a 1000-unit em; point numbers of the sorted outline.
constexpr int T1HINTS_ARRAY_INTS = 1000;  // 4000 bytes each
struct t1hints {
  int32_t hint_count;
  int32_t group_count;
  void* generated;       // handed over by the hint generation, not freed here
  int32_t* group;        // per hint, 0-based
  int32_t* direction;    // per hint: 2 vertical stem (edges in x), else horizontal
  int32_t* edge1;
  int32_t* edge2;
  int32_t* range_first;  // per group: first point (0-based)
  int32_t* range_end;    // per group: end of the point range (exclusive)
  int32_t* extra[4];
};

// A zeroed record with its ten arrays; null unless every array could be
// allocated.
t1hints* t1hints_alloc();
// Frees the arrays and the record and nulls the pointer; null is ignored.
void t1hints_free(t1hints** h);

// Record fillers. The header is the outline's 100-float header.
void ik_char_set_header(const float* header, ik_char* c);
// 0, or 17 when the record cannot hold the points.
int ik_char_set_points(int32_t count, const int16_t* labels, const float* x, const float* y, ik_char* c);
// Every contour of the directory: last point (0-based), direction, depth.
// 0, or 17 when the record cannot hold them.
int ik_char_set_contours(IkArray<const int16_t> dir, ik_char* c);
// Mirrors a 0-based point number lying in a contour whose reversed flag
// (one byte per contour) is set: p becomes first + last - p.
void ik_map_reversed_point(int32_t& p, const uint8_t* reversed, IkArray<const int16_t> dir);

// Prints the 26 lists of a hint table on standard output; null prints
// nothing.
void hint_table_dump(const hint_list* table);

// Hints a cubic outline (header, contour directory of dir_size words,
// labels, x, y; contours sorted in place) at em units per em into hints.
// 0 or the hint generation's status; 1 when work memory, the record, the IK
// conversion or stem recognition fails, or the autohinter is missing.
int autohint(float* header, int16_t* dir, int32_t dir_size, int16_t* labels, float* x, float* y, float em,
             const autohint_params* params, t1hints* hints);

// The alignment zones of a TrueType autohinting, in the order of the control
// record's zone list and so of the control values the glyph programs
// address: the guideline slot each zone takes its height from (-1: the
// baseline, always 0), and whether it is a top (1) or a bottom (0) zone.
// The first four are cap height, x height, baseline and descender.
constexpr int AUTOHINT_ZONE_COUNT = 11;
constexpr int AUTOHINT_ZONE_SLOT[AUTOHINT_ZONE_COUNT] = {6, 4, -1, 10, 7, 5, 1, 2, 3, 8, 9};
constexpr bool AUTOHINT_ZONE_TOP[AUTOHINT_ZONE_COUNT] = {true, true, false, false, true, true,
                                                        false, true, true, true, true};
// The zone heights of the parameters' guidelines, scaled by f.
void autohint_zone_heights(const autohint_params* params, double f, double heights[AUTOHINT_ZONE_COUNT]);

// The record's own control record (record->pairs, owned by the record's
// holder): a copy of control whose zone z holds the height of the first
// zone anchor (type 3) on z, so that the instruction generator finds each
// anchored point's zone by its height. 0, or 1 when memory runs out.
int autohint_own_zones(ik_char* record, const hint_pair_lists* control);

// Hints a quadratic outline (labels 15 become 13, contour starts move,
// contours are sorted, all in the caller's arrays). Outputs, each optional:
// the pair lists and an IK character record with the outline and its hint
// items, both the caller's. The status of the last item insertion (0), or 1
// after a failure (nothing handed over). The control record's zones are
// those of AUTOHINT_ZONE_SLOT, and every extreme point of the outline near a
// zone of its side, flat or round, gets a zone anchor (type 3) on that zone,
// the reference of its stem; the outline's highest and lowest points near
// no zone get an anchor on no zone (zone -1), rounded where they are.
int autohintqq(float* header, int16_t* dir, int32_t dir_size, int16_t* labels, float* x, float* y, float em,
               const autohint_params* params, hint_pair_lists** lists, ik_char** record);
