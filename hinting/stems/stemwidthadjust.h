// Stem width adjustment: the diagonal stems (kind 5) and the slanted
// curve-against-line stems (kind 11) of a recognition result get a new
// width by scaling, setting or changing it; both edges move along their
// normals, the curve runs beyond them taper off and straight neighbours
// keep the ends on their lines. The changed contours are written back into
// the glyph. Works in the module's two buffers: one adjustment at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hinting/stems/stemrecords.h"

struct stem_adjust_edge {
  uint16_t flags;  // 0x2 first, 0x4 second edge; 0x1 valid ends; 0x100 shared
  uint32_t link;   // shared: 2 x the earlier record, + 1 for its second edge
  float shift;
  double length;
  double ux, uy;
  int32_t point_a, point_b;
  int32_t contour;  // 1-based; 0 once written back
  int32_t contour_first, contour_last;
  int16_t sense;
  int16_t word;
  int16_t reversed;
  int16_t side;
};

struct stem_adjust_record {
  int16_t kind;  // 1 for kind 5, 2 for kind 11
  float width;
  stem_adjust_edge edge1;
  stem_adjust_edge edge2;
};

struct stem_adjust_point {
  uint16_t flags;   // 0x1000, 0x2000 edge ends, 0x4000 several, 0x100 moved
  int32_t contour;  // 1-based contour of the first edge that marked it
  int16_t type;     // 12 to 15, 99 other, 114 an extreme curve point
  double x, y;
};

// Internal statuses: 1 done, 10 nothing to do.
enum : int16_t { STEM_ADJUST_OK = 1, STEM_ADJUST_NOTHING = 10 };

// Runs the adjustment: mode's low two bits 0 scale by amount, 1 set to
// amount, 2 change by amount, 3 no change. Out status 0 (ran or nothing to
// do), 2 after a reported failure, 3 when the buffers could not be
// released.
void stem_width_adjust(int32_t mode, float amount, stem_glyph* glyph, const stem_result* result, int32_t* status);

// Buffers.
int16_t stem_buffer_alloc(stem_buffer* handle, size_t size);
int16_t stem_buffer_free(stem_buffer* handle);
int16_t stem_buffer_resize(stem_buffer* handle, size_t size);
// Growth parameters: the first capacity and the step, in records.
struct stem_buffer_growth {
  int32_t first;
  int32_t step;
};
int16_t stem_buffer_grow(stem_buffer* handle, int32_t* capacity, const stem_buffer_growth* growth,
                         size_t record_size);
int16_t stem_edge_direction(double x1, double y1, double x2, double y2, double* length, double* ux, double* uy);
// Message n: 0 the generic " ecd error: %4u ", 1 to 12 those of 1001 to 1012.
const char* stem_width_adjust_message(int n);

// The stages of a run, for callers that look between them.
int16_t stem_width_adjust_check(int32_t mode, float amount);
int16_t stem_width_adjust_alloc(const stem_glyph* glyph, const stem_result* result);
int16_t stem_width_adjust_collect(const stem_glyph* glyph, const stem_result* result);
int16_t stem_width_adjust_capture_contour(const stem_glyph* glyph, int32_t a, int32_t b);
int16_t stem_width_adjust_edge_record(const stem_glyph* glyph, int which, int32_t a, int32_t b,
                                      stem_adjust_edge* edge);
int16_t stem_width_adjust_amounts(const stem_glyph* glyph, int32_t record, int32_t mode, float amount);
int16_t stem_width_adjust_move_edge(stem_adjust_edge* edge);
int16_t stem_width_adjust_write_back(stem_glyph* glyph);
int16_t stem_width_adjust_release();
// Prints the status's message (padded to 78 columns); 1, 999 and 1000 pass.
int16_t stem_width_adjust_report(int16_t status);
// The out status for the last stage's status (messages padded to 79).
int32_t stem_width_adjust_finish(int16_t status);
// The records and points of the running adjustment.
stem_adjust_record* stem_adjust_records();
stem_adjust_point* stem_adjust_points();
