// The PostScript hint generator: the stem expressions of a glyph's hint
// table as Type 1 hints in a 1000-unit em, horizontal and vertical stems in
// hint-replacement groups, with the counter hints of types 18 and 19.
#pragma once

#include <cstdint>

#include "outline/ikchar.h"

// The em and the alignment heights, in the outline's units.
struct ps_zone_input {
  int32_t em;
  int32_t cap_height;
  int32_t x_height;
  int32_t descender;
};

// The output arrays (1000 entries each) of one glyph's hints.
constexpr int PS_MAX_ENTRIES = 1000;
constexpr int32_t PS_MAX_POINTS = 5000;
struct ps_hint_output {
  int32_t* hint_count;
  int32_t* group_count;
  int32_t* stem_group;
  int32_t* stem_dir;  // 1 horizontal (y), 2 vertical (x)
  int32_t* stem_edge1;
  int32_t* stem_edge2;
  int32_t* group_first;
  int32_t* group_end;
  int32_t* counter_count;
  int32_t* counter_max;
  int32_t* counter_dir;
  int32_t* counter_group;
  int32_t* counter_edge1;
  int32_t* counter_edge2;
};

// Hints of one glyph. Scales the record to the 1000-unit em in place.
// 0 (hint data written, or none for a glyph of at most one point); 4345
// (more than 5000 points, more pairs, stems, groups, group members or output
// entries than the lists hold), 4332 (no memory) or a stream status: no
// hint data, outputs untouched.
int16_t pshintgen(ik_char* ch, const ps_zone_input* zones, const ps_hint_output* out, int ignore_baselines);

// The counter hints of types 18 and 19 (groups 1 to 99): 0, or 4345 when
// there are more than 1000 (nothing written then).
int16_t pscounterhints(const ik_char* ch, const ps_hint_output* out);

// pshintgen as the outline library's table calls it: arrays are the stem
// group, direction, edges and the group ranges; further the counters'
// direction, group and edges; the counter count and the largest counter
// group come back as integers in *unkept and *kept.
int16_t pshintgen_entry(ik_char* ch, float em, float cap_height, float x_height, float descender,
                        int32_t* hint_count, int32_t* group_count, int32_t* const arrays[6], void** unkept,
                        void** kept, int32_t* const further[4], int ignore_baselines);
