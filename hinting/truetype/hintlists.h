// The hint-expression lists of a glyph: inserting and appending items,
// renumbering a table for another outline, and the cubic form of a
// quadratic outline that the TrueType autohinter analyses, with the map
// from its points back to the quadratic ones.
#pragma once

#include <cstdint>

#include "outline/ikchar.h"

// Statuses of the list routines.
enum : int16_t {
  HINT_OK = 0,
  HINT_ITEMS_DROPPED = -1,   // reinstr: some items had no image
  HINT_BAD_OUTLINE = 1,      // qqhintprepare: the contour cannot be prepared
  HINT_NO_MEMORY = 17,       // also: qqhintprepare's output is full
  HINT_NOTHING_TO_DO = 998,  // a point out of range, or the first point already listed
  HINT_BAD_TYPE = 999
};

// True for the types whose items hold two points and a value (4, 5, 9 to
// 12, 16 to 19).
bool hint_type_links(int type);
// How many leading values of an item of the type are point numbers.
int hint_type_points(int type);

// Inserts item into the list of its type unless an item with the same first
// point is there: 0, 998, 999 or AppInst's status.
int16_t insinsbe_stripped(ik_char* ch, int32_t point_count, const int16_t* item, int type);
// Appends a copy of item to the list of its type (the record's table made
// on the first append; lists grow geometrically): 0, or 17 no memory. A
// type outside 1..26 appends nothing and returns 0.
int16_t AppInst(int type, const int16_t* item, ik_char* ch);
// A new table in *destination holding source's items with every point value
// v replaced by map[v] (v in 0..point_count-1, map entries -1 for none). An
// item with a point that has no image is dropped: status -1. 17 when memory
// runs out (the part built so far is in *destination).
int16_t reinstr(const hint_list* source, hint_list** destination, int32_t point_count, const int32_t* map);

// Turns the quadratic outline (its IK contour directory, n points, 0-based
// arrays) into cubic segments: out_* receive at most capacity points, and
// map[i] the 1-based source point of output point i (0 for none; a source
// point's image is the last point written for it, C2 for a control point).
// 0; 1 a contour that starts or ends at a control point or holds two in a
// row; 17 output full. Points written before a failure stay.
int16_t qqhintprepare(const int16_t* dir, int32_t dir_size, int32_t n, const int16_t* labels, const float* x,
                      const float* y, int16_t* out_labels, float* out_x, float* out_y, int32_t* map, int32_t capacity,
                      int32_t* out_count);

// The inverse of a map from source points to 1-based images (0 for none):
// inverse[i] = 1-based lowest source point whose image is i + 1, else 0.
void hint_map_invert(const int32_t* image, int32_t n, int32_t* inverse, int32_t m);
