// Import of one glyph outline from an SVG file: a file of the SVG export
// (an SVG font of the glyph, or the editable drawing) or a drawing of a
// drawing program, Adobe Illustrator drawings flipped about their frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "outline/kxb.h"
#include "outline/kxbexport.h"

// What one import run collects while the reader draws.
struct kxb_svg_import {
  kxb* b;          // the outline being built
  int cubic;       // cubic segments seen
  int quadratic;   // quadratic segments seen
  int left_out;    // elements left out (elliptical arcs)
  int transform;   // groups, elements and transforms followed (Illustrator)
};

// Statuses of the SVG reader and user codes of the imported outline.
enum : int {
  KXB_SVG_NO_FRAME = 1,       // an Illustrator drawing without a surrounding rectangle
  KXB_SVG_NO_MEMORY = 10,     // no memory for the file or the synthetic document
  KXB_SVG_UNREADABLE = 11,    // the file cannot be read
  KXB_SVG_UNCLOSED_PATH = 13, // path data without its closing ">"
  KXB_SVG_NO_PARSE = 14,      // the document does not parse or render
  KXB_SVG_MIXED = 100,        // user code: mixed cubic and quadratic segments
  KXB_SVG_LEFT_OUT = 101      // user code: imported with elements left out
};

// A new outline buffer, or null when none can be made. Its status: 0; user
// code 100 mixed cubic and quadratic segments (no points); 101 imported
// with elements left out; 1, 10, 11, 13, 14 the reader failed (no points);
// another status when the kind, units per em or metrics could not be set.
kxb* kxb_import_svg(const char* path);

// Reads the file, fills info and builds the outline: 0; 10 no memory; 11
// the file cannot be read; 13 path data without its closing ">"; 14 the
// document does not parse or render; 1 an Illustrator drawing without a
// surrounding rectangle.
int kxb_read_svg(const char* path, kxb_svg_import* ctx, kxb_svg_info* info);

// The whole file in a new buffer (malloc, size + 100 bytes, not
// zero-terminated). error: 0; 1 cannot open; 2 cannot ask the size; 3 no
// memory; 9 a read failed or delivered nothing.
int kxb_svg_read_file(const char* path, char** data, size_t* length, int* error);

// The first occurrence of the pattern lying wholly within the data, or null.
const char* kxb_svg_find(const char* data, size_t length, const char* pattern, size_t pattern_length);

// The value in double quotes after an attribute name at position, looked
// for in the 49 bytes from the name on (never past end): null unless the
// closing quote lies at offset 48 or less and a byte of data follows it.
const char* kxb_svg_attribute_value(const char* position, const char* end, size_t* length);

// A new zero-terminated copy of 1 to 32767 bytes; null for other lengths or
// when memory runs out.
char* kxb_svg_copy_text(const char* data, size_t length);

// Renders the document into the context's outline; 0 or the reader's or a
// drawing callback's status.
int kxb_svg_render(const char* data, size_t length, kxb_svg_import* ctx);

// The surrounding rectangle: the first five-point contour whose x and y
// ranges are the whole outline's. 0 found (box: xmin, xmax, ymin, ymax), 1
// none.
int kxb_svg_find_frame(int32_t count, const int16_t* labels, const float* x, const float* y, float box[4]);

// Maps a point through the transform stack of the running render: each
// element's matrix after its parents', the base last.
void kxb_svg_transform_point(float* x, float* y);
