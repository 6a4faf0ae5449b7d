// The autohinter's routines as the outline library calls them: a table that
// the autohinter (hinting/, a layer above this one) fills at start-up, and
// the plain records passed across it. An empty entry makes its caller fail.
#pragma once

#include <cstdint>

#include "outline/ikchar.h"

// Autohinting parameters, in units of a 15000-unit em. Flag bits: 1 straight
// stems, 2 curve stems, 4 diagonal stems, 8 ignore baselines.
struct autohint_params {
  uint32_t flags;
  float stem_tolerance;
  float stem_length;
  float body_size;
  // baseline, its overshoot, ascender, its overshoot, x-height, its
  // overshoot, cap height, its overshoot, figure height, its overshoot,
  // descender.
  float guidelines[11];
};

enum : uint32_t {
  AUTOHINT_STRAIGHT_STEMS = 1,
  AUTOHINT_CURVE_STEMS = 2,
  AUTOHINT_DIAGONAL_STEMS = 4,
  AUTOHINT_IGNORE_BASELINES = 8,
  // Set by the PostScript hint driver only, on its own copy: stem
  // recognition also takes the corners that end a bowl's side as extrema,
  // and pairs extrema left alone. A high bit, clear of the flags the
  // autohinting parameters hand down (autohinting on save is 16).
  AUTOHINT_CORNER_EXTREMA = 0x80000000u
};

// The two lists of curve stems stem recognition finds: per list a count
// and its point pairs (first, second, 0-based), malloc'd, released by the
// caller.
struct curve_stem_lists {
  int32_t count[2];
  int32_t* pairs[2];
};

// What the TrueType glyph encoder hands back: the glyph data (malloc'd,
// the caller takes it over or frees it) and its length.
struct ttglyf_result {
  uint8_t* data;
  uint32_t length;
};

// Stem records as stem recognition fills them, for `capacity` stems.
struct stem_records {
  int32_t capacity;
  uint8_t* data;    // 256 bytes a stem
  float* widths;
  int32_t* kinds;   // 1 and 2: the two straight kinds
  int32_t* points;  // four ints a stem: first point [0], second point [2]
};

struct HintKernel {
  // Encodes the record (with the pair lists its items refer to) as
  // TrueType simple-glyph data; 0 on success.
  int16_t (*ttglyfencode)(hint_pair_lists* lists, ik_char* ch, int zero, ttglyf_result* result);
  // Stem recognition on an IK outline (0-based arrays of n points, every
  // contour at direction -1; depths per contour): 0 on success.
  int16_t (*lgestem1)(int16_t* value, int32_t n, const int32_t* depths, int32_t contours, const int16_t* labels,
                      const float* x, const float* y, int32_t* stem_count, stem_records* stems, float em,
                      const autohint_params* params, curve_stem_lists* curves);
  // Adds a hint item: 999 type outside 1..26, 998 point numbers outside the
  // outline or an item with the same first point already there, 0 added,
  // else AppInst's status.
  int16_t (*insinsbe_stripped)(ik_char* ch, int32_t point_count, const int16_t* item, int type);
  // Appends a copy of an item to the list of its type: 0, or 17 no memory.
  int16_t (*AppInst)(int type, const int16_t* item, ik_char* ch);
  // A new table with every point number mapped through map (0-based,
  // point_count entries, -1 for none): 0, 17 no memory, -1 when items with
  // a point without image were dropped.
  int16_t (*reinstr)(const hint_list* source, hint_list** destination, int32_t point_count, const int32_t* map);
  // Type 1 hints with hint replacement into the arrays of a t1hints record
  // (edges in a 1000-unit em): 0 on success.
  int16_t (*pshintgen)(ik_char* ch, float em, float cap_height, float x_height, float descender,
                       int32_t* hint_count, int32_t* group_count, int32_t* const arrays[6], void** unkept,
                       void** kept, int32_t* const further[4], int ignore_baselines);
  // Prepares a quadratic outline (0-based, n points, 15000-unit em) for stem
  // recognition: the output points and for each the 1-based source point (0
  // for none); 0, 1 when a contour cannot be prepared, 17 output full.
  int16_t (*qqhintprepare)(const int16_t* dir, int32_t dir_size, int32_t n, const int16_t* labels, const float* x,
                           const float* y, int16_t* out_labels, float* out_x, float* out_y, int32_t* map,
                           int32_t capacity, int32_t* out_count);
};

// The table in use (entries null until the autohinter installs them).
const HintKernel& hint_kernel();
// Installs a table (copied); null empties it.
void set_hint_kernel(const HintKernel* kernel);
